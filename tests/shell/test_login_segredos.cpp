// The login answers alike for an unknown name, a name the database cannot hold and a wrong
// password; the start refuses a missing or damaged key and the first start makes it.
#include "ShellFixture.h"

#include <platform/os/Drives.h>
#include <platform/os/Secrets.h>
#include <shell/Instalacao.h>
#include <shell/Programa.h>
#include <shell/frmLogin.h>

#include <QDialog>
#include <QDir>
#include <QFile>

using namespace vk::test;

namespace {

class ShellLoginSegredos : public ShellFixture {};
class ShellChaveSegredos : public DbFixture {};

} // namespace

TEST_F(ShellLoginSegredos, NamesOutsideTheCharacterSetAndUnknownNamesAreRefusedAsAWrongPassword)
{
    EXPECT_TRUE(CabeEmWin1252(QString::fromUtf8("AÇÃO € Ÿ œ ™ ñ")));
    for (const char* fora : {"Ωmega", "caixa😀", "日本", "\xc2\x81", "ǅ"}) {
        SCOPED_TRACE(fora);
        const QString nome = QString::fromUtf8(fora);
        EXPECT_FALSE(CabeEmWin1252(nome));
        EXPECT_NO_THROW(EXPECT_FALSE(usuarios->confere(nome, QStringLiteral("caixa123"))));
        EXPECT_NO_THROW(EXPECT_FALSE(usuarios->busca(nome)));
        EXPECT_THROW(usuarios->inclui(nome, QStringLiteral("x"), 2, false), std::invalid_argument);
    }
    EXPECT_FALSE(usuarios->confere(QString::fromUtf8("€uro"), QStringLiteral("caixa123")));
    EXPECT_FALSE(usuarios->confere(QStringLiteral("caixa"), QStringLiteral("errada")));

    // The window: an unknown name is a wrong password; a character outside the set is refused as
    // it is typed and taken out, so the right pair still passes.
    TfrmLogin form(*gerencia, kSistemaRetaguarda);
    dialogs.fill("edtUsuario", "ninguem").fill("edtSenha", "caixa123").click("Confirma")
        .fill("edtUsuario", QString::fromUtf8("caixa😀")).fill("edtSenha", "caixa123").click("Confirma");
    dialogs.expect(QString::fromUtf8(kMsgSenhaInvalida)).click("OK");
    dialogs.expect(QString::fromUtf8("O campo \"Usuário\" não aceita o caractere \"😀\"")).click("OK");
    ASSERT_EQ(vk::ui::execModal(form), QDialog::Accepted);
    EXPECT_EQ(form.usuario().nome, QStringLiteral("CAIXA"));
}

TEST_F(ShellChaveSegredos, OnlyTheFirstStartMakesTheKeyAndALaterStartWithoutAGoodKeyIsRefused)
{
    const QString chave = QDir(vk::os::localPath(QStringLiteral("C:\\"))).filePath(QStringLiteral("vorlen.key"));
    ASSERT_TRUE(QFile::remove(chave)); // the fixture's installation key: this machine has none yet
    vk::shell::OpcoesPrograma o;
    o.smoke = true;
    o.usuario = QStringLiteral("gerente");
    o.senha = QStringLiteral("abc12345");
    o.empresa = QStringLiteral("Loja do Centro");
    o.copiaAoEncerrar = false;
    {
        vk::shell::ProgramaVorlen p;
        ASSERT_TRUE(p.inicia(o)) << p.erro().toStdString();
        p.encerra();
    }
    QFile f(chave);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray feita = f.readAll();
    f.close();
    EXPECT_EQ(feita.size(), 64);

    const struct {
        const char* nome;
        bool existe;
        QByteArray conteudo;
        const char* mensagem;
    } casos[] = {
        {"missing", false, {}, "A chave dos segredos não foi encontrada: "},
        {"damaged", true, "0123", "A chave dos segredos está danificada: "},
        {"empty", true, {}, "A chave dos segredos está danificada: "},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        QFile::remove(chave);
        if (c.existe) {
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.conteudo);
            f.close();
        }
        vk::shell::ProgramaVorlen p;
        EXPECT_FALSE(p.inicia(o));
        EXPECT_EQ(p.codigoSaida(), 1);
        EXPECT_TRUE(p.erro().startsWith(QString::fromUtf8(c.mensagem) + QDir::toNativeSeparators(chave))) << p.erro().toStdString();
        EXPECT_EQ(QFile::exists(chave), c.existe); // never replaced by a new key
    }

    // Without its location the start takes the machine for a new one, but finds the databases:
    // they keep their passwords under the shop's key, so no key is made for them.
    QFile::remove(chave);
    vk::shell::GravaLocalBancoGerencial(QString());
    {
        vk::shell::ProgramaVorlen p;
        EXPECT_FALSE(p.inicia(o));
        EXPECT_TRUE(p.erro().startsWith(QString::fromUtf8("A chave dos segredos não foi encontrada: "))) << p.erro().toStdString();
        EXPECT_FALSE(QFile::exists(chave));
    }

    // The shop's key copied back: the installation starts again.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(feita);
    f.close();
    vk::shell::ProgramaVorlen p;
    ASSERT_TRUE(p.inicia(o)) << p.erro().toStdString();
    p.encerra();
}
