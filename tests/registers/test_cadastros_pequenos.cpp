// The small registers: invoice texts kept whole and as the older eight fixed lines, card types
// that need their customer, and payment indices kept while a title names them.
#include "registers/desks/frmCartaoCredito.h"
#include "registers/fiscal/frmHistoricos_v2.h"
#include "registers/desks/frmPagarIndices.h"

#include "platform/ui/RadioGroup.h"
#include "tests/registers/RegistrosFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace vk::test;

namespace {

class HistoricosTest : public RegistrosFixture<TfrmHistoricos_v2> {
protected:
    void SetUp() override
    {
        RegistrosFixture::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this test the
        // code below would go on with modules that may not have been set up.
        if (HasFatalFailure())
            return;
        notas->dtmNotasOpen({QStringLiteral("Historicos")});
        abre(contexto(), *aplicativo, *notas->tblHistoricos);
    }
    // The answer is queued before the button is pressed because the confirmation comes up inside
    // btnSalvarClick. The result of the save is handed back so that each test can assert it.
    bool salva(const QString& texto)
    {
        form->memohis->setPlainText(texto);
        dialogs.expect(QStringLiteral("Confirma historico?")).click(QStringLiteral("Confirma"));
        return form->btnSalvarClick();
    }
    // Gives one string per record with the columns joined by "|", an empty column leaving nothing
    // between two bars. The order by COD_HIS is what lets the test take record 4 with first() and
    // record 5 with last().
    QStringList obs()
    {
        return linhas(QStringLiteral("SELECT COD_HIS, OBS1, OBS2, OBS3, OBS4, OBS5, OBS6, OBS7, OBS8, OBS9 FROM HISTORICOS "
                                     "ORDER BY COD_HIS"));
    }
};

} // namespace

TEST_F(HistoricosTest, ATextOfTenLinesKeepsItsFirstEightCutTo50AndAShorterTextEmptiesTheRest)
{
    QStringList dez;
    for (int i = 1; i <= 10; ++i)
        dez << QStringLiteral("Linha %1 ").arg(i) + QString(60, QLatin1Char('a' + i - 1));
    // Record 4 makes the new one number 5, and its filled OBS9 shows later whether an edit touches
    // that column.
    sql(QStringLiteral("INSERT INTO HISTORICOS (COD_HIS, OBS1, OBS9) VALUES (4, 'ANTIGO', 'nona')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    form->btnIncluirClick();
    ASSERT_TRUE(salva(dez.join(QLatin1Char('\n'))));
    EXPECT_EQ(valor(QStringLiteral("SELECT HIS_NOTA FROM HISTORICOS WHERE COD_HIS = 5")).toString(), dez.join(QLatin1Char('\n')));
    QStringList esperado{QStringLiteral("5")};
    for (int i = 0; i < 8; ++i)
        esperado << dez[i].left(50);
    esperado << QString();
    EXPECT_EQ(obs().last(), esperado.join(QLatin1Char('|')));

    // Shortened to two lines (the older layout's ninth line is left alone).
    vaiPara(4);
    form->btnEditarClick();
    // The text comes with "\r\n" breaks, and no carriage return may be left at the end of OBS1.
    // OBS3 to OBS8 are written empty, hence the seven bars before "nona".
    ASSERT_TRUE(salva(QStringLiteral("Devolucao parcial\r\nconforme NF 123")));
    EXPECT_EQ(obs().first().toStdString(), "4|Devolucao parcial|conforme NF 123|||||||nona");

    // An empty text empties the first line too.
    vaiPara(4);
    form->btnEditarClick();
    ASSERT_TRUE(salva(QString()));
    EXPECT_EQ(obs().first().toStdString(), "4|||||||||nona");
}

namespace {

// The customers are inserted and committed before the form opens, so that its customer list can
// find them. They go in out of name order, which makes the check on the first item a check of the
// sorting.
class CartoesTest : public RegistrosFixture<TfrmCartaoCredito> {
protected:
    void SetUp() override
    {
        RegistrosFixture::SetUp();
        if (HasFatalFailure())
            return;
        receber->dtmConectBanco(true);
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME) VALUES (20, 'REDE CARTOES')"));
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME) VALUES (10, 'ADMINISTRADORA')"));
        ASSERT_TRUE(receber->dtmReceberCommit());
        movCaixa->dtmMovCaixaOpen({QStringLiteral("cartao_credito")});
        abre(contexto(), *aplicativo, *movCaixa->tblCartao_credito, *receber);
    }
};

} // namespace

