#include "Creator.h"

#include <platform/db/Database.h>

#include <QStringList>

namespace vk::schema {

QStringList structureStatements(DbKind kind, int upToStep)
{
    const Structure& s = structure();
    QStringList out;
    for (const DomainDef& d : domains())
        out << QStringLiteral("CREATE DOMAIN %1 AS %2").arg(QLatin1String(d.name), QLatin1String(d.type));
    for (const TableDef& t : s.tables) {
        if (t.db != kind || t.step > upToStep) continue;
        QStringList cols;
        for (const ColumnDef& c : t.columns)
            if (c.step <= upToStep) cols << QStringLiteral("%1 %2").arg(QLatin1String(c.name), QLatin1String(c.type));
        out << QStringLiteral("CREATE TABLE %1 (%2)").arg(QLatin1String(t.name), cols.join(QStringLiteral(", ")));
    }
    for (const GeneratorDef& g : s.generators)
        if (g.db == kind && g.step <= upToStep) out << QStringLiteral("CREATE SEQUENCE %1").arg(QLatin1String(g.name));
    for (const IndexDef& i : s.indexes)
        if (i.db == kind && i.step <= upToStep)
            out << QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                       .arg(i.unique ? QStringLiteral("UNIQUE ") : QString(), QLatin1String(i.name),
                            QLatin1String(i.table), QLatin1String(i.columns));
    for (const ViewDef& v : s.views)
        if (v.db == kind && v.step <= upToStep) out << QString::fromUtf8(v.sql);
    return out;
}

void buildStructure(vk::db::Database& db, DbKind kind, int upToStep)
{
    for (const QString& sql : structureStatements(kind, upToStep)) db.executeImmediate(sql);
    for (const SeedDef& seed : structure().seeds)
        if (seed.db == kind && seed.step <= upToStep) db.executeImmediate(QString::fromUtf8(seed.sql));
}

void createDatabase(DbKind kind, const vk::db::ConnectParams& params, int upToStep)
{
    vk::db::Database::create(params, QStringLiteral("WIN1252"));
    vk::db::Database db;
    db.connect(params);
    buildStructure(db, kind, upToStep);
    db.disconnect();
}

} // namespace vk::schema
