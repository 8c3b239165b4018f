// The item line's rules without a window: the price of each table, the customer's discount, the
// item total and a typed total, the CST field's effects by regime and code, the header's check.
#include <sales/invoices/rules/LinhaItemNota.h>

#include <gtest/gtest.h>

namespace {

using vk::Decimal;
using namespace vk::literals;
using namespace vk::notas;

// Calls the pricing functions directly with literal values, so no form, table or fixture takes
// part. Exact decimal comparison means a change in rounding or in the number of decimals kept
// breaks these checks.
TEST(LinhaItemNota, PricesDiscountsAndTotals)
{
    // The fourth price, 9.9876, belongs to no numbered table: it comes back for every table when
    // the last argument is true. The expected list leaves it out, so table 4 gives 5, the fifth
    // value here.
    const PrecosProduto p{9.99_dec, 9.5_dec, 9_dec, Decimal::parse(QStringLiteral("9.9876")), 5_dec, 6_dec, 7_dec};
    const Decimal esperado[] = {9.99_dec, 9.5_dec, 9_dec, 5_dec, 6_dec, 7_dec};
    for (int t = 1; t <= 6; ++t) {
        EXPECT_EQ(precoDaTabela(p, t, false), esperado[t - 1]) << t;
        EXPECT_EQ(precoDaTabela(p, t, true), Decimal::parse(QStringLiteral("9.9876"))) << t;
    }
    EXPECT_EQ(nomeTabelaPreco(3), QString::fromUtf8("3 - Valor de venda mínimo"));
    // A blank name counts as missing, so table 2 gets its default text. On the next line a number
    // outside the tables falls back to table 1.
    EXPECT_EQ(nomeTabelaPreco(2, {QStringLiteral("A"), QStringLiteral(" ")}), QStringLiteral("2 - Valor de venda 2"));
    EXPECT_EQ(nomeTabelaPreco(9), QStringLiteral("1 - Valor de venda"));
    // 9.99 less 10% is 8.991, kept as 8.99. A zero price or a zero discount leaves the price as it
    // was.
    EXPECT_EQ(precoComDescontoCliente(9.99_dec, 10_dec), 8.99_dec);
    EXPECT_EQ(precoComDescontoCliente(0_dec, 10_dec), 0_dec);
    EXPECT_EQ(precoComDescontoCliente(9.99_dec, 0_dec), 9.99_dec);
    // Half-cent ties go to the even cent.
    EXPECT_EQ(totalDoItem(3_dec, Decimal::parse(QStringLiteral("0.835")), 0_dec, false), 2.50_dec); // 2.505
    // Both ties are needed: rounding half up would also give 2.54 here but 2.51 above, while
    // truncating would give 2.50 above but 2.53 here.
    EXPECT_EQ(totalDoItem(3_dec, Decimal::parse(QStringLiteral("0.845")), 0_dec, false), 2.54_dec); // 2.535
    // With the last argument false the discount is a percentage, 20 less 10%; with true it is an
    // amount, 20 less 1.50.
    EXPECT_EQ(totalDoItem(2_dec, 10_dec, 10_dec, false), 18_dec);
    EXPECT_EQ(totalDoItem(2_dec, 10_dec, 1.5_dec, true), 18.5_dec);
    struct Caso {
        const char* caso;
        Decimal qtd, unit, calc, digitado, unitEsperado;
        bool zera;
    };
    // A typed total within one cent of the calculated one keeps the unit price and the discount.
    // From two cents on, the price is worked back to four decimals, 30.02 / 3 = 10.0067, and the
    // discount is to be zeroed. With quantity zero there is nothing to divide by, and the price
    // stays 0.
    const Caso casos[] = {
        {"same", 3_dec, 10_dec, 30_dec, 30_dec, 10_dec, false},
        {"a cent up", 3_dec, 10_dec, 30_dec, 30.01_dec, 10_dec, false},
        {"a cent down", 3_dec, 10_dec, 30_dec, 29.99_dec, 10_dec, false},
        {"two cents", 3_dec, 10_dec, 30_dec, 30.02_dec, Decimal::parse(QStringLiteral("10.0067")), true},
        {"no price", 3_dec, 0_dec, 0_dec, 10_dec, Decimal::parse(QStringLiteral("3.3333")), true},
        {"no price, no quantity", 0_dec, 0_dec, 0_dec, 10_dec, 0_dec, true},
    };
    for (const Caso& c : casos) {
        const TotalDigitado r = ajustaTotalDigitado(c.qtd, c.unit, c.calc, c.digitado);
        EXPECT_EQ(r.vlrUni, c.unitEsperado) << c.caso;
        EXPECT_EQ(r.zeraDesconto, c.zera) << c.caso;
    }
}

TEST(LinhaItemNota, TheCstFieldByRegimeAndCode)
{
    struct Caso {
        const char* cst;
        bool simples, coop, diferimento, difal;
        const char* cstFinal;
        bool icms, mva, st, base, difalSt, mono;
        Decimal pIcms, pBase, mva_;
    };
    // Each row holds the code and four switches, then the code afterwards, six flags and three
    // values. Every item starts at 18, 80 and 40, so "000" loses only the 40, "040" also loses the
    // 18, and "061" and "0900" put the base back to 100. The coop switch replaces the code itself:
    // "010" becomes "040", and "0101" under simples becomes "0400".
    const Caso casos[] = {
        {"000", false, false, false, false, "000", true, false, false, false, false, false, 18_dec, 80_dec, 0_dec},
        {"010", false, false, false, false, "010", true, true, true, false, false, false, 18_dec, 80_dec, 40_dec},
        {"020", false, false, false, false, "020", true, false, false, true, false, false, 18_dec, 80_dec, 0_dec},
        {"040", false, false, false, false, "040", false, false, false, false, false, false, 0_dec, 80_dec, 0_dec},
        {"051", false, false, false, false, "051", false, false, false, false, false, false, 18_dec, 80_dec, 40_dec},
        {"051", false, false, true, false, "051", true, false, false, false, false, false, 18_dec, 80_dec, 40_dec},
        {"060", false, false, false, false, "060", false, true, true, false, false, false, 18_dec, 80_dec, 40_dec},
        {"070", false, false, false, false, "070", true, true, true, true, false, false, 18_dec, 80_dec, 40_dec},
        {"061", false, false, false, false, "061", false, false, true, false, false, true, 0_dec, 100_dec, 0_dec},
        {"010", false, true, false, false, "040", false, false, false, false, false, false, 0_dec, 80_dec, 0_dec},
        {"0102", true, false, false, false, "0102", false, false, false, false, false, false, 0_dec, 80_dec, 0_dec},
        {"0201", true, false, false, false, "0201", true, true, true, true, false, false, 18_dec, 80_dec, 40_dec},
        {"0900", true, false, false, false, "0900", true, true, true, true, false, false, 0_dec, 100_dec, 0_dec},
        {"0900", true, false, false, true, "0900", true, true, true, true, true, false, 0_dec, 100_dec, 0_dec},
        {"0101", true, true, false, false, "0400", false, false, false, false, false, false, 0_dec, 80_dec, 0_dec},
    };
    for (const Caso& c : casos) {
        // Codes such as "051" and "0900" appear in more than one row, so the trace adds the
        // switches to tell them apart.
        SCOPED_TRACE(std::string(c.cst) + (c.simples ? " S" : " N") + (c.coop ? " coop" : "") + (c.diferimento ? " difer" : "") +
                     (c.difal ? " difal" : ""));
        // The call changes the item in place, so each row needs a fresh one.
        ItemTributos i;
        i.cst = QLatin1String(c.cst);
        i.pIcms = 18;
        i.pIcmsSt = 18;
        i.baseMva = 40;
        i.pBaseIcm = 80;
        bool atoC = false;
        const VisaoCst v = edtcstcompra_Exit(i, atoC, {c.simples, c.coop, c.diferimento, c.difal});
        EXPECT_EQ(i.cst, QLatin1String(c.cstFinal));
        EXPECT_EQ(atoC, c.coop);
        EXPECT_EQ(v.icms, c.icms);
        EXPECT_EQ(v.mva, c.mva);
        EXPECT_EQ(v.st, c.st);
        EXPECT_EQ(v.baseIcms, c.base);
        EXPECT_EQ(v.difalSt, c.difalSt);
        EXPECT_EQ(i.chkDifalSt, c.difalSt);
        EXPECT_EQ(v.monofasico, c.mono);
        EXPECT_EQ(i.pIcms, c.pIcms);
        EXPECT_EQ(i.pBaseIcm, c.pBase);
        EXPECT_EQ(i.baseMva, c.mva_);
    }
    // Missing fields are reported together, in this order. The company is also 0 here but goes
    // unreported, because the fourth argument, which makes it required, is false.
    EXPECT_EQ(verificaCabecalho(0, 0, 0, false, 0), (QStringList{kNaturezaNaoInformada, kClienteNaoInformado, kVendedorNaoInformado}));
    EXPECT_EQ(verificaCabecalho(1, 2, 3, true, 0), QStringList{kEmpresaNaoInformada});
    EXPECT_TRUE(verificaCabecalho(1, 2, 3, true, 1).isEmpty());
    EXPECT_EQ(perguntaEliminarItem(7, QStringLiteral("ARROZ")), QStringLiteral("Eliminar Item: 7 - ARROZ ?"));
}

} // namespace
