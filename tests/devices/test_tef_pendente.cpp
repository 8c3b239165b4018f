// TEF receipts, the administrative functions and the pending check: receipts printed on the
// printer simulator through the front end, the confirmation that follows, and what the next
// start makes of a payment left half-way, also by a program killed in the middle of one.
#include "TefTeste.h"

#include <tests/support/ProcessoFilho.h>

#include <QDir>

using namespace vk::tef;
using namespace vk::literals;

namespace {

class PendenteTef : public vk::test::TefTeste {
protected:
    QDateTime agora() const { return QDateTime(QDate(2026, 3, 10), QTime(9, 30, 0)); }
    int paga(const QString& documento, const QString& tipo = QLatin1String(kSitef))
    {
        return sitef().RealizaTransacaoCRT(documento, QStringLiteral("CRT"), agora(), QStringLiteral("EXTERNO"), {}, 12.34_dec, 0, 0,
                                           tipo, QStringLiteral("CRE"));
    }
    int imprime()
    {
        return sitef().ImprimeTransacaoCRT(QStringLiteral("CARTAO"), QStringLiteral("12.34"), QStringLiteral("1"), agora(), 1, true,
                                           QLatin1String(kSitef));
    }
};

TEST_F(PendenteTef, TheReceiptsAreSplitByTheFirstReceiptsCountAndThePaymentIsConfirmed)
{
    ligaTef({QLatin1String(kSitef)});
    auto& g = iniciaGerenciador(QLatin1String(kSitef), QStringLiteral("CRT aprova linhas=18 via1=10:x\nCRT aprova linhas=3\n"));
    ASSERT_EQ(front->Fiscal_InitComm(QStringLiteral("COM1"), 1), 1);
    ASSERT_EQ(paga(QStringLiteral("1")), 0);
    auto linhas = [](int de, int ate) {
        QString r;
        for (int i = de; i <= ate; ++i) r += QStringLiteral("LINHA %1 DO COMPROVANTE\r\n").arg(i);
        return r;
    };
    EXPECT_EQ(sitef().coleta_mensagem_de_impressao(1), QStringLiteral("\r\n") + linhas(1, 10));
    EXPECT_EQ(sitef().coleta_mensagem_de_impressao(2), QStringLiteral("\r\n") + linhas(11, 18));
    EXPECT_EQ(imprime(), 0);
    const QString papel = sim->papel();
    EXPECT_LT(papel.indexOf(QStringLiteral("LINHA 10 DO")), papel.indexOf(QStringLiteral("LINHA 11 DO")));
    EXPECT_TRUE(papel.contains(QStringLiteral("LINHA 18 DO COMPROVANTE"))) << papel.toStdString();
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(g.tipos(), (QStringList{"CRT", "ATV", "CNF"}));
    const auto p = g.pedidos();
    EXPECT_EQ(p[2].value(QStringLiteral("027-000")), QStringLiteral("CTRL1001"));
    EXPECT_EQ(p[2].value(QStringLiteral("002-000")), QStringLiteral("1"));
    EXPECT_TRUE(arquivosDoPagamento(QLatin1String(kSitef)).isEmpty()) << arquivosDoPagamento(QLatin1String(kSitef)).join(' ').toStdString();

    // Without 028-001 every line belongs to the second receipt.
    ASSERT_EQ(paga(QStringLiteral("2")), 0);
    EXPECT_EQ(sitef().coleta_mensagem_de_impressao(1), QStringLiteral("\r\n"));
    EXPECT_EQ(sitef().coleta_mensagem_de_impressao(2), QStringLiteral("\r\n") + linhas(1, 3));
}

// A printer that does not answer, and an operator who gives up: the payment is undone.
TEST_F(PendenteTef, AReceiptThePrinterCannotPrintUndoesThePayment)
{
    ligaTef({QLatin1String(kSitef)});
    auto& g = iniciaGerenciador(QLatin1String(kSitef), QStringLiteral("CRT aprova linhas=2\n"));
    ASSERT_EQ(front->Fiscal_InitComm(QStringLiteral("COM1"), 1), 1);
    ASSERT_EQ(paga(QStringLiteral("3")), 0);
    sim->define(QStringLiteral("falha.desligada"), QStringLiteral("1"));
    for (int via = 1; via <= 2; ++via)
        dialogs.expect(QString::fromUtf8(kMsgImpressoraNaoResponde)).click(QStringLiteral("Não"));
    dialogs.expect(QStringLiteral("Transação não Efetuada. Favor Reter o Cupom")).accept();
    EXPECT_EQ(imprime(), 1);
    EXPECT_EQ(g.tipos(), (QStringList{"CRT", "ATV", "NCN"}));
    EXPECT_FALSE(sim->papel().contains(QStringLiteral("LINHA 1 DO COMPROVANTE")));
    EXPECT_TRUE(arquivosDoPagamento(QLatin1String(kSitef)).isEmpty()) << arquivosDoPagamento(QLatin1String(kSitef)).join(' ').toStdString();
}

// A receipt that did not print, all of it or after the customer's: undone at once, or left for a
// caller that undoes it after its own sale was reversed. Either way the payment reads "not
// printed" until its undoing is kept, so a stop meanwhile undoes it at the next start.
struct NaoImpresso {
    const char* nome;
    const char* tipo;
    bool segundaVia;   // the customer's receipt printed, the second not
    bool desfaz;       // undone by the printing itself
    int desistencias;  // the times the operator gives up
};

class ReciboNaoImpresso : public PendenteTef, public ::testing::WithParamInterface<NaoImpresso> {};

TEST_P(ReciboNaoImpresso, ThePaymentReadsNotPrintedUntilItIsUndone)
{
    const NaoImpresso& p = GetParam();
    const QString tipo = QLatin1String(p.tipo);
    const bool dial = tipo == QLatin1String(kPaygo);
    ligaTef({tipo});
    auto& g = iniciaGerenciador(tipo, QStringLiteral("CRT aprova linhas=4 via1=2\n"));
    ASSERT_EQ(front->Fiscal_InitComm(QStringLiteral("COM1"), 1), 1);
    if (dial) ASSERT_EQ(discado().RealizaTransacaoCRT(QStringLiteral("5"), QStringLiteral("1234"), QStringLiteral("CRT"), agora()), 0);
    else ASSERT_EQ(paga(QStringLiteral("5")), 0);
    TrocaTef& t = dial ? discado().troca() : sitef().troca();
    const auto desliga = [this] { sim->define(QStringLiteral("falha.desligada"), QStringLiteral("1")); };
    bool marcadorAoDesfazer = false;
    definePontoTef([&](const QString& ponto) {
        if (ponto == QLatin1String("entre_vias") && p.segundaVia) desliga();
        if (ponto == QLatin1String("desfazendo")) marcadorAoDesfazer = QFile::exists(t.marcador());
    });
    if (!p.segundaVia) desliga();
    for (int i = 0; i < p.desistencias; ++i) dialogs.expect(QString::fromUtf8(kMsgImpressoraNaoResponde)).click(QStringLiteral("Não"));
    if (p.desfaz) dialogs.expect(QStringLiteral("Transação não Efetuada. Favor Reter o Cupom")).accept();
    const int r = dial ? discado().ImprimeTransacaoCRT(QStringLiteral("CARTAO"), QStringLiteral("12.34"), QStringLiteral("5"), agora(), 1,
                                                          false, p.desfaz)
                          : sitef().ImprimeTransacaoCRT(QStringLiteral("CARTAO"), QStringLiteral("12.34"), QStringLiteral("5"), agora(), 1,
                                                        true, tipo, p.desfaz);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(sim->papel().contains(QStringLiteral("LINHA 1 DO COMPROVANTE")), p.segundaVia) << sim->papel().toStdString();
    if (p.desfaz) {
        EXPECT_TRUE(marcadorAoDesfazer);
        EXPECT_EQ(g.tipos(), (QStringList{"CRT", "ATV", "NCN"}));
    } else {
        // Left pending: nothing told to the manager, the marker standing.
        EXPECT_EQ(g.tipos(), QStringList{"CRT"});
        EXPECT_TRUE(QFile::exists(t.marcador()));
        // A stop here: the next start undoes it.
        sim->define(QStringLiteral("falha.desligada"), QStringLiteral("0"));
        dialogs.expect(dial ? QStringLiteral("Última transação TEF foi cancelada.") : QStringLiteral("Transação não efetuada. Favor reter o cupom"))
            .accept();
        EXPECT_EQ(dial ? discado().Verifica_Transacao_Pendente() : sitef().Verifica_Transacao_Pendente(QStringLiteral("TODOS")), 0);
        EXPECT_EQ(g.tipos(), (QStringList{"CRT", "ATV", "NCN"}));
    }
    EXPECT_TRUE(arquivosDoPagamento(tipo).isEmpty()) << arquivosDoPagamento(tipo).join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ReciboNaoImpresso,
    ::testing::Values(NaoImpresso{"SegundaViaDesfeita", kSitef, true, true, 1}, NaoImpresso{"Pendente", kSitef, false, false, 2},
                      NaoImpresso{"SegundaViaPendente", kSitef, true, false, 1}, NaoImpresso{"DiscadoPendente", kPaygo, false, false, 2}),
    [](const ::testing::TestParamInfo<NaoImpresso>& i) { return std::string(i.param.nome); });

TEST_F(PendenteTef, AnAdministrativeReceiptPrintsItsCopiesWithEightBlankLinesBetween)
{
    ligaTef({QLatin1String(kSitef)}, 2);
    auto& g = iniciaGerenciador(QLatin1String(kSitef), QStringLiteral("ADM aprova linhas=3\n"));
    esperas.clear();
    sitef().btnADMClick();
    ASSERT_EQ(g.tipos(), (QStringList{"ATV", "ADM", "ATV", "CNF"}));
    EXPECT_EQ(g.pedidos()[1].value(QStringLiteral("507-001")), QStringLiteral("1"));
    const QString papel = sim->papel();
    const QString via = QStringLiteral("LINHA 1 DO COMPROVANTE");
    ASSERT_EQ(papel.count(via), 2) << papel.toStdString();
    const QString entre = papel.mid(papel.indexOf(QStringLiteral("LINHA 3 DO")), papel.lastIndexOf(via) - papel.indexOf(QStringLiteral("LINHA 3 DO")));
    EXPECT_EQ(entre.count(QLatin1Char('\n')), 9) << entre.toStdString();
    EXPECT_TRUE(esperas.contains(2000));
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(arquivosDoPagamento(QLatin1String(kSitef)).isEmpty());
}

// A payment approved and never printed is undone at the next start; the open fiscal coupon is
// cancelled only when it is the one the payment was made for.
TEST_F(PendenteTef, AnApprovedPaymentWithoutItsReceiptIsUndoneAndOnlyItsOwnCouponCancelled)
{
    ligaTef({QLatin1String(kSitef)});
    auto& g = iniciaGerenciador(QLatin1String(kSitef), QStringLiteral("CRT aprova linhas=2 nsu=777 rede=CIELO\nCRT aprova linhas=2\n"));
    ASSERT_EQ(front->Fiscal_InitComm(QStringLiteral("COM1"), 1), 1);
    ASSERT_EQ(front->Fiscal_SayCabecalho(0, 0, {}, {}), 1);
    QString cupom;
    front->Fiscal_StatusECF(1, cupom);
    front->Fiscal_EndComm();
    mensagens.clear();

    for (const QString& documento : {cupom, QStringLiteral("999")}) {
        SCOPED_TRACE(documento.toStdString());
        sim->limpaChamadas();
        ASSERT_EQ(paga(documento), 0);
        const QString id = sitef().Coleta_Valor_Da_Transacao(QStringLiteral("001"), QStringLiteral("000"));
        dialogs.expect(QStringLiteral("Transação não efetuada. Favor reter o cupom")).accept();
        EXPECT_EQ(sitef().Verifica_Transacao_Pendente(QStringLiteral("TODOS")), 0);
        const auto p = g.pedidos();
        EXPECT_EQ(p.last().value(QStringLiteral("000-000")), QStringLiteral("NCN"));
        EXPECT_EQ(p.last().value(QStringLiteral("001-000")), id);
        EXPECT_EQ(sim->chamadas(QStringLiteral("Bematech_FI_CancelaCupom")).size(), documento == cupom ? 1 : 0);
        EXPECT_TRUE(arquivosDoPagamento(QLatin1String(kSitef)).isEmpty()) << arquivosDoPagamento(QLatin1String(kSitef)).join(' ').toStdString();
    }
    EXPECT_TRUE(dialogs.shown().value(0).contains(QStringLiteral(" Rede: CIELO\r\n  NSU: 777\r\nValor: 12,34")))
        << dialogs.shown().value(0).toStdString();
}

TEST_F(PendenteTef, AStoredSalesPaymentIsConfirmedAndItsReceiptPrintedAgain)
{
    ligaTef({QLatin1String(kSitef)});
    auto& g = iniciaGerenciador(QLatin1String(kSitef), QStringLiteral("CRT aprova linhas=2\n"));
    vendaGravadaHook = [](const QString& documento) { return documento == QLatin1String("4321"); };
    ASSERT_EQ(paga(QStringLiteral("4321")), 0);
    ASSERT_TRUE(QFile::exists(sitef().troca().marcador()));
    dialogs.expect(QStringLiteral("Última transação foi confirmada. Favor")).accept();
    EXPECT_EQ(sitef().Verifica_Transacao_Pendente(QLatin1String(kSitef)), 0);
    EXPECT_EQ(g.tipos(), (QStringList{"CRT", "ATV", "CNF"}));
    EXPECT_TRUE(sim->papel().contains(QStringLiteral("LINHA 2 DO COMPROVANTE")));
    EXPECT_TRUE(arquivosDoPagamento(QLatin1String(kSitef)).isEmpty()) << arquivosDoPagamento(QLatin1String(kSitef)).join(' ').toStdString();
}

TEST_F(PendenteTef, AKeptConfirmationIsSentAgainUntilTheManagerTakesIt)
{
    ligaTef({QLatin1String(kSitef), QLatin1String(kPaygo)});
    auto& g = iniciaGerenciador(QLatin1String(kSitef), QStringLiteral("CNF mudo\n"));
    TrocaTef& t = sitef().troca();
    const QString kept = QStringLiteral("000-000 = CNF\r\n001-000 = 101010\r\n002-000 = 5\r\n010-000 = REDE\r\n012-000 = 9\r\n"
                                        "027-000 = C9\r\n999-999 = 0\r\n");
    ASSERT_TRUE(gravaArquivoInteiro(t.backupBkp(), kept.toLatin1()));
    dialogs.expect(QStringLiteral("Reenvio da última transação CNF")).accept();
    dialogs.expect(QString::fromUtf8(kMsgErroClientSitef)).accept();
    EXPECT_EQ(sitef().Verifica_Transacao_Pendente(QStringLiteral("TODOS")), 1);
    EXPECT_TRUE(QFile::exists(t.backupBkp()));
    dialogs.expect(QStringLiteral("Reenvio da última transação CNF")).accept();
    EXPECT_EQ(sitef().Verifica_Transacao_Pendente(QStringLiteral("TODOS")), 0);
    ASSERT_EQ(g.tipos(), (QStringList{"CNF", "CNF"}));
    EXPECT_EQ(g.pedidos()[1].value(QStringLiteral("001-000")), QStringLiteral("101010"));
    EXPECT_EQ(g.pedidos()[1].value(QStringLiteral("027-000")), QStringLiteral("C9"));
    EXPECT_TRUE(arquivosDoPagamento(QLatin1String(kSitef)).isEmpty()) << arquivosDoPagamento(QLatin1String(kSitef)).join(' ').toStdString();

    // A kind switched off is skipped, whatever its folders hold.
    const PastasTef mp = PastasTef::doTipo(QLatin1String(kMercadoPago));
    QDir().mkpath(vk::os::localPath(mp.resposta));
    ASSERT_TRUE(gravaArquivoInteiro(vk::os::localPath(mp.resposta + QStringLiteral("INTPOS.001")), "001-000 = 1\r\n028-000 = 1\r\n"));
    EXPECT_EQ(sitef().Verifica_Transacao_Pendente(QStringLiteral("TODOS")), 0);
    EXPECT_TRUE(QFile::exists(vk::os::localPath(mp.resposta + QStringLiteral("INTPOS.001"))));
}

// The dial-up manager's payments follow the receipt marker too: printed and not confirmed is
// confirmed, not printed is undone.
TEST_F(PendenteTef, TheDialUpManagersPendingPaymentFollowsTheReceiptMarker)
{
    ligaTef({QLatin1String(kPaygo)});
    auto& g = iniciaGerenciador(QLatin1String(kPaygo), QStringLiteral("CRT aprova linhas=2\nCRT aprova linhas=2\n"));
    ASSERT_EQ(discado().RealizaTransacaoCRT(QStringLiteral("8"), QStringLiteral("500"), QStringLiteral("CRT"), agora()), 0);
    dialogs.expect(QStringLiteral("Última transação TEF foi cancelada.")).expect(QStringLiteral("Valor: 5,00")).accept();
    EXPECT_EQ(discado().Verifica_Transacao_Pendente(), 0);
    vk::test::esperaPedidoTomadoTef(g.raiz); // the undoing goes unacknowledged; the next sale comes after it was taken
    ASSERT_EQ(discado().RealizaTransacaoCRT(QStringLiteral("9"), QStringLiteral("600"), QStringLiteral("CRT"), agora()), 0);
    QFile::remove(discado().troca().marcador()); // its receipt printed, the program stopped
    dialogs.expect(QStringLiteral("Última transação TEF foi confirmada.")).accept();
    EXPECT_EQ(discado().Verifica_Transacao_Pendente(), 0);
    EXPECT_EQ(g.tipos(), (QStringList{"CRT", "ATV", "NCN", "CRT", "ATV", "CNF"}));
    EXPECT_EQ(g.pedidos()[5].value(QStringLiteral("002-000")), QStringLiteral("9"));
    EXPECT_TRUE(arquivosDoPagamento(QLatin1String(kPaygo)).isEmpty()) << arquivosDoPagamento(QLatin1String(kPaygo)).join(' ').toStdString();
}

// A program killed in the middle of a card payment: waiting for the answer, after the approval,
// between the two receipts, after printing with the confirmation not yet acknowledged, and while
// a payment whose receipt did not print is being undone; and the dial-up manager's payment
// waiting for its answer. The next start's pending check resolves each and leaves no file of
// the payment behind.
struct Parada {
    const char* ponto;
    const char* roteiro;
    const char* aviso;
    QStringList depois; // the requests the pending check sends
    const char* tipo = kSitef;
};

class PagamentoInterrompido : public PendenteTef, public ::testing::WithParamInterface<Parada> {};

TEST_P(PagamentoInterrompido, TheNextStartResolvesThePayment)
{
    const Parada& parada = GetParam();
    const QString tipo = QLatin1String(parada.tipo);
    ligaTef({tipo});
    auto& g = iniciaGerenciador(tipo, QLatin1String(parada.roteiro));
    const vk::test::FimDoFilho fim = vk::test::rodaTesteFilho(
        QStringLiteral("PagamentoNoFilho.*"),
        {{QStringLiteral("VORLEN_SIMULADOR_PAI"), sim->arquivo()}, {QStringLiteral("VORLEN_TEF_PAI"), vk::os::dataFolder()},
         {QStringLiteral("VORLEN_TEF_RELOGIO"), relogio}, {QStringLiteral("VORLEN_TEF_PONTO"), QLatin1String(parada.ponto)},
         {QStringLiteral("VORLEN_TEF_TIPO"), tipo}});
    ASSERT_TRUE(fim.morto) << fim.saida.toStdString();
    const QStringList antes = g.tipos();
    ASSERT_GE(antes.size(), 1);
    EXPECT_EQ(antes.first(), QStringLiteral("CRT"));
    const QString id = g.pedidos().first().value(QStringLiteral("001-000"));
    espera(5000); // an answer the manager was still working on arrives meanwhile

    dialogs.expect(QString::fromUtf8(parada.aviso)).accept();
    EXPECT_EQ(tipo == QLatin1String(kPaygo) ? discado().Verifica_Transacao_Pendente()
                                            : sitef().Verifica_Transacao_Pendente(QStringLiteral("TODOS")),
              0);
    const auto p = g.pedidos();
    const QStringList tipos = g.tipos();
    ASSERT_GE(tipos.size(), parada.depois.size());
    EXPECT_EQ(tipos.mid(tipos.size() - parada.depois.size()), parada.depois) << tipos.join(' ').toStdString();
    // The undoing and the confirmation name the approved payment: its NSU, and with SiTef its
    // own identifier (the dial-up manager's carry a new one).
    if (QLatin1String(parada.ponto) != QLatin1String("cnf_entregue") && tipo == QLatin1String(kSitef)) {
        EXPECT_EQ(p.last().value(QStringLiteral("001-000")), id);
    }
    EXPECT_EQ(p.last().value(QStringLiteral("012-000")), QStringLiteral("1001"));
    EXPECT_EQ(p.last().value(QStringLiteral("002-000")), QStringLiteral("123"));
    EXPECT_TRUE(arquivosDoPagamento(tipo).isEmpty()) << arquivosDoPagamento(tipo).join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Pontos, PagamentoInterrompido,
    ::testing::Values(
        Parada{"aguardando", "CRT aprova linhas=4 via1=2 resposta=3000\n", "Transação não efetuada. Favor reter o cupom",
               {"ATV", "NCN"}},
        Parada{"aprovado", "CRT aprova linhas=4 via1=2\n", "Transação não efetuada. Favor reter o cupom", {"ATV", "NCN"}},
        Parada{"entre_vias", "CRT aprova linhas=4 via1=2\n", "Última transação foi confirmada. Favor", {"ATV", "CNF"}},
        Parada{"cnf_entregue", "CRT aprova linhas=4 via1=2\n", "Reenvio da última transação CNF", {"CNF", "CNF"}},
        Parada{"desfazendo", "CRT aprova linhas=4 via1=2\n", "Transação não efetuada. Favor reter o cupom", {"ATV", "NCN"}},
        Parada{"aguardando", "CRT aprova linhas=2 resposta=3000\n", "Última transação TEF foi cancelada.", {"ATV", "NCN"}, kPaygo}));

// The child of the test above: pays and is killed at the point its parent names.
class PagamentoNoFilho : public PendenteTef {
protected:
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet("VORLEN_TEF_PONTO")) GTEST_SKIP() << "runs as the child of the interrupted-payment test";
        PendenteTef::SetUp();
    }
    void TearDown() override
    {
        if (qEnvironmentVariableIsSet("VORLEN_TEF_PONTO")) PendenteTef::TearDown();
    }
};

