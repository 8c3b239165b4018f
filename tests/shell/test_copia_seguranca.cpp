// The backup never destroys the last good copy: a damaged or missing database and a full disk
// leave the previous copy as it was; copies are their user's alone; a damaged secondary database
// is told at the start.
#include <tests/support/DiscoPequeno.h>
#include "tests/support/DbFixture.h"
#include "tests/support/ProcessoFilho.h"

#include <platform/db/DbError.h>
#include <platform/db/Query.h>
#include <platform/db/TwoPhase.h>
#include <platform/os/Drives.h>
#include <shell/CopiaSeguranca.h>
#include <shell/Instalacao.h>
#include <shell/Programa.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <chrono>
#include <csignal>
#include <functional>
#include <thread>

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vk::test;

namespace {

const QDate kQuarta(2026, 3, 18);

bool temGbak()
{
    return !QStandardPaths::findExecutable(QStringLiteral("gbak")).isEmpty();
}

QByteArray conteudo(const QString& arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

unsigned modo(const QString& caminho)
{
    struct stat st {};
    return ::stat(QFile::encodeName(caminho).constData(), &st) == 0 ? (st.st_mode & 07777) : 0xFFFF;
}

// Overwrites `tamanho` bytes from `inicio` with a pattern no page of the engine holds.
void sobrescreve(const QString& arquivo, qint64 inicio, qint64 tamanho)
{
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(inicio));
    ASSERT_EQ(f.write(QByteArray(tamanho, 'Z')), tamanho);
}

// About 2.4 MB of rows that a backup cannot compress away.
void enche(vk::db::Database& db)
{
    vk::db::Query q(db);
    q.setSql(QStringLiteral("CREATE TABLE LASTRO (X VARCHAR(1000))"));
    q.ExecSQL();
    ASSERT_TRUE(db.transaction().commit());
    q.setSql(QStringLiteral("EXECUTE BLOCK AS DECLARE I INT = 0; DECLARE J INT; DECLARE S VARCHAR(1000); BEGIN "
                            "WHILE (I < 3000) DO BEGIN S = ''; J = 0; "
                            "WHILE (J < 22) DO BEGIN S = S || UUID_TO_CHAR(GEN_UUID()); J = J + 1; END "
                            "INSERT INTO LASTRO VALUES (:S); I = I + 1; END END"));
    q.ExecSQL();
    ASSERT_TRUE(db.transaction().commit());
}

QStringList arquivosDa(const QString& pasta)
{
    return QDir(pasta).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

class ShellCopiaSeguranca : public DbFixture {};

// Each damage a shop meets: gbak fails, the previous copy stays byte for byte, nothing half
// written is left beside it, and the start's check finds the same damage first.
TEST_F(ShellCopiaSeguranca, ADamagedDatabaseKeepsThePreviousCopy)
{
    if (!temGbak()) GTEST_SKIP() << "gbak is not installed";
    const QString modelo = database(vk::schema::DbKind::Gerencia, QStringLiteral("modelo.fdb"));
    {
        auto db = connect(modelo);
        enche(*db);
    }
    struct Caso {
        const char* nome;
        std::function<void(const QString&)> estraga;
    } casos[] = {
        {"arquivo truncado", [](const QString& a) { QFile::resize(a, QFileInfo(a).size() / 2); }},
        {"cabeçalho sobrescrito", [](const QString& a) { sobrescreve(a, 0, 4096); }},
        {"lixo nas páginas de dados",
         [](const QString& a) {
             const qint64 n = QFileInfo(a).size();
             sobrescreve(a, n / 2, n * 2 / 5);
         }},
        {"arquivo ausente", [](const QString& a) { QFile::remove(a); }},
    };
    int i = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString pasta = QDir(folder()).filePath(QStringLiteral("caso%1").arg(++i));
        const QString banco = QDir(pasta).filePath(QStringLiteral("LOJA.VKQ"));
        const QString copias = QDir(pasta).filePath(QStringLiteral("copias"));
        ASSERT_TRUE(QDir().mkpath(pasta));
        ASSERT_TRUE(QFile::copy(modelo, banco));
        EXPECT_TRUE(vk::shell::ConfereBancos({banco}).isEmpty());
        const auto boa = vk::shell::ExecutaCopiaSeguranca({banco}, copias, kQuarta);
        ASSERT_TRUE(boa.ok) << boa.erros.join(QLatin1Char('\n')).toStdString();
        const QString copia = boa.copias.value(0);
        const QByteArray anterior = conteudo(copia);
        ASSERT_GT(anterior.size(), 0);

        c.estraga(banco);
        const QStringList defeitos = vk::shell::ConfereBancos({banco});
        ASSERT_EQ(defeitos.size(), 1);
        EXPECT_TRUE(defeitos.first().startsWith(banco));

        const auto r = vk::shell::ExecutaCopiaSeguranca({banco}, copias, kQuarta);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.copias.isEmpty());
        ASSERT_EQ(r.erros.size(), 1);
        EXPECT_TRUE(r.erros.first().contains(QStringLiteral("anterior foi mantida"))) << r.erros.first().toStdString();
        EXPECT_EQ(conteudo(copia), anterior);
        // The pre-upgrade backup shares the code: it fails without leaving a file.
        const auto antes = vk::shell::ExecutaCopiaAntesDaAtualizacao({banco}, copias, 451, QDateTime(kQuarta, QTime(8, 0)));
        EXPECT_FALSE(antes.ok);
        EXPECT_EQ(arquivosDa(copias), QStringList{QFileInfo(copia).fileName()});
    }
}

