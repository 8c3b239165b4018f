// The payment-form register: the user's forms numbered from 100 after the standard ones, the
// system's own forms kept; and the card-brand register of the desks with its drop-down text.
#include "registers/desks/frmCaixa_Formas_Pgto.h"
#include "registers/desks/frmMeBandeiraCartoes.h"

#include "platform/ui/RadioGroup.h"
#include "schema/AtualizacaoDados.h"
#include "tests/registers/RegistrosFixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

using namespace vk::test;

namespace {

// Drives the payment-form register as a user would: SetUp seeds the standard forms and opens the
// dataset, abreFormas shows the form, and inclui adds a record through its buttons. The results
// are read back from FORMAPAGAMENTO with SQL.
class FormasPagamentoTest : public RegistrosFixture<TfrmCaixa_Formas_Pgto> {
protected:
    void SetUp() override
    {
        RegistrosFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The nine standard forms, as a new installation's first start writes them.
        vk::schema::AtualizacaoDados().semeiaPadroes();
        // Opened after the seeding, so the dataset already finds the nine standard forms.
        movCaixa->dtmMovCaixaOpen({QStringLiteral("Formas_pgto")});
    }
    // Opening is left to each test, so that one can insert its own rows before the list is loaded.
    TfrmCaixa_Formas_Pgto& abreFormas() { return abre(contexto(), *aplicativo, *movCaixa->tblFormasPgto); }
    // The answer to the question is queued before the save, because the dialog opens inside
    // btnSalvarClick and has to be answered there.
    void inclui(const QString& nome)
    {
        form->btnIncluirClick();
        form->edtNome->setText(nome);
        dialogs.expect(QStringLiteral("Confirma forma de pagamento?")).click(QStringLiteral("Confirma"));
        ASSERT_TRUE(form->btnSalvarClick());
    }
    // Gives one "code|name" text per form in code order, so the standard forms come before those
    // numbered from 100.
    QStringList formas() { return linhas(QStringLiteral("SELECT FOR_COD, FOR_NOM FROM FORMAPAGAMENTO ORDER BY FOR_COD")); }
};

} // namespace

TEST_F(FormasPagamentoTest, UserFormsAreNumberedFrom100AfterTheStandardOnesWithTheirDefaults)
{
    ASSERT_EQ(formas().size(), 9);
    abreFormas();
    EXPECT_EQ(linhasLista(), 9);
    inclui(QStringLiteral("Vale Presente"));
    // A new form: active, read by sales and extra entries, nothing else.
    form->btnIncluirClick();
    EXPECT_TRUE(form->chkAtiva->isChecked());
    EXPECT_EQ(form->edtCR->valor(), QStringLiteral("N"));
    EXPECT_EQ(form->edtVenda->valor(), QStringLiteral("S"));
    form->edtNome->setText(QStringLiteral("Boleto"));
    form->edtCR->setValor(QStringLiteral("S"));
    form->chkAtiva->setChecked(false);
    dialogs.expect(QStringLiteral("Confirma forma de pagamento?")).click(QStringLiteral("Confirma"));
    ASSERT_TRUE(form->btnSalvarClick());
    // The first nine entries are the standard forms. Numbering starts at 100 although only nine
    // forms exist, and then goes on by one.
    EXPECT_EQ(formas().mid(9), (QStringList{"100|Vale Presente", "101|Boleto"}));
    // The second row shows where the fields land: the unticked box is FOR_ATIVA = N and edtCR = S
    // is FOR_PARCELA. The other columns keep the defaults of a new form.
    EXPECT_EQ(linhas(QStringLiteral("SELECT FOR_ATIVA, FOR_PARCELA, FOR_TEM_TEF, FOR_L_REC, FOR_L_PAG, FOR_L_CRED, FOR_L_VDS, "
                                    "FOR_L_EXTR FROM FORMAPAGAMENTO WHERE FOR_COD >= 100 ORDER BY FOR_COD")),
              (QStringList{"S|N|N|N|N|N|S|S", "N|S|N|N|N|N|S|S"}));
    // After the save the form stands on the new record, not back on the first.
    EXPECT_EQ(form->chaveAtual(), 101);

    // A standard form is edited like any other.
    vaiPara(5);
    form->btnEditarClick();
    EXPECT_EQ(form->edtcod->text(), QStringLiteral("5"));
    form->edtTef->setValor(QStringLiteral("S"));
    dialogs.expect(QStringLiteral("Confirma forma de pagamento?")).click(QStringLiteral("Confirma"));
    ASSERT_TRUE(form->btnSalvarClick());
    EXPECT_EQ(valor(QStringLiteral("SELECT FOR_TEM_TEF FROM FORMAPAGAMENTO WHERE FOR_COD = 5")).toString(), QStringLiteral("S"));
}

