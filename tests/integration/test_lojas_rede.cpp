// The chain-store exchange against a real MariaDB server: this store's row, its customers and
// balances, the balances of the other stores read back, the settings that stop a run, the
// failures counted (no last-run date), a server lost mid-run, the window and the start-up offer.
#include "integration/chain/frmReceberLancaWeb.h"
#include "integration/chain/rules/EnvioLojasRede.h"

#include "data/ConfigRegrasVendas.h"
#include "data/dtmGerencia.h"
#include "schema/AtualizacaoDados.h"
#include "tests/support/BusinessFixture.h"
#include "tests/support/MySqlServer.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <memory>

using namespace vk::test;

namespace {

const QByteArray kSenha = "senha da rede";
const QString kP = QStringLiteral("12345678000195");
// A name with an apostrophe and a backslash, as the server must keep it (its UTF-8 in hex).
const QString kNome = QString::fromUtf8("D'ÁVILA \\ SOUZA");
const QString kNomeHex = QString::fromLatin1(kNome.toUtf8().toHex().toUpper());

// The remote tables with the columns the exchange writes and reads.
QString tabelas()
{
    return QStringLiteral(
               "create table %1_loja (id_loj int, ape_loj varchar(30), cnpj_loj varchar(18), ultima_atualizacao date, "
               "usuario_vorlen varchar(100));"
               "create table %1_cliente (id int auto_increment primary key, cnpj_cpf varchar(18), nom_cli varchar(100), "
               "end_cli varchar(100), bai_cli varchar(50), cid_cli varchar(50), uf_cli varchar(2), cep_cli varchar(10), "
               "fone1 varchar(20), fone2 varchar(20), celular1 varchar(20), email1 varchar(100), email2 varchar(100), ativo int);"
               "create table %1_conta (id int auto_increment primary key, cnpj_cpf varchar(18), id_loj int, "
               "sal_vencer decimal(15,2), sal_vencido decimal(15,2), sal_credor decimal(15,2), sal_compra decimal(15,2), "
               "primeiro_vencimento date, ultimo_vencimento date)")
        .arg(kP);
}

class LojasRede : public BusinessFixture {
protected:
    static void SetUpTestSuite()
    {
        servidor = std::make_unique<MySqlServer>(QStringLiteral("evorlen"), QStringLiteral("evorlen"), QString::fromUtf8(kSenha));
        if (!servidor->ok()) erro = servidor->error();
    }
    static void TearDownTestSuite() { servidor.reset(); }
    void SetUp() override
    {
        BusinessFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(servidor && servidor->ok()) << "the MariaDB server did not start: " << erro.toStdString();
        ASSERT_TRUE(servidor->sql(QStringLiteral("drop table if exists %1_loja, %1_cliente, %1_conta").arg(kP)));
        ASSERT_TRUE(servidor->sql(tabelas())) << servidor->error().toStdString();
        apontaLojasRede(*servidor, "evorlen", kSenha);
        ajuste(QStringLiteral("recWeb_Habil_Saldo"), QStringLiteral("SIM"));
        ajuste(QStringLiteral("recWeb_cnpj_principa"), QStringLiteral("12.345.678/0001-95"));
        ajuste(QStringLiteral("recWeb_nro_loja"), QStringLiteral("1"));
        ajuste(QStringLiteral("recWeb_ape_loja"), QStringLiteral("MATRIZ"));
        gerencia->Usuario = QStringLiteral("ADMINISTRADOR DO SISTEMA DA LOJA MATRIZ"); // 39 characters
        receber->dtmConectBanco(true);
    }
    void TearDown() override
    {
        desapontaLojasRede();
        BusinessFixture::TearDown();
    }
    void cliente(int codigo, const QString& nome, const QString& tipo, const QString& documento)
    {
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, TIPOCLI, CPF, CNPJ, CIDADE, UF) VALUES (:c, :n, 'A', :t, :cpf, :cnpj, 'LONDRINA', 'PR')"),
            {{"c", codigo}, {"n", nome}, {"t", tipo}, {"cpf", tipo == "F" ? documento : QString()},
             {"cnpj", tipo == "F" ? QString() : documento}});
    }
    void titulo(int codigo, const QString& saldo, int diasAdiante)
    {
        rec(QStringLiteral("INSERT INTO CONTASARECEBER (COD_CLI, VLR_SALDO, DATA_VEN) VALUES (:c, :s, :d)"),
            {{"c", codigo}, {"s", saldo}, {"d", QDate::currentDate().addDays(diasAdiante)}});
    }
    // One run through the rules, its memo kept.
    vk::rede::ResultadoEnvio envia(bool recadastrar = false, std::function<void(const QString&)> aCadaLinha = {})
    {
        memo.clear();
        vk::rede::Acompanhamento a;
        a.memo = [this, aCadaLinha](const QString& t) {
            memo << t;
            if (aCadaLinha) aCadaLinha(t);
        };
        vk::rede::OpcoesEnvio o;
        o.recadastrar = recadastrar;
        TConexaoLojasRede con(contexto());
        return vk::rede::executaEnvio(contexto(), con, a, o);
    }
    QString remoto(const QString& select) { return servidor->value(select.arg(kP)); }
    QString ultimoDia() { return contexto().configuracao().Busca_Valor_Referencia(QStringLiteral("RecWeb_UltimoDia")); }

    QStringList memo;
    static std::unique_ptr<MySqlServer> servidor;
    static QString erro;
};

