// The bank slip settings, the bank context of each bank and wallet, the slip issue and the
// direct issue after a sale, on the test's receivables database: keys in any case, one row per
// bank-level key, wallet numbering, the context's fields, the BOLETOS rows with their rates,
// instruction lines and codes, the Cressol range, a refused commit, two workstations issuing
// one instalment, and the direct issue with its bank chooser.
#include "finance/slips/EmissaoBoletoDireto.h"
#include <tests/support/DadosDoTeste.h>
#include "finance/slips/frmBoletosSelect.h"
#include "finance/slips/rules/CodigosBoleto.h"
#include "finance/slips/rules/ConfigBoletos.h"
#include "finance/slips/rules/ContextoBanco.h"
#include "finance/slips/rules/EmissaoBoletos.h"

#include "tests/core/FuncoesFixture.h"
#include "tests/support/FalhaCommit.h"
#include "tests/support/ScriptedDialogs.h"

#include <data/Operacao.h>
#include <platform/db/Query.h>

#include <QCheckBox>
#include <QListWidget>
#include <thread>

// GoogleTest finds PrintTo through argument-dependent lookup, so these overloads stand in the
// global namespace, where QString lives. In the anonymous namespace below they would be missed,
// and a failed comparison would not print as readable text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '{' << l.join(QStringLiteral(", ")).toStdString() << '}'; }

using namespace vk::test;
using namespace vk::boletos;
using vk::literals::operator""_dec;

namespace {

// Issue runs receive this day as an argument instead of reading the clock, so codes and messages
// come out the same whenever the tests run.
const QDate kHoje(2026, 12, 15);

// The settings object and the receivables module share one connection. The helpers below commit
// what they write, so a second connection to the same database can read it too.
class BoletosTest : public FuncoesFixture {
protected:
    void SetUp() override
    {
        FuncoesFixture::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone. Without this check
        // the lines below would go on to use a module that may not have been created.
        if (HasFatalFailure()) return;
        // The connection is opened before the settings object is built on it.
        receber->dtmConectBanco(true);
        config = std::make_unique<TfrmConfigBoletos>(*receber);
        // The CPF is stored with its punctuation and the slip row is later expected to carry it
        // unchanged, so the stored form matters to the row comparison.
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, TIPOCLI, CPF, CNPJ, EMAIL, ENDERECO, BAIRRO, CIDADE, UF, CEP, ATIVO) "
                           "VALUES (50, 'JOSE DA SILVA', 'F', '123.456.789-09', '', 'jose@exemplo.com.br', 'RUA DAS FLORES, 10', "
                           "'CENTRO', 'CANOAS', 'RS', '92000-000', 'A')"));
        ASSERT_TRUE(receber->dtmReceberCommit());
    }
    void TearDown() override
    {
        // The settings object was built with a reference to the receivables module, so it goes
        // first, while the base fixture still owns that module.
        config.reset();
        FuncoesFixture::TearDown();
    }
    // Settings written and committed, as a settings window saves them.
    void ajusteBanco(std::initializer_list<std::pair<const char*, const char*>> valores)
    {
        // One operation spans the whole list, so the settings are committed together. A fatal
        // assertion in the loop leaves this helper before the commit, but the calling test carries
        // on after it.
        Operacao op(contexto());
        op.receber();
        // Keys are plain ASCII, while values may hold accented text and are therefore decoded as
        // UTF-8.
        for (const auto& [k, v] : valores)
            ASSERT_TRUE(config->Grava_Valor_Referencia(QLatin1String(k), QString::fromUtf8(v)).livre());
        ASSERT_TRUE(op.commit());
    }
    void ajusteCarteira(int carteira, std::initializer_list<std::pair<const char*, const char*>> valores)
    {
        // Works as ajusteBanco does, but each key is stored under a wallet number as well, so the
        // same key can hold a different value in each wallet.
        Operacao op(contexto());
        op.receber();
        for (const auto& [k, v] : valores)
            ASSERT_TRUE(config->Grava_Valor_Referencia_Carteira(QString::number(carteira), QLatin1String(k), QString::fromUtf8(v)).livre());
        ASSERT_TRUE(op.commit());
    }
    // An open instalment of customer 50, committed.
    void parcela(int codBarras, const QString& titulo, int nroPar, const QDate& vencimento, const vk::Decimal& valor,
                 std::optional<vk::Decimal> saldo = {}, int numeroOp = 0, const QString& tipoOp = {})
    {
        // The balance defaults to the instalment's value, and the title value repeats it. The
        // issue date is fixed in January, which the filter test relies on to keep these rows out
        // of a February range. COD_BARRAS is the instalment's key: for the banks other than
        // Cressol tested here, the slip row takes it as CHAVEBOLETO.
        rec(QStringLiteral("INSERT INTO CONTASARECEBER (COD_CLI, NOM_CLI, NRO_TIT, NRO_PAR, TOT_PAR, DATA_EMI, DATA_VEN, VLR_PAR, "
                           "VLR_SALDO, VLR_TIT, COD_BARRAS, NUMERO_OP, TIPO_OP) VALUES (50, 'JOSE DA SILVA', :t, :p, 3, :e, :v, :vp, "
                           ":s, :vp, :cb, :op, :tipo)"),
            {{"t", titulo}, {"p", nroPar}, {"e", QDate(2026, 1, 2)}, {"v", vencimento}, {"vp", valor}, {"s", saldo.value_or(valor)},
             {"cb", codBarras}, {"op", numeroOp}, {"tipo", tipoOp}});
        ASSERT_TRUE(receber->dtmReceberCommit());
    }
    // The remittance the remittance frame would open: one open EXPORTACAO row per bank and wallet.
    static void abreRemessa(TdtmReceber& r, ContextoBanco& c)
    {
        // An open row is looked up first, so choosing the same bank and wallet again gives the
        // same remittance key instead of a second open row.
        const QVariantMap aberta = r.primeiraLinha(QStringLiteral("EXPORTACAO"),
                                                   QStringLiteral("NRO_BANCO = :b AND COD_CARTEIRA = :c AND REMESSA_ATIVA = 'T'"),
                                                   {{QStringLiteral("b"), c.Banco_Selecionado}, {QStringLiteral("c"), c.Carteira_Num}});
        if (!aberta.isEmpty()) {
            c.Chave_Remessa = aberta.value(QStringLiteral("CHAVECONTACORRENTE")).toInt();
            return;
        }
        // With no open row, a key is drawn from the generator and the row is committed at once,
        // outside the slip issue that will refer to it.
        const int chave = r.BuscaGerador(QStringLiteral("GERA_CODIGO_CONTA"));
        vk::db::Query q(r.mainDb, QStringLiteral("INSERT INTO EXPORTACAO (CHAVECONTACORRENTE, NRO_BANCO, COD_CARTEIRA, REMESSA_ATIVA, "
                                                 "NRO_REMESSA) VALUES (:k, :b, :c, 'T', 1)"),
                        {{QStringLiteral("k"), chave}, {QStringLiteral("b"), c.Banco_Selecionado}, {QStringLiteral("c"), c.Carteira_Num}});
        q.ExecSQL();
        (void)r.dtmReceberCommit();
        // The slip writer refuses a context whose Chave_Remessa is 0, so both paths through this
        // helper must fill it.
        c.Chave_Remessa = chave;
    }
    ContextoBanco escolhe(int banco, const QString& carteira = {})
    {
        // Each call starts from an empty context, so no field of an earlier choice can leak into
        // the one returned.
        ContextoBanco c;
        const QString falha = carregaContextoBanco(c, *config, banco, carteira, {}, [this](ContextoBanco& x) { abreRemessa(*receber, x); });
        // A fatal assertion needs a void function, so this one is non-fatal and the context is
        // returned even when the choice failed.
        EXPECT_TRUE(falha.isEmpty()) << falha.toStdString();
        return c;
    }
    QStringList boletos(const QString& colunas, const QString& onde = QStringLiteral("1=1"))
    {
        // A COUNT yields a single row and cannot be ordered by a plain column, so the ordering is
        // left out for it. Other queries come back by slip key, which gives the list comparisons a
        // fixed order. The test is on the prefix, so an aggregate has to start with COUNT.
        const QString ordem = colunas.startsWith(QLatin1String("COUNT")) ? QString() : QStringLiteral(" ORDER BY CHAVEBOLETO");
        // Each row comes back as one string with its columns joined by a bar, the form in which
        // the tests write what they expect. An empty column shows as two bars side by side.
        return linhasEm(*receber, QStringLiteral("SELECT %1 FROM BOLETOS WHERE %2").arg(colunas, onde) + ordem);
    }
    void itauAtivo(const char* tarifa = "0")
    {
        // Agency, account, digit and wallet type are what Itaú's codes need here; a test further
        // down shortens the wallet type and the codes are refused. The fee is passed as text with
        // a decimal point, and with the default of 0 the slip value equals the instalment's
        // balance.
        ajusteBanco({{"IT_ATIVO", "SIM"}, {"IT_AG", "1234"}, {"IT_CC", "12345"}, {"IT_AG_DV", "1"}, {"IT_TIPO_CRT_SR", "109"},
                     {"IT_VLRBOLETO", tarifa}, {"IT_PRINTVLRBOL", "SIM"}});
    }

    // Built anew for each test and released in TearDown before the connection it works on.
    std::unique_ptr<TfrmConfigBoletos> config;
};

} // namespace

