// The servers the tests start (MariaDB, SMTP) run side by side, as ctest runs the test
// programs: each in folders of its own, so none removes another's files.
#include <tests/support/MySqlServer.h>
#include <tests/support/SmtpSink.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <latch>
#include <memory>
#include <thread>

using vk::test::MySqlServer;

namespace {

struct Resultado {
    bool ok = false;
    QString erro;
    QString tmpdir;
    QString socket;
    QString linhas;
};

} // namespace

// Two servers installed and started at the same moment both come up and answer, each with its
// own temporary and socket folders.
TEST(TestPeers, TwoMariaDbServersStartedTogetherBothComeUp)
{
    if (QStandardPaths::findExecutable(QStringLiteral("mariadb-install-db")).isEmpty())
        GTEST_SKIP() << "mariadb-server is not installed";
    constexpr int kServidores = 2;
    Resultado resultados[kServidores];
    std::latch largada(kServidores);
    std::latch prontos(kServidores);
    std::vector<std::thread> threads;
    for (int i = 0; i < kServidores; ++i) {
        threads.emplace_back([&, i] {
            largada.arrive_and_wait(); // both installations run at once
            Resultado& r = resultados[i];
            {
                MySqlServer servidor(QStringLiteral("loja"), QStringLiteral("teste"), QStringLiteral("senha-teste"));
                r.ok = servidor.ok();
                r.erro = servidor.error();
                if (r.ok) {
                    // Temporary tables at work in both servers at once.
                    r.ok = servidor.sql(QStringLiteral("create temporary table t (n int); insert into t values (%1), (%1); "
                                                       "create table c (n int); insert into c select n from t")
                                            .arg(i + 1));
                    r.erro = servidor.error();
                    r.linhas = servidor.value(QStringLiteral("select concat(count(*), '/', sum(n)) from c"));
                    r.tmpdir = servidor.value(QStringLiteral("select @@tmpdir"));
                    r.socket = servidor.value(QStringLiteral("select @@socket"));
                }
                prontos.arrive_and_wait(); // both servers up side by side before either stops
            }
        });
    }
    for (auto& t : threads) t.join();
    for (int i = 0; i < kServidores; ++i) {
        SCOPED_TRACE(i);
        const Resultado& r = resultados[i];
        ASSERT_TRUE(r.ok) << r.erro.toStdString();
        EXPECT_EQ(r.linhas, QStringLiteral("2/%1").arg(2 * (i + 1)));
        EXPECT_NE(QDir::cleanPath(r.tmpdir), QDir::cleanPath(QDir::tempPath()));
        EXPECT_NE(QFileInfo(r.socket).absolutePath(), QDir::cleanPath(QDir::tempPath()));
    }
    EXPECT_NE(resultados[0].tmpdir, resultados[1].tmpdir);
    EXPECT_NE(resultados[0].socket, resultados[1].socket);
}
