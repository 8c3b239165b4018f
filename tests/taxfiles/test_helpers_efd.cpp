// The EFD writer helpers: the two number formats, the field read back from a line, the ICMS
// situation written, the CFOP lists, the nature-of-revenue test, the freight apportionment, the
// progress count, the layout versions in force, the exact base routines they stand on, the
// writer's work tables and the unit names kept in the fiscal database.
#include <tests/support/EstruturaSped.h>
#include "base/frmfuncvkq.h"
#include "data/dtmNFE.h"
#include "platform/db/MemTable.h"
#include "taxfiles/writers/rules/AuxiliaresEfd.h"
#include "taxfiles/writers/rules/RegrasDocumentoFiscal.h"
#include "taxfiles/writers/rules/TabelasTrabalhoEfd.h"
#include "tests/support/BusinessFixture.h"

#include <gtest/gtest.h>

using namespace vk::efd;
using vk::Decimal;

// GoogleTest finds this overload by argument-dependent lookup, and QString lives in the global
// namespace. Moved into the unnamed namespace below, it would no longer be found, and failures
// would not show the string as quoted text.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {
// Amounts enter as text so that they are exact decimals; a double literal such as 0.135 would
// already be off before any rounding is tested.
Decimal d(const char* texto) { return Decimal::parse(QLatin1String(texto)); }
} // namespace

TEST(AuxiliaresEfd, NumberFormatsOfTheFiles)
{
    // Trailing zeros go, the comma replaces the point and the sign stays, without thousands
    // separators or an exponent: 17.50 gives 17,5 and 0.00005 gives 0,00005. The sum of 0.1 and
    // 0.2 must read exactly 0,3.
    struct {
        Decimal valor;
        const char* esperado;
    } sped[] = {{Decimal(10), "10"},        {d("10.5"), "10,5"},         {Decimal(0), "0"},     {d("-3.25"), "-3,25"},
                {d("0.1") + d("0.2"), "0,3"}, {d("1234567.5"), "1234567,5"}, {d("17.50"), "17,5"}, {d("0.00005"), "0,00005"}};
    for (const auto& c : sped)
        EXPECT_EQ(vlr_sped(c.valor), QLatin1String(c.esperado)) << c.esperado;

    // The length of the mask sets the decimals, so "000" turns 10 into 10,000. When both
    // separators occur, the last one is the decimal mark. Exact halves go to the even digit: 2,125
    // becomes 2,12 while 0,135 becomes 0,14. The sign is dropped, so -3.456 comes out as 3,46, and
    // empty text counts as zero.
    struct {
        const char* texto;
        const char* mascara;
        const char* esperado;
    } fixos[] = {{"1.234,5", "00", "1234,50"}, {"1,234.56", "00", "1234,56"}, {"", "00", "0,00"},     {"7", "", "7"},
                 {"-3.456", "00", "3,46"},     {" 2,125 ", "00", "2,12"},     {"10", "000", "10,000"}, {"0,135", "00", "0,14"}};
    for (const auto& c : fixos)
        EXPECT_EQ(FtDc(QLatin1String(c.texto), QLatin1String(c.mascara)), QLatin1String(c.esperado)) << c.texto;
    // An amount at fixed decimals reads as FtDc of its own text.
    struct {
        // The same halves-to-even rounding applies to a Decimal, down to zero places, where 7.5
        // becomes 8 without a comma.
        Decimal valor;
        int casas;
        const char* esperado;
    } casas[] = {{d("1234.5"), 2, "1234,50"}, {d("-3.456"), 2, "3,46"}, {d("2.125"), 2, "2,12"}, {d("0.135"), 2, "0,14"},
                 {Decimal(10), 3, "10,000"},  {Decimal(0), 2, "0,00"},   {d("0.05"), 2, "0,05"},  {d("7.5"), 0, "8"}};
    for (const auto& c : casas) {
        EXPECT_EQ(casasSped(c.valor, c.casas), QLatin1String(c.esperado)) << c.esperado;
        // The mask is built from as many zeros as there are places, so zero places means an empty
        // mask. This ties the two formatters together: a change to the rounding of one has to be
        // made in the other.
        EXPECT_EQ(casasSped(c.valor, c.casas), FtDc(c.valor.toString(), QString(c.casas, QLatin1Char('0')))) << c.esperado;
    }

    EXPECT_EQ(flt(QStringLiteral("1234,56")), d("1234.56"));
    // A null string reads as zero, whereas text with a stray letter throws instead of quietly
    // turning into an amount.
    EXPECT_EQ(flt(QString()), Decimal(0));
    EXPECT_THROW(flt(QStringLiteral("1,2x")), vk::DecimalError);

    // The label goes to upper case and the pipe inside the value becomes a slash, since a pipe
    // separates fields in the written line. With a length of 4 the value comes out cut and without
    // outer blanks, followed by the given separator.
    EXPECT_EQ(Sp(QStringLiteral("nome"), QStringLiteral(" A|B cortado"), QStringLiteral("|"), 4), QStringLiteral("NOME = A/B|"));
    // Length 0 means no cut, and the blanks around the value stay.
    EXPECT_EQ(Sp(QStringLiteral("x"), QStringLiteral(" livre "), QString(), 0), QStringLiteral("X =  livre "));
}

