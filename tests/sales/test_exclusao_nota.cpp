// Deleting a stored sales invoice on real databases: what each payment kind posted is taken back
// (desk and cash-book reversal entries, titles under the sale or the fiscal number, the cash
// sale's paid title "0", post-dated cheques with their mirror titles), stock, serial numbers and
// batches come back, the rows go and a trace of the number stays; from the list, the questions
// (number of another model, pre-sale, slips) and a failure keeping the invoice whole.
#include "NotaFixture.h"

#include <platform/db/Query.h>
#include <sales/invoices/ExclusaoNota.h>
#include <sales/invoices/frmVendasBDv40_v2.h>
#include <tests/support/FalhaCommit.h>

#include <QToolButton>

namespace {

using namespace vk::notas;
using vk::Decimal;
using vk::test::NotaFixture;

// Tail shared by most reversal texts: two spaces, then the customer. The comparisons are on whole
// strings, so both spaces count. It must stay above kCasos, which is built from it during static
// initialisation, in order of definition.
const QString C = QStringLiteral("  JOAO DA SILVA");

class ExclusaoNotaBase : public NotaFixture {
protected:
    // Reads the second half of the invoice's key from its row, so it has to run while the invoice
    // still exists; after a deletion the test must use the integrador kept from the store.
    int integradorDe(int nroVen)
    {
        return valor(QStringLiteral("SELECT INTEGRADOR FROM NOTA_FISCAL WHERE NRO_VEN = :v"), {{QStringLiteral("v"), nroVen}}).toInt();
    }
    // Deletes by the pair of sale number and integrador, looking the second up just before the
    // call. Without options nothing is asked of the user; the question flow is tried through the
    // list form instead.
    vk::notas::ExclusaoNota exclui(int nroVen, const OpcoesExclusao& o = {})
    {
        return ExcluiNota(contexto(), *funcoes, {nroVen, integradorDe(nroVen)}, o);
    }
    // The reversal accounts of the cash book: sales 1.1.1 (code 11), customers 1.1.3 (code 13).
    void contasDeEstorno()
    {
        // These are dotted accounts, while the expected cash-book lines show the account's code
        // first: 1.1.1 appears as 11 and 1.1.3 as 13.
        ajuste(QStringLiteral("pc_Est_Venda_Vista"), QStringLiteral("1.1.1"));
        ajuste(QStringLiteral("pc_Est_Pag_For"), QStringLiteral("1.1.1"));
        ajuste(QStringLiteral("pc_Est_Rec_Cli"), QStringLiteral("1.1.3"));
        ajuste(QStringLiteral("Pc_Est_Venda_Prazo"), QStringLiteral("1.1.3"));
        // The 5 and 6 match the third field of the expected cash-book lines: 5 on the sale and
        // cheque reversals, 6 on the instalment ones. Change them together with kCasos.
        ajuste(QStringLiteral("pc_Ven_din"), QStringLiteral("5"));
        ajuste(QStringLiteral("pc_Rec_Din"), QStringLiteral("6"));
    }
    int contaNota() { return conta(QStringLiteral("NOTA_FISCAL")); }
};

// ---- what each payment kind posted, taken back ----

struct Caso {
    // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits or
    // underscores. One name also selects the down payment in the ChequePre branch.
    const char* nome;
    FormaPagamento forma;
    // Switches on chkGrvRec_V_Vista before the store, so that the cash sale is recorded as
    // received; its reversal then has kind 8 instead of kind 5.
    bool vistaPaga;
    bool recebeParcela; // an instalment received before the deletion
    bool renumerada;    // issued: titles renamed to the fiscal number
    // Each entry reads kind|value|history. The list is compared whole and in order, so an empty
    // one demands that the deletion adds no desk entry.
    QStringList caixa;  // the reversal's desk entries, "%1" the sale number
    QStringList livro;  // its cash-book movements
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Caso.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const Caso& c, std::ostream* os) { *os << c.nome; }

// Kept apart from ExclusaoNotaBanco because GetParam works only in tests instantiated with a
// value.
class ExclusaoPorForma : public ExclusaoNotaBase, public ::testing::WithParamInterface<Caso> {};

TEST_P(ExclusaoPorForma, TakesBackWhatTheStorePosted)
{
    const Caso& c = GetParam();
    financeiroLigado();
    contasDeEstorno();
    // The setting has to be in place before grava, because the deletion can only take back what
    // the store posted under it.
    if (c.vistaPaga) ajuste(QStringLiteral("chkGrvRec_V_Vista"), QStringLiteral("SIM"));
    NotaParaGravar n = notaDoTeste();
    n.forma = c.forma;
    n.planoContas = QStringLiteral("1.1.1");
    n.contaBancaria = 5;
    switch (c.forma) {
    case FormaPagamento::APrazo:
        // Down payment 10 plus two instalments of 25 make the invoice's 60. The typed instalments
        // start at 2, the down payment being number 1.
        n.entrada = Decimal(10);
        n.parcelasDigitadas = 2;
        n.parcelas = {{2, QDate(2027, 1, 1), Decimal(25)}, {3, QDate(2027, 2, 1), Decimal(25)}};
        break;
    case FormaPagamento::ChequePre:
        // Compared as std::string, since == on two char pointers would compare addresses. Renaming
        // the case would silently turn the down payment of 20 into 0 and its expected reversals
        // would fail.
        n.entradaCheque = Decimal(c.nome == std::string("ChequePreComEntrada") ? 20 : 0);
        n.cheques = {{1, 123, 55, QDate(2027, 1, 5), Decimal(20), QStringLiteral("9876"), QStringLiteral("JOAO")},
                     {1, 123, 56, QDate(2027, 2, 5), Decimal(20), QStringLiteral("9876"), QStringLiteral("JOAO")}};
        break;
    default: break;
    }
    const NotaGravada g = grava(n);
    ASSERT_TRUE(g) << g.motivo().toStdString();
    // The sale number as text serves twice: it fills %1 in the expected histories and is the title
    // number of the other customer's row.
    const QString nv = QString::number(g.nroVen);
    const QVariantMap pv{{QStringLiteral("v"), g.nroVen}};
    if (c.renumerada) {
        sql(QStringLiteral("UPDATE NOTA_FISCAL SET NRO_NOTA = 123, SERIE_NFE = 1, NOTA_IMP = 'T' WHERE NRO_VEN = :v"), pv);
        // Commits the invoice's database only. The title changes made through rec belong to the
        // receivables database and wait for dtmReceberCommit further down.
        ASSERT_TRUE(aplicativo->dtmCommit());
        // Only NRO_TIT changes; NUMERO_OP still holds the sale number. A deletion that looked for
        // titles by the sale number in NRO_TIT alone would leave these behind.
        rec(QStringLiteral("UPDATE CONTASARECEBER SET NRO_TIT = '123' WHERE NUMERO_OP = :v AND TIPO_OP = 'NF'"), pv);
        rec(QStringLiteral("UPDATE CONTASRECEBIDAS SET NRO_TIT = '123' WHERE NUMERO_OP = :v AND TIPO_OP = 'NF'"), pv);
    }
    if (c.recebeParcela) {
        // Imitates receiving instalment 2 in full: the row is copied with VLR_PAG equal to
        // VLR_PAR. With the down payment, what was received is 10 + 25 = 35, the value the
        // reversal must show.
        rec(QStringLiteral("INSERT INTO CONTASRECEBIDAS (COD_CLI, NRO_TIT, NRO_PAR, TIPO_OP, NUMERO_OP, NUMERO_CX, VLR_PAR, VLR_PAG) "
                           "SELECT COD_CLI, NRO_TIT, NRO_PAR, TIPO_OP, NUMERO_OP, NUMERO_CX, VLR_PAR, VLR_PAR FROM CONTASARECEBER "
                           "WHERE NUMERO_OP = :v AND NRO_PAR = 2"),
            pv);
        // Runs after the copy, which reads from this very row. The title is then in one table
        // only, as received.
        rec(QStringLiteral("DELETE FROM CONTASARECEBER WHERE NUMERO_OP = :v AND NRO_PAR = 2"), pv);
    }
    // Another customer's title under the same numbers stays.
    rec(QStringLiteral("INSERT INTO CONTASARECEBER (COD_CLI, NRO_TIT, NRO_PAR, TIPO_OP, NUMERO_OP, NUMERO_CX, VLR_PAR) VALUES (8, :t, 1, 'NF', :v, 0, 5)"),
        {{QStringLiteral("v"), g.nroVen}, {QStringLiteral("t"), nv}});
    // The prepared titles are committed before the deletion, so that they do not depend on how it
    // ends its own transaction.
    ASSERT_TRUE(receber->dtmReceberCommit());
    // Measured after the store and the preparation. Taking the lists from these positions on
    // leaves just what the deletion appended.
    const qsizetype caixaAntes = lancamentos().size(), livroAntes = livroCaixa().size();

    const vk::notas::ExclusaoNota x = exclui(g.nroVen);
    ASSERT_TRUE(x) << x.motivo().toStdString();
    QStringList caixa, livro;
    for (const QString& s : c.caixa) caixa << s.arg(nv);
    for (const QString& s : c.livro) livro << s.arg(nv);
    EXPECT_EQ(lancamentos().mid(caixaAntes), caixa);
    EXPECT_EQ(livroCaixa().mid(livroAntes), livro);
    // The whole tables are counted, which works because this test stores a single invoice; a
    // second one in the setup would break these checks.
    for (const char* t : {"NOTA_FISCAL", "ITENS_NOTA", "INFO_ADC_ITEM", "NOTAFISCAL_REF", "MOV_SALDO_FLEX"}) EXPECT_EQ(conta(QLatin1String(t)), 0) << t;
    // Customer 7 is the invoice's. The filter leaves out the title of customer 8, which shares the
    // sale number and is checked separately below.
    EXPECT_EQ(contaRec(QStringLiteral("CONTASARECEBER"), QStringLiteral("COD_CLI = 7")), 0);
    EXPECT_EQ(contaRec(QStringLiteral("CONTASRECEBIDAS")), 0);
    EXPECT_EQ(contaRec(QStringLiteral("CHEQUES")), 0);
    EXPECT_EQ(contaRec(QStringLiteral("CONTASARECEBER"), QStringLiteral("COD_CLI = 8")), 1);
    // The sale took 3 of each product, 100 to 97, and the deletion puts them back. The second
    // check makes the stock log add up to the same figure, so a correction that skipped the log
    // would fail.
    for (int p : {1, 2}) {
        EXPECT_EQ(estoque(p), QStringLiteral("100.000"));
        EXPECT_EQ(estoque(p), estoquePeloLog(p));
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT FIRST 1 HIS_LOG FROM LOGESTOQUE WHERE COD_MER = 1 AND OPER = '+'")).toString(),
              QStringLiteral("Excl. NF-S CFOP=5102 de JOAO DA SILVA"));
    // The trace of the deleted number: fiscal number, customer, series, nature, values.
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_NOTA, COD_CLI, NRO_VEN, COD_TRA, HIST1, HIST3 FROM OBSCORPONOTA")),
              QStringList{(c.renumerada ? QStringLiteral("123|7|1|55|JOAO DA SILVA|60.00^60.00") : QStringLiteral("0|7|0|55|JOAO DA SILVA|60.00^60.00"))});
}

