#include "tests/support/QtApp.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace vk::test {

void ensureApp()
{
    if (QCoreApplication::instance()) {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
            std::fputs("A QCoreApplication exists where the tests need a QApplication\n", stderr);
            std::abort();
        }
        return;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "vk_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
}

} // namespace vk::test
