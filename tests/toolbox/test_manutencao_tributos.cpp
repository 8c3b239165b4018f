// Toolbox tax-code jobs: NFC-e profiles from the fiscal-printer rates (by hand and through schema
// step 480), the tax columns of coupon items, and the NCM and CEST reloads.
#include <tests/support/BusinessFixture.h>

#include <data/dtmNFE.h>
#include <platform/db/Query.h>
#include <schema/AtualizacaoDados.h>
#include <schema/Creator.h>
#include <schema/toolbox/ManutencaoTributos.h>
#include <schema/toolbox/TarefaManutencao.h>
#include <core/Uteis.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using vk::schema::DbKind;
using namespace vk::toolbox;

namespace {

// Shared base of the tests below. Its helpers insert rows straight into the tables without
// committing, so a test calls dtmCommit before it starts a job. Otherwise the rollback of a
// failing job would take the setup rows with it, and a second workstation could not see or lock
// them.
class TributosFixture : public vk::test::BusinessFixture {
protected:
    void SetUp() override
    {
        BusinessFixture::SetUp();
        // A fatal assertion inside the base SetUp only returns from that function, so the failure
        // has to be checked here before going on.
        if (HasFatalFailure()) return;
        mensagemAtencaoHook = &::MensagemAtencao; // the warning dialog of core
    }
    void TearDown() override
    {
        // Cleared ahead of the base teardown, so the global hook does not outlive the test that
        // set it.
        mensagemAtencaoHook = nullptr;
        BusinessFixture::TearDown();
    }
    void aliquota(const QString& codigo, double valor)
    {
        sql(QStringLiteral("INSERT INTO ALIQUOTAS (COD_PROG, ALIQUOTA) VALUES (:c, :a)"), {{"c", codigo}, {"a", valor}});
    }
    // The defaults describe a product without profiles: 0 in COD_TRI_NFCE and, through an invalid
    // QVariant, NULL in COD_TRI_PC. Passing QVariant() for nfce stores NULL there too, which is a
    // different starting point from 0.
    void mercadoria(int codigo, const QString& icmProg, QVariant nfce = 0, QVariant pc = QVariant())
    {
        sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, ICM_PROG, COD_TRI_NFCE, COD_TRI_PC) VALUES (:c, 'P', :i, :n, :p)"),
            {{"c", codigo}, {"i", icmProg}, {"n", nfce}, {"p", pc}});
    }
    // The NFC-e profile a product ends with: "CST|ICMS|ST|ISSQN", or the bare code when it has none.
    QString perfilDe(int produto)
    {
        // Goes from the product to its profile code, then to the NFCE row with that code. When
        // there is no such row the code itself is returned: a product holding 55 with no profile
        // 55 gives "55", and an untouched one gives "0". A test can therefore tell "no profile"
        // from "wrong profile" in one comparison.
        const QVariant cod = valor(QStringLiteral("SELECT COD_TRI_NFCE FROM MERCADORIAS WHERE COD_RED = :c"), {{"c", produto}});
        const QVariant cst = valor(QStringLiteral("SELECT CST FROM TRIBUTOS_ICM WHERE COD_TRIB = :t AND TIPO_IMP = 'NFCE'"), {{"t", cod}});
        if (cst.isNull()) return cod.toString();
        // A column name cannot be bound as a parameter, so it is put into the statement text; the
        // callers pass literals.
        const auto campo = [&](const char* c) {
            return valor(QStringLiteral("SELECT %1 FROM TRIBUTOS_ICM WHERE COD_TRIB = :t").arg(QLatin1String(c)), {{"t", cod}});
        };
        // The two rates go through double so that they print without trailing zeros: a rate of 17
        // reads "17" whatever the scale of the column.
        return QStringLiteral("%1|%2|%3|%4").arg(cst.toString()).arg(campo("ICMS_V").toDouble()).arg(campo("ICMS_ST").toDouble())
            .arg(campo("ISSQN").toString());
    }
    // Counted before and after a job to see whether it added profiles or left some behind.
    int perfisNfce() { return valor(QStringLiteral("SELECT COUNT(*) FROM TRIBUTOS_ICM WHERE TIPO_IMP = 'NFCE'")).toInt(); }
};

