// The bank settings window ("Configuração de boletos bancários") on the test's receivables
// database, offscreen: the first opening on an empty table, a first wallet, the tool bar per
// page, Banco do Brasil's rate, Santander's acceptance, Cressol's layout, a wallet deleted and its
// number given again, and the codes it refuses before writing.
#include "finance/slips/frmConfigBoletos.h"
#include <tests/support/DadosDoTeste.h>
#include "finance/slips/rules/ConfigBoletos.h"

#include "tests/core/FuncoesFixture.h"
#include "data/SqlDireto.h"
#include "tests/support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

using namespace vk::test;

namespace {

// Each test opens its own TfrmConfigBoletosJanela and drives it by calling its handlers directly.
// cfg reads and writes the same receivables database apart from the window, so an assertion
// through cfg checks what was stored, while one through the window checks what is shown.
class ConfigBoletosJanelaTest : public FuncoesFixture {
protected:
    void SetUp() override
    {
        FuncoesFixture::SetUp();
        // A fatal ASSERT in the base class leaves only the base's own SetUp. Without this check
        // the lines below would go on with a receber that may not have been set up.
        if (HasFatalFailure()) return;
        receber->dtmConectBanco(true);
        cfg = std::make_unique<TfrmConfigBoletos>(*receber);
    }
    void TearDown() override
    {
        // cfg was built on *receber, so it is released before the base fixture takes its databases
        // down.
        cfg.reset();
        FuncoesFixture::TearDown();
    }
    // Finds a page by its exact tab title, so the tests don't depend on tab order. A title not
    // found records a non-fatal failure and returns 0: the test goes on with the first page, and
    // later failures may only be a consequence of this one.
    int pagina(const TfrmConfigBoletosJanela& f, const QString& titulo)
    {
        for (int i = 0; i < f.page->count(); ++i)
            if (f.page->tabText(i) == titulo) return i;
        ADD_FAILURE() << "no page " << titulo.toStdString();
        return 0;
    }
    // Texts of the wallet box of page p, in order. p must be a wallet page: carteiras has no entry
    // for the bank-level pages, and value() on a missing key gives a null pointer, which is
    // dereferenced here.
    QStringList lista(const TfrmConfigBoletosJanela& f, int p)
    {
        QStringList l;
        for (int i = 0; i < f.carteiras.value(p)->count(); ++i) l << f.carteiras.value(p)->itemText(i);
        return l;
    }
    // Zero rows proves that nothing was written, both after an opening and after a refused save.
    int linhasConfig() { return rec(QStringLiteral("SELECT COUNT(*) FROM CONFIG_BOLETOS")).toInt(); }
    std::unique_ptr<TfrmConfigBoletos> cfg;
};

} // namespace

TEST_F(ConfigBoletosJanelaTest, TheFirstOpeningShowsTheDefaultsInBrowseState)
{
    ASSERT_EQ(linhasConfig(), 0);
    TfrmConfigBoletosJanela f(contexto());
    EXPECT_EQ(f.page->count(), 11);
    EXPECT_EQ(f.page->tabText(0), QStringLiteral("Sicredi ( 748 )"));
    EXPECT_EQ(f.page->tabText(10), QStringLiteral("Mensagem Promocional"));
    EXPECT_EQ(f.page->currentIndex(), 0);
    EXPECT_FALSE(f.page->isEnabled());
    EXPECT_TRUE(f.btnEditar->isEnabled());
    EXPECT_FALSE(f.btnSalvar->isEnabled());
    EXPECT_EQ(f.edit(QStringLiteral("BB_NCARTEIRA"))->text(), QStringLiteral("17"));
    EXPECT_EQ(f.edit(QStringLiteral("BB_VARIACAO_CRT"))->text(), QStringLiteral("019"));
    // item is the index of the option chosen in the group, and -1 means that none is. The indexes
    // matter because a save turns them into values: the next bank-level save, with these groups
    // untouched, stores "400" for BAN_CNAB (item 1) and "240" for IT_CNAB (item 0).
    struct Inicial {
        const char* chave;
        int item;
    } iniciais[] = {{"BAN_CNAB", 1}, {"IT_CNAB", 0},         {"SANT_CNAB", 1}, {"CEF_LAYOUT_COB", 0}, {"CEF_TIPO_CRT_SR", 1},
                    {"CRS_LAYOUT", 0}, {"SC_F_D_P", 1},      {"SC_MOD_IMP", 0}, {"BAN_MOD_IMP", 0},   {"CX_MOD_IMP", 0},
                    {"BB_PA", -1},   {"BRD_AT", -1},         {"IT_PA", -1},    {"SICB_PA", -1},       {"BB_TIPOCART", -1}};
    for (const Inicial& i : iniciais) EXPECT_EQ(f.escolha(QLatin1String(i.chave)), i.item) << i.chave;
    EXPECT_FALSE(f.grupo(QStringLiteral("SANT_AT"))->isEnabled());
    EXPECT_EQ(linhasConfig(), 0); // opening writes nothing
}

