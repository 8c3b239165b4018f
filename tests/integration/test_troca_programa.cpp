// The program's files replaced whole: the backup kept, the executable last, the new executable's
// self-check run as a real process (a script answering 0 or 1), every byte put back when it
// fails, and a replacement stopped half way rolled back at the next start.
#include "integration/update/rules/TrocaPrograma.h"

#include <gtest/gtest.h>

#include "tests/support/ProcessoFilho.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

namespace at = vk::atualizacao;

namespace {

class TrocaPrograma : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_prog.isValid() && m_novos.isValid());
        grava(m_prog.filePath(QStringLiteral("vorlen")), "#!/bin/sh\nexit 0\n");
        grava(m_prog.filePath(QStringLiteral("libvk.so")), "biblioteca antiga");
    }
    static void grava(const QString& arq, const QByteArray& bytes)
    {
        QFile f(arq);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        f.setPermissions(f.permissions() | QFile::ExeOwner);
    }
    QByteArray le(const QString& rel) const
    {
        QFile f(m_prog.filePath(rel));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
    }
    // New files staged: the executable answers its self-check with `saida`.
    QList<at::ArquivoTroca> novos(int saida)
    {
        grava(m_novos.filePath(QStringLiteral("vorlen")), QByteArray("#!/bin/sh\n[ \"$1\" = --autoteste ] && exit ") + QByteArray::number(saida) + "\nexit 9\n");
        grava(m_novos.filePath(QStringLiteral("libvk.so")), "biblioteca nova");
        grava(m_novos.filePath(QStringLiteral("extra.dat")), "arquivo novo");
        return {{m_novos.filePath(QStringLiteral("vorlen")), QStringLiteral("vorlen")},
                {m_novos.filePath(QStringLiteral("libvk.so")), QStringLiteral("libvk.so")},
                {m_novos.filePath(QStringLiteral("extra.dat")), QStringLiteral("extra.dat")}};
    }
    QTemporaryDir m_prog, m_novos;
};

TEST_F(TrocaPrograma, SelfCheckPassingPutsTheNewFilesInPlaceAndKeepsTheOld)
{
    ASSERT_TRUE(at::trocaProgramas(m_prog.path(), novos(0), QStringLiteral("vorlen"), QStringLiteral("-20261216_0930")));
    EXPECT_EQ(le(QStringLiteral("libvk.so")), QByteArray("biblioteca nova"));
    EXPECT_EQ(le(QStringLiteral("extra.dat")), QByteArray("arquivo novo"));
    EXPECT_TRUE(le(QStringLiteral("vorlen")).contains("--autoteste"));
    EXPECT_EQ(le(QStringLiteral("exe_anterior/-20261216_0930/libvk.so")), QByteArray("biblioteca antiga"));
    EXPECT_EQ(le(QStringLiteral("exe_anterior/-20261216_0930/vorlen")), QByteArray("#!/bin/sh\nexit 0\n"));
    EXPECT_FALSE(at::recuperaTrocaInterrompida(m_prog.path())) << "no plan is left";
}

TEST_F(TrocaPrograma, SelfCheckFailingRestoresEveryByte)
{
    EXPECT_FALSE(at::trocaProgramas(m_prog.path(), novos(1), QStringLiteral("vorlen"), QStringLiteral("-20261216_0931")));
    EXPECT_EQ(le(QStringLiteral("vorlen")), QByteArray("#!/bin/sh\nexit 0\n"));
    EXPECT_EQ(le(QStringLiteral("libvk.so")), QByteArray("biblioteca antiga"));
    EXPECT_EQ(le(QStringLiteral("extra.dat")), QByteArray("<ausente>"));
    for (const QString& f : QDir(m_prog.path()).entryList(QDir::Files)) EXPECT_FALSE(f.endsWith(QLatin1String(".part"))) << f.toStdString();
}

TEST_F(TrocaPrograma, StoppedHalfWayIsRolledBackAtTheNextStart)
{
    // Stopped once every file was renamed in place, before the self-check ended: the next start
    // finds the plan and puts the old files back.
    bool viuNovos = false;
    const bool ok = at::trocaProgramas(m_prog.path(), novos(0), QStringLiteral("vorlen"), QStringLiteral("-20261216_0932"), [&](const QString&) {
        viuNovos = le(QStringLiteral("libvk.so")) == "biblioteca nova";
        EXPECT_TRUE(at::recuperaTrocaInterrompida(m_prog.path()));
        return false;
    });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(viuNovos);
    EXPECT_EQ(le(QStringLiteral("vorlen")), QByteArray("#!/bin/sh\nexit 0\n"));
    EXPECT_EQ(le(QStringLiteral("libvk.so")), QByteArray("biblioteca antiga"));
    EXPECT_EQ(le(QStringLiteral("extra.dat")), QByteArray("<ausente>"));
    EXPECT_FALSE(at::recuperaTrocaInterrompida(m_prog.path()));
}

