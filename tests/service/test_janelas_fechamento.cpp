// The closing dialog and the instalment dialog driven as a user would: the split over the
// forms, the instalments of the amount on credit, the account panel, bad input refused with
// what was typed kept, and the billing posting what the dialog handed back.
#include "OrdemFixture.h"

#include <data/dtmCaixaVKQ.h>
#include <data/dtmReceber.h>
#include <service/rules/FaturamentoOrdem.h>
#include <service/frmFechamentoOs.h>
#include <service/frmGeraParcelas.h>
#include <pos/counter/frmReceberChequeDig_doCupom.h>
#include <tests/support/ScriptedDialogs.h>

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

using namespace vk::os;
using vk::Decimal;

// Drives the closing and instalment dialogs through their own widgets and checks both what they
// show and what they hand on in f.fechamento. A test builds a dialog with ctx(), fills it with
// prepara(), shows it, types amounts through valor() and clicks a confirm button. Message boxes
// open inside those calls, so each one is queued in `dialogs` beforehand, in the order it will
// appear. Two tests then pass f.fechamento to FaturaOrdem and read the database, since the dialog
// itself writes nothing there. A final pending() of zero proves that no scripted box was left
// unshown.
class JanelasFechamento : public vk::test::OrdemFixture {
protected:
    void SetUp() override
    {
        OrdemFixture::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so without this check the
        // lines below would run on a half-built fixture.
        if (HasFatalFailure()) return;
        receber->dtmConectBanco(true);
        caixaVKQ->dtmConectBanco(true);
        // Code 3 is what vendedor() selects, and the 2.5 comes back as comissaoVendedor in the
        // instalment test. Change them together.
        sql(QStringLiteral("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN, COM_VEN) VALUES (3, 'CARLOS', 2.5)"));
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    // Adds the dialog and function services to a copy of the fixture's context. Both pointers are
    // borrowed from the fixture, so a window built with this context must not outlive the test.
    Contexto ctx() const
    {
        Contexto c = contexto();
        c.dialogos = uteis.get();
        c.funcoes = funcoes.get();
        return c;
    }
    // Types into the value cell of a row and leaves it.
    static void valor(TfrmFechamentoOs& f, const QString& forma, const QString& texto)
    {
        // The row is found by the name in column 1, so the tests do not depend on the order of the
        // payment forms.
        for (int i = 0; i < f.grid->rowCount(); ++i)
            if (f.grid->item(i, 1)->text() == forma) {
                f.grid->setCurrentCell(i, 2);
                // Setting the text makes the table signal the change at once, so the new totals,
                // or the box that refuses the input, come within this call. A box expected from it
                // must already be queued.
                f.grid->item(i, 2)->setText(texto);
                return;
            }
        // This records a failure without stopping the test, so the expectations after it still
        // run.
        ADD_FAILURE() << "no row " << forma.toStdString();
    }
    // A form that is not in the grid gives a null string, which equals no amount text and so fails
    // the caller's comparison.
    static QString valorDe(TfrmFechamentoOs& f, const QString& forma)
    {
        for (int i = 0; i < f.grid->rowCount(); ++i)
            if (f.grid->item(i, 1)->text() == forma) return f.grid->item(i, 2)->text();
        return {};
    }
    // If code 3 were absent, findData would return -1 and the selection would be cleared, which
    // the confirmation refuses as a missing salesperson.
    static void vendedor(TfrmFechamentoOs& f) { f.edtVend->setCurrentIndex(f.edtVend->findData(3)); }
    vk::test::ScriptedDialogs dialogs;
};

// Follows one closing from start to end: refused without a salesperson, accepted with one, then
// billed from the structure the dialog filled.
TEST_F(JanelasFechamento, CashAndChequeConfirmedThenBilledOnce)
{
    abreCaixa();
    // 3 x 20 plus 2 x 20 gives 100, the same amount that is passed to prepara() below.
    Ordem o = novaOrdem(5, Pronta, {{1, "3", "20"}, {2, "2", "20"}});
    ASSERT_TRUE(grava(o));
    TfrmFechamentoOs f(ctx());
    f.prepara(100, 0, 7, QStringLiteral("JOAO DA SILVA"), 5, {}, QDate(2026, 12, 1), 0);
    f.show();
    // The whole amount is proposed in cash, so a test that pays in another way has to lower this
    // row first.
    EXPECT_EQ(valorDe(f, QStringLiteral("DINHEIRO")), QStringLiteral("100,00"));
    EXPECT_EQ(f.lblsub->text(), QStringLiteral("R$ 100,00"));
    valor(f, QStringLiteral("DINHEIRO"), QStringLiteral("50"));
    valor(f, QStringLiteral("CHEQUE"), QStringLiteral("70,00"));
    // 50 plus 70,00 is 120,00 paid; less the subtotal of 100,00 that leaves 20,00 of change.
    EXPECT_EQ(f.edtVlrPago->text(), QStringLiteral("120,00"));
    EXPECT_EQ(f.lblTroco->text(), QStringLiteral("R$ 20,00"));
    // No salesperson: refused, the dialog stays.
    dialogs.expect(QString::fromUtf8("Vendedor não informado")).click(QStringLiteral("Fechar"));
    f.btnConfirmar->click();
    // Zero is the starting value of result(), but also QDialog::Rejected. That the window is still
    // usable is shown by the second click on the same button.
    EXPECT_EQ(f.result(), 0);
    vendedor(f);
    dialogs.expect(QStringLiteral("confirma pagamento ?")).click(QStringLiteral("Confirma"));
    f.btnConfirmar->click();
    ASSERT_EQ(f.result(), QDialog::Accepted);
    // The memo keeps the typed amounts, 70.00 included, with a decimal point and CR LF between
    // lines, while the grid shows commas. Forms left at zero are not listed.
    EXPECT_EQ(f.memoFormas, QStringLiteral("DINHEIRO  = 50.00\r\nCHEQUE  = 70.00"));
    EXPECT_EQ(f.PrimeiraForma, QStringLiteral("DINHEIRO"));
    // Nothing was put on credit, so there is no title.
    EXPECT_TRUE(f.TituloGerado.isEmpty());
    EXPECT_TRUE(lancamentos().isEmpty()); // the dialog posts nothing
    ASSERT_TRUE(FaturaOrdem(contexto(), *funcoes, o, &f.fechamento));
    const QStringList l = lancamentos();
    ASSERT_EQ(l.size(), 2);
    EXPECT_TRUE(l[0].startsWith(QStringLiteral("3|50.00|")));
    // The cheque was typed as 70.00 but is posted as 50.00: cash takes its 50.00 first and the
    // cheque gets what is left of the 100.00.
    EXPECT_TRUE(l[1].startsWith(QStringLiteral("10|50.00|"))); // the change is not posted
    EXPECT_EQ(dialogs.pending(), 0);
}

// chkLancaChqPre: the cheque button only while "CHEQUE PRE" has a value, a sum that differs
// from it asked about, the cheques stored by the billing for the order and taken back by
// its reversal.
TEST_F(JanelasFechamento, PreDatedChequesStoredWithTheBilling)
{
    abreCaixa();
    ajuste(QStringLiteral("chkLancaChqPre"), QStringLiteral("SIM"));
    Ordem o = novaOrdem(5, Pronta, {{1, "3", "20"}, {2, "2", "20"}});
    ASSERT_TRUE(grava(o));
    // Declared before f because f keeps a plain pointer to it. Locals are destroyed in reverse
    // order, so the cheque window outlives the dialog that refers to it.
    TfrmReceberChequeDig_doCupom cheques(ctx());
    TfrmFechamentoOs f(ctx());
    f.chequesPre = &cheques;
    f.prepara(100, 0, 7, QStringLiteral("JOAO DA SILVA"), 5, {}, QDate(2026, 12, 1), 0);
    f.show();
    EXPECT_FALSE(f.btnLancaCheque->isVisible());
    // The proposed 100 in cash has to go first, otherwise the two rows would add up to 200.
    valor(f, QStringLiteral("DINHEIRO"), QStringLiteral("0"));
    valor(f, QStringLiteral("CHEQUE PRE"), QStringLiteral("100,00"));
    EXPECT_TRUE(f.btnLancaCheque->isVisible());
    // The cheque goes straight into the window's table, without showing that window. The values
    // follow the table's field order.
    cheques.tblCheque.AppendRecord({341, 1234, 101, QDate(2027, 1, 15), Decimal(60), QStringLiteral("55667"), QStringLiteral("JOAO")});
    vendedor(f);
    // 60.00 entered for 100.00: asked; "no" keeps the dialog open.
    dialogs.expect(QStringLiteral("Valor dos cheques lancados e diferente do valor pago.")).click(QStringLiteral("Cancela"));
    f.btnConfirmar->click();
    EXPECT_EQ(f.result(), 0);
    // 60 plus 40 now equals the 100,00 of the row, so the question about the difference does not
    // come again and only the final confirmation is scripted.
    cheques.tblCheque.AppendRecord({341, 1234, 102, QDate(2027, 2, 15), Decimal(40), QStringLiteral("55667"), QStringLiteral("JOAO")});
    dialogs.expect(QStringLiteral("confirma pagamento ?")).click(QStringLiteral("Confirma"));
    f.btnConfirmar->click();
    ASSERT_EQ(f.result(), QDialog::Accepted);
    ASSERT_EQ(f.fechamento.cheques.size(), 2);
    EXPECT_EQ(contaRec(QStringLiteral("CHEQUES")), 0); // the dialog stores nothing
    ASSERT_TRUE(FaturaOrdem(contexto(), *funcoes, o, &f.fechamento));
    // The cast gives the amounts as fixed text, so the comparison does not depend on number
    // formatting. TIPO_OPE and NRO_OPE tie each cheque to order 5.
    EXPECT_EQ(linhasEm(*receber, QStringLiteral("SELECT NRO_CHQ, CAST(VLR_CHQ AS VARCHAR(20)), TIPO_OPE, NRO_OPE FROM CHEQUES ORDER BY NRO_CHQ")),
              (QStringList{"101|60.00|OS|5", "102|40.00|OS|5"}));
    ASSERT_TRUE(EstornaFaturamento(contexto(), *funcoes, 5));
    EXPECT_EQ(contaRec(QStringLiteral("CHEQUES")), 0);
    EXPECT_EQ(dialogs.pending(), 0);
}

// Puts the whole amount on credit, so confirming opens the instalment dialog inside the closing
// dialog's click, before the final question.
TEST_F(JanelasFechamento, OnCreditThroughTheInstalmentDialog)
{
    TfrmFechamentoOs f(ctx());
    // The 31st is chosen because the next month is shorter, which shows how due dates are worked
    // out.
    f.prepara(100, 0, 7, QStringLiteral("JOAO DA SILVA"), 5, QDate(2023, 1, 31), QDate(2023, 1, 31), 0);
    f.show();
    vendedor(f);
    valor(f, QStringLiteral("DINHEIRO"), QStringLiteral("0"));
    // 90 does not cover the subtotal of 100, so the dialog refuses before any instalment is
    // offered.
    valor(f, QStringLiteral("VENDA A PRAZO"), QStringLiteral("90"));
    dialogs.expect(QStringLiteral("Valores pagos menor que subtotal")).click(QStringLiteral("Fechar"));
    f.btnConfirmaFormas->click();
    valor(f, QStringLiteral("VENDA A PRAZO"), QStringLiteral("100"));
    // The steps chained here run in order while the instalment dialog is open: fill, generate,
    // inspect, confirm.
    dialogs.expect(QStringLiteral("Parcelas do Contas a Receber"))
        .fill(QStringLiteral("edtVezes"), QStringLiteral("3"))
        .click(QStringLiteral("Gera parcela"))
        .inspect([](QDialog& d) {
            // The click has not returned while this runs, so the test reaches the nested dialog
            // only through d and finds the grid by its object name.
            auto* g = d.findChild<QTableWidget*>(QStringLiteral("dbgParcelas"));
            EXPECT_EQ(g->rowCount(), 3);
            // Each date is counted from 31/01, not from the previous instalment: one month on is
            // cut to 28/02, two months on is 31/03 again.
            EXPECT_EQ(g->item(0, 1)->text(), QStringLiteral("28/02/2023"));
            EXPECT_EQ(g->item(1, 1)->text(), QStringLiteral("31/03/2023")); // not pulled to the 28th
            // 100 in three gives 33,33 twice, and the last instalment takes the remaining cent, so
            // the sum stays exactly 100.
            EXPECT_EQ(g->item(2, 2)->text(), QStringLiteral("33,34"));
            return true;
        })
        .click(QStringLiteral("Confirmar"));
    dialogs.expect(QStringLiteral("confirma pagamento ?")).click(QStringLiteral("Confirma"));
    f.btnConfirmaFormas->click();
    ASSERT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(f.TituloGerado, QStringLiteral("OS.5"));
    ASSERT_EQ(f.fechamento.parcelamento.parcelas.size(), 3);
    EXPECT_EQ(f.fechamento.parcelamento.parcelas[2].valor, Decimal::parse(QStringLiteral("33.34")));
    EXPECT_EQ(f.fechamento.comissaoVendedor, Decimal::parse(QStringLiteral("2.5")));
    EXPECT_EQ(dialogs.pending(), 0);
}

// Covers two kinds of refusal: the addition and discount fields keep the bad text for the user to
// correct, while a grid cell goes back to its former value.
TEST_F(JanelasFechamento, BadInputIsRefusedAndKept)
{
    TfrmFechamentoOs f(ctx());
    f.prepara(200, 0, 7, QStringLiteral("JOAO DA SILVA"), 5, {}, QDate(2026, 12, 1), 0);
    f.show();
    // The cases cover text, negatives, doubled commas and numbers out of range, such as a discount
    // of 900 on an amount of 200.
    struct {
        const char* campo;
        const char* texto;
    } casos[] = {{"edtAc", "abc"}, {"edtAc", "-5"}, {"edtAc", "150"}, {"edtDes", "1,2,3"}, {"edtVlrAc", "-1"}, {"edtVlrDes", "x"}, {"edtVlrDes", "900"}};
    for (const auto& c : casos) {
        auto* e = f.findChild<QLineEdit*>(QLatin1String(c.campo));
        e->setText(QLatin1String(c.texto));
        dialogs.expect(QString::fromUtf8("Valor inválido.")).click(QStringLiteral("Fechar"));
        EXPECT_FALSE(f.acrescimoDescontoExit()) << c.campo << " " << c.texto;
        EXPECT_EQ(e->text(), QLatin1String(c.texto)) << c.campo; // kept as typed
        // One call checks all these fields, so the bad text is cleared or the next case would be
        // refused for this field instead of its own.
        e->setText(QStringLiteral("0"));
    }
    EXPECT_EQ(dialogs.pending(), 0);
    // 10 % addition and 4 % discount on 200,00 net to an addition of 12,00.
    f.edtAc->setText(QStringLiteral("10"));
    f.edtDes->setText(QStringLiteral("4"));
    ASSERT_TRUE(f.acrescimoDescontoExit());
    // 10 % of 200,00 is 20,00 and 4 % is 8,00. Only the difference of 12,00 stays, on the addition
    // side, and the discount is set to zero.
    EXPECT_EQ(f.edtVlrAc->text(), QStringLiteral("12,00"));
    EXPECT_EQ(f.edtVlrDes->text(), QStringLiteral("0,00"));
    EXPECT_EQ(f.lblsub->text(), QStringLiteral("R$ 212,00"));
    // A value cell: bad input keeps the row as it was.
    for (const char* t : {"abc", "-10", "1e99", "12,3,4"}) {
        dialogs.expect(QString::fromUtf8("Valor inválido.")).click(QStringLiteral("Fechar"));
        valor(f, QStringLiteral("CHEQUE"), QLatin1String(t));
        EXPECT_EQ(valorDe(f, QStringLiteral("CHEQUE")), QStringLiteral("0,00")) << t;
    }
    EXPECT_EQ(dialogs.pending(), 0);
}

// Tries each bad field alone, then generates a valid plan and edits its grid to exercise the
// checks made at confirmation.
TEST_F(JanelasFechamento, InstalmentDialogBadInputTable)
{
    TfrmGeraParcelas g(ctx());
    g.prepara(100, QStringLiteral("OS.5"), QDate(2023, 5, 10));
    g.show();
    // A down payment of 100 is refused because it equals the whole amount and leaves nothing to
    // divide. A date that does not exist in the calendar is refused as well.
    struct {
        const char* campo;
        const char* texto;
        QString mensagem;
    } casos[] = {
        {"edtEntrada", "abc", QString::fromUtf8("Valor inválido.")},
        {"edtEntrada", "-1", QString::fromUtf8("Valor inválido.")},
        {"edtEntrada", "100", QString::fromUtf8("Valor inválido.")},
        {"edtVezes", "1,5", kInformeParcelas},
        {"edtVezes", "abc", kInformeParcelas},
        {"edtVezes", "-2", kInformeParcelas},
        {"edtPeriodo", "x", kInformeParcelas},
        {"edtTaxaJD", "dois", QString::fromUtf8("Valor inválido.")},
        {"edtDataEmissao", "31/02/2023", QString::fromUtf8("Data inválida.")},
    };
    for (const auto& c : casos) {
        auto* e = g.findChild<QLineEdit*>(QLatin1String(c.campo));
        // The starting values are valid, so putting the old text back leaves just one bad field in
        // each case.
        const QString antes = e->text();
        e->setText(QLatin1String(c.texto));
        dialogs.expect(c.mensagem).click(QStringLiteral("Fechar"));
        EXPECT_FALSE(g.btnGeraParClick()) << c.campo << " " << c.texto;
        EXPECT_EQ(e->text(), QLatin1String(c.texto)) << c.campo;
        // A refused attempt must not leave instalments in the grid.
        EXPECT_EQ(g.dbgParcelas->rowCount(), 0) << c.campo;
        e->setText(antes);
    }
    // Down payment 40,00 in two by 15 days.
    g.edtEntrada->setText(QStringLiteral("40"));
    g.edtVezes->setText(QStringLiteral("2"));
    g.edtPeriodo->setText(QStringLiteral("15"));
    ASSERT_TRUE(g.btnGeraParClick());
    // 100 less the down payment of 40 leaves 60,00, which makes two instalments of 30,00.
    EXPECT_EQ(g.Parcelado->text(), QStringLiteral("60,00"));
    // With a down payment, the first row of the grid is numbered 2.
    EXPECT_EQ(g.dbgParcelas->item(0, 0)->text(), QStringLiteral("2"));
    // The second instalment falls 2 x 15 days after 10/05, which is 09/06.
    EXPECT_EQ(g.dbgParcelas->item(1, 1)->text(), QStringLiteral("09/06/2023"));
    // An edited instalment: the last takes the difference, told once, then it closes.
    g.dbgParcelas->item(0, 2)->setText(QStringLiteral("40,00"));
    dialogs.expect(kSomaNaoFecha).click(QStringLiteral("Fechar"));
    g.btnConfirmaAzul->click();
    EXPECT_EQ(g.dbgParcelas->item(1, 2)->text(), QStringLiteral("20,00"));
    EXPECT_EQ(g.result(), 0);
    // A bad due date in the grid.
    g.dbgParcelas->item(1, 1)->setText(QStringLiteral("32/13/2023"));
    dialogs.expect(QString::fromUtf8("Data inválida.")).click(QStringLiteral("Fechar"));
    g.btnConfirmaAzul->click();
    EXPECT_EQ(g.result(), 0);
    g.dbgParcelas->item(1, 1)->setText(QStringLiteral("09/06/2023"));
    // No box is queued: 40,00 plus 20,00 is 60,00 and both dates are valid, so the window closes
    // without a message.
    g.btnConfirmaAzul->click();
    EXPECT_EQ(g.result(), QDialog::Accepted);
    EXPECT_EQ(dialogs.pending(), 0);
}

// With the cash book on, each paying form needs an account. The test enters it in the panel, has a
// bad one refused and checks that the confirmation depends on it.
TEST_F(JanelasFechamento, AccountPanelWithTheCashBookOn)
{
    caixaGeral();
    // The list holds field names and values in pairs. COD_CON 5 is the number that codBan must
    // carry at the end.
    caixaVKQ->INSERTFILE(QStringLiteral("CONTAS_DINHEIRO"), {"COD_CON", "5", "NOM_CON", "CAIXA LOJA"});
    ASSERT_TRUE(caixaVKQ->dtmGestaoCommit());
    // This setting is where the account proposed in edtPlanoContas comes from.
    ajuste(QStringLiteral("pc_Venda_Vista"), QStringLiteral("1.1.1"));
    TfrmFechamentoOs f(ctx());
    f.prepara(100, 0, 7, QStringLiteral("JOAO DA SILVA"), 5, {}, QDate(2026, 12, 1), 0);
    f.show();
    EXPECT_FALSE(f.grid->isColumnHidden(3));
    // gridDblClick() takes no position and works on the current row, so the row has to be chosen
    // first.
    f.grid->setCurrentCell(0, 1);
    f.gridDblClick();
    ASSERT_TRUE(f.pnlCaixaGeral->isVisible());
    EXPECT_EQ(f.edtPlanoContas->text(), QStringLiteral("1.1.1"));
    EXPECT_EQ(f.pc_Rec_Din->currentText(), QStringLiteral("CAIXA LOJA"));
    f.edtPlanoContas->setText(QStringLiteral("9.9.9"));
    dialogs.expect(QStringLiteral("Plano de contas invalido.")).click(QStringLiteral("Fechar"));
    f.btnConfirmaPla->click();
    // The panel stays open after the refusal, so the account can be corrected in place.
    EXPECT_TRUE(f.pnlCaixaGeral->isVisible());
    // Without an account on the paying row the confirmation is refused.
    vendedor(f);
    dialogs.expect(QStringLiteral("confirma pagamento ?")).click(QStringLiteral("Confirma"));
    // The account is checked after the user has said yes, so the refusal is queued behind the
    // question.
    dialogs.expect(QStringLiteral("Plano de contas invalido.")).click(QStringLiteral("Fechar"));
    f.btnConfirmar->click();
    EXPECT_EQ(f.result(), 0);
    f.edtPlanoContas->setText(QStringLiteral("1.1.1"));
    f.btnConfirmaPla->click();
    EXPECT_FALSE(f.pnlCaixaGeral->isVisible());
    // Leaving the panel with a valid account writes it into the row, which is what lets the next
    // confirmation pass.
    EXPECT_EQ(f.grid->item(0, 3)->text(), QStringLiteral("1.1.1"));
    EXPECT_EQ(f.fechamento.formas[0].codBan, 5);
    dialogs.expect(QStringLiteral("confirma pagamento ?")).click(QStringLiteral("Confirma"));
    f.btnConfirmar->click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(dialogs.pending(), 0);
}

} // namespace
