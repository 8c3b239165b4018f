// Prices through the business library: price from cost and margin and back with the settings,
// the discount and minimum-price test with its supervisor passwords, commission, promotion
// and index values.
#include "FuncoesFixture.h"

#include <base/frmfuncvkq.h>

namespace {

using vk::test::FuncoesFixture;
using vk::Decimal;
using namespace vk::literals;

// Runs the price rules through the library with their settings and product rows in a database. The
// helpers store settings and passwords and queue the dialogs a call is expected to open. The queue
// has to be filled before the call, since the dialogs are answered while it runs.
class PrecosVendaTest : public FuncoesFixture {
protected:
    void SetUp() override
    {
        FuncoesFixture::SetUp();
        if (HasFatalFailure()) return;
        // Prices are expected at the cent unless a test changes this.
        aplicativo->CasasDecimaisVenda = 2;
    }
    void senha(const char* chave, const char* senhaClara)
    {
        // The setting keeps the password in the form Trata_senha gives it with "E", while the
        // prompt is answered with the plain text.
        ajuste(QLatin1String(chave), config->Trata_senha(QLatin1String(senhaClara), QStringLiteral("E")));
    }
    // Queues the password prompt: the answers typed, then "Confirma" or "Cancela".
    void digita(const QString& texto, const QStringList& tentativas, bool cancela = false)
    {
        // One expectation takes all the answers, because the same prompt stays open after a wrong
        // one.
        auto& a = dialogs.expect(texto);
        for (const QString& t : tentativas) a.fill(QStringLiteral("edtSenha1"), t).click(QStringLiteral("Confirma"));
        if (cancela) a.click(QStringLiteral("Cancela"));
    }
    // The price rule's releases, asked as the selling screen asks them.
    bool descontoVenda(int codigo, const char* nome, const vk::Decimal& lista, const vk::Decimal& cobrado)
    {
        // DescontoVenda works out which releases the price needs, and liberaPreco asks for them
        // and tells whether the sale may go on.
        return uteis->liberaPreco(funcoes->DescontoVenda(codigo, QString::fromUtf8(nome), lista, cobrado));
    }
    void senhaInvalida(int vezes)
    {
        // One message for each wrong answer, queued after the prompt that brings it up.
        for (int i = 0; i < vezes; ++i) dialogs.expect(QString::fromUtf8("Senha inválida")).click(QStringLiteral("Fechar"));
    }
};

TEST_F(PrecosVendaTest, PriceFromCostAndMarginAndBackWithTheSettings)
{
    // The settings are kept as text and may be empty. An empty cost choice uses the second cost,
    // 10 * 1.10 = 11, and an empty order works like "1", 8 * 1.50 = 12.
    struct Caso {
        const char *valorUsado, *ordem, *fixo;
        Decimal margem, preco;
    } casos[] = {
        {"2", "1", "5", 30, 13.50_dec}, {"2", "2", "5", 30, 15.38_dec}, {"1", "", "", 50, 12}, {"3", "1", "0", 25, 15},
        {"", "", "", 10, 11},           {"2", "2", "", 50, 20},         {"2", "2", "5", 95, 0}, {"2", "1", "", 0, 0},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.valorUsado) + "/" + k.ordem + "/" + k.fixo + " " + k.margem.toString().toStdString());
        // Written anew for each case: the library has to read them when it calculates, or the
        // first case would decide the rest.
        ajuste("edtMerValorUsado", k.valorUsado);
        ajuste("edtMerLucroOrdem", k.ordem);
        ajuste("edtMerCustoFixo", k.fixo);
        const Decimal preco = funcoes->CalculaLucro(8, 10, 12, k.margem);
        EXPECT_EQ(preco, k.preco);
        if (preco > 0) {
            // The margin is worked out from a price already rounded to the cent, hence the
            // tolerance.
            EXPECT_LE((funcoes->CalculaLucroInverso(8, 10, 12, preco) - k.margem).abs(), 0.05_dec);
        }
    }
    EXPECT_EQ(funcoes->CalculaLucro(0, 0, 0, 30), 0);
    aplicativo->CasasDecimaisVenda = 3;
    // edtMerValorUsado is still "2" from the last case, so the second cost is used: 1.2345 * 1.10
    // = 1.35795, or 1.358 at three decimals.
    ajuste("edtMerCustoFixo", "");
    ajuste("edtMerLucroOrdem", "1");
    EXPECT_EQ(funcoes->CalculaLucro(0, 1.2345_dec, 0, 10), 1.358_dec);
}

