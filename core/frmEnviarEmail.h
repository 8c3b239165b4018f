#pragma once
// The e-mail form: sends a message with its attachments over SMTP, one message per recipient,
// with the installation's account; or hands a document to the external mail-sender program
// through job rows of CONFIG_GERAL. Created by its caller for one message and shown modally
// (mostra()).
#include "core/EmailConta.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

class TfrmEnviarEmail : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEnviarEmail(QWidget* parent = nullptr);

    QLabel* lblTitulo;
    QPushButton* btnVoltar;
    QPushButton* btnEmail;
    QLineEdit* edtDestinatarios;
    QLineEdit* edtAssunto;
    QPlainTextEdit* edtMensagem;
    QLineEdit* edtAnexos;
    QToolButton* btnLocalizar;

    // Picks up the graphic report's PDF left in the work folder and attaches it.
    void enviarEmailQuikReport();
    // Hands a document to the sender program; false only when the program is missing.
    bool enviarEmail_PDF_ou_print(const QString& sql, const QString& mensagem, const QString& operacao);
    // Whether the sender program stands in the program's folder.
    static bool temEnviador();

    void btnLocalizarClick();
    void btnEmailClick();

    // Shows the form modally; a form that already gave up (no PDF found) closes at once.
    int mostra();

    // The account in use (read at the first activation or first need).
    const ContaEmail& conta();
    // The job key of the last hand-off.
    QString chaveInstrucao() const { return m_chave; }
    // Recipients the last send reached, in order.
    QStringList enviados() const { return m_enviados; }

    // Waits of the hand-offs (one second, 46 tries, three seconds); tests shorten them.
    int esperaMs = 1000;
    int tentativas = 46;
    int esperaImpressaoMs = 3000;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormActivate();
    void mensagem(const QString& texto);

    bool m_primeiraAtivacao = true;
    bool m_contaLida = false;
    bool m_fechar = false;
    ContaEmail m_conta;
    QString m_chave;
    QStringList m_enviados;
};

extern TfrmEnviarEmail* frmEnviarEmail;
