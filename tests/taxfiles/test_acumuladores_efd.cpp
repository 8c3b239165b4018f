// What the document writers add up for the later registers: the 0111 revenue split, the revenue
// without contribution per situation and nature, and the credit-base details.
#include "platform/db/MemTable.h"
#include "taxfiles/sped/rules/RegistrosSped.h"
#include "taxfiles/writers/rules/AcumuladoresEfd.h"

#include <gtest/gtest.h>

using namespace vk::efd;
using vk::Decimal;

// GoogleTest finds this by argument-dependent lookup when an assertion fails, and so prints a
// QString as quoted text instead of as a container of characters. It has to stay in the global
// namespace, where QString lives.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {
// Amounts start as text so that values such as 0.1 are exact and never pass through a double.
Decimal d(const char* texto) { return Decimal::parse(QLatin1String(texto)); }

// Adds an item to the 0200 set, where LoadNatureza_da_Receita looks up the nature. A natureza of 0
// stands for an item without one.
void item0200(RegistrosSped& r, const char* codigo, int natureza) {
    r.tblB_0200.Append();
    r.tblB_0200.FieldByName(QStringLiteral("cod_Item")).setAsString(QLatin1String(codigo));
    r.tblB_0200.FieldByName(QStringLiteral("cod_nat_rec")).setAsInteger(natureza);
    r.tblB_0200.Post();
}

// The rows of a set as "a|b|c" in its current order.
QStringList linhas(vk::db::MemTable& t, const QStringList& campos) {
    // Rows come out in the order of the set's active index, so the expected lists below depend on
    // it as well as on the values.
    QStringList out;
    for (t.First(); !t.Eof(); t.Next()) {
        QStringList v;
        for (const QString& c : campos)
            v << t.FieldByName(c).AsString();
        out << v.join(QLatin1Char('|'));
    }
    return out;
}
} // namespace

TEST(AcumuladoresEfd, RevenueSplitOf0111)
{
    // Situation, PIS rate, COFINS rate and amount, kept as text until d parses them.
    struct Caso {
        const char *cst, *pis, *cofins, *valor;
    };
    // 1,000.00 taxed non-cumulative, 200.00 not taxed, 300.00 cumulative: 1000|200|0|300|1500.
    Receita0111 r;
    // All three calls add to the same r. The last one writes the situation as "1" and the first as
    // "01": both are read alike, and the rates alone send 300 to the cumulative part.
    for (const Caso& c : {Caso{"01", "1.65", "7.6", "1000"}, Caso{"06", "0", "0", "200"}, Caso{"1", "0.65", "3", "300"}})
        SomaRegistro_0111(r, QLatin1String(c.cst), d(c.pis), d(c.cofins), d(c.valor));
    EXPECT_EQ(r.tributadaNaoCumulativa, Decimal(1000));
    EXPECT_EQ(r.naoTributadaNaoCumulativa, Decimal(200));
    EXPECT_EQ(r.exportacao, Decimal(0));
    EXPECT_EQ(r.cumulativa, Decimal(300));
    EXPECT_EQ(r.total(), Decimal(1500));

    // The expected columns are taxed non-cumulative, not taxed and cumulative. In the first row
    // PIS 1.65 meets the non-cumulative rule and COFINS 3 the cumulative one, so 10 lands in both.
    // In the second, 1.650001 x 100 rounds to 165 and still matches 1.65. In the "09" row the
    // situation wins over the rates, and 10 counts only as not taxed.
    struct {
        Caso c;
        const char *ncumTrib, *ncumNt, *cum;
    } casos[] = {
        {{"01", "1.65", "3", "10"}, "10", "0", "10"},       // each rule on its own: counted twice
        {{"1", "1.650001", "0", "10"}, "10", "0", "0"},     // compared after rounding rate x 100
        {{"1", "2.1", "9.65", "10"}, "0", "0", "0"},        // a specific rate
        {{"50", "1.65", "7.6", "10"}, "0", "0", "0"},       // a credit situation
        {{"49", "0", "3", "10"}, "0", "0", "10"},
        {{"99", "1.65", "0", "10.005"}, "10", "0", "0"},    // the sum rounded, ties to even
        {{"", "1.65", "7.6", "10"}, "0", "0", "0"},         // no situation
        {{"09", "1.65", "7.6", "10"}, "0", "10", "0"},
        // Monophasic and ST at rate zero are revenue not taxed in the market.
        {{"04", "0", "0", "10"}, "0", "10", "0"},
        {{"05", "0", "0", "10"}, "0", "10", "0"},
    };
    for (const auto& k : casos) {
        // A fresh accumulator for each case, so no amount carries over from the one before.
        Receita0111 s;
        SomaRegistro_0111(s, QLatin1String(k.c.cst), d(k.c.pis), d(k.c.cofins), d(k.c.valor));
        EXPECT_EQ(s.tributadaNaoCumulativa, d(k.ncumTrib)) << k.c.cst << " " << k.c.pis;
        EXPECT_EQ(s.naoTributadaNaoCumulativa, d(k.ncumNt)) << k.c.cst << " " << k.c.pis;
        EXPECT_EQ(s.cumulativa, d(k.cum)) << k.c.cst << " " << k.c.pis;
        EXPECT_EQ(s.exportacao, Decimal(0));
    }
    // Exports (abroad, or sold to be exported) are export revenue alone, whatever their situation.
    for (const auto& [cst, cfop, exporta] : {std::tuple{"08", "7101", true}, std::tuple{"01", "7.102", true}, std::tuple{"09", "5501", true},
                                             std::tuple{"06", "6502", true}, std::tuple{"50", "7101", false}, std::tuple{"08", "5102", false}}) {
        Receita0111 s;
        // The CFOP is passed only here; the calls above leave it out and expect no export revenue.
        // "7.102" shows that the dot is ignored.
        SomaRegistro_0111(s, QLatin1String(cst), d("1.65"), d("7.6"), d("10"), QLatin1String(cfop));
        EXPECT_EQ(s.exportacao, exporta ? d("10") : Decimal(0)) << cst << " " << cfop;
        // The total proves that an export is counted once: situation 01 with 7102 would give 20 if
        // it also entered the taxed part. Only situation 50 expects zero, being no revenue even
        // with an export CFOP.
        EXPECT_EQ(s.total(), exporta || QLatin1String(cst) != QLatin1String("50") ? d("10") : Decimal(0)) << cst << " " << cfop;
    }
}