TEST_F(PagamentoNoFilho, PaysAndDies)
{
    const QString ponto = qEnvironmentVariable("VORLEN_TEF_PONTO");
    const QString tipo = qEnvironmentVariable("VORLEN_TEF_TIPO");
    ligaTef({tipo});
    definePontoTef([ponto](const QString& p) {
        if (p == ponto) std::raise(SIGKILL);
    });
    ASSERT_EQ(seletor->InitCom(seletor->PortaImpressora), 1);
    if (tipo == QLatin1String(kPaygo)) discado().RealizaTransacaoCRT(QStringLiteral("123"), QStringLiteral("1234"), QStringLiteral("CRT"), agora());
    else ASSERT_EQ(paga(QStringLiteral("123")), 0);
    if (ponto == QLatin1String("aprovado")) std::raise(SIGKILL);
    if (ponto == QLatin1String("desfazendo")) {
        // The printer fails and the operator gives up: the payment is being undone.
        sim->define(QStringLiteral("falha.desligada"), QStringLiteral("1"));
        for (int via = 1; via <= 2; ++via)
            dialogs.expect(QString::fromUtf8(kMsgImpressoraNaoResponde)).click(QStringLiteral("Não"));
    }
    imprime();
    ADD_FAILURE() << "not stopped at " << ponto.toStdString();
}

} // namespace
