// The icon writer: the pictures of the window dress ship inside the program and are written
// again to "Imagens_New_Viewer" in the program folder wherever one is missing (a step deletes
// pictures that changed so that this writes the new ones).
#include "AtualizacaoDados.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace vk::schema {

int AtualizacaoDados::EscreveIcones()
{
    const QDir destino(QDir(pastaPrograma).filePath(QStringLiteral("Imagens_New_Viewer")));
    if (!destino.exists() && !QDir().mkpath(destino.path())) return 0;
    int escritos = 0;
    QDirIterator it(QStringLiteral(":/Imagens_New_Viewer"), QDir::Files);
    while (it.hasNext()) {
        it.next();
        const QString alvo = destino.filePath(it.fileName());
        if (QFile::exists(alvo)) continue;
        if (!QFile::copy(it.filePath(), alvo)) continue;
        QFile::setPermissions(alvo, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        ++escritos;
    }
    return escritos;
}

} // namespace vk::schema
