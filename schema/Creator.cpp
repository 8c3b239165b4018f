#include "Creator.h"

#include <platform/db/Database.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>

#include <QStringList>
#include <algorithm>

namespace vk::schema {

namespace {

// The type a column had at a step: the type before the first later change, else its own.
QString typeAt(const Structure& s, DbKind kind, const TableDef& t, const ColumnDef& c, int upToStep)
{
    const TypeChangeDef* first = nullptr;
    for (const TypeChangeDef& ch : s.typeChanges)
        if (ch.db == kind && ch.step > upToStep && qstrcmp(ch.table, t.name) == 0 && qstrcmp(ch.column, c.name) == 0
            && (!first || ch.step < first->step))
            first = &ch;
    return QLatin1String(first ? first->typeBefore : c.type);
}

} // namespace

QStringList structureStatements(DbKind kind, int upToStep)
{
    const Structure& s = structure();
    QStringList out;
    for (const DomainDef& d : domains())
        out << QStringLiteral("CREATE DOMAIN %1 AS %2").arg(QLatin1String(d.name), QLatin1String(d.type));
    for (const GeneratorDef& g : s.generators)
        if (g.db == kind && g.step <= upToStep) out << QStringLiteral("CREATE SEQUENCE %1").arg(QLatin1String(g.name));
    for (const TableDef& t : s.tables) {
        if (t.db != kind || t.step > upToStep) continue;
        // Columns a step added come after the others, in the order of the steps, as an upgraded
        // table holds them.
        std::vector<const ColumnDef*> cols;
        for (const ColumnDef& c : t.columns)
            if (c.step <= upToStep) cols.push_back(&c);
        std::stable_sort(cols.begin(), cols.end(), [](const ColumnDef* a, const ColumnDef* b) { return a->step < b->step; });
        QStringList defs;
        for (const ColumnDef* c : cols) defs << QStringLiteral("%1 %2").arg(QLatin1String(c->name), typeAt(s, kind, t, *c, upToStep));
        out << QStringLiteral("CREATE TABLE %1 (%2)").arg(QLatin1String(t.name), defs.join(QStringLiteral(", ")));
    }
    for (const IndexDef& i : s.indexes)
        if (i.db == kind && i.step <= upToStep)
            out << QStringLiteral("CREATE %1%2INDEX %3 ON %4 (%5)")
                       .arg(i.unique ? QStringLiteral("UNIQUE ") : QString(),
                            i.descending ? QStringLiteral("DESCENDING ") : QString(), QLatin1String(i.name),
                            QLatin1String(i.table), QLatin1String(i.columns));
    for (const ViewDef& v : s.views)
        if (v.db == kind && v.step <= upToStep) out << QString::fromUtf8(v.sql);
    for (const TriggerDef& tr : s.triggers)
        if (tr.db == kind && tr.step <= upToStep) out << QString::fromUtf8(tr.sql);
    return out;
}

void buildStructure(vk::db::Database& db, DbKind kind, int upToStep)
{
    // Domains, generators, tables and indexes in one transaction; views, triggers, seeds and the
    // structure version, which need the tables committed, in a second one.
    const QStringList statements = structureStatements(kind, upToStep);
    QStringList tardios;
    {
        // Started at once: a kind with nothing in this phase still commits (an empty transaction).
        vk::db::Transaction tx(db);
        tx.start();
        for (const QString& sql : statements) {
            if (sql.startsWith(QLatin1String("create view"), Qt::CaseInsensitive)
                || sql.startsWith(QLatin1String("create trigger"), Qt::CaseInsensitive)) {
                tardios << sql;
                continue;
            }
            vk::db::Query q(db, &tx);
            q.setParamCheck(false);
            q.setSql(sql);
            q.ExecSQL();
        }
        if (!tx.commit()) throw vk::db::DbError(QStringLiteral("Estrutura do banco de dados não gravada."));
    }
    for (const SeedDef& seed : structure().seeds)
        if (seed.db == kind && seed.step <= upToStep) tardios << QString::fromUtf8(seed.sql);
    // The main database keeps the structure version in its generator.
    if (kind == DbKind::Aplicativo)
        tardios << QStringLiteral("SET GENERATOR CONTROLA_ATUALIZACAO_DADOS TO %1").arg(std::min(upToStep, kVersaoAtual));
    vk::db::Transaction tx(db);
    tx.start();
    for (const QString& sql : tardios) {
        vk::db::Query q(db, &tx);
        q.setParamCheck(false);
        q.setSql(sql);
        q.ExecSQL();
    }
    if (!tx.commit()) throw vk::db::DbError(QStringLiteral("Estrutura do banco de dados não gravada."));
}

void createDatabase(DbKind kind, const vk::db::ConnectParams& params, int upToStep)
{
    // The structure is built without synchronous writes (thousands of pages, one transaction),
    // then the file gets the setting asked for: synchronous writes unless told otherwise.
    vk::db::ConnectParams building = params;
    building.forcedWrites = 0;
    vk::db::Database::create(building, QStringLiteral("WIN1252"));
    {
        vk::db::Database db;
        db.connect(building);
        buildStructure(db, kind, upToStep);
        db.disconnect();
    }
    if (params.forcedWrites != 0) {
        vk::db::ConnectParams final = params;
        final.forcedWrites = 1;
        vk::db::Database db;
        db.connect(final);
        db.disconnect();
    }
}

} // namespace vk::schema