TEST_F(ConfigBoletosJanelaTest, AFirstBradescoWalletAndTheToolBarOfEachPage)
{
    TfrmConfigBoletosJanela f(contexto());
    f.btnEditarClick();
    EXPECT_TRUE(f.page->isEnabled());
    // "Salvar" on the bank-level pages only; a wallet is saved by its panel.
    for (int i = 0; i < f.page->count(); ++i) {
        f.page->setCurrentIndex(i);
        const bool deCarteira = f.carteiras.contains(i);
        // This window is not shown, so isVisible() would be false for the button on each page.
        // isVisibleTo(&f) tells whether it would be visible once f is.
        EXPECT_EQ(f.btnSalvar->isVisibleTo(&f), !deCarteira) << f.page->tabText(i).toStdString();
        EXPECT_TRUE(f.btnCancelar->isVisibleTo(&f));
    }
    const int brd = pagina(f, QStringLiteral("Bradesco ( 237 )"));
    f.page->setCurrentIndex(brd);
    // With no wallet stored the box has one entry, "Nova Carteira", at index 0. It is the current
    // one, so the load that follows opens an empty wallet, which has nothing to delete yet.
    EXPECT_EQ(lista(f, brd), QStringList{QStringLiteral("Nova Carteira")});
    f.carregaCarteira(brd);
    EXPECT_TRUE(f.painel[brd]->isVisibleTo(&f));
    EXPECT_FALSE(f.botaoEliminar[brd]->isVisibleTo(&f));
    f.nomeCarteira[brd]->setText(QStringLiteral("Cobrança simples"));
    f.edit(QStringLiteral("BRD_AG"))->setText(QStringLiteral("01234"));
    f.edit(QStringLiteral("BRD_LIN1"))->setText(QStringLiteral("Após o vencimento, juros de 1,5% ao dia"));
    f.edit(QStringLiteral("BRD_MA"))->setText(QStringLiteral("2,5"));
    f.escolhe(QStringLiteral("BRD_PA"), 0);
    f.confirmaCarteira(brd);
    EXPECT_FALSE(f.painel[brd]->isVisibleTo(&f));
    EXPECT_EQ(lista(f, brd), (QStringList{QStringLiteral("Nova Carteira"), QStringLiteral("1 - Cobrança simples")}));
    // Reads wallet "1", the number the first wallet gets. Some of the keys checked below were not
    // filled in by the test: BRD_ATIVO, BRD_AT, BRD_DISTRIB and BRD_TIPOCLIENTE show what
    // confirming a wallet stores by itself, and BRD_AT, with no option chosen, is stored as "NAO".
    const auto v = [&](const char* k) { return cfg->Busca_Valor_Referencia_Carteira(QStringLiteral("1"), QLatin1String(k)); };
    EXPECT_EQ(v("BRD_ATIVO"), QStringLiteral("SIM"));
    EXPECT_EQ(v("BRD_AG"), QStringLiteral("01234"));
    EXPECT_EQ(v("BRD_PA"), QStringLiteral("SIM"));
    EXPECT_EQ(v("BRD_AT"), QStringLiteral("NAO"));
    EXPECT_EQ(v("BRD_DISTRIB"), QStringLiteral("CLIENTE"));
    EXPECT_EQ(v("BRD_TIPOCLIENTE"), QStringLiteral("J"));
    // A comma comes back as a point.
    EXPECT_EQ(v("BRD_LIN1"), QStringLiteral("Após o vencimento. juros de 1.5% ao dia"));
    // The change from comma to point is not limited to numbers: the free text of BRD_LIN1 above
    // goes through it too. Comparisons with stored text must expect the point.
    EXPECT_EQ(v("BRD_MA"), QStringLiteral("2.5"));
    // Loaded again, the wallet shows what was saved and can be deleted.
    f.carteiras[brd]->setCurrentIndex(1);
    // carregaCarteira works on the entry selected in the box, so the index is set first: 0 is
    // "Nova Carteira" and 1 is the wallet just saved.
    f.carregaCarteira(brd);
    EXPECT_EQ(f.nomeCarteira[brd]->text(), QStringLiteral("Cobrança simples"));
    EXPECT_EQ(f.edit(QStringLiteral("BRD_MA"))->text(), QStringLiteral("2.5"));
    EXPECT_TRUE(f.botaoEliminar[brd]->isVisibleTo(&f));
}

