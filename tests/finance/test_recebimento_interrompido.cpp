// A receipt whose process is killed (SIGKILL) at a step of its commit over the receivables, main
// and cash-book databases: this test program runs again as a child that receives the instalment
// and stops itself there; the next start finds the whole receipt in every database or nothing.
// The same for the grouped receipt, the grouping, the title rewrite and the reversal; and two
// workstations (processes) receiving one customer's instalments grouped at once.
#include "finance/receivables/RecebimentoRegras.h"
#include <tests/support/DadosDoTeste.h>
#include "finance/receivables/TitulosManuais.h"

#include "tests/core/FuncoesFixture.h"

#include <data/Operacao.h>
#include <platform/db/Query.h>
#include <platform/db/TwoPhase.h>
#include <tests/support/Estacoes.h>
#include <tests/support/ProcessoFilho.h>

#include <QDir>
#include <QFile>
#include <QThread>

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
        {
            vk::test::DadosDoTeste dados{receber.get()};
            receber->INSERTCONTA(50, 3, 1, 1, QStringLiteral("F"), QStringLiteral("T1"), QString(), QStringLiteral("JOSE DA SILVA"),
                                 QDate(2026, 1, 5), QDate(2026, 4, 1), 100_dec, 100_dec, 0_dec, 0_dec, QString(), QStringLiteral("0"),
                                 QStringLiteral("0"), QStringLiteral("1"), QString());
            receber->INSERT_CREDITOS(50, QStringLiteral("c"), 30_dec, QDate(2026, 1, 1));
        }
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

// ---- the grouped receipt, the grouping, the title rewrite and the reversal ----

