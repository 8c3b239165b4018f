// Cancelling a stored sale: everything its storing posted taken back on the main, receivables
// and cash-book databases in one operation (stock, serial numbers, lots, credits, loyalty,
// flex balance, instalments, cheques, desk entries and the cash book), the sale found under the
// number less one, and a credit told apart by its whole coupon number.
#include "VendaGravadaFixture.h"

#include <data/Operacao.h>
#include <pos/cashdesk/EstornoVenda.h>

namespace {

using vk::test::ItemVendido;
using vk::test::Venda;

// Stores sales with grava, takes them back with cancela and compares desk entries, balances,
// stock, receivables and the cash book with what they should be afterwards. Settings and prepared
// rows are committed before the sale is stored. cancela finds the sale with localizaVenda, lets
// CancelaCupom post the reversal into an Operacao and commits it. Some tests empty HISTORICOCAIXA
// in between, so that only the rows they mean to compare are left. Others call localizaVenda,
// avisoTef or creditoDaVenda directly to pin down the search, the TEF warning and the matching of
// coupon numbers.
class EstornoVendaTest : public vk::test::VendaGravadaFixture {
protected:
    // Finds the sale and takes it back in one operation, as the fiscal operations do.
    void cancela(const Venda& v, const QString& documento = QStringLiteral("MAT"))
    {
        // The false turns off the search under the number less one, so a sale that was not stored
        // fails here instead of a neighbour being cancelled.
        const auto venda = vk::caixa::localizaVenda(contexto(), {v.cupom, v.caixa, v.data}, false);
        // A failed ASSERT leaves only this helper; the calling test goes on and its own checks
        // will fail as well.
        ASSERT_TRUE(venda.has_value());
        Operacao op(contexto());
        // The reversal is gathered in op and stands only once the commit below succeeds.
        vk::caixa::CancelaCupom(*funcoes, op, *venda, documento);
        ASSERT_TRUE(op.commit()) << op.erro().toStdString();
    }
    void saleRemoved(const Venda& v)
    {
        // The key has no date, so a row of the same coupon and desk from another day would count
        // too.
        const QString chave = QStringLiteral("NRO_CUPOM = %1 AND NRO_CX = %2").arg(v.cupom).arg(v.caixa);
        EXPECT_EQ(conta(QStringLiteral("CUPOM_FISCAL"), chave), 0);
        EXPECT_EQ(conta(QStringLiteral("ITENSCUPOM"), chave), 0);
    }
};

TEST_F(EstornoVendaTest, TwoFormsAreReversedFormByFormWithTheChangeOffTheCashAlsoWithTef)
{
    ajuste(QStringLiteral("chkSegunda_forma_pag"), QStringLiteral("SIM"));
    caixaGeral();
    for (const bool comTef : {false, true}) {
        SCOPED_TRACE(comTef ? "TEF enabled" : "TEF off");
        tef(comTef);
        Venda v;
        // Each pass has its own number, because the cash book is not emptied between them and is
        // compared for both at the end.
        v.cupom = comTef ? 13 : 12;
        v.forma = QStringLiteral("CHEQUE");
        v.forma2 = QStringLiteral("DINHEIRO");
        v.total = 100;
        // The 105 handed over is 60 by cheque and 45 in cash. Less the change of 5 the cash is 40,
        // and 40 + 60 gives the total of 100.
        v.pago = 105;
        v.pago2 = 45;
        v.troco = 5;
        v.itens = {{1, 2, 50}};
        grava(v);
        // Removes the entries made by storing the sale, so that the list below holds the reversal
        // alone.
        sql(QStringLiteral("DELETE FROM HISTORICOCAIXA"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        cancela(v);
        // The second form first (cash less the change), then the first (the cheque), never the
        // whole amount under one form.
        EXPECT_EQ(lancamentos(), (QStringList{"5|40", "14|60"}));
        // The two blanks at the end stay when the sale has no customer; with one, the name follows
        // them, as in "12  JOAO DA SILVA".
        EXPECT_EQ(entradas(14), QStringList{QStringLiteral("60|Est.Venda Cheque %1  ").arg(v.cupom)});
        EXPECT_EQ(saldo(), QStringLiteral("100.00")); // the desk stands at its opening again
        EXPECT_EQ(estoque(1), QStringLiteral("100.000"));
        saleRemoved(v);
    }
    // Both forms go to the cash book under the same type, 11, still as separate rows of 40 and 60
    // for each sale.
    EXPECT_EQ(caixaGeralMovimentos(),
              (QStringList{"11|40|5|Est.Venda 12  ", "11|60|5|Est.Venda 12  ", "11|40|5|Est.Venda 13  ", "11|60|5|Est.Venda 13  "}));
}

TEST_F(EstornoVendaTest, AnInstalmentSaleGivesBackWhatWasReceivedAndLosesItsTitles)
{
    caixaGeral();
    Venda v;
    v.cliente = 7;
    v.tipVen = QStringLiteral("P");
    v.forma = QStringLiteral("VENDA A PRAZO");
    v.total = 100;
    v.itens = {{2, 1, 100}};
    grava(v);
    titulos(v, 2, 35, 30, 4);
    // The opening 100 plus the 30 received on the titles; the 100 sold on credit never entered the
    // desk.
    EXPECT_EQ(saldo(), QStringLiteral("130.00"));
    cancela(v);
    // The whole 100 is reversed as a credit sale, but only the 30 below comes off the balance: 130
    // - 30 = 100.
    EXPECT_EQ(entradas(6), QStringList{"100|Est.Venda Prazo 12  JOAO DA SILVA"});
    EXPECT_EQ(entradas(8), QStringList{"30|Est.Rec. 12  JOAO DA SILVA"});
    EXPECT_EQ(saldo(), QStringLiteral("100.00"));
    // Open and received titles live in separate tables, and both have to be emptied.
    EXPECT_EQ(contaRec(QStringLiteral("CONTASARECEBER")), 0);
    EXPECT_EQ(contaRec(QStringLiteral("CONTASRECEBIDAS")), 0);
    // The credit sale's reversal without a money account; what was received back to its bank.
    EXPECT_EQ(caixaGeralMovimentos(), (QStringList{"12|100|0|Est.Venda 12  JOAO DA SILVA", "13|30|4|Est.Rec. 12  JOAO DA SILVA"}));
    saleRemoved(v);
}

TEST_F(EstornoVendaTest, ASaleThatMovedNoStockLosesItsRowsAndGetsBackOnlyTheCreditItSpent)
{
    ajuste(QStringLiteral("chkcartao_fid"), QStringLiteral("SIM"));
    int cupom = 20;
    // Both document types must end alike; the type is given to the stored sale and to cancela.
    for (const char* documento : {"MFD", "MAT"}) {
        SCOPED_TRACE(documento);
        Venda v;
        v.modelo = QLatin1String(documento);
        v.cupom = ++cupom;
        v.cliente = 7;
        // Marks the sale as one that took no stock, so a reversal adding the item back would show
        // 101 instead of 100.
        v.baixa = QStringLiteral("F");
        v.total = 10;
        v.creditoUsado = 4;
        v.itens = {{3, 1, 10}};
        grava(v);
        // The change of 5 left as credit by this sale must vanish, while the 4 it spent must
        // return; the different amounts tell the two apart.
        credito(cupom, 7, 5, QStringLiteral("Troco da venda %1").arg(cupom));
        // These three rows are tied to the sale by its coupon number and must go even though no
        // stock moved.
        rec(QStringLiteral("INSERT INTO MOV_CARTAO_FIDELIDADE (NRO_VEN, COD_CX, COD_CLI, QTD_PONTOS) VALUES (:n, 1, 7, 10)"), {{"n", cupom}});
        rec(QStringLiteral("INSERT INTO CHEQUES (COD_CLI, COD_CHEQUE, TIPO_OPE, NRO_OPE, VLR_CHQ) VALUES (7, :n, 'CF', :n, 10)"), {{"n", cupom}});
        rec(QStringLiteral("INSERT INTO CONTASARECEBER (COD_CLI, TIPO_OP, NUMERO_OP, NUMERO_CX, VLR_PAR) VALUES (7, 'CHEQUE', :n, 0, 10)"), {{"n", cupom}});
        ASSERT_TRUE(receber->dtmReceberCommit());
        cancela(v, QLatin1String(documento));
        saleRemoved(v);
        EXPECT_EQ(estoque(3), QStringLiteral("100.000"));
        EXPECT_EQ(estoque(3, "QTD_EST_2"), QStringLiteral("100.000")); // a printer's coupon gives its fiscal stock back
        // Only the credit it spent comes back, money of the customer's whatever the stock did.
        EXPECT_EQ(lancamentos(), (QStringList{"23|4", "24|4"}));
        // A single row proves both halves: the credit of 5 is gone and the refund of 4 is there.
        EXPECT_EQ(linhasEm(*receber, QStringLiteral("SELECT VALOR_CRE, OBS_CRE FROM CREDITOS")),
                  QStringList{QStringLiteral("4|Estorno de venda %1 / JOAO DA SILVA").arg(cupom)});
        for (const char* t : {"MOV_CARTAO_FIDELIDADE", "CHEQUES", "CONTASARECEBER"}) EXPECT_EQ(contaRec(QLatin1String(t)), 0) << t;
        // Leaves both tables empty for the next pass, whose lists are compared whole.
        sql(QStringLiteral("DELETE FROM HISTORICOCAIXA"));
        rec(QStringLiteral("DELETE FROM CREDITOS"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        ASSERT_TRUE(receber->dtmReceberCommit());
    }
}

TEST_F(EstornoVendaTest, ASecondOperatorsSaleIsReversedOnDeskTwoWhenOneIsOpen)
{
    for (const bool comCaixa2 : {true, false}) {
        SCOPED_TRACE(comCaixa2 ? "desk 2 open" : "no desk 2");
        // Without an open desk 2 the second operator's sale has to fall back to desk 1.
        if (comCaixa2) abreCaixa(2, QStringLiteral("2"));
        else sql(QStringLiteral("DELETE FROM MOVCAIXA WHERE NRO_CAI = 2"));
        sql(QStringLiteral("DELETE FROM HISTORICOCAIXA"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        Venda v;
        v.cupom = comCaixa2 ? 30 : 31;
        v.segundoCaixa = true;
        v.total = 25;
        v.itens = {{1, 1, 25}};
        grava(v);
        cancela(v);
        // The reversal must land on the desk that took the money, 2 or 1; the other desk would be
        // left with 25 too much or too little.
        EXPECT_EQ(entradas(5, comCaixa2 ? 2 : 1), QStringList{QStringLiteral("25|Est.Venda Vista %1  ").arg(v.cupom)});
        EXPECT_EQ(saldo(comCaixa2 ? 2 : 1), QStringLiteral("100.00"));
    }
}

TEST_F(EstornoVendaTest, SerialsFromAPurchaseGoBackOnSaleAndLotsGetTheirQuantityBack)
{
    ajuste(QStringLiteral("chkLoteCompra"), QStringLiteral("SIM"));
    // Supplier 5 and note 900 mark this serial as bought; the next one has zeros in both, and that
    // decides which row outlives the cancelling.
    sql(QStringLiteral("INSERT INTO SERIALNUMBER (CONTROL, COD_MER, SERIALNUMBER, ATIVO, COD_FOR, NRO_NOT, INTEGRADORC) VALUES (1, 1, 'S-COMPRA', 'T', 5, 900, 0)"));
    sql(QStringLiteral("INSERT INTO SERIALNUMBER (CONTROL, COD_MER, SERIALNUMBER, ATIVO, COD_FOR, NRO_NOT, INTEGRADORC) VALUES (2, 2, 'S-BALCAO', 'T', 0, 0, 0)"));
    sql(QStringLiteral("INSERT INTO LOTES_COMPRA (COD_MER, NRO_LOTE, DATA_FAB, TIPO_OPE, QTD_LOTE, QTD_DISP, NRO_NOTA) VALUES (3, 'L1', '2026-01-10', 'C', 10, 10, 900)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    Venda v;
    v.cliente = 7;
    v.total = 40;
    v.itens = {{1, 1, 10, QStringLiteral("S-COMPRA")}, {2, 1, 10, QStringLiteral("S-BALCAO")}, {3, 2, 10, QString(), QStringLiteral("L1")}};
    grava(v);
    // Checks first that storing the sale took its 2 from the lot's 10, otherwise the 10 expected
    // later would prove nothing.
    EXPECT_EQ(valor(QStringLiteral("SELECT QTD_DISP FROM LOTES_COMPRA WHERE TIPO_OPE = 'C'")).toString(), "8");
    cancela(v);
    // The purchased serial is active again with its sale fields back to zero, and the serial
    // without a purchase is no longer in the table.
    EXPECT_EQ(linhas(QStringLiteral("SELECT SERIALNUMBER, ATIVO, COD_CLI, NRO_CUPOM, NRO_CX, NRO_ITEM, CAST(VLR_VEN AS NUMERIC(15,2)) FROM SERIALNUMBER")),
              QStringList{"S-COMPRA|T|0|0|0|0|0"});
    // Read without a filter on TIPO_OPE, so a lot row of any other type left behind by the sale
    // would fail this too.
    EXPECT_EQ(linhas(QStringLiteral("SELECT TIPO_OPE, CAST(QTD_DISP AS NUMERIC(15,3)) FROM LOTES_COMPRA")), QStringList{"C|10"});
    EXPECT_EQ(estoque(3), QStringLiteral("100.000"));
    saleRemoved(v);
}

TEST_F(EstornoVendaTest, OnlyTheSalesOwnCreditGoesAndTheCreditItUsedComesBack)
{
    ajuste(QStringLiteral("chkcartao_fid"), QStringLiteral("SIM"));
    // Of these three only the first belongs to the sale: the second has 12 merely as the start of
    // 123, and the third has the right number on the wrong day.
    credito(1, 7, 3, QStringLiteral("Troco da venda 12"));
    credito(2, 7, 4, QStringLiteral("Troco da venda 123"));
    credito(3, 7, 6, QStringLiteral("Troco da venda 12"), QDate::currentDate().addDays(-3)); // another day's sale 12
    // Sale 123 on the same desk and customer is the neighbour that must keep its points, as it
    // must keep its flex balance below.
    rec(QStringLiteral("INSERT INTO MOV_CARTAO_FIDELIDADE (NRO_VEN, COD_CX, COD_CLI, QTD_PONTOS) VALUES (123, 1, 7, 10)"));
    rec(QStringLiteral("INSERT INTO MOV_CARTAO_FIDELIDADE (NRO_VEN, COD_CX, COD_CLI, QTD_PONTOS) VALUES (12, 1, 7, 10)"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    sql(QStringLiteral("INSERT INTO MOV_SALDO_FLEX (NRO_VENDA, NRO_CX, VLR_SALDO_FLEX) VALUES (12, 1, 2)"));
    sql(QStringLiteral("INSERT INTO MOV_SALDO_FLEX (NRO_VENDA, NRO_CX, VLR_SALDO_FLEX) VALUES (123, 1, 2)"));
    Venda v;
    v.cliente = 7;
    v.total = 50;
    v.creditoUsado = 10;
    v.itens = {{1, 1, 50}};
    grava(v);
    cancela(v);
    EXPECT_EQ(linhasEm(*receber, QStringLiteral("SELECT COD_CRE, VALOR_CRE, OBS_CRE FROM CREDITOS WHERE OBS_CRE STARTING WITH 'Troco' ORDER BY 1")),
              (QStringList{"2|4|Troco da venda 123", "3|6|Troco da venda 12"}));
    // The credit used comes back as a new row of 10 with an original value of 0.
    EXPECT_EQ(linhasEm(*receber, QStringLiteral("SELECT VALOR_CRE, VLR_ORIGINAL, OBS_CRE FROM CREDITOS WHERE OBS_CRE STARTING WITH 'Estorno'")),
              QStringList{"10|0|Estorno de venda 12 / JOAO DA SILVA"});
    EXPECT_EQ(entradas(24), QStringList{QString::fromUtf8("10|Estorno de crédito de JOAO DA SILVA")});
    EXPECT_EQ(linhasEm(*receber, QStringLiteral("SELECT NRO_VEN FROM MOV_CARTAO_FIDELIDADE")), QStringList{"123"});
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_VENDA FROM MOV_SALDO_FLEX")), QStringList{"123"});
}

TEST_F(EstornoVendaTest, TheNumberLessOneIsTakenOnlyWithItsSettingAndOnlyWhenTheNumberHasNoSale)
{
    Venda v;
    v.total = 10;
    grava(v);
    const QDate hoje = QDate::currentDate();
    EXPECT_FALSE(vk::caixa::localizaVenda(contexto(), {13, 1, hoje}, false).has_value());
    // Number 13 has no sale, so 13 - 1 = 12 is tried, and umAMenos tells the caller that the key
    // differs from the one asked for.
    const auto menos = vk::caixa::localizaVenda(contexto(), {13, 1, hoje}, true);
    ASSERT_TRUE(menos.has_value());
    EXPECT_EQ(menos->chave.cupom, 12);
    EXPECT_TRUE(menos->umAMenos);
    // With the setting on, a number that has its own sale is still taken as it is and the flag
    // stays false.
    const auto proprio = vk::caixa::localizaVenda(contexto(), {12, 1, hoje}, true);
    ASSERT_TRUE(proprio.has_value());
    EXPECT_FALSE(proprio->umAMenos);
    EXPECT_FALSE(vk::caixa::localizaVenda(contexto(), {12, 1, hoje.addDays(-1)}, true).has_value()); // another day
    // Only one step back is tried: 15 leads to 14, which has no sale, and the search does not go
    // on down to 12.
    EXPECT_FALSE(vk::caixa::localizaVenda(contexto(), {15, 1, hoje}, true).has_value());
}

TEST(CreditoDaVenda, TheCouponNumberCountsOnlyAsAWholeNumber)
{
    // The digits must form a whole number equal to the coupon: 123 and 112 do not match 12, while
    // 012 does by its value. Any other character ends a number, so the 12 before the comma in
    // "12,50" counts, and an empty text matches nothing.
    struct Caso {
        const char* obs;
        int cupom;
        bool daVenda;
    } casos[] = {{"Troco da venda 12", 12, true}, {"Troco da venda 123", 12, false}, {"Venda 112 troco", 12, false},
                 {"Cupom 012 / JOAO", 12, true},  {"12", 12, true},                   {"Cr 12,50 venda 7", 12, true},
                 {"", 12, false}};
    for (const Caso& c : casos) EXPECT_EQ(vk::caixa::creditoDaVenda(QLatin1String(c.obs), c.cupom), c.daVenda) << c.obs;
}

TEST_F(EstornoVendaTest, ACardCompanySaleIsReversedUnderItsCompanyAndTefAsksForTheChargeToBeUndone)
{
    sql(QStringLiteral("INSERT INTO CARTAO_CREDITO (COD_CAR, NOM_CAR, TIPO_CAR) VALUES (4, 'VISA', 'C')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    Venda v;
    v.forma = QStringLiteral("CARTAO CREDITO");
    v.cartao = 4;
    v.total = 80;
    v.itens = {{1, 1, 80}};
    grava(v);
    tef(false);
    // Looked up here as well because avisoTef works on the found sale, which must still be stored
    // when it is asked.
    const auto venda = vk::caixa::localizaVenda(contexto(), {12, 1, v.data}, false);
    ASSERT_TRUE(venda.has_value());
    EXPECT_TRUE(vk::caixa::avisoTef(contexto(), *venda).isEmpty());
    tef(true);
    EXPECT_TRUE(vk::caixa::avisoTef(contexto(), *venda).contains(QStringLiteral("funções administrativas do TEF")));
    cancela(v);
    // The entry keeps the card company's code, 4, and its name goes into the history before the
    // coupon number.
    EXPECT_EQ(linhas(QStringLiteral("SELECT TIP_LAN, CAST(VLR_LAN AS NUMERIC(15,2)), COD_CARTAO, HIS_CAI FROM HISTORICOCAIXA WHERE TIP_LAN = 19")),
              QStringList{QString::fromUtf8("19|80|4|Est.Venda Cartão Crédito VISA 12  ")});
}

// A card form without a card company: the credit card's history has no blank before the
// coupon number, the debit card's has one.
TEST_F(EstornoVendaTest, ACardWithoutCompanyIsReversedUnderTheFormsOwnHistory)
{
    const struct {
        const char* forma;
        int tipo;
        QString historico;
    } casos[] = {
        {"CARTAO CREDITO", 19, QString::fromUtf8("Est.Venda Cartão Crédito12  ")},
        {"CARTAO DEBITO", 26, QString::fromUtf8("Est.Venda Cartão Débito 12  ")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.forma);
        sql(QStringLiteral("DELETE FROM HISTORICOCAIXA"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        Venda v;
        v.forma = QLatin1String(c.forma);
        v.total = 80;
        v.itens = {{1, 1, 80}};
        // Both passes store coupon 12, which works out because cancela has removed the first sale
        // by then.
        grava(v);
        cancela(v);
        EXPECT_EQ(entradas(c.tipo), QStringList{QStringLiteral("80|") + c.historico});
    }
}

} // namespace
