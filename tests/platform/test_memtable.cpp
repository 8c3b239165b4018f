// Field conversions, filter expressions and the in-memory table.
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/db/FilterExpr.h"
#include "platform/db/MemTable.h"
#include "platform/db/VariantPeek.h"

#include <cstring>
#include <gtest/gtest.h>

#include <QHash>

using namespace vk::db;

namespace {

// A value held by a lone field of the given type (no dataset around it).
struct Holder {
    // The field made by field() points at def and value here, so a Holder has to stay alive while
    // its field is in use. The third constructor argument lets the field be written;
    // ReadOnlyFieldRefusesWrites passes false there.
    FieldDef def;
    QVariant value;
    Holder(FieldType t, QVariant v, int size = 0, int scale = 0) : def{QStringLiteral("F"), t, size, scale}, value(std::move(v)) {}
    Field field() { return Field(&def, &value, true); }
};

// Gives back the message of the DbError that f throws, so a test can compare the exact text. When
// f throws nothing the marker text comes back, which matches no expected message. An exception of
// another type is not caught and fails the test.
QString dbErrorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const DbError& e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

} // namespace

// ---------- Field ----------

TEST(FieldConversion, AsStringFollowsTheProgramsConventions)
{
    // Floats are written with up to 15 significant digits: 0.1 + 0.2 is stored as
    // 0.30000000000000004 and must read 0.3, and a third stops after fifteen 3s. 0.00001 still
    // comes out in plain digits while -1.5e-7 takes an exponent, written without plus sign or
    // padding. A DateTime at midnight drops its time, but a Time keeps its seconds even when they
    // are zero.
    const struct {
        FieldType type;
        QVariant value;
        const char* text;
    } cases[] = {
        {FieldType::Float, 1234.5, "1234.5"},
        {FieldType::Float, 0.1, "0.1"},
        {FieldType::Float, 100.0, "100"},
        {FieldType::Float, -2.25, "-2.25"},
        {FieldType::Float, 1.0 / 3, "0.333333333333333"},
        {FieldType::Float, 0.1 + 0.2, "0.3"},
        {FieldType::Float, 123456789012345.0, "123456789012345"},
        {FieldType::Float, 0.00001, "0.00001"},
        {FieldType::Float, 1e20, "1E20"},
        {FieldType::Float, -1.5e-7, "-1.5E-7"},
        {FieldType::Numeric, 12.5, "12.5"},
        {FieldType::Integer, 42, "42"},
        {FieldType::Date, QDate(2024, 3, 5), "05/03/2024"},
        {FieldType::Date, QDateTime(QDate(2024, 3, 5), QTime(10, 0)), "05/03/2024"},
        {FieldType::DateTime, QDateTime(QDate(2024, 3, 5), QTime(0, 0)), "05/03/2024"},
        {FieldType::DateTime, QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)), "05/03/2024 14:07:09"},
        {FieldType::Time, QTime(8, 30), "08:30:00"},
        {FieldType::Boolean, true, "True"},
        {FieldType::Boolean, false, "False"},
        {FieldType::String, QVariant(), ""},
    };
    for (const auto& c : cases) {
        // The declared type picks the format, not the value alone: a QDateTime at 10:00 prints
        // only its day in a Date field, while one with a time prints both parts in a DateTime
        // field.
        Holder h(c.type, c.value);
        EXPECT_EQ(h.field().AsString(), QString::fromUtf8(c.text)) << c.text;
    }
}

TEST(FieldConversion, NumbersFromAnyType)
{
    // The integer is rounded from the number read, not cut: "12.6" gives 13 and "-0,5" gives -1.
    // Empty text and null both count as zero instead of raising an error.
    const struct {
        QVariant value;
        int asInteger;
        double asFloat;
    } cases[] = {
        {2.5, 3, 2.5},          // ties round away from zero
        {-2.5, -3, -2.5},
        {2.4, 2, 2.4},
        {QStringLiteral(" 17 "), 17, 17},
        {QStringLiteral("12.6"), 13, 12.6},
        {QStringLiteral("12,6"), 13, 12.6}, // a lone comma is the decimal point
        {QStringLiteral("-0,5"), -1, -0.5},
        {QStringLiteral(""), 0, 0},
        {QVariant(), 0, 0},
        {true, 1, 1},
        {QDate(1900, 1, 1), 0, 2}, // AsFloat of a date: Delphi's serial
    };
    for (const auto& c : cases) {
        // The field is declared String for all the cases, numbers and dates included, so what is
        // tested is the conversion of the value held, whatever type the field was given.
        Holder h(FieldType::String, c.value);
        // The integer of a date is left unchecked, so the 0 in that row of the table is only a
        // filler. Its float is 2 because the serial counts days from 30 December 1899.
        if (c.value.typeId() != QMetaType::QDate) {
            EXPECT_EQ(h.field().AsInteger(), c.asInteger) << c.value.toString().toStdString();
        }
        EXPECT_DOUBLE_EQ(h.field().AsFloat(), c.asFloat) << c.value.toString().toStdString();
    }
}

TEST(FieldConversion, TextThatIsNoNumberThrows)
{
    // A comma is accepted only when it is the sole separator: "1.234,56" mixes it with a point and
    // "1,2,3" repeats it, so both are refused rather than guessed at. "inf" is listed because
    // common number parsers accept it.
    for (const char* text : {"abc", "12a", "1.234,56", "1,2,3", "--1", "inf"}) {
        Holder h(FieldType::String, QString::fromUtf8(text));
        const QString expected = QStringLiteral("'%1' não é um valor numérico válido").arg(QString::fromUtf8(text));
        // Both conversions must refuse the text with the same message, which quotes it exactly as
        // it was held.
        EXPECT_EQ(dbErrorOf([&] { h.field().AsInteger(); }), expected);
        EXPECT_EQ(dbErrorOf([&] { h.field().AsFloat(); }), expected);
    }
}

