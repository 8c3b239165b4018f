// An operation over the main, receivables and cash-book databases whose process is killed
// (SIGKILL) at each step of its two-phase commit: this test program runs again as a child that
// stops itself there; then the databases are opened as the program's next start opens them, and
// each holds the operation's row in all three or in none. The same stops with prepares whose
// description never reached the database (the engine writes it in its own time): the record
// written before the first prepare names the participants, and nothing is left in limbo.
#include "OperacaoFixture.h"

#include <tests/support/ConferenciaBanco.h>
#include <tests/support/ProcessoFilho.h>

#include <platform/db/TwoPhase.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <csignal>
#include <cstdio>
#include <ostream>

using vk::db::TwoPhaseStep;

namespace {

constexpr int kDoc = 7;

struct Parada {
    const char* nome;
    TwoPhaseStep passo;
    std::size_t participante; // main 0, receivables 1, cash book 2: the order they joined
    bool ficaTudo;
    bool semDescricao = false;
};

const Parada kParadas[] = {
    {"AntesDoPrimeiroPrepare", TwoPhaseStep::Prepare, 0, false},
    {"EntreOsPrepares", TwoPhaseStep::Prepare, 1, false},
    {"AntesDoUltimoPrepare", TwoPhaseStep::Prepare, 2, false},
    {"DepoisDeTodosOsPrepares", TwoPhaseStep::Commit, 0, true},
    {"EntreOsCommits", TwoPhaseStep::Commit, 1, true},
    {"AntesDoUltimoCommit", TwoPhaseStep::Commit, 2, true},
    {"DepoisDoUltimoCommit", TwoPhaseStep::Committed, 2, true},
    {"SemDescricaoEntreOsPrepares", TwoPhaseStep::Prepare, 1, false, true},
    {"SemDescricaoDepoisDeTodosOsPrepares", TwoPhaseStep::Commit, 0, true, true},
    {"SemDescricaoEntreOsCommits", TwoPhaseStep::Commit, 1, true, true},
};

void PrintTo(const Parada& p, std::ostream* os)
{
    *os << p.nome;
}

const Parada* paradaChamada(const QString& nome)
{
    for (const Parada& p : kParadas)
        if (nome == QLatin1String(p.nome)) return &p;
    return nullptr;
}

// The process stops at the chosen step of the two-phase commit, as a power cut or a kill would stop it.
void paraEm(const Parada& p)
{
    vk::db::setTwoPhaseHook([p](TwoPhaseStep passo, std::size_t participante) {
        if (passo != p.passo || participante != p.participante) return;
        std::printf("PARADA %s\n", p.nome);
        std::fflush(stdout);
        std::raise(SIGKILL);
    });
}

class OperacaoInterrompida : public vk::test::OperacaoFixture, public ::testing::WithParamInterface<Parada> {};

class BancoAposParada : public vk::test::OperacaoFixture {
protected:
    void confirmaUmaLinha()
    {
        Operacao op(ctx());
        escreve(op, *aplicativo, kDoc);
        ASSERT_TRUE(op.commit());
    }
    // A page of the table (4: its pointer page, 6: its index root) and the database's page size.
    std::pair<qint64, qint64> paginaDaTabela(int tipo = 4)
    {
        vk::db::Query q(aplicativo->mainDb);
        q.setSql(QStringLiteral("SELECT p.RDB$PAGE_NUMBER, (SELECT MON$PAGE_SIZE FROM MON$DATABASE) FROM RDB$PAGES p "
                                "JOIN RDB$RELATIONS r ON r.RDB$RELATION_ID = p.RDB$RELATION_ID "
                                "WHERE r.RDB$RELATION_NAME = 'OPERACAO_TESTE' AND p.RDB$PAGE_TYPE = :t"));
        q.setParam(QStringLiteral("t"), tipo);
        q.Open();
        return {q.value(0).toLongLong(), q.value(1).toLongLong()};
    }
    // With the modules closed, a page of the table (paginaDaTabela's kinds) turned into a
    // generator page, as a half-written page would read.
    void estragaPagina(int tipo)
    {
        const auto [pagina, tamanho] = paginaDaTabela(tipo);
        ASSERT_GT(pagina, 0);
        fechaModulos();
        QFile f(aplicativoPath);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(qint64(pagina) * tamanho));
        ASSERT_EQ(f.write("\x09", 1), 1);
    }
    // The record a two-phase commit writes before its first prepare, as a process that no longer
    // runs left it.
    QString deixaRegistroDeProcessoParado(const QString& banco)
    {
        QProcess morto;
        morto.start(QStringLiteral("true"), {});
        const qint64 pid = morto.processId();
        morto.waitForFinished();
        const QString registro = QDir(folder()).filePath(QStringLiteral("vorlen2pc-%1-1-1.txt").arg(pid));
        QFile f(registro);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("VORLEN2PC\n" + banco.toUtf8() + "\t12345");
        return registro;
    }
};

