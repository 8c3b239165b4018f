#pragma once
// The secret form older installations wrote, for tests of its reading: "~" and the base64url of
// an 8-byte nonce followed by the ChaCha20 text, under the 32-byte key given.
#include <QByteArray>
#include <QString>

namespace vk::test {

QString segredoFormaAntiga(const QString& plain, const QByteArray& chave);

} // namespace vk::test