// The rate table of every product: rates, special codes from 16 on, in both tax regimes.
TEST(PerfilNfceRegra, ProfileAskedForEachRateCode)
{
    // Each row holds the rate code, its rate, the regime (normal = true), whether a profile is
    // expected, and the expected CST and ICMS. The rate is not always what comes out: code 3 at 17
    // gives 17 in the normal regime but 0 in the other, code 16 at 0 gives 18, code 17 at 5 gives
    // 0, and code 19 keeps its 5. Code 15 at 0 and code 4 at -1 give no profile.
    struct Caso {
        int codigo;
        int aliquota;
        bool normal;
        bool valido;
        const char* cst;
        int icms;
    } casos[] = {
        {3, 17, true, true, "000", 17},  {3, 17, false, true, "0102", 0}, {15, 0, true, false, "", 0},
        {4, -1, false, false, "", 0},    {16, 0, true, true, "060", 18},  {16, 0, false, true, "0500", 18},
        {17, 5, true, true, "040", 0},   {17, 5, false, true, "0103", 0}, {18, 0, true, true, "041", 0},
        {18, 0, false, true, "0400", 0}, {19, 5, true, true, "999", 5},   {25, 2, false, true, "9999", 2},
    };
    for (const Caso& c : casos) {
        const PerfilNfce p = perfilNfceDoCodigoFiscal(c.codigo, c.aliquota, c.normal);
        EXPECT_EQ(p.valido, c.valido) << c.codigo;
        // For a code without a profile only the valido flag is checked; the other fields are left
        // out of the comparison.
        if (!c.valido) continue;
        EXPECT_EQ(p.cst, QLatin1String(c.cst)) << c.codigo << " " << c.normal;
        EXPECT_EQ(p.icms, vk::Decimal(c.icms)) << c.codigo;
    }
    // The fallback carries the same CSTs as rate code 17, so in the job test below the products of
    // code 17 and those on the fallback end with the same text.
    EXPECT_EQ(perfilNfcePadrao(true).cst, QStringLiteral("040"));
    EXPECT_EQ(perfilNfcePadrao(false).cst, QStringLiteral("0103"));
}

// The parameter is the tax regime: true for normal, false for Simples. Every expectation that
// depends on it is chosen from this one flag.
class AjustaTribNfceRegime : public TributosFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(AjustaTribNfceRegime, EveryProductGetsTheProfileOfItsRateAndRunningTwiceAddsNone)
{
    const bool normal = GetParam();
    regime(normal ? 3 : 1);
    aliquota(QStringLiteral("03"), 17);
    // A rate of 0 on an ordinary code such as 04 leads to the fallback profile, unlike codes 16
    // and 18, which have a profile of their own at rate 0.
    aliquota(QStringLiteral("04"), 0);
    aliquota(QStringLiteral("16"), 0);
    aliquota(QStringLiteral("17"), 0);
    aliquota(QStringLiteral("18"), 0);
    aliquota(QStringLiteral("19"), 5);
    mercadoria(1, QStringLiteral("03"));
    mercadoria(2, QStringLiteral("04"));
    mercadoria(3, QStringLiteral("16"));
    mercadoria(4, QStringLiteral("17"));
    mercadoria(5, QStringLiteral("18"));
    mercadoria(6, QStringLiteral("19"));
    mercadoria(7, QStringLiteral("77"), 55); // rate code unknown: keeps its profile
    mercadoria(8, QStringLiteral("77"), 0);  // ... or gets the fallback when it had none
    // Same rate code as product 1 but starting from NULL instead of 0; both have to end with the
    // same profile.
    mercadoria(9, QStringLiteral("03"), QVariant());
    ASSERT_TRUE(aplicativo->dtmCommit());

