// The sales order form: items read by bar code, scale label and typed value, the payment dialog's
// close, the store of the order with its payment rows in one operation (nothing kept, the order
// still on screen, when it fails), a comanda's second batch, the discount allowance and the
// customer required by the settings.
#include "PedidoFixture.h"

#include <tests/support/FalhaCommit.h>

#include <base/frmfuncvkq.h>
#include <core/rules/PacoteVenda.h>
#include <data/Operacao.h>
#include <sales/orders/frm_pdv_CancelaItem.h>

#include <QTreeWidget>

#include <QDoubleSpinBox>

#include <QLabel>

namespace {

using namespace vk::literals;
using vk::Decimal;

// Drives the sales order form through its own fields, keys and dialogs, then compares the form's
// counters, the text of its panel and the rows left in the test databases. Settings are written
// before abre opens the form, le enters one item, and fecha runs the payment dialog with one
// function acting inside it and an optional second one queueing the dialogs expected around it. An
// answer to a dialog has to be queued before the key or call that opens it. Stored rows are read
// back as text with the columns joined by a bar, so a whole row is compared at once.
class PedidoVenda : public vk::test::PedidoFixture {};

TEST_F(PedidoVenda, AnOrderTypedAtTheCounterIsStoredWithItsPaymentRows)
{
    auto& f = abre();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Pedido de venda"));
    EXPECT_EQ(f.edtVendedor->currentText(), QStringLiteral("ANA PAULA"));
    le(QStringLiteral("7891000100103"));
    le(QStringLiteral("7891000300301"));
    EXPECT_EQ(f.NumeroItens, 2);
    // 24.90 for product 1 and 9.99 for product 3.
    EXPECT_EQ(f.TotalProdutos, 34.89_dec);
    EXPECT_TRUE(f.memoPainel->toPlainText().contains(QStringLiteral("001-7891000100103 - ARROZ TIPO 1 5KG")));
    EXPECT_TRUE(f.memoPainel->toPlainText().contains(QStringLiteral("1,0 UN")));
    fecha([](Tfrm_PDV_Fechamento& p) {
        EXPECT_EQ(p.windowTitle(), QStringLiteral("Fechamento Pedido de venda"));
        EXPECT_EQ(p.edtSubtotal->text(), QStringLiteral("34,89"));
        // The first argument is a position counted from 0, while FOR_COD counts from 1: position 1
        // is stored below as form 2 with 30, and form 1 takes the remaining 4.89.
        p.defineValorForma(1, 30_dec); // card 30, the rest in cash
        // The name carries an accent and an apostrophe on purpose. The row holds JosE D'Avila: the
        // accents are gone, and the apostrophe neither breaks the insert nor is lost.
        p.edtCliente->setText(QStringLiteral("José D'Ávila"));
        QTest::keyClick(p.edtObs1, Qt::Key_F9);
    });
    EXPECT_EQ(f.NumeroItens, 0) << "the form is reset after the store";
    EXPECT_GT(f.UltimoPacote, 0);
    // COALESCE turns a null TIP_VEN into a dash, so the expected text shows that an order leaves
    // that column null.
    EXPECT_EQ(linhas(QStringLiteral("SELECT COALESCE(TIP_VEN, '-'), CONDICIONAL, FORMA_PAG, FLAG_PCTE, VLR_PRO, SUB_TOT, VLR_PAG, NOM_CLI, OPERADOR, NRO_TAB "
                                    "FROM PACOTEVENDA")),
              QStringList{QStringLiteral("-|F|Pacote|Pn$|34.89|34.89|34.89|JosE D'Avila|ANA PAULA|1")});
    // Item numbers follow the order of reading, starting at 1, and are independent of the product
    // codes 1 and 3.
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_ITEM, COD_MER, QTD_VEN, VLR_UNI, SUB_TOT FROM ITENSPACOTE ORDER BY NRO_ITEM")),
              (QStringList{QStringLiteral("1|1|1|24.9|24.9"), QStringLiteral("2|3|1|9.99|9.99")}));
    // Only forms that hold an amount get a row: the two unused ones leave nothing, and 4.89 + 30
    // gives back the 34.89 of the header.
    EXPECT_EQ(linhas(QStringLiteral("SELECT FOR_COD, VLR_PAGO, FOR_PARCELADA FROM FORMAPAGAMENTO_PDV WHERE MODELO_DOC = 'pacote' ORDER BY FOR_COD")),
              (QStringList{QStringLiteral("1|4.89|N"), QStringLiteral("2|30|N")}));
}

