// The customer's credits, the loyalty points of a sale, the automatic customer of the counter
// and the bank-slip test before an instalment is deleted.
#include "FuncoesFixture.h"

#include <data/Operacao.h>

using vk::Decimal;
using vk::db::Query;
using namespace vk::literals;

namespace {

// Exercises the customer routines of funcoes against a real database: test rows and settings go in
// through rec and ajuste, the routine runs on receber, and the tables are read back. The tests
// share one connection, opened in SetUp; some close and reopen it, or let an operation end, to
// tell committed rows from pending ones. Amounts are Decimal where cents must match exactly, and
// double where the expected value survives the conversion. The bank-slip test differs in that the
// rule returns a verdict, and a separate call shows it in a scripted dialog.
class CreditosTest : public vk::test::FuncoesFixture {
protected:
    // The base fixture has to run first, since it supplies receber, funcoes and the settings. A
    // fatal assertion there returns from the base method alone, so without the HasFatalFailure
    // test this one would go on with a half-built fixture.
    void SetUp() override
    {
        FuncoesFixture::SetUp();
        if (HasFatalFailure()) return;
        receber->dtmConectBanco(true);
    }
    // Writes one value to both VALOR_CRE and VLR_ORIGINAL, as :v is bound once and used twice.
    // Spending is then seen as a drop in VALOR_CRE, and emissao sets the credit's place in the
    // spending order.
    void credito(int codCre, int cli, const QDate& emissao, double valor)
    {
        rec(QStringLiteral("INSERT INTO CREDITOS (COD_CRE, COD_CLI, DATA_EMI, VALOR_CRE, VLR_ORIGINAL) VALUES (:k, :c, :d, :v, :v)"),
            {{"k", codCre}, {"c", cli}, {"d", emissao}, {"v", valor}});
    }
    // Reads what is left of one credit as a double. That suits values such as 12.5, which a double
    // holds exactly; for 0.05 the cent test reads the column through vk::decimalOf instead.
    double resta(int codCre)
    {
        return rec(QStringLiteral("SELECT VALOR_CRE FROM CREDITOS WHERE COD_CRE = :k"), {{"k", codCre}}).toDouble();
    }
    // Turns automatic registration on and stores the default city, state and postal code as one
    // text split by '^'. The registration test expects these three parts back in CIDADE, UF and
    // CEP. A failed commit ends this helper, not the test that called it.
    void autoCadastro()
    {
        ajuste(QStringLiteral("chkCadAutoPDV"), QStringLiteral("SIM"));
        configGeral->Grava_Valor_ReferenciaMemo(QStringLiteral("edtCadAutoPDV"), QStringLiteral("Porto Alegre^rs^90010000"));
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
};

TEST_F(CreditosTest, CreditsAreSpentOldestFirst)
{
    credito(1, 5, QDate(2024, 3, 1), 50);   // newer
    credito(2, 5, QDate(2024, 1, 1), 30);   // older
    credito(3, 6, QDate(2023, 1, 1), 100);  // another customer's
    credito(4, 5, QDate(2023, 6, 1), 0);    // already spent
    // 50 + 30 + 0 = 80: credit 3 is left out because it belongs to customer 6.
    EXPECT_EQ(funcoes->SomarCreditosCliente(*receber, QStringLiteral("5")), 80);
    // A customer without credits sums to zero instead of failing.
    EXPECT_EQ(funcoes->SomarCreditosCliente(*receber, QStringLiteral("404")), 0);

    // The third argument is the credit said to be available and the fourth the amount to spend.
    // Credit 4 is the oldest but holds nothing, so 30 comes from credit 2 and the other 30 from
    // credit 1, leaving 50 - 30 = 20 there.
    EXPECT_EQ(funcoes->BaixaCreditosCliente(*receber, QStringLiteral("5"), 80, 60), 60);
    EXPECT_DOUBLE_EQ(resta(2), 0);
    EXPECT_DOUBLE_EQ(resta(1), 20);
    EXPECT_DOUBLE_EQ(resta(3), 100);

    // Partial use of what is left of one credit.
    EXPECT_EQ(funcoes->BaixaCreditosCliente(*receber, QStringLiteral("5"), 20, 7.5_dec), 7.5_dec);
    EXPECT_DOUBLE_EQ(resta(1), 12.5);
}

TEST_F(CreditosTest, SpendingAllTheCreditsOrMoreEmptiesThemAll)
{
    credito(1, 5, QDate(2024, 3, 1), 50);
    credito(2, 5, QDate(2024, 1, 1), 30);
    // The amount equals the whole balance, the boundary between partial use and emptying
    // everything.
    EXPECT_EQ(funcoes->BaixaCreditosCliente(*receber, QStringLiteral("5"), 80, 80), 80);
    EXPECT_EQ(funcoes->SomarCreditosCliente(*receber, QStringLiteral("5")), 0);
    EXPECT_EQ(rec(QStringLiteral("SELECT COUNT(*) FROM CREDITOS")).toInt(), 2); // spent credits stay

    // Credits given as available beyond what the customer has: only what was there is spent.
    credito(3, 7, QDate(2024, 1, 1), 10);
    // 100 is claimed and 25 asked for, but the table holds 10. The result is what was really
    // taken, so a caller must go by it and not by the amount it asked for.
    EXPECT_EQ(funcoes->BaixaCreditosCliente(*receber, QStringLiteral("7"), 100, 25), 10);
    EXPECT_DOUBLE_EQ(resta(3), 0);
}

TEST_F(CreditosTest, LoyaltyPointsOfASale)
{
    rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, NRO_CARTAO) VALUES (1, 'COM CARTAO', '777')"));
    rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, NRO_CARTAO) VALUES (2, 'SEM CARTAO', '')"));
    ajuste(QStringLiteral("chkcartao_fid"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("edtPontos"), QStringLiteral("1"));
    ajuste(QStringLiteral("edtReais"), QStringLiteral("10"));

    // With 1 point for every 10 of the sale, 123.45 gives 123.45 * 1 / 10 = 12.345 points, kept to
    // three decimals.
    funcoes->GravaCartao_Fidel(*receber, 1, 321, 2, QDate(2024, 5, 3), 123.45_dec);
    funcoes->GravaCartao_Fidel(*receber, 2, 322, 2, QDate(2024, 5, 3), 500); // no card, no points
    // Closing the connection would drop uncommitted work, so finding the row afterwards shows that
    // the call commits by itself when no operation is open.
    receber->dtmConectBanco(false); // the points were committed
    receber->dtmConectBanco(true);
    Query q(receber->mainDb);
    q.setSql(QStringLiteral("SELECT * FROM MOV_CARTAO_FIDELIDADE"));
    q.Open();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.FieldByName("COD_CLI").AsInteger(), 1);
    EXPECT_EQ(q.FieldByName("DATA_VEN").AsDate(), QDate(2024, 5, 3));
    EXPECT_EQ(q.FieldByName("NRO_VEN").AsInteger(), 321);
    EXPECT_EQ(q.FieldByName("COD_CX").AsInteger(), 2);
    EXPECT_DOUBLE_EQ(q.FieldByName("QTD_PONTOS").AsFloat(), 12.345);
    EXPECT_DOUBLE_EQ(q.FieldByName("QTD_PONTOS_ATIVO").AsFloat(), 12.345);
    EXPECT_EQ(q.FieldByName("OPERACAO").AsString(), QStringLiteral("+"));
    EXPECT_EQ(q.FieldByName("DESCRCAO_OP").AsString(), QStringLiteral("Venda: 321"));
    EXPECT_DOUBLE_EQ(q.FieldByName("VLR_VEN").AsFloat(), 123.45);
    // A second row would be sale 322, whose customer has an empty NRO_CARTAO.
    q.Next();
    EXPECT_TRUE(q.Eof());
    q.Close();

