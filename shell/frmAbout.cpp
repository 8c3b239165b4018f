#include "frmAbout.h"

#include "Instalacao.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

TfrmAbout::TfrmAbout(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("Sobre"));
    lblPrograma = new QLabel(vk::shell::kNomePrograma + QStringLiteral(" - Versão ") + vk::shell::kVersaoPrograma, this);
    lblPrograma->setObjectName(QStringLiteral("lblPrograma"));
    memMensagem = new QTextEdit(this);
    memMensagem->setObjectName(QStringLiteral("memMensagem"));
    memMensagem->setReadOnly(true);
    pnlNavegacao = new QWidget(this);
    pnlNavegacao->setObjectName(QStringLiteral("pnlNavegacao"));
    btnAnterior = new QPushButton(QStringLiteral("<"), pnlNavegacao);
    btnAnterior->setObjectName(QStringLiteral("btnAnterior"));
    btnProximo = new QPushButton(QStringLiteral(">"), pnlNavegacao);
    btnProximo->setObjectName(QStringLiteral("btnProximo"));
    auto* nav = new QHBoxLayout(pnlNavegacao);
    nav->addWidget(btnAnterior);
    nav->addWidget(btnProximo);
    btnConfirma = new QPushButton(QStringLiteral("Confirma"), this);
    btnConfirma->setObjectName(QStringLiteral("btnConfirma"));
    btnCancela = new QPushButton(QStringLiteral("Cancela"), this);
    btnCancela->setObjectName(QStringLiteral("btnCancela"));
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(pnlNavegacao);
    botoes->addStretch();
    botoes->addWidget(btnConfirma);
    botoes->addWidget(btnCancela);
    auto* l = new QVBoxLayout(this);
    l->addWidget(lblPrograma);
    l->addWidget(memMensagem);
    l->addLayout(botoes);
    resize(520, 360);
    connect(btnConfirma, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancela, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmAbout::showEvent(QShowEvent* event)
{
    const bool mensagem = Modo.compare(QLatin1String("MENSAGEM"), Qt::CaseInsensitive) == 0;
    if (mensagem) {
        setWindowTitle(QStringLiteral("Mensagem"));
        memMensagem->setPlainText(Texto);
    }
    pnlNavegacao->setVisible(!mensagem);
    btnConfirma->setVisible(mensagem);
    QDialog::showEvent(event);
}
