// The report column layouts and their editor: seeding once, the size row, and what "Confirmar"
// rewrites.
#include "registers/common/rules/LayoutsRelatorio.h"
#include "registers/common/frmFormatMrgIB.h"
#include "tests/core/FuncoesFixture.h"

#include <platform/ui/ItemGrid.h>

#include <QAbstractItemModelTester>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

// Each test opens the editor through abre, changes the form or its memory table, confirms, and
// then reads FORMATMRG back by SQL, so what is checked is the stored rows and not the form's own
// state. linhas counts the stored rows of one code.
class LayoutsRelatorioTest : public vk::test::FuncoesFixture {
protected:
    std::unique_ptr<TfrmFormatMrgIB> abre(int codigo)
    {
        // The size row lives under its own code, the layout's plus 100: layout 1 keeps its columns
        // under 1 and its paper width under 101.
        auto f = std::make_unique<TfrmFormatMrgIB>(contexto(), codigo, codigo + 100);
        f->show();
        return f;
    }
    int linhas(int codigo) { return valor(QStringLiteral("select count(*) from FORMATMRG where COD_MRG = :c"), {{"c", codigo}}).toInt(); }
};

TEST_F(LayoutsRelatorioTest, OpeningTwiceSeedsTheFieldsOnceAndKeepsAnOddWidth)
{
    // reset destroys the first form before the next one opens, so the second opening finds the
    // rows already stored. Seeding again would raise the 18 and the 1 counted below.
    abre(1).reset();
    abre(1).reset();
    EXPECT_EQ(linhas(1), 18);
    EXPECT_EQ(linhas(101), 1);
    EXPECT_EQ(valor(QStringLiteral("select TAM_IMP from FORMATMRG where COD_MRG = 101")).toInt(), 135);
    EXPECT_EQ(valor(QStringLiteral("select TIT_CAMPO || '|' || ORD_IMP || '|' || TAM_IMP || '|' || PRINT_CAMPO from FORMATMRG "
                                   "where COD_MRG = 1 and NOM_CAMPO = 'TELEFONE1'"))
                  .toString(),
              QStringLiteral("Telefone1|9|5|F"));

    // A size row of 100 checks no width, and confirming without a choice keeps it.
    sql(QStringLiteral("UPDATE FORMATMRG SET TAM_IMP = 100 WHERE COD_MRG = 101"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    auto f = abre(1);
    QAbstractItemModelTester tester(&f->gridRelatorio->dataSetModel());
    // 100 matches none of the four widths, so no button may be ticked; a default tick would make
    // the confirmation below overwrite the 100.
    for (QRadioButton* rd : {f->rd80, f->rd95, f->rd135, f->rd160})
        EXPECT_FALSE(rd->isChecked());
    EXPECT_EQ(f->gridRelatorio->dataSetModel().rowCount(), 18);
    f->btnConfirmaClick();
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(valor(QStringLiteral("select TAM_IMP from FORMATMRG where COD_MRG = 101")).toInt(), 100);
    // The labels of codes 6 and 7 have no report width.
    EXPECT_FALSE(abre(7)->grpTamanho->isVisibleTo(nullptr));
}

TEST_F(LayoutsRelatorioTest, ConfirmingRewritesTheRowsAsTypedAndDropsAnEmptiedName)
{
    auto f = abre(2);
    vk::db::MemTable& t = f->tblFormat;
    ASSERT_TRUE(t.Locate(QStringLiteral("NOME"), {QStringLiteral("CPF")}, 0));
    // RecNo counts from 1 and viraImprimir is given a row counted from 0. The row is taken before
    // ORDEM changes, so it does not depend on where the cursor stands after Post.
    const int linhaCpf = t.RecNo() - 1;
    t.Edit();
    t.FieldByName(QStringLiteral("TITULO")).setValue(QStringLiteral("C.P.F."));
    t.FieldByName(QStringLiteral("ORDEM")).setValue(1); // the same order as Codigo: kept as typed
    t.Post();
    f->viraImprimir(linhaCpf);
    ASSERT_TRUE(t.Locate(QStringLiteral("NOME"), {QStringLiteral("MAE")}, 0));
    t.Edit();
    // The name is what keeps a row: with MAE's emptied, the count of 29 below is taken without it.
    t.FieldByName(QStringLiteral("NOME")).setValue(QString());
    t.Post();
    f->rd80->setChecked(true);
    f->btnConfirmaClick();
    EXPECT_EQ(linhas(2), 29);
    EXPECT_EQ(valor(QStringLiteral("select TIT_CAMPO || '|' || ORD_IMP || '|' || PRINT_CAMPO from FORMATMRG where COD_MRG = 2 and NOM_CAMPO = 'CPF'"))
                  .toString(),
              QStringLiteral("C.P.F.|1|T"));
    EXPECT_EQ(valor(QStringLiteral("select TAM_IMP from FORMATMRG where COD_MRG = 102")).toInt(), 80);
}

TEST_F(LayoutsRelatorioTest, TheArgoxLabelKeepsItsColumnsAndWidth)
{
    auto f = abre(vk::etiquetas::kLayoutEtiquetaArgox);
    EXPECT_TRUE(f->pnlEtiqueta->isVisibleTo(f.get()));
    EXPECT_EQ(f->edtColunas->value(), 1);
    EXPECT_EQ(f->edtLargura->value(), 30);
    EXPECT_EQ(linhas(13), 26);
    f->edtColunas->setValue(3);
    f->edtLargura->setValue(32);
    f->btnConfirmaClick();
    // The pair holds the width first and the columns second, the reverse of the order in which
    // they are set above.
    EXPECT_EQ(vk::etiquetas::leTamanho(*aplicativo, 113), std::make_pair(32, 3));
    EXPECT_EQ(valor(QStringLiteral("select ORD_IMP from FORMATMRG where COD_MRG = 13 and NOM_CAMPO = 'TEXTO LIVRE 3'")).toInt(), 0);
}

} // namespace
