#include "tests/support/DbFixture.h"

#include <core/base/frmfuncvkq.h>
#include <data/dtmGerencia.h>
#include <data/dtmMovCaixa.h>
#include <platform/db/Query.h>
#include <platform/os/Drives.h>
#include <shell/AplicacaoVorlen.h>
#include <shell/CopiaSeguranca.h>
#include <shell/Instalacao.h>
#include <shell/Programa.h>
#include <shell/Usuarios.h>
#include <shell/frmLocalBancos.h>
#include <shell/frmPathRegGerencia.h>
#include <shell/frmPrincipal.h>
#include <shell/frmSenha.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <stdexcept>

using namespace vk::test;
using vk::shell::ProgramaVorlen;

namespace {

QString pastaBancos()
{
    return vk::os::localPath(vk::shell::kPastaBancos);
}

} // namespace

class ShellPrograma : public DbFixture {};

// A fresh machine: the smoke start creates the five databases with one company and one
// administrator, logs in, opens the main window and backs everything up at close-down.
TEST_F(ShellPrograma, FirstStartCreatesTheInstallationAndClosesWithABackup)
{
    vk::shell::OpcoesPrograma o;
    o.smoke = true;
    o.usuario = QStringLiteral("gerente");
    o.senha = QStringLiteral("abc12345");
    o.empresa = QStringLiteral("Loja do Centro");
    {
        ProgramaVorlen p;
        ASSERT_TRUE(p.inicia(o)) << p.erro().toStdString();
        ASSERT_NE(frmPrincipal, nullptr);
        EXPECT_EQ(frmPrincipal->windowTitle(), QStringLiteral("Sistema VORLEN - Versão 0.1.0"));
        EXPECT_TRUE(frmPrincipal->ativado());
        EXPECT_EQ(dtmGerencia->Usuario, QStringLiteral("GERENTE"));
        EXPECT_TRUE(p.UsuarioGerente());
        ASSERT_NE(dtmMovCaixa, nullptr);
        EXPECT_TRUE(dtmMovCaixa->UsuarioGerente);
        EXPECT_EQ(dtmGerencia->CodigoEmpresa(), 1);
        EXPECT_EQ(dtmGerencia->tblEmpresa.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("Loja do Centro"));
        p.encerra();
        EXPECT_TRUE(p.copia().ok) << p.copia().erros.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(p.copia().copias.size(), 5);
    }
    for (const char* f : {"GERENCIA.VKQ", "Aplicativo.vkq", "RECEBER.VKQ", "CAIXAVKQ.VKQ", "Danfe.vkq"})
        EXPECT_TRUE(QFile::exists(QDir(pastaBancos()).filePath(QLatin1String(f)))) << f;
    EXPECT_EQ(vk::shell::LocalBancoGerencial(), vk::shell::kPastaBancos + QStringLiteral("GERENCIA.VKQ"));

    // The administrator's password is the one chosen; none other opens the program.
    o.senha = QStringLiteral("errada");
    o.copiaAoEncerrar = false;
    {
        ProgramaVorlen p;
        EXPECT_FALSE(p.inicia(o));
        EXPECT_EQ(p.codigoSaida(), 1);
    }
    // The second start finds the installation and creates nothing.
    o.senha = QStringLiteral("abc12345");
    {
        ProgramaVorlen p;
        ASSERT_TRUE(p.inicia(o)) << p.erro().toStdString();
        vk::db::Query q(dtmGerencia->mainDb);
        q.setSql(QStringLiteral("SELECT (SELECT COUNT(*) FROM EMPRESA), (SELECT COUNT(*) FROM USUARIO), (SELECT COUNT(*) FROM PATHIB) FROM RDB$DATABASE"));
        q.Open();
        EXPECT_EQ(q.Fields(0).AsInteger(), 1);
        EXPECT_EQ(q.Fields(1).AsInteger(), 1);
        EXPECT_EQ(q.Fields(2).AsInteger(), 4);
        p.encerra();
    }
}

