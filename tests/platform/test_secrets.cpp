// Secrets at rest: sealed so that a changed text is refused, the older unsealed form read only by
// its own reader (the upgrade's) and only when it passes its own check, and a key that only the
// first installation creates.
#include "platform/os/Drives.h"
#include "platform/os/Secrets.h"
#include "tests/support/SegredoAntigo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class Secrets : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_oldData = qgetenv("VORLEN_DATA");
        m_oldKey = qgetenv("VORLEN_SECRET_KEY");
        qputenv("VORLEN_DATA", m_dir.filePath(QStringLiteral("C")).toUtf8());
        qunsetenv("VORLEN_SECRET_KEY");
        vk::os::setProgramFolder(m_dir.filePath(QStringLiteral("programa")));
    }
    void TearDown() override
    {
        restore("VORLEN_DATA", m_oldData);
        restore("VORLEN_SECRET_KEY", m_oldKey);
        vk::os::setProgramFolder(QString());
    }
    static void restore(const char* name, const QByteArray& value)
    {
        if (value.isEmpty()) qunsetenv(name);
        else qputenv(name, value);
    }
    QString keyFile() const { return QDir(m_dir.filePath(QStringLiteral("C"))).filePath(QStringLiteral("vorlen.key")); }
    QByteArray key() const
    {
        QFile f(keyFile());
        return f.open(QIODevice::ReadOnly) ? QByteArray::fromHex(f.readAll()) : QByteArray();
    }
    // The form older installations wrote: "~", base64url of an 8-byte nonce and ChaCha20 text.
    QString oldForm(const QString& plain) const { return vk::test::segredoFormaAntiga(plain, key()); }

    QTemporaryDir m_dir;
    QByteArray m_oldData, m_oldKey;
};

TEST_F(Secrets, WhatFitsEachColumnIsStoredWholeAndReadBack)
{
    ASSERT_TRUE(vk::os::createSecretKey());
    // The supervisor passwords' settings (50), the sales release password (40), the mail password (100).
    const struct {
        int coluna;
        int cabe;
    } casos[] = {{50, 20}, {40, 12}, {100, 57}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.coluna);
        EXPECT_EQ(vk::os::secretCapacity(c.coluna), c.cabe);
        const QString cabe(c.cabe, QLatin1Char('s'));
        const QString guardada = vk::os::encryptSecret(cabe);
        EXPECT_LE(guardada.size(), c.coluna);
        EXPECT_GT(vk::os::encryptSecret(cabe + QLatin1Char('s')).size(), c.coluna);
        EXPECT_TRUE(vk::os::secretFits(cabe, c.coluna));
        EXPECT_FALSE(vk::os::secretFits(cabe + QLatin1Char('s'), c.coluna));
        EXPECT_EQ(vk::os::decryptSecret(guardada), cabe);
    }
    // Accented letters count as two bytes.
    EXPECT_FALSE(vk::os::secretFits(QString::fromUtf8("ação-ação-ação-ação"), 50));
    EXPECT_EQ(vk::os::decryptSecret(vk::os::encryptSecret(QString::fromUtf8("ação"))), QString::fromUtf8("ação"));
    EXPECT_EQ(vk::os::decryptSecret(vk::os::encryptSecret(QString())), QString());
    EXPECT_FALSE(vk::os::encryptSecret(QStringLiteral("libera")).contains(QLatin1String("libera")));
}

TEST_F(Secrets, AnyChangedCharacterIsRefused)
{
    ASSERT_TRUE(vk::os::createSecretKey());
    const QString guardada = vk::os::encryptSecret(QStringLiteral("1234"));
    ASSERT_TRUE(guardada.startsWith(QLatin1String("~~")));
    // Every character of the seal and of the text, each changed to its neighbours in the alphabet.
    const QString alfabeto = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_");
    int provas = 0;
    for (int i = 2; i < guardada.size(); ++i)
        for (int passo : {1, 2, 17, 32}) {
            QString mudada = guardada;
            mudada[i] = alfabeto[(alfabeto.indexOf(guardada[i]) + passo) % alfabeto.size()];
            EXPECT_EQ(vk::os::decryptSecret(mudada), std::nullopt) << "position " << i << " step " << passo;
            ++provas;
        }
    EXPECT_GT(provas, 100);
    const QString outros[] = {guardada.chopped(1), guardada + QLatin1Char('A'), guardada.left(2), guardada.left(10),
                              guardada + QLatin1Char('='), guardada.left(5) + QString::fromUtf8("é") + guardada.mid(6),
                              QStringLiteral("1234")};
    for (const QString& t : outros) EXPECT_EQ(vk::os::decryptSecret(t), std::nullopt) << t.toStdString();

    // A text of another installation's key does not open here.
    QFile::remove(keyFile());
    ASSERT_TRUE(vk::os::createSecretKey());
    EXPECT_EQ(vk::os::decryptSecret(guardada), std::nullopt);
}

