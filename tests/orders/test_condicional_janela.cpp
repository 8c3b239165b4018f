// The goods-on-approval form in both modes: on the installation's defaults an approval is stored
// open without moving stock; billed at entry it takes the stock out; a return brings the stock
// back with the customer's credit; the required fields are listed and keep the document; a
// failed store keeps the document on screen; the composite check is printed when asked.
#include "PedidoFixture.h"

#include <tests/support/FalhaCommit.h>

#include <core/frmRdp.h>
#include <data/dtmClientes.h>
#include <sales/orders/frmCondicionalBD_V2.h>

#include <QCheckBox>
#include <QLabel>

namespace {

using namespace vk::literals;

// Runs the approval form through its own keys and dialogs and reads the outcome back from the
// tables. A test opens the form with abreCond, enters bar codes with leCond and closes the
// document with fechaCond, whose callback works the closing dialog and normally ends in confirma.
// The form, the scripted dialogs and the database are shared by these helpers, so abreCond has to
// come first, and the answer to a dialog has to be queued before the key that opens it. Settings
// that the form shows on opening are written before abreCond.
class CondicionalJanela : public vk::test::PedidoFixture {
protected:
    void SetUp() override
    {
        PedidoFixture::SetUp();
        // An ASSERT that fails in the base SetUp leaves only that function, so the failure is
        // checked here before anything is built on a half-prepared fixture.
        if (HasFatalFailure()) return;
        clientes = std::make_unique<TdtmClientes>(); // the dialog's customer code
    }
    void TearDown() override
    {
        // The form goes first because its closing dialog relies on the customer module; both go
        // before the base fixture takes down what they were built on.
        cond.reset();
        clientes.reset();
        PedidoFixture::TearDown();
    }
    TfrmCondicionalBD_V2& abreCond(bool devolucao)
    {
        cond = std::make_unique<TfrmCondicionalBD_V2>(contexto(), devolucao);
        cond->resize(1366, 700);
        cond->show();
        // Lets the pending show and layout events run, so that the form is on screen before a test
        // checks visibility or sends keys to it.
        QCoreApplication::processEvents();
        return *cond;
    }
    // Types the code and presses Return, so the item enters through the form's key handling.
    // Calling it twice with one code sells two units: the billed test goes from 50 in stock to 48
    // that way.
    void leCond(const QString& texto)
    {
        QTest::keyClicks(cond->edtMercadorias, texto);
        QTest::keyClick(cond->edtMercadorias, Qt::Key_Return);
    }
    // Queues the script for the closing dialog, then whatever `depois` expects after it, and only
    // then presses F4. `passo` has to finish the dialog itself, since the answer handed back is
    // the result the dialog already has. The cast is unchecked, so the first dialog after F4 must
    // be the closing one.
    void fechaCond(const std::function<void(Tfrm_PDV_Fechamento&)>& passo, const std::function<void()>& depois = {})
    {
        dialogs.inspect([&](QDialog& d) { passo(static_cast<Tfrm_PDV_Fechamento&>(d)); }).respond([](QDialog& d) { return d.result(); });
        if (depois) depois();
        QTest::keyClick(cond->edtMercadorias, Qt::Key_F4);
    }
    // The cast to integer makes the quantity come back as plain text such as "50", without
    // decimals that would break the comparison.
    QString estoque(int produto) { return valor(QStringLiteral("SELECT CAST(QTD_EST AS INTEGER) FROM MERCADORIAS WHERE COD_RED = :c"), {{"c", produto}}).toString(); }
    void cliente()
    {
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, FONE1) VALUES (7, 'MARIA SOUZA', 'A', '5133334444')"));
        // The customer is committed on the receivables side before the form looks it up. As
        // ASSERT_TRUE sits in a helper, a failure here ends the helper and not the calling test.
        ASSERT_TRUE(receber->dtmReceberCommit());
    }
    // With the default code 0 the customer box is left as it is, which the refused return depends
    // on.
    static void confirma(Tfrm_PDV_Fechamento& p, int clienteCodigo = 0)
    {
        if (clienteCodigo > 0) {
            p.edtCodigoCliente->setText(QString::number(clienteCodigo));
            // Setting the text moves no focus, so the exit handler is called by hand to have the
            // code looked up.
            p.edtCodigoClienteExit();
        }
        QTest::keyClick(p.edtObs1, Qt::Key_F9);
    }

    std::unique_ptr<TfrmCondicionalBD_V2> cond;
    std::unique_ptr<TdtmClientes> clientes;
};

