// The main of every test executable: one offscreen QApplication, then GoogleTest.
#include <gtest/gtest.h>

#include "data/TransacaoCurta.h"
#include "platform/ui/ModalDoor.h"
#include "platform/ui/TextGuard.h"

#include <QApplication>
#include <QDialog>

#include <string>
#include <vector>

namespace {

QtMessageHandler g_standardHandler = nullptr;

// The offscreen platform warns about every window feature it lacks; that says nothing about
// the code under test.
void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("This plugin does not support")))
        return;
    g_standardHandler(type, context, message);
}

// Without a script, a window that would run modally fails the test instead of blocking it.
class NoDialogsExpected final : public vk::ui::ModalHook {
public:
    int answer(QDialog& dialog) override
    {
        ADD_FAILURE() << "Unexpected window:\n" << vk::ui::dialogText(dialog).toStdString();
        return 0;
    }
};

// Shards in blocks (ctest sets VK_SHARDS_EM_BLOCOS for the folders that ask for it): shard i of n
// runs the i-th run of n consecutive tests in the order they are registered, not GoogleTest's
// every n-th test, so a suite's one-time set-up (a database server started for the suite) is
// paid by one or two shards instead of every shard. Every test still runs in exactly one shard.
// A filter given by hand keeps GoogleTest's own sharding.
void shardsEmBlocos()
{
    bool totalOk = false, indiceOk = false;
    const int total = qEnvironmentVariableIntValue("GTEST_TOTAL_SHARDS", &totalOk);
    const int indice = qEnvironmentVariableIntValue("GTEST_SHARD_INDEX", &indiceOk);
    if (qEnvironmentVariableIsEmpty("VK_SHARDS_EM_BLOCOS") || !totalOk || !indiceOk || total < 1 || indice < 0 ||
        indice >= total || GTEST_FLAG_GET(filter) != "*")
        return;
    std::vector<std::string> nomes;
    const ::testing::UnitTest& unidade = *::testing::UnitTest::GetInstance();
    for (int i = 0; i < unidade.total_test_suite_count(); ++i) {
        const ::testing::TestSuite& suite = *unidade.GetTestSuite(i);
        for (int j = 0; j < suite.total_test_count(); ++j)
            nomes.push_back(std::string(suite.name()) + '.' + suite.GetTestInfo(j)->name());
    }
    const size_t de = nomes.size() * size_t(indice) / size_t(total);
    const size_t ate = nomes.size() * size_t(indice + 1) / size_t(total);
    std::string filtro;
    for (size_t k = de; k < ate; ++k) filtro += (filtro.empty() ? "" : ":") + nomes[k];
    // An empty positive filter would mean every test: a block with none matches no name.
    GTEST_FLAG_SET(filter, filtro.empty() ? std::string("VkNenhumTeste.NoTest") : filtro);
    qunsetenv("GTEST_TOTAL_SHARDS");
    qunsetenv("GTEST_SHARD_INDEX");
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    g_standardHandler = qInstallMessageHandler(messageHandler);
    QApplication app(argc, argv);
    vk::ui::installTextGuard(); // as the program does
    // Tests call the business routines directly, as their fixtures: a write outside an operation
    // is only noted here (the program refuses it). The scenarios, which drive the windows as a
    // user does, and the refusal's own test switch the program's rule on.
    vk::dados::defineEscritaSemOperacao(vk::dados::EscritaSemOperacao::Registrada);
    ::testing::InitGoogleTest(&argc, argv);
    shardsEmBlocos();
    NoDialogsExpected guard;
    vk::ui::setModalHook(&guard);
    const int rc = RUN_ALL_TESTS();
    vk::ui::setModalHook(nullptr);
    return rc;
}