TEST_F(PrecosVendaTest, DiscountLimitAsksTheSupervisorOnlyBeyondIt)
{
    ajuste("chkSenhaDesconto", "T");
    ajuste("edtPercDesc", "10");
    senha("edtSenhaDesconto", "chefe");
    // The minimum-price test is not run while the discount password decides.
    ajuste("chkSenhaVdBaixoMin", "SIM");
    senha("edtSenhaVdBaixoMin", "min");
    // The minimum of 95 is above the prices charged in this test, so running that test as well
    // would open a prompt nobody queued.
    sql("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, VLR_VEN_3) VALUES (10, 'Caneta', 95)");
    ASSERT_TRUE(aplicativo->dtmCommit());

    // Ten percent off 100.00 is 90.00, and a price exactly at the limit passes without a dialog.
    EXPECT_TRUE(descontoVenda(10, "Caneta", 100.00_dec, 90.00_dec));
    // With a list price of 0 the lowest price allowed is 0 too, so 1 passes.
    EXPECT_TRUE(descontoVenda(10, "Caneta", 0, 1));

    const QString aviso = QString::fromUtf8("Valor de venda menor que o desconto permitido");
    // The answers typed at the prompt, whether it is then cancelled, and whether the sale is
    // released. "CHEFE" is a wrong answer, as case counts, and needs the cancel because it uses up
    // one try of three.
    struct Caso {
        QStringList tentativas;
        bool cancela, passa;
    } casos[] = {
        {{"chefe"}, false, true},
        {{"x", "chefe"}, false, true},
        {{"x", "y", "z"}, false, false}, // three wrong answers
        {{}, true, false},               // cancelled
        {{"CHEFE"}, true, false},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.tentativas.join(",").toStdString());
        // The notice comes first and names the product, then the password prompt follows.
        dialogs.expect(aviso).expect("para a mercadoria: Caneta").click("Fechar");
        digita("Senha para Desconto", k.tentativas, k.cancela);
        // In a case that passes, the last answer is the right one: {"x", "chefe"} has one wrong
        // answer, {"x", "y", "z"} has three.
        const int erradas = int(k.tentativas.size()) - (k.passa ? 1 : 0);
        senhaInvalida(erradas);
        // One cent below the limit of 90.00 is enough to ask.
        EXPECT_EQ(descontoVenda(10, "Caneta", 100.00_dec, 89.99_dec), k.passa);
        // The result alone would not show that a queued message never came up.
        EXPECT_EQ(dialogs.pending(), 0);
    }
}

