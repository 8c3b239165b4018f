#include "frmLogin.h"

#include <data/dtmGerencia.h>
#include <platform/ui/ModalDoor.h>

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

TfrmLogin::TfrmLogin(TdtmGerencia& gerencia, const QString& sistema, QWidget* parent)
    : QDialog(parent), m_ger(gerencia), m_sistema(sistema), m_usuarios(gerencia)
{
    setObjectName(QStringLiteral("frmLogin"));
    // The stand-in hash an unknown name is checked against costs as much as a login check: it is
    // ready once the window is on the screen, before anyone could have typed a name (a check
    // that comes first readies it itself).
    QTimer::singleShot(0, this, [] { Usuarios::preparaConferencia(); });
    setWindowTitle(QStringLiteral("Acesso ao sistema"));
    edtUsuario = new QLineEdit(this);
    edtUsuario->setObjectName(QStringLiteral("edtUsuario"));
    edtUsuario->setMaxLength(20);
    edtSenha = new QLineEdit(this);
    edtSenha->setObjectName(QStringLiteral("edtSenha"));
    edtSenha->setEchoMode(QLineEdit::Password);
    lblEmpresa = new QLabel(QStringLiteral("Empresa"), this);
    cbxEmpresa = new QComboBox(this);
    cbxEmpresa->setObjectName(QStringLiteral("cbxEmpresa"));
    btnConfirma = new QPushButton(QStringLiteral("Confirma"), this);
    btnConfirma->setObjectName(QStringLiteral("btnConfirma"));
    btnConfirma->setDefault(true);
    btnCancela = new QPushButton(QStringLiteral("Cancela"), this);
    btnCancela->setObjectName(QStringLiteral("btnCancela"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Usuário"), edtUsuario);
    form->addRow(QStringLiteral("Senha"), edtSenha);
    form->addRow(lblEmpresa, cbxEmpresa);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnConfirma);
    botoes->addWidget(btnCancela);
    auto* l = new QVBoxLayout(this);
    l->addLayout(form);
    l->addLayout(botoes);
    // The title bar shows the whole title beside the window's icon and its three buttons.
    setMinimumWidth(qMax(360, fontMetrics().horizontalAdvance(windowTitle()) + 200));

    // The companies of the installation; the choice is offered only when there are several.
    m_ger.CarregaEmpresas();
    auto& lista = m_ger.tblEmpresaMulti;
    for (lista.First(); !lista.Eof(); lista.Next())
        cbxEmpresa->addItem(lista.FieldByName(QStringLiteral("nome")).AsString(),
                            lista.FieldByName(QStringLiteral("codigo")).AsInteger());
    const bool varias = cbxEmpresa->count() > 1;
    lblEmpresa->setVisible(varias);
    cbxEmpresa->setVisible(varias);

    connect(btnConfirma, &QPushButton::clicked, this, &TfrmLogin::btnConfirmaClick);
    connect(btnCancela, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmLogin::btnConfirmaClick()
{
    switch (m_tentativas.tenta(m_usuarios, edtUsuario->text(), edtSenha->text())) {
    case TentativasLogin::Resultado::Aceito:
        m_empresa = cbxEmpresa->count() > 0 ? cbxEmpresa->currentData().toInt() : 0;
        accept();
        return;
    case TentativasLogin::Resultado::Recusado:
        vk::ui::ShowMessage(QString::fromUtf8(kMsgSenhaInvalida));
        edtSenha->clear();
        edtSenha->setFocus();
        return;
    case TentativasLogin::Resultado::Encerrar:
        vk::ui::ShowMessage(QString::fromUtf8(kMsgTerceiraSenha));
        done(ResultEncerrar);
        return;
    }
}