    // The answers are queued before the call because the dialogs open while the job is running.
    // The button version asks first and then runs the job; AjustaTribNfce, called further down,
    // shows only the closing message.
    dialogs.expect(QStringLiteral("Ajustar tributos para NFCE ?")).click(QStringLiteral("Sim"));
    dialogs.expect(QStringLiteral("Ok Tributos NFCE")).accept();
    ASSERT_TRUE(btnAjustaTribNfce());

    const QString fallback = normal ? QStringLiteral("040|0|0|F") : QStringLiteral("0103|0|0|F");
    EXPECT_EQ(perfilDe(1), normal ? QStringLiteral("000|17|0|F") : QStringLiteral("0102|0|0|F"));
    EXPECT_EQ(perfilDe(2), fallback);
    // The 18 that perfilNfceDoCodigoFiscal gives for code 16 is stored as ICMS_ST, not ICMS_V, and
    // only in the normal regime. In Simples both columns are expected to be 0.
    EXPECT_EQ(perfilDe(3), normal ? QStringLiteral("060|0|18|F") : QStringLiteral("0500|0|0|F"));
    EXPECT_EQ(perfilDe(4), fallback);
    EXPECT_EQ(perfilDe(5), normal ? QStringLiteral("041|0|0|F") : QStringLiteral("0400|0|0|F"));
    // Code 19 is a service rate. The rule returns CST 999 or 9999, but the stored profile has CST
    // 090 with ISSQN set to T and the rate of 5 in ICMS_V, in both regimes.
    EXPECT_EQ(perfilDe(6), QStringLiteral("090|5|0|T"));
    EXPECT_EQ(perfilDe(7), QStringLiteral("55"));
    EXPECT_EQ(perfilDe(8), fallback);
    EXPECT_EQ(perfilDe(9), perfilDe(1));
    EXPECT_EQ(valor(QStringLiteral("SELECT DESC_TRIB FROM TRIBUTOS_ICM WHERE ISSQN = 'T'")).toString(), QStringLiteral("CST= ISSQN / 5 %"));

    // The second run starts with all profiles in place. An unchanged count means that it found the
    // existing ones instead of inserting them again, and product 1 must still point to an equal
    // profile.
    const int perfis = perfisNfce();
    dialogs.expect(QStringLiteral("Ok Tributos NFCE")).accept();
    ASSERT_TRUE(AjustaTribNfce());
    EXPECT_EQ(perfisNfce(), perfis);
    EXPECT_EQ(perfilDe(1), normal ? QStringLiteral("000|17|0|F") : QStringLiteral("0102|0|0|F"));
}