// What `make run` does on a machine with a display: the first-start form, then the login.
TEST_F(ShellPrograma, InteractiveFirstStartAsksForTheAdministratorThenLogsIn)
{
    dialogs.expect("Primeira execução").fill("edtEmpresa", "Mercado Bom Preço").fill("edtUsuario", "dono")
        .fill("edtSenha", "senha-forte").fill("edtConfirma", "senha-forte").click("Confirma");
    dialogs.expect("Acesso ao sistema").fill("edtUsuario", "dono").fill("edtSenha", "senha-forte").click("Confirma");
    vk::shell::OpcoesPrograma o;
    o.copiaAoEncerrar = false;
    ProgramaVorlen p;
    ASSERT_TRUE(p.inicia(o)) << p.erro().toStdString();
    ASSERT_NE(frmPrincipal, nullptr);
    EXPECT_TRUE(frmPrincipal->isVisible());
    EXPECT_EQ(dtmGerencia->Usuario, QStringLiteral("DONO"));
    EXPECT_EQ(dtmGerencia->tblEmpresa.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("Mercado Bom Preço"));
    p.encerra();
    EXPECT_EQ(frmPrincipal, nullptr);
    EXPECT_EQ(dtmGerencia, nullptr);
}

TEST_F(ShellPrograma, FirstStartRefusesAMissingOrShortPassword)
{
    vk::shell::OpcoesPrograma o;
    o.smoke = true;
    o.usuario = QStringLiteral("admin");
    o.senha = QStringLiteral("123");
    o.empresa = QStringLiteral("Loja");
    ProgramaVorlen p;
    EXPECT_FALSE(p.inicia(o));
    EXPECT_EQ(p.codigoSaida(), 1);
    EXPECT_TRUE(p.erro().contains(QLatin1String("pelo menos 6")));
    EXPECT_FALSE(QFile::exists(QDir(pastaBancos()).filePath(QStringLiteral("GERENCIA.VKQ"))));
}

TEST_F(ShellPrograma, BackupWithGbakRestoresWithItsRows)
{
    if (QStandardPaths::findExecutable(QStringLiteral("gbak")).isEmpty()) GTEST_SKIP() << "gbak is not installed";
    const QString banco = database(vk::schema::DbKind::Gerencia);
    {
        auto db = connect(banco);
        vk::db::Query q(*db);
        q.setSql(QStringLiteral("INSERT INTO EMPRESA (CODIGO, NOME) VALUES (7, :n)"));
        q.setParam(QStringLiteral("n"), QStringLiteral("Padaria São João; rm -rf $HOME"));
        q.ExecSQL();
        db->transaction().commit();
    }
    // A folder with blanks and shell characters stays one argument.
    const QString destino = QDir(folder()).filePath(QStringLiteral("cópias $(x) 'a'"));
    const QDate quarta(2026, 3, 18);
    const auto r = vk::shell::ExecutaCopiaSeguranca({banco}, destino, quarta);
    ASSERT_TRUE(r.ok) << r.erros.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(r.copias.size(), 1);
    EXPECT_TRUE(r.copias.first().endsWith(QLatin1String("/gerencia_Quarta.fbk")));

    const QString restaurado = QDir(folder()).filePath(QStringLiteral("restaurado.fdb"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("gbak"), {QStringLiteral("-c"), r.copias.first(), restaurado}), 0);
    auto db = connect(restaurado);
    vk::db::Query q(*db);
    q.setSql(QStringLiteral("SELECT NOME FROM EMPRESA WHERE CODIGO = 7"));
    q.Open();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.Fields(0).AsString(), QStringLiteral("Padaria São João; rm -rf $HOME"));
}

TEST_F(ShellPrograma, BackupWithoutTheToolSaysSoAndWritesNothing)
{
    const auto r = vk::shell::ExecutaCopiaSeguranca({database(vk::schema::DbKind::Gerencia)}, folder(), QDate(2026, 3, 18),
                                                    QStringLiteral("gbak-que-nao-existe"));
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.erros.size(), 1);
    EXPECT_TRUE(r.erros.first().contains(QStringLiteral("não encontrado")));
    EXPECT_TRUE(r.copias.isEmpty());
    EXPECT_EQ(vk::shell::NomeDoDiaDaCopia(QDate(2026, 3, 15)), QStringLiteral("Domingo"));
}