TEST(FieldConversion, DatesFromTextAndValues)
{
    // Text is read day first, with or without leading zeros and seconds, and also in ISO form. A
    // date without a time gets midnight, and empty text gives an invalid QDateTime instead of an
    // error.
    const QDateTime at(QDate(2024, 3, 5), QTime(14, 7, 9));
    const struct {
        QVariant value;
        QDateTime expected;
    } cases[] = {
        {QStringLiteral("05/03/2024 14:07:09"), at},
        {QStringLiteral("5/3/2024 14:07"), QDateTime(QDate(2024, 3, 5), QTime(14, 7))},
        {QStringLiteral("2024-03-05T14:07:09"), at},
        {QStringLiteral("05/03/2024"), QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {QDate(2024, 3, 5), QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {at, at},
        {QStringLiteral(""), QDateTime()},
    };
    for (const auto& c : cases) {
        Holder h(FieldType::String, c.value);
        EXPECT_EQ(h.field().AsDateTime(), c.expected) << c.value.toString().toStdString();
    }
    // The text is well formed but February has no day 31, so it must be refused rather than rolled
    // over into March.
    Holder h(FieldType::String, QStringLiteral("31/02/2024"));
    EXPECT_EQ(dbErrorOf([&] { h.field().AsDate(); }), QStringLiteral("'31/02/2024' não é uma data válida"));
    Holder dt(FieldType::DateTime, at);
    EXPECT_EQ(dt.field().AsDate(), QDate(2024, 3, 5));
    EXPECT_EQ(dt.field().AsTime(), QTime(14, 7, 9));
}

TEST(FieldConversion, CoerceToTheFieldsType)
{
    // Size limits the length of text and scale sets the decimals of a Numeric; the cases that pass
    // neither leave both at 0. The 50-character-style cut therefore shows only where a size is
    // given, as in the next check, which keeps 4 of 6 characters.
    const auto coerce = [](FieldType t, const QVariant& v, int size = 0, int scale = 0) {
        return Field::coerce(FieldDef{QStringLiteral("F"), t, size, scale}, v);
    };
    EXPECT_EQ(coerce(FieldType::String, QStringLiteral("ABCDEF"), 4), QVariant(QStringLiteral("ABCD")));
    // Qt holds a null and an empty QString to be equal, so this compares the text only. The next
    // check is the one that tells empty text from a null value.
    EXPECT_EQ(coerce(FieldType::String, QString()).toString(), QString());
    EXPECT_TRUE(coerce(FieldType::String, QStringLiteral("")).isValid()); // empty text stays text
    // A boolean stored in a text field becomes the one-letter flag "T", unlike AsString of a
    // Boolean field, which gives "True".
    EXPECT_EQ(coerce(FieldType::String, true), QVariant(QStringLiteral("T")));
    EXPECT_EQ(coerce(FieldType::String, 2.5), QVariant(QStringLiteral("2.5")));
    // For types other than text, blanks mean no value: the result is a null, not a zero, a false
    // or an error.
    for (FieldType t : {FieldType::Integer, FieldType::Float, FieldType::Date, FieldType::Boolean})
        EXPECT_FALSE(coerce(t, QStringLiteral("  ")).isValid());
    EXPECT_EQ(coerce(FieldType::Integer, QStringLiteral("12")), QVariant(12));
    // Neither number exists exactly in binary: 1.005 is stored slightly below itself, so rounding
    // the raw double would give 1.00. The expected 1.01 and 2.68 need the rounding to work on the
    // decimal digits as written.
    EXPECT_EQ(coerce(FieldType::Numeric, 1.005, 0, 2).toDouble(), 1.01);
    EXPECT_EQ(coerce(FieldType::Numeric, 2.675, 0, 2).toDouble(), 2.68);
    EXPECT_EQ(coerce(FieldType::Date, QStringLiteral("05/03/2024")), QVariant(QDate(2024, 3, 5)));
    EXPECT_EQ(coerce(FieldType::Boolean, QStringLiteral("S")), QVariant(true));
    EXPECT_EQ(coerce(FieldType::Boolean, QStringLiteral("F")), QVariant(false));
    EXPECT_THROW(coerce(FieldType::Boolean, QStringLiteral("talvez")), DbError);
    EXPECT_THROW(coerce(FieldType::Integer, QStringLiteral("x1")), DbError);
    // The number is valid but exceeds a 32-bit integer, and it must raise an error instead of
    // wrapping to some other value.
    EXPECT_THROW(coerce(FieldType::Integer, 1e12), DbError);
    EXPECT_THROW(coerce(FieldType::Date, QStringLiteral("99/99/2024")), DbError);
}

// The in-place answers agree with Qt's own for every kind of value the tables hold.
TEST(FieldConversion, ValuesAskedInPlaceAnswerAsQtDoes)
{
    // Exists only to give the list a pointer that is not null, next to the null one.
    int x = 0;
    // The list mixes an invalid variant, a typed one without a value, null and filled values of
    // the same types, and pointers, since these are the cases where a shortcut for null or type
    // could part from Qt's answer.
    const QList<QVariant> valores{QVariant(), QVariant(QMetaType::fromType<QString>()), QVariant(QString()), QVariant(QStringLiteral("a")),
                                  QVariant(0), QVariant(qint64(7)), QVariant(2.5), QVariant(QDate()), QVariant(QDate(2024, 3, 5)),
                                  QVariant(QByteArray()), QVariant::fromValue(vk::Decimal(3)), QVariant::fromValue<void*>(nullptr),
                                  QVariant::fromValue<void*>(&x), QVariant(true)};
    for (const QVariant& v : valores) {
        // An invalid variant has no type name, hence the substitute for the trace.
        SCOPED_TRACE(v.metaType().name() ? v.metaType().name() : "invalid");
        // The expected answers are asked of Qt at run time, not written down, so the test holds
        // the shortcut to whatever Qt itself says for these values.
        EXPECT_EQ(vk::db::peek::isNull(v), !v.isValid() || v.isNull());
        EXPECT_EQ(vk::db::peek::typeId(v), v.typeId());
        // held gives a pointer only when the variant holds exactly that type, without converting:
        // a number yields null here even though Qt could turn it into text.
        EXPECT_EQ(vk::db::peek::held<QString>(v) != nullptr, v.metaType() == QMetaType::fromType<QString>());
        if (const vk::Decimal* d = vk::db::peek::held<vk::Decimal>(v)) EXPECT_EQ(*d, v.value<vk::Decimal>());
        if (const QString* t = vk::db::peek::held<QString>(v)) EXPECT_EQ(*t, v.toString());
    }
}

TEST(FieldConversion, ReadOnlyFieldRefusesWrites)
{
    FieldDef def{QStringLiteral("F"), FieldType::Integer, 0, 0};
    QVariant v(1);
    Field f(&def, &v, false);
    EXPECT_THROW(f.setValue(2), DbError);
    // The refusal has to come before anything is stored, so the value behind the field is still
    // the old one.
    EXPECT_EQ(v, QVariant(1));
    // A field built without definition or value has nowhere to write, and must raise the usual
    // error rather than follow a null pointer.
    EXPECT_THROW(Field().setValue(1), DbError);
}

// ---------- FilterExpr ----------

namespace {

using Row = QHash<QString, QVariant>;

// Evaluates one filter against a row without a table. Names are raised to upper case before the
// lookup, so the keys of a Row must be upper case while a filter may spell them in any case. A
// name the row lacks reads as null, so a misspelt one in a case does not raise an error here.
bool filterMatches(const QString& expr, const Row& row, bool caseInsensitive = false)
{
    FilterExpr e = FilterExpr::parse(expr);
    e.setCaseInsensitive(caseInsensitive);
    return e.matches([&](const QString& name) { return row.value(name.toUpper()); });
}

} // namespace

TEST(FilterExpr, EvaluatesDelphiStyleFilters)
{
    const Row row{
        {QStringLiteral("SERIE_HD"), QStringLiteral("0A1B2C3D")},
        {QStringLiteral("MECANICO"), QStringLiteral("T")},
        {QStringLiteral("NRO_HD"), QStringLiteral("")},
        {QStringLiteral("NOME"), QStringLiteral("D'Avila Silva")},
        {QStringLiteral("CODIGO"), 7},
        {QStringLiteral("VALOR"), 10.5},
        {QStringLiteral("VIG_FINAL"), QDate(2024, 3, 5)},
        {QStringLiteral("CST02"), true},
        {QStringLiteral("OBS"), QVariant()},
    };
    // A comparison with a null is unknown, not false, which is why "not (OBS = 'x')" fails too:
    // negating unknown leaves it unknown, and an unknown result does not match. An OR with a true
    // side still matches. Comparing with the word NULL is different and acts as "is null". For
    // precedence, "CODIGO = 1 OR CODIGO = 7 AND VALOR < 0" is false or (true and false), which is
    // false; the brackets in the case after it turn it true.
    const struct {
        const char* expr;
        bool expected;
    } cases[] = {
        {"(SERIE_HD='0A1B2C3D')", true},
        {"(SERIE_HD='0a1b2c3d')", false}, // texts compare as typed
        {"Mecanico='T'", true},
        {"mecanico = 'F'", false},
        {"(Nro_HD='        ')", true}, // trailing blanks do not count
        {"NOME = 'D''Avila Silva'", true},
        {"NOME = \"D'Avila Silva\"", true},
        {"NOME like 'D''A%'", true},
        {"upper(NOME) like '%SILVA'", true},
        {"NOME not like '%X%'", true},
        {"NOME like 'D_Avila%'", true},
        {"CODIGO = 7 AND VALOR > 10", true},
        {"CODIGO <> 5", true},
        {"CODIGO = 1 OR CODIGO = 7 AND VALOR < 0", false}, // AND binds tighter than OR
        {"(CODIGO = 1 OR CODIGO = 7) AND VALOR > 0", true},
        {"CODIGO = 7 OR CODIGO = 1 AND VALOR < 0", true},
        {"NOT CODIGO = 7 OR MECANICO = 'T'", true},
        {"NOT (CODIGO = 7 OR MECANICO = 'X')", false},
        {"CODIGO in (1, 7, 9)", true},
        {"CODIGO not in (1, 9)", true},
        {"CODIGO = '7'", true},
        {"VALOR >= 10.5 and VALOR <= 10.5", true},
        {"VALOR * 2 = 21", true},
        {"CODIGO > -1", true},
        {"cst02=true", true},
        {"cst02=false", false},
        {"cst02 and Vig_final>='01/03/2024'", true},
        {"Vig_final>='06/03/2024'", false},
        {"year(Vig_final) = 2024", true},
        {"OBS is null", true},
        {"OBS is not null", false},
        {"OBS = NULL", true},
        {"OBS <> NULL", false},
        {"OBS = 'x'", false},    // a null compares to nothing
        {"OBS <> 'x'", false},
        {"not (OBS = 'x')", false},
        {"OBS = 'x' or CODIGO = 7", true},
        {"[Nro_HD] = ''", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(filterMatches(QString::fromUtf8(c.expr), row), c.expected) << c.expr;

    // The same filter is false in the table above; only the case option changes the answer, and it
    // applies to "like" as well.
    EXPECT_TRUE(filterMatches(QStringLiteral("SERIE_HD='0a1b2c3d'"), row, true));
    EXPECT_TRUE(filterMatches(QStringLiteral("nome like '%silva'"), row, true));
    // Blank text is a valid filter with no condition, not a malformed one.
    EXPECT_TRUE(FilterExpr::parse(QStringLiteral("   ")).isEmpty());
    // Each name is listed once, in order of first use and as it was typed, although "a" occurs
    // twice; brackets are removed and allow a name with a space.
    EXPECT_EQ(FilterExpr::parse(QStringLiteral("a = 1 and B > a or [c d] is null")).fieldNames(),
              (QStringList{QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("c d")}));
}

TEST(FilterExpr, MalformedFiltersThrow)
{
    // The texts break different parts of the syntax: a missing operand or bracket, an unclosed
    // quote, two conditions with nothing joining them, an unknown function, a wrong number of
    // arguments, and names or symbols that cannot be read.
    for (const char* text : {"NOME = ", "(CODIGO = 1", "CODIGO = 1)", "NOME = 'abc", "CODIGO == 1", "and CODIGO = 1",
                             "CODIGO = 1 CODIGO = 2", "foo(1)", "upper(a, b) = 'x'", "a is 1", "[a = 1", "a # 1",
                             "a in 1", "12ab = 1"}) {
        try {
            FilterExpr::parse(QString::fromUtf8(text));
            // Reaching this line means parse took the text. The failure is recorded without
            // leaving the loop, so the remaining texts are still tried.
            ADD_FAILURE() << "accepted: " << text;
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Filtro inválido \""))) << e.message().toStdString();
        }
    }
}

// ---------- MemTable ----------

namespace {

// The test framework builds a new fixture for each test, so no rows, index, filter or listener
// carry over from one test to the next.
class MemTableTest : public ::testing::Test {
protected:
    // The columns are defined first and CreateDataSet then opens the table, empty. Their order
    // matters to the tests: AppendRecord takes its values in it, and valueAt counts columns from
    // 0, so NOME is 1 and VALOR is 2.
    void SetUp() override
    {
        t.addField(QStringLiteral("CODIGO"), FieldType::Integer);
        t.addField(QStringLiteral("NOME"), FieldType::String, 20);
        t.addField(QStringLiteral("VALOR"), FieldType::Numeric, 0, 2);
        t.addField(QStringLiteral("ATIVO"), FieldType::String, 1);
        t.CreateDataSet();
    }

    // Kept out of SetUp because one test needs the table empty. The rows are chosen to collide:
    // Bruno and bruno differ only in case, ávila starts with an accent, and codes 1 and 4 share
    // the amount 10. Changing a row changes the expected lists of many tests below.
    void fill()
    {
        t.AppendRecord({1, QStringLiteral("Bruno"), 10.0, QStringLiteral("T")});
        t.AppendRecord({2, QStringLiteral("ávila"), 20.0, QStringLiteral("F")});
        t.AppendRecord({3, QStringLiteral("Carlos"), 30.0, QStringLiteral("T")});
        t.AppendRecord({4, QStringLiteral("Ana"), 10.0, QStringLiteral("T")});
        t.AppendRecord({5, QStringLiteral("bruno"), 50.0, QStringLiteral("F")});
    }

    // The CODIGO column in cursor order.
    QList<int> codes()
    {
        // Walks the visible rows with the cursor itself, so it leaves the cursor at the end; a
        // test that needs a given record must move there again afterwards.
        QList<int> out;
        for (t.First(); !t.Eof(); t.Next()) out << t.FieldByName(QStringLiteral("codigo")).AsInteger();
        return out;
    }

    MemTable t;
};

} // namespace

TEST_F(MemTableTest, AppendEditPostCancelDeleteWithState)
{
    using S = MemTable::DataSetState;
    Field nome = t.FieldByName(QStringLiteral("nome")); // taken once, follows the cursor
    EXPECT_EQ(t.State(), S::Browse);
    // On an empty table the cursor is at the start and at the end at once.
    EXPECT_TRUE(t.Eof() && t.Bof() && t.IsEmpty());
    // Outside Edit, Insert or Append there is no record being changed, so a write is refused.
    EXPECT_THROW(nome.setAsString(QStringLiteral("x")), DbError);

    t.Append();
    EXPECT_EQ(t.State(), S::Insert);
    t.FieldByName(QStringLiteral("CODIGO")).setAsInteger(1);
    nome.setAsString(QStringLiteral("Um nome longo demais para o campo"));
    t.Post();
    EXPECT_EQ(t.State(), S::Browse);
    EXPECT_EQ(nome.AsString(), QStringLiteral("Um nome longo demais")); // cut to the size
    EXPECT_EQ(t.RecordCount(), 1);

    t.Edit(); // nothing changed: moving away cancels
    EXPECT_EQ(t.State(), S::Edit);
    // This record never gets a CODIGO, which is why its code later reads as 0 in the list 1, 9, 0.
    t.Append();
    nome.setAsString(QStringLiteral("Dois"));
    t.Next(); // moving posts a modified record
    EXPECT_EQ(t.State(), S::Browse);
    EXPECT_EQ(t.RecordCount(), 2);

    t.First();
    t.Edit();
    nome.setAsString(QStringLiteral("Alterado"));
    t.Cancel();
    EXPECT_EQ(nome.AsString(), QStringLiteral("Um nome longo demais"));
    t.Append();
    t.Cancel(); // a cancelled append leaves nothing
    EXPECT_EQ(t.RecordCount(), 2);
    // After the cancelled append the cursor is back on the record it stood on before.
    EXPECT_EQ(nome.AsString(), QStringLiteral("Um nome longo demais"));

    t.Last();
    t.Insert(); // goes before the current record
    // Text given to an integer field is converted on the way in, so the code stored is the number
    // 9.
    t.FieldByName(QStringLiteral("CODIGO")).setValue(QStringLiteral("9"));
    t.Post();
    EXPECT_EQ(codes(), (QList<int>{1, 9, 0}));

    t.Last();
    t.Delete();
    // The deleted record was the last one, so the cursor falls back to the record before it.
    EXPECT_EQ(t.FieldByName(QStringLiteral("CODIGO")).AsInteger(), 9); // the neighbour
    EXPECT_THROW(t.Post(), DbError); // not editing
    // The loop has no Next because Delete already puts the cursor on the following record; moving
    // as well would skip one. It ends when the table is empty, since Eof is then true.
    for (t.First(); !t.Eof();) t.Delete();
    EXPECT_TRUE(t.IsEmpty());
    EXPECT_THROW(t.Delete(), DbError);
    t.Edit(); // on an empty table this inserts
    EXPECT_EQ(t.State(), S::Insert);
    t.Cancel();

    EXPECT_EQ(dbErrorOf([&] { t.FieldByName(QStringLiteral("NADA")); }), QStringLiteral("Campo 'NADA' não encontrado"));
    // FindField is the quiet lookup: it gives an invalid field where FieldByName throws.
    EXPECT_FALSE(t.FindField(QStringLiteral("NADA")).valid());
    t.Close();
    EXPECT_THROW(t.First(), DbError);
    // The column definitions outlive Close, so the table can be opened again without defining them
    // anew.
    t.Open();
    EXPECT_TRUE(t.IsEmpty()); // closing discards the rows
}

TEST_F(MemTableTest, NavigationFlags)
{
    fill();
    t.First();
    EXPECT_TRUE(t.Bof());
    EXPECT_FALSE(t.Eof());
    // MoveBy returns how far the cursor really went: from record 1 of 5, asking for 10 moves 4.
    // The cursor rests on the last record, and Eof is set because the move tried to pass it.
    EXPECT_EQ(t.MoveBy(10), 4);
    EXPECT_TRUE(t.Eof());
    EXPECT_EQ(t.RecNo(), 5);
    t.Prior();
    EXPECT_FALSE(t.Eof());
    EXPECT_EQ(t.RecNo(), 4);
    // From record 4 only three steps back are possible, so the result is -3 and Bof is set.
    EXPECT_EQ(t.MoveBy(-10), -3);
    EXPECT_TRUE(t.Bof());
    t.setRecNo(3);
    EXPECT_EQ(t.FieldByName(QStringLiteral("CODIGO")).AsInteger(), 3);
}

TEST_F(MemTableTest, FilterExpressionAndFunction)
{
    fill();
    t.setFilter(QStringLiteral("ATIVO='T'"));
    EXPECT_EQ(t.RecordCount(), 5); // not filtered yet
    t.setFiltered(true);
    EXPECT_EQ(codes(), (QList<int>{1, 3, 4}));

    // With filtering already on, a new text takes effect at once. AND binds first: among the "T"
    // rows only Carlos exceeds 10, and code 5 enters through the OR.
    t.setFilter(QStringLiteral("ATIVO='T' and VALOR > 10 or CODIGO = 5"));
    EXPECT_EQ(codes(), (QList<int>{3, 5}));

    // A bad filter is refused and the old one stays.
    EXPECT_THROW(t.setFilter(QStringLiteral("ATIVO = ")), DbError);
    // This text is valid syntax, so the parser alone would accept it; the table also checks the
    // names against its columns.
    EXPECT_EQ(dbErrorOf([&] { t.setFilter(QStringLiteral("SETOR = 'x'")); }), QStringLiteral("Campo 'SETOR' não encontrado"));
    EXPECT_EQ(t.Filter(), QStringLiteral("ATIVO='T' and VALOR > 10 or CODIGO = 5"));

    t.setFilter(QStringLiteral("NOME = 'BRUNO'"));
    EXPECT_TRUE(t.IsEmpty());
    // Changing the option alone filters the rows again, with no need to set the text a second
    // time.
    t.setFilterOptions(MemTable::foCaseInsensitive);
    EXPECT_EQ(codes(), (QList<int>{1, 5}));

    // The function is combined with the text, and a row must pass both: the text leaves codes 1
    // and 5, and only 5 has an amount above 20.
    t.setFilterFunction([](const MemTable& m) { return m.FieldByName(QStringLiteral("VALOR")).AsFloat() > 20; });
    EXPECT_EQ(codes(), (QList<int>{5}));
    // With the text gone the function still applies, which lets in Carlos with 30; ávila, with
    // exactly 20, stays out.
    t.setFilter(QString());
    EXPECT_EQ(codes(), (QList<int>{3, 5}));

    // A posted record the filter now hides leaves the view.
    t.First();
    // The cursor is on Carlos, the first visible row. His new amount of 1 fails the function, so
    // posting removes him from the view but not from the table, as the count of 5 below shows.
    t.Edit();
    t.FieldByName(QStringLiteral("VALOR")).setAsFloat(1);
    t.Post();
    EXPECT_EQ(codes(), (QList<int>{5}));

    t.setFiltered(false);
    EXPECT_EQ(t.RecordCount(), 5);
}

TEST_F(MemTableTest, IndexOrdersAndFindKeySearchesIt)
{
    fill();
    // The index moves Carlos from third to last place; the cursor must follow the record and not
    // stay at position 3.
    t.setRecNo(3); // Carlos
    t.setIndexFieldNames(QStringLiteral("nome;CODIGO"));
    EXPECT_EQ(t.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("Carlos")); // cursor stays
    // Case and accents do not split the order; equal names keep their codes in order.
    EXPECT_EQ(codes(), (QList<int>{4, 2, 1, 5, 3}));

    t.setIndexFieldNames(QStringLiteral("VALOR"));
    EXPECT_EQ(codes(), (QList<int>{1, 4, 2, 3, 5})); // stable on equal values

    t.setIndexFieldNames(QStringLiteral("NOME"));
    // Bruno and bruno are equal keys under this index, and the search lands on the first of them,
    // code 1.
    EXPECT_TRUE(t.FindKey({QStringLiteral("BRUNO")}));
    EXPECT_EQ(t.FieldByName(QStringLiteral("CODIGO")).AsInteger(), 1);
    EXPECT_TRUE(t.FindKey({QStringLiteral("Ávila")}));
    EXPECT_EQ(t.FieldByName(QStringLiteral("CODIGO")).AsInteger(), 2);
    // FindKey needs the whole key; a beginning of a name is not a match.
    EXPECT_FALSE(t.FindKey({QStringLiteral("Bru")}));
    EXPECT_EQ(t.FieldByName(QStringLiteral("CODIGO")).AsInteger(), 2); // stays on failure
    // Lands on the first record whose key is not below the one given: "Bu" sorts after both
    // Brunos, so that is Carlos.
    t.FindNearest({QStringLiteral("Bu")});
    EXPECT_EQ(t.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("Carlos"));

    // New and edited records take their place in the index.
    t.AppendRecord({6, QStringLiteral("Abel"), 1.0, QStringLiteral("T")});
    // Abel sorts before Ana, and the cursor goes with the new record to the top instead of staying
    // at the end where it was added.
    EXPECT_EQ(t.RecNo(), 1);
    t.Edit();
    t.FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Zeca"));
    t.Post();
    EXPECT_EQ(t.RecNo(), 6);
    EXPECT_EQ(t.FieldByName(QStringLiteral("CODIGO")).AsInteger(), 6);

    t.setIndexFieldNames(QStringLiteral("CODIGO"));
    // The search value is converted to the type of the indexed field first, so the text "4" finds
    // the number 4. Text that cannot be converted, as "x" below, simply finds nothing.
    EXPECT_TRUE(t.FindKey({QStringLiteral("4")}));
    EXPECT_EQ(t.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("Ana"));
    EXPECT_FALSE(t.FindKey({QStringLiteral("x")}));
    // Giving more values than the index has fields is an error of the caller and throws, unlike a
    // key that is not there.
    EXPECT_THROW(t.FindKey({1, 2}), DbError);
    EXPECT_THROW(t.setIndexFieldNames(QStringLiteral("NADA")), DbError);
    // An empty list drops the index and brings back the order in which the rows were added.
    // Without an index FindKey has nothing to search and throws.
    t.setIndexFieldNames(QString());
    EXPECT_EQ(codes(), (QList<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_THROW(t.FindKey({1}), DbError);
}

TEST_F(MemTableTest, LocateOptions)
{
    fill();
    // Without options the text must match whole and in case. The partial option wants the stored
    // text to begin with the key, so a key longer than the name fails although it starts with
    // Bruno. When several rows fit, the first wins: "T" with 10 fits codes 1 and 4. A value that
    // cannot be converted to the field's type finds nothing.
    const struct {
        const char* fields;
        QVariantList values;
        unsigned options;
        int code; // 0 = not found
    } cases[] = {
        {"NOME", {QStringLiteral("bruno")}, 0, 5},
        {"NOME", {QStringLiteral("BRUNO")}, 0, 0},
        {"NOME", {QStringLiteral("BRUNO")}, MemTable::loCaseInsensitive, 1},
        {"NOME", {QStringLiteral("Car")}, 0, 0},
        {"NOME", {QStringLiteral("Car")}, MemTable::loPartialKey, 3},
        {"NOME", {QStringLiteral("car")}, MemTable::loPartialKey | MemTable::loCaseInsensitive, 3},
        {"ATIVO;VALOR", {QStringLiteral("F"), 50}, 0, 5},
        {"ATIVO;VALOR", {QStringLiteral("T"), QStringLiteral("10")}, 0, 1},
        {"CODIGO", {QStringLiteral("abc")}, 0, 0},
        {"NOME", {QStringLiteral("Bruno com um nome bem longo")}, MemTable::loPartialKey, 0},
    };
    for (const auto& c : cases) {
        // Starts from the second row so that two things show: a failed search leaves the cursor on
        // code 2, and a successful one also finds code 1, which lies before the cursor.
        t.setRecNo(2);
        const bool found = t.Locate(QString::fromUtf8(c.fields), c.values, c.options);
        EXPECT_EQ(found, c.code != 0) << c.fields << " " << c.values.first().toString().toStdString();
        EXPECT_EQ(t.FieldByName(QStringLiteral("CODIGO")).AsInteger(), found ? c.code : 2);
    }
    // Two fields with a single value do not pair up, so the call throws instead of searching by
    // the first field alone.
    EXPECT_THROW(t.Locate(QStringLiteral("NOME;CODIGO"), {QStringLiteral("Ana")}), DbError);
}

TEST_F(MemTableTest, BookmarksSurviveFilterAndIndexChanges)
{
    fill();
    t.setRecNo(3);
    const MemTable::Bookmark carlos = t.bookmark();
    t.setRecNo(2);
    const MemTable::Bookmark avila = t.bookmark();

    t.setFilter(QStringLiteral("ATIVO='T'"));
    t.setFiltered(true);
    t.setIndexFieldNames(QStringLiteral("NOME"));
    EXPECT_TRUE(t.BookmarkValid(carlos));
    EXPECT_TRUE(t.gotoBookmark(carlos));
    EXPECT_EQ(t.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("Carlos"));
    EXPECT_EQ(t.RecNo(), 3); // Ana, Bruno, Carlos
    // The bookmark still names a record of the table, but one the filter hides; the jump is
    // refused and the cursor stays where it was.
    EXPECT_FALSE(t.gotoBookmark(avila)); // filtered out
    EXPECT_EQ(t.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("Carlos"));

    t.setFiltered(false);
    EXPECT_TRUE(t.gotoBookmark(avila));
    t.Delete();
    // Once its record is deleted a bookmark leads nowhere, and it must not land on the neighbour
    // that took the place.
    EXPECT_FALSE(t.gotoBookmark(avila));
}

TEST_F(MemTableTest, RawAccessAndChangeNotifications)
{
    fill();
    QList<QPair<MemTable::Change, int>> seen;
    // Plain cursor moves are left out, so the list holds only changes to the data or the view. The
    // listener refers to a local of this test while the table belongs to the fixture and lives
    // longer, so it has to be removed before the test ends.
    const int id = t.addChangeListener([&](MemTable::Change c, int row) {
        if (c != MemTable::Change::CurrentChanged) seen.append({c, row});
    });
    t.setIndexFieldNames(QStringLiteral("NOME"));
    EXPECT_EQ(t.rowCount(), 5);
    EXPECT_EQ(t.valueAt(0, 1), QVariant(QStringLiteral("Ana")));
    // Raw reads out of range give an invalid value and do not throw; rows count from 0, so with
    // five rows 5 is already past the end.
    EXPECT_FALSE(t.valueAt(5, 0).isValid());

    seen.clear();
    // Rows count from 0 here and from 1 in RecNo: after Ana and ávila, row 2 is Bruno.
    t.setCurrentRow(2); // Bruno
    t.Edit();
    t.FieldByName(QStringLiteral("VALOR")).setAsFloat(11.111);
    t.Post();
    EXPECT_EQ(t.valueAt(2, 2), QVariant(vk::Decimal::parse(QStringLiteral("11.11")))); // a Numeric field holds an exact amount
    // Setting the field sends nothing by itself; the one notice comes with the post. The amount is
    // not part of the index, so the row keeps its place and is reported as 2.
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0], qMakePair(MemTable::Change::RowChanged, 2));

    seen.clear();
    // While controls are disabled the two appends are not reported one by one; enabling them again
    // sends a single Reset, telling listeners to read everything anew.
    t.DisableControls();
    t.AppendRecord({7, QStringLiteral("Xavier"), 1.0, QStringLiteral("T")});
    t.AppendRecord({8, QStringLiteral("Yara"), 1.0, QStringLiteral("T")});
    EXPECT_TRUE(seen.isEmpty());
    t.EnableControls();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].first, MemTable::Change::Reset);

    t.removeChangeListener(id);
    seen.clear();
    t.EmptyDataSet();
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_EQ(t.rowCount(), 0);
}

