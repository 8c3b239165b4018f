// The counter's sale without a window: items sold and cancelled, surcharge and discount, one or
// two payment forms with change, the customer (who she is, her discount and credit), the cards,
// the instalments and the sale storing takes from it, each to the cent.
#include <pos/sale/GravacaoVenda.h>
#include <pos/sale/VendaModelo.h>

#include <gtest/gtest.h>

#include <vector>

using namespace vk::frente;
using vk::Decimal;

namespace {

// Amounts are parsed from text so that a value such as 2.985012 reaches the model exactly; a
// double literal could shift the last digit and change how a half is rounded.
Decimal d(const char* t)
{
    return Decimal::parse(QLatin1String(t));
}

struct ItemCaso {
    const char* quantidade;
    const char* preco;
};

// The rows below fill this struct by position, so a field added or moved here shifts the meaning
// of every row. Amounts stay as text until d() parses them inside the loop.
struct CasoVenda {
    const char* nome;
    std::vector<ItemCaso> itens;
    // Goes to vende for every item of the case. The same 0.333 x 8.964 appears twice in the table
    // with only this flag changed, and gives 2.99 without it and 2.98 with it.
    bool regraDoCinco;
    std::vector<int> cancelados; // item numbers, from 1
    // Surcharge and discount as percents of the total, then as amounts (netted), and freight.
    const char *acrescimoPct, *descontoPct, *acrescimo, *desconto, *frete;
    const char* pago1;
    const char* pago2; // null: one form
    // Expected.
    const char *total, *itens_, *quantidades, *subtotal, *troco;
    // With two forms the change is measured against the first amount: 60 + 50 for 100 gives 10.00
    // back, while 5 + 101 would give 6.00, more than the first form's 5, so the payment is refused
    // and the change stays 0.
    SituacaoPagamento situacao;
};

} // namespace