TEST_F(PedidoVenda, LabelsAndTypedValuesFindTheirProductAndQuantity)
{
    ajuste(QStringLiteral("chkVende_CB_Balanca"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("chkQtd"), QStringLiteral("SIM")); // stops in the quantity: the row stays open to be read
    struct Caso {
        const char* texto;
        int produto;
        Decimal quantidade;
    };
    // In the label the price 01550 stands before the last digit, and 15.50 / 10.00 gives 1.55. The
    // xx between code and price shows that those two positions need not be digits. The fourth text
    // is 7891000300301 with two zeros in front and one digit behind.
    const Caso casos[] = {
        {"20123xx015507", 2, 1.55_dec},       // scale label: code 0123, 15.50 at 10.00
        {"123/1550", 2, 1.55_dec},            // code and value
        {"000123", 2, 1_dec},                 // leading zeros not in the register
        {"0078910003003011", 3, 1_dec},       // the check digit dropped
        {"07891000300301", 3, 1_dec},         // one leading zero
    };
    auto& f = abre();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        // Clears the previous case, so that the row read below can only come from this text.
        f.ZeraItens();
        f.edtMercadorias->setText(QLatin1String(c.texto));
        f.BuscaNomeBarras();
        // The fields below are read from the row still being entered. If the form had already
        // posted it, the checks would look at a row in another state, so the test stops here.
        ASSERT_NE(f.tblItensPacote.State(), vk::db::DataSetState::Browse);
        EXPECT_EQ(f.tblItensPacote.FieldByName(QStringLiteral("cod_MEr")).AsInteger(), c.produto);
        EXPECT_EQ(f.tblItensPacote.FieldByName(QStringLiteral("qtd_ven")).AsDecimal(), c.quantidade);
    }
    // Not a label: the product search opens (and is left).
    f.ZeraItens();
    // False tells the caller that the text is neither a label nor a code with a value.
    EXPECT_FALSE(f.MercadoriaBalanca(QStringLiteral("ABCDEF")));
    // A code and value that is no number is refused with a message.
    dialogs.expect(QStringLiteral("12a")).accept();
    // True although the entry is refused: the slash makes it a code with a value, so the result
    // says that the text was dealt with, not that a product was found.
    EXPECT_TRUE(f.MercadoriaBalanca(QStringLiteral("12a/155")));
}

