// The item grid typed into as a clerk does, offscreen: cell by cell with Enter, numbers with the
// comma, new rows past the end, Escape, validators and the row check, deletes, and a grid over
// a real table whose rows reach the database.
#include <tests/support/DbFixture.h>
#include <tests/support/ScriptedDialogs.h>

#include <platform/db/Database.h>
#include <platform/db/MemTable.h>
#include <platform/db/Query.h>
#include <platform/db/Table.h>
#include <platform/ui/ItemGrid.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using vk::db::DataSetState;
using vk::db::FieldType;
using vk::db::MemTable;
using vk::ui::DataGrid;
using vk::ui::ItemGrid;

namespace {

// A window holding the grid, shown and active, and the clerk's keys sent where the focus is.
class Teclado {
public:
    void abre(const QList<DataGrid::Column>& colunas)
    {
        janela = std::make_unique<QWidget>();
        grid = new ItemGrid(janela.get());
        outro = new QLineEdit(janela.get());
        auto* layout = new QVBoxLayout(janela.get());
        layout->addWidget(grid);
        layout->addWidget(outro);
        janela->resize(760, 300);
        grid->setGridColumns(colunas);
        tester = std::make_unique<QAbstractItemModelTester>(&grid->dataSetModel(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
        janela->show();
        janela->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
        grid->setFocus();
    }
    QWidget* alvo() const
    {
        QWidget* f = QApplication::focusWidget();
        return f && (f == grid || grid->isAncestorOf(f)) ? f : grid;
    }
    void digita(const QString& texto)
    {
        for (const QChar c : texto)
            QTest::keyClick(alvo(), c.toLatin1() ? c.toLatin1() : '?');
    }
    void digitaTexto(const QString& texto) { QTest::keyClicks(alvo(), texto); }
    void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(alvo(), k, m); }
    void vaiPara(int linha, int coluna) { grid->setCurrentIndex(grid->dataSetModel().index(linha, coluna)); }
    int linha() const { return grid->currentIndex().row(); }
    int coluna() const { return grid->currentIndex().column(); }
    QString mostrado(int linha, int coluna) const
    {
        return grid->dataSetModel().data(grid->dataSetModel().index(linha, coluna)).toString();
    }

    std::unique_ptr<QWidget> janela;
    ItemGrid* grid = nullptr;
    QLineEdit* outro = nullptr; // another field of the window
    std::unique_ptr<QAbstractItemModelTester> tester;
};

QList<DataGrid::Column> colunasDosItens()
{
    return {{QStringLiteral("Código"), QStringLiteral("CODIGO"), 60, false, {}},
            {QStringLiteral("Descrição"), QStringLiteral("DESCRICAO"), 200, false, {}},
            {QStringLiteral("Qtde"), QStringLiteral("QTD"), 70, false, {}},
            {QStringLiteral("Preço"), QStringLiteral("PRECO"), 80, false, {}},
            {QStringLiteral("Total"), QStringLiteral("TOTAL"), 90, true, {}},
            {QStringLiteral("Validade"), QStringLiteral("VALIDADE"), 90, false, {}}};
}

enum Col { kCodigo, kDescricao, kQtd, kPreco, kTotal, kValidade };

// Items of a document in memory; the document keeps TOTAL = QTD x PRECO as cells change.
class ItemGridMemoria : public ::testing::Test, protected Teclado {
protected:
    void SetUp() override
    {
        itens.addField(QStringLiteral("CODIGO"), FieldType::Integer);
        itens.addField(QStringLiteral("DESCRICAO"), FieldType::String, 20);
        itens.addField(QStringLiteral("QTD"), FieldType::Float);
        itens.addField(QStringLiteral("PRECO"), FieldType::Numeric, 15, 2);
        itens.addField(QStringLiteral("TOTAL"), FieldType::Numeric, 15, 2);
        itens.addField(QStringLiteral("VALIDADE"), FieldType::Date);
        itens.CreateDataSet();
        abre(colunasDosItens());
        grid->setDataSet(&itens);
        grid->setAllowInsert(true);
        QObject::connect(grid, &ItemGrid::cellChanged, grid, [this](int, const QString& campo) {
            if (campo == QLatin1String("QTD") || campo == QLatin1String("PRECO"))
                itens.FieldByName(QStringLiteral("TOTAL"))
                    .setValue(itens.FieldByName(QStringLiteral("QTD")).AsFloat() * itens.FieldByName(QStringLiteral("PRECO")).AsFloat());
        });
    }
    void doisItens()
    {
        itens.AppendRecord({1, QStringLiteral("Feijão"), 1.0, 8.9, 8.9});
        itens.AppendRecord({2, QStringLiteral("Sal"), 2.0, 3.0, 6.0});
        vaiPara(0, kQtd);
    }
    QVariant valor(int linha, const char* campo) const { return itens.valueAt(linha, itens.fieldIndex(QLatin1String(campo))); }