// A new row takes its place in the index and stays current, however the rows grow (an edit
// after the post must reach that row, not a neighbour).
TEST(MemTableIndex, AppendedRowIsCurrentAfterPost)
{
    MemTable m;
    m.addField(QStringLiteral("tipo"), FieldType::String, 1);
    m.addField(QStringLiteral("cst"), FieldType::String, 2);
    m.addField(QStringLiteral("v"), FieldType::Numeric, 18, 2);
    m.CreateDataSet();
    m.setIndexFieldNames(QStringLiteral("tipo;cst"));
    // The keys come unsorted so that new rows land at the start, in the middle and at the end of
    // the index. Each splits into one letter and two digits, "P04" into "P" and "04", and stays
    // text so that the leading zero counts.
    for (const char* chave : {"P04", "P06", "C05", "A01", "P05", "B09", "A00", "Z99", "C01"}) {
        const QString k = QLatin1String(chave);
        // The key is not in the table yet, so the search must fail; it also runs the search over
        // the index as it stands after each earlier insertion.
        EXPECT_FALSE(m.FindKey({k.left(1), k.mid(1)}));
        m.Append();
        m.FieldByName(QStringLiteral("tipo")).setAsString(k.left(1));
        m.FieldByName(QStringLiteral("cst")).setAsString(k.mid(1));
        m.Post();
        EXPECT_EQ(m.FieldByName(QStringLiteral("tipo")).AsString() + m.FieldByName(QStringLiteral("cst")).AsString(), k);
    }
}

