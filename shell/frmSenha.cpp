#include "frmSenha.h"

#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <platform/os/Secrets.h>
#include <platform/ui/ModalDoor.h>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

TfrmSenha::TfrmSenha(TdtmAplicativo& principal, QWidget* parent)
    : QDialog(parent), tblConfig(principal.mainDb, QStringLiteral("CONFIG")), m_principal(principal)
{
    setObjectName(QStringLiteral("frmSenha"));
    setWindowTitle(QStringLiteral("Senha para Liberação de Vendas"));
    setMinimumWidth(qMax(360, fontMetrics().horizontalAdvance(windowTitle()) + 200)); // the whole title shows
    edtSenha = new QLineEdit(this);
    edtSenha->setObjectName(QStringLiteral("edtSenha"));
    edtSenha->setEchoMode(QLineEdit::Password);
    edtSenha->setMaxLength(kTamanhoMaximo);
    edtConfirma = new QLineEdit(this);
    edtConfirma->setObjectName(QStringLiteral("edtConfirma"));
    edtConfirma->setEchoMode(QLineEdit::Password);
    edtConfirma->setMaxLength(kTamanhoMaximo);
    btnConfirmar = new QPushButton(QStringLiteral("Confirmar"), this);
    btnConfirmar->setObjectName(QStringLiteral("btnConfirmar"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Nova senha"), edtSenha);
    form->addRow(QStringLiteral("Confirme a senha"), edtConfirma);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnConfirmar);
    botoes->addWidget(btnCancelar);
    auto* l = new QVBoxLayout(this);
    l->addLayout(form);
    l->addLayout(botoes);
    connect(btnConfirmar, &QPushButton::clicked, this, &TfrmSenha::btnConfirmarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    tblConfig.Open();
}

TfrmSenha::~TfrmSenha()
{
    tblConfig.Close();
}

void TfrmSenha::btnConfirmarClick()
{
    if (edtSenha->text() != edtConfirma->text()) {
        vk::ui::ShowMessage(QString::fromUtf8(kMsgSenhaNaoConfere));
        edtSenha->clear();
        edtConfirma->clear();
        return;
    }
    // A password is stored whole or not at all: a cut one would let its prefix through.
    if (!vk::os::secretFits(edtSenha->text(), 40)) {
        vk::ui::ShowMessage(QString::fromUtf8(kMsgSenhaLonga).arg(kTamanhoMaximo));
        return;
    }
    const QString cifrada = configGeral ? configGeral->Trata_senha(edtSenha->text(), QStringLiteral("E")) : QString();
    bool gravou = false;
    {
        Operacao op({.aplicativo = &m_principal});
        op.aplicativo();
        if (tblConfig.Locate(QStringLiteral("NRO_HD"), {QStringLiteral("SENHA")})) {
            tblConfig.Edit();
        } else {
            tblConfig.Append();
            tblConfig.FieldByName(QStringLiteral("NRO_HD")).setValue(QStringLiteral("SENHA"));
        }
        tblConfig.FieldByName(QStringLiteral("MENS_CUPOM1")).setValue(cifrada);
        tblConfig.Post();
        gravou = Tger_uteis::gravou(op);
    }
    if (gravou) accept();
}
