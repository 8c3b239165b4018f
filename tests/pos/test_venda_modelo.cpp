// The counter's sale without a window: items sold and cancelled, surcharge and discount, one or
// two payment forms with change, the customer's credit and the instalments, each to the cent.
#include <pos/sale/VendaModelo.h>

#include <gtest/gtest.h>

#include <vector>

using namespace vk::frente;
using vk::Decimal;

namespace {

Decimal d(const char* t)
{
    return Decimal::parse(QLatin1String(t));
}

struct ItemCaso {
    const char* quantidade;
    const char* preco;
};

struct CasoVenda {
    const char* nome;
    std::vector<ItemCaso> itens;
    bool regraDoCinco;
    std::vector<int> cancelados; // item numbers, from 1
    // Surcharge and discount as percents of the total, then as amounts (netted), and freight.
    const char *acrescimoPct, *descontoPct, *acrescimo, *desconto, *frete;
    const char* pago1;
    const char* pago2; // null: one form
    // Expected.
    const char *total, *itens_, *quantidades, *subtotal, *troco;
    SituacaoPagamento situacao;
};

} // namespace

TEST(VendaModelo, SaleTotalsAdjustmentsAndChangeToTheCent)
{
    using S = SituacaoPagamento;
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
            v.vende(numero, 100 + numero, QStringLiteral("ITEM"), d(i.quantidade), d(i.preco), c.regraDoCinco);
        }
        for (int n : c.cancelados) EXPECT_TRUE(v.cancela(n));
        EXPECT_EQ(v.totais().total, d(c.total));
        EXPECT_EQ(v.totais().itens, d(c.itens_));
        EXPECT_EQ(v.totais().quantidades, d(c.quantidades));
        EXPECT_EQ(v.itens().RecordCount(), int(c.itens.size() - c.cancelados.size()));

        v.iniciaPagamento(v.totais().total);
        v.defineAjustes(d(c.acrescimo), d(c.desconto), d(c.frete));
        v.acrescimoPercentual(d(c.acrescimoPct));
        v.descontoPercentual(d(c.descontoPct));
        v.compensaAjustes();
        EXPECT_TRUE(v.pagamento().acrescimo.isZero() || v.pagamento().desconto.isZero());
        EXPECT_EQ(v.pagamento().subtotal, d(c.subtotal));
        EXPECT_EQ(v.pagamento().aPagar, d(c.subtotal));

        ResultadoPagamento r;
        if (c.pago2) {
            v.completaSegunda(d(c.pago1));
            r = v.pagaDuasFormas(d(c.pago1), d(c.pago2));
        } else {
            r = v.pagaUmaForma(d(c.pago1));
        }
        EXPECT_EQ(r.situacao, c.situacao);
        EXPECT_EQ(v.pagamento().troco, d(c.troco));
    }
}

TEST(VendaModelo, CancellingAnUnknownItemChangesNothing)
{
    VendaModelo v;
    v.vende(1, 10, QStringLiteral("A"), 1, d("4.99"));
    EXPECT_FALSE(v.cancela(2));
    EXPECT_EQ(v.totais().total, d("4.99"));
    EXPECT_EQ(v.itens().RecordCount(), 1);
    v.novaVenda();
    EXPECT_EQ(v.totais().total, Decimal());
    EXPECT_EQ(v.itens().RecordCount(), 0);
}

TEST(VendaModelo, TwoFormsCompleteAndFitTheSubtotal)
{
    VendaModelo v;
    v.vende(1, 10, QStringLiteral("A"), 3, d("33.333"));
    v.iniciaPagamento(v.totais().total); // 100.00
    EXPECT_EQ(v.completaSegunda(d("60.01")), d("39.99"));
    EXPECT_EQ(v.completaSegunda(d("100")), std::nullopt);
    // A sum above the subtotal takes the excess from the first amount.
    EXPECT_EQ(v.ajustaFormas(d("80"), d("30")), qMakePair(d("70.00"), d("30")));
    EXPECT_EQ(v.pagamento().pago1, d("70"));
}

TEST(VendaModelo, DiscountAboveTheMaximumPercentOfTheTotal)
{
    struct Caso {
        const char *desconto, *maximo;
        bool excede;
    };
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
        std::optional<Decimal> juros;
        const char* titulo;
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
        const ParcelasGeradas g = v.parcela(t);
        EXPECT_EQ(g.valorTitulo, d(c.titulo));
        ASSERT_EQ(g.parcelas.size(), qsizetype(c.valores.size()));
        for (qsizetype i = 0; i < g.parcelas.size(); ++i) {
            EXPECT_EQ(g.parcelas[i].valor, d(c.valores[i]));
            EXPECT_EQ(g.parcelas[i].numero, c.primeiroNumero + i);
            // Monthly from the base: a shorter month takes its last day.
            EXPECT_EQ(g.parcelas[i].vencimento, base.addMonths(int(i) + 1));
        }
        EXPECT_EQ(v.tabelaParcelas().RecordCount(), c.vezes);
        const SomaParcelas s = v.verificaParcelas(g.valorTitulo, d(c.entrada), base);
        EXPECT_EQ(s.fecha, c.vezes > 0);
        EXPECT_TRUE(s.vencidas.isEmpty());
    }
}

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
    tabela.Edit();
    tabela.FieldByName(QStringLiteral("vlr_Par")).setAsDecimal(d("40.00"));
    tabela.Next();
    tabela.Edit();
    tabela.FieldByName(QStringLiteral("dtv_par")).setValue(QDate(2026, 3, 1));
    const SomaParcelas s = v.verificaParcelas(100, 0, t.base);
    EXPECT_FALSE(s.fecha);
    EXPECT_EQ(s.soma, d("106.67"));
    EXPECT_EQ(s.diferenca, d("-6.67"));
    EXPECT_EQ(s.vencidas, QList<int>{2});
    v.corrigeUltimaParcela(s.diferenca);
    EXPECT_EQ(v.parcelas().last().valor, d("26.67"));
    EXPECT_TRUE(v.verificaParcelas(100, 0, t.base).fecha);
}