TEST(AcumuladoresEfd, RevenueWithoutContributionBySituationAndNature)
{
    RegistrosSped r;
    // The sets must be open before item0200 can append to them.
    r.abreTodos();
    item0200(r, "10", 0);   // no nature of its own
    item0200(r, "20", 7);   // nature 7 -> "007"
    item0200(r, "100", 0);

    // "4" is stored as "04" and joins the two calls for item 20 in one M400 row: 50 + 0.1 + 0.2 =
    // 50.3. M410 also separates by nature, so item 10 goes to 101 with 50 and item 20 to 007 with
    // 0.3.
    Ajusta_M410_M810(r, QStringLiteral("4"), QStringLiteral("P"), QStringLiteral("10"), d("50"), kNaturezaDoItem);
    Ajusta_M410_M810(r, QStringLiteral("06"), QStringLiteral("P"), QStringLiteral("10"), d("20"), kNaturezaDoItem);
    Ajusta_M410_M810(r, QStringLiteral("04"), QStringLiteral("P"), QStringLiteral("20"), d("0.1"), kNaturezaDoItem);
    Ajusta_M410_M810(r, QStringLiteral("04"), QStringLiteral("P"), QStringLiteral("20"), d("0.2"), kNaturezaDoItem);
    // Item 999 is not in the 0200 set, so its nature falls back to 999.
    Ajusta_M410_M810(r, QStringLiteral("05"), QStringLiteral("C"), QStringLiteral("999"), d("5"), kNaturezaDoItem);
    // A nature given by the caller takes the place of kNaturezaDoItem: 0 ends as 999 and 305 is
    // kept as it is.
    Ajusta_M410_M810(r, QStringLiteral("07"), QStringLiteral("C"), QStringLiteral("10"), d("1"), 0);
    Ajusta_M410_M810(r, QStringLiteral("08"), QStringLiteral("C"), QStringLiteral("10"), d("2"), 305);
    // Outside 4 to 9 nothing changes.
    for (const char* fora : {"3", "10", "", "01", "x"})
        Ajusta_M410_M810(r, QLatin1String(fora), QStringLiteral("P"), QStringLiteral("10"), d("99"), kNaturezaDoItem);

    // C rows come before P rows although P was added first, because the order is that of the set's
    // index and not of the calls.
    EXPECT_EQ(linhas(r.tblB_M400, {QStringLiteral("tipo_cst"), QStringLiteral("cst_pis"), QStringLiteral("vlr_tot_ope")}),
              (QStringList{QStringLiteral("C|05|5"), QStringLiteral("C|07|1"), QStringLiteral("C|08|2"),
                           QStringLiteral("P|04|50.3"), QStringLiteral("P|06|20")}));
    EXPECT_EQ(linhas(r.tblB_M410, {QStringLiteral("tipo_cst"), QStringLiteral("cst_pis"), QStringLiteral("nat_rec"),
                                   QStringLiteral("vl_rec")}),
              (QStringList{QStringLiteral("C|05|999|5"), QStringLiteral("C|07|999|1"), QStringLiteral("C|08|305|2"),
                           QStringLiteral("P|04|007|0.3"), QStringLiteral("P|04|101|50"), QStringLiteral("P|06|999|20")}));

    // An item's own nature comes first, as 007 for item 20. Without one, situation 04 gives 101
    // and the others here 999; an unknown item gives 999 even under 04. Situations 01 and 50 give
    // an empty text.
    struct {
        const char *cst, *item, *natureza;
    } naturezas[] = {{"4", "10", "101"}, {"5", "20", "007"}, {"06", "10", "999"}, {"9", "20", "007"},
                     {"04", "999", "999"}, {"01", "10", ""},  {"50", "20", ""}};
    for (const auto& n : naturezas)
        EXPECT_EQ(LoadNatureza_da_Receita(r.tblB_0200, QLatin1String(n.cst), QLatin1String(n.item)),
                  QLatin1String(n.natureza))
            << n.cst << " " << n.item;
}