// Each row runs the counter's whole sequence on a fresh model: sell, cancel, open the payment with
// the total, apply adjustments, net them, then pay. The expected totals are checked before the
// adjustments and the subtotal after them, because surcharge, discount and freight belong to the
// payment and not to the totals.
TEST(VendaModelo, SaleTotalsAdjustmentsAndChangeToTheCent)
{
    using S = SituacaoPagamento;
    // Rounding is done per item before summing: 2 x 3.335 is 6.67 and 1.5 x 1.99 is 2.985, which
    // goes to the even 2.98, so the total is 9.65 and not 9.66. Percents work on that total: 2.5%
    // of 15.54 is 0.3885, giving 15.93, and 10% off 33.33 gives 30.00.
    const std::vector<CasoVenda> casos = {
        {"items rounded half to even", {{"2", "3.335"}, {"1.5", "1.99"}}, false, {}, "0", "0", "0", "0", "0", "10", nullptr,
         "9.65", "2", "3.5", "9.65", "0.35", S::Pago},
        // 2.985012: above the half on a fiscal receipt, the rule of five reads only "50".
        {"fiscal receipt rounds the exact product", {{"0.333", "8.964"}}, false, {}, "0", "0", "0", "0", "0", "3", nullptr,
         "2.99", "1", "0.333", "2.99", "0.01", S::Pago},
        {"non-fiscal receipt rounds by the rule of five", {{"0.333", "8.964"}}, true, {}, "0", "0", "0", "0", "0", "3", nullptr,
         "2.98", "1", "0.333", "2.98", "0.02", S::Pago},
        {"a cancelled item leaves the totals", {{"1", "10"}, {"1", "5.50"}, {"2", "1.125"}}, false, {2}, "0", "0", "0", "0", "0",
         "12.25", nullptr, "12.25", "2", "3", "12.25", "0", S::Pago},
        {"every item cancelled", {{"1", "10"}}, false, {1}, "0", "0", "0", "0", "0", "0", nullptr, "0", "0", "0", "0", "0",
         S::Pago},
        {"discount as a percent", {{"3", "11.11"}}, false, {}, "0", "10", "0", "0", "0", "50", nullptr, "33.33", "1", "3",
         "30.00", "20.00", S::Pago},
        {"surcharge and discount net, with freight", {{"1", "40"}}, false, {}, "0", "0", "5", "2", "1.50", "44.50", nullptr,
         "40", "1", "1", "44.50", "0", S::Pago},
        {"surcharge as a percent", {{"2", "7.77"}}, false, {}, "2.5", "0", "0", "0", "0", "16", nullptr, "15.54", "1", "2",
         "15.93", "0.07", S::Pago},
        {"short by a cent", {{"1", "20"}}, false, {}, "0", "0", "0", "0", "0", "19.99", nullptr, "20", "1", "1", "20", "0",
         S::Falta},
        {"two forms with change", {{"4", "25"}}, false, {}, "0", "0", "0", "0", "0", "60", "50", "100", "1", "4", "100", "10.00",
         S::Pago},
        {"two forms short", {{"4", "25"}}, false, {}, "0", "0", "0", "0", "0", "30", "50", "100", "1", "4", "100", "0", S::Falta},
        {"two forms, change above the first", {{"4", "25"}}, false, {}, "0", "0", "0", "0", "0", "5", "101", "100", "1", "4",
         "100", "0", S::TrocoMaiorQueForma},
    };
    for (const CasoVenda& c : casos) {
        SCOPED_TRACE(c.nome);
        VendaModelo v;
        int numero = 0;
        for (const ItemCaso& i : c.itens) {
            ++numero;
            // The item number is the key cancela uses later; the product code is kept different
            // from it (101 for item 1), so that a mix-up of the two would show.
            v.vende(numero, 100 + numero, QStringLiteral("ITEM"), d(i.quantidade), d(i.preco), c.regraDoCinco);
        }
        // True means the number was found. Cancelling does not renumber: after item 2 is gone,
        // items 1 and 3 keep their numbers.
        for (int n : c.cancelados) EXPECT_TRUE(v.cancela(n));
        EXPECT_EQ(v.totais().total, d(c.total));
        EXPECT_EQ(v.totais().itens, d(c.itens_));
        EXPECT_EQ(v.totais().quantidades, d(c.quantidades));
        // The items table loses the row too. The subtraction holds because no case lists the same
        // item number twice in cancelados.
        EXPECT_EQ(v.itens().RecordCount(), int(c.itens.size() - c.cancelados.size()));

        // The payment must be opened before any adjustment, as the subtotal and the percents start
        // from the amount given here.
        v.iniciaPagamento(v.totais().total);
        // Amounts come first and percents after. The case with 5 and 2 also passes through both
        // percent calls with 0 and still expects 44.50, so a percent of zero has to leave amounts
        // already set untouched.
        v.defineAjustes(d(c.acrescimo), d(c.desconto), d(c.frete));
        v.acrescimoPercentual(d(c.acrescimoPct));
        v.descontoPercentual(d(c.descontoPct));
        v.compensaAjustes();
        // Netting leaves at most one side: a surcharge of 5 and a discount of 2 become a surcharge
        // of 3, and 40 + 3 + 1.50 freight is 44.50.
        EXPECT_TRUE(v.pagamento().acrescimo.isZero() || v.pagamento().desconto.isZero());
        EXPECT_EQ(v.pagamento().subtotal, d(c.subtotal));
        EXPECT_EQ(v.pagamento().aPagar, d(c.subtotal));

        ResultadoPagamento r;
        if (c.pago2) {
            // Proposes the rest for the second form, as the counter does when the first amount is
            // entered. The result is ignored because the next call brings its own second amount:
            // 60 of 100 leaves 40, but the case pays 50.
            v.completaSegunda(d(c.pago1));
            r = v.pagaDuasFormas(d(c.pago1), d(c.pago2));
        } else {
            r = v.pagaUmaForma(d(c.pago1));
        }
        EXPECT_EQ(r.situacao, c.situacao);
        // Read from the payment, not from the result: a payment that is short or refused must
        // leave a change of 0 there.
        EXPECT_EQ(v.pagamento().troco, d(c.troco));
    }
}