    // Without the amount, or with the points off, nothing is written.
    ajuste(QStringLiteral("edtReais"), QString());
    funcoes->GravaCartao_Fidel(*receber, 1, 323, 2, QDate(2024, 5, 3), 100);
    ajuste(QStringLiteral("edtReais"), QStringLiteral("10"));
    ajuste(QStringLiteral("chkcartao_fid"), QStringLiteral("NAO"));
    funcoes->GravaCartao_Fidel(*receber, 1, 324, 2, QDate(2024, 5, 3), 100);
    // The one row left is that of sale 321; neither 323 nor 324 added any.
    EXPECT_EQ(rec(QStringLiteral("SELECT COUNT(*) FROM MOV_CARTAO_FIDELIDADE")).toInt(), 1);
}

TEST_F(CreditosTest, CreditsAreSummedAndSpentToTheCent)
{
    // Amounts a double cannot hold: ten credits of 0.10 and one of 0.20 are 1.20, not 1.2000000000000002.
    for (int k = 1; k <= 10; ++k) credito(k, 5, QDate(2024, 1, k), 0.1);
    // Dated after the ten others, so it is last in the spending order and stays out of the
    // withdrawals below.
    credito(11, 5, QDate(2024, 2, 1), 0.2);
    const Decimal soma = funcoes->SomarCreditosCliente(*receber, QStringLiteral("5"));
    EXPECT_EQ(soma, 1.2_dec);

    // 0.30 spent from credits of 0.10: three emptied whole, the rest untouched.
    EXPECT_EQ(funcoes->BaixaCreditosCliente(*receber, QStringLiteral("5"), soma, 0.3_dec), 0.3_dec);
    // 1.20 - 0.30 = 0.90, compared as a Decimal so that a drift in the last digits would fail.
    EXPECT_EQ(funcoes->SomarCreditosCliente(*receber, QStringLiteral("5")), 0.9_dec);
    EXPECT_EQ(rec(QStringLiteral("SELECT COUNT(*) FROM CREDITOS WHERE VALOR_CRE = 0")).toInt(), 3);
    // 0.15 takes one 0.10 and half of the next.
    EXPECT_EQ(funcoes->BaixaCreditosCliente(*receber, QStringLiteral("5"), 0.9_dec, 0.15_dec), 0.15_dec);
    // Credits 1 to 3 are already empty, so credit 4 gives its 0.10 and credit 5 gives 0.05, which
    // leaves 0.05.
    EXPECT_EQ(vk::decimalOf(rec(QStringLiteral("SELECT VALOR_CRE FROM CREDITOS WHERE COD_CRE = 5"))), 0.05_dec);
    EXPECT_EQ(funcoes->SomarCreditosCliente(*receber, QStringLiteral("5")), 0.75_dec);
}