TEST_F(CondicionalJanela, OnTheDefaultsAnApprovalIsStoredOpenAndMovesNoStock)
{
    auto& f = abreCond(false);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Venda condicional"));
    EXPECT_EQ(f.Et_titulo_do_condicional->text(), QStringLiteral("Condicional"));
    EXPECT_TRUE(f.chk_cond_Faturado->isVisible());
    EXPECT_FALSE(f.chk_cond_Faturado->isChecked());
    ASSERT_NE(f.pnlAcessoRapido, nullptr) << "the form has its own side panel";
    leCond(QStringLiteral("7891000100103"));
    // The dialog is still open while this runs; confirma has to be the last step because F9 ends
    // it. The print question queued in the second callback comes after the dialog has closed.
    fechaCond([](Tfrm_PDV_Fechamento& p) {
        EXPECT_EQ(p.TipoFechamento, QStringLiteral("Condicional"));
        confirma(p);
    }, [&] { dialogs.expect(QStringLiteral("Imprimir cupom condicional ?")).click(QStringLiteral("Cancela")); });
    ASSERT_GT(f.UltimoPacote, 0);
    EXPECT_EQ(f.NumeroItens, 0) << "the form is reset after the store";
    // One unit at 24.90 gives the subtotal here and the single payment row below. TIP_VEN "+"
    // marks the open approval; the billed test gets "F" in the same column.
    EXPECT_EQ(linhas(QStringLiteral("SELECT TIP_VEN, CONDICIONAL, FORMA_PAG, COD_OPERACAO, FLAG_PCTE, SUB_TOT, OPERADOR FROM PACOTEVENDA")),
              QStringList{QStringLiteral("+|T|Condicional|2|Cn$|24.9|ANA PAULA")});
    EXPECT_EQ(linhas(QStringLiteral("SELECT FOR_COD, VLR_PAGO FROM FORMAPAGAMENTO_PDV WHERE MODELO_DOC = 'condicional'")),
              QStringList{QStringLiteral("1|24.9")});
    // Still the 50 in stock from before the sale: storing an open approval leaves the quantity
    // alone.
    EXPECT_EQ(estoque(1), QStringLiteral("50"));
}

TEST_F(CondicionalJanela, BilledAtEntryTakesTheStockOutAndAQuoteStoresItsFlag)
{
    // Written before the form is opened, because the tick is expected to be there as soon as it
    // appears.
    ajuste(QStringLiteral("chkCondFaturado"), QStringLiteral("SIM"));
    auto& f = abreCond(false);
    EXPECT_TRUE(f.chk_cond_Faturado->isChecked());
    f.chkOrcamen->setChecked(true);
    f.chkValor->setChecked(true);
    leCond(QStringLiteral("7891000100103"));
    leCond(QStringLiteral("7891000100103"));
    fechaCond([](Tfrm_PDV_Fechamento& p) {
        EXPECT_TRUE(p.chk_cond_Faturado->isChecked()) << "the dialog takes the form's tick";
        confirma(p);
    }, [&] { dialogs.expect(QStringLiteral("Imprimir cupom condicional ?")).click(QStringLiteral("Cancela")); });
    // Against the defaults test, FLAG_PCTE changes from "Cn$" to "COn" with the quote and value
    // boxes ticked. The payment text is 15 characters long and ends in mid-word, so the expected
    // value has to be cut the same way.
    EXPECT_EQ(linhas(QStringLiteral("SELECT TIP_VEN, FORMA_PAG, FLAG_PCTE FROM PACOTEVENDA")), QStringList{QStringLiteral("F|Venda / Faturad|COn")});
    EXPECT_EQ(estoque(1), QStringLiteral("48"));
    EXPECT_FALSE(f.chkOrcamen->isChecked()) << "each document starts on the settings";
}

