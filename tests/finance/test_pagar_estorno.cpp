// The reversal of a payment: what goes back on the open parcel (R = paid + discount - the
// interest counted), the parcel written again, the credit given back, the desk entries of
// kinds 23 and 22 and the cash-book counter-posting, all in one operation; a refused commit
// keeps nothing, and a reversal killed between the databases' commits is whole or absent.
#include "PagarFixture.h"

#include "tests/support/FalhaCommit.h"

#include <finance/payables/rules/EstornoCreditosPagar.h>
#include <platform/db/TwoPhase.h>
#include <tests/support/ProcessoFilho.h>

#include <csignal>
#include <cstdio>

using namespace vk::test;
using namespace vk::pagar;
using vk::db::TwoPhaseStep;
using vk::literals::operator""_dec;

namespace {

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '{' << l.join(QStringLiteral(", ")).toStdString() << '}'; }

class PagarEstorno : public PagarFixture {
protected:
    // Adds to the base fixture the account and settings a reversal posts with. It stops early if
    // the base setup failed, since an ASSERT there leaves only its own function, and also in a
    // child process, whose databases come from the parent and already hold these rows.
    void SetUp() override
    {
        PagarFixture::SetUp();
        if (HasFatalFailure() || DbFixture::bancosDoPai()) return;
        // Account 8 sits at levels 2, 1, 2, which is the code 02.001.002 given to pc_Est_Pag_For
        // below. It is the 8 seen in the cash-book rows of the reversals.
        naCaixa(QStringLiteral("INSERT INTO CONTASC (COD_CON, NOM_CON, TIP_CON, COD_NIVEL, COD_N1, COD_N2, COD_N3, COD_N4, COD_N5, COD_N6) "
                               "VALUES (8, 'ESTORNO DE PAGAMENTOS', 'C', 3, 2, 1, 2, 0, 0, 0)"));
        ASSERT_TRUE(caixaVKQ->dtmGestaoCommit());
        ajuste(QStringLiteral("pc_Est_Pag_For"), QStringLiteral("02.001.002"));
        ajuste(QStringLiteral("pc_Pag_din"), QStringLiteral("4"));
    }
    // Reverses the payment of the title's parcel with that amount paid.
    vk::Gravacao estorna(const QString& numero, int parcela, const vk::Decimal& pago, const QDate& hoje = QDate(2026, 2, 1))
    {
        for (const QVariantMap& l : pagamentosDoFornecedor(*aplicativo, 1, false))
            if (l.value(QStringLiteral("NRO_TIT")).toString() == numero && l.value(QStringLiteral("NRO_PAR")).toInt() == parcela
                && l.value(QStringLiteral("VLR_PAG")).value<vk::Decimal>() == pago) {
                Estorno e{l.value(QStringLiteral("CHAVE_LINHA")), 1, numero, parcela, pago, {true, 0}, hoje};
                return estornaPagamento(contexto(), *funcoes, e);
            }
        ADD_FAILURE() << "no payment of " << pago.toString().toStdString();
        // The failed result makes the ASSERT_TRUE around the call stop the test, which ADD_FAILURE
        // alone does not do.
        return vk::Gravacao::falha(QStringLiteral("-"));
    }
    // The book's net: debits minus credits of its entries.
    vk::Decimal liquidoDoLivro()
    {
        vk::Decimal s;
        for (const QString& l : linhasEm(*caixaVKQ, QStringLiteral("SELECT M.VALOR, M.TIPO FROM MOV_CAIXA M")))
            s += (l.section(QLatin1Char('|'), 1) == QLatin1String("D") ? vk::Decimal(1) : vk::Decimal(-1))
                 * vk::Decimal::parse(l.section(QLatin1Char('|'), 0, 0));
        return s;
    }
};

// One payment and what it must leave behind. An empty abertaDepoisDoPagamento means the payment
// settled the parcel and its open row is gone, so the reversal has to write the row again and not
// just raise its balance.
struct CasoEstorno {
    const char* nome;
    vk::Decimal pago, desconto, devido, jurosCalc;
    QDate data;
    QStringList abertaDepoisDoPagamento; // VLR_SALDO|DATA_VEN
    QString restaurada;                  // VLR_PAR|VLR_SALDO|DATA_VEN after the reversal
};