// Setting the index a table already has keeps the order a fresh sort gives, after appends,
// inserts in the middle, edits of the key and deletes, equal keys in the order added; the cursor
// stays on its record.
TEST(MemTableIndex, SameIndexAgainKeepsTheSortedOrder)
{
    MemTable m;
    m.addField(QStringLiteral("nome"), FieldType::String, 10);
    m.addField(QStringLiteral("n"), FieldType::Integer);
    m.CreateDataSet();
    m.setIndexFieldNames(QStringLiteral("nome"));
    int n = 0;
    for (const char* nome : {"Maçã", "banana", "ABACATE", "maca", "Banana", "caju"}) m.AppendRecord({QString::fromUtf8(nome), ++n});
    m.setRecNo(3);
    m.Insert();
    m.FieldByName(QStringLiteral("nome")).setAsString(QStringLiteral("BANANA"));
    m.FieldByName(QStringLiteral("n")).setAsInteger(++n);
    m.Post();
    ASSERT_TRUE(m.Locate(QStringLiteral("n"), {6}));
    m.Edit();
    // The key goes from "caju" to "abacate", so the post has to move the row from behind the
    // bananas up next to ABACATE.
    m.FieldByName(QStringLiteral("nome")).setAsString(QStringLiteral("abacate"));
    m.Post();
    ASSERT_TRUE(m.Locate(QStringLiteral("n"), {4}));
    m.Delete();
    // Reads the order through raw access, which leaves the cursor alone; the check that the cursor
    // stays on its record depends on that.
    const auto ordem = [&] {
        QList<int> v;
        for (int r = 0; r < m.rowCount(); ++r) v << m.valueAt(r, 1).toInt();
        return v;
    };
    ASSERT_TRUE(m.Locate(QStringLiteral("n"), {2}));
    const QList<int> mantida = ordem();
    // The same index spelled in another case; it must count as the one already set.
    m.setIndexFieldNames(QStringLiteral("NOME"));
    EXPECT_EQ(ordem(), mantida);
    EXPECT_EQ(m.FieldByName(QStringLiteral("n")).AsInteger(), 2);
    // Sorting by another column first makes the next call sort for real, which gives an
    // independent order to compare with the one kept up to date.
    m.setIndexFieldNames(QStringLiteral("n"));
    m.setIndexFieldNames(QStringLiteral("nome"));
    EXPECT_EQ(ordem(), mantida); // sorted again from scratch
    // Six rows were appended, one inserted and one deleted.
    EXPECT_EQ(ordem().size(), 6);
}