TEST_F(CondicionalJanela, AReturnRequiresTheCustomerAndBringsTheStockBackWithItsCredit)
{
    cliente();
    auto& f = abreCond(true);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Devolução de produtos"));
    EXPECT_EQ(f.Et_titulo_do_condicional->text(), QStringLiteral("Devolução"));
    EXPECT_FALSE(f.chk_cond_Faturado->isVisible());
    // The box is hidden on a return but still ticked, so a return counts as billed and moves the
    // stock when it is stored.
    EXPECT_TRUE(f.chk_cond_Faturado->isChecked());
    leCond(QStringLiteral("7891000300301"));
    // Without a customer the return is refused and stays on screen.
    fechaCond([](Tfrm_PDV_Fechamento& p) { confirma(p); },
              [&] { dialogs.expect(QStringLiteral("Campos rejeitados:\r\nCliente não informado.")).accept(); });
    // The refused document keeps its item, which is why the second closing below needs no new
    // leCond.
    EXPECT_EQ(f.NumeroItens, 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM PACOTEVENDA")).toInt(), 0);
    fechaCond([](Tfrm_PDV_Fechamento& p) { confirma(p, 7); },
              [&] {
                  // The credit question comes before the print question, and the answers have to
                  // be queued in that order.
                  dialogs.expect(QStringLiteral("Lancar crédito para o cliente ?")).click(QStringLiteral("Confirma"));
                  dialogs.expect(QStringLiteral("Imprimir devolução ?")).click(QStringLiteral("Cancela"));
              });
    ASSERT_GT(f.UltimoPacote, 0);
    // TRANSP receives the customer's phone, the FONE1 value inserted by cliente(), and COD_CLI the
    // code typed in the dialog.
    EXPECT_EQ(linhas(QStringLiteral("SELECT TIP_VEN, CONDICIONAL, FORMA_PAG, COD_CLI, TRANSP FROM PACOTEVENDA")),
              QStringList{QStringLiteral("-|T|Devolução|7|5133334444")});
    // One unit came back: 50 + 1 = 51.
    EXPECT_EQ(estoque(3), QStringLiteral("51"));
    // The credit is read through the receivables connection, not the sales one. Its text carries
    // the number of the return, which ties the 9.99 to the stored document.
    EXPECT_EQ(linhasEm(*receber, QStringLiteral("SELECT COD_CLI, CAST(VALOR_CRE AS NUMERIC(15,2)), OBS_CRE FROM CREDITOS")),
              QStringList{QStringLiteral("7|9.99|Credito referente devolucao %1").arg(f.UltimoPacote)});
}

TEST_F(CondicionalJanela, TheCarrierRequiredAndAFailedStoreKeepTheDocument)
{
    ajuste(QStringLiteral("chkTransportadorCond"), QStringLiteral("SIM"));
    auto& f = abreCond(false);
    leCond(QStringLiteral("7891000100103"));
    fechaCond([](Tfrm_PDV_Fechamento& p) {
        // Index -1 clears the choice in the combo box, so the required carrier is really missing
        // when F9 is pressed.
        p.edtTransportador->setCurrentIndex(-1);
        confirma(p);
    }, [&] { dialogs.expect(QStringLiteral("Campos rejeitados:\r\nTransportador não informado.")).accept(); });
    EXPECT_EQ(f.NumeroItens, 1);

    // Switched off while the same form is open, so the second closing gets past the carrier check
    // and reaches the commit that is made to fail.
    ajuste(QStringLiteral("chkTransportadorCond"), QStringLiteral("NAO"));
    vk::test::preparaFalhaCommit(*aplicativo);
    vk::test::recusaCommits(*aplicativo);
    fechaCond([](Tfrm_PDV_Fechamento& p) { confirma(p); }, [&] { dialogs.expect(QStringLiteral("Transação não efetuada")).accept(); });
    // Commits are accepted again before the checks, so the refusal covers just the one closing.
    vk::test::aceitaCommits(*aplicativo);
    EXPECT_EQ(f.NumeroItens, 1) << "the document stays on screen";
    // No store has succeeded on this form, so there is no last number; a value above 0 would mean
    // the failed document was reported as stored.
    EXPECT_EQ(f.UltimoPacote, 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM PACOTEVENDA")).toInt(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ITENSPACOTE")).toInt(), 0);
}

TEST_F(CondicionalJanela, TheCompositeCheckIsPrintedWhenAsked)
{
    ajuste(QStringLiteral("chkBotaoFichaProduto"), QStringLiteral("SIM"));
    TfrmRdp rdp;
    auto& f = abreCond(false);
    // The form prints through this pointer, so it is set before the closing; the printed text is
    // then read from the same object.
    f.relatorio = &rdp;
    leCond(QStringLiteral("7891000100103"));
    fechaCond([](Tfrm_PDV_Fechamento& p) { confirma(p); },
              [&] {
                  // Three dialogs follow one another: the normal receipt is declined, the
                  // composite one is accepted and its preview is closed. Declining the first
                  // leaves the composite check as the text to examine.
                  dialogs.expect(QStringLiteral("Imprimir cupom condicional ?")).click(QStringLiteral("Cancela"));
                  dialogs.expect(QStringLiteral("Imprimir condicional composto?")).click(QStringLiteral("Confirma"));
                  dialogs.accept(); // the preview
              });
    // The printer text is a byte string and is decoded as Latin-1, so accented letters compare
    // correctly.
    const QString texto = QString::fromLatin1(rdp.textoImpressora(false));
    EXPECT_TRUE(texto.contains(QStringLiteral("C O N D I C I O N A L   -  ( Produto composto )"))) << texto.toStdString();
    // Either spelling of the label is accepted, with or without the accent; what matters is that
    // the number of the stored document follows it.
    EXPECT_TRUE(texto.contains(QStringLiteral("Numero: %1").arg(f.UltimoPacote)) || texto.contains(QStringLiteral("Número: %1").arg(f.UltimoPacote)));
}

} // namespace
