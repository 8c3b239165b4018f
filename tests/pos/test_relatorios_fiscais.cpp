// The fiscal printer operations: each command with its questions on the printer simulator, and
// the cancellation of a sale: a stored sale picked from the search (an NFC-e cancelled at the
// emitter's stand-in before anything is reversed), or the last coupon of a fiscal printer (an
// open one only on the printer, a completed one with its stored sale, the sale under the number
// less one shown and confirmed first, a coupon without a stored sale reported).
#include "VendaGravadaFixture.h"

#include <data/ConfigGeral.h>
#include <pos/cashdesk/MrgRelatoriosFiscais.h>
#include <tests/support/FalhaCommit.h>
#include <tests/support/ProcessoFilho.h>

#include <csignal>
#include <cstdio>

#include <QElapsedTimer>
#include <QThread>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>

namespace {

using vk::test::ScriptedDialogs;
using vk::test::Venda;
using namespace vk::test::nfe;

class RelatoriosFiscaisTest : public vk::test::VendaGravadaFixture {
protected:
    void TearDown() override
    {
        form.reset();
        console.reset();
        VendaGravadaFixture::TearDown();
    }
    // The form as the menu opens it, on the workstation's printer.
    void abre(int modelo)
    {
        estacao(modelo);
        form = std::make_unique<TMrgRelatoriosFiscais>(contexto());
        form->buscaCupom = [this] {
            ++buscas;
            return retornoBusca;
        };
        form->show();
    }
    void comando(QRadioButton* r)
    {
        r->setChecked(true);
        form->btnImprimirClick();
    }
    // A sale of 50.00 (one item of product 1) stored under that number.
    Venda vendaDe(int cupom, const QString& modelo)
    {
        Venda v;
        v.cupom = cupom;
        v.modelo = modelo;
        v.total = 50;
        v.itens = {{1, 1, 50}};
        grava(v);
        return v;
    }
    int vendas() { return conta(QStringLiteral("CUPOM_FISCAL")); }
    // The fiscal printer with a coupon of 50.00 completed (or still open) under that number.
    void cupomNaImpressora(int numero, bool aberto)
    {
        sim->define(QStringLiteral("contador.cupom"), QString::number(numero));
        sim->define(QStringLiteral("caixa"), QStringLiteral("1"));
        sim->define(QStringLiteral("cupom.aberto"), aberto ? QStringLiteral("1") : QStringLiteral("0"));
        sim->define(QStringLiteral("cupom.fase"), QStringLiteral("venda"));
        sim->define(QStringLiteral("ultimo.cupom"), QString::number(aberto ? numero - 1 : numero));
        sim->define(QStringLiteral("ultimo.total"), QStringLiteral("5000"));
        sim->define(QStringLiteral("ultimo.cancelado"), QStringLiteral("0"));
    }
    QString hoje() const { return QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")); }

    ScriptedDialogs dialogs;
    std::unique_ptr<TMrgRelatoriosFiscais> form;
    std::unique_ptr<TfrmPrintNotasQel> console;
    QString retornoBusca = QStringLiteral("0");
    int buscas = 0;
};

TEST_F(RelatoriosFiscaisTest, WithAnNfcePrinterTheCancellationGoesToTheSaleSearchNotToThePrinter)
{
    vendaDe(12, QStringLiteral("MAT"));
    abre(232);
    EXPECT_TRUE(form->rdLeituraX->isChecked());
    // Nothing chosen: nothing asked, nothing done.
    comando(form->rdCancelaCupom);
    EXPECT_EQ(buscas, 1);
    // A sale the search names but nobody stored is told, not reported as cancelled.
    retornoBusca = QStringLiteral("99^1^") + hoje() + QLatin1Char('^');
    dialogs.expect(QStringLiteral("Venda não encontrada: cupom 99, caixa 1")).accept();
    comando(form->rdCancelaCupom);
    // The search's print form drops its first piece.
    retornoBusca = QStringLiteral("print^12^1^") + hoje() + QLatin1Char('^');
    dialogs.expect(QStringLiteral("Confirma cancelamento da vendas ?")).click(QStringLiteral("Não"));
    comando(form->rdCancelaCupom);
    EXPECT_EQ(vendas(), 1);
    dialogs.expect(QStringLiteral("Confirma cancelamento da vendas ?")).click(QStringLiteral("Sim"));
    dialogs.expect(QStringLiteral("Venda cancelada com Sucesso.")).accept();
    comando(form->rdCancelaCupom);
    EXPECT_EQ(vendas(), 0);
    EXPECT_EQ(estoque(1), QStringLiteral("100.000"));
    EXPECT_EQ(entradas(5), QStringList{"50|Est.Venda Vista 12  "});
    EXPECT_TRUE(sim->chamadas(QStringLiteral("Bematech_FI_CancelaCupom")).isEmpty());
}

TEST_F(RelatoriosFiscaisTest, AReversalThatCannotBeKeptIsShownAndLeavesTheWholeSale)
{
    Venda v;
    v.cliente = 7;
    v.total = 50;
    v.creditoUsado = 20;
    v.itens = {{1, 1, 50}};
    grava(v);
    abre(232);
    retornoBusca = QStringLiteral("12^1^") + hoje() + QLatin1Char('^');
    vk::test::preparaFalhaCommit(*receber);
    vk::test::recusaCommits(*receber); // the receivables database refuses its part
    dialogs.expect(QStringLiteral("Confirma cancelamento da vendas ?")).click(QStringLiteral("Sim"));
    dialogs.expect(QStringLiteral("Transação não efetuada")).accept(); // never "Venda cancelada com Sucesso."
    comando(form->rdCancelaCupom);
    vk::test::aceitaCommits(*receber);
    EXPECT_EQ(vendas(), 1);
    EXPECT_EQ(estoque(1), QStringLiteral("99.000"));
    EXPECT_EQ(lancamentos(), (QStringList{"23|20", "3|50"})); // the sale's own entries only
    EXPECT_EQ(contaRec(QStringLiteral("CREDITOS")), 0);
}

TEST_F(RelatoriosFiscaisTest, ThePasswordRefusedEndsTheCancellationBeforeAnything)
{
    ajuste(QStringLiteral("chkSenhaElimCupom"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("edtSenhaElimCupom"), DataModulesFixture::config->Trata_senha(QStringLiteral("4321"), QStringLiteral("E")));
    abre(232);
    dialogs.expect(QStringLiteral("Senha para eliminar cupom")).click(QStringLiteral("Cancela"));
    comando(form->rdCancelaCupom);
    EXPECT_EQ(buscas, 0);
    dialogs.expect(QStringLiteral("Senha para eliminar cupom")).fill(QStringLiteral("edtSenha1"), QStringLiteral("4321")).click(QStringLiteral("Confirma"));
    comando(form->rdCancelaCupom);
    EXPECT_EQ(buscas, 1);
}

TEST_F(RelatoriosFiscaisTest, AnOpenCouponIsCancelledOnThePrinterOnly)
{
    vendaDe(12, QStringLiteral("MFD"));
    cupomNaImpressora(12, true);
    abre(1);
    dialogs.expect(QStringLiteral("Confirma cancelamento do cupom fiscal ?")).click(QStringLiteral("Sim"));
    comando(form->rdCancelaCupom);
    EXPECT_EQ(sim->valor(QStringLiteral("cupom.aberto")), QStringLiteral("0"));
    EXPECT_EQ(sim->valor(QStringLiteral("cancelamentos")), QStringLiteral("1"));
    EXPECT_EQ(vendas(), 1);
    EXPECT_EQ(estoque(1), QStringLiteral("99.000"));
    EXPECT_EQ(buscas, 0);
}

TEST_F(RelatoriosFiscaisTest, ACompletedCouponIsCancelledOnThePrinterAndThenItsSaleIsReversed)
{
    vendaDe(12, QStringLiteral("MFD"));
    cupomNaImpressora(12, false);
    abre(1);
    // A printer that refuses the cancellation leaves the stored sale as it was.
    sim->define(QStringLiteral("falha.Bematech_FI_CancelaCupom"), QStringLiteral("0"));
    dialogs.expect(QStringLiteral("Confirma cancelamento do cupom fiscal ?")).click(QStringLiteral("Sim"));
    comando(form->rdCancelaCupom);
    EXPECT_EQ(vendas(), 1);
    sim->define(QStringLiteral("falha.Bematech_FI_CancelaCupom"), QString());
    dialogs.expect(QStringLiteral("Confirma cancelamento do cupom fiscal ?")).click(QStringLiteral("Sim"));
    comando(form->rdCancelaCupom);
    EXPECT_EQ(sim->valor(QStringLiteral("dia.cancelado")), QStringLiteral("5000"));
    EXPECT_EQ(vendas(), 0);
    EXPECT_EQ(estoque(1), QStringLiteral("100.000"));
    EXPECT_EQ(estoque(1, "QTD_EST_2"), QStringLiteral("100.000"));
    EXPECT_EQ(entradas(5), QStringList{"50|Est.Venda Vista 12  "});
}

TEST_F(RelatoriosFiscaisTest, ACouponWithoutAStoredSaleUnderThePrintersDateIsReported)
{
    Venda ontem = vendaDe(12, QStringLiteral("MFD"));
    sql(QStringLiteral("UPDATE CUPOM_FISCAL SET DATA_CUPOM = DATA_CUPOM - 1"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    cupomNaImpressora(12, false);
    abre(1);
    dialogs.expect(QStringLiteral("Confirma cancelamento do cupom fiscal ?")).click(QStringLiteral("Sim"));
    dialogs.expect(QStringLiteral("O cupom 12 foi cancelado na impressora, mas nenhuma venda gravada do caixa 1 em ") + hoje())
        .expect(QStringLiteral("nada foi estornado"))
        .accept();
    comando(form->rdCancelaCupom);
    EXPECT_EQ(sim->valor(QStringLiteral("dia.cancelado")), QStringLiteral("5000"));
    EXPECT_EQ(vendas(), 1); // yesterday's sale 12 is another sale
}

TEST_F(RelatoriosFiscaisTest, TheSaleUnderTheNumberLessOneIsShownAndConfirmedBeforeThePrinterIsTouched)
{
    ajuste(QStringLiteral("chkCupomAdc"), QStringLiteral("SIM"));
    vendaDe(12, QStringLiteral("MFD"));
    cupomNaImpressora(13, false);
    abre(1);
    dialogs.expect(QStringLiteral("Confirma cancelamento do cupom fiscal ?")).click(QStringLiteral("Sim"));
    dialogs.expect(QStringLiteral("Não há venda gravada com o cupom 13")).expect(QStringLiteral("Cupom 12  Caixa 1  ") + hoje())
        .expect(QStringLiteral("Total: 50,00"))
        .click(QStringLiteral("Não"));
    comando(form->rdCancelaCupom);
    EXPECT_TRUE(sim->chamadas(QStringLiteral("Bematech_FI_CancelaCupom")).isEmpty());
    EXPECT_EQ(vendas(), 1);
    dialogs.expect(QStringLiteral("Confirma cancelamento do cupom fiscal ?")).click(QStringLiteral("Sim"));
    dialogs.expect(QStringLiteral("Não há venda gravada com o cupom 13")).click(QStringLiteral("Sim"));
    comando(form->rdCancelaCupom);
    EXPECT_EQ(sim->chamadas(QStringLiteral("Bematech_FI_CancelaCupom")).size(), 1);
    EXPECT_EQ(vendas(), 0);
}

TEST_F(RelatoriosFiscaisTest, TheZReductionNeedsTwoYesTheStatusAsksNothingAndTheSupplyTakesTheAmount)
{
    abre(1);
    dialogs.expect(QStringLiteral("Confirma relatório de redução Z ?")).click(QStringLiteral("Sim"));
    dialogs.expect(QStringLiteral("isso pode vir a bloquear as vendas")).expect(QStringLiteral("Tem certeza que deseja continuar ?")).click(QStringLiteral("Não"));
    comando(form->rdReducaoZ);
    EXPECT_TRUE(sim->chamadas(QStringLiteral("Bematech_FI_ReducaoZ")).isEmpty());
    dialogs.expect(QStringLiteral("Confirma relatório de redução Z ?")).click(QStringLiteral("Sim"));
    dialogs.expect(QStringLiteral("Tem certeza que deseja continuar ?")).click(QStringLiteral("Sim"));
    comando(form->rdReducaoZ);
    EXPECT_EQ(sim->chamadas(QStringLiteral("Bematech_FI_ReducaoZ")).size(), 1);

    comando(form->rdEstado); // no question
    EXPECT_EQ(sim->chamadas(QStringLiteral("Bematech_FI_VerificaEstadoImpressora")).size(), 1);
    EXPECT_TRUE(avisosImpressora.join(QLatin1Char('\n')).contains(QStringLiteral("Retorno da Impressora")));

    form->edtValor->setText(QStringLiteral("12,50"));
    dialogs.expect(QStringLiteral("Confirma suprimento de caixa ?")).click(QStringLiteral("Sim"));
    comando(form->rdSuprimento);
    EXPECT_EQ(sim->chamadas(QStringLiteral("Bematech_FI_Suprimento")).size(), 1);
    EXPECT_TRUE(sim->chamadas(QStringLiteral("Bematech_FI_Suprimento")).value(0).contains(QStringLiteral("12")));
    EXPECT_TRUE(lancamentos().isEmpty()); // the printer's supply posts nothing into the desk

    dialogs.expect(QStringLiteral("Confirma relatório de leitura X ?")).click(QStringLiteral("Sim"));
    comando(form->rdLeituraX);
    EXPECT_EQ(sim->chamadas(QStringLiteral("Bematech_FI_LeituraX")).size(), 1);
}

class CancelamentoNfceTest : public RelatoriosFiscaisTest {
protected:
    void SetUp() override
    {
        RelatoriosFiscaisTest::SetUp();
        if (HasFatalFailure()) return;
        iniciaEmissor();
        nfe->INSERTFILE(QStringLiteral("DANFENFE"),
                        {"NRO_NOTA", "777", "SERIE_NOTA", "1", "COD_FILIAL", "181", "MODELO_NF", "65", "STATUS_NFE", "5", "DES_STATUS_NFE",
                         "NFCE IMPRESSA", "CHAVE_NFE", kChaveNfce, "NPROTOCOLO", "143240000777"});
        ASSERT_TRUE(nfe->dtmNFECommit());
        console = std::make_unique<TfrmPrintNotasQel>(*nfe, &ibge, relogio);
        console->Criar_Forms();
        vendaDe(777, QStringLiteral("NFC-E"));
        abre(232);
        form->notas = console.get();
        retornoBusca = QStringLiteral("777^1^") + hoje() + QLatin1Char('^');
    }
    void pedeCancelamento()
    {
        dialogs.expect(QStringLiteral("Confirma cancelamento da NFC-e?")).click(QStringLiteral("Sim"));
        dialogs.fill(QStringLiteral("edtTexto"), QStringLiteral("Venda cancelada a pedido do cliente")).click(QStringLiteral("OK"));
    }
};

TEST_F(CancelamentoNfceTest, TheNfceIsCancelledAtTheEmitterBeforeTheSaleIsReversed)
{
    roteiro(QStringLiteral("resultado.cancel"), QStringLiteral("101"));
    pedeCancelamento();
    dialogs.expect(QStringLiteral("Cancelada com Sucesso")).accept();
    dialogs.expect(QStringLiteral("NFC-e cancelada com Sucesso.")).accept();
    comando(form->rdCancelaCupom);
    EXPECT_EQ(status(777, 65), 6);
    EXPECT_TRUE(recebidos().join(QLatin1Char(',')).contains(QStringLiteral("cancel")));
    EXPECT_EQ(vendas(), 0);
    EXPECT_EQ(estoque(1, "QTD_EST_2"), QStringLiteral("100.000"));
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_NOTA, NRO_VEN, COD_TRA, HIST3 FROM OBSCORPONOTA")), QStringList{"777|1|65|50.00^50.00"});
}

TEST_F(CancelamentoNfceTest, AnNfceTheEmitterRefusesReversesNothing)
{
    roteiro(QStringLiteral("resultado.cancel"), QStringLiteral("573"));
    pedeCancelamento();
    dialogs.expect(QStringLiteral("não cancelada")).accept();
    comando(form->rdCancelaCupom);
    EXPECT_NE(status(777, 65), 6);
    EXPECT_EQ(vendas(), 1);
    EXPECT_EQ(estoque(1), QStringLiteral("99.000"));
    EXPECT_TRUE(lancamentos().size() == 1); // only the sale's own entry
    EXPECT_EQ(conta(QStringLiteral("OBSCORPONOTA")), 0);
}

// Killed once the emitter cancelled the NFC-e, before the sale's reversal: with the cancelled
// state kept, or with the emitter's reply still unread in its folder. The sale stays stored until
// the next opening of the fiscal operations (or of the counter) reads the reply, finishes the
// reversal, once, and tells the user.
class CancelamentoNfceMorto : public RelatoriosFiscaisTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        RelatoriosFiscaisTest::SetUp();
        if (HasFatalFailure()) return;
        if (bancosDoPai()) return; // the child: the parent's emitter and sale
        iniciaEmissor();
        nfe->INSERTFILE(QStringLiteral("DANFENFE"),
                        {"NRO_NOTA", "777", "SERIE_NOTA", "1", "COD_FILIAL", "181", "MODELO_NF", "65", "STATUS_NFE", "5", "DES_STATUS_NFE",
                         "NFCE IMPRESSA", "CHAVE_NFE", kChaveNfce, "NPROTOCOLO", "143240000777"});
        ASSERT_TRUE(nfe->dtmNFECommit());
        vendaDe(777, QStringLiteral("NFC-E"));
    }
    void TearDown() override
    {
        frmPrintNotasQel = nullptr;
        RelatoriosFiscaisTest::TearDown();
    }
};

TEST_P(CancelamentoNfceMorto, TheReversalIsFinishedAtTheNextOpening)
{
    const QString ponto = QLatin1String(GetParam());
    roteiro(QStringLiteral("resultado.cancel"), QStringLiteral("101"));
    if (ponto == QLatin1String("resposta")) roteiro(QStringLiteral("atraso.cancel"), QStringLiteral("300"));
    fechaModulos();
    const vk::test::FimDoFilho fim = vk::test::rodaTesteFilho(QStringLiteral("CancelamentoNfceMortoFilho.*"),
                                                              {{QStringLiteral("VORLEN_TESTE_BANCOS"), folder()},
                                                               {QStringLiteral("VORLEN_TESTE_PONTO"), ponto}});
    ASSERT_TRUE(fim.morto) << fim.saida.toStdString();
    ASSERT_TRUE(fim.saida.contains(QStringLiteral("MORREU ") + ponto)) << fim.saida.toStdString();
    reabreModulos();
    nfe->dtmConectBanco(true);
    // The fiscal console of the new start, on the modules opened again.
    console = std::make_unique<TfrmPrintNotasQel>(*nfe, &ibge, relogio);
    console->Criar_Forms();
    // What the stop left: the sale stored, its NFC-e cancelled (known, or told in the reply).
    EXPECT_EQ(vendas(), 1);
    if (ponto == QLatin1String("resposta")) {
        EXPECT_EQ(status(777, 65), 5);
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 10000 && QDir(com + QStringLiteral("-resp")).entryList({QStringLiteral("resp-cancel*")}, QDir::Files).isEmpty())
            QThread::msleep(10);
        dialogs.expect(QStringLiteral("Cancelada com Sucesso")).accept();
    } else {
        EXPECT_EQ(status(777, 65), 6);
    }

    frmPrintNotasQel = console.get();
    dialogs.expect(QStringLiteral("A NFC-e 777 foi cancelada no emissor e sua venda ainda estava gravada")).accept();
    abre(232);
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(status(777, 65), 6);
    EXPECT_EQ(vendas(), 0);
    EXPECT_EQ(estoque(1, "QTD_EST_2"), QStringLiteral("100.000"));
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_NOTA, NRO_VEN, COD_TRA, HIST3 FROM OBSCORPONOTA")), QStringList{"777|1|65|50.00^50.00"});
    EXPECT_TRUE(QDir(com + QStringLiteral("-resp")).entryList({QStringLiteral("resp-cancel*")}, QDir::Files).isEmpty());
    // Done once: the next opening finds nothing.
    form.reset();
    abre(232);
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(conta(QStringLiteral("OBSCORPONOTA")), 1);
}

INSTANTIATE_TEST_SUITE_P(Paradas, CancelamentoNfceMorto, ::testing::Values("cancelada", "resposta"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

class CancelamentoNfceMortoFilho : public vk::test::SoComoFilho<RelatoriosFiscaisTest> {};

TEST_F(CancelamentoNfceMortoFilho, CancelsAndDiesBeforeTheReversal)
{
    const QString ponto = qEnvironmentVariable("VORLEN_TESTE_PONTO");
    const auto morre = [ponto] {
        std::printf("MORREU %s\n", qPrintable(ponto));
        std::fflush(stdout);
        std::raise(SIGKILL);
    };
    console = std::make_unique<TfrmPrintNotasQel>(*nfe, &ibge, relogio);
    console->Criar_Forms();
    abre(232);
    form->notas = console.get();
    retornoBusca = QStringLiteral("777^1^") + hoje() + QLatin1Char('^');
    dialogs.expect(QStringLiteral("Confirma cancelamento da NFC-e?")).click(QStringLiteral("Sim"));
    dialogs.fill(QStringLiteral("edtTexto"), QStringLiteral("Venda cancelada a pedido do cliente")).click(QStringLiteral("OK"));
    if (ponto == QLatin1String("resposta")) {
        // The cancellation handed over and taken by the emitter; its reply comes after the stop.
        relogio.aoEsperar = [this, morre](int, int) {
            if (recebidos().join(QLatin1Char(',')).contains(QStringLiteral("cancel"))) morre();
        };
    } else {
        dialogs.expect(QStringLiteral("Cancelada com Sucesso")).inspect([morre](QDialog&) { morre(); });
    }
    comando(form->rdCancelaCupom);
    ADD_FAILURE() << "the cancellation went on without stopping";
}

} // namespace