TEST_F(PedidoVenda, PriceLevelsPromotionCustomerDiscountAndQuantities)
{
    receber->dtmConectBanco(true);
    rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, DESCONTO, COD_VEN) VALUES (7, 'MARIA', 'A', 10, 1)"));
    // Customers are written through receber, which has a commit of its own; the commit of
    // aplicativo further down does not stand in for it.
    ASSERT_TRUE(receber->dtmReceberCommit());
    auto& f = abre();
    f.NivelPreco(2);
    le(QStringLiteral("7891000100103"));
    // 11.11 is the level 2 price of product 1, whose level 1 price is 24.90.
    EXPECT_EQ(f.tblItensPacote.FieldByName(QStringLiteral("vlr_uni")).AsDecimal(), 11.11_dec);
    f.NivelPreco(1);
    // The customer's 10 % turns 9.99 into 8.99.
    f.PercentualDesconto = 10_dec;
    // 9.99 less 10 % is 8.991, rounded to 8.99.
    le(QStringLiteral("7891000300301"));
    // The items read before stay in the table, so the cursor has to go to the newest row before
    // its fields are read.
    f.tblItensPacote.Last();
    EXPECT_EQ(f.tblItensPacote.FieldByName(QStringLiteral("vlr_uni")).AsDecimal(), 8.99_dec);
    EXPECT_EQ(f.tblItensPacote.FieldByName(QStringLiteral("nro_Tab")).AsInteger(), 1);
    // Level 3 is the minimum price; a promotional price stands for any level as level 4.
    f.PercentualDesconto = Decimal();
    // The discount was put back to zero just before; otherwise the price read next would not be
    // the bare minimum of 20.
    f.NivelPreco(3);
    le(QStringLiteral("7891000100103"));
    f.tblItensPacote.Last();
    EXPECT_EQ(f.tblItensPacote.FieldByName(QStringLiteral("vlr_uni")).AsDecimal(), 20_dec);
    EXPECT_EQ(f.tblItensPacote.FieldByName(QStringLiteral("nro_Tab")).AsInteger(), 3);
    sql(QStringLiteral("UPDATE MERCADORIAS SET VLR_PROMO = 7.77, CTRL_PER_PROMO = 'N' WHERE COD_RED = 3"));
    // The new price is committed before the next reading looks the product up.
    ASSERT_TRUE(aplicativo->dtmCommit());
    f.NivelPreco(1);
    le(QStringLiteral("7891000300301"));
    f.tblItensPacote.Last();
    EXPECT_EQ(f.tblItensPacote.FieldByName(QStringLiteral("vlr_uni")).AsDecimal(), 7.77_dec);
    // The row records level 4 while the form stays at level 1, as its label shows next: a
    // promotion changes the level of the item, not the one chosen for the following items.
    EXPECT_EQ(f.tblItensPacote.FieldByName(QStringLiteral("nro_Tab")).AsInteger(), 4);
    EXPECT_EQ(f.lblpreco->text(), QStringLiteral("1 - Valor de venda"));
}

TEST_F(PedidoVenda, F8TakesTheQuantityAndRefusesWhatIsNoNumber)
{
    auto& f = abre();
    struct Caso {
        const char* texto;
        const char* mensagem; // empty: taken
    } const casos[] = {{"1,5", ""}, {"abc", "Quantidade inválida"}, {"-2", "Quantidade inválida"}, {"0", "Quantidade inválida"},
                       {"1000000", "Quantidade não suportada."}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        f.ZeraItens();
        // Only a refused text has a message to answer; for a taken one nothing is queued.
        if (*c.mensagem) dialogs.expect(QString::fromUtf8(c.mensagem)).accept();
        QTest::keyClicks(f.edtMercadorias, QString::fromUtf8(c.texto));
        QTest::keyClick(f.edtMercadorias, Qt::Key_F8);
        // The field is emptied whether the quantity was taken or refused, so the next bar code
        // never lands behind leftover text.
        EXPECT_TRUE(f.edtMercadorias->text().isEmpty());
    }
    // Drops whatever the cases above left in the form, so that the 1,5 typed next is the only
    // quantity in play.
    f.ZeraItens();
    QTest::keyClicks(f.edtMercadorias, QStringLiteral("1,5"));
    QTest::keyClick(f.edtMercadorias, Qt::Key_F8);
    le(QStringLiteral("7891000300301"));
    // A fractional quantity is shown with three decimals, where a whole one shows a single
    // decimal, as in 1,0 UN.
    EXPECT_TRUE(f.memoPainel->toPlainText().contains(QStringLiteral("1,500 UN"))) << f.memoPainel->toPlainText().toStdString();
    // 1.5 × 9.99 is 14.985, exactly halfway between two cents. The expected total therefore goes
    // through ArredondaCasas instead of fixing one of the two by hand.
    EXPECT_EQ(f.TotalProdutos, ArredondaCasas(2, 1.5_dec * 9.99_dec));
}

