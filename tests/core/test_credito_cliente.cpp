// The customer credit test before a credit sale and the release of a customer's credit state.
#include "FuncoesFixture.h"

#include <core/rules/ConexaoLojasRede.h>
#include <data/dtmClientes.h>
#include <tests/support/MySqlServer.h>
#include <tests/support/SmtpSink.h>

namespace {

// Checks the credit test made before a credit sale, the release of a customer's credit state and
// the balances at the chain's other stores. Each test writes customers, titles and settings to the
// database, queues the dialogs with their answers in the order they will open, and only then calls
// the library. The result is the returned yes or no, or the state stored afterwards. The release
// and other-store fixtures extend the credit fixture, so its tolerance of 5 days and its
// supervisor password hold there too.
const QString kSenha = QStringLiteral("1234");

class CreditoTest : public vk::test::FuncoesFixture {
protected:
    void SetUp() override
    {
        FuncoesFixture::SetUp();
        if (HasFatalFailure()) return;
        receber->dtmConectBanco(true);
        clientes = std::make_unique<TdtmClientes>();
        ajuste(QStringLiteral("edtDiasToler"), QStringLiteral("5"));
        ajuste(QStringLiteral("chkSenhaPadrao"), QStringLiteral("T"));
        // The setting holds the password enciphered, so the plain text has to pass through
        // Trata_senha first.
        ajuste(QStringLiteral("edtSenhaPadrao"), config->Trata_senha(kSenha, QStringLiteral("E")));
    }
    void TearDown() override
    {
        // The customer module goes before the base fixture takes down what it set up.
        clientes.reset();
        FuncoesFixture::TearDown();
    }
    // The defaults describe a customer who passes: active, credit state 1, no special password. A
    // limit of 0 means no limit, and a rendaC of 0 leaves the shop's tolerance days in force, so a
    // test names only the fields it is about.
    struct Cliente {
        int codigo = 10;
        QString credito = QStringLiteral("1");
        double limite = 0;
        QString obs;
        QString senhaEspecial;
        QString ativo = QStringLiteral("A");
        double rendaC = 0;
    };
    void cliente(const Cliente& c)
    {
        // EMPRESA carries the special password and RENDA_C the customer's own tolerance days. The
        // CPF is the same for each customer written here; it is what links them to the other
        // stores' rows.
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, CREDITO, LIMITE, OBS_CLI, EMPRESA, RENDA_C, TIPOCLI, CPF) "
                           "VALUES (:c, 'FULANO', :a, :cr, :l, :o, :e, :r, 'F', '123.456.789-09')"),
            {{"c", c.codigo}, {"a", c.ativo}, {"cr", c.credito}, {"l", c.limite}, {"o", c.obs}, {"e", c.senhaEspecial},
             {"r", c.rendaC}});
    }
    // An open title of the customer due that many days ago (negative: still to fall due).
    void titulo(int codigo, double saldo, int diasAtras)
    {
        rec(QStringLiteral("INSERT INTO CONTASARECEBER (COD_CLI, VLR_SALDO, DATA_VEN) VALUES (:c, :s, :d)"),
            {{"c", codigo}, {"s", saldo}, {"d", QDate::currentDate().addDays(-diasAtras)}});
    }
    // Queues the password dialog only. Call it after queueing the question that comes before it
    // and ahead of the library call.
    void senhaCerta() { dialogs.expect(QString::fromUtf8("Senha de liberação")).fill("edtSenha1", kSenha).click("Confirma"); }
    std::unique_ptr<TdtmClientes> clientes;
};

TEST_F(CreditoTest, ASaleOverTheLimitAsksAndTheSupervisorReleasesIt)
{
    cliente({.limite = 1000});
    titulo(10, 900, -10);
    // 900 open plus 150 makes 1050, over the limit of 1000. The title is not yet due, so the
    // overdue question stays out of it.
    dialogs.expect(QString::fromUtf8("O limite de crédito sera superado")).expect("Deseja continuar ?").click("Confirma");
    senhaCerta();
    EXPECT_TRUE(funcoes->TestaLimCredito(10, 150, *uteis));
    // Within the limit nothing is asked.
    EXPECT_TRUE(funcoes->TestaLimCredito(10, 100, *uteis));
}

