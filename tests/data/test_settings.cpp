// The key/value settings store of the main database and the management database's settings.
#include <tests/support/DbFixture.h>
#include <tests/support/DadosDoTeste.h>

#include <data/ConfigGeral.h>
#include <data/ConfigRegrasVendas.h>
#include <data/dtmAplicativo.h>
#include <data/dtmGerencia.h>
#include <platform/db/Query.h>

namespace {

// Fixture for the settings tests. Each test writes and reads through config (main database) or
// gerencia (management database), and rows() looks at the table beneath config. That second view
// is needed because a missing key and a key saved empty both read as an empty string, so only the
// row count tells them apart.
class SettingsTest : public vk::test::DataModulesFixture {
protected:
    // Counts the stored rows of one key, including saves not yet committed. The key is bound as
    // given, so callers must pass the stored form: upper case, and no longer than the 20
    // characters of CAMPO_REF.
    int rows(const QString& key)
    {
        vk::db::Query q(aplicativo->mainDb);
        q.setSql(QStringLiteral("SELECT COUNT(*) FROM CONFIG_GERAL WHERE CAMPO_REF = :k"));
        q.setParam(QStringLiteral("k"), key);
        q.Open();
        return q.Fields(0).AsInteger();
    }
};

TEST_F(SettingsTest, MissingKeysReadEmptyExceptTheFiveDefaultsWhichAreCreated)
{
    EXPECT_EQ(config->Busca_Valor_Referencia(QStringLiteral("edtNuncaGravado")), QString());
    // Reading an unknown key must not leave a row behind; the default keys below are the
    // exception, where the read itself inserts the row.
    EXPECT_EQ(rows(QStringLiteral("EDTNUNCAGRAVADO")), 0);
    EXPECT_EQ(config->Busca_Valor_Referencia(QStringLiteral("chkLib_Lanc_Cx_Geral")), QStringLiteral("SIM"));
    EXPECT_EQ(rows(QStringLiteral("CHKLIB_LANC_CX_GERAL")), 1);
    // The mixed case is deliberate: whichever way the key is written, the read creates one row
    // under its upper-case name, holding "0".
    for (const char* key : {"pc_Rec_Din", "PC_PAG_DIN", "pc_ven_din", "PC_FECHAM_DIN"}) {
        EXPECT_EQ(config->Busca_Valor_Referencia(QLatin1String(key)), QStringLiteral("0")) << key;
        EXPECT_EQ(rows(QString::fromLatin1(key).toUpper()), 1) << key;
    }
    // Read again: still one row each.
    config->Busca_Valor_Referencia(QStringLiteral("CHKLIB_LANC_CX_GERAL"));
    EXPECT_EQ(rows(QStringLiteral("CHKLIB_LANC_CX_GERAL")), 1);
}

TEST_F(SettingsTest, KeysAreUpperCasedAndValuesCut)
{
    config->Grava_Valor_Referencia(QStringLiteral("chkEstoque"), QStringLiteral("SIM"));
    EXPECT_EQ(config->Busca_Valor_Referencia(QStringLiteral("CHKESTOQUE")), QStringLiteral("SIM"));
    EXPECT_TRUE(config->BuscaSimNao(QStringLiteral("chkEstoque")));
    // 60 characters go in and the first 50 come back: a plain save cuts the value without
    // reporting an error.
    config->Grava_Valor_Referencia(QStringLiteral("edtTexto"), QString(60, QLatin1Char('a')));
    EXPECT_EQ(config->Busca_Valor_Referencia(QStringLiteral("edtTexto")), QString(50, QLatin1Char('a')));
    // The save cuts this 30-letter key to its first 20, so the value is found under the shortened
    // name. Reads do not cut the key, as KeysLongerThanTheColumnReadAsMissing shows.
    config->Grava_Valor_Referencia(QStringLiteral("edtNomeMuitoLongoDeMaisDeVinte"), QStringLiteral("x"));
    EXPECT_EQ(config->Busca_Valor_Referencia(QStringLiteral("edtNomeMuitoLongoDeM")), QStringLiteral("x"));
}

TEST_F(SettingsTest, EverySaveStoresTheValueAsTyped)
{
    // The first save of a key and the later ones store the same text: commas, quotes, "@".
    const QString casos[] = {QStringLiteral("a@x.com, b@y.com"), QStringLiteral("1,5"), QStringLiteral("D'Avila \"SA\"")};
    int n = 0;
    for (const QString& valor : casos) {
        // A new key for each value (edtValor1, edtValor2, edtValor3) makes pass 0 create the row
        // and pass 1 update it, so both ways of writing are tried with the same text.
        const QString chave = QStringLiteral("edtValor%1").arg(++n);
        for (int vez = 0; vez < 2; ++vez) {
            config->Grava_Valor_Referencia(chave, valor);
            EXPECT_EQ(config->Busca_Valor_Referencia(chave), valor) << chave.toStdString() << " save " << vez;
            EXPECT_EQ(rows(chave.toUpper()), 1);
        }
    }
    // An empty value is stored as a row of its own and is not treated as a removal of the key.
    config->Grava_Valor_Referencia(QStringLiteral("edtVazio"), QString());
    EXPECT_EQ(rows(QStringLiteral("EDTVAZIO")), 1);
    EXPECT_EQ(config->Busca_Valor_Referencia(QStringLiteral("edtVazio")), QString());
}

TEST_F(SettingsTest, SavesBelongToTheWorkingTransactionUntilItsCommit)
{
    for (const char* chave : {"edtUm", "edtDois", "memoTres"}) config->Grava_Valor_Referencia(QLatin1String(chave), QStringLiteral("x"));
    // None of the three saves was committed, so the rollback drops them together and the read
    // below finds nothing.
    aplicativo->dtmRollback();
    EXPECT_EQ(config->Busca_Valor_Referencia(QStringLiteral("edtUm")), QString());
    config->Grava_Valor_Referencia(QStringLiteral("edtUm"), QStringLiteral("y"));
    config->Grava_Valor_ReferenciaMemo(QStringLiteral("memoTres"), QStringLiteral("z"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    // A rollback after the commit has nothing left to undo. If either save were still pending, it
    // would be lost here and the reads below would fail.
    aplicativo->dtmRollback();
    EXPECT_EQ(config->Busca_Valor_Referencia(QStringLiteral("edtUm")), QStringLiteral("y"));
    EXPECT_EQ(config->Busca_Valor_ReferenciaMemo(QStringLiteral("memoTres")), QStringLiteral("z"));
}

TEST_F(SettingsTest, KeysLongerThanTheColumnReadAsMissing)
{
    // 28 letters. A read with a key wider than the column answers as for a missing key, and
    // BuscaNumero turns that empty answer into 0.
    const QString longa = QStringLiteral("edtChaveComMaisDeVinteLetras"); // CAMPO_REF holds 20
    EXPECT_EQ(config->Busca_Valor_Referencia(longa), QString());
    EXPECT_EQ(config->Busca_Valor_ReferenciaMemo(longa), QString());
    EXPECT_EQ(config->BuscaNumero(longa), 0.0);
    EXPECT_EQ(gerencia->Busca_Valor_Referencia(QString(31, QLatin1Char('K'))), QString()); // the management's holds 30
    // The connection goes on working.
    config->Grava_Valor_Referencia(QStringLiteral("edtCurta"), QStringLiteral("ok"));
    EXPECT_EQ(config->Busca_Valor_Referencia(QStringLiteral("edtCurta")), QStringLiteral("ok"));
}

TEST_F(SettingsTest, NumbersReadAsZeroWhenEmptyOrNotNumbers)
{
    EXPECT_EQ(config->BuscaNumero(QStringLiteral("edtNada")), 0.0);
    // The stored form uses a decimal point. Text that is no number gives 0 without an error, so a
    // caller cannot tell "abc" from a real zero.
    config->Grava_Valor_Referencia(QStringLiteral("edtNum"), QStringLiteral("2.75"));
    EXPECT_EQ(config->BuscaNumero(QStringLiteral("edtNum")), 2.75);
    config->Grava_Valor_Referencia(QStringLiteral("edtNum"), QStringLiteral("abc"));
    EXPECT_EQ(config->BuscaNumero(QStringLiteral("edtNum")), 0.0);
}

// An amount setting is read and stored exactly: every digit typed, in the program's form.
TEST_F(SettingsTest, AmountsAreReadAndStoredExactly)
{
    EXPECT_EQ(config->BuscaValor(QStringLiteral("edtNada")), 0);
    // "2,5" reads as 0 because the comma is not the stored form; typed amounts must go through
    // numeroGravado before they are saved.
    for (const char* lido : {"abc", "-5", "2,5"}) { // read as BuscaNumero reads them: no number
        config->Grava_Valor_Referencia(QStringLiteral("edtValor"), QLatin1String(lido));
        EXPECT_EQ(config->BuscaValor(QStringLiteral("edtValor")), 0) << lido;
        EXPECT_EQ(config->BuscaNumero(QStringLiteral("edtValor")), 0.0) << lido;
    }
    // 13 digits before the comma and 4 after it. A double is exact to about 15 digits, so the
    // comparison is made on vk::Decimal and on the text.
    const QString gravado = vk::config::regras::numeroGravado(QStringLiteral("1234567890123,4567"));
    EXPECT_EQ(gravado, QStringLiteral("1234567890123.4567")); // 17 digits, none lost
    config->Grava_Valor_Referencia(QStringLiteral("edtValor"), gravado);
    EXPECT_EQ(config->BuscaValor(QStringLiteral("edtValor")), vk::Decimal::parse(gravado));
    EXPECT_EQ(vk::config::regras::numeroMostrado(gravado), gravado);
    EXPECT_EQ(vk::config::regras::numeroGravado(QStringLiteral("0,00")), QString()); // zero is stored empty
    // Zeros at the end of the decimals are dropped, so "0.10" is stored as "0.1".
    EXPECT_EQ(vk::config::regras::numeroGravado(QStringLiteral("0.10")), QStringLiteral("0.1"));
}

TEST_F(SettingsTest, TextsOfUpTo100CharactersGoUnderTwoKeys)
{
    // 11 + 80 = 91 characters: the first key takes 50 and the second the remaining 41.
    // BuscaTextoDuasChaves joins them again in that order.
    const QString path = QStringLiteral("C:\\Backups\\") + QString(80, QLatin1Char('p'));
    config->GravaTextoDuasChaves(QStringLiteral("edtPathBackup1"), QStringLiteral("edtPathBackup2"), path);
    EXPECT_EQ(config->Busca_Valor_Referencia(QStringLiteral("edtPathBackup1")), path.left(50));
    EXPECT_EQ(config->BuscaTextoDuasChaves(QStringLiteral("edtPathBackup1"), QStringLiteral("edtPathBackup2")), path);
}

TEST_F(SettingsTest, MemoKeepsLinesAndCharactersOnEverySave)
{
    const QString memo = QStringLiteral("linha 1, com virgula\r\nlinha 'dois'");
    for (int vez = 0; vez < 2; ++vez) { // the first save as the later ones
        config->Grava_Valor_ReferenciaMemo(QStringLiteral("memoImpressoras"), memo);
        EXPECT_EQ(config->Busca_Valor_ReferenciaMemo(QStringLiteral("memoImpressoras")), memo) << "save " << vez;
    }
    // Memo values live in CONFIG_GERAL too, so rows() counts them, and the second save must update
    // the row.
    EXPECT_EQ(rows(QStringLiteral("MEMOIMPRESSORAS")), 1);
    EXPECT_EQ(config->Busca_Valor_ReferenciaMemo(QStringLiteral("memoNada")), QString());
}

TEST_F(SettingsTest, QuickAccessValueIsReadOnceAndCleared)
{
    // The last argument chooses the action: "Salvar" keeps the value, "Buscar_Zerar" returns it as
    // a number and resets it, so a second read gives 0.
    config->Busca_Acesso_direto(QStringLiteral("acs_clientes"), QStringLiteral("123"), QStringLiteral("Salvar"));
    EXPECT_EQ(config->Busca_Acesso_direto(QStringLiteral("acs_clientes"), QStringLiteral("0"), QStringLiteral("Buscar_Zerar")), 123);
    EXPECT_EQ(config->Busca_Acesso_direto(QStringLiteral("acs_clientes"), QStringLiteral("0"), QStringLiteral("Buscar_Zerar")), 0);

    // Saved under the window's name only: found whatever the case of MenuAtual.
    vk::test::DadosDoTeste dados{aplicativo.get()};
    config->Valor_Click_menu(QStringLiteral("salvar"), QStringLiteral("frmvendas.acs_clientes"), QStringLiteral("77"));
    config->MenuAtual = QStringLiteral("FrmVendas");
    // The name looked up is MenuAtual and the field joined by a dot, compared without regard to
    // case: "FrmVendas" finds what was saved under "frmvendas.acs_clientes". The read also resets
    // it, which Valor_Click_menu then sees as "0".
    EXPECT_EQ(config->Busca_Acesso_direto(QStringLiteral("acs_clientes"), QStringLiteral("0"), QStringLiteral("Buscar_Zerar")), 77);
    EXPECT_EQ(config->Valor_Click_menu(QStringLiteral("buscar"), QStringLiteral("frmvendas.acs_clientes"), QString()),
              QStringLiteral("0"));
}

TEST_F(SettingsTest, SupervisorPasswordsAreStoredEncipheredAndReadBack)
{
    const QString stored = config->Trata_senha(QStringLiteral("segredo123"), QStringLiteral("E"));
    EXPECT_FALSE(stored.contains(QStringLiteral("segredo")));
    // The enciphered text must fit the 50 characters a plain save keeps; a cut one could not be
    // deciphered back into the password.
    EXPECT_LE(stored.size(), 50);
    config->Grava_Valor_Referencia(QStringLiteral("edtSenhaDesconto"), stored);
    const QString back = config->Busca_Valor_Referencia(QStringLiteral("edtSenhaDesconto"));
    EXPECT_EQ(config->Trata_senha(back, QStringLiteral("D")), QStringLiteral("segredo123"));
    // Something that was not enciphered by the program never deciphers into a password.
    EXPECT_EQ(config->Trata_senha(QStringLiteral("segredo123"), QStringLiteral("D")), QString());
    // A mode other than "E" or "D", here "Q", gives an empty result.
    EXPECT_EQ(config->Trata_senha(QStringLiteral("x"), QStringLiteral("Q")), QString());
}

TEST_F(SettingsTest, ManagementSettingsAreSharedByAllCompanies)
{
    gerencia->Grava_Valor_Referencia(QStringLiteral("edtEmail_smtp"), QStringLiteral("smtp.loja.com.br"));
    // The second save replaces the first, and the read below finds it under the upper-case key.
    gerencia->Grava_Valor_Referencia(QStringLiteral("edtEmail_smtp"), QStringLiteral("smtp2.loja.com.br"));
    EXPECT_EQ(gerencia->Busca_Valor_Referencia(QStringLiteral("EDTEMAIL_SMTP")), QStringLiteral("smtp2.loja.com.br"));
    // Values here are cut at 100 characters, twice the 50 of the main database's plain save.
    gerencia->Grava_Valor_Referencia(QStringLiteral("edtLongo"), QString(120, QLatin1Char('z')));
    EXPECT_EQ(gerencia->Busca_Valor_Referencia(QStringLiteral("edtLongo")).size(), 100);
    EXPECT_EQ(gerencia->Busca_Valor_Referencia(QStringLiteral("nada")), QString());
    EXPECT_TRUE(gerencia->dtmGerenciaCommit());
}

} // namespace
