#include "MarcaEstrutura.h"

#include "Structure.h"

#include <MarcaEstruturaFontes.h>

#include <platform/db/Database.h>
#include <platform/db/Query.h>

namespace vk::schema {

QString marcaDoPrograma()
{
    return QStringLiteral("Vorlen estrutura %1-%2").arg(kVersaoAtual).arg(QLatin1String(VK_MARCA_FONTES_ESTRUTURA));
}

QString marcaGravada(vk::db::Database& db)
{
    vk::db::Query q(db);
    q.setSql(QStringLiteral("SELECT RDB$DESCRIPTION FROM RDB$DATABASE"));
    q.Open();
    return q.Eof() ? QString() : q.value(0).toString().trimmed();
}

void gravaMarca(vk::db::Database& db)
{
    // The marker is the program's own text (digits and letters): nothing from outside reaches
    // the statement, which takes no parameter.
    db.executeImmediate(QStringLiteral("COMMENT ON DATABASE IS '%1'").arg(marcaDoPrograma()));
}

} // namespace vk::schema