// Each value is written in one spelling of its key and read back in another, and the row count
// shows that the spellings meet in a single row.
TEST_F(BoletosTest, KeysInAnyCaseOneRowPerBankKeyAndTheRecordApiCleaning)
{
    ajusteBanco({{"sc_ur", "7"}});
    EXPECT_EQ(config->Busca_Valor_Referencia(QStringLiteral("SC_UR")), QStringLiteral("7"));
    EXPECT_EQ(config->Busca_Valor_Referencia(QStringLiteral("sc_Ur")), QStringLiteral("7"));
    ajusteBanco({{"BB_LIN1", "primeira"}});
    // The lower-case key has to replace the value written just before it, leaving one row. The
    // comma in the text comes back as a period, so a caller cannot expect to read exactly what it
    // wrote.
    ajusteBanco({{"bb_lin1", "Pagar em qualquer banco, até o vencimento"}});
    EXPECT_EQ(rec(QStringLiteral("SELECT COUNT(*) FROM CONFIG_BOLETOS WHERE CAMPO_REF = 'BB_LIN1'")).toInt(), 1);
    EXPECT_EQ(config->Busca_Valor_Referencia(QStringLiteral("BB_LIN1")), QStringLiteral("Pagar em qualquer banco. até o vencimento"));
    // An apostrophe is stored as a space: D'OURO reads back as D OURO.
    ajusteBanco({{"BB_NOME", "LOJA D'OURO"}});
    EXPECT_EQ(config->Busca_Valor_Referencia(QStringLiteral("BB_NOME")), QStringLiteral("LOJA D OURO"));
    // An unknown key reads as empty text. QString compares null and empty as equal, so this does
    // not tell a missing key from one saved empty.
    EXPECT_EQ(config->Busca_Valor_Referencia(QStringLiteral("NAO_EXISTE")), QString());

    // A value beyond the column and a key beyond its 20 characters are refused: nothing written.
    vk::test::DadosDoTeste dados{receber.get()};
    // 101 characters is one more than the limit. The last line of this test writes 100 under the
    // same key and is accepted, which fixes the boundary from both sides.
    const Veredicto longo = config->Grava_Valor_Referencia(QStringLiteral("BB_LIN2"), QString(101, QLatin1Char('x')));
    EXPECT_EQ(longo.tipo, Veredicto::Tipo::Recusa);
    // The refusal has to name the key, so that the user can tell which field of the settings
    // window to correct.
    EXPECT_TRUE(longo.texto.contains(QLatin1String("BB_LIN2"))) << longo.texto.toStdString();
    EXPECT_EQ(config->Grava_Valor_Referencia_Carteira(QStringLiteral("1"), QStringLiteral("SC_NOME_CRT"), QString(101, QLatin1Char('x'))).tipo,
              Veredicto::Tipo::Recusa);
    // This key has 23 characters, three beyond the limit, while its value is short, so the key
    // alone causes the refusal.
    EXPECT_EQ(config->Grava_Valor_Referencia(QStringLiteral("UMA_CHAVE_LONGA_DEMAIS_"), QStringLiteral("1")).tipo, Veredicto::Tipo::Recusa);
    EXPECT_EQ(rec(QStringLiteral("SELECT COUNT(*) FROM CONFIG_BOLETOS WHERE CAMPO_REF IN ('BB_LIN2', 'SC_NOME_CRT')")).toInt(), 0);
    EXPECT_TRUE(config->Grava_Valor_Referencia(QStringLiteral("BB_LIN2"), QString(100, QLatin1Char('x'))).livre());
}

TEST_F(BoletosTest, WalletNumbersActiveBanksAndTheWalletList)
{
    EXPECT_FALSE(config->Tem_Banco_Ativo());
    // With no wallet saved, numbering starts at 1. Number 0 is still a valid wallet, used further
    // down for upgraded rows.
    EXPECT_EQ(config->Nova_Carteira(QStringLiteral("BRD_ATIVO")), 1);
    // A saved NAO must not count: the check reads the value and is not satisfied by the row's
    // existence.
    ajusteBanco({{"BB_ATIVO", "NAO"}});
    EXPECT_FALSE(config->Tem_Banco_Ativo());
    ajusteCarteira(1, {{"BRD_ATIVO", "SIM"}, {"BRD_NOME_CRT", "Cobrança simples"}});
    EXPECT_TRUE(config->Tem_Banco_Ativo());
    // The key was saved under wallet 1 and is asked for without a wallet, in lower case: one
    // active wallet makes the bank active.
    EXPECT_EQ(config->Busca_Valor_Banco_Ativo(QStringLiteral("brd_ativo")), QStringLiteral("SIM"));
    // A bank with nothing saved answers NAO here, whereas Busca_Valor_Referencia gives empty text
    // for an unknown key.
    EXPECT_EQ(config->Busca_Valor_Banco_Ativo(QStringLiteral("SC_ATIVO")), QStringLiteral("NAO"));

    ajusteCarteira(0, {{"SANT_ATIVO", "SIM"}});
    ajusteCarteira(1, {{"SANT_ATIVO", "SIM"}});
    // Wallets 0 and 1 exist, so the next number is 2.
    EXPECT_EQ(config->Nova_Carteira(QStringLiteral("SANT_ATIVO")), 2);
    // Three keys in each of three wallets, so that the deletion below has several rows to remove
    // and neighbours on both sides to leave alone.
    for (int c : {1, 2, 3}) ajusteCarteira(c, {{"HSBC_ATIVO", "SIM"}, {"HSBC_NOME_CRT", "x"}, {"HSBC_CC", "1"}});
    {
        Operacao op(contexto());
        op.receber();
        // The deletion takes the bank's prefix without the underscore and a key name, and has to
        // run inside an operation that commits it.
        config->Elimina_Carteira(QStringLiteral("HSBC"), QStringLiteral("2"));
        ASSERT_TRUE(op.commit());
    }
    // No other bank has a wallet 2 at this point, so counting the whole table is enough to show
    // that the three HSBC rows are gone.
    EXPECT_EQ(rec(QStringLiteral("SELECT COUNT(*) FROM CONFIG_BOLETOS WHERE COD_CARTEIRA = 2")).toInt(), 0);
    // Wallets 1 and 3 remain and the answer is 4: one past the highest. Filling the gap would give
    // 2 and counting the rows would give 3, and either could hand a number already used to another
    // wallet.
    EXPECT_EQ(config->Nova_Carteira(QStringLiteral("HSBC_ATIVO")), 4);

    // A fresh database's bank-level box checked makes a bank active too.
    ajusteBanco({{"BB_ATIVO", "SIM"}});
    EXPECT_EQ(config->Busca_Valor_Banco_Ativo(QStringLiteral("BB_ATIVO")), QStringLiteral("SIM"));

    // The upgraded Sicredi rows of wallet 0, and a caption longer than 40 characters.
    ajusteCarteira(0, {{"SC_ATIVO", "SIM"}, {"SC_NOME_CRT", "Boletos Sicredi"}});
    ajusteCarteira(3, {{"SC_ATIVO", "SIM"}, {"SC_NOME_CRT", "Carteira de cobrança registrada da matriz em Canoas"}});
    // This special key empties the list instead of loading a bank. It comes first so that the rows
    // compared below belong to the load that follows it.
    config->Load_Carteira_Ativa(QStringLiteral("ZERA_DATA_SET"), QStringLiteral("NC"));
    config->Load_Carteira_Ativa(QStringLiteral("sc_ativo"), QStringLiteral("SC_NOME_CRT"));
    QStringList lista;
    for (config->tblCrt.First(); !config->tblCrt.Eof(); config->tblCrt.Next())
        lista << config->tblCrt.FieldByName(QStringLiteral("cod_crt")).AsString() + QLatin1Char('|') +
                     config->tblCrt.FieldByName(QStringLiteral("nom_crt")).AsString();
    // The load itself puts the -1 entry at the head, since the reset leaves no rows. The limit of
    // 40 characters covers the number and dash too: "3 - " takes 4 of them, so 36 characters of
    // the wallet's name remain and the text ends at "da m".
    EXPECT_EQ(lista, (QStringList{QStringLiteral("-1|Nova Carteira"), QStringLiteral("0|0 - Boletos Sicredi"),
                                  QStringLiteral("3|3 - Carteira de cobrança registrada da m")}));
    config->Load_Carteira_Ativa(QStringLiteral("ZERA_DATA_SET"), QString());
    EXPECT_EQ(config->tblCrt.RecordCount(), 0);
}