TEST_F(PagarEstorno, PutsBackWhatThePaymentSettled)
{
    // What returns to the balance is 110 - 10 = 100 in the first case, 100 - 10 = 90 on top of the
    // 10 still open in the second, 30 on top of 70 in the third and 95 + 5 = 100 in the last. All
    // end at 100. The payments that left a balance had moved the due date to 20/01, and the
    // reversal must bring back 10/01.
    const CasoEstorno casos[] = {
        {"110 with 10 of interest in both fields", 110.00_dec, 0_dec, 110.00_dec, 10.00_dec, QDate(2026, 1, 20), {}, "100|100|10/01/2026"},
        {"100 after 10 was computed", 100.00_dec, 0_dec, 110.00_dec, 10.00_dec, QDate(2026, 1, 20), {"10|20/01/2026"}, "100|100|10/01/2026"},
        {"30 on 20/01 of a parcel due 10/01", 30.00_dec, 0_dec, 100.00_dec, 0_dec, QDate(2026, 1, 20), {"70|20/01/2026"}, "100|100|10/01/2026"},
        {"95 with a discount of 5", 95.00_dec, 5.00_dec, 100.00_dec, 0_dec, QDate(2026, 1, 5), {}, "100|100|10/01/2026"},
    };
    int i = 0;
    for (const CasoEstorno& c : casos) {
        SCOPED_TRACE(c.nome);
        // The cases share the tables without clearing them, so each gets its own title and every
        // query filters by it.
        const QString t = QStringLiteral("T%1").arg(++i);
        ASSERT_TRUE(grava(titulo(1, t, 100.00_dec, 1, QDate(2026, 1, 10))));
        Pagamento pg = pagamento(codBarras(t, 1), c.pago, c.data, c.devido);
        pg.desconto = c.desconto;
        pg.jurosCalculado = c.jurosCalc;
        ASSERT_TRUE(paga(pg));
        EXPECT_EQ(linhas(QStringLiteral("SELECT VLR_SALDO, DATA_VEN FROM CONTASAPAGAR WHERE NRO_TIT = '%1'").arg(t)),
                  c.abertaDepoisDoPagamento);
        const vk::Gravacao g = estorna(t, 1, c.pago);
        ASSERT_TRUE(g) << g.motivo().toStdString();
        EXPECT_EQ(linhas(QStringLiteral("SELECT VLR_PAR, VLR_SALDO, DATA_VEN FROM CONTASAPAGAR WHERE NRO_TIT = '%1'").arg(t)),
                  QStringList{c.restaurada});
        EXPECT_TRUE(linhas(QStringLiteral("SELECT VLR_PAG FROM CONTASPAGAS WHERE NRO_TIT = '%1'").arg(t)).isEmpty());
        // The history text must start with the title followed by a space, so T1 could not match a
        // T10. The amount is what was paid, 110 in the first case, and not the 100 put back on the
        // parcel.
        EXPECT_EQ(linhas(QStringLiteral("SELECT HIS_CAI, VLR_LAN FROM HISTORICOCAIXA WHERE TIP_LAN = 22 AND HIS_CAI STARTING WITH 'Est.Pagamento. %1 '").arg(t)),
                  QStringList{QStringLiteral("Est.Pagamento. %1 / 1 - ACME LTDA|%2").arg(t, c.pago.toShortString())});
    }
    EXPECT_EQ(liquidoDoLivro(), 0_dec); // every posting has its counter-posting
}

// The 30 paid on 20/01 leaves 70 due 20/01, and the 70 paid on 25/01 closes the parcel. Reversing
// the 70 first gives 70 due 20/01; reversing the 30 first gives 30 due 10/01. The second reversal
// must end at 100 due 10/01 both ways, so undoing the 70 last may not move the date on to 20/01.
TEST_F(PagarEstorno, AParcelPaidInTwoPaymentsIsRestoredWhicheverIsReversedFirst)
{
    for (const bool primeiroOMaior : {true, false}) {
        SCOPED_TRACE(primeiroOMaior ? "70 first" : "30 first");
        const QString t = primeiroOMaior ? QStringLiteral("A") : QStringLiteral("B");
        ASSERT_TRUE(grava(titulo(1, t, 100.00_dec, 1, QDate(2026, 1, 10))));
        ASSERT_TRUE(paga(pagamento(codBarras(t, 1), 30.00_dec, QDate(2026, 1, 20), 100.00_dec)));
        ASSERT_TRUE(paga(pagamento(codBarras(t, 1), 70.00_dec, QDate(2026, 1, 25), 70.00_dec)));
        const QString onde = QStringLiteral("SELECT VLR_PAR, VLR_SALDO, DATA_VEN FROM CONTASAPAGAR WHERE NRO_TIT = '%1'").arg(t);
        // Both payments together settled the parcel, so the first reversal has no open row to add
        // to.
        ASSERT_TRUE(linhas(onde).isEmpty());
        ASSERT_TRUE(estorna(t, 1, primeiroOMaior ? 70.00_dec : 30.00_dec));
        EXPECT_EQ(linhas(onde), QStringList{primeiroOMaior ? QStringLiteral("100|70|20/01/2026") : QStringLiteral("100|30|10/01/2026")});
        ASSERT_TRUE(estorna(t, 1, primeiroOMaior ? 30.00_dec : 70.00_dec));
        EXPECT_EQ(linhas(onde), QStringList{QStringLiteral("100|100|10/01/2026")});
    }
    EXPECT_EQ(liquidoDoLivro(), 0_dec);
}

