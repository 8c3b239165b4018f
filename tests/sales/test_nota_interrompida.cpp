// A sales invoice whose process is killed (SIGKILL) while it is stored: this test program runs
// again as a child that stores an instalment invoice (main, receivables and cash-book
// databases) and stops itself at a statement or at a step of the two-phase commit; the next
// start finds the whole invoice or nothing of it in each database, and stock equal to its log.
#include "NotaFixture.h"

#include <platform/db/Query.h>
#include <platform/db/TwoPhase.h>
#include <tests/support/ProcessoFilho.h>

#include <csignal>
#include <cstdio>
#include <ostream>

namespace {

using namespace vk::notas;
using vk::Decimal;
using vk::db::TwoPhaseStep;

struct Parada {
    const char* nome;
    int comando;        // stop at this statement (0: at the two-phase step)
    TwoPhaseStep passo;
    std::size_t participante;
    bool feita;         // the invoice is found whole
};

void PrintTo(const Parada& p, std::ostream* os)
{
    *os << p.nome;
}

void para(const char* nome)
{
    std::printf("PARADA %s\n", nome);
    std::fflush(stdout);
    std::raise(SIGKILL);
}

const Parada kParadas[] = {
    {"DepoisDoCabecalho", 6, TwoPhaseStep::Commit, 0, false},
    {"NoMeioDosItens", 15, TwoPhaseStep::Commit, 0, false},
    {"AntesDoPrimeiroPrepare", 0, TwoPhaseStep::Prepare, 0, false},
    {"EntreOsPrepares", 0, TwoPhaseStep::Prepare, 1, false},
    {"AntesDoUltimoPrepare", 0, TwoPhaseStep::Prepare, 2, false},
    {"EntreOsCommits", 0, TwoPhaseStep::Commit, 1, true},
    {"AntesDoUltimoCommit", 0, TwoPhaseStep::Commit, 2, true},
};

class NotaInterrompida : public vk::test::NotaFixture, public ::testing::WithParamInterface<Parada> {};

TEST_P(NotaInterrompida, WholeOrAbsentInEachDatabase)
{
    const Parada& p = GetParam();
    financeiroLigado();
    fechaModulos();
    const vk::test::FimDoFilho fim = vk::test::rodaTesteFilho(
        QStringLiteral("NotaFilho.*"), {{QStringLiteral("VORLEN_TESTE_BANCOS"), folder()}, {QStringLiteral("VORLEN_TESTE_PARADA"), QLatin1String(p.nome)}});
    ASSERT_TRUE(fim.morto) << fim.saida.toStdString();
    ASSERT_TRUE(fim.saida.contains(QStringLiteral("PARADA ") + QLatin1String(p.nome))) << fim.saida.toStdString();
    reabreModulos();
    receber->dtmConectBanco(true);
    caixaVKQ->dtmConectBanco(true);
    const int k = p.feita ? 1 : 0;
    EXPECT_EQ(conta(QStringLiteral("NOTA_FISCAL")), k);
    EXPECT_EQ(conta(QStringLiteral("ITENS_NOTA")), 2 * k);
    EXPECT_EQ(estoque(1), p.feita ? QStringLiteral("97.000") : QStringLiteral("100.000"));
    EXPECT_EQ(contaRec(QStringLiteral("CONTASARECEBER")), 2 * k);
    EXPECT_EQ(contaRec(QStringLiteral("CONTASRECEBIDAS")), k);
    EXPECT_EQ(lancamentos().size(), 2 * k);
    EXPECT_EQ(livroCaixa().size(), qsizetype(k));
    for (int produto : {1, 2}) EXPECT_EQ(estoque(produto), estoquePeloLog(produto));
    // the next store is clean
    NotaParaGravar n = notaDoTeste();
    const NotaGravada g = grava(n);
    ASSERT_TRUE(g) << g.motivo().toStdString();
    EXPECT_EQ(conta(QStringLiteral("NOTA_FISCAL")), k + 1);
}

INSTANTIATE_TEST_SUITE_P(Paradas, NotaInterrompida, ::testing::ValuesIn(kParadas),
                         [](const ::testing::TestParamInfo<Parada>& info) { return std::string(info.param.nome); });

class NotaFilho : public vk::test::SoComoFilho<vk::test::NotaFixture> {};

TEST_F(NotaFilho, StopsAtTheStepItIsGiven)
{
    const QString nome = qEnvironmentVariable("VORLEN_TESTE_PARADA");
    const Parada* p = nullptr;
    for (const Parada& k : kParadas)
        if (nome == QLatin1String(k.nome)) p = &k;
    ASSERT_NE(p, nullptr);
    const Parada parada = *p;
    receber->dtmConectBanco(true);
    caixaVKQ->dtmConectBanco(true);
    NotaParaGravar n = notaDoTeste();
    n.forma = FormaPagamento::APrazo;
    n.entrada = Decimal(10);
    n.parcelasDigitadas = 2;
    n.parcelas = {{2, QDate(2027, 1, 1), Decimal(25)}, {3, QDate(2027, 2, 1), Decimal(25)}};
    int visto = 0;
    if (parada.comando > 0)
        vk::db::setStatementHook([&visto, parada](const QString&, const QString&, const QVariantMap&) {
            if (++visto == parada.comando) para(parada.nome);
        });
    else
        vk::db::setTwoPhaseHook([parada](TwoPhaseStep passo, std::size_t participante) {
            if (passo == parada.passo && participante == parada.participante) para(parada.nome);
        });
    const NotaGravada g = grava(n);
    ADD_FAILURE() << "the store went through without stopping: " << g.motivo().toStdString();
}

} // namespace
