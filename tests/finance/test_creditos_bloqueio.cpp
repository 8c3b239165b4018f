// The customer credits kept by hand (a new credit, write-offs, deletion, each with its desk line
// in one operation) and the blocking runs by overdue days and by credit limit.
#include "finance/receivables/BloqueioRegras.h"
#include <tests/support/DadosDoTeste.h>
#include "finance/receivables/CreditosRegras.h"

#include "tests/core/FuncoesFixture.h"
#include "tests/support/FalhaCommit.h"

#include <data/Operacao.h>
#include <platform/db/DbError.h>

using namespace vk::test;
using namespace vk::receber;
using vk::literals::operator""_dec;

namespace {

// Sets the ground for the credit tests: customer 50 is committed on the receivables connection and
// one MOVCAIXA row on the application's. lanca and baixa each run one rule in an Operacao of their
// own and hand back the result of its commit, so a kept and a refused operation are checked the
// same way; creditos and caixa then read the two tables, one text per row with the columns joined
// by a bar.
class Creditos : public FuncoesFixture {
protected:
    void SetUp() override
    {
        FuncoesFixture::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it is checked
        // here before receber is used.
        if (HasFatalFailure()) return;
        receber->dtmConectBanco(true);
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO) VALUES (50, 'JOSE DA SILVA', 'A')"));
        ASSERT_TRUE(receber->dtmReceberCommit());
        sql(QStringLiteral("INSERT INTO MOVCAIXA (NRO_CAI, TIPO_CAIXA, VLR_ABE, VLR_ENT, VLR_SAI, VLR_FEC, VEN_VIS, VEN_PRA, SOMA_VEN, "
                           "VLR_CRE, EST_VEN, VLR_TROCO_AMIGO) VALUES (1, 'A', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)"));
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    // codigo may be left null. It is filled before the commit, so after a refused commit it holds
    // the code of a credit that was not kept. The note is passed in lower case and reads back in
    // capitals.
    vk::Gravacao lanca(const vk::Decimal& v, int* codigo = nullptr)
    {
        Operacao op(contexto());
        const int c = lancaCredito(op, *funcoes, NovoCredito{50, QStringLiteral("JOSE DA SILVA"), v, QDate(2026, 6, 1), QStringLiteral("adiantamento")});
        if (codigo) *codigo = c;
        return op.commit();
    }
    vk::Gravacao baixa(int codigo, const vk::Decimal& v)
    {
        Operacao op(contexto());
        baixaCredito(op, *funcoes, codigo, v, QStringLiteral("JOSE DA SILVA"));
        return op.commit();
    }
    QStringList creditos() { return linhasEm(*receber, QStringLiteral("SELECT COD_CLI, VALOR_CRE, VLR_ORIGINAL, OBS_CRE FROM CREDITOS ORDER BY COD_CRE")); }
    QStringList caixa() { return linhas(QStringLiteral("SELECT TIP_LAN, VLR_LAN, HIS_CAI FROM HISTORICOCAIXA ORDER BY NRO_ITEM")); }
};

TEST_F(Creditos, ANewCreditAndWriteOffsOfPartAndWhole)
{
    EXPECT_EQ(rejeicoesCredito(NovoCredito{0, {}, 0_dec, {}, {}}),
              (QStringList{QString::fromUtf8("cliente não informado."), QString::fromUtf8("valor do crédito não informado.")}));
    EXPECT_EQ(rejeicoesCredito(NovoCredito{50, {}, -1_dec, {}, {}}), QStringList{QString::fromUtf8("valor do crédito não informado.")});
    EXPECT_TRUE(rejeicoesCredito(NovoCredito{50, {}, 0.01_dec, {}, {}}).isEmpty());
    int a = 0, b = 0;
    ASSERT_TRUE(lanca(100.00_dec, &a));
    ASSERT_TRUE(lanca(40.00_dec, &b));
    EXPECT_EQ(creditos(), (QStringList{QStringLiteral("50|100|100|ADIANTAMENTO"), QStringLiteral("50|40|40|ADIANTAMENTO")}));
    ASSERT_TRUE(baixa(a, 30.00_dec));
    ASSERT_TRUE(baixa(b, 40.00_dec));
    // A part write-off lowers both amount columns, 100 - 30 = 70, and a full one leaves the credit
    // in the table at 0 instead of removing the row.
    EXPECT_EQ(creditos(), (QStringList{QStringLiteral("50|70|70|ADIANTAMENTO"), QStringLiteral("50|0|0|ADIANTAMENTO")}));
    EXPECT_EQ(caixa(), (QStringList{QString::fromUtf8("1|100|Entrada de crédito de JOSE DA SILVA"),
                                    QString::fromUtf8("1|40|Entrada de crédito de JOSE DA SILVA"),
                                    QString::fromUtf8("23|30|Baixa de crédito de JOSE DA SILVA"),
                                    QString::fromUtf8("23|40|Baixa de crédito de JOSE DA SILVA")}));
    // A write-off beyond what is left (another workstation spent it meanwhile) keeps nothing.
    {
        // One cent more than the 70 left. The inner block ends op without a commit before the desk
        // lines are counted again.
        Operacao op(contexto());
        EXPECT_THROW(baixaCredito(op, *funcoes, a, 70.01_dec, QStringLiteral("JOSE DA SILVA")), vk::db::DbError);
    }
    EXPECT_EQ(caixa().size(), 4);
}

TEST_F(Creditos, TheWriteOffPanelShowsTheCustomersTotalAndChecksThisCreditOnly)
{
    int c10 = 0, c20 = 0, c30 = 0;
    ASSERT_TRUE(lanca(10.00_dec, &c10));
    ASSERT_TRUE(lanca(20.00_dec, &c20));
    ASSERT_TRUE(lanca(30.00_dec, &c30));
    const SaldoCredito s = saldoCredito(*receber, c20);
    EXPECT_EQ(s.totalCliente.toString(), QStringLiteral("60.00"));
    EXPECT_EQ(s.saldo.toString(), QStringLiteral("20.00"));
    const QString invalido = QString::fromUtf8("valor informado não e válido.");
    // The amount must be above zero and within the balance of this credit: 20.00 passes and 20.01
    // fails, and 60.00 fails although the customer has that much in all.
    struct {
        vk::Decimal valor;
        bool aceito;
    } casos[] = {{20.00_dec, true}, {0.01_dec, true}, {20.01_dec, false}, {0_dec, false}, {-5_dec, false}, {60.00_dec, false}};
    for (const auto& c : casos)
        EXPECT_EQ(rejeicoesBaixa(c.valor, s.saldo).isEmpty(), c.aceito) << c.valor.toString().toStdString();
    EXPECT_EQ(rejeicoesBaixa(0_dec, s.saldo), QStringList{invalido});
    // An unknown code does not throw; it comes back with codigo 0.
    EXPECT_EQ(saldoCredito(*receber, 999).codigo, 0);
}

TEST_F(Creditos, DeletionWritesTheBalanceNotTheCreditedAmount)
{
    int a = 0;
    ASSERT_TRUE(lanca(100.00_dec, &a));
    // Leaves 100 - 25.50 = 74.50, so the deletion's desk line must show 74.5 and not 100.
    ASSERT_TRUE(baixa(a, 25.50_dec));
    {
        Operacao op(contexto());
        eliminaCredito(op, *funcoes, a, QStringLiteral("JOSE DA SILVA"));
        ASSERT_TRUE(op.commit());
    }
    EXPECT_TRUE(creditos().isEmpty());
    EXPECT_EQ(caixa().last(), QString::fromUtf8("2|74.5|Eliminar crédito de JOSE DA SILVA"));
    Operacao op(contexto());
    EXPECT_THROW(eliminaCredito(op, *funcoes, a, QStringLiteral("JOSE DA SILVA")), vk::db::DbError);
}

TEST_F(Creditos, ARefusedCommitKeepsNeitherCreditNorDeskLine)
{
    preparaFalhaCommit(*receber);
    recusaCommits(*receber);
    // The refusal is set on receber alone, yet the desk line, read through the other connection,
    // must be missing too: the credit and its line are kept or dropped together.
    EXPECT_FALSE(lanca(100.00_dec));
    aceitaCommits(*receber);
    EXPECT_TRUE(creditos().isEmpty());
    EXPECT_TRUE(caixa().isEmpty());
}

// ---- Blocking ----

class Bloqueio : public FuncoesFixture {
protected:
    void SetUp() override
    {
        FuncoesFixture::SetUp();
        if (HasFatalFailure()) return;
        receber->dtmConectBanco(true);
    }
    // Does not commit; porData or the test itself does that before the run. CREDITO is passed as
    // text, which lets the tests store an empty or non-numeric status.
    void cliente(int codigo, const char* credito, const char* ativo = "A", const vk::Decimal& limite = {})
    {
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, CREDITO, LIMITE) VALUES (:c, 'C', :a, :s, :l)"),
            {{"c", codigo}, {"a", QLatin1String(ativo)}, {"s", QLatin1String(credito)}, {"l", limite}});
    }
    void titulo(int cli, const QDate& venc, const vk::Decimal& saldo = 10_dec)
    {
        {
            vk::test::DadosDoTeste dados{receber.get()};
            receber->INSERTCONTA(cli, 1, 1, 1, QStringLiteral("F"), QStringLiteral("T"), QString(), QStringLiteral("C"), QDate(2026, 1, 1), venc,
                                 saldo, saldo, 0_dec, 0_dec, QString(), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"), QString());
        }
    }
    // Commits the rows the test has put in, then runs the rule in its own Operacao and commits
    // that. The checks are EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    ContagemBloqueio porData(const BloqueioPorData& p)
    {
        EXPECT_TRUE(receber->dtmReceberCommit());
        Operacao op(contexto());
        const ContagemBloqueio c = bloqueiaPorData(op, p);
        EXPECT_TRUE(op.commit());
        return c;
    }
    QString status(int codigo) { return rec(QStringLiteral("SELECT CREDITO FROM CLIENTES WHERE CODIGO = :c"), {{"c", codigo}}).toString(); }
    static QString contagem(const ContagemBloqueio& c) { return QStringLiteral("%1/%2/%3").arg(c.restritos).arg(c.bloqueados).arg(c.negativados); }
    const QDate d{2026, 6, 30};
};