// Each window lives in its own block. The first is destroyed before its values are checked, so the
// second can show them only by reading the database again.
TEST_F(ConfigBoletosJanelaTest, BankLevelSaveBancoDoBrasilRateAndSantandersAcceptance)
{
    {
        TfrmConfigBoletosJanela f(contexto());
        f.btnEditarClick();
        f.marca(QStringLiteral("BB_ATIVO"))->setChecked(true);
        // Typed, kept and sent per month: 2.00 stays 2.00 (never 2.10 through a daily rate).
        f.edit(QStringLiteral("BB_JA"))->setText(QStringLiteral("2.00"));
        f.LinhaM1->setText(QStringLiteral("Obrigado pela preferência"));
        // One confirmation saves the bank-level pages together, whichever tab is current. The rate
        // and the promotional line belong to different pages, and the CNAB choices that nobody
        // touched are stored as well.
        f.btnConfirmarClick();
        EXPECT_FALSE(f.page->isEnabled());
    }
    EXPECT_EQ(cfg->Busca_Valor_Referencia(QStringLiteral("BB_JA")), QStringLiteral("2.00"));
    EXPECT_EQ(cfg->Busca_Valor_Referencia(QStringLiteral("BB_ATIVO")), QStringLiteral("SIM"));
    EXPECT_EQ(cfg->Busca_Valor_Referencia(QStringLiteral("BAN_CNAB")), QStringLiteral("400"));
    EXPECT_EQ(cfg->Busca_Valor_Referencia(QStringLiteral("IT_CNAB")), QStringLiteral("240"));
    EXPECT_EQ(cfg->Busca_Valor_Referencia(QStringLiteral("LINHAM1")), QStringLiteral("Obrigado pela preferência"));
    {
        TfrmConfigBoletosJanela f(contexto());
        EXPECT_EQ(f.edit(QStringLiteral("BB_JA"))->text(), QStringLiteral("2.00"));
        EXPECT_TRUE(f.marca(QStringLiteral("BB_ATIVO"))->isChecked());
        // Santander: whatever the acceptance shows, "NAO" is stored.
        f.btnEditarClick();
        const int sant = pagina(f, QStringLiteral("Santander ( 033 )"));
        f.page->setCurrentIndex(sant);
        f.carregaCarteira(sant);
        // Item 0 is stored as "SIM" for BRD_PA, but here it must still give "NAO". The group is
        // disabled for the user; choosing from code gets past that, which lets the test show that
        // the stored value doesn't follow the choice.
        f.escolhe(QStringLiteral("SANT_AT"), 0);
        f.confirmaCarteira(sant);
    }
    EXPECT_EQ(cfg->Busca_Valor_Referencia_Carteira(QStringLiteral("1"), QStringLiteral("SANT_AT")), QStringLiteral("NAO"));
}

