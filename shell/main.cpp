// The program: the back office of the shop. "--smoke" starts everything without asking (user
// and password from VORLEN_USER / VORLEN_PASSWORD), closes down with the backup and exits; a
// window that would still open ends that run with its text on stderr and exit code 1.
#include "AplicacaoVorlen.h"
#include "Programa.h"

#include <platform/os/CloseOnSignal.h>
#include <platform/ui/ModalDoor.h>

#include <QMetaObject>

#include <cstdio>

int main(int argc, char** argv)
{
    // A logout or a `kill` ends every window's loop; the close-down then runs as after "Sair".
    vk::os::closeOnSignal([] {
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    });
    bool smoke = false;
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]) == "--smoke") smoke = true;
    if (smoke) vk::ui::setUnattended(true);
    AplicacaoVorlen app(argc, argv);
    app.setApplicationName(QStringLiteral("Vorlen"));

    vk::shell::ProgramaVorlen programa;
    const auto opcoes = vk::shell::OpcoesDoAmbiente(smoke);
    if (!programa.inicia(opcoes)) return programa.codigoSaida();
    if (smoke) {
        programa.encerra();
        for (const QString& c : programa.copia().copias) std::printf("backup: %s\n", qPrintable(c));
        std::printf("smoke: ok (user %s)\n", qPrintable(programa.usuario().nome));
        return programa.copia().ok ? 0 : 1;
    }
    const int rc = app.exec();
    programa.encerra();
    return rc;
}