// A backup folder on a small file system that the new copy does not fit: gbak is not left
// waiting for a next volume, the error is told and last week's copy stays whole.
TEST_F(ShellCopiaSeguranca, AFullDiskKeepsThePreviousCopyAndDoesNotHang)
{
    if (!temGbak()) GTEST_SKIP() << "gbak is not installed";
    const QString copias = QDir(folder()).filePath(QStringLiteral("pequeno"));
    const vk::test::DiscoPequeno pequeno(copias, "1m");
    if (!pequeno.montado) GTEST_SKIP() << "this machine does not allow mounting a tmpfs";

    const QString banco = database(vk::schema::DbKind::Gerencia, QStringLiteral("LOJA.VKQ"));
    const auto boa = vk::shell::ExecutaCopiaSeguranca({banco}, copias, kQuarta);
    ASSERT_TRUE(boa.ok) << boa.erros.join(QLatin1Char('\n')).toStdString();
    const QByteArray anterior = conteudo(boa.copias.value(0));
    {
        auto db = connect(banco);
        enche(*db);
    }
    const auto r = vk::shell::ExecutaCopiaSeguranca({banco}, copias, kQuarta);
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.erros.size(), 1);
    EXPECT_TRUE(r.erros.first().contains(QStringLiteral("anterior foi mantida"))) << r.erros.first().toStdString();
    // Told by its cause, in Portuguese: never gbak's console prompt.
    EXPECT_TRUE(r.erros.first().contains(QStringLiteral("não há espaço livre no disco da pasta de cópias"))) << r.erros.first().toStdString();
    EXPECT_FALSE(r.erros.first().contains(QStringLiteral("gbak:"))) << r.erros.first().toStdString();
    EXPECT_FALSE(r.erros.first().contains(QStringLiteral("Press return"))) << r.erros.first().toStdString();
    EXPECT_EQ(conteudo(boa.copias.value(0)), anterior);
    EXPECT_EQ(arquivosDa(copias), QStringList{QFileInfo(boa.copias.value(0)).fileName()});
}