// A parcel of 100 is paid with 80 of credit and 20 of money. The reversal restores the whole 100
// on the parcel but only 20 in the cash book; the other 80 returns as a credit.
TEST_F(PagarEstorno, ACreditUsedIsGivenBackAndTheBookNetsToZero)
{
    credito(1, QDate(2025, 1, 1), 80.00_dec);
    ASSERT_TRUE(grava(titulo(1, QStringLiteral("T"), 100.00_dec, 1, QDate(2026, 3, 1))));
    Pagamento pg = pagamento(codBarras(QStringLiteral("T"), 1), 100.00_dec, QDate(2026, 3, 1), 100.00_dec);
    pg.usarCreditos = true;
    ASSERT_TRUE(paga(pg));
    ASSERT_TRUE(estorna(QStringLiteral("T"), 1, 100.00_dec, QDate(2026, 3, 2)));
    // The used credit is not refilled: number 1 stays at 0 and a new number 2 carries the 80, with
    // an original value of 0 and a note naming the parcel.
    EXPECT_EQ(linhas(QStringLiteral("SELECT COD_CRE, COD_FOR, DATA_EMI, VLR_CRE, VLR_ORIGINAL, OBS_CRE FROM CREDITO_FORNECEDOR ORDER BY COD_CRE")),
              (QStringList{QStringLiteral("1|1|01/01/2025|0|80|"), QStringLiteral("2|1|30/01/2026|80|0|Estorno de parcela T/1")}));
    EXPECT_EQ(historicos(), (QStringList{QStringLiteral("21|Pag. T / 1 - ACME LTDA|100|1"), QStringLiteral("22|Est.Pagamento. T / 1 - ACME LTDA|100|1"),
                                         QStringLiteral("23|Estorno de crédito de ACME LTDA|80|1"), QStringLiteral("24|Baixa de crédito de ACME LTDA|80|1")}));
    // The payment posted the 20 not covered by credits; the reversal posts them back.
    EXPECT_EQ(livro(), (QStringList{QStringLiteral("Pag. T / 1 - ACME LTDA|20|7|3"), QStringLiteral("Est.Pagamento. T / 1 - ACME LTDA|20|8|3")}));
    EXPECT_EQ(liquidoDoLivro(), 0_dec);
    EXPECT_EQ(abertas(QStringLiteral("VLR_SALDO")), QStringList{QStringLiteral("100")});
}

TEST_F(PagarEstorno, AReversalAlreadyMadeElsewhereIsRefused)
{
    ASSERT_TRUE(grava(titulo(1, QStringLiteral("T"), 100.00_dec, 1, QDate(2026, 3, 1))));
    ASSERT_TRUE(paga(pagamento(codBarras(QStringLiteral("T"), 1), 100.00_dec, QDate(2026, 3, 1), 100.00_dec)));
    // The key is read once and used for both calls, as if two windows had listed the payment
    // before either reversed it. The second call must not add another 100 to the parcel.
    const QVariantMap l = pagamentosDoFornecedor(*aplicativo, 1, true).first();
    const Estorno e{l.value(QStringLiteral("CHAVE_LINHA")), 1, QStringLiteral("T"), 1, 100.00_dec, {true, 0}, QDate(2026, 3, 2)};
    ASSERT_TRUE(estornaPagamento(contexto(), *funcoes, e));
    const vk::Gravacao g = estornaPagamento(contexto(), *funcoes, e);
    EXPECT_EQ(g.motivo(), kMsgPagamentoMudou);
    EXPECT_EQ(abertas(QStringLiteral("VLR_SALDO")), QStringList{QStringLiteral("100")});
}