TEST(AcumuladoresEfd, CreditBaseDetails)
{
    // Every situation with a credit right (50 to 56, 60 to 66) counts, by rate, nature and
    // situation; an entry without credit right (67, 70) and the cumulative regime keep nothing.
    RegistrosSped r;
    r.abreTodos();
    const Decimal pis = d("1.65"), cofins = d("7.6");
    // "P" fills M105 and "C" fills M505. These two calls share rate, nature and situation, so they
    // become one row of 100 + 50.5 = 150.5.
    Ajusta_M105_M505(r, QStringLiteral("56"), QStringLiteral("13"), QStringLiteral("P"), d("100"), QStringLiteral("1"), pis);
    Ajusta_M105_M505(r, QStringLiteral("56"), QStringLiteral("13"), QStringLiteral("P"), d("50.5"), QStringLiteral("1"), pis);
    Ajusta_M105_M505(r, QStringLiteral("50"), QStringLiteral("01"), QStringLiteral("P"), d("7"), QStringLiteral("1"), pis);
    // Same situation and nature as the call above, but the rate of 2.1 keeps it in a row of its
    // own.
    Ajusta_M105_M505(r, QStringLiteral("50"), QStringLiteral("01"), QStringLiteral("P"), d("3"), QStringLiteral("3"), d("2.1"));
    Ajusta_M105_M505(r, QStringLiteral("70"), QStringLiteral("01"), QStringLiteral("P"), d("9"), QStringLiteral("1"), pis);
    // Regime "2" is the one that keeps nothing; if it counted, the row of 7 would read 16.
    Ajusta_M105_M505(r, QStringLiteral("50"), QStringLiteral("01"), QStringLiteral("P"), d("9"), QStringLiteral("2"), pis);
    Ajusta_M105_M505(r, QStringLiteral("67"), QStringLiteral("14"), QStringLiteral("C"), d("7"), QStringLiteral("1"), cofins);
    // Regimes "3" and "1" are not kept apart: with the next call this makes a single row of 40 +
    // 10 = 50, while the 7 under situation 67 is left out.
    Ajusta_M105_M505(r, QStringLiteral("63"), QStringLiteral("14"), QStringLiteral("C"), d("40"), QStringLiteral("3"), cofins);
    Ajusta_M105_M505(r, QStringLiteral("63"), QStringLiteral("14"), QStringLiteral("C"), d("10"), QStringLiteral("1"), cofins);

    // Fixes the order that linhas reads: rate first, so 2.1 comes last, then nature, so 01
    // precedes 13. M505 needs no index because a single row is expected.
    r.tblB_M105.setIndexFieldNames(QStringLiteral("aliq;nat_bc_cred;cst_pis"));
    EXPECT_EQ(linhas(r.tblB_M105, {QStringLiteral("aliq"), QStringLiteral("nat_bc_cred"), QStringLiteral("cst_pis"),
                                   QStringLiteral("vl_bc_pis_tot"), QStringLiteral("vl_bc_pis")}),
              (QStringList{QStringLiteral("1.65|01|50|7|7"), QStringLiteral("1.65|13|56|150.5|150.5"),
                           QStringLiteral("2.1|01|50|3|3")}));
    EXPECT_EQ(linhas(r.tblB_M505, {QStringLiteral("nat_bc_cred"), QStringLiteral("cst_cofins"), QStringLiteral("vl_bc_cofins_tot")}),
              QStringList{QStringLiteral("14|63|50")});
}

TEST(AcumuladoresEfd, CreditNatureByTheEntrysCfop)
{
    // The dot in "2.403" is ignored, and the first digit may be 1 or 2 with the same result. Codes
    // outside the listed groups end in 13, as do an empty CFOP and one too short to be complete,
    // such as "11".
    const struct {
        const char *cfop, *natureza;
    } casos[] = {{"1102", "01"}, {"2.403", "01"}, {"1101", "02"}, {"2401", "02"}, {"1202", "12"}, {"1411", "12"},
                 {"1556", "13"}, {"", "13"}, {"11", "13"}};
    for (const auto& c : casos) EXPECT_EQ(naturezaCreditoPorCfop(QLatin1String(c.cfop)), QLatin1String(c.natureza)) << c.cfop;
}