TEST(AuxiliaresEfd, FieldsOfAWrittenLine)
{
    // Fields count from 1, the record code being field 1. The last field is found even without its
    // closing pipe, and an index of 0 or past the end gives an empty string, just as an empty
    // field does. A caller therefore cannot tell a missing field from an empty one.
    struct {
        const char* linha;
        int n;
        const char* esperado;
    } casos[] = {{"|M200|1,5|2|", 2, "1,5"}, {"|0200|X|", 1, "0200"}, {"|M200|1,5|2|", 3, "2"}, {"|M200|1,5|2", 3, "2"},
                 {"|M200|1,5|2|", 0, ""},    {"|M200|1,5|2|", 5, ""}, {"|C100||9|", 2, ""}};
    for (const auto& c : casos)
        EXPECT_EQ(ExtraiCodigoLinha(QLatin1String(c.linha), c.n), QLatin1String(c.esperado)) << c.linha << " " << c.n;
}

TEST(AuxiliaresEfd, IcmsSituationWritten)
{
    // Four digits are an origin digit followed by a three-digit code. Codes 500 and 300 become 60
    // and 40 behind the origin, so 1500 gives 160; the other four-digit cases lose the origin, so
    // 2900 gives 900. A three-digit code passes unchanged, and empty stays empty.
    struct {
        const char* cst;
        const char* esperado;
    } casos[] = {{"0101", "101"}, {"0500", "060"}, {"060", "060"}, {"0102", "102"}, {"0300", "040"},
                 {"2900", "900"}, {"1201", "201"}, {"1500", "160"}, {"0203", "203"}, {"", ""}};
    for (const auto& c : casos)
        EXPECT_EQ(ConvCst_Icms(QLatin1String(c.cst)), QLatin1String(c.esperado)) << c.cst;
}