TEST_F(ShellPrograma, ManagementLocationFormWritesTheIniInTheThreeForms)
{
    struct Caso {
        const char* radio;
        const char* servidor;
        const char* esperado;
    } casos[] = {
        {"rdLocal", "", "localHost:/dados/GERENCIA.VKQ"},
        {"rdServidor", "srv01", "srv01:/dados/GERENCIA.VKQ"},
        {"rdArquivo", "", "/dados/GERENCIA.VKQ"},
    };
    for (const Caso& c : casos) {
        TfrmPathRegGerencia form;
        auto& a = dialogs.click(QLatin1String(c.radio));
        if (*c.servidor) a.fill("edtServidor", QLatin1String(c.servidor));
        a.fill("edtPath", "/dados/GERENCIA.VKQ").fill("edtUnidade", "F:").click("Salvar");
        ASSERT_EQ(vk::ui::execModal(form), QDialog::Accepted);
        EXPECT_EQ(vk::shell::LocalBancoGerencial(), QLatin1String(c.esperado));
        TfrmPathRegGerencia relido;
        EXPECT_EQ(relido.pathIb(), QLatin1String(c.esperado)) << c.radio;
    }
    EXPECT_EQ(IniLeValor(vk::shell::ArquivoIni(), QStringLiteral("IBGERENCIA"), QStringLiteral("UNIDADE SERVIDOR")), QStringLiteral("F:"));
}

TEST(ShellServidor, OnlyAServerOnThisMachineIsRestarted)
{
    EXPECT_TRUE(vk::shell::ServidorLocal(QStringLiteral("localHost:C:\\dados\\GERENCIA.VKQ")));
    EXPECT_TRUE(vk::shell::ServidorLocal(QStringLiteral("127.0.0.1/3050:/dados/g.vkq")));
    EXPECT_FALSE(vk::shell::ServidorLocal(QStringLiteral("srv01:/dados/g.vkq")));
    EXPECT_FALSE(vk::shell::ServidorLocal(QStringLiteral("C:\\DriveVKQ\\Dados\\GERENCIA.VKQ")));
}

TEST(ShellErros, AnUncaughtExceptionIsShownAsSystemErrorAndTheProgramGoesOn)
{
    vk::test::ScriptedDialogs dialogs;
    dialogs.expect("Erro de sistema").expect("arquivo de remessa bloqueado").click("OK");
    EXPECT_FALSE(ExecutaProtegido([] { throw std::runtime_error("arquivo de remessa bloqueado"); }));
    EXPECT_TRUE(ExecutaProtegido([] {}));
}

class ShellSenhaVendas : public DataModulesFixture {};

TEST_F(ShellSenhaVendas, StoresTheSalesPasswordEncipheredForTheSettingsToReadBack)
{
    {
        TfrmSenha form(*aplicativo);
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Senha para Liberação de Vendas"));
        dialogs.fill("edtSenha", "libera1").fill("edtConfirma", "libera2").click("Confirmar")
            .fill("edtSenha", "libera12345678901234").fill("edtConfirma", "libera12345678901234").click("Confirmar");
        dialogs.expect(QString::fromUtf8(kMsgSenhaNaoConfere)).click("OK");
        ASSERT_EQ(vk::ui::execModal(form), QDialog::Accepted);
    }
    vk::db::Query q(aplicativo->mainDb);
    q.setSql(QStringLiteral("SELECT MENS_CUPOM1 FROM CONFIG WHERE NRO_HD = 'SENHA'"));
    q.Open();
    ASSERT_FALSE(q.Eof());
    const QString guardada = q.Fields(0).AsString();
    EXPECT_FALSE(guardada.contains(QLatin1String("libera")));
    EXPECT_LE(guardada.size(), 40);
    EXPECT_EQ(config->Trata_senha(guardada, QStringLiteral("D")), QStringLiteral("libera12345678901234"));
}

class ShellLocalBancos : public DataModulesFixture {};

TEST_F(ShellLocalBancos, AMissingAliasShowsTheLocationFormAndReadsTheRowAgain)
{
    TfrmLocalBancos::instala();
    dialogs.expect("Localização dos bancos de dados").fill("edtPath", "C:\\Lojas\\Receber\\").click("Salvar").click("Fechar");
    EXPECT_EQ(pathIB->LoadPathIb(QStringLiteral("IBVORLEN_R")), QStringLiteral("C:\\Lojas\\Receber\\"));
    // Found now: no form.
    EXPECT_EQ(pathIB->LoadPathIb(QStringLiteral("ibvorlen_r")), QStringLiteral("C:\\Lojas\\Receber\\"));
}