// The copies' folder on a disk mounted read-only: told by its cause in Portuguese with what to
// do, never the system's "Read-only file system"; the previous copy stays.
TEST_F(ShellCopiaSeguranca, AReadOnlyFolderIsToldByItsCause)
{
    if (!temGbak()) GTEST_SKIP() << "gbak is not installed";
    const QString copias = QDir(folder()).filePath(QStringLiteral("somente_leitura"));
    const vk::test::DiscoPequeno pequeno(copias, "8m");
    if (!pequeno.montado) GTEST_SKIP() << "this machine does not allow mounting a tmpfs";
    const QString banco = database(vk::schema::DbKind::Gerencia, QStringLiteral("LOJA.VKQ"));
    const auto boa = vk::shell::ExecutaCopiaSeguranca({banco}, copias, kQuarta);
    ASSERT_TRUE(boa.ok) << boa.erros.join(QLatin1Char('\n')).toStdString();
    const QByteArray anterior = conteudo(boa.copias.value(0));
    ASSERT_TRUE(pequeno.somenteLeitura());
    // The same folder, and a folder to be made inside it.
    for (const QString& pasta : {copias, copias + QStringLiteral("/nova")}) {
        SCOPED_TRACE(pasta.toStdString());
        const auto r = vk::shell::ExecutaCopiaSeguranca({banco}, pasta, kQuarta);
        EXPECT_FALSE(r.ok);
        ASSERT_EQ(r.erros.size(), 1);
        const QString& erro = r.erros.first();
        EXPECT_TRUE(erro.contains(QString::fromUtf8("está num disco só de leitura"))) << erro.toStdString();
        EXPECT_TRUE(erro.contains(QDir::toNativeSeparators(pasta))) << erro.toStdString();
        EXPECT_TRUE(erro.contains(QString::fromUtf8("Escolha outra pasta de cópias"))) << erro.toStdString();
        EXPECT_FALSE(erro.contains(QStringLiteral("Read-only"))) << erro.toStdString();
    }
    EXPECT_EQ(conteudo(boa.copias.value(0)), anterior);
}