TEST_F(CreditosTest, LoyaltyPointsAreTheSaleAmountsShareRoundedOnceToThreeDecimals)
{
    rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, NRO_CARTAO) VALUES (1, 'COM CARTAO', '777')"));
    ajuste(QStringLiteral("chkcartao_fid"), QStringLiteral("SIM"));
    // Points are venda * pontos / reais, rounded at the end. For 10 at 1 per 3 that is 3.333,
    // whereas rounding 1/3 to 0.333 first would give 3.33. The two ties, 2.6755 and 2.6765, both
    // land on 2.676: one goes up and the other down.
    const struct {
        // Setting texts are written with a decimal comma, so "0,5" has to be read as one half.
        const char* pontos;
        const char* reais;
        Decimal venda, esperado;
    } casos[] = {
        {"1", "1", 2.675_dec, 2.675_dec},       // as the amount, no drift from 2.67499...
        {"0,5", "1", 5.351_dec, 2.676_dec},    // 2.6755: a tie goes to the even digit
        {"0,5", "1", 5.353_dec, 2.676_dec},    // 2.6765
        {"1", "3", 10_dec, 3.333_dec},
        {"0,1", "1", 0.3_dec, 0.03_dec},       // 0.1 * 0.3, not 0.030000000000000002
        {"1,1", "1", 1.1_dec, 1.21_dec},
    };
    // Raised before each call, so the cases use sales 101 to 106 and the query by NRO_VEN finds
    // the row of its own case among those already written.
    int venda = 100;
    for (const auto& c : casos) {
        SCOPED_TRACE((c.venda.toString() + " " + c.pontos + "/" + c.reais).toStdString());
        ajuste(QStringLiteral("edtPontos"), QString::fromLatin1(c.pontos));
        ajuste(QStringLiteral("edtReais"), QString::fromLatin1(c.reais));
        funcoes->GravaCartao_Fidel(*receber, 1, ++venda, 1, QDate(2024, 5, 3), c.venda);
        Query q(receber->mainDb, QStringLiteral("SELECT QTD_PONTOS, VLR_VEN FROM MOV_CARTAO_FIDELIDADE WHERE NRO_VEN = :v"),
                {{QStringLiteral("v"), venda}});
        q.Open();
        ASSERT_FALSE(q.Eof());
        EXPECT_EQ(q.Fields(0).AsDecimal(), c.esperado);
        EXPECT_EQ(q.Fields(1).AsDecimal(), c.venda);
    }
}