TEST(VendaModelo, CancellingAnUnknownItemChangesNothing)
{
    VendaModelo v;
    v.vende(1, 10, QStringLiteral("A"), 1, d("4.99"));
    // There is no item 2, so the call reports false and both the totals and the table must stay as
    // they were.
    EXPECT_FALSE(v.cancela(2));
    EXPECT_EQ(v.totais().total, d("4.99"));
    EXPECT_EQ(v.itens().RecordCount(), 1);
    // The same model is reused from sale to sale, so starting a new one has to clear the totals
    // and the item rows together.
    v.novaVenda();
    EXPECT_EQ(v.totais().total, Decimal());
    EXPECT_EQ(v.itens().RecordCount(), 0);
}

// 3 x 33.333 is 99.999, rounded to 100.00, and every figure below is taken from that subtotal.
TEST(VendaModelo, TwoFormsCompleteAndFitTheSubtotal)
{
    VendaModelo v;
    v.vende(1, 10, QStringLiteral("A"), 3, d("33.333"));
    v.iniciaPagamento(v.totais().total); // 100.00
    EXPECT_EQ(v.completaSegunda(d("60.01")), d("39.99"));
    // A first amount that covers the whole subtotal leaves nothing for a second form. That is
    // reported as no value, which a caller must tell apart from an amount.
    EXPECT_EQ(v.completaSegunda(d("100")), std::nullopt);
    // A sum above the subtotal takes the excess from the first amount.
    EXPECT_EQ(v.ajustaFormas(d("80"), d("30")), qMakePair(d("70.00"), d("30")));
    // The adjusted first amount is also stored in the payment: 80 + 30 is 10 too much, so 70 is
    // kept there as well as returned.
    EXPECT_EQ(v.pagamento().pago1, d("70"));
}

TEST(VendaModelo, DiscountAboveTheMaximumPercentOfTheTotal)
{
    struct Caso {
        const char *desconto, *maximo;
        bool excede;
    };
    // The total is 100.00, so the percent and the amount read alike. 5.004 passes a maximum of 5
    // because the discount counts to the cent, as 5.00; a maximum of 0 means no limit, so even 50
    // passes.
    const Caso casos[] = {
        {"5.00", "5", false}, {"5.01", "5", true}, {"5.004", "5", false}, {"50", "0", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.desconto);
        VendaModelo v;
        v.vende(1, 10, QStringLiteral("A"), 4, 25);
        v.iniciaPagamento(v.totais().total);
        v.defineAjustes(0, d(c.desconto), 0);
        EXPECT_EQ(v.descontoExcede(d(c.maximo)), c.excede);
    }
}

TEST(VendaModelo, CustomerCreditIsRoundedAndCappedByWhatIsDue)
{
    // The credit to use and the credit applied are two figures: 12.345 becomes 12.34 to use (half
    // to even), but only 10 is applied when 10 is due.
    struct Caso {
        const char *disponivel, *preco, *usado, *aplicado;
        bool usa;
    };
    const Caso casos[] = {
        {"12.345", "10", "12.34", "10", true},   // more credit than is due: what is due
        {"12.355", "20", "12.36", "12.36", true}, // less: all of it
        {"12.34", "20", "0", "0", false},         // not used
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.disponivel);
        VendaModelo v;
        v.vende(1, 10, QStringLiteral("A"), 1, d(c.preco));
        v.iniciaPagamento(v.totais().total);
        v.defineCliente(7, d(c.disponivel));
        // Credit on offer is not spent until this call; without it both the amount to use and the
        // amount applied stay 0.
        if (c.usa) v.usaCredito();
        EXPECT_EQ(v.cliente().codigo, 7);
        EXPECT_EQ(v.cliente().creditoUsar, d(c.usado));
        EXPECT_EQ(v.creditoAplicado(), d(c.aplicado));
    }
}

