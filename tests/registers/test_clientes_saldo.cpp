// The customer balance enquiry: the open titles with their days overdue, the debt and the credit
// left, and the balances at the chain's other stores read from a real MariaDB server (or left
// out, with the user told, when it does not answer).
#include "registers/people/frmClientesSaldoContas_V2.h"

#include "tests/registers/ClientesFixture.h"
#include "tests/support/MySqlServer.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SmtpSink.h"

#include <platform/ui/DataGrid.h>

#include <QLabel>
#include <QToolButton>

using namespace vk::test;
using vk::literals::operator""_dec;

namespace {

class SaldoTest : public ClientesFixture<TfrmClientesSaldoContas_V2> {
protected:
    void titulo(const char* numero, int parcela, int diasAtraso, const char* saldo)
    {
        rec(QStringLiteral("INSERT INTO CONTASARECEBER (NRO_TIT, NRO_PAR, COD_CLI, COD_EMP, DATA_VEN, VLR_PAR, VLR_SALDO) "
                           "VALUES (:t, :p, 50, 1, :d, :s, :s)"),
            {{"t", QLatin1String(numero)}, {"p", parcela}, {"d", QDate::currentDate().addDays(-diasAtraso)},
             {"s", vk::Decimal::parse(QLatin1String(saldo))}});
    }
    TfrmClientesSaldoContas_V2& consulta(const vk::Decimal& limite)
    {
        saldo = std::make_unique<TfrmClientesSaldoContas_V2>(contexto(), *receber);
        saldo->Codigo = 50;
        saldo->Limite = limite;
        saldo->Nome = QStringLiteral("JOSE");
        saldo->LoadDados();
        return *saldo;
    }
    void TearDown() override
    {
        saldo.reset();
        ClientesFixture::TearDown();
    }
    std::unique_ptr<TfrmClientesSaldoContas_V2> saldo;
    ScriptedDialogs dialogs;
};

TEST_F(SaldoTest, OpenTitlesShowTheirDaysOverdueAndTheCreditLeft)
{
    cliente(50, QStringLiteral("JOSE"));
    titulo("T3", 1, -1, "30.00"); // due tomorrow
    titulo("T1", 1, 1, "20.00");  // due yesterday
    titulo("T2", 2, 0, "10.05");  // due today
    ASSERT_TRUE(receber->dtmReceberCommit());
    TfrmClientesSaldoContas_V2& s = consulta(100.00_dec);
    vk::db::MemTable& t = s.tblAtraso;
    ASSERT_EQ(t.RecordCount(), 3);
    QStringList linhas;
    for (t.First(); !t.Eof(); t.Next())
        linhas << t.FieldByName("Titulo").AsString() + "|" + t.FieldByName("Dias").AsString() + "|" +
                      t.FieldByName("ValorSal").AsDecimal().toString();
    EXPECT_EQ(linhas, (QStringList{"T1|1|20.00", "T2|0|10.05", "T3|0|30.00"}));
    EXPECT_EQ(s.saldoDevedor(), 60.05_dec);
    EXPECT_EQ(s.lblSaldoD->text(), QStringLiteral("R$ 60,05"));
    EXPECT_EQ(s.lblSaldo->text(), QStringLiteral("R$ 39,95"));
    EXPECT_EQ(s.lblLimite->text(), QStringLiteral("R$ 100,00"));
    EXPECT_EQ(s.lblCliente->text(), QStringLiteral("JOSE"));
    EXPECT_TRUE(s.gridWeb->isHidden());
    // The paid-accounts history belongs to the receivables: disabled until they set it.
    s.show();
    EXPECT_FALSE(s.btnConsulta->isEnabled());
}

// The chain-store balances, read from a real MariaDB server.
class SaldoOutrasLojasTest : public SaldoTest {
protected:
    static void SetUpTestSuite()
    {
        servidor = std::make_unique<MySqlServer>(QStringLiteral("evorlen"), QStringLiteral("evorlen"), QStringLiteral("senha"));
        if (!servidor->ok()) {
            erro = servidor->error();
            servidor.reset();
            return;
        }
        if (!servidor->sql(tabelasLojasRede(QStringLiteral(
                "('111.444.777-35', 2, 100.00, 0, 0, '2024-03-01', '2024-06-01'),"
                "('111.444.777-35', 3, 0, 50.00, 5, '2024-02-01', '2024-02-01')")))) {
            erro = servidor->error();
            servidor.reset();
        }
    }
    static void TearDownTestSuite() { servidor.reset(); }
    void SetUp() override
    {
        SaldoTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(servidor) << "the MariaDB server did not start: " << erro.toStdString();
        apontaLojasRede(*servidor, "evorlen", "senha");
        ajuste(QStringLiteral("recWeb_Habil_Saldo"), QStringLiteral("SIM"));
        ajuste(QStringLiteral("recWeb_cnpj_principa"), QStringLiteral("12.345.678/0001-95"));
        ajuste(QStringLiteral("recWeb_nro_loja"), QStringLiteral("1"));
        cliente(50, QStringLiteral("JOSE"), QStringLiteral("F"), QStringLiteral("11144477735"));
        titulo("T1", 1, 3, "10.00");
        ASSERT_TRUE(receber->dtmReceberCommit());
    }
    void TearDown() override
    {
        desapontaLojasRede();
        SaldoTest::TearDown();
    }
    static std::unique_ptr<MySqlServer> servidor;
    static QString erro;
};

std::unique_ptr<MySqlServer> SaldoOutrasLojasTest::servidor;
QString SaldoOutrasLojasTest::erro;

TEST_F(SaldoOutrasLojasTest, WhatTheCustomerOwesAtOtherStoresCountsInTheDebt)
{
    TfrmClientesSaldoContas_V2& s = consulta(200.00_dec);
    EXPECT_FALSE(s.gridWeb->isHidden());
    EXPECT_EQ(s.gridWeb->dataSetModel().rowCount(), 2);
    EXPECT_EQ(s.gridWeb->dataSetModel().index(0, 1).data().toString(), QStringLiteral("100,00"));
    EXPECT_EQ(s.saldoDevedor(), 160.00_dec); // 10.00 here, 100.00 due and 50.00 overdue elsewhere
    EXPECT_EQ(s.lblSaldo->text(), QStringLiteral("R$ 40,00"));
}

TEST_F(SaldoOutrasLojasTest, AServerThatDoesNotAnswerLeavesTheLocalTotals)
{
    qputenv("VORLEN_WEB_PORT", QByteArray::number(closedPort()));
    dialogs.expect(QString::fromUtf8("Nao foi possivel a Conexão com Banco de Dados na Internet")).accept();
    TfrmClientesSaldoContas_V2& s = consulta(200.00_dec);
    EXPECT_EQ(s.saldoDevedor(), 10.00_dec);
    EXPECT_EQ(s.lblSaldoD->text(), QStringLiteral("R$ 10,00"));
    EXPECT_EQ(s.tblAtraso.RecordCount(), 1);
}

} // namespace