TEST_F(CreditosTest, LoyaltyPointsInsideAnOpenOperationAreKeptOnlyByItsCommit)
{
    rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, NRO_CARTAO) VALUES (1, 'COM CARTAO', '777')"));
    ajuste(QStringLiteral("chkcartao_fid"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("edtPontos"), QStringLiteral("1"));
    ajuste(QStringLiteral("edtReais"), QStringLiteral("1"));
    {
        // While an operation is open on receber, GravaCartao_Fidel leaves the commit to it, unlike
        // the plain call in LoyaltyPointsOfASale.
        Operacao op(contexto());
        // Brings receber into the operation; this has to come before the points are written for
        // them to share its fate.
        op.usa(*receber);
        funcoes->GravaCartao_Fidel(*receber, 1, 50, 1, QDate(2024, 5, 3), 10);
        // not committed: leaving the scope undoes the points with the rest of the operation
    }
    // Counted after the inner scope has closed, because the undo happens when op is destroyed.
    EXPECT_EQ(rec(QStringLiteral("SELECT COUNT(*) FROM MOV_CARTAO_FIDELIDADE")).toInt(), 0);
    {
        Operacao op(contexto());
        op.usa(*receber);
        funcoes->GravaCartao_Fidel(*receber, 1, 51, 1, QDate(2024, 5, 3), 10);
        ASSERT_TRUE(op.commit()) << op.erro().toStdString();
    }
    receber->dtmConectBanco(false); // committed: a new connection sees them
    receber->dtmConectBanco(true);
    // Sale 51 is found and sale 50, written in the abandoned operation, is not.
    EXPECT_EQ(rec(QStringLiteral("SELECT NRO_VEN FROM MOV_CARTAO_FIDELIDADE")).toInt(), 51);
}

