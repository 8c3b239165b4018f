// Text that comes back from tables and settings: a query meant for reading runs only a
// SELECT, and the dataset filter parser refuses what it cannot evaluate safely.
#include <tests/support/DbFixture.h>

#include <platform/db/Database.h>
#include <platform/db/DbError.h>
#include <platform/db/FilterExpr.h>
#include <platform/db/Query.h>
#include <platform/db/ValueConvert.h>

#include <cmath>
#include <limits>

using vk::db::DbError;
using vk::db::FilterExpr;
using vk::db::Query;

namespace {

class SelectOnlyTest : public vk::test::DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        db = connect(database(vk::schema::DbKind::Aplicativo));
        db->executeImmediate(QStringLiteral("CREATE TABLE T (I INTEGER)"));
        db->executeImmediate(QStringLiteral("CREATE PROCEDURE P RETURNS (R INTEGER) AS BEGIN DELETE FROM T; R = 1; SUSPEND; END"));
        db->executeImmediate(QStringLiteral("CREATE GENERATOR G"));
        Query ins(*db);
        ins.setSql(QStringLiteral("INSERT INTO T (I) VALUES (1)"));
        ins.ExecSQL();
        ins.ExecSQL();
    }
    int linhas()
    {
        Query q(*db);
        q.setSql(QStringLiteral("SELECT COUNT(*) FROM T"));
        q.Open();
        return q.Fields(0).AsInteger();
    }
    qint64 gerador()
    {
        Query q(*db);
        q.setSql(QStringLiteral("SELECT GEN_ID(G, 0) FROM RDB$DATABASE"));
        q.Open();
        return q.Fields(0).AsInt64();
    }
    std::unique_ptr<vk::db::Database> db;
};

TEST_F(SelectOnlyTest, AReadingQueryRefusesEveryOtherStatementBeforeItRuns)
{
    for (const char* hostil : {"delete from T", "update T set I = 2", "insert into T (I) values (3)",
                               "execute procedure P", "drop table T", "update T set I = 5 where 1 = 1 returning I",
                               "execute block returns (r integer) as begin delete from T; r = 1; suspend; end",
                               "/* x */ execute block returns (r integer) as begin delete from T; r = 1; suspend; end",
                               "set generator G to 99",
                               "delete from T; select 1 from rdb$database"}) {
        for (const bool abrir : {true, false}) {
            Query q(*db);
            q.setSelectOnly(true);
            q.setSql(QLatin1String(hostil));
            EXPECT_THROW(abrir ? q.Open() : q.ExecSQL(), DbError) << hostil;
            EXPECT_FALSE(q.Active());
        }
        EXPECT_EQ(linhas(), 2) << hostil;
    }
    EXPECT_EQ(gerador(), 0);

    // The program's own shapes still open, parameters and all.
    for (const char* bom : {"Select I \"Codigo\" from T\nwhere I = :i\nOrder by I", "select 1 from rdb$database",
                            "with x as (select I from T) select * from x where I = :i"}) {
        Query q(*db);
        q.setSelectOnly(true);
        q.setSql(QLatin1String(bom));
        if (q.paramNames().contains(QStringLiteral("I")))
            q.setParam(QStringLiteral("i"), 1);
        q.Open();
        EXPECT_FALSE(q.Eof()) << bom;
    }
    EXPECT_EQ(linhas(), 2);
}

TEST(FilterExprLimitsTest, DeepOrLongTextsAreRefusedWithoutCrashing)
{
    auto aninhado = [](int n) { return QString(n, QLatin1Char('(')) + QStringLiteral("A = 1") + QString(n, QLatin1Char(')')); };
    auto repetido = [](const QString& termo, const QString& juncao, int n) {
        QStringList l;
        for (int i = 0; i < n; ++i)
            l << termo;
        return l.join(juncao);
    };
    const auto a1 = [](const QString&) { return QVariant(1); };

    EXPECT_TRUE(FilterExpr::parse(aninhado(150)).matches(a1));
    for (const QString& texto : {aninhado(201), aninhado(6000), aninhado(200000), repetido("NOT", " ", 5000) + " A = 1",
                                 QStringLiteral("A = ") + repetido("-", " ", 5000) + "1",
                                 QStringLiteral("A = ") + repetido("UPPER(", "", 3000) + "'x'" + QString(3000, QLatin1Char(')')),
                                 QStringLiteral("A = ") + repetido("1", " + ", 1000)}) {
        try {
            FilterExpr::parse(texto);
            ADD_FAILURE() << "accepted: " << texto.left(60).toStdString();
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Filtro inválido"))) << e.message().left(120).toStdString();
        }
    }
    // Long lists of alternatives, as multi-selections write them, are not nesting.
    const FilterExpr lista = FilterExpr::parse(repetido("A = 2", " or ", 5000) + " or A = 1");
    EXPECT_TRUE(lista.matches(a1));
    EXPECT_FALSE(FilterExpr::parse(repetido("A = 1", " and ", 5000) + " and A = 2").matches(a1));
    const auto nulo = [](const QString&) { return QVariant(); };
    EXPECT_TRUE(FilterExpr::parse("A = 1 or A = 2 or A is null").matches(a1));
    EXPECT_TRUE(FilterExpr::parse("A = 1 or A = 2 or A is null").matches(nulo));
}

TEST(FilterExprLimitsTest, HugeAndMissingNumbersGiveNoAnswerInsteadOfABadCast)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto campos = [nan](const QString& f) -> QVariant {
        if (f == QLatin1String("S")) return QStringLiteral("abcdef");
        if (f == QLatin1String("X")) return nan;
        if (f == QLatin1String("INF")) return std::numeric_limits<double>::infinity();
        if (f == QLatin1String("D")) return QDate(2024, 3, 5);
        return 1e300;
    };
    struct Caso {
        const char* filtro;
        bool esperado;
    } casos[] = {
        {"SUBSTRING(S, 2, 3) = 'bcd'", true},
        {"SUBSTRING(S, 1e300, 2) = ''", true},
        {"SUBSTRING(S, -1e300) = 'abcdef'", true},
        {"SUBSTRING(S, 2, 1e300) = 'bcdef'", true},
        {"SUBSTRING(S, 2, 99999999999999999999999) = 'bcdef'", true},
        {"SUBSTRING(S, X) is null", true},
        {"SUBSTRING(S, 2, X) is null", true},
        {"SUBSTRING(S, INF, 1) = ''", true},
        {"SUBSTRING(S, 1, INF - INF) is null", true},
        {"D + 1e300 > D", false},
        {"D + INF > D", false},
        {"YEAR(BIG) = 2024", false},
        {"BIG * BIG > 1", true},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(FilterExpr::parse(QLatin1String(c.filtro)).matches(campos), c.esperado) << c.filtro;
    EXPECT_THROW(FilterExpr::parse("S = 1e999"), DbError);
    for (const double serial : {nan, 1e300, -1e300, std::numeric_limits<double>::infinity(), 9.3e18})
        EXPECT_FALSE(vk::db::conv::fromSerial(serial).isValid()) << serial;
    EXPECT_EQ(vk::db::conv::fromSerial(45356.5), QDateTime(QDate(2024, 3, 5), QTime(12, 0)));
}

} // namespace
