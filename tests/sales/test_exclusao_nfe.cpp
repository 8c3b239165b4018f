// Deleting an invoice issued as NF-e, with the console and the emitter's stand-in (a process): an
// authorised document (state 4) is cancelled first and its number kept out of the pool; an
// invoice numbered but never sent (state 0) gives its number back without a question; a
// manifest's invoice is refused before the console is reached; and a process killed after the
// cancellation leaves the invoice whole, deleted by the next attempt without a second cancel.
#include "EmissorNotaFixture.h"

#include <tests/fiscal/ProcessoEmissor.h>
#include <tests/support/ProcessoFilho.h>

#include <core/negocio/TabelasIbge.h>
#include <data/dtmNFE.h>
#include <fiscal/nfe/RelogioNfe.h>
#include <fiscal/nfe/TextoNfe.h>
#include <fiscal/nfe/TrocaEmissor.h>
#include <fiscal/nfe/frmNFE_2G.h>
#include <fiscal/nfe/frmPrintNotasQel.h>
#include <platform/db/Query.h>
#include <platform/db/TwoPhase.h>
#include <platform/os/Drives.h>
#include <sales/invoices/ExclusaoNota.h>
#include <sales/invoices/frmVendasBDv40_v2.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFrame>
#include <QToolButton>

#include <csignal>
#include <cstdio>

namespace {

using vk::Decimal;
using namespace vk::notas;
using vk::db::TwoPhaseStep;

class ExclusaoNfe : public vk::test::EmissorNotaFixture {};

TEST_F(ExclusaoNfe, AnAuthorisedNfeIsCancelledFirstAndItsNumberKeptOut)
{
    const int v = grava();
    TfrmVendasBDv40_v2 l(contexto());
    l.FormActivate();
    l.ReopenGrid_LocateNota(QString::number(v));
    emite(l, 1);
    dialogs.expect(QStringLiteral("Eliminar nota fiscal: 1 da venda: %1").arg(v)).click(QStringLiteral("Confirma"));
    respondeCancelamento();
    dialogs.expect(QStringLiteral("Deseja gravar esta venda em uma pre-venda")).click(QStringLiteral("Cancela"));
    l.btnEliminar->click();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(status(1), 6);
    EXPECT_EQ(notas(v), 0);
    EXPECT_EQ(conta(QStringLiteral("NFE_REPOSITORIO")), 0);
    EXPECT_EQ(contaRec(QStringLiteral("CONTASARECEBER")), 0); // renamed to "1" at the issue, gone
    EXPECT_EQ(estoque(1), QStringLiteral("100.000"));
}

// Numbered, never sent (no document at the console): deleted without a cancellation, and the
// number goes back to the pool without a question.
TEST_F(ExclusaoNfe, ANumberNeverSentGoesBackToThePoolUnasked)
{
    const int v = grava();
    sql(QStringLiteral("UPDATE NOTA_FISCAL SET NRO_NOTA = 5 WHERE NRO_VEN = :v"), {{QStringLiteral("v"), v}});
    ASSERT_TRUE(aplicativo->dtmCommit());
    TfrmVendasBDv40_v2 l(contexto());
    l.FormActivate();
    l.ReopenGrid_LocateNota(QString::number(v));
    dialogs.expect(QStringLiteral("Eliminar nota fiscal: 5 da venda: %1").arg(v)).click(QStringLiteral("Confirma"));
    dialogs.expect(QStringLiteral("Deseja gravar esta venda em uma pre-venda")).click(QStringLiteral("Cancela"));
    l.btnEliminar->click();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(notas(v), 0);
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_NF, SERIE, TIPO_NOTA FROM NFE_REPOSITORIO")), QStringList{QStringLiteral("5|1|NFE")});
    EXPECT_FALSE(cancelamentoEnviado());
}

// A manifest's invoice is refused before anything reaches the console.
TEST_F(ExclusaoNfe, AManifestInvoiceIsRefusedBeforeAnyCancellation)
{
    const int v = grava();
    TfrmVendasBDv40_v2 l(contexto());
    l.FormActivate();
    l.ReopenGrid_LocateNota(QString::number(v));
    emite(l, 1);
    sql(QStringLiteral("UPDATE NOTA_FISCAL SET MAN_RET = '1' WHERE NRO_VEN = :v"), {{QStringLiteral("v"), v}});
    ASSERT_TRUE(aplicativo->dtmCommit());
    l.ReopenGrid_LocateNota(QString::number(v));
    dialogs.expect(QStringLiteral("Eliminar nota fiscal: 1")).click(QStringLiteral("Confirma"));
    dialogs.expect(QStringLiteral("só podem ser eliminadas pela opção de menu do manifesto")).click(QStringLiteral("Fechar"));
    l.btnEliminar->click();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(status(1), 4);
    EXPECT_FALSE(cancelamentoEnviado());
    EXPECT_EQ(notas(v), 1);
}

// Sent and unanswered (state 1): consulted first; the authority confirms it, so it is cancelled
// before the deletion, and its number stays out.
TEST_F(ExclusaoNfe, ASentNfeIsConsultedFirstAndDecidedByTheStateReadThen)
{
    const int v = grava();
    vk::test::nfe::linhaDoRoteiro(roteiroPath, QStringLiteral("silencio.nota"), QStringLiteral("1"));
    TfrmVendasBDv40_v2 l(contexto());
    l.FormActivate();
    l.ReopenGrid_LocateNota(QString::number(v));
    dialogs.respond([&](QDialog&) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 15000 && status(1) != 1) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return QDialog::Accepted;
    });
    dialogs.expect(QStringLiteral("Existem notas na fila de validação")).click(QStringLiteral("Sim"));
    l.btnPrintNfeClick();
    ASSERT_EQ(status(1), 1);
    l.ReopenGrid_LocateNota(QString::number(v));
    dialogs.expect(QStringLiteral("Eliminar nota fiscal: 1 da venda: %1").arg(v)).click(QStringLiteral("Confirma"));
    dialogs.expect(QStringLiteral("Mensagem = ")).accept(); // the consult's answer
    respondeCancelamento();
    dialogs.expect(QStringLiteral("Deseja gravar esta venda em uma pre-venda")).click(QStringLiteral("Cancela"));
    l.btnEliminar->click();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(status(1), 6);
    EXPECT_EQ(notas(v), 0);
    EXPECT_EQ(conta(QStringLiteral("NFE_REPOSITORIO")), 0);
}

