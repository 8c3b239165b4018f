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

// A real small program (built by the tests as version 1.0 and 2.0) replaced by a child process
// that is killed (SIGKILL) between two renames: at the next start the program rolls the
// replacement back itself and the old version starts, every file as it was.
TEST(TrocaProgramaMorta, KilledBetweenTwoRenamesTheOldProgramIsBackAtTheNextStart)
{
    QTemporaryDir prog, novos;
    ASSERT_TRUE(prog.isValid() && novos.isValid());
    const auto bytes = [](const QString& arquivo) {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
    };
    const auto grava = [](const QString& arquivo, const QByteArray& conteudo) {
        QFile f(arquivo);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(conteudo) == conteudo.size();
    };
    const QString dir = QCoreApplication::applicationDirPath();
    ASSERT_TRUE(QFile::copy(dir + QStringLiteral("/programa_versao_1"), prog.filePath(QStringLiteral("vorlen"))));
    ASSERT_TRUE(QFile::copy(dir + QStringLiteral("/programa_versao_2"), novos.filePath(QStringLiteral("vorlen"))));
    ASSERT_TRUE(grava(prog.filePath(QStringLiteral("dados.dat")), "dados antigos"));
    ASSERT_TRUE(grava(novos.filePath(QStringLiteral("dados.dat")), "dados novos"));
    const QByteArray v1 = bytes(prog.filePath(QStringLiteral("vorlen")));

    QProcess filho;
    vk::test::iniciaTesteFilho(filho, QStringLiteral("TrocaProgramaFilho.*"),
                               {{QStringLiteral("VORLEN_TESTE_TROCA"), prog.path()}, {QStringLiteral("VORLEN_TESTE_NOVOS"), novos.path()}});
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(novos.filePath(QStringLiteral("parado"))) && filho.state() != QProcess::NotRunning && t.elapsed() < 120000)
        QThread::msleep(20);
    ASSERT_TRUE(QFile::exists(novos.filePath(QStringLiteral("parado")))) << filho.readAll().toStdString();
    filho.kill(); // SIGKILL
    ASSERT_TRUE(filho.waitForFinished(30000));
    EXPECT_EQ(filho.exitStatus(), QProcess::CrashExit);
    // Stopped half way: the data file is the new one, the program still the old.
    EXPECT_EQ(bytes(prog.filePath(QStringLiteral("dados.dat"))), QByteArray("dados novos"));
    EXPECT_TRUE(QFile::exists(prog.filePath(QStringLiteral("troca_programa.plano"))));

    QProcess inicio;
    inicio.start(prog.filePath(QStringLiteral("vorlen")), {});
    ASSERT_TRUE(inicio.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(inicio.readAllStandardOutput()).trimmed(), QStringLiteral("versao 1.0"));
    EXPECT_EQ(bytes(prog.filePath(QStringLiteral("vorlen"))), v1);
    EXPECT_EQ(bytes(prog.filePath(QStringLiteral("dados.dat"))), QByteArray("dados antigos"));
    EXPECT_FALSE(QFile::exists(prog.filePath(QStringLiteral("troca_programa.plano"))));
    for (const QString& f : QDir(prog.path()).entryList(QDir::Files)) EXPECT_FALSE(f.endsWith(QLatin1String(".part"))) << f.toStdString();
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

// The child of the killed replacement: it replaces the files and stops after the first rename.
TEST(TrocaProgramaFilho, StopsAfterTheFirstRename)
{
    const QString prog = qEnvironmentVariable("VORLEN_TESTE_TROCA"), novos = qEnvironmentVariable("VORLEN_TESTE_NOVOS");
    if (prog.isEmpty()) GTEST_SKIP() << "runs only as the child of its test";
    const QDir n(novos);
    at::trocaProgramas(prog, {{n.filePath(QStringLiteral("vorlen")), QStringLiteral("vorlen")}, {n.filePath(QStringLiteral("dados.dat")), QStringLiteral("dados.dat")}},
                       QStringLiteral("vorlen"), QStringLiteral("-20261216_1000"), at::autoTestePrograma, [&](const QString&) {
                           QFile parado(n.filePath(QStringLiteral("parado")));
                           if (parado.open(QIODevice::WriteOnly)) parado.close();
                           QThread::sleep(600);
                       });
}

} // namespace
