// Quick search and sort orders: the order list, the default and the last order per terminal,
// the change of ORDER BY, the incremental search by the current order's field.
#include "DressFixture.h"

#include "platform/ui/DBSearchEdit.h"
#include "platform/ui/DataGrid.h"

#include <platform/db/MemTable.h>

#include <QComboBox>
#include <QFrame>
#include <QLabel>

using vk::ui::DataGrid;
using vk::ui::DBSearchEdit;

namespace {

class PesquisaTest : public vk::test::DressFixture {
protected:
    void SetUp() override
    {
        DressFixture::SetUp();
        for (auto [codigo, nome, fone] : {std::tuple{1, "Carlos", "555-3"}, {2, "Ana", "555-1"}, {3, "Bruno", "555-2"}})
            exec(QStringLiteral("INSERT INTO CLIENTESTMP (CODIGO, NOME, FONE1) VALUES (:c, :n, :f)"),
                 {{QStringLiteral("c"), codigo}, {QStringLiteral("n"), QLatin1String(nome)}, {QStringLiteral("f"), QLatin1String(fone)}});
        ordem(QString::fromUtf8("Código"), QStringLiteral("order by c.codigo"), QStringLiteral("codigo^F"));
        ordem(QStringLiteral("Nome"), QStringLiteral("order by c.nome"), QStringLiteral("nome^T"));
        ordem(QStringLiteral("Telefone"), QStringLiteral("order by c.fone1"), QStringLiteral("fone1^F"));
        query = std::make_unique<vk::db::Query>(aplicativo->dtbAplicativo, &aplicativo->ibtAplicativo);
        query->setSql(QStringLiteral("Select * from CLIENTESTMP c\nwhere (c.codigo > :minimo)\norder by c.codigo"));
        query->setParam(QStringLiteral("minimo"), 0);
        query->Open();
        painel.resize(800, 30);
        grid.setDataSet(query.get());
        busca = new DBSearchEdit(&painel);
        combo = new QComboBox(&painel);
        busca->setGrid(&grid);
    }
    void TearDown() override
    {
        query.reset();
        DressFixture::TearDown();
    }
    void ordem(const QString& nome, const QString& sql, const QString& script1)
    {
        exec(QStringLiteral("INSERT INTO MENU_GRID_RAPIDO_ORDEM (nome_form, nome_ordem, script_sql, script_1) "
                            "VALUES ('frmclientes', :n, :s, :s1)"),
             {{QStringLiteral("n"), nome}, {QStringLiteral("s"), sql}, {QStringLiteral("s1"), script1}});
    }
    QStringList nomes()
    {
        QStringList l;
        for (int r = 0; r < grid.dataSetModel().rowCount(); ++r)
            l << grid.dataSetModel().value(r, QStringLiteral("NOME")).toString();
        return l;
    }
    std::unique_ptr<vk::db::Query> query;
    QFrame painel;
    DataGrid grid;
    DBSearchEdit* busca;
    QComboBox* combo;
};

} // namespace