// ---- killed after the cancellation ----

struct Parada {
    const char* nome;
    int comando; // stop at this statement after the cancellation (0: at the two-phase step)
    TwoPhaseStep passo;
    std::size_t participante;
    bool feita; // the deletion was kept
};

void PrintTo(const Parada& p, std::ostream* os) { *os << p.nome; }

const Parada kParadas[] = {
    {"NoInicio", 3, TwoPhaseStep::Commit, 0, false},
    {"NoMeio", 12, TwoPhaseStep::Commit, 0, false},
    {"EntreOsPrepares", 0, TwoPhaseStep::Prepare, 1, false},
    {"EntreOsCommits", 0, TwoPhaseStep::Commit, 1, true},
};

class ExclusaoNfeInterrompida : public ExclusaoNfe, public ::testing::WithParamInterface<Parada> {};

TEST_P(ExclusaoNfeInterrompida, TheInvoiceStaysWholeAndIsDeletedAgainWithoutASecondCancel)
{
    const Parada& p = GetParam();
    financeiroLigado();
    const int v = grava();
    {
        TfrmVendasBDv40_v2 l(contexto());
        l.FormActivate();
        l.ReopenGrid_LocateNota(QString::number(v));
        emite(l, 1);
    }
    if (HasFatalFailure()) return;
    const QStringList caixa = lancamentos();
    fechaModulos();
    console.reset();
    frmPrintNotasQel = nullptr;
    const vk::test::FimDoFilho fim = vk::test::rodaTesteFilho(
        QStringLiteral("ExclusaoNfeFilho.*"), {{QStringLiteral("VORLEN_TESTE_BANCOS"), folder()},
                                               {QStringLiteral("VORLEN_TESTE_NOTA"), QString::number(v)},
                                               {QStringLiteral("VORLEN_TESTE_PARADA"), QLatin1String(p.nome)}});
    ASSERT_TRUE(fim.morto) << fim.saida.toStdString();
    ASSERT_TRUE(fim.saida.contains(QStringLiteral("PARADA ") + QLatin1String(p.nome))) << fim.saida.toStdString();
    reabreModulos();
    criaConsole();
    receber->dtmConectBanco(true);
    caixaVKQ->dtmConectBanco(true);
    EXPECT_EQ(status(1), 6); // the cancellation was kept first
    const int k = p.feita ? 0 : 1;
    EXPECT_EQ(notas(v), k);
    EXPECT_EQ(conta(QStringLiteral("ITENS_NOTA")), 2 * k);
    EXPECT_EQ(estoque(1), p.feita ? QStringLiteral("100.000") : QStringLiteral("97.000"));
    EXPECT_EQ(estoque(1), estoquePeloLog(1));
    EXPECT_EQ(contaRec(QStringLiteral("CONTASARECEBER")), 2 * k);
    EXPECT_EQ(lancamentos().size(), caixa.size() + (p.feita ? 1 : 0));
    if (p.feita) return;
    // Deleted again: the console's state 6 is not cancelled again, the number stays out.
    TfrmVendasBDv40_v2 l(contexto());
    l.FormActivate();
    l.ReopenGrid_LocateNota(QString::number(v));
    dialogs.expect(QStringLiteral("Eliminar nota fiscal: 1 da venda: %1").arg(v)).click(QStringLiteral("Confirma"));
    dialogs.expect(QStringLiteral("Deseja gravar esta venda em uma pre-venda")).click(QStringLiteral("Cancela"));
    l.btnEliminar->click();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(notas(v), 0);
    EXPECT_EQ(estoque(1), QStringLiteral("100.000"));
    EXPECT_EQ(estoque(1), estoquePeloLog(1));
    EXPECT_EQ(contaRec(QStringLiteral("CONTASARECEBER")), 0);
    EXPECT_EQ(lancamentos().size(), caixa.size() + 1);
    EXPECT_EQ(conta(QStringLiteral("NFE_REPOSITORIO")), 0);
}

