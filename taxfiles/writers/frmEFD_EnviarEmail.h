#pragma once
// "Envio de eMail": sends a generated EFD file to the accountant over SMTP with the
// installation's account (core/EmailConta.h), one message per recipient. A recipient the server
// refuses or cannot be reached is reported by name; the success message names only the
// recipients whose message the server accepted.
#include <core/EmailConta.h>
#include <data/Contexto.h>

#include <QDialog>
#include <QStringList>

#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TfrmEFD_EnviarEmail : public QDialog {
    Q_OBJECT
public:
    // `nomeEmpresa`: the sender's name on every message (the current company).
    explicit TfrmEFD_EnviarEmail(const Contexto& ctx, const QString& nomeEmpresa, QWidget* parent = nullptr);

    QLineEdit* edtDestinatarios;
    QLineEdit* edtAssunto;
    QLineEdit* edtAnexos;
    QPlainTextEdit* edtMensagem;
    QPushButton* btnEnviar;
    QPushButton* btnSair;

    void btnEnviarClick();
    void btnSairClick();
    // Sends one message per recipient; answers the recipients reached. Each failure is kept in
    // falhas() as "recipient: reason".
    QStringList EnviaEmailDestinatarios(const QString& destinatarios);
    const QStringList& falhas() const { return m_falhas; }

    // The account in use (read on first need); tests may set another source.
    std::function<ContaEmail()> leConta = [] { return leContaEmail(); };

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void mensagem(const QString& texto);
    Contexto m_ctx;
    QString m_nomeEmpresa;
    QStringList m_falhas;
};

namespace vk::efd {
// Offers a finished file to the accountant: nothing when `emailCtb` is empty; otherwise asks
// "Enviar email do arquivo: " + the file name + "para endereço: " + the address and, on Yes,
// opens the e-mail window filled with the address, the subject, the file and the message lines.
void Enviar_email_Ctb(const Contexto& ctx, QWidget* parent, const QString& emailCtb, const QString& nomeEmpresa,
                      const QString& caminho, const QString& assunto);
// The message body Enviar_email_Ctb writes.
QString corpoEmailCtb(const QString& assunto, const QString& caminho, const QString& nomeEmpresa);
} // namespace vk::efd