TEST(AuxiliaresEfd, CfopListsCompareByDigits)
{
    ListasCfop l;
    // The list lines are free text as a user may type them: a dot, a description and a blank line
    // must not disturb the match, and the code asked for may carry a dot too.
    l.s_p_c_ExcluiBC_C190 = {QStringLiteral("5.102 venda"), QStringLiteral(""), QStringLiteral("6102")};
    l.s_p_c_Nao_gera_PC = {};
    l.memoCfopExcecaoPC = {QStringLiteral("1.949")};
    EXPECT_TRUE(l.cfop_com_exlusao_BC_C190(QStringLiteral("5102")));
    EXPECT_TRUE(l.cfop_com_exlusao_BC_C190(QStringLiteral("6.102")));
    EXPECT_FALSE(l.cfop_com_exlusao_BC_C190(QStringLiteral("5405")));
    EXPECT_FALSE(l.cfop_com_exlusao_BC_C190(QString())); // an empty CFOP never meets the empty line
    EXPECT_FALSE(l.cfop_Nao_gera_PC(QStringLiteral("5102")));
    // The built-in credit list is static and does not depend on the lists set above. Its size is
    // pinned so that a line lost or added by accident shows up.
    EXPECT_EQ(ListasCfop::memoCfopCreditoPC().size(), 73);
    EXPECT_TRUE(l.cfop_da_direito_a_Credito(QStringLiteral("3102"))); // the fixed line carries a blank
    // 1949 gives credit even though it stands in the exception list set above.
    EXPECT_TRUE(l.cfop_da_direito_a_Credito(QStringLiteral("1949")));
    EXPECT_FALSE(l.cfop_da_direito_a_Credito(QStringLiteral("5102")));
}

TEST(AuxiliaresEfd, NatureOfRevenue)
{
    // Item 7 has a usable nature, 101, and item 8 has 999. Item 9, asked for below, is absent.
    vk::db::MemTable p;
    p.addField(QStringLiteral("cod_item"), vk::db::FieldType::Integer);
    p.addField(QStringLiteral("cod_nat_rec"), vk::db::FieldType::Integer);
    p.CreateDataSet();
    p.AppendRecord({7, 101});
    p.AppendRecord({8, 999});
    // For CST 4 and 5 a nature from 1 to 998 passes, while 0, 999 and -5 fail. The value -100
    // means the nature is looked up by item in the table: item 7 passes with 101, item 8 fails
    // with 999 and item 9 fails because it has no row. CST 6 passes even with 999, and so does a
    // call with the first flag off.
    struct {
        bool pc;
        int cst;
        const char* item;
        int nat;
        bool esperado;
    } casos[] = {{true, 4, "1", 999, false}, {true, 6, "1", 999, true}, {true, 4, "1", 1, true},    {true, 5, "1", 998, true},
                 {true, 5, "1", 0, false},   {true, 4, "7", -100, true}, {true, 4, "8", -100, false}, {true, 4, "9", -100, false},
                 {true, 4, "1", -5, false},  {false, 4, "1", 999, true}};
    for (const auto& c : casos)
        EXPECT_EQ(testaNaturezaDeReceita(c.pc, c.cst, QLatin1String(c.item), c.nat, p), c.esperado)
            << c.cst << " " << c.item << " " << c.nat;
}

namespace {
struct Nota {
    vk::db::MemTable c100, c170;
    Nota()
    {
        for (const char* f : {"vl_merc", "vl_frt", "vl_seg", "vl_out_da", "vl_desc", "aliq_icms_not"})
            c100.addField(QLatin1String(f), vk::db::FieldType::Numeric, 15, 2);
        c170.addField(QStringLiteral("vl_item"), vk::db::FieldType::Numeric, 15, 2);
        c100.CreateDataSet();
        c170.CreateDataSet();
    }
    void nota(const char* merc, const char* frete, const char* aliq)
    {
        // The values follow the order in which the fields were added. Insurance, other expenses
        // and discount are zero, so the expected shares come from the freight alone.
        c100.AppendRecord({d(merc).toString(), d(frete).toString(), 0, 0, 0, d(aliq).toString()});
    }
    void item(const char* v) { c170.AppendRecord({d(v).toString()}); }
};
} // namespace

