#pragma once
// Secrets that the program must read back (supervisor passwords kept as settings, the mail
// account's password) are stored enciphered and sealed with a key kept outside the databases:
// $VORLEN_SECRET_KEY (64 hex digits) when set, else the key file "vorlen.key" of the program
// folder, else the one of the data folder. Every workstation of a shop must hold the same key.
//
// Only the installation's first start creates the key (createSecretKey). A key that is later
// missing or damaged is never replaced: a new key would silently make every stored password
// unreadable, so reading and writing secrets throw SecretKeyError naming the file instead.
#include <QString>
#include <optional>
#include <stdexcept>

namespace vk::os {

// The key is missing or damaged; what() is the message for the user, naming the file.
class SecretKeyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "~~" followed by the base64url form of a 16-byte tag and the enciphered text (deterministic
// authenticated encryption: the tag is a keyed BLAKE2b of the text and the XChaCha20 nonce).
// Any changed character makes the text unreadable. Equal texts give equal stored forms: a stored
// random nonce would cut what a 50-character setting holds from 20 bytes to 12. Throws
// SecretKeyError.
QString encryptSecret(const QString& plain);
// The plain text, or nothing when the text is not one encryptSecret wrote with this key or was
// changed since. Throws SecretKeyError.
std::optional<QString> decryptSecret(const QString& cipher);
// True for the older form ("~" and the base64url of an 8-byte nonce and a ChaCha20 text): it
// carries no check at all (no tag, no length, no known text), so a changed, cut or foreign text
// reads as some other password. It is never read: such a password must be typed again.
bool isOlderSecretForm(const QString& stored);
// How many bytes of UTF-8 text fit enciphered in a column of `columnChars` characters
// (50 → 20, 40 → 12, 100 → 57).
int secretCapacity(int columnChars);
// True when a text of `plain`'s UTF-8 length fits enciphered in the column.
bool secretFits(const QString& plain, int columnChars);

// The key file in use (for messages and the installation notes).
QString secretKeyFile();
// Throws SecretKeyError when there is no usable key.
void checkSecretKey();
// The first start of an installation: writes a new random key to the data folder's key file
// when no key is found anywhere. A key file that exists, even damaged, is kept; returns true
// when a key was made. Throws SecretKeyError when the file cannot be written.
bool createSecretKey();

} // namespace vk::os
