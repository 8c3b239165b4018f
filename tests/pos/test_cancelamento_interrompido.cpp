// A cancellation whose process is killed (SIGKILL) at a step of its commit over the main,
// receivables and cash-book databases: this test program runs again as a child that cancels the
// sale and stops itself there; the next start then finds the whole sale or the whole reversal.
#include "VendaGravadaFixture.h"

#include <data/Operacao.h>
#include <platform/db/TwoPhase.h>
#include <pos/cashdesk/EstornoVenda.h>
#include <tests/support/ProcessoFilho.h>

#include <csignal>
#include <cstdio>
#include <ostream>

using vk::db::TwoPhaseStep;

namespace {

struct Parada {
    const char* nome;
    TwoPhaseStep passo;
    std::size_t participante; // main 0, receivables 1, cash book 2: the order the cancellation joins them
    bool estornada;
};

const Parada kParadas[] = {
    {"AntesDoPrimeiroPrepare", TwoPhaseStep::Prepare, 0, false},
    {"EntreOsPrepares", TwoPhaseStep::Prepare, 1, false},
    {"EntreOsCommits", TwoPhaseStep::Commit, 1, true},
};

void PrintTo(const Parada& p, std::ostream* os)
{
    *os << p.nome;
}

// A credit sale with titles and a down payment, so the reversal writes all three databases.
vk::test::Venda vendaAPrazo()
{
    vk::test::Venda v;
    v.cliente = 7;
    v.tipVen = QStringLiteral("P");
    v.forma = QStringLiteral("VENDA A PRAZO");
    v.total = 100;
    v.itens = {{1, 2, 50}};
    return v;
}

class CancelamentoInterrompido : public vk::test::VendaGravadaFixture, public ::testing::WithParamInterface<Parada> {};

TEST_P(CancelamentoInterrompido, TheNextStartFindsTheWholeSaleOrTheWholeReversal)
{
    const Parada& p = GetParam();
    caixaGeral();
    const vk::test::Venda v = vendaAPrazo();
    grava(v);
    titulos(v, 2, 35, 30, 4);
    fechaModulos();
    const vk::test::FimDoFilho fim = vk::test::rodaTesteFilho(
        QStringLiteral("CancelamentoFilho.*"),
        {{QStringLiteral("VORLEN_TESTE_BANCOS"), folder()}, {QStringLiteral("VORLEN_TESTE_PARADA"), QLatin1String(p.nome)}});
    ASSERT_TRUE(fim.morto) << fim.saida.toStdString();
    ASSERT_TRUE(fim.saida.contains(QStringLiteral("PARADA ") + QLatin1String(p.nome))) << fim.saida.toStdString();

    // The next start: the modules connect, and so end what the child left in limbo.
    reabreModulos();
    receber->dtmConectBanco(true);
    caixaVKQ->dtmConectBanco(true);
    if (p.estornada) {
        EXPECT_EQ(conta(QStringLiteral("CUPOM_FISCAL")), 0);
        EXPECT_EQ(estoque(1), QStringLiteral("100.000"));
        EXPECT_EQ(entradas(6), QStringList{"100|Est.Venda Prazo 12  JOAO DA SILVA"});
        EXPECT_EQ(contaRec(QStringLiteral("CONTASARECEBER")) + contaRec(QStringLiteral("CONTASRECEBIDAS")), 0);
        EXPECT_EQ(caixaGeralMovimentos().size(), 2);
    } else {
        EXPECT_EQ(conta(QStringLiteral("CUPOM_FISCAL")), 1);
        EXPECT_EQ(estoque(1), QStringLiteral("98.000"));
        EXPECT_TRUE(entradas(6).isEmpty());
        EXPECT_EQ(contaRec(QStringLiteral("CONTASARECEBER")), 2);
        EXPECT_EQ(contaRec(QStringLiteral("CONTASRECEBIDAS")), 1);
        EXPECT_TRUE(caixaGeralMovimentos().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Paradas, CancelamentoInterrompido, ::testing::ValuesIn(kParadas),
                         [](const ::testing::TestParamInfo<Parada>& info) { return std::string(info.param.nome); });

// The child: runs only when started by the test above, on its databases.
class CancelamentoFilho : public vk::test::SoComoFilho<vk::test::VendaGravadaFixture> {};

TEST_F(CancelamentoFilho, StopsAtTheStepItIsGiven)
{
    const QString nome = qEnvironmentVariable("VORLEN_TESTE_PARADA");
    const Parada* p = nullptr;
    for (const Parada& k : kParadas)
        if (nome == QLatin1String(k.nome)) p = &k;
    ASSERT_NE(p, nullptr);
    const auto venda = vk::caixa::localizaVenda(contexto(), {12, 1, QDate::currentDate()}, false);
    ASSERT_TRUE(venda.has_value());
    Operacao op(contexto());
    vk::caixa::CancelaCupom(*funcoes, op, *venda, QStringLiteral("MAT"));
    const Parada parada = *p;
    vk::db::setTwoPhaseHook([parada](TwoPhaseStep passo, std::size_t participante) {
        if (passo != parada.passo || participante != parada.participante) return;
        std::printf("PARADA %s\n", parada.nome);
        std::fflush(stdout);
        std::raise(SIGKILL);
    });
    (void)op.commit(); // the hook kills the process inside it: no answer comes back
    ADD_FAILURE() << "the commit went through without stopping";
}

} // namespace