TEST_F(PedidoVenda, F5CancelsTheItemUnderTheCursorAndEscLeavesTheTable)
{
    auto& f = abre();
    le(QStringLiteral("7891000100103"));
    le(QStringLiteral("7891000300301"));
    // The key closes the dialog by itself, and respond hands back the result it then holds. Escape
    // must leave both items in place.
    dialogs.inspect([](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }).respond([](QDialog& d) { return d.result(); });
    QTest::keyClick(f.edtMercadorias, Qt::Key_F5);
    EXPECT_EQ(f.NumeroItens, 2);
    dialogs.inspect([](QDialog& d) {
        // The cast holds only because F5 opens this dialog and no other one comes first.
        auto& c = static_cast<Tfrm_pdv_CancelaItem&>(d);
        // Two items fall in the lowest step of the heights checked at the end of the test.
        EXPECT_EQ(c.height(), 400);
        // The cursor is placed on the first item explicitly, so Enter cancels the rice whatever
        // row the dialog starts on.
        c.dtsItens->First();
        QTest::keyClick(c.grid_Produtos, Qt::Key_Return);
    }).respond([](QDialog& d) { return d.result(); });
    QTest::keyClick(f.edtMercadorias, Qt::Key_F5);
    EXPECT_EQ(f.NumeroItens, 1);
    // 34.89 less the cancelled 24.90.
    EXPECT_EQ(f.TotalProdutos, 9.99_dec);
    EXPECT_TRUE(f.memoPainel->toPlainText().contains(QStringLiteral("Cancelado: 001 - ARROZ TIPO 1 5KG")));
    // The pairs sit on both sides of each step: up to 15 items 400, then 100 more for every five
    // items begun, so 16 to 20 give 500 and 21 to 25 give 600.
    for (const auto& [itens, altura] : {std::pair{15, 400}, {16, 500}, {20, 500}, {21, 600}, {25, 600}, {26, 700}})
        EXPECT_EQ(Tfrm_pdv_CancelaItem::alturaETopo(itens).first, altura) << itens;
}

TEST_F(PedidoVenda, AFailedStoreKeepsTheOrderOnScreenAndNothingInTheDatabases)
{
    ajuste(QStringLiteral("chkVerNumeroPctVda"), QStringLiteral("SIM"));
    // With this setting a stored order may ask whether to print. Here the failure message is the
    // only dialog queued, as nothing was stored to print.
    ajuste(QStringLiteral("chkImp_pacote"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("chkCadAutoPDV"), QStringLiteral("SIM"));
    auto& f = abre();
    le(QStringLiteral("7891000100103"));
    // The refusal is set up only after the form is open and the item read, so the close is what
    // meets it.
    vk::test::preparaFalhaCommit(*aplicativo);
    vk::test::recusaCommits(*aplicativo);
    fecha(
        [](Tfrm_PDV_Fechamento& p) {
            p.edtCpfCnpj->setText(QStringLiteral("123.456.789-09"));
            // A customer not in the register, given with a document, so that the close has a new
            // customer it could write as well.
            p.edtCliente->setText(QStringLiteral("NOVO CLIENTE"));
            QTest::keyClick(p.edtObs1, Qt::Key_F9);
        },
        [&] { dialogs.expect(QStringLiteral("Transação não efetuada")).accept(); });
    // Commits are accepted again before the tables are counted.
    vk::test::aceitaCommits(*aplicativo);
    EXPECT_EQ(f.NumeroItens, 1) << "the order stays on screen";
    // Header, items and payment rows are counted separately, since a partial store could leave any
    // one of them behind.
    for (const char* t : {"PACOTEVENDA", "ITENSPACOTE", "FORMAPAGAMENTO_PDV"})
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t))).toInt(), 0) << t;
    // The refusal was placed on aplicativo only. Zero customers in the other database shows that a
    // failure in one keeps the other from retaining its part.
    EXPECT_EQ(rec(QStringLiteral("SELECT COUNT(*) FROM CLIENTES")).toInt(), 0);
}