// Desk lines read kind|value|history and cash-book lines account|value|number|history. Post-dated
// cheques themselves post nothing here: with a down payment only its 20 is reversed, without one
// both lists are empty. Empty lists still leave the titles, cheques and stock to be checked.
const Caso kCasos[] = {
    {"AVista", FormaPagamento::AVista, false, false, false, {"5|60.00|Est.V.Vista %1" + C}, {"11|60.00|5|Est.Venda %1" + C}},
    // The cash sale's paid title "0" goes with its invoice.
    {"AVistaRecebida", FormaPagamento::AVista, true, false, false, {"8|60.00|Est.Rec. %1 / 1 - JOAO DA SILVA"}, {"11|60.00|5|Est.Venda %1" + C}},
    // Down payment 10 and one instalment of 25 received: kind 6 for the total, 8 for what was received.
    {"APrazoComParcelaRecebida", FormaPagamento::APrazo, false, true, false,
     {"6|60.00|Est.V.Prazo %1" + C, "8|35.00|Est.Rec. %1 / 1 - JOAO DA SILVA"}, {"13|35.00|6|Est.Venda %1" + C}},
    // Issued: its titles renamed to the fiscal number go too, and what was received is still taken back.
    {"APrazoRenumerada", FormaPagamento::APrazo, false, true, true,
     {"6|60.00|Est.V.Prazo %1" + C, "8|35.00|Est.Rec. %1 / 1 - JOAO DA SILVA"}, {"13|35.00|6|Est.Venda %1" + C}},
    {"ChequePreComEntrada", FormaPagamento::ChequePre, false, false, false, {"5|20.00|Est.venda  cheque %1" + C}, {"11|20.00|5|Est.vda. Cheque %1" + C}},
    {"ChequePreSemEntrada", FormaPagamento::ChequePre, false, false, false, {}, {}},
    {"Cheque", FormaPagamento::Cheque, false, false, false, {"14|60.00|Est.Venda Cheque %1" + C}, {"11|60.00|5|Est.cheque %1" + C}},
    {"CartaoCredito", FormaPagamento::Credito, false, false, false, {QString::fromUtf8("19|60.00|Est.Venda Cartão Crédito %1") + C},
     {"11|60.00|5|Est.cartao credito %1" + C}},
    {"CartaoDebito", FormaPagamento::Debito, false, false, false, {QString::fromUtf8("26|60.00|Est.Venda Cartão Débito %1") + C},
     {"11|60.00|5|Est.cartao debito %1" + C}},
    {"OutrasOperacoes", FormaPagamento::Outras, false, false, false, {}, {}},
};