// Refuses the commit first in the main database and then in the cash book. In both rounds the two
// databases must look as they did before, so neither may keep its half when the other fails.
TEST_F(PagarEstorno, ARefusedCommitInEitherDatabaseKeepsNothing)
{
    credito(1, QDate(2025, 1, 1), 30.00_dec);
    ASSERT_TRUE(grava(titulo(1, QStringLiteral("T"), 100.00_dec, 1, QDate(2026, 3, 1))));
    Pagamento pg = pagamento(codBarras(QStringLiteral("T"), 1), 100.00_dec, QDate(2026, 3, 1), 100.00_dec);
    pg.usarCreditos = true;
    ASSERT_TRUE(paga(pg));
    preparaFalhaCommit(*aplicativo);
    preparaFalhaCommit(*caixaVKQ);
    // Taken after the payment, so the comparison covers only what a failed reversal might add.
    const QStringList historicosAntes = historicos(), livroAntes = livro();
    // The casts give the list a single pointer type, since the two modules are of different
    // classes.
    for (RecordApi* m : {static_cast<RecordApi*>(aplicativo.get()), static_cast<RecordApi*>(caixaVKQ.get())}) {
        recusaCommits(*m);
        const vk::Gravacao g = estorna(QStringLiteral("T"), 1, 100.00_dec);
        EXPECT_EQ(g.motivo(), QString::fromUtf8(kMsgTransacaoNaoEfetuada));
        aceitaCommits(*m);
        EXPECT_TRUE(abertas().isEmpty());
        EXPECT_EQ(pagas(QStringLiteral("VLR_PAG, VLR_CRE_UTIL")), QStringList{QStringLiteral("100|30")});
        // The 30 of credit went into the payment, so 0 is the right balance while the payment
        // stands; a 30 here would mean the credit was given back alone.
        EXPECT_EQ(linhas(QStringLiteral("SELECT VLR_CRE FROM CREDITO_FORNECEDOR")), QStringList{QStringLiteral("0")});
        EXPECT_EQ(historicos(), historicosAntes);
        EXPECT_EQ(livro(), livroAntes);
    }
    // With commits accepted again the same reversal goes through, which shows that the refused
    // rounds left the payment free to be reversed.
    ASSERT_TRUE(estorna(QStringLiteral("T"), 1, 100.00_dec));
    EXPECT_EQ(abertas(QStringLiteral("VLR_SALDO")), QStringList{QStringLiteral("100")});
}

// A point in the two-phase commit where the child is killed, and the outcome expected after
// restart. The name travels to the child in an environment variable and also names the test case,
// so it must be unique and made of letters, digits or underscores.
struct Parada {
    const char* nome;
    TwoPhaseStep passo;
    std::size_t participante; // main 0, cash book 1: the order they joined
    bool ficaTudo;
};

// The process dies just before the given step on the given database. Until both have prepared, the
// reversal must vanish; once both have, it must be finished at the next start, even when neither
// database (Commit 0) or only the main one (Commit 1) has committed.
const Parada kParadas[] = {
    {"AntesDoPrimeiroPrepare", TwoPhaseStep::Prepare, 0, false},
    {"EntreOsPrepares", TwoPhaseStep::Prepare, 1, false},
    {"DepoisDeTodosOsPrepares", TwoPhaseStep::Commit, 0, true},
    {"EntreOsCommits", TwoPhaseStep::Commit, 1, true},
};

// Found by googletest through the namespace of Parada. Without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const Parada& p, std::ostream* os) { *os << p.nome; }

class EstornoInterrompido : public PagarEstorno, public ::testing::WithParamInterface<Parada> {};