// Settings are typed freely, with hyphens, points and letters, and the context holds them in the
// fixed forms the bank's layouts take. Each bank has its own widths and scales, so the expected
// texts differ even for equal input.
TEST_F(BoletosTest, TheBankContextOfEachBankAndWallet)
{
    ajusteBanco({{"BB_AG", "1234-5"}, {"BB_CC", "98765-X"}, {"BB_JA", "0.033"}, {"BB_PA", "SIM"}, {"BB_DP", "5"}, {"BB_CNPJ", "12.345.678/0001-90"}});
    ContextoBanco c = escolhe(BancoDoBrasil);
    // The hyphen is dropped and the check digit kept: 1234-5 becomes 12345, filled with a zero to
    // six characters.
    EXPECT_EQ(c.Agencia_Txt, QStringLiteral("012345"));
    EXPECT_EQ(c.Conta, 98765);
    // The number is filled to twelve digits and the check letter follows it. The numeric Conta
    // holds 98765 without the X, so the text is the field that carries the digit.
    EXPECT_EQ(c.Conta_Txt, QStringLiteral("000000098765X"));
    // The rate is held in hundredths and the rest is cut: 0.033 gives 3.3, stored as 3.
    EXPECT_EQ(c.Juros_Campo, QStringLiteral("0000000000003"));
    EXPECT_EQ(c.Protesto_Codigo + c.Protesto_Dias, QStringLiteral("205"));
    EXPECT_EQ(c.Cnpj_Cedente, QStringLiteral("12345678000190"));
    EXPECT_EQ(c.lblBancoSelecionado, QStringLiteral("Banco do Brasil"));
    ajusteBanco({{"BB_CC", "98765"}});
    // With no check digit the text is simply one character shorter; nothing is put in its place.
    EXPECT_EQ(escolhe(BancoDoBrasil).Conta_Txt, QStringLiteral("000000098765"));

    ajusteBanco({{"BAN_MA", "2"}, {"BAN_JA_MES", "1.5"}});
    c = escolhe(Banrisul);
    // Banrisul's fine has one decimal place, so 2 becomes 020, while its monthly interest has two,
    // so 1.5 becomes 150 with zeros in front.
    EXPECT_EQ(c.Multa_Campo, QStringLiteral("020"));
    EXPECT_EQ(c.Juros_Campo, QStringLiteral("000000000150"));
    // Neither the layout nor the wallet type was saved, so these two are the defaults.
    EXPECT_EQ(c.Cnab_Banrisul, 400);
    EXPECT_EQ(c.Tipo_Carteira, QStringLiteral("1"));

    // A plain SIM reads as SIM1. With NAO the days become 00 although seven are still saved, so a
    // leftover number of days does not reach the context.
    for (const auto& [pa, codigo, dias] : {std::tuple{"SIM1", "1", "07"}, std::tuple{"SIM2", "2", "07"}, std::tuple{"SIM", "1", "07"},
                                          std::tuple{"NAO", "3", "00"}}) {
        ajusteBanco({{"IT_MA", "2"}, {"IT_PA", pa}, {"IT_DP", "7"}});
        c = escolhe(Itau);
        EXPECT_EQ(c.Multa_Campo, QStringLiteral("000000000000200"));
        EXPECT_EQ(c.Protesto_Codigo, QLatin1String(codigo)) << pa;
        EXPECT_EQ(c.Protesto_Dias, QLatin1String(dias)) << pa;
    }

    ajusteCarteira(2, {{"SANT_CTA", "13.000123-4"}, {"SANT_AG", "0123-4"}});
    c = escolhe(Santander, QStringLiteral("2"));
    // The point and the hyphen go and the digits are joined, check digit included. Conta_Final is
    // the last two of them, 34.
    EXPECT_EQ(c.Conta_Digitos, QStringLiteral("130001234"));
    EXPECT_EQ(c.Conta_Final, QStringLiteral("34"));
    // Santander's agency loses its check digit and its leading zero: 0123-4 becomes 123. Banco do
    // Brasil's agency text above keeps its digit.
    EXPECT_EQ(c.Agencia, 123);
    EXPECT_EQ(c.Carteira_Num, 2);

    // Sicredi, then Sicoob in the same context: Sicoob leaves Sicredi's day kind as it was.
    ajusteCarteira(1, {{"SC_MA", "2.5"}, {"SC_F_D_P", "DIAS CORRIDOS"}, {"SC_TIPOCLIENTE", "F"}, {"SC_CNPJ", "123.456.789-09"}});
    ajusteCarteira(1, {{"SICB_PA", "NEG"}, {"SICB_DP", "4"}, {"SICB_CD_BENEFICIARIO", "123456-7"}});
    // Clears the Santander fields, so that what the two loads below leave in the context comes
    // from them alone.
    c = ContextoBanco{};
    ASSERT_TRUE(carregaContextoBanco(c, *config, Sicredi, QStringLiteral("1")).isEmpty());
    // Four digits in hundredths: 2.5 becomes 0250.
    EXPECT_EQ(c.Multa_Campo, QStringLiteral("0250"));
    // A CPF has 11 digits and the field 14, so three zeros are put in front.
    EXPECT_EQ(c.Cnpj_Cedente, QStringLiteral("00012345678909"));
    ASSERT_TRUE(carregaContextoBanco(c, *config, Sicoob, QStringLiteral("1")).isEmpty());
    // A load does not reset the fields its bank has no setting for. Code that reuses a context
    // must expect leftovers from the previous bank, or start from an empty one.
    EXPECT_EQ(c.Forma_Protesto, QStringLiteral("DIAS CORRIDOS"));
    // NEG gives code 8, which the days 04 follow. The plain SIM and NAO of the same bank, in the
    // table test below, give 1 and 3.
    EXPECT_EQ(c.Protesto_Codigo + c.Protesto_Dias, QStringLiteral("804"));
    EXPECT_EQ(c.Banco_Selecionado, int(Sicoob));

    // A number setting that is not a number ends the choice, naming it; the context stays.
    for (const auto& [chave, valor] : {std::pair{"SC_DP", "1O"}, std::pair{"SC_MA", "2,5x"}, std::pair{"SC_CC", "-3"}}) {
        ajusteCarteira(1, {{"SC_PA", "SIM"}, {chave, valor}});
        const QString falha = carregaContextoBanco(c, *config, Sicredi, QStringLiteral("1"));
        EXPECT_TRUE(falha.contains(QLatin1String(chave))) << falha.toStdString();
        // The bank is still Sicoob from the last load that worked, so a failed choice cannot leave
        // a half-filled context behind.
        EXPECT_EQ(c.Banco_Selecionado, int(Sicoob));
        // Repaired before the next pass; otherwise the next failure could name this key instead of
        // its own.
        ajusteCarteira(1, {{chave, "1"}});
    }
    bool abriu = false;
    c = ContextoBanco{};
    ajusteCarteira(1, {{"SC_DP", "x"}});
    // The opening callback writes a remittance row, so it must run after the settings have been
    // read in full.
    EXPECT_FALSE(carregaContextoBanco(c, *config, Sicredi, QStringLiteral("1"), {}, [&](ContextoBanco&) { abriu = true; }).isEmpty());
    EXPECT_FALSE(abriu) << "no remittance opens for a choice that failed";
}

// The protest fields, distribution, acceptance and the assignor's kind of every bank, with
// protest asked (5 days) and not: one reading per bank, whatever bank was chosen before.
TEST_F(BoletosTest, TheProtestAndSharedFieldsOfEveryBankAsATable)
{
    // An empty place between bars in the expected text means that the bank leaves that field
    // unset. Caixa moves its days: with protest 05 and 000, without it 00 and 005. Banrisul writes
    // two blanks for no protest where the others write 00, and Sicredi's acceptance is S where the
    // others have A.
    struct Caso {
        int banco;
        const char* prefixo;
        // Tells whether the bank's settings are kept by wallet or once for the bank, and so which
        // helper saves them and whether a wallet is passed to the load.
        bool carteira;
        const char* pa; // the protest setting
        const char* esperado; // code|indicator|days|days in 3|distribution|acceptance|kind
    } casos[] = {
        {BancoDoBrasil, "BB_", false, "SIM", "2||05||2|A|"},
        {BancoDoBrasil, "BB_", false, "", "3||00||2|A|"},
        {Banrisul, "BAN_", false, "SIM", "09||05||08|A|"},
        {Banrisul, "BAN_", false, "", "23||  ||08|A|"},
        {Sicredi, "SC_", true, "SIM", "06||05||N|S|"},
        {Sicredi, "SC_", true, "", "00||00||N|S|"},
        {Bradesco, "BRD_", true, "SIM", "06||05||2|A|J"},
        {Bradesco, "BRD_", true, "", "00||00||2|A|J"},
        {Cressol, "CRS_", true, "SIM", "06||05||2|A|J"},
        {Cressol, "CRS_", true, "", "00||00||2|A|J"},
        {Sicoob, "SICB_", true, "SIM", "1||05||2|A|J"},
        {Sicoob, "SICB_", true, "NAO", "3||00||2|A|J"},
        {Caixa, "CEF_", true, "SIM", "1|2|05|000|2|A|"},
        {Caixa, "CEF_", true, "", "3|1|00|005|2|A|"},
        {HSBC, "HSBC_", true, "SIM", "77|2|05||2|A|"},
        {HSBC, "HSBC_", true, "", "00|1|00||2|A|"},
        {Santander, "SANT_", true, "SIM", "06|2|05||2|A|"},
        {Santander, "SANT_", true, "", "00|1|00||2|A|"},
    };
    for (const Caso& k : casos) {
        // The key names live in named strings because the helpers take plain pointers, which must
        // stay valid until the call has ended.
        const std::string pa = std::string(k.prefixo) + "PA", dp = std::string(k.prefixo) + "DP", at = std::string(k.prefixo) + "AT";
        if (k.carteira) ajusteCarteira(1, {{pa.c_str(), k.pa}, {dp.c_str(), "5"}, {at.c_str(), "SIM"}});
        else ajusteBanco({{pa.c_str(), k.pa}, {dp.c_str(), "5"}, {at.c_str(), "SIM"}});
        // A new context for each row: with a reused one, a field left unset by this bank would
        // show the previous bank's value and the empty places could not be checked.
        ContextoBanco c;
        ASSERT_TRUE(carregaContextoBanco(c, *config, k.banco, k.carteira ? QStringLiteral("1") : QString()).isEmpty()) << k.prefixo;
        const QString lido = QStringList{c.Protesto_Codigo, c.Protesto_Indicador, c.Protesto_Dias, c.Protesto_Dias3, c.Distribuicao, c.Aceite, c.Tipo_Cedente}
                                 .join(QLatin1Char('|'));
        EXPECT_EQ(lido, QLatin1String(k.esperado)) << k.prefixo << " PA=" << k.pa;
    }
}

