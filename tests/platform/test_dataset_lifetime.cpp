// A grid follows the lifetime of the dataset it shows: a form may destroy its tables and
// queries before its grids, in any order, without detaching them first.
#include <tests/support/DbFixture.h>

#include <platform/db/Database.h>
#include <platform/db/MemTable.h>
#include <platform/db/Query.h>
#include <platform/db/Table.h>
#include <platform/ui/DataGrid.h>

#include <QAbstractItemModelTester>
#include <QImage>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <memory>
#include <variant>

using vk::db::MemTable;
using vk::db::Query;
using vk::db::Table;
using vk::ui::DataGrid;

namespace {

enum class Tipo { MemTable, Table, Query };

// A window as the forms are built: the grid is a child widget, the dataset a member, and no
// destructor detaches anything.
class JanelaComGrade : public QWidget {
public:
    JanelaComGrade()
    {
        grid = new DataGrid(this);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(grid);
        resize(400, 300);
    }
    DataGrid* grid;
    std::variant<std::monostate, std::unique_ptr<MemTable>, std::unique_ptr<Table>, std::unique_ptr<Query>> dados;
};

class DataSetLifetime : public vk::test::DbFixture, public ::testing::WithParamInterface<Tipo> {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        db = connect(database(vk::schema::DbKind::Aplicativo));
        db->executeImmediate(QStringLiteral("CREATE TABLE T (I INTEGER, S VARCHAR(20))"));
        Query ins(*db);
        ins.setSql(QStringLiteral("INSERT INTO T (I, S) VALUES (:i, :s)"));
        for (int i = 1; i <= 3; ++i) {
            ins.setParam(QStringLiteral("i"), i);
            ins.setParam(QStringLiteral("s"), QStringLiteral("linha %1").arg(i));
            ins.ExecSQL();
        }
        (void)db->transaction().commitRetaining();
    }
    void TearDown() override
    {
        db.reset();
        DbFixture::TearDown();
    }

    // Fills the window's dataset with the three rows and shows it in the grid.
    void mostra(JanelaComGrade& janela, Tipo tipo)
    {
        switch (tipo) {
        case Tipo::MemTable: {
            auto t = std::make_unique<MemTable>();
            t->addField(QStringLiteral("I"), vk::db::FieldType::Integer);
            t->addField(QStringLiteral("S"), vk::db::FieldType::String, 20);
            t->CreateDataSet();
            for (int i = 1; i <= 3; ++i) {
                t->Append();
                t->FieldByName(QStringLiteral("I")).setValue(i);
                t->FieldByName(QStringLiteral("S")).setValue(QStringLiteral("linha %1").arg(i));
                t->Post();
            }
            janela.grid->setDataSet(t.get());
            janela.dados = std::move(t);
            break;
        }
        case Tipo::Table: {
            auto t = std::make_unique<Table>(*db, QStringLiteral("T"));
            t->setIndexFieldNames(QStringLiteral("I"));
            t->Open();
            janela.grid->setDataSet(t.get());
            janela.dados = std::move(t);
            break;
        }
        case Tipo::Query: {
            auto q = std::make_unique<Query>(*db);
            q->setSql(QStringLiteral("SELECT I, S FROM T ORDER BY I"));
            q->Open();
            janela.grid->setDataSet(q.get());
            janela.dados = std::move(q);
            break;
        }
        }
    }

    std::unique_ptr<vk::db::Database> db;
};

} // namespace

// The dataset goes first while the grid is on screen: the grid empties itself (one reset) and
// paints; the header columns the window set stay.
TEST_P(DataSetLifetime, ADatasetDestroyedFirstLeavesItsGridEmpty)
{
    JanelaComGrade janela;
    mostra(janela, GetParam());
    janela.grid->setGridColumns({{QStringLiteral("Número"), QStringLiteral("I"), 60, true, QColor()},
                                 {QStringLiteral("Texto"), QStringLiteral("S"), 120, true, QColor()}});
    vk::ui::DataSetModel& modelo = janela.grid->dataSetModel();
    QAbstractItemModelTester tester(&modelo, QAbstractItemModelTester::FailureReportingMode::Fatal);
    janela.show();
    janela.grid->setCurrentRecordRow(1);
    ASSERT_EQ(modelo.rowCount(), 3);
    EXPECT_EQ(modelo.value(1, QStringLiteral("S")).toString(), QStringLiteral("linha 2"));

    QSignalSpy resets(&modelo, &QAbstractItemModel::modelReset);
    janela.dados = std::monostate();
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(modelo.rowCount(), 0);
    EXPECT_EQ(modelo.currentRow(), -1);
    EXPECT_EQ(modelo.fieldCount(), 0);
    EXPECT_FALSE(modelo.value(0, QStringLiteral("S")).isValid());
    EXPECT_EQ(modelo.findPrefix(QStringLiteral("S"), QStringLiteral("linha")), -1);
    EXPECT_EQ(modelo.columnCount(), 2);
    EXPECT_EQ(modelo.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Texto"));
    modelo.setCurrentRow(0); // nothing to move to
    modelo.refresh();        // nothing to read again
    EXPECT_EQ(modelo.rowCount(), 0);
    const QImage tela = janela.grab().toImage();
    EXPECT_FALSE(tela.isNull());
}

// The usual order: the window goes with grid and dataset, the dataset member before the child
// widgets; nothing is detached by hand.
TEST_P(DataSetLifetime, AWindowGoesWithoutDetachingItsGrids)
{
    auto janela = std::make_unique<JanelaComGrade>();
    mostra(*janela, GetParam());
    janela->show();
    janela->grid->setCurrentRecordRow(2);
    janela.reset();
    SUCCEED();
}

// The grid goes first, or shows another dataset: the old dataset's end reaches no model.
TEST_P(DataSetLifetime, ADatasetOutlivingItsGridOrNoLongerShownReachesNoModel)
{
    JanelaComGrade janela;
    mostra(janela, GetParam());
    auto outra = std::make_unique<MemTable>();
    outra->addField(QStringLiteral("X"), vk::db::FieldType::String, 5);
    outra->CreateDataSet();
    outra->Append();
    outra->FieldByName(QStringLiteral("X")).setValue(QStringLiteral("a"));
    outra->Post();
    // The window's own dataset is replaced in the grid, then destroyed: the grid keeps the other.
    janela.grid->setDataSet(outra.get());
    QSignalSpy resets(&janela.grid->dataSetModel(), &QAbstractItemModel::modelReset);
    janela.dados = std::monostate();
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(janela.grid->dataSetModel().rowCount(), 1);

    // A grid destroyed before the dataset it shows is forgotten by it; the grid still showing
    // the dataset empties when the dataset goes.
    {
        DataGrid grid;
        grid.setDataSet(outra.get());
    }
    outra.reset();
    EXPECT_EQ(janela.grid->dataSetModel().rowCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Datasets, DataSetLifetime, ::testing::Values(Tipo::MemTable, Tipo::Table, Tipo::Query),
                         [](const ::testing::TestParamInfo<Tipo>& i) {
                             switch (i.param) {
                             case Tipo::MemTable: return std::string("MemTable");
                             case Tipo::Table: return std::string("Table");
                             case Tipo::Query: return std::string("Query");
                             }
                             return std::string();
                         });