TEST_F(Bloqueio, OverdueDaysWithTheDefaults)
{
    struct {
        int codigo;
        const char* antes;
        QDate vencimento;
        const char* depois;
    } casos[] = {
        {1, "1", QDate(2026, 5, 1), "3"},  // 60 days
        {2, "2", QDate(2026, 5, 1), "3"},
        {3, "1", QDate(2026, 4, 1), "4"},  // 90 days
        {4, "1", QDate(2026, 5, 31), "2"}, // 30 days
        {5, "1", QDate(2026, 6, 1), "1"},  // 29 days
        {6, "4", QDate(2026, 5, 1), "4"},  // already reported: unchanged, not counted
        {7, "1", QDate(2026, 6, 30), "1"}, // due on the process date: not overdue
        {8, "", QDate(2026, 5, 1), "3"},   // no digit reads 0
    };
    for (const auto& c : casos) {
        cliente(c.codigo, c.antes);
        titulo(c.codigo, c.vencimento);
    }
    cliente(9, "1", "I"); // inactive: untouched by days
    // 180 days before the process date, far past the 90 that give "4", so the unchanged "1" comes
    // from the inactive flag.
    titulo(9, QDate(2026, 1, 1));
    // With the date alone the limits are the defaults 90, 60 and 30. Customer 4 is the one
    // restricted, 1, 2 and 8 are blocked and 3 is reported; 5, 6, 7 and 9 keep their status and
    // are not counted.
    EXPECT_EQ(contagem(porData({d})), QStringLiteral("1/3/1"));
    for (const auto& c : casos) EXPECT_EQ(status(c.codigo), QLatin1String(c.depois)) << c.codigo;
    EXPECT_EQ(status(9), QStringLiteral("1"));
    EXPECT_EQ(textoBloqueioPorData({1, 3, 1}),
              QStringLiteral("Processo concluido.\r\nClientes Restritos = 1\r\nClientes Bloqueados = 3\r\nClientes Negativados = 1"));
}