TEST(VendaModelo, InstalmentsOfWhatIsDue)
{
    struct Caso {
        const char* nome;
        const char *preco, *entrada;
        int vezes;
        // No value means no interest. With 2 the financed 100 becomes a title of 102, split into
        // three of 34.
        std::optional<Decimal> juros;
        const char* titulo;
        // Its length is also the expected number of instalments. Division leaves its remainder on
        // the last one: 100 in three is 33.33 twice and then 33.34.
        std::vector<const char*> valores;
        int primeiroNumero;
    };
    const Caso casos[] = {
        {"the rounding on the last", "100", "0", 3, std::nullopt, "100", {"33.33", "33.33", "33.34"}, 1},
        {"down payment takes number 1", "100", "10", 3, std::nullopt, "100", {"30", "30", "30"}, 2},
        {"interest on the financed amount", "100", "0", 3, d("2"), "102", {"34", "34", "34"}, 1},
        {"no count, no instalments", "100", "0", 0, std::nullopt, "100", {}, 1},
    };
    const QDate base(2026, 1, 31);
    // Month by month: February's last day, then that day on.
    const QDate vencimentos[] = {QDate(2026, 2, 28), QDate(2026, 3, 28), QDate(2026, 4, 28)};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        VendaModelo v;
        v.vende(1, 10, QStringLiteral("A"), 1, d(c.preco));
        v.iniciaPagamento(v.totais().total);
        TermosParcelas t;
        t.valorTitulo = v.pagamento().aPagar;
        t.entrada = d(c.entrada);
        t.vezes = c.vezes;
        t.jurosPercentual = c.juros;
        t.base = base;
        // Returns the plan and also fills the instalment table that verificaParcelas reads
        // afterwards, so this call must come first.
        const ParcelasGeradas g = v.parcela(t);
        EXPECT_EQ(g.valorTitulo, d(c.titulo));
        // Stops the test here on a wrong count, since the loop below indexes valores and
        // vencimentos by the same position.
        ASSERT_EQ(g.parcelas.size(), qsizetype(c.valores.size()));
        for (qsizetype i = 0; i < g.parcelas.size(); ++i) {
            EXPECT_EQ(g.parcelas[i].valor, d(c.valores[i]));
            EXPECT_EQ(g.parcelas[i].numero, c.primeiroNumero + i);
            EXPECT_EQ(g.parcelas[i].vencimento, vencimentos[i]);
        }
        // The down payment takes number 1 but gets no row: with 10 down and three instalments the
        // table holds three rows, numbered 2 to 4.
        EXPECT_EQ(v.tabelaParcelas().RecordCount(), c.vezes);
        // The check needs the title after interest and the down payment: 10 + 3 x 30 closes 100,
        // and 3 x 34 closes 102 but not the original 100. With no instalments nothing covers the
        // 100, so the sum does not close.
        const SomaParcelas s = v.verificaParcelas(g.valorTitulo, d(c.entrada), base);
        EXPECT_EQ(s.fecha, c.vezes > 0);
        EXPECT_TRUE(s.vencidas.isEmpty());
    }
}

// Covers the path after a manual edit: generate, change the rows, check, then put the difference
// on the last instalment and check again.
TEST(VendaModelo, ChangedInstalmentsAreRepairedOnTheLast)
{
    VendaModelo v;
    v.vende(1, 10, QStringLiteral("A"), 1, 100);
    v.iniciaPagamento(v.totais().total);
    TermosParcelas t;
    t.valorTitulo = v.pagamento().aPagar;
    t.vezes = 3;
    t.base = QDate(2026, 3, 10);
    v.parcela(t);
    // The cashier changes the first amount and moves the second before the day of the sale.
    vk::db::MemTable& tabela = v.tabelaParcelas();
    tabela.First();
    // Post is never called here. The check below must still see 40.00 after moving to the next
    // row, and the new date while its row is in edit.
    tabela.Edit();
    tabela.FieldByName(QStringLiteral("vlr_Par")).setAsDecimal(d("40.00"));
    tabela.Next();
    tabela.Edit();
    tabela.FieldByName(QStringLiteral("dtv_par")).setValue(QDate(2026, 3, 1));
    const SomaParcelas s = v.verificaParcelas(100, 0, t.base);
    EXPECT_FALSE(s.fecha);
    // 40.00 + 33.33 + 33.34 is 106.67. The difference is title minus sum, so it is negative when
    // the instalments exceed the title.
    EXPECT_EQ(s.soma, d("106.67"));
    EXPECT_EQ(s.diferenca, d("-6.67"));
    // Lists instalment numbers, not row positions; the second is here because 1 March comes before
    // the base date of 10 March.
    EXPECT_EQ(s.vencidas, QList<int>{2});
    // The signed difference is added to the last amount: 33.34 - 6.67 is 26.67, which brings the
    // sum back to 100.
    v.corrigeUltimaParcela(s.diferenca);
    EXPECT_EQ(v.parcelas().last().valor, d("26.67"));
    // The test does not move the second date back, so whether the sum closes has to be independent
    // of the overdue list.
    EXPECT_TRUE(v.verificaParcelas(100, 0, t.base).fecha);
}

