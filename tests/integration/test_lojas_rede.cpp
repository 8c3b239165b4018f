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
#include "tests/support/ProcessoFilho.h"
#include "tests/support/SmtpSink.h" // closedPort

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <csignal>
#include <cstdio>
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
    // A child run of a test works on its parent's server: the exchange connection it inherits.
    static void SetUpTestSuite()
    {
        if (bancosDoPai()) return;
        servidor = std::make_unique<MySqlServer>(QStringLiteral("evorlen"), QStringLiteral("evorlen"), QString::fromUtf8(kSenha));
        if (!servidor->ok()) erro = servidor->error();
    }
    static void TearDownTestSuite() { servidor.reset(); }
    void SetUp() override
    {
        BusinessFixture::SetUp();
        if (HasFatalFailure() || bancosDoPai()) return;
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
        if (!bancosDoPai()) desapontaLojasRede();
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
    vk::rede::ResultadoEnvio envia(bool recadastrar = false, std::function<void(const QString&)> aCadaLinha = {},
                                   bool todas = false, std::function<void(const char*)> etapa = {})
    {
        memo.clear();
        vk::rede::Acompanhamento a;
        a.etapa = std::move(etapa);
        a.memo = [this, aCadaLinha](const QString& t) {
            memo << t;
            if (aCadaLinha) aCadaLinha(t);
        };
        vk::rede::OpcoesEnvio o;
        o.recadastrar = recadastrar;
        o.todasMercadorias = todas;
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

// The chain's server takes TLS only (require_secure_transport): the connection speaks TLS by
// default and checks the server's certificate; an untrusted certificate is refused, and the
// setting that turns TLS off gets no connection from a server that requires it.
TEST_F(LojasRede, TheConnectionIsTlsWithTheServersCertificateChecked)
{
    {
        TConexaoLojasRede con(contexto());
        ASSERT_TRUE(con.ConectBanco()) << "a server that requires TLS is reached";
        ASSERT_TRUE(con.selectFile(QStringLiteral("show session status like 'Ssl_version'")));
        EXPECT_TRUE(con.campo(1).startsWith(QStringLiteral("TLS"))) << con.campo(1).toStdString();
    }
    ajuste(QLatin1String(vk::rede::kChaveSemTls), QStringLiteral("SIM"));
    EXPECT_FALSE(TConexaoLojasRede(contexto()).ConectBanco()) << "without TLS this server refuses";
    ajuste(QLatin1String(vk::rede::kChaveSemTls), QStringLiteral("NAO"));
    EXPECT_TRUE(TConexaoLojasRede(contexto()).ConectBanco());
}

// What the clerk reads when the exchange cannot connect: the window's message names the cause
// in Portuguese and what to do, one text per cause; the client library's English never shows.
TEST_F(LojasRede, EachConnectionFailureIsToldByItsCause)
{
    // A server set up without TLS at all.
    MySqlServer semTls(QStringLiteral("evorlen"), QStringLiteral("evorlen"), QString::fromUtf8(kSenha), false);
    ASSERT_TRUE(semTls.ok()) << semTls.error().toStdString();
    const QByteArray ca = qgetenv("VORLEN_MYSQL_CA_FILE");
    const struct {
        const char* nome;
        const char* variavel;
        QByteArray valor;
        const char* causa;
    } casos[] = {
        {"untrusted certificate", "VORLEN_MYSQL_CA_FILE", QByteArray(),
         "O certificado do servidor da rede \"127.0.0.1\" não é de uma autoridade confiável"},
        {"a certificate of another name", "VORLEN_WEB_HOST", "localhost",
         "O certificado do servidor da rede não é do nome \"localhost\" informado na configuração"},
        {"server without TLS", "VORLEN_WEB_PORT", QByteArray::number(semTls.port()),
         "O servidor da rede \"127.0.0.1\" não oferece conexão segura (TLS)"},
        {"wrong password", "VORLEN_WEB_PASSWORD", "senha errada",
         "O servidor da rede recusou o usuário \"evorlen\" ou a senha. Confira o \"Usuário\" e a \"Senha\" em Gerência"},
        {"closed port", "VORLEN_WEB_PORT", QByteArray::number(closedPort()), "não aceitou conexão na porta"},
        {"unknown server", "VORLEN_WEB_HOST", "servidor.inexistente.invalid", "O servidor da rede \"servidor.inexistente.invalid\" não foi encontrado"},
        {"no server set", "VORLEN_WEB_HOST", QByteArray(), "Não há servidor da rede configurado. Informe o \"Servidor do banco WEB\""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        apontaLojasRede(*servidor, "evorlen", kSenha);
        qputenv("VORLEN_MYSQL_CA_FILE", ca);
        if (c.valor.isEmpty()) qunsetenv(c.variavel);
        else qputenv(c.variavel, c.valor);
        TFrmReceberLancaWeb w(contexto());
        dialogs.expect(QString::fromUtf8(TConexaoLojasRede::kMsgSemConexao)).expect(QString::fromUtf8(c.causa)).accept();
        EXPECT_FALSE(w.btnLancaWebClick());
        const QString lido = dialogs.shown().isEmpty() ? QString() : dialogs.shown().last();
        for (const char* ingles : {"TLS/SSL error", "Access denied", "Can't connect", "Unknown", "failed"})
            EXPECT_FALSE(lido.contains(QLatin1String(ingles))) << lido.toStdString();
    }
    qputenv("VORLEN_MYSQL_CA_FILE", ca);
    apontaLojasRede(*servidor, "evorlen", kSenha);
    EXPECT_EQ(remoto(QStringLiteral("select count(*) from %1_loja")), QStringLiteral("0"));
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

    // Without a server nothing is sent, and the message says where to set it.
    const vk::rede::ResultadoEnvio r = envia();
    EXPECT_EQ(r.fim, Fim::SemConexao);
    EXPECT_TRUE(r.mensagem.startsWith(QString::fromUtf8("Nao foi possivel a Conexão com Banco de Dados na Internet.\r\nNão há servidor da rede "
                                                        "configurado. Informe o \"Servidor do banco WEB\" em Gerência > Configurações gerais")))
        << r.mensagem.toStdString();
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
    // It says what to switch on and where.
    EXPECT_EQ(envia().mensagem, QString::fromUtf8("Operação nao configurada.\r\n") + QString::fromUtf8(vk::rede::kMsgOndeConfigurar));
    EXPECT_TRUE(envia().mensagem.contains(QString::fromUtf8("Gerência > Configurações gerais")));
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
    // The statement the server's death cut is told as a lost line, never as a failed TLS.
    const QString todo = memo.join(u'\n');
    EXPECT_TRUE(todo.contains(QString::fromUtf8("A conexão com o servidor da rede caiu"))) << todo.toStdString();
    EXPECT_FALSE(todo.contains(QStringLiteral("TLS"))) << todo.toStdString();
}

// Over TLS a statement cut by the server's end comes as the client's TLS error: told as the lost
// connection; the same code while connecting is the failed handshake.
TEST(LojasRedeMotivo, ATlsErrorAfterTheConnectionIsTheLostLine)
{
    vk::rede::ContaRede conta;
    conta.host = QStringLiteral("rede.exemplo.com");
    const QString cortada = vk::rede::motivoFalha(2026, QStringLiteral("TLS/SSL error: unexpected eof while reading"), conta, false);
    EXPECT_TRUE(cortada.startsWith(QString::fromUtf8("A conexão com o servidor da rede caiu"))) << cortada.toStdString();
    const QString conectando = vk::rede::motivoFalha(2026, QStringLiteral("TLS/SSL error: unexpected eof while reading"), conta, true);
    EXPECT_TRUE(conectando.contains(QString::fromUtf8("conexão segura (TLS)"))) << conectando.toStdString();
}

namespace {

// The registration tables of the chain, from their column lists: the 64 product columns (text,
// whole, 2- and 3-decimal numbers, dates, the four pending flags) and the 32 supplier columns.
QString tabelasCadastro()
{
    const QStringList texto{"COD_BAR", "NOM_MER", "APE_CUP", "ICM_PROG", "UNI_MER", "REF_MER", "LOC_MER", "SIT_TRIB",
                            "CLAS_FISC", "GARANTIA", "VALORLETRAS", "COD_ANT", "PRO_EST", "APLICACAO", "SIMILARES",
                            "UNI_BAL", "CAD_RECEITA", "TRIB_PIS_COFINS", "FOTO_PRODUTO", "PIS_COFINS_FONTE", "TEM_GRADE",
                            "PRO_ATIVO", "PRO_SERVICO", "APLICACAO2", "CTRL_PER_PROMO"};
    const QStringList mercadorias{
        "COD_RED int", "COD_BAR varchar(14)", "NOM_MER varchar(100)", "APE_CUP varchar(100)", "DEP_MER int",
        "ICM_PROG varchar(100)", "QTD_EST decimal(18,3)", "QTD_MIN decimal(18,3)", "QTD_EST_2 decimal(18,3)",
        "UNI_MER varchar(100)", "VLR_VEN decimal(18,3)", "REF_MER varchar(100)", "LOC_MER varchar(100)",
        "VLR_COM decimal(18,3)", "VLR_CUS decimal(18,3)", "SIT_TRIB varchar(100)", "CLAS_FISC varchar(100)",
        "GARANTIA varchar(100)", "ALIQ_ICMS decimal(18,4)", "VALORLETRAS varchar(100)", "COD_ANT varchar(100)",
        "PRO_EST varchar(100)", "VLR_VEN_2 decimal(18,3)", "VLR_VEN_3 decimal(18,3)", "APLICACAO varchar(100)",
        "SIMILARES text", "COD_FOR int", "IPI_MER decimal(18,2)", "LUCRO decimal(18,3)", "UNI_BAL varchar(100)",
        "VLR_VEN_M decimal(18,3)", "CUSTO_OPE decimal(18,3)", "DIF_ICM decimal(18,2)", "PERC_FRE decimal(18,2)",
        "LUCRO2 decimal(18,3)", "LUCRO3 decimal(18,3)", "QTD_INI_INV decimal(18,3)", "ALIQ_MVA decimal(18,2)",
        "CAD_RECEITA varchar(100)", "COD_NCM int", "COMISSAO decimal(18,3)", "TRIB_PIS_COFINS varchar(100)",
        "FOTO_PRODUTO varchar(100)", "COM_VLR_V1 decimal(18,2)", "COM_VLR_V2 decimal(18,2)", "COM_VLR_V3 decimal(18,2)",
        "PIS_COFINS_FONTE varchar(100)", "DATA_CAD date", "COD_TRI_ICM int", "COD_TRI_PC int", "TEM_GRADE varchar(100)",
        "CFOP_EST int", "CFOP_FORA int", "PRO_ATIVO varchar(100)", "PRO_SERVICO varchar(100)", "APLICACAO2 varchar(100)",
        "STS_LJ1 int", "STS_LJ2 int", "STS_LJ3 int", "STS_LJ4 int", "VLR_PROMO decimal(18,3)", "DATA_IN_PROMO date",
        "DATA_IN_FIM date", "CTRL_PER_PROMO varchar(100)"};
    EXPECT_EQ(mercadorias.size(), 64);
    QStringList fornecedor;
    for (const char* c : {"CODIGO", "NOME", "ENDERECO", "BAIRRO", "CIDADE", "CEP", "FONE1", "FONE2", "FAX", "CONTATO", "CNPJ",
                          "IE", "EMAIEL", "SITE_FOR", "FAX2_FOR", "CEL_FOR", "FAN_FOR", "CONTATO2", "REPRESENTANTE", "FONEREP1",
                          "FONEREP2", "NOM_CIDADE", "UF_CIDADE", "COD_N1", "COD_N2", "COD_N3", "ATIVO", "OBS_FOR", "CPF_FOR",
                          "TIPO", "COD_CTB", "EMAIL_REP"}) {
        const QString n = QLatin1String(c);
        const bool inteiro = n == "CODIGO" || n == "CIDADE" || n.startsWith("COD_N");
        fornecedor << n + (inteiro ? " int" : n == "OBS_FOR" ? " text" : " varchar(100)");
    }
    EXPECT_EQ(fornecedor.size(), 32);
    Q_UNUSED(texto);
    return QStringLiteral("create table %1_aliquotas (cod_prog varchar(2), aliquota decimal(15,2), aliquota_fe decimal(15,2), nom_ali varchar(30));"
                          "create table %1_departamentos (cod_dep int, com_dep decimal(15,2), tipo_item varchar(40), nom_dep varchar(40));"
                          "create table %1_mercadorias (%2);"
                          "create table %1_estoque (cod_red int, id_loj int, estoque decimal(18,3));"
                          "create table %1_fornecedor (%3)")
        .arg(kP, mercadorias.join(", "), fornecedor.join(", "));
}

class CadastrosRede : public LojasRede {
protected:
    void SetUp() override
    {
        LojasRede::SetUp();
        if (HasFatalFailure() || bancosDoPai()) return;
        ASSERT_TRUE(servidor->sql(QStringLiteral("drop table if exists %1_aliquotas, %1_departamentos, %1_mercadorias, %1_estoque, %1_fornecedor").arg(kP)));
        ASSERT_TRUE(servidor->sql(tabelasCadastro())) << servidor->error().toStdString();
        ajuste(QStringLiteral("EstWeb_Habilitado"), QStringLiteral("SIM"));
        ajuste(QStringLiteral("estWeb_loja_master"), QStringLiteral("1"));
        // Three products: changed five days ago, changed today, never changed.
        for (int c : {10, 11, 12}) produto(c, 5.5 + c);
        sql(QStringLiteral("UPDATE MERCADORIAS SET DATA_ALT = :d, NOM_MER = 'CAFE D''OURO \\ 1', VLR_VEN = 12.3456, IPI_MER = 4.125, "
                           "ALIQ_ICMS = 17.5, DEP_MER = 3, DATA_CAD = '2024-02-29', COD_BAR = '789' WHERE COD_RED = 10"),
            {{"d", QDate::currentDate().addDays(-5)}});
        sql(QStringLiteral("UPDATE MERCADORIAS SET DATA_ALT = :d WHERE COD_RED = 11"), {{"d", QDate::currentDate()}});
        sql(QStringLiteral("INSERT INTO ALIQUOTAS (COD_PROG, NOM_ALI, ALIQUOTA, ALIQUOTA_FE) VALUES ('01', 'ICMS 18', 18, 18)"));
        sql(QStringLiteral("INSERT INTO FORNECEDORES (CODIGO, NOME, CIDADE, COD_N1, TIPO, CNPJ, OBS_FOR) VALUES (7, 'DISTRIBUIDORA D''ESTE', 4113700, 2, 'J', '11.222.333/0001-81', 'linha 1')"));
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    QString produtosEnviados() { return remoto(QStringLiteral("select group_concat(COD_RED order by COD_RED) from %1_mercadorias")); }
};

} // namespace

TEST_F(CadastrosRede, TheMainStoreSendsChangedProductsStockAndSuppliers)
{
    vk::rede::ResultadoEnvio r = envia();
    ASSERT_EQ(r.fim, Fim::Concluido);
    EXPECT_EQ(r.falhas, 0) << memo.join('\n').toStdString();
    // A first upload: every product with a change date.
    EXPECT_EQ(produtosEnviados(), QStringLiteral("10,11"));
    EXPECT_EQ(remoto(QStringLiteral("select concat_ws('|', hex(convert(NOM_MER using utf8mb4)), VLR_VEN, IPI_MER, ALIQ_ICMS, DEP_MER, DATA_CAD, COD_BAR, QTD_EST, "
                                    "STS_LJ1, STS_LJ2, STS_LJ3, STS_LJ4) from %1_mercadorias where COD_RED = 10")).toStdString(),
              (QString::fromLatin1(QByteArray("CAFE D'OURO \\ 1").toHex().toUpper()) + QStringLiteral("|12.346|4.13|17.5000|3|2024-02-29|789|15.500|0|0|0|0")).toStdString());
    EXPECT_EQ(remoto(QStringLiteral("select group_concat(concat(cod_red,':',id_loj,':',estoque) order by cod_red) from %1_estoque")),
              QStringLiteral("10:1:15.500,11:1:16.500,12:1:17.500"));
    EXPECT_EQ(remoto(QStringLiteral("select concat_ws('|', NOME, CIDADE, COD_N1, TIPO, CNPJ, OBS_FOR) from %1_fornecedor where CODIGO = 7")),
              QStringLiteral("DISTRIBUIDORA D'ESTE|4113700|2|J|11.222.333/0001-81|linha 1"));
    EXPECT_EQ(remoto(QStringLiteral("select concat(cod_prog,'|',aliquota,'|',nom_ali) from %1_aliquotas")), QStringLiteral("01|18.00|ICMS 18"));
    EXPECT_EQ(contexto().configuracao().Busca_Valor_Referencia(QStringLiteral("Dat_ult_at_web_prod")),
              QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));

    // A branch took product 10; the next upload after a change makes it pending again.
    ASSERT_TRUE(servidor->sql(QStringLiteral("update %1_mercadorias set STS_LJ2 = 1").arg(kP)));
    ajuste(QStringLiteral("Dat_ult_at_web_prod"), QDate::currentDate().addDays(-1).toString(QStringLiteral("dd/MM/yyyy")));
    r = envia();
    EXPECT_FALSE(memo.contains(QStringLiteral("Mercadoria = 10 - CAFE D'OURO \\ 1")));
    EXPECT_TRUE(memo.contains(QStringLiteral("Mercadoria = 11 - Produto 11")));
    EXPECT_EQ(remoto(QStringLiteral("select group_concat(STS_LJ2 order by COD_RED) from %1_mercadorias")), QStringLiteral("1,0"));
    r = envia(false, {}, true); // "Atualizar todas as mercadorias"
    EXPECT_EQ(produtosEnviados(), QStringLiteral("10,11,12"));
    EXPECT_EQ(remoto(QStringLiteral("select count(*) from %1_estoque")), QStringLiteral("3"));
}

TEST_F(CadastrosRede, ARefusedProductKeepsTheLastUploadDateAndABranchSendsOnlyItsStock)
{
    sql(QStringLiteral("UPDATE MERCADORIAS SET COD_BAR = '78912345678901234' WHERE COD_RED = 11")); // longer than the remote column
    ASSERT_TRUE(aplicativo->dtmCommit());
    vk::rede::ResultadoEnvio r = envia();
    EXPECT_EQ(r.falhas, 1);
    EXPECT_TRUE(memo.filter(QStringLiteral("Falha em %1_mercadorias (COD_RED=11)").arg(kP)).size() == 1) << memo.join('\n').toStdString();
    EXPECT_EQ(memo.last(), QStringLiteral("Comandos com falha: 1"));
    EXPECT_TRUE(contexto().configuracao().Busca_Valor_Referencia(QStringLiteral("Dat_ult_at_web_prod")).isEmpty());

    // Store 2, a branch: its own stock rows only.
    ASSERT_TRUE(servidor->sql(QStringLiteral("delete from %1_mercadorias; delete from %1_estoque; delete from %1_fornecedor").arg(kP)));
    ajuste(QStringLiteral("recWeb_nro_loja"), QStringLiteral("2"));
    r = envia();
    EXPECT_EQ(r.falhas, 0);
    EXPECT_EQ(remoto(QStringLiteral("select count(*) from %1_mercadorias")), QStringLiteral("0"));
    EXPECT_EQ(remoto(QStringLiteral("select group_concat(distinct id_loj) from %1_estoque")), QStringLiteral("2"));
    EXPECT_EQ(remoto(QStringLiteral("select count(*) from %1_fornecedor")), QStringLiteral("0"));
}

TEST_F(CadastrosRede, ABranchCopiesTheMainStoresRegistrationsKeepingItsStockAndTakingOnlyWhatItRead)
{
    ajuste(QStringLiteral("recWeb_nro_loja"), QStringLiteral("2"));
    ASSERT_TRUE(servidor->sql(QStringLiteral(
        "insert into %1_aliquotas values ('01', 19.5, 19.5, 'ICMS NOVO'), ('02', 7, 7, 'ICMS 7');"
        "insert into %1_departamentos values (3, 1.5, 'REVENDA', 'BEBIDAS');"
        "insert into %1_mercadorias (COD_RED, NOM_MER, VLR_VEN, QTD_EST, DEP_MER, STS_LJ1, STS_LJ2, STS_LJ3, STS_LJ4) values "
        "(10, 'CAFE NOVO', 13.5, 999, 3, 0, 0, 0, 0), (20, 'CHA', 4.25, 999, 3, 0, 0, 0, 0), (30, 'JA COPIADO', 1, 999, 3, 0, 1, 0, 0);"
        "insert into %1_fornecedor (CODIGO, NOME, CIDADE, TIPO) values (8, 'ATACADO SUL', 4106902, 'J')").arg(kP)));
    // The main store rewrites product 10 while this copy runs: it stays pending.
    const vk::rede::ResultadoEnvio r = envia(false, [&](const QString& linha) {
        if (linha.startsWith(QStringLiteral("Copiando Mercadoria = 20")))
            ASSERT_TRUE(servidor->sql(QStringLiteral("update %1_mercadorias set NOM_MER = 'CAFE NOVISSIMO', STS_LJ2 = 0 where COD_RED = 10").arg(kP)));
    });
    EXPECT_EQ(r.fim, Fim::Concluido);
    EXPECT_EQ(r.falhas, 0) << memo.join('\n').toStdString();
    EXPECT_EQ(linhas(QStringLiteral("SELECT COD_RED, NOM_MER, VLR_VEN, QTD_EST, ATO_COOP FROM MERCADORIAS WHERE COD_RED IN (10, 20, 30) ORDER BY COD_RED")),
              (QStringList{QStringLiteral("10|CAFE NOVO|13.5|15.5|"), QStringLiteral("20|CHA|4.25|0|F")}));
    EXPECT_EQ(remoto(QStringLiteral("select group_concat(concat(COD_RED,':',STS_LJ2) order by COD_RED) from %1_mercadorias")),
              QStringLiteral("10:0,20:1,30:1"));
    EXPECT_EQ(linhas(QStringLiteral("SELECT COD_PROG, NOM_ALI, ALIQUOTA FROM ALIQUOTAS ORDER BY COD_PROG")),
              (QStringList{QStringLiteral("01|ICMS NOVO|19.5"), QStringLiteral("02|ICMS 7|7")}));
    EXPECT_EQ(valor(QStringLiteral("SELECT NOM_DEP FROM DEPARTAMENTOS WHERE COD_DEP = 3")).toString(), QStringLiteral("BEBIDAS"));
    EXPECT_EQ(valor(QStringLiteral("SELECT NOME FROM FORNECEDORES WHERE CODIGO = 8")).toString(), QStringLiteral("ATACADO SUL"));
    // The branch's stock, sent once the copy is in (the copied product's too), went up, never
    // the products.
    EXPECT_EQ(remoto(QStringLiteral("select group_concat(concat(cod_red,':',estoque) order by cod_red) from %1_estoque where id_loj = 2")),
              QStringLiteral("10:15.500,11:16.500,12:17.500,20:0.000"));

    // A copy stopped after its local commit leaves its rows claimed: the next run takes them
    // again, and nothing is doubled.
    ASSERT_TRUE(servidor->sql(QStringLiteral("update %1_mercadorias set STS_LJ2 = 2 where COD_RED = 20").arg(kP)));
    envia();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MERCADORIAS WHERE COD_RED = 20")).toInt(), 1);
    EXPECT_EQ(remoto(QStringLiteral("select group_concat(concat(COD_RED,':',STS_LJ2) order by COD_RED) from %1_mercadorias")),
              QStringLiteral("10:1,20:1,30:1"));
    EXPECT_EQ(valor(QStringLiteral("SELECT NOM_MER FROM MERCADORIAS WHERE COD_RED = 10")).toString(), QStringLiteral("CAFE NOVISSIMO"));
}

// A branch run killed at each stage of its copy and stock upload (a product being copied, the
// products stored before their rows are marked taken, halfway through the stock) and run again
// leaves on the server and here what one whole run leaves: the same stock rows, every product
// taken once, nothing doubled.
TEST_F(CadastrosRede, ABranchRunKilledAnywhereAndRunAgainLeavesWhatAWholeRunLeaves)
{
    ajuste(QStringLiteral("recWeb_nro_loja"), QStringLiteral("2"));
    const auto prepara = [&] {
        ASSERT_TRUE(servidor->sql(QStringLiteral(
            "delete from %1_departamentos; delete from %1_mercadorias; delete from %1_estoque;"
            "insert into %1_departamentos values (3, 1.5, 'REVENDA', 'BEBIDAS');"
            "insert into %1_mercadorias (COD_RED, NOM_MER, VLR_VEN, QTD_EST, DEP_MER, STS_LJ1, STS_LJ2, STS_LJ3, STS_LJ4) values "
            "(20, 'CHA', 4.25, 999, 3, 0, 0, 0, 0), (21, 'MATE', 9.5, 999, 3, 0, 0, 0, 0), (22, 'CAFE', 12, 999, 3, 0, 0, 0, 0), "
            "(23, 'SUCO', 6, 999, 3, 0, 0, 0, 0)").arg(kP)));
        sql(QStringLiteral("DELETE FROM MERCADORIAS WHERE COD_RED >= 20"));
        ASSERT_TRUE(aplicativo->dtmCommit());
    };
    // What a run leaves: this store's stock rows, the products' flags, the products here.
    const auto estado = [&] {
        return QStringList{remoto(QStringLiteral("select group_concat(concat(cod_red,':',id_loj,':',estoque) order by cod_red, id_loj) from %1_estoque")),
                           remoto(QStringLiteral("select group_concat(concat(COD_RED,':',STS_LJ2) order by COD_RED) from %1_mercadorias")),
                           linhas(QStringLiteral("SELECT COD_RED, NOM_MER, QTD_EST FROM MERCADORIAS ORDER BY COD_RED")).join(u';')};
    };
    prepara();
    vk::rede::ResultadoEnvio r = envia();
    ASSERT_EQ(r.fim, Fim::Concluido);
    ASSERT_EQ(r.falhas, 0) << memo.join('\n').toStdString();
    const QStringList inteiro = estado();
    // The whole run publishes the stock of every product the store has once the copy is in.
    EXPECT_EQ(inteiro.value(0), QStringLiteral("10:2:15.500,11:2:16.500,12:2:17.500,20:2:0.000,21:2:0.000,22:2:0.000,23:2:0.000"));
    EXPECT_EQ(inteiro.value(1), QStringLiteral("20:1,21:1,22:1,23:1"));

    const struct {
        const char* onde;
        const char* flagsNaParada; // the products' flags the killed run left
    } paradas[] = {
        {"Copiando Mercadoria = 22", "20:2,21:2,22:2,23:2"},
        {"etapa:mercadorias_gravadas", "20:2,21:2,22:2,23:2"},
        {"Estoque Mercadoria = 21", "20:1,21:1,22:1,23:1"},
    };
    for (const auto& p : paradas) {
        SCOPED_TRACE(p.onde);
        prepara();
        fechaModulos();
        const vk::test::FimDoFilho fim = vk::test::rodaTesteFilho(
            QStringLiteral("CadastrosRedeFilho.*"),
            {{QStringLiteral("VORLEN_TESTE_BANCOS"), folder()}, {QStringLiteral("VORLEN_TESTE_PARADA"), QString::fromUtf8(p.onde)}});
        reabreModulos();
        ASSERT_TRUE(fim.morto) << fim.saida.toStdString();
        ASSERT_TRUE(fim.saida.contains(QStringLiteral("PARADA ") + QString::fromUtf8(p.onde))) << fim.saida.toStdString();
        EXPECT_EQ(remoto(QStringLiteral("select group_concat(concat(COD_RED,':',STS_LJ2) order by COD_RED) from %1_mercadorias")),
                  QString::fromUtf8(p.flagsNaParada));
        r = envia();
        EXPECT_EQ(r.fim, Fim::Concluido);
        EXPECT_EQ(r.falhas, 0) << memo.join('\n').toStdString();
        EXPECT_EQ(estado(), inteiro);
    }
}

class CadastrosRedeFilho : public vk::test::SoComoFilho<CadastrosRede> {};

// Run as a child: the branch run dies where $VORLEN_TESTE_PARADA says (the start of a memo
// line, or "etapa:" and a committed step).
TEST_F(CadastrosRedeFilho, StopsWhereItIsTold)
{
    const QString parada = qEnvironmentVariable("VORLEN_TESTE_PARADA");
    const auto morre = [&](bool aqui) {
        if (!aqui) return;
        std::printf("PARADA %s\n", parada.toUtf8().constData());
        std::fflush(stdout);
        std::raise(SIGKILL);
    };
    envia(false, [&](const QString& linha) { morre(!parada.startsWith(QLatin1String("etapa:")) && linha.startsWith(parada)); }, false,
          [&](const char* etapa) { morre(parada == QStringLiteral("etapa:") + QLatin1String(etapa)); });
    ADD_FAILURE() << "the run went through without stopping at " << parada.toStdString();
}

TEST_F(LojasRede, CancelarStopsBetweenRowsAndWritesNoLastRunDate)
{
    for (int i = 1; i <= 3; ++i)
        cliente(i, QStringLiteral("CLIENTE %1").arg(i), QStringLiteral("F"), QStringLiteral("123.456.789-0%1").arg(i));
    TFrmReceberLancaWeb w(contexto());
    // "Cancelar" pressed while the first customer is sent.
    QObject::connect(w.Memo, &QPlainTextEdit::textChanged, w.btnCancelar, [&w] {
        if (w.Memo->toPlainText().contains(QStringLiteral("1 - CLIENTE 1"))) w.btnCancelar->click();
    });
    EXPECT_FALSE(w.btnLancaWebClick());
    EXPECT_FALSE(w.Memo->toPlainText().contains(QStringLiteral("2 - CLIENTE 2")));
    EXPECT_TRUE(ultimoDia().isEmpty());
    EXPECT_TRUE(w.btnLancaWeb->isEnabled());
}
