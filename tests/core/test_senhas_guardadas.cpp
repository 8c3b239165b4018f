// Passwords kept as settings: stored whole or refused, and the older unsealed form opening nothing
// where a password is read (only the upgrade reads and seals it), never sealed there.
#include "DressFixture.h"

#include "core/EmailConta.h"

#include <data/ConfigGeral.h>
#include <data/dtmGerencia.h>
#include <platform/os/Secrets.h>
#include <tests/support/SegredoAntigo.h>

#include <QFile>

namespace {

// The form older installations wrote: "~", base64url of an 8-byte nonce and ChaCha20 text.
QString formaAntiga(const QString& plain)
{
    QFile f(vk::os::secretKeyFile());
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return vk::test::segredoFormaAntiga(plain, QByteArray::fromHex(f.readAll()));
}

class SenhasGuardadas : public vk::test::DressFixture {
protected:
    void SetUp() override
    {
        DressFixture::SetUp();
        gerencia->Grava_Valor_Referencia(QStringLiteral("edtEmail_smtp"), QStringLiteral("smtp.loja.com"));
        gerencia->Grava_Valor_Referencia(QStringLiteral("edtEmail_email"), QStringLiteral("loja@loja.com"));
    }
};

} // namespace

TEST_F(SenhasGuardadas, TheMailPasswordIsStoredWholeOrRefused)
{
    const QString cabe(57, QLatin1Char('m'));
    ASSERT_TRUE(gravaSenhaEmail(cabe));
    ASSERT_TRUE(gerencia->dtmGerenciaCommit());
    const QString guardada = gerencia->Busca_Valor_Referencia(QStringLiteral("edtEmail_senha"));
    EXPECT_LE(guardada.size(), kColunaSenhaEmail);
    EXPECT_EQ(leContaEmail().senha, cabe);

    // One byte more, or the same length with accents, cannot be stored whole: nothing changes.
    for (const QString& longa : {cabe + QLatin1Char('m'), QString::fromUtf8("é").repeated(29)}) {
        EXPECT_FALSE(senhaEmailCabe(longa));
        EXPECT_FALSE(gravaSenhaEmail(longa));
        EXPECT_EQ(gerencia->Busca_Valor_Referencia(QStringLiteral("edtEmail_senha")), guardada);
    }
}

TEST_F(SenhasGuardadas, AMailPasswordInTheOlderFormGivesNoPasswordAndIsNotSealed)
{
    const QString antiga = formaAntiga(QStringLiteral("s3nha:antiga"));
    gerencia->Grava_Valor_Referencia(QStringLiteral("edtEmail_senha"), antiga);
    ASSERT_TRUE(gerencia->dtmGerenciaCommit());
    EXPECT_EQ(leContaEmail().senha, QString());
    EXPECT_EQ(gerencia->Busca_Valor_Referencia(QStringLiteral("edtEmail_senha")), antiga);
}

// Outside the upgrade the older form (genuine or forged) opens nothing and is never sealed: the
// prompt shows and no answer passes.
TEST_F(SenhasGuardadas, ASupervisorPasswordInTheOlderFormOpensNothingAndIsNotSealed)
{
    config->Grava_Valor_Referencia(QStringLiteral("chkSenhaDesconto"), QStringLiteral("T"));
    const QString antiga = formaAntiga(QStringLiteral("desconto"));
    config->Grava_Valor_Referencia(QStringLiteral("edtSenhaDesconto"), antiga);
    {
        auto& a = dialogs.expect(QStringLiteral("Senha para desconto"));
        for (int i = 0; i < 3; ++i) a.fill(QStringLiteral("edtSenha1"), QStringLiteral("desconto")).click(QStringLiteral("Confirma"));
        for (int i = 0; i < 3; ++i) dialogs.expect(QString::fromUtf8("Senha inválida")).click(QStringLiteral("Fechar"));
        EXPECT_FALSE(uteis->pede_senha(QString(), QString(), QStringLiteral("SenhaDesconto")));
    }
    EXPECT_EQ(config->Busca_Valor_Referencia(QStringLiteral("edtSenhaDesconto")), antiga);

    config->Grava_Valor_Referencia(QStringLiteral("edtSenhaDesconto"), vk::os::encryptSecret(QStringLiteral("desconto")));
    const QString guardada = config->Busca_Valor_Referencia(QStringLiteral("edtSenhaDesconto"));

    // A sealed password with one character changed never passes: the prompt shows, no answer opens it.
    QString mudada = guardada;
    mudada[10] = mudada[10] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    config->Grava_Valor_Referencia(QStringLiteral("edtSenhaDesconto"), mudada);
    auto& a = dialogs.expect(QStringLiteral("Senha para desconto"));
    for (int i = 0; i < 3; ++i) a.fill(QStringLiteral("edtSenha1"), QStringLiteral("desconto")).click(QStringLiteral("Confirma"));
    for (int i = 0; i < 3; ++i) dialogs.expect(QString::fromUtf8("Senha inválida")).click(QStringLiteral("Fechar"));
    EXPECT_FALSE(uteis->pede_senha(QString(), QString(), QStringLiteral("SenhaDesconto")));
}