TEST_F(PedidoVenda, TheDiscountAllowanceAsksThePasswordAndFailsClosed)
{
    ajuste(QStringLiteral("chkSenhaVdBaixoMin"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("edtSenhaVdBaixoMin"), QStringLiteral("1234"));
    auto& f = abre();
    le(QStringLiteral("7891000100103")); // 24.90 over a minimum of 20.00: 4.90 of allowance
    // Only queues what will be done in the next payment dialog; the dialog itself opens with the
    // F4 sent afterwards, so this has to be called first.
    const auto desconto = [&](Decimal valor) {
        dialogs.inspect([valor](QDialog& d) {
            auto& p = static_cast<Tfrm_PDV_Fechamento&>(d);
            // Entry 1 of the list is the discount: the amount ends up in VLR_DES below.
            p.edtDescAcres->setCurrentIndex(1);
            // The field expects a decimal comma, while toString writes a point.
            p.edtVlr_D_A->setText(valor.toString().replace(QLatin1Char('.'), QLatin1Char(',')));
            // Setting the text from code moves no focus, so the handler is called by hand to bring
            // the amount into the totals before F9.
            p.edtValorExit();
            QTest::keyClick(p.edtObs1, Qt::Key_F9);
        }).respond([](QDialog& d) { return d.result(); });
    };
    // 5.00 is ten cents over the allowance of 4.90.
    desconto(5_dec);
    dialogs.expect(QStringLiteral("Desconto informado supera os valores mínimos permitido.")).accept();
    dialogs.expect(QStringLiteral("")).reject(); // the password cancelled
    QTest::keyClick(f.edtMercadorias, Qt::Key_F4);
    // Cancelling the password refuses the discount and the whole close: no header is written and
    // the item stays in the form.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM PACOTEVENDA")).toInt(), 0);
    EXPECT_EQ(f.NumeroItens, 1);
    desconto(4.90_dec); // within the allowance: no password
    QTest::keyClick(f.edtMercadorias, Qt::Key_F4);
    // 24.90 - 4.90 leaves exactly the minimum of 20.00, so a discount equal to the allowance still
    // passes.
    EXPECT_EQ(linhas(QStringLiteral("SELECT VLR_DES, SUB_TOT FROM PACOTEVENDA")), QStringList{QStringLiteral("4.9|20")});
}

TEST_F(PedidoVenda, TheCustomerRequiredIsMetByAComandaAndASecondBatchGrowsItsPackage)
{
    ajuste(QStringLiteral("chkCliente"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("chkComanda"), QStringLiteral("SIM"));
    // Two open packages share comanda 44, so the test also shows which one grows: the lower
    // number, 20.
    for (int n : {20, 21}) {
        sql(QStringLiteral("INSERT INTO PACOTEVENDA (NRO_PACOTE, NRO_CX, NRO_COMANDA, SUB_TOT, VLR_PRO, VLR_PAG, VLR_FRETE, COD_CLI) "
                           "VALUES (:n, 0, 44, 10, 10, 10, 5, 0)"), {{"n", n}});
        // The stored item has number 3 and not 1, so that a new number taken from the count of
        // rows would show up as wrong.
        sql(QStringLiteral("INSERT INTO ITENSPACOTE (NRO_PACOTE, NRO_CX, NRO_ITEM, COD_MER, SUB_TOT, QTD_VEN, VLR_UNI) VALUES (:n, 0, 3, 1, 10, 1, 10)"), {{"n", n}});
    }
    ASSERT_TRUE(aplicativo->dtmCommit());
    // The form asks for the comanda while it opens, so the answer is queued before abre.
    dialogs.expect(QStringLiteral("Número da Comanda")).inspect([](QDialog& d) {
        d.findChild<QDoubleSpinBox*>(QStringLiteral("edtValor1"))->setValue(44);
    }).click(QStringLiteral("Confirma"));
    auto& f = abre();
    EXPECT_EQ(f.Comanda, 44);
    EXPECT_TRUE(f.memoPainel->toPlainText().contains(QStringLiteral("Comanda: 44 ( Itens ja lançados )")));
    le(QStringLiteral("7891000300301"));
    fecha(
        [](Tfrm_PDV_Fechamento& p) {
            EXPECT_EQ(p.NroPacoteComanda, 20);
            EXPECT_TRUE(p.ComandaLocalizada);
            // The customer is left empty although chkCliente is on; the comanda found is enough
            // for F9 to close.
            p.edtCliente->clear();
            QTest::keyClick(p.edtObs1, Qt::Key_F9);
        },
        [&] { dialogs.expect(QStringLiteral("Número da Comanda")).reject(); }); // the next order's question
    // Package 20 grows from 10 to 19.99 in all three amounts. Its freight of 5 becomes the 0 of
    // this close, while package 21 keeps its row unchanged.
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_PACOTE, SUB_TOT, VLR_PRO, VLR_PAG, VLR_FRETE FROM PACOTEVENDA ORDER BY 1")),
              (QStringList{QStringLiteral("20|19.99|19.99|19.99|0"), QStringLiteral("21|10|10|10|5")}));
    // The new item continues after the stored 3 as number 4 and goes to package 20 only.
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_PACOTE, NRO_ITEM, COD_MER FROM ITENSPACOTE ORDER BY 1, 2")),
              (QStringList{QStringLiteral("20|3|1"), QStringLiteral("20|4|3"), QStringLiteral("21|3|1")}));
}