// The parent prepares a paid parcel, lets a child process start the reversal and die at the chosen
// step, then reopens the databases and checks that all or nothing of it is there.
TEST_P(EstornoInterrompido, IsWholeOrAbsentAtTheNextStart)
{
    const Parada& p = GetParam();
    credito(1, QDate(2025, 1, 1), 30.00_dec);
    ASSERT_TRUE(grava(titulo(1, QStringLiteral("T"), 100.00_dec, 1, QDate(2026, 3, 1))));
    Pagamento pg = pagamento(codBarras(QStringLiteral("T"), 1), 100.00_dec, QDate(2026, 3, 1), 100.00_dec);
    pg.usarCreditos = true;
    ASSERT_TRUE(paga(pg));
    const QStringList historicosAntes = historicos(), livroAntes = livro();
    // The parent lets go of its connections so that the child works on the databases alone.
    fechaModulos();
    const FimDoFilho fim = rodaTesteFilho(QStringLiteral("EstornoFilho.*"),
                                          {{QStringLiteral("VORLEN_TESTE_BANCOS"), folder()}, {QStringLiteral("VORLEN_TESTE_PARADA"), QLatin1String(p.nome)}});
    ASSERT_TRUE(fim.morto) << fim.saida.toStdString();
    // Being killed is not enough: the printed mark proves that the child reached this stop and did
    // not die somewhere earlier.
    ASSERT_TRUE(fim.saida.contains(QStringLiteral("PARADA ") + QLatin1String(p.nome))) << fim.saida.toStdString();

    reabreModulos(); // the next start: connecting ends what the child left in limbo
    // The cash book is connected as well, because its half may be the one left prepared.
    caixaVKQ->dtmConectBanco(true);
    if (p.ficaTudo) {
        EXPECT_EQ(abertas(QStringLiteral("VLR_SALDO")), QStringList{QStringLiteral("100")});
        EXPECT_TRUE(pagas(QStringLiteral("VLR_PAG")).isEmpty());
        EXPECT_EQ(linhas(QStringLiteral("SELECT VLR_CRE FROM CREDITO_FORNECEDOR ORDER BY COD_CRE")), (QStringList{QStringLiteral("0"), QStringLiteral("30")}));
        // The two new entries are the reversal itself and the credit given back.
        EXPECT_EQ(historicos().size(), historicosAntes.size() + 2);
        // The cash book gets 70, the part of the 100 not covered by the credit of 30.
        EXPECT_EQ(livro(), livroAntes + QStringList{QStringLiteral("Est.Pagamento. T / 1 - ACME LTDA|70|8|3")});
    } else {
        EXPECT_TRUE(abertas().isEmpty());
        EXPECT_EQ(pagas(QStringLiteral("VLR_PAG, VLR_CRE_UTIL")), QStringList{QStringLiteral("100|30")});
        EXPECT_EQ(linhas(QStringLiteral("SELECT VLR_CRE FROM CREDITO_FORNECEDOR ORDER BY COD_CRE")), QStringList{QStringLiteral("0")});
        EXPECT_EQ(historicos(), historicosAntes);
        EXPECT_EQ(livro(), livroAntes);
    }
}

INSTANTIATE_TEST_SUITE_P(Paradas, EstornoInterrompido, ::testing::ValuesIn(kParadas),
                         [](const ::testing::TestParamInfo<Parada>& info) { return std::string(info.param.nome); });

// The child: runs only when started by the test above, on its databases.
class EstornoFilho : public SoComoFilho<PagarEstorno> {};

// Runs the real reversal on the parent's databases with a hook that kills the process at the step
// named in the environment. Title T and its payment were stored by the parent before it started
// this process.
TEST_F(EstornoFilho, StopsAtTheStepItIsGiven)
{
    const QString nome = qEnvironmentVariable("VORLEN_TESTE_PARADA");
    const Parada* p = nullptr;
    for (const Parada& c : kParadas)
        if (nome == QLatin1String(c.nome)) p = &c;
    // An unknown or absent name stops the test here, before anything in the databases is touched.
    ASSERT_NE(p, nullptr);
    const Parada parada = *p;
    // The hook is called for each step and database and has to be set before the reversal starts.
    // Calls that do not match the stop return at once and let the commit go on.
    vk::db::setTwoPhaseHook([parada](TwoPhaseStep passo, std::size_t participante) {
        if (passo != parada.passo || participante != parada.participante) return;
        std::printf("PARADA %s\n", parada.nome);
        // SIGKILL ends the process without flushing its buffers, so an unflushed mark would be
        // lost and the parent would reject the run. No destructor or rollback runs either, just as
        // in a power cut.
        std::fflush(stdout);
        std::raise(SIGKILL);
    });
    (void)estorna(QStringLiteral("T"), 1, 100.00_dec);
    // Reached only if the stop never came. The parent then sees a child that ended by itself and
    // fails on fim.morto.
    ADD_FAILURE() << "the reversal went through without stopping";
}

} // namespace