// The model holds two separate choices: the customer suggested before the items, whose discount
// lowers prices, and the customer on the panel, who brings the credit. Loading or emptying the
// panel must drop the credit but leave the suggestion alone.
TEST(VendaModelo, CustomerLoadedAndClearedTakesHerCreditButNotTheChosenDiscount)
{
    struct Caso {
        const char* tipo;
        const char *documento, *cidade;
    };
    const Caso casos[] = {
        {"F", "123.456.789-09", "Curitiba - 80000-000"},
        {"J", "12.345.678/0001-95", "Curitiba - 80000-000"},
        {"", "123.456.789-09", "Curitiba - 80000-000"}, // no kind: her CPF
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        VendaModelo v;
        v.vende(1, 10, QStringLiteral("A"), 1, d("50.00"));
        v.iniciaPagamento(v.totais().total);
        ASSERT_TRUE(v.sugereCliente(3, d("10")));
        // 20.005 is a half and goes to the even cent, 20.00. It is below the 50.00 due, so all of
        // it is applied, and there is a credit in place for the load to remove.
        v.defineCliente(3, d("20.005"));
        v.usaCredito();
        ASSERT_EQ(v.creditoAplicado(), d("20.00"));
        const QString nome = QStringLiteral("Maria da Silva Souza Pereira de Albuquerque Neta"); // 48: the panel shows 40
        v.carregaCliente({{QStringLiteral("CODIGO"), 7}, {QStringLiteral("NOME"), nome}, {QStringLiteral("TIPOCLI"), QLatin1String(c.tipo)},
                          {QStringLiteral("CPF"), QStringLiteral("123.456.789-09")}, {QStringLiteral("CNPJ"), QStringLiteral("12.345.678/0001-95")},
                          {QStringLiteral("ENDERECO"), QStringLiteral("Rua das Flores, 100")}, {QStringLiteral("CIDADE"), QStringLiteral("Curitiba")},
                          {QStringLiteral("CEP"), QStringLiteral("80000-000")}, {QStringLiteral("FONE1"), QStringLiteral("41 3333-4444")},
                          {QStringLiteral("FANTASIA"), QStringLiteral("Flores")}, {QStringLiteral("BAIRRO"), QStringLiteral("Centro")},
                          {QStringLiteral("DIA_VENCIMENTO"), 10}});
        // A reference, read again after each later call, so the expectations below see the current
        // customer. The model has to change this object in place for that to hold.
        const ClienteVenda& k = v.cliente();
        EXPECT_EQ(k.codigo, 7);
        EXPECT_EQ(k.nome, nome.left(40));
        EXPECT_EQ(k.documento, QLatin1String(c.documento));
        EXPECT_EQ(k.endereco, QStringLiteral("Rua das Flores, 100"));
        // The panel's city line is built from two columns, CIDADE and CEP, joined by a dash.
        EXPECT_EQ(k.cidade, QLatin1String(c.cidade));
        EXPECT_EQ(k.fone, QStringLiteral("41 3333-4444"));
        EXPECT_EQ(k.fantasia, QStringLiteral("Flores"));
        EXPECT_EQ(k.bairro, QStringLiteral("Centro"));
        // The whole row is kept beside the shown fields, so a column with no field of its own can
        // still be read.
        EXPECT_EQ(k.registro.value(QStringLiteral("DIA_VENCIMENTO")).toInt(), 10);
        // Another customer: none of the credit offered to the first stays.
        EXPECT_EQ(k.creditoDisponivel, Decimal());
        EXPECT_EQ(v.creditoAplicado(), Decimal());
        // Loading the customer cleared the credit, so it has to be offered again, and used again,
        // after the load.
        v.defineCliente(7, d("5.00"));
        v.usaCredito();
        EXPECT_EQ(v.creditoAplicado(), d("5.00"));
        // The panel emptied: nobody, no credit; the customer chosen before the items keeps her discount.
        v.limpaCliente();
        EXPECT_EQ(k.codigo, 0);
        EXPECT_TRUE(k.nome.isEmpty() && k.documento.isEmpty() && k.endereco.isEmpty() && k.cidade.isEmpty());
        EXPECT_TRUE(k.registro.isEmpty() && k.fone.isEmpty());
        EXPECT_EQ(v.creditoAplicado(), Decimal());
        EXPECT_EQ(k.sugerido, 3);
        // The suggestion of customer 3 with 10% still works on prices although the panel is now
        // empty.
        EXPECT_EQ(v.precoComDesconto(d("10.00")), d("9.00"));
    }
}