// The older form has no check at all: a text forged by XOR, cut, or made under another key opens
// nothing, as the true one does not; the form is only recognised, so the upgrade can say which
// passwords must be typed again.
TEST_F(Secrets, TheOlderFormOpensNothingGenuineOrForged)
{
    ASSERT_TRUE(vk::os::createSecretKey());
    const auto b64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
    const QString antiga = oldForm(QStringLiteral("libera1234"));
    QByteArray bruto = QByteArray::fromBase64(antiga.mid(1).toLatin1(), b64);
    for (int i = 0; i < 4; ++i) bruto[8 + 6 + i] = char(bruto[8 + 6 + i] ^ "1234"[i] ^ '9'); // "libera9999"
    const struct {
        const char* nome;
        QString texto;
    } antigas[] = {
        {"the true text", antiga},
        {"digits forged by XOR", QLatin1Char('~') + QString::fromLatin1(bruto.toBase64(b64))},
        {"cut", QLatin1Char('~') + QString::fromLatin1(bruto.left(12).toBase64(b64))},
        {"another key", vk::test::segredoFormaAntiga(QStringLiteral("libera1234"), QByteArray(32, '\x42'))},
        {"empty", QStringLiteral("~")},
    };
    for (const auto& a : antigas) {
        EXPECT_TRUE(vk::os::isOlderSecretForm(a.texto)) << a.nome;
        EXPECT_EQ(vk::os::decryptSecret(a.texto), std::nullopt) << a.nome;
    }
    EXPECT_FALSE(vk::os::isOlderSecretForm(vk::os::encryptSecret(QStringLiteral("libera"))));
    EXPECT_FALSE(vk::os::isOlderSecretForm(QStringLiteral("libera")));
}

TEST_F(Secrets, OnlyTheFirstInstallationMakesTheKeyAndABadKeyIsRefusedByName)
{
    // No key: nothing is enciphered or read, and the message names the file.
    const auto mensagem = [](auto&& f) {
        try {
            f();
        } catch (const vk::os::SecretKeyError& e) {
            return QString::fromStdString(e.what());
        }
        return QString();
    };
    const QString nome = QDir::toNativeSeparators(keyFile());
    EXPECT_TRUE(mensagem([] { vk::os::checkSecretKey(); }).contains(QStringLiteral("não foi encontrada: ") + nome));
    EXPECT_TRUE(mensagem([] { vk::os::encryptSecret(QStringLiteral("x")); }).contains(nome));
    EXPECT_TRUE(mensagem([] { vk::os::decryptSecret(QStringLiteral("~~AAAA")); }).contains(nome));
    EXPECT_FALSE(QFile::exists(keyFile()));

    // The first installation makes it, once; a second call keeps it.
    EXPECT_TRUE(vk::os::createSecretKey());
    const QByteArray primeira = key();
    EXPECT_EQ(primeira.size(), 32);
    EXPECT_EQ(QFile::permissions(keyFile()) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    EXPECT_FALSE(vk::os::createSecretKey());
    EXPECT_EQ(key(), primeira);
    EXPECT_NO_THROW(vk::os::checkSecretKey());

    // A damaged key is neither used nor replaced.
    for (const QByteArray& danificada : {QByteArray("abc"), QByteArray(), primeira.toHex().left(63), primeira.toHex() + "00"}) {
        QFile f(keyFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(danificada);
        f.close();
        EXPECT_TRUE(mensagem([] { vk::os::checkSecretKey(); }).contains(QStringLiteral("danificada: ") + nome));
        EXPECT_FALSE(vk::os::createSecretKey());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), danificada);
    }

    // The variable, when set, is the key; a malformed one is refused too.
    qputenv("VORLEN_SECRET_KEY", primeira.toHex());
    EXPECT_EQ(vk::os::decryptSecret(vk::os::encryptSecret(QStringLiteral("ok"))), QStringLiteral("ok"));
    qputenv("VORLEN_SECRET_KEY", "1234");
    EXPECT_TRUE(mensagem([] { vk::os::checkSecretKey(); }).contains(QStringLiteral("VORLEN_SECRET_KEY")));
}

} // namespace
