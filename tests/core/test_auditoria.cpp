// Audit logs: forced and switched rows, the commit pair, the running number, texts cut, and
// secrets never stored in the clear.
#include "FuncoesFixture.h"

#include <data/ConfigGeral.h>

namespace {

class AuditoriaDesligadaTest : public vk::test::FuncoesFixture {};

TEST_F(AuditoriaDesligadaTest, ForcedRowsOnlyAndTheCommitPair)
{
    EXPECT_FALSE(funcoes->logAtivo());
    funcoes->GravaLog_Geral(QStringLiteral("CAIXA"), QStringLiteral("nada"), false);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM LOG_GERAL")).toInt(), 0);
    funcoes->GravaLog_Geral(QStringLiteral("COMMIT"), QStringLiteral("COMMIT"), false); // nothing pending: no commit
    auto outra = segundaEstacao();
    auto visiveis = [&] {
        vk::db::Query q(outra->mainDb);
        q.setSql(QStringLiteral("SELECT COUNT(*) FROM LOG_GERAL"));
        q.Open();
        return q.Fields(0).AsInteger();
    };
    funcoes->GravaLog_Geral(QStringLiteral("O.S.Inclui_muito_longa"), QString(250, QLatin1Char('x')), true);
    EXPECT_EQ(visiveis(), 0);
    funcoes->GravaLog_Geral(QStringLiteral("COMMIT"), QStringLiteral("COMMIT"), false);
    EXPECT_EQ(visiveis(), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT OPERACAO FROM LOG_GERAL")).toString(), QStringLiteral("O.S.Inclui"));
    EXPECT_EQ(valor(QStringLiteral("SELECT CHAR_LENGTH(LOG) FROM LOG_GERAL")).toInt(), 100);
    EXPECT_EQ(valor(QStringLiteral("SELECT MEMO_TEXT FROM LOG_GERAL")).toString().size(), 250);
    EXPECT_EQ(valor(QStringLiteral("SELECT USUARIO FROM LOG_GERAL")).toString(), QStringLiteral("TESTE"));

    funcoes->GravaLog_Geral_DB(QStringLiteral("INSERT"), QStringLiteral("X"), QString(), true);
    funcoes->GravaLog_Geral_DB(QStringLiteral("INSERT"), QStringLiteral("log_geral"), QString(), true);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM LOG_GERAL")).toInt(), 2);
    funcoes->setIdTimer(1000000);
    funcoes->GravaLog_Geral(QStringLiteral("X"), QStringLiteral("y"), true);
    EXPECT_EQ(valor(QStringLiteral("SELECT ID_TIMER FROM LOG_GERAL WHERE OPERACAO = 'X'")).toInt(), 1);
}

class AuditoriaTest : public vk::test::FuncoesFixture {
protected:
    void antesDaBiblioteca() override { ajuste(QStringLiteral("chkLog_de_caixa"), QStringLiteral("SIM")); }
    QString memos()
    {
        QStringList out;
        vk::db::Query q(aplicativo->mainDb);
        q.setSql(QStringLiteral("SELECT OPERACAO, LOG, MEMO_TEXT FROM LOG_GERAL"));
        for (q.Open(); !q.Eof(); q.Next()) out << q.Fields(0).AsString() + '|' + q.Fields(1).AsString() + '|' + q.Fields(2).AsString();
        return out.join('\n');
    }
};

TEST_F(AuditoriaTest, RecordApiStatementsAreLoggedWithSecretsMasked)
{
    aplicativo->LogAtivo = true;
    configGeral->Grava_Valor_Referencia(QStringLiteral("edtSenhaDesconto"), QStringLiteral("~segredo1"));
    configGeral->Grava_Valor_Referencia(QStringLiteral("edtCtsToken"), QStringLiteral("tok-segredo2"));
    configGeral->Grava_Valor_Referencia(QStringLiteral("edtCtsToken"), QStringLiteral("tok-segredo3"));
    configGeral->Grava_Valor_Referencia(QStringLiteral("edtPercDesc"), QStringLiteral("12"));
    aplicativo->INSERTFILE(QStringLiteral("CONFIG"), {"NRO_HD", "x", "IP_REDE", "senha"});
    funcoes->GravaLog_Geral(QStringLiteral("SNH_x"), QStringLiteral("EDTSENHAGERENTE='abc123' digitada"), false);
    aplicativo->DeleteRegistro(QStringLiteral("CONFIG"), QStringLiteral("NRO_HD = 'x'"));
    const QString log = memos();
    for (const char* segredo : {"segredo1", "segredo2", "segredo3", "abc123"}) EXPECT_FALSE(log.contains(QLatin1String(segredo))) << segredo;
    EXPECT_TRUE(log.contains(QStringLiteral("'EDTPERCDESC','12'")));
    EXPECT_TRUE(log.contains(QStringLiteral("'EDTSENHADESCONTO','****'")));
    EXPECT_TRUE(log.contains(QStringLiteral("DELETE|CONFIG:NRO_HD = 'x'")));
    EXPECT_TRUE(log.contains(QStringLiteral("UPDATE|CONFIG_GERAL:")));
    EXPECT_FALSE(log.contains(QStringLiteral("LOG_GERAL"))); // the log's own inserts are not logged
}

TEST_F(AuditoriaTest, StockAndPriceLogs)
{
    produto(25, 7);
    sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_PRO_CAS, QTD_EST) VALUES (26, 25, 0)"));
    funcoes->GravaLogEstoque(26, QStringLiteral("NFV de Loja"), 77, 2, QStringLiteral("-x"), QDate(2024, 12, 31));
    EXPECT_EQ(valor(QStringLiteral("SELECT COD_MER FROM LOGESTOQUE")).toInt(), 25);
    EXPECT_EQ(valor(QStringLiteral("SELECT OPER FROM LOGESTOQUE")).toString(), QStringLiteral("-"));
    EXPECT_EQ(valor(QStringLiteral("SELECT DATA_ALT FROM LOGESTOQUE")).toDate(), QDate(2024, 12, 31));
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT QTD_EST_PRO FROM LOGESTOQUE")).toDouble(), 0); // stock-in-log off
    funcoes->GravaLogPreco(26, QStringLiteral("Venda 2 promocional"), vk::Decimal::parse(QStringLiteral("10.5")), 12);
    EXPECT_EQ(valor(QStringLiteral("SELECT COD_MER FROM LOGPRECOS")).toInt(), 26);
    EXPECT_EQ(valor(QStringLiteral("SELECT QUAL_VALOR FROM LOGPRECOS")).toString(), QStringLiteral("Venda 2 pr"));
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT VLR_VELHO FROM LOGPRECOS")).toDouble(), 10.5);
}

TEST(MascaraSegredos, TableOfTexts)
{
    struct Caso {
        const char* texto;
        const char* esperado;
    } casos[] = {
        {"CAMPO_REF,CAMPO_VALOR\r\n Values \r\n'EDTEMAIL_SENHA','x1'", "CAMPO_REF,CAMPO_VALOR\r\n Values \r\n'EDTEMAIL_SENHA','****'"},
        {"CAMPO_REF,MEMO_CONTRATO\r\n Values \r\n'EDTTOKENNFSENUMERAMA','t'", "CAMPO_REF,MEMO_CONTRATO\r\n Values \r\n'EDTTOKENNFSENUMERAMA','****'"},
        {"NOME,SENHA_USU\r\n Values \r\n'ANA','x'", "NOME,SENHA_USU\r\n Values \r\n'ANA','****'"},
        {"CAMPO_REF,CAMPO_VALOR\r\n Values \r\n'EDTPERCDESC','5'", "CAMPO_REF,CAMPO_VALOR\r\n Values \r\n'EDTPERCDESC','5'"},
        {"Campo_Valor='x', Senha_Usu = 'a''b'", "Campo_Valor='x', Senha_Usu='****'"},
        {"texto livre", "texto livre"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TfrmFuncoesAplicativo::mascaraSegredos(QString::fromLatin1(c.texto)), QString::fromLatin1(c.esperado)) << c.texto;
}

} // namespace
