// NUMERIC and DECIMAL columns through a real database: exact both ways at every precision the
// program uses, sums the engine makes, tables and in-memory tables keeping the amounts exact,
// and grids and edits showing and taking them with the user's separators.
#include <tests/support/DbFixture.h>

#include <platform/db/Database.h>
#include <platform/db/DbError.h>
#include <platform/db/MemTable.h>
#include <platform/db/Query.h>
#include <platform/db/Table.h>
#include <platform/ui/DataBinding.h>
#include <platform/ui/DataSetModel.h>

#include <QAbstractItemModelTester>
#include <QLineEdit>

#include <gtest/gtest.h>

using vk::Decimal;
using vk::db::FieldType;
using vk::db::Query;
using vk::db::Table;
using namespace vk::literals;

namespace {

class DecimalDatabaseTest : public vk::test::DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        db = connect(database(vk::schema::DbKind::Aplicativo));
        db->executeImmediate(QStringLiteral("CREATE TABLE V (ID INTEGER, A NUMERIC(15,2), B NUMERIC(15,3), C NUMERIC(15,4), "
                                            "D NUMERIC(18,4), L NUMERIC(9,2), E NUMERIC(4,2), F DOUBLE PRECISION)"));
    }
    void TearDown() override
    {
        db.reset();
        DbFixture::TearDown();
    }
    QVariant um(const QString& sql)
    {
        Query q(*db);
        q.setSql(sql);
        q.Open();
        return q.Eof() ? QVariant() : q.value(0);
    }
    std::unique_ptr<vk::db::Database> db;
};

TEST_F(DecimalDatabaseTest, AmountsRoundTripExactlyAtEveryPrecision)
{
    struct Caso {
        const char* coluna;
        int escala;
        const char* valor;
    };
    // Extremes of each precision, negatives, the smallest step, and values a double holds
    // only approximately (a double has 15 to 17 digits; NUMERIC(18,4) holds 18).
    const Caso casos[] = {
        {"A", 2, "9999999999999.99"}, {"A", 2, "-9999999999999.99"}, {"A", 2, "0.01"}, {"A", 2, "-0.01"}, {"A", 2, "0.00"},
        {"B", 3, "999999999999.999"}, {"B", 3, "-999999999999.999"}, {"B", 3, "17.505"}, {"B", 3, "0.001"},
        {"C", 4, "99999999999.9999"}, {"C", 4, "-99999999999.9999"}, {"C", 4, "2.6750"}, {"C", 4, "0.0001"},
        {"D", 4, "99999999999999.9999"}, {"D", 4, "-99999999999999.9999"}, {"D", 4, "12345678901234.5678"},
        {"D", 4, "0.1000"}, {"L", 2, "9999999.99"}, {"L", 2, "-0.05"}, {"E", 2, "99.99"}, {"E", 2, "-99.99"},
    };
    int id = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.coluna) + " " + c.valor);
        const Decimal valor = Decimal::parse(QLatin1String(c.valor));
        Query ins(*db);
        ins.setSql(QStringLiteral("INSERT INTO V (ID, %1) VALUES (:id, :v)").arg(QLatin1String(c.coluna)));
        ins.setParam(QStringLiteral("id"), ++id);
        ins.setParam(QStringLiteral("v"), valor);
        ins.ExecSQL();

        Query q(*db);
        q.setSql(QStringLiteral("SELECT %1 FROM V WHERE ID = :id").arg(QLatin1String(c.coluna)));
        q.setParam(QStringLiteral("id"), id);
        q.Open();
        ASSERT_FALSE(q.Eof());
        EXPECT_EQ(q.fieldDef(0).type, FieldType::Numeric);
        EXPECT_EQ(q.fieldDef(0).scale, c.escala);
        const vk::db::Field f = q.Fields(0);
        ASSERT_TRUE(vk::isDecimal(f.value()));
        EXPECT_EQ(f.AsDecimal(), valor);
        EXPECT_EQ(f.AsDecimal().toString(), QLatin1String(c.valor)); // with the column's decimals
        EXPECT_EQ(f.AsDecimal().scale(), c.escala);
        // The engine compares it with the parameter exactly as well.
        Query igual(*db);
        igual.setSql(QStringLiteral("SELECT COUNT(*) FROM V WHERE ID = :id AND %1 = :v").arg(QLatin1String(c.coluna)));
        igual.setParam(QStringLiteral("id"), id);
        igual.setParam(QStringLiteral("v"), valor);
        igual.Open();
        EXPECT_EQ(igual.Fields(0).AsInteger(), 1);
    }
    // More decimals than the column keeps are rounded by the engine, half away from zero.
    Query ins(*db);
    ins.setSql(QStringLiteral("INSERT INTO V (ID, A) VALUES (999, :v)"));
    ins.setParam(QStringLiteral("v"), 2.665_dec);
    ins.ExecSQL();
    EXPECT_EQ(um(QStringLiteral("SELECT A FROM V WHERE ID = 999")).value<Decimal>(), 2.67_dec);
    // A value beyond what the column stores is the engine's error, never a wrapped amount.
    ins.setSql(QStringLiteral("INSERT INTO V (ID, L) VALUES (998, :v)"));
    ins.setParam(QStringLiteral("v"), 99999999.99_dec);
    EXPECT_THROW(ins.ExecSQL(), vk::db::DbError);
}

