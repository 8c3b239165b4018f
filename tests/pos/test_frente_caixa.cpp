// The sales counter driven by keys offscreen on the printer simulator (model 1): selling by
// barcode, labels and code, Tab against Enter, F5, F6, F7, F8, F10, closing the window, stock
// questions, quantity layouts and the receipt left open by a killed counter.
#include "FrenteFixture.h"

#include <core/rules/FaturamentoDaOrdem.h>
#include <platform/ui/DataGrid.h>

#include <pos/counter/LibTimerBalanca.h>
#include <pos/counter/frmConfig.h>

#include "BalancaSimulada.h"
#include <tests/support/EntradasRuins.h>

#include <tests/devices/PortasTeste.h>

#include <platform/os/Drives.h>

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QPushButton>
#include <QLabel>

using vk::Decimal;

namespace {

// Most tests here follow one pattern: settings and rows are written and committed, abre opens the
// counter, and digita types into a box and ends with a key, Enter unless another is given.
// Function keys go through tecla. Dialog answers are queued before the key that raises them, since
// the handler waits for the answer. itensImpressos lists the items the simulator was asked to
// print, which tells a sold item from one that is merely loaded.
class FrenteCaixa : public vk::test::FrenteFixture {};

TEST_F(FrenteCaixa, EnterSellsTheItemAndTabOnlyLoadsIt)
{
    abre();
    EXPECT_EQ(form->status(), QStringLiteral("Pronto"));
    EXPECT_EQ(form->TipoDocumento, QStringLiteral("MFD"));
    digita(form->edtMercadorias, QStringLiteral("7891234567"), Qt::Key_Tab);
    EXPECT_TRUE(itensImpressos().isEmpty());
    EXPECT_FALSE(form->CupomAberto);
    EXPECT_EQ(form->tblItensPacote.FieldByName(QStringLiteral("cod_mer")).AsInteger(), 1);
    // The same code typed again with Enter sells the product that Tab had loaded. The record count
    // stays at one, so the loaded row is used and no second one is added.
    digita(form->edtMercadorias, QStringLiteral("7891234567"));
    ASSERT_EQ(itensImpressos().size(), 1);
    EXPECT_TRUE(form->CupomAberto);
    EXPECT_EQ(form->tblItensPacote.RecordCount(), 1);
    EXPECT_EQ(form->memoSub->text(), QStringLiteral("10,00"));
    EXPECT_EQ(form->TotalVenda, Decimal(10));
    // NroItem holds the number the next item will get, so it is 2 after one sale.
    EXPECT_EQ(form->NroItem, 2);
    // The logged unit price has three implied decimals: 10.00 appears as 10000. The quantity keeps
    // its point and is padded to four whole digits, so one unit appears as 0001.000.
    EXPECT_TRUE(form->logTemporario().linhas().join('\n').contains(QStringLiteral("Vendeu item /Cod:7891234567 /Desc:ARROZ 5KG /Qtd:0001.000 /Unit:10000")));
    // The code field sells by the internal code.
    digita(form->edtReduzido, QStringLiteral("2"));
    EXPECT_EQ(itensImpressos().size(), 2);
    EXPECT_EQ(form->memoSub->text(), QStringLiteral("20,00"));
}

TEST_F(FrenteCaixa, LabelsAndCodedPricesFindTheProductAndItsQuantity)
{
    ajuste(QStringLiteral("chkVende_CB_Balanca"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("edtTamCodBarBal"), QStringLiteral("4"));
    // The stored barcode is the scanned one without its last digit. Case one, 0007891234567, can
    // then match only when the leading zeros and the final 7 are both set aside.
    sql(QStringLiteral("UPDATE MERCADORIAS SET COD_BAR = '789123456' WHERE COD_RED = 1"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    abre();
    struct Caso {
        const char* texto;
        int produto;
        const char* quantidade;
    };
    // In 123/1550 the product's code stands before the slash and the amount after it. In
    // 2001200015507 the four digits after the leading 2 are 0012, the product that sells elsewhere
    // by typing 12; the length 4 comes from the setting above. The digits 1550 near the end give
    // the quantity 1.55.
    const Caso casos[] = {
        {"0007891234567", 1, "1"}, // the check-digit rule
        {"123/1550", 2, "1.55"},
        {"2001200015507", 3, "1.55"},
    };
    for (const Caso& c : casos) {
        // Tab loads the product without selling it, so product and quantity can be read from the
        // pending row and no case leaves a receipt for the next.
        digita(form->edtMercadorias, QLatin1String(c.texto), Qt::Key_Tab);
        EXPECT_EQ(form->tblItensPacote.FieldByName(QStringLiteral("cod_mer")).AsInteger(), c.produto) << c.texto;
        EXPECT_EQ(form->tblItensPacote.FieldByName(QStringLiteral("qtd_ven")).AsDecimal(), Decimal::parse(QLatin1String(c.quantidade))) << c.texto;
    }
    // "sim" in lower case leaves labels undecoded.
    ajuste(QStringLiteral("chkVende_CB_Balanca"), QStringLiteral("sim"));
    abre();
    EXPECT_FALSE(form->MercadoriaBalanca(QStringLiteral("2001200015507")));
}

TEST_F(FrenteCaixa, F10WithoutReceiptClosesAndWithReceiptAsksAndMayKeepAPreSale)
{
    abre();
    tecla(Qt::Key_F10);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_FALSE(form->isVisible());

    abre();
    digita(form->edtMercadorias, QStringLiteral("7891234567"));
    dialogs.expect(QStringLiteral("Cupom fiscal aberto. Deseja cancelar?")).click(QStringLiteral("Não"));
    tecla(Qt::Key_F10);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->CupomAberto);

    // Three dialogs follow one F10: the cancel question, the offer of a pre-sale and its
    // confirmation. They are queued in the order in which they appear.
    dialogs.expect(QStringLiteral("Cupom fiscal aberto. Deseja cancelar?")).click(QStringLiteral("Sim"));
    dialogs.expect(QStringLiteral("Deseja gravar esta venda em uma pre-venda")).click(QStringLiteral("Sim"));
    dialogs.expect(QStringLiteral("Pre-venda gravada.")).click(QStringLiteral("OK"));
    tecla(Qt::Key_F10);
    // "Cancelar Venda" keeps the counter for the next sale; F10 with no sale leaves it.
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->CupomAberto);
    EXPECT_EQ(form->TotalVenda, Decimal());
    EXPECT_EQ(form->tblItensPacote.RecordCount(), 0);
    EXPECT_EQ(form->status(), QStringLiteral("Pronto"));
    EXPECT_EQ(sim->valor(QStringLiteral("cupom.aberto")), QStringLiteral("0"));
    tecla(Qt::Key_F10);
    EXPECT_FALSE(form->isVisible());
    // The cancelled sale survives as a package: one header with the payment form Pacote and the
    // total of 10, and one item row with the same product, quantity and price. The receipt itself
    // is gone from the printer.
    EXPECT_EQ(linhas(QStringLiteral("SELECT FORMA_PAG, VLR_PRO, COD_VEN FROM PACOTEVENDA")), QStringList{QStringLiteral("Pacote|10|1")});
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_ITEM, COD_MER, APE_MER, QTD_VEN, VLR_UNI, SUB_TOT FROM ITENSPACOTE")),
              QStringList{QStringLiteral("1|1|ARROZ 5KG|1|10|10")});
}

// Closing the window goes through reject and leaves no choice, just a notice. The cancelled total
// lands in LOG_GERAL with a decimal point, the printer receives exactly one cancel call, and the
// sale's trace is written to a file.
TEST_F(FrenteCaixa, ClosingTheWindowWithItemsAuditsAndCancelsTheReceipt)
{
    abre();
    digita(form->edtMercadorias, QStringLiteral("7891234567"));
    dialogs.expect(QStringLiteral("O cupom fiscal será cancelado.")).click(QStringLiteral("OK"));
    form->reject();
    EXPECT_EQ(linhas(QStringLiteral("SELECT OPERACAO, LOG FROM LOG_GERAL WHERE OPERACAO = 'DEL_CUPOM'")),
              QStringList{QStringLiteral("DEL_CUPOM|Total: 10.00")});
    EXPECT_EQ(sim->valor(QStringLiteral("cupom.aberto")), QStringLiteral("0"));
    EXPECT_EQ(sim->chamadas(QStringLiteral("Bematech_FI_CancelaCupom")).size(), 1);
    // The trace of the sale is on disk.
    ASSERT_EQ(form->logTemporario().arquivos().size(), 1);
    QFile log(form->logTemporario().arquivos()[0]);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("abriu cupom"));
}