TEST_F(TrocaPrograma, ANameThatIsNoPlainNameChangesNothing)
{
    const QString nome = QStringLiteral("troca_fora_") + QFileInfo(m_prog.path()).fileName();
    grava(m_novos.filePath(nome), "fora");
    EXPECT_FALSE(at::trocaProgramas(m_prog.path(), {{m_novos.filePath(nome), QStringLiteral("../") + nome}}, QStringLiteral("vorlen"),
                                    QStringLiteral("-20261216_0933")));
    EXPECT_FALSE(QFile::exists(QDir(m_prog.path()).absoluteFilePath(QStringLiteral("../") + nome)));
    EXPECT_EQ(le(QStringLiteral("libvk.so")), QByteArray("biblioteca antiga"));
}

// A real small program (built by the tests as 1.0, 2.0 and 3.0 whose self-check fails) replaced
// by a child process killed (SIGKILL) at each step of the replacement in turn, then started as a
// user starts it: the version that runs is the one in place and checked (the new one only once
// its self-check passed and the plan is gone), every file of that one set, and the start after
// says the same.
TEST(TrocaProgramaMorta, KilledAtEveryStepTheProgramThatRunsIsTheOneInPlaceAndChecked)
{
    const auto bytes = [](const QString& arquivo) {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
    };
    const auto grava = [](const QString& arquivo, const QByteArray& conteudo) {
        QFile f(arquivo);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(conteudo) == conteudo.size();
    };
    const QString dir = QCoreApplication::applicationDirPath();
    const QByteArray v1 = bytes(dir + QStringLiteral("/programa_versao_1"));
    const struct {
        const char* novo;
        bool passa;    // its self-check passes
        int primeiro;  // the first step stopped at (the steps before the self-check are the same)
    } casos[] = {{"programa_versao_2", true, 0}, {"programa_versao_3", false, 7}};
    for (const auto& caso : casos) {
        const QByteArray vNovo = bytes(dir + QLatin1Char('/') + QLatin1String(caso.novo));
        for (int n = caso.primeiro;; ++n) {
            QTemporaryDir prog, novos;
            ASSERT_TRUE(prog.isValid() && novos.isValid());
            ASSERT_TRUE(QFile::copy(dir + QStringLiteral("/programa_versao_1"), prog.filePath(QStringLiteral("vorlen"))));
            ASSERT_TRUE(QFile::copy(dir + QLatin1Char('/') + QLatin1String(caso.novo), novos.filePath(QStringLiteral("vorlen"))));
            ASSERT_TRUE(grava(prog.filePath(QStringLiteral("dados.dat")), "dados antigos"));
            ASSERT_TRUE(grava(novos.filePath(QStringLiteral("dados.dat")), "dados novos"));
            ASSERT_TRUE(grava(novos.filePath(QStringLiteral("extra.dat")), "arquivo novo"));

            QProcess filho;
            vk::test::iniciaTesteFilho(filho, QStringLiteral("TrocaProgramaFilho.*"),
                                       {{QStringLiteral("VORLEN_TESTE_TROCA"), prog.path()},
                                        {QStringLiteral("VORLEN_TESTE_NOVOS"), novos.path()},
                                        {QStringLiteral("VORLEN_TESTE_PASSO"), QString::number(n)}});
            const QString parado = novos.filePath(QStringLiteral("parado"));
            QElapsedTimer t;
            t.start();
            while ((bytes(parado).isEmpty() || bytes(parado) == "<ausente>") && t.elapsed() < 120000)
                if (filho.waitForFinished(5)) break; // ended by itself: nothing stopped it
            const QByteArray passo = bytes(parado);
            const bool morto = passo != "<ausente>" && !passo.isEmpty();
            if (morto) filho.kill(); // SIGKILL
            if (filho.state() != QProcess::NotRunning) ASSERT_TRUE(filho.waitForFinished(30000));
            const std::string onde = std::string(caso.novo) + ", " + (morto ? "morto em " + passo.toStdString() : "sem parar");
            if (!morto) ASSERT_EQ(filho.exitCode(), 0) << onde << filho.readAll().toStdString();

            const bool nova = caso.passa && (!morto || passo == "fim");
            for (int inicio = 0; inicio < 2; ++inicio) {
                QProcess p;
                p.start(prog.filePath(QStringLiteral("vorlen")), {});
                ASSERT_TRUE(p.waitForFinished(30000)) << onde;
                EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), nova ? QStringLiteral("versao 2.0") : QStringLiteral("versao 1.0"))
                    << onde << ", início " << inicio << ": " << p.readAllStandardError().toStdString();
            }
            EXPECT_EQ(bytes(prog.filePath(QStringLiteral("vorlen"))), nova ? vNovo : v1) << onde;
            EXPECT_EQ(bytes(prog.filePath(QStringLiteral("dados.dat"))), nova ? QByteArray("dados novos") : QByteArray("dados antigos")) << onde;
            EXPECT_EQ(bytes(prog.filePath(QStringLiteral("extra.dat"))), nova ? QByteArray("arquivo novo") : QByteArray("<ausente>")) << onde;
            EXPECT_FALSE(QFile::exists(prog.filePath(QStringLiteral("troca_programa.plano")))) << onde;
            for (const QString& f : QDir(prog.path()).entryList(QDir::Files)) EXPECT_FALSE(f.endsWith(QLatin1String(".part"))) << onde << f.toStdString();
            if (!morto) break;
        }
    }
}

