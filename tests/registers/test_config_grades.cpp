// The saved grid layouts: only "e_grade" rows are listed and deleted, one row exactly (a form
// key with "_" or a quote included), and a deleted layout gives the grid its designed columns
// back until its window saves a new one.
#include "registers/common/frmConfigGrades_V2.h"
#include "registers/people/frmVendedoresBD_V2.h"

#include "tests/registers/RegistrosFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <data/dtmVendedores.h>

#include <QRegularExpression>

using namespace vk::test;

namespace {

// The window under test lists the saved layouts, while colunasDosVendedores opens a second, real
// window whose closing writes one. Rows that no window would write are inserted by SQL, and
// escolhe then picks a row by name before a delete.
class ConfigGradesTest : public RegistrosFixture<TfrmConfigGrades_V2> {
protected:
    void SetUp() override
    {
        // A failed ASSERT in the base SetUp only returns from that function, so the check after it
        // keeps this one from using modules that may not be ready.
        RegistrosFixture::SetUp();
        if (HasFatalFailure())
            return;
        receber->dtmConectBanco(true);
        vendedores->dtmVendedoresOpen(false, {QStringLiteral("Vendedores")});
    }
    // Names come out in the order of the grid's rows, which lets escolhe use a position in this
    // list as a row number.
    QStringList linhasGrade()
    {
        QStringList l;
        for (int r = 0; r < linhasLista(); ++r)
            l << form->grid->dataSetModel().value(r, QStringLiteral("NOME_FORM")).toString();
        return l;
    }
    void escolhe(const QString& nome)
    {
        const QStringList l = linhasGrade();
        // A failed ASSERT ends this helper but not the test that called it, and the current row
        // then stays where it was. The name is streamed out to tell which row was missing.
        ASSERT_TRUE(l.contains(nome)) << nome.toStdString();
        form->grid->setCurrentRecordRow(int(l.indexOf(nome)));
    }
    // Opens the salesperson register, lets `muda` touch its grid, and closes it (its layout saved).
    int colunasDosVendedores(const std::function<void(vk::ui::DataGrid&)>& muda = {})
    {
        TfrmVendedoresBD_V2 v(contexto(), *aplicativo, *receber, *vendedores->tblVendedoresIB);
        v.show();
        // Counted after show and before muda runs, so the result is the number of columns the
        // window opened with, not the number it is left with.
        const int n = int(v.grid->gridColumns().size());
        if (muda)
            muda(*v.grid);
        v.btnVoltarClick();
        return n;
    }
    ScriptedDialogs dialogs;
};

TEST_F(ConfigGradesTest, DeletingTheSalespersonLayoutBringsBackItsDesignedColumns)
{
    // The callback cuts the grid to its first three columns, yet this call still returns 17. The
    // cut shows on the next opening, which returns 3.
    EXPECT_EQ(colunasDosVendedores([](vk::ui::DataGrid& g) { g.setGridColumns(g.gridColumns().mid(0, 3)); }), 17);
    EXPECT_EQ(colunasDosVendedores(), 3);
    // A sort order lives in the same table under the form's plain name and has no SCRIPT_2, so it
    // can reveal both a list and a delete that reach too far.
    sql(QStringLiteral("INSERT INTO MENU_GRID_RAPIDO_ORDEM (NOME_FORM, NOME_ORDEM, SCRIPT_1, SCRIPT_SQL) "
                       "VALUES ('frmvendedor', 'Nome', 'Nom_ven^T', 'order by v.nom_ven')"));
    ASSERT_TRUE(aplicativo->dtmCommit());

    abre(contexto(), *aplicativo);
    ASSERT_TRUE(linhasGrade().contains(QStringLiteral("frmvendedor_gridvendedor")));
    EXPECT_FALSE(linhasGrade().contains(QStringLiteral("frmvendedor"))); // the sort order is not listed
    escolhe(QStringLiteral("frmvendedor_gridvendedor"));
    dialogs.expect(QStringLiteral("Eliminar padrao de grade?")).click(QStringLiteral("Confirma"));
    form->btnEliminarClick();
    EXPECT_FALSE(linhasGrade().contains(QStringLiteral("frmvendedor_gridvendedor")));
    // The sort order must outlive the deletion of the layout, whose key begins with the same text.
    EXPECT_EQ(valor(QStringLiteral("SELECT NOME_ORDEM FROM MENU_GRID_RAPIDO_ORDEM WHERE NOME_FORM = 'frmvendedor'")).toString(), QStringLiteral("Nome"));

    // With the saved row gone the window opens with 17 columns again. Closing it saves a layout,
    // which is why the reopened list holds the name once more.
    EXPECT_EQ(colunasDosVendedores(), 17);
    form->btnVoltarClick();
    abre(contexto(), *aplicativo);
    EXPECT_TRUE(linhasGrade().contains(QStringLiteral("frmvendedor_gridvendedor")));
}

TEST_F(ConfigGradesTest, AKeyWithAnUnderscoreOrAQuoteDeletesOnlyItsOwnRow)
{
    // Each key is a near miss of another: "a_b" read as a pattern would also match "axb", and
    // "a'b" with its quote doubled would read "a''b". The names are bound as parameters, so they
    // are stored exactly as written here.
    for (const char* nome : {"a_b", "axb", "a'b", "a''b"})
        sql(QStringLiteral("INSERT INTO MENU_GRID_RAPIDO_ORDEM (NOME_FORM, SCRIPT_2, SCRIPT_TMP) VALUES (:n, 'e_grade', 'x')"), {{"n", nome}});
    // Same key as the layout "a_b" but without the "e_grade" mark, so a delete by name alone would
    // take it too.
    sql(QStringLiteral("INSERT INTO MENU_GRID_RAPIDO_ORDEM (NOME_FORM, NOME_ORDEM) VALUES ('a_b', 'last select')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    abre(contexto(), *aplicativo);
    for (const QString nome : {QStringLiteral("a_b"), QStringLiteral("a'b")}) {
        escolhe(nome);
        dialogs.expect(QStringLiteral("Eliminar padrao de grade?")).click(QStringLiteral("Confirma"));
        form->btnEliminarClick();
    }
    // COALESCE turns the missing mark into "-", which makes the surviving sort order of "a_b"
    // visible next to the two untouched layouts.
    EXPECT_EQ(linhas(QStringLiteral("SELECT NOME_FORM, COALESCE(SCRIPT_2, '-') FROM MENU_GRID_RAPIDO_ORDEM WHERE NOME_FORM STARTING WITH 'a' "
                                    "ORDER BY NOME_FORM, SCRIPT_2")),
              (QStringList{"a''b|e_grade", "a_b|-", "axb|e_grade"}));
    // The list is narrowed to the keys of this test, so other saved layouts would not disturb the
    // comparison.
    EXPECT_EQ(linhasGrade().filter(QRegularExpression(QStringLiteral("^a"))), (QStringList{"a''b", "axb"}));
}

} // namespace