TEST_F(CreditoTest, AWrongOrCancelledSupervisorPasswordRefusesTheSale)
{
    cliente({.limite = 1000});
    titulo(10, 900, -10);
    dialogs.expect(QString::fromUtf8("O limite de crédito sera superado")).click("Confirma");
    // The password dialog stays open between attempts, so one expectation collects all the wrong
    // entries, while each invalid-password message is a dialog of its own.
    auto& errada = dialogs.expect(QString::fromUtf8("Senha de liberação"));
    for (int i = 0; i < Tger_uteis::kTentativasSenha; ++i) errada.fill("edtSenha1", QStringLiteral("4321")).click("Confirma");
    for (int i = 0; i < Tger_uteis::kTentativasSenha; ++i)
        dialogs.expect(QString::fromUtf8("Senha inválida")).click("Fechar");
    EXPECT_FALSE(funcoes->TestaLimCredito(10, 150, *uteis));

    dialogs.expect(QString::fromUtf8("O limite de crédito sera superado")).click("Confirma");
    // Cancelling the password refuses at once, without using up the attempts.
    dialogs.expect(QString::fromUtf8("Senha de liberação")).click("Cancela");
    EXPECT_FALSE(funcoes->TestaLimCredito(10, 150, *uteis));
}

TEST_F(CreditoTest, CancellingTheLimitQuestionEndsTheTestBeforeTheOverdueQuestion)
{
    cliente({.limite = 1000});
    // The debt of 1001 is over the limit before the sale is added, which gives a different text
    // from a limit the sale itself would pass. Only this one dialog is queued, although the title
    // is also overdue.
    titulo(10, 1001, 30); // over the limit and overdue
    dialogs.expect("O Limite de Credito ja foi Superado").click("Cancela");
    EXPECT_FALSE(funcoes->TestaLimCredito(10, 1, *uteis));
}

TEST_F(CreditoTest, OverdueTitlesCountFromTheToleranceDays)
{
    cliente({});
    // With 5 days of tolerance a title due 5 days ago still passes, and one due 6 days ago does
    // not.
    titulo(10, 50, 5); // due exactly on the limit date: not overdue
    EXPECT_TRUE(funcoes->TestaLimCredito(10, 10, *uteis));

    titulo(10, 50, 6); // a day earlier: overdue
    dialogs.expect(QString::fromUtf8("Cliente possui títulos em atraso.")).click("Cancela");
    EXPECT_FALSE(funcoes->TestaLimCredito(10, 10, *uteis));
    dialogs.expect(QString::fromUtf8("Cliente possui títulos em atraso.")).click("Confirma");
    senhaCerta();
    EXPECT_TRUE(funcoes->TestaLimCredito(10, 10, *uteis));

    // The customer's own tolerance days replace the shop's.
    rec(QStringLiteral("UPDATE CLIENTES SET RENDA_C = 10"));
    EXPECT_TRUE(funcoes->TestaLimCredito(10, 10, *uteis));
}

TEST_F(CreditoTest, TheCreditStateIsNamedInTheQuestion)
{
    // The wording for a blocked customer with a limit differs from the one without a limit, which
    // the special password test expects.
    struct Caso {
        const char* credito;
        double limite;
        const char* texto;
    } casos[] = {
        {"3", 1000, "Cliente com Credito 3 - Bloqueado"},            // limit not exceeded: still asks
        {"2", 0, "Cliente com crédito 2 - Restrito"},
        {"4", 0, "Cliente com crédito 4 - Negativado no SPC"},
    };
    // A new code for each case keeps the customers apart in the table.
    int codigo = 20;
    for (const Caso& c : casos) {
        cliente({.codigo = codigo, .credito = QLatin1String(c.credito), .limite = c.limite});
        dialogs.expect(QString::fromUtf8(c.texto)).click("Confirma");
        senhaCerta();
        EXPECT_TRUE(funcoes->TestaLimCredito(codigo, 10, *uteis)) << c.texto;
        ++codigo;
    }
}

TEST_F(CreditoTest, StateFiveShowsOnlyTheObservationAndPasses)
{
    // The debt of 500 is past the limit of 100 and 60 days overdue, yet state 5 skips both
    // questions. The only dialog has a close button and cannot refuse the sale.
    cliente({.credito = QStringLiteral("5"), .limite = 100, .obs = QStringLiteral("Paga sempre em dia")});
    titulo(10, 500, 60);
    dialogs.expect(QString::fromUtf8("Observação do cadastro: ")).expect("Paga sempre em dia").click("Fechar");
    EXPECT_TRUE(funcoes->TestaLimCredito(10, 1000, *uteis));
}

