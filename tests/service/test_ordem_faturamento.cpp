// The closing of a service order (postings, instalments), its billing and the billing's
// reversal, each one operation: tables of postings and instalments, the billing by stored
// status, refusals, the reversal, and a second billing refused.
#include "OrdemFixture.h"

#include <data/Operacao.h>
#include <data/dtmCaixaVKQ.h>
#include <data/dtmReceber.h>
#include <service/rules/FaturamentoOrdem.h>
#include <service/rules/FechamentoOrdem.h>
#include <sales/invoices/rules/RegistroNota.h>

namespace {

using namespace vk::os;
using vk::Decimal;

// Amounts are written as text and parsed as decimals, so 33.33 or 0.67 is compared exactly and
// never goes through a double.
Decimal d(const char* s)
{
    return Decimal::parse(QLatin1String(s));
}

// Builds a closing as the screen would hand it over: the standard payment forms, the given amounts
// put on the forms of the same name, and the paid sum. A name that matches no form is skipped
// without a word, so a misspelt one shows only as a smaller paid sum.
Fechamento fechamento(const char* total, QList<QPair<QString, const char*>> formas)
{
    Fechamento f;
    f.total = d(total);
    // The one card given here adds a form named "3 - VISA", number first, and the tables must use
    // that full name to put an amount on it.
    f.formas = formasIniciais({{3, QStringLiteral("VISA"), QStringLiteral("C")}});
    for (const auto& [nome, v] : formas)
        for (FormaPagamento& x : f.formas)
            if (x.nome == nome) x.valor = d(v);
    // The sum has to come after the amounts are in place. A test that changes a form's amount
    // later must sum again, while addition, discount and the card switch can be set afterwards.
    f.pago = somaPaga(f);
    return f;
}

// Reduces each posting to "kind|amount", rounded to two places so that 50 and 50.00 read alike.
// The list keeps the order of posting, so comparing it checks the sequence too.
QStringList postados(const QList<Lancamento>& l)
{
    QStringList s;
    for (const Lancamento& x : l) s << QString::number(x.tipo) + QLatin1Char('|') + x.valor.round(2).toString();
    return s;
}

// ---- the closing's postings ----

struct CasoFechamento {
    const char* nome;
    const char* total;
    const char* acrescimo;
    const char* desconto;
    QList<QPair<QString, const char*>> formas;
    bool cartoes;
    QStringList esperado; // "kind|amount"
};

TEST(FechamentoOrdem, PostingsTable)
{
    // What is posted never exceeds the total after addition and discount; the excess is change.
    // Cash 50 and cheque 70 on 100 post 50 and 50. Credit is taken first even when typed last: 30
    // on credit leaves 70 of the 100 in cash. The card of 60 gets the 40 that cash left, and only
    // with the card switch on.
    const QList<CasoFechamento> casos = {
        {"cash and cheque with change", "100", "0", "0", {{"DINHEIRO", "50"}, {"CHEQUE", "70"}}, false, {"3|50.00", "10|50.00"}},
        {"cash with part on credit", "100", "0", "0", {{"DINHEIRO", "100"}, {"VENDA A PRAZO", "30"}}, false, {"4|30.00", "3|70.00"}},
        {"card type shares the rest", "100", "0", "0", {{"DINHEIRO", "60"}, {"3 - VISA", "60"}}, true, {"3|60.00", "18|40.00"}},
        {"card type off: not posted", "100", "0", "0", {{"DINHEIRO", "100"}, {"3 - VISA", "60"}}, false, {"3|100.00"}},
        {"addition raises the subtotal", "200", "12", "0", {{"DINHEIRO", "212"}}, false, {"3|212.00"}},
        {"discount lowers it", "100", "0", "10", {{"DINHEIRO", "100"}}, false, {"3|90.00"}},
    };
    for (const CasoFechamento& c : casos) {
        Fechamento f = fechamento(c.total, c.formas);
        // Addition and discount move the amount to be posted, not the amounts typed: 200 plus 12
        // posts 212 in cash, and 100 less 10 posts 90 although 100 was handed over.
        f.acrescimo = d(c.acrescimo);
        f.desconto = d(c.desconto);
        f.cartoes = c.cartoes;
        EXPECT_EQ(postados(lancamentosDoFechamento(f, 5, QStringLiteral("JOAO"))), c.esperado) << c.nome;
    }
    // The texts end with the order and the customer.
    const Fechamento f = fechamento("100", {{"VENDA A PRAZO", "100"}});
    // value(0) gives an empty posting if the list is empty, so a missing posting fails the text
    // comparisons below instead of stopping the program.
    const Lancamento l = lancamentosDoFechamento(f, 5, QStringLiteral("JOAO")).value(0);
    EXPECT_EQ(l.historicoCaixa, QStringLiteral("OS.Prazo 5  JOAO"));
    EXPECT_EQ(l.historicoLivro, QStringLiteral("OS.Venda a prazo 5  JOAO"));
    // The memo lists the amounts as typed, not as posted: 80 in cash stays 80.00 here although 50
    // on credit leaves only 50 of it to post. Lines are joined by CR LF, with none after the last.
    EXPECT_EQ(memoFormas(fechamento("100", {{"DINHEIRO", "80"}, {"VENDA A PRAZO", "50"}})),
              QStringLiteral("DINHEIRO  = 80.00\r\nVENDA A PRAZO  = 50.00"));
}

TEST(FechamentoOrdem, AdditionAndDiscountNet)
{
    // Percentages of 200: 10 % and 4 % are 20 and 8, which net to an addition of 12. Equal ones
    // cancel to zero on both sides, and 2 % against 7 % is 4 against 14, a discount of 10.
    struct {
        const char* pa;
        const char* pd;
        const char* a;
        const char* d;
    } casos[] = {{"10", "4", "12.00", "0"}, {"5", "5", "0", "0"}, {"2", "7", "0", "10.00"}};
    for (const auto& c : casos) {
        Decimal a = valorDoPercentual(d(c.pa), d("200")), x = valorDoPercentual(d(c.pd), d("200"));
        // Both values are changed in place, and at most one of them is left above zero.
        netaAcrescimoDesconto(a, x);
        EXPECT_EQ(a, d(c.a)) << c.pa << "/" << c.pd;
        EXPECT_EQ(x, d(c.d)) << c.pa << "/" << c.pd;
    }
}

// chequesDiferem only says whether the user must be asked: it compares the sum of the complete
// cheque rows with the amount on the "CHEQUE PRE" form, and only when cheques are entered one by
// one.
TEST(FechamentoOrdem, PreDatedChequesAgainstTheirForm)
{
    vk::frente::ChequeDigitado c;
    c.banco = 1;
    c.agencia = 2;
    c.cheque = 3;
    c.conta = QStringLiteral("4");
    c.valor = d("50");
    vk::frente::ChequeDigitado incompleto = c;
    // A zero branch number is enough to make the row incomplete. Its 50 then does not count, so
    // two rows of 50 reach only 50 of the 100.
    incompleto.agencia = 0;
    struct {
        bool ligado;
        const char* pre;
        QList<vk::frente::ChequeDigitado> cheques;
        bool pergunta;
    } casos[] = {
        {true, "100", {c, c}, false},        // the sum closes
        {true, "100", {c}, true},            // short
        {true, "100", {c, incompleto}, true}, // an incomplete row is not summed
        {true, "0", {c}, false},             // no "CHEQUE PRE"
        {false, "100", {}, false},           // cheques not entered
    };
    for (const auto& x : casos) {
        Fechamento f = fechamento("100", {{"CHEQUE PRE", x.pre}});
        // With the switch off the answer is no even for 100 in pre-dated cheques and no row at
        // all, as the last case shows.
        f.lancaChequePre = x.ligado;
        f.cheques = x.cheques;
        EXPECT_EQ(chequesDiferem(f), x.pergunta) << x.pre << " " << x.cheques.size();
    }
}

TEST(FechamentoOrdem, ConfirmationRefusals)
{
    // Stands in for the chart of accounts: only 1.1.1 is accepted, so an empty account is refused
    // as well.
    auto planos = [](const QString& p) { return p == QLatin1String("1.1.1"); };
    Fechamento baixo = fechamento("100", {{"DINHEIRO", "90"}});
    // Each comparison is with a list of exactly one text, so a second refusal beside the expected
    // one would fail too. 90 paid on 100 asks for the form of payment, whereas nothing paid at
    // all, below, has a text of its own.
    EXPECT_EQ(validaFechamento(baixo, planos), QStringList{kInformeForma});
    Fechamento nada = fechamento("100", {});
    EXPECT_EQ(validaFechamento(nada, planos), QStringList{kInformeValorPago});
    Fechamento prazo = fechamento("100", {{"VENDA A PRAZO", "100"}});
    // The amount covers the total, yet a sale on credit cannot be confirmed until its instalments
    // have been generated.
    EXPECT_EQ(validaFechamento(prazo, planos), QStringList{kInformeParcelas});
    Fechamento semPlano = fechamento("100", {{"DINHEIRO", "50"}, {"CHEQUE", "50"}});
    semPlano.caixaGeral = true;
    // Forms are reached by position here: cash is the first of formasIniciais and cheque the
    // second. With only cash given an account, the 50 in cheque is what gets refused.
    semPlano.formas[0].plano = QStringLiteral("1.1.1");
    EXPECT_EQ(validaFechamento(semPlano, planos), QStringList{kPlanoInvalido});
    semPlano.formas[1].plano = QStringLiteral("1.1.1");
    // Once both forms that carry an amount have an account, the closing passes, although the forms
    // left at zero still have none.
    EXPECT_TRUE(validaFechamento(semPlano, planos).isEmpty());
    // The account is required only while caixaGeral is on; with it off, the cheque's empty account
    // no longer matters.
    semPlano.caixaGeral = false;
    semPlano.formas[1].plano.clear();
    EXPECT_TRUE(validaFechamento(semPlano, planos).isEmpty());
}

// ---- instalments ----

TEST(GeraParcelas, InstalmentsTable)
{
    struct Caso {
        const char* nome;
        const char* valor;
        const char* entrada;
        int vezes;
        int periodo;
        QDate emissao;
        QStringList esperado; // "number|due|value"
    };
    // The last instalment takes the rounding: 33.33 twice and 33.34 make 100. Period 30 goes by
    // calendar months counted from the issue date, so 31/01 gives 28/02 and then 31/03, not 28/03.
    // Period 15 goes by days: 10/05 gives 25/05 and 09/06. A down payment of 40 leaves 60 to split
    // and takes number 1, so the rest start at 2. Zero instalments give an empty list.
    const QList<Caso> casos = {
        {"three of 100", "100", "0", 3, 30, QDate(2023, 1, 10), {"1|10/02/2023|33.33", "2|10/03/2023|33.33", "3|10/04/2023|33.34"}},
        {"from the 31st by months", "90", "0", 3, 30, QDate(2023, 1, 31), {"1|28/02/2023|30.00", "2|31/03/2023|30.00", "3|30/04/2023|30.00"}},
        {"leap February", "20", "0", 1, 30, QDate(2024, 1, 31), {"1|29/02/2024|20.00"}},
        {"period 15", "50", "0", 2, 15, QDate(2023, 5, 10), {"1|25/05/2023|25.00", "2|09/06/2023|25.00"}},
        {"down payment", "100", "40", 2, 30, QDate(2023, 5, 10), {"2|10/06/2023|30.00", "3|10/07/2023|30.00"}},
        {"no instalments", "100", "0", 0, 30, QDate(2023, 5, 10), {}},
    };
    for (const Caso& c : casos) {
        Parcelamento p;
        p.valorTitulo = d(c.valor);
        p.entrada = d(c.entrada);
        p.vezes = c.vezes;
        p.periodo = c.periodo;
        p.emissao = c.emissao;
        QStringList s;
        for (const Parcela& x : geraParcelas(p))
            s << QString::number(x.numero) + QLatin1Char('|') + x.vencimento.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char('|') + x.valor.toString();
        EXPECT_EQ(s, c.esperado) << c.nome;
    }
    Parcelamento p;
    p.valorTitulo = d("100");
    p.entrada = d("40");
    // The amount to be split is the title less the down payment, here 100 less 40.
    EXPECT_EQ(valorParcelado(p), d("60.00"));
}

// verificaSomaParcelas does more than check: when the sum is off it refuses once and corrects the
// last instalment, so the user sees the new value before confirming again.
TEST(GeraParcelas, EditedInstalmentAndInterest)
{
    Parcelamento p;
    p.valorTitulo = d("100");
    p.vezes = 3;
    p.emissao = QDate(2023, 1, 10);
    p.taxa = d("2");
    // The generated list must be put back into the same object, because the check below reads and
    // corrects it there.
    p.parcelas = geraParcelas(p);
    EXPECT_EQ(p.parcelas[0].jurosDia, d("0.67")); // 2 % of 33.33
    QString m;
    EXPECT_TRUE(verificaSomaParcelas(p, &m));
    // The instalments now add up to 40 + 33.33 + 33.34 = 106.67, which is 6.67 over the title. The
    // refused check takes that off the last one: 33.34 less 6.67 is 26.67.
    p.parcelas[0].valor = d("40");
    EXPECT_FALSE(verificaSomaParcelas(p, &m));
    EXPECT_EQ(m, kSomaNaoFecha);
    EXPECT_EQ(p.parcelas[2].valor, d("26.67"));
    EXPECT_TRUE(verificaSomaParcelas(p, &m)); // the second confirmation passes
    Parcelamento vazio;
    vazio.valorTitulo = d("100");
    vazio.vezes = 2;
    // Instalments asked for but not generated are a different refusal, with a text of its own, and
    // not a sum that is 100 short.
    EXPECT_FALSE(verificaSomaParcelas(vazio, &m));
    EXPECT_EQ(m, kParcelasNaoGeradas);
}

// ---- the billing on the databases ----

class Faturamento : public vk::test::OrdemFixture {
protected:
    // Billing an order writes to the receivables and the cash desk besides the order's own
    // database, so both are connected and the desk opened before each test.
    void SetUp() override
    {
        OrdemFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that function. Without this check
        // the lines below would go on with connections that may not be there.
        if (HasFatalFailure()) return;
        receber->dtmConectBanco(true);
        caixaVKQ->dtmConectBanco(true);
        abreCaixa();
    }
    // Order 5: product 1 3 x 20.00, product 2 2 x 20.00 (100.00), stored with `status`.
    Ordem guardada(int status)
    {
        // The save must succeed for the tests to mean anything, but this function returns a value,
        // so it can only use EXPECT and the test goes on after a failure.
        Ordem o = novaOrdem(5, status, {{1, "3", "20"}, {2, "2", "20"}});
        EXPECT_TRUE(grava(o));
        return o;
    }
    // Reads one column of order 5 as text. A null column comes back as an empty string, which the
    // DATA_FAT checks rely on. The column name goes into the SQL as it is, so pass a plain column
    // name.
    QString campo(const char* coluna)
    {
        return valor(QStringLiteral("SELECT CAST(%1 AS VARCHAR(200)) FROM ORDEM_SERVICO WHERE COD_ORD = 5").arg(QLatin1String(coluna))).toString();
    }
    // The titles as "number|instalment|of how many|value|order", in instalment order. The value is
    // cast to two decimals first, so 20 always reads 20.00.
    QStringList titulos()
    {
        return linhasEm(*receber, QStringLiteral("SELECT NRO_TIT, NRO_PAR, TOT_PAR, CAST(CAST(VLR_PAR AS NUMERIC(15,2)) AS VARCHAR(20)), NUMERO_OP "
                                                 "FROM CONTASARECEBER ORDER BY NRO_PAR"));
    }
};

TEST_F(Faturamento, StockFromTheStoredStatus)
{
    struct {
        // Saved as a quotation, the order has taken nothing, so billing takes all 3: 97. Saved as
        // ready, the save already took 3, and the 4 on screen at billing takes just one more: 96.
        int status;
        const char* quantidade; // product 1 on screen at billing
        const char* estoque;
    } casos[] = {{Orcamento, "3", "97.000"}, {Pronta, "4", "96.000"}};
    for (const auto& c : casos) {
        // Each case saves order 5 anew, so the former one goes and stock returns to 100 before it
        // starts.
        sql(QStringLiteral("DELETE FROM ORDEM_SERVICO"));
        sql(QStringLiteral("DELETE FROM ITENS_ORDEM"));
        sql(QStringLiteral("UPDATE MERCADORIAS SET QTD_EST = 100"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        Ordem o = guardada(c.status);
        o.produtos[0].quantidade = d(c.quantidade);
        // The total follows the quantity on screen: 3 x 20 plus 2 x 20 is 100, and with 4 it is
        // 120. Cash of 200 covers both.
        const Fechamento f = fechamento(c.quantidade == QLatin1String("3") ? "100" : "120", {{"DINHEIRO", "200"}});
        const OrdemFaturada g = FaturaOrdem(contexto(), *funcoes, o, &f);
        ASSERT_TRUE(g) << g.motivo().toStdString();
        EXPECT_EQ(estoque(1), QLatin1String(c.estoque)) << c.status;
        EXPECT_EQ(estoque(2), QStringLiteral("98.000")) << c.status;
        EXPECT_EQ(campo("STATUS_ORD"), QStringLiteral("4"));
        // Billing leaves no lock row behind for any order.
        EXPECT_EQ(conta(QStringLiteral("LINK_OPERACAO"), QStringLiteral("MANDA_OPER = 'BLOCK_OS'")), 0);
    }
}

// The billing writes what changed: lines as stored keep their rows, a line or a header field
// edited on screen before billing is stored, and the header takes the billing's columns.
TEST_F(Faturamento, WritesWhatChanged)
{
    // RDB$DB_KEY is Firebird's own key for a stored row. An update keeps it, while deleting and
    // inserting again gives a new row, so an equal list shows that the lines were left in place.
    // It is binary, hence the OCTETS cast.
    const QString chaves = QStringLiteral("SELECT LIST(CAST(RDB$DB_KEY AS VARCHAR(16) CHARACTER SET OCTETS), ',') FROM ITENS_ORDEM");
    struct {
        const char* caso;
        const char* unitario; // product 2 on screen
        const char* descricao;
        bool linhasIguais;
    } casos[] = {{"unchanged", "20", "REVISAO", true}, {"price edited", "25", "REVISAO", false}, {"header edited", "20", "REVISAO GERAL", true}};
    for (const auto& c : casos) {
        sql(QStringLiteral("DELETE FROM ORDEM_SERVICO"));
        sql(QStringLiteral("DELETE FROM ITENS_ORDEM"));
        sql(QStringLiteral("UPDATE MERCADORIAS SET QTD_EST = 100"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        Ordem o = guardada(Pronta);
        const QByteArray antes = valor(chaves).toByteArray();
        Ordem carregada;
        // The order is read back before it is edited, so that what the billing compares with the
        // database starts from the stored values.
        ASSERT_TRUE(CarregaOrdem(*aplicativo, 5, carregada));
        carregada.modelo = o.modelo;
        // Picks the line of product 2 wherever the load put it, without relying on the order of
        // the lines.
        carregada.produtos[carregada.produtos[0].codMer == 2 ? 0 : 1].unitario = d(c.unitario);
        carregada.cab.descricao = QLatin1String(c.descricao);
        // At 25 each, product 2 comes to 50, and with the 60 of product 1 the total is 110.
        const Fechamento f = fechamento(c.linhasIguais ? "100" : "110", {{"DINHEIRO", "200"}});
        const OrdemFaturada g = FaturaOrdem(contexto(), *funcoes, carregada, &f);
        ASSERT_TRUE(g) << c.caso << " " << g.motivo().toStdString();
        EXPECT_EQ(valor(chaves).toByteArray() == antes, c.linhasIguais) << c.caso;
        EXPECT_EQ(valor(QStringLiteral("SELECT CAST(SUM(SUB_TOTAL) AS VARCHAR(20)) FROM ITENS_ORDEM")).toString(),
                  c.linhasIguais ? QStringLiteral("100.00") : QStringLiteral("110.00"))
            << c.caso;
        EXPECT_EQ(campo("DES_ORD"), QLatin1String(c.descricao)) << c.caso;
        EXPECT_EQ(campo("STATUS_ORD"), QStringLiteral("4")) << c.caso;
        EXPECT_EQ(campo("TOT_ORD"), c.linhasIguais ? QStringLiteral("100.00") : QStringLiteral("110.00")) << c.caso;
        EXPECT_EQ(campo("MEMO_FORMA_PAG"), QStringLiteral("DINHEIRO  = 200.00")) << c.caso;
        // The same stock in all three cases: the save as ready had taken the goods out, and
        // neither a price nor a description moves any.
        EXPECT_EQ(estoque(1), QStringLiteral("97.000")) << c.caso;
        EXPECT_EQ(estoque(2), QStringLiteral("98.000")) << c.caso;
    }
}

TEST_F(Faturamento, DiscountInTheClosingAndCreditTitles)
{
    Ordem o = guardada(Pronta);
    Fechamento f = fechamento("100", {{"DINHEIRO", "50"}, {"VENDA A PRAZO", "40"}});
    // 50 in cash and 40 on credit pay the 100 less this discount of 10 exactly, so the closing
    // passes validation with no change due.
    f.desconto = d("10");
    f.parcelamento.valorTitulo = d("40");
    f.parcelamento.vezes = 2;
    f.parcelamento.emissao = QDate(2026, 12, 1);
    f.parcelamento.parcelas = geraParcelas(f.parcelamento);
    ASSERT_TRUE(validaFechamento(f, {}).isEmpty());
    const OrdemFaturada g = FaturaOrdem(contexto(), *funcoes, o, &f);
    ASSERT_TRUE(g) << g.motivo().toStdString();
    // One signed column holds both cases: a discount is stored as a negative amount, and the
    // order's total already includes it, 100 less 10.
    EXPECT_EQ(campo("DESC_ACRE"), QStringLiteral("-10.00"));
    EXPECT_EQ(campo("TOT_ORD"), QStringLiteral("90.00"));
    EXPECT_EQ(campo("NRO_TIT"), QStringLiteral("OS.5"));
    // The header keeps the name of a single form here, cash, while the memo beside it lists both
    // with their amounts.
    EXPECT_EQ(campo("FORMA_PAG"), QStringLiteral("DINHEIRO"));
    EXPECT_EQ(campo("MEMO_FORMA_PAG"), QStringLiteral("DINHEIRO  = 50.00\r\nVENDA A PRAZO  = 40.00"));
    EXPECT_FALSE(campo("DATA_FAT").isEmpty());
    // The 40 on credit become two titles of 20.00, numbered from the order as OS.5, each carrying
    // the order number as its operation.
    EXPECT_EQ(titulos(), (QStringList{"OS.5|1|2|20.00|5", "OS.5|2|2|20.00|5"}));
    const QStringList l = lancamentos();
    // The size is asserted first because the lines below index the list.
    ASSERT_EQ(l.size(), 2);
    EXPECT_TRUE(l[0].startsWith(QStringLiteral("4|40.00|OS.Prazo 5  JOAO DA SILVA")));
    EXPECT_TRUE(l[1].startsWith(QStringLiteral("3|50.00|OS.Vista 5")));
    EXPECT_EQ(estoque(1), QStringLiteral("97.000")); // status 3 had it out already
}

TEST_F(Faturamento, DownPaymentIsReceivedInstalmentOne)
{
    Ordem o = guardada(Pronta);
    Fechamento f = fechamento("100", {{"VENDA A PRAZO", "100"}});
    f.parcelamento.valorTitulo = d("100");
    f.parcelamento.entrada = d("40");
    f.parcelamento.vezes = 2;
    f.parcelamento.emissao = QDate(2026, 12, 1);
    f.parcelamento.parcelas = geraParcelas(f.parcelamento);
    ASSERT_TRUE(FaturaOrdem(contexto(), *funcoes, o, &f));
    // 100 less the 40 paid down leaves two titles of 30. They are 2 and 3 of 3, since the down
    // payment counts as the first.
    EXPECT_EQ(titulos(), (QStringList{"OS.5|2|3|30.00|5", "OS.5|3|3|30.00|5"}));
    // The down payment never shows as an open title: it goes straight to the received accounts as
    // instalment 1, already paid.
    EXPECT_EQ(contaRec(QStringLiteral("CONTASRECEBIDAS"), QStringLiteral("NRO_PAR = 1 AND VLR_PAG = 40 AND TIPO_OP = 'OS'")), 1);
    EXPECT_EQ(lancamentos().size(), 2); // on credit 100 and the down payment received (kind 7)
    EXPECT_TRUE(lancamentos().value(1).startsWith(QStringLiteral("7|40.00|Rec. OS.5 / 1 -JOAO DA SILVA")));
}

TEST_F(Faturamento, ZeroTotalMarkedBilledWithoutPayment)
{
    Ordem o = novaOrdem(5, Orcamento, {});
    ASSERT_TRUE(grava(o));
    // A recognisable memo is stored first, so that a billing that wrote an empty one over it would
    // be noticed.
    sql(QStringLiteral("UPDATE ORDEM_SERVICO SET MEMO_FORMA_PAG = 'ANTES' WHERE COD_ORD = 5"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    // No closing is passed because there is nothing to pay. The order still moves to status 4, but
    // its payment columns stay as they were and the desk gets no posting.
    ASSERT_TRUE(FaturaOrdem(contexto(), *funcoes, o, nullptr));
    EXPECT_EQ(campo("STATUS_ORD"), QStringLiteral("4"));
    EXPECT_EQ(campo("MEMO_FORMA_PAG"), QStringLiteral("ANTES"));
    EXPECT_TRUE(lancamentos().isEmpty());
}

TEST_F(Faturamento, RefusedFromStatusFourOnAndOnce)
{
    const Ordem guardadaPronta = guardada(Pronta);
    for (int status : {4, 5, 6}) {
        // Each round bills a fresh copy that still says ready, so only the status in the database
        // can cause the refusal.
        Ordem o = guardadaPronta;
        sql(QStringLiteral("UPDATE ORDEM_SERVICO SET STATUS_ORD = %1 WHERE COD_ORD = 5").arg(status));
        ASSERT_TRUE(aplicativo->dtmCommit());
        const Fechamento f = fechamento("100", {{"DINHEIRO", "100"}});
        const OrdemFaturada g = FaturaOrdem(contexto(), *funcoes, o, &f); // the screen still says 3
        EXPECT_FALSE(g) << status;
        EXPECT_EQ(g.motivo(), kNaoFaturavel);
        EXPECT_TRUE(lancamentos().isEmpty());
    }
    // A billing, then the same screen bills again: refused, posted once.
    sql(QStringLiteral("UPDATE ORDEM_SERVICO SET STATUS_ORD = 3 WHERE COD_ORD = 5"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    Ordem o;
    ASSERT_TRUE(CarregaOrdem(*aplicativo, 5, o));
    // Copied before the billing, so it stays as a second screen opened while the order was still
    // at status 3.
    Ordem outra = o;
    const Fechamento f = fechamento("100", {{"DINHEIRO", "100"}});
    ASSERT_TRUE(FaturaOrdem(contexto(), *funcoes, o, &f));
    EXPECT_FALSE(FaturaOrdem(contexto(), *funcoes, outra, &f));
    EXPECT_EQ(lancamentos().size(), 1);
    // No customer: refused before anything.
    Ordem sem = outra;
    sem.cab.codCli = 0;
    EXPECT_EQ(FaturaOrdem(contexto(), *funcoes, sem, &f).motivo(), kNaoFaturavel);
}

TEST_F(Faturamento, ReversalTakesBackWhatWasPosted)
{
    // With the general cash on, each desk posting also makes a movement there, and the reversal
    // has to undo both. The forms therefore get an account and a bank further down.
    caixaGeral();
    Ordem o = guardada(Pronta);
    Fechamento f = fechamento("100", {{"DINHEIRO", "80"}, {"VENDA A PRAZO", "50"}});
    f.parcelamento.valorTitulo = d("50");
    f.parcelamento.vezes = 1;
    f.parcelamento.emissao = QDate(2026, 12, 1);
    f.parcelamento.parcelas = geraParcelas(f.parcelamento);
    for (FormaPagamento& x : f.formas) x.plano = QStringLiteral("1.1.1"), x.codBan = 5;
    ASSERT_TRUE(FaturaOrdem(contexto(), *funcoes, o, &f));
    EXPECT_EQ(lancamentos().size(), 2); // 50 on credit, 50 cash: the 30 of change is not posted
    EXPECT_EQ(contaRec(QStringLiteral("CONTASARECEBER")), 1);
    EXPECT_EQ(caixaGeralMovimentos().size(), 2);
    // The reversal gets only the order number, so what it takes back comes from what was stored
    // and not from a closing on screen.
    const vk::Gravacao g = EstornaFaturamento(contexto(), *funcoes, 5);
    ASSERT_TRUE(g) << g.motivo().toStdString();
    const QStringList l = lancamentos();
    // Nothing is deleted from the desk: the two postings stay and two opposite ones follow, kind 6
    // against the credit sale and kind 5 against the cash.
    ASSERT_EQ(l.size(), 4);
    EXPECT_TRUE(l[2].startsWith(QStringLiteral("6|50.00|est.Prazo 5  JOAO DA SILVA"))) << l[2].toStdString();
    EXPECT_TRUE(l[3].startsWith(QStringLiteral("5|50.00|Est.Vista 5"))) << l[3].toStdString();
    EXPECT_EQ(caixaGeralMovimentos().size(), 4);
    EXPECT_EQ(campo("STATUS_ORD"), QStringLiteral("3"));
    EXPECT_TRUE(campo("DATA_FAT").isEmpty()); // no date, not 30/12/1899
    // The order goes back to status 3, where its goods are already out, so the stock stays at 97.
    EXPECT_EQ(estoque(1), QStringLiteral("97.000"));
    // The open title is the exception: it is removed, not offset.
    EXPECT_EQ(contaRec(QStringLiteral("CONTASARECEBER")), 0);
    // Once: a second reversal finds no billed order.
    EXPECT_EQ(EstornaFaturamento(contexto(), *funcoes, 5).motivo(), kNaoFaturada);
    EXPECT_EQ(lancamentos().size(), 4);
    // Billing again moves no stock.
    Ordem de;
    ASSERT_TRUE(CarregaOrdem(*aplicativo, 5, de));
    const Fechamento vista = fechamento("100", {{"DINHEIRO", "100"}});
    ASSERT_TRUE(FaturaOrdem(contexto(), *funcoes, de, &vista));
    EXPECT_EQ(estoque(1), QStringLiteral("97.000"));
    for (int p : {1, 2}) EXPECT_EQ(estoque(p), estoquePeloLog(p));
}

// An order an invoice billed keeps its billing: the workshop's reversal is refused and changes
// nothing, so the workshop cannot bill it again beside the invoice.
TEST_F(Faturamento, TheReversalOfAnOrderAnInvoiceBillsIsRefused)
{
    guardada(Pronta);
    {
        // The invoice's billing runs in its own block, so its operation is committed and closed
        // before the reversal is tried.
        Operacao op(contexto());
        // This call reports a refusal as text, so an empty string means the order was billed.
        ASSERT_EQ(vk::notas::faturaOrdensNaNota(op.aplicativo(), {5}, vk::notas::FaturaDaOrdem::Mercadorias, 77, campo("COD_CLI").toInt(),
                                                QDate(2026, 12, 1), QStringLiteral("VENDA A VISTA")),
                  QString());
        ASSERT_TRUE(op.commit());
    }
    ASSERT_EQ(campo("STATUS_ORD"), QStringLiteral("4"));
    const QStringList antes = lancamentos();
    EXPECT_EQ(EstornaFaturamento(contexto(), *funcoes, 5).motivo(), kEstornoEmNota);
    EXPECT_EQ(campo("STATUS_ORD"), QStringLiteral("4"));
    EXPECT_EQ(lancamentos(), antes);
}

// Card types share what the fixed forms left, so a card paid over the total posts less than its
// line says: the reversal takes back what was posted, and the desk comes back to where it was.
TEST_F(Faturamento, ACappedCardBillingIsReversedToZero)
{
    // The cards are switched on in the settings as well as in each closing below, and the two
    // cards inserted next match those given to formasIniciais, with the same numbers and types.
    ajuste(QStringLiteral("chkCartaocredito"), QStringLiteral("SIM"));
    sql(QStringLiteral("INSERT INTO CARTAO_CREDITO (COD_CAR, NOM_CAR, TIPO_CAR) VALUES (3, 'VISA', 'C')"));
    sql(QStringLiteral("INSERT INTO CARTAO_CREDITO (COD_CAR, NOM_CAR, TIPO_CAR) VALUES (4, 'ELO', 'D')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    guardada(Pronta);
    const QString caixa = QStringLiteral("SELECT CAST(VLR_ENT AS NUMERIC(15,2)), CAST(VLR_CARTAO AS NUMERIC(15,2)), CAST(VLR_CARTAO_DEB AS NUMERIC(15,2)), "
                                         "CAST(SOMA_VEN AS NUMERIC(15,2)), CAST(VLR_FEC AS NUMERIC(15,2)) FROM MOVCAIXA");
    // The desk's totals before any billing. They are not reset between cases, so an amount left
    // over by one reversal would also show in the cases after it.
    const QStringList aberto = linhas(caixa);
    struct Caso {
        const char* nome;
        QList<QPair<QString, const char*>> formas;
        QStringList faturado, estornado; // "kind|amount"
    };
    // Cards are capped in order by what is still due: of 70 and 50 on 100, the second posts 30.
    // Each reversal mirrors the posted amount and not the typed one, 18 by 19, 25 by 26 and 3 by
    // 5. A card that posted nothing gets no reversal either.
    const Caso casos[] = {
        {"cash 60 and a credit card of 60 on 100", {{"DINHEIRO", "60"}, {"3 - VISA", "60"}}, {"3|60.00", "18|40.00"}, {"5|60.00", "19|40.00"}},
        {"a credit card of 130 alone", {{"3 - VISA", "130"}}, {"18|100.00"}, {"19|100.00"}},
        {"two cards over the total", {{"3 - VISA", "70"}, {"4 - ELO", "50"}}, {"18|70.00", "25|30.00"}, {"19|70.00", "26|30.00"}},
        {"cash covers it: the card posted nothing", {{"DINHEIRO", "100"}, {"4 - ELO", "30"}}, {"3|100.00"}, {"5|100.00"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The history is emptied for each case, so the list compared below holds just this billing
        // and its reversal.
        sql(QStringLiteral("DELETE FROM HISTORICOCAIXA"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        Fechamento f;
        f.total = d("100");
        f.formas = formasIniciais({{3, QStringLiteral("VISA"), QStringLiteral("C")}, {4, QStringLiteral("ELO"), QStringLiteral("D")}});
        for (const auto& [nome, v] : c.formas)
            for (FormaPagamento& x : f.formas)
                if (x.nome == nome) x.valor = d(v);
        f.pago = somaPaga(f);
        f.cartoes = true;
        Ordem o;
        // Read again each time: the last reversal put the order back to status 3, which is what
        // lets the same order be billed once more.
        ASSERT_TRUE(CarregaOrdem(*aplicativo, 5, o));
        ASSERT_TRUE(FaturaOrdem(contexto(), *funcoes, o, &f));
        const vk::Gravacao g = EstornaFaturamento(contexto(), *funcoes, 5);
        ASSERT_TRUE(g) << g.motivo().toStdString();
        QStringList postados;
        // Keeps the first two fields, kind and amount, and drops the text after them.
        for (const QString& l : lancamentos()) postados << l.section(QLatin1Char('|'), 0, 1);
        EXPECT_EQ(postados, c.faturado + c.estornado);
        EXPECT_EQ(linhas(caixa), aberto);
    }
}

TEST_F(Faturamento, InvoiceNumberStoredOnABilledOrder)
{
    Ordem o = guardada(Pronta);
    // On an order not yet billed the call still succeeds; it simply stores nothing. Callers cannot
    // tell the two apart by the result.
    ASSERT_TRUE(GravaNumeroNota(contexto(), 5, 1234));
    EXPECT_EQ(campo("NRO_NOTA"), QStringLiteral("0")); // not billed: nothing
    const Fechamento f = fechamento("100", {{"DINHEIRO", "100"}});
    ASSERT_TRUE(FaturaOrdem(contexto(), *funcoes, o, &f));
    ASSERT_TRUE(GravaNumeroNota(contexto(), 5, 1234));
    EXPECT_EQ(campo("NRO_NOTA"), QStringLiteral("1234"));
    EXPECT_EQ(campo("STATUS_ORD"), QStringLiteral("4"));
}

} // namespace

namespace {

TEST(LinhasOrdem, StockChecksInEachCombination)
{
    struct {
        bool bloquear, informar, senhaAjuste;
        const char* estoque;
        const char* quantidade;
        Veredicto esperado;
        bool senha;
    } casos[] = {
        {true, false, false, "0", "1", Veredicto::recusa(kEstoqueIndisponivel), false},
        {true, true, false, "2", "3", Veredicto::recusa(kEstoqueIndisponivel), false},
        {true, false, false, "5", "3", Veredicto::segue(), false},
        {false, true, false, "2", "3", Veredicto::pergunta(kEstoqueInsuficiente), false},
        {false, true, true, "0", "1", Veredicto::pergunta(kEstoqueNegativo), true},
        {false, true, false, "-2", "1", Veredicto::pergunta(kEstoqueNegativo), false},
        {false, true, true, "3", "3", Veredicto::segue(), false},
        {false, false, true, "0", "9", Veredicto::segue(), false},
    };
    for (const auto& c : casos) {
        // Starts as true so that the function has to write false itself. The password is asked
        // only with its switch on and the stock at zero or below.
        bool senha = true;
        EXPECT_EQ(verificaEstoque(c.bloquear, c.informar, c.senhaAjuste, d(c.estoque), d(c.quantidade), &senha), c.esperado)
            << c.bloquear << c.informar << " " << c.estoque << "/" << c.quantidade;
        EXPECT_EQ(senha, c.senha) << c.estoque;
    }
}

TEST(LinhasOrdem, CommissionSources)
{
    // The three rates are 5, 3 and 2, so the result tells which source was used. The last one is
    // also the fallback, for an empty setting and for a text that is neither of the first two.
    EXPECT_EQ(comissaoDaLinha(QStringLiteral("MECANICO/TECNICO"), d("5"), d("3"), d("2")), d("5"));
    EXPECT_EQ(comissaoDaLinha(QStringLiteral("produto"), d("5"), d("3"), d("2")), d("3"));
    EXPECT_EQ(comissaoDaLinha(QString(), d("5"), d("3"), d("2")), d("2"));
    EXPECT_EQ(comissaoDaLinha(QStringLiteral("DEPARTAMENTO"), d("5"), d("3"), d("2")), d("2"));
}

} // namespace
