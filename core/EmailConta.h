#pragma once
// The installation's mail account and the job hand-off to the external mail-sender program:
// the rules of e-mail sending that need no window.
//
// The account lives in the management database's settings (edtEmail_smtp, edtEmail_email,
// edtEmail_senha, edtEmail_Porta, edtPathtmpEmail). The password is kept enciphered with the
// program's secret key (vk::os::encryptSecret), never in the clear; a password stored in the
// clear or in the older enciphered form by an older installation is used once and written back
// in the current form. When the server
// or the account is empty, the default account of vorlen.conf ([email] servidor, conta,
// senha, porta) is used instead.
#include "platform/mail/SmtpClient.h"

#include <QString>
#include <QStringList>

struct ContaEmail {
    QString servidor;
    QString conta;  // login and sender address
    QString senha;
    QString porta;  // as stored: a text read as a number when connecting
    QString pastaTemporaria; // work folder of the graphic reports' PDF, ending with "\"
    bool contaPadrao = false;

    vk::mail::SmtpAccount smtp() const;
};

// Reads the account; an empty or zero port becomes "587" in the settings (committed).
ContaEmail leContaEmail();
// The setting's column (CAMPO_VALOR of the management database) and the longest password whose
// enciphered form it holds: 57 bytes of UTF-8.
constexpr int kColunaSenhaEmail = 100;
bool senhaEmailCabe(const QString& senha);
// Stores the account's password enciphered (not committed: the caller commits). A password
// whose enciphered form would not fit is refused whole: false, nothing written.
bool gravaSenhaEmail(const QString& senha);
// The default account of the program's configuration file.
ContaEmail contaEmailPadrao();

// The checks before sending, in order; the message of the first that fails, or empty.
QString validaEnvioEmail(const ContaEmail& conta, const QString& destinatarios, const QString& assunto);
// Recipients separated by ";", blanks trimmed, empty ones dropped.
QStringList listaDestinatarios(const QString& destinatarios);
// Attachments separated by ", ".
QStringList listaAnexos(const QString& anexos);

// The job hand-off rows of CONFIG_GERAL (main database).
namespace vk::core {
// The computer name, "_" and the seconds since midnight.
QString chaveInstrucaoEmail();
// Deletes the job's SQL, INFORMATIVO and EMAIL_OK rows.
void apagaInstrucaoEmail(const QString& chave);
// Writes the company's data keys for the sender program, then the SQL and INFORMATIVO rows,
// within the caller's operation (false: no main database).
bool gravaInstrucaoEmail(const QString& chave, const QString& sql, const QString& mensagem);
// The EMAIL_OK row's MEMO_CONTRATO (the PDF's path), or nothing yet.
QString buscaRetornoEmail(const QString& chave, bool* achou);
// The sender program's single argument.
QString argumentoEnviador(const QString& chave, const QString& operacao);
} // namespace vk::core
