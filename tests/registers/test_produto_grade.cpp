// The size/colour grid of a product: loaded, edited in the grid panel, barcodes of new
// variants that never collide, duplicates refused, the total, storing, and the pick mode the
// product look-up uses as its variant picker.
#include "registers/products/rules/GradeProduto.h"
#include "registers/products/frmMercadorias_Cadastros_Ajustes.h"

#include <tests/core/FuncoesFixture.h>
#include <tests/support/ScriptedDialogs.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <platform/ui/DataGrid.h>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

class GradeProdutoTest : public vk::test::FuncoesFixture {
protected:
    void produto(int cod, const char* barras)
    {
        sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, TEM_GRADE) VALUES (:c, :b, 'CAMISA', 'T')"),
            {{"c", cod}, {"b", barras}});
    }
    void variante(int cod, const char* tam, const char* cor, double qtd, const char* barras)
    {
        sql(QStringLiteral("INSERT INTO GRADES_PRODUTOS_P (COD_MER, NOME_GRA, NOME_GRA_TAM, NOME_GRA_COR, QTD_GRA, COD_BAR) "
                           "VALUES (:c, :n, :t, :o, :q, :b)"),
            {{"c", cod}, {"n", vk::produto::nomeGrade(tam, cor)}, {"t", tam}, {"o", cor}, {"q", qtd}, {"b", barras}});
    }
    int conta(const QString& cond = QStringLiteral("1=1"))
    {
        return valor(QStringLiteral("SELECT COUNT(*) FROM GRADES_PRODUTOS_P WHERE ") + cond).toInt();
    }
};

TEST_F(GradeProdutoTest, SortChoiceFromTheSetting)
{
    EXPECT_EQ(vk::produto::indiceOrdemGrade(QString()), 1); // colour
    EXPECT_EQ(vk::produto::campoOrdemGrade(vk::produto::indiceOrdemGrade(QString())), QStringLiteral("nome_cor"));
    EXPECT_EQ(vk::produto::campoOrdemGrade(vk::produto::indiceOrdemGrade(QString::fromUtf8("3 - Ordem de lançamento"))),
              QStringLiteral("ordem"));
    EXPECT_EQ(vk::produto::indiceOrdemGrade(QStringLiteral("9 - x")), -1);
}