TEST_F(Bloqueio, TwoTitlesInEitherOrderAndTheReportRuleOff)
{
    // 40 days read first: blocked, then reported; 100 first: reported, the 40 days change nothing.
    cliente(1, "1");
    titulo(1, d.addDays(-40));
    titulo(1, d.addDays(-100));
    cliente(2, "1");
    titulo(2, d.addDays(-100));
    titulo(2, d.addDays(-40));
    const ContagemBloqueio c = porData({d});
    EXPECT_EQ(status(1), QStringLiteral("4"));
    EXPECT_EQ(status(2), QStringLiteral("4"));
    EXPECT_EQ(c.negativados, 2);
    EXPECT_LE(c.bloqueados, 1);
    // Without the "4" rule titles beyond 90 days fall to the blocking rule.
    cliente(3, "1");
    titulo(3, d.addDays(-120));
    // The second value is the days for "4", and 0 turns that rule off; 60 and 30 are the limits
    // for "3" and "2". At 120 days customer 3 is blocked, and customers 1 and 2, already at "4",
    // are not counted again.
    EXPECT_EQ(contagem(porData({d, 0, 60, 30})), QStringLiteral("0/1/0"));
    EXPECT_EQ(status(3), QStringLiteral("3"));
}

TEST_F(Bloqueio, ByCreditLimit)
{
    // 60 + 40 = 100 meets the limit of 100, and meeting it is enough to block. The run by limit
    // takes no date, so titles that are not overdue count as well.
    cliente(1, "1", "A", 100_dec);
    titulo(1, d, 60_dec);
    titulo(1, d, 40_dec); // balance equals the limit
    cliente(2, "1", "I", 50_dec); // inactive, still blocked by the limit
    titulo(2, d, 80_dec);
    cliente(3, "1", "A", 10_dec); // no open title
    cliente(4, "4", "A", 10_dec); // above "3" already
    titulo(4, d, 80_dec);
    cliente(5, "x", "A", 10_dec); // no digit reads 0
    titulo(5, d, 80_dec);
    cliente(6, "1", "A", 0_dec); // no limit: not read
    titulo(6, d, 80_dec);
    ASSERT_TRUE(receber->dtmReceberCommit());
    Operacao op(contexto());
    // Blocked are customers 1, 2 and 5. Customer 3 has no open balance to compare, 4 keeps its
    // higher status, and 6 has a limit of zero, which leaves it out even with 80 open.
    EXPECT_EQ(bloqueiaPorLimite(op, 0_dec), 3);
    ASSERT_TRUE(op.commit());
    EXPECT_EQ(linhasEm(*receber, QStringLiteral("SELECT CODIGO, CREDITO FROM CLIENTES ORDER BY CODIGO")),
              (QStringList{"1|3", "2|3", "3|1", "4|4", "5|3", "6|1"}));
    EXPECT_EQ(textoBloqueioPorLimite(3), QStringLiteral("Processo concluido.\r\nClientes bloqueados = 3"));
}

TEST_F(Bloqueio, ARefusedCommitKeepsNoStatus)
{
    cliente(1, "1");
    titulo(1, d.addDays(-70));
    ASSERT_TRUE(receber->dtmReceberCommit());
    preparaFalhaCommit(*receber);
    recusaCommits(*receber);
    {
        Operacao op(contexto());
        // 70 days falls between 60 and 90, so the run counts one blocked customer before the
        // commit is tried. The count is no proof that the status was kept; the result of the
        // commit is.
        EXPECT_EQ(bloqueiaPorData(op, {d}).bloqueados, 1);
        EXPECT_FALSE(op.commit());
    }
    aceitaCommits(*receber);
    EXPECT_EQ(status(1), QStringLiteral("1"));
    // An empty or non-numeric status reads as 0, below "1", which is why such customers can still
    // be blocked in the runs above.
    EXPECT_EQ(statusCredito(QStringLiteral("")), 0);
    EXPECT_EQ(statusCredito(QStringLiteral("3")), 3);
    EXPECT_EQ(statusCredito(QStringLiteral("?")), 0);
}

} // namespace
