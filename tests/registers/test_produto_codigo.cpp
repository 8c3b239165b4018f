// Product codes are unique through the register: a generator set back passes over the codes
// products hold, a code another workstation stored meanwhile is taken again at the save, and a
// delete takes exactly the row chosen even where two rows share a code.
#include "registers/products/frmMercadorias_V2.h"

#include "platform/db/Table.h"
#include "tests/registers/ProdutoFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QLineEdit>

namespace {

class ProdutoCodigoTest : public vk::test::ProdutoFixture {
protected:
    QLineEdit* edt(const char* coluna) { return qobject_cast<QLineEdit*>(form->campo(QLatin1String(coluna))); }
    int codigoEmEdicao() { return form->tblMercadorias()->FieldByName(QStringLiteral("COD_RED")).AsInteger(); }
    // Includes and saves a product; answers the code it was saved with.
    int grava(const QString& nome)
    {
        form->btnIncluirClick();
        edt("NOM_MER")->setText(nome);
        edt("APE_CUP")->setText(nome);
        EXPECT_TRUE(form->btnSalvaMerClick());
        return form->ultimoCodigoGravado;
    }
    int comCodigo(int codigo)
    {
        return valor(QStringLiteral("select count(*) from mercadorias where cod_red = :c"), {{"c", codigo}}).toInt();
    }
    void geradorEm(int v)
    {
        sql(QStringLiteral("SET GENERATOR GERA_CODIGO_MERCADORIA TO %1").arg(v));
        ASSERT_TRUE(aplicativo->dtmCommit());
    }

    vk::test::ScriptedDialogs dialogs;
};

} // namespace

// The reported case: the generator set back to 1 on an installation holding product 4.
TEST_F(ProdutoCodigoTest, AGeneratorSetBackPassesOverTheCodesProductsHold)
{
    produto(4, 10.5);
    geradorEm(1);
    abre();
    EXPECT_EQ(grava(QStringLiteral("FEIJAO")), 2);
    EXPECT_EQ(grava(QStringLiteral("ARROZ")), 3);
    EXPECT_EQ(grava(QStringLiteral("MILHO")), 5);
    EXPECT_EQ(comCodigo(4), 1);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select qtd_est from mercadorias where cod_red = 4")).toDouble(), 10.5);
}

// Another workstation (or an import) stored the code while this one was typing: the save takes
// a free code, keeps what was typed, and says which code the product got.
TEST_F(ProdutoCodigoTest, ACodeStoredMeanwhileIsTakenAgainAtTheSave)
{
    abre();
    form->btnIncluirClick();
    const int tomado = codigoEmEdicao();
    ASSERT_GT(tomado, 0);
    edt("NOM_MER")->setText(QStringLiteral("CAFE"));
    edt("APE_CUP")->setText(QStringLiteral("CAFE"));
    edt("QTD_EST")->setText(QStringLiteral("2"));
    produto(tomado, 3);
    dialogs.expect(QString::fromUtf8("O código %1 já estava em uso por outro registro.").arg(tomado))
        .expect(QString::fromUtf8("gravado com o código %1.").arg(tomado + 1))
        .click(QStringLiteral("Fechar"));
    ASSERT_TRUE(form->btnSalvaMerClick());
    EXPECT_EQ(comCodigo(tomado), 1);
    EXPECT_EQ(valor(QStringLiteral("select nom_mer from mercadorias where cod_red = :c"), {{"c", tomado + 1}}).toString(),
              QStringLiteral("CAFE"));
    // The new product's stock log went with it, not with the product holding the old code.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from logestoque where cod_mer = :c"), {{"c", tomado}}).toInt(), 0);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from logestoque where cod_mer = :c"), {{"c", tomado + 1}}).toInt(), 1);
}

// Two rows with one code, left by an older installation: the delete takes the row chosen and
// keeps the other one with its stock and the rows kept under the code.
TEST_F(ProdutoCodigoTest, DeleteTakesOnlyTheChosenRowOfTwoSharingACode)
{
    ajuste(QStringLiteral("chkCtrl_x_Estoque"), QStringLiteral("SIM"));
    produto(4, 10.5);
    sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, QTD_EST) VALUES (4, 'NOVO', 0)"));
    sql(QStringLiteral("INSERT INTO ESTOQUE_EMPRESA (COD_MER, COD_EMP, QTD_EST) VALUES (4, 1, 10.5)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    abre();
    vk::ui::DataSetModel& lista = form->grid->dataSetModel();
    ASSERT_EQ(lista.rowCount(), 2);
    const int novo = lista.value(0, QStringLiteral("NOM_MER")).toString() == QLatin1String("NOVO") ? 0 : 1;
    form->grid->setCurrentRecordRow(novo);
    dialogs.expect(QStringLiteral("Eliminar o produto ?")).click(QStringLiteral("Confirma"));
    form->btnEliminaClick();
    EXPECT_EQ(comCodigo(4), 1);
    EXPECT_EQ(valor(QStringLiteral("select nom_mer from mercadorias where cod_red = 4")).toString(), QStringLiteral("Produto 4"));
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select qtd_est from mercadorias where cod_red = 4")).toDouble(), 10.5);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from estoque_empresa where cod_mer = 4")).toInt(), 1);
    ASSERT_EQ(lista.rowCount(), 1);

    // The last row of the code takes its company stock rows along.
    form->grid->setCurrentRecordRow(0);
    dialogs.expect(QStringLiteral("Eliminar o produto ?")).click(QStringLiteral("Confirma"));
    form->btnEliminaClick();
    EXPECT_EQ(comCodigo(4), 0);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from estoque_empresa where cod_mer = 4")).toInt(), 0);
}