TEST_F(PedidoVenda, ThePaymentDialogsChecksOnEveryConfirmingPath)
{
    abre();
    le(QStringLiteral("7891000100103"));
    // Without the salesperson neither F9 nor Enter on the last field closes.
    fecha(
        [](Tfrm_PDV_Fechamento& p) {
        // Index -1 leaves the list without a choice.
        p.edtVendedor->setCurrentIndex(-1);
        EXPECT_FALSE(p.fechaConfirmado());
        // Each fault is undone before the next one is set, so that every refusal has one cause of
        // its own.
        p.edtVendedor->setCurrentIndex(0);
        // A term form without customer.
        p.defineValorForma(2, 10_dec);
        EXPECT_FALSE(p.fechaConfirmado());
        p.defineValorForma(2, 0_dec);
        // Two card forms.
        p.defineValorForma(1, 10_dec);
        p.defineValorForma(3, 10_dec);
        // Positions 1 and 3 are the two card forms; either one alone would not raise this message.
        EXPECT_FALSE(p.fechaConfirmado());
        // Leaves without confirming, so no package may exist at the end.
        p.reject();
    },
        [&] {
            dialogs.expect(QStringLiteral("Vendedor não informado")).accept();
            dialogs.expect(QStringLiteral("Cliente deve ser informado para forma de pagamento parcelada.")).accept();
            dialogs.expect(QStringLiteral("mais de uma forma de pagamento com cartão TEF")).accept();
        });
    EXPECT_TRUE(dialogs.shown().join(QLatin1Char('\n')).contains(QStringLiteral("Vendedor não informado")));
    EXPECT_TRUE(dialogs.shown().join(QLatin1Char('\n')).contains(QStringLiteral("Cliente deve ser informado para forma de pagamento parcelada.")));
    EXPECT_TRUE(dialogs.shown().join(QLatin1Char('\n')).contains(QStringLiteral("mais de uma forma de pagamento com cartão TEF")));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM PACOTEVENDA")).toInt(), 0);
}

