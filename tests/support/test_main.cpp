// The main of every test executable: one offscreen QApplication, then GoogleTest.
#include <gtest/gtest.h>

#include "data/TransacaoCurta.h"
#include "platform/ui/ModalDoor.h"
#include "platform/ui/TextGuard.h"

#include <QApplication>
#include <QDialog>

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
    NoDialogsExpected guard;
    vk::ui::setModalHook(&guard);
    const int rc = RUN_ALL_TESTS();
    vk::ui::setModalHook(nullptr);
    return rc;
}