TEST_F(FrenteCaixa, AReceiptLeftOpenIsCancelledOnlyWithTheCashiersConsent)
{
    abre();
    // The open receipt is planted after the counter has started, so it is met at the first sale
    // and not at opening. The phase is set along with the flag to give the simulator a receipt
    // that is in the middle of selling. With the answer no, the typed item is not sold.
    sim->define(QStringLiteral("cupom.aberto"), QStringLiteral("1"));
    sim->define(QStringLiteral("cupom.fase"), QStringLiteral("venda"));
    dialogs.expect(QStringLiteral("Deseja cancelar cupom anterior?")).click(QStringLiteral("Não"));
    digita(form->edtMercadorias, QStringLiteral("7891234567"));
    EXPECT_TRUE(itensImpressos().isEmpty());
    EXPECT_FALSE(form->CupomAberto);
    EXPECT_EQ(form->status(), QStringLiteral("Venda não concluída"));
}

TEST_F(FrenteCaixa, F5CancelsTheOnlyItemAndF6PrintsOnlyTheComplement)
{
    abre();
    digita(form->edtMercadorias, QStringLiteral("7891234567"));
    tecla(Qt::Key_F5);
    ASSERT_TRUE(form->PainelExclusao);
    // Enter on the grid cancels the current row. The printer gets the item number as three digits,
    // 001, and the receipt stays open with a total of zero.
    QTest::keyClick(form->gridDel, Qt::Key_Return);
    EXPECT_EQ(form->TotalVenda, Decimal());
    EXPECT_TRUE(form->CupomAberto);
    EXPECT_EQ(sim->argumentos(QStringLiteral("Bematech_FI_CancelaItemGenerico")), (QList<QStringList>{{QStringLiteral("001")}}));
    EXPECT_EQ(form->memoSub->text(), QStringLiteral("0,00"));
    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("SpeedButton2")), Qt::LeftButton);
    EXPECT_FALSE(form->PainelExclusao);
    tecla(Qt::Key_F6);
    digita(form->edtMercadorias, QStringLiteral("123"));
    ASSERT_EQ(itensImpressos().size(), 2);
    // After F6 the item's second printed field is blank, although the product was found and sold
    // in the normal way.
    EXPECT_EQ(itensImpressos().back().value(1).trimmed(), QString());
    EXPECT_EQ(form->NroItem, 3); // item numbers are never reused
}

TEST_F(FrenteCaixa, NoItemsToCancel)
{
    abre();
    dialogs.expect(QStringLiteral("Não há itens para cancelar.")).click(QStringLiteral("OK"));
    tecla(Qt::Key_F5);
}

// The same million that model 1 refuses at F8 is accepted by model 2. Between the two, 2,5 typed
// with a comma shows a normal quantity: it waits for the next product and gives 2.5 times 10, or
// 25,00.
TEST_F(FrenteCaixa, F8QuantityLimitsDependOnTheWorkstationsModel)
{
    abre();
    dialogs.expect(QString::fromUtf8(vk::frente::kMsgQtdNaoSuportada)).click(QStringLiteral("OK"));
    form->edtMercadorias->setText(QStringLiteral("1000000"));
    tecla(Qt::Key_F8);
    form->edtMercadorias->setText(QStringLiteral("2,5"));
    tecla(Qt::Key_F8);
    digita(form->edtMercadorias, QStringLiteral("7891234567"));
    ASSERT_EQ(itensImpressos().size(), 1);
    EXPECT_EQ(form->SomaQuantidades, Decimal::parse(QStringLiteral("2.5")));
    EXPECT_EQ(form->memoSub->text(), QStringLiteral("25,00"));
    // On the plain text printer (model 2) a million passes F8.
    estacao(2, QStringLiteral("LPT1"));
    // The sale above is still open. Dropping the flag lets abre replace the counter without
    // treating it as one that is left in the middle of a receipt.
    form->CupomAberto = false;
    dialogs.expect(QStringLiteral("A impressora não esta ligada.")).click(QStringLiteral("OK")); // no printer on LPT1 here
    abre();
    EXPECT_EQ(form->status(), QStringLiteral("Impressora desligada"));
    form->edtMercadorias->setText(QStringLiteral("1000000"));
    tecla(Qt::Key_F8);
    EXPECT_EQ(form->tblItensPacote.FieldByName(QStringLiteral("qtd_ven")).AsDecimal(), Decimal(1000000));
}