// The side panel of quick access: the form's own keys and price levels (the level renamed by the
// settings), beside the item entry; a register entry goes to the main menu's door.
TEST_F(PedidoVenda, TheSidePanelRunsTheFormsKeysAndChoosesThePriceLevel)
{
    ajuste(QStringLiteral("edtVenda2"), QStringLiteral("ATACADO"));
    int menu = 0;
    // The handler keeps a reference to the local counter, which is why it is removed at the end of
    // the test: a later call would write to a variable that no longer exists.
    uteis->chamaMenuPrincipal = [&](int id, const QString&) { menu = id; };
    auto& f = abre();
    auto* painel = f.findChild<QFrame*>(QStringLiteral("pnlAcessoBase"));
    auto* arvore = f.findChild<QTreeWidget*>(QStringLiteral("treeAcessoRapido"));
    ASSERT_TRUE(painel && arvore);
    EXPECT_TRUE(painel->isVisible());
    // mapTo gives the field's position inside the form, however deeply it is nested.
    EXPECT_LT(painel->geometry().right(), f.edtMercadorias->mapTo(&f, QPoint()).x()) << "the panel stands left of the item entry";
    QStringList entradas;
    for (int i = 0; i < arvore->topLevelItemCount(); ++i) entradas << arvore->topLevelItem(i)->text(0);
    EXPECT_EQ(entradas, (QStringList{QStringLiteral("Produtos"), QStringLiteral("F3 Consultar cliente"), QStringLiteral("F4 Fechar pagamento"),
                                     QStringLiteral("F5 Cancelar item"), QStringLiteral("F7 Consultar produtos"),
                                     QStringLiteral("F8 Multiplicar quantidade"), QStringLiteral("F10 Sair"), QStringLiteral("1 - Valor de venda"),
                                     QStringLiteral("ATACADO"), QString::fromUtf8("3 - Valor de venda mínimo")}));
    const auto clica = [&](const QString& texto) {
        const auto achados = arvore->findItems(texto, Qt::MatchExactly);
        // Exactly one match is required, which also makes the call to first() below valid.
        ASSERT_EQ(achados.size(), 1) << texto.toStdString();
        // visualItemRect is in viewport coordinates, so the click has to go to the viewport and
        // not to the tree.
        QTest::mouseClick(arvore->viewport(), Qt::LeftButton, {}, arvore->visualItemRect(achados.first()).center());
    };
    clica(QStringLiteral("ATACADO"));
    // The label puts the level number before the name from the settings, which the panel entry
    // shows without it.
    EXPECT_EQ(f.lblpreco->text(), QStringLiteral("2 - ATACADO"));
    clica(QString::fromUtf8("3 - Valor de venda mínimo"));
    EXPECT_TRUE(f.lblpreco->text().startsWith(QStringLiteral("3 - ")));
    clica(QStringLiteral("F7 Consultar produtos"));
    EXPECT_TRUE(f.ConsultaPreco);
    // The same entry switches the price query on and then off again.
    clica(QStringLiteral("F7 Consultar produtos"));
    EXPECT_FALSE(f.ConsultaPreco);
    EXPECT_EQ(menu, 0) << "the form's own entries never reach the main menu";
    clica(QStringLiteral("Produtos"));
    EXPECT_EQ(menu, 1);
    uteis->chamaMenuPrincipal = nullptr;
}