TEST_F(GradeProdutoTest, GridEditedBarcodesNeverCollideDuplicatesRefusedAndStored)
{
    produto(1, "7890001");
    variante(1, "P", "AZUL", 2, "789000101");
    variante(1, "M", "AZUL", 3, "789000102");
    variante(1, "G", "AZUL", 4, "789000104"); // 03 was removed long ago: the counter must skip 04
    produto(2, "789000103");                   // another product already holds 03
    ASSERT_TRUE(aplicativo->dtmCommit());
    ajuste(QStringLiteral("chkImportBarras_fgp_"), QStringLiteral("SIM"));

    TFrmMercadorias_Cadastros_Ajustes f(contexto());
    f.AjustaPainel(QStringLiteral("Grade_de_Mercadorias"));
    f.codBarBase = QStringLiteral("7890001");
    f.LoadDados_Grade(QStringLiteral("1"), false, false);
    EXPECT_EQ(f.tblEstoqueGrade.RecordCount(), 3);
    EXPECT_EQ(f.lblNomeGrade->text(), QStringLiteral("CAMISA"));

    f.btnIncluirClick(); // counter 3 -> 04 and 03 are taken: 05
    EXPECT_EQ(f.tblEstoqueGrade.FieldByName(QStringLiteral("cod_bar")).AsString(), QStringLiteral("789000105"));
    f.edtGradeTam->setText(QStringLiteral("gg"));
    emit f.edtGradeTam->textEdited(QStringLiteral("gg"));
    f.edtGradeQtd->setValue(5);
    f.btnIncluirClick();
    EXPECT_EQ(f.tblEstoqueGrade.FieldByName(QStringLiteral("cod_bar")).AsString(), QStringLiteral("789000106"));
    // A variant with neither size nor colour does not count.
    f.edtGradeQtd->setValue(100);

    // Remove "M AZUL": hidden, kept with Ativo "F".
    ASSERT_TRUE(f.tblEstoqueGrade.Locate(QStringLiteral("nome_tam"), {QStringLiteral("M")}));
    {
        vk::test::ScriptedDialogs d;
        d.expect(QStringLiteral("Eliminar item de grade ?")).click(QStringLiteral("Confirma"));
        f.btnEliminarClick();
    }
    EXPECT_EQ(f.tblEstoqueGrade.RecordCount(), 4);

    // A barcode typed twice is refused.
    ASSERT_TRUE(f.tblEstoqueGrade.Locate(QStringLiteral("nome_tam"), {QStringLiteral("GG")}));
    f.edtGradeCodBar->setText(QStringLiteral("789000101"));
    emit f.edtGradeCodBar->textEdited(QStringLiteral("789000101"));
    {
        vk::test::ScriptedDialogs d;
        d.expect(QStringLiteral("Campos rejeitados:")).expect(QStringLiteral("789000101")).click(QStringLiteral("Fechar"));
        f.btnOkClick();
    }
    EXPECT_EQ(f.result(), 0);
    f.edtGradeCodBar->setText(QStringLiteral("789000199"));
    emit f.edtGradeCodBar->textEdited(QStringLiteral("789000199"));
    f.btnOkClick();
    EXPECT_EQ(f.result(), int(QDialog::Accepted));
    EXPECT_DOUBLE_EQ(f.totalQuantidade, 2 + 4 + 5);
    EXPECT_EQ(f.temGrade, QStringLiteral("T"));
    EXPECT_EQ(configGeral->Busca_Valor_Referencia(QStringLiteral("chkImportBarras_fgp_")), QStringLiteral("SIM"));

    vk::produto::gravaDadosVinculados(*aplicativo, 1, {nullptr, &f, nullptr, nullptr});
    ASSERT_TRUE(aplicativo->dtmCommit());
    EXPECT_EQ(conta(QStringLiteral("COD_MER = 1")), 3); // P, G, GG (the unnamed one is skipped, M deleted)
    EXPECT_EQ(conta(QStringLiteral("NOME_GRA = 'M AZUL'")), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COD_BAR FROM GRADES_PRODUTOS_P WHERE NOME_GRA = 'GG'")).toString(),
              QStringLiteral("789000199"));
    EXPECT_GT(valor(QStringLiteral("SELECT ID_GRADE FROM GRADES_PRODUTOS_P WHERE NOME_GRA = 'GG'")).toInt(), 0);
}

TEST_F(GradeProdutoTest, EmptyGridGivesNoTotalAndPickModeReturnsTheChosenLineThroughTheHook)
{
    produto(3, "111");
    ASSERT_TRUE(aplicativo->dtmCommit());
    {
        TFrmMercadorias_Cadastros_Ajustes f(contexto());
        f.AjustaPainel(QStringLiteral("grade_de_mercadorias"));
        f.LoadDados_Grade(QStringLiteral("3"), false, false);
        f.btnOkClick();
        EXPECT_DOUBLE_EQ(f.totalQuantidade, 0);
        EXPECT_EQ(f.temGrade, QStringLiteral("F"));
    }
    variante(3, "P", "", 1, "11101");
    variante(3, "M", "", 1, "11102");
    ASSERT_TRUE(aplicativo->dtmCommit());
    vk::produto::registraEscolhaGrade(contexto());
    vk::test::ScriptedDialogs d;
    d.inspect([](QDialog& w) {
         auto& f = static_cast<TFrmMercadorias_Cadastros_Ajustes&>(w);
         EXPECT_FALSE(f.btnIncluir->isVisibleTo(&f));
         f.tblEstoqueGrade.Locate(QStringLiteral("nome_tam"), {QStringLiteral("M")});
         // Enter in the grid closes the picker with that row current.
         QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
         QCoreApplication::sendEvent(f.gridGrade, &enter);
         EXPECT_EQ(f.result(), int(QDialog::Accepted));
     }).respond([](QDialog& w) { return w.result(); });
    QString nome;
    int id = 0;
    ASSERT_TRUE(escolheGradeMercadoria(3, nome, id));
    EXPECT_EQ(nome, QStringLiteral("M"));
    EXPECT_EQ(id, valor(QStringLiteral("SELECT ID_GRADE FROM GRADES_PRODUTOS_P WHERE NOME_GRA = 'M'")).toInt());
    escolheGradeMercadoria = nullptr;
}

} // namespace
