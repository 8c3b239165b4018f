// A billing and a billing's reversal whose process is killed (SIGKILL) between the phases of
// their commit over the main, receivables and cash-book databases: the next start finds the
// whole of it or nothing, a billing tried again after nothing posts once, and two terminals
// billing one order at the same moment bill it once.
#include "OrdemFixture.h"

#include <data/dtmCaixaVKQ.h>
#include <data/dtmReceber.h>
#include <platform/db/TwoPhase.h>
#include <service/rules/FaturamentoOrdem.h>
#include <tests/support/Estacoes.h>
#include <tests/support/ProcessoFilho.h>

#include <QFile>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <ostream>

namespace {

using namespace vk::os;
using vk::db::TwoPhaseStep;

// A point at which the child process is killed: the commit step and the index, from 0, of the
// database that step concerns.
struct Parada {
    const char* nome;
    TwoPhaseStep passo;
    std::size_t participante;
    // Whether the interrupted operation must be found complete after the restart; false means it
    // must have left nothing.
    bool feita;
};

// GoogleTest finds this by argument-dependent lookup and prints the stop's name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const Parada& p, std::ostream* os)
{
    *os << p.nome;
}

// SIGKILL runs no exit handler and flushes no buffer, so the mark must be flushed before the raise
// or the parent would never read it in the child's output.
void para(const char* nome)
{
    std::printf("PARADA %s\n", nome);
    std::fflush(stdout);
    std::raise(SIGKILL);
}

// Both stops in the prepare phase expect nothing posted. The stop at participant 1 of the commit
// phase expects everything posted, so the next start has to finish what the dead process left.
const Parada kParadas[] = {
    {"AntesDoPrimeiroPrepare", TwoPhaseStep::Prepare, 0, false},
    {"EntreOsPrepares", TwoPhaseStep::Prepare, 1, false},
    {"EntreOsCommits", TwoPhaseStep::Commit, 1, true},
};

// 100.00: 50.00 cash and 50.00 on credit in one instalment.
Fechamento fechamentoDoTeste()
{
    Fechamento f;
    f.total = 100;
    f.formas = formasIniciais({});
    // Indexes 0 and 3 rely on the order in which formasIniciais returns the payment forms.
    f.formas[0].valor = 50; // DINHEIRO
    f.formas[3].valor = 50; // VENDA A PRAZO
    for (FormaPagamento& x : f.formas) x.plano = QStringLiteral("1.1.1"), x.codBan = 5;
    f.pago = 100;
    // Only the credit half becomes a title: 100 - 50 in cash = 50, in one instalment. geraParcelas
    // comes last because it works from the fields set before it.
    f.parcelamento.valorTitulo = 50;
    f.parcelamento.vezes = 1;
    f.parcelamento.emissao = QDate(2026, 12, 1);
    f.parcelamento.parcelas = geraParcelas(f.parcelamento);
    return f;
}

class FaturamentoInterrompido : public vk::test::OrdemFixture {
protected:
    void preparaOrdem()
    {
        receber->dtmConectBanco(true);
        caixaVKQ->dtmConectBanco(true);
        abreCaixa();
        caixaGeral();
        // 3 x 20 + 2 x 20 = 100, the total that fechamentoDoTeste closes.
        Ordem o = novaOrdem(5, Pronta, {{1, "3", "20"}, {2, "2", "20"}});
        ASSERT_TRUE(grava(o));
    }
    // Stands for the next start after the kill: the modules are opened again and the receivables
    // and cash-book databases reconnected before anything is read.
    void reabre()
    {
        reabreModulos();
        receber->dtmConectBanco(true);
        caixaVKQ->dtmConectBanco(true);
    }
    QString status() { return valor(QStringLiteral("SELECT STATUS_ORD FROM ORDEM_SERVICO WHERE COD_ORD = 5")).toString(); }
    // Billed as the child bills: 2 desk entries, 2 cash-book entries, 1 title.
    void confereFaturada()
    {
        EXPECT_EQ(status(), QStringLiteral("4"));
        EXPECT_EQ(lancamentos().size(), 2);
        EXPECT_EQ(caixaGeralMovimentos().size(), 2);
        EXPECT_EQ(contaRec(QStringLiteral("CONTASARECEBER")), 1);
    }
    // Closes this process's modules before the child works on the same folder, tells the child
    // through the environment where the databases are and where to stop, and reopens them once it
    // is dead.
    void rodaFilho(const char* filtro, const Parada& p)
    {
        fechaModulos();
        const vk::test::FimDoFilho fim = vk::test::rodaTesteFilho(
            QLatin1String(filtro), {{QStringLiteral("VORLEN_TESTE_BANCOS"), folder()}, {QStringLiteral("VORLEN_TESTE_PARADA"), QLatin1String(p.nome)}});
        ASSERT_TRUE(fim.morto) << fim.saida.toStdString();
        // Being killed is not enough: the mark proves that the child died at the requested stop
        // and not somewhere else.
        ASSERT_TRUE(fim.saida.contains(QStringLiteral("PARADA ") + QLatin1String(p.nome))) << fim.saida.toStdString();
        reabre();
    }
};

class FaturamentoParado : public FaturamentoInterrompido, public ::testing::WithParamInterface<Parada> {};

// Kills a billing at each stop, checks what the restart finds, then bills again from this process.
// Whichever way the first attempt ended, the end state must be the same single billing.
TEST_P(FaturamentoParado, WholeOrNothingAndARetryPostsOnce)
{
    const Parada& p = GetParam();
    preparaOrdem();
    rodaFilho("FaturamentoFilho.*", p);
    if (p.feita) {
        confereFaturada();
    } else {
        EXPECT_EQ(status(), QStringLiteral("3"));
        EXPECT_TRUE(lancamentos().isEmpty());
        EXPECT_TRUE(caixaGeralMovimentos().isEmpty());
        EXPECT_EQ(contaRec(QStringLiteral("CONTASARECEBER")), 0);
        EXPECT_EQ(conta(QStringLiteral("ORDEM_SERVICO"), QStringLiteral("DATA_FAT IS NOT NULL")), 0);
    }
    // Billing again (the clerk retries): posted once in all.
    Ordem o;
    // Loaded after the restart, so the retry sees the status that the interrupted billing really
    // left.
    ASSERT_TRUE(CarregaOrdem(*aplicativo, 5, o));
    const Fechamento f = fechamentoDoTeste();
    const OrdemFaturada g = FaturaOrdem(contexto(), *funcoes, o, &f);
    // The retry succeeds only where nothing had been posted; after a completed billing it must be
    // refused.
    EXPECT_EQ(bool(g), !p.feita) << g.motivo().toStdString();
    confereFaturada();
    for (int produto : {1, 2}) EXPECT_EQ(estoque(produto), estoquePeloLog(produto));
}

INSTANTIATE_TEST_SUITE_P(Paradas, FaturamentoParado, ::testing::ValuesIn(kParadas),
                         [](const ::testing::TestParamInfo<Parada>& info) { return std::string(info.param.nome); });

class FaturamentoFilho : public vk::test::SoComoFilho<vk::test::OrdemFixture> {};

TEST_F(FaturamentoFilho, StopsAtTheStepItIsGiven)
{
    const QString nome = qEnvironmentVariable("VORLEN_TESTE_PARADA");
    const Parada* p = nullptr;
    for (const Parada& k : kParadas)
        if (nome == QLatin1String(k.nome)) p = &k;
    ASSERT_NE(p, nullptr);
    const Parada parada = *p;
    receber->dtmConectBanco(true);
    caixaVKQ->dtmConectBanco(true);
    Ordem o;
    ASSERT_TRUE(CarregaOrdem(*aplicativo, 5, o));
    const Fechamento f = fechamentoDoTeste();
    // The hook is called during the two-phase commit and kills the process when both step and
    // participant match the requested stop.
    vk::db::setTwoPhaseHook([parada](TwoPhaseStep passo, std::size_t participante) {
        if (passo == parada.passo && participante == parada.participante) para(parada.nome);
    });
    const OrdemFaturada g = FaturaOrdem(contexto(), *funcoes, o, &f);
    // Reached only when the hook never fired, whether the billing was posted or refused.
    ADD_FAILURE() << "the billing went through without stopping: " << g.motivo().toStdString();
}

// ---- the reversal ----

class EstornoParado : public FaturamentoInterrompido, public ::testing::WithParamInterface<Parada> {};

// The billing is completed here without a hook, so only the reversal in the child is interrupted.
// Nothing done means the billing still stands whole.
TEST_P(EstornoParado, WholeOrNothing)
{
    const Parada& p = GetParam();
    preparaOrdem();
    Ordem o;
    ASSERT_TRUE(CarregaOrdem(*aplicativo, 5, o));
    const Fechamento f = fechamentoDoTeste();
    ASSERT_TRUE(FaturaOrdem(contexto(), *funcoes, o, &f));
    rodaFilho("EstornoFilho.*", p);
    if (p.feita) {
        EXPECT_EQ(status(), QStringLiteral("3"));
        // The reversal adds entries and deletes none: 2 from the billing + 2 from the reversal = 4
        // at the desk, and the same in the cash book. The title, however, leaves CONTASARECEBER.
        EXPECT_EQ(lancamentos().size(), 4);
        EXPECT_EQ(caixaGeralMovimentos().size(), 4);
        EXPECT_EQ(contaRec(QStringLiteral("CONTASARECEBER")), 0);
    } else {
        confereFaturada();
    }
    // Saving the order took 3 units out of 100; neither the billing nor its reversal moves stock,
    // so 97 holds for every stop.
    EXPECT_EQ(estoque(1), QStringLiteral("97.000"));
}

INSTANTIATE_TEST_SUITE_P(Paradas, EstornoParado, ::testing::ValuesIn(kParadas),
                         [](const ::testing::TestParamInfo<Parada>& info) { return std::string(info.param.nome); });

class EstornoFilho : public vk::test::SoComoFilho<vk::test::OrdemFixture> {};

TEST_F(EstornoFilho, StopsAtTheStepItIsGiven)
{
    const QString nome = qEnvironmentVariable("VORLEN_TESTE_PARADA");
    const Parada* p = nullptr;
    for (const Parada& k : kParadas)
        if (nome == QLatin1String(k.nome)) p = &k;
    ASSERT_NE(p, nullptr);
    const Parada parada = *p;
    receber->dtmConectBanco(true);
    caixaVKQ->dtmConectBanco(true);
    vk::db::setTwoPhaseHook([parada](TwoPhaseStep passo, std::size_t participante) {
        if (passo == parada.passo && participante == parada.participante) para(parada.nome);
    });
    const vk::Gravacao g = EstornaFaturamento(contexto(), *funcoes, 5);
    ADD_FAILURE() << "the reversal went through without stopping: " << g.motivo().toStdString();
}

// ---- two terminals ----

TEST_F(FaturamentoInterrompido, TwoTerminalsBillOnce)
{
    // Two processes need a shared database engine, so outside one the test only launches itself
    // again in that mode and checks for exit code 0.
    if (!vk::test::emMotorCompartilhado()) {
        ASSERT_EQ(vk::test::rodaEmMotorCompartilhado(), 0);
        return;
    }
    preparaOrdem();
    fechaModulos();
    // The appearance of this file is the start signal that both stations wait for.
    const QString largada = folder() + QStringLiteral("/largada");
    const QMap<QString, QString> amb{{QStringLiteral("VORLEN_TESTE_LARGADA"), largada}};
    vk::test::Estacao a(QStringLiteral("FaturaJuntoFilho.*"), folder(), amb);
    vk::test::Estacao b(QStringLiteral("FaturaJuntoFilho.*"), folder(), amb);
    // Gives both stations time to start and load the order while it is still unbilled; a late one
    // would not be competing.
    QThread::msleep(3000);
    QFile f(largada);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ASSERT_TRUE(a.espera(120000)) << a.saida().toStdString();
    ASSERT_TRUE(b.espera(120000)) << b.saida().toStdString();
    const QString sa = a.saida(), sb = b.saida();
    // Each term is 0 or 1, so one billed and one refused also proves that both stations reached
    // their answer.
    const int faturou = int(sa.contains(QStringLiteral("FATUROU 1"))) + int(sb.contains(QStringLiteral("FATUROU 1")));
    const int recusou = int(sa.contains(QStringLiteral("FATUROU 0"))) + int(sb.contains(QStringLiteral("FATUROU 0")));
    EXPECT_EQ(faturou, 1) << sa.toStdString() << sb.toStdString();
    EXPECT_EQ(recusou, 1) << sa.toStdString() << sb.toStdString();
    reabre();
    confereFaturada();
}

class FaturaJuntoFilho : public vk::test::SoComoFilho<vk::test::OrdemFixture> {};

TEST_F(FaturaJuntoFilho, BillsAtTheStart)
{
    const QString largada = qEnvironmentVariable("VORLEN_TESTE_LARGADA");
    receber->dtmConectBanco(true);
    caixaVKQ->dtmConectBanco(true);
    Ordem o;
    ASSERT_TRUE(CarregaOrdem(*aplicativo, 5, o)); // both loaded it as status 3
    // Polls every 5 ms, for about 30 s at most (6000 x 5 ms), so both stations leave the loop
    // almost together.
    for (int i = 0; i < 6000 && !QFile::exists(largada); ++i) QThread::msleep(5);
    const Fechamento f = fechamentoDoTeste();
    const OrdemFaturada g = FaturaOrdem(contexto(), *funcoes, o, &f);
    // A refusal is a valid outcome for a single station, so it is reported instead of asserted;
    // the parent judges the pair.
    std::printf("FATUROU %d\n", g ? 1 : 0);
    std::fflush(stdout);
}

} // namespace