// Fields read the current record where it is kept: taken once, they follow every move, the rows
// growing past their storage, an insert in the middle, the current row deleted, an edit (the
// stored row unchanged until Post) and a filter function reading the candidate; a closed table
// reads nulls. Names as Latin-1 bytes find the same columns, in any case.
TEST(MemTableCursor, HeldFieldsFollowTheCurrentRecord)
{
    MemTable m;
    m.addField(QStringLiteral("n"), FieldType::Integer);
    m.addField(QStringLiteral("nome"), FieldType::String, 10);
    // Both fields are taken before the table is opened, and they serve through the whole test
    // without being looked up again.
    Field n = m.FieldByName(QStringLiteral("n"));
    Field nome = m.FieldByName(QLatin1String("NOME"));
    EXPECT_TRUE(nome.IsNull()); // closed: no record
    m.CreateDataSet();
    EXPECT_TRUE(n.IsNull()); // empty
    // Enough rows to make their storage grow several times, so a field that remembered an old
    // address would be caught.
    for (int i = 1; i <= 200; ++i) {
        m.AppendRecord({i, QStringLiteral("r%1").arg(i)});
        ASSERT_EQ(n.AsInteger(), i);
    }
    int soma = 0;
    for (m.First(); !m.Eof(); m.Next()) soma += n.AsInteger();
    EXPECT_EQ(soma, 200 * 201 / 2);

    m.setRecNo(100);
    m.Insert(); // before row 100, moving every later row
    // The new record is current at once and has no values yet, so the held field reads null and
    // not the value of row 100.
    EXPECT_TRUE(n.IsNull());
    m.FieldByName(QLatin1String("n")).setAsInteger(1000);
    m.Post();
    EXPECT_EQ(n.AsInteger(), 1000);
    // The inserted record took position 100, which puts the old row 100 right after it.
    m.Next();
    EXPECT_EQ(nome.AsString(), QStringLiteral("r100"));

    m.Edit();
    nome.setAsString(QStringLiteral("novo"));
    EXPECT_EQ(nome.AsString(), QStringLiteral("novo"));
    EXPECT_EQ(m.valueAt(m.currentRow(), 1).toString(), QStringLiteral("r100")); // stored at Post
    m.Post();
    EXPECT_EQ(m.valueAt(m.currentRow(), 1).toString(), QStringLiteral("novo"));
    m.Edit();
    nome.setAsString(QStringLiteral("desfeito"));
    m.Cancel();
    EXPECT_EQ(nome.AsString(), QStringLiteral("novo"));

    // The cursor is on the old row 100, renamed by now, so the record that follows it is r101.
    m.Delete(); // the held fields read the neighbour
    EXPECT_EQ(nome.AsString(), QStringLiteral("r101"));
    m.Last();
    // Removes the record with 200, and 100 went with the delete before. That is why the filter
    // below finds only three multiples of 50.
    m.Delete();
    EXPECT_EQ(n.AsInteger(), 199);

    // The filter function reads each candidate through a field taken before; the cursor then
    // stands on the first record that passes.
    m.setFilterFunction([&](const MemTable& t) {
        EXPECT_THROW(t.FieldByName(QLatin1String("n")).setAsInteger(0), DbError); // read-only
        // During filtering the held field reads the row being tested and not the cursor's record;
        // otherwise all the rows would get the same answer.
        return n.AsInteger() % 50 == 0;
    });
    m.setFiltered(true);
    EXPECT_EQ(m.RecordCount(), 3); // 50, 1000 and 150, in the order added
    EXPECT_EQ(n.AsInteger(), 50);
    EXPECT_EQ(dbErrorOf([&] { m.FieldByName(QLatin1String("nada")); }), QStringLiteral("Campo 'nada' não encontrado"));
    // A name read from a buffer that later holds another name finds each its own column.
    char nomeCampo[8] = "n";
    EXPECT_EQ(m.FieldByName(QLatin1String(nomeCampo)).AsInteger(), 50);
    // The address stays the same and only the text changes, so a lookup that recognised names by
    // address alone would return the wrong column.
    std::strcpy(nomeCampo, "nome");
    EXPECT_EQ(m.FieldByName(QLatin1String(nomeCampo)).AsString(), QStringLiteral("r50"));
    std::strcpy(nomeCampo, "nada");
    // A name that matches no column must fail even though the same buffer has just found two.
    EXPECT_THROW(m.FieldByName(QLatin1String(nomeCampo)), DbError);

    m.Close();
    // A held field outlives the closing of the table: reading it gives null, while writing to it
    // throws.
    EXPECT_TRUE(n.IsNull());
    EXPECT_THROW(nome.setAsString(QStringLiteral("x")), DbError);
}
