// The billing screen of goods on approval and its closing dialog: a customer's open approvals and
// returns are marked and billed together (at most 8), the closing nets addition and discount and
// refuses what cannot be closed, the titles of a term sale, and a failed billing keeps the list
// and its marks with nothing written.
#include "CondicionalFixture.h"

#include <tests/support/FalhaCommit.h>

#include <sales/orders/frmFaturarCondicional.h>
#include <sales/orders/frmFechamento.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

using namespace vk::literals;
namespace cond = vk::condicional;

// Tests billing through the screen and its closing dialog, with the results read from the grid and
// the database. A test first stores documents with grava, then abre() lists those of customer 7,
// marca or marcaTodos ticks them, and fatura() presses the button with a script for the closing
// dialog. What the dialog confirms ends in the sales tables, the cash history or the receivables.
// Documents have to be stored before abre(), since the rows are expected right after it.
class FaturarJanela : public vk::test::CondicionalFixture {
protected:
    void SetUp() override
    {
        CondicionalFixture::SetUp();
        if (HasFatalFailure()) return;
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO) VALUES (7, 'MARIA SOUZA', 'A')"));
        // An inactive customer, used to show that an existing code can still be refused.
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO) VALUES (8, 'JOAO INATIVO', 'I')"));
        ASSERT_TRUE(receber->dtmReceberCommit());
    }
    TfrmFaturarCondicional& abre()
    {
        form = std::make_unique<TfrmFaturarCondicional>(contexto());
        form->show();
        // Typed as keys, so the box's own input rules apply, and then looked up with the button.
        QTest::keyClicks(form->edtCodigoCliente, QStringLiteral("7"));
        form->btnSelecionarClick();
        return *form;
    }
    // The closing dialog worked by `passo`, which confirms or cancels it.
    void fatura(const std::function<void(TfrmFechamento&)>& passo)
    {
        // The dialog's answer is whatever result `passo` left in it, so `passo` has to confirm or
        // cancel. The script is queued before the button is pressed; boxes that appear before the
        // closing dialog have to be expected before calling fatura().
        dialogs.inspect([passo](QDialog& d) { passo(static_cast<TfrmFechamento&>(d)); }).respond([](QDialog& d) { return d.result(); });
        form->btnFaturarClick();
    }
    // Sends real keys because setText would bypass the validator that drops unwanted characters.
    // No focus change follows, so editingFinished is emitted by hand to have the dialog
    // recalculate.
    static void digita(QLineEdit* e, const QString& texto)
    {
        e->clear();
        e->setFocus();
        QTest::keyClicks(e, texto);
        emit e->editingFinished();
    }
    std::unique_ptr<TfrmFaturarCondicional> form;
};

TEST_F(FaturarJanela, ASaleLessAReturnIsBilledInCashAndLeavesTheList)
{
    const int venda = grava(documento(false, {item(1, 1_dec, 150_dec)}));
    const int devolucao = grava(documento(true, {item(2, 1_dec, 50_dec)}));
    auto& f = abre();
    ASSERT_TRUE(f.pnlPacotes->isVisible());
    ASSERT_EQ(f.GridC->rowCount(), 2);
    EXPECT_EQ(f.GridC->item(0, 3)->text(), QStringLiteral("150,00"));
    EXPECT_EQ(f.GridC->item(1, 4)->text(), QStringLiteral("Devolução"));
    // One row of items although two documents are listed: the lower grid does not add the
    // documents' items together.
    EXPECT_EQ(f.GridI->rowCount(), 1);
    f.marcaTodos(true);
    fatura([&](TfrmFechamento& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Fechamento"));
        // The return counts against the sale: 150.00 - 50.00 = 100.00. The title lists the number
        // of each document, followed by a slash.
        EXPECT_EQ(d.lblTotal->text(), QStringLiteral("R$ 100,00"));
        EXPECT_EQ(d.edtTitulo->text(), QStringLiteral("%1/%2/").arg(venda).arg(devolucao));
        EXPECT_EQ(d.cmbForma->currentText(), QStringLiteral("Dinheiro"));
        d.btnConfirmarClick();
    });
    EXPECT_EQ(f.GridC->rowCount(), 0);
    EXPECT_EQ(estoque(1), QStringLiteral("49"));
    EXPECT_EQ(estoque(2), QStringLiteral("52"));
    EXPECT_EQ(linhas(QStringLiteral("SELECT FORMA_PAG FROM PACOTEVENDA ORDER BY NRO_PACOTE")),
              (QStringList{QStringLiteral("Venda / Faturad"), QStringLiteral("Devolução / Fat")}));
    // The cash history gets a single entry with the net 100, not one for the sale and one for the
    // return.
    EXPECT_EQ(linhas(QStringLiteral("SELECT HIS_CAI, VLR_LAN FROM HISTORICOCAIXA")), QStringList{QStringLiteral("CF.Vista MARIA SOUZA|100")});
}