    vk::test::ScriptedDialogs dialogs;
    MemTable itens;
};

} // namespace

// A new item typed cell by cell: Enter goes on (past the read-only total), numbers land as numbers,
// the row is posted when Enter leaves its last cell, and a new empty row waits for the next item.
TEST_F(ItemGridMemoria, KeyboardEntryWritesNumbersAndGoesOnCellByCell)
{
    QSignalSpy celulas(grid, &ItemGrid::cellChanged);
    QSignalSpy postadas(grid, &ItemGrid::rowPosted);
    tecla(Qt::Key_Insert);
    ASSERT_EQ(grid->dataSetModel().rowCount(), 1);
    EXPECT_EQ(itens.RecordCount(), 0);
    EXPECT_EQ(coluna(), kCodigo);

    digita(QStringLiteral("7"));
    ASSERT_NE(grid->cellEditor(), nullptr);
    EXPECT_EQ(grid->cellEditor()->text(), QStringLiteral("7"));
    tecla(Qt::Key_Return);
    EXPECT_EQ(grid->cellEditor(), nullptr);
    EXPECT_EQ(coluna(), kDescricao);
    digitaTexto(QStringLiteral("Arroz agulhinha tipo 1 5kg")); // the column holds 20
    tecla(Qt::Key_Return);
    digita(QStringLiteral("2,5"));
    tecla(Qt::Key_Tab);
    digita(QStringLiteral("17,5"));
    tecla(Qt::Key_Return);
    EXPECT_EQ(coluna(), kValidade);
    EXPECT_EQ(mostrado(0, kTotal), QStringLiteral("43,75")); // the document's total, shown as it changes
    digita(QStringLiteral("31/12/2025"));
    tecla(Qt::Key_Return);

    ASSERT_EQ(itens.RecordCount(), 1);
    EXPECT_EQ(valor(0, "CODIGO").toInt(), 7);
    EXPECT_EQ(valor(0, "DESCRICAO").toString(), QStringLiteral("Arroz agulhinha tipo"));
    EXPECT_EQ(valor(0, "QTD").typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(valor(0, "QTD").toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(valor(0, "PRECO").toDouble(), 17.5);
    EXPECT_DOUBLE_EQ(valor(0, "TOTAL").toDouble(), 43.75);
    EXPECT_EQ(valor(0, "VALIDADE").toDate(), QDate(2025, 12, 31));
    EXPECT_EQ(mostrado(0, kQtd), QStringLiteral("2,5"));
    EXPECT_EQ(mostrado(0, kPreco), QStringLiteral("17,50"));
    EXPECT_EQ(mostrado(0, kValidade), QStringLiteral("31/12/2025"));
    EXPECT_EQ(celulas.count(), 5);
    EXPECT_EQ(postadas.count(), 1);

    // Enter past the last cell opened the next item; Escape drops it while it is empty.
    EXPECT_EQ(grid->dataSetModel().rowCount(), 2);
    EXPECT_EQ(linha(), 1);
    EXPECT_EQ(coluna(), kCodigo);
    tecla(Qt::Key_Escape);
    EXPECT_EQ(grid->dataSetModel().rowCount(), 1);
    EXPECT_EQ(itens.RecordCount(), 1);
    EXPECT_EQ(itens.State(), DataSetState::Browse);
    EXPECT_EQ(linha(), 0);
}

// What Escape, Up and Down do to typing, a changed row and new rows.
TEST_F(ItemGridMemoria, EscapeDropsTypingChangesAndEmptyNewRows)
{
    doisItens();
    // Typing dropped: nothing written, the row not even in edit.
    digita(QStringLiteral("9"));
    tecla(Qt::Key_Escape);
    EXPECT_EQ(grid->cellEditor(), nullptr);
    EXPECT_DOUBLE_EQ(valor(0, "QTD").toDouble(), 1.0);
    EXPECT_EQ(itens.State(), DataSetState::Browse);

    // A confirmed cell keeps the row in edit; Escape outside the cell drops the row's changes.
    digita(QStringLiteral("3"));
    tecla(Qt::Key_Return);
    EXPECT_EQ(itens.State(), DataSetState::Edit);
    EXPECT_EQ(mostrado(0, kQtd), QStringLiteral("3"));
    tecla(Qt::Key_Escape);
    EXPECT_EQ(itens.State(), DataSetState::Browse);
    EXPECT_EQ(mostrado(0, kQtd), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(valor(0, "TOTAL").toDouble(), 8.9);

    // Down past the last row appends; Escape, or Up, drops the row nothing was typed in.
    vaiPara(1, kQtd);
    tecla(Qt::Key_Down);
    EXPECT_EQ(grid->dataSetModel().rowCount(), 3);
    EXPECT_EQ(linha(), 2);
    tecla(Qt::Key_Down); // one empty new row at a time
    EXPECT_EQ(grid->dataSetModel().rowCount(), 3);
    tecla(Qt::Key_Escape);
    EXPECT_EQ(grid->dataSetModel().rowCount(), 2);
    tecla(Qt::Key_Down);
    EXPECT_EQ(grid->dataSetModel().rowCount(), 3);
    tecla(Qt::Key_Up);
    EXPECT_EQ(grid->dataSetModel().rowCount(), 2);
    EXPECT_EQ(linha(), 1);

    // A new row with a value typed goes whole with Escape outside the cell.
    tecla(Qt::Key_Insert);
    digita(QStringLiteral("5"));
    tecla(Qt::Key_Return);
    EXPECT_TRUE(grid->dataSetModel().rowModified());
    tecla(Qt::Key_Escape);
    EXPECT_EQ(grid->dataSetModel().rowCount(), 2);
    EXPECT_EQ(itens.RecordCount(), 2);
    EXPECT_EQ(itens.State(), DataSetState::Browse);

    // Without inserts nothing is appended.
    grid->setAllowInsert(false);
    vaiPara(1, kQtd);
    tecla(Qt::Key_Down);
    tecla(Qt::Key_Insert);
    EXPECT_EQ(grid->dataSetModel().rowCount(), 2);
}

// A refused value is not written and its editor stays open with the message shown; a row the
// row check refuses is not posted and the cursor stays on it.
TEST_F(ItemGridMemoria, ValidatorsAndTheRowCheckRefuseWithTheirMessage)
{
    grid->setCellValidator(QStringLiteral("preco"), [](int, const QVariant& v) {
        return v.toDouble() > 0 ? QString() : QStringLiteral("O preço deve ser maior que zero");
    });
    int linhaVista = -1;
    grid->setRowCheck([&](int linha) {
        linhaVista = linha;
        return itens.FieldByName(QStringLiteral("QTD")).IsNull() ? QStringLiteral("Informe a quantidade do item") : QString();
    });
    tecla(Qt::Key_Insert);
    vaiPara(0, kPreco);

    dialogs.expect(QStringLiteral("O preço deve ser maior que zero")).click(QStringLiteral("OK"));
    digita(QStringLiteral("0"));
    tecla(Qt::Key_Return);
    ASSERT_NE(grid->cellEditor(), nullptr);
    EXPECT_EQ(grid->cellEditor()->text(), QStringLiteral("0"));
    EXPECT_EQ(coluna(), kPreco);
    EXPECT_TRUE(itens.FieldByName(QStringLiteral("PRECO")).IsNull());
    EXPECT_FALSE(grid->dataSetModel().rowModified());
    // The refused text is selected: typing replaces it.
    digita(QStringLiteral("12,3"));
    tecla(Qt::Key_Return);
    EXPECT_DOUBLE_EQ(itens.FieldByName(QStringLiteral("PRECO")).AsFloat(), 12.3);
    EXPECT_EQ(coluna(), kValidade);

    // A date that does not exist is refused by the reading itself.
    dialogs.expect(QStringLiteral("Validade: '31/02/2025' não é uma data válida")).click(QStringLiteral("OK"));
    digita(QStringLiteral("31/02/2025"));
    tecla(Qt::Key_Return);
    EXPECT_NE(grid->cellEditor(), nullptr);
    tecla(Qt::Key_Escape);
    EXPECT_TRUE(itens.FieldByName(QStringLiteral("VALIDADE")).IsNull());

    // Leaving the row without a quantity: refused, nothing posted, still on the row.
    dialogs.expect(QStringLiteral("Informe a quantidade do item")).click(QStringLiteral("OK"));
    tecla(Qt::Key_Down);
    EXPECT_EQ(linhaVista, 0);
    EXPECT_EQ(itens.RecordCount(), 0);
    EXPECT_EQ(itens.State(), DataSetState::Insert);
    EXPECT_EQ(grid->dataSetModel().rowCount(), 1);
    EXPECT_EQ(linha(), 0);
    dialogs.expect(QStringLiteral("Informe a quantidade do item")).click(QStringLiteral("OK"));
    EXPECT_FALSE(grid->postRow());

    vaiPara(0, kQtd);
    digita(QStringLiteral("2"));
    tecla(Qt::Key_Down); // confirms the cell, posts the row, opens the next
    EXPECT_EQ(itens.RecordCount(), 1);
    EXPECT_DOUBLE_EQ(valor(0, "TOTAL").toDouble(), 24.6);
    EXPECT_EQ(grid->dataSetModel().rowCount(), 2);

    // A click on another row does not carry a refused value away: one message, the cell stays.
    vaiPara(0, kPreco); // the empty new row goes
    itens.AppendRecord({8, QStringLiteral("Sal"), 1.0, 3.0, 3.0});
    ASSERT_EQ(grid->dataSetModel().rowCount(), 2);
    vaiPara(0, kPreco);
    digita(QStringLiteral("0"));
    dialogs.expect(QStringLiteral("O preço deve ser maior que zero")).click(QStringLiteral("OK"));
    const QModelIndex outra = grid->dataSetModel().index(1, kDescricao);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(outra).center());
    EXPECT_EQ(linha(), 0);
    EXPECT_EQ(coluna(), kPreco);
    EXPECT_NE(grid->cellEditor(), nullptr);
    EXPECT_EQ(grid->selectionModel()->selectedIndexes(), QModelIndexList{grid->currentIndex()});
    tecla(Qt::Key_Escape);
    EXPECT_DOUBLE_EQ(valor(0, "PRECO").toDouble(), 12.3);

    // Leaving the grid for another field: a refused value calls the focus back, a good one is written.
    digita(QStringLiteral("0"));
    dialogs.expect(QStringLiteral("O preço deve ser maior que zero")).click(QStringLiteral("OK"));
    outro->setFocus();
    ASSERT_NE(grid->cellEditor(), nullptr);
    EXPECT_TRUE(grid->cellEditor()->hasFocus());
    digita(QStringLiteral("5"));
    outro->setFocus();
    EXPECT_EQ(grid->cellEditor(), nullptr);
    EXPECT_DOUBLE_EQ(itens.FieldByName(QStringLiteral("PRECO")).AsFloat(), 5.0);
    EXPECT_EQ(itens.State(), DataSetState::Edit); // posted when the row is left or the document saves
    EXPECT_TRUE(grid->postRow());
    EXPECT_DOUBLE_EQ(valor(0, "PRECO").toDouble(), 5.0);
    EXPECT_EQ(dialogs.pending(), 0);
}

// A read-only column takes no typing, no editor and no write; Enter passes over it.
TEST_F(ItemGridMemoria, AReadOnlyColumnIsNotEditable)
{
    doisItens();
    const QModelIndex total = grid->dataSetModel().index(0, kTotal);
    EXPECT_FALSE(grid->dataSetModel().flags(total).testFlag(Qt::ItemIsEditable));
    EXPECT_TRUE(grid->dataSetModel().flags(grid->dataSetModel().index(0, kPreco)).testFlag(Qt::ItemIsEditable));
    vaiPara(0, kTotal);
    digita(QStringLiteral("5"));
    EXPECT_EQ(grid->cellEditor(), nullptr);
    tecla(Qt::Key_F2);
    EXPECT_EQ(grid->cellEditor(), nullptr);
    EXPECT_FALSE(grid->dataSetModel().setData(total, QStringLiteral("5")));
    EXPECT_DOUBLE_EQ(valor(0, "TOTAL").toDouble(), 8.9);
    EXPECT_EQ(itens.State(), DataSetState::Browse);
    EXPECT_EQ(linha(), 0); // no search by letter moved the row

    vaiPara(0, kPreco);
    tecla(Qt::Key_Return);
    EXPECT_EQ(coluna(), kValidade);
    // Shift+Tab goes back over it too.
    tecla(Qt::Key_Backtab);
    EXPECT_EQ(coluna(), kPreco);
}

// Ctrl+Delete deletes the row when the grid allows it, after the question when one is set.
TEST_F(ItemGridMemoria, CtrlDeleteDeletesTheRowAfterTheQuestion)
{
    doisItens();
    tecla(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(itens.RecordCount(), 2); // deletes not allowed

    grid->setAllowDelete(true);
    grid->setDeleteQuestion(QStringLiteral("Excluir o item?"));
    QSignalSpy excluidas(grid, &ItemGrid::rowDeleted);
    dialogs.expect(QStringLiteral("Excluir o item?")).click(QStringLiteral("Não"));
    tecla(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(itens.RecordCount(), 2);
    dialogs.expect(QStringLiteral("Excluir o item?")).click(QStringLiteral("Sim"));
    digita(QStringLiteral("4")); // the typing goes with the row
    tecla(Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(itens.RecordCount(), 1);
    EXPECT_EQ(valor(0, "DESCRICAO").toString(), QStringLiteral("Sal"));
    EXPECT_EQ(excluidas.count(), 1);
    EXPECT_EQ(grid->cellEditor(), nullptr);

    // Without the question it deletes at once; an empty new row only goes.
    grid->setDeleteQuestion(QString());
    tecla(Qt::Key_Insert);
    tecla(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(grid->dataSetModel().rowCount(), 1);
    EXPECT_EQ(itens.RecordCount(), 1);
    tecla(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(itens.RecordCount(), 0);
    EXPECT_EQ(dialogs.pending(), 0);
}

namespace {

// Items of an order in a real table.
class ItemGridTabela : public vk::test::DbFixture, protected Teclado {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        db = connect(database(vk::schema::DbKind::Aplicativo));
        db->executeImmediate(QStringLiteral("CREATE TABLE ITENS_PEDIDO (ITEM INTEGER, DESCRICAO VARCHAR(10), "
                                            "QTD NUMERIC(15,3), PRECO NUMERIC(15,2) CHECK (PRECO >= 0))"));
        db->executeImmediate(QStringLiteral("INSERT INTO ITENS_PEDIDO VALUES (1, 'Arroz', 2, 21.9)"));
        db->executeImmediate(QStringLiteral("INSERT INTO ITENS_PEDIDO VALUES (2, 'Óleo', 1, 7.49)"));
        (void)db->transaction().commitRetaining();
        tabela = std::make_unique<vk::db::Table>(*db, QStringLiteral("ITENS_PEDIDO"));
        tabela->setIndexFieldNames(QStringLiteral("ITEM"));
        tabela->Open();
        abre({{QStringLiteral("Item"), QStringLiteral("ITEM"), 50, false, {}},
              {QStringLiteral("Descrição"), QStringLiteral("DESCRICAO"), 120, false, {}},
              {QStringLiteral("Qtde"), QStringLiteral("QTD"), 70, false, {}},
              {QStringLiteral("Preço"), QStringLiteral("PRECO"), 80, false, {}}});
        grid->setDataSet(tabela.get());
        grid->setAllowInsert(true);
    }
    void TearDown() override
    {
        janela.reset();
        tabela.reset();
        db.reset();
        DbFixture::TearDown();
    }
    // The row as the database holds it (the grid's own transaction).
    QVariantList doBanco(int item)
    {
        vk::db::Query q(*db);
        q.setSql(QStringLiteral("SELECT DESCRICAO, QTD, PRECO FROM ITENS_PEDIDO WHERE ITEM = :i"));
        q.setParam(QStringLiteral("i"), item);
        q.Open();
        if (q.Eof())
            return {};
        return {q.value(0), q.value(1), q.value(2)};
    }
    int linhasNoBanco()
    {
        vk::db::Query q(*db);
        q.setSql(QStringLiteral("SELECT COUNT(*) FROM ITENS_PEDIDO"));
        q.Open();
        return q.value(0).toInt();
    }

    std::unique_ptr<vk::db::Database> db;
    std::unique_ptr<vk::db::Table> tabela;
};

} // namespace

// A changed row is written to the database when the clerk leaves it; a new row typed past the
// end is inserted; texts are cut at the column's size the database declares; a row the
// database refuses stays in edit with the engine's message.
TEST_F(ItemGridTabela, ATableBackedGridPostsItsRowsToTheDatabase)
{
    EXPECT_EQ(mostrado(1, 2), QStringLiteral("1,000"));
    vaiPara(1, 2);
    digita(QStringLiteral("4,75"));
    tecla(Qt::Key_Return);
    EXPECT_EQ(coluna(), 3);
    EXPECT_DOUBLE_EQ(doBanco(2).value(1).toDouble(), 1.0); // still in edit
    tecla(Qt::Key_Up);
    EXPECT_DOUBLE_EQ(doBanco(2).value(1).toDouble(), 4.75);
    EXPECT_EQ(mostrado(1, 2), QStringLiteral("4,750"));
    EXPECT_EQ(tabela->State(), DataSetState::Browse);

    tecla(Qt::Key_Insert);
    digita(QStringLiteral("3"));
    tecla(Qt::Key_Return);
    digitaTexto(QStringLiteral("Macarrao espaguete"));
    EXPECT_EQ(grid->cellEditor()->text(), QStringLiteral("Macarrao e"));
    tecla(Qt::Key_Return);
    digita(QStringLiteral("1,5"));
    tecla(Qt::Key_Return);
    digita(QStringLiteral("6,2"));
    tecla(Qt::Key_Return); // the last cell: posted, and the next new row opens
    EXPECT_EQ(linhasNoBanco(), 3);
    const QVariantList novo = doBanco(3);
    ASSERT_EQ(novo.size(), 3);
    EXPECT_EQ(novo[0].toString(), QStringLiteral("Macarrao e"));
    EXPECT_DOUBLE_EQ(novo[1].toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(novo[2].toDouble(), 6.2);
    tecla(Qt::Key_Escape);
    EXPECT_EQ(grid->dataSetModel().rowCount(), 3);
    EXPECT_EQ(linhasNoBanco(), 3);

    // A text set through the model is cut as the editor cuts it.
    vk::ui::DataSetModel& m = grid->dataSetModel();
    ASSERT_TRUE(m.setData(m.index(0, 1), QStringLiteral("Arroz parboilizado")));
    EXPECT_TRUE(grid->postRow());
    EXPECT_EQ(doBanco(1).value(0).toString(), QStringLiteral("Arroz parb"));

    // The database refuses a negative price: told in Portuguese (never the engine's words), the
    // row stays in edit.
    vaiPara(0, 3);
    digita(QStringLiteral("-1"));
    dialogs.expect(QString::fromUtf8("não é aceito pelo campo")).click(QStringLiteral("OK"));
    tecla(Qt::Key_Return); // the last cell: on to the next row, which posts this one
    EXPECT_EQ(linha(), 0);
    EXPECT_EQ(coluna(), 3);
    dialogs.expect(QString::fromUtf8("não é aceito pelo campo")).click(QStringLiteral("OK"));
    tecla(Qt::Key_Down);
    EXPECT_EQ(linha(), 0);
    EXPECT_EQ(tabela->State(), DataSetState::Edit);
    EXPECT_DOUBLE_EQ(doBanco(1).value(2).toDouble(), 21.9);
    tecla(Qt::Key_Escape);
    EXPECT_EQ(tabela->State(), DataSetState::Browse);
    EXPECT_EQ(mostrado(0, 3), QStringLiteral("21,90"));
    EXPECT_EQ(dialogs.pending(), 0);
}