std::unique_ptr<MySqlServer> LojasRede::servidor;
QString LojasRede::erro;

using Fim = vk::rede::ResultadoEnvio::Fim;

} // namespace

TEST(LojasRedeDocumento, ElevenOrFourteenDigitsNotOneDigitRepeated)
{
    const struct {
        const char* documento;
        bool valido;
    } casos[] = {{"111.111.111-11", false}, {"22.222.222/2223-45", false}, {"123.456.789-09", true},
                 {"12.345.678/0001-95", true}, {"", false}, {"123.456.789", false}, {"123.456.789-00", true}};
    for (const auto& c : casos) EXPECT_EQ(vk::rede::documentoValido(QString::fromUtf8(c.documento)), c.valido) << c.documento;
}

TEST_F(LojasRede, ANewInstallationHasTheSharedAccountSealedAndNoClearPassword)
{
    // No setting written by the test: the installation's own.
    desapontaLojasRede();
    vk::schema::AtualizacaoDados().semeiaPadroes(); // as a new installation's first start writes them
    const vk::rede::ContaRede c = vk::rede::contaDaConfiguracao(contexto());
    EXPECT_EQ(c.usuario, QStringLiteral("evorlen"));
    EXPECT_EQ(c.banco, QStringLiteral("evorlen"));
    EXPECT_EQ(c.porta, 3306u);
    EXPECT_TRUE(c.host.isEmpty());
    EXPECT_EQ(c.senha, QStringLiteral("k3w8q2t5r9d4"));
    const QStringList guardado = linhas(QStringLiteral("SELECT CAMPO_VALOR, MEMO_CONTRATO FROM CONFIG_GERAL WHERE CAMPO_REF = 'RECWEB_SENHA'"));
    ASSERT_EQ(guardado.size(), 1);
    EXPECT_FALSE(guardado[0].contains(QStringLiteral("k3w8q2t5r9d4")));
    // The shipped settings file carries no password of the chain.
    QFile conf(QCoreApplication::applicationDirPath() + QStringLiteral("/vorlen.conf"));
    ASSERT_TRUE(conf.open(QIODevice::ReadOnly));
    EXPECT_FALSE(conf.readAll().contains("k3w8q2t5r9d4"));

    // Without a server nothing is sent.
    const vk::rede::ResultadoEnvio r = envia();
    EXPECT_EQ(r.fim, Fim::SemConexao);
    EXPECT_EQ(r.mensagem, QString::fromUtf8("Nao foi possivel a Conexão com Banco de Dados na Internet"));
    EXPECT_EQ(remoto(QStringLiteral("select count(*) from %1_loja")), QStringLiteral("0"));
}

