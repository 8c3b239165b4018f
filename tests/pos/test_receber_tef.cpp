// An instalment received by card straight through the TEF manager (the fake one, on the printer
// simulator): the payment approved before anything is written, confirmed only once the receipt
// is stored and undone when the store fails; no charge at all with the brand reading off and no
// TEF; an approval above the request (fields 003 + 200), an answer without receipt lines, and a
// refusal.
#include "FechamentoTefFixture.h"

#include <finance/receivables/windows/frmReceberContas.h>
#include <finance/receivables/windows/frmReceberContasAgrupadas_V2.h>
#include <data/dtmReceber.h>
#include <platform/db/Query.h>

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>

using vk::Decimal;

namespace {

class ReceberTef : public vk::test::FechamentoTefFixture {
protected:
    void SetUp() override
    {
        FechamentoTefFixture::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        linhasEm(*receber, QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME) VALUES (50, 'JOSE DA SILVA')"));
        ASSERT_TRUE(receber->dtmReceberCommit());
        receber->INSERTCONTA(50, 1, 1, 1, QStringLiteral("F"), QStringLiteral("T1"), QStringLiteral("obs"), QStringLiteral("JOSE DA SILVA"),
                             QDate::currentDate().addDays(-30), QDate::currentDate().addDays(5), Decimal::parse(QStringLiteral("17.50")),
                             Decimal(200), Decimal(), Decimal(), QStringLiteral("CF"), QStringLiteral("7"), QStringLiteral("1"),
                             QStringLiteral("1"), QString());
        ASSERT_TRUE(receber->dtmReceberCommit());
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