TEST_F(CreditosTest, AnUnknownCustomerIsRegisteredAutomatically)
{
    autoCadastro();
    rec(QStringLiteral("INSERT INTO CATCLIENTES (CONTROL, CATEGORIA) VALUES (0, 'NENHUMA')"));
    rec(QStringLiteral("INSERT INTO CATCLIENTES (CONTROL, CATEGORIA) VALUES (3, 'VAREJO')"));
    // Category 2 is the one expected below, although 0 is a lower number and 3 was inserted
    // earlier: neither the lowest number nor the insertion order decides.
    rec(QStringLiteral("INSERT INTO CATCLIENTES (CONTROL, CATEGORIA) VALUES (2, 'ATACADO')"));

    ASSERT_TRUE(funcoes->Fazer_auto_inclusao_cliente(*receber, QStringLiteral("123.456.789-09"), QStringLiteral("maria d'ajuda"),
                                                     QStringLiteral("rua das flores 10"), QStringLiteral("fundos"),
                                                     QStringLiteral("cliente novo"), QStringLiteral("Maria@Exemplo.COM")));
    ASSERT_TRUE(receber->dtmReceberCommit());
    Query q(receber->mainDb);
    q.setSql(QStringLiteral("SELECT * FROM CLIENTES"));
    q.Open();
    ASSERT_FALSE(q.Eof());
    EXPECT_GT(q.FieldByName("CODIGO").AsInteger(), 0);
    EXPECT_EQ(q.FieldByName("NOME").AsString(), QStringLiteral("MARIA D AJUDA")); // stored quotes become blanks
    EXPECT_EQ(q.FieldByName("ENDERECO").AsString(), QStringLiteral("RUA DAS FLORES 10"));
    // Neither the arguments nor the stored setting name a district, so this value is a default of
    // the routine.
    EXPECT_EQ(q.FieldByName("BAIRRO").AsString(), QStringLiteral("CENTRO"));
    EXPECT_EQ(q.FieldByName("CIDADE").AsString(), QStringLiteral("PORTO ALEGRE"));
    EXPECT_EQ(q.FieldByName("UF").AsString(), QStringLiteral("RS"));
    // The setting holds 90010000; the mask is added on the way to the table, just as "rs" becomes
    // "RS".
    EXPECT_EQ(q.FieldByName("CEP").AsString(), QStringLiteral("90.010-000"));
    EXPECT_EQ(q.FieldByName("CPF").AsString(), QStringLiteral("123.456.789-09"));
    EXPECT_EQ(q.FieldByName("CNPJ").AsString(), QString());
    EXPECT_EQ(q.FieldByName("TIPOCLI").AsString(), QStringLiteral("F"));
    EXPECT_EQ(q.FieldByName("CREDITO").AsString(), QStringLiteral("1"));
    EXPECT_EQ(q.FieldByName("DATA_CAD").AsDate(), QDate::currentDate());
    EXPECT_EQ(q.FieldByName("CATEGORIA").AsInteger(), 2);
    EXPECT_EQ(q.FieldByName("EMAIL").AsString(), QStringLiteral("maria@exemplo.com")); // second observation line
    // The observations keep the case they were typed in and are joined by CR LF, while the e-mail
    // copied from them is lowered.
    EXPECT_EQ(q.FieldByName("OBS_CLI").AsString(), QStringLiteral("cliente novo\r\nMaria@Exemplo.COM"));
    EXPECT_EQ(q.FieldByName("ATIVO").AsString(), QStringLiteral("A"));
    EXPECT_EQ(q.FieldByName("COD_PAIS").AsInteger(), 1058);
    EXPECT_EQ(q.FieldByName("NOME_PAIS").AsString(), QStringLiteral("BRASIL"));
    EXPECT_EQ(q.FieldByName("CARTAO_C1").AsString(), QStringLiteral("NAO"));
    EXPECT_DOUBLE_EQ(q.FieldByName("LIMITE").AsFloat(), 0);
    q.Close();

    // The same CPF again, typed without its mask, registers nothing.
    EXPECT_FALSE(funcoes->Fazer_auto_inclusao_cliente(*receber, QStringLiteral("12345678909"), QStringLiteral("Outra"), {}, {}, {}, {}));
    // The stored CPF has its mask and the second one has none, so the duplicate check must look
    // past the punctuation.
    EXPECT_EQ(rec(QStringLiteral("SELECT COUNT(*) FROM CLIENTES")).toInt(), 1);
}