TEST(AuxiliaresEfd, FreightSharedOverTheItems)
{
    Nota n;
    n.nota("300.00", "10.00", "18");
    RateioNota r;
    // ACUMULA has to come before the first CALCULA: it loads the note's freight into r, and the
    // later calls take their shares out of that balance.
    Rateio_de_frete(r, QStringLiteral("ACUMULA"), n.c100, n.c170, true);
    Decimal total;
    for (int i = 0; i < 3; ++i) {
        n.item("100.00");
        Rateio_de_frete(r, QStringLiteral("CALCULA"), n.c100, n.c170, true);
        // The factor is 100 / 300 kept to six places. Freight of 10.00 times it gives 3.33, and 18
        // percent of 3.33 is 0.5994, written as 0.60.
        EXPECT_EQ(r.Fator, d("0.333333"));
        EXPECT_EQ(r.FreteItem, d("3.33")); // the last item too: its share, not the remainder
        EXPECT_EQ(r.BaseIcmsDespesas, d("3.33"));
        EXPECT_EQ(r.IcmsDespesas, d("0.60"));
        total = total + r.FreteItem;
    }
    EXPECT_EQ(total, d("9.99"));
    // Three shares of 3.33 leave one cent of the 10.00 undistributed, because ItensRestantes was
    // not set for this note.
    EXPECT_EQ(r.SaldoFrete, d("0.01"));

    // With the switch off (every generation run) no ICMS is added; the PIS/COFINS base still is.
    Rateio_de_frete(r, QStringLiteral("CALCULA"), n.c100, n.c170, false);
    EXPECT_EQ(r.BaseIcmsDespesas, Decimal(0));
    EXPECT_EQ(r.IcmsDespesas, Decimal(0));
    Rateio_de_frete(r, QStringLiteral("PC_CALCULA"), n.c100, n.c170, false);
    EXPECT_EQ(r.BaseIcmsDespesas, d("3.33"));
    EXPECT_EQ(r.IcmsDespesas, Decimal(0));

    // A caller that knows the document's items: the last one takes what is left.
    Nota u;
    u.nota("300.00", "10.00", "18");
    RateioNota ru;
    Rateio_de_frete(ru, QStringLiteral("ACUMULA"), u.c100, u.c170, false);
    // Set after ACUMULA and before the first CALCULA, this count lets the routine recognise the
    // last item, which then gets 10.00 - 3.33 - 3.33 = 3.34 and brings the balance to zero.
    ru.ItensRestantes = 3;
    QStringList partes;
    for (int i = 0; i < 3; ++i) {
        u.item("100.00");
        Rateio_de_frete(ru, QStringLiteral("CALCULA"), u.c100, u.c170, false);
        partes << ru.FreteItem.toString();
    }
    EXPECT_EQ(partes, (QStringList{"3.33", "3.33", "3.34"}));
    EXPECT_EQ(ru.SaldoFrete, Decimal(0));

    // A note without goods value: factor 0 and no shares.
    Nota z;
    // The goods value is the divisor of the factor, so zero must be caught before dividing,
    // although the item itself is worth 50.00.
    z.nota("0", "10.00", "18");
    z.item("50.00");
    RateioNota rz;
    Rateio_de_frete(rz, QStringLiteral("ACUMULA"), z.c100, z.c170, true);
    Rateio_de_frete(rz, QStringLiteral("CALCULA"), z.c100, z.c170, true);
    EXPECT_EQ(rz.Fator, Decimal(0));
    EXPECT_EQ(rz.FreteItem, Decimal(0));
    EXPECT_EQ(rz.IcmsDespesas, Decimal(0));
    // An unknown mode changes nothing.
    rz.FreteItem = Decimal(5);
    // The mode is compared with case: lower-case "calcula" is unknown, and the 5 placed in
    // FreteItem beforehand shows that nothing was written.
    Rateio_de_frete(rz, QStringLiteral("calcula"), z.c100, z.c170, true);
    EXPECT_EQ(rz.FreteItem, Decimal(5));
}