TEST_F(CreditoTest, ACustomerWithASpecialPasswordIsAskedForIt)
{
    // The customer's own password is asked in place of the supervisor's, under another dialog
    // title; cancelling it refuses the sale.
    cliente({.credito = QStringLiteral("3"), .senhaEspecial = QStringLiteral("Chave do Cliente")});
    dialogs.expect("Cliente com crédito 3 - Bloqueado").click("Confirma");
    dialogs.expect("Senha especial do cliente").fill("edtSenha1", "Chave do Cliente").click("Confirma");
    EXPECT_TRUE(funcoes->TestaLimCredito(10, 1, *uteis));

    dialogs.expect("Cliente com crédito 3 - Bloqueado").click("Confirma");
    dialogs.expect("Senha especial do cliente").click("Cancela");
    EXPECT_FALSE(funcoes->TestaLimCredito(10, 1, *uteis));
}

TEST_F(CreditoTest, InactiveOrUnknownCustomersPassUntestedAndTheBalanceSumsOpenTitles)
{
    // Blocked, over the limit and overdue, but the inactive mark passes the customer before any of
    // these is looked at.
    cliente({.credito = QStringLiteral("3"), .limite = 10, .ativo = QStringLiteral("I")});
    titulo(10, 500, 60);
    titulo(10, 25.5, -3);
    EXPECT_TRUE(funcoes->TestaLimCredito(10, 1000, *uteis));
    EXPECT_TRUE(funcoes->TestaLimCredito(99, 1000, *uteis));
    // The balance is 500 plus 25.5, overdue or not, and it is summed even for an inactive
    // customer. A code without titles gives 0, not an error.
    EXPECT_EQ(funcoes->Saldo_devedor_cliente(QStringLiteral("10")), vk::Decimal::parse(QStringLiteral("525.5")));
    EXPECT_EQ(funcoes->Saldo_devedor_cliente(QStringLiteral("99")), 0);
}

// Adds the release settings to the credit fixture: the release is switched on, asks for a password
// of its own, and customer 10 starts blocked in state 3.
class LiberacaoTest : public CreditoTest {
protected:
    void SetUp() override
    {
        CreditoTest::SetUp();
        if (HasFatalFailure()) return;
        ajuste(QStringLiteral("chk_Rec_Lib_Cli"), QStringLiteral("SIM"));
        ajuste(QStringLiteral("chkSenha_Rec_Lib_Cli"), QStringLiteral("SIM"));
        ajuste(QStringLiteral("edtSenha_Lib_Cli"), config->Trata_senha(QStringLiteral("libera"), QStringLiteral("E")));
        cliente({.credito = QStringLiteral("3")});
    }
    // Reads the table itself, so the tests see what was stored and not what a dialog reported.
    QString credito() { return rec(QStringLiteral("SELECT CREDITO FROM CLIENTES WHERE CODIGO = 10")).toString(); }
    void pergunta() { dialogs.expect(QString::fromUtf8("Liberar crédito do cliente ?")).click("Sim"); }
    void senha(const QString& s)
    {
        dialogs.expect(QString::fromUtf8("Senha de liberação do crédito")).fill("edtSenha1", s).click("Confirma");
    }
};

TEST_F(LiberacaoTest, TheReleaseAsksThePasswordAndANewValidState)
{
    pergunta();
    senha(QStringLiteral("libera"));
    // The entry 7 is no valid state: a message follows and the state is asked again. The accepted
    // 2 is shown as 02 but stored as 2.
    dialogs.expect(QString::fromUtf8("Crédito Atual = 3   Dias Tolerância = 5"))
        .expect("5 - Sem Restrição")
        .fill("edtTexto", "7")
        .accept();
    dialogs.expect(QString::fromUtf8("Credito inválido")).click("Fechar");
    dialogs.expect("Novo Crédito").fill("edtTexto", "2").accept();
    dialogs.expect(QString::fromUtf8("Crédito ajustado para = 02")).click("Fechar");
    funcoes->LiberarCredito(10, *uteis);
    EXPECT_EQ(credito(), QStringLiteral("2"));
}

