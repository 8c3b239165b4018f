// Runs with nobody at the screen: the real program, started as a process, never waits on a
// window. A window that would open ends the run with its text on stderr and exit code 1.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

QString programa() { return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../shell/vorlen")); }

// The program alone in a folder of its own (without the pictures the build puts beside it).
bool programaSozinho(const QString& pasta)
{
    const QString destino = QDir(pasta).filePath(QStringLiteral("vorlen"));
    if (::link(QFile::encodeName(programa()).constData(), QFile::encodeName(destino).constData()) == 0)
        return true;
    return QFile::copy(programa(), destino);
}

struct Caso {
    const char* nome;
    bool smoke;
    bool semImagens;    // the program started from a folder without its pictures
    int codigo;         // exit code
    const char* stderrContem; // fragments separated by "|", each on stderr
    const char* stdoutContem;
};

class ExecucaoSemNinguem : public ::testing::TestWithParam<Caso> {};

} // namespace

TEST_P(ExecucaoSemNinguem, EndsWithoutWaitingOnAWindow)
{
    const Caso& c = GetParam();
    ASSERT_TRUE(QFile::exists(programa())) << programa().toStdString();
    QTemporaryDir dados, pasta;
    ASSERT_TRUE(dados.isValid() && pasta.isValid());
    QString executavel = programa();
    if (c.semImagens) {
        ASSERT_TRUE(programaSozinho(pasta.path()));
        executavel = QDir(pasta.path()).filePath(QStringLiteral("vorlen"));
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VORLEN_DATA"), dados.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VORLEN_USER"), QStringLiteral("admin"));
    env.insert(QStringLiteral("VORLEN_PASSWORD"), QStringLiteral("smoke123"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dados.path());
    p.start(executavel, c.smoke ? QStringList{QStringLiteral("--smoke")} : QStringList{});
    ASSERT_TRUE(p.waitForStarted(10000));
    if (!p.waitForFinished(180000)) {
        p.kill();
        p.waitForFinished(5000);
        FAIL() << "the program waited for an answer:\n" << p.readAllStandardError().toStdString();
    }
    const QString erros = QString::fromUtf8(p.readAllStandardError());
    const QString saida = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), c.codigo) << erros.toStdString();
    for (const QString& trecho : QString::fromUtf8(c.stderrContem).split(QLatin1Char('|'), Qt::SkipEmptyParts))
        EXPECT_TRUE(erros.contains(trecho)) << trecho.toStdString() << "\n---\n" << erros.toStdString();
    EXPECT_TRUE(saida.contains(QString::fromUtf8(c.stdoutContem))) << saida.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Shell, ExecucaoSemNinguem,
    ::testing::Values(
        // Everything in place: the smoke run opens no window and ends well.
        Caso{"SmokeWithEverythingInPlace", true, false, 0, "", "smoke: ok (user ADMIN)"},
        // The window dress misses its pictures and says so in a message box.
        Caso{"SmokeWithoutThePictures", true, true, 1,
             "A window opened with nobody to answer it; the run ends:\n|\nSera necessario enviar a pasta \\Imagens_New_Viewer\nOK\n",
             ""},
        // Offscreen without --smoke: a fresh machine asks for the company and the administrator.
        Caso{"OffscreenFirstStart", false, false, 1,
             "A window opened with nobody to answer it; the run ends:\nPrimeira execução\n|"
             "\nNenhuma instalação foi encontrada neste computador.\n",
             ""}),
    [](const ::testing::TestParamInfo<Caso>& i) { return std::string(i.param.nome); });
