// An instalment received by card straight through the TEF manager (the fake one, on the printer
// simulator): the payment approved before anything is written, confirmed only once the receipt
// is stored and undone when the store fails; no charge at all with the brand reading off and no
// TEF; an approval above the request (fields 003 + 200), an answer without receipt lines, and a
// refusal. A program killed between the approval and the store, or between the store and the
// confirmation: the next start's pending check asks the receivables whether the receipt was
// stored and confirms (stored once) or undoes (nothing written) the payment, once.
#include "FechamentoTefFixture.h"

#include <finance/receivables/windows/frmReceberContas.h>
#include <finance/receivables/windows/frmReceberContasAgrupadas_V2.h>
#include <data/dtmReceber.h>
#include <platform/db/Query.h>

#include <tests/support/ProcessoFilho.h>

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>

#include <csignal>
#include <cstdio>

using vk::Decimal;

namespace {

class ReceberTef : public vk::test::FechamentoTefFixture {
protected:
    void SetUp() override
    {
        FechamentoTefFixture::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        vk::tef::recebimentoGravadoHook = [this](const QString& documento) { return vk::receber::recebimentoTefGravado(contexto(), documento); };
        if (bancosDoPai()) return; // a child works on its parent's rows
        linhasEm(*receber, QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME) VALUES (50, 'JOSE DA SILVA')"));
        ASSERT_TRUE(receber->dtmReceberCommit());
        receber->INSERTCONTA(50, 1, 1, 1, QStringLiteral("F"), QStringLiteral("T1"), QStringLiteral("obs"), QStringLiteral("JOSE DA SILVA"),
                             QDate::currentDate().addDays(-30), QDate::currentDate().addDays(5), Decimal::parse(QStringLiteral("17.50")),
                             Decimal(200), Decimal(), Decimal(), QStringLiteral("CF"), QStringLiteral("7"), QStringLiteral("1"),
                             QStringLiteral("1"), QString());
        ASSERT_TRUE(receber->dtmReceberCommit());
    }
    void TearDown() override
    {
        vk::tef::recebimentoGravadoHook = nullptr;
        FechamentoTefFixture::TearDown();
    }
    QStringList recebidas() { return linhasEm(*receber, QStringLiteral("SELECT NRO_TIT, NRO_PAR, VLR_PAG, FORMA_PAG FROM CONTASRECEBIDAS")); }
    QStringList abertas() { return linhasEm(*receber, QStringLiteral("SELECT NRO_TIT, VLR_SALDO FROM CONTASARECEBER")); }
    int lancamentosNoCaixa() { return valor(QStringLiteral("SELECT COUNT(*) FROM HISTORICOCAIXA")).toInt(); }
    // The instalment paid with the form; `depois` queues the answers to what follows.
    void recebe(TfrmReceberContas& f, const QString& forma, const std::function<void()>& depois = {})
    {
        f.edtClienteClick();
        f.edtForma->setCurrentText(forma);
        f.edtPago->setText(QStringLiteral("17,50"));
        f.edtPagoExit();
        dialogs.expect(QStringLiteral("Confirma receber conta ?")).click(QStringLiteral("Confirma"));
        if (depois) depois();
        f.btnConfirmaClick();
        EXPECT_EQ(dialogs.pending(), 0);
    }
    std::unique_ptr<TfrmReceberContas> janela()
    {
        auto f = std::make_unique<TfrmReceberContas>(contexto());
        f->show();
        return f;
    }
};

TEST_F(ReceberTef, WithoutTefAndWithTheBrandReadingOffACardIsReceivedAtOnce)
{
    ligaTefNaFrente({QLatin1String(vk::tef::kSitef)});
    auto& g = iniciaGerenciador(QLatin1String(vk::tef::kSitef));
    ligaTef({QLatin1String(vk::tef::kSitef)}, 1, false); // TEF switched off on this workstation
    frmTEFSelect = seletor.get();
    ajuste(QStringLiteral("chk_band_cartao_PDV"), QStringLiteral("NAO"));
    auto f = janela();
    recebe(*f, QStringLiteral("Cartao Credito"));
    EXPECT_EQ(recebidas(), QStringList{QStringLiteral("T1|1|17.5|Cartao Credito")});
    EXPECT_TRUE(g.tipos().isEmpty());
}

TEST_F(ReceberTef, AnApprovalAboveTheRequestPrintsTheLargerAmountAndIsConfirmedAfterTheReceiptIsStored)
{
    ligaTefNaFrente({QLatin1String(vk::tef::kSitef)});
    auto& g = iniciaGerenciador(QLatin1String(vk::tef::kSitef), QStringLiteral("CRT aprova valor=1750 campo200=250\n"));
    // The receipt is stored when the payment is confirmed, not before.
    QStringList noCnf;
    vk::tef::definePontoTef([&](const QString& ponto) {
        if (ponto == QLatin1String("cnf_entregue")) noCnf = recebidas();
    });
    auto f = janela();
    recebe(*f, QStringLiteral("Cartao Credito"));
    EXPECT_EQ(g.tipos(), (QStringList{"ATV", "CRT", "ATV", "CNF"}));
    const auto crt = g.pedidos().value(1);
    EXPECT_EQ(crt.value(QStringLiteral("003-000")), QStringLiteral("1750"));
    // A coupon's instalment: the coupon number is the document.
    EXPECT_EQ(crt.value(QStringLiteral("002-000")).toInt(), 7);
    EXPECT_EQ(noCnf, QStringList{QStringLiteral("T1|1|17.5|Cartao Credito")});
    // Received for the amount typed; the card receipt says the 20,00 approved.
    EXPECT_EQ(recebidas(), QStringList{QStringLiteral("T1|1|17.5|Cartao Credito")});
    EXPECT_TRUE(sim->papel().contains(QStringLiteral("LINHA 1 DO COMPROVANTE"))) << sim->papel().toStdString();
    EXPECT_TRUE(arquivosDoPagamento(QLatin1String(vk::tef::kSitef)).isEmpty());
    EXPECT_FALSE(f->pnlTef->isVisible());
}

TEST_F(ReceberTef, AnAnswerWithoutReceiptLinesIsConfirmedWithoutPrinting)
{
    ligaTefNaFrente({QLatin1String(vk::tef::kPaygo)});
    auto& g = iniciaGerenciador(QLatin1String(vk::tef::kPaygo), QStringLiteral("CRT aprova linhas=0\n"));
    auto f = janela();
    recebe(*f, QStringLiteral("Cartao Debito"));
    EXPECT_EQ(g.tipos().mid(0, 2), (QStringList{"ATV", "CRT"}));
    EXPECT_FALSE(g.tipos().contains(QStringLiteral("NCN")));
    EXPECT_EQ(recebidas(), QStringList{QStringLiteral("T1|1|17.5|Cartao Debito")});
    EXPECT_FALSE(sim->papel().contains(QStringLiteral("COMPROVANTE")));
    EXPECT_TRUE(arquivosDoPagamento(QLatin1String(vk::tef::kPaygo)).isEmpty());
}

TEST_F(ReceberTef, ARefusalWritesNothingAndLeavesTheCashierInTheAmount)
{
    ligaTefNaFrente({QLatin1String(vk::tef::kSitef)});
    auto& g = iniciaGerenciador(QLatin1String(vk::tef::kSitef), QStringLiteral("CRT recusa msg=TRANSACAO_NEGADA\n"));
    auto f = janela();
    QApplication::setActiveWindow(f.get());
    recebe(*f, QStringLiteral("Cartao Credito"), [&] { dialogs.expect(QStringLiteral("TRANSACAO NEGADA")).click(QStringLiteral("Fechar")); });
    EXPECT_TRUE(recebidas().isEmpty());
    EXPECT_EQ(abertas(), QStringList{QStringLiteral("T1|17.5")});
    EXPECT_FALSE(g.tipos().contains(QStringLiteral("CNF")));
    EXPECT_TRUE(f->edtPago->hasFocus());
}

TEST_F(ReceberTef, AStoreThatFailsAfterTheApprovalUndoesThePaymentOnceAndSaysSo)
{
    ligaTefNaFrente({QLatin1String(vk::tef::kSitef)});
    auto& g = iniciaGerenciador(QLatin1String(vk::tef::kSitef));
    auto f = janela();
    const int caixa = lancamentosNoCaixa();
    {
        // Another workstation holds the instalment while the card is charged.
        auto outra = connect(receberPath);
        vk::db::Transaction tr(*outra);
        vk::db::Query q(*outra, QStringLiteral("UPDATE CONTASARECEBER SET OBS_TIT = 'X'"), {}, &tr);
        q.ExecSQL();
        recebe(*f, QStringLiteral("Cartao Credito"), [&] {
            // Undone first (the manager's notice), then the cashier is told why.
            dialogs.expect(QString::fromUtf8("Transação não Efetuada. Favor Reter o Cupom")).accept();
            dialogs.expect(QStringLiteral("Parcela em uso em outro terminal")).accept();
            dialogs.expect(QStringLiteral("O recebimento de T1 / 1 não foi gravado: o pagamento de R$ 17,50 no cartão foi desfeito")).accept();
        });
        tr.rollback();
    }
    EXPECT_EQ(g.tipos(), (QStringList{"ATV", "CRT", "ATV", "NCN"}));
    EXPECT_TRUE(recebidas().isEmpty());
    EXPECT_EQ(abertas(), QStringList{QStringLiteral("T1|17.5")});
    EXPECT_EQ(lancamentosNoCaixa(), caixa);
    EXPECT_FALSE(sim->papel().contains(QStringLiteral("COMPROVANTE")));
    EXPECT_TRUE(arquivosDoPagamento(QLatin1String(vk::tef::kSitef)).isEmpty());
}

// The program killed at a point of the receipt (the test program run again as a child), then
// the pending check of the next start on the same databases and manager.
struct Parada {
    const char* ponto;
    const char* aviso;  // what the pending check tells
    const char* desfecho; // the one CNF or NCN it sends
    bool gravado;
};

class ReceberTefInterrompido : public ReceberTef, public ::testing::WithParamInterface<Parada> {};

TEST_P(ReceberTefInterrompido, TheNextStartConfirmsAStoredReceiptAndUndoesOneNotStored)
{
    const Parada& p = GetParam();
    ligaTefNaFrente({QLatin1String(vk::tef::kSitef)});
    auto& g = iniciaGerenciador(QLatin1String(vk::tef::kSitef));
    seletor.reset();
    frmTEFSelect = nullptr;
    fechaModulos();
    const vk::test::FimDoFilho fim = vk::test::rodaTesteFilho(
        QStringLiteral("ReceberTefFilho.*"),
        {{QStringLiteral("VORLEN_TESTE_BANCOS"), folder()}, {QStringLiteral("VORLEN_SIMULADOR_PAI"), sim->arquivo()},
         {QStringLiteral("VORLEN_TEF_PAI"), vk::os::dataFolder()}, {QStringLiteral("VORLEN_TEF_RELOGIO"), relogio},
         {QStringLiteral("VORLEN_TESTE_PONTO"), QLatin1String(p.ponto)}});
    ASSERT_TRUE(fim.morto) << fim.saida.toStdString();
    ASSERT_TRUE(fim.saida.contains(QStringLiteral("MORREU ") + QLatin1String(p.ponto))) << fim.saida.toStdString();
    reabreComoNovoInicio();
    ligaTefNaFrente({QLatin1String(vk::tef::kSitef)});
    EXPECT_EQ(g.tipos().mid(0, 2), (QStringList{"ATV", "CRT"}));
    // The counter would call coupon 7 stored (the sale that made the instalment): the
    // receivables answer for their own payment.
    vk::tef::vendaGravadaHook = [](const QString&) { return true; };

    dialogs.expect(QString::fromUtf8(p.aviso)).accept();
    EXPECT_EQ(sitef().Verifica_Transacao_Pendente(QStringLiteral("TODOS")), 0);
    EXPECT_EQ(dialogs.pending(), 0);
    const QStringList tipos = g.tipos();
    EXPECT_EQ(tipos.count(QStringLiteral("CNF")) + tipos.count(QStringLiteral("NCN")), 1) << tipos.join(' ').toStdString();
    EXPECT_EQ(tipos.last(), QLatin1String(p.desfecho));
    if (p.gravado) {
        EXPECT_EQ(recebidas(), QStringList{QStringLiteral("T1|1|17.5|Cartao Credito")});
    } else {
        EXPECT_TRUE(recebidas().isEmpty());
        EXPECT_EQ(abertas(), QStringList{QStringLiteral("T1|17.5")});
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM HISTORICOCAIXA")).toInt(), 0);
    }
    EXPECT_TRUE(arquivosDoPagamento(QLatin1String(vk::tef::kSitef)).isEmpty());
    EXPECT_FALSE(QFile::exists(vk::os::dataFolder() + QStringLiteral("/RecebimentoTef.vkq")));
    // Settled once: a second check sends nothing more.
    EXPECT_EQ(sitef().Verifica_Transacao_Pendente(QStringLiteral("TODOS")), 0);
    EXPECT_EQ(g.tipos().size(), tipos.size());
}

INSTANTIATE_TEST_SUITE_P(Pontos, ReceberTefInterrompido,
                         ::testing::Values(Parada{"recebimento_aprovado", "Transação não efetuada. Favor reter o cupom", "NCN", false},
                                           Parada{"recebimento_gravado", "Última transação foi confirmada", "CNF", true}),
                         [](const ::testing::TestParamInfo<Parada>& i) { return std::string(i.param.ponto); });

// The child: runs only when started by the test above.
class ReceberTefFilho : public vk::test::SoComoFilho<ReceberTef> {};

TEST_F(ReceberTefFilho, ReceivesByCardAndDiesAtTheGivenPoint)
{
    const QString ponto = qEnvironmentVariable("VORLEN_TESTE_PONTO");
    ligaTefNaFrente({QLatin1String(vk::tef::kSitef)});
    vk::tef::definePontoTef([ponto](const QString& p) {
        if (p != ponto) return;
        std::printf("MORREU %s\n", qPrintable(ponto));
        std::fflush(stdout);
        std::raise(SIGKILL);
    });
    auto f = janela();
    recebe(*f, QStringLiteral("Cartao Credito"));
    ADD_FAILURE() << "not stopped at " << ponto.toStdString();
}

} // namespace