TEST_F(CartoesTest, ACardTypeNeedsItsCustomerAndKeepsItsFees)
{
    // The customers by name.
    ASSERT_EQ(form->cmbCliente->count(), 2);
    EXPECT_EQ(form->cmbCliente->itemText(0), QStringLiteral("ADMINISTRADORA"));

    form->btnIncluirClick();
    EXPECT_EQ(form->rdTipo->valor(), QStringLiteral("D"));
    form->edtNome->setText(QStringLiteral("Visa Credito"));
    dialogs.expect(QString::fromUtf8("Confirma cartão?")).click(QStringLiteral("Confirma"));
    // Both texts are looked for in the same message. The refusal comes after the confirmation has
    // been accepted, so the two dialogs are queued in that order.
    dialogs.expect(QStringLiteral("Campos rejeitados:")).expect(QStringLiteral("Cliente deve ser informada")).click(QStringLiteral("Fechar"));
    EXPECT_FALSE(form->btnSalvarClick());
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CARTAO_CREDITO")).toInt(), 0);

    // The refused record is still being entered: the name typed before is not typed again, yet it
    // is saved.
    form->cmbCliente->setCurrentIndex(form->cmbCliente->findText(QStringLiteral("REDE CARTOES")));
    form->rdTipo->setValor(QStringLiteral("C"));
    form->edtDias->setText(QStringLiteral("30"));
    form->edtTaxaJur->setText(QStringLiteral("0,1250"));
    form->edtTaxaAdm->setText(QStringLiteral("2,5"));
    dialogs.expect(QString::fromUtf8("Confirma cartão?")).click(QStringLiteral("Confirma"));
    ASSERT_TRUE(form->btnSalvarClick());
    // The decimal comma is read as such, "0,1250" coming back as 0.125, and CLI_CAR holds the
    // customer's code 20 and not the name chosen in the list.
    EXPECT_EQ(linhas(QStringLiteral("SELECT COD_CAR, NOM_CAR, DIAS_VENC, TAXA_JUR, TAXA_ADM, CLI_CAR, TIPO_CAR FROM CARTAO_CREDITO")),
              (QStringList{"1|Visa Credito|30|0.125|2.5|20|C"}));
}

namespace {

// SetUp opens the table but not the form, so that a test can first insert the rows the form is to
// show and then call abreIndices.
class IndicesTest : public RegistrosFixture<TfrmPagarIndices> {
protected:
    void SetUp() override
    {
        RegistrosFixture::SetUp();
        if (HasFatalFailure())
            return;
        pagar->dtmPagarOpen({QStringLiteral("Indices")});
    }
    TfrmPagarIndices& abreIndices() { return abre(contexto(), *aplicativo, *pagar->tblIndices); }
    QStringList indices() { return linhas(QStringLiteral("SELECT COD_IND, NOME_IND, VLR_IND FROM INDICES ORDER BY COD_IND")); }
    // Dialogs are queued in the order they appear. With vinculado true a refusal must follow the
    // confirmation; with false the confirmation is the only dialog expected.
    void elimina(int codigo, bool vinculado)
    {
        vaiPara(codigo);
        dialogs.expect(QString::fromUtf8("Eliminar índice?")).click(QStringLiteral("Confirma"));
        if (vinculado)
            dialogs.expect(QString::fromUtf8("Índice vinculado a contas a pagar ou contas pagas")).click(QStringLiteral("Fechar"));
        form->btnEliminarClick();
    }
};

} // namespace

TEST_F(IndicesTest, AnIndexNamedByATitleOpenOrPaidIsKeptAndAFreeOneIsDeleted)
{
    for (int i = 1; i <= 3; ++i)
        sql(QStringLiteral("INSERT INTO INDICES (COD_IND, NOME_IND, VLR_IND) VALUES (:c, :n, 1.5)"),
            {{QStringLiteral("c"), i}, {QStringLiteral("n"), QStringLiteral("IND%1").arg(i)}});
    // Index 1 is named by an open title and index 2 by a paid one, so each table is tested by
    // itself. Index 3 is named by neither.
    sql(QStringLiteral("INSERT INTO CONTASAPAGAR (COD_FOR, COD_IND) VALUES (1, 1)"));
    sql(QStringLiteral("INSERT INTO CONTASPAGAS (COD_FOR, COD_IND) VALUES (1, 2)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    abreIndices();
    // The list shows two decimals.
    EXPECT_EQ(form->grid->model()->index(0, 2).data().toString(), QStringLiteral("1,50"));
    elimina(1, true);
    elimina(2, true);
    elimina(3, false);
    EXPECT_EQ(indices(), (QStringList{"1|IND1|1.5", "2|IND2|1.5"}));
}

TEST_F(IndicesTest, AnIndexNeedsANameAndAValueOtherThanZero)
{
    abreIndices();
    form->btnIncluirClick();
    // A typed zero is refused just like a missing value, and both complaints arrive in one
    // message.
    form->edtValor->setText(QStringLiteral("0"));
    dialogs.expect(QString::fromUtf8("Confirma índice?")).click(QStringLiteral("Confirma"));
    dialogs.expect(QStringLiteral("Campos rejeitados:"))
        .expect(QString::fromUtf8("Nome do índice ser informada"))
        .expect(QString::fromUtf8("Valor do índice deve ser informado"))
        .click(QStringLiteral("Fechar"));
    EXPECT_FALSE(form->btnSalvarClick());
    form->edtnome->setText(QStringLiteral("igpm"));
    // The point groups thousands and the comma starts the decimals, so this is stored as
    // 1234.5678. The name typed in small letters is stored in capitals.
    form->edtValor->setText(QStringLiteral("1.234,5678"));
    dialogs.expect(QString::fromUtf8("Confirma índice?")).click(QStringLiteral("Confirma"));
    ASSERT_TRUE(form->btnSalvarClick());
    EXPECT_EQ(indices(), (QStringList{"1|IGPM|1234.5678"}));
    form->btnEditarClick();
    // The edit box keeps all four decimals, unlike the list, so that opening and saving a record
    // does not round its value.
    EXPECT_EQ(form->edtValor->text(), QStringLiteral("1.234,5678"));
}