TEST_F(ConfigBoletosJanelaTest, CressolsOwnLayoutHidesTwoFieldsAndADeletedCaixaWalletsNumberComesBack)
{
    TfrmConfigBoletosJanela f(contexto());
    // Unlike the other tests, this one uses isVisible(), which is true only when the window itself
    // is shown and the field's page is the current one. Hence show() here and setCurrentIndex()
    // before the checks.
    f.show();
    f.btnEditarClick();
    const int crs = pagina(f, QStringLiteral("Cressol ( 237 - compensa com bradesco )"));
    f.page->setCurrentIndex(crs);
    f.carregaCarteira(crs);
    EXPECT_TRUE(f.edit(QStringLiteral("CRS_CEDENTE"))->isVisible());
    // The fields follow the layout as soon as it is chosen, with no save or reload: item 1 hides
    // both and item 0 brings them back.
    f.escolhe(QStringLiteral("CRS_LAYOUT"), 1);
    EXPECT_FALSE(f.edit(QStringLiteral("CRS_CEDENTE"))->isVisible());
    EXPECT_FALSE(f.edit(QStringLiteral("CRS_AG_DV"))->isVisible());
    f.escolhe(QStringLiteral("CRS_LAYOUT"), 0);
    EXPECT_TRUE(f.edit(QStringLiteral("CRS_AG_DV"))->isVisible());
    f.cancelaCarteira(crs);

    const int cef = pagina(f, QStringLiteral("Caixa Economica Federal ( 104 )"));
    f.page->setCurrentIndex(cef);
    for (const char* nome : {"Primeira", "Segunda"}) {
        // Going back to entry 0 before each load makes each pass create a wallet and not reopen
        // the one saved before it. The two passes give numbers 1 and 2.
        f.carteiras[cef]->setCurrentIndex(0);
        f.carregaCarteira(cef);
        f.nomeCarteira[cef]->setText(QLatin1String(nome));
        // Item 1 differs from the initial item 0 and is stored as "CA". That makes the value
        // recognisable when it is looked up after wallet 2 is deleted.
        f.escolhe(QStringLiteral("CX_MOD_IMP"), 1);
        f.confirmaCarteira(cef);
    }
    EXPECT_EQ(lista(f, cef), (QStringList{QStringLiteral("Nova Carteira"), QStringLiteral("1 - Primeira"), QStringLiteral("2 - Segunda")}));
    f.carteiras[cef]->setCurrentIndex(2);
    f.carregaCarteira(cef);
    // The answer is queued before eliminaCarteira because the question is modal: the call doesn't
    // return until something has answered it.
    dialogs.expect(QStringLiteral("Eliminar carteira 2 - Segunda")).click(QStringLiteral("Sim"));
    f.eliminaCarteira(cef);
    EXPECT_EQ(lista(f, cef), (QStringList{QStringLiteral("Nova Carteira"), QStringLiteral("1 - Primeira")}));
    // Its print model stays ("CX_", not "CEF"), and the number is given again.
    EXPECT_EQ(cfg->Busca_Valor_Referencia_Carteira(QStringLiteral("2"), QStringLiteral("CX_MOD_IMP")), QStringLiteral("CA"));
    f.carteiras[cef]->setCurrentIndex(0);
    f.carregaCarteira(cef);
    f.nomeCarteira[cef]->setText(QStringLiteral("Terceira"));
    f.confirmaCarteira(cef);
    // Only wallet 1 is left, so the new one becomes 2. Both "highest plus one" and "first free
    // number" give 2 here; this check doesn't tell them apart.
    EXPECT_EQ(lista(f, cef).last(), QStringLiteral("2 - Terceira"));
    // Nothing pending means that the deletion really asked its question. A queued answer that was
    // not used would show up here.
    EXPECT_EQ(dialogs.pending(), 0);
}