TEST_F(LiberacaoTest, AWrongPasswordOrTheSameStateChangesNothing)
{
    pergunta();
    dialogs.expect(QString::fromUtf8("Senha de liberação do crédito")).click("Cancela");
    funcoes->LiberarCredito(10, *uteis);
    EXPECT_EQ(credito(), QStringLiteral("3"));

    pergunta();
    auto& errada = dialogs.expect(QString::fromUtf8("Senha de liberação do crédito"));
    // The same letters in capitals are refused, so the case of the password counts.
    for (int i = 0; i < Tger_uteis::kTentativasSenha; ++i) errada.fill("edtSenha1", QStringLiteral("LIBERA")).click("Confirma");
    for (int i = 0; i < Tger_uteis::kTentativasSenha; ++i)
        dialogs.expect(QString::fromUtf8("Senha inválida")).click("Fechar");
    funcoes->LiberarCredito(10, *uteis);
    EXPECT_EQ(credito(), QStringLiteral("3"));

    pergunta();
    senha(QStringLiteral("libera"));
    // Entering the state the customer already has ends without the adjusted-credit message.
    dialogs.expect("Novo Crédito").fill("edtTexto", "3").accept();
    funcoes->LiberarCredito(10, *uteis);

    pergunta();
    senha(QStringLiteral("libera"));
    dialogs.expect("Novo Crédito").reject(); // closing keeps the current state
    funcoes->LiberarCredito(10, *uteis);
    EXPECT_EQ(credito(), QStringLiteral("3"));
}

TEST_F(LiberacaoTest, NothingIsAskedWithOverdueTitlesAReleasedCustomerOrTheSwitchOff)
{
    // 6 days ago is past the tolerance of 5, so the release ends before its question. The title is
    // deleted afterwards so that the next call tests the switch alone.
    titulo(10, 10, 6);
    funcoes->LiberarCredito(10, *uteis);
    rec(QStringLiteral("DELETE FROM CONTASARECEBER"));

    ajuste(QStringLiteral("chk_Rec_Lib_Cli"), QStringLiteral("NAO"));
    funcoes->LiberarCredito(10, *uteis);
    ajuste(QStringLiteral("chk_Rec_Lib_Cli"), QStringLiteral("SIM"));

    // State 1 is already released, so there is nothing to ask.
    rec(QStringLiteral("UPDATE CLIENTES SET CREDITO = '1'"));
    funcoes->LiberarCredito(10, *uteis);

    // A stored password that does not decipher refuses after the question.
    rec(QStringLiteral("UPDATE CLIENTES SET CREDITO = '3'"));
    ajuste(QStringLiteral("edtSenha_Lib_Cli"), QStringLiteral("~naoDecifra"));
    pergunta();
    funcoes->LiberarCredito(10, *uteis);
    EXPECT_EQ(credito(), QStringLiteral("3"));
}


// The balances of the chain's other stores, read from a real MariaDB server.
class OutrasLojasTest : public CreditoTest {
protected:
    // Runs once for the whole suite, so its tests share one server. A failure is kept in erro, and
    // the SetUp of each test reports it.
    static void SetUpTestSuite()
    {
        servidor = std::make_unique<vk::test::MySqlServer>(QStringLiteral("evorlen"), QStringLiteral("evorlen"),
                                                           QStringLiteral("senha da rede"));
        if (!servidor->ok()) {
            erro = servidor->error();
            return;
        }
        const bool criado = servidor->sql(vk::test::tabelasLojasRede(QStringLiteral(
            "('123.456.789-09', 1, 999, 999, 0, '2024-01-01', '2024-01-01'),"   // this store: left out
            "('123.456.789-09', 2, 100.50, 0, 20, '2024-03-01', '2024-06-01'),"
            "('123.456.789-09', 3, 0, 0, 0, '2024-03-01', '2024-06-01'),"       // nothing open: left out
            "('987.654.321-00', 2, 10, 10, 0, null, null)")));
        if (!criado) {
            // The text has to be copied before the reset destroys the server that holds it.
            erro = servidor->error();
            servidor.reset();
        }
    }
    static void TearDownTestSuite() { servidor.reset(); }
    void SetUp() override
    {
        CreditoTest::SetUp();
        if (HasFatalFailure()) return;
        // The pointer is tested first because a failed table creation leaves it null.
        ASSERT_TRUE(servidor && servidor->ok()) << "the MariaDB server did not start: " << erro.toStdString();
        vk::test::apontaLojasRede(*servidor, "evorlen", "senha da rede");
        ajuste(QStringLiteral("recWeb_Habil_Saldo"), QStringLiteral("SIM"));
        ajuste(QStringLiteral("recWeb_cnpj_principa"), QStringLiteral("12.345.678/0001-95"));
        // This shop is store 1, which is why the store 1 row is left out of the balances.
        ajuste(QStringLiteral("recWeb_nro_loja"), QStringLiteral("1"));
    }
    void TearDown() override
    {
        // Runs after a failed SetUp as well, and undoes the pointing at the server so that it does
        // not reach later tests.
        vk::test::desapontaLojasRede();
        CreditoTest::TearDown();
    }
    static std::unique_ptr<vk::test::MySqlServer> servidor;
    static QString erro;
};