TEST_F(LojasRede, StoreCustomersAndBalancesAreSentAndReadBackExactly)
{
    ajuste(QStringLiteral("recWeb_enviacupom"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("recWeb_envianota"), QStringLiteral("SIM"));
    cliente(1, QStringLiteral("REPETIDO"), QStringLiteral("F"), QStringLiteral("111.111.111-11"));
    cliente(2, QStringLiteral("EMPRESA REPETIDA"), QStringLiteral("J"), QStringLiteral("22.222.222/2223-45"));
    cliente(3, kNome, QStringLiteral("F"), QStringLiteral("123.456.789-09"));
    cliente(4, QStringLiteral("SEM TITULOS"), QStringLiteral("J"), QStringLiteral("11.222.333/0001-81"));
    cliente(5, QStringLiteral("SEM DOCUMENTO"), QStringLiteral("F"), QString());
    titulo(3, QStringLiteral("100.00"), -1);
    titulo(3, QStringLiteral("50.25"), 1);
    rec(QStringLiteral("INSERT INTO CREDITOS (COD_CRE, COD_CLI, VALOR_CRE) VALUES (1, 3, 10.00)"));
    sql(QStringLiteral("INSERT INTO CUPOM_FISCAL (NRO_CUPOM, NRO_CX, COD_CLI, SUB_TOT) VALUES (1, 1, 3, 80.00)"));
    sql(QStringLiteral("INSERT INTO NOTA_FISCAL (NRO_VEN, INTEGRADOR, COD_CLI, NRO_NOTA, VLR_TOTAL) VALUES (1, 1, 3, 9, 80.00)"));

    vk::rede::ResultadoEnvio r = envia();
    ASSERT_EQ(r.fim, Fim::Concluido) << memo.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.falhas, 0) << memo.join(QLatin1Char('\n')).toStdString();
    for (const char* linha : {"Cpf / Cnpj invalido: 111.111.111-11", "Cpf / Cnpj invalido: 22.222.222/2223-45",
                              "Inclusão Ok", "Contas Ok", "Processo concluído"})
        EXPECT_TRUE(memo.contains(QString::fromUtf8(linha))) << linha;
    EXPECT_EQ(memo.filter(QStringLiteral("Cpf / Cnpj invalido:")).size(), 3); // the empty document too
    EXPECT_EQ(memo.last(), QString::fromUtf8("Processo concluído"));

    EXPECT_EQ(remoto(QStringLiteral("select concat(id_loj,'|',ape_loj,'|',usuario_vorlen,'|',ultima_atualizacao) from %1_loja")),
              QStringLiteral("1|MATRIZ|ADMINISTRADOR DO SISTEMA DA LOJA MATRIZ|") + QDate::currentDate().toString(Qt::ISODate));
    EXPECT_EQ(remoto(QStringLiteral("select count(*) from %1_cliente")), QStringLiteral("2"));
    EXPECT_EQ(remoto(QStringLiteral("select hex(convert(nom_cli using utf8mb4)) from %1_cliente where cnpj_cpf='123.456.789-09'")), kNomeHex);
    EXPECT_EQ(remoto(QStringLiteral("select concat_ws('|',sal_vencido,sal_vencer,sal_credor,sal_compra,primeiro_vencimento,ultimo_vencimento) "
                                    "from %1_conta where cnpj_cpf='123.456.789-09'")),
              QStringLiteral("100.00|50.25|10.00|160.00|%1|%2")
                  .arg(QDate::currentDate().addDays(-1).toString(Qt::ISODate), QDate::currentDate().addDays(1).toString(Qt::ISODate)));
    EXPECT_EQ(remoto(QStringLiteral("select concat_ws('|',sal_vencer,sal_compra,primeiro_vencimento,ultimo_vencimento) from %1_conta "
                                    "where cnpj_cpf='11.222.333/0001-81'")),
              QStringLiteral("0.00|0.00|1899-12-30|1899-12-30"));

    // Again with the purchases off, a name changed here and "Recadastrar" unticked: the
    // remote name stays, the balances are rewritten, the user is cut to 30.
    ajuste(QStringLiteral("recWeb_enviacupom"), QStringLiteral("NAO"));
    ajuste(QStringLiteral("recWeb_envianota"), QStringLiteral("NAO"));
    rec(QStringLiteral("UPDATE CLIENTES SET NOME = 'OUTRO NOME' WHERE CODIGO = 3"));
    r = envia(false);
    EXPECT_EQ(r.falhas, 0);
    EXPECT_EQ(remoto(QStringLiteral("select hex(convert(nom_cli using utf8mb4)) from %1_cliente where cnpj_cpf='123.456.789-09'")), kNomeHex);
    EXPECT_EQ(remoto(QStringLiteral("select sal_compra from %1_conta where cnpj_cpf='123.456.789-09'")), QStringLiteral("0.00"));
    EXPECT_EQ(remoto(QStringLiteral("select count(*) from %1_conta")), QStringLiteral("2"));
    EXPECT_EQ(remoto(QStringLiteral("select usuario_vorlen from %1_loja")), QStringLiteral("ADMINISTRADOR DO SISTEMA DA LO"));
    r = envia(true);
    EXPECT_TRUE(memo.contains(QString::fromUtf8("Alteração Ok")));
    EXPECT_EQ(remoto(QStringLiteral("select nom_cli from %1_cliente where cnpj_cpf='123.456.789-09'")), QStringLiteral("OUTRO NOME"));

    // The other stores' balances: exactly, sign included; this store's own row left out.
    ASSERT_TRUE(servidor->sql(QStringLiteral("insert into %1_conta (cnpj_cpf, id_loj, sal_vencer, sal_vencido, sal_credor) values "
                                             "('123.456.789-09', 2, -12.50, 123.5, 0)")
                                  .arg(kP)));
    TConexaoLojasRede con(contexto());
    ASSERT_TRUE(con.ConectBanco());
    ASSERT_TRUE(con.SelcionarContas(QStringLiteral("123.456.789-09")));
    ASSERT_EQ(con.tblContas.RecordCount(), 1);
    con.tblContas.First();
    EXPECT_EQ(con.tblContas.FieldByName("loja").AsInteger(), 2);
    EXPECT_EQ(con.tblContas.FieldByName("vlrVencer").AsDecimal(), vk::Decimal::fromString("-12.50").value());
    EXPECT_EQ(con.tblContas.FieldByName("vlrVencido").AsDecimal(), vk::Decimal::fromString("123.50").value());
    EXPECT_FALSE(con.SelcionarContas(QStringLiteral("11.222.333/0001-81"))); // known only at this store
    EXPECT_TRUE(con.tblContas.IsEmpty());
}