TEST_F(ConfigBoletosJanelaTest, CodesOfAnotherLengthAndBadNumbersAreRefusedNamingTheField)
{
    // One refused value for each row. mensagem may be just a part of the text shown. Lengths count
    // digits and not characters: "12.345.678/0001-9" has 2+3+3+4+1 = 13 digits, one short of a
    // CNPJ, and "123.456.789-0" has 10, which fits neither the 14 of a CNPJ nor the 11 of a CPF.
    // The digit "a" is reported as "A", so it is put in upper case before it is judged.
    struct Caso {
        const char* pagina;
        const char* chave;
        const char* valor;
        const char* mensagem;
    } casos[] = {
        {"Banco do Brasil ( 001 )", "BB_CNPJ", "12.345.678/0001-9", "\"CNPJ\" (Banco do Brasil ( 001 )) deve ter os 14 dígitos do CNPJ; tem 13"},
        {"Itau ( 341 )", "IT_TIPO_CRT_SR", "1099", "\"Carteira\" (Itau ( 341 )) deve ter 3 dígitos"},
        {"Banrisul ( 041 )", "BAN_JA_MES", "dois", "deve ser um número"},
        {"Banco do Brasil ( 001 )", "BB_DP", "5 dias", "deve ser um número inteiro"},
        {"Santander ( 033 )", "SANT_CC", "123456", "\"Código cedente\" (Santander ( 033 )) deve ter 7 dígitos; tem 6"},
        {"Santander ( 033 )", "SANT_COD_TRA", "1234567890123456789", "deve ter 20 dígitos; tem 19"},
        {"HSBC ( 399 )", "HSBC_NRO_NN", "1234", "deve ter 5 dígitos"},
        {"HSBC ( 399 )", "HSBC_CC", "0123456789", "deve ter 11 dígitos; tem 10"},
        {"SICOOB ( 756 )", "SICB_TIPO_CRT", "12", "deve ter 1 dígitos"},
        {"SICOOB ( 756 )", "SICB_CD_BENEFICIARIO", "123456", "deve ter 7 dígitos; tem 6"},
        {"SICOOB ( 756 )", "SICB_CNPJ", "123.456.789-0", "14 dígitos do CNPJ ou os 11 do CPF; tem 10"},
        {"SICOOB ( 756 )", "SICB_MA", "2%", "deve ser um número"},
        {"SICOOB ( 756 )", "SICB_MA", "-1", "deve ser um número"},
        {"Banco do Brasil ( 001 )", "BB_CC_DG", "-", "O dígito do \"Código cedente\" (Banco do Brasil ( 001 )) deve ser um número ou X"},
        {"Banco do Brasil ( 001 )", "BB_CC_DG", "a", "deve ser um número ou X, e não \"A\""},
        {"Banco do Brasil ( 001 )", "BB_CC", "123456-7", "\"Código cedente\" (Banco do Brasil ( 001 )) leva o dígito no campo ao lado"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.chave);
        // A new window for each row keeps the bad value of one row from causing the refusal of the
        // next.
        TfrmConfigBoletosJanela f(contexto());
        f.btnEditarClick();
        const int p = pagina(f, QString::fromUtf8(c.pagina));
        f.page->setCurrentIndex(p);
        const bool deCarteira = f.carteiras.contains(p);
        // The wallet is loaded before the edit is filled, because loading sets the panel's fields
        // and would replace the bad value.
        if (deCarteira) f.carregaCarteira(p);
        f.edit(QLatin1String(c.chave))->setText(QString::fromUtf8(c.valor));
        dialogs.expect(QString::fromUtf8(c.mensagem)).click(QStringLiteral("Fechar"));
        // Each kind of page has its own way to save, and both must refuse: the wallet's panel
        // through confirmaCarteira, the bank-level pages through btnConfirmarClick.
        if (deCarteira)
            f.confirmaCarteira(p);
        else
            f.btnConfirmarClick();
        EXPECT_EQ(dialogs.pending(), 0);
        // The whole save is refused, not just the bad field. This count holds only while nothing
        // has been saved in this test, so refusals must stay above the successful saves further
        // down.
        EXPECT_EQ(linhasConfig(), 0);
    }
    // Itaú's agency/account digit is the modulo 10 of agency and account (1234 and 12345: 1).
    for (const char* dv : {"6", "", "x"}) {
        SCOPED_TRACE(dv);
        TfrmConfigBoletosJanela f(contexto());
        f.btnEditarClick();
        f.page->setCurrentIndex(pagina(f, QStringLiteral("Itau ( 341 )")));
        // The modulo 10 for 1234 and 12345: the digits 1 2 3 4 1 2 3 4 5 are weighted 2, 1, 2,
        // 1... from the right, and the digits of each product are added. That gives
        // 1+4+6+2+2+4+6+2+2 = 29 (5 x 2 = 10 counts as 1), and 1 is missing to reach 30.
        f.edit(QStringLiteral("IT_AG"))->setText(QStringLiteral("1234"));
        f.edit(QStringLiteral("IT_CC"))->setText(QStringLiteral("12345"));
        f.edit(QStringLiteral("IT_AG_DV"))->setText(QLatin1String(dv));
        // Covers a wrong digit, a missing one and a letter. The message quotes what was typed, so
        // the missing one appears as a pair of empty quotes. With agency and account filled in, an
        // empty digit is not accepted.
        dialogs.expect(QStringLiteral("O \"Dígito agência / conta\" (Itau ( 341 )) da agência 1234 e conta 12345 é 1, e não \"%1\".")
                           .arg(QLatin1String(dv)))
            .click(QStringLiteral("Fechar"));
        f.btnConfirmarClick();
        EXPECT_EQ(dialogs.pending(), 0);
        EXPECT_EQ(linhasConfig(), 0);
    }
    {
        TfrmConfigBoletosJanela f(contexto());
        f.btnEditarClick();
        f.page->setCurrentIndex(pagina(f, QStringLiteral("Itau ( 341 )")));
        f.edit(QStringLiteral("IT_AG"))->setText(QStringLiteral("1234"));
        f.edit(QStringLiteral("IT_CC"))->setText(QStringLiteral("12345"));
        f.edit(QStringLiteral("IT_AG_DV"))->setText(QStringLiteral("1"));
        f.btnConfirmarClick();
        EXPECT_EQ(cfg->Busca_Valor_Referencia(QStringLiteral("IT_AG_DV")), QStringLiteral("1"));
    }
    // The right lengths go through.
    TfrmConfigBoletosJanela f(contexto());
    f.btnEditarClick();
    const int sicoob = pagina(f, QStringLiteral("SICOOB ( 756 )"));
    f.page->setCurrentIndex(sicoob);
    f.carregaCarteira(sicoob);
    // Six digits were refused in the table above; with the hyphen's "-7" there are seven. The
    // hyphen isn't counted, but it is stored as typed. The CNPJ field below takes 11 digits, as a
    // CPF.
    f.edit(QStringLiteral("SICB_CD_BENEFICIARIO"))->setText(QStringLiteral("123456-7"));
    f.edit(QStringLiteral("SICB_TIPO_CRT"))->setText(QStringLiteral("1"));
    f.edit(QStringLiteral("SICB_CNPJ"))->setText(QStringLiteral("123.456.789-09"));
    f.confirmaCarteira(sicoob);
    EXPECT_EQ(cfg->Busca_Valor_Referencia_Carteira(QStringLiteral("1"), QStringLiteral("SICB_CD_BENEFICIARIO")), QStringLiteral("123456-7"));
}