TEST(AuxiliaresEfd, LayoutVersionsInForce)
{
    EXPECT_EQ(versaoFiscalVigente(QDate(2019, 6, 1)), QStringLiteral("013"));
    // A version can change in the middle of a year: June 2012 is still 005 and July is 006.
    EXPECT_EQ(versaoFiscalVigente(QDate(2012, 6, 1)), QStringLiteral("005"));
    EXPECT_EQ(versaoFiscalVigente(QDate(2012, 7, 1)), QStringLiteral("006"));
    EXPECT_EQ(versaoFiscalVigente(QDate(2024, 1, 1)), QStringLiteral("018"));
    EXPECT_EQ(versaoFiscalVigente(QDate(2026, 12, 1)), QStringLiteral("020"));
    // A month before the first known layout gives an empty string, not the oldest version.
    EXPECT_EQ(versaoFiscalVigente(QDate(2008, 12, 1)), QString());
    EXPECT_EQ(versaoContribuicoesVigente(QDate(2026, 12, 1)), QStringLiteral("006"));
    // Every month against the Guias' table of versions by period packaged with the tests.
    for (QDate mes(2009, 1, 1); mes <= QDate(2027, 12, 1); mes = mes.addMonths(1)) {
        // Adding a layout version means updating both the rule and the packaged table, otherwise
        // this loop fails at the first month where they differ.
        EXPECT_EQ(versaoFiscalVigente(mes), vk::test::sped::versaoDoPeriodo(vk::test::sped::TipoEfd::IcmsIpi, mes)) << mes.toString().toStdString();
        const QString pc = vk::test::sped::versaoDoPeriodo(vk::test::sped::TipoEfd::Contribuicoes, mes);
        EXPECT_EQ(versaoContribuicoesVigente(mes), pc) << mes.toString().toStdString();
    }
    EXPECT_EQ(versaoContribuicoesVigente(QDate(2019, 6, 1)), QStringLiteral("005"));
    EXPECT_EQ(versaoContribuicoesVigente(QDate(2018, 12, 1)), QString());
}

TEST(BaseExata, TextsAndPisCofinsCheckOnDecimals)
{
    EXPECT_EQ(FloatParaTextoPonto(d("1234.50")), QStringLiteral("1234.5"));
    EXPECT_EQ(FloatParaTextoVirgula(d("-0.05")), QStringLiteral("-0,05"));
    EXPECT_EQ(FloatParaTextoVirgula(d("0.1") + d("0.2")), QStringLiteral("0,3"));
    // The number of places comes first. The exact half 0.125 goes to the even digit, giving 0.12
    // and not 0.13.
    EXPECT_EQ(ArredondaCasas(2, d("0.125")), d("0.12"));
    // CST 50 and 56 need a base above zero and the rates of the regime: 1.65 and 7.60 for regime
    // 1, 0.65 and 3 for regime 2; regime 9 fails. CST 70 passes with zero rates, while 73 fails
    // with a PIS rate of 0.65. CST 01 passes whatever the rates, even with no base.
    struct {
        const char* cst;
        const char* regime;
        const char* base;
        const char* pis;
        const char* cofins;
        bool esperado;
    } casos[] = {{"50", "1", "100", "1.65", "7.60", true},  {"50", "1", "100", "1.65", "7.61", false},
                 {"56", "2", "100", "0.65", "3", true},     {"50", "1", "0", "1.65", "7.6", false},
                 {"50", "9", "100", "1.65", "7.6", false},  {"70", "1", "10", "0", "0", true},
                 {"73", "1", "10", "0.65", "0", false},     {"01", "1", "0", "9", "9", true}};
    for (const auto& c : casos) {
        EXPECT_EQ(ValidaCstPisCofins(QLatin1String(c.cst), QLatin1String(c.regime), d(c.base), d(c.pis), d(c.cofins)), c.esperado)
            << c.cst << " " << c.pis << " " << c.cofins;
        // The double form answers alike.
        EXPECT_EQ(ValidaCstPisCofins(QLatin1String(c.cst), QLatin1String(c.regime), d(c.base).toDouble(), d(c.pis).toDouble(),
                                     d(c.cofins).toDouble()),
                  c.esperado);
    }
    // A CST that is not a number throws instead of answering false, so callers must expect the
    // exception.
    EXPECT_THROW(ValidaCstPisCofins(QStringLiteral("A1"), QStringLiteral("1"), Decimal(1), Decimal(1), Decimal(1)),
                 vk::core::ConversionError);
}

