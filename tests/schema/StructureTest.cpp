// The structure description builds every kind of database, at the current step and at the
// oldest step an installation can upgrade from.
#include "../support/DbFixture.h"

#include <schema/Creator.h>
#include <schema/Structure.h>

#include <platform/db/Database.h>
#include <platform/db/Query.h>

#include <QDir>
#include <QSet>
#include <QTemporaryDir>
#include <climits>
#include <gtest/gtest.h>

using vk::schema::DbKind;

namespace {

const DbKind kAllKinds[] = {DbKind::Gerencia, DbKind::Aplicativo, DbKind::Receber, DbKind::Caixa, DbKind::Danfe};

QSet<QString> userTables(vk::db::Database& db)
{
    vk::db::Query q(db);
    q.setSql(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"
                            " AND RDB$VIEW_BLR IS NULL"));
    q.Open();
    QSet<QString> out;
    for (; !q.Eof(); q.Next()) out.insert(q.value(0).toString());
    return out;
}

QSet<QString> describedTables(DbKind kind, int upTo)
{
    QSet<QString> out;
    for (const auto& t : vk::schema::structure().tables)
        if (t.db == kind && t.step <= upTo) out.insert(QString::fromLatin1(t.name));
    return out;
}

} // namespace

// Every statement of the description runs on a fresh database and gives the tables described.
// (The oldest structure is built by the upgrade tests.)
TEST(SchemaStructure, EveryKindBuildsWhole)
{
    QTemporaryDir pasta;
    for (DbKind kind : kAllKinds) {
        SCOPED_TRACE(vk::schema::kindName(kind));
        vk::db::Database db;
        ASSERT_NO_THROW(db.connect(parametrosConexao(vk::test::copiaDoModelo(kind, pasta.path()))));
        EXPECT_EQ(userTables(db), describedTables(kind, INT_MAX));
        db.disconnect();
    }
}

// A table is described once per database; its columns once per table.
TEST(SchemaStructure, NoTableOrColumnTwice)
{
    QSet<QString> seen;
    for (const auto& t : vk::schema::structure().tables) {
        const QString key = QLatin1String(vk::schema::kindName(t.db)) + QLatin1Char('.') + QLatin1String(t.name);
        EXPECT_FALSE(seen.contains(key)) << key.toStdString();
        seen.insert(key);
        QSet<QString> cols;
        for (const auto& c : t.columns) {
            EXPECT_FALSE(cols.contains(QLatin1String(c.name))) << key.toStdString() << "." << c.name;
            cols.insert(QLatin1String(c.name));
            EXPECT_GE(c.step, t.step) << key.toStdString() << "." << c.name;
        }
    }
}