// Banco do Brasil's cedente code and its check digit: two edits, one value joined by "-"; the
// remittance folders come from the folder picker (a choice dropped leaves the folder as it was).
TEST_F(ConfigBoletosJanelaTest, BancoDoBrasilsCodeAndDigitAndTheFolderPicker)
{
    // The first two fields are typed, guardado is the single value stored, and the last two are
    // what a new window shows. Without a digit no "-" is added: "123456" and "" are stored as
    // "123456". The rows share one database, so each save replaces the value of the row before,
    // and the last one empties it.
    struct CodigoBB {
        const char* codigo;
        const char* digito;
        const char* guardado;
        const char* codigoLido;
        const char* digitoLido;
    };
    const CodigoBB casos[] = {
        {"123456", "7", "123456-7", "123456", "7"},
        {"123456", "X", "123456-X", "123456", "X"},
        {"123456", "", "123456", "123456", ""},
        {"", "", "", "", ""},
    };
    for (const CodigoBB& c : casos) {
        SCOPED_TRACE(c.guardado);
        {
            TfrmConfigBoletosJanela f(contexto());
            f.btnEditarClick();
            f.edit(QStringLiteral("BB_CC"))->setText(QLatin1String(c.codigo));
            f.edit(QStringLiteral("BB_CC_DG"))->setText(QLatin1String(c.digito));
            f.btnConfirmarClick();
        }
        EXPECT_EQ(cfg->Busca_Valor_Referencia(QStringLiteral("BB_CC")), QLatin1String(c.guardado));
        TfrmConfigBoletosJanela f(contexto());
        EXPECT_EQ(f.edit(QStringLiteral("BB_CC"))->text(), QLatin1String(c.codigoLido));
        EXPECT_EQ(f.edit(QStringLiteral("BB_CC_DG"))->text(), QLatin1String(c.digitoLido));
    }
    // The check digit takes one character; a value stored with more parts keeps the second.
    {
        TfrmConfigBoletosJanela f(contexto());
        EXPECT_EQ(f.edit(QStringLiteral("BB_CC_DG"))->maxLength(), 1);
        vk::test::DadosDoTeste dados{receber.get()};
        // Written through cfg because the window can't produce it: the digit takes one character
        // and a hyphen in BB_CC is refused. Split at "-", "654321-9-1" gives 654321 for the code
        // and 9 for the digit; the final 1 is not shown.
        ASSERT_TRUE(cfg->Grava_Valor_Referencia(QStringLiteral("BB_CC"), QStringLiteral("654321-9-1")).livre());
    }
    {
        TfrmConfigBoletosJanela f(contexto());
        EXPECT_EQ(f.edit(QStringLiteral("BB_CC"))->text(), QStringLiteral("654321"));
        EXPECT_EQ(f.edit(QStringLiteral("BB_CC_DG"))->text(), QStringLiteral("9"));
    }

    TfrmConfigBoletosJanela f(contexto());
    QStringList pedidos;
    QString resposta = QStringLiteral("/srv/remessas/bb");
    // Stands in for the folder chooser: it gets the field's current text and returns the folder,
    // or an empty string when none was chosen. resposta is captured by reference, so changing it
    // later changes the next answer.
    f.escolhePasta = [&](const QString& atual) {
        pedidos << atual;
        return resposta;
    };
    f.btnEditarClick();
    // Each folder button is named after its field's key plus "_escolher". findChild returns null
    // when there is no such name, hence the asserts before the first click.
    const auto botao = [&](const char* chave) { return f.findChild<QToolButton*>(QLatin1String(chave) + QStringLiteral("_escolher")); };
    ASSERT_TRUE(botao("BB_DAR"));
    ASSERT_TRUE(botao("BRD_DAR"));
    f.edit(QStringLiteral("BB_DAR"))->setText(QStringLiteral("/antiga"));
    botao("BB_DAR")->click();
    EXPECT_EQ(pedidos, QStringList{QStringLiteral("/antiga")});
    // The field holds the path with the platform's separators: unchanged on Linux, with
    // backslashes on Windows. The expected text goes through the same conversion so that the test
    // passes on both.
    EXPECT_EQ(f.edit(QStringLiteral("BB_DAR"))->text(), QDir::toNativeSeparators(resposta));
    resposta.clear(); // the picker closed without a folder
    botao("BB_DAR")->click();
    EXPECT_EQ(f.edit(QStringLiteral("BB_DAR"))->text(), QDir::toNativeSeparators(QStringLiteral("/srv/remessas/bb")));
    f.btnConfirmarClick();
    EXPECT_EQ(cfg->Busca_Valor_Referencia(QStringLiteral("BB_DAR")), QDir::toNativeSeparators(QStringLiteral("/srv/remessas/bb")));
}

