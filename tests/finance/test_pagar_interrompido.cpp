// A payment with supplier credits whose process is killed (SIGKILL) at the steps of its
// two-phase commit over the main and cash-book databases: this test program runs again as a
// child that stops itself there; at the next start the paid row, the parcel, the credits, the
// desk entries and the cash-book posting are all there or none is.
#include "PagarFixture.h"

#include <platform/db/TwoPhase.h>
#include <tests/support/ProcessoFilho.h>

#include <csignal>
#include <cstdio>

using vk::db::TwoPhaseStep;
using vk::literals::operator""_dec;

namespace {

struct Parada {
    const char* nome;
    TwoPhaseStep passo;
    std::size_t participante; // main 0, cash book 1: the order they joined
    bool ficaTudo;
};

const Parada kParadas[] = {
    {"AntesDoPrimeiroPrepare", TwoPhaseStep::Prepare, 0, false},
    {"EntreOsPrepares", TwoPhaseStep::Prepare, 1, false},
    {"DepoisDeTodosOsPrepares", TwoPhaseStep::Commit, 0, true},
    {"EntreOsCommits", TwoPhaseStep::Commit, 1, true},
};

void PrintTo(const Parada& p, std::ostream* os) { *os << p.nome; }

class PagamentoInterrompido : public vk::test::PagarFixture, public ::testing::WithParamInterface<Parada> {};

TEST_P(PagamentoInterrompido, IsWholeOrAbsentAtTheNextStart)
{
    const Parada& p = GetParam();
    credito(1, QDate(2025, 1, 1), 30.00_dec);
    credito(2, QDate(2025, 6, 1), 50.00_dec);
    ASSERT_TRUE(grava(titulo(1, QStringLiteral("T"), 100.00_dec, 1, QDate(2026, 3, 1))));
    fechaModulos();
    const vk::test::FimDoFilho fim = vk::test::rodaTesteFilho(
        QStringLiteral("PagamentoFilho.*"),
        {{QStringLiteral("VORLEN_TESTE_BANCOS"), folder()}, {QStringLiteral("VORLEN_TESTE_PARADA"), QLatin1String(p.nome)}});
    ASSERT_TRUE(fim.morto) << fim.saida.toStdString();
    ASSERT_TRUE(fim.saida.contains(QStringLiteral("PARADA ") + QLatin1String(p.nome))) << fim.saida.toStdString();

    reabreModulos(); // the next start: connecting ends what the child left in limbo
    caixaVKQ->dtmConectBanco(true);
    if (p.ficaTudo) {
        EXPECT_TRUE(abertas().isEmpty());
        EXPECT_EQ(pagas(QStringLiteral("VLR_PAG, VLR_CRE_UTIL")), QStringList{QStringLiteral("100|80")});
        EXPECT_EQ(linhas(QStringLiteral("SELECT VLR_CRE FROM CREDITO_FORNECEDOR ORDER BY COD_CRE")), (QStringList{QStringLiteral("0"), QStringLiteral("0")}));
        EXPECT_EQ(historicos(), (QStringList{QStringLiteral("21|Pag. T / 1 - ACME LTDA|100|1"), QStringLiteral("24|Baixa de crédito de ACME LTDA|80|1")}));
        EXPECT_EQ(livro(), QStringList{QStringLiteral("Pag. T / 1 - ACME LTDA|20|7|3")});
    } else {
        EXPECT_EQ(abertas(QStringLiteral("VLR_SALDO")), QStringList{QStringLiteral("100")});
        EXPECT_TRUE(pagas(QStringLiteral("VLR_PAG")).isEmpty());
        EXPECT_EQ(linhas(QStringLiteral("SELECT VLR_CRE FROM CREDITO_FORNECEDOR ORDER BY COD_CRE")), (QStringList{QStringLiteral("30"), QStringLiteral("50")}));
        EXPECT_TRUE(historicos().isEmpty());
        EXPECT_TRUE(livro().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Paradas, PagamentoInterrompido, ::testing::ValuesIn(kParadas),
                         [](const ::testing::TestParamInfo<Parada>& info) { return std::string(info.param.nome); });

// The child: runs only when started by the test above, on its databases.
class PagamentoFilho : public vk::test::SoComoFilho<vk::test::PagarFixture> {};

TEST_F(PagamentoFilho, StopsAtTheStepItIsGiven)
{
    const QString nome = qEnvironmentVariable("VORLEN_TESTE_PARADA");
    const Parada* p = nullptr;
    for (const Parada& c : kParadas)
        if (nome == QLatin1String(c.nome)) p = &c;
    ASSERT_NE(p, nullptr);
    vk::pagar::Pagamento pg = pagamento(codBarras(QStringLiteral("T"), 1), 100.00_dec, QDate(2026, 3, 1), 100.00_dec);
    pg.usarCreditos = true;
    const Parada parada = *p;
    vk::db::setTwoPhaseHook([parada](TwoPhaseStep passo, std::size_t participante) {
        if (passo != parada.passo || participante != parada.participante) return;
        std::printf("PARADA %s\n", parada.nome);
        std::fflush(stdout);
        std::raise(SIGKILL);
    });
    (void)paga(pg);
    ADD_FAILURE() << "the payment went through without stopping";
}

} // namespace