TEST_F(FormasPagamentoTest, AFixedFormIsKeptAUserFormIsDeletedAndANameIsRequired)
{
    // This row stands for a user's form; it is committed before the register opens so that the
    // list includes it.
    sql(QStringLiteral("INSERT INTO FORMAPAGAMENTO (FOR_COD, FOR_NOM) VALUES (100, 'Vale')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    abreFormas();
    vaiPara(1);
    // Two dialogs are queued in the order they appear: the refusal comes only after the user has
    // confirmed the deletion.
    dialogs.expect(QStringLiteral("Eliminar forma de pagamento?")).click(QStringLiteral("Confirma"));
    dialogs.expect(QStringLiteral("Campos rejeitados:"))
        .expect(QString::fromUtf8("Esta forma de pagamento e fixa dentro do sistema, não podendo ser eliminada"))
        .click(QStringLiteral("Fechar"));
    form->btnEliminarClick();
    // The nine standard forms and the inserted one are all still there.
    EXPECT_EQ(formas().size(), 10);
    EXPECT_EQ(formas().first(), QStringLiteral("1|Dinheiro"));

    vaiPara(100);
    dialogs.expect(QStringLiteral("Eliminar forma de pagamento?")).click(QStringLiteral("Confirma"));
    // No rejection is queued this time: a form numbered 100 is deleted straight after the
    // confirmation.
    form->btnEliminarClick();
    EXPECT_EQ(formas().size(), 9);
    EXPECT_EQ(linhasLista(), 9);

    form->btnIncluirClick();
    dialogs.expect(QStringLiteral("Confirma forma de pagamento?")).click(QStringLiteral("Confirma"));
    dialogs.expect(QStringLiteral("Campos rejeitados:")).expect(QStringLiteral("Nome deve ser informado")).click(QStringLiteral("Fechar"));
    EXPECT_FALSE(form->btnSalvarClick());
    // The refused save leaves the form in the mode of a new record, so the user can fill in the
    // name and try again.
    EXPECT_EQ(form->modo(), 2);
}

namespace {

// Unlike the payment-form fixture, this one opens the form already in SetUp, since its tests start
// from an empty table. digita fills the fields and the tests save through the buttons.
class BandeirasTest : public RegistrosFixture<TfrmMeBandeiraCartoes> {
protected:
    void SetUp() override
    {
        RegistrosFixture::SetUp();
        if (HasFatalFailure())
            return;
        retaguarda->dtmRetaguardaOpen({QStringLiteral("BandCartao")});
        abre(contexto(), *aplicativo, *retaguarda->tblBandCartao);
    }
    // Types a brand: the code chosen by its item's caption.
    void digita(const QString& bandeira, const QString& cnpj, const QString& nome)
    {
        // Clicks the option as a user would instead of setting an index. A caption that matches no
        // option changes nothing, so a new record would stay without a brand.
        for (int i = 0; i < form->rdgBandeira->count(); ++i)
            if (form->rdgBandeira->botao(i)->text() == bandeira)
                form->rdgBandeira->botao(i)->click();
        form->edtCnpj->setText(cnpj);
        form->edtNome->setText(nome);
    }
};

} // namespace

TEST_F(BandeirasTest, TheDesksDropDownTextIsTheTwoDigitCodeAndTheName)
{
    form->btnIncluirClick();
    // Elo has code 6, which is stored as 6 but padded to "06 - Elo Credito" in the drop-down text.
    // Outros has 99, which needs no padding. The CNPJ is typed without punctuation, which the
    // field's mask adds.
    digita(QStringLiteral("Elo"), QStringLiteral("12345678000190"), QStringLiteral("Elo Credito"));
    dialogs.expect(QStringLiteral("Confirma bandeira ?")).click(QStringLiteral("Confirma"));
    ASSERT_TRUE(form->btnSalvarClick());
    form->btnIncluirClick();
    digita(QStringLiteral("Outros"), QStringLiteral("98765432000110"), QStringLiteral("Banricompras"));
    dialogs.expect(QStringLiteral("Confirma bandeira ?")).click(QStringLiteral("Confirma"));
    ASSERT_TRUE(form->btnSalvarClick());
    // The contract's CNPJ keeps the mask's punctuation.
    EXPECT_EQ(linhas(QStringLiteral("SELECT COD_ID, COD_BAND, CNPJ_BAND, DESC_BAND, DESC_COMBO FROM MER_BAND_CRT ORDER BY COD_ID")),
              (QStringList{"1|6|12.345.678/0001-90|Elo Credito|06 - Elo Credito",
                           "2|99|98.765.432/0001-10|Banricompras|99 - Banricompras"}));
    EXPECT_EQ(linhasLista(), 2);

    // Renamed, the drop-down text follows.
    vaiPara(1);
    form->btnEditarClick();
    // valor answers the stored code of the brand, not the position of the option in the group.
    EXPECT_EQ(form->rdgBandeira->valor(), QStringLiteral("6"));
    EXPECT_EQ(form->edtCnpj->text(), QStringLiteral("12.345.678/0001-90"));
    form->edtNome->setText(QStringLiteral("Elo Debito"));
    dialogs.expect(QStringLiteral("Confirma bandeira ?")).click(QStringLiteral("Confirma"));
    ASSERT_TRUE(form->btnSalvarClick());
    // The drop-down text is stored, not worked out when read, so an edit has to write it again
    // along with the name.
    EXPECT_EQ(valor(QStringLiteral("SELECT DESC_COMBO FROM MER_BAND_CRT WHERE COD_ID = 1")).toString(), QStringLiteral("06 - Elo Debito"));
}

// An acquirer registered with an alphanumeric CNPJ is typed and kept whole, letters in capitals.
TEST_F(BandeirasTest, AnAlphanumericContractCnpjIsKeptWhole)
{
    form->btnIncluirClick();
    // The 14 characters are grouped as 12, abc, 345, 01de and 35. The mask puts its punctuation
    // between them and turns the letters into capitals.
    digita(QStringLiteral("Elo"), QStringLiteral("12abc34501de35"), QStringLiteral("Elo Credito"));
    dialogs.expect(QStringLiteral("Confirma bandeira ?")).click(QStringLiteral("Confirma"));
    ASSERT_TRUE(form->btnSalvarClick());
    EXPECT_EQ(valor(QStringLiteral("SELECT CNPJ_BAND FROM MER_BAND_CRT WHERE COD_ID = 1")).toString(), QStringLiteral("12.ABC.345/01DE-35"));
}

TEST_F(BandeirasTest, ABrandWithoutCodeCnpjAndNameListsTheThreeMessages)
{
    form->btnIncluirClick();
    // A new record has no brand chosen, which is what makes the first of the three messages
    // appear.
    EXPECT_EQ(form->rdgBandeira->currentIndex(), -1);
    dialogs.expect(QStringLiteral("Confirma bandeira ?")).click(QStringLiteral("Confirma"));
    // The chained texts belong to one dialog: the check goes on past the first missing field and
    // reports the three together.
    dialogs.expect(QStringLiteral("Campos rejeitados:"))
        .expect(QString::fromUtf8("Bandeira do cartão deve ser informada"))
        .expect(QStringLiteral("CNPJ do contrato deve ser informado"))
        .expect(QStringLiteral("Nome da bandeira deve ser informado"))
        .click(QStringLiteral("Fechar"));
    EXPECT_FALSE(form->btnSalvarClick());
    EXPECT_EQ(form->modo(), 2);
    // A refused save writes no row.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MER_BAND_CRT")).toInt(), 0);
}
