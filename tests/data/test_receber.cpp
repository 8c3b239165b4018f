// The receivables data module and its postings, and the cash-book data module.
#include <tests/support/BusinessFixture.h>
#include <tests/support/DadosDoTeste.h>

#include <data/ConfigGeral.h>
#include <platform/db/Query.h>

using vk::db::Query;
using namespace vk::literals;

namespace {

class ReceberTest : public vk::test::BusinessFixture {
protected:
    void SetUp() override
    {
        BusinessFixture::SetUp();
        if (HasFatalFailure()) return;
        receber->dtmConectBanco(true);
        dados = std::make_unique<vk::test::DadosDoTeste>(std::initializer_list<RecordApi*>{receber.get()});
    }
    void TearDown() override
    {
        dados.reset();
        BusinessFixture::TearDown();
    }
    // The receivables module's writers under test run on their own, outside any operation.
    std::unique_ptr<vk::test::DadosDoTeste> dados;
    void conta(int cli, const QString& tipoOp, const QString& numeroOp, const QString& titulo = QStringLiteral("T1"))
    {
        receber->INSERTCONTA(cli, 1, 1, 1, QStringLiteral("F"), titulo, QString(), QStringLiteral("Cliente"), QDate(2024, 1, 10),
                             QDate(2024, 2, 10), 50, 50, 0, 0, tipoOp, numeroOp, QStringLiteral("0"), QStringLiteral("1"), QString());
    }
};

TEST_F(ReceberTest, OpenInstalmentWritesItsColumnsConverted)
{
    receber->INSERTCONTA(57, 3, 2, 3, QStringLiteral("F"), QStringLiteral("VENDA 123456789012345678"), QStringLiteral("obs"),
                         QString(60, QLatin1Char('N')), QDate(2024, 3, 5), QDate(2024, 4, 5), 100, 300, 0.33_dec, 1.5_dec,
                         QStringLiteral("CUPOM"), QStringLiteral("77"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("1.1.01"));
    Query q(receber->mainDb);
    q.setSql(QStringLiteral("SELECT * FROM CONTASARECEBER"));
    q.Open();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.FieldByName("COD_CLI").AsInteger(), 57);
    EXPECT_EQ(q.FieldByName("NRO_PAR").AsInteger(), 2);
    EXPECT_EQ(q.FieldByName("TOT_PAR").AsInteger(), 3);
    EXPECT_EQ(q.FieldByName("NRO_TIT").AsString(), QStringLiteral("VENDA 12345678901234"));
    EXPECT_EQ(q.FieldByName("NOM_CLI").AsString().size(), 50);
    EXPECT_DOUBLE_EQ(q.FieldByName("VLR_SALDO").AsFloat(), 100);
    EXPECT_DOUBLE_EQ(q.FieldByName("VLR_JDIA").AsFloat(), 0.33);
    EXPECT_EQ(q.FieldByName("DATA_EMI").AsDate(), QDate(2024, 3, 5));
    EXPECT_EQ(q.FieldByName("BOL_REC").AsString(), QStringLiteral("F"));
}

TEST_F(ReceberTest, InsertKeepsEmptyValuesAndDoubleQuotesAndSettingsKeepOneRow)
{
    receber->INSERTFILE(QStringLiteral("CONFIG_GERAL_REC"), {"CAMPO_REF", "A\"B,C'D", "CAMPO_VALOR", ""});
    EXPECT_EQ(rec(QStringLiteral("SELECT CAMPO_REF FROM CONFIG_GERAL_REC")).toString(), QStringLiteral("A\"B.C D"));
    EXPECT_EQ(rec(QStringLiteral("SELECT CAMPO_VALOR FROM CONFIG_GERAL_REC")).toString(), QString());
    EXPECT_FALSE(rec(QStringLiteral("SELECT CAMPO_VALOR FROM CONFIG_GERAL_REC")).isNull());

    receber->Grava_Valor_Referencia(QStringLiteral("edtDiasToler"), QStringLiteral("5"));
    receber->Grava_Valor_Referencia(QStringLiteral("EDTDIASTOLER"), QStringLiteral("7'"));
    EXPECT_EQ(rec(QStringLiteral("SELECT COUNT(*) FROM CONFIG_GERAL_REC WHERE CAMPO_REF = 'EDTDIASTOLER'")).toInt(), 1);
    EXPECT_EQ(receber->Busca_Valor_Referencia(QStringLiteral("edtdiastoler")), QStringLiteral("7'"));
    EXPECT_EQ(receber->Busca_Valor_Referencia(QStringLiteral("nada")), QString());
}

TEST_F(ReceberTest, ReportModeReadsThroughTheReportConnectionAndDisconnectingDiscards)
{
    conta(1, QStringLiteral("X"), QStringLiteral("1"));
    EXPECT_TRUE(receber->SelectFileOrdemCampo(QStringLiteral("3"), QStringLiteral("CONTASARECEBER"), QStringLiteral("1=1"), QString(), QString()));
    receber->dtmConectBancoMrg(true);
    EXPECT_FALSE(receber->SelectFile(QStringLiteral("3"), QStringLiteral("CONTASARECEBER"), QStringLiteral("1=1"))); // not committed
    EXPECT_TRUE(receber->SelectFile(QStringLiteral("33"), QStringLiteral("CONTASARECEBER"), QStringLiteral("1=1")));
    receber->dtmConectBanco(false);
    EXPECT_FALSE(receber->dtbReceber.connected());
    receber->dtmConectBanco(true);
    EXPECT_EQ(rec(QStringLiteral("SELECT COUNT(*) FROM CONTASARECEBER")).toInt(), 0);
}

TEST_F(ReceberTest, ChequeWithItsTitleAndTheWholeOperationDeleted)
{
    receber->INSERTCHEQUE(9, 2, 41, 123, 555, 900, QStringLiteral("12345-6"), QStringLiteral("Emitente"), QStringLiteral("obs"),
                          QStringLiteral("Cliente 9"), QStringLiteral("VD"), QDate(2024, 5, 1), QDate(2024, 6, 1), 250.5_dec, true, 0);
    const int cheque = rec(QStringLiteral("SELECT COD_CHEQUE FROM CHEQUES")).toInt();
    ASSERT_GT(cheque, 0);
    EXPECT_EQ(rec(QStringLiteral("SELECT NRO_TIT FROM CONTASARECEBER WHERE TIPO_OP = 'CHEQUE' AND NUMERO_OP = :c AND NUMERO_CX = 0"),
                  {{"c", cheque}}).toString(), QStringLiteral("CHQ 555 - 12345-6"));
    // The title was partly received: a paid row and its bank slip belong to it too.
    receber->INSERTCONTAPAGA(9, 2, 1, 1, 4242, 0, QStringLiteral("1"), QStringLiteral("CHQ"), QString(), QStringLiteral("Cliente 9"),
                             QString(), QDate(2024, 5, 1), QDate(2024, 6, 1), QDate(2024, 6, 2), 250.5_dec, 250.5_dec, 0, 100, 0, 0, 0, 0,
                             0, QStringLiteral("CHEQUE"), QString::number(cheque), QStringLiteral("0"), QStringLiteral("1"), QString(),
                             QStringLiteral("Dinheiro"));
    Query b(receber->mainDb);
    b.setSql(QStringLiteral("INSERT INTO BOLETOS (COD_CLI, CHAVEBOLETO) VALUES (9, 4242)"));
    b.ExecSQL();
    b.setSql(QStringLiteral("INSERT INTO BOLETOS (COD_CLI, CHAVEBOLETO) VALUES (9, 4243)"));
    b.ExecSQL();
    conta(9, QStringLiteral("VENDA"), QStringLiteral("901")); // another operation stays

    receber->Delete_Conta_Cheque_Boleto(9, 900, 0, QString(), QStringLiteral("VD"), QStringLiteral("Cheque"));
    EXPECT_EQ(rec(QStringLiteral("SELECT COUNT(*) FROM CHEQUES")).toInt(), 0);
    EXPECT_EQ(rec(QStringLiteral("SELECT COUNT(*) FROM CONTASARECEBER")).toInt(), 1);
    EXPECT_EQ(rec(QStringLiteral("SELECT COUNT(*) FROM CONTASRECEBIDAS")).toInt(), 0);
    EXPECT_EQ(rec(QStringLiteral("SELECT CHAVEBOLETO FROM BOLETOS")).toInt(), 4243);
}

TEST_F(ReceberTest, ChequeTitlesCanBeSwitchedOffAndAnExistingChequeIsUpdated)
{
    configGeral->Grava_Valor_Referencia(QStringLiteral("chkNaoLancaCheque"), QStringLiteral("SIM"));
    receber->INSERTCHEQUE(9, 2, 41, 1, 10, 1, QStringLiteral("C"), QStringLiteral("E"), QString(), QStringLiteral("N"),
                          QStringLiteral("V"), QDate(2024, 5, 1), QDate(2024, 6, 1), 10, true, 0);
    EXPECT_EQ(rec(QStringLiteral("SELECT COUNT(*) FROM CONTASARECEBER")).toInt(), 0);
    const int cheque = rec(QStringLiteral("SELECT COD_CHEQUE FROM CHEQUES")).toInt();
    receber->INSERTCHEQUE(9, 2, 41, 1, 11, 1, QStringLiteral("C"), QStringLiteral("E"), QString(), QStringLiteral("N"),
                          QStringLiteral("V"), QDate(2024, 5, 1), QDate(2024, 6, 1), 20, false, cheque);
    EXPECT_EQ(rec(QStringLiteral("SELECT NRO_CHQ FROM CHEQUES")).toInt(), 11);
    EXPECT_DOUBLE_EQ(rec(QStringLiteral("SELECT VLR_CHQ FROM CHEQUES")).toDouble(), 20);
}

TEST_F(ReceberTest, CreditKeepsTheGivenDateAndTitlesAreDeletedByTitleNumber)
{
    receber->INSERT_CREDITOS(4, QStringLiteral("Devolucao"), 35.5_dec, QDate(2023, 12, 31));
    EXPECT_EQ(rec(QStringLiteral("SELECT DATA_EMI FROM CREDITOS")).toDate(), QDate(2023, 12, 31));
    EXPECT_DOUBLE_EQ(rec(QStringLiteral("SELECT VLR_ORIGINAL FROM CREDITOS")).toDouble(), 35.5);
    conta(4, QStringLiteral("X"), QStringLiteral("1"), QStringLiteral("A'1"));
    conta(4, QStringLiteral("X"), QStringLiteral("1"), QStringLiteral("B"));
    receber->Delete_Conta_Cheque_Boleto(4, 0, 0, QStringLiteral("A 1"), QString(), QStringLiteral("link_titulo"));
    EXPECT_EQ(rec(QStringLiteral("SELECT NRO_TIT FROM CONTASARECEBER")).toString(), QStringLiteral("B"));
    receber->Delete_Conta_Cheque_Boleto(4, 0, 0, QStringLiteral("B"), QString(), QStringLiteral("outra"));
    EXPECT_EQ(rec(QStringLiteral("SELECT COUNT(*) FROM CONTASARECEBER")).toInt(), 1);
}

TEST_F(ReceberTest, TablesOpenByKeywordOnlyWhileConnected)
{
    gerencia->ControlFileActive(QStringLiteral("add_id"), QString(), QString());
    receber->dtmReceberOpen({QStringLiteral("contasareceber"), QStringLiteral("CREDITOS")});
    EXPECT_TRUE(receber->tabela(QStringLiteral("ContasaReceber"))->Active());
    EXPECT_EQ(receber->tabela(QStringLiteral("ContasaReceber"))->indexFieldNames(), QStringLiteral("COD_CLI;DATA_EMI"));
    receber->dtmConectBanco(false);
    EXPECT_FALSE(receber->tabela(QStringLiteral("CREDITOS"))->Active());
    EXPECT_THROW(receber->dtmReceberOpen({QStringLiteral("Cheques")}), std::exception);
}

class CaixaVKQTest : public vk::test::BusinessFixture {};

TEST_F(CaixaVKQTest, OpeningConnectsAndDisconnectingDiscardsUncommittedWork)
{
    EXPECT_FALSE(caixaVKQ->dtbCaixaVKQ.connected());
    gerencia->ControlFileActive(QStringLiteral("add_id"), QString(), QString());
    caixaVKQ->dtmSuporteOpen({QStringLiteral("contascaixa")});
    EXPECT_TRUE(caixaVKQ->dtbCaixaVKQ.connected());
    EXPECT_TRUE(caixaVKQ->tabela(QStringLiteral("CONTASCAIXA"))->Active());
    {
        vk::test::DadosDoTeste dados{caixaVKQ.get()};
        caixaVKQ->INSERTFILE(QStringLiteral("CONTASC"), {"COD_CON", "1", "NOM_CON", "Caixa", "TIP_CON", ""});
    }
    EXPECT_TRUE(caixaVKQ->SelectFile(QStringLiteral("3"), QStringLiteral("CONTASC"), QStringLiteral("COD_CON = 1")));
    EXPECT_FALSE(caixaVKQ->SelectFile(QStringLiteral("UM_REG"), QStringLiteral("CONTASC"), QStringLiteral("1=1")));
    caixaVKQ->dtmConectBanco(false);
    caixaVKQ->dtmConectBanco(true);
    EXPECT_FALSE(caixaVKQ->SelectFile(QStringLiteral("1"), QStringLiteral("CONTASC"), QStringLiteral("1=1")));
    const int primeiro = caixaVKQ->BuscaGerador(QStringLiteral("GEN_NRO_MOVCAIXA"));
    EXPECT_EQ(caixaVKQ->BuscaGerador(QStringLiteral("GEN_NRO_MOVCAIXA")), primeiro + 1);
}

} // namespace
