// The counter's temporary sale log: lines on disk as they are written, a killed counter's trace,
// the roll-over at 50000 lines and two saves in one second.
#include <pos/counter/LogTemporario.h>

#include <tests/support/ProcessoFilho.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <gtest/gtest.h>

namespace {

// Points VORLEN_DATA at a temporary folder during each test and restores the old value afterwards.
class LogTemporarioTeste : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Existence is kept apart from the value, so that TearDown unsets a variable that was
        // absent instead of leaving it empty.
        m_tinha = qEnvironmentVariableIsSet("VORLEN_DATA");
        m_antes = qEnvironmentVariable("VORLEN_DATA");
        // The child writes into its parent's folder, where the parent reads the file after the
        // kill; its own m_dir would be a different one.
        pasta = qEnvironmentVariableIsSet("VORLEN_LOG_FILHO") ? qEnvironmentVariable("VORLEN_LOG_FILHO") : m_dir.path();
        qputenv("VORLEN_DATA", pasta.toLocal8Bit());
    }
    void TearDown() override
    {
        if (m_tinha) qputenv("VORLEN_DATA", m_antes.toLocal8Bit());
        else qunsetenv("VORLEN_DATA");
    }
    // A file that cannot be opened reads as empty text. Without Text mode the CR LF endings
    // survive for the exact comparisons.
    static QString le(const QString& arquivo)
    {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QTemporaryDir m_dir;
    QString m_antes;
    bool m_tinha = false;
    QString pasta;
};

const QDateTime kInstante(QDate(2024, 3, 5), QTime(10, 0, 7));

TEST_F(LogTemporarioTeste, LinesReachTheDayFileAsWrittenAndSurviveAKill)
{
    // Both processes run this same body; the variable picks the child's role and keeps it from
    // starting another child.
    if (qEnvironmentVariableIsSet("VORLEN_LOG_FILHO")) {
        // The child: a counter killed in the middle of a sale.
        LogTemporario log;
        log.agora = [] { return kInstante; };
        log.insertLog_Tmp(QStringLiteral("------------abriu cupom"));
        log.insertLog_Tmp(QStringLiteral("Vendeu item /Cod:7891234567"));
        // SIGKILL cannot be caught, so no destructor or buffer flush runs: lines still held inside
        // the process would be lost.
        std::raise(SIGKILL);
        return;
    }
    const auto fim = vk::test::rodaTesteFilho(QStringLiteral("LogTemporarioTeste.LinesReachTheDayFileAsWrittenAndSurviveAKill"),
                                              {{QStringLiteral("VORLEN_LOG_FILHO"), pasta}});
    ASSERT_TRUE(fim.terminou);
    EXPECT_TRUE(fim.morto) << fim.saida.toStdString();
    // The name joins 05032024 and 36007, the seconds since midnight at 10:00:07 (10 * 3600 + 7).
    const QString arquivo = pasta + QStringLiteral("/DriveVKQ/tmp/Ano2024/Mes3/memotmp0503202436007.txt");
    ASSERT_TRUE(QFile::exists(arquivo)) << QDir(pasta).entryList().join(' ').toStdString();
    EXPECT_EQ(le(arquivo), QStringLiteral("10:00:07 -> ------------abriu cupom\r\n10:00:07 -> Vendeu item /Cod:7891234567\r\n"));
}

TEST_F(LogTemporarioTeste, TwoSavesInOneSecondKeepBothFiles)
{
    LogTemporario a, b;
    // With one shared instant, a name built from the time alone would be the same for both logs.
    a.agora = b.agora = [] { return kInstante; };
    a.insertLog_Tmp(QStringLiteral("primeira venda"));
    a.insertLog_Tmp(QStringLiteral("GRAVA"));
    b.insertLog_Tmp(QStringLiteral("segunda venda"));
    b.insertLog_Tmp(QStringLiteral("GRAVA"));
    ASSERT_EQ(a.arquivos().size(), 1);
    ASSERT_EQ(b.arquivos().size(), 1);
    EXPECT_NE(a.arquivos()[0], b.arquivos()[0]);
    EXPECT_TRUE(le(a.arquivos()[0]).contains(QStringLiteral("primeira venda")));
    EXPECT_TRUE(le(b.arquivos()[0]).contains(QStringLiteral("segunda venda")));
    EXPECT_EQ(a.linhas().size(), 1); // saving keeps the memo
}

TEST_F(LogTemporarioTeste, MoreThan50000LinesStartANewFile)
{
    LogTemporario log;
    int segundo = 0;
    log.agora = [&] { return kInstante.addSecs(segundo); };
    // The bound is inclusive: 50001 lines go to the first file, and the next call opens the
    // second.
    for (int i = 0; i <= LogTemporario::kLimiteLinhas; ++i) log.insertLog_Tmp(QStringLiteral("linha %1").arg(i));
    EXPECT_EQ(log.arquivos().size(), 1);
    segundo = 1;
    log.insertLog_Tmp(QStringLiteral("a seguinte"));
    ASSERT_EQ(log.arquivos().size(), 2);
    EXPECT_EQ(log.linhas().size(), 1);
    EXPECT_EQ(le(log.arquivos()[0]).count(QLatin1Char('\n')), LogTemporario::kLimiteLinhas + 1);
    EXPECT_EQ(le(log.arquivos()[1]), QStringLiteral("10:00:08 -> a seguinte\r\n"));
}

} // namespace
