// A save and a deletion whose process is killed (SIGKILL) partway: this test program runs again
// as a child that saves or deletes and stops itself at a step; the next start finds the whole
// order or nothing of the change, and stock always equal to its log.
#include "OrdemFixture.h"

#include <data/Operacao.h>
#include <data/dtmCaixaVKQ.h>
#include <platform/db/Query.h>
#include <platform/db/TwoPhase.h>
#include <service/rules/ExclusaoOrdem.h>
#include <tests/support/ProcessoFilho.h>

#include <csignal>
#include <cstdio>
#include <ostream>

namespace {

using namespace vk::os;
using vk::db::TwoPhaseStep;

// One struct serves both suites: the save reads comando, the deletion reads passo and
// participante, and the fields a suite does not use hold filler values.
struct Parada {
    const char* nome;
    int comando;          // save: stop after this statement (0: after the commit)
    TwoPhaseStep passo;   // deletion: the step and participant
    std::size_t participante;
    bool feita;           // the change is found whole
};

// GoogleTest finds this by the type's namespace; without it a failing parameter would be printed
// as raw bytes.
void PrintTo(const Parada& p, std::ostream* os)
{
    *os << p.nome;
}

void para(const char* nome)
{
    std::printf("PARADA %s\n", nome);
    // SIGKILL cannot be caught and drops whatever stdio still holds, so without the flush the
    // parent would never see the line it looks for.
    std::fflush(stdout);
    std::raise(SIGKILL);
}

// Two products of 3 x 10.00 make 60.00 and take each stock from 100 to 97, the figures both suites
// check.
Ordem ordemDoTeste(const vk::test::OrdemFixture&, int status)
{
    Ordem o;
    o.codOrdem = 5;
    o.statusGravar = status;
    o.cab.codCli = 7;
    o.cab.nomeCliente = QStringLiteral("JOAO DA SILVA");
    o.cab.dataEntrada = QDate(2026, 12, 1);
    for (int p : {1, 2}) {
        LinhaProduto l;
        l.codMer = p;
        l.quantidade = 3;
        l.unitario = 10;
        o.produtos << l;
    }
    return o;
}

// ---- the save ----

const Parada kGravacao[] = {
    {"DepoisDoCabecalho", 1, TwoPhaseStep::Commit, 0, false},
    {"NoMeioDoEstoque", 7, TwoPhaseStep::Commit, 0, false}, // the first product moved and logged, the second not
    {"AntesDoCommit", 10, TwoPhaseStep::Commit, 0, false}, // the last statement of the save
    {"DepoisDoCommit", 0, TwoPhaseStep::Commit, 0, true},
};

class GravacaoInterrompida : public vk::test::OrdemFixture, public ::testing::WithParamInterface<Parada> {};

TEST_P(GravacaoInterrompida, WholeOrAbsentStockEqualToItsLog)
{
    const Parada& p = GetParam();
    // The parent lets go of its databases before the child opens the same folder, and opens them
    // again only once the child is dead.
    fechaModulos();
    const vk::test::FimDoFilho fim = vk::test::rodaTesteFilho(
        QStringLiteral("GravacaoFilho.*"), {{QStringLiteral("VORLEN_TESTE_BANCOS"), folder()}, {QStringLiteral("VORLEN_TESTE_PARADA"), QLatin1String(p.nome)}});
    // A child that ended by itself never reached its stop, so the state it left would prove
    // nothing.
    ASSERT_TRUE(fim.morto) << fim.saida.toStdString();
    // The printed name shows that the kill came from para at the chosen step and not from
    // elsewhere.
    ASSERT_TRUE(fim.saida.contains(QStringLiteral("PARADA ") + QLatin1String(p.nome))) << fim.saida.toStdString();
    reabreModulos();
    if (p.feita) {
        EXPECT_EQ(conta(QStringLiteral("ORDEM_SERVICO")), 1);
        EXPECT_EQ(conta(QStringLiteral("ITENS_ORDEM")), 2);
        EXPECT_EQ(estoque(1), QStringLiteral("97.000"));
    } else {
        EXPECT_EQ(conta(QStringLiteral("ORDEM_SERVICO")), 0);
        EXPECT_EQ(conta(QStringLiteral("ITENS_ORDEM")), 0);
        EXPECT_EQ(estoque(1), QStringLiteral("100.000"));
    }
    // Checked for both outcomes, since a movement kept without its log row, or the reverse, is an
    // error whether or not the order is there.
    for (int produto : {1, 2}) EXPECT_EQ(estoque(produto), estoquePeloLog(produto));
}

// The names become part of the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Paradas, GravacaoInterrompida, ::testing::ValuesIn(kGravacao),
                         [](const ::testing::TestParamInfo<Parada>& info) { return std::string(info.param.nome); });

class GravacaoFilho : public vk::test::SoComoFilho<vk::test::OrdemFixture> {};

TEST_F(GravacaoFilho, StopsAtTheStepItIsGiven)
{
    const QString nome = qEnvironmentVariable("VORLEN_TESTE_PARADA");
    const Parada* p = nullptr;
    for (const Parada& k : kGravacao)
        if (nome == QLatin1String(k.nome)) p = &k;
    ASSERT_NE(p, nullptr);
    receber->dtmConectBanco(true);
    Ordem o = ordemDoTeste(*this, EmServico);
    int n = 0;
    const Parada parada = *p;
    // The hook is set after the connection is opened, so the count starts with the save's own
    // statements. It holds n by reference and is therefore removed right after the save.
    if (parada.comando > 0)
        vk::db::setStatementHook([&n, parada](const QString&, const QString&, const QVariantMap&) {
            if (++n == parada.comando) para(parada.nome);
        });
    const OrdemGravada g = GravaOrdem(contexto(), *funcoes, o);
    vk::db::setStatementHook({});
    ASSERT_TRUE(g) << g.motivo().toStdString();
    // Reached with comando 0, once the save has succeeded. A save with fewer statements than
    // comando would get here too, and the parent would then fail on an order it expects to be
    // absent.
    para(parada.nome);
}