TEST_F(FaturarJanela, TenMarkedBillEightAndTheOtherTwoStayMarked)
{
    for (int i = 0; i < 10; ++i) grava(documento(false, {item(1, 1_dec, 10_dec)}));
    auto& f = abre();
    f.marcaTodos(true);
    // The notice about the group of 8 comes before the closing dialog, so it is queued first.
    // Eight documents of 10.00 then make the total of 80.00.
    dialogs.expect(QStringLiteral("Será faturado um grupo de 8 orçamentos")).accept();
    fatura([](TfrmFechamento& d) {
        EXPECT_EQ(d.lblTotal->text(), QStringLiteral("R$ 80,00"));
        d.btnConfirmarClick();
    });
    ASSERT_EQ(f.GridC->rowCount(), 2);
    // The two left over keep their ticks, so pressing the button again would bill them without
    // marking anything.
    for (int r = 0; r < 2; ++r) EXPECT_EQ(f.GridC->item(r, 5)->checkState(), Qt::Checked);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM PACOTEVENDA WHERE TIP_VEN = 'F'")).toInt(), 8);
    // Nothing marked: nothing to bill.
    f.marcaTodos(false);
    dialogs.expect(QStringLiteral("Não há valores selecionados para faturar")).accept();
    f.btnFaturarClick();
}

TEST_F(FaturarJanela, TheClosingNetsTheAdjustmentAndRefusesBadInput)
{
    grava(documento(false, {item(1, 2_dec, 100_dec)}));
    auto& f = abre();
    f.marca(0, true);
    fatura([&](TfrmFechamento& d) {
        // What is no number or negative cannot be typed into the number boxes.
        const struct {
            QLineEdit* caixa;
            const char* digitado;
            // What the box holds after the typing. Characters are refused one at a time: "1e3"
            // loses the "e" and leaves "13", while "100" in the instalments box stops at "10".
            const char* fica;
        } casos[] = {{d.edtPercAcrescimo, "abc", ""},   {d.edtPercAcrescimo, "-5", "5"},     {d.edtPercDesconto, "1e3", "13"},
                     {d.edtValorPago, "12'; --", "12"}, {d.edtParcelas, "100", "10"},        {d.edtDias, "x30", "30"},
                     {d.edtJuros, "0,5%", "0,5"},       {d.edtParcelas, "-1", "1"}};
        for (const auto& c : casos) {
            digita(c.caixa, QLatin1String(c.digitado));
            EXPECT_EQ(c.caixa->text(), QLatin1String(c.fica)) << c.digitado;
        }
        // Set directly, as the length limit also cuts text from setText: 40 digits become 18,
        // which with "CF" in front makes 20.
        d.edtTitulo->setText(QString(40, QLatin1Char('9')));
        EXPECT_EQ(d.edtTitulo->text().size(), 18) << "the title fits its column with \"CF\"";
        // +10 % and -15 % of 200.00 net to a discount of 10.00.
        digita(d.edtPercAcrescimo, QStringLiteral("10"));
        digita(d.edtPercDesconto, QStringLiteral("15"));
        // On 200.00 the addition is 20.00 and the discount 30.00. Only the difference is kept, on
        // the side that is larger: addition 0.00, discount 10.00, so 190.00 to pay.
        EXPECT_EQ(d.edtAcrescimo->text(), QStringLiteral("0,00"));
        EXPECT_EQ(d.edtDesconto->text(), QStringLiteral("10,00"));
        EXPECT_EQ(d.lblSubTotal->text(), QStringLiteral("R$ 190,00"));
        // Emptied first, because entering the empty box is expected to propose the amount due. The
        // handler is called directly, without a focus change.
        d.edtValorPago->clear();
        d.edtValorPagoEnter(); // entering the box
        EXPECT_EQ(d.edtValorPago->text(), QStringLiteral("190,00"));
        digita(d.edtValorPago, QStringLiteral("200"));
        // Change is what was paid less what is due: 200.00 - 190.00 = 10.00.
        EXPECT_EQ(d.lblTroco->text(), QStringLiteral("R$ 10,00"));
        // What cannot be closed is told and the dialog stays.
        digita(d.edtValorPago, QStringLiteral("0"));
        dialogs.expect(QStringLiteral("Informe o valor pago")).accept();
        d.btnConfirmarClick();
        digita(d.edtValorPago, QStringLiteral("190"));
        d.cmbForma->setCurrentText(QStringLiteral("Venda a Prazo"));
        EXPECT_TRUE(d.edtParcelas->isVisible());
        // Zero can be typed, so it is the confirmation that has to refuse it; a term sale needs at
        // least one instalment.
        digita(d.edtParcelas, QStringLiteral("0"));
        dialogs.expect(QStringLiteral("Informe o Número de parcelas e período de vencimento corretamente")).accept();
        d.btnConfirmarClick();
        // A result of 0 shows that neither refusal accepted the dialog; it is still open for the
        // corrections below.
        EXPECT_EQ(d.result(), 0);
        digita(d.edtParcelas, QStringLiteral("3"));
        digita(d.edtDias, QStringLiteral("30"));
        d.edtTitulo->setText(QStringLiteral("LISTA"));
        d.btnConfirmarClick();
        EXPECT_EQ(d.TipoPagamento, QStringLiteral("P"));
    });
    // 190.00 in three parts is 63.33 each with a cent left over, which goes to the last: 63.33 +
    // 63.33 + 63.34 = 190.00. The typed title is stored with "CF" in front.
    EXPECT_EQ(recLinhas(QStringLiteral("SELECT NRO_PAR, CAST(VLR_PAR AS NUMERIC(15,2)), NRO_TIT FROM CONTASARECEBER ORDER BY NRO_PAR")),
              (QStringList{QStringLiteral("1|63.33|CFLISTA"), QStringLiteral("2|63.33|CFLISTA"), QStringLiteral("3|63.34|CFLISTA")}));
    EXPECT_EQ(linhas(QStringLiteral("SELECT TIPO_PAG FROM PACOTEVENDA")), QStringList{QStringLiteral("P")});
}