TEST_F(PrecosVendaTest, PriceBelowListAndBelowMinimumAskTheirPasswords)
{
    // Both "SIM" and "T" turn a switch on.
    ajuste("chkSenhaVlrVdaCupom", "SIM");
    senha("edtSenhaVlrVdaCupom", "venda");
    ajuste("chkSenhaVdBaixoMin", "T");
    senha("edtSenhaVdBaixoMin", "minimo");
    // VLR_VEN_3 is the minimum price, 8 here against a list price of 10 in the calls below.
    sql("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, VLR_VEN_3) VALUES (10, 'Caneta', 8)");
    ASSERT_TRUE(aplicativo->dtmCommit());

    EXPECT_TRUE(descontoVenda(10, "Caneta", 10, 10));

    // Below the list price, above the minimum: one prompt.
    dialogs.expect(QString::fromUtf8("Valor de venda não permitido desconto: Caneta")).click("Fechar");
    digita("Senha para Valor de venda", {"venda"});
    EXPECT_TRUE(descontoVenda(10, "Caneta", 10, 9));

    // Refused at the first prompt: the minimum is not asked.
    dialogs.expect(QString::fromUtf8("Valor de venda não permitido desconto")).click("Fechar");
    // The price of 7 is also below the minimum, but no second pair of dialogs is queued: the
    // refusal ends the questions.
    digita("Senha para Valor de venda", {}, true);
    EXPECT_FALSE(descontoVenda(10, "Caneta", 10, 7));

    // The rule itself asks nothing: it lists the releases, in the order the screen asks them.
    const QList<vk::precos::Liberacao> duas = funcoes->DescontoVenda(10, QStringLiteral("Caneta"), 10, 7.999_dec);
    // 7.999 is below the list price and below the minimum, so there are two releases. The size is
    // asserted first because the elements are read by index.
    ASSERT_EQ(duas.size(), 2);
    // A release carries the notice, the title of the prompt, the key of the setting that holds the
    // password, and a flag that is false here.
    EXPECT_EQ(duas[0], (vk::precos::Liberacao{QString::fromUtf8("Valor de venda não permitido desconto: Caneta"),
                                              QStringLiteral("Senha para Valor de venda"), QStringLiteral("edtSenhaVlrVdaCupom"), false}));
    EXPECT_EQ(duas[1].aviso, QString::fromUtf8("Valor de venda menor que o valor mínimo permitido\r\npara a mercadoria: Caneta"));
    EXPECT_EQ(duas[1].chaveSenha, QStringLiteral("edtSenhaVdBaixoMin"));
    // An empty list means the sale needs no release.
    EXPECT_TRUE(funcoes->DescontoVenda(10, QStringLiteral("Caneta"), 10, 10).isEmpty());

    // Below the minimum too: both prompts; the second decides.
    dialogs.expect(QString::fromUtf8("Valor de venda não permitido desconto")).click("Fechar");
    digita("Senha para Valor de venda", {"venda"});
    dialogs.expect(QString::fromUtf8("Valor de venda menor que o valor mínimo permitido")).click("Fechar");
    digita(QString::fromUtf8("Senha para Valor mínimo de venda"), {"minimo"});
    // 7.999 misses the minimum of 8 in the third decimal. Rounded to the cent it would be 8.00 and
    // no longer count as below.
    EXPECT_TRUE(descontoVenda(10, "Caneta", 10, 7.999_dec));

    // With the list-price switch off, the minimum price alone is tested and a single prompt
    // remains.
    ajuste("chkSenhaVlrVdaCupom", "NAO");
    dialogs.expect(QString::fromUtf8("valor mínimo permitido")).click("Fechar");
    digita(QString::fromUtf8("Senha para Valor mínimo de venda"), {}, true);
    EXPECT_FALSE(descontoVenda(10, "Caneta", 10, 7.5_dec));
    EXPECT_TRUE(descontoVenda(10, "Caneta", 10, 8.0004_dec)); // compared at three decimals
    EXPECT_TRUE(descontoVenda(99, "Outra", 10, 1));       // no such product: no minimum
}

TEST_F(PrecosVendaTest, AnEmptyPasswordPassesAndAnUnreadableOneRefuses)
{
    ajuste("chkSenhaDesconto", "SIM");
    // Five percent off 100 leaves 95 as the lowest price, so 50 is well below it.
    ajuste("edtPercDesc", "5");
    // The notice is shown even though no prompt comes after it.
    dialogs.expect("desconto permitido").click("Fechar");
    EXPECT_TRUE(descontoVenda(1, "X", 100, 50)); // no password kept: no prompt

    // A password that cannot be read back must not count as an empty one, or a damaged setting
    // would release the sale. The notice appears, nothing is asked and the sale is refused.
    ajuste("edtSenhaDesconto", "~estragado");
    dialogs.expect("desconto permitido").click("Fechar");
    EXPECT_FALSE(descontoVenda(1, "X", 100, 50));
}

