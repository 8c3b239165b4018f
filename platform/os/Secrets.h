#pragma once
// Secrets that the program must read back (supervisor passwords kept as settings, the mail
// account's password) are stored enciphered with a key kept outside the databases:
// $VORLEN_SECRET_KEY (64 hex digits) when set, else the key file "vorlen.key" of the program
// folder, else the one of the data folder, created with a random key on first use. Every
// workstation of a shop must hold the same key file.
#include <QString>
#include <optional>

namespace vk::os {

// A short text (at most 50 characters for texts of up to 28 bytes): "~" followed by the
// base64url form of an 8-byte random nonce and the ChaCha20-enciphered text.
QString encryptSecret(const QString& plain);
// The plain text, or nothing when the text is not one encryptSecret wrote with this key.
std::optional<QString> decryptSecret(const QString& cipher);
// The key file in use (for messages and the installation notes).
QString secretKeyFile();

} // namespace vk::os
