// After the receipt closed, on the printer simulator: the copy as a card-linked receipt (two
// texts on one slip), the delivery receipt alone as a management report, a copy the printer
// refused told to the cashier; and the footer composed from the counter's own fields.
#include "FrenteFixture.h"

using namespace vk::test;

namespace {

// Runs the counter form's ImprimeCopiasDoCupom against the printer simulator and checks the calls
// it received, the paper it printed and the FalhasCopia list. The printing settings are stored
// with ajuste before abre opens the form. Answers to the prompts are queued in dialogs before the
// print call, because the prompts come up inside that call. The last test prints nothing: it has
// AjustaMensagens_do_Cupom compose the footer and hands the text to LibFiscal, which must find the
// buyer's document in it.
class CopiasDoCupom : public FrenteFixture {
protected:
    // Joins the calls with nothing between them, so a text the form splits over two calls can
    // still be found whole; the bar only parts the arguments of one call.
    QString vinculado() const
    {
        QString t;
        for (const QStringList& a : sim->argumentos(QStringLiteral("Bematech_FI_UsaComprovanteNaoFiscalVinculado"))) t += a.join(QLatin1Char('|'));
        return t;
    }
};

TEST_F(CopiasDoCupom, ACreditSaleGetsTwoCopiesOnOneSlipWithoutBeingAsked)
{
    ajuste(QStringLiteral("chkCupomAdc"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("chk2viasAdc"), QStringLiteral("SIM"));
    abre();
    form->VendaAPrazo = true;
    form->MensagemRodape = QStringLiteral("RECONHECO A VENDA A PRAZO ACIMA CITADA");
    // The second argument is the delivery receipt's text; left empty, only the copies are at
    // stake.
    form->ImprimeCopiasDoCupom(QStringLiteral("000123"), QString(), QStringLiteral("CARTAO"), QStringLiteral("50,00"),
                               QStringLiteral("50,00"));
    const QString slip = vinculado();
    EXPECT_EQ(slip.count(QStringLiteral("RECONHECO A VENDA A PRAZO ACIMA CITADA")), 2) << slip.toStdString();
    EXPECT_TRUE(slip.contains(QString(40, u'-')));
    // Two footers but a single opening call: this is what proves both copies share one slip.
    ASSERT_EQ(sim->argumentos(QStringLiteral("Bematech_FI_AbreComprovanteNaoFiscalVinculado")).size(), 1);
    EXPECT_EQ(sim->argumentos(QStringLiteral("Bematech_FI_AbreComprovanteNaoFiscalVinculado")).first().last(), QStringLiteral("000123"));
    EXPECT_TRUE(form->FalhasCopia.isEmpty());
}

TEST_F(CopiasDoCupom, ACopyThePrinterRefusesIsToldToTheCashier)
{
    ajuste(QStringLiteral("chkCupomAdc"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("chkcopiaCupom"), QStringLiteral("SIM"));
    abre();
    // The simulator answers this one function with 0, so the linked receipt fails at its opening.
    sim->define(QStringLiteral("falha.Bematech_FI_AbreComprovanteNaoFiscalVinculado"), QStringLiteral("0"));
    // Here the sale is not on credit, so the copy is offered first and the failure message follows
    // the Sim.
    dialogs.expect(QStringLiteral("Imprimir Copia do Cupom?")).click(QStringLiteral("Sim"));
    dialogs.expect(QStringLiteral("A cópia do cupom não foi impressa")).click(QStringLiteral("OK"));
    form->MensagemRodape = QStringLiteral("Vendedor:ANA");
    form->ImprimeCopiasDoCupom(QStringLiteral("000124"), QString(), QStringLiteral("CARTAO"), QStringLiteral("10,00"),
                               QStringLiteral("10,00"));
    EXPECT_EQ(form->FalhasCopia.size(), 1);
}

TEST_F(CopiasDoCupom, WithoutACopyTheDeliveryReceiptIsAManagementReportNamingTheCoupon)
{
    ajuste(QStringLiteral("chkComprovanteEntreg"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("rdtipodeComprovante"), QStringLiteral("0"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    abre();
    ASSERT_EQ(form->TipoDocumento, QStringLiteral("MFD"));
    contexto().config->Grava_Valor_ReferenciaMemo(QStringLiteral("MEMOENTREGA"), QStringLiteral("Recebi as mercadorias. <NOMECLIENTE>"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    // Must be set before the text is composed, since the <NOMECLIENTE> mark is filled from this
    // field.
    form->edtCliente->setText(QStringLiteral("MARIA"));
    const QString entrega = form->TextoComprovanteEntrega();
    EXPECT_EQ(entrega, QStringLiteral("Recebi as mercadorias. MARIA"));
    dialogs.expect(QStringLiteral("Imprimir Comprovante de entrega?")).click(QStringLiteral("Sim"));
    form->ImprimeCopiasDoCupom(QStringLiteral("000125"), entrega, QStringLiteral("DINHEIRO"), QStringLiteral("10,00"),
                               QStringLiteral("10,00"));
    // The report is not opened against a coupon, so the number has to stand in its text.
    EXPECT_TRUE(sim->papel().contains(QStringLiteral("Conforme COO nro.: 000125"))) << sim->papel().toStdString();
    EXPECT_TRUE(sim->papel().contains(QStringLiteral("Recebi as mercadorias. MARIA")));
    EXPECT_TRUE(form->FalhasCopia.isEmpty());
}

TEST_F(CopiasDoCupom, TheFooterOfACashSaleWithOnlyADocumentNamesTheBuyerConsumidorOnTheForm)
{
    abre();
    form->edtCpf->setText(QStringLiteral("111.444.777-35"));
    form->AjustaMensagens_do_Cupom();
    EXPECT_EQ(form->edtCliente->text(), QStringLiteral("Consumidor"));
    // With no customer picked, the footer carries code 0 and the substituted name.
    EXPECT_TRUE(form->MensagemRodape.startsWith(QStringLiteral("Cliente:0-Consumidor / ")));
    EXPECT_FALSE(form->VendaAPrazo);
    // What the fiscal printer's closing reads back from it.
    LibFiscal->Fiscal_DadosCliente(form->MensagemRodape);
    EXPECT_EQ(LibFiscal->ClienteDocumento, QStringLiteral("111.444.777-35"));
}

} // namespace
