/*
 * Encrypts a text with libsodium's ChaCha20 stream cipher under a fresh random nonce, so equal
 * texts under one key normally give different strings.
 */
#include "tests/support/SegredoAntigo.h"

#include <sodium.h>

namespace vk::test {

QString segredoFormaAntiga(const QString& plain, const QByteArray& chave)
{
    const QByteArray text = plain.toUtf8();
    // Nonce and ciphertext share one buffer: "abc" makes 11 bytes, 15 base64url characters, 16
    // with the "~".
    QByteArray raw(8 + text.size(), 0);
    randombytes_buf(raw.data(), 8);
    crypto_stream_chacha20_xor(reinterpret_cast<unsigned char*>(raw.data()) + 8,
                               reinterpret_cast<const unsigned char*>(text.constData()), quint64(text.size()),
                               reinterpret_cast<const unsigned char*>(raw.constData()),
                               reinterpret_cast<const unsigned char*>(chave.constData()));
    return QLatin1Char('~') + QString::fromLatin1(raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

} // namespace vk::test