namespace {
class TabelasEfd : public vk::test::BusinessFixture {
protected:
    // Returns one string per row, its columns joined by a pipe, which is the form the expectations
    // below compare.
    QStringList fiscal(const QString& sql) { return linhasEm(*nfe, sql); }
};
} // namespace

TEST_F(TabelasEfd, WorkTablesAreMadeOnlyWhereMissing)
{
    nfe->dtmConectBanco(true);
    // A database built at the current version has them all.
    EXPECT_EQ(CreateTableTmp(*nfe), 0);
    // An older one lacks the unit names and a column: only those are made.
    nfe->dtbNFE.executeImmediate(QStringLiteral("DROP TABLE UNIDADE_MEDIDA"));
    // Firebird applies structure changes at commit, so each one is committed before the next step
    // relies on it. The commit ends the transaction, hence the new start.
    ASSERT_TRUE(nfe->ibtNFE.commit());
    nfe->ibtNFE.start();
    nfe->dtbNFE.executeImmediate(QStringLiteral("ALTER TABLE EFDPC170 DROP COD_EST"));
    ASSERT_TRUE(nfe->ibtNFE.commit());
    nfe->ibtNFE.start();
    // The return value counts what was created: one table and one column.
    EXPECT_EQ(CreateTableTmp(*nfe), 2);
    EXPECT_EQ(fiscal(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'EFDPC170' "
                                    "AND RDB$FIELD_NAME = 'COD_EST'")),
              QStringList{QStringLiteral("1")});
    // A second run finds nothing missing, so the routine can be repeated on the same database.
    EXPECT_EQ(CreateTableTmp(*nfe), 0);
}

TEST_F(TabelasEfd, UnitNamesAreAskedOnceAndCancellingStopsTheRun)
{
    nfe->dtmConectBanco(true);
    QStringList perguntas;
    // Null, blanks only and a real name: the first two both count as empty, so the prompt must
    // appear three times.
    std::vector<std::optional<QString>> respostas = {QString(), QStringLiteral("  "),
                                                     QStringLiteral("Quilograma com um nome longo de mais de trinta letras")};
    // Hands out the queued answers in order and records each prompt. The queue holds exactly one
    // answer per expected question.
    auto pergunta = [&](const QString& p) -> std::optional<QString> {
        perguntas << p;
        auto r = respostas.front();
        respostas.erase(respostas.begin());
        return r;
    };
    // An empty name asks again; the typed name comes back whole and is kept cut to 30.
    EXPECT_EQ(NomeDaUnidade(*nfe, QStringLiteral("KG"), pergunta), QStringLiteral("Quilograma com um nome longo de mais de trinta letras"));
    EXPECT_EQ(perguntas, QStringList(3, QStringLiteral("Apelido: KG")));
    // The stored name ends after the 30th character, the "d" of "de". The later lookup returns
    // this shortened form, so the first call and the following ones give different texts for the
    // same unit.
    EXPECT_EQ(fiscal(QStringLiteral("SELECT APE_UNI, NOM_UNI FROM UNIDADE_MEDIDA")),
              QStringList{QStringLiteral("KG|Quilograma com um nome longo d")});
    // Known now: no question.
    EXPECT_EQ(NomeDaUnidade(*nfe, QStringLiteral("KG"), nullptr), QStringLiteral("Quilograma com um nome longo d"));
    // "Cancelar" stops the run and keeps nothing.
    auto cancela = [&](const QString&) -> std::optional<QString> { return std::nullopt; };
    // No value at all means cancelled, unlike an empty string, which repeats the question. The
    // exception leaves before anything is stored, so the count stays at the one row for KG.
    EXPECT_THROW(NomeDaUnidade(*nfe, QStringLiteral("CAIXA COM 12 UN"), cancela), GeracaoCancelada);
    EXPECT_EQ(fiscal(QStringLiteral("SELECT COUNT(*) FROM UNIDADE_MEDIDA")), QStringList{QStringLiteral("1")});
}