INSTANTIATE_TEST_SUITE_P(Paradas, ExclusaoNfeInterrompida, ::testing::ValuesIn(kParadas),
                         [](const ::testing::TestParamInfo<Parada>& info) { return std::string(info.param.nome); });

class ExclusaoNfeFilho : public vk::test::SoComoFilho<ExclusaoNfe> {};

void para(const char* nome)
{
    std::printf("PARADA %s\n", nome);
    std::fflush(stdout);
    std::raise(SIGKILL);
}

TEST_F(ExclusaoNfeFilho, StopsAfterTheCancellation)
{
    const QString nome = qEnvironmentVariable("VORLEN_TESTE_PARADA");
    const Parada* achada = nullptr;
    for (const Parada& k : kParadas)
        if (nome == QLatin1String(k.nome)) achada = &k;
    ASSERT_NE(achada, nullptr);
    const Parada p = *achada;
    const int v = qEnvironmentVariableIntValue("VORLEN_TESTE_NOTA");
    receber->dtmConectBanco(true);
    caixaVKQ->dtmConectBanco(true);
    TfrmVendasBDv40_v2 l(contexto());
    l.FormActivate();
    l.ReopenGrid_LocateNota(QString::number(v));
    dialogs.expect(QStringLiteral("Eliminar nota fiscal: 1")).click(QStringLiteral("Confirma"));
    respondeCancelamento();
    // The stop is armed once the console has the document cancelled, at the pre-sale question.
    dialogs.expect(QStringLiteral("Deseja gravar esta venda em uma pre-venda")).inspect([p](QDialog&) {
        int visto = 0;
        if (p.comando > 0)
            vk::db::setStatementHook([visto, p](const QString&, const QString&, const QVariantMap&) mutable {
                if (++visto == p.comando) para(p.nome);
            });
        else
            vk::db::setTwoPhaseHook([p](TwoPhaseStep passo, std::size_t participante) {
                if (passo == p.passo && participante == p.participante) para(p.nome);
            });
    }).click(QStringLiteral("Cancela"));
    l.btnEliminar->click();
    ADD_FAILURE() << "the deletion went through without stopping";
}

} // namespace
