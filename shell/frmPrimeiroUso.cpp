#include "frmPrimeiroUso.h"

#include <platform/ui/ModalDoor.h>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QString ValidaPrimeiroUso(const vk::shell::DadosPrimeiroUso& d, const QString& confirmacao)
{
    if (d.empresa.trimmed().isEmpty()) return QStringLiteral("Informe o nome da empresa.");
    if (d.usuario.trimmed().isEmpty()) return QStringLiteral("Informe o nome do administrador.");
    if (d.senha.size() < 6) return QStringLiteral("A senha deve ter pelo menos 6 caracteres.");
    if (d.senha != confirmacao) return QStringLiteral("Senha não confere com a confirmação. Verifique!");
    return {};
}

TfrmPrimeiroUso::TfrmPrimeiroUso(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrimeiroUso"));
    setWindowTitle(QStringLiteral("Primeira execução"));
    auto novo = [this](const char* nome, bool senha) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        if (senha) e->setEchoMode(QLineEdit::Password);
        return e;
    };
    edtEmpresa = novo("edtEmpresa", false);
    edtEmpresa->setMaxLength(60);
    edtUsuario = novo("edtUsuario", false);
    edtUsuario->setMaxLength(20);
    edtUsuario->setText(QStringLiteral("ADMIN"));
    edtSenha = novo("edtSenha", true);
    edtConfirma = novo("edtConfirma", true);
    btnConfirma = new QPushButton(QStringLiteral("Confirma"), this);
    btnConfirma->setObjectName(QStringLiteral("btnConfirma"));
    btnCancela = new QPushButton(QStringLiteral("Cancela"), this);
    btnCancela->setObjectName(QStringLiteral("btnCancela"));

    auto* texto = new QLabel(QStringLiteral("Nenhuma instalação foi encontrada neste computador.\n"
                                            "Os bancos de dados serão criados com a empresa e o administrador abaixo."),
                             this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Empresa"), edtEmpresa);
    form->addRow(QStringLiteral("Administrador"), edtUsuario);
    form->addRow(QStringLiteral("Senha"), edtSenha);
    form->addRow(QStringLiteral("Confirme a senha"), edtConfirma);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnConfirma);
    botoes->addWidget(btnCancela);
    auto* l = new QVBoxLayout(this);
    l->addWidget(texto);
    l->addLayout(form);
    l->addLayout(botoes);
    connect(btnConfirma, &QPushButton::clicked, this, &TfrmPrimeiroUso::btnConfirmaClick);
    connect(btnCancela, &QPushButton::clicked, this, &QDialog::reject);
}

vk::shell::DadosPrimeiroUso TfrmPrimeiroUso::dados() const
{
    return {edtEmpresa->text().trimmed(), edtUsuario->text().trimmed(), edtSenha->text()};
}

void TfrmPrimeiroUso::btnConfirmaClick()
{
    const QString erro = ValidaPrimeiroUso(dados(), edtConfirma->text());
    if (!erro.isEmpty()) {
        vk::ui::ShowMessage(erro);
        return;
    }
    accept();
}