// The remittance folder's "..." opens the program's own folder chooser through the modal door,
// so it can be answered like every other window: a folder chosen fills the field, a chooser
// closed without one leaves it as it was.
TEST_F(ConfigBoletosJanelaTest, TheFolderChooserIsAWindowOfTheModalDoor)
{
    const QString pasta = QDir(folder()).filePath(QStringLiteral("remessas_bb"));
    // The folder must exist on disk, since a chooser for directories doesn't accept a path that
    // isn't there.
    ASSERT_TRUE(QDir().mkpath(pasta));
    TfrmConfigBoletosJanela f(contexto());
    f.btnEditarClick();
    auto* botao = f.findChild<QToolButton*>(QStringLiteral("BB_DAR_escolher"));
    ASSERT_TRUE(botao);
    f.edit(QStringLiteral("BB_DAR"))->setText(QStringLiteral("/antiga"));
    struct Caso {
        bool escolhe;
        QString esperado;
    };
    // The dismissed chooser comes first, while the field still holds "/antiga". After the accepted
    // one that text would be gone and the check would prove nothing.
    for (const Caso& c : {Caso{false, QStringLiteral("/antiga")}, Caso{true, QDir::toNativeSeparators(pasta)}}) {
        SCOPED_TRACE(c.esperado.toStdString());
        // Both steps are queued before the click, which opens the modal window. "fileNameEdit" is
        // the name Qt gives the line edit inside its own, non-native file dialog.
        dialogs.inspect([&](QDialog& d) {
                   EXPECT_EQ(d.objectName(), QStringLiteral("dlgEscolherPasta"));
                   EXPECT_EQ(d.windowTitle(), QStringLiteral("Selecionar pasta"));
                   if (c.escolhe) d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(pasta);
               })
            .respond([&](QDialog& d) {
                if (!c.escolhe) return int(QDialog::Rejected);
                d.accept();
                // accept() on a file dialog checks the typed path and may leave the dialog open,
                // so the real result is returned and not an assumed Accepted. The int() cast above
                // gives both returns one type, which the lambda needs.
                return d.result();
            });
        botao->click();
        EXPECT_EQ(dialogs.pending(), 0);
        EXPECT_EQ(f.edit(QStringLiteral("BB_DAR"))->text(), c.esperado);
    }
    f.btnConfirmarClick();
    EXPECT_EQ(cfg->Busca_Valor_Referencia(QStringLiteral("BB_DAR")), QDir::toNativeSeparators(pasta));
}

