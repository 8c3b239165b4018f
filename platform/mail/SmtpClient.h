#pragma once
// Sends one e-mail over SMTP with TLS (libcurl): implicit TLS on port 465, STARTTLS required on
// any other port, so the account's password never travels in the clear; the server's
// certificate is checked against the system's authorities, or against the file named by
// $VORLEN_SMTP_CA_FILE for a mail server with a private authority. Login authentication.
// Nothing of the exchange is logged. A message's attachments add up to kMaxAttachmentBytes at
// most; a send is bounded in time (its whole time grows with the attachments) and stops when
// nothing moves for a minute. A failure is told in Portuguese, naming its cause and what to do.
#include <QString>
#include <QStringList>

namespace vk::mail {

struct SmtpAccount {
    QString server;
    int port = 587;
    QString user;
    QString password;
};

struct Message {
    QString fromAddress;
    QString fromName;
    QString to; // one recipient
    QString subject;
    QString body; // plain text
    QStringList attachments; // file paths (Windows-style paths go through the drive mapping)
};

inline constexpr qint64 kMaxAttachmentBytes = 25LL * 1024 * 1024;

struct SendResult {
    bool ok = false;
    QString error; // why it failed, for the user; never holds the password
};

SendResult send(const SmtpAccount& account, const Message& message);

// True for a plain address "name@domain" (no blanks, brackets, commas or line breaks).
bool isAddress(const QString& text);

} // namespace vk::mail
