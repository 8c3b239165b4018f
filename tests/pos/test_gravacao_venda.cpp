// Storing a counter sale over the main, receivables and cash-book databases: the coupon number
// by mode and model, net unit prices, the titles and the down payment, the desk entries per
// form, a sale that keeps the stock, a reprint, serial numbers, a repeated coupon key, and the
// whole sale undone by an error or a refused commit and stored afterwards on the same connections.
#include "CaixaFixture.h"

#include <base/frmfuncvkq.h>
#include <data/Operacao.h>
#include <platform/os/Registry.h>
#include <pos/sale/GravacaoVenda.h>
#include <tests/support/Estacoes.h>
#include <tests/support/FalhaCommit.h>

#include <QDir>
#include <QFile>
#include <QThread>

namespace {

// Rows compared as one text, so a difference reads as the rows themselves.
std::string texto(const QStringList& linhas) { return linhas.join(QLatin1Char('\n')).toStdString(); }
// A macro rather than a function, so that a failure is reported at the line of the test that
// compares the rows.
#define EXPECT_LINHAS(a, b) EXPECT_EQ(texto(a), texto(b))

using namespace vk::literals;
using vk::Decimal;
using vk::frente::ItemVendido;
using vk::frente::VendaFechada;
using vk::frente::VendaGravada;

// Every test here starts from products 10 and 20 with a stock of 100 each, customer 5 and
// cash-book account 7. Tests build a sale with venda or aPrazo, store it with grava, and read the
// rows back through the small query helpers.
class GravacaoVendaTest : public vk::test::CaixaFixture {
protected:
    void SetUp() override
    {
        CaixaFixture::SetUp();
        // A fatal assertion inside the parent's SetUp returns from that function alone, so its
        // failure has to be checked here before the connections are used.
        if (HasFatalFailure() || bancosDoPai()) return; // a workstation works on its parent's databases
        caixa(1, QStringLiteral("A"), 0);
        produto(10, 100);
        produto(20, 100);
        // Sale price, purchase price and cost differ within each product, so a column filled from
        // the wrong one shows in the stored items. The sale prices are the unit prices that venda
        // uses.
        sql(QStringLiteral("UPDATE MERCADORIAS SET VLR_VEN = 12.50, VLR_COM = 8, VLR_CUS = 9 WHERE COD_RED = 10"));
        sql(QStringLiteral("UPDATE MERCADORIAS SET VLR_VEN = 75, VLR_COM = 50, VLR_CUS = 55 WHERE COD_RED = 20"));
        // The starting rows are committed in each database because grava rolls all three back
        // after storing, which would otherwise remove them too.
        ASSERT_TRUE(aplicativo->dtmCommit());
        caixaVKQ->dtmConectBanco(true);
        // Levels 1, 2 and 5 are the account plan 1.2.05 of the sales below. This is why their
        // cash-book rows are expected under account 7.
        caixaVKQ->INSERTFILE(QStringLiteral("CONTASC"), {"COD_CON", "7", "NOM_CON", "Vendas", "TIP_CON", "C", "COD_N1", "1", "COD_N2",
                                                         "2", "COD_N3", "5", "COD_N4", "0", "COD_N5", "0", "COD_N6", "0"});
        ASSERT_TRUE(caixaVKQ->dtmGestaoCommit());
        ajuste(QStringLiteral("chk4CaixaGeral"), QStringLiteral("SIM"));
        receber->dtmConectBanco(true);
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME) VALUES (5, 'JOSE')"));
        ASSERT_TRUE(receber->dtmReceberCommit());
    }

    // The line total is rounded to two places, as in 2 x 12.50 = 25.00. Fields not set here keep
    // their defaults, and tests fill in lots or serial numbers afterwards.
    static ItemVendido item(int nro, int produto, const Decimal& qtd, const Decimal& unitario)
    {
        ItemVendido i;
        i.Nro_Item = nro;
        i.cod_mer = produto;
        i.qtd_ven = qtd;
        i.vlr_uni = unitario;
        i.sub_tot = ArredondaCasas(2, qtd * unitario);
        i.aliquota = QStringLiteral("FF");
        i.Ato_c = QStringLiteral("F");
        i.e_servic = QStringLiteral("F");
        return i;
    }
    // A cash sale of 100.00 (2 x 12.50 and 1 x 75.00) on printer model 1, mode 1 (number handed in).
    static VendaFechada venda(const QString& numero = QStringLiteral("123"))
    {
        VendaFechada v;
        v.NumeroCupom = numero;
        v.DataDigitada = QDate(2024, 5, 3);
        // The printer gives its date as text, day, month and two-digit year, here the same day as
        // the typed date. A test that must know which of the two was used has to make them differ.
        v.DataImpressora = QStringLiteral("030524");
        // The printer's desk text 002 is stored as desk 2, which is also the second part of the
        // title number 123 - 2.
        v.CaixaImpressora = QStringLiteral("002");
        v.ModeloImpressora = 1;
        v.chkPermiteDigCupom = QStringLiteral("1");
        // Total, amount due and amount paid are equal, so the basic sale has neither discount nor
        // change. A test that alters one of them must alter the others to match.
        v.TotalFechamento = v.ValorAPagar = v.ValorPago1 = 100_dec;
        v.Forma = QStringLiteral("Dinheiro");
        v.IndiceForma = 0;
        v.CodVendedor = 3;
        v.NomeVendedor = QStringLiteral("ANA");
        v.TipoDocumento = QStringLiteral("MFD");
        v.PlanoContas = QStringLiteral("1.2.05");
        v.ContaDinheiro = 1;
        v.chkLib_Lanc_Cx_Geral = true;
        v.ControleC = 1;
        v.Itens = {item(1, 10, 2_dec, 12.50_dec), item(2, 20, 1_dec, 75_dec)};
        return v;
    }
    // A credit sale of 100.00 to customer 5 in `vezes` instalments, posted to the cash book.
    static VendaFechada aPrazo(const Decimal& entrada, int vezes)
    {
        // Built on the cash sale, so the items and the total stay the same. The number of
        // instalments does not count the down payment: three instalments with one give titles that
        // say 4 in all, without one they say 3.
        VendaFechada v = venda();
        v.Forma = QStringLiteral("Venda a Prazo");
        v.IndiceForma = 5;
        v.CodCliente = 5;
        v.NomeCliente = QStringLiteral("JOSE");
        v.ValorTitulo = 100_dec;
        v.Entrada = entrada;
        v.Vezes = Decimal(vezes);
        v.chkLancaCx_V_Prazo = true;
        v.Pc_Venda_Prazo = QStringLiteral("1.2.05");
        return v;
    }
    // The sale is passed by reference because storing changes it, for instance by clearing the
    // reprint mode. A test that wants to store the same sale twice needs a copy or a new one.
    VendaGravada grava(VendaFechada& v, vk::frente::GanchosGravacao ganchos = {})
    {
        VendaGravada r = vk::frente::GravaVenda(contexto(), *funcoes, v, ganchos);
        // Whatever storing left uncommitted goes now: the assertions read only what was kept.
        aplicativo->dtmRollback();
        receber->dtmReceberRollback();
        caixaVKQ->mainTx.rollbackRetaining();
        return r;
    }
    // Rows come in posting order, and nothing but a test's own deletes clears them, so several
    // sales stored in one test add up here.
    QStringList caixaGeral() { return linhasEm(*caixaVKQ, QStringLiteral("SELECT HISTORICO, VALOR, CONTA, CONTA_DIN FROM MOV_CAIXA ORDER BY NRO_MOV")); }
    // Ordered by entry type as a number, 3 before 10, and then by amount. Expected rows are listed
    // in that order, not in the order they were posted.
    QStringList entradas() { return linhas(QStringLiteral("SELECT TIP_LAN, VLR_LAN, HIS_CAI, COD_CARTAO FROM HISTORICOCAIXA ORDER BY TIP_LAN, VLR_LAN")); }
    QStringList titulos()
    {
        return linhasEm(*receber, QStringLiteral("SELECT NRO_PAR, TOT_PAR, VLR_PAR, DATA_VEN, NRO_TIT, TIPO_OP, NUMERO_OP FROM CONTASARECEBER "
                                                 "ORDER BY NRO_PAR"));
    }
    // The table name is joined into the text because a parameter can stand for a value but not for
    // a table. Callers pass fixed names.
    int conta(const QString& tabela) { return valor(QStringLiteral("SELECT COUNT(*) FROM ") + tabela).toInt(); }
    // Gives the stock as text with two decimals, so selling 2 out of 100 reads 98.00.
    QString estoque(int produto)
    {
        return dec(valor(QStringLiteral("SELECT QTD_EST FROM MERCADORIAS WHERE COD_RED = :c"), {{"c", produto}}));
    }
};