// The offer to e-mail the printed document is the approval's: an order printed on the graphic
// layout with the setting on asks nothing more; an approval asks, and Cancela sends nothing.
TEST_F(PedidoVenda, OnlyAnApprovalOffersItsPrintedDocumentByEmail)
{
    for (const char* chave : {"chkImp_pacote", "chkEnviaEmail_Cond"}) ajuste(QLatin1String(chave), QStringLiteral("SIM"));
    ajuste(QStringLiteral("edtModeloPacoteVda"), QStringLiteral("08 - Modelo Grafico - A4"));
    auto& f = abre();
    QStringList jobs;
    // Takes the place of the real sending: each job is kept as operation, blank and parameters,
    // and true reports it as accepted.
    f.impressor().enviaJob = [&](const QString& job, const QString& op) {
        jobs << op + QLatin1Char(' ') + job;
        return true;
    };
    le(QStringLiteral("7891000300301"));
    fecha([](Tfrm_PDV_Fechamento& p) { QTest::keyClick(p.edtObs1, Qt::Key_F9); },
          [&] { dialogs.expect(QStringLiteral("Imprimir pedido de venda ?")).click(QStringLiteral("Confirma")); });
    // The number of the stored order outlives the reset of the form, so it can still be used here.
    const int pedido = f.UltimoPacote;
    ASSERT_GT(pedido, 0);
    EXPECT_EQ(jobs, QStringList{QStringLiteral("cond_print COND=%1^MODELO=PACOTE^PRINT_VALOR=SIM").arg(pedido)});
    EXPECT_FALSE(dialogs.shown().join(QLatin1Char('\n')).contains(QStringLiteral("Enviar email")));

    // An approval without values printed (text layout on model 3: nothing printed, only the offer).
    Operacao op(contexto());
    // The approval is written directly through the package rules, without the form, in an
    // operation of its own.
    vk::pacote::Cabecalho c;
    // The number is drawn inside the same operation that stores the package.
    c.numero = vk::pacote::novoNumero(op.aplicativo());
    c.data = QDate::currentDate();
    c.tipo = vk::pacote::tipoCondicional();
    c.flag = vk::pacote::flagPacote(false, false, false);
    c.vendedor = 1;
    c.nome = QStringLiteral("JOSE DA SILVA");
    vk::pacote::Item it;
    it.numero = 1;
    it.produto = 3;
    it.quantidade = 1_dec;
    // One unit of one item, so price, subtotal, products, total and payment are all the same 9.99.
    it.unitario = it.subtotal = c.produtos = c.subtotal = c.pago = 9.99_dec;
    vk::pacote::gravaPacote(op.aplicativo(), c, {it}, {{1, 9.99_dec}}, QStringLiteral("condicional"));
    // The printing below reads the package back from the database, so it has to be committed
    // first.
    ASSERT_TRUE(op.commit());
    const bool valores = f.impressor().documento(c.numero, QStringLiteral("Condicional"), QStringLiteral("n")).valores;
    EXPECT_FALSE(valores) << "the flag says: values not printed";
    // Forgets the print job of the order, leaving only what the approval causes.
    jobs.clear();
    dialogs.expect(QStringLiteral("Enviar email para o cliente ?")).click(QStringLiteral("Cancela"));
    // Declining the e-mail is no failure: the call still returns true, and no job is sent.
    EXPECT_TRUE(f.impressor().PrintCondicional_Local(c.numero, 3, QStringLiteral("n"), QStringLiteral("Condicional"), {}));
    EXPECT_TRUE(jobs.isEmpty());
    dialogs.expect(QStringLiteral("Enviar email para o cliente ?")).click(QStringLiteral("Confirma"));
    EXPECT_TRUE(f.impressor().PrintCondicional_Local(c.numero, 3, QStringLiteral("n"), QStringLiteral("Condicional"), {}));
    QStringList esperados{QStringLiteral("cond_email COND=%1^MODELO=CONDICIONAL^PRINT_VALOR=SIM").arg(c.numero)};
    // As the approval is flagged without values, a second job follows with PRINT_VALOR=NAO, so one
    // confirmation sends two jobs in this order.
    if (!valores) esperados << QStringLiteral("cond_email COND=%1^MODELO=CONDICIONAL^PRINT_VALOR=NAO").arg(c.numero);
    EXPECT_EQ(jobs, esperados);
    // A return printed the same way asks nothing.
    EXPECT_TRUE(f.impressor().PrintCondicional_Local(c.numero, 3, QStringLiteral("n"), QStringLiteral("Devolucao"), {}));
    // Still the two jobs of the approval: the return added none.
    EXPECT_EQ(jobs, esperados);
}

} // namespace
