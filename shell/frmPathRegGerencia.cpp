#include "frmPathRegGerencia.h"

#include "Instalacao.h"

#include <base/frmfuncvkq.h>
#include <platform/db/Database.h>
#include <platform/ui/ModalDoor.h>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

TfrmPathRegGerencia::TfrmPathRegGerencia(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPathRegGerencia"));
    setWindowTitle(QStringLiteral("Banco de dados gerencial"));
    setMinimumWidth(qMax(360, fontMetrics().horizontalAdvance(windowTitle()) + 200)); // the whole title shows
    rdLocal = new QRadioButton(QStringLiteral("Servidor Firebird deste computador"), this);
    rdLocal->setObjectName(QStringLiteral("rdLocal"));
    rdServidor = new QRadioButton(QStringLiteral("Servidor Firebird da rede"), this);
    rdServidor->setObjectName(QStringLiteral("rdServidor"));
    rdArquivo = new QRadioButton(QStringLiteral("Arquivo local, sem servidor"), this);
    rdArquivo->setObjectName(QStringLiteral("rdArquivo"));
    edtServidor = new QLineEdit(this);
    edtServidor->setObjectName(QStringLiteral("edtServidor"));
    edtPath = new QLineEdit(this);
    edtPath->setObjectName(QStringLiteral("edtPath"));
    edtUnidade = new QLineEdit(this);
    edtUnidade->setObjectName(QStringLiteral("edtUnidade"));
    btnSalvar = new QPushButton(QStringLiteral("Salvar"), this);
    btnSalvar->setObjectName(QStringLiteral("btnSalvar"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));

    auto* form = new QFormLayout;
    form->addRow(rdLocal);
    form->addRow(rdServidor);
    form->addRow(rdArquivo);
    form->addRow(QStringLiteral("Servidor"), edtServidor);
    form->addRow(QStringLiteral("Banco de dados"), edtPath);
    form->addRow(QStringLiteral("Unidade do servidor"), edtUnidade);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnSalvar);
    botoes->addWidget(btnCancelar);
    auto* l = new QVBoxLayout(this);
    l->addLayout(form);
    l->addLayout(botoes);

    auto habilita = [this] { edtServidor->setEnabled(rdServidor->isChecked()); };
    connect(rdServidor, &QRadioButton::toggled, this, habilita);
    connect(btnSalvar, &QPushButton::clicked, this, &TfrmPathRegGerencia::btnSalvarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);

    mostraPathIb(vk::shell::LocalBancoGerencial());
    edtUnidade->setText(IniLeValor(vk::shell::ArquivoIni(), QStringLiteral("IBGERENCIA"), QStringLiteral("UNIDADE SERVIDOR")).trimmed());
    habilita();
}

QString TfrmPathRegGerencia::pathIb() const
{
    const QString path = edtPath->text().trimmed();
    if (rdLocal->isChecked()) return QStringLiteral("localHost:") + path;
    if (rdServidor->isChecked()) return edtServidor->text().trimmed() + QLatin1Char(':') + path;
    return path;
}

void TfrmPathRegGerencia::mostraPathIb(const QString& pathIb)
{
    const QString texto = pathIb.trimmed();
    if (texto.startsWith(QLatin1String("localhost:"), Qt::CaseInsensitive)) {
        rdLocal->setChecked(true);
        edtPath->setText(texto.mid(10));
    } else if (vk::db::Database::isRemote(texto)) {
        rdServidor->setChecked(true);
        const int dois = texto.indexOf(QLatin1Char(':'));
        edtServidor->setText(texto.left(dois));
        edtPath->setText(texto.mid(dois + 1));
    } else {
        rdArquivo->setChecked(true);
        edtPath->setText(texto);
    }
}

void TfrmPathRegGerencia::btnSalvarClick()
{
    if (edtPath->text().trimmed().isEmpty() || (rdServidor->isChecked() && edtServidor->text().trimmed().isEmpty())) {
        vk::ui::ShowMessage(QStringLiteral("Informe o servidor e o caminho do banco de dados."));
        return;
    }
    vk::shell::GravaLocalBancoGerencial(pathIb(), edtUnidade->text().trimmed());
    accept();
}