TEST_P(OperacaoInterrompida, TheNextStartKeepsAllOrNothing)
{
    const Parada& p = GetParam();
    fechaModulos();
    const vk::test::FimDoFilho fim = vk::test::rodaTesteFilho(
        QStringLiteral("OperacaoFilho.*"),
        {{QStringLiteral("VORLEN_TESTE_BANCOS"), folder()}, {QStringLiteral("VORLEN_TESTE_PARADA"), QLatin1String(p.nome)}});
    ASSERT_TRUE(fim.morto) << fim.saida.toStdString();
    ASSERT_TRUE(fim.saida.contains(QStringLiteral("PARADA ") + QLatin1String(p.nome))) << fim.saida.toStdString();

    // The next start: the modules connect, and so end what the child left in limbo.
    reabreModulos();
    receber->dtmConectBanco(true);
    caixaVKQ->dtmConectBanco(true);
    const int esperado = p.ficaTudo ? 1 : 0;
    for (RecordApi* m : modulos()) EXPECT_EQ(naTransacao(*m, kDoc), esperado) << m->mainDb.params().database.toStdString();
    for (const QString& c : caminhos()) {
        EXPECT_EQ(emLimbo(c), 0) << c.toStdString();
        EXPECT_EQ(gravadas(c, kDoc), esperado) << c.toStdString();
    }
    EXPECT_EQ(vk::db::takeLimboNotices(), QStringList());
    for (RecordApi* m : modulos()) {
        EXPECT_TRUE(vk::db::limboTransactions(m->mainDb).empty()) << m->mainDb.params().database.toStdString();
        QString relatorio;
        EXPECT_TRUE(vk::db::validateDatabase(m->mainDb.params(), &relatorio)) << relatorio.toStdString();
    }
    // The record of the work and its check list are gone once the start ended and checked it.
    EXPECT_EQ(QDir(folder()).entryList({QStringLiteral("vorlen2pc-*")}, QDir::Files), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Paradas, OperacaoInterrompida, ::testing::ValuesIn(kParadas),
                         [](const ::testing::TestParamInfo<Parada>& info) { return std::string(info.param.nome); });

// A database damaged while a two-phase commit's process was stopped (a page of a table turned
// into another kind, as a half-written page would read): the next start finds the record the
// stopped process left, checks the database whole before anything uses it, and tells the user
// which database and how it is repaired, once.
TEST_F(BancoAposParada, ADamagedDatabaseIsToldAtTheNextStartNamingItAndItsRepair)
{
    confirmaUmaLinha();
    estragaPagina(4); // a generator page where the table's pointer page was
    if (HasFatalFailure()) return;
    deixaRegistroDeProcessoParado(aplicativoPath);
    reabreModulos();
    const QStringList avisos = vk::db::takeLimboNotices();
    ASSERT_EQ(avisos.size(), 1) << avisos.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(avisos.front().contains(QDir::toNativeSeparators(QFileInfo(aplicativoPath).absoluteFilePath()))) << avisos.front().toStdString();
    EXPECT_TRUE(avisos.front().contains(QStringLiteral("gbak"))) << avisos.front().toStdString();
    // Checked once: the next start says nothing more.
    fechaModulos();
    reabreModulos();
    EXPECT_EQ(vk::db::takeLimboNotices(), QStringList());
}

// Damage a gbak copy goes through (here an index's root page, as a half-written index page
// would read; a stop inside a prepare leaves RDB$TRANSACTIONS's index without an entry): the start
// puts a restored copy in its place, checked clean, keeps the damaged file and says so.
TEST_F(BancoAposParada, DamageACopyGoesThroughIsRepairedFromTheCopyAndTold)
{
    aplicativo->mainDb.executeImmediate(QStringLiteral("CREATE INDEX OPERACAO_TESTE_DOC ON OPERACAO_TESTE (DOC)"));
    confirmaUmaLinha();
    estragaPagina(6);
    if (HasFatalFailure()) return;
    ASSERT_NE(vk::test::gfixValida({aplicativoPath}).toStdString(), "");
    deixaRegistroDeProcessoParado(aplicativoPath);
    // What repairs stopped with their programs left (an older program's names too), and the copy
    // of a repair another program is making (process 1 runs).
    for (const char* resto : {".reparo-99999999.fbk", ".reparo-99999999.novo", ".reparo.fbk", ".reparo.novo", ".reparo-1.novo"}) {
        QFile f(aplicativoPath + QLatin1String(resto));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    reabreModulos();
    const QStringList avisos = vk::db::takeLimboNotices();
    ASSERT_EQ(avisos.size(), 1) << avisos.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(avisos.front().contains(QDir::toNativeSeparators(QFileInfo(aplicativoPath).absoluteFilePath()))) << avisos.front().toStdString();
    EXPECT_TRUE(avisos.front().contains(QStringLiteral("foi refeito"))) << avisos.front().toStdString();
    EXPECT_EQ(naTransacao(*aplicativo, kDoc), 1);
    EXPECT_EQ(QDir(folder()).entryList({QStringLiteral("aplicativo.vkq.danificado-*")}, QDir::Files).size(), 1);
    EXPECT_EQ(QDir(folder()).entryList({QStringLiteral("*.reparo*")}, QDir::Files), QStringList{QStringLiteral("aplicativo.vkq.reparo-1.novo")});
    fechaModulos();
    EXPECT_EQ(vk::test::gfixValida({aplicativoPath}).toStdString(), "");
    reabreModulos();
}

// A database a connection of this process already holds cannot be had alone: it is left as it
// is, unchecked and untold, and the next start, holding nothing, checks it.
TEST_F(BancoAposParada, ADatabaseThisProcessHoldsIsCheckedAtTheNextStart)
{
    confirmaUmaLinha();
    estragaPagina(4);
    if (HasFatalFailure()) return;
    const QString registro = deixaRegistroDeProcessoParado(aplicativoPath);
    {
        vk::db::Database outra;
        outra.attach(parametrosConexao(aplicativoPath));
        ASSERT_TRUE(vk::db::heldByThisProcess(aplicativoPath));
        reabreModulos();
        EXPECT_EQ(vk::db::takeLimboNotices(), QStringList());
        EXPECT_FALSE(QFile::exists(registro + QStringLiteral(".conferidos")));
        fechaModulos();
    }
    ASSERT_FALSE(vk::db::heldByThisProcess(aplicativoPath));
    reabreModulos();
    const QStringList avisos = vk::db::takeLimboNotices();
    ASSERT_EQ(avisos.size(), 1) << avisos.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(avisos.front().contains(QDir::toNativeSeparators(QFileInfo(aplicativoPath).absoluteFilePath()))) << avisos.front().toStdString();
}

// A sound database behind a stopped process's record: checked, nothing to tell, the connection
// serves as before, and the record goes (nothing of its work is left in limbo).
TEST_F(BancoAposParada, ASoundDatabaseIsCheckedAndServes)
{
    confirmaUmaLinha();
    fechaModulos();
    const QString registro = deixaRegistroDeProcessoParado(aplicativoPath);
    reabreModulos();
    EXPECT_EQ(vk::db::takeLimboNotices(), QStringList());
    EXPECT_EQ(naTransacao(*aplicativo, kDoc), 1);
    EXPECT_FALSE(QFile::exists(registro));
    EXPECT_FALSE(QFile::exists(registro + QStringLiteral(".conferidos")));
}

// A kill while the start writes its run record: at each step of the writing the record is whole
// under its name or absent (only the file aside, which the next start removes). A record that
// names nothing (the empty one a start killed there used to leave) still counts as a stopped
// run: the damage the stop left is found at the next start and told, and the record goes at the
// close of the run that checked it.
TEST_F(BancoAposParada, ARunRecordIsWrittenWholeOrNotAtAllAndAnEmptyOneIsStillChecked)
{
    confirmaUmaLinha();
    fechaModulos();
    const QDir pasta(folder());
    const struct {
        const char* passo;
        bool registro; // a record under its name after the kill
    } passos[] = {{"Opened", false}, {"Written", false}, {"Synced", false}, {"Renamed", true}};
    for (const auto& p : passos) {
        SCOPED_TRACE(p.passo);
        const vk::test::FimDoFilho fim = vk::test::rodaTesteFilho(
            QStringLiteral("RegistroDaExecucaoFilho.*"),
            {{QStringLiteral("VORLEN_TESTE_REGISTRO"), aplicativoPath}, {QStringLiteral("VORLEN_TESTE_PARADA"), QLatin1String(p.passo)}});
        ASSERT_TRUE(fim.morto) << fim.saida.toStdString();
        const QStringList registros = pasta.entryList({QStringLiteral("vorlen2pc-*.txt")}, QDir::Files);
        ASSERT_EQ(registros.size(), p.registro ? 1 : 0) << registros.join(u' ').toStdString();
        if (p.registro) {
            QFile f(pasta.filePath(registros.front()));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), "VORLEN2PC\n" + aplicativoPath.toUtf8() + "\t0");
        } else {
            EXPECT_EQ(pasta.entryList({QStringLiteral("vorlen2pc-*.txt.parcial")}, QDir::Files).size(), 1);
        }
        // The next start checks what a whole record names and removes what was aside.
        reabreModulos();
        EXPECT_EQ(vk::db::takeLimboNotices(), QStringList());
        EXPECT_EQ(naTransacao(*aplicativo, kDoc), 1);
        EXPECT_EQ(pasta.entryList({QStringLiteral("vorlen2pc-*")}, QDir::Files), QStringList());
        fechaModulos();
    }

    // An empty record of a stopped process, over a database the stop damaged.
    reabreModulos();
    estragaPagina(4);
    if (HasFatalFailure()) return;
    QProcess morto;
    morto.start(QStringLiteral("true"), {});
    const qint64 pid = morto.processId();
    morto.waitForFinished();
    const QString vazio = pasta.filePath(QStringLiteral("vorlen2pc-%1-1-1.txt").arg(pid));
    {
        QFile f(vazio);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    reabreModulos();
    const QStringList avisos = vk::db::takeLimboNotices();
    ASSERT_EQ(avisos.size(), 1) << avisos.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(avisos.front().contains(QDir::toNativeSeparators(QFileInfo(aplicativoPath).absoluteFilePath()))) << avisos.front().toStdString();
    // Checked once: kept for the other databases beside it until the run that checked it closes.
    fechaModulos();
    reabreModulos();
    EXPECT_EQ(vk::db::takeLimboNotices(), QStringList());
    vk::db::beginRun({aplicativoPath});
    vk::db::endRun();
    EXPECT_FALSE(QFile::exists(vazio));
    EXPECT_FALSE(QFile::exists(vazio + QStringLiteral(".conferidos")));
}

// The child of the test above: dies at the step of writing the run record it is given.
TEST(RegistroDaExecucaoFilho, DiesWhileWritingTheRunRecord)
{
    const QString banco = qEnvironmentVariable("VORLEN_TESTE_REGISTRO");
    if (banco.isEmpty()) GTEST_SKIP() << "runs only as the child of its test";
    const QString parada = qEnvironmentVariable("VORLEN_TESTE_PARADA");
    const QStringList nomes{QStringLiteral("Opened"), QStringLiteral("Written"), QStringLiteral("Synced"), QStringLiteral("Renamed")};
    vk::db::setRecordHook([&](vk::db::RecordStep passo) {
        if (nomes.value(int(passo)) == parada) std::raise(SIGKILL);
    });
    vk::db::beginRun({banco});
    ADD_FAILURE() << "the record was written without stopping";
}

// The child: runs only when started by the test above, on its databases.
class OperacaoFilho : public vk::test::SoComoFilho<vk::test::OperacaoFixture> {};

TEST_F(OperacaoFilho, StopsAtTheStepItIsGiven)
{
    const Parada* p = paradaChamada(qEnvironmentVariable("VORLEN_TESTE_PARADA"));
    ASSERT_NE(p, nullptr);
    Operacao op(ctx());
    escreve(op, *aplicativo, kDoc);
    escreve(op, *receber, kDoc);
    escreve(op, *caixaVKQ, kDoc);
    vk::db::setTwoPhaseWithoutDescription(p->semDescricao);
    paraEm(*p);
    (void)op.commit();
    ADD_FAILURE() << "the commit went through without stopping";
}

} // namespace