// The copies hold the shop's data: the folder the program creates is 0700, each copy 0600, also
// when it replaces a copy another program left readable to all.
TEST_F(ShellCopiaSeguranca, CopiesAreReadableByTheirUserOnly)
{
    if (!temGbak()) GTEST_SKIP() << "gbak is not installed";
    const QString banco = database(vk::schema::DbKind::Gerencia, QStringLiteral("LOJA.VKQ"));
    const QString copias = QDir(folder()).filePath(QStringLiteral("backup/semana"));
    const auto r = vk::shell::ExecutaCopiaSeguranca({banco}, copias, kQuarta);
    ASSERT_TRUE(r.ok) << r.erros.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(modo(copias), 0700u);
    EXPECT_EQ(modo(r.copias.value(0)), 0600u);

    const QString outro = vk::shell::ArquivoDaCopia(copias, banco, kQuarta.addDays(1));
    {
        QFile f(outro);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("copia antiga");
    }
    ASSERT_TRUE(QFile::setPermissions(outro, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    const auto quinta = vk::shell::ExecutaCopiaSeguranca({banco}, copias, kQuarta.addDays(1));
    ASSERT_TRUE(quinta.ok) << quinta.erros.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(modo(outro), 0600u);
    EXPECT_NE(conteudo(outro), QByteArray("copia antiga"));

    const auto antes = vk::shell::ExecutaCopiaAntesDaAtualizacao({banco}, copias, 451, QDateTime(kQuarta, QTime(8, 0)));
    ASSERT_TRUE(antes.ok) << antes.erros.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(modo(antes.copias.value(0)), 0600u);

    // A new installation names its folder with a trailing separator: still its user's alone.
    for (const QString& fim : {QStringLiteral("/"), QStringLiteral("//")}) {
        const QString nova = QDir(folder()).filePath(QStringLiteral("backup/nova") + QString::number(fim.size()));
        const auto r2 = vk::shell::ExecutaCopiaSeguranca({banco}, nova + fim, kQuarta);
        ASSERT_TRUE(r2.ok) << r2.erros.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(modo(nova), 0700u) << fim.toStdString();
        EXPECT_EQ(modo(r2.copias.value(0)), 0600u);
    }
}

// The receivables database connects only when used; its damage is told at the start, before the
// main window, and the program still opens.
TEST_F(ShellCopiaSeguranca, ADamagedSecondaryDatabaseIsToldAtTheStart)
{
    vk::shell::CriaInstalacao({QStringLiteral("Loja"), QStringLiteral("admin"), QStringLiteral("segredo1")});
    const QString pasta = vk::os::localPath(vk::shell::kPastaBancos);
    sobrescreve(QDir(pasta).filePath(QStringLiteral("RECEBER.VKQ")), 0, 4096);

    dialogs.expect("Acesso ao sistema").fill("edtUsuario", "admin").fill("edtSenha", "segredo1").click("Confirma");
    dialogs.expect("Banco de dados com defeito").expect("RECEBER.VKQ").click("OK");
    vk::shell::OpcoesPrograma o;
    o.copiaAoEncerrar = false;
    vk::shell::ProgramaVorlen p;
    ASSERT_TRUE(p.inicia(o)) << p.erro().toStdString();
    p.encerra();
}

// A commit of two databases stopped after both prepared leaves rows stuck in limbo, which the
// whole read at the start would report as damage and a backup would stop at: their connections
// end them first.
TEST_F(ShellCopiaSeguranca, TheStartsWholeReadAndTheBackupEndWhatAStoppedCommitLeftInLimbo)
{
    struct Caso {
        const char* nome;
        std::function<void(const QString& banco)> le;
    };
    const QString copias = QDir(folder()).filePath(QStringLiteral("copias"));
    const Caso casos[] = {
        {"the whole read at the start", [](const QString& banco) { EXPECT_TRUE(vk::shell::ConfereBancos({banco}).isEmpty()); }},
        {"the backup",
         [&copias](const QString& banco) {
             if (!temGbak()) return;
             const auto r = vk::shell::ExecutaCopiaSeguranca({banco}, copias, kQuarta);
             EXPECT_TRUE(r.ok) << r.erros.join(QLatin1Char('\n')).toStdString();
         }},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ++n;
        const QString receber = database(vk::schema::DbKind::Receber, QStringLiteral("receber%1").arg(n));
        const QString caixa = database(vk::schema::DbKind::Caixa, QStringLiteral("caixa%1").arg(n));
        std::vector<std::unique_ptr<vk::db::Database>> dbs;
        for (const QString& banco : {receber, caixa}) {
            auto db = connect(banco);
            db->executeImmediate(QStringLiteral("CREATE TABLE T (I INTEGER)"));
            db->executeImmediate(QStringLiteral("INSERT INTO T (I) VALUES (1)"));
            vk::db::Query q(*db);
            q.setSql(QStringLiteral("UPDATE T SET I = 2"));
            q.ExecSQL();
            q.Close();
            dbs.push_back(std::move(db));
        }
        // Every commit of phase two fails: both stay prepared, in limbo.
        vk::db::setTwoPhaseHook([](vk::db::TwoPhaseStep passo, std::size_t) {
            if (passo == vk::db::TwoPhaseStep::Commit) throw vk::db::DbError(QStringLiteral("falha simulada"));
        });
        vk::db::commitTogether({&dbs[0]->transaction(), &dbs[1]->transaction()});
        vk::db::setTwoPhaseHook(nullptr);
        dbs.clear();

        c.le(n == 1 ? receber : caixa);
        if (n == 2 && !temGbak()) continue;
        for (const QString& banco : {receber, caixa}) {
            vk::db::Database db;
            db.attach(parametrosConexao(banco)); // reads without resolving anything itself
            vk::db::Query q(db);
            q.setSql(QStringLiteral("SELECT (SELECT COUNT(*) FROM RDB$TRANSACTIONS WHERE RDB$TRANSACTION_STATE = 1), MAX(I) FROM T"));
            q.Open();
            EXPECT_EQ(q.value(0).toInt(), 0) << banco.toStdString();
            EXPECT_EQ(q.value(1).toInt(), 2) << banco.toStdString();
        }
    }
}

// The start reads a database whole once a day: its later starts only connect, which still
// finds a damaged header, and a defect found keeps the whole read for the next start.
TEST_F(ShellCopiaSeguranca, TheStartReadsEachDatabaseWholeAtTheDaysFirstStart)
{
    const QString modelo = database(vk::schema::DbKind::Gerencia, QStringLiteral("dia.fdb"));
    {
        auto db = connect(modelo);
        enche(*db);
    }
    const QString banco = QDir(folder()).filePath(QStringLiteral("DIA.VKQ"));
    ASSERT_TRUE(QFile::copy(modelo, banco));
    const QString marcas = QDir(folder()).filePath(QStringLiteral("conferencia_bancos.ini"));
    EXPECT_TRUE(vk::shell::ConfereBancosDoDia({banco}, kQuarta, marcas).isEmpty());
    // Garbage in the data pages: the same day's starts only connect and do not read them ...
    const qint64 n = QFileInfo(banco).size();
    sobrescreve(banco, n / 2, n * 2 / 5);
    EXPECT_TRUE(vk::shell::ConfereBancosDoDia({banco}, kQuarta, marcas).isEmpty());
    // ... the next day's first start does, and tells it at every start until it is mended.
    for (int vez = 0; vez < 2; ++vez) {
        const QStringList defeitos = vk::shell::ConfereBancosDoDia({banco}, kQuarta.addDays(1), marcas);
        ASSERT_EQ(defeitos.size(), 1) << vez;
        EXPECT_TRUE(defeitos.first().startsWith(banco + QLatin1Char(':')));
    }
    // A damaged header is found by the connection alone, the same day.
    QFile::remove(banco);
    ASSERT_TRUE(QFile::copy(modelo, banco));
    EXPECT_TRUE(vk::shell::ConfereBancosDoDia({banco}, kQuarta.addDays(2), marcas).isEmpty());
    sobrescreve(banco, 0, 4096);
    EXPECT_EQ(vk::shell::ConfereBancosDoDia({banco}, kQuarta.addDays(2), marcas).size(), 1);
}

// The first start tells each step of the installation as it begins.
TEST_F(ShellCopiaSeguranca, TheInstallationTellsEachStep)
{
    QStringList etapas;
    vk::shell::CriaInstalacao({QStringLiteral("Loja"), QStringLiteral("admin"), QStringLiteral("segredo1")}, vk::shell::kPastaBancos,
                              [&etapas](int feito, int total, const QString& texto) {
                                  etapas << QStringLiteral("%1/%2 %3").arg(feito).arg(total).arg(texto);
                              });
    EXPECT_EQ(etapas, (QStringList{QStringLiteral("1/6 Criando o banco de dados gerencial"),
                                   QStringLiteral("2/6 Criando o banco de dados principal"),
                                   QStringLiteral("3/6 Criando o banco de dados de contas a receber"),
                                   QStringLiteral("4/6 Criando o banco de dados do caixa"),
                                   QStringLiteral("5/6 Criando o banco de dados da NF-e"),
                                   QStringLiteral("6/6 Gravando a empresa e o administrador")}));
    EXPECT_TRUE(QFile::exists(vk::os::localPath(vk::shell::kPastaBancos + QStringLiteral("Danfe.vkq"))));
}

namespace {

constexpr char kCopiaFilha[] = "VK_TESTE_COPIA_FILHA";

// The state letter of a process ("R", "S", "Z"...); empty when there is none.
QString estadoDoProcesso(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray linha = f.readAll();
    return QString::fromLatin1(linha.mid(linha.lastIndexOf(')') + 2, 1));
}

} // namespace

// The child: the close-down copy of one database through the gbak the parent names.
TEST(ShellCopiaFilha, Child)
{
    if (qEnvironmentVariableIsEmpty(kCopiaFilha)) GTEST_SKIP() << "run by ShellCopiaSeguranca.ACopyKilled...";
    const QStringList partes = qEnvironmentVariable(kCopiaFilha).split(QLatin1Char('|'));
    vk::shell::ExecutaCopiaSeguranca({partes.value(0)}, partes.value(1), kQuarta, partes.value(2));
}

// The program killed while gbak copies: gbak dies with it, and the next start removes the
// partial file it left. A partial file a running copy holds is never taken. (The copying itself,
// with the real gbak, is what the tests above look at.)
TEST_F(ShellCopiaSeguranca, ACopyKilledLeavesNoGbakRunningAndTheNextStartRemovesWhatItLeft)
{
    if (!temGbak()) GTEST_SKIP() << "gbak is not installed";
    const QString banco = database(vk::schema::DbKind::Gerencia, QStringLiteral("LOJA.VKQ"));
    const QString copias = QDir(folder()).filePath(QStringLiteral("copias"));
    const QString pidGbak = QDir(folder()).filePath(QStringLiteral("gbak.pid"));
    // A stand-in for gbak on a large database: its process number told first, then it copies
    // for a minute (the same process all along).
    const QString vigiado = QDir(folder()).filePath(QStringLiteral("gbak-vigiado"));
    {
        QFile f(vigiado);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("#!/bin/sh\necho $$ > '%1'\nexec sleep 60\n").arg(pidGbak).toUtf8());
    }
    QFile::setPermissions(vigiado, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcess filho;
    vk::test::iniciaTesteFilho(filho, QStringLiteral("ShellCopiaFilha.Child"),
                               {{QLatin1String(kCopiaFilha), banco + QLatin1Char('|') + copias + QLatin1Char('|') + vigiado}});
    ASSERT_TRUE(filho.waitForStarted());
    qint64 gbak = 0;
    for (int i = 0; i < 6000 && gbak == 0 && filho.state() == QProcess::Running; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        QFile f(pidGbak);
        if (f.open(QIODevice::ReadOnly)) gbak = f.readAll().trimmed().toLongLong();
    }
    ASSERT_GT(gbak, 0) << filho.readAll().toStdString();
    ::kill(pid_t(filho.processId()), SIGKILL);
    filho.waitForFinished();
    QString estado = estadoDoProcesso(gbak);
    for (int i = 0; i < 300 && !estado.isEmpty() && estado != QLatin1String("Z"); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        estado = estadoDoProcesso(gbak);
    }
    EXPECT_TRUE(estado.isEmpty() || estado == QLatin1String("Z")) << "gbak runs on: " << estado.toStdString();
    if (!estado.isEmpty()) ::kill(pid_t(gbak), SIGKILL);
    const QStringList deixados = QDir(copias).entryList({QStringLiteral("*.parcial")}, QDir::Files);
    ASSERT_EQ(deixados.size(), 1) << arquivosDa(copias).join(QLatin1Char(' ')).toStdString();

    // A copy that runs holds its partial file: the start leaves it.
    const QString emCurso = QDir(copias).filePath(QStringLiteral("OUTRO_Quarta.fbk.AbC123.parcial"));
    QFile outro(emCurso);
    ASSERT_TRUE(outro.open(QIODevice::WriteOnly));
    ASSERT_EQ(::flock(outro.handle(), LOCK_EX), 0);
    EXPECT_EQ(vk::shell::LimpaCopiasInterrompidas(copias), QStringList{QDir(copias).filePath(deixados.first())});
    EXPECT_TRUE(QFile::exists(emCurso));
    outro.close();
    EXPECT_EQ(vk::shell::LimpaCopiasInterrompidas(copias), QStringList{emCurso});
    EXPECT_TRUE(arquivosDa(copias).isEmpty()) << arquivosDa(copias).join(QLatin1Char(' ')).toStdString();
}