// The discount is taken from one unit price and rounded to the cent there, before any quantity is
// applied: 3.5% off 0.99 is 0.95535, so 0.96.
TEST(VendaModelo, ChosenCustomersDiscountOnEachPriceToTheCent)
{
    struct Caso {
        const char *desconto, *preco, *esperado;
        bool escolhida;
    };
    const Caso casos[] = {
        {"10", "19.99", "17.99", true},   // 17.991
        {"3.5", "0.99", "0.96", true},    // 0.95535
        {"33.333", "1.00", "0.67", true}, // 0.66667
        {"5", "0.50", "0.48", true},      // 0.475: half to even
        {"5", "0.30", "0.28", true},      // 0.285: half to even
        {"12.5", "0", "0", true},         // no price: nothing to take off
        {"0", "10.00", "10.00", false},   // no discount: nobody chosen
        {"-2", "10.00", "10.00", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.desconto) + " " + c.preco);
        VendaModelo v;
        // Also matters for the refused rows: a discount of 0 or -2 must remove customer 9 and not
        // leave her 7% in force.
        v.sugereCliente(9, d("7")); // an earlier choice is replaced
        EXPECT_EQ(v.sugereCliente(4, d(c.desconto)), c.escolhida);
        EXPECT_EQ(v.cliente().sugerido, c.escolhida ? 4 : 0);
        EXPECT_EQ(v.cliente().desconto, c.escolhida ? d(c.desconto) : Decimal());
        EXPECT_EQ(v.precoComDesconto(d(c.preco)), d(c.esperado));
    }
    VendaModelo v;
    v.sugereCliente(4, d("10"));
    // Unlike limpaCliente, a new sale does forget the suggested customer, so the price comes back
    // whole.
    v.novaVenda();
    EXPECT_EQ(v.cliente().sugerido, 0);
    EXPECT_EQ(v.precoComDesconto(d("19.99")), d("19.99"));
}