TEST_F(PesquisaTest, TheDefaultOrderFirstThenTheLastOneChosenOnThisTerminalOnly)
{
    uteis->ConfiguraPesquisaRapida(&painel, QStringLiteral("frmClientes"), &painel, 3, combo, busca);
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Nome"));
    EXPECT_EQ(busca->dataField(), QStringLiteral("nome"));
    EXPECT_EQ(painel.findChild<QLabel*>(QStringLiteral("lblLocalizar"))->x(), 3 * 10 + 3 * 30 - 30);

    QString campo;
    uteis->PesquisaOrdem(QStringLiteral("frmClientes"), QStringLiteral("Telefone"), query.get(), busca, campo);
    EXPECT_EQ(campo, QStringLiteral("fone1"));
    EXPECT_EQ(query->lines().last(), QStringLiteral("order by c.fone1"));
    EXPECT_EQ(nomes(), (QStringList{"Ana", "Bruno", "Carlos"}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MENU_GRID_RAPIDO_ORDEM WHERE nome_ordem = 'last select'")), 1);

    // The same window opened again on this terminal.
    QComboBox combo2;
    DBSearchEdit busca2;
    uteis->ConfiguraPesquisaRapida(&painel, QStringLiteral("frmclientes"), &painel, 3, &combo2, &busca2);
    EXPECT_EQ(combo2.currentText(), QStringLiteral("Telefone"));
    EXPECT_EQ(busca2.dataField(), QStringLiteral("fone1"));
    uteis->PesquisaOrdem(QStringLiteral("frmClientes"), QString::fromUtf8("Código"), query.get(), busca, campo);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MENU_GRID_RAPIDO_ORDEM WHERE nome_ordem = 'last select'")), 1);

    // Another computer (or user) opens with the default order.
    uteis->chaveTerminal = QStringLiteral("outro_0000ABCD");
    QComboBox combo3;
    DBSearchEdit busca3;
    uteis->ConfiguraPesquisaRapida(&painel, QStringLiteral("frmclientes"), &painel, 3, &combo3, &busca3);
    EXPECT_EQ(combo3.currentText(), QStringLiteral("Nome"));
}

TEST_F(PesquisaTest, TheQuickSearchFindsByTheCurrentOrdersFieldAndKeepsTheQueryParameters)
{
    uteis->ConfiguraPesquisaRapida(&painel, QStringLiteral("frmclientes"), &painel, 1, combo, busca);
    busca->setText(QStringLiteral("br"));
    EXPECT_EQ(query->FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("Bruno"));
    EXPECT_EQ(grid.currentIndex().row(), grid.currentRecordRow());

    QString campo;
    uteis->PesquisaOrdem(QStringLiteral("frmclientes"), QStringLiteral("Telefone"), query.get(), busca, campo);
    busca->clear();
    busca->setText(QStringLiteral("555-3"));
    EXPECT_EQ(query->FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("Carlos"));
    EXPECT_FALSE(busca->search(QStringLiteral("999")));
    EXPECT_EQ(query->param(QStringLiteral("minimo")).toInt(), 0);
}

TEST_F(PesquisaTest, PositioningPicksTheOrderThatMentionsAFragmentOrKeepsThePreviousOne)
{
    uteis->ConfiguraPesquisaRapida(&painel, QStringLiteral("frmclientes"), &painel, 1, combo, busca);
    uteis->Posicionar_PesquisaRapida(QStringLiteral("frmclientes"), QStringLiteral("CODIGO"), QStringLiteral("3"), combo,
                                     busca, query.get());
    EXPECT_EQ(combo->currentText(), QString::fromUtf8("Código"));
    EXPECT_EQ(busca->text(), QStringLiteral("3"));
    EXPECT_EQ(query->FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("Bruno"));

    uteis->Posicionar_PesquisaRapida(QStringLiteral("frmclientes"), QStringLiteral("cod_mer"), QStringLiteral("x"), combo,
                                     busca, query.get());
    EXPECT_EQ(combo->currentText(), QString::fromUtf8("Código"));
    EXPECT_EQ(busca->dataField(), QStringLiteral("codigo"));
}

TEST_F(PesquisaTest, AStoredOrderThatIsNotAnOrderClauseIsNeverRun)
{
    ordem(QStringLiteral("Estragada"), QStringLiteral("order by 1; delete from clientestmp"), QStringLiteral("nome^F"));
    QString campo;
    uteis->PesquisaOrdem(QStringLiteral("frmclientes"), QStringLiteral("Estragada"), query.get(), busca, campo);
    EXPECT_EQ(query->lines().last(), QString());
    EXPECT_EQ(grid.dataSetModel().rowCount(), 3);
    uteis->PesquisaOrdem(QStringLiteral("frmclientes"), QStringLiteral("Sem linha"), query.get(), busca, campo);
    EXPECT_TRUE(campo.isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CLIENTESTMP")), 3);
}

TEST_F(PesquisaTest, InMemoryDatasetsTakeTheOrderAsTheirIndex)
{
    exec(QStringLiteral("INSERT INTO MENU_GRID_RAPIDO_ORDEM (nome_form, nome_ordem, script_sql, script_1) "
                        "VALUES ('frmlista', 'Nome', 'NOME;CODIGO', 'NOME^T')"));
    vk::db::MemTable t;
    t.addField(QStringLiteral("CODIGO"), vk::db::FieldType::Integer);
    t.addField(QStringLiteral("NOME"), vk::db::FieldType::String, 20);
    t.CreateDataSet();
    t.AppendRecord({1, QStringLiteral("Zeca")});
    t.AppendRecord({2, QStringLiteral("Ana")});
    QString campo;
    uteis->PesquisaOrdem_DataSet(QStringLiteral("FRMLISTA"), QStringLiteral("Nome"), &t, busca, campo);
    EXPECT_EQ(campo, QStringLiteral("NOME"));
    EXPECT_EQ(t.IndexFieldNames(), QStringLiteral("NOME;CODIGO"));
    t.First();
    EXPECT_EQ(t.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("Ana"));
}