TEST_F(PrecosVendaTest, CommissionTakesTheFirstRateFound)
{
    sql("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN, COM_VEN) VALUES (1, 'Ana', 2)");
    sql("INSERT INTO COMISSAOPRO (COD_VEN, COD_MER, COM_VEN) VALUES (1, 10, 5)");
    // This pair has a row whose rate is 0, which must act like having no row.
    sql("INSERT INTO COMISSAOPRO (COD_VEN, COD_MER, COM_VEN) VALUES (1, 30, 0)");
    sql("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, COMISSAO) VALUES (10, 'Dez', 3)");
    sql("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, COMISSAO) VALUES (20, 'Vinte', 0)");
    sql("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, COMISSAO) VALUES (30, 'Trinta', 4)");
    ASSERT_TRUE(aplicativo->dtmCommit());
    // The rates are tried as seller with product, then product, then seller: 5% of 200 is 10, 4%
    // of 200 is 8, and 2% of 123.45 is 2.469, rounded to 2.47. Seller 9 and product 20 have no
    // rate at all, which gives 0.
    struct Caso {
        int vendedor, produto;
        Decimal valor, comissao;
    } casos[] = {
        {1, 10, 200, 10},             // seller and product
        {1, 30, 200, 8},              // a seller-and-product rate of 0 falls through to the product
        {1, 20, 123.45_dec, 2.47_dec}, // the seller's
        {2, 10, 100, 3},              // another seller: the product's
        {9, 20, 100, 0},     // nothing anywhere
        {1, 10, 0, 0},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(funcoes->Calcular_valor_da_comissao(k.vendedor, k.produto, k.valor), k.comissao)
            << k.vendedor << " " << k.produto;
    // Reading the product's rate made it the look-up's current product.
    funcoes->Calcular_valor_da_comissao(2, 30, 1);
    QVariant r;
    // With an empty value and "Valores" the call does not search but returns the column of the
    // current product.
    funcoes->PesquisaMercadoria("COD_RED", QString(), r, {}, "Valores");
    EXPECT_EQ(r.toInt(), 30);
}

TEST_F(PrecosVendaTest, PromotionalPriceAndItsFlag)
{
    const QDate hoje = QDate::currentDate();
    // Adds a product with a promotion. A date that is not valid is stored as null, for the
    // promotions without a period.
    const auto promo = [&](int codigo, const char* ctrl, double vlr, const QDate& ini, const QDate& fim) {
        sql("INSERT INTO MERCADORIAS (COD_RED, VLR_PROMO, CTRL_PER_PROMO, DATA_INI_PROMO, DATA_FIM_PROMO) VALUES (:c, :v, :t, :i, :f)",
            {{"c", codigo}, {"v", vlr}, {"t", ctrl}, {"i", ini.isValid() ? QVariant(ini) : QVariant()},
             {"f", fim.isValid() ? QVariant(fim) : QVariant()}});
    };
    // The period includes its last day, so product 1 has its promotion and product 6, which ended
    // yesterday, does not.
    promo(1, "T", 8, hoje.addDays(-3), hoje); // ends today
    promo(2, "T", 8, hoje.addDays(1), hoje.addDays(9));
    promo(3, "Q", 8, {}, {});
    // An empty control applies the price without a period, unlike "Q".
    promo(4, "", 7.5, {}, {});
    promo(5, "F", 0, {}, {});
    promo(6, "T", 8, hoje.addDays(-9), hoje.addDays(-1));
    ASSERT_TRUE(aplicativo->dtmCommit());
    struct Caso {
        int produto;
        Decimal preco;
        bool aplicada;
    } casos[] = {{1, 8, true}, {2, 10, false}, {3, 10, false}, {4, 7.5_dec, true}, {5, 10, false}, {6, 10, false}, {99, 10, false}};
    for (const Caso& k : casos) {
        // The flag starts at the opposite of what is expected, so a call that failed to write it
        // would be caught.
        funcoes->PromocaoAplicada = !k.aplicada;
        EXPECT_EQ(funcoes->Pagar_Promocao(k.produto, 10), k.preco) << k.produto;
        EXPECT_EQ(funcoes->PromocaoAplicada, k.aplicada) << k.produto;
    }
}

TEST_F(PrecosVendaTest, ValuesInAnIndex)
{
    // The payables below use index 3 (1.234), index 4 (2) and code 0, which stands for no index.
    sql("INSERT INTO INDICES (COD_IND, VLR_IND, NOME_IND) VALUES (3, 1.234, 'IGPM')");
    sql("INSERT INTO INDICES (COD_IND, VLR_IND, NOME_IND) VALUES (4, 2, 'Dobro')");
    sql("INSERT INTO CONTASAPAGAR (COD_FOR, NRO_TIT, VLR_SALDO, COD_IND) VALUES (7, 'A', 10, 3)");
    sql("INSERT INTO CONTASAPAGAR (COD_FOR, NRO_TIT, VLR_SALDO, COD_IND) VALUES (7, 'B', 5.55, 4)");
    sql("INSERT INTO CONTASAPAGAR (COD_FOR, NRO_TIT, VLR_SALDO, COD_IND) VALUES (7, 'C', 1, 0)");
    sql("INSERT INTO CONTASAPAGAR (COD_FOR, NRO_TIT, VLR_SALDO, COD_IND) VALUES (8, 'D', 100, 4)");
    ASSERT_TRUE(aplicativo->dtmCommit());
    EXPECT_EQ(funcoes->Pagar_ValorPorInd(3, 10), 12.34_dec);
    // A code that is missing, 0 or negative leaves the value as it is.
    EXPECT_EQ(funcoes->Pagar_ValorPorInd(9, 10), 10);
    EXPECT_EQ(funcoes->Pagar_ValorPorInd(0, 10), 10);
    EXPECT_EQ(funcoes->Pagar_ValorPorInd(-3, 10), 10);
    // The condition is SQL that names the payables as C, with its values passed apart. For
    // supplier 7 the sum is 10 * 1.234 + 5.55 * 2 + 1 = 24.44; the 100 of supplier 8 stays out.
    EXPECT_EQ(funcoes->Pagar_Valor_por_Indice_SQL("C.COD_FOR = :f", {{"f", 7}}), 12.34_dec + 11.10_dec + 1);
    // No row matches, and the total is 0.
    EXPECT_EQ(funcoes->Pagar_Valor_por_Indice_SQL("C.COD_FOR = :f", {{"f", 0}}), 0);
}

// 500 payables whose balances are prices times quantities (0.285 a unit, 1 to 100 units),
// each rounded to the cent: the program's total and the engine's sum are the sum of the
// rounded amounts, to the cent, as whole cents counted apart say.
TEST_F(PrecosVendaTest, FiveHundredAmountsSumToTheSumOfTheirRoundedValues)
{
    sql("INSERT INTO INDICES (COD_IND, VLR_IND, NOME_IND) VALUES (5, 1.5, 'Uma e meia')");
    // The expected totals are kept as whole cents, apart from the Decimal arithmetic they check.
    qint64 centavos = 0, centavosNoIndice = 0;
    // Half to even on whole numbers: units of a thousandth to cents.
    const auto aoCentavo = [](qint64 milesimos) {
        // A remainder of 5 goes up only from an odd cent: 285 stays at 28, while 855 goes from 85
        // to 86. This holds for amounts of zero or more, as a negative one would leave a negative
        // remainder.
        qint64 c = milesimos / 10;
        const qint64 resto = milesimos % 10;
        if (resto > 5 || (resto == 5 && c % 2 != 0)) ++c;
        return c;
    };
    Decimal esperado;
    for (int i = 0; i < 500; ++i) {
        // Runs through 1 to 100 five times.
        const int quantidade = i % 100 + 1;
        const Decimal saldo = ArredondaCasas(2, 0.285_dec * quantidade);
        esperado += saldo;
        const qint64 c = aoCentavo(285 * qint64(quantidade));
        centavos += c;
        // Cents times 15 are thousandths of the unit: 57 cents give 855, or 85.5 cents, which
        // round to 86.
        centavosNoIndice += aoCentavo(c * 15); // 1.5 times the cents, rounded to the cent
        // The rows alternate between suppliers 1 and 2, so the condition C.COD_FOR > 0 takes in
        // all of them.
        sql("INSERT INTO CONTASAPAGAR (COD_FOR, NRO_TIT, VLR_SALDO, COD_IND) VALUES (:f, :t, :v, 0)",
            {{"f", 1 + i % 2}, {"t", QString::number(i)}, {"v", saldo}});
    }
    EXPECT_EQ(esperado, Decimal::fromUnits(centavos, 2));
    // The sum made by the database must agree too, which needs the balances stored without loss.
    EXPECT_EQ(valor("SELECT SUM(VLR_SALDO) FROM CONTASAPAGAR").value<Decimal>(), esperado);
    EXPECT_EQ(funcoes->Pagar_Valor_por_Indice_SQL("C.COD_FOR > :f", {{"f", 0}}), esperado);
    // In an index each balance is rounded before it is added.
    sql("UPDATE CONTASAPAGAR SET COD_IND = 5");
    // Rounding the grand total once could end on another cent, so the order of rounding and adding
    // matters here.
    EXPECT_EQ(funcoes->Pagar_Valor_por_Indice_SQL("C.COD_FOR > :f", {{"f", 0}}), Decimal::fromUnits(centavosNoIndice, 2));
}

} // namespace