// The number comes from one of three places: the generator, the number handed in, or the NFC-e.
// The date is the printer's or the typed one, depending on the mode. Each case states which source
// must win.
TEST_F(GravacaoVendaTest, CouponNumberByModeAndModel)
{
    struct Caso {
        const char* modo;
        int modelo;
        int nfce, serie;
        bool doGerador;
        QDate data;
    } casos[] = {
        {"0", 16, 0, 0, true, QDate(2024, 5, 3)},  // printer's date
        {"0", 1, 0, 0, false, QDate(2024, 5, 3)},
        {"2", 21, 0, 0, true, QDate(2024, 5, 4)},  // typed date
        {"2", 22, 0, 0, true, QDate(2024, 5, 4)},
        {"1", 16, 0, 0, false, QDate(2024, 5, 4)}, // number handed in whatever the model
        {"3", 22, 0, 0, false, QDate(2024, 5, 3)},
        {"0", 16, 55, 3, false, QDate(2024, 5, 3)}, // an NFC-e: its number and series
    };
    // Raised before each store, so the cases hand in 501 to 507 and none meets a coupon key stored
    // by an earlier one.
    int handed = 500;
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.modo) + " / " + std::to_string(c.modelo));
        // A step of 0 reads the generator without advancing it. A sale that takes its number from
        // there must then get this value plus 1.
        const int gerador = valor(QStringLiteral("SELECT GEN_ID(GERA_CODIGO_CUPOM_NF, 0) FROM RDB$DATABASE")).toInt();
        VendaFechada v = venda(QString::number(++handed));
        // The mode is handed over with text behind the digit, while other tests pass the bare
        // digit. Both forms have to be understood.
        v.chkPermiteDigCupom = QString::fromLatin1(c.modo) + QStringLiteral(" - x");
        v.ModeloImpressora = c.modelo;
        // One day after the printer's 3 May, so the stored date tells which of the two was taken.
        v.DataDigitada = QDate(2024, 5, 4);
        v.NumeroNfce = c.nfce;
        v.SerieNfce = c.serie;
        const VendaGravada r = grava(v);
        ASSERT_TRUE(r) << r.motivo().toStdString();
        // The NFC-e number goes before everything else: the last case has the same mode and model
        // as the first, which uses the generator, and still expects 55.
        const int esperado = c.nfce ? c.nfce : c.doGerador ? gerador + 1 : handed;
        EXPECT_EQ(r.NumeroCupom, QString::number(esperado));
        // An NFC-e is stored with its series as the desk, 3 in the last case. The others use desk
        // 2 from the printer.
        EXPECT_EQ(r.NroCaixa, c.nfce ? c.serie : 2);
        EXPECT_EQ(r.DataVenda, c.data);
        EXPECT_LINHAS(linhas(QStringLiteral("SELECT NRO_CX, DATA_CUPOM FROM CUPOM_FISCAL WHERE NRO_CUPOM = %1").arg(esperado)),
                  QStringList{QStringLiteral("%1|%2").arg(r.NroCaixa).arg(c.data.toString(QStringLiteral("dd/MM/yyyy")))});
    }
}

// A printer that answers no date stores today; a coupon key already stored is refused whole.
TEST_F(GravacaoVendaTest, NoPrinterDateIsTodayAndARepeatedKeyIsRefused)
{
    VendaFechada v = venda(QStringLiteral("77"));
    v.chkPermiteDigCupom = QStringLiteral("3");
    v.DataImpressora.clear();
    // Copied before the first store, so that the second attempt hands in the same data whatever
    // storing changes in the first.
    VendaFechada outra = v;
    const VendaGravada r = grava(v);
    ASSERT_TRUE(r) << r.motivo().toStdString();
    EXPECT_EQ(r.DataVenda, QDate::currentDate());
    EXPECT_EQ(estoque(10), QStringLiteral("98.00"));

    // The refusal must come before anything is kept: there is still one coupon with two items and
    // one desk entry, and the stock has been lowered once, from 100 to 98.
    const VendaGravada de_novo = grava(outra);
    EXPECT_FALSE(de_novo);
    EXPECT_TRUE(de_novo.motivo().contains(QStringLiteral("já está gravado"))) << de_novo.motivo().toStdString();
    EXPECT_EQ(conta(QStringLiteral("CUPOM_FISCAL")), 1);
    EXPECT_EQ(conta(QStringLiteral("ITENSCUPOM")), 2);
    EXPECT_EQ(estoque(10), QStringLiteral("98.00"));
    EXPECT_EQ(entradas().size(), 1);
}