namespace {

enum class Loja { Agrupado, Agrupamento, Alteracao, Estorno, TituloManual, Exclusao };

struct Interrupcao {
    const char* nome;
    Loja loja;
    int passo; // 0: before the first prepare, 1: between the prepares, 2: between the commits,
               // -1: killed before the commit (one database), -2: killed after it
    bool mantida;
};

const Interrupcao kInterrupcoes[] = {
    {"AgrupadoAntesDoPrimeiroPrepare", Loja::Agrupado, 0, false},
    {"AgrupadoEntreOsPrepares", Loja::Agrupado, 1, false},
    {"AgrupadoEntreOsCommits", Loja::Agrupado, 2, true},
    // The grouping writes the receivables alone: one commit, killed before or after it.
    {"AgrupamentoAntesDoCommit", Loja::Agrupamento, -1, false},
    {"AgrupamentoDepoisDoCommit", Loja::Agrupamento, -2, true},
    {"AlteracaoAntesDoPrimeiroPrepare", Loja::Alteracao, 0, false},
    {"AlteracaoEntreOsPrepares", Loja::Alteracao, 1, false},
    {"AlteracaoEntreOsCommits", Loja::Alteracao, 2, true},
    {"EstornoAntesDoPrimeiroPrepare", Loja::Estorno, 0, false},
    {"EstornoEntreOsPrepares", Loja::Estorno, 1, false},
    {"EstornoEntreOsCommits", Loja::Estorno, 2, true},
    // A title typed by hand and settled at once: receivables, desk and cash book together.
    {"TituloManualAntesDoPrimeiroPrepare", Loja::TituloManual, 0, false},
    {"TituloManualEntreOsPrepares", Loja::TituloManual, 1, false},
    {"TituloManualEntreOsCommits", Loja::TituloManual, 2, true},
    // An instalment deleted with its desk entry.
    {"ExclusaoAntesDoPrimeiroPrepare", Loja::Exclusao, 0, false},
    {"ExclusaoEntreOsCommits", Loja::Exclusao, 2, true},
};

void PrintTo(const Interrupcao& i, std::ostream* os) { *os << i.nome; }

// Besides the instalment of 100,00: A (60,00) and B (40,00) to receive or group together, the
// title T5 of two instalments of 50,00 to rewrite in three, and R1 (80,00) received, to reverse.
class LojasBase : public ReceberBase {
protected:
    void SetUp() override
    {
        ReceberBase::SetUp();
        if (HasFatalFailure() || vk::test::DbFixture::bancosDoPai()) return;
        const auto parcela = [&](const char* tit, int nro, int tot, const vk::Decimal& v, const QDate& venc) {
            {
                vk::test::DadosDoTeste dados{receber.get()};
                receber->INSERTCONTA(50, 3, nro, tot, QStringLiteral("F"), QLatin1String(tit), QString(), QStringLiteral("JOSE DA SILVA"),
                                     QDate(2026, 1, 5), venc, v, v * vk::Decimal(tot), 0_dec, 0_dec, QString(), QStringLiteral("0"),
                                     QStringLiteral("0"), QStringLiteral("1"), QString());
            }
        };
        parcela("A", 1, 1, 60_dec, QDate(2026, 3, 1));
        parcela("B", 1, 1, 40_dec, QDate(2026, 3, 2));
        parcela("T5", 1, 2, 50_dec, QDate(2026, 4, 1));
        parcela("T5", 2, 2, 50_dec, QDate(2026, 5, 1));
        parcela("R1", 1, 1, 80_dec, QDate(2026, 3, 1));
        ASSERT_TRUE(receber->dtmReceberCommit());
        ajuste(QStringLiteral("pc_Est_Rec_Cli"), QStringLiteral("1.1.1"));
        ajuste(QStringLiteral("pc_Rec_Cli"), QStringLiteral("1.1.1"));
        vk::receber::Recebimento r;
        r.codBarras = rec(QStringLiteral("SELECT COD_BARRAS FROM CONTASARECEBER WHERE NRO_TIT = 'R1'")).toInt();
        r.data = QDate(2026, 3, 1);
        r.pago = 80_dec;
        r.planoContas = QStringLiteral("1.1.1");
        r.nomeCliente = QStringLiteral("JOSE DA SILVA");
        Operacao op(contexto());
        vk::receber::recebeParcela(op, *funcoes, r);
        ASSERT_TRUE(op.commit());
    }
    QVariantMap aberta(const char* tit)
    {
        return receber->primeiraLinha(QStringLiteral("CONTASARECEBER"), QStringLiteral("NRO_TIT = :t"), {{QStringLiteral("t"), QLatin1String(tit)}});
    }
    // Every row the stores touch, in every database.
    QStringList estado()
    {
        QStringList e;
        e << linhasEm(*receber, QStringLiteral("SELECT NRO_TIT, NRO_PAR, VLR_SALDO, DATA_VEN FROM CONTASARECEBER ORDER BY 1, 2"));
        e << QStringLiteral("--") << linhasEm(*receber, QStringLiteral("SELECT NRO_TIT, NRO_PAR, VLR_PAG FROM CONTASRECEBIDAS ORDER BY 1, 2"));
        e << QStringLiteral("--") << linhasEm(*receber, QStringLiteral("SELECT VALOR_CRE FROM CREDITOS ORDER BY 1"));
        e << QStringLiteral("--") << linhasEm(*aplicativo, QStringLiteral("SELECT TIP_LAN, VLR_LAN, HIS_CAI FROM HISTORICOCAIXA ORDER BY NRO_ITEM"));
        e << QStringLiteral("--") << linhasEm(*caixaVKQ, QStringLiteral("SELECT VALOR, HISTORICO FROM MOV_CAIXA ORDER BY NRO_MOV"));
        return e;
    }
    // The store of the case, in the operation.
    void executa(Operacao& op, Loja loja)
    {
        using namespace vk::receber;
        switch (loja) {
        case Loja::Agrupado: {
            RecebimentoAgrupado g;
            g.cliente = 50;
            g.nomeCliente = QStringLiteral("JOSE DA SILVA");
            g.data = QDate(2026, 3, 1);
            g.planoContas = QStringLiteral("1.1.1");
            g.parcelas = {{aberta("A"), {}, {}}, {aberta("B"), {}, {}}};
            g.pago = 100_dec;
            recebeAgrupado(op, *funcoes, g);
            break;
        }
        case Loja::Agrupamento: {
            Agrupamento a;
            a.cliente = 50;
            a.nomeCliente = QStringLiteral("JOSE DA SILVA");
            a.linhas = {aberta("A"), aberta("B")};
            a.titulo = QStringLiteral("AG");
            a.emissao = QDate(2026, 3, 10);
            a.vencimento = QDate(2026, 4, 10);
            a.valor = 100_dec;
            agrupa(op, a);
            break;
        }
        case Loja::Alteracao: {
            AlteracaoTitulo a;
            a.cliente = 50;
            a.nomeCliente = QStringLiteral("JOSE DA SILVA");
            a.vendedor = 3;
            a.tituloOriginal = a.titulo = QStringLiteral("T5");
            a.valorOriginal = a.valor = 100_dec;
            a.emissao = QDate(2026, 1, 31);
            a.parcelas = 3;
            a.empresa = QStringLiteral("1");
            a.lista = parcelasDoTitulo(a.valor, a.parcelas, a.emissao, 30, 0_dec);
            gravaAlteracao(op, *funcoes, a);
            break;
        }
        case Loja::Estorno:
            estornaRecebimento(op, *funcoes,
                               Estorno{rec(QStringLiteral("SELECT ID_COD_REC FROM CONTASRECEBIDAS WHERE NRO_TIT = 'R1'")).toInt(), 0, false,
                                       QStringLiteral("JOSE DA SILVA")});
            break;
        case Loja::TituloManual: {
            TituloManual t;
            t.cliente = 50;
            t.nomeCliente = QStringLiteral("JOSE DA SILVA");
            t.vendedor = 3;
            t.titulo = QStringLiteral("M1");
            t.valor = 90_dec;
            t.emissao = QDate(2026, 3, 10);
            t.parcelas = 3;
            t.empresa = QStringLiteral("1");
            t.planoContas = QStringLiteral("1.1.1");
            t.parcelasGeradas = true;
            t.baixaDireta = true;
            t.lista = parcelasDoTitulo(t.valor, t.parcelas, t.emissao, 30, 0_dec);
            gravaTituloManual(op, *funcoes, t);
            break;
        }
        case Loja::Exclusao:
            excluiParcela(op, *funcoes, aberta("T5").value(QStringLiteral("COD_BARRAS")).toInt(), 0, QStringLiteral("JOSE DA SILVA"));
            break;
        }
    }
};

class LojaInterrompida : public LojasBase, public ::testing::WithParamInterface<Interrupcao> {};

TEST_P(LojaInterrompida, TheNextStartFindsTheWholeStoreOrNothing)
{
    const Interrupcao& i = GetParam();
    const QStringList antes = estado();
    // What the whole store leaves, worked out on a throw-away operation of this process.
    QStringList inteira;
    {
        Operacao op(contexto());
        executa(op, i.loja);
        // Read inside the operation: its uncommitted work is what the whole store keeps.
        inteira = estado();
    }
    ASSERT_EQ(estado(), antes);
    ASSERT_NE(inteira, antes);
    fechaModulos();
    const vk::test::FimDoFilho fim = vk::test::rodaTesteFilho(
        QStringLiteral("LojaFilho.*"),
        {{QStringLiteral("VORLEN_TESTE_BANCOS"), folder()}, {QStringLiteral("VORLEN_TESTE_PARADA"), QLatin1String(i.nome)}});
    ASSERT_TRUE(fim.morto) << fim.saida.toStdString();
    ASSERT_TRUE(fim.saida.contains(QStringLiteral("PARADA ") + QLatin1String(i.nome))) << fim.saida.toStdString();
    reabreModulos();
    receber->dtmConectBanco(true);
    caixaVKQ->dtmConectBanco(true);
    EXPECT_EQ(estado(), i.mantida ? inteira : antes);
}

INSTANTIATE_TEST_SUITE_P(Paradas, LojaInterrompida, ::testing::ValuesIn(kInterrupcoes),
                         [](const ::testing::TestParamInfo<Interrupcao>& info) { return std::string(info.param.nome); });

class LojaFilho : public vk::test::SoComoFilho<LojasBase> {};

TEST_F(LojaFilho, StopsAtTheStepItIsGiven)
{
    const QString nome = qEnvironmentVariable("VORLEN_TESTE_PARADA");
    const Interrupcao* i = nullptr;
    for (const Interrupcao& k : kInterrupcoes)
        if (nome == QLatin1String(k.nome)) i = &k;
    ASSERT_NE(i, nullptr);
    const Interrupcao parada = *i;
    const auto para = [parada] {
        std::printf("PARADA %s\n", parada.nome);
        std::fflush(stdout);
        std::raise(SIGKILL);
    };
    Operacao op(contexto());
    executa(op, parada.loja);
    if (parada.passo == -1) para();
    if (parada.passo >= 0)
        vk::db::setTwoPhaseHook([parada, para](TwoPhaseStep passo, std::size_t participante) {
            const bool aqui = parada.passo == 2 ? passo == TwoPhaseStep::Commit && participante == 1
                                                : passo == TwoPhaseStep::Prepare && participante == std::size_t(parada.passo);
            if (aqui) para();
        });
    const vk::Gravacao g = op.commit();
    if (parada.passo == -2 && g) para();
    ADD_FAILURE() << "the commit went through without stopping";
}

// ---- two workstations receiving the same customer grouped ----

QString sinalDeInicio(const QString& pasta) { return QDir(pasta).filePath(QStringLiteral("recebe")); }

TEST_F(LojasBase, TwoWorkstationsReceivingOneCustomerGroupedAtOnce)
{
    if (!vk::test::emMotorCompartilhado()) {
        ASSERT_EQ(vk::test::rodaEmMotorCompartilhado(), 0);
        return;
    }
    vk::test::Estacao a(QStringLiteral("AgrupadoFilho.*"), folder()), b(QStringLiteral("AgrupadoFilho.*"), folder());
    QThread::msleep(1500);
    QFile(sinalDeInicio(folder())).open(QIODevice::WriteOnly);
    EXPECT_TRUE(a.espera(120000)) << a.saida().toStdString();
    EXPECT_TRUE(b.espera(120000)) << b.saida().toStdString();
    const QString saida = a.saida() + b.saida();
    // One receives A and B; the other is told the customer is taken and keeps nothing.
    EXPECT_EQ(saida.count(QStringLiteral("RECEBEU")), 1) << saida.toStdString();
    EXPECT_EQ(saida.count(QStringLiteral("OUTRO TERMINAL")), 1) << saida.toStdString();
    EXPECT_EQ(linhasEm(*receber, QStringLiteral("SELECT NRO_TIT, VLR_PAG FROM CONTASRECEBIDAS WHERE NRO_TIT IN ('A', 'B') ORDER BY 1")),
              (QStringList{QStringLiteral("A|60"), QStringLiteral("B|40")}));
    EXPECT_EQ(contaEm(*receber, "CONTASARECEBER"), 3); // T1 and the two of T5
    EXPECT_EQ(linhasEm(*aplicativo, QStringLiteral("SELECT COUNT(*) FROM HISTORICOCAIXA WHERE HIS_CAI STARTING 'Rec. Agrupado'")),
              QStringList{QStringLiteral("1")});
}

// The workstation: holds the customer as the grouped window does, receives A and B, and waits a
// while before the commit.
class AgrupadoFilho : public vk::test::SoComoFilho<LojasBase> {};

TEST_F(AgrupadoFilho, HoldsTheCustomerAndReceivesItsInstalments)
{
    for (int i = 0; i < 6000 && !QFile::exists(sinalDeInicio(vk::test::pastaDaEstacao())); ++i) QThread::msleep(10);
    if (!vk::receber::seguraCliente(*receber, 50)) {
        std::printf("OUTRO TERMINAL\n");
        std::fflush(stdout);
        return;
    }
    Operacao op(contexto());
    executa(op, Loja::Agrupado);
    QThread::msleep(2000); // the other workstation tries meanwhile
    std::printf(op.commit() ? "RECEBEU\n" : "NAO GRAVOU\n");
    std::fflush(stdout);
}

} // namespace