// Product 1 has one in stock and product 2 none, so a sale of one unit asks nothing for the first
// and raises the question for the second. The answer decides whether the item prints. With
// chkBloquearVendaNeg on, the question becomes a plain refusal.
TEST_F(FrenteCaixa, StockQuestionsFollowTheSettings)
{
    ajuste(QStringLiteral("chkEstoque"), QStringLiteral("SIM"));
    sql(QStringLiteral("UPDATE MERCADORIAS SET QTD_EST = 1 WHERE COD_RED = 1"));
    sql(QStringLiteral("UPDATE MERCADORIAS SET QTD_EST = 0 WHERE COD_RED = 2"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    abre();
    digita(form->edtMercadorias, QStringLiteral("7891234567")); // stock equal to the quantity: no question
    EXPECT_EQ(itensImpressos().size(), 1);
    dialogs.expect(QStringLiteral("Quantidade de estoque insuficiente para venda.")).click(QStringLiteral("Não"));
    digita(form->edtMercadorias, QStringLiteral("123"));
    EXPECT_EQ(itensImpressos().size(), 1);
    dialogs.expect(QStringLiteral("Quantidade de estoque insuficiente para venda.")).click(QStringLiteral("Sim"));
    digita(form->edtMercadorias, QStringLiteral("123"));
    EXPECT_EQ(itensImpressos().size(), 2);
    ajuste(QStringLiteral("chkBloquearVendaNeg"), QStringLiteral("SIM"));
    form->CupomAberto = false; // the next counter finds the receipt open and goes on with it
    abre();
    // The new counter starts with the flag off while the printer still holds the receipt. Setting
    // it back makes the next item part of that receipt instead of the start of a new one.
    form->CupomAberto = true;
    dialogs.expect(QStringLiteral("venda não permitida.")).click(QStringLiteral("OK"));
    digita(form->edtMercadorias, QStringLiteral("123"));
    EXPECT_EQ(itensImpressos().size(), 2);
}

TEST_F(FrenteCaixa, PricesFromTablesPromotionsAndTheQuantityPromotion)
{
    // This promotion ends today and must still apply, giving 8. The one for product 3 below ended
    // yesterday, so that product sells at its normal 10 and the total becomes 18.
    sql(QStringLiteral("UPDATE MERCADORIAS SET VLR_PROMO = 8, CTRL_PER_PROMO = 'T', DATA_INI_PROMO = :i, DATA_FIM_PROMO = :f WHERE COD_RED = 1"),
        {{QStringLiteral("i"), QDate::currentDate().addDays(-3)}, {QStringLiteral("f"), QDate::currentDate()}});
    sql(QStringLiteral("UPDATE MERCADORIAS SET VLR_PROMO = 9, CTRL_PER_PROMO = 'T', DATA_INI_PROMO = :i, DATA_FIM_PROMO = :f WHERE COD_RED = 3"),
        {{QStringLiteral("i"), QDate::currentDate().addDays(-3)}, {QStringLiteral("f"), QDate::currentDate().addDays(-1)}});
    // For this kind of promotion DIF_ICM holds the quantity from which the price applies. Three
    // units at 7 make 21, and with the earlier 18 the total is 39. After one is cancelled the two
    // left go back to 10 each, which gives 38.
    sql(QStringLiteral("UPDATE MERCADORIAS SET VLR_PROMO = 7, CTRL_PER_PROMO = 'Q', DIF_ICM = 3 WHERE COD_RED = 2"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    abre();
    digita(form->edtMercadorias, QStringLiteral("7891234567")); // the promotion's last day
    EXPECT_EQ(form->TotalVenda, Decimal(8));
    digita(form->edtMercadorias, QStringLiteral("12")); // the day after
    EXPECT_EQ(form->TotalVenda, Decimal(18));
    for (int i = 0; i < 3; ++i) digita(form->edtMercadorias, QStringLiteral("123"));
    EXPECT_EQ(form->trata_desconto_pro_grupo_qtd_VKQ(), Decimal(18 + 21));
    tecla(Qt::Key_F5);
    // The cursor is moved to the last row because Enter in the grid cancels the current one.
    // Removing a unit of product 2 takes its quantity below three.
    form->tblItensPacote.Last();
    QTest::keyClick(form->gridDel, Qt::Key_Return);
    EXPECT_EQ(form->trata_desconto_pro_grupo_qtd_VKQ(), Decimal(18 + 20));
    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("SpeedButton2")), Qt::LeftButton);
    // Table 3 without a price asks for the price instead of selling.
    form->escolheTabela(3);
    digita(form->edtMercadorias, QStringLiteral("123"));
    // The row stays in insert state with a zero price, waiting for a price to be typed. Nothing
    // has been sold at this point.
    EXPECT_EQ(form->tblItensPacote.State(), vk::db::DataSetState::Insert);
    EXPECT_EQ(form->tblItensPacote.FieldByName(QStringLiteral("vlr_uni")).AsDecimal(), Decimal());
    EXPECT_EQ(form->lblpreco->text(), QStringLiteral("3 - "));
}

TEST_F(FrenteCaixa, QuantitiesThatDoNotFitTheModelAreRefused)
{
    estacao(3); // MP-20 FI II: thousandths in 6 digits
    abre();
    // Raw printer commands all pass through FormataTX, so the calls are narrowed to those that
    // carry the product's barcode.
    const auto itens = [this] {
        QStringList r;
        for (const QString& c : sim->chamadas(QStringLiteral("FormataTX")))
            if (c.contains(QStringLiteral("|7891234567"))) r << c;
        return r;
    };
    form->edtMercadorias->setText(QStringLiteral("12,345"));
    tecla(Qt::Key_F8);
    digita(form->edtMercadorias, QStringLiteral("7891234567"));
    ASSERT_EQ(itens().size(), 1) << sim->chamadas().join(QLatin1Char('\n')).toStdString();
    // The quantity 12,345 becomes 12345 thousandths and is sent padded with zeros on the left. The
    // total below, 123.45, is the same quantity at a price of 10.
    EXPECT_TRUE(itens()[0].contains(QStringLiteral("|0012345|"))) << itens()[0].toStdString();
    // 1000 has seven digits of thousandths: refused, never printed as 000.
    form->edtMercadorias->setText(QStringLiteral("1000"));
    // F8 lets 1000 through on this model. The refusal comes later, when the product is typed,
    // which is why the dialog is queued after this key. The earlier item and its total stay as
    // they were.
    tecla(Qt::Key_F8);
    dialogs.expect(QString::fromUtf8(vk::frente::kMsgQtdNaoSuportada)).click(QStringLiteral("OK"));
    digita(form->edtMercadorias, QStringLiteral("7891234567"));
    EXPECT_EQ(itens().size(), 1);
    EXPECT_EQ(form->TotalVenda, Decimal::parse(QStringLiteral("123.45")));
    EXPECT_TRUE(form->logTemporario().linhas().join('\n').contains(QStringLiteral("erro Venda item")));
}

TEST_F(FrenteCaixa, OtherPaymentFormRenamedAndDrawerOfTheModel)
{
    ajuste(QStringLiteral("edtnomeForOutros"), QStringLiteral("Vale troca"));
    abre();
    // The renamed form sits at index 7 in the first list and at 6 in the second, so code that
    // works with positions cannot share one index between the two boxes.
    EXPECT_EQ(form->comboForma->itemText(7), QStringLiteral("Vale troca"));
    EXPECT_EQ(form->comboForma2->itemText(6), QStringLiteral("Vale troca"));
    tecla(Qt::Key_F2);
    EXPECT_EQ(sim->chamadas(QStringLiteral("Bematech_FI_AcionaGaveta")).size(), 1);
}

TEST_F(FrenteCaixa, ComandaCounterNumbersTheNextReceipt)
{
    ajuste(QStringLiteral("chkComanda"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("chkComandaAut"), QStringLiteral("SIM"));
    abre();
    dialogs.expect(QStringLiteral("Deseja inicializar com o controle de comanda?")).click(QStringLiteral("Sim"));
    dialogs.fill(QStringLiteral("edtValor1"), QStringLiteral("10")).click(QStringLiteral("Confirma"));
    dialogs.expect(QStringLiteral("Inicializado com 10")).click(QStringLiteral("OK"));
    // The start value 10 is the last number used, so the first receipt afterwards takes 11. The
    // new number is also written to the settings, not just kept in the form.
    form->Inicializarcom0zeronmerodecomanda1Click();
    digita(form->edtMercadorias, QStringLiteral("7891234567"));
    EXPECT_EQ(form->NroComanda, 11);
    EXPECT_EQ(configGeral->Busca_Valor_Referencia(QStringLiteral("edtnroComanda")), QStringLiteral("11"));
}

// One unit at 10 and one at 11 of the same product become a single row of two at 10.50, which
// keeps the total at 21. The serial number and the F6 mark exist in package 1 alone and must
// survive the merge, although package 2 brings a row without them.
TEST_F(FrenteCaixa, TwoPackagesMergeAtTheAveragePriceAndKeepTheirComplementAndPayments)
{
    ajuste(QStringLiteral("chkSerial"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("chkSegunda_forma_pag"), QStringLiteral("SIM"));
    for (int p : {1, 2})
        sql(QStringLiteral("INSERT INTO PACOTEVENDA (NRO_PACOTE, COD_VEN, SUB_TOT, VLR_PRO, FORMA_PAG) VALUES (:p, 1, :v, :v, 'Dinheiro')"),
            {{QStringLiteral("p"), p}, {QStringLiteral("v"), p == 1 ? 10.0 : 11.0}});
    // COPLEMENTO carries two things in one text: the serial number padded with spaces to 48
    // characters, and F6 after it. Loading splits them again, so serialnumber comes back without
    // the padding.
    sql(QStringLiteral("INSERT INTO ITENSPACOTE (NRO_PACOTE, NRO_ITEM, COD_MER, APE_MER, QTD_VEN, VLR_UNI, SUB_TOT, COPLEMENTO, ALIQUOTA) "
                       "VALUES (1, 1, 1, 'ARROZ 5KG', 1, 10, 10, :c, '01')"),
        {{QStringLiteral("c"), QStringLiteral("SERIE 9").leftJustified(48, QLatin1Char(' ')) + QStringLiteral("F6")}});
    sql(QStringLiteral("INSERT INTO ITENSPACOTE (NRO_PACOTE, NRO_ITEM, COD_MER, APE_MER, QTD_VEN, VLR_UNI, SUB_TOT, ALIQUOTA) VALUES (2, 1, 1, 'ARROZ 5KG', 1, 11, 11, '01')"));
    sql(QStringLiteral("INSERT INTO FORMAPAGAMENTO_PDV (NRO_DOC, MODELO_DOC, FOR_COD, VLR_PAGO) VALUES (1, 'pacote', 5, 4)"));
    sql(QStringLiteral("INSERT INTO FORMAPAGAMENTO_PDV (NRO_DOC, MODELO_DOC, FOR_COD, VLR_PAGO) VALUES (1, 'pacote', 1, 6)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    abre();
    // Package numbers are passed as one text with a semicolon after each, the last included.
    form->CarregaPacoteVenda(QStringLiteral("1;2;"));
    ASSERT_EQ(form->tblItensPacote.RecordCount(), 1);
    form->tblItensPacote.First();
    EXPECT_EQ(form->tblItensPacote.FieldByName(QStringLiteral("qtd_ven")).AsDecimal(), Decimal(2));
    EXPECT_EQ(form->tblItensPacote.FieldByName(QStringLiteral("vlr_uni")).AsDecimal(), Decimal::parse(QStringLiteral("10.50")));
    EXPECT_TRUE(form->tblItensPacote.FieldByName(QStringLiteral("F6")).AsBoolean());
    EXPECT_EQ(form->tblItensPacote.FieldByName(QStringLiteral("serialnumber")).AsString(), QStringLiteral("SERIE 9"));
    EXPECT_EQ(form->TotalFechamento, Decimal(21));
    form->VendeItensDoPacote(QStringLiteral("PRINT"), QString(), 0);
    ASSERT_EQ(itensImpressos().size(), 1);
    EXPECT_EQ(itensImpressos()[0].value(1).trimmed(), QString()); // only the complement
    EXPECT_EQ(form->TotalVenda, Decimal(21));
    // Package 1 was paid in two parts: form code 5 with 4 goes to the first box as the credit
    // card, and code 1 with 6 goes to the second as cash.
    form->CarregaFormasPagamentoPacote(1);
    EXPECT_EQ(form->comboForma->currentText(), QStringLiteral("Cartao Credito"));
    EXPECT_EQ(form->valorDe(form->edtVlrPago1), Decimal(4));
    EXPECT_EQ(form->comboForma2->currentText(), QStringLiteral("Dinheiro"));
    EXPECT_EQ(form->valorDe(form->edtVlrPago2), Decimal(6));
    // A sold package goes with its service orders marked.
    form->BaixaPacote(77, 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ITENSPACOTE WHERE NRO_PACOTE = 1")).toInt(), 0);
}

// Two desks sell on one NFC-e series: each is told of its own last NFC-e only (the one its own
// sale log names), never of the other's, which may be printing at that moment.
TEST_F(FrenteCaixa, UnprintedAuthorisedNfceIsToldAtTheFirstActivation)
{
    struct Caso {
        int desta, estadoDesta; // this desk's last stored NFC-e (0: none) and its state
        bool avisa;
    };
    // State 2 with no print is announced, state 3 is not, and a desk with no NFC-e hears nothing.
    // Number 46 of the other desk is in state 2 in all three rounds, so a lookup by highest number
    // in the series would give the wrong answer each time.
    for (const Caso c : {Caso{45, 2, true}, Caso{44, 3, false}, Caso{0, 0, false}}) {
        SCOPED_TRACE(c.desta);
        estacao(231);
        ajuste(QStringLiteral("edtSerieNfcE"), QStringLiteral("3"));
        sql(QStringLiteral("DELETE FROM CUPOM_FISCAL"));
        nfe->dtmConectBanco(true);
        vk::db::Query(nfe->mainDb, QStringLiteral("DELETE FROM DANFENFE"), {}).ExecSQL();
        // The other desk's NFC-e 46 is authorised and not printed yet.
        for (const auto& [numero, estado] : {std::pair{c.desta, c.estadoDesta}, std::pair{46, 2}}) {
            if (numero == 0) continue;
            sql(QStringLiteral("INSERT INTO CUPOM_FISCAL (NRO_CUPOM, NRO_CX, MODELO_ECF, DATA_CUPOM) VALUES (:n, 3, 'NFC-E', :d)"),
                {{QStringLiteral("n"), numero}, {QStringLiteral("d"), QDate::currentDate()}});
            vk::db::Query(nfe->mainDb, QStringLiteral("INSERT INTO DANFENFE (NRO_NOTA, SERIE_NOTA, MODELO_NF, STATUS_NFE) VALUES (:n, 3, 65, :e)"),
                          {{QStringLiteral("n"), numero}, {QStringLiteral("e"), estado}})
                .ExecSQL();
        }
        // The sale and the NFC-e live in separate databases, and each needs its own commit before
        // the counter opens.
        ASSERT_TRUE(aplicativo->dtmCommit());
        ASSERT_TRUE(nfe->dtmNFECommit());
        // This desk's sale log: an older sale 12 (no NFC-e), then its own NFC-e.
        const QDate hoje = QDate::currentDate();
        // The folder uses the month without a leading zero, but the file name has two digits for
        // day and month. On 5 March 2026 the log would be Ano2026/Mes3/memotmp050320261.txt, where
        // the final 1 is not part of the date.
        const QString pasta = vk::os::localPath(QStringLiteral("C:\\DriveVKQ\\tmp\\Ano%1\\Mes%2").arg(hoje.year()).arg(hoje.month()));
        // Without this, the log of the previous round would still name that round's NFC-e.
        QDir(pasta).removeRecursively();
        QDir().mkpath(pasta);
        QFile log(pasta + QStringLiteral("/memotmp") + hoje.toString(QStringLiteral("ddMMyyyy")) + QStringLiteral("1.txt"));
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
        // Sale 12 has no NFC-e row. In the round without an NFC-e of its own it is the last sale
        // in the log, and it must not lead to a notice.
        log.write("08:00:00 -> VENDA_GRAVADA 1-1 12\r\n");
        if (c.desta) log.write(QStringLiteral("09:00:00 -> VENDA_GRAVADA 2-2 %1\r\n").arg(c.desta).toLatin1());
        log.close();
        if (c.avisa)
            dialogs.expect(QStringLiteral("A última NFCE autorizada de número: 45 série: 3 não foi impressa")).click(QStringLiteral("OK"));
        // The log and the rows must be in place by now, because the check runs when the counter is
        // first activated.
        abre();
        EXPECT_EQ(dialogs.pending(), 0);
        EXPECT_EQ(form->TipoDocumento, QStringLiteral("NFC-E"));
        form.reset();
    }
}

} // namespace

namespace {

TEST_F(FrenteCaixa, SecondDeskSettingsAreKeptInItsOwnRow)
{
    sql(QStringLiteral("INSERT INTO CONFIG (NRO_HD, MOD_IMP_F, PORTA_COM, CONTROLE_C, NRO_PARCELAS, PERIODO_MEDIO) "
                       "VALUES ('FRENTE2', 1, 'COM1', 1, 1, 30)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    // The form is built by hand here because SegundoCaixa has to be set before the first
    // activation, which is when the counter sets itself up.
    form = std::make_unique<TfrmFrenteBD>(contexto());
    form->SegundoCaixa = true;
    form->show();
    QCoreApplication::processEvents();
    // Offscreen, showing the window may not deliver an activation event. The flag tells whether
    // the first activation is still due, so the handler does not run twice.
    if (form->PrimeiraAtivacao) form->FormActivate();
    ASSERT_TRUE(form->m_acaoConfig2->isVisible());
    dialogs.inspect([](QDialog& d) {
        auto& c = static_cast<TfrmConfig&>(d);
        // The model is chosen by the number stored with the entry, not by its place in the list,
        // so reordering the list does not break the test. The cast holds because the first dialog
        // opened by this action is the settings window.
        c.cmbModelo->setCurrentIndex(c.cmbModelo->findData(19));
        c.edtPorta->setText(QStringLiteral("COM3"));
        c.edtTaxaJd->setText(QStringLiteral("0,0333"));
        c.edtMens1->setText(QStringLiteral("Volte sempre"));
    }).click(QStringLiteral("Salvar"));
    // The new printer is used at once: nothing answers on COM3 here, and the desk is told.
    dialogs.expect(QStringLiteral("Porta da impressora: COM3")).expect(QStringLiteral("Configurações do aplicativo - frente 2"))
        .click(QStringLiteral("OK"));
    form->m_acaoConfig2->trigger();
    EXPECT_EQ(linhas(QStringLiteral("SELECT MOD_IMP_F, PORTA_COM, TAXA_JD, MENS_CUPOM1 FROM CONFIG WHERE NRO_HD = 'FRENTE2'")),
              QStringList{QStringLiteral("19|COM3|0.0333|Volte sempre")});
    // The machine's own row must keep model 1. The comparison also shows that no further row was
    // added.
    EXPECT_EQ(linhas(QStringLiteral("SELECT MOD_IMP_F FROM CONFIG WHERE NRO_HD <> 'FRENTE2'")), QStringList{QStringLiteral("1")});
}

// The first desk chooses its receipt printer in the same window, kept in the machine's row.
TEST_F(FrenteCaixa, FirstDeskSettingsAreKeptInTheMachinesRow)
{
    abre();
    ASSERT_TRUE(form->m_acaoConfig2->isVisible());
    // The first desk's title has no desk number, unlike the second desk's, which ends in frente 2.
    EXPECT_EQ(form->m_acaoConfig2->text(), QStringLiteral("Configurações do aplicativo"));
    dialogs.inspect([](QDialog& d) {
        auto& c = static_cast<TfrmConfig&>(d);
        c.cmbModelo->setCurrentIndex(c.cmbModelo->findData(231));
        c.edtPorta->setText(QStringLiteral("COM2"));
    }).click(QStringLiteral("Salvar"));
    form->m_acaoConfig2->trigger();
    // The machine's row is found by the serial of the C: volume, while the second desk's row has
    // the fixed key FRENTE2.
    EXPECT_EQ(linhas(QStringLiteral("SELECT MOD_IMP_F, PORTA_COM FROM CONFIG WHERE NRO_HD = '") + SerialDoVolume(QStringLiteral("C:\\")) +
                     QStringLiteral("'")),
              QStringList{QStringLiteral("231|COM2")});
}

} // namespace

namespace {

TEST_F(FrenteCaixa, TheScaleWeightShowsInTheStatusAndF8TakesIt)
{
    // The literal is split after the first byte because a hexadecimal escape takes in every hex
    // digit that follows; written in one piece, the digits of the weight would be read as part of
    // it. The weight 01500 is in thousandths, so it reads as 1.5.
    vk::test::BalancaSimulada filizola('F', QByteArray("\x02" "01500\x03"));
    ASSERT_FALSE(filizola.escravo.isEmpty());
    ASSERT_TRUE(vk::test::mapeiaPortas(folder(), {{QStringLiteral("COM1"), filizola.escravo}}));
    // The scale type F here must agree with the protocol given to the simulator above, and the
    // port 00 is the COM1 that was just mapped.
    configGeral->Grava_Valor_ReferenciaMemo(QStringLiteral("memoBalanca"),
                                            QStringLiteral("SIM HABILITADO\r\nCOM      = 00\r\nBAUDRAT  = 06\r\nDATABITS = 04\r\n"
                                                           "PARITY   = 00\r\nSTOPBIT  = 00\r\nFLOW     = 00\r\nCORTA_STR= 00\r\n"
                                                           "TIPO_BAL = F   ( T Toledo / F filizola / U = urano )"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    abre();
    ASSERT_TRUE(form->TimerBalanca->isActive());
    // The handler is also called directly, so the test does not depend on the timer's own pace.
    // The loop ends as soon as a weight arrives and gives up after 40 tries, at least two seconds;
    // the check below then fails on a zero weight.
    for (int i = 0; i < 40 && !(form->PesoBalanca > 0); ++i) {
        QThread::msleep(50);
        form->TimerBalancaTimer();
    }
    EXPECT_EQ(form->PesoBalanca, Decimal::parse(QStringLiteral("1.5")));
    EXPECT_EQ(form->status(), QStringLiteral("Peso da Balança = 1,5"));
    tecla(Qt::Key_F8);
    // F8 has taken the weight by now. Stopping the timer keeps a later reading from changing the
    // state before the product is typed. The sale then takes 1.5 at a price of 10, or 15.
    form->TimerBalanca->stop();
    digita(form->edtMercadorias, QStringLiteral("123"));
    EXPECT_EQ(form->SomaQuantidades, Decimal::parse(QStringLiteral("1.5")));
    EXPECT_EQ(form->TotalVenda, Decimal(15));
}

} // namespace

namespace {

// A scale that answers garbage, or nothing, gives no weight: F8 says so and nothing is sold as
// one unit; a weight the scale stops confirming does not stay for the next item.
TEST_F(FrenteCaixa, AScaleAnsweringGarbageOrNothingGivesNoWeightAndF8SaysSo)
{
    vk::test::BalancaSimulada toledo('T', QByteArray("\x02" "02500\x03"));
    ASSERT_FALSE(toledo.escravo.isEmpty());
    ASSERT_TRUE(vk::test::mapeiaPortas(folder(), {{QStringLiteral("COM1"), toledo.escravo}}));
    configGeral->Grava_Valor_ReferenciaMemo(QStringLiteral("memoBalanca"),
                                            QStringLiteral("SIM HABILITADO\r\nCOM      = 00\r\nBAUDRAT  = 06\r\nDATABITS = 04\r\n"
                                                           "PARITY   = 00\r\nSTOPBIT  = 00\r\nFLOW     = 00\r\nCORTA_STR= 00\r\n"
                                                           "TIPO_BAL = T   ( T Toledo / F filizola / U = urano )"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    abre();
    form->TimerBalanca->stop(); // polled by the test
    // Polls the scale as the timer does until the weight is the one expected, for at most ms: a
    // stale weight kept polls to the end and fails the check that follows.
    const auto pesa = [&](int ms, const Decimal& esperado) {
        QElapsedTimer t;
        t.start();
        // One poll runs before the condition is tested. Without it, a call whose expected weight
        // is already held would return without asking the scale at all.
        form->TimerBalancaTimer();
        while (form->PesoBalanca != esperado && t.elapsed() < ms) {
            QThread::msleep(50);
            form->TimerBalancaTimer();
        }
    };
    const Decimal dois_e_meio = Decimal::parse(QStringLiteral("2.5"));
    pesa(500, dois_e_meio);
    ASSERT_EQ(form->PesoBalanca, dois_e_meio);

    struct Caso {
        const char* nome;
        QByteArray resposta;
        int ms;
    };
    // Letters among the digits, a frame with no digit in it and plain silence must all end without
    // a weight. Silence gets 2600 ms instead of 500, since there is no answer that could reject
    // the old weight at once.
    for (const Caso& c : {Caso{"lixo", QByteArray("\x02" "A1B2C\x03"), 500}, Caso{"sinais", QByteArray("\x02" "IIIII\x03"), 500},
                          Caso{"nada", QByteArray(), 2600}}) {
        SCOPED_TRACE(c.nome);
        // Each round starts again from a valid 2.5. The zero weight checked later therefore proves
        // that the old value was dropped, not that it was missing from the start.
        toledo.responde(QByteArray("\x02" "02500\x03"));
        pesa(300, dois_e_meio);
        ASSERT_EQ(form->PesoBalanca, dois_e_meio);
        toledo.responde(c.resposta);
        pesa(c.ms, Decimal());
        EXPECT_EQ(form->PesoBalanca, Decimal());
        EXPECT_EQ(form->status(), QStringLiteral("Pronto"));
        // The same message is expected twice in a round: here for F8, and again when the product
        // is typed. Both times nothing is printed and the quantity sum stays at zero.
        dialogs.expect(QStringLiteral("A balança não informou um peso válido.")).accept();
        tecla(Qt::Key_F8);
        EXPECT_EQ(dialogs.pending(), 0);
        EXPECT_TRUE(itensImpressos().isEmpty());
        EXPECT_EQ(form->SomaQuantidades, Decimal());
        // The clerk goes on with the product: it waits for its weight, nothing goes as 1 kg.
        dialogs.expect(QStringLiteral("A balança não informou um peso válido.")).accept();
        digita(form->edtMercadorias, QStringLiteral("123"));
        EXPECT_EQ(dialogs.pending(), 0);
        EXPECT_TRUE(itensImpressos().isEmpty());
        EXPECT_EQ(form->SomaQuantidades, Decimal());
    }
    // A weight read at last sells the item at that weight.
    toledo.responde(QByteArray("\x02" "02500\x03"));
    pesa(300, dois_e_meio);
    tecla(Qt::Key_F8);
    digita(form->edtMercadorias, QStringLiteral("123"));
    EXPECT_EQ(form->SomaQuantidades, Decimal::parse(QStringLiteral("2.5")));
}

// F7 switches the mode on and off. While it is on, Enter on a barcode fills in the name and price
// but sends nothing to the printer, and the second F7 brings the normal status back.
TEST_F(FrenteCaixa, PriceConsultationOnlyShowsTheProduct)
{
    abre();
    tecla(Qt::Key_F7);
    EXPECT_TRUE(form->ConsultaPrecos);
    EXPECT_EQ(form->status(), QStringLiteral("Consulta de preços"));
    digita(form->edtMercadorias, QStringLiteral("7891234567"));
    EXPECT_EQ(form->txtMercadoria->text(), QStringLiteral("ARROZ 5KG"));
    EXPECT_EQ(form->txtPreco->text(), QStringLiteral("10,00"));
    EXPECT_TRUE(itensImpressos().isEmpty());
    tecla(Qt::Key_F7);
    EXPECT_FALSE(form->ConsultaPrecos);
    EXPECT_EQ(form->status(), QStringLiteral("Pronto"));
}

TEST_F(FrenteCaixa, AnItemThePrinterDidNotCancelStaysInTheSale)
{
    abre();
    digita(form->edtMercadorias, QStringLiteral("7891234567"));
    // The failure is set after the sale, and for the cancel call alone, so the item itself was
    // printed normally. Since the printer still has it on the receipt, the row and the total of 10
    // must stay too.
    sim->define(QStringLiteral("falha.Bematech_FI_CancelaItemGenerico"), QStringLiteral("0"));
    tecla(Qt::Key_F5);
    dialogs.expect(QStringLiteral("A impressora não cancelou o item")).click(QStringLiteral("OK"));
    QTest::keyClick(form->gridDel, Qt::Key_Return);
    EXPECT_EQ(form->TotalVenda, Decimal(10));
    EXPECT_EQ(form->tblItensPacote.RecordCount(), 1);
}

TEST_F(FrenteCaixa, APriceAboveTheLimitIsResetAndATypedPriceSells)
{
    abre();
    form->escolheTabela(3); // no minimum price: the price is asked
    digita(form->edtMercadorias, QStringLiteral("123"));
    dialogs.expect(QStringLiteral("Valor unitário não suportado.")).click(QStringLiteral("OK"));
    // The refused price goes back to zero and the product stays loaded, so the next price can be
    // typed without entering the code again. With 5,5 the one unit sells for 5.5.
    digita(form->edtUnitario, QStringLiteral("2000000"));
    EXPECT_EQ(form->tblItensPacote.FieldByName(QStringLiteral("vlr_uni")).AsDecimal(), Decimal());
    EXPECT_TRUE(itensImpressos().isEmpty());
    digita(form->edtUnitario, QStringLiteral("5,5"));
    ASSERT_EQ(itensImpressos().size(), 1);
    EXPECT_EQ(form->TotalVenda, Decimal::parse(QStringLiteral("5.5")));
}

// Three units are spread over two lots: L1 has 2 and gives both, and L2 has 5 and gives the
// remaining 1. L0 has the earliest date but nothing available, so it must not appear in the list.
TEST_F(FrenteCaixa, AQuantitySpreadOverLotsKeepsEachLot)
{
    ajuste(QStringLiteral("chkLoteCompra"), QStringLiteral("SIM"));
    sql(QStringLiteral("INSERT INTO LOTES_COMPRA (COD_MER, NRO_LOTE, DATA_VAL, QTD_DISP, TIPO_OPE) VALUES (1, 'L1', '2027-01-31', 2, 'C')"));
    sql(QStringLiteral("INSERT INTO LOTES_COMPRA (COD_MER, NRO_LOTE, DATA_VAL, QTD_DISP, TIPO_OPE) VALUES (1, 'L2', '2027-06-30', 5, 'C')"));
    sql(QStringLiteral("INSERT INTO LOTES_COMPRA (COD_MER, NRO_LOTE, DATA_VAL, QTD_DISP, TIPO_OPE) VALUES (1, 'L0', '2026-01-01', 0, 'C')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    abre();
    form->edtMercadorias->setText(QStringLiteral("3"));
    tecla(Qt::Key_F8);
    // Tab loads the product with the quantity 3 set by F8 and leaves it unsold, which gives
    // escolheLotes a pending row to write into.
    digita(form->edtMercadorias, QStringLiteral("7891234567"), Qt::Key_Tab);
    dialogs.inspect([](QDialog& d) {
        auto* t = d.findChild<QTableWidget*>(QStringLiteral("tblItensLote"));
        ASSERT_TRUE(t);
        ASSERT_EQ(t->rowCount(), 2); // lots with nothing available are not offered
        EXPECT_EQ(t->item(0, 3)->text(), QStringLiteral("2"));
        EXPECT_EQ(t->item(1, 3)->text(), QStringLiteral("1"));
    }).click(QStringLiteral("OK"));
    form->escolheLotes();
    // Lots are separated by semicolons. Within a lot the parts are split by carets: number, an
    // empty part, expiry date in year-first order and quantity with three decimals. nro_lote keeps
    // just the first lot, and the screen shows the date with the day first.
    EXPECT_EQ(form->tblItensPacote.FieldByName(QStringLiteral("lotes")).AsString(),
              QStringLiteral("L1^^2027-01-31^2.000;L2^^2027-06-30^1.000"));
    EXPECT_EQ(form->tblItensPacote.FieldByName(QStringLiteral("nro_lote")).AsString(), QStringLiteral("L1"));
    EXPECT_TRUE(form->edtSerial->text().startsWith(QStringLiteral("Lt.:L1 - Dt.:31/01/2027")));
}

} // namespace

namespace {

TEST_F(FrenteCaixa, APreSaleFoundByItsComandaIsCheckedForStockBeforeItPrints)
{
    ajuste(QStringLiteral("chkComanda"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("chkBloquearVendaNeg"), QStringLiteral("SIM"));
    sql(QStringLiteral("UPDATE MERCADORIAS SET QTD_EST = 1 WHERE COD_RED = 2"));
    // Package 5 answers to comanda 50 and package 6 to comanda 60. The first wants one unit of
    // product 2, equal to its stock, and passes; the second wants two.
    for (int p : {5, 6}) {
        sql(QStringLiteral("INSERT INTO PACOTEVENDA (NRO_PACOTE, NRO_COMANDA, COD_VEN, SUB_TOT, VLR_PRO, VLR_PAG, FORMA_PAG) "
                           "VALUES (:p, :c, 1, 20, 20, 20, 'Dinheiro')"),
            {{QStringLiteral("p"), p}, {QStringLiteral("c"), p * 10}});
        sql(QStringLiteral("INSERT INTO ITENSPACOTE (NRO_PACOTE, NRO_ITEM, COD_MER, APE_MER, QTD_VEN, VLR_UNI, SUB_TOT, ALIQUOTA) "
                           "VALUES (:p, 3, 1, 'ARROZ 5KG', 1, 10, 10, '01')"),
            {{QStringLiteral("p"), p}});
        sql(QStringLiteral("INSERT INTO ITENSPACOTE (NRO_PACOTE, NRO_ITEM, COD_MER, APE_MER, QTD_VEN, VLR_UNI, SUB_TOT, ALIQUOTA) "
                           "VALUES (:p, 7, 2, 'QUEIJO KG', :q, 10, :s, '01')"),
            {{QStringLiteral("p"), p}, {QStringLiteral("q"), p == 5 ? 1.0 : 2.0}, {QStringLiteral("s"), p == 5 ? 10.0 : 20.0}});
    }
    ASSERT_TRUE(aplicativo->dtmCommit());
    abre();
    dialogs.fill(QStringLiteral("edtValor1"), QStringLiteral("50")).click(QStringLiteral("Confirma"));
    form->btnBuscaPacoteClick();
    ASSERT_EQ(itensImpressos().size(), 2) << sim->chamadas().join(QLatin1Char('\n')).toStdString() << form->status().toStdString();
    EXPECT_TRUE(form->CupomAberto);
    EXPECT_EQ(form->TotalVenda, Decimal(20));
    EXPECT_EQ(form->NroComanda, 50);
    // The package numbers its items 3 and 7, yet the receipt gives them 1 and 2, which leaves 3 as
    // the next number.
    EXPECT_EQ(form->NroItem, 3); // the receipt numbers the items as it prints them
    EXPECT_EQ(form->valorDe(form->edtVlrPago1), Decimal(20));
    EXPECT_TRUE(form->logTemporario().linhas().join('\n').contains(QStringLiteral("PCT I 5")));

    // Package 6 wants two of a product with one in stock: nothing of it is printed.
    abre();
    dialogs.fill(QStringLiteral("edtValor1"), QStringLiteral("60")).click(QStringLiteral("Confirma"));
    dialogs.expect(QStringLiteral("venda não permitida.")).click(QStringLiteral("OK"));
    // Calls from package 5 are cleared so that the empty list below speaks for package 6 alone.
    // Product 1 of that package has no shortage, so finding nothing printed shows that the stock
    // of the whole package is checked first.
    sim->limpaChamadas();
    form->CupomAberto = false;
    form->btnBuscaPacoteClick();
    EXPECT_TRUE(itensImpressos().isEmpty());
    EXPECT_EQ(form->tblItensPacote.RecordCount(), 0);
    EXPECT_EQ(form->TotalVenda, Decimal());
}

// A service order's package is refused at its load once the order is billed (by the workshop,
// or sold by a coupon already), before anything is printed; a ready order's package is sold.
TEST_F(FrenteCaixa, AServiceOrdersPackageIsRefusedWhenTheOrderIsBilled)
{
    ajuste(QStringLiteral("chkComanda"), QStringLiteral("SIM"));
    struct Caso {
        int status;
        const char* cupom; // CUPOM_EMITIDO
        bool vende;
    };
    // Status 4 refuses the package whether or not a coupon was issued, and status 3 without a
    // coupon is sold. Package, comanda and order share one number, 21 to 23, so a single value
    // links the rows of a round.
    const QList<Caso> casos = {{4, "F", false}, {4, "T", false}, {3, "F", true}};
    int p = 20;
    for (const Caso& c : casos) {
        ++p;
        SCOPED_TRACE(p);
        sql(QStringLiteral("INSERT INTO PACOTEVENDA (NRO_PACOTE, NRO_COMANDA, COD_VEN, SUB_TOT, VLR_PRO, VLR_PAG, FORMA_PAG, TIP_VEN, NRO_OPE_LINK) "
                           "VALUES (:p, :p, 1, 10, 10, 10, 'Dinheiro', 'OS', :p)"),
            {{QStringLiteral("p"), p}});
        sql(QStringLiteral("INSERT INTO ITENSPACOTE (NRO_PACOTE, NRO_ITEM, COD_MER, APE_MER, QTD_VEN, VLR_UNI, SUB_TOT, ALIQUOTA) "
                           "VALUES (:p, 1, 1, 'ARROZ 5KG', 1, 10, 10, '01')"),
            {{QStringLiteral("p"), p}});
        sql(QStringLiteral("INSERT INTO ORDEM_SERVICO (COD_ORD, STATUS_ORD, NRO_PACOTE, CUPOM_EMITIDO) VALUES (:p, :s, :p, :c)"),
            {{QStringLiteral("p"), p}, {QStringLiteral("s"), c.status}, {QStringLiteral("c"), QLatin1String(c.cupom)}});
        ASSERT_TRUE(aplicativo->dtmCommit());
        abre();
        sim->limpaChamadas();
        // The last round ends with an open receipt and the earlier ones without. The flag is
        // cleared in all of them so that each package starts from the same state.
        form->CupomAberto = false;
        dialogs.fill(QStringLiteral("edtValor1"), QString::number(p)).click(QStringLiteral("Confirma"));
        if (!c.vende)
            dialogs.expect(vk::notas::kPacoteOrdemFaturada.arg(p).arg(p)).click(QStringLiteral("OK"));
        form->btnBuscaPacoteClick();
        EXPECT_EQ(itensImpressos().size(), c.vende ? 1 : 0) << form->status().toStdString();
        EXPECT_EQ(form->CupomAberto, c.vende);
        EXPECT_EQ(form->TotalVenda, c.vende ? Decimal(10) : Decimal());
    }
}

TEST_F(FrenteCaixa, TheNfceItemCheckDecidesWhetherTheItemIsSold)
{
    estacao(231);
    sql(QStringLiteral("INSERT INTO TRIBUTOS_PC (COD_TRIB, PC_ECF, ALIQ_PIS_V, ALIQ_COFINS_V, CFOP_ECF) VALUES (4, '01 - Tributada', 1.65, 7.6, '5.102')"));
    sql(QStringLiteral("INSERT INTO TRIBUTOS_ICM (COD_TRIB, CST, ICMS_V, BASE_ICMS, ICMS_ST) VALUES (9, '0500', 0, 100, 17)"));
    sql(QStringLiteral("UPDATE MERCADORIAS SET COD_TRI_PC = 4, COD_TRI_NFCE = 9, COD_NCM = 10063021 WHERE COD_RED = 1"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    QStringList recebidos;
    // The check is a static hook, and this replacement records the tax data it receives. It uses
    // the local list by reference, so it must not outlive the test.
    TfrmFrenteBD::testarCampoDosItens = [&](const QString& cst, int cstPc, const QString& cfop, const QString& ncm, const QString& un,
                                            const QString& servico, int cest, double icms, double pis, double cofins) {
        recebidos << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9|%10").arg(cst).arg(cstPc).arg(cfop, ncm, un, servico).arg(cest).arg(icms).arg(pis).arg(cofins);
        // The first call returns a message, which refuses the item. Later calls return an empty
        // text, which lets it through, so the same barcode typed twice shows both results.
        return recebidos.size() == 1 ? QStringLiteral("NCM sem tributação cadastrada") : QString();
    };
    struct Limpa {
        // The destructor also runs when an ASSERT leaves the test early. Without it the hook would
        // go on pointing at a list that no longer exists, and later tests would call it.
        ~Limpa() { TfrmFrenteBD::testarCampoDosItens = nullptr; }
    } limpa;
    abre();
    EXPECT_EQ(form->TipoDocumento, QStringLiteral("NFC-E"));
    dialogs.expect(QStringLiteral("1-ARROZ 5KG")).expect(QStringLiteral("NCM sem tributação cadastrada")).click(QStringLiteral("OK"));
    digita(form->edtMercadorias, QStringLiteral("7891234567"));
    EXPECT_EQ(form->TotalVenda, Decimal());
    digita(form->edtMercadorias, QStringLiteral("7891234567"));
    EXPECT_EQ(form->TotalVenda, Decimal(10));
    ASSERT_EQ(recebidos.size(), 2);
    // The values arrive cleaned up from the tables: 01 - Tributada becomes 1 and the CFOP 5.102
    // loses its point. The item has no CEST, so that place holds 0. The ST rate of 17 is not
    // passed to the check and is looked for in the row below.
    EXPECT_EQ(recebidos[0], QStringLiteral("0500|1|5102|10063021|UN|F|0|0|1.65|7.6"));
    form->tblItensPacote.First();
    EXPECT_EQ(form->tblItensPacote.FieldByName(QStringLiteral("aliq_icm_st")).AsDecimal(), Decimal(17));
}

TEST_F(FrenteCaixa, AStoredItemMovesTheStockAndItsLog)
{
    abre();
    form->edtCliente->setText(QStringLiteral("MARIA"));
    form->LoadMercadoria(1, 123, false, QString(), QDate(2026, 12, 14), Decimal::parse(QStringLiteral("2.5")), 0);
    ASSERT_TRUE(aplicativo->dtmCommit());
    // Both stock columns drop by the 2.5 sold, from 100 to 97.5, and the movement leaves one row
    // in LOGESTOQUE.
    EXPECT_EQ(linhas(QStringLiteral("SELECT QTD_EST, QTD_EST_2 FROM MERCADORIAS WHERE COD_RED = 1")), QStringList{QStringLiteral("97.5|97.5")});
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM LOGESTOQUE WHERE COD_MER = 1")).toInt(), 1);
}

} // namespace

namespace {

// The typed text matches no product, and leaving the dialog without a choice must have no effect
// on the sale. The box is emptied so that the next scan does not join on to the old text.
TEST_F(FrenteCaixa, AnUnknownBarcodeOpensTheProductSearch)
{
    abre();
    // The search window, left without a choice (or the message of a search that failed).
    dialogs.respond([](QDialog&) { return int(QDialog::Rejected); });
    digita(form->edtMercadorias, QStringLiteral("SABAO"));
    EXPECT_TRUE(itensImpressos().isEmpty());
    EXPECT_FALSE(form->CupomAberto);
    EXPECT_TRUE(form->edtMercadorias->text().isEmpty());
}

} // namespace

namespace {

TEST_F(FrenteCaixa, APreSaleOfACustomerWithADiscountPrintsTheDiscountedPrices)
{
    ajuste(QStringLiteral("chkComanda"), QStringLiteral("SIM"));
    // Customers are kept in a database of their own, which needs its own connection and commit.
    // The discount of 10 percent is read from there and is not stored in the package.
    receber->dtmConectBanco(true);
    vk::db::Query(receber->mainDb, QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, TIPOCLI, CPF, DESCONTO) "
                                                  "VALUES (12, 'MARIA', 'A', 'F', '111.444.777-35', 10)"), {})
        .ExecSQL();
    ASSERT_TRUE(receber->dtmReceberCommit());
    sql(QStringLiteral("INSERT INTO PACOTEVENDA (NRO_PACOTE, NRO_COMANDA, COD_VEN, COD_CLI, SUB_TOT, VLR_PRO, VLR_PAG, FORMA_PAG) "
                       "VALUES (8, 80, 1, 12, 20, 20, 20, 'Dinheiro')"));
    sql(QStringLiteral("INSERT INTO ITENSPACOTE (NRO_PACOTE, NRO_ITEM, COD_MER, APE_MER, QTD_VEN, VLR_UNI, SUB_TOT, ALIQUOTA) "
                       "VALUES (8, 1, 1, 'ARROZ 5KG', 2, 10, 20, '01')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    abre();
    digita(form->edtMercadorias, QStringLiteral("123")); // an item sold before the pre-sale stays as it was
    dialogs.fill(QStringLiteral("edtValor1"), QStringLiteral("80")).click(QStringLiteral("Confirma"));
    form->btnBuscaPacoteClick();
    ASSERT_EQ(itensImpressos().size(), 2);
    // The item at index 1 is the one from the package: 10 less 10 percent is 9, sent as 9000 with
    // three implied decimals.
    EXPECT_EQ(itensImpressos()[1].value(6).trimmed(), QStringLiteral("9000"));
    EXPECT_EQ(form->edtCliente->text(), QStringLiteral("MARIA"));
    EXPECT_EQ(form->edtCpf->text(), QStringLiteral("111.444.777-35"));
    // Two units at 9 make 18, and the item sold before at its full 10 brings the total to 28.
    // Discounting that item too would give 27.
    EXPECT_EQ(form->TotalVenda, Decimal(28));
    // The payment panel opens on the whole receipt.
    EXPECT_TRUE(form->PanelFec->isVisible());
    EXPECT_EQ(form->TotalFechamento, Decimal(28));
}


// Every box of the window with the table of bad input (emoji, letters outside the databases'
// set, 10,000 characters, quotes, 70,000 bytes, typed and pasted): none stays, each is said in
// Portuguese, and no message holds the engine's words or a statement.
TEST_F(FrenteCaixa, BadInputInEveryBoxIsRefusedAndSaid)
{
    abre();
    const vk::test::ResultadoCaixas r = vk::test::colaEmTodas(*form);
    // With no box visited the list of failures would be empty as well, so this check keeps the
    // next one from passing without having tested anything.
    EXPECT_GE(r.caixas, 1);
    EXPECT_TRUE(r.falhas.isEmpty()) << r.falhas.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(r.mensagens.isEmpty()); // each refusal is said
    EXPECT_TRUE(itensImpressos().isEmpty());
}

} // namespace