INSTANTIATE_TEST_SUITE_P(Formas, ExclusaoPorForma, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<Caso>& info) { return std::string(info.param.nome); });

class ExclusaoNotaBanco : public ExclusaoNotaBase {};

// The serial number sold is available again; the sold batch's quantity goes back to its purchase
// batch, or makes it again when it is gone; the sale batch rows go.
TEST_F(ExclusaoNotaBanco, SerialNumbersAndBatchesComeBack)
{
    sql(QStringLiteral("INSERT INTO LOTES_COMPRA (ID_COD, COD_MER, NRO_LOTE, TIPO_OPE, QTD_LOTE, QTD_DISP, DATA_FAB, DATA_VAL) "
                       "VALUES (5, 1, 'L1', 'C', 10, 10, '2026-01-01', '2027-01-01')"));
    sql(QStringLiteral("INSERT INTO SERIALNUMBER (CONTROL, COD_MER, SERIALNUMBER, ATIVO) VALUES (1, 2, 'SN-9', 'T')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    // Both passes share the same rows. The second can sell SN-9 and 3 of L1 again only because the
    // first deletion gave them back, so the order false, true matters.
    for (bool apagada : {false, true}) {
        SCOPED_TRACE(apagada);
        NotaParaGravar n = notaDoTeste();
        // Item 0 is product 1, sold by batch, and item 1 is product 2, sold by serial number,
        // matching the rows inserted above.
        n.itens[0][QStringLiteral("e_lote")] = true;
        n.itens[1][QStringLiteral("e_serial")] = true;
        n.itens[1][QStringLiteral("nro_serie")] = QStringLiteral("SN-9");
        // The batch quantity equals the item's 3, and id_cod 5 points at the purchase batch
        // inserted with ID_COD 5.
        n.lotes << QVariantMap{{QStringLiteral("COD_MER"), 1}, {QStringLiteral("control"), 1}, {QStringLiteral("NLote"), QStringLiteral("L1")},
                               {QStringLiteral("QtdLote"), QStringLiteral("3")}, {QStringLiteral("id_cod"), 5},
                               {QStringLiteral("Data_fab"), QDate(2026, 1, 1)}, {QStringLiteral("Data_val"), QDate(2027, 1, 1)}};
        const NotaGravada g = grava(n);
        ASSERT_TRUE(g) << g.motivo().toStdString();
        // Confirms that the store really took the serial number; otherwise finding it available
        // after the deletion would prove nothing.
        EXPECT_EQ(valor(QStringLiteral("SELECT ATIVO FROM SERIALNUMBER")).toString(), QStringLiteral("F"));
        if (apagada) {
            // Removes the purchase batch alone, between sale and deletion, so the deletion finds
            // no row to add the quantity to.
            sql(QStringLiteral("DELETE FROM LOTES_COMPRA WHERE TIPO_OPE = 'C'"));
            ASSERT_TRUE(aplicativo->dtmCommit());
        }
        ASSERT_TRUE(exclui(g.nroVen));
        // Being available is not enough: the customer, the coupon and the phone number written by
        // the sale must be cleared too.
        EXPECT_EQ(linhas(QStringLiteral("SELECT ATIVO, COD_CLI, NRO_CUPOM, TRIM(NUMERO_CEL) FROM SERIALNUMBER")), QStringList{QStringLiteral("T|0|0|")});
        // With the purchase batch kept, 10 - 3 + 3 gives 10 available. With it gone, the new one
        // holds just the 3 returned. No filter on TIPO_OPE, so a sale batch row left behind would
        // also show.
        EXPECT_EQ(linhas(QStringLiteral("SELECT TIPO_OPE, NRO_LOTE, ID_COD, CAST(QTD_DISP AS INTEGER), DATA_FAB FROM LOTES_COMPRA")),
                  QStringList{apagada ? QStringLiteral("C|L1|5|3|01/01/2026") : QStringLiteral("C|L1|5|10|01/01/2026")});
    }
}

// A failure anywhere in the deletion (a statement the engine refuses, the commit) keeps the
// invoice whole in every database; the next deletion completes.
TEST_F(ExclusaoNotaBanco, AFailureKeepsTheInvoiceWholeAndItIsDeletedAgain)
{
    financeiroLigado();
    contasDeEstorno();
    NotaParaGravar n = notaDoTeste();
    n.forma = FormaPagamento::APrazo;
    n.entrada = Decimal(10);
    n.parcelasDigitadas = 2;
    n.parcelas = {{2, QDate(2027, 1, 1), Decimal(25)}, {3, QDate(2027, 2, 1), Decimal(25)}};
    const NotaGravada g = grava(n);
    ASSERT_TRUE(g) << g.motivo().toStdString();
    // Taken after the store, so they hold its postings. After the refused deletion both lists must
    // be identical, with no reversal entry left over.
    const QStringList caixa = lancamentos(), livro = livroCaixa();
    // Only the receivables database refuses its commit. The invoice, items and stock are in
    // another one, so the checks below show that a refusal in one undoes the work in both.
    vk::test::preparaFalhaCommit(*receber);
    vk::test::recusaCommits(*receber);
    const vk::notas::ExclusaoNota x = exclui(g.nroVen);
    EXPECT_FALSE(x);
    EXPECT_EQ(x.motivo(), QString::fromUtf8(kMsgTransacaoNaoEfetuada));
    // Commits are accepted again before the retry, which would otherwise fail for the same reason.
    vk::test::aceitaCommits(*receber);
    EXPECT_EQ(contaNota(), 1);
    EXPECT_EQ(conta(QStringLiteral("ITENS_NOTA")), 2);
    // Still 100 - 3: the stock has not come back. The titles are also as stored, two open
    // instalments and the down payment received.
    EXPECT_EQ(estoque(1), QStringLiteral("97.000"));
    EXPECT_EQ(contaRec(QStringLiteral("CONTASARECEBER")), 2);
    EXPECT_EQ(contaRec(QStringLiteral("CONTASRECEBIDAS")), 1);
    EXPECT_EQ(lancamentos(), caixa);
    EXPECT_EQ(livroCaixa(), livro);
    // The store itself writes one row here, so a count of 1 means that the failed deletion added
    // no trace.
    EXPECT_EQ(conta(QStringLiteral("OBSCORPONOTA")), 1);
    ASSERT_TRUE(exclui(g.nroVen));
    EXPECT_EQ(contaNota(), 0);
    EXPECT_EQ(estoque(1), QStringLiteral("100.000"));
    EXPECT_EQ(estoque(1), estoquePeloLog(1));
    // An invoice gone meanwhile is told, nothing done.
    const vk::notas::ExclusaoNota y = ExcluiNota(contexto(), *funcoes, {g.nroVen, g.integrador}, {});
    // The key came from the store's result, because integradorDe would no longer find a row to
    // read.
    EXPECT_FALSE(y);
    EXPECT_EQ(y.motivo(), kMsgNotaExcluidaJa);
}

// From the list: the number of a model other than NF-e is given back only when the user says
// so; the pre-sale holds the items and is told after the list reopens; slips declined stay.
TEST_F(ExclusaoNotaBanco, TheListAsksForTheNumberThePreSaleAndTheSlips)
{
    // Gives the products an accented name, CAFÉ 1 and CAFÉ 2, to show that the pre-sale stores it
    // without the accent.
    sql(QStringLiteral("UPDATE MERCADORIAS SET NOM_MER = 'CAFÉ ' || COD_RED"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    NotaParaGravar n = notaDoTeste();
    n.forma = FormaPagamento::APrazo;
    n.parcelasDigitadas = 2;
    n.parcelas = {{1, QDate(2027, 1, 1), Decimal(30)}, {2, QDate(2027, 2, 1), Decimal(30)}};
    // The comma is deliberate: the pre-sale's complement must come out with a full stop in its
    // place, COR AZUL. TAM M.
    n.itens[0][QStringLiteral("LINHA_LIVRE1")] = QStringLiteral("COR AZUL, TAM M");
    const NotaGravada a = grava(n);
    const NotaGravada b = grava(notaDoTeste());
    ASSERT_TRUE(a && b);
    // The two get fiscal numbers 40 and 41, which the first question quotes. The loop goes over
    // pointers, so comparing with &a tells which invoice it is.
    for (const NotaGravada* g : {&a, &b}) {
        sql(QStringLiteral("UPDATE NOTA_FISCAL SET NRO_NOTA = :n, SERIE_NFE = 1 WHERE NRO_VEN = :v"),
            {{QStringLiteral("n"), g == &a ? 40 : 41}, {QStringLiteral("v"), g->nroVen}});
    }
    ASSERT_TRUE(aplicativo->dtmCommit());
    // One slip for each of the two instalments of the first invoice. The second invoice gets none,
    // so its deletion must not raise the slips question.
    rec(QStringLiteral("INSERT INTO BOLETOS (CHAVEBOLETO, COD_CLI, NRO_TIT, NRO_PAR) SELECT COD_BARRAS, COD_CLI, NRO_TIT, NRO_PAR FROM CONTASARECEBER "
                       "WHERE NUMERO_OP = :v"),
        {{QStringLiteral("v"), a.nroVen}});
    ASSERT_TRUE(receber->dtmReceberCommit());

    TfrmVendasBDv40_v2 lista(contexto());
    lista.FormActivate();
    EXPECT_TRUE(lista.btnEliminar->isEnabled());
    // The list is positioned by the sale number, while the question that follows shows the fiscal
    // number.
    lista.ReopenGrid_LocateNota(QString::number(a.nroVen));
    // The answers are queued before the click, because the dialogs open and must be answered while
    // the click is still running. They are listed in the order in which the deletion asks.
    dialogs.expect(QStringLiteral("Eliminar nota fiscal: 40 da venda: %1").arg(a.nroVen)).click(QStringLiteral("Confirma"));
    dialogs.expect(kPerguntaReaproveitar).click(QStringLiteral("Confirma"));
    dialogs.expect(QStringLiteral("Deseja gravar esta venda em uma pre-venda")).click(QStringLiteral("Confirma"));
    dialogs.expect(QStringLiteral("Existem boletos vinculados a esta NFE")).click(QStringLiteral("Cancela"));
    dialogs.expect(kPreVendaGravada).click(QStringLiteral("Fechar"));
    lista.btnEliminar->click();
    // Proves that each expected dialog did appear; an answer still waiting means a question was
    // skipped.
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(contaNota(), 1);
    // Only number 40 is offered again, with its series. Number 41 is declined below, and the table
    // must still hold one row then.
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_NF, SERIE, TIPO_NOTA FROM NFE_REPOSITORIO")), QStringList{QStringLiteral("40|1|BLOCO")});
    // The declined slips outlive their titles: two rows here, none in CONTASARECEBER.
    EXPECT_EQ(contaRec(QStringLiteral("BOLETOS")), 2);
    EXPECT_EQ(contaRec(QStringLiteral("CONTASARECEBER")), 0);
    EXPECT_EQ(linhas(QStringLiteral("SELECT CAST(VLR_PRO AS VARCHAR(20)), CAST(SUB_TOT AS VARCHAR(20)), FORMA_PAG, COD_OPERACAO, COD_CLI, NOM_CLI FROM PACOTEVENDA")),
              QStringList{QStringLiteral("60.00|60.00|Pacote|1|7|JOAO DA SILVA")});
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_ITEM, COD_MER, APE_MER, CAST(QTD_VEN AS VARCHAR(20)), CAST(SUB_TOT AS VARCHAR(20)), COPLEMENTO FROM ITENSPACOTE "
                                    "ORDER BY NRO_ITEM")),
              (QStringList{QStringLiteral("1|1|CAFE 1|3.000|30.00|COR AZUL. TAM M"), QStringLiteral("2|2|CAFE 2|3.000|30.00|")}));

    // The other: the number kept out, no pre-sale, nothing told.
    lista.ReopenGrid_LocateNota(QString::number(b.nroVen));
    dialogs.expect(QStringLiteral("Eliminar nota fiscal: 41")).click(QStringLiteral("Confirma"));
    dialogs.expect(kPerguntaReaproveitar).click(QStringLiteral("Cancela"));
    dialogs.expect(QStringLiteral("Deseja gravar esta venda em uma pre-venda")).click(QStringLiteral("Cancela"));
    lista.btnEliminar->click();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(contaNota(), 0);
    // Both counts are still those left by the first deletion: this one released no number and
    // wrote no pre-sale.
    EXPECT_EQ(conta(QStringLiteral("NFE_REPOSITORIO")), 1);
    EXPECT_EQ(conta(QStringLiteral("PACOTEVENDA")), 1);
    // Declining the first question deletes nothing.
    const NotaGravada c = grava(notaDoTeste());
    ASSERT_TRUE(c);
    lista.ReopenGrid_LocateNota(QString::number(c.nroVen));
    // This invoice never received a fiscal number, so the question shows 0. With the first answer
    // negative, no other question may follow.
    dialogs.expect(QStringLiteral("Eliminar nota fiscal: 0")).click(QStringLiteral("Cancela"));
    lista.btnEliminar->click();
    EXPECT_EQ(contaNota(), 1);
}

} // namespace

