// A receipt whose process is killed (SIGKILL) at a step of its commit over the receivables, main
// and cash-book databases: this test program runs again as a child that receives the instalment
// and stops itself there; the next start finds the whole receipt in every database or nothing.
#include "finance/receivables/RecebimentoRegras.h"

#include "tests/core/FuncoesFixture.h"

#include <data/Operacao.h>
#include <platform/db/Query.h>
#include <platform/db/TwoPhase.h>
#include <tests/support/ProcessoFilho.h>

#include <csignal>
#include <cstdio>
#include <ostream>

using vk::db::TwoPhaseStep;
using vk::literals::operator""_dec;

namespace {

struct Parada {
    const char* nome;
    TwoPhaseStep passo;
    std::size_t participante; // receivables 0, main 1, cash book 2: the order the receipt joins them
    bool recebida;
};

const Parada kParadas[] = {
    {"AntesDoPrimeiroPrepare", TwoPhaseStep::Prepare, 0, false},
    {"EntreOsPrepares", TwoPhaseStep::Prepare, 2, false},
    {"EntreOsCommits", TwoPhaseStep::Commit, 1, true},
};

void PrintTo(const Parada& p, std::ostream* os) { *os << p.nome; }

// An instalment of 100,00 with 30,00 of credits, the open desk and the cash book on; seeded once,
// by the parent.
class ReceberBase : public vk::test::FuncoesFixture {
protected:
    void SetUp() override
    {
        FuncoesFixture::SetUp();
        if (HasFatalFailure()) return;
        receber->dtmConectBanco(true);
        caixaVKQ->dtmConectBanco(true);
        if (vk::test::DbFixture::bancosDoPai()) return;
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME) VALUES (50, 'JOSE DA SILVA')"));
        receber->INSERTCONTA(50, 3, 1, 1, QStringLiteral("F"), QStringLiteral("T1"), QString(), QStringLiteral("JOSE DA SILVA"),
                             QDate(2026, 1, 5), QDate(2026, 4, 1), 100_dec, 100_dec, 0_dec, 0_dec, QString(), QStringLiteral("0"),
                             QStringLiteral("0"), QStringLiteral("1"), QString());
        receber->INSERT_CREDITOS(50, QStringLiteral("c"), 30_dec, QDate(2026, 1, 1));
        ASSERT_TRUE(receber->dtmReceberCommit());
        sql(QStringLiteral("INSERT INTO MOVCAIXA (NRO_CAI, TIPO_CAIXA, VLR_ABE, VLR_ENT, VLR_SAI, VLR_FEC, VEN_VIS, VEN_PRA, SOMA_VEN, "
                           "VLR_CRE, EST_VEN, VLR_TROCO_AMIGO) VALUES (1, 'A', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        vk::db::Query q(caixaVKQ->mainDb);
        q.setSql(QStringLiteral("INSERT INTO CONTASC (COD_CON, NOM_CON, TIP_CON, COD_NIVEL, COD_N1, COD_N2, COD_N3, COD_N4, COD_N5, COD_N6, "
                                "COD_CTB) VALUES (7, 'RECEBIMENTOS', 'C', 3, 1, 1, 1, 0, 0, 0, '1.1.1')"));
        q.ExecSQL();
        ASSERT_TRUE(caixaVKQ->dtmGestaoCommit());
        ajuste(QStringLiteral("chk4CaixaGeral"), QStringLiteral("SIM"));
    }
    int contaEm(RecordApi& m, const char* tabela) { return linhasEm(m, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabela))).value(0).toInt(); }
};

class RecebimentoInterrompido : public ReceberBase, public ::testing::WithParamInterface<Parada> {};

TEST_P(RecebimentoInterrompido, TheNextStartFindsTheWholeReceiptOrNothing)
{
    const Parada& p = GetParam();
    fechaModulos();
    const vk::test::FimDoFilho fim = vk::test::rodaTesteFilho(
        QStringLiteral("RecebimentoFilho.*"),
        {{QStringLiteral("VORLEN_TESTE_BANCOS"), folder()}, {QStringLiteral("VORLEN_TESTE_PARADA"), QLatin1String(p.nome)}});
    ASSERT_TRUE(fim.morto) << fim.saida.toStdString();
    ASSERT_TRUE(fim.saida.contains(QStringLiteral("PARADA ") + QLatin1String(p.nome))) << fim.saida.toStdString();
    reabreModulos();
    receber->dtmConectBanco(true);
    caixaVKQ->dtmConectBanco(true);
    const int n = p.recebida ? 1 : 0;
    EXPECT_EQ(contaEm(*receber, "CONTASARECEBER"), 1 - n);
    EXPECT_EQ(contaEm(*receber, "CONTASRECEBIDAS"), n);
    EXPECT_EQ(linhasEm(*receber, QStringLiteral("SELECT VALOR_CRE FROM CREDITOS")), QStringList{p.recebida ? QStringLiteral("0") : QStringLiteral("30")});
    EXPECT_EQ(contaEm(*aplicativo, "HISTORICOCAIXA"), 2 * n); // the receipt and the credit spent
    EXPECT_EQ(contaEm(*caixaVKQ, "MOV_CAIXA"), n);
}

INSTANTIATE_TEST_SUITE_P(Paradas, RecebimentoInterrompido, ::testing::ValuesIn(kParadas),
                         [](const ::testing::TestParamInfo<Parada>& info) { return std::string(info.param.nome); });

// The child: runs only when started by the test above, on its databases.
class RecebimentoFilho : public vk::test::SoComoFilho<ReceberBase> {};

TEST_F(RecebimentoFilho, StopsAtTheStepItIsGiven)
{
    const QString nome = qEnvironmentVariable("VORLEN_TESTE_PARADA");
    const Parada* p = nullptr;
    for (const Parada& k : kParadas)
        if (nome == QLatin1String(k.nome)) p = &k;
    ASSERT_NE(p, nullptr);
    const int cb = rec(QStringLiteral("SELECT COD_BARRAS FROM CONTASARECEBER")).toInt();
    vk::receber::Recebimento r;
    r.codBarras = cb;
    r.data = QDate(2026, 3, 10);
    r.pago = 100_dec;
    r.planoContas = QStringLiteral("1.1.1");
    r.usaCreditos = true;
    r.nomeCliente = QStringLiteral("JOSE DA SILVA");
    Operacao op(contexto());
    vk::receber::recebeParcela(op, *funcoes, r);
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
