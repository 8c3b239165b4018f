// Grids: the shared table model, column layouts kept per window and grid, zebra rows, the
// library's record writers, reopening on the same record, grid views and the page view.
#include "DressFixture.h"

#include "platform/ui/DataGrid.h"
#include "platform/ui/DataSetModel.h"

#include <platform/db/MemTable.h>
#include <platform/db/Table.h>

#include <QAbstractItemModelTester>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QTextEdit>

using vk::db::FieldType;
using vk::db::MemTable;
using vk::ui::DataGrid;

namespace {

// Fills a table with codes 1 to 5 and values 1.5 to 7.5, then returns to the first record. Row
// numbers in the tests count from 0, so Café, code 3, is row 2.
void cincoRegistros(MemTable& t)
{
    t.addField(QStringLiteral("CODIGO"), FieldType::Integer);
    t.addField(QStringLiteral("NOME"), FieldType::String, 40);
    t.addField(QStringLiteral("VALOR"), FieldType::Float);
    t.CreateDataSet();
    const char* nomes[] = {"Arroz", "Batata", "Café", "Doce", "Ervilha"};
    for (int i = 0; i < 5; ++i)
        t.AppendRecord({i + 1, QString::fromUtf8(nomes[i]), (i + 1) * 1.5});
    t.First();
}

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class GradeTest : public vk::test::DressFixture {};

} // namespace

TEST(DataSetModelTest, FollowsAnInMemoryTableThroughEditsFiltersAndDeletes)
{
    MemTable t;
    cincoRegistros(t);
    vk::ui::DataSetModel model;
    // The tester is attached before the data set, so it watches the first load as well as each
    // later edit, filter and delete. In Fatal mode it aborts as soon as the model breaks the rules
    // of Qt's item models.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setDataSet(&t);
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("NOME"));
    EXPECT_EQ(model.data(model.index(2, 1)).toString(), QString::fromUtf8("Café"));
    // The role may carry vertical alignment too, so the mask compares just the right-aligned bit.
    EXPECT_EQ(model.data(model.index(0, 2), Qt::TextAlignmentRole).toInt() & Qt::AlignRight, int(Qt::AlignRight));

    t.setRecNo(2);
    t.Edit();
    t.FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Beterraba"));
    t.Post();
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), QStringLiteral("Beterraba"));
    // Record numbers count from 1 and model rows from 0: record 2 is row 1.
    EXPECT_EQ(model.currentRow(), 1);

    t.setFilter(QStringLiteral("CODIGO > 3"));
    t.setFiltered(true);
    // Codes 4 and 5 pass the filter. The model follows the table by itself; the test never sets
    // the data set again.
    EXPECT_EQ(model.rowCount(), 2);
    t.setFiltered(false);
    t.Last();
    t.Delete();
    EXPECT_EQ(model.rowCount(), 4);
    // Ervilha was deleted as the last record, so Doce is now the last row, number 3. Both the
    // field name and the prefix are matched without regard to case.
    EXPECT_EQ(model.findPrefix(QStringLiteral("nome"), QStringLiteral("do")), 3);
}