TEST_F(CreditosTest, AutomaticRegistrationNeedsTheSwitchADocumentOfElevenOrFourteenDigitsAndAName)
{
    // Document and name are both acceptable here; the refusal comes from the switch, which
    // autoCadastro turns on just after.
    EXPECT_FALSE(funcoes->Fazer_auto_inclusao_cliente(*receber, QStringLiteral("12345678909"), QStringLiteral("Nome"), {}, {}, {}, {}));
    autoCadastro();
    // Ten digits, one short of a CPF; the next call has no digits, and the one after has a name
    // made of blanks.
    EXPECT_FALSE(funcoes->Fazer_auto_inclusao_cliente(*receber, QStringLiteral("1234567890"), QStringLiteral("Nome"), {}, {}, {}, {}));
    EXPECT_FALSE(funcoes->Fazer_auto_inclusao_cliente(*receber, QStringLiteral("sem numero"), QStringLiteral("Nome"), {}, {}, {}, {}));
    EXPECT_FALSE(funcoes->Fazer_auto_inclusao_cliente(*receber, QStringLiteral("12345678909"), QStringLiteral("  "), {}, {}, {}, {}));
    EXPECT_EQ(rec(QStringLiteral("SELECT COUNT(*) FROM CLIENTES")).toInt(), 0);

    // A company, without any category registered.
    ASSERT_TRUE(funcoes->Fazer_auto_inclusao_cliente(*receber, QStringLiteral("12345678000195"), QStringLiteral("Loja Ltda"),
                                                     QStringLiteral("contato@loja.com"), {}, {}, {}));
    Query q(receber->mainDb);
    q.setSql(QStringLiteral("SELECT TIPOCLI, CNPJ, CPF, CATEGORIA, EMAIL FROM CLIENTES"));
    q.Open();
    // Fourteen digits make a company: the number goes to CNPJ with its mask and CPF stays empty.
    // Eleven digits gave "F" and the reverse in the test above.
    EXPECT_EQ(q.FieldByName("TIPOCLI").AsString(), QStringLiteral("J"));
    EXPECT_EQ(q.FieldByName("CNPJ").AsString(), QStringLiteral("12.345.678/0001-95"));
    EXPECT_EQ(q.FieldByName("CPF").AsString(), QString());
    // With CATCLIENTES empty the column stays null rather than receiving a number that matches no
    // category.
    EXPECT_TRUE(q.FieldByName("CATEGORIA").IsNull());
    // The e-mail was passed where the other test passed the street address, so it is recognised in
    // that position too.
    EXPECT_EQ(q.FieldByName("EMAIL").AsString(), QStringLiteral("contato@loja.com"));
}

TEST_F(CreditosTest, AnInstalmentWithABankSlipIsDeletedOnlyWhenTheSettingAllows)
{
    rec(QStringLiteral("INSERT INTO BOLETOS (CHAVEBOLETO) VALUES (15)"));
    // Slip 15 exists and 16 does not, so an instalment without a slip goes ahead with nothing to
    // show.
    EXPECT_EQ(funcoes->Testa_boleto_vinculado(*receber, QStringLiteral("16")), Veredicto::segue());

    // The rule answers without a window; the screen tells the verdict.
    const Veredicto recusa = funcoes->Testa_boleto_vinculado(*receber, QStringLiteral("15"));
    EXPECT_EQ(recusa, Veredicto::recusa(QString::fromUtf8("Esta parcela possui boletos já emitidos.")));
    // The answer must be scripted before apresenta opens the window, as that call returns after
    // the window is closed.
    dialogs.expect(QString::fromUtf8("Esta parcela possui boletos já emitidos.")).click("Fechar");
    // The result of apresenta tells the caller whether to go on: false after a refusal, true after
    // the warning further down.
    EXPECT_FALSE(uteis->apresenta(recusa));

    ajuste(QStringLiteral("chkElim_parc_c_bol"), QStringLiteral("SIM"));
    // Same instalment, but the setting now turns the refusal into a warning. Only the kind is
    // compared here; the wording is checked by the dialog script below.
    const Veredicto aviso = funcoes->Testa_boleto_vinculado(*receber, QStringLiteral("15"));
    EXPECT_EQ(aviso.tipo, Veredicto::Tipo::Aviso);
    dialogs.expect(QString::fromUtf8("perderá seu vinculo com o contas a receber.")).click("Fechar");
    EXPECT_TRUE(uteis->apresenta(aviso));
}

} // namespace