TEST_F(LojasRede, BadSettingsStopTheRunBeforeAnythingIsSent)
{
    const struct {
        const char* cnpj;
        const char* loja;
        const char* master;
        const char* estoque;
        const char* mensagem;
    } casos[] = {
        {"", "1", "1", "NAO", "CNPJ Principal"},
        {"12.345.678/0001", "1", "1", "NAO", "CNPJ Principal"},
        {"12.345.678/0001-95", "", "1", "SIM", "\"Nº da loja\""},
        {"12.345.678/0001-95", "0", "0", "SIM", "\"Nº da loja\""},
        {"12.345.678/0001-95", "5", "1", "SIM", "de 1 a 4"},
        {"12.345.678/0001-95", "2", "", "SIM", "Nº da loja - Master"},
    };
    for (const auto& c : casos) {
        ajuste(QStringLiteral("recWeb_cnpj_principa"), QString::fromUtf8(c.cnpj));
        ajuste(QStringLiteral("recWeb_nro_loja"), QString::fromUtf8(c.loja));
        ajuste(QStringLiteral("estWeb_loja_master"), QString::fromUtf8(c.master));
        ajuste(QStringLiteral("EstWeb_Habilitado"), QString::fromUtf8(c.estoque));
        const vk::rede::ResultadoEnvio r = envia();
        EXPECT_EQ(r.fim, Fim::ConfiguracaoInvalida) << c.cnpj << " " << c.loja;
        EXPECT_TRUE(r.mensagem.contains(QString::fromUtf8(c.mensagem))) << r.mensagem.toStdString();
        EXPECT_TRUE(memo.isEmpty());
    }
    EXPECT_EQ(remoto(QStringLiteral("select count(*) from %1_loja")), QStringLiteral("0"));
    // The master switch off: only its notice.
    ajuste(QStringLiteral("recWeb_Habil_Saldo"), QStringLiteral("NAO"));
    EXPECT_EQ(envia().mensagem, QString::fromUtf8("Operação nao configurada."));
}