// On a first opening the cedente's boxes show the company's data ("Dados da empresa") and the
// bank-account box the registered money accounts, even when the cash-book database was not yet
// opened by another window; what a bank has kept wins over the company's data.
TEST_F(ConfigBoletosJanelaTest, TheCedenteComesFromTheCompanyAndTheAccountsFromTheRegister)
{
    {
        vk::test::DadosDoTeste dados{gerencia.get()};
        vk::dados::executaSql(*gerencia, QStringLiteral("UPDATE EMPRESA SET NOME = 'MERCADO DO BAIRRO LTDA', CNPJ = '11.222.333/0001-81', "
                                                        "ENDERECO = 'Rua do Comércio, 150', BAIRRO = 'Centro', NOME_CID = 'Ijuí', UF = 'RS', "
                                                        "CEP = '98700-000' WHERE CODIGO = 1"));
    }
    // Committed before the window opens, so that what it reads doesn't depend on a transaction
    // still open in this test.
    ASSERT_TRUE(gerencia->dtmGerenciaCommit());
    caixaVKQ->dtmConectBanco(true);
    vk::test::DadosDoTeste dados{receber.get(), caixaVKQ.get()};
    vk::dados::executaSql(*caixaVKQ, QStringLiteral("INSERT INTO CONTAS_DINHEIRO (COD_CON, NOM_CON, NOM_BANCO, NRO_CONTA) "
                                                    "VALUES (7, 'BANCO DO BRASIL', '3064-3', '12345-5')"));
    ASSERT_TRUE(caixaVKQ->ibtCaixaVKQ.commit());
    // The cash-book database is closed again on purpose: the window has to open it by itself to
    // fill the account box.
    caixaVKQ->dtmConectBanco(false);
    // The one cedente field with a value of its own before the opening. It must survive while its
    // empty neighbours are filled from the company.
    cfg->Grava_Valor_Referencia(QStringLiteral("BAN_DADOS1"), QStringLiteral("Avenida Kept 9"));

    TfrmConfigBoletosJanela f(contexto());
    // Some boxes join several columns: ENDERECO and BAIRRO with " - ", and NOME_CID, UF and CEP
    // with " / ". IT_SAC_CNPJ guards the opposite case, a field that must stay empty although the
    // company has a CNPJ.
    const struct {
        const char* chave;
        QString esperado;
    } casos[] = {
        {"BB_NOME", QStringLiteral("MERCADO DO BAIRRO LTDA")},
        {"BB_CNPJ", QStringLiteral("11.222.333/0001-81")},
        {"BB_ENDERECO_CED", QStringLiteral("Rua do Comércio, 150 - Centro")},
        {"BB_CIDADE_UF_CEP", QStringLiteral("Ijuí / RS / 98700-000")},
        {"BAN_DADOS1", QStringLiteral("Avenida Kept 9")},
        {"IT_SAC_CNPJ", QString()}, // the drawer is someone else
    };
    for (const auto& c : casos) {
        ASSERT_NE(f.edit(QLatin1String(c.chave)), nullptr) << c.chave;
        EXPECT_EQ(f.edit(QLatin1String(c.chave))->text(), c.esperado) << c.chave;
    }
    auto* conta = f.findChild<QComboBox*>(QStringLiteral("BB_CT_DIN"));
    ASSERT_NE(conta, nullptr);
    // findText matches the whole text by default, so the entry is exactly the account's NOM_CON.
    // It returns -1 when there is none.
    EXPECT_NE(conta->findText(QStringLiteral("BANCO DO BRASIL")), -1);
    // A new wallet's cedente is the company too.
    f.btnEditarClick();
    const int brd = pagina(f, QStringLiteral("Bradesco ( 237 )"));
    f.page->setCurrentIndex(brd);
    f.carregaCarteira(brd);
    EXPECT_EQ(f.edit(QStringLiteral("BRD_NOME"))->text(), QStringLiteral("MERCADO DO BAIRRO LTDA"));
    EXPECT_EQ(f.edit(QStringLiteral("BRD_CIDADE_UF_CEP"))->text(), QStringLiteral("Ijuí / RS / 98700-000"));
    // Opening stores nothing: the company's data are kept when the user saves.
    EXPECT_EQ(cfg->Busca_Valor_Referencia(QStringLiteral("BB_NOME")), QString());
}
