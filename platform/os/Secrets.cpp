#include "Secrets.h"

#include "Drives.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <sodium.h>

namespace vk::os {

namespace {

constexpr int kKeyBytes = 32;
constexpr int kTagBytes = 16;
constexpr char kKdfContext[crypto_kdf_CONTEXTBYTES + 1] = "vksecret";
constexpr auto kB64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

void startSodium()
{
    if (sodium_init() < 0) throw std::runtime_error("libsodium não iniciou");
}

QString keyFileIn(const QString& folder)
{
    return QDir(localPath(folder)).filePath(QStringLiteral("vorlen.key"));
}

const unsigned char* bytes(const QByteArray& b)
{
    return reinterpret_cast<const unsigned char*>(b.constData());
}

unsigned char* bytes(QByteArray& b)
{
    return reinterpret_cast<unsigned char*>(b.data());
}

QString keyAdvice()
{
    return QStringLiteral("Copie o arquivo vorlen.key de outra estação da loja ou da cópia de segurança. "
                          "Uma chave nova tornaria ilegíveis as senhas guardadas.");
}

QByteArray loadKey()
{
    startSodium();
    const QByteArray env = qgetenv("VORLEN_SECRET_KEY");
    if (!env.isEmpty()) {
        const QByteArray k = QByteArray::fromHex(env.trimmed());
        if (k.size() != kKeyBytes || k.toHex() != env.trimmed().toLower())
            throw SecretKeyError(QStringLiteral("A chave dos segredos em VORLEN_SECRET_KEY está danificada "
                                                "(são esperados 64 dígitos hexadecimais).")
                                     .toStdString());
        return k;
    }
    const QString file = secretKeyFile();
    QFile f(file);
    if (!f.exists())
        throw SecretKeyError(
            QStringLiteral("A chave dos segredos não foi encontrada: %1\n%2").arg(QDir::toNativeSeparators(file), keyAdvice()).toStdString());
    const QByteArray hex = f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray();
    const QByteArray k = QByteArray::fromHex(hex);
    if (k.size() != kKeyBytes || k.toHex() != hex.toLower())
        throw SecretKeyError(
            QStringLiteral("A chave dos segredos está danificada: %1\n%2").arg(QDir::toNativeSeparators(file), keyAdvice()).toStdString());
    return k;
}

// Separate keys for the tag and the cipher, derived from the one key of the file.
QByteArray subKey(const QByteArray& key, quint64 id)
{
    QByteArray out(crypto_stream_xchacha20_KEYBYTES, 0);
    crypto_kdf_derive_from_key(bytes(out), size_t(out.size()), id, kKdfContext, bytes(key));
    return out;
}

QByteArray tagOf(const QByteArray& plain, const QByteArray& macKey)
{
    QByteArray tag(kTagBytes, 0);
    crypto_generichash(bytes(tag), size_t(tag.size()), bytes(plain), quint64(plain.size()), bytes(macKey),
                       size_t(macKey.size()));
    return tag;
}

QByteArray xchachaXor(const QByteArray& data, const QByteArray& tag, const QByteArray& encKey)
{
    unsigned char nonce[crypto_stream_xchacha20_NONCEBYTES] = {};
    memcpy(nonce, tag.constData(), kTagBytes);
    QByteArray out(data.size(), 0);
    crypto_stream_xchacha20_xor(bytes(out), bytes(data), quint64(data.size()), nonce, bytes(encKey));
    return out;
}

} // namespace

QString secretKeyFile()
{
    const QString inProgram = keyFileIn(programFolder());
    if (QFile::exists(inProgram)) return inProgram;
    return keyFileIn(dataFolder());
}

void checkSecretKey()
{
    loadKey();
}

bool createSecretKey()
{
    startSodium();
    if (!qEnvironmentVariableIsEmpty("VORLEN_SECRET_KEY") || QFile::exists(secretKeyFile())) return false;
    const QString file = keyFileIn(dataFolder());
    QByteArray k(kKeyBytes, 0);
    randombytes_buf(k.data(), size_t(k.size()));
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSaveFile f(file);
    const bool ok = f.open(QIODevice::WriteOnly) && f.write(k.toHex()) == kKeyBytes * 2 && f.commit();
    sodium_memzero(k.data(), size_t(k.size()));
    if (!ok)
        throw SecretKeyError(
            QStringLiteral("A chave dos segredos não pôde ser gravada: %1").arg(QDir::toNativeSeparators(file)).toStdString());
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

int secretCapacity(int columnChars)
{
    // Two marker characters; each base64 character carries six bits.
    return qMax(0, (columnChars - 2) * 6 / 8 - kTagBytes);
}

bool secretFits(const QString& plain, int columnChars)
{
    return plain.toUtf8().size() <= secretCapacity(columnChars);
}

QString encryptSecret(const QString& plain)
{
    const QByteArray key = loadKey();
    const QByteArray text = plain.toUtf8();
    const QByteArray tag = tagOf(text, subKey(key, 1));
    const QByteArray raw = tag + xchachaXor(text, tag, subKey(key, 2));
    return QStringLiteral("~~") + QString::fromLatin1(raw.toBase64(kB64));
}

bool isOlderSecretForm(const QString& stored)
{
    return stored.startsWith(QLatin1Char('~')) && !stored.startsWith(QLatin1String("~~"));
}

std::optional<QString> decryptSecret(const QString& cipher)
{
    if (!cipher.startsWith(QLatin1String("~~"))) return std::nullopt;
    const QByteArray key = loadKey();
    const auto decoded = QByteArray::fromBase64Encoding(cipher.mid(2).toLatin1(), kB64 | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() < kTagBytes) return std::nullopt;
    // Base64 texts that differ only in the unused low bits of the last character decode alike:
    // only the canonical text is accepted, so every changed character is refused.
    if (QString::fromLatin1(decoded.decoded.toBase64(kB64)) != cipher.mid(2)) return std::nullopt;
    const QByteArray tag = decoded.decoded.left(kTagBytes);
    const QByteArray plain = xchachaXor(decoded.decoded.mid(kTagBytes), tag, subKey(key, 2));
    if (crypto_verify_16(bytes(tag), bytes(tagOf(plain, subKey(key, 1)))) != 0) return std::nullopt;
    return QString::fromUtf8(plain);
}

} // namespace vk::os
