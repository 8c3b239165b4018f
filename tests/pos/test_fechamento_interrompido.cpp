// A counter killed in the middle of closing a sale: the child runs a sale and stops itself with
// SIGKILL at one progress mark of the close or of storing (or at a step of the two-phase commit); the
// counter then opens again on the same databases and printer. The sale ends in the main, the
// receivables and the cash-book databases exactly once, or not at all, and the printer's coupon
// agrees: a closed receipt is a stored sale, an open or cancelled one is not.
#include "FechamentoFixture.h"

#include <platform/db/TwoPhase.h>
#include <tests/support/ConferenciaBanco.h>
#include <tests/support/ProcessoFilho.h>

#include <csignal>
#include <cstdio>

using vk::Decimal;

namespace {

// The marks of a cash sale with a customer typed at the counter and a cash-book posting: those
// of the close ("1" to "17") and the first of each step of storing; "commit" stops once the
// commit of the three databases was decided.
const char* const kPontos[] = {"1",      "2",    "4",    "5",    "6",    "7",     "71",    "72",     "73",    "8 / ", "8.1",
                               "8.2.2", "8.5", "9 / ", "10 / ", "12 / ", "14 / ", "15 / ", "commit", "16",    "17",
                               "prepare1", "preparados"};

// The steps of the two-phase commit itself: after the prepare of the first database
// ("prepare1"), after every prepare ("preparados"), after the first commit ("commit").
bool paraNoCommit(const QString& ponto, vk::db::TwoPhaseStep passo, std::size_t participante)
{
    using vk::db::TwoPhaseStep;
    if (ponto == QLatin1String("prepare1")) return passo == TwoPhaseStep::Prepare && participante == 1;
    if (ponto == QLatin1String("preparados")) return passo == TwoPhaseStep::Commit && participante == 0;
    return ponto == QLatin1String("commit") && passo == TwoPhaseStep::Committed;
}

void morre(const QString& onde)
{
    std::printf("MORREU %s\n", qPrintable(onde));
    std::fflush(stdout);
    std::raise(SIGKILL);
}

class FechamentoInterrompido : public vk::test::FechamentoFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(FechamentoInterrompido, TheSaleIsStoredOnceOrNotAtAllAndThePrinterAgrees)
{
    ligaTresBancos();
    fechaModulos();
    const vk::test::FimDoFilho fim =
        vk::test::rodaTesteFilho(QStringLiteral("FechamentoFilho.*"), {{QStringLiteral("VORLEN_TESTE_BANCOS"), folder()},
                                                                       {QStringLiteral("VORLEN_SIMULADOR_PAI"), sim->arquivo()},
                                                                       {QStringLiteral("VORLEN_TESTE_PONTO"), QLatin1String(GetParam())}});
    ASSERT_TRUE(fim.morto) << fim.saida.toStdString();
    ASSERT_TRUE(fim.saida.contains(QStringLiteral("MORREU ") + QLatin1String(GetParam()))) << fim.saida.toStdString();
    reabreComoNovoInicio();

    // The next opening: a closed receipt not stored yet is offered to the cashier.
    const bool fechado = sim->valor(QStringLiteral("cupom.aberto")) == QLatin1String("0");
    const bool jaGravado = contaVenda().cupons == 1;
    if (fechado && !jaGravado) {
        dialogs.expect(QStringLiteral("Deseja gravar esta venda agora?")).click(QStringLiteral("Sim"));
        dialogs.expect(QStringLiteral("gravada.")).accept();
    }
    abre();
    EXPECT_EQ(dialogs.pending(), 0);
    const vk::test::ContagemVenda gravada{1, 2, 1, 1}, nada{};
    const vk::test::ContagemVenda c = contaVenda();
    EXPECT_TRUE(c == gravada || c == nada) << c;
    // The printer agrees: a stored sale is a closed receipt that was not cancelled.
    const bool cancelado = sim->papel().contains(QStringLiteral("CANCELADO"));
    EXPECT_EQ(c == gravada, fechado && !cancelado) << fim.saida.toStdString();
    // Opening once more finds nothing left to recover.
    form.reset();
    abre();
    EXPECT_EQ(contaVenda(), c);

    // Nothing left in limbo by the engine's own list, and each database sound to gfix -v -full.
    const QStringList bancos{aplicativoPath, receberPath, caixaPath};
    for (const QString& b : bancos) EXPECT_EQ(vk::test::emLimboNoMotor(b), 0u) << b.toStdString();
    EXPECT_TRUE(vk::db::takeLimboNotices().isEmpty());
    form.reset();
    LibFiscal = nullptr;
    front.reset();
    frmFuncoesAplicativo = nullptr;
    funcoes.reset();
    fechaModulos();
    EXPECT_EQ(vk::test::gfixValida(bancos).toStdString(), "");
    reabreComoNovoInicio();
}

INSTANTIATE_TEST_SUITE_P(Marcas, FechamentoInterrompido, ::testing::ValuesIn(kPontos), [](const ::testing::TestParamInfo<const char*>& i) {
    QString n = QString::fromLatin1(i.param).remove(QLatin1Char(' ')).remove(QLatin1Char('/')).replace(QLatin1Char('.'), QLatin1Char('_'));
    return (QStringLiteral("marca_") + n).toStdString();
});

// The child: runs only when started by the test above, on its databases and printer.
class FechamentoFilho : public vk::test::SoComoFilho<vk::test::FechamentoFixture> {};

TEST_F(FechamentoFilho, SellsAndDiesAtTheGivenPoint)
{
    const QString ponto = qEnvironmentVariable("VORLEN_TESTE_PONTO");
    if (ponto == QLatin1String("commit") || ponto.startsWith(QLatin1String("prepar"))) {
        vk::db::setTwoPhaseHook([ponto](vk::db::TwoPhaseStep passo, std::size_t participante) {
            if (paraNoCommit(ponto, passo, participante)) morre(ponto);
        });
    } else {
        TfrmFrenteBD::aoMarcarProgresso = [ponto](const QString& m) {
            const QString marca = m.trimmed();
            // "8.1", "9 / " and "71" begin a mark of storing; the close's own marks are whole.
            const bool prefixo = ponto.contains(QLatin1Char(' ')) || ponto.contains(QLatin1Char('.')) || (ponto.size() > 1 && ponto.startsWith(QLatin1Char('7')));
            if (prefixo ? marca.startsWith(ponto.trimmed()) : marca == ponto) morre(ponto);
        };
    }
    vendeDoisItens();
    form->VistaPrazo1Click();
    clienteDigitado();
    form->btnConfirmarClick();
    ADD_FAILURE() << "the sale closed without stopping at " << ponto.toStdString();
}

} // namespace