// Builds a full sale in the model and copies it into the record GravaVenda stores, first as a cash
// sale and then with instalments.
TEST(VendaModelo, StoredSaleTakesTheCustomerFormsCardAndAmountsOfTheModel)
{
    VendaModelo v;
    v.vende(1, 10, QStringLiteral("Arroz"), d("2"), d("12.35"));
    v.vende(2, 11, QStringLiteral("Feijao"), d("1.5"), d("8.99"), true); // 13.485, rule of five: 13.48
    v.iniciaPagamento(v.totais().total);
    // compensaAjustes is not called in this test, so surcharge and discount both reach the stored
    // sale: 38.18 + 1.00 - 2.50 + 3.00 is 39.68 to pay.
    v.defineAjustes(d("1.00"), d("2.50"), d("3.00"));
    PagamentoVenda& p = v.pagamento();
    p.forma1 = QStringLiteral("12 - VISA");
    p.indice1 = 9;
    p.forma2 = QStringLiteral("Dinheiro");
    p.indice2 = 0;
    p.cartao = {12, QStringLiteral("D"), QStringLiteral("VISA ELECTRON")};
    // 20.00 + 20.00 against 39.68 gives the change of 0.32. The payment is settled before the
    // customer and her credit are loaded.
    ASSERT_EQ(v.pagaDuasFormas(d("20.00"), d("20.00")).situacao, SituacaoPagamento::Pago);
    v.carregaCliente({{QStringLiteral("CODIGO"), 7}, {QStringLiteral("NOME"), QStringLiteral("Maria")}, {QStringLiteral("TIPOCLI"), QStringLiteral("F")},
                      {QStringLiteral("CPF"), QStringLiteral("123.456.789-09")}, {QStringLiteral("ENDERECO"), QStringLiteral("Rua A, 1")},
                      {QStringLiteral("CIDADE"), QStringLiteral("Lapa")}, {QStringLiteral("CEP"), QStringLiteral("83750-000")}});
    // Must follow carregaCliente, which clears any credit. 4.444 is stored as 4.44, and the amount
    // to pay stays 39.68: the credit travels in its own field.
    v.defineCliente(7, d("4.444"));
    v.usaCredito();
    // The card slots: brand "0", acquirer "0", no authorisation, until a card payment fills one.
    v.zeraCartoes();
    // Filled after zeraCartoes, which would otherwise put "0" back. Slot 1 is left alone to show
    // the default.
    v.cartoes().bandeiras[0] = QStringLiteral("01");
    v.cartoes().autorizacoes[0] = QStringLiteral("A1B2");

    VendaFechada f;
    v.preencheVendaFechada(f);
    EXPECT_EQ(f.TotalFechamento, d("38.18")); // 24.70 + 13.48
    EXPECT_EQ(f.Acrescimo, d("1.00"));
    EXPECT_EQ(f.Desconto, d("2.50"));
    EXPECT_EQ(f.Frete, d("3.00"));
    EXPECT_EQ(f.ValorAPagar, d("39.68"));
    EXPECT_EQ(f.ValorPago1, d("20.00"));
    EXPECT_EQ(f.ValorPago2, d("20.00"));
    EXPECT_EQ(f.Troco, d("0.32"));
    EXPECT_EQ(f.Forma, QStringLiteral("12 - VISA"));
    EXPECT_EQ(f.Forma2, QStringLiteral("Dinheiro"));
    EXPECT_EQ(f.IndiceForma, 9);
    EXPECT_EQ(f.IndiceForma2, 0);
    EXPECT_EQ(f.CodCartaoForma, 12);
    EXPECT_EQ(f.TipoCartaoForma, QStringLiteral("D"));
    EXPECT_EQ(f.NomeCartaoForma, QStringLiteral("VISA ELECTRON"));
    EXPECT_EQ(f.CodCliente, 7);
    EXPECT_EQ(f.NomeCliente, QStringLiteral("Maria"));
    EXPECT_EQ(f.CpfCliente, QStringLiteral("123.456.789-09"));
    EXPECT_EQ(f.EnderecoCliente, QStringLiteral("Rua A, 1"));
    EXPECT_EQ(f.CidadeCliente, QStringLiteral("Lapa - 83750-000"));
    EXPECT_EQ(f.CreditoUsar, d("4.44"));
    ASSERT_EQ(f.Itens.size(), 2);
    EXPECT_EQ(f.Itens[0].cod_mer, 10);
    EXPECT_EQ(f.Itens[0].sub_tot, d("24.70"));
    EXPECT_EQ(f.Itens[1].qtd_ven, d("1.5"));
    EXPECT_EQ(f.Itens[1].vlr_uni, d("8.99"));
    EXPECT_EQ(f.Itens[1].sub_tot, d("13.48"));
    // No instalments were generated yet, so the list stays empty even though the sale is paid.
    EXPECT_TRUE(f.Parcelas.isEmpty());
    EXPECT_EQ(v.cartoes().bandeiras[1], QStringLiteral("0"));
    EXPECT_EQ(v.cartoes().cnpjs[0], QStringLiteral("0"));
    EXPECT_EQ(v.cartoes().autorizacoes[0], QStringLiteral("A1B2"));

    // A credit sale: the instalments go with it, to the cent.
    TermosParcelas t;
    // 39.68 in three is 13.23 twice, and the last takes what is left: 39.68 - 26.46 = 13.22. Due
    // dates run from 10 April, so the second falls on 10 May.
    t.valorTitulo = v.pagamento().aPagar;
    t.vezes = 3;
    t.base = QDate(2026, 3, 10);
    v.parcela(t);
    v.preencheVendaFechada(f);
    ASSERT_EQ(f.Parcelas.size(), 3);
    EXPECT_EQ(f.Parcelas[0].vlr_Par, d("13.23"));
    EXPECT_EQ(f.Parcelas[2].vlr_Par, d("13.22"));
    EXPECT_EQ(f.Parcelas[1].dtv_par, QDate(2026, 5, 10));
    EXPECT_EQ(f.Itens.size(), 2); // filled anew, not added twice

    // A new sale: no customer, forms' card nor card slots.
    v.novaVenda();
    // A new sale leaves the card slots empty, not at "0"; the defaults return when zeraCartoes is
    // called.
    EXPECT_EQ(v.cliente().codigo, 0);
    EXPECT_EQ(v.pagamento().cartao.codigo, 0);
    EXPECT_TRUE(v.cartoes().bandeiras[0].isEmpty());
}

