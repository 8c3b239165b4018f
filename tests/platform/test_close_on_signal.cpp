// A termination signal reaches the program as a request to close, and the database engine goes
// on until the program closes its connections itself.
#include <tests/support/ProcessoFilho.h>

#include <platform/db/Database.h>
#include <platform/db/Query.h>
#include <platform/os/CloseOnSignal.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

namespace {

constexpr char kFilho[] = "VK_TESTE_SINAL_FILHO";

// The child: signals kept away from every thread first, then a database in use.
TEST(CloseOnSignal, Child)
{
    if (qEnvironmentVariableIsEmpty(kFilho)) GTEST_SKIP() << "run by CloseOnSignal.TermClosesTheProgramWithItsConnections";
    std::atomic<int> pedidos{0};
    vk::os::closeOnSignal([&pedidos] { ++pedidos; });

    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    // A program started detached gets the signals back (SIGINT is bit 2, SIGTERM bit 15).
    const QString mascara = pasta.filePath(QStringLiteral("mascara.txt"));
    QProcess destacado;
    destacado.setProgram(QStringLiteral("grep"));
    destacado.setArguments({QStringLiteral("SigBlk"), QStringLiteral("/proc/self/status")});
    destacado.setStandardOutputFile(mascara);
    ASSERT_TRUE(destacado.startDetached());
    QByteArray linha;
    for (int i = 0; i < 500 && linha.isEmpty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        QFile f(mascara);
        if (f.open(QIODevice::ReadOnly)) linha = f.readAll().trimmed();
    }
    ASSERT_TRUE(linha.startsWith("SigBlk")) << linha.toStdString();
    const quint64 bloqueados = linha.mid(linha.indexOf(':') + 1).trimmed().toULongLong(nullptr, 16);
    EXPECT_EQ(bloqueados & ((1ULL << (SIGINT - 1)) | (1ULL << (SIGTERM - 1))), 0ULL) << linha.toStdString();
    vk::db::ConnectParams params;
    params.database = pasta.filePath(QStringLiteral("sinal.fdb"));
    vk::db::Database::create(params);
    vk::db::Database db;
    db.connect(params);
    auto umaLeitura = [&db] {
        vk::db::Query q(db);
        q.setSql(QStringLiteral("SELECT 1 AS UM FROM RDB$DATABASE"));
        q.Open();
        return q.FieldByName("UM").AsInteger();
    };
    ASSERT_EQ(umaLeitura(), 1);
    std::printf("pronto\n");
    std::fflush(stdout);

    for (int i = 0; i < 3000 && pedidos.load() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_GE(pedidos.load(), 1);
    EXPECT_EQ(umaLeitura(), 1); // no "connection shutdown"
    db.disconnect();            // and the engine lets go
    std::printf("encerrado\n");
    std::fflush(stdout);
}

TEST(CloseOnSignal, TermClosesTheProgramWithItsConnections)
{
    if (!qEnvironmentVariableIsEmpty(kFilho)) GTEST_SKIP();
    QProcess filho;
    vk::test::iniciaTesteFilho(filho, QStringLiteral("CloseOnSignal.Child"), {{QString::fromLatin1(kFilho), QStringLiteral("1")}});
    QByteArray saida;
    while (!saida.contains("pronto") && filho.waitForReadyRead(30000)) saida += filho.readAll();
    ASSERT_TRUE(saida.contains("pronto")) << saida.toStdString();
    filho.terminate(); // SIGTERM, as a logout sends
    ASSERT_TRUE(filho.waitForFinished(60000)) << "the child did not close";
    saida += filho.readAll();
    EXPECT_EQ(filho.exitStatus(), QProcess::NormalExit) << saida.toStdString();
    EXPECT_EQ(filho.exitCode(), 0) << saida.toStdString();
    EXPECT_TRUE(saida.contains("encerrado")) << saida.toStdString();
}

} // namespace