// ---- the deletion of a billed order, over three databases ----

const Parada kExclusao[] = {
    {"AntesDoPrimeiroPrepare", 0, TwoPhaseStep::Prepare, 0, false},
    {"EntreOsPrepares", 0, TwoPhaseStep::Prepare, 1, false},
    {"EntreOsCommits", 0, TwoPhaseStep::Commit, 1, true},
};

// With participants counted from 0, a kill at Commit of participant 1 comes when all have prepared
// and the first has committed, so the change can only be finished; a kill during the prepares must
// undo it.
class ExclusaoInterrompida : public vk::test::OrdemFixture, public ::testing::WithParamInterface<Parada> {};

TEST_P(ExclusaoInterrompida, WholeOrAbsentStockEqualToItsLog)
{
    const Parada& p = GetParam();
    abreCaixa();
    caixaGeral();
    Ordem o = ordemDoTeste(*this, EmServico);
    ASSERT_TRUE(GravaOrdem(contexto(), *funcoes, o));
    // Turns the saved order into a billed one: 20.00 in cash and 40.00 on credit make up its
    // 60.00, and the title OS.5 links it to the receivable inserted below.
    sql(QStringLiteral("UPDATE ORDEM_SERVICO SET STATUS_ORD = 4, NRO_TIT = 'OS.5', MEMO_FORMA_PAG = :m WHERE COD_ORD = 5"),
        {{QStringLiteral("m"), QStringLiteral("DINHEIRO  = 20.00\r\nVENDA A PRAZO  = 40.00")}});
    ASSERT_TRUE(aplicativo->dtmCommit());
    rec(QStringLiteral("INSERT INTO CONTASARECEBER (COD_CLI, NRO_TIT, NRO_PAR, VLR_PAR, TIPO_OP, NUMERO_OP) VALUES (7, 'OS.5', 1, 40, 'OS', 5)"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    fechaModulos();
    const vk::test::FimDoFilho fim = vk::test::rodaTesteFilho(
        QStringLiteral("ExclusaoFilho.*"), {{QStringLiteral("VORLEN_TESTE_BANCOS"), folder()}, {QStringLiteral("VORLEN_TESTE_PARADA"), QLatin1String(p.nome)}});
    ASSERT_TRUE(fim.morto) << fim.saida.toStdString();
    ASSERT_TRUE(fim.saida.contains(QStringLiteral("PARADA ") + QLatin1String(p.nome))) << fim.saida.toStdString();
    reabreModulos();
    receber->dtmConectBanco(true);
    caixaVKQ->dtmConectBanco(true);
    if (p.feita) {
        EXPECT_EQ(conta(QStringLiteral("ORDEM_SERVICO")), 0);
        EXPECT_EQ(estoque(1), QStringLiteral("100.000"));
        EXPECT_EQ(contaRec(QStringLiteral("CONTASARECEBER")), 0);
        // Both lists are empty when the deletion is undone, so the two entries in each come from
        // the deletion and not from the setup.
        EXPECT_EQ(caixaGeralMovimentos().size(), 2);
        EXPECT_EQ(lancamentos().size(), 2);
    } else {
        EXPECT_EQ(conta(QStringLiteral("ORDEM_SERVICO")), 1);
        EXPECT_EQ(estoque(1), QStringLiteral("97.000"));
        EXPECT_EQ(contaRec(QStringLiteral("CONTASARECEBER")), 1);
        EXPECT_TRUE(caixaGeralMovimentos().isEmpty());
        EXPECT_TRUE(lancamentos().isEmpty());
    }
    for (int produto : {1, 2}) EXPECT_EQ(estoque(produto), estoquePeloLog(produto));
}

INSTANTIATE_TEST_SUITE_P(Paradas, ExclusaoInterrompida, ::testing::ValuesIn(kExclusao),
                         [](const ::testing::TestParamInfo<Parada>& info) { return std::string(info.param.nome); });

class ExclusaoFilho : public vk::test::SoComoFilho<vk::test::OrdemFixture> {};

TEST_F(ExclusaoFilho, StopsAtTheStepItIsGiven)
{
    const QString nome = qEnvironmentVariable("VORLEN_TESTE_PARADA");
    const Parada* p = nullptr;
    for (const Parada& k : kExclusao)
        if (nome == QLatin1String(k.nome)) p = &k;
    ASSERT_NE(p, nullptr);
    const Parada parada = *p;
    receber->dtmConectBanco(true);
    caixaVKQ->dtmConectBanco(true);
    // The stop is captured by value, so the hook does not depend on the pointer into the table.
    vk::db::setTwoPhaseHook([parada](TwoPhaseStep passo, std::size_t participante) {
        if (passo == parada.passo && participante == parada.participante) para(parada.nome);
    });
    const vk::Gravacao g = ExcluiOrdem(contexto(), *funcoes, 5);
    // There is no stop after a finished deletion, unlike in the save: getting here means that the
    // hook never matched its step and participant.
    ADD_FAILURE() << "the deletion went through without stopping: " << g.motivo().toStdString();
}

} // namespace
