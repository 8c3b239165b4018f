#include "tests/support/QtApp.h"

#include <QApplication>
#include <QDir>
#include <QSaveFile>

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

QByteArray offscreen1366x768(const QString& folder)
{
    const QString arquivo = QDir(folder).filePath(QStringLiteral("tela_1366x768.json"));
    // Written whole and renamed: test programs running side by side never read half of it.
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write(R"({"screens": [{"name": "Tela", "x": 0, "y": 0, "width": 1366, "height": 768,
                             "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    if (!f.commit()) return {};
    return "offscreen:configfile=" + arquivo.toLocal8Bit();
}

} // namespace vk::test