TEST_F(FaturarJanela, BadCustomerCodesListNothingAndAFailedBillingKeepsTheMarks)
{
    grava(documento(false, {item(1, 1_dec, 30_dec)}));
    // Opened here and not with abre(), which would already select customer 7; the bad codes need a
    // form with nothing listed.
    TfrmFaturarCondicional f(contexto());
    f.show();
    // Only digits reach the box: "-7" and "7'; DELETE" are typed as 7.
    for (const auto& [digitado, fica] : {std::pair{"-7", "7"}, {"7'; DELETE", "7"}, {"1234567890", "123456789"}}) {
        // Emptied before each case, so that the text checked comes from this typing alone. The
        // ten-digit code shows the limit of nine.
        f.edtCodigoCliente->clear();
        QTest::keyClicks(f.edtCodigoCliente, QLatin1String(digitado));
        EXPECT_EQ(f.edtCodigoCliente->text(), QLatin1String(fica)) << digitado;
    }
    for (const char* codigo : {"abc", "0", "999", "8"}) { // none, zero, unknown, inactive
        f.edtCodigoCliente->clear();
        QTest::keyClicks(f.edtCodigoCliente, QLatin1String(codigo));
        dialogs.expect(QStringLiteral("Cliente não encontrado.")).accept();
        f.btnSelecionarClick();
        // A refused code shows no panel and leaves the list empty, so there is nothing that could
        // be billed by mistake.
        EXPECT_FALSE(f.pnlPacotes->isVisible()) << codigo;
        EXPECT_TRUE(f.lista().isEmpty()) << codigo;
    }
    form.reset();
    auto& g = abre();
    g.marca(0, true);
    // An ASSERT inside a helper ends just the helper. The wrapper stops this test as well, so it
    // does not go on without the commit failure in place.
    ASSERT_NO_FATAL_FAILURE(vk::test::preparaFalhaCommit(*aplicativo));
    ASSERT_NO_FATAL_FAILURE(vk::test::recusaCommits(*aplicativo));
    // Written out and not done with fatura(), which presses the button at once: the message about
    // the failed transaction has to be queued after the closing dialog and before the click.
    dialogs.inspect([](QDialog& d) { static_cast<TfrmFechamento&>(d).btnConfirmarClick(); }).respond([](QDialog& d) { return d.result(); });
    dialogs.expect(QStringLiteral("Transação não efetuada")).accept();
    g.btnFaturarClick();
    ASSERT_NO_FATAL_FAILURE(vk::test::aceitaCommits(*aplicativo));
    ASSERT_EQ(g.GridC->rowCount(), 1);
    // The row is still there with its tick, so the billing can be repeated. The checks below show
    // the database side of it: stock still 50, the document still open with "+", no cash entry.
    EXPECT_EQ(g.GridC->item(0, 5)->checkState(), Qt::Checked);
    EXPECT_EQ(estoque(1), QStringLiteral("50"));
    EXPECT_EQ(linhas(QStringLiteral("SELECT COALESCE(TIP_VEN, '') FROM PACOTEVENDA")), QStringList{QStringLiteral("+")});
    EXPECT_EQ(linhas(QStringLiteral("SELECT COUNT(*) FROM HISTORICOCAIXA")), QStringList{QStringLiteral("0")});
}

} // namespace
