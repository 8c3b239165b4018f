// The manual flex-balance movements: the key filled by the database, value 0 refused, a debit
// lowering the balance the salesperson register shows, sales' movements never listed nor
// deleted, inactive sellers not offered, and a row without a key deleted alone.
#include "registers/people/rules/VendedoresRegras.h"
#include "registers/people/frmVendedoresSaldoFlex_V2.h"

#include "tests/registers/RegistrosFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <data/dtmAplicativo.h>

#include <QComboBox>
#include <QLineEdit>

using namespace vk::test;
using vk::literals::operator""_dec;

namespace {

// Works the window of manual flex-balance movements and compares its list, the MOV_SALDO_FLEX
// table and the balance given by saldoFlex. SetUp leaves two active sellers and an inactive one, a
// sale's movement and two manual ones without key, all committed before the window opens. The
// Mov_Saldo_Flex table must be opened first, because the form receives it by reference. The tests
// then fill the controls, queue the dialog answers and call the handlers.
class SaldoFlexTest : public RegistrosFixture<TFrmVendedoresSaldoFlex_V2> {
protected:
    void SetUp() override
    {
        RegistrosFixture::SetUp();
        if (HasFatalFailure())
            return;
        sql(QStringLiteral("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN, VEN_ATIVO) VALUES (7, 'PEDRO', 'T')"));
        sql(QStringLiteral("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN, VEN_ATIVO) VALUES (8, 'ANA', 'T')"));
        sql(QStringLiteral("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN, VEN_ATIVO) VALUES (9, 'ZECA', 'F')"));
        // A sale's movement and a manual one an older installation left without its key.
        sql(QStringLiteral("INSERT INTO MOV_SALDO_FLEX (NRO_VENDA, COD_VEN, DATA, VLR_SALDO_FLEX, HISTORICO) VALUES (55, 7, '2024-01-02', 10, 'VENDA')"));
        sql(QStringLiteral("INSERT INTO MOV_SALDO_FLEX (NRO_VENDA, NRO_CX, COD_VEN, DATA, VLR_SALDO_FLEX, HISTORICO, COD_MOV) "
                           "VALUES (0, -12345, 7, '2024-01-03', 5, 'ANTIGO', NULL)"));
        sql(QStringLiteral("INSERT INTO MOV_SALDO_FLEX (NRO_VENDA, NRO_CX, COD_VEN, DATA, VLR_SALDO_FLEX, HISTORICO, COD_MOV) "
                           "VALUES (0, -12345, 8, '2024-01-04', 3, 'OUTRO ANTIGO', NULL)"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        // The database gives a key at insertion even where NULL was sent, so the keys are cleared
        // in a second step; without it the two old rows would not be keyless.
        sql(QStringLiteral("UPDATE MOV_SALDO_FLEX SET COD_MOV = NULL WHERE NRO_VENDA = 0"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        aplicativo->dtmAplicativoOpen({QStringLiteral("Mov_Saldo_Flex")});
        abre(contexto(), *aplicativo, *aplicativo->tabela(QStringLiteral("Mov_Saldo_Flex")));
    }
    // Finds the edit by its object name, "edt" followed by the column, and gives null when the
    // form has no such field.
    QLineEdit* campo(const char* coluna) { return form->findChild<QLineEdit*>(QStringLiteral("edt") + QLatin1String(coluna)); }
    int linhaDe(const QString& historico)
    {
        for (int r = 0; r < linhasLista(); ++r)
            if (form->grid->dataSetModel().value(r, QStringLiteral("HISTORICO")).toString() == historico)
                return r;
        // -1 means not listed, which one test checks for directly.
        return -1;
    }
    ScriptedDialogs dialogs;
};

TEST_F(SaldoFlexTest, AManualDebitGetsItsKeyFromTheDatabaseAndLowersTheBalance)
{
    EXPECT_EQ(linhasLista(), 2); // the sale's movement is not listed
    EXPECT_EQ(linhaDe(QStringLiteral("VENDA")), -1);
    // The sale's 10 and the manual 5 add up to 15: the balance counts the sale's movement although
    // the list leaves it out.
    EXPECT_EQ(vk::vendedores::saldoFlex(*aplicativo, 7), 15.00_dec);

    form->btnIncluirClick();
    QStringList oferecidos;
    for (int i = 0; i < form->cmbVendedor->count(); ++i)
        oferecidos << form->cmbVendedor->itemText(i);
    // The order is by name and not by code, as PEDRO is 7 and ANA is 8.
    EXPECT_EQ(oferecidos, (QStringList{"ANA", "PEDRO"})); // no inactive seller
    dialogs.expect(QStringLiteral("Campos rejeitados:"))
        .expect(QStringLiteral("Vendedor deve ser informado."))
        .expect(QStringLiteral("Valor deve ser informado."))
        .expect(QString::fromUtf8("Histórico deve ser informado."))
        .click(QStringLiteral("Fechar"));
    EXPECT_FALSE(form->btnSalvarClick());
    EXPECT_EQ(form->modo(), 2);

    form->cmbVendedor->setCurrentIndex(form->cmbVendedor->findText(QStringLiteral("PEDRO")));
    campo("HISTORICO")->setText(QStringLiteral("ajuste"));
    campo("VLR_SALDO_FLEX")->setText(QStringLiteral("-25,00"));
    ASSERT_TRUE(form->btnSalvarClick());
    // The text typed in lower case is stored in capitals. Sale number 0 marks the movement as
    // manual, with the same NRO_CX as the older manual rows.
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_VENDA, NRO_CX, COD_VEN, VLR_SALDO_FLEX, HISTORICO FROM MOV_SALDO_FLEX WHERE HISTORICO = 'AJUSTE'")),
              QStringList{"0|-12345|7|-25|AJUSTE"});
    EXPECT_GT(valor(QStringLiteral("SELECT COD_MOV FROM MOV_SALDO_FLEX WHERE HISTORICO = 'AJUSTE'")).toInt(), 0);
    // 15 less 25 gives -10, so a debit may take the balance below zero.
    EXPECT_EQ(vk::vendedores::saldoFlex(*aplicativo, 7), -10.00_dec);
    EXPECT_EQ(linhasLista(), 3);
    EXPECT_EQ(form->grid->dataSetModel().data(form->grid->dataSetModel().index(linhaDe(QStringLiteral("AJUSTE")),
                                                                                 2)).toString(),
              QStringLiteral("-25,00"));
}

TEST_F(SaldoFlexTest, AMovementWithoutItsKeyIsDeletedAloneAndSalesMovementsStay)
{
    form->grid->setCurrentRecordRow(linhaDe(QStringLiteral("ANTIGO")));
    dialogs.expect(QString::fromUtf8("Eliminar lançamento de saldo flex ?")).click(QStringLiteral("Confirma"));
    form->btnEliminarClick();
    // "OUTRO ANTIGO" has no key either and shares NRO_VENDA and NRO_CX with the deleted row, so a
    // delete going by those alone would have taken both.
    EXPECT_EQ(linhas(QStringLiteral("SELECT HISTORICO FROM MOV_SALDO_FLEX ORDER BY HISTORICO")), (QStringList{"OUTRO ANTIGO", "VENDA"}));
    EXPECT_EQ(linhasLista(), 1);
}

} // namespace