namespace {

// The document the manager is told for a group: the last marked coupon, else the last marked
// invoice, else the last marked bar-code key ("0" when nothing is marked).
TEST(ReceberTefDocumento, TheGroupsDocumentIsTheLastMarkedCouponThenInvoiceThenKey)
{
    const auto p = [](const char* tipo, const char* numero, int chave) {
        vk::receber::ParcelaMarcada m;
        m.linha = {{QStringLiteral("TIPO_OP"), QLatin1String(tipo)}, {QStringLiteral("NUMERO_OP"), QLatin1String(numero)},
                   {QStringLiteral("COD_BARRAS"), chave}};
        return m;
    };
    const struct {
        QList<vk::receber::ParcelaMarcada> marcadas;
        const char* documento;
    } casos[] = {
        {{}, "0"},
        {{p("CF", "11", 1), p("NF", "22", 2), p("CF", "33", 3), p("OUTROS", "", 4)}, "33"},
        {{p("NF", "22", 2), p("NF", "23", 3), p("OUTROS", "", 4)}, "23"},
        {{p("CHEQUE", "9", 5), p("OUTROS", "", 6)}, "6"},
    };
    for (const auto& c : casos) EXPECT_EQ(TfrmReceberContasAgrupadas_V2::documentoTef(c.marcadas), QLatin1String(c.documento));
    EXPECT_EQ(TfrmReceberContas::documentoTef({{QStringLiteral("TIPO_OP"), QStringLiteral("NF")}, {QStringLiteral("NUMERO_OP"), QStringLiteral(" 44 ")},
                                               {QStringLiteral("COD_BARRAS"), 8}}),
              QStringLiteral("44"));
    EXPECT_EQ(TfrmReceberContas::documentoTef({{QStringLiteral("TIPO_OP"), QStringLiteral("OS")}, {QStringLiteral("NUMERO_OP"), QStringLiteral("44")},
                                               {QStringLiteral("COD_BARRAS"), 8}}),
              QStringLiteral("8"));
}

} // namespace