// A roll-back that cannot put a file back (its backup gone) never runs the program: the start
// stops and names the backup folder.
TEST_F(TrocaPrograma, ARollBackThatCannotEndStopsTheStartNamingTheBackup)
{
    bool parou = false;
    at::trocaProgramas(m_prog.path(), novos(0), QStringLiteral("vorlen"), QStringLiteral("-20261216_0934"), [&](const QString&) {
        // Stopped before the self-check ended, and the backup lost meanwhile.
        QDir(m_prog.filePath(QStringLiteral("exe_anterior/-20261216_0934"))).removeRecursively();
        const auto inicio = at::inicioDoPrograma({QStringLiteral("vorlen")}, m_prog.path());
        parou = inicio.encerra && inicio.codigo == 1 && inicio.mensagem.contains(QDir::toNativeSeparators(m_prog.filePath(QStringLiteral("exe_anterior"))));
        EXPECT_TRUE(QFile::exists(m_prog.filePath(QStringLiteral("troca_programa.plano")))) << "kept for the next try";
        QFile::remove(m_prog.filePath(QStringLiteral("troca_programa.plano")));
        return true;
    });
    EXPECT_TRUE(parou);
    EXPECT_TRUE(at::inicioDoPrograma({QStringLiteral("vorlen"), QStringLiteral("--autoteste")}, m_prog.path()).encerra);
    EXPECT_FALSE(at::inicioDoPrograma({QStringLiteral("vorlen")}, m_prog.path()).encerra);
}

// The restart hands over only once the old program has ended: the new one starts after it.
TEST(TrocaProgramaReinicio, TheNewProgramStartsOnceTheOldOneHasClosedDown)
{
    QTemporaryDir d;
    ASSERT_TRUE(d.isValid());
    const QString dir = QCoreApplication::applicationDirPath(), saida = d.filePath(QStringLiteral("saida.txt"));
    QProcess velho;
    QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
    amb.insert(QStringLiteral("VORLEN_TESTE_SAIDA"), saida);
    velho.setProcessEnvironment(amb);
    velho.start(dir + QStringLiteral("/programa_versao_1"), {QStringLiteral("--reinicia"), dir + QStringLiteral("/programa_versao_2")});
    ASSERT_TRUE(velho.waitForFinished(30000));
    EXPECT_EQ(velho.exitCode(), 0);
    QByteArray anotado;
    QElapsedTimer t;
    t.start();
    while (!anotado.contains("versao") && t.elapsed() < 30000) {
        QThread::msleep(20);
        QFile f(saida);
        if (f.open(QIODevice::ReadOnly)) anotado = f.readAll();
    }
    EXPECT_EQ(anotado, QByteArray("encerrada 1.0\nversao 2.0\n"));
}

// The child of the killed replacement: it replaces the files and stops at the step given
// ($VORLEN_TESTE_PASSO, counted from 0), naming it in the file "parado".
TEST(TrocaProgramaFilho, StopsAtTheStepGiven)
{
    const QString prog = qEnvironmentVariable("VORLEN_TESTE_TROCA"), novos = qEnvironmentVariable("VORLEN_TESTE_NOVOS");
    if (prog.isEmpty()) GTEST_SKIP() << "runs only as the child of its test";
    const int para = qEnvironmentVariableIntValue("VORLEN_TESTE_PASSO");
    const QDir n(novos);
    int contados = 0;
    at::trocaProgramas(prog,
                       {{n.filePath(QStringLiteral("vorlen")), QStringLiteral("vorlen")},
                        {n.filePath(QStringLiteral("dados.dat")), QStringLiteral("dados.dat")},
                        {n.filePath(QStringLiteral("extra.dat")), QStringLiteral("extra.dat")}},
                       QStringLiteral("vorlen"), QStringLiteral("-20261216_1000"), at::autoTestePrograma, [&](const QString& passo) {
                           if (contados++ != para) return;
                           QFile parado(n.filePath(QStringLiteral("parado")));
                           if (parado.open(QIODevice::WriteOnly)) parado.write(passo.toUtf8());
                           parado.close();
                           QThread::sleep(600);
                       });
}

} // namespace