namespace {

// What the console's state asks of the deletion; a service invoice is looked up as model 99.
TEST(PassoFiscalExclusao, ByTheConsoleState)
{
    // The step and the number are decided separately: states 0, 6 and 7 all delete, but only 0
    // gives the number back. States 2 to 5 cancel, and 1 has to be consulted first.
    const struct {
        int estado;
        PassoFiscal passo;
        bool devolve;
    } casos[] = {{0, PassoFiscal::Excluir, true},   {1, PassoFiscal::Consultar, false}, {2, PassoFiscal::Cancelar, false},
                 {3, PassoFiscal::Cancelar, false}, {4, PassoFiscal::Cancelar, false},  {5, PassoFiscal::Cancelar, false},
                 {6, PassoFiscal::Excluir, false},  {7, PassoFiscal::Excluir, false}};
    for (const auto& c : casos) {
        EXPECT_EQ(passoPorEstado(c.estado), c.passo) << c.estado;
        EXPECT_EQ(devolveNumeroPorEstado(c.estado), c.devolve) << c.estado;
    }
    // A default invoice is not a service one, hence model 55; setting servico alone changes it to
    // 99.
    NotaParaExcluir n;
    EXPECT_EQ(modeloConsole(n), 55);
    n.servico = true;
    EXPECT_EQ(modeloConsole(n), 99);
    // Both the empty text and "0" mean no manifest, so a check for emptiness alone would wrongly
    // take "0" as one.
    for (const char* m : {"", "0"}) {
        n.manRet = QLatin1String(m);
        EXPECT_FALSE(notaDeManifesto(n)) << m;
    }
    for (const char* m : {"1", "M", "R"}) {
        n.manRet = QLatin1String(m);
        EXPECT_TRUE(notaDeManifesto(n)) << m;
    }
}

// An import invoice loses the serial numbers it brought in; another invoice's stay.
TEST_F(ExclusaoNotaBanco, AnImportInvoiceLosesItsImportedSerialNumbers)
{
    const NotaGravada g = grava(notaDoTeste());
    ASSERT_TRUE(g);
    // Marked as an import after being stored, since notaDoTeste makes an ordinary sale; the
    // deletion reads the mark from the row.
    sql(QStringLiteral("UPDATE NOTA_FISCAL SET NOTA_IMP_EXP = 'IE' WHERE NRO_VEN = :v"), {{QStringLiteral("v"), g.nroVen}});
    sql(QStringLiteral("INSERT INTO SERIALNUMBER (CONTROL, COD_MER, SERIALNUMBER, PLANO_CEL, INTEGRADORC, NRO_NOT, ATIVO) VALUES (1, 1, 'IMP-1', "
                       "'IMPORTACAO', :i, :v, 'T')"),
        {{QStringLiteral("v"), g.nroVen}, {QStringLiteral("i"), g.integrador}});
    // Same product, plan and integrador as the first; only the sale number differs, by one. A
    // deletion matching on anything less than the number would remove this one too.
    sql(QStringLiteral("INSERT INTO SERIALNUMBER (CONTROL, COD_MER, SERIALNUMBER, PLANO_CEL, INTEGRADORC, NRO_NOT, ATIVO) VALUES (2, 1, 'IMP-2', "
                       "'IMPORTACAO', :i, :v, 'T')"),
        {{QStringLiteral("v"), g.nroVen + 1}, {QStringLiteral("i"), g.integrador}});
    ASSERT_TRUE(aplicativo->dtmCommit());
    ASSERT_TRUE(exclui(g.nroVen));
    EXPECT_EQ(linhas(QStringLiteral("SELECT SERIALNUMBER FROM SERIALNUMBER")), QStringList{QStringLiteral("IMP-2")});
}

} // namespace