TEST_F(GravacaoVendaTest, HeaderAndNetPricesOfADiscount)
{
    VendaFechada v = venda();
    // A discount of 10 on 100 takes 10 % off each unit price: 12.50 becomes 11.25 and 75 becomes
    // 67.50. The lines of 22.50 and 67.50 then add up to the 90 paid, while the list price is kept
    // beside the net one.
    v.Desconto = 10_dec;
    v.ValorAPagar = v.ValorPago1 = 90_dec;
    v.CodCliente = 5;
    v.NomeCliente = QStringLiteral("jose");
    v.EnderecoCliente = QStringLiteral("rua a");
    v.SegundoCaixa = true;
    // Stored in capitals with the comma turned into a full stop, so the text comes back as
    // ENTREGAR. CEDO.
    v.Obs1 = QStringLiteral("entregar, cedo");
    const VendaGravada r = grava(v);
    ASSERT_TRUE(r) << r.motivo().toStdString();
    EXPECT_TRUE(r.ReceberPendente); // the customer's purchase date
    EXPECT_LINHAS(linhas(QStringLiteral("SELECT NRO_ITEM, COD_MER, VLR_UNI, VLR_UNI_O, SUB_TOT, QTD_VEN, VLR_COM, VLR_CUS, COD_CLI, COD_VEN "
                                    "FROM ITENSCUPOM ORDER BY NRO_ITEM")),
              (QStringList{QStringLiteral("1|10|11.25|12.5|22.5|2|8|9|5|3"),
                           QStringLiteral("2|20|67.5|75|67.5|1|50|55|5|3")}));
    // The address is put in capitals and filled with spaces to 49 characters, 5 of text and 44 of
    // filling, so that the asterisk stands at position 50.
    EXPECT_LINHAS(linhas(QStringLiteral("SELECT NRO_CUPOM, NRO_CX, VLR_PRO, VLR_DES, SUB_TOT, VLR_PAG, TIP_VEN, NOM_CLI, END_CLI, OPERADOR, "
                                    "FORMA_PAG, BAIXA_ESTOQUE, ENTREGA_PENDENTE, OBS_1, MODELO_ECF, NRO_TAB, PED_BON FROM CUPOM_FISCAL")),
              QStringList{QStringLiteral("123|2|100|10|90|90|V|JOSE|RUA A") + QString(44, QLatin1Char(' '))
                          + QStringLiteral("*|ANA|Dinheiro|T|F|ENTREGAR. CEDO|MFD|1|0")});
    EXPECT_EQ(estoque(10), QStringLiteral("98.00"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM LOGESTOQUE WHERE COD_MER = 10")).toInt(), 1);
}

// The titles of a credit sale: a down payment numbers them from 2 and is received as title 1;
// without it the last instalment takes the rounding. With the instalment list off, each title is
// due when its printed instalment is.
TEST_F(GravacaoVendaTest, TitlesAndDownPaymentOfACreditSale)
{
    // With 10 down, the remaining 90 gives three titles of 30. Without it, 100 in three gives
    // 33.33 twice and 33.34 for the last, so the titles add up to the sale.
    struct Caso {
        const char* nome;
        Decimal entrada;
        QStringList titulos;
        QStringList recebido;
    } casos[] = {
        {"down payment", 10_dec,
         {"2|4|30|10/06/2024|123 - 2|CF|123", "3|4|30|10/07/2024|123 - 2|CF|123", "4|4|30|10/08/2024|123 - 2|CF|123"},
         {"1|4|10|10|03/05/2024|123 - 2|CF"}},
        {"no down payment", Decimal(),
         {"1|3|33.33|10/06/2024|123 - 2|CF|123", "2|3|33.33|10/07/2024|123 - 2|CF|123", "3|3|33.34|10/08/2024|123 - 2|CF|123"},
         {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Both cases store coupon 123, so the first one's rows must go before the second is
        // stored, or its key would be refused as repeated. The cash book is left alone and is read
        // for both cases after the loop.
        rec(QStringLiteral("DELETE FROM CONTASARECEBER"));
        rec(QStringLiteral("DELETE FROM CONTASRECEBIDAS"));
        ASSERT_TRUE(receber->dtmReceberCommit());
        sql(QStringLiteral("DELETE FROM CUPOM_FISCAL"));
        sql(QStringLiteral("DELETE FROM HISTORICOCAIXA"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        VendaFechada v = aPrazo(c.entrada, 3);
        // The instalments as generated and printed: monthly on the 10th.
        const int primeira = c.entrada > 0 ? 2 : 1;
        // Each printed instalment says 30 in both cases, yet the second case stores 33.33 and
        // 33.34. The due dates are taken from this list, the amounts are worked out from the title
        // value.
        for (int i = 0; i < 3; ++i) v.Parcelas.append({primeira + i, QDate(2024, 6 + i, 10), 30_dec, Decimal()});
        const VendaGravada r = grava(v);
        ASSERT_TRUE(r) << r.motivo().toStdString();
        EXPECT_EQ(r.NumeroTitulo, QStringLiteral("123 - 2"));
        EXPECT_EQ(r.ClienteTitulo, 5);
        EXPECT_LINHAS(titulos(), QStringList(c.titulos.begin(), c.titulos.end()));
        EXPECT_LINHAS(linhasEm(*receber, QStringLiteral("SELECT NRO_PAR, TOT_PAR, VLR_PAR, VLR_PAG, DATA_PAG, NRO_TIT, TIPO_OP FROM CONTASRECEBIDAS")),
                  c.recebido);
        // The whole 100 is entered as a credit sale even when part of it was paid at once. The
        // down payment is a second entry of its own type.
        QStringList esperadas{QStringLiteral("4|100|V.Prazo 123  JOSE|0")};
        if (c.entrada > 0) esperadas << QStringLiteral("7|10|Rec. ENTRADA 123 / 1 -JOSE|0");
        EXPECT_LINHAS(entradas(), esperadas);
    }
    // The credit sale's own posting and the down payment's, both in the cash book.
    EXPECT_LINHAS(caixaGeral(), (QStringList{QStringLiteral("Venda 123  JOSE|100|7|0"), QStringLiteral("Rec. ENTRADA 123 / 1 -JOSE|10|7|1"),
                                         QStringLiteral("Venda 123  JOSE|100|7|0")}));
}

// The title's commission is the items' commissions over the sale: the salesperson's rate for a
// product where there is one, else the product's own.
TEST_F(GravacaoVendaTest, TheTitlesCommissionComesFromEachItemsRate)
{
    sql(QStringLiteral("INSERT INTO COMISSAOPRO (COD_VEN, COD_MER, COM_VEN) VALUES (3, 10, 10)"));
    // Product 10 gets a rate of its own as well, so the test can tell which one is used: with 4 %
    // on both items the commission would be 4.00 instead of 5.50.
    sql(QStringLiteral("UPDATE MERCADORIAS SET COMISSAO = 4 WHERE COD_RED IN (10, 20)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    VendaFechada v = aPrazo(Decimal(), 1);
    v.Parcelas.append({1, QDate(2024, 6, 10), 100_dec, Decimal()});
    const VendaGravada r = grava(v);
    ASSERT_TRUE(r) << r.motivo().toStdString();
    // 25.00 at 10 % and 75.00 at 4 %: 5.50 on 100.00.
    EXPECT_LINHAS(linhasEm(*receber, QStringLiteral("SELECT COMISSAO FROM CONTASARECEBER")), QStringList{QStringLiteral("5.5")});
}

// Desk entries by form: the change comes out of the cash; a card company as first form posts its
// own share.
TEST_F(GravacaoVendaTest, DeskEntriesOfTwoForms)
{
    // In the first case 50 in cash and 60 by cheque pay a sale of 100. The change of 10 leaves the
    // cash, which is entered as 40, and the cheque stays at 60. In the second case 70 and 30 are
    // exact, so both are entered in full.
    struct Caso {
        const char* nome;
        const char* forma1;
        Decimal pago1;
        const char* forma2;
        Decimal pago2;
        int cartao;
        QStringList entradas;
    } casos[] = {
        {"cash and cheque", "Dinheiro", 50_dec, "Cheque", 60_dec, 0,
         {"3|40|V.Vista 123  |0", "10|60|V.Cheque 123  |0"}},
        {"card company and cash", "REDE", 70_dec, "Dinheiro", 30_dec, 4,
         {"3|30|V.Vista 123  |0", "18|70|V.Credito REDE 123  |4"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Both cases use the same coupon number, so the previous coupon and its desk entries are
        // removed first.
        sql(QStringLiteral("DELETE FROM CUPOM_FISCAL"));
        sql(QStringLiteral("DELETE FROM HISTORICOCAIXA"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        VendaFechada v = venda();
        v.chkSegunda_forma_pag = true;
        v.Forma = QString::fromLatin1(c.forma1);
        v.ValorPago1 = c.pago1;
        v.Forma2 = QString::fromLatin1(c.forma2);
        v.ValorPago2 = c.pago2;
        // A code of 0 means that no card company takes part, and the card fields keep their
        // defaults.
        if (c.cartao) {
            v.CodCartaoForma = c.cartao;
            v.TipoCartaoForma = QStringLiteral("C");
            v.NomeCartaoForma = QStringLiteral("REDE");
        }
        const VendaGravada r = grava(v);
        ASSERT_TRUE(r) << r.motivo().toStdString();
        EXPECT_LINHAS(entradas(), c.entradas);
        EXPECT_FALSE(r.ReceberPendente); // no customer, credit or cheques: receivables untouched
    }
    EXPECT_LINHAS(linhasEm(*receber, QStringLiteral("SELECT COUNT(*) FROM CONTASARECEBER")), QStringList{QStringLiteral("0")});
    // Only the second case's coupon is left at this point. The header names the kind of payment,
    // CARTAO CREDITO, instead of the company handed in as the form, and keeps the company's code 4
    // in PED_BON.
    EXPECT_LINHAS(linhas(QStringLiteral("SELECT FORMA_PAG, FORMA_PAG2, PED_BON FROM CUPOM_FISCAL")),
              QStringList{QStringLiteral("CARTAO CREDITO|Dinheiro|4")});
}

// A sale that keeps the stock, and a reprint: header and items only.
TEST_F(GravacaoVendaTest, NoStockMovementAndReprintStoreHeaderAndItemsOnly)
{
    // The same credit sale is stored in two ways: with the stock check box shown but off, and as a
    // reprint with the box hidden.
    for (const bool reimpressao : {false, true}) {
        SCOPED_TRACE(reimpressao ? "reprint" : "stock kept");
        sql(QStringLiteral("DELETE FROM CUPOM_FISCAL"));
        sql(QStringLiteral("DELETE FROM ITENSCUPOM"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        // A credit sale with a down payment is used on purpose: stored normally it would write
        // open titles, a received title, desk entries and cash-book postings, so each empty result
        // below has something to prove.
        VendaFechada v = aPrazo(10_dec, 2);
        v.ModoReimpressao = reimpressao;
        v.BaixarEstoqueVisivel = !reimpressao;
        v.BaixarEstoque = false;
        const VendaGravada r = grava(v);
        ASSERT_TRUE(r) << r.motivo().toStdString();
        // Storing clears the reprint mode in the caller's own sale, so the mode does not carry
        // over to what is done with that object next.
        EXPECT_FALSE(v.ModoReimpressao);
        EXPECT_EQ(conta(QStringLiteral("ITENSCUPOM")), 2);
        // A reprint joins sales that lowered their stock when stored: it lowers none, even with
        // the stock check box hidden, and is stored so that its cancellation gives none back.
        EXPECT_EQ(valor(QStringLiteral("SELECT BAIXA_ESTOQUE FROM CUPOM_FISCAL")).toString(), QStringLiteral("F"));
        EXPECT_TRUE(titulos().isEmpty());
        EXPECT_TRUE(linhasEm(*receber, QStringLiteral("SELECT NRO_PAR FROM CONTASRECEBIDAS")).isEmpty());
        EXPECT_TRUE(entradas().isEmpty());
        EXPECT_TRUE(caixaGeral().isEmpty());
    }
    // Checked after both rounds: neither the kept stock nor the reprint has taken anything from
    // the 100.
    EXPECT_EQ(estoque(10), QStringLiteral("100.00"));
}

TEST_F(GravacaoVendaTest, SerialNumbersUpdatedAndInserted)
{
    // This serial number is already in stock, so the sale must update its row and not add another.
    // It starts with a purchase price of 0 and a plan, to show what the sale fills in and what it
    // leaves.
    sql(QStringLiteral("INSERT INTO SERIALNUMBER (CONTROL, SERIALNUMBER, COD_MER, ATIVO, VLR_COM, PLANO_CEL) VALUES (4, 'IMEI-1', 10, 'T', 0, 'IMPORTACAO')"));
    // Same product as the second item but another serial number, so it must come out untouched.
    // Its control 9 is the highest, which makes 10 the number for the row the sale inserts.
    sql(QStringLiteral("INSERT INTO SERIALNUMBER (CONTROL, SERIALNUMBER, COD_MER, ATIVO, VLR_COM) VALUES (9, 'OUTRO', 20, 'T', 40)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    VendaFechada v = venda();
    v.Itens[0].serialnumber = QStringLiteral("IMEI-1");
    v.Itens[0].planoFone = QStringLiteral("PRE");
    v.Itens[0].numerofone = QStringLiteral("5199");
    // A text that would end the statement if it were spliced into the SQL.
    v.Itens[1].serialnumber = QStringLiteral("X') OR (1=1");
    v.CodCliente = 5;
    const VendaGravada r = grava(v);
    ASSERT_TRUE(r) << r.motivo().toStdString();
    // The row already in stock turns inactive and takes the product's purchase price 8 in place of
    // 0, but keeps its plan IMPORTACAO although the item says PRE. In the inserted row the
    // apostrophe has become a space.
    EXPECT_LINHAS(linhas(QStringLiteral("SELECT CONTROL, SERIALNUMBER, COD_MER, ATIVO, PLANO_CEL, NUMERO_CEL, VLR_COM, VLR_VEN, NRO_CUPOM, NRO_CX, "
                                    "NRO_ITEM, COD_CLI, DATA_VENDA FROM SERIALNUMBER ORDER BY CONTROL")),
              (QStringList{QStringLiteral("4|IMEI-1|10|F|IMPORTACAO|5199|8|12.5|123|2|1|5|03/05/2024"),
                           QStringLiteral("9|OUTRO|20|T|||40||||||"),
                           QStringLiteral("10|X ) OR (1=1|20|F|||0|75|123|2|2|5|03/05/2024")}));
    // The item's additional text carries the serial number in the same cleaned form as the serial
    // number table, so the two can be matched.
    EXPECT_EQ(valor(QStringLiteral("SELECT COMPL_ADC FROM ITENSCUPOM WHERE NRO_ITEM = 2")).toString(), QStringLiteral("X ) OR (1=1"));
}

// An error half-way and a refused commit leave nothing of the sale in any database; the same sale
// is stored afterwards on the same connections.
TEST_F(GravacaoVendaTest, AFailureUndoesEveryDatabaseAndTheSaleIsStoredAfterwards)
{
    // Sets up the refusal on the cash book once. It is then switched on and off around the second
    // attempt.
    vk::test::preparaFalhaCommit(*caixaVKQ);
    // Looks at all three databases. Since grava has already rolled back what was uncommitted, a
    // row found here would be one that a failed sale had really kept.
    const auto nada = [&] {
        EXPECT_EQ(conta(QStringLiteral("CUPOM_FISCAL")), 0);
        EXPECT_EQ(conta(QStringLiteral("ITENSCUPOM")), 0);
        EXPECT_EQ(conta(QStringLiteral("HISTORICOCAIXA")), 0);
        EXPECT_EQ(estoque(10), QStringLiteral("100.00"));
        EXPECT_TRUE(titulos().isEmpty());
        EXPECT_TRUE(caixaGeral().isEmpty());
    };
    {
        SCOPED_TRACE("error at the desk entries");
        VendaFechada v = aPrazo(Decimal(), 2);
        QStringList marcas;
        vk::frente::GanchosGravacao g;
        // The hook is called with a text for each step, made of a step number and the coupon
        // number. Throwing at step 12, after step 11 has been passed, breaks the store off when
        // part of the sale is already written.
        g.marca = [&](const QString& m) {
            marcas << m;
            if (m.startsWith(QStringLiteral("12 / "))) throw vk::db::DbError(QStringLiteral("falha forçada"));
        };
        const VendaGravada r = grava(v, g);
        EXPECT_FALSE(r);
        // The database error does not leave GravaVenda. It comes back as a refused result whose
        // reason contains the error's text.
        EXPECT_TRUE(r.motivo().contains(QStringLiteral("falha forçada"))) << r.motivo().toStdString();
        EXPECT_EQ(marcas.first(), QStringLiteral("71 / 123"));
        EXPECT_TRUE(marcas.contains(QStringLiteral("11 / 123")));
        nada();
    }
    {
        SCOPED_TRACE("cash book refuses the commit");
        // Only the cash book refuses here. The main and receivables databases could commit, so
        // this shows that they do not keep a sale the third one has rejected.
        vk::test::recusaCommits(*caixaVKQ);
        VendaFechada v = aPrazo(Decimal(), 2);
        const VendaGravada r = grava(v);
        EXPECT_FALSE(r);
        EXPECT_EQ(r.motivo(), QString::fromUtf8("Transação não efetuada, será revertida, favor tentar novamente."));
        nada();
        // The refusal has to be lifted before the next store, which uses the same connection and
        // must succeed.
        vk::test::aceitaCommits(*caixaVKQ);
    }
    // The same coupon number is used a third time, which works only because neither failure left
    // its key behind.
    VendaFechada v = aPrazo(Decimal(), 2);
    bool antes = false;
    vk::frente::GanchosGravacao g;
    // Called when the sale is written but not yet committed. The result already carries the coupon
    // number, so work added here can refer to the coupon and shares its outcome.
    g.antesDoCommit = [&](Operacao& op, const VendaGravada& r) {
        antes = true;
        EXPECT_EQ(r.NumeroCupom, QStringLiteral("123"));
        op.aplicativo(); // the close's own writes go in here
    };
    const VendaGravada r = grava(v, g);
    ASSERT_TRUE(r) << r.motivo().toStdString();
    EXPECT_TRUE(antes);
    EXPECT_EQ(conta(QStringLiteral("CUPOM_FISCAL")), 1);
    // Two instalments without a down payment give two titles and a single cash-book posting. The
    // stock falls from 100 to 98 once, so the two failed attempts took nothing.
    EXPECT_EQ(titulos().size(), 2);
    EXPECT_EQ(caixaGeral().size(), 1);
    EXPECT_EQ(estoque(10), QStringLiteral("98.00"));
}

// The customer's credit, loyalty points and post-dated cheques go with the sale: undone with it
// by a failure (the points' own commit joins the sale's), kept with it when it is stored.
TEST_F(GravacaoVendaTest, CreditPointsAndChequesGoWithTheSale)
{
    rec(QStringLiteral("UPDATE CLIENTES SET NRO_CARTAO = '777' WHERE CODIGO = 5"));
    rec(QStringLiteral("INSERT INTO CREDITOS (COD_CRE, COD_CLI, DATA_EMI, VALOR_CRE, VLR_ORIGINAL) VALUES (1, 5, '2024-01-01', 30, 30)"));
    // The card number and the credit are committed so that the failed attempt below is rolled back
    // to them and not past them.
    ASSERT_TRUE(receber->dtmReceberCommit());
    ajuste(QStringLiteral("chkcartao_fid"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("edtPontos"), QStringLiteral("1"));
    ajuste(QStringLiteral("edtReais"), QStringLiteral("10"));
    // Builds a new sale for each attempt, so nothing the failed store changed in its object can
    // reach the second one.
    const auto vendaCliente = [] {
        VendaFechada v = venda();
        v.CodCliente = 5;
        v.NomeCliente = QStringLiteral("JOSE");
        // The credit of 30 is noted beside the payment forms and not taken out of them: 40 in cash
        // and 60 in post-dated cheques still cover the full 100, and the credit gets a desk entry
        // of its own.
        v.CreditoUsar = 30_dec;
        v.chkLancaChqPre = true;
        v.chkSegunda_forma_pag = true;
        v.ValorPago1 = 40_dec;
        v.Forma2 = QStringLiteral("Cheque Pre");
        v.ValorPago2 = 60_dec;
        v.Cheques = {{341, 10, 501, QDate(2024, 6, 3), 60_dec, QStringLiteral("012345"), QStringLiteral("JOSE")},
                     {341, 0, 502, QDate(2024, 7, 3), 10_dec, QStringLiteral("012345"), QStringLiteral("JOSE")}}; // no branch: left out
        return v;
    };
    // One row that shows in turn the loyalty movements, the value left in the credit, the number
    // of cheques and the customer's purchase date. The credit and customer subqueries may each
    // find one row at most, or the database raises an error.
    const auto receberDaVenda = [&] {
        return linhasEm(*receber, QStringLiteral("SELECT (SELECT COUNT(*) FROM MOV_CARTAO_FIDELIDADE), (SELECT VALOR_CRE FROM CREDITOS), "
                                                 "(SELECT COUNT(*) FROM CHEQUES), (SELECT DATA_SPC FROM CLIENTES) FROM RDB$DATABASE"));
    };
    VendaFechada falha = vendaCliente();
    vk::frente::GanchosGravacao g;
    // Fails at the last moment before the commit, when credit, points and cheques have been
    // written, so that undoing them is really put to the test.
    g.antesDoCommit = [](Operacao&, const VendaGravada&) { throw vk::db::DbError(QStringLiteral("pacote travado")); };
    EXPECT_FALSE(grava(falha, g));
    // No movement, the credit still at 30, no cheque and an empty date: the state from before the
    // sale.
    EXPECT_LINHAS(receberDaVenda(), QStringList{QStringLiteral("0|30|0|")});
    EXPECT_EQ(conta(QStringLiteral("CUPOM_FISCAL")), 0);

    VendaFechada v = vendaCliente();
    const VendaGravada r = grava(v);
    ASSERT_TRUE(r) << r.motivo().toStdString();
    EXPECT_TRUE(r.ReceberPendente);
    EXPECT_EQ(v.CreditoUsar, 30_dec);
    // The credit of 30 is used up and stands at 0, one of the two cheques is stored, and the
    // customer's date is the day of the sale.
    EXPECT_LINHAS(receberDaVenda(), QStringList{QStringLiteral("1|0|1|03/05/2024")});
    EXPECT_LINHAS(linhasEm(*receber, QStringLiteral("SELECT NRO_CHQ, VLR_CHQ, TIPO_OPE, NRO_OPE FROM CHEQUES")),
                  QStringList{QStringLiteral("501|60|CF|123")});
    EXPECT_EQ(valor(QStringLiteral("SELECT VLR_CRE_USADO FROM CUPOM_FISCAL")).toString(), QStringLiteral("30"));
    EXPECT_LINHAS(entradas(), (QStringList{QStringLiteral("3|40|V.Vista 123  JOSE|0"), QStringLiteral("11|60|V.Cheque_Pré 123  JOSE|0"),
                                           QStringLiteral("23|30|Baixa de crédito de JOSE|0")}));
    EXPECT_EQ(r.MensagemCredito, QStringLiteral("Valor total da compra: 100,00\r\nValor de crédito utilizado: 30,00\r\n"
                                                "Saldo para cobrança: 70,00"));
}

// The credit message writes its amounts "#0.00" with the decimal separator the user reads: the
// regional setting, a comma when it is unset; thousands are never grouped.
TEST_F(GravacaoVendaTest, TheCreditMessageWritesAmountsWithTheUsersSeparator)
{
    rec(QStringLiteral("INSERT INTO CREDITOS (COD_CRE, COD_CLI, DATA_EMI, VALOR_CRE, VLR_ORIGINAL) VALUES (1, 5, '2024-01-01', 100, 100)"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    // The case without a setting must come first, because the second one writes the separator and
    // the loop does not take it away again.
    const struct {
        const char* numero;
        const char* separador; // nullptr: unset
        QString esperada;
    } casos[] = {
        {"123", nullptr, QStringLiteral("Valor total da compra: 1234,50\r\nValor de crédito utilizado: 12,50\r\nSaldo para cobrança: 1222,00")},
        {"124", ".", QStringLiteral("Valor total da compra: 1234.50\r\nValor de crédito utilizado: 12.50\r\nSaldo para cobrança: 1222.00")},
    };
    for (const auto& c : casos) {
        if (c.separador) {
            ASSERT_TRUE(vk::os::registryWriteString(QStringLiteral("Control Panel\\International"), QStringLiteral("sDecimal"),
                                                    QLatin1String(c.separador)));
        }
        // Nothing is deleted between the cases, so each needs its own coupon number. The credit of
        // 100 is enough for both uses of 12.50.
        VendaFechada v = venda(QLatin1String(c.numero));
        v.TotalFechamento = v.ValorAPagar = v.ValorPago1 = Decimal::fromString(QStringLiteral("1234.5")).value();
        v.Itens = {item(1, 10, 1_dec, *Decimal::fromString(QStringLiteral("1234.5")))};
        v.CodCliente = 5;
        v.NomeCliente = QStringLiteral("JOSE");
        v.CreditoUsar = 12.50_dec;
        const VendaGravada r = grava(v);
        ASSERT_TRUE(r) << r.motivo().toStdString();
        EXPECT_EQ(r.MensagemCredito, c.esperada);
    }
}

// The pre-sale packages a sale sold are written off by the same store: a failure keeps them to be
// sold again, a stored sale takes them with it and marks their service orders with its coupon.
TEST_F(GravacaoVendaTest, SoldPackagesAreWrittenOffWithTheSale)
{
    // Each package has one item and one service order whose code equals the package number, so the
    // order rows below can be read by package. Package 43 has neither and only has to stay.
    for (int p : {41, 42}) {
        sql(QStringLiteral("INSERT INTO PACOTEVENDA (NRO_PACOTE, NRO_CX, SUB_TOT) VALUES (:p, 0, 50)"), {{"p", p}});
        sql(QStringLiteral("INSERT INTO ITENSPACOTE (NRO_PACOTE, NRO_CX, NRO_ITEM, COD_MER) VALUES (:p, 0, 1, 10)"), {{"p", p}});
        sql(QStringLiteral("INSERT INTO ORDEM_SERVICO (COD_ORD, NRO_PACOTE, CUPOM_EMITIDO) VALUES (:p, :p, 'F')"), {{"p", p}});
    }
    sql(QStringLiteral("INSERT INTO PACOTEVENDA (NRO_PACOTE, NRO_CX, SUB_TOT) VALUES (43, 0, 50)")); // not this sale's
    ASSERT_TRUE(aplicativo->dtmCommit());
    // Gives the number of packages, the number of their items, and each order as code, issued flag
    // and coupon. A missing coupon is read as 0, because joining a null to a text would make the
    // whole entry null and drop it from the list.
    const auto pacotes = [&] {
        return linhas(QStringLiteral("SELECT (SELECT COUNT(*) FROM PACOTEVENDA), (SELECT COUNT(*) FROM ITENSPACOTE), "
                                     "(SELECT LIST(COD_ORD || ':' || CUPOM_EMITIDO || ':' || COALESCE(NRO_CUPOM, 0), ',') FROM ORDEM_SERVICO) "
                                     "FROM RDB$DATABASE"));
    };
    QStringList log;
    vk::frente::GanchosGravacao g;
    g.logTemporario = [&log](const QString& l) { log << l; };
    g.antesDoCommit = [](Operacao&, const VendaGravada&) { throw vk::db::DbError(QStringLiteral("cliente travado")); };
    VendaFechada falha = venda();
    falha.Pacotes = {41, 42};
    EXPECT_FALSE(grava(falha, g));
    // All three packages and both items are still there and no order is marked, so the failed sale
    // can be made again from the same packages.
    EXPECT_LINHAS(pacotes(), QStringList{QStringLiteral("3|2|41:F:0,42:F:0")});

    // Takes away just the hook that fails. The log hook stays, and its list is emptied so that it
    // holds the lines of the second store alone.
    g.antesDoCommit = nullptr;
    log.clear();
    VendaFechada v = venda();
    // The 0 stands for no package. It must be passed over without stopping the others and without
    // a line in the log.
    v.Pacotes = {41, 0, 42};
    const VendaGravada r = grava(v, g);
    ASSERT_TRUE(r) << r.motivo().toStdString();
    // Package 43 is the one left, and both orders now carry coupon 123.
    EXPECT_LINHAS(pacotes(), QStringList{QStringLiteral("1|0|41:T:123,42:T:123")});
    EXPECT_TRUE(log.contains(QStringLiteral("BX PCT 41")) && log.contains(QStringLiteral("BX PCT 42")));
    EXPECT_FALSE(log.contains(QStringLiteral("BX PCT 0")));
}

// Every lot a quantity was spread over is moved, and a sale below the list prices leaves the
// salesperson's flex balance.
TEST_F(GravacaoVendaTest, LotsAndFlexBalance)
{
    // Two purchase lots of 5, with all 5 still available in each.
    for (const char* lote : {"'L1', '2024-01-01', '2025-01-01'", "'L2', '2024-02-01', '2025-02-01'"})
        sql(QStringLiteral("INSERT INTO LOTES_COMPRA (COD_MER, NRO_LOTE, DATA_FAB, DATA_VAL, TIPO_OPE, QTD_LOTE, QTD_DISP) "
                           "VALUES (10, %1, 'C', 5, 5)").arg(QLatin1String(lote)));
    ASSERT_TRUE(aplicativo->dtmCommit());
    VendaFechada v = venda();
    v.chkLoteCompra = true;
    v.chkVlrFlex = true;
    v.TotalFechamento = v.ValorAPagar = v.ValorPago1 = 95_dec; // list 100.00, sold for 95.00
    v.Itens[0].serialnumber = QStringLiteral("L1 L2");
    v.Itens[0].nro_lote = QStringLiteral("L1");
    v.Itens[0].data_fab = QDate(2024, 1, 1);
    // The item's quantity of 2 is spread as 0.5 and 1.5. Lots are separated by semicolons, and
    // each gives its number, the two dates and its quantity. The single lot field above names the
    // first lot only, so the second can be found from this text alone.
    v.Itens[0].lotes = QStringLiteral("L1^2024-01-01^2025-01-01^0.5;L2^2024-02-01^2025-02-01^1.5");
    const VendaGravada r = grava(v);
    ASSERT_TRUE(r) << r.motivo().toStdString();
    // The purchase lots keep their size of 5 while what is available falls to 4.5 and 3.5. For
    // each lot the sale adds a row of type V with the quantity sold, the coupon and the desk.
    EXPECT_LINHAS(linhas(QStringLiteral("SELECT NRO_LOTE, TIPO_OPE, QTD_LOTE, QTD_DISP, NRO_NOTA, INTEGRADORC, DATA_COMPRA FROM LOTES_COMPRA "
                                        "ORDER BY TIPO_OPE, NRO_LOTE")),
                  (QStringList{QStringLiteral("L1|C|5|4.5|||"), QStringLiteral("L2|C|5|3.5|||"), QStringLiteral("L1|V|0.5||123|2|03/05/2024"),
                               QStringLiteral("L2|V|1.5||123|2|03/05/2024")}));
    // The balance is the amount sold minus the list value, 95 - 100 = -5.
    EXPECT_LINHAS(linhas(QStringLiteral("SELECT NRO_VENDA, NRO_CX, HISTORICO, VLR_VENDA, VLR_VENDA_ORIG, VLR_SALDO_FLEX FROM MOV_SALDO_FLEX")),
                  QStringList{QStringLiteral("123|2|Cupom Fiscal - Nr.123 Cx.2|95|100|-5")});
}

TEST_F(GravacaoVendaTest, ClosedSaleSurvivesItsJsonText)
{
    VendaFechada v = venda();
    // Lots, instalments and cheques are filled in so that the nested lists go through the text
    // too, and not just the plain fields.
    v.Itens[0].lotes = QStringLiteral("L1^2024-01-01^2025-01-01^2.000");
    v.Itens[0].data_fab = QDate(2024, 1, 1);
    v.Parcelas.append({2, QDate(2024, 6, 10), 33.33_dec, Decimal()});
    v.Cheques.append({1, 2, 3, QDate(2024, 7, 1), 60_dec, QStringLiteral("0123"), QStringLiteral("MARIA")});
    VendaFechada lida;
    ASSERT_TRUE(VendaFechada::deJson(v.paraJson(), lida));
    // Writing the sale that was read back must give the same text again. The two checks after it
    // look at values inside the lists, a decimal and a date.
    EXPECT_EQ(lida.paraJson(), v.paraJson());
    EXPECT_EQ(lida.Itens[1].vlr_uni, 75_dec);
    EXPECT_EQ(lida.Parcelas[0].dtv_par, QDate(2024, 6, 10));
    QString erro;
    // Valid JSON that is not a closed sale must be refused with a reason, not read as an empty
    // sale.
    EXPECT_FALSE(VendaFechada::deJson(QStringLiteral("{\"x\":1}"), lida, &erro));
    EXPECT_FALSE(erro.isEmpty());
}

// Workstations as processes storing at once: numbers from the generator never repeat, a number
// typed on both is stored once, and new serial numbers never share a Control.
class GravacaoEstacoes : public GravacaoVendaTest {
protected:
    // The start signal is a file in the folder shared by the processes: the workers wait for it to
    // exist, and the parent test creates it.
    static QString sinalDeInicio(const QString& pasta) { return QDir(pasta).filePath(QStringLiteral("inicia")); }
};

// Sales numbered by the generator on each workstation. One more with a typed number follows, so
// two workstations try 26 sales and 25 coupons are expected.
constexpr int kVendasPorEstacao = 12;

TEST_F(GravacaoEstacoes, Trabalhador)
{
    // The same program is started again as a workstation and runs this test there. In an ordinary
    // run there is no parent and it is skipped.
    if (!bancosDoPai()) GTEST_SKIP() << "runs only as a workstation process";
    const QString estacao = qEnvironmentVariable("VORLEN_ESTACAO");
    // Looks for the start file every 10 ms, up to 6000 times, so a worker waits about a minute and
    // then goes on even without the signal.
    for (int i = 0; i < 6000 && !QFile::exists(sinalDeInicio(vk::test::pastaDaEstacao())); ++i) QThread::msleep(10);
    for (int i = 0; i <= kVendasPorEstacao; ++i) {
        // The last sale of every workstation carries the same typed number, desk and date.
        const bool digitado = i == kVendasPorEstacao;
        // In mode 0 with model 16 the number comes from the generator, so the 1 handed in is not
        // used and can be the same for each of these sales.
        VendaFechada v = venda(digitado ? QStringLiteral("900") : QStringLiteral("1"));
        v.chkPermiteDigCupom = digitado ? QStringLiteral("1") : QStringLiteral("0");
        v.ModeloImpressora = 16;
        // Workstation and loop count make each serial number new, so every stored sale inserts a
        // row and has to find a free control number.
        v.Itens[0].serialnumber = QStringLiteral("S-%1-%2").arg(estacao).arg(i);
        // Stored directly and not through grava, so no rollback follows. Each store has to leave
        // the connections ready for the next one by itself.
        const VendaGravada r = vk::frente::GravaVenda(contexto(), *funcoes, v);
        // Whichever workstation comes second with number 900 must be refused for the repeated key.
        // Another reason fails the test, and so does a refusal of a generated number.
        if (digitado && !r) {
            EXPECT_TRUE(r.motivo().contains(QStringLiteral("já está gravado"))) << r.motivo().toStdString();
            continue;
        }
        ASSERT_TRUE(r) << r.motivo().toStdString();
    }
}

TEST_F(GravacaoEstacoes, DuasEstacoesNuncaGravamOMesmoCupom)
{
    // Several processes need a database engine they can share. Outside one, the test is handed to
    // rodaEmMotorCompartilhado, and its result of 0 is all that is checked here.
    if (!vk::test::emMotorCompartilhado()) {
        ASSERT_EQ(vk::test::rodaEmMotorCompartilhado(), 0);
        return;
    }
    // The workers use connections of their own and cannot see uncommitted rows, so what is still
    // open here is committed before they start.
    ASSERT_TRUE(aplicativo->mainDb.transaction().commitRetaining());
    std::vector<std::unique_ptr<vk::test::Estacao>> estacoes;
    for (const char* nome : {"A", "B"})
        estacoes.push_back(std::make_unique<vk::test::Estacao>(QStringLiteral("GravacaoEstacoes.Trabalhador"), folder(),
                                                               QMap<QString, QString>{{QStringLiteral("VORLEN_ESTACAO"), QString::fromLatin1(nome)}}));
    // Gives both processes time to start and reach their waiting loop, so that they begin storing
    // together and really compete for numbers.
    QThread::msleep(1500);
    // Opening the file for writing is enough to create it. It stays empty, because the workers
    // only check that it exists.
    QFile(sinalDeInicio(folder())).open(QIODevice::WriteOnly);
    for (auto& e : estacoes) EXPECT_TRUE(e->espera(5 * 60 * 1000)) << e->saida().toStdString();
    // Ends the transaction this process had open, so the counts below are read in a new one that
    // can see what the workers committed.
    aplicativo->dtmRollback();
    const int cupons = conta(QStringLiteral("CUPOM_FISCAL"));
    // 2 x 12 generated numbers and the typed one stored once make 25. As many distinct numbers as
    // coupons means that the generator gave none out twice.
    EXPECT_EQ(cupons, 2 * kVendasPorEstacao + 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(DISTINCT NRO_CUPOM) FROM CUPOM_FISCAL")).toInt(), cupons);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CUPOM_FISCAL WHERE NRO_CUPOM = 900")).toInt(), 1);
    // Two items per coupon make 50, which also shows that the refused sale left no items behind.
    EXPECT_EQ(conta(QStringLiteral("ITENSCUPOM")), 2 * cupons);
    // One serial number per coupon, since only the first item has one. Equal counts of rows and
    // distinct controls show that the two workstations never took the same control.
    EXPECT_EQ(conta(QStringLiteral("SERIALNUMBER")), cupons);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(DISTINCT CONTROL) FROM SERIALNUMBER")).toInt(), cupons);
    // Each coupon sells 2 of product 10, so 25 coupons bring the stock from 100 to 50.00. A lost
    // update between the workstations would leave it higher.
    EXPECT_EQ(estoque(10), QString::number(100 - 2 * cupons) + QStringLiteral(".00"));
}

} // namespace