TEST_F(GradeTest, AQueryModelCopiesItsRowsAndMovesTheQueryCursor)
{
    exec(QStringLiteral("INSERT INTO CLIENTESTMP (CODIGO, NOME) VALUES (1, 'Ana')"));
    exec(QStringLiteral("INSERT INTO CLIENTESTMP (CODIGO, NOME) VALUES (2, 'Bruno')"));
    vk::db::Query q(aplicativo->dtbAplicativo, &aplicativo->ibtAplicativo);
    q.setSql(QStringLiteral("SELECT CODIGO, NOME FROM CLIENTESTMP ORDER BY CODIGO"));
    q.Open();
    DataGrid grid;
    QAbstractItemModelTester tester(&grid.dataSetModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    grid.setDataSet(&q);
    ASSERT_EQ(grid.dataSetModel().rowCount(), 2);
    // Selecting a row in the grid must also move the query, since code that reads the current
    // record goes through the query's fields.
    grid.setCurrentIndex(grid.dataSetModel().index(1, 0));
    EXPECT_EQ(q.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("Bruno"));
    EXPECT_EQ(grid.dataSetModel().data(grid.dataSetModel().index(1, 0), vk::ui::DataSetModel::RowKeyRole).toInt(), 2);
}

TEST_F(GradeTest, AColumnLayoutIsSavedAndRestoredForTheWindowAndGrid)
{
    MemTable t;
    cincoRegistros(t);
    DataGrid grid;
    grid.setObjectName(QStringLiteral("gridCompras"));
    grid.setDataSet(&t);
    // A column is given as caption, field, width, read-only flag and colour. An invalid QColor
    // stands for no colour of its own and must come back invalid, not as black.
    grid.setGridColumns({{QStringLiteral("Código"), QStringLiteral("CODIGO"), 60, true, QColor()},
                         {QString::fromUtf8("Descrição"), QStringLiteral("NOME"), 220, false, QColor(Qt::yellow)},
                         {QStringLiteral("Valor"), QStringLiteral("VALOR"), 90, false, QColor(12, 34, 56)}});
    // The layout is stored under the window and grid names in lower case, joined by an underscore,
    // which makes frmcompras_gridcompras; e_grade marks the row as a layout. Hence a grid needs an
    // object name before it is saved or loaded.
    uteis->ConfigColunasGrid(&grid, QStringLiteral("Save"), QStringLiteral("frmCompras"), false);
    EXPECT_EQ(value(QStringLiteral("SELECT script_2 FROM MENU_GRID_RAPIDO_ORDEM WHERE nome_form = 'frmcompras_gridcompras'")),
              QStringLiteral("e_grade"));
    // A second save updates the same row.
    uteis->ConfigColunasGrid(&grid, QStringLiteral("save"), QStringLiteral("frmCompras"), false);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MENU_GRID_RAPIDO_ORDEM")), 1);

    DataGrid outra;
    // The second grid shares nothing with the first but its name and data, so the layout it gets
    // comes from the stored row. The action and the window name are given in capitals to show that
    // case does not matter.
    outra.setObjectName(QStringLiteral("gridCompras"));
    outra.setDataSet(&t);
    uteis->ConfigColunasGrid(&outra, QStringLiteral("LOAD"), QStringLiteral("FRMCOMPRAS"), false);
    const auto colunas = outra.gridColumns();
    ASSERT_EQ(colunas.size(), 3);
    EXPECT_EQ(colunas[1].caption, QString::fromUtf8("Descrição"));
    EXPECT_EQ(colunas[1].fieldName, QStringLiteral("NOME"));
    EXPECT_EQ(colunas[1].width, 220);
    EXPECT_TRUE(colunas[0].readOnly);
    EXPECT_FALSE(colunas[1].readOnly);
    EXPECT_FALSE(colunas[0].color.isValid());
    EXPECT_EQ(colunas[1].color, QColor(Qt::yellow));
    EXPECT_EQ(colunas[2].color, QColor(12, 34, 56));
    // Loading a layout must leave the columns bound to their fields: the column captioned
    // Descrição still shows NOME.
    EXPECT_EQ(outra.dataSetModel().data(outra.dataSetModel().index(0, 1)).toString(), QStringLiteral("Arroz"));
}

TEST_F(GradeTest, StoredWidthsWithoutANumberComeBackAsSeventyAndAnUnsavedGridKeepsItsColumns)
{
    // A stored layout has one column per line, with caption, field, width, read-only flag and
    // colour separated by carets. The three lines differ in width, flag and colour form: none, a
    // colour name and a number.
    exec(QStringLiteral("INSERT INTO MENU_GRID_RAPIDO_ORDEM (nome_form, script_2, script_tmp) VALUES "
                        "('frmx_grid1', 'e_grade', :t)"),
         {{QStringLiteral("t"), QStringLiteral("A^CODIGO^5^F^\r\nB^NOME^abc^X^clRed\r\nC^VALOR^120^T^$00FF0000")}});
    MemTable t;
    cincoRegistros(t);
    DataGrid grid;
    grid.setObjectName(QStringLiteral("grid1"));
    grid.setDataSet(&t);
    uteis->ConfigColunasGrid(&grid, QStringLiteral("load"), QStringLiteral("frmX"), false);
    auto c = grid.gridColumns();
    ASSERT_EQ(c.size(), 3);
    // A width of 5 comes back as 70 although it is a number, just like the text abc, while 120 is
    // kept.
    EXPECT_EQ(c[0].width, 70);
    EXPECT_EQ(c[1].width, 70);
    EXPECT_EQ(c[2].width, 120);
    EXPECT_EQ(c[1].color, QColor(Qt::red));
    // The number holds blue in its highest colour byte and red in its lowest, so $00FF0000 is
    // blue. Read as a usual web colour it would be red.
    EXPECT_EQ(c[2].color, QColor(Qt::blue));
    EXPECT_TRUE(c[2].readOnly);

    DataGrid nova;
    nova.setObjectName(QStringLiteral("gridNunca"));
    nova.setDataSet(&t);
    uteis->ConfigColunasGrid(&nova, QStringLiteral("load"), QStringLiteral("frmX"), false);
    EXPECT_EQ(nova.gridColumns().size(), 3);
    // With no stored row the grid keeps the columns made from the data set, captioned with the
    // field names.
    EXPECT_EQ(nova.gridColumns()[0].caption, QStringLiteral("CODIGO"));

    // A title of blanks leaves the caption as it was, while the next call shows that a real title
    // is trimmed before use.
    uteis->Ajusta_colunas_do_grid(&grid, QStringLiteral("nome"), QStringLiteral("  "), QStringLiteral("ajustar"));
    EXPECT_EQ(grid.columnAt(1).caption, QStringLiteral("B"));
    uteis->Ajusta_colunas_do_grid(&grid, QStringLiteral("nome"), QStringLiteral("Produto "), QStringLiteral("AJUSTAR"));
    EXPECT_EQ(grid.columnAt(1).caption, QStringLiteral("Produto"));
    // An unknown field is ignored and the three columns stay; the call below finds VALOR and takes
    // it away.
    uteis->Ajusta_colunas_do_grid(&grid, QStringLiteral("inexistente"), QString(), QStringLiteral("eliminar"));
    EXPECT_EQ(grid.columnCountShown(), 3);
    uteis->Ajusta_colunas_do_grid(&grid, QStringLiteral("valor"), QString(), QStringLiteral("eliminar"));
    EXPECT_EQ(grid.columnCountShown(), 2);
}

TEST_F(GradeTest, ZebraRowsAndTheCurrentRowArePaintedInTheThemeColours)
{
    MemTable t;
    cincoRegistros(t);
    DataGrid grid;
    grid.setObjectName(QStringLiteral("gridZebra"));
    grid.resize(400, 200);
    grid.setDataSet(&t);
    // The last argument turns on the zebra rows. The record is chosen after this and before the
    // grid is painted, because the current row has a colour of its own.
    uteis->ConfigColunasGrid(&grid, QStringLiteral("config"), QStringLiteral("frmZ"), true);
    t.setRecNo(3);
    grid.show();

    // The rule is asked directly here and the painted result is checked further down. Rows 1 and 3
    // get the zebra colour, row 2 is record 3 and gets the current row's colour, and for rows 0
    // and 4 an invalid colour means that the grid's own colour applies.
    auto cor = [&](int row, int col) { return uteis->corDaCelula(grid, grid.dataSetModel().index(row, col), false); };
    EXPECT_EQ(cor(1, 0), uteis->corZebra);
    EXPECT_EQ(cor(3, 0), uteis->corZebra);
    EXPECT_FALSE(cor(0, 0).isValid());
    EXPECT_FALSE(cor(4, 0).isValid());
    EXPECT_EQ(cor(2, 1), uteis->corEdicao); // the current record, whatever its number

    // And on screen: a pixel inside a cell of each kind.
    const QImage img = grid.viewport()->grab().toImage();
    auto pixel = [&](int row, int col) {
        const QRect r = grid.visualRect(grid.dataSetModel().index(row, col));
        // The point lies one pixel below the cell's top edge, away from the text, so the colour
        // read is the background.
        return QColor(img.pixel(r.center().x(), r.top() + 1));
    };
    EXPECT_EQ(pixel(1, 1), uteis->corZebra);
    EXPECT_EQ(pixel(3, 2), uteis->corZebra);
    EXPECT_EQ(pixel(2, 1), uteis->corEdicao);
    EXPECT_EQ(pixel(0, 1), uteis->corGrade);
}

TEST_F(GradeTest, TheLibraryWritersBindValuesExactlyAndIgnoreAnUnpairedText)
{
    // The list alternates field name and value. The fifth text has no value after it, so
    // script_sql is left out of the insert and stays null.
    uteis->INSERTFILE_UTEIS(QStringLiteral("MENU_GRID_RAPIDO_ORDEM"),
                            {QStringLiteral("nome_form"), QStringLiteral("d'agua, 1,5"), QStringLiteral("nome_ordem"),
                             QString(), QStringLiteral("script_sql")});
    // The quote and the commas are part of the value and must return unchanged.
    EXPECT_EQ(value(QStringLiteral("SELECT nome_form FROM MENU_GRID_RAPIDO_ORDEM")), QStringLiteral("d'agua, 1,5"));
    EXPECT_EQ(value(QStringLiteral("SELECT nome_ordem FROM MENU_GRID_RAPIDO_ORDEM")), QString());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MENU_GRID_RAPIDO_ORDEM WHERE script_sql IS NULL")), 1);

    // With no pairs there is nothing to set, and the call has to leave the row alone. The next one
    // does write, and finds the row through the value bound to :k.
    uteis->UPDATEFILE_Matriz_Uteis(QStringLiteral("MENU_GRID_RAPIDO_ORDEM"), QStringLiteral("nome_form = :k"), {},
                                   {{QStringLiteral("k"), QStringLiteral("d'agua, 1,5")}});
    uteis->UPDATEFILE_Matriz_Uteis(QStringLiteral("MENU_GRID_RAPIDO_ORDEM"), QStringLiteral("nome_form = :k"),
                                   {QStringLiteral("script_sql"), QStringLiteral("x' or '1'='1")},
                                   {{QStringLiteral("k"), QStringLiteral("d'agua, 1,5")}});
    EXPECT_EQ(value(QStringLiteral("SELECT script_sql FROM MENU_GRID_RAPIDO_ORDEM")), QStringLiteral("x' or '1'='1"));

    vk::db::Table tabela(aplicativo->dtbAplicativo, QStringLiteral("CLIENTESTMP"), &aplicativo->ibtAplicativo);
    exec(QStringLiteral("INSERT INTO CLIENTESTMP (CODIGO, NOME) VALUES (7, 'Sete')"));
    tabela.Open();
    // Code 0 and the missing code 8 both answer false, and after 0 the table is still browsing.
    // Code 7 exists, so the table is placed on it and put into edit.
    EXPECT_FALSE(uteis->Testa_edit(0, &tabela, QStringLiteral("CODIGO")));
    EXPECT_EQ(tabela.State(), vk::db::DataSetState::Browse);
    EXPECT_FALSE(uteis->Testa_edit(8, &tabela, QStringLiteral("CODIGO")));
    EXPECT_TRUE(uteis->Testa_edit(7, &tabela, QStringLiteral("CODIGO")));
    EXPECT_EQ(tabela.State(), vk::db::DataSetState::Edit);
    // Testa_edit leaves the record in edit, so the caller has to post or cancel; here it is
    // cancelled without a change.
    tabela.Cancel();
}

TEST_F(GradeTest, ReopenGridReturnsToTheSameRecordOrTheOneBefore)
{
    for (int i = 1; i <= 4; ++i)
        exec(QStringLiteral("INSERT INTO CLIENTESTMP (CODIGO, NOME) VALUES (:c, 'N')"), {{QStringLiteral("c"), i}});
    vk::db::Query q(aplicativo->dtbAplicativo, &aplicativo->ibtAplicativo);
    q.setSql(QStringLiteral("SELECT CODIGO FROM CLIENTESTMP ORDER BY CODIGO"));
    q.Open();
    DataGrid grid;
    grid.setDataSet(&q);
    // Row 2 is the third record, code 3. Reopening runs the select again, after which the query
    // and the grid must both be back on it.
    grid.setCurrentRecordRow(2);
    uteis->ReopenGrid(&q, &grid, nullptr, false);
    EXPECT_EQ(q.FieldByName(QStringLiteral("CODIGO")).AsInteger(), 3);
    EXPECT_EQ(grid.currentRecordRow(), 2);

    grid.setCurrentRecordRow(3);
    // The row goes away behind the open query, which still stands on code 4. After reopening there
    // are three rows, so the position falls back to code 3.
    exec(QStringLiteral("DELETE FROM CLIENTESTMP WHERE CODIGO = 4"));
    uteis->ReopenGrid(&q, &grid, nullptr, false);
    EXPECT_EQ(q.FieldByName(QStringLiteral("CODIGO")).AsInteger(), 3);

    // With the last argument true the query is closed and not opened again, and the grid's model
    // must drop its rows.
    uteis->ReopenGrid(&q, &grid, nullptr, true);
    EXPECT_FALSE(q.Active());
    EXPECT_EQ(grid.dataSetModel().rowCount(), 0);
}

TEST_F(GradeTest, AGridViewComposesItsSelectFromTheStoredPieces)
{
    // Each view is stored in pieces: SCRIPT_SQL holds the columns, FILE_LIGCAO the tables, and the
    // where and order texts bring their own keywords. The result joins them with CRLF.
    exec(QStringLiteral("INSERT INTO MENU_GRID_RAPIDO (NRO_MRG, NOME_DA_OPCAO, CAMPO_LIGCAO, FILE_LIGCAO, SCRIPT_SQL, "
                        "SCRIPT_WHERE, SCRIPT_ORDER) VALUES (1, 'frmbuscacompras', 'Nota_fiscal^Serie^Codigo', "
                        "'Compras c, Fornecedores f', 'c.nro_not, f.nome', 'Where (c.cod_for = f.codigo)', "
                        "'Order by c.data_emi desc')"));
    // An empty where adds no line, and an order text that does not begin with Order by is left
    // out, so this view ends after its from line.
    exec(QStringLiteral("INSERT INTO MENU_GRID_RAPIDO (NRO_MRG, NOME_DA_OPCAO, FILE_LIGCAO, SCRIPT_SQL, SCRIPT_WHERE, "
                        "SCRIPT_ORDER) VALUES (2, 'frmbuscaitens', 'Itens i', 'i.*', '', 'c.data_emi')"));
    // This value of FILE_LIGCAO says that SCRIPT_SQL is already a whole statement, which is
    // returned as it stands.
    exec(QStringLiteral("INSERT INTO MENU_GRID_RAPIDO (NRO_MRG, NOME_DA_OPCAO, FILE_LIGCAO, SCRIPT_SQL) "
                        "VALUES (3, 'frminteiro', 'texto_do_script_sql', 'Select 1 from rdb$database')"));
    QString r;
    uteis->Monta_sql_da_Grade(QStringLiteral("frmBuscaCompras"), QStringLiteral("montasql"), r);
    EXPECT_EQ(r, QStringLiteral("Select \r\nc.nro_not, f.nome\r\nfrom Compras c, Fornecedores f\r\n"
                                "Where (c.cod_for = f.codigo)\r\nOrder by c.data_emi desc"));
    uteis->Monta_sql_da_Grade(QStringLiteral("frmbuscaitens"), QStringLiteral("MontaSql"), r);
    EXPECT_EQ(r, QStringLiteral("Select \r\ni.*\r\nfrom Itens i"));
    uteis->Monta_sql_da_Grade(QStringLiteral("frminteiro"), QStringLiteral("montasql"), r);
    EXPECT_EQ(r, QStringLiteral("Select 1 from rdb$database"));
    // Given a column name in place of montasql, the call returns that column's stored text
    // untouched.
    uteis->Monta_sql_da_Grade(QStringLiteral("frmbuscacompras"), QStringLiteral("campo_ligcao"), r);
    EXPECT_EQ(r, QStringLiteral("Nota_fiscal^Serie^Codigo"));
    // The variable still holds the previous answer, so an unknown view has to empty it; otherwise
    // the caller would take the old text for its own.
    uteis->Monta_sql_da_Grade(QStringLiteral("naoexiste"), QStringLiteral("campo_ligcao"), r);
    EXPECT_EQ(r, QString());
}

TEST_F(GradeTest, ThePageViewShowsOneLabelledValuePerCaptionedColumn)
{
    MemTable t;
    t.addField(QStringLiteral("CODIGO"), FieldType::Integer);
    t.addField(QStringLiteral("NOME"), FieldType::String, 40);
    t.addField(QStringLiteral("OBS"), FieldType::Memo);
    t.addField(QStringLiteral("VALOR"), FieldType::Float);
    t.CreateDataSet();
    t.AppendRecord({5, QStringLiteral("Arroz"), QStringLiteral("linha 1\nlinha 2"), 2.5});
    QWidget janela;
    janela.resize(800, 600);
    DataGrid grid(&janela);
    grid.setDataSet(&t);
    grid.setGridColumns({{QStringLiteral("Código"), QStringLiteral("CODIGO"), 60, false, {}},
                         {QStringLiteral("Nome"), QStringLiteral("NOME"), 60, false, {}},
                         {QStringLiteral("Obs"), QStringLiteral("OBS"), 60, false, {}},
                         {QStringLiteral("Valor"), QStringLiteral("VALOR"), 60, false, {}}});
    const auto campos = uteis->Coleta_campos_da_grade(&grid);
    ASSERT_EQ(campos.size(), 5u); // the memo's second line adds a continuation entry
    // The entries follow the columns, but the memo takes two: number 2 with its title and number 3
    // with none. VALOR therefore sits at 4, not 3.
    EXPECT_EQ(campos[2].tipo, QLatin1Char('M'));
    EXPECT_TRUE(campos[3].titulo.isEmpty());
    EXPECT_EQ(campos[4].tipo, QLatin1Char('N'));

    QFrame painel(&janela);
    QLabel referencia(QStringLiteral("Código"), &janela);
    // The label is the reference for placing the values: its right edge is at 20 + 80 = 100, and
    // the values below start at 110.
    referencia.setGeometry(20, 40, 80, 20);
    uteis->Mostra_a_grade_em_pagina(&grid, &painel, &referencia);
    // Each value is found by the name dbPagina_ plus its field. A memo becomes a text box and the
    // other kinds become labels.
    auto* memo = painel.findChild<QTextEdit*>(QStringLiteral("dbPagina_OBS"));
    auto* codigo = painel.findChild<QLabel*>(QStringLiteral("dbPagina_CODIGO"));
    auto* valor = painel.findChild<QLabel*>(QStringLiteral("dbPagina_VALOR"));
    ASSERT_TRUE(memo && codigo && valor);
    EXPECT_EQ(codigo->y(), 21);
    EXPECT_EQ(codigo->x(), 110);
    EXPECT_EQ(codigo->text(), QStringLiteral("5"));
    // Rows are 24 pixels apart. OBS is the third entry, so it starts at 21 + 48 = 69, and with a
    // height of 94 it ends at 163, above VALOR at 21 + 168 = 189.
    EXPECT_EQ(memo->y(), 21 + 2 * 24);
    EXPECT_EQ(memo->height(), 94);
    EXPECT_EQ(valor->y(), 21 + (3 + 4) * 24); // five rows below the memo's row
    referencia.move(20, 100);
    // Showing the page again on the same panel must not leave the first set behind: a leftover
    // label could be found first and would still report 21. Moving the reference from 40 to 100
    // shifts the first value from 21 to 41.
    uteis->Mostra_a_grade_em_pagina(&grid, &painel, &referencia);
    EXPECT_EQ(painel.findChild<QLabel*>(QStringLiteral("dbPagina_CODIGO"))->y(), 41);
}
