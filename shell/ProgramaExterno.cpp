#include "ProgramaExterno.h"

#include <platform/ui/ModalDoor.h>

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace vk::shell {

QString LocalizaPrograma(const QString& programa)
{
    if (programa.trimmed().isEmpty()) return {};
    if (QFileInfo(programa).isAbsolute()) return QFileInfo(programa).isExecutable() ? programa : QString();
    return QStandardPaths::findExecutable(programa);
}

bool IniciaProgramaExterno(const QString& programa, const QStringList& argumentos, const QString& descricao)
{
    const QString exe = LocalizaPrograma(programa);
    if (!exe.isEmpty() && QProcess::startDetached(exe, argumentos)) return true;
    vk::ui::ShowMessage(QStringLiteral("Programa não encontrado: %1 (%2).\r\nInstale o programa ou informe o seu caminho na configuração.")
                            .arg(descricao, programa));
    return false;
}

} // namespace vk::shell
