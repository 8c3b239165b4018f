/*
 * Asks for the maintenance password in a modal dialog and checks it against the hash kept in
 * vorlen.conf. The dialog only collects the text; the decision lies in the check, which can also
 * be called without any window.
 */
#include "SenhaManutencao.h"

#include <platform/os/Drives.h>
#include <platform/ui/ModalDoor.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include <sodium.h>

namespace vk::toolbox {

bool senhaManutencaoConfere(QString digitada)
{
    // sodium_init returns 1 when the library is already initialised, so only a negative result is
    // a failure.
    if (sodium_init() < 0) return false;
    QSettings conf(QDir(vk::os::localPath(vk::os::programFolder())).filePath(QStringLiteral("vorlen.conf")),
                   QSettings::IniFormat);
    const QByteArray hash = conf.value(QStringLiteral("manutencao/senha_hash")).toString().trimmed().toLatin1();
    // Letter case does not count: "abc" and "ABC" give the same bytes. The stored hash must
    // therefore be made from the upper-cased password.
    QByteArray plain = digitada.toUpper().toUtf8();
    digitada.fill(QChar(u' '));
    bool ok = false;
    // The verifier expects a zero-terminated string within crypto_pwhash_STRBYTES, so the text
    // must be shorter than that. A missing setting leaves `ok` false.
    if (!hash.isEmpty() && hash.size() < crypto_pwhash_STRBYTES)
        ok = crypto_pwhash_str_verify(hash.constData(), plain.constData(),
                                      static_cast<unsigned long long>(plain.size())) == 0;
    sodium_memzero(plain.data(), static_cast<size_t>(plain.size()));
    return ok;
}

bool pedeSenhaManutencao()
{
    QDialog dlg;
    dlg.setObjectName(QStringLiteral("dlgSenhaManutencao"));
    dlg.setWindowTitle(QStringLiteral("Senha de acesso = gerencia "));
    auto* layout = new QVBoxLayout(&dlg);
    layout->addWidget(new QLabel(QStringLiteral("Senha:"), &dlg));
    auto* edt = new QLineEdit(&dlg);
    edt->setObjectName(QStringLiteral("edtSenha"));
    edt->setEchoMode(QLineEdit::Password);
    layout->addWidget(edt);
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    botoes->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    botoes->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    QObject::connect(botoes, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(botoes, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    layout->addWidget(botoes);
    if (vk::ui::execModal(dlg) != QDialog::Accepted) return false;
    const bool ok = senhaManutencaoConfere(edt->text());
    edt->clear();
    return ok;
}

} // namespace vk::toolbox