TEST_F(BoletosTest, TheSlipRowsWithFeeLinesCodesAndARefusedDueDate)
{
    itauAtivo("2.50");
    // The protest line is asked for with zero days. The row below shows it empty, so asking for
    // the line is not enough without a number of days.
    ajusteBanco({{"IT_LIN1", "Não receber após 30 dias"}, {"IT_DP", "0"}, {"IT_PRINTPROTESTO", "SIM"}});
    // A third line as long as a setting holds is cut to its slip column.
    vk::test::DadosDoTeste dados{receber.get()};
    ASSERT_TRUE(config->Grava_Valor_Referencia(QStringLiteral("IT_LIN3"), QString(100, QLatin1Char('z'))).livre());
    // This setting was written outside an operation, so it needs its own commit.
    ASSERT_TRUE(receber->dtmReceberCommit());
    // The fourth instalment's due date lies before the first one the bar code's due-date factor
    // can express, so no valid code can be made for it. The other nine fall in January after the
    // issue day.
    for (int i = 1; i <= 10; ++i)
        parcela(1000 + i, QStringLiteral("T%1").arg(i), i, i == 4 ? QDate(1997, 10, 6) : QDate(2027, 1, i), 100.00_dec);
    const ContextoBanco c = escolhe(Itau);
    auto lista = SelecionarBoletos(*receber, Itau, 0, 0, {}, {});
    ASSERT_EQ(lista.size(), 10u);
    // Asked for without a customer or a sale, the titles come back unmarked, and the writer makes
    // slips for marked ones.
    for (auto& t : lista) t.SELECAO = true;
    const ResultadoEmissao r = GeraBoletos(contexto(), *config, c, lista, kHoje);
    ASSERT_TRUE(r.gravacao) << r.gravacao.motivo().toStdString();
    EXPECT_EQ(r.criados, 9);
    EXPECT_EQ(r.mensagens, QStringList{QStringLiteral("Boleto de: JOSE DA SILVA com data de vencimento inválida.")});
    // A title that got its slip leaves the list and a refused one stays, so the caller can show
    // the remainder and run it again.
    ASSERT_EQ(lista.size(), 1u);
    EXPECT_EQ(lista.front().NRO_PED, 1004);
    EXPECT_EQ(boletos(QStringLiteral("COUNT(*)")), QStringList{QStringLiteral("9")});

    // One row as the bank and the printing read it: fee, rates, lines, payer and codes.
    const QStringList linha = boletos(QStringLiteral("VALORBOLETO, VALORPAGO, NRO_BANCO, CHAVECONTACORRENTE, TIT_EXPORTADO, "
                                                     "BOLETOIMPRESSO, DESMONSTRATIVO, LIN_ADC4, LIN_ADC5, NOMESACADO, CNPJCPFSACADO, "
                                                     "ENDERECOSACADO, NRO_TIT, NRO_PAR"),
                                      QStringLiteral("CHAVEBOLETO = 1001"));
    // The fee is added to the value, 100.00 + 2.50 = 102.5, and stored by itself in VALORPAGO. The
    // two F marks say not exported and not yet printed, and the key after bank 341 is that of the
    // open remittance.
    EXPECT_EQ(linha, QStringList{QStringLiteral("102.5|2.5|341|%1|F|F|Não receber após 30 dias|Valor do boleto incluso R$ 2.50||"
                                                "JOSE DA SILVA|123.456.789-09|RUA DAS FLORES, 10|T1|1")
                                     .arg(c.Chave_Remessa)});
    // The codes are computed again from the same inputs. The amount passed is 102.50, so a row
    // whose codes had left out the fee would not match.
    const CodigosBoleto esperado = GerarNossoNumero(c, 1001, Itau, 102.50_dec, QDate(2027, 1, 1), kHoje);
    EXPECT_EQ(boletos(QStringLiteral("NOSSONUMERO, CODBARRAS, LINHADIGITAVEL"), QStringLiteral("CHAVEBOLETO = 1001")),
              QStringList{esperado.nossoNumero + QLatin1Char('|') + esperado.codBarras + QLatin1Char('|') + esperado.linhaDigitavel});
    // Checked against a written number, since the comparison above uses the code generator on both
    // sides: 102.50 stands in the bar code as 10250 cents filled to ten digits.
    EXPECT_EQ(esperado.codBarras.mid(9, 10), QStringLiteral("0000010250"));
    // The setting holds 100 characters and the slip column 80. The writer must cut the text
    // itself, or the insert would fail.
    EXPECT_EQ(boletos(QStringLiteral("CHAR_LENGTH(LIN_ADC1)"), QStringLiteral("CHAVEBOLETO = 1001")), QStringList{QStringLiteral("80")});

    // Unmarked, the row with that date still tells its due date.
    lista.front().SELECAO = false;
    const ResultadoEmissao r2 = GeraBoletos(contexto(), *config, c, lista, kHoje);
    EXPECT_EQ(r2.criados, 0);
    EXPECT_EQ(r2.mensagens, r.mensagens);

    // An instalment with a slip is never listed again.
    EXPECT_EQ(SelecionarBoletos(*receber, Itau, 0, 0, {}, {}).size(), 1u);
    // Naming the title directly does not bring it back either, so asking again cannot make a
    // second slip.
    auto deNovo = SelecionarBoletos(*receber, Itau, 50, 0, QStringLiteral("T1"), {});
    EXPECT_TRUE(deNovo.empty());
}

TEST_F(BoletosTest, RatesAndInstructionLinesOfBanrisulBancoDoBrasilAndAFeeOfZero)
{
    // The monthly rate is turned into a daily one: 3 / 30 = 0.1 per cent, which on 100.00 is R$
    // 0.10 a day. Protest and fee lines are asked for with no days and no fee saved, and both stay
    // empty.
    ajusteBanco({{"BAN_JA_MES", "3"}, {"BAN_PRINTJUROS", "SIM"}, {"BAN_AG", "100"}, {"BAN_CC", "1234567"}, {"BAN_DP", ""},
                 {"BAN_PRINTPROTESTO", "SIM"}, {"BAN_PRINTVLRBOL", "SIM"}});
    ajusteBanco({{"BB_JA", "0.99"}, {"BB_PRINTJUROS", "SIM"}, {"BB_CODCONVBANCO", "1234567"}, {"BB_NCARTEIRA", "17"}, {"BB_MA", "2"}, {"BB_PRINTMULTA", "SIM"},
                 {"BB_DP", "3"}, {"BB_PRINTPROTESTO", "SIM"}});
    parcela(2001, QStringLiteral("B1"), 1, QDate(2027, 1, 5), 100.00_dec);
    parcela(2002, QStringLiteral("B2"), 1, QDate(2027, 1, 5), 1234.50_dec);
    ContextoBanco ban = escolhe(Banrisul);
    auto lista = SelecionarBoletos(*receber, Banrisul, 50, 0, QStringLiteral("B1"), {});
    ASSERT_EQ(lista.size(), 1u);
    ASSERT_TRUE(GeraBoletos(contexto(), *config, ban, lista, kHoje).gravacao);
    EXPECT_EQ(boletos(QStringLiteral("PERCENTUALJUROS, LIN_ADC2, LIN_ADC4, LIN_ADC5")),
              QStringList{QStringLiteral("0.1|Após vencimento cobrar mora diaria de R$ 0.10||")});

    ContextoBanco bb = escolhe(BancoDoBrasil);
    lista = SelecionarBoletos(*receber, BancoDoBrasil, 50, 0, QStringLiteral("B2"), {});
    ASSERT_TRUE(GeraBoletos(contexto(), *config, bb, lista, kHoje).gravacao);
    // Banco do Brasil's interest line prints the rate as saved, by the month, where Banrisul's
    // gives an amount in reais. The value of 1234.50 therefore does not appear in its lines.
    EXPECT_EQ(boletos(QStringLiteral("LIN_ADC2, LIN_ADC3, LIN_ADC5"), QStringLiteral("CHAVEBOLETO = 2002")),
              QStringList{QStringLiteral("Juros de 0.99% ao mês após o Vencimento|Após vencimento cobrar multa de 2.00 %|"
                                         "Protestar no 3º dia util após o vencimento")});
    // The format is fixed: commas between thousands and a point before the cents, not the
    // Brazilian order.
    EXPECT_EQ(FormataValorBoleto(1234567.5_dec), QStringLiteral("1,234,567.50"));

    // The lines of the other banks' wordings.
    ContextoBanco ctx;
    ajusteCarteira(1, {{"BRD_PRINTJUROS", "SIM"}, {"BRD_PRINTMULTA", "SIM"}, {"BRD_DP", "5"}, {"BRD_PRINTPROTESTO", "SIM"}});
    ajusteCarteira(1, {{"HSBC_PRINTMULTA", "SIM"}, {"HSBC_DP", "5"}, {"HSBC_PRINTPROTESTO", "SIM"}});
    ajusteCarteira(1, {{"SC_DP", "5"}, {"SC_PRINTPROTESTO", "SIM"}, {"SC_PRINTJUROS", "SIM"}});
    // The instruction lines need just the bank and the wallet from the context, so these are set
    // by hand without a load.
    ctx.Carteira = QStringLiteral("1");
    // Each amount is charged on 100.00, where a percentage and its value in reais are the same
    // number: 0.5 prints as R$ 0.50. Protest lines take their days from the settings, so their
    // rate is 0. An interest rate of 0 and an unknown line name both give empty text.
    struct Linha {
        int banco;
        const char* linha;
        vk::Decimal taxa;
        const char* texto;
    } linhas[] = {
        {Bradesco, "JUROS", 0.5_dec, "Apos o vencimento cobrar juros de R$ 0.50 ao dia."},
        {Bradesco, "MULTA", 2_dec, "Após vencimento cobrar multa de  R$  2.00"},
        {Bradesco, "PROTESTO", 0_dec, "Protestar após 5 dias corridos do vencimento"},
        {HSBC, "MULTA", 2_dec, "Multa de  R$  2.00 após o vencimento"},
        {HSBC, "PROTESTO", 0_dec, "Protestar 5 dias úteis após o vencimento se não pago."},
        {Sicredi, "PROTESTO", 0_dec, "Protestar após 5 dias uteis do vencimento"},
        {Sicredi, "JUROS", 0.33_dec, "Após vencimento cobrar mora diaria de R$ 0.33"},
        {Sicredi, "JUROS", 0_dec, ""},
        {Sicredi, "OUTRA", 1_dec, ""},
    };
    for (const Linha& l : linhas) {
        ctx.Banco_Selecionado = l.banco;
        EXPECT_EQ(BuscaInstrucoesBoleto(ctx, *config, QLatin1String(l.linha), l.taxa, 100.00_dec), QString::fromUtf8(l.texto))
            << l.banco << " " << l.linha;
    }
}