// The decisions every tax file of a month takes alike (taxfiles/writers/rules/RegrasDocumentoFiscal.h).
TEST(RegrasDocumentoFiscal, DocumentsOwnIcmsAdjustmentCodesAndEntrySituations)
{
    using namespace vk::efd;
    // The emitter's states: never authorised (0, 1) is no document; the others with their COD_SIT;
    // a state closed (6) or left at 1 by a denial (110, 301, 302) is a denied document, 04.
    const struct {
        // The result code matters as well as the status: status 1 is no document with 204 but a
        // denied one with 301, and status 6 is 02 with 135 or 998 but 04 with 110 or 302.
        int status, resultado;
        bool existe;
        const char* codSit;
    } estados[] = {{0, 0, false, ""},  {1, 0, false, ""},   {1, 204, false, ""}, {2, 100, true, "00"}, {3, 0, true, "00"},
                   {5, 0, true, "00"}, {6, 135, true, "02"}, {6, 998, true, "02"}, {6, 302, true, "04"}, {6, 110, true, "04"},
                   {1, 301, true, "04"}, {7, 0, true, "05"}, {8, 0, false, ""}};
    for (const auto& c : estados) {
        EXPECT_EQ(existeParaOFisco(c.status, c.resultado), c.existe) << c.status << "/" << c.resultado;
        // A pair that is no document gives an empty code, so both functions must agree on which
        // documents exist.
        EXPECT_EQ(codSitEfd(situacaoEletronica(c.status, c.resultado)), QLatin1String(c.codSit)) << c.status << "/" << c.resultado;
    }
    // Code 01 comes from the second argument; none of the pairs above produces it.
    EXPECT_EQ(codSitEfd(3, true), QStringLiteral("01"));
    // Own ICMS: a Simples Nacional company (CRT 1) neither debits nor credits; an ST purchase for
    // resale (x403) gives no credit to anyone.
    const struct {
        // The debit depends on the CRT alone, the credit on the CFOP too. For CRT 3, 1.403 and
        // 2403 lose the credit, with or without the dot, while 5403 and 1411 keep it.
        int crt;
        const char* cfop;
        bool debita, credita;
    } icms[] = {{1, "1102", false, false}, {1, "1403", false, false}, {2, "1102", true, true}, {3, "1102", true, true},
                {3, "1.403", true, false},  {3, "2403", true, false},  {3, "5403", true, true}, {3, "1411", true, true}};
    for (const auto& c : icms) {
        EXPECT_EQ(debitaIcmsProprio(c.crt), c.debita) << c.crt;
        EXPECT_EQ(creditaIcmsProprio(c.crt, QLatin1String(c.cfop)), c.credita) << c.crt << " " << c.cfop;
    }
    // Adjustment codes of the shop's own state only.
    EXPECT_TRUE(codigoDoEstado(QStringLiteral("RS"), QStringLiteral("RS052999")));
    // The first two letters of the code are compared with the state, ignoring the case of the
    // state; an empty state matches no code.
    EXPECT_FALSE(codigoDoEstado(QStringLiteral("SP"), QStringLiteral("RS052999")));
    EXPECT_TRUE(codigoDoEstado(QStringLiteral("sp"), QStringLiteral("SP000207")));
    EXPECT_FALSE(codigoDoEstado(QString(), QStringLiteral("RS052999")));
    // An entry line in its entry situation, whatever the exit nature said.
    const int entradas[][2] = {{1, 70}, {4, 70}, {5, 75}, {6, 73}, {7, 71}, {8, 74}, {9, 72}, {49, 98}, {50, 50}, {70, 70}, {99, 99}, {0, 0}};
    // Exit situations are translated, for example 6 to 73 and 49 to 98. The entry situations 50,
    // 70 and 99 come back unchanged, so applying the rule twice does no harm to them, and 0 stays
    // 0.
    for (const auto& c : entradas) EXPECT_EQ(cstPcEntrada(c[0]), c[1]) << c[0];
}