// The generator turns the flag into a readable suffix, so a failing run shows its regime by name.
INSTANTIATE_TEST_SUITE_P(Regimes, AjustaTribNfceRegime, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Normal" : "Simples"; });

TEST_F(TributosFixture, DeclinedQuestionChangesNothing)
{
    aliquota(QStringLiteral("03"), 17);
    mercadoria(1, QStringLiteral("03"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    dialogs.expect(QStringLiteral("Ajustar tributos para NFCE ?")).click(QString::fromUtf8("Não"));
    EXPECT_FALSE(btnAjustaTribNfce());
    // 0 is the value the mercadoria helper stored, so neither the product nor the profile table
    // was touched.
    EXPECT_EQ(perfilDe(1), QStringLiteral("0"));
    EXPECT_EQ(perfisNfce(), 0);
}

// A product locked by another workstation stops the job: everything it wrote is rolled back,
// the profiles it created included, and the failure is shown instead of the closing message.
TEST_F(TributosFixture, LockedProductRollsBackAndSaysSo)
{
    regime(3);
    aliquota(QStringLiteral("03"), 17);
    aliquota(QStringLiteral("19"), 5);
    mercadoria(1, QStringLiteral("03"));
    mercadoria(2, QStringLiteral("19"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    // A second workstation with its own connection and transaction, needed because a transaction
    // does not conflict with its own updates.
    auto outra = segundaEstacao();
    vk::db::Query trava(outra->mainDb);
    trava.setSql(QStringLiteral("UPDATE MERCADORIAS SET NOM_MER = 'X' WHERE COD_RED = 2"));
    // The update is left uncommitted on purpose: it holds the row of product 2 until the rollback
    // below, so the job must meet the lock while it runs.
    trava.ExecSQL();

    dialogs.expect(QStringLiteral("Processo não Concluído")).accept();
    EXPECT_FALSE(AjustaTribNfce());
    outra->mainTx.rollback();
    // Product 1 was never locked. Finding its 0 again, with no NFCE profile left, shows that the
    // whole job was undone and not just the step that failed.
    EXPECT_EQ(perfilDe(1), QStringLiteral("0"));
    EXPECT_EQ(perfisNfce(), 0);
}

// Schema step 480 on a database as it stood at 479 runs the job through the upgrade's hook.
TEST_F(TributosFixture, UpgradeStep480GivesProfilesThroughTheHook)
{
    regime(3);
    const QString antigo = QDir(folder()).filePath(QStringLiteral("aplicativo_479.vkq"));
    // Creates a separate database file with the schema stopped at step 479, so that step 480 has
    // real work to do.
    vk::schema::createDatabase(DbKind::Aplicativo, parametrosConexao(antigo), 479);
    // Kept so that the global can be put back when the test ends.
    TdtmAplicativo* atual = dtmAplicativo;
    TdtmAplicativo velho(*pathIB); // a main data module on the old database
    // The module is built from the usual locations and then moved to the old file. The connection
    // is closed before its parameters change and opened again afterwards, and a transaction is
    // started by hand for the statements that follow.
    velho.mainDb.disconnect();
    velho.mainDb.setParams(parametrosConexao(antigo));
    velho.mainDb.connect();
    velho.mainTx.start();
    // Code that reaches the main database through this global now works on the old file.
    dtmAplicativo = &velho;
    // Restores the global and removes the hook in a destructor, so this also happens when a failed
    // ASSERT leaves the test early. It is declared after velho and is therefore destroyed before
    // it, which keeps dtmAplicativo from pointing to a module that no longer exists.
    struct Volta {
        TdtmAplicativo* a;
        ~Volta()
        {
            dtmAplicativo = a;
            vk::schema::ganchosPadrao().ajustaTribNfce = nullptr;
        }
    } volta{atual};

    vk::db::Query q(velho.mainDb);
    q.setSql(QStringLiteral("INSERT INTO ALIQUOTAS (COD_PROG, ALIQUOTA) VALUES ('03', 17)"));
    q.ExecSQL();
    q.setSql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, ICM_PROG) VALUES (1, 'P', '03')"));
    q.ExecSQL();
    ASSERT_TRUE(velho.dtmCommit());

    // The hook has to be registered before the step runs, because the step reaches the job only
    // through it. No question is queued below: on this path only the closing message appears.
    registraGanchoAjustaTribNfce();
    vk::schema::AtualizacaoDados atualizacao;
    dialogs.expect(QStringLiteral("Ok Tributos NFCE")).accept();
    EXPECT_TRUE(atualizacao.executaPasso(479, 480));
    EXPECT_TRUE(atualizacao.falhas().empty());

    // Read through q, which is tied to the old database. The inner join gives a row only if the
    // product's code leads to an existing profile, so the Eof check also proves the link.
    q.setSql(QStringLiteral("SELECT t.CST, t.ICMS_V, t.TIPO_IMP FROM MERCADORIAS m JOIN TRIBUTOS_ICM t ON t.COD_TRIB = m.COD_TRI_NFCE"));
    q.Open();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.Fields(0).AsString(), QStringLiteral("000"));
    EXPECT_DOUBLE_EQ(q.Fields(1).AsFloat(), 17);
    EXPECT_EQ(q.Fields(2).AsString(), QStringLiteral("NFCE"));
    q.Close();
}

// Coupon items of the period take the taxes of their product's profiles; items of products
// without a PIS/COFINS profile and items outside the period are left alone.
TEST_F(TributosFixture, CouponItemsTakeTheTaxesOfTheirProducts)
{
    sql(QStringLiteral("INSERT INTO TRIBUTOS_ICM (COD_TRIB, TIPO_IMP, CST, ICMS_V, ICMS_ST) VALUES (7, 'NFCE', '060', 0, 18)"));
    // The texts are stored in their long form on purpose: "01 = tributavel" must reach the item as
    // CST_PC 01, and "5.405" as CFOP 5405.
    sql(QStringLiteral("INSERT INTO TRIBUTOS_PC (COD_TRIB, PC_ECF, CFOP_ECF, ALIQ_PIS_V, ALIQ_COFINS_V) "
                       "VALUES (3, '01 = tributavel', '5.405', 1.65, 7.6)"));
    mercadoria(1, QStringLiteral("03"), 7, 3);
    mercadoria(2, QStringLiteral("03"), 7); // no PIS/COFINS profile
    // The x in CST_ICMS is a marker: an item that still has it afterwards was not changed by the
    // job.
    const auto item = [&](int cupom, int produto, const QDate& data) {
        sql(QStringLiteral("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, NRO_ITEM, COD_MER, DATA_CUPOM, CST_ICMS) VALUES (:n, 1, 1, :p, :d, 'x')"),
            {{"n", cupom}, {"p", produto}, {"d", data}});
    };
    // The first two items lie on the first and last day of the period, so both limits must be
    // included. The third is one day late, and the fourth is inside the period but belongs to the
    // product without a PIS/COFINS profile.
    item(1, 1, QDate(2024, 3, 1));
    item(2, 1, QDate(2024, 3, 31));
    item(3, 1, QDate(2024, 4, 1));
    item(4, 2, QDate(2024, 3, 10));
    ASSERT_TRUE(aplicativo->dtmCommit());

    QList<int> mostrados;
    dialogs.expect(QStringLiteral("Ajustar Tributos para periodo selecionado")).click(QStringLiteral("Sim"));
    dialogs.expect(QStringLiteral("Ok Ajusters")).click(QStringLiteral("OK"));
    ASSERT_TRUE(AjustaTribNfceCupom(QDate(2024, 3, 1), QDate(2024, 3, 31), nullptr, [&](int c) { mostrados << c; }));
    // The callback is expected exactly once, with 1, although two items change; both belong to
    // product 1.
    EXPECT_EQ(mostrados, QList<int>{1});

    const auto coluna = [&](const char* c, int cupom) {
        return valor(QStringLiteral("SELECT %1 FROM ITENSCUPOM WHERE NRO_CUPOM = :n").arg(QLatin1String(c)), {{"n", cupom}});
    };
    for (int cupom : {1, 2}) {
        EXPECT_EQ(coluna("CFOP_NFCE", cupom).toString(), QStringLiteral("5405"));
        EXPECT_EQ(coluna("CST_PC", cupom).toString(), QStringLiteral("01"));
        EXPECT_EQ(coluna("CST_ICMS", cupom).toString(), QStringLiteral("060"));
        EXPECT_DOUBLE_EQ(coluna("ALIQ_PIS", cupom).toDouble(), 1.65);
        EXPECT_DOUBLE_EQ(coluna("ALIQ_COFINS", cupom).toDouble(), 7.6);
        EXPECT_DOUBLE_EQ(coluna("ALIQ_ICMS", cupom).toDouble(), 0);
        EXPECT_DOUBLE_EQ(coluna("ALIQ_ICMS_ST", cupom).toDouble(), 18);
    }
    EXPECT_EQ(coluna("CST_ICMS", 3).toString(), QStringLiteral("x"));
    EXPECT_EQ(coluna("CST_ICMS", 4).toString(), QStringLiteral("x"));
}

TEST_F(TributosFixture, CouponItemLockedElsewhereRollsBackEveryItem)
{
    sql(QStringLiteral("INSERT INTO TRIBUTOS_ICM (COD_TRIB, TIPO_IMP, CST, ICMS_V, ICMS_ST) VALUES (7, 'NFCE', '000', 17, 0)"));
    sql(QStringLiteral("INSERT INTO TRIBUTOS_PC (COD_TRIB, PC_ECF, CFOP_ECF, ALIQ_PIS_V, ALIQ_COFINS_V) VALUES (3, '01', '5102', 0, 0)"));
    mercadoria(1, QStringLiteral("03"), 7, 3);
    mercadoria(2, QStringLiteral("03"), 7, 3);
    // The same number is bound as coupon and as product, giving coupon 1 with product 1 and coupon
    // 2 with product 2.
    for (int p : {1, 2})
        sql(QStringLiteral("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, NRO_ITEM, COD_MER, DATA_CUPOM, CST_ICMS) VALUES (:n, 1, 1, :n, '2024-03-05', 'x')"),
            {{"n", p}});
    ASSERT_TRUE(aplicativo->dtmCommit());
    auto outra = segundaEstacao();
    vk::db::Query trava(outra->mainDb);
    // Writes back the value the row already has. The data stays the same, but the open transaction
    // still locks the item of product 2.
    trava.setSql(QStringLiteral("UPDATE ITENSCUPOM SET NRO_ITEM = 1 WHERE COD_MER = 2"));
    trava.ExecSQL();

    dialogs.expect(QStringLiteral("Ajustar Tributos para periodo selecionado")).click(QStringLiteral("Sim"));
    dialogs.expect(QStringLiteral("Processo não Concluído")).accept();
    EXPECT_FALSE(AjustaTribNfceCupom(QDate(2024, 3, 1), QDate(2024, 3, 31)));
    outra->mainTx.rollback();
    // Both markers must survive, including that of product 1, whose item nobody had locked.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ITENSCUPOM WHERE CST_ICMS = 'x'")).toInt(), 2);
}

// The NCM and CEST buttons over the upgrade's reference loads.
class RecargasNcm : public TributosFixture {
protected:
    // Writes a reference file with CRLF line ends in Latin-1. The assertion inside only leaves
    // this helper, so a test goes on even if the file could not be opened.
    void arquivo(const QString& nome, const QStringList& linhas)
    {
        QFile f(QDir(pasta.path()).filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    }
    // A new, empty folder for each test, deleted with the fixture. A test that writes no file into
    // it is thereby the missing-file case.
    QTemporaryDir pasta;
};

TEST_F(RecargasNcm, ReloadReplacesTheNcmTable)
{
    sql(QStringLiteral("INSERT INTO NCM (COD_GEN, COD_NCM, NOM_NCM) VALUES (1, 11111111, 'velho')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    // A heading line, a two-digit group and a full code. The group goes to NCM_GEN as 22, and
    // 2202.10.00 loses its dots and becomes 22021000 in NCM.
    arquivo(QStringLiteral("Tabela_ncm_2016.TXT"), {QStringLiteral("codigo;descricao;data"), QStringLiteral("22;Bebidas;"),
                                                    QStringLiteral("2202.10.00;Aguas;01/01/2016")});
    dialogs.expect(QStringLiteral("Importar codigos da tabela de NCM 2016 ?")).click(QStringLiteral("OK"));
    dialogs.expect(QStringLiteral("Tabela_ncm_2016.TXT")).accept();
    dialogs.expect(QStringLiteral("Processo de importacao OK")).accept();
    ASSERT_TRUE(ReimportarNcm2016(pasta.path()));
    // A count of 1, together with the name check that follows, shows that the old 11111111 was
    // removed and that neither the heading nor the group was stored as a code.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NCM")).toInt(), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT NOM_NCM FROM NCM WHERE COD_NCM = 22021000")).toString(), QStringLiteral("Aguas"));
    EXPECT_EQ(valor(QStringLiteral("SELECT NOM_GEN FROM NCM_GEN WHERE COD_GEN = 22")).toString(), QStringLiteral("Bebidas"));
}

TEST_F(RecargasNcm, MissingFileIsAFailureAndKeepsTheTable)
{
    sql(QStringLiteral("INSERT INTO NCM (COD_GEN, COD_NCM, NOM_NCM) VALUES (1, 11111111, 'velho')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    dialogs.expect(QStringLiteral("Importar codigos da tabela de NCM 2017?")).click(QStringLiteral("OK"));
    // Both texts are expected in the same dialog: the general failure message and the reason for
    // it.
    dialogs.expect(QStringLiteral("Processo não Concluído")).expect(QStringLiteral("Falta arquivo")).accept();
    EXPECT_FALSE(ReimportarNcm2017(pasta.path()));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NCM")).toInt(), 1);

    // Cancelling also returns false, but without a failure message, so no second dialog is queued.
    dialogs.expect(QStringLiteral("Importar codigos da tabela de NCM 2016 ?")).click(QStringLiteral("Cancelar"));
    EXPECT_FALSE(ReimportarNcm2016(pasta.path()));
}

TEST_F(RecargasNcm, InvalidNcmAndCestOfProducts)
{
    // The only valid code here is 22021000. Product 1 has it and no CEST, product 2 has a code
    // that is not in the table, and product 3 has the valid code and a CEST of its own.
    sql(QStringLiteral("INSERT INTO NCM (COD_GEN, COD_NCM, NOM_NCM) VALUES (22, 22021000, 'Aguas')"));
    sql(QStringLiteral("INSERT INTO CEST (ANO_CEST, COD_CEST, COD_NCM_IN, COD_NCM_FIM, COD_NCM) VALUES ('2018', '0300700', 22021000, 22021000, 22021000)"));
    sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, COD_NCM) VALUES (1, 'A', 22021000)"));
    sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, COD_NCM) VALUES (2, 'B', 99999999)"));
    sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, COD_NCM, COD_CEST) VALUES (3, 'C', 22021000, '01.001.00')"));
    ASSERT_TRUE(aplicativo->dtmCommit());

    dialogs.expect(QStringLiteral("Processar NCM de mercadorias?")).click(QStringLiteral("OK"));
    dialogs.expect(QStringLiteral("Processo de NCM OK")).accept();
    ASSERT_TRUE(ProcessarNcmInvalido2017(pasta.path()));
    // An unknown code is set to 0, while a known one stays as it is.
    EXPECT_EQ(valor(QStringLiteral("SELECT COD_NCM FROM MERCADORIAS WHERE COD_RED = 2")).toLongLong(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COD_NCM FROM MERCADORIAS WHERE COD_RED = 1")).toLongLong(), 22021000);

    dialogs.expect(QStringLiteral("Processar Codigo CEST de mercadorias 2018?")).click(QStringLiteral("OK"));
    dialogs.expect(QStringLiteral("Processo de CEST OK")).accept();
    ASSERT_TRUE(ProcessarCest2018(pasta.path()));
    // The table holds 0300700 and the product receives it with dots, split 2-3-2 as 03.007.00.
    // Product 3 matches the same NCM range but keeps the CEST it already had.
    EXPECT_EQ(valor(QStringLiteral("SELECT COD_CEST FROM MERCADORIAS WHERE COD_RED = 1")).toString(), QStringLiteral("03.007.00"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COD_CEST FROM MERCADORIAS WHERE COD_RED = 3")).toString(), QStringLiteral("01.001.00"));
}

TEST_F(RecargasNcm, LockedProductStopsTheNcmJob)
{
    // 99999999 is not in the NCM table, so the job has to write to this product and runs into the
    // lock; a product with a valid code would not have to be changed.
    sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, COD_NCM) VALUES (2, 'B', 99999999)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    auto outra = segundaEstacao();
    vk::db::Query trava(outra->mainDb);
    trava.setSql(QStringLiteral("UPDATE MERCADORIAS SET NOM_MER = 'X' WHERE COD_RED = 2"));
    trava.ExecSQL();
    dialogs.expect(QStringLiteral("Processar NCM de mercadorias?")).click(QStringLiteral("OK"));
    dialogs.expect(QStringLiteral("Processo não Concluído")).accept();
    EXPECT_FALSE(ProcessarNcmInvalido2017(pasta.path()));
    outra->mainTx.rollback();
    // The code is still the invalid one and not 0, so the failed job left the product as it was.
    EXPECT_EQ(valor(QStringLiteral("SELECT COD_NCM FROM MERCADORIAS WHERE COD_RED = 2")).toLongLong(), 99999999);
}

} // namespace