TEST_F(DecimalDatabaseTest, SumsOfTheEngineAndOfTheProgramAgreeToTheCent)
{
    Query ins(*db);
    ins.setSql(QStringLiteral("INSERT INTO V (ID, A, F) VALUES (:id, :a, :f)"));
    for (int i = 0; i < 500; ++i) {
        ins.setParam(QStringLiteral("id"), i);
        ins.setParam(QStringLiteral("a"), i % 2 ? 0.1_dec : 0.2_dec);
        ins.setParam(QStringLiteral("f"), i % 2 ? 0.1 : 0.2);
        ins.ExecSQL();
    }
    const QVariant soma = um(QStringLiteral("SELECT SUM(A) FROM V"));
    ASSERT_TRUE(vk::isDecimal(soma));
    EXPECT_EQ(soma.value<Decimal>(), 75);
    EXPECT_EQ(soma.toString(), QStringLiteral("75"));

    Decimal programa;
    double emDouble = 0;
    Query q(*db);
    q.setSql(QStringLiteral("SELECT A, F FROM V ORDER BY ID"));
    for (q.Open(); !q.Eof(); q.Next()) {
        programa += q.Fields(0).AsDecimal();
        emDouble += q.Fields(1).AsFloat();
    }
    EXPECT_EQ(programa, soma.value<Decimal>());
    EXPECT_NE(emDouble, 75.0); // what the double sum of the same amounts drifts to
}

TEST_F(DecimalDatabaseTest, TablesAndMemoryTablesKeepAmountsExact)
{
    Table t(*db, QStringLiteral("V"));
    t.Open();
    t.Append();
    t.FieldByName(QStringLiteral("ID")).setValue(1);
    t.FieldByName(QStringLiteral("A")).setAsDecimal(0.1_dec + 0.2_dec);
    t.FieldByName(QStringLiteral("D")).setAsDecimal(99999999999999.9999_dec);
    t.FieldByName(QStringLiteral("B")).setValue(2.0005);    // a double: by its shortest text, to the column's decimals
    t.FieldByName(QStringLiteral("C")).setValue(QStringLiteral("0,1")); // a single comma, as a typed text
    t.Post();
    EXPECT_EQ(t.FieldByName(QStringLiteral("A")).AsDecimal().toString(), QStringLiteral("0.30"));
    EXPECT_EQ(t.FieldByName(QStringLiteral("B")).AsDecimal(), 2.001_dec);
    EXPECT_EQ(um(QStringLiteral("SELECT D FROM V")).value<Decimal>(), 99999999999999.9999_dec);
    EXPECT_EQ(um(QStringLiteral("SELECT C FROM V")).value<Decimal>(), 0.1_dec);
    EXPECT_EQ(t.FieldByName(QStringLiteral("A")).AsFloat(), 0.3); // code still reading doubles
    EXPECT_EQ(t.FieldByName(QStringLiteral("A")).AsString(), QStringLiteral("0.3"));

    // An in-memory table sorts and finds amounts a double cannot tell apart.
    vk::db::MemTable m;
    m.addField(QStringLiteral("V"), FieldType::Numeric, 0, 4);
    m.CreateDataSet();
    for (const Decimal& v : {99999999999999.9999_dec, 99999999999999.9998_dec, -1_dec})
        m.AppendRecord({v});
    m.setIndexFieldNames(QStringLiteral("V"));
    m.First();
    EXPECT_EQ(m.FieldByName(QStringLiteral("V")).AsDecimal(), -1);
    m.Next();
    EXPECT_EQ(m.FieldByName(QStringLiteral("V")).AsDecimal(), 99999999999999.9998_dec);
    EXPECT_TRUE(m.Locate(QStringLiteral("V"), {99999999999999.9999_dec}));
    EXPECT_EQ(m.RecNo(), 3);
    m.setFilter(QStringLiteral("V > 99999999999999.9998"));
    m.setFiltered(true);
    EXPECT_EQ(m.RecordCount(), 1);
}

TEST_F(DecimalDatabaseTest, GridsAndEditsShowAndTakeAmountsWithTheUsersSeparators)
{
    db->executeImmediate(QStringLiteral("INSERT INTO V (ID, A, D) VALUES (1, 17.5, 1234567.125)"));
    Query q(*db);
    q.setSql(QStringLiteral("SELECT ID, A, D FROM V"));
    q.Open();
    vk::ui::DataSetModel grade;
    QAbstractItemModelTester tester(&grade, QAbstractItemModelTester::FailureReportingMode::Fatal);
    grade.setDataSet(&q);
    grade.setNumberFormat(vk::ui::NumberFormat{});
    EXPECT_EQ(grade.data(grade.index(0, 1)).toString(), QStringLiteral("17,50"));
    EXPECT_EQ(grade.data(grade.index(0, 2)).toString(), QStringLiteral("1.234.567,1250"));
    EXPECT_EQ(grade.data(grade.index(0, 1), vk::ui::DataSetModel::RawValueRole).value<Decimal>(), 17.5_dec);

    Table t(*db, QStringLiteral("V"));
    vk::ui::DataBinding vinculos(&t);
    QLineEdit valor;
    vinculos.vincula(&valor, QStringLiteral("A"));
    t.Open();
    vinculos.carrega();
    EXPECT_EQ(valor.text(), QStringLiteral("17,50"));
    t.Edit();
    valor.setText(QStringLiteral("1.234,10"));
    vinculos.grava();
    t.Post();
    EXPECT_EQ(um(QStringLiteral("SELECT A FROM V")).value<Decimal>(), 1234.1_dec);
    EXPECT_EQ(vinculos.texto(&valor), QStringLiteral("1234.1"));
    // A number no column could hold is refused with the field named, never stored wrapped.
    t.Edit();
    valor.setText(QStringLiteral("99999999999999999999"));
    EXPECT_EQ(vinculos.rejeitados(), QStringList{QStringLiteral("A: '99999999999999999999' está fora da faixa dos números")});
    t.Cancel();
}

} // namespace