TEST_F(LojasRede, ARefusedStatementIsListedCountedAndLeavesNoLastRunDate)
{
    cliente(3, QStringLiteral("FULANO"), QStringLiteral("F"), QStringLiteral("123.456.789-09"));
    cliente(4, QStringLiteral("BELTRANO"), QStringLiteral("F"), QStringLiteral("987.654.321-00"));
    ASSERT_TRUE(servidor->sql(QStringLiteral("drop table %1_conta").arg(kP)));
    // The test's log: the password never reaches it.
    static QStringList log;
    log.clear();
    const QtMessageHandler anterior = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { log << m; });

    TFrmReceberLancaWeb w(contexto());
    w.resize(1366, 768);
    w.show();
    EXPECT_FALSE(w.btnLancaWebClick());
    qInstallMessageHandler(anterior);
    const QString texto = w.Memo->toPlainText();
    EXPECT_TRUE(texto.contains(QStringLiteral("Falha em %1_conta (cnpj_cpf=123.456.789-09 id_loj=1)").arg(kP))) << texto.toStdString();
    EXPECT_TRUE(texto.endsWith(QStringLiteral("Comandos com falha: 2"))) << texto.toStdString();
    EXPECT_TRUE(ultimoDia().isEmpty());
    EXPECT_EQ(remoto(QStringLiteral("select count(*) from %1_cliente")), QStringLiteral("2")); // the run went on
    EXPECT_FALSE(texto.contains(QString::fromUtf8(kSenha)));
    EXPECT_FALSE(log.join(QLatin1Char('\n')).contains(QString::fromUtf8(kSenha)));
    EXPECT_TRUE(w.grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/lojas_rede_falhas.png")));

    // Mended, the next run is complete and is the last run.
    ASSERT_TRUE(servidor->sql(tabelas().section(QLatin1Char(';'), 2, 2)));
    EXPECT_TRUE(w.btnLancaWebClick());
    EXPECT_EQ(ultimoDia(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_TRUE(w.lblUltimo->text().endsWith(ultimoDia()));
}

TEST_F(LojasRede, TheStartUpOfferRunsOrMarksTheDayAndComesBackAfterAFailedRun)
{
    ajuste(QStringLiteral("recWeb_carga_aut"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("recWeb_cnpj_principa"), QStringLiteral("98.765.432/0001-10")); // tables absent: the store row fails
    dialogs.expect(QString::fromUtf8("O último envio de contas para a base WEB foi em 01/01/1900"))
        .expect(QStringLiteral("Deseja realizar o envio de contas agora ?"))
        .click("Sim");
    TFrmReceberLancaWeb::OfertaInicial(contexto());
    EXPECT_TRUE(ultimoDia().isEmpty());

    // Offered again; declined, the day is marked as sent.
    dialogs.expect(QStringLiteral("Deseja realizar o envio de contas agora ?")).click(QString::fromUtf8("Não"));
    dialogs.expect(QStringLiteral("Deseja marcar o dia como enviado ?")).click("Sim");
    TFrmReceberLancaWeb::OfertaInicial(contexto());
    EXPECT_EQ(ultimoDia(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    TFrmReceberLancaWeb::OfertaInicial(contexto()); // not again today: no window expected
}

TEST_F(LojasRede, AServerLostMidRunStopsItWithAMessageAndNoDate)
{
    // A server of its own, stopped while the run sends the customers.
    auto proprio = std::make_unique<MySqlServer>(QStringLiteral("evorlen"), QStringLiteral("evorlen"), QString::fromUtf8(kSenha));
    ASSERT_TRUE(proprio->ok()) << proprio->error().toStdString();
    ASSERT_TRUE(proprio->sql(tabelas()));
    apontaLojasRede(*proprio, "evorlen", kSenha);
    for (int i = 1; i <= 5; ++i)
        cliente(i, QStringLiteral("CLIENTE %1").arg(i), QStringLiteral("F"), QStringLiteral("123.456.789-0%1").arg(i));
    const vk::rede::ResultadoEnvio r = envia(false, [&](const QString& linha) {
        if (linha == QStringLiteral("2 - CLIENTE 2")) proprio.reset();
    });
    EXPECT_EQ(r.fim, Fim::Interrompido);
    EXPECT_TRUE(r.mensagem.contains(QString::fromUtf8("A conexão com o banco de dados WEB foi perdida"))) << memo.join('\n').toStdString();
    EXPECT_FALSE(memo.contains(QStringLiteral("3 - CLIENTE 3")));
    EXPECT_FALSE(memo.contains(QString::fromUtf8("Processo concluído")));
}