TEST(VendaModelo, PackagesAndStoredSalesBringTheirTotalsToTheCent)
{
    VendaModelo v;
    // Two packages summed: their stored subtotals and products' totals, then the rows counted as
    // they print (R2 at each step).
    v.defineDevido(d("5.00"), d("5.00"));
    // somaDevido adds to what defineDevido set, keeping the amount due and the base apart and
    // unrounded: 5.00 + 10.10 + 20.205 is 35.305, against 5.00 + 10.00 + 20.20.
    v.somaDevido(d("10.10"), d("10.00"));
    v.somaDevido(d("20.205"), d("20.20"));
    EXPECT_EQ(v.pagamento().aPagar, d("35.305"));
    EXPECT_EQ(v.pagamento().base, d("35.20"));
    // Setting replaces the earlier sum, so zeros here start the next package from nothing.
    v.defineDevido(Decimal(), Decimal());
    v.somaDevido(d("10.10"), d("10.00"));
    EXPECT_EQ(v.pagamento().aPagar, d("10.10"));
    // Takes the change as given, for a sale that did not go through the payment calls.
    v.defineTroco(d("0.90"));
    EXPECT_EQ(v.pagamento().troco, d("0.90"));
    v.zeraTotais();
    // The second argument is the row's subtotal, not a unit price: 3.335 joins the total as it is,
    // without being multiplied by 1.5.
    v.contaItem(d("1.5"), d("3.335"));
    v.contaItem(d("2"), d("0.005"));
    v.contaItem(d("0.25")); // a stored sale's row: counted, its total given whole elsewhere
    EXPECT_EQ(v.totais().total, d("3.34")); // 3.335 -> 3.34 (half to even), + 0.005 -> 3.345 -> 3.34
    EXPECT_EQ(v.totais().itens, Decimal(3));
    EXPECT_EQ(v.totais().quantidades, d("3.75"));
    // Clears the item count but keeps the total, so rows can be counted again without losing an
    // amount already known.
    v.zeraContagem();
    EXPECT_EQ(v.totais().itens, Decimal());
    EXPECT_EQ(v.totais().total, d("3.34"));
    // A stored sale printed again: its total and subtotal as stored, its taxes summed anew.
    v.defineTotal(d("99.99"));
    // The stored subtotal is accepted as it is; nothing checks it against the total of 99.99 or
    // derives one from the other.
    v.defineSubtotal(d("104.99"));
    v.somaTributos(d("1.11"), d("2.22"));
    // Without this reset the first pair would stay in the sum: 3.33 + 0.75 would give 4.08 where
    // the reprinted sale expects 0.75.
    v.zeraTributos();
    v.somaTributos(d("0.50"), d("0.25"));
    EXPECT_EQ(v.totais().total, d("99.99"));
    EXPECT_EQ(v.pagamento().subtotal, d("104.99"));
    EXPECT_EQ(v.totais().tributoTotal, d("0.75"));
}