TEST_F(BoletosTest, TheWindowsFiltersChooseTheInstalmentsUnmarked)
{
    // The second customer's instalment is issued in February and due in March, apart from the
    // others in both dates, so each filter has something to leave out.
    rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, TIPOCLI, CNPJ, ATIVO) VALUES (60, 'ACME LTDA', 'J', '12.345.678/0001-90', 'A')"));
    rec(QStringLiteral("INSERT INTO CONTASARECEBER (COD_CLI, NOM_CLI, NRO_TIT, NRO_PAR, DATA_EMI, DATA_VEN, VLR_PAR, VLR_SALDO, "
                       "COD_BARRAS) VALUES (60, 'ACME LTDA', 'A1', 1, '2026-02-10', '2026-03-10', 10, 10, 11)"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    parcela(12, QStringLiteral("J1"), 1, QDate(2026, 4, 10), 20.00_dec);
    parcela(13, QStringLiteral("J1"), 2, QDate(2026, 5, 10), 20.00_dec);
    // No customer or sale is passed, so the filters alone do the choosing; each title must come
    // back unmarked and already carrying the bank it was asked for.
    const auto chaves = [&](const FiltrosBoletos& f) {
        QList<int> c;
        for (const TituloBoleto& t : SelecionarBoletos(*receber, Itau, 0, 0, {}, {}, f)) {
            EXPECT_FALSE(t.SELECAO);
            EXPECT_EQ(t.nro_Banco, int(Itau));
            c << t.NRO_PED;
        }
        return c;
    };
    EXPECT_EQ(chaves({}), (QList<int>{11, 12, 13})); // by customer name: ACME first
    FiltrosBoletos f;
    // The range covers April: instalment 12 is due then, 11 in March and 13 in May.
    f.porVencimento = true;
    f.vencimentoDe = QDate(2026, 4, 1);
    f.vencimentoAte = QDate(2026, 4, 30);
    EXPECT_EQ(chaves(f), QList<int>{12});
    // Cleared before the next filter, so each one is tested by itself and not combined with the
    // last.
    f = {};
    f.porEmissao = true;
    f.emissaoDe = QDate(2026, 2, 1);
    f.emissaoAte = QDate(2026, 2, 28);
    // The other two were issued in January by the helper, so instalment 11 is the single one in
    // range.
    EXPECT_EQ(chaves(f), QList<int>{11});
    f = {};
    f.cliente = 50;
    EXPECT_EQ(chaves(f), (QList<int>{12, 13}));
    // A title number with an apostrophe is a value, never part of the statement.
    EXPECT_TRUE(SelecionarBoletos(*receber, Itau, 50, 0, QStringLiteral("J1' OR '1'='1"), {}).empty());
}

// The issue window's list: the titles of the invoices it is handed as no sale are offered
// marked and never chosen; the slip itself is refused by the writer (below), not by the list.
TEST_F(BoletosTest, TheListMarksTheTitlesOfInvoicesThatAreNoSale)
{
    itauAtivo();
    // Sale 77's NF-e was never authorised, 76's cancelled; 78's was; 79 is an order's title of that number.
    parcela(20, QStringLiteral("76"), 1, QDate(2027, 1, 10), 20.00_dec, {}, 76, QStringLiteral("NF"));
    // The sale number and the kind of operation are stored beside the title. The order's title
    // below has the same number 77 with another kind, so a match on the number alone would mark it
    // wrongly.
    parcela(21, QStringLiteral("77"), 1, QDate(2027, 1, 10), 30.00_dec, {}, 77, QStringLiteral("NF"));
    parcela(22, QStringLiteral("78"), 1, QDate(2027, 1, 10), 40.00_dec, {}, 78, QStringLiteral("NF"));
    parcela(23, QStringLiteral("OS.77"), 1, QDate(2027, 1, 10), 50.00_dec, {}, 77, QStringLiteral("OS"));
    FiltrosBoletos f;
    // Pending and void invoices arrive in separate lists, and each sets its own mark on the title.
    f.nfePendentes = {{77, 3600, 50}};
    f.nfeSemEfeito = {{76, 0, 50}};
    auto lista = SelecionarBoletos(*receber, Itau, 0, 0, {}, {}, f);
    QStringList marcas;
    for (const TituloBoleto& t : lista)
        marcas << QStringLiteral("%1:%2").arg(t.NRO_PED).arg(t.nfePendente ? "pendente" : t.nfeSemEfeito ? "sem efeito" : "venda");
    EXPECT_EQ(marcas, (QStringList{QStringLiteral("20:sem efeito"), QStringLiteral("21:pendente"), QStringLiteral("22:venda"),
                                   QStringLiteral("23:venda")}));
    // Asked for by its own sale, the title is still not chosen.
    const auto direto = SelecionarBoletos(*receber, Itau, 50, 77, {}, QStringLiteral("NF"), f);
    ASSERT_EQ(direto.size(), 1u);
    EXPECT_TRUE(direto.front().nfePendente);
    EXPECT_FALSE(direto.front().SELECAO);
}

TEST_F(BoletosTest, APartlyReceivedInstalmentIsChargedItsOpenBalance)
{
    itauAtivo();
    // Of a value of 100.00, 60.00 is still open. The list already carries the balance in VLR_PAR,
    // and with a fee of 0 the slip is written for exactly 60.
    parcela(3001, QStringLiteral("P1"), 1, QDate(2027, 2, 1), 100.00_dec, 60.00_dec);
    const ContextoBanco c = escolhe(Itau);
    auto lista = SelecionarBoletos(*receber, Itau, 50, 0, QStringLiteral("P1"), {});
    ASSERT_EQ(lista.size(), 1u);
    EXPECT_EQ(lista.front().VLR_PAR, 60.00_dec);
    ASSERT_TRUE(GeraBoletos(contexto(), *config, c, lista, kHoje).gravacao);
    EXPECT_EQ(boletos(QStringLiteral("VALORBOLETO")), QStringList{QStringLiteral("60")});
}

TEST_F(BoletosTest, CressolRangeOfTwoForFourInstalmentsAndARefusedCommit)
{
    // The range runs from 100 to 101, both included: two numbers for four instalments.
    ajusteCarteira(1, {{"CRS_ATIVO", "SIM"}, {"CRS_AG", "4321"}, {"CRS_CC", "7654321"}, {"CRS_NNATUAL", "100"}, {"CRS_NNFINAL", "101"}});
    for (int i = 1; i <= 4; ++i) parcela(5000 + i, QStringLiteral("C1"), i, QDate(2027, 3, i), 50.00_dec);
    const ContextoBanco c = escolhe(Cressol, QStringLiteral("1"));

    // A refused commit keeps nothing: no slip, no number spent, the instalments' keys as they were.
    preparaFalhaCommit(*receber);
    recusaCommits(*receber);
    auto lista = SelecionarBoletos(*receber, Cressol, 50, 0, QStringLiteral("C1"), {});
    ASSERT_EQ(lista.size(), 4u);
    ResultadoEmissao r = GeraBoletos(contexto(), *config, c, lista, kHoje);
    EXPECT_FALSE(r.gravacao);
    // The list is shortened after a successful commit, not as the rows are written; otherwise the
    // retry below would have nothing left to issue.
    EXPECT_EQ(lista.size(), 4u);
    aceitaCommits(*receber);
    EXPECT_EQ(boletos(QStringLiteral("COUNT(*)")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(config->Busca_Valor_Referencia_Carteira(QStringLiteral("1"), QStringLiteral("CRS_NNATUAL")), QStringLiteral("100"));
    EXPECT_EQ(rec(QStringLiteral("SELECT COUNT(*) FROM CONTASARECEBER WHERE COD_BARRAS BETWEEN 5001 AND 5004")).toInt(), 4);

    // The same list is run again, which works because the refused run left both it and the counter
    // untouched.
    r = GeraBoletos(contexto(), *config, c, lista, kHoje);
    ASSERT_TRUE(r.gravacao);
    EXPECT_EQ(r.criados, 2);
    EXPECT_EQ(r.mensagens, QStringList(2, QStringLiteral("A faixa de numeros de Boleto para a cressol ultrapassou o ultimo.")));
    // Cressol's slip key is the number drawn from the range, and the instalment's former key is
    // kept in COD_BAR_REC.
    EXPECT_EQ(boletos(QStringLiteral("CHAVEBOLETO, COD_BAR_REC, NRO_BANCO")),
              (QStringList{QStringLiteral("100|5001|2372"), QStringLiteral("101|5002|2372")}));
    // The counter holds the next number to give. At 102 it is past the end of 101, which is how a
    // used-up range is recognised.
    EXPECT_EQ(config->Busca_Valor_Referencia_Carteira(QStringLiteral("1"), QStringLiteral("CRS_NNATUAL")), QStringLiteral("102"));
    // An instalment that gets a slip takes the slip's number as its key, which ties the two rows
    // together. The two without a number keep 5003 and 5004.
    EXPECT_EQ(linhasEm(*receber, QStringLiteral("SELECT COD_BARRAS FROM CONTASARECEBER ORDER BY NRO_PAR")),
              (QStringList{QStringLiteral("100"), QStringLiteral("101"), QStringLiteral("5003"), QStringLiteral("5004")}));
    EXPECT_EQ(lista.size(), 2u);

    // A range number that is already another instalment's key is not given out.
    parcela(102, QStringLiteral("C2"), 1, QDate(2027, 3, 9), 10.00_dec);
    ajusteCarteira(1, {{"CRS_NNFINAL", "110"}});
    r = GeraBoletos(contexto(), *config, c, lista, kHoje);
    EXPECT_EQ(r.criados, 0);
    ASSERT_EQ(r.mensagens.size(), 2);
    EXPECT_TRUE(r.mensagens.front().contains(QLatin1String("CRS_NNATUAL"))) << r.mensagens.front().toStdString();
    // The counter does not skip over the number in use, so both titles meet the same obstacle and
    // each gets its message.
    EXPECT_EQ(config->Busca_Valor_Referencia_Carteira(QStringLiteral("1"), QStringLiteral("CRS_NNATUAL")), QStringLiteral("102"));
    EXPECT_EQ(boletos(QStringLiteral("COUNT(*)")), QStringList{QStringLiteral("2")});

    // A wallet without its range would give number 0, which reads as "no slip": refused.
    ajusteCarteira(2, {{"CRS_ATIVO", "SIM"}, {"CRS_AG", "4321"}, {"CRS_CC", "7654321"}});
    const ContextoBanco semFaixa = escolhe(Cressol, QStringLiteral("2"));
    r = GeraBoletos(contexto(), *config, semFaixa, lista, kHoje);
    // A fault of the wallet stops the run as a whole and is told in recusa, while a problem of a
    // single title goes into mensagens.
    EXPECT_TRUE(r.recusa.contains(QLatin1String("CRS_NNATUAL"))) << r.recusa.toStdString();
    EXPECT_EQ(r.criados, 0);
    EXPECT_EQ(lista.size(), 2u);
}

TEST_F(BoletosTest, TwoWorkstationsIssuingOneInstalmentAtOnceMakeOneSlip)
{
    itauAtivo();
    parcela(4001, QStringLiteral("W1"), 1, QDate(2027, 4, 1), 80.00_dec);
    const ContextoBanco c = escolhe(Itau);
    // A separate connection to the same database stands for the second machine. It has its own
    // settings object and context, so the two share nothing but the stored data.
    TdtmReceber receber2(*pathIB);
    receber2.dtmConectBanco(true);
    TfrmConfigBoletos config2(receber2);
    Contexto segunda;
    segunda.receber = &receber2;
    // Both lists are read before either run, so each still offers the instalment, as two open
    // windows would.
    auto lista1 = SelecionarBoletos(*receber, Itau, 50, 0, QStringLiteral("W1"), {});
    auto lista2 = SelecionarBoletos(receber2, Itau, 50, 0, QStringLiteral("W1"), {});
    ASSERT_EQ(lista1.size(), 1u);
    ASSERT_EQ(lista2.size(), 1u);
    {
        // The first workstation's run is inside an operation not yet committed; the second,
        // on another thread, runs now.
        Operacao emCurso(contexto());
        emCurso.receber();
        // The run joins the operation already open, so its slip stays uncommitted and its locks
        // held until that operation commits.
        ResultadoEmissao r1 = GeraBoletos(contexto(), *config, c, lista1, kHoje);
        EXPECT_EQ(r1.criados, 1);
        ResultadoEmissao r2;
        // The thread is joined while the first operation is still open. The second run therefore
        // has to give up at once on a locked row: if it waited for the first to commit, the join
        // would never return.
        std::thread outra([&] { r2 = GeraBoletos(segunda, config2, c, lista2, kHoje); });
        outra.join();
        EXPECT_EQ(r2.criados, 0);
        ASSERT_EQ(r2.mensagens.size(), 1);
        EXPECT_TRUE(r2.mensagens.front().contains(QStringLiteral("em uso em outra estação"))) << r2.mensagens.front().toStdString();
        // The refused title stays listed, since the first run might still be undone.
        EXPECT_EQ(lista2.size(), 1u);
        ASSERT_TRUE(emCurso.commit());
    }
    // The second tries again with the list it still shows: the slip is there now.
    ResultadoEmissao r2 = GeraBoletos(segunda, config2, c, lista2, kHoje);
    // Its list is out of date by now, so the writer has to look at the stored instalment again and
    // not trust the list.
    EXPECT_EQ(r2.criados, 0);
    EXPECT_EQ(boletos(QStringLiteral("COUNT(*)")), QStringList{QStringLiteral("1")});

    // Two workstations never draw one Cressol number: the counter is held for the run.
    ajusteCarteira(1, {{"CRS_ATIVO", "SIM"}, {"CRS_AG", "4321"}, {"CRS_CC", "7654321"}, {"CRS_NNATUAL", "10"}, {"CRS_NNFINAL", "99"}});
    // Two different instalments, so a lock on the instalment cannot explain the refusal. What the
    // runs compete for is the wallet's counter.
    parcela(4002, QStringLiteral("W2"), 1, QDate(2027, 4, 1), 80.00_dec);
    parcela(4003, QStringLiteral("W3"), 1, QDate(2027, 4, 1), 80.00_dec);
    const ContextoBanco crs = escolhe(Cressol, QStringLiteral("1"));
    auto a = SelecionarBoletos(*receber, Cressol, 50, 0, QStringLiteral("W2"), {});
    auto b = SelecionarBoletos(receber2, Cressol, 50, 0, QStringLiteral("W3"), {});
    {
        Operacao emCurso(contexto());
        emCurso.receber();
        EXPECT_EQ(GeraBoletos(contexto(), *config, crs, a, kHoje).criados, 1);
        ResultadoEmissao r;
        std::thread outra([&] { r = GeraBoletos(segunda, config2, crs, b, kHoje); });
        outra.join();
        EXPECT_EQ(r.criados, 0);
        EXPECT_TRUE(r.recusa.contains(QStringLiteral("Outra estação"))) << r.recusa.toStdString();
        ASSERT_TRUE(emCurso.commit());
    }
    // After the first run commits, the same list succeeds. It draws 11, following the 10 already
    // used, so nothing is repeated or skipped.
    EXPECT_EQ(GeraBoletos(segunda, config2, crs, b, kHoje).criados, 1);
    EXPECT_EQ(boletos(QStringLiteral("CHAVEBOLETO"), QStringLiteral("NRO_BANCO = 2372")),
              (QStringList{QStringLiteral("10"), QStringLiteral("11")}));
}

TEST_F(BoletosTest, RefusedRunsLeaveNothing)
{
    itauAtivo();
    parcela(6001, QStringLiteral("R1"), 1, QDate(2027, 5, 1), 80.00_dec);
    ContextoBanco c = escolhe(Itau);
    // Each preparation also repairs the setting the previous one broke, so the refusal can only
    // name its own key. The context was loaded while the settings were good, which shows that the
    // writer reads fee, interest and days again when it runs.
    struct Caso {
        std::function<void(ContextoBanco&)> prepara;
        const char* nomeado;
    } casos[] = {
        {[&](ContextoBanco&) { ajusteBanco({{"IT_VLRBOLETO", "dois"}}); }, "IT_VLRBOLETO"},
        {[&](ContextoBanco&) { ajusteBanco({{"IT_VLRBOLETO", "0"}, {"IT_JA", "abc"}}); }, "IT_JA"},
        {[&](ContextoBanco&) { ajusteBanco({{"IT_JA", ""}, {"IT_DP", "3 dias"}}); }, "IT_DP"},
        {[&](ContextoBanco& x) { ajusteBanco({{"IT_DP", ""}}); x.Chave_Remessa = 0; }, "remessa"},
    };
    for (const Caso& k : casos) {
        // A copy, so that the remittance key set to 0 in the last case does not alter the context
        // the others start from.
        ContextoBanco x = c;
        k.prepara(x);
        auto lista = SelecionarBoletos(*receber, Itau, 50, 0, QStringLiteral("R1"), {});
        const ResultadoEmissao r = GeraBoletos(contexto(), *config, x, lista, kHoje);
        EXPECT_TRUE(r.recusa.contains(QLatin1String(k.nomeado))) << r.recusa.toStdString();
        EXPECT_EQ(lista.size(), 1u);
    }
    // A slip whose codes are refused is told and leaves its instalment listed.
    ajusteBanco({{"IT_TIPO_CRT_SR", "10"}});
    // The context is loaded again to take up the shortened wallet type. Loading accepts it; it is
    // the making of the codes that refuses it, title by title.
    c = escolhe(Itau);
    auto lista = SelecionarBoletos(*receber, Itau, 50, 0, QStringLiteral("R1"), {});
    const ResultadoEmissao r = GeraBoletos(contexto(), *config, c, lista, kHoje);
    ASSERT_EQ(r.mensagens.size(), 1);
    EXPECT_TRUE(r.mensagens.front().contains(QLatin1String("IT_TIPO_CRT_SR")));
    EXPECT_EQ(lista.size(), 1u);
    EXPECT_EQ(boletos(QStringLiteral("COUNT(*)")), QStringList{QStringLiteral("0")});
}

// ---- The direct issue ----

class EmissaoDiretaTest : public BoletosTest {
protected:
    void SetUp() override
    {
        BoletosTest::SetUp();
        if (HasFatalFailure()) return;
        // The hooks are shared by the whole program and capture this fixture, so TearDown has to
        // clear them before the fixture is destroyed.
        ganchosEmissaoDireta().abreRemessa = [this](ContextoBanco& c) { abreRemessa(*receber, c); };
        ganchosEmissaoDireta().imprime = [this](const ImpressaoDireta& p) { impressos.push_back(p); };
    }
    void TearDown() override
    {
        ganchosEmissaoDireta() = {};
        BoletosTest::TearDown();
    }
    EmissaoDireta emite(const QString& titulo, const QString& modo, int numeroOp = 0, const QString& tipo = {})
    {
        return Emitir_Boleto_Direto(contexto(), 50, numeroOp, titulo, tipo, true, modo, kHoje);
    }
    // One entry for each printing request, in order, so a test can count them and see with which
    // bank, title and form they were made.
    std::vector<ImpressaoDireta> impressos;
    ScriptedDialogs dialogs;
};

TEST_F(EmissaoDiretaTest, OneActiveBankAsksAboutEMailOnlyForNula)
{
    itauAtivo();
    for (int i = 1; i <= 3; ++i) parcela(7000 + i, QStringLiteral("V%1").arg(i), 1, QDate(2027, 6, 1), 30.00_dec);
    // A single answer is scripted for three issues. Only the mode "nula" may ask; a question from
    // the other two would find no answer waiting.
    dialogs.expect(QStringLiteral("Enviar boletos por email ?")).click(QStringLiteral("Confirma"));
    EmissaoDireta e = emite(QStringLiteral("V1"), QStringLiteral("nula"));
    EXPECT_EQ(e.banco, int(Itau));
    EXPECT_EQ(e.modoSaida, 1);
    EXPECT_EQ(e.resultado.criados, 1);
    e = emite(QStringLiteral("V2"), QStringLiteral("EMAIL"));
    EXPECT_EQ(e.modoSaida, 1);
    e = emite(QStringLiteral("V3"), QStringLiteral("PRINT"));
    EXPECT_EQ(e.modoSaida, 0);
    // An issue by e-mail goes through the same hook as a printed one, so the three issues leave
    // three entries.
    ASSERT_EQ(impressos.size(), 3u);
    EXPECT_EQ(impressos[2].nro_tit, QStringLiteral("V3"));
    EXPECT_EQ(impressos[2].banco, int(Itau));
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(boletos(QStringLiteral("COUNT(*)")), QStringList{QStringLiteral("3")});
}

TEST_F(EmissaoDiretaTest, TheChooserListsTheWalletsAndItsCancelChoosesNoBank)
{
    // Two active wallets of one bank are enough to bring up the chooser; it chooses wallets, not
    // just banks.
    ajusteCarteira(1, {{"CEF_ATIVO", "SIM"}, {"CEF_NOME_CRT", "Loja"}, {"CEF_TIPO_CRT_SR", "CS"}, {"CEF_CC_FB", "1112223"}, {"CEF_CC", "445566"}});
    ajusteCarteira(2, {{"CEF_ATIVO", "SIM"}, {"CEF_NOME_CRT", "Filial"}, {"CEF_TIPO_CRT_SR", "CS"}, {"CEF_CC_FB", "1112223"}, {"CEF_CC", "445566"}});
    parcela(8001, QStringLiteral("K1"), 1, QDate(2027, 6, 1), 30.00_dec);
    QStringList itens;
    dialogs.inspect([&](QDialog& d) {
        // The cast is to a reference, so it throws if some other dialog appears instead of the
        // chooser.
        auto& s = dynamic_cast<TfrmBoletosSelect&>(d);
        for (int i = 0; i < s.edtBanco->count(); ++i) itens << s.edtBanco->item(i)->text();
        // The first row is already selected, so confirming without touching the list takes the
        // first wallet.
        EXPECT_EQ(s.edtBanco->currentRow(), 0);
        EXPECT_EQ(s.windowTitle(), QStringLiteral("Selecionar banco para emissão de boletos"));
    }).click(QStringLiteral("voltar"));
    // Scripted after the chooser, in the order the dialogs appear: going back leads to this
    // notice.
    dialogs.expect(QStringLiteral("Banco não selecionado")).click(QStringLiteral("Fechar"));
    EmissaoDireta e = emite(QStringLiteral("K1"), QStringLiteral("PDF"));
    EXPECT_EQ(itens, (QStringList{QStringLiteral("104-01 - CEF - 1 - Loja"), QStringLiteral("104-02 - CEF - 2 - Filial")}));
    EXPECT_EQ(e.banco, 0);
    EXPECT_TRUE(impressos.empty());
    EXPECT_EQ(boletos(QStringLiteral("COUNT(*)")), QStringList{QStringLiteral("0")});

    // The second wallet, by e-mail: a "PDF" request becomes an e-mail by the check box.
    dialogs.inspect([](QDialog& d) {
        auto& s = dynamic_cast<TfrmBoletosSelect&>(d);
        s.edtBanco->setCurrentRow(1);
        s.chkEmail->setChecked(true);
    }).click(QStringLiteral("Confirmar"));
    e = emite(QStringLiteral("K1"), QStringLiteral("PDF"));
    EXPECT_EQ(e.banco, int(Caixa));
    // The chooser gives the wallet in two digits, as its captions show it, while the remittance
    // row below stores the plain number 2.
    EXPECT_EQ(e.carteira, QStringLiteral("02"));
    EXPECT_EQ(e.modoSaida, 1);
    ASSERT_EQ(impressos.size(), 1u);
    EXPECT_FALSE(impressos[0].pdf);
    EXPECT_EQ(boletos(QStringLiteral("NRO_BANCO")), QStringList{QStringLiteral("104")});
    // The slip row points to its wallet through the remittance key, so the join is what shows that
    // the second wallet was really used.
    EXPECT_EQ(linhasEm(*receber, QStringLiteral("SELECT E.COD_CARTEIRA FROM BOLETOS B JOIN EXPORTACAO E ON "
                                                "E.CHAVECONTACORRENTE = B.CHAVECONTACORRENTE")),
              QStringList{QStringLiteral("2")});
}

TEST_F(EmissaoDiretaTest, ASaleWithSlipsKeepsItsBankAndWalletAndASecondIssueMakesNone)
{
    itauAtivo();
    // Two banks are active, so a new sale would bring up the chooser. No dialog is scripted here,
    // because the existing slip must decide.
    ajusteCarteira(2, {{"SANT_ATIVO", "SIM"}, {"SANT_CC", "7654321"}});
    // The sale's first instalment already has a Santander wallet-2 slip.
    parcela(9001, QString(), 1, QDate(2027, 7, 1), 40.00_dec, {}, 77, QStringLiteral("NF"));
    ContextoBanco sant = escolhe(Santander, QStringLiteral("2"));
    auto lista = SelecionarBoletos(*receber, Santander, 50, 77, {}, QStringLiteral("NF"));
    ASSERT_EQ(lista.size(), 1u);
    ASSERT_TRUE(GeraBoletos(contexto(), *config, sant, lista, kHoje).gravacao);
    // The title number is filled in after the slip was made, so the direct issue has to find it
    // through the sale. The table holds a single row at this point, which is why no condition is
    // needed.
    rec(QStringLiteral("UPDATE CONTASARECEBER SET NRO_TIT = 'N77'"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    parcela(9002, QStringLiteral("N77"), 2, QDate(2027, 8, 1), 40.00_dec, {}, 77, QStringLiteral("NF"));
    parcela(9003, QStringLiteral("N77"), 3, QDate(2027, 9, 1), 40.00_dec, {}, 77, QStringLiteral("NF"));

    // Without a title number: taken from the sale; no chooser although Itaú is active too.
    EmissaoDireta e = emite(QString(), QStringLiteral("PRINT"), 77, QStringLiteral("NF"));
    EXPECT_EQ(e.banco, int(Santander));
    EXPECT_EQ(e.carteira, QStringLiteral("2"));
    EXPECT_EQ(e.nro_tit, QStringLiteral("N77"));
    // The first instalment keeps its slip and the two added later get theirs, three in all.
    EXPECT_EQ(e.resultado.criados, 2);
    EXPECT_EQ(boletos(QStringLiteral("NRO_BANCO")), QStringList(3, QStringLiteral("33")));
    ASSERT_EQ(impressos.size(), 1u);
    EXPECT_EQ(impressos[0].nro_tit, QStringLiteral("N77"));

    e = emite(QString(), QStringLiteral("PRINT"), 77, QStringLiteral("NF"));
    EXPECT_EQ(e.resultado.criados, 0);
    EXPECT_EQ(e.banco, int(Santander));
    // With nothing left to create, the direct issue still asks for printing, so a repeated call
    // serves to print existing slips again.
    EXPECT_EQ(impressos.size(), 2u);
    EXPECT_EQ(boletos(QStringLiteral("COUNT(*)")), QStringList{QStringLiteral("3")});
}

// ---- Titles of invoices that are no sale ----

// The invoices of customer 50 and their emitter rows, each with one open instalment of its own.
class NotasSemVendaTest : public EmissaoDiretaTest {
protected:
    struct Nota {
        int venda, numero;
        const char* impressa; // NOTA_IMP
        const char* servico;  // E_NFSE
        int status, resultado; // the emitter's row; status -1: none
        const char* motivo;    // what the refusal names; empty: a sale, it gets its slip
    };
    // Status and result have to be read together. Status 1 with result 204 is not authorised but
    // with 110 is denied; status 6 with 135 is cancelled but with 302 is denied. Service invoices
    // have no emitter row, so NOTA_IMP alone separates 80 from 81.
    static inline const Nota kNotas[] = {
        {71, 501, "F", "F", 1, 204, "NF-e 501 (venda 71), não autorizada"},  // rejected
        {72, 502, "T", "F", 6, 135, "NF-e 502 (venda 72), cancelada"},
        {73, 503, "T", "F", 1, 110, "NF-e 503 (venda 73), com uso denegado"},
        {74, 504, "T", "F", 6, 302, "NF-e 504 (venda 74), com uso denegado"},
        {75, 0, "F", "F", -1, 0, "NF-e da venda 75, não autorizada"},        // saved, never numbered
        {80, 0, "F", "T", -1, 0, "nota de serviço da venda 80, não enviada"},
        {76, 506, "T", "F", 4, 100, ""},                                    // authorised
        {81, 0, "T", "T", -1, 0, ""},                                       // service invoice sent
    };
    void notas()
    {
        // Three connections take part and each commits for itself: the emitter's row here, the
        // instalment inside parcela, and the invoices once after the loop. A fatal assertion
        // leaves this helper alone, so the tests check for one after calling it.
        for (const Nota& n : kNotas) {
            sql(QStringLiteral("INSERT INTO NOTA_FISCAL (NRO_VEN, INTEGRADOR, COD_CLI, TIPO_NOTA, DATA_EMI, VLR_TOTAL, NRO_NOTA, SERIE_NFE, "
                               "NOTA_IMP, TIPO_IMP_NOTA, E_NFSE) VALUES (:v, 0, 50, 'S', CURRENT_DATE, 30, :n, 1, :i, '0', :s)"),
                {{QStringLiteral("v"), n.venda}, {QStringLiteral("n"), n.numero}, {QStringLiteral("i"), QLatin1String(n.impressa)},
                 {QStringLiteral("s"), QLatin1String(n.servico)}});
            // Invoices with status -1 get no emitter row, which is a case the writer has to
            // recognise too.
            if (n.status >= 0) {
                nfe->dtmConectBanco(true);
                vk::db::Query q(nfe->dtbNFE, QStringLiteral("INSERT INTO DANFENFE (NRO_NOTA, SERIE_NOTA, MODELO_NF, STATUS_NFE, RESULTADO, COD_FILIAL) "
                                                            "VALUES (:n, '1', 55, :s, :r, 1)"),
                                {{QStringLiteral("n"), n.numero}, {QStringLiteral("s"), n.status}, {QStringLiteral("r"), n.resultado}}, &nfe->ibtNFE);
                q.ExecSQL();
                ASSERT_TRUE(nfe->dtmNFECommit());
            }
            // Keys are 6000 plus the sale number, so sale 71 has instalment 6071, and the title's
            // text is the sale number itself.
            parcela(6000 + n.venda, QString::number(n.venda), 1, QDate(2027, 3, 1), 30.00_dec, {}, n.venda, QStringLiteral("NF"));
        }
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    static QString recusa(const Nota& n)
    {
        // The whole message is compared, so a change of wording in the writer has to be made here
        // as well.
        return QStringLiteral("Boleto não gerado para o título %1 de JOSE DA SILVA: é da %2. Só se emite boleto de nota autorizada.")
            .arg(n.venda)
            .arg(QString::fromUtf8(n.motivo));
    }
};

// The direct issue of each invoice's titles (the invoice list's slip button and the offer after
// an issue call it so): the writer itself refuses the title of an invoice that is no sale,
// naming it, and prints nothing; the authorised invoice and the sent service invoice get theirs.
TEST_F(NotasSemVendaTest, TheDirectIssueRefusesTheTitleOfAnInvoiceThatIsNoSale)
{
    itauAtivo();
    ajuste(QStringLiteral("edtModeloNota"), QStringLiteral("7"));
    notas();
    ASSERT_FALSE(HasFatalFailure());
    for (const Nota& n : kNotas) {
        SCOPED_TRACE(n.venda);
        // The hook's list grows over the whole loop, so each pass compares with the size it
        // started from.
        const size_t antes = impressos.size();
        // A notice is scripted for refused invoices alone. The check after the issue that none is
        // pending shows that the notice appeared in this very pass.
        if (*n.motivo) dialogs.expect(recusa(n)).click(QStringLiteral("Fechar"));
        const EmissaoDireta e = emite(QString(), QStringLiteral("PRINT"), n.venda, QStringLiteral("NF"));
        EXPECT_EQ(dialogs.pending(), 0);
        EXPECT_EQ(e.resultado.criados, *n.motivo ? 0 : 1);
        EXPECT_EQ(impressos.size(), antes + (*n.motivo ? 0 : 1));
    }
    EXPECT_EQ(boletos(QStringLiteral("NRO_TIT")), (QStringList{QStringLiteral("76"), QStringLiteral("81")}));
    // The join goes by key, so it also shows that each slip is tied to the instalment of its own
    // sale.
    EXPECT_EQ(linhasEm(*receber, QStringLiteral("SELECT r.NRO_TIT FROM CONTASARECEBER r JOIN BOLETOS b ON b.CHAVEBOLETO = r.COD_BARRAS "
                                                "ORDER BY r.NRO_TIT")),
              (QStringList{QStringLiteral("76"), QStringLiteral("81")}));
}

// A run of the writer over a list marked by hand: the refused titles are told once each, stay
// listed, and the others are written in the same run.
TEST_F(NotasSemVendaTest, AMarkedListGetsSlipsOnlyForTheSales)
{
    itauAtivo();
    ajuste(QStringLiteral("edtModeloNota"), QStringLiteral("7"));
    notas();
    ASSERT_FALSE(HasFatalFailure());
    const ContextoBanco c = escolhe(Itau);
    // No invoice lists are passed as filters, so the titles come without marks. The refusal has to
    // come from the writer's own look at the invoices.
    auto lista = SelecionarBoletos(*receber, Itau, 0, 0, {}, {});
    ASSERT_EQ(lista.size(), std::size(kNotas));
    for (TituloBoleto& t : lista) t.SELECAO = true;
    const ResultadoEmissao r = GeraBoletos(contexto(), *config, c, lista, kHoje);
    ASSERT_TRUE(r.gravacao) << r.gravacao.motivo().toStdString();
    // Two slips and six refusals account for the eight invoices: one bad title does not stop the
    // run for the others.
    EXPECT_EQ(r.criados, 2);
    EXPECT_EQ(r.semVenda, 6);
    QStringList esperadas;
    for (const Nota& n : kNotas)
        if (*n.motivo) esperadas << recusa(n);
    // Both lists are sorted because the order in which the titles are told is not part of what is
    // tested; the comparison still catches a missing or repeated message.
    QStringList mensagens = r.mensagens;
    mensagens.sort();
    esperadas.sort();
    EXPECT_EQ(mensagens, esperadas);
    EXPECT_EQ(lista.size(), 6u);
    EXPECT_EQ(boletos(QStringLiteral("NRO_TIT")), (QStringList{QStringLiteral("76"), QStringLiteral("81")}));
}

// An installation that issues no NF-e (the printed invoice model) gives every title its slip, as before.
TEST_F(NotasSemVendaTest, WithoutNfeEveryTitleGetsItsSlip)
{
    itauAtivo();
    // The same invoices as in the tests above; this setting alone turns the check off.
    ajuste(QStringLiteral("edtModeloNota"), QStringLiteral("1"));
    notas();
    ASSERT_FALSE(HasFatalFailure());
    for (const Nota& n : kNotas) EXPECT_EQ(emite(QString(), QStringLiteral("PRINT"), n.venda, QStringLiteral("NF")).resultado.criados, 1) << n.venda;
    // Nothing was scripted, so the eight issues have to go through without a notice or a question.
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(boletos(QStringLiteral("COUNT(*)")), QStringList{QString::number(std::size(kNotas))});
}
