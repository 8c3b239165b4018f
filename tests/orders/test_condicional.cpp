// Goods on approval and returns, and their billing: each store keeps the package, its stock, the
// return's credit, the flex row and the payment rows together; a billing keeps its desk entry,
// cash-book posting or titles, the package marks and the stock together, or nothing of it.
#include "CondicionalFixture.h"

#include <tests/support/FalhaCommit.h>

#include <base/frmfuncvkq.h>
#include <data/dtmMovCaixa.h>
#include <sales/orders/Condicional.h>

namespace {

using namespace vk::literals;
using vk::Decimal;
namespace cond = vk::condicional;

// Adds nothing to the fixture and only gives the tests their suite name. The expectations lean on
// its helpers: linhas and recLinhas yield one text per row with the columns joined by "|",
// recLinhas for the credit and receivable tables, and item(code, quantity, price) builds a line.
class Condicional : public vk::test::CondicionalFixture {};

// The return is stored without being billed, yet stock and credit move at once: 50 + 2 = 52 units,
// and 2 x 25 = 50 of credit for customer 7, the fixture's default.
TEST_F(Condicional, AReturnBringsStockBackAndCreditsTheSubtotal)
{
    auto d = documento(true, {item(1, 2_dec, 25_dec)});
    d.lancaCredito = true;
    const int n = grava(d);
    EXPECT_EQ(estoque(1), QStringLiteral("52"));
    EXPECT_EQ(linhas(QStringLiteral("SELECT TIP_VEN, CONDICIONAL, FORMA_PAG, COD_OPERACAO, FLAG_PCTE FROM PACOTEVENDA")),
              QStringList{QStringLiteral("-|T|Devolução|2|Cn$")});
    // The credit's text ends in the package number, which ties the credit to its return.
    EXPECT_EQ(recLinhas(QStringLiteral("SELECT COD_CLI, CAST(VALOR_CRE AS NUMERIC(15,2)), OBS_CRE FROM CREDITOS")),
              QStringList{QStringLiteral("7|50|Credito referente devolucao ") + QString::number(n)});
    EXPECT_EQ(linhas(QStringLiteral("SELECT COUNT(*) FROM LOGESTOQUE WHERE NRO_DOC = %1").arg(n)), QStringList{QStringLiteral("1")});
}

// Both cases store 3 units of product 1 from a stock of 50. Unbilled, the package is marked "+"
// and stock stays at 50; billed at entry, it is marked "F" and stock drops to 47.
TEST_F(Condicional, AnApprovalMovesStockOnlyWhenBilledAtEntry)
{
    struct Caso {
        bool faturar, orcamento, semValor;
        const char* linha;
        const char* estoque;
    };
    // The two flags change together between the cases, so the table pins the combined FLAG_PCTE
    // text and not the effect of either flag alone.
    const Caso casos[] = {{false, true, true, "+|T|Condicional|COn", "50"}, {true, false, false, "F|T|Venda / Faturad|Cn$", "47"}};
    for (const Caso& c : casos) {
        // The package query has no WHERE and the stock carries over, so each case needs an empty
        // table and 50 units again, committed before the next store.
        sql(QStringLiteral("DELETE FROM PACOTEVENDA"));
        sql(QStringLiteral("UPDATE MERCADORIAS SET QTD_EST = 50"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        auto d = documento(false, {item(1, 3_dec, 100_dec)});
        d.faturar = c.faturar;
        d.orcamento = c.orcamento;
        d.semValor = c.semValor;
        grava(d);
        EXPECT_EQ(linhas(QStringLiteral("SELECT TIP_VEN, CONDICIONAL, FORMA_PAG, FLAG_PCTE FROM PACOTEVENDA")), QStringList{QLatin1String(c.linha)});
        EXPECT_EQ(estoque(1), QLatin1String(c.estoque));
    }
}

// The flex balance is the list price less the price sold at: 100 - 90 = 10.
TEST_F(Condicional, TheFlexRowIsListLessSold)
{
    auto d = documento(false, {item(1, 1_dec, 90_dec)});
    d.gravaFlex = true;
    const int n = grava(d);
    // Both %1 markers take the same number, since arg() replaces every occurrence of the lowest
    // marker.
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_VENDA, NRO_CX, HISTORICO, VLR_VENDA, VLR_VENDA_ORIG, VLR_SALDO_FLEX FROM MOV_SALDO_FLEX")),
              QStringList{QStringLiteral("%1|999|Pedido - Nr.%1|90|100|10").arg(n)});
    // Sold at its list price of 100, product 2 leaves no difference, so no flex row is added and
    // the count stays at the one row from the first store.
    auto lista = documento(false, {item(2, 1_dec, 100_dec)});
    lista.gravaFlex = true;
    grava(lista);
    EXPECT_EQ(linhas(QStringLiteral("SELECT COUNT(*) FROM MOV_SALDO_FLEX")), QStringList{QStringLiteral("1")});
}

// podeGravar only inspects the document and returns all the messages that apply, in a fixed order
// with the customer before the carrier; an empty list means it may be stored.
TEST_F(Condicional, RequiredFieldsAreRefused)
{
    struct Caso {
        bool devolucao;
        int cliente;
        const char* nome;
        int transportador;
        cond::Exigencias e;
        QStringList esperado;
    };
    const QString semCliente = QStringLiteral("Cliente não informado."), semTransp = QStringLiteral("Transportador não informado.");
    // The first requirement asks for a customer, and on a sale a typed name is enough, though a
    // blank " " is not. A return needs the customer's code even with no requirement set, unless
    // the second one is on. The third asks for a carrier and adds its message to the customer's.
    const Caso casos[] = {
        {false, 0, "", 0, {true, false, false}, {semCliente}},
        {false, 0, "JOANA", 0, {true, false, false}, {}},
        {true, 0, "JOANA", 0, {false, false, false}, {semCliente}},
        {true, 0, "", 0, {false, true, false}, {}},
        {false, 3, "", 0, {true, false, true}, {semTransp}},
        {false, 0, " ", 0, {true, false, true}, {semCliente, semTransp}},
        {false, 3, "", 2, {true, false, true}, {}},
    };
    for (const Caso& c : casos) {
        cond::Documento d;
        d.devolucao = c.devolucao;
        d.cabecalho.cliente = c.cliente;
        d.cabecalho.nome = QLatin1String(c.nome);
        d.cabecalho.transportador = c.transportador;
        // The code and name are printed on failure, because the loop runs many cases through this
        // one line.
        EXPECT_EQ(cond::podeGravar(d, c.e), c.esperado) << c.cliente << c.nome;
    }
}

// Runs the main path from end to end: store, list the open packages, mark, select, close, bill. A
// sale of 150 and a return of 50 give one cash posting of 100.
TEST_F(Condicional, ASaleLessAReturnBillsTheDifferenceAndMovesBothStocks)
{
    const int venda = grava(documento(false, {item(1, 1_dec, 150_dec)}));
    const int devolucao = grava(documento(true, {item(2, 1_dec, 50_dec)}));
    EXPECT_EQ(estoque(2), QStringLiteral("51"));
    // The return came back into stock at once and waits, open, to be netted in the billing.
    auto lista = cond::pacotesAbertos(*aplicativo, 7);
    ASSERT_EQ(lista.size(), 2);
    // The loop takes references because the mark must land in the list itself; seleciona and
    // fatura are both handed that list.
    for (auto& l : lista) l.marcado = true;
    const cond::Selecao s = cond::seleciona(*aplicativo, lista);
    // The return counts as negative: 150 - 50 = 100.
    EXPECT_EQ(s.valor, 100_dec);
    // The list names each package followed by a slash, in list order; it is also what the closing
    // takes as its title.
    EXPECT_EQ(s.lista, QStringLiteral("%1/%2/").arg(venda).arg(devolucao));
    EXPECT_EQ(s.comissao, 4_dec); // 2 % of 150 and of 50
    // The payment form keeps its default here, and the checks below show that it bills as cash:
    // packages marked V and one cash-book row.
    cond::Fechamento f;
    f.subtotal = s.valor;
    f.titulo = s.lista;
    // The list and the selection must belong together, since the selection refers to its packages
    // by their row index in the list.
    const vk::Gravacao g = cond::fatura(contexto(), *funcoes, lista, s, f, 7, QStringLiteral("MARIA SOUZA"), QDate::currentDate());
    ASSERT_TRUE(g) << g.motivo().toStdString();
    // Billing takes the sale's unit out, 50 to 49, and moves the return's product as well, from
    // the 51 left by the store to 52.
    EXPECT_EQ(estoque(1), QStringLiteral("49"));
    EXPECT_EQ(estoque(2), QStringLiteral("52"));
    // The package number orders the rows, so the sale, stored first, comes first. Both payment
    // texts are 15 characters long, which is why they end in mid-word.
    EXPECT_EQ(linhas(QStringLiteral("SELECT TIP_VEN, FORMA_PAG, TIPO_PAG FROM PACOTEVENDA ORDER BY NRO_PACOTE")),
              (QStringList{QStringLiteral("F|Venda / Faturad|V"), QStringLiteral("F|Devolução / Fat|V")}));
    EXPECT_EQ(linhas(QStringLiteral("SELECT HIS_CAI, VLR_LAN, TIP_LAN FROM HISTORICOCAIXA")), QStringList{QStringLiteral("CF.Vista MARIA SOUZA|100|3")});
    // A billed package leaves the open list, so it can't be picked for a second billing.
    EXPECT_TRUE(cond::pacotesAbertos(*aplicativo, 7).isEmpty());
}

// The stock log texts the reports and the shop search by: the billing's "Fat.Condicional Pac.<n>",
// the deletion's "Pac. Agrupado <n>" (as the grouping writes it), each with its direction.
TEST_F(Condicional, TheStockLogNamesThePackageOfTheBillingAndOfTheDeletion)
{
    const int venda = grava(documento(false, {item(1, 1_dec, 150_dec)}));
    const int devolucao = grava(documento(true, {item(2, 1_dec, 50_dec)}));
    auto lista = cond::pacotesAbertos(*aplicativo, 7);
    for (auto& l : lista) l.marcado = true;
    const cond::Selecao s = cond::seleciona(*aplicativo, lista);
    cond::Fechamento f;
    f.subtotal = s.valor;
    f.titulo = s.lista;
    ASSERT_TRUE(cond::fatura(contexto(), *funcoes, lista, s, f, 7, QStringLiteral("MARIA SOUZA"), QDate::currentDate()));
    // The callback stands for the password check; answering true lets the deletion go ahead, here
    // on packages that are already billed.
    for (int n : {venda, devolucao}) ASSERT_TRUE(cond::eliminaPacote(contexto(), *funcoes, n, [] { return true; }));
    // Sale and return mirror each other: the sale goes out on billing and comes in on deletion,
    // the return the other way round.
    const struct {
        int pacote;
        QStringList log; // text|direction, "%1" the package
    } casos[] = {
        {venda, {QStringLiteral("Fat.Condicional Pac.%1|-"), QStringLiteral("Pac. Agrupado %1|+")}},
        {devolucao, {QStringLiteral("Fat.Condicional Pac.%1|+"), QStringLiteral("Pac. Agrupado %1|-")}},
    };
    for (const auto& c : casos) {
        QStringList esperado;
        for (const QString& l : c.log) esperado << l.arg(c.pacote);
        // The prefixes leave out log rows with other texts, such as the one a return may write
        // when stored. Sorting by text puts "Fat." before "Pac.", the order the table uses. The
        // LIKE wildcards survive arg() because a marker needs a digit after the percent sign.
        EXPECT_EQ(linhas(QStringLiteral("SELECT HIS_LOG, OPER FROM LOGESTOQUE WHERE NRO_DOC = %1 AND (HIS_LOG LIKE 'Fat.%' OR HIS_LOG LIKE 'Pac.%') "
                                        "ORDER BY HIS_LOG").arg(c.pacote)),
                  esperado);
    }
    EXPECT_EQ(estoque(1), QStringLiteral("50")); // the billed sale's unit came back
}

// A selection takes at most eight marked packages, in list order, and its salesperson is that of
// the last one taken.
TEST_F(Condicional, TenMarkedBillEightWithTheSalespersonOfTheLastTaken)
{
    // Each package is worth 10, and only the one at index 7 belongs to salesperson 2, so the
    // result shows which row supplied the salesperson.
    for (int i = 0; i < 10; ++i) grava(documento(false, {item(1, 1_dec, 10_dec)}, 7, i == 7 ? 2 : 1));
    auto lista = cond::pacotesAbertos(*aplicativo, 7);
    ASSERT_EQ(lista.size(), 10);
    for (auto& l : lista) l.marcado = true;
    // Nine rows stay marked. Skipping index 1, the eighth taken is index 8 and index 9 is left
    // over, which sets limitado.
    lista[1].marcado = false; // the eighth marked is the ninth row
    lista[8].vendedor = 1;
    const cond::Selecao s = cond::seleciona(*aplicativo, lista);
    EXPECT_TRUE(s.limitado);
    EXPECT_EQ(s.linhas.size(), 8);
    // linhas holds indexes into the list, not package numbers: the last is 8 although only eight
    // rows were taken.
    EXPECT_EQ(s.linhas.last(), 8);
    EXPECT_EQ(s.valor, 80_dec);
    EXPECT_EQ(s.vendedor, 1);
    // Now indexes 0 and 2 to 7 remain, seven rows, under the limit. The last taken is index 7,
    // with salesperson 2.
    lista[8].marcado = false;
    lista[9].marcado = false;
    const cond::Selecao t = cond::seleciona(*aplicativo, lista);
    EXPECT_EQ(t.linhas.size(), 7);
    EXPECT_FALSE(t.limitado);
    EXPECT_EQ(t.vendedor, 2); // row 7, taken last, not the list's last row
}

// A term sale opens receivable titles: 100 in 3 parts every 30 days gives 33.33, 33.33 and 33.34,
// due after 30, 60 and 90 days.
TEST_F(Condicional, ATermSaleWritesItsInstalmentsTitledWithThePackageList)
{
    const int n = grava(documento(false, {item(1, 1_dec, 100_dec)}));
    auto lista = cond::pacotesAbertos(*aplicativo, 7);
    lista[0].marcado = true;
    const cond::Selecao s = cond::seleciona(*aplicativo, lista);
    cond::Fechamento f;
    f.forma = QStringLiteral("Venda a Prazo");
    f.subtotal = s.valor;
    f.parcelas = 3;
    f.dias = 30;
    f.titulo = s.lista;
    // Read once and used for both the billing and the expected due dates, so a run across midnight
    // can't make them differ.
    const QDate hoje = QDate::currentDate();
    ASSERT_TRUE(cond::fatura(contexto(), *funcoes, lista, s, f, 7, QStringLiteral("MARIA"), hoje));
    const QStringList t = recLinhas(QStringLiteral("SELECT NRO_PAR, CAST(VLR_PAR AS NUMERIC(15,2)), DATA_VEN, NRO_TIT, OBS_TIT, TIPO_OP, COD_VEN FROM CONTASARECEBER ORDER BY NRO_PAR"));
    const QString tit = QStringLiteral("CF%1/").arg(n);
    // The two-argument arg() fills the date and title number in one pass, and the next call fills
    // %3, the lowest marker left. The title number is "CF" plus the package list, and the note is
    // the list alone.
    EXPECT_EQ(t, (QStringList{QStringLiteral("1|33.33|%1|%2|%3/|CF|1").arg(hoje.addDays(30).toString(QStringLiteral("dd/MM/yyyy")), tit).arg(n),
                              QStringLiteral("2|33.33|%1|%2|%3/|CF|1").arg(hoje.addDays(60).toString(QStringLiteral("dd/MM/yyyy")), tit).arg(n),
                              QStringLiteral("3|33.34|%1|%2|%3/|CF|1").arg(hoje.addDays(90).toString(QStringLiteral("dd/MM/yyyy")), tit).arg(n)}));
    // Term billing marks the package P, where cash billing marks it V.
    EXPECT_EQ(linhas(QStringLiteral("SELECT TIPO_PAG FROM PACOTEVENDA")), QStringList{QStringLiteral("P")});
}

TEST_F(Condicional, TheClosingNetsAdditionAndDiscountAndRefusesBadInput)
{
    // The second and third arguments are percentages, addition then discount, and only their net
    // counts: 10 % less 15 % is a 5 % discount, 10 on 200, leaving 190. Equal rates cancel out.
    const cond::Ajuste a = cond::ajusta(200_dec, 10_dec, 15_dec);
    EXPECT_EQ(a.acrescimo, 0_dec);
    EXPECT_EQ(a.desconto, 10_dec);
    EXPECT_EQ(a.subtotal, 190_dec);
    EXPECT_EQ(cond::ajusta(200_dec, 5_dec, 5_dec).subtotal, 200_dec);
    // 100 / 3 is rounded to 33.33 and the last instalment takes the cent left over, so the parts
    // add up to 100 exactly.
    EXPECT_EQ(cond::parcelas(100_dec, 3), (QList<Decimal>{33.33_dec, 33.33_dec, 33.34_dec}));
    struct Caso {
        const char* forma;
        Decimal valor;
        int parcelas, dias;
        const char* aviso;
    };
    // An empty warning means the closing is accepted. An unknown payment form gets the same
    // warning as an empty one. A term sale is recognised whatever its letter case and needs both
    // instalments and days above zero; a debit card needs neither.
    const Caso casos[] = {
        {"Dinheiro", 0_dec, 0, 0, "Informe o valor pago"},
        {"Dinheiro", -5_dec, 0, 0, "Informe o valor pago"},
        {"", 10_dec, 0, 0, "Informe a forma de pagamento"},
        {"Boleto'; DROP TABLE X", 10_dec, 0, 0, "Informe a forma de pagamento"},
        {"Venda a Prazo", 10_dec, 0, 30, "Informe o Número de parcelas e período de vencimento corretamente"},
        {"VENDA A PRAZO", 10_dec, 3, 0, "Informe o Número de parcelas e período de vencimento corretamente"},
        {"Venda a Prazo", 10_dec, -1, 30, "Informe o Número de parcelas e período de vencimento corretamente"},
        {"Cartao Debito", 10_dec, 0, 0, ""},
    };
    for (const Caso& c : casos) {
        cond::Fechamento f;
        f.forma = QString::fromUtf8(c.forma);
        f.subtotal = c.valor;
        f.parcelas = c.parcelas;
        f.dias = c.dias;
        // The warnings hold accented letters stored as UTF-8, so a Latin-1 conversion would break
        // the comparison.
        EXPECT_EQ(cond::confereFechamento(f), QString::fromUtf8(c.aviso)) << c.forma;
    }
}

// Both billing paths, cash and term, and the store of a return are run while commits are refused;
// afterwards every table they write to must be as before.
TEST_F(Condicional, AFailedCommitLeavesNoEntryTitleMarkOrStockMove)
{
    // Stored before commits are refused, since the billing needs a committed package to work on.
    grava(documento(false, {item(1, 2_dec, 50_dec)}));
    auto lista = cond::pacotesAbertos(*aplicativo, 7);
    lista[0].marcado = true;
    const cond::Selecao s = cond::seleciona(*aplicativo, lista);
    // An ASSERT that fails inside a helper only leaves that helper; this wrapper stops the test as
    // well, so it can't go on with commits still working.
    ASSERT_NO_FATAL_FAILURE(vk::test::preparaFalhaCommit(*aplicativo));
    ASSERT_NO_FATAL_FAILURE(vk::test::recusaCommits(*aplicativo));
    for (const char* forma : {"Dinheiro", "Venda a Prazo"}) {
        cond::Fechamento f;
        f.forma = QLatin1String(forma);
        f.subtotal = s.valor;
        // Only the term sale uses instalments and days; setting them for both keeps the closing
        // valid, so that the commit is what fails.
        f.parcelas = 2;
        f.dias = 30;
        const vk::Gravacao g = cond::fatura(contexto(), *funcoes, lista, s, f, 7, QStringLiteral("MARIA"), QDate::currentDate());
        EXPECT_FALSE(g);
        EXPECT_EQ(g.motivo(), QString::fromUtf8(kMsgTransacaoNaoEfetuada));
    }
    // A failed approval store keeps nothing either.
    auto d = documento(true, {item(2, 1_dec, 10_dec)});
    // With the credit on, the failed store would touch the package, the stock and the credit.
    d.lancaCredito = true;
    EXPECT_FALSE(cond::grava(contexto(), *funcoes, d));
    ASSERT_NO_FATAL_FAILURE(vk::test::aceitaCommits(*aplicativo));
    EXPECT_EQ(estoque(1), QStringLiteral("50"));
    EXPECT_EQ(estoque(2), QStringLiteral("50"));
    // The one package left is still "+": neither billing marked it "F", and the refused return,
    // which would show as "-", is not there.
    EXPECT_EQ(linhas(QStringLiteral("SELECT COALESCE(TIP_VEN, ''), COUNT(*) FROM PACOTEVENDA GROUP BY 1")), QStringList{QStringLiteral("+|1")});
    EXPECT_EQ(linhas(QStringLiteral("SELECT COUNT(*) FROM HISTORICOCAIXA")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(recLinhas(QStringLiteral("SELECT COUNT(*) FROM CONTASARECEBER")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(recLinhas(QStringLiteral("SELECT COUNT(*) FROM CREDITOS")), QStringList{QStringLiteral("0")});
}

TEST_F(Condicional, SettlementRefusesOneItemAndBilledPackagesAndLogsWhatCameBack)
{
    const int um = grava(documento(false, {item(1, 1_dec, 10_dec)}));
    // The only item can't be returned by itself, as that would leave a package without items.
    EXPECT_EQ(cond::devolveItem(contexto(), um, 1).motivo(), QStringLiteral("Este cupom condicional só tem um produto"));
    // Two items, so that the billed state is what refuses the return and not the single-item rule.
    auto f = documento(false, {item(1, 1_dec, 10_dec), item(2, 1_dec, 10_dec)});
    f.faturar = true;
    const int faturado = grava(f);
    EXPECT_EQ(cond::devolveItem(contexto(), faturado, 1).motivo(), QStringLiteral("Este cupom condicional já foi faturado"));
    EXPECT_EQ(cond::alteraItem(contexto(), faturado, 1, 1_dec, 5_dec).motivo(), QStringLiteral("Este cupom condicional já foi faturado."));
    EXPECT_EQ(cond::incluiItem(contexto(), faturado, item(1, 1_dec, 5_dec)).motivo(), QStringLiteral("Este cupom condicional já foi faturado."));

    auto d = documento(false, {item(1, 5_dec, 10_dec), item(2, 1_dec, 7_dec)});
    // The gap between 1 and 4 shows below that a new item takes the highest number plus one, and
    // neither fills the gap nor counts the items.
    d.itens[0].numero = 1;
    d.itens[1].numero = 4;
    const int n = grava(d);
    // Cutting item 1 from 5 to 3 logs the 2 units that came back and brings the total from 57 to 3
    // x 10 + 7 = 37.
    ASSERT_TRUE(cond::alteraItem(contexto(), n, 1, 3_dec, 10_dec));
    EXPECT_EQ(linhas(QStringLiteral("SELECT OPERACAO, QTD_DEV FROM ITENS_DEVOLVIDO_COND WHERE COD_PEDIDO = %1").arg(n)), QStringList{QStringLiteral("DEVOLVIDO|2")});
    EXPECT_EQ(linhas(QStringLiteral("SELECT SUB_TOT, VLR_PAG, VLR_PRO FROM PACOTEVENDA WHERE NRO_PACOTE = %1").arg(n)), QStringList{QStringLiteral("37|37|37")});
    int a = 0, b = 0;
    ASSERT_TRUE(cond::incluiItem(contexto(), n, item(2, 2_dec, 1.5_dec), &a));
    ASSERT_TRUE(cond::incluiItem(contexto(), n, item(1, 1_dec, 1_dec), &b));
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 6);
    // The two new items add 3 and 1 to the 37, making 41; returning item 4, worth 7, leaves 34.
    ASSERT_TRUE(cond::devolveItem(contexto(), n, 4));
    EXPECT_EQ(linhas(QStringLiteral("SELECT SUB_TOT FROM PACOTEVENDA WHERE NRO_PACOTE = %1").arg(n)), QStringList{QStringLiteral("34")});
    // Bad quantities and prices are refused and change nothing.
    for (const auto& [q, u] : {std::pair{0_dec, 1_dec}, {-1_dec, 1_dec}, {1_dec, 0_dec}, {1_dec, -2_dec}}) {
        EXPECT_FALSE(cond::alteraItem(contexto(), n, 1, q, u));
        EXPECT_FALSE(cond::incluiItem(contexto(), n, item(1, q, u)));
    }
    // Items 1, 5 and 6 remain, and their sum agrees with the 34 in the package header.
    EXPECT_EQ(linhas(QStringLiteral("SELECT COUNT(*), SUM(SUB_TOT) FROM ITENSPACOTE WHERE NRO_PACOTE = %1").arg(n)), QStringList{QStringLiteral("3|34")});
}

TEST_F(Condicional, TheCustomerChangeRefusesAnInactiveCustomer)
{
    // Two customers that differ only in code and status, so the status alone decides which change
    // is refused.
    for (const auto& [cod, ativo] : {std::pair{8, "A"}, {9, "I"}})
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, FONE1, CIDADE, UF, CPF, TIPOCLI) VALUES (:c, 'JOANA LIMA', :a, '5133', 'CANOAS', 'RS', "
                           "'123.456.789-09', 'F')"),
            {{"c", cod}, {"a", QLatin1String(ativo)}});
    ASSERT_TRUE(receber->dtmReceberCommit());
    const int n = grava(documento(false, {item(1, 1_dec, 10_dec)}));
    cond::DadosCliente d;
    d.cliente = 9;
    d.vendedor = 2;
    d.nomeVendedor = QStringLiteral("BETO");
    // The same data goes through below with customer 8, so the refusal comes from the customer.
    EXPECT_FALSE(cond::alteraCliente(contexto(), n, d));
    d.cliente = 8;
    ASSERT_TRUE(cond::alteraCliente(contexto(), n, d));
    // Name, phone, city with state, and tax number are copied from the customer's record; the
    // phone lands in TRANSP and the salesperson's name in OPERADOR.
    EXPECT_EQ(linhas(QStringLiteral("SELECT COD_CLI, NOM_CLI, TRANSP, LINHA_OBS3, CPF_CLI, COD_VEN, OPERADOR FROM PACOTEVENDA")),
              QStringList{QStringLiteral("8|JOANA LIMA|5133|CANOAS - RS|123.456.789-09|2|BETO")});
    // The item rows repeat customer and salesperson, so they must change along with the header.
    EXPECT_EQ(linhas(QStringLiteral("SELECT DISTINCT COD_CLI, COD_VEN FROM ITENSPACOTE")), QStringList{QStringLiteral("8|2")});
}

TEST_F(Condicional, DeletingAReturnAsksAboutAUsedCreditAndFailsClosedWithoutThePassword)
{
    auto d = documento(true, {item(1, 1_dec, 100_dec)});
    d.lancaCredito = true;
    const int n = grava(d);
    // Lowers the credit from 100 to 40, as if 60 had been spent, which brings up the second
    // question.
    recSql(QStringLiteral("UPDATE CREDITOS SET VALOR_CRE = 40"));
    // These are only texts to ask: eliminaPacote is given no answers, just the password check, so
    // the caller has to put the questions first.
    const QStringList perguntas = cond::perguntasExclusao(*aplicativo, *receber, n);
    ASSERT_EQ(perguntas.size(), 2);
    EXPECT_EQ(perguntas[1], QStringLiteral("Esta devolução já teve seu credito utilizado:\r\n\r\nValor Devolução: 100,00\r\nCrédito Disponível: 40,00\r\n\r\nDejesa Eliminar a Devolução?"));
    EXPECT_EQ(cond::pacotesAcerto(*aplicativo, true).size(), 0);   // chkDevolucao hides returns
    EXPECT_EQ(cond::pacotesAcerto(*aplicativo, false).size(), 1);
    // No callback, a refusal and a callback that throws all count as no password. The exception
    // must not escape eliminaPacote, and nothing may be deleted.
    for (const std::function<bool()>& senha : {std::function<bool()>{}, std::function<bool()>([] { return false; }),
                                              std::function<bool()>([]() -> bool { throw std::runtime_error("x"); })})
        EXPECT_FALSE(cond::eliminaPacote(contexto(), *funcoes, n, senha));
    EXPECT_EQ(linhas(QStringLiteral("SELECT COUNT(*) FROM PACOTEVENDA")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(estoque(1), QStringLiteral("51"));
    // Deleting the return takes its unit out again, 51 to 50, logs it as ELIMINADO and removes the
    // credit, even with only 40 left on it.
    ASSERT_TRUE(cond::eliminaPacote(contexto(), *funcoes, n, [] { return true; }));
    EXPECT_EQ(estoque(1), QStringLiteral("50"));
    EXPECT_EQ(linhas(QStringLiteral("SELECT COUNT(*) FROM PACOTEVENDA")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(linhas(QStringLiteral("SELECT OPERACAO, QTD_DEV FROM ITENS_DEVOLVIDO_COND")), QStringList{QStringLiteral("ELIMINADO|1")});
    EXPECT_EQ(recLinhas(QStringLiteral("SELECT COUNT(*) FROM CREDITOS")), QStringList{QStringLiteral("0")});
}

TEST_F(Condicional, GroupingMergesTheSameProductAndRefusesWhatCannotBeASale)
{
    const int a = grava(documento(false, {item(1, 2_dec, 10_dec)}));
    const int b = grava(documento(false, {item(1, 3_dec, 11_dec)}));
    // 2 x 10 + 3 x 11 = 53, the total the grouped package must keep.
    EXPECT_EQ(cond::somaAgrupados(*aplicativo, {a, b}), 53_dec);
    int n = 0;
    ASSERT_TRUE(cond::agrupa(contexto(), *funcoes, {a, b}, true, &n));
    // Merged into one line, the quantities add up to 5 and the unit price is worked back from the
    // total: 53 / 5 = 10.6.
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_ITEM, QTD_VEN, SUB_TOT, VLR_UNI FROM ITENSPACOTE WHERE NRO_PACOTE = %1").arg(n)), QStringList{QStringLiteral("1|5|53|10.6")});
    // The new package is the only header left, so grouping replaces the packages it was given.
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_PACOTE, FORMA_PAG, CONDICIONAL, SUB_TOT, COD_CLI FROM PACOTEVENDA")),
              QStringList{QStringLiteral("%1|Pacote|F|53|7").arg(n)});

    // A return above the sale: everything as before, the stock too.
    auto f = documento(false, {item(2, 2_dec, 10_dec)});
    f.faturar = true;
    const int venda = grava(f);
    sql(QStringLiteral("UPDATE PACOTEVENDA SET CONDICIONAL = 'T' WHERE NRO_PACOTE = :n"), {{"n", venda}});
    ASSERT_TRUE(aplicativo->dtmCommit());
    // Returning 3 against a sale of 2 would leave -1 unit of product 2, which a sale can't hold.
    const int dev = grava(documento(true, {item(2, 3_dec, 10_dec)}));
    // Taken just before the call, so that a refusal can be shown to have put back or left alone
    // every item and the stock.
    const QStringList antes = linhas(QStringLiteral("SELECT NRO_PACOTE, NRO_ITEM, QTD_VEN FROM ITENSPACOTE ORDER BY 1, 2"));
    const QString estoqueAntes = estoque(2);
    const vk::Gravacao g = cond::agrupa(contexto(), *funcoes, {venda, dev}, true);
    EXPECT_EQ(g.motivo(), QStringLiteral("Ha itens de venda que ficaram com quantidades negativas."));
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_PACOTE, NRO_ITEM, QTD_VEN FROM ITENSPACOTE ORDER BY 1, 2")), antes);
    EXPECT_EQ(estoque(2), estoqueAntes);

    // Different customers, and items adding up to nothing, are refused.
    const int outro = grava(documento(false, {item(1, 1_dec, 10_dec)}, 8));
    const int meu = grava(documento(false, {item(1, 1_dec, 10_dec)}));
    EXPECT_EQ(cond::agrupa(contexto(), *funcoes, {meu, outro}, true).motivo(), QStringLiteral("Pacotes de clientes diferentes não podem ser agrupados."));
    // Sale and return of the same unit cancel to zero, which leaves no item to group; both
    // packages must survive the refusal.
    const int zera = grava(documento(true, {item(1, 1_dec, 10_dec)}));
    EXPECT_EQ(cond::agrupa(contexto(), *funcoes, {meu, zera}, true).motivo(), QString::fromUtf8(cond::kNaoAgrupados));
    EXPECT_EQ(linhas(QStringLiteral("SELECT COUNT(*) FROM PACOTEVENDA WHERE NRO_PACOTE IN (%1, %2)").arg(meu).arg(zera)), QStringList{QStringLiteral("2")});

    // Unticked, each grouped item stays its own.
    const int c1 = grava(documento(false, {item(1, 1_dec, 10_dec)}, 9)), c2 = grava(documento(false, {item(1, 1_dec, 10_dec)}, 9));
    ASSERT_TRUE(cond::agrupa(contexto(), *funcoes, {c1, c2}, false, &n));
    EXPECT_EQ(linhas(QStringLiteral("SELECT COUNT(*) FROM ITENSPACOTE WHERE NRO_PACOTE = %1").arg(n)), QStringList{QStringLiteral("2")});
}

// Each entry gives an item number, whether the whole item goes, and otherwise the quantity to
// move.
TEST_F(Condicional, APartialSaleMovesMarkedItemsNumberedFromOne)
{
    auto d = documento(false, {item(1, 4_dec, 10_dec), item(2, 2_dec, 5_dec), item(1, 1_dec, 3_dec)});
    d.itens[0].numero = 3;
    d.itens[1].numero = 7;
    d.itens[2].numero = 9;
    const int n = grava(d);
    EXPECT_EQ(cond::vendaParcial(contexto(), n, {{3, true, {}}, {7, true, {}}, {9, true, {}}}).motivo(), QStringLiteral("Não é possivel marcar todos os itens"));
    // A partial quantity has to stay below the item's 4 units and can't be negative; moving all 4
    // has to be done by marking the item.
    for (const Decimal& q : {4_dec, 5_dec, -1_dec})
        EXPECT_EQ(cond::vendaParcial(contexto(), n, {{3, false, q}}).motivo(), QStringLiteral("Quantidade parcial não permitida.")) << q;
    EXPECT_EQ(cond::vendaParcial(contexto(), n, {}).motivo(), QStringLiteral("Nenhum item foi selecionado."));
    // An instalment row of zero is planted so that a recalculated value shows up.
    sql(QStringLiteral("INSERT INTO PARCELAS_TMP (NRO_DOC, TIPO_DOC, NRO_PAR, VLR_PAR) VALUES (:n, 'PACOTE', 1, 0)"), {{"n", n}});
    ASSERT_TRUE(aplicativo->dtmCommit());
    int novo = 0;
    // One unit of item 3 and all of item 7 move over. The package left behind keeps 3 x 10 + 3 =
    // 33 of its 53.
    ASSERT_TRUE(cond::vendaParcial(contexto(), n, {{3, false, 1_dec}, {7, true, {}}}, &novo));
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_ITEM, COD_MER, QTD_VEN, SUB_TOT FROM ITENSPACOTE WHERE NRO_PACOTE = %1 ORDER BY 1").arg(novo)),
              (QStringList{QStringLiteral("1|1|1|10"), QStringLiteral("2|2|2|10")}));
    // The items that stay keep their old numbers, 3 and 9; only the new package counts from 1.
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_ITEM, QTD_VEN FROM ITENSPACOTE WHERE NRO_PACOTE = %1 ORDER BY 1").arg(n)),
              (QStringList{QStringLiteral("3|3"), QStringLiteral("9|1")}));
    EXPECT_EQ(linhas(QStringLiteral("SELECT SUB_TOT FROM PACOTEVENDA WHERE NRO_PACOTE = %1").arg(n)), QStringList{QStringLiteral("33")});
    // The planted instalment now follows the reduced total, and no instalment row is created for
    // the new package.
    EXPECT_EQ(linhas(QStringLiteral("SELECT VLR_PAR FROM PARCELAS_TMP")), QStringList{QStringLiteral("33")});
}

TEST_F(Condicional, ASalePackageKeepsAnUnbilledNumberAndCopiesABilledOne)
{
    const int aberto = grava(documento(false, {item(1, 1_dec, 100_dec)}));
    for (int i = 1; i <= 3; ++i)
        sql(QStringLiteral("INSERT INTO PARCELAS_TMP (NRO_DOC, TIPO_DOC, NRO_PAR, VLR_PAR) VALUES (:n, 'PACOTE', :i, 0)"), {{"n", aberto}, {"i", i}});
    ASSERT_TRUE(aplicativo->dtmCommit());
    int n = 0;
    ASSERT_TRUE(cond::geraPacoteVenda(contexto(), aberto, &n));
    // An open approval is turned into a sale package in place, under its own number.
    EXPECT_EQ(n, aberto);
    EXPECT_EQ(linhas(QStringLiteral("SELECT VLR_PAR FROM PARCELAS_TMP")), (QStringList{QStringLiteral("33.33"), QStringLiteral("33.33"), QStringLiteral("33.33")}));
    EXPECT_EQ(linhas(QStringLiteral("SELECT CONDICIONAL, FORMA_PAG, COD_OPERACAO FROM PACOTEVENDA")), QStringList{QStringLiteral("F|Pacote|1")});
    auto f = documento(false, {item(2, 1_dec, 10_dec)});
    f.faturar = true;
    const int faturado = grava(f);
    ASSERT_TRUE(cond::geraPacoteVenda(contexto(), faturado, &n));
    // A billed package is a closed record, so it stays "F" under its number and the sale package
    // is a copy, marked "OS", with a new number and its own items.
    EXPECT_NE(n, faturado);
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_PACOTE, TIP_VEN, FORMA_PAG FROM PACOTEVENDA WHERE NRO_PACOTE IN (%1, %2) ORDER BY 1").arg(faturado).arg(n)),
              (QStringList{QStringLiteral("%1|F|Venda / Faturad").arg(faturado), QStringLiteral("%1|OS|Pacote").arg(n)}));
    EXPECT_EQ(linhas(QStringLiteral("SELECT COUNT(*) FROM ITENSPACOTE WHERE NRO_PACOTE = %1").arg(n)), QStringList{QStringLiteral("1")});
}

TEST_F(Condicional, TheCompositeCheckCountsOtherApprovalsOnceAndListsShortages)
{
    // C (code 5) is made of one K (code 6) per unit; D (code 7) of K with a formula of 0.
    for (const auto& [c, nome] : {std::pair{5, "CESTA"}, {6, "KIT"}, {7, "DUPLA"}})
        sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, UNI_MER, VLR_VEN, QTD_EST, EST_PED_COM) VALUES (:c, :n, 'UN', 10, 10, 0)"),
            {{"c", c}, {"n", QLatin1String(nome)}});
    sql(QStringLiteral("INSERT INTO PRODUTOCOMPOSTO (COD_COMP, COD_RED, QTD_COMP, QTD_FORMULA) VALUES (5, 6, 1, 1)"));
    sql(QStringLiteral("INSERT INTO PRODUTOCOMPOSTO (COD_COMP, COD_RED, QTD_COMP, QTD_FORMULA) VALUES (7, 6, 1, 0)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    // Another customer's open approval, which ties up 3 of K.
    grava(documento(false, {item(5, 3_dec, 10_dec)}, 8));
    const int n = grava(documento(false, {item(5, 4_dec, 10_dec), item(7, 2_dec, 10_dec), item(1, 1_dec, 10_dec)}));
    auto r = cond::composto(*aplicativo, n);
    ASSERT_EQ(r.itens.size(), 3);
    // Captures r by reference, so after r is reassigned it searches the new result. An unknown
    // product yields an empty entry, and the checks then fail instead of reading out of range.
    const auto acha = [&](int produto) {
        for (const auto& i : r.itens)
            if (i.produto == produto) return i;
        return cond::ItemComposto{};
    };
    const auto k = acha(5).componentes.value(0);
    EXPECT_EQ(k.estoque, 10_dec);
    EXPECT_EQ(k.estaVenda, 4_dec);
    EXPECT_EQ(k.outras, 3_dec);
    // The balance is the stock less this package's need and that of the other approvals: 10 - 4 -
    // 3 = 3.
    EXPECT_EQ(k.saldo, 3_dec);
    EXPECT_EQ(acha(7).componentes.value(0).estaVenda, 0_dec); // formula 0
    EXPECT_TRUE(acha(1).componentes.isEmpty());
    EXPECT_TRUE(r.faltas.isEmpty());
    // With 7 in stock the balance is 7 - 4 - 3 = 0, and a balance of zero already counts as a
    // shortage.
    sql(QStringLiteral("UPDATE MERCADORIAS SET QTD_EST = 7 WHERE COD_RED = 6"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    r = cond::composto(*aplicativo, n);
    EXPECT_EQ(acha(5).componentes.value(0).saldo, 0_dec);
    ASSERT_EQ(r.faltas.size(), 1); // K used by two items, listed once
    EXPECT_EQ(r.faltas[0].componente, 6);
    // A package the view does not count (billed at entry) is not taken from the others.
    auto f = documento(false, {item(5, 4_dec, 10_dec)});
    f.faturar = true;
    const int fat = grava(f);
    sql(QStringLiteral("UPDATE MERCADORIAS SET QTD_EST = 10 WHERE COD_RED = 6"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    const auto kf = cond::composto(*aplicativo, fat).itens.value(0).componentes.value(0);
    // The others hold 3 from customer 8 and 4 from the open package above, so 10 - 4 - 7 = -1.
    EXPECT_EQ(kf.outras, 7_dec);
    EXPECT_EQ(kf.saldo, -1_dec);
}

} // namespace
