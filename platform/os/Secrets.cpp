#include "Secrets.h"

#include "Drives.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sodium.h>
#include <stdexcept>

namespace vk::os {

namespace {

constexpr int kKeyBytes = crypto_stream_chacha20_KEYBYTES;
constexpr int kNonceBytes = crypto_stream_chacha20_NONCEBYTES;

QString keyFileIn(const QString& folder)
{
    return QDir(localPath(folder)).filePath(QStringLiteral("vorlen.key"));
}

QByteArray loadKey()
{
    if (sodium_init() < 0) throw std::runtime_error("libsodium não iniciou");
    const QByteArray env = qgetenv("VORLEN_SECRET_KEY");
    if (!env.isEmpty()) {
        const QByteArray k = QByteArray::fromHex(env);
        if (k.size() == kKeyBytes) return k;
    }
    const QString file = secretKeyFile();
    QFile f(file);
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray k = QByteArray::fromHex(f.readAll().trimmed());
        if (k.size() == kKeyBytes) return k;
    }
    QByteArray k(kKeyBytes, 0);
    randombytes_buf(k.data(), size_t(k.size()));
    QDir().mkpath(QFileInfo(file).absolutePath());
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        f.write(k.toHex());
        f.close();
    }
    return k;
}

QByteArray xorStream(const QByteArray& data, const unsigned char* nonce)
{
    const QByteArray key = loadKey();
    QByteArray out(data.size(), 0);
    crypto_stream_chacha20_xor(reinterpret_cast<unsigned char*>(out.data()),
                               reinterpret_cast<const unsigned char*>(data.constData()), quint64(data.size()), nonce,
                               reinterpret_cast<const unsigned char*>(key.constData()));
    return out;
}

constexpr auto kB64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

} // namespace

QString secretKeyFile()
{
    const QString inProgram = keyFileIn(programFolder());
    if (QFile::exists(inProgram)) return inProgram;
    return keyFileIn(dataFolder());
}

QString encryptSecret(const QString& plain)
{
    const QByteArray bytes = plain.toUtf8();
    unsigned char nonce[kNonceBytes];
    if (sodium_init() < 0) throw std::runtime_error("libsodium não iniciou");
    randombytes_buf(nonce, sizeof nonce);
    QByteArray raw(reinterpret_cast<const char*>(nonce), kNonceBytes);
    raw += xorStream(bytes, nonce);
    return QLatin1Char('~') + QString::fromLatin1(raw.toBase64(kB64));
}

std::optional<QString> decryptSecret(const QString& cipher)
{
    if (!cipher.startsWith(QLatin1Char('~'))) return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(cipher.mid(1).toLatin1(), kB64 | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() < kNonceBytes) return std::nullopt;
    const QByteArray& raw = decoded.decoded;
    const QByteArray plain = xorStream(raw.mid(kNonceBytes), reinterpret_cast<const unsigned char*>(raw.constData()));
    return QString::fromUtf8(plain);
}

} // namespace vk::os
