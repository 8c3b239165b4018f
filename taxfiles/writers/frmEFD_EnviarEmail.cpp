#include "frmEFD_EnviarEmail.h"

#include <core/ger_uteis.h>
#include <platform/mail/SmtpClient.h>
#include <platform/ui/ModalDoor.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

TfrmEFD_EnviarEmail::TfrmEFD_EnviarEmail(const Contexto& ctx, const QString& nomeEmpresa, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_nomeEmpresa(nomeEmpresa)
{
    setObjectName(QStringLiteral("frmEFD_EnviarEmail"));
    setWindowTitle(QStringLiteral("Envio de eMail"));
    resize(720, 460);
    auto* g = new QGridLayout(this);
    auto linha = [&](const QString& rotulo, const char* nome, int l) {
        g->addWidget(new QLabel(rotulo), l, 0);
        auto* e = new QLineEdit;
        e->setObjectName(QLatin1String(nome));
        g->addWidget(e, l, 1);
        return e;
    };
    edtDestinatarios = linha(QString::fromUtf8("Destinatários:"), "edtDestinatarios", 0);
    edtAssunto = linha(QStringLiteral("Assunto:"), "edtAssunto", 1);
    edtAnexos = linha(QStringLiteral("Anexos:"), "edtAnexos", 2);
    edtMensagem = new QPlainTextEdit;
    edtMensagem->setObjectName(QStringLiteral("edtMensagem"));
    g->addWidget(edtMensagem, 3, 0, 1, 2);
    auto* botoes = new QHBoxLayout;
    btnEnviar = new QPushButton(QStringLiteral("&Enviar"));
    btnEnviar->setObjectName(QStringLiteral("btnEnviar"));
    btnSair = new QPushButton(QStringLiteral("Sair"));
    btnSair->setObjectName(QStringLiteral("btnSair"));
    btnEnviar->setAutoDefault(false);
    btnSair->setAutoDefault(false);
    botoes->addStretch();
    botoes->addWidget(btnEnviar);
    botoes->addWidget(btnSair);
    g->addLayout(botoes, 4, 0, 1, 2);
    connect(btnEnviar, &QPushButton::clicked, this, &TfrmEFD_EnviarEmail::btnEnviarClick);
    connect(btnSair, &QPushButton::clicked, this, &TfrmEFD_EnviarEmail::btnSairClick);
}

void TfrmEFD_EnviarEmail::btnEnviarClick()
{
    const ContaEmail conta = leConta();
    const QString erro = validaEnvioEmail(conta, edtDestinatarios->text(), edtAssunto->text());
    if (!erro.isEmpty()) {
        mensagem(erro);
        return;
    }
    const QStringList enviados = EnviaEmailDestinatarios(edtDestinatarios->text());
    if (!m_falhas.isEmpty())
        mensagem(QString::fromUtf8("Não foi possível enviar o email para:\n") + m_falhas.join(QLatin1Char('\n')));
    if (!enviados.isEmpty())
        mensagem(QStringLiteral("Email enviado com sucesso para ") + enviados.join(QStringLiteral("; ")));
    // With a recipient left out the window stays, so the address can be corrected and sent again.
    if (m_falhas.isEmpty())
        accept();
}

void TfrmEFD_EnviarEmail::btnSairClick() { reject(); }

QStringList TfrmEFD_EnviarEmail::EnviaEmailDestinatarios(const QString& destinatarios)
{
    m_falhas.clear();
    const ContaEmail conta = leConta();
    vk::mail::Message m;
    m.fromAddress = conta.conta;
    m.fromName = m_nomeEmpresa;
    m.subject = edtAssunto->text();
    m.body = edtMensagem->toPlainText() + QStringLiteral("\r\nemail de envio automatico\r\n")
             + QString::fromUtf8("Não responder esta mensagem.");
    if (!edtAnexos->text().trimmed().isEmpty())
        m.attachments = {edtAnexos->text().trimmed()};
    QStringList enviados;
    for (const QString& destinatario : listaDestinatarios(destinatarios)) {
        if (!vk::mail::isAddress(destinatario)) {
            m_falhas << destinatario + QString::fromUtf8(": endereço inválido");
            continue;
        }
        m.to = destinatario;
        const vk::mail::SendResult r = vk::mail::send(conta.smtp(), m);
        if (r.ok)
            enviados << destinatario;
        else
            m_falhas << destinatario + QStringLiteral(": ") + r.error;
    }
    return enviados;
}

void TfrmEFD_EnviarEmail::keyPressEvent(QKeyEvent* e)
{
    // Enter moves on like Tab, except in the message.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !qobject_cast<QPlainTextEdit*>(focusWidget())) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TfrmEFD_EnviarEmail::mensagem(const QString& texto)
{
    if (Tger_uteis* u = m_ctx.dialogosEmUso())
        u->Confirma(texto, QStringLiteral("Mensagem"), 3);
    else
        vk::ui::ShowMessage(texto);
}

namespace vk::efd {

namespace {
QString nomeDoArquivo(const QString& caminho)
{
    const qsizetype p = std::max(caminho.lastIndexOf(QLatin1Char('\\')), caminho.lastIndexOf(QLatin1Char('/')));
    return caminho.mid(p + 1);
}
} // namespace

QString corpoEmailCtb(const QString& assunto, const QString& caminho, const QString& nomeEmpresa)
{
    return QStringList{assunto, QStringLiteral("Envio do arquivo: ") + nomeDoArquivo(caminho), QString(), QStringLiteral("Att"),
                       nomeEmpresa, QString()}
        .join(QLatin1Char('\n'));
}

void Enviar_email_Ctb(const Contexto& ctx, QWidget* parent, const QString& emailCtb, const QString& nomeEmpresa,
                      const QString& caminho, const QString& assunto)
{
    if (emailCtb.trimmed().isEmpty())
        return;
    const QString pergunta = QStringLiteral("Enviar email do arquivo: ") + nomeDoArquivo(caminho) + QStringLiteral("\r\n")
                             + QString::fromUtf8("para endereço: ") + emailCtb;
    Tger_uteis* u = ctx.dialogosEmUso();
    if (!(u ? u->Confirma(pergunta, QStringLiteral("Pergunta"), 12) : vk::ui::AskYesNo(pergunta, QStringLiteral("Pergunta"))))
        return;
    TfrmEFD_EnviarEmail janela(ctx, nomeEmpresa, parent);
    janela.edtDestinatarios->setText(emailCtb);
    janela.edtAssunto->setText(assunto);
    janela.edtAnexos->setText(caminho);
    janela.edtMensagem->setPlainText(corpoEmailCtb(assunto, caminho, nomeEmpresa));
    vk::ui::execModal(janela);
}

} // namespace vk::efd