// Static members need this definition outside the class; the server stays null until the suite's
// set-up creates it.
std::unique_ptr<vk::test::MySqlServer> OutrasLojasTest::servidor;
QString OutrasLojasTest::erro;

TEST_F(OutrasLojasTest, BalancesAtOtherStoresAreShownAndCountAgainstTheLimit)
{
    {
        TConexaoLojasRede web(contexto());
        ASSERT_TRUE(web.ConectBanco());
        ASSERT_TRUE(web.SelcionarContas(QStringLiteral("123.456.789-09")));
        // Of the customer's three rows only store 2 remains.
        EXPECT_EQ(web.tblContas.RecordCount(), 1);
        web.tblContas.First();
        EXPECT_EQ(web.tblContas.FieldByName("loja").AsInteger(), 2);
        EXPECT_EQ(web.tblContas.FieldByName("vlrVencer").AsDecimal(), vk::Decimal::fromString("100.50").value());
        EXPECT_EQ(web.tblContas.FieldByName("pVenc").value().toDate(), QDate(2024, 3, 1));
        // A document is a value: a quote in it finds nothing.
        EXPECT_FALSE(web.SelcionarContas(QStringLiteral("x' or '1'='1")));
        EXPECT_TRUE(web.tblContas.IsEmpty());
        ASSERT_TRUE(web.SelcionarContas(QStringLiteral("987.654.321-00")));
        // Dates that are null on the server stay null and are not turned into a default date.
        EXPECT_TRUE(web.tblContas.FieldByName("pVenc").IsNull());
        web.DisConectBanco();
    }

    // No limit and a released customer: asked because of the other store.
    cliente({});
    // The chained texts must all appear in one dialog. The 100.50 at store 2 is enough to ask,
    // although this customer is in state 1 and has no limit.
    dialogs.expect(QString::fromUtf8("Loja: LOJA CENTRO / A vencer: 100.50 / Vencido: 0.00 / Créditos: 20.00"))
        .expect(QString::fromUtf8("1º Venc.: 01/03/2024 / Ult.Venc.: 01/06/2024"))
        .expect(QString::fromUtf8("Cliente com crédito 1 - Liberado - Contas pendentes em outras lojas"))
        .click("Confirma");
    senhaCerta();
    EXPECT_TRUE(funcoes->TestaLimCredito(10, 10, *uteis));

    // The other store's balance counts against the limit.
    rec(QStringLiteral("UPDATE CLIENTES SET LIMITE = 150"));
    // 60 here plus 100.50 there is 160.50, over 150 even before the sale of 1. The credits of 20
    // are not deducted: with them the sum would be 140.50 and the limit would hold.
    titulo(10, 60, -5);
    dialogs.expect("O Limite de Credito ja foi Superado").click("Cancela");
    EXPECT_FALSE(funcoes->TestaLimCredito(10, 1, *uteis));
}

TEST_F(OutrasLojasTest, AnUnreachableExchangeLeavesOnlyThisStoresData)
{
    // Replaces the port after SetUp has pointed at the running server, so the connection fails.
    // The message is only a notice: the sale is then judged on this store's data and passes
    // without a password.
    qputenv("VORLEN_WEB_PORT", QByteArray::number(vk::test::closedPort()));
    cliente({});
    dialogs.expect(QString::fromUtf8("Nao foi possivel a Conexão com Banco de Dados na Internet")).accept();
    EXPECT_TRUE(funcoes->TestaLimCredito(10, 10, *uteis));
}

} // namespace
