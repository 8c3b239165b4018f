// Saved filters: the conditions the filter dialog builds, ticking and valuing a filter,
// the query rebuilt from the ticked filters, the state kept per form and terminal, default
// filters, positioning without asking, and values that must never change the statement.
#include "DressFixture.h"

#include "core/rules/FiltroCondicao.h"
#include "core/ger_Selecionar_Filtros.h"
#include "platform/ui/DataGrid.h"

#include <platform/db/MemTable.h>

#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>

using namespace vk::core;

// Calls the condition builders directly, without a database, and compares the exact SQL text. The
// two-digit code picks the operator: in these rows 01 is =, 02 >=, 03 <=, 04 >, 06 <>, 07 starts
// with, 08 contains, 09 ends with and 10 contains the text as typed. Code 08 also turns blanks
// into %, so "a b" gives %A%B%, while 10 keeps the blank.
TEST(FiltroCondicaoTest, BuildsTheConditionsOfEachOperatorAndKind)
{
    const QDate d1(2024, 3, 5), d2(2024, 3, 31);
    // The last argument changes meaning with the builder. For text, false ignores case by
    // uppercasing both the column and the value; for dates, false writes the month first and true
    // the day first, so 5 March is 03/05/2024 or 05/03/2024; for condicaoIgual, true leaves the
    // value unquoted. In juntaCondicoes, 01 joins with and, 02 with or, and 00 keeps just the
    // first condition.
    struct Caso {
        QString obtido, esperado;
    } casos[] = {
        {condicaoTexto("c.nome", "08", "a b", false), "(upper(c.nome) like '%A%B%')"},
        {condicaoTexto("c.nome", "07", "Ab", true), "(c.nome like 'Ab%')"},
        {condicaoTexto("c.nome", "09", "x", true), "(c.nome like '%x')"},
        {condicaoTexto("c.nome", "10", "a b", true), "(c.nome like '%a b%')"},
        {condicaoTexto("c.nome", "01", "d'agua", false), "(upper(c.nome) = 'D''AGUA')"},
        {condicaoTexto("c.nome", "06", "x", true), "(c.nome <> 'x')"},
        {juntaCondicoes(condicaoData("c.data", "02", d1, false), condicaoData("c.data", "03", d2, false), "01"),
         "((c.data >= '03/05/2024') and (c.data <= '03/31/2024'))"},
        {condicaoData("data", "01", d1, true), "(data = '05/03/2024')"},
        {juntaCondicoes("(a)", "(b)", "02"), "((a) or  (b))"},
        {juntaCondicoes("(a)", "(b)", "00"), "(a)"},
        {condicaoNumero("c.valor", "04", 1234.5), "(c.valor > 1234.5)"},
        {condicaoNumero("c.codigo", "06", 7), "(c.codigo <> 7)"},
        {condicaoIgual("c.cod", "12", true), "(c.cod = 12)"},
        {condicaoIgual("c.uf", "R'S", false), "(c.uf = 'R''S')"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(c.obtido, c.esperado);
    // The kind limits the operators: text takes 08 but not 02, and 06 is refused for dates while
    // numbers accept it.
    EXPECT_TRUE(operadorPermitido(QLatin1Char('A'), "08"));
    EXPECT_FALSE(operadorPermitido(QLatin1Char('A'), "02"));
    EXPECT_FALSE(operadorPermitido(QLatin1Char('D'), "06"));
    EXPECT_TRUE(operadorPermitido(QLatin1Char('N'), "06"));
}

TEST(FiltroCondicaoTest, OnlyFragmentsOfTheProgramsShapeAreAccepted)
{
    // Accepted fragments include an order clause and the empty text. A semicolon or a double dash
    // inside a quoted literal is data, and a doubled quote does not end the literal.
    for (const char* bom : {"(upper(c.nome) like '%O''BRIEN%')", "(c.ativo = 'S' )", "order by c.nome, c.codigo",
                            "(x = 'a;b -- c')", ""})
        EXPECT_TRUE(fragmentoSqlSeguro(QLatin1String(bom))) << bom;
    // The first refused text has as many closing as opening parentheses, but it closes one before
    // opening it, so counting them would not be enough. The others carry a separator or comment
    // outside a literal, or a literal that is never closed.
    for (const char* ruim : {"1=1) or (1=1", "(a = 1); delete from x", "(a = 1) -- x", "(a = 1) /* x */",
                             "(a = 'x)", "order by 1; drop table t"})
        EXPECT_FALSE(fragmentoSqlSeguro(QLatin1String(ruim))) << ruim;
}

namespace {

// Gives each test four customers, three filter definitions for frmclientes, an open query shown in
// a grid, and an empty list for the filter items. Tests load the list first, then tick items
// through clica, and read the outcome from the grid or from the terminal's stored rows.
class FiltroTest : public vk::test::DressFixture {
protected:
    void SetUp() override
    {
        DressFixture::SetUp();
        // The codes run from 1 for Ana to 4 for Zeca, the only inactive one, so the default filter
        // on active customers leaves three rows and an unfiltered query four.
        int codigo = 0;
        for (auto [nome, ativo] : {std::pair{"Ana", "S"}, {"Bruno", "S"}, {"O'Brien", "S"}, {"Zeca", "N"}})
            exec(QStringLiteral("INSERT INTO CLIENTESTMP (CODIGO, NOME, ATIVO) VALUES (:c, :n, :a)"),
                 {{QStringLiteral("c"), ++codigo}, {QStringLiteral("n"), QLatin1String(nome)}, {QStringLiteral("a"), QLatin1String(ativo)}});
        // The operator texts start with the two-digit code, and what follows is a label; other
        // tests here store the bare code. Likewise the kind is told by its first letter.
        definicao("Nome", "A = String", "c.nome", "08 Like %<parametro>%", "", "00", "Sem_Default^^Sem_CaseSensitive");
        definicao("Código", "I = Integer", "c.codigo", "02 >= Igual", "03 <=", "01 = and", "Sem_Default");
        // DEFAULT makes the filter start ticked, and the part between the carets is its condition.
        // It is stored with double quotes and comes out with single ones, as (c.ativo = 'S' ).
        definicao("Ativos", "A = String", "c.ativo", "01 = Igual", "", "00", "DEFAULT^(c.ativo = \"S\" )^Sem_CaseSensitive");
        query = std::make_unique<vk::db::Query>(aplicativo->dtbAplicativo, &aplicativo->ibtAplicativo);
        // The where and order clauses stand on lines of their own because the rebuilt statement
        // puts the conditions between those two lines. Changing this layout changes the exact
        // texts and the line count that the tests compare.
        query->setSql(QStringLiteral("Select * from CLIENTESTMP c\nwhere (1=1)\norder by c.codigo"));
        query->Open();
        grid.setDataSet(query.get());
    }
    void TearDown() override
    {
        // The query refers to the database and transaction held by aplicativo, so it is destroyed
        // before the base fixture is taken down.
        query.reset();
        DressFixture::TearDown();
    }
    // Writes a definition under the bare form name. The ticks and values of a terminal live in
    // other rows, whose form name has the terminal key added, which is how the tests tell the two
    // apart.
    void definicao(const char* nome, const char* tipo, const char* var, const char* op1, const char* op2,
                   const char* logico, const char* ajustes)
    {
        exec(QStringLiteral("INSERT INTO MENU_GRID_RAPIDO_FILTROS (nome_form, nome_filtro, tipo_dado, var_filtro, "
                            "operador_filtro, operador_filtro_2, operador_logico, tem_sql, script_tmp, script_dofiltro) "
                            "VALUES ('frmclientes', :n, :t, :v, :o1, :o2, :l, 'F', :s, '^GRAVADO^')"),
             {{QStringLiteral("n"), QString::fromUtf8(nome)}, {QStringLiteral("t"), QLatin1String(tipo)},
              {QStringLiteral("v"), QLatin1String(var)}, {QStringLiteral("o1"), QLatin1String(op1)},
              {QStringLiteral("o2"), QLatin1String(op2)}, {QStringLiteral("l"), QLatin1String(logico)},
              {QStringLiteral("s"), QLatin1String(ajustes)}});
    }
    // Returns null for an unknown name, and clica uses the result unchecked, so a test must load
    // the list and spell the name exactly, accent included.
    QListWidgetItem* item(const QString& nome)
    {
        const auto achados = lista.findItems(nome, Qt::MatchExactly);
        return achados.isEmpty() ? nullptr : achados.first();
    }
    // The user ticks (or unticks) an item: the window's click-check handler runs.
    void clica(const QString& nome, bool ticado)
    {
        // The handler works on the list's current item and its check state, so both are set before
        // the call. Ticking opens the value dialog inside that call, so the answers must be queued
        // in dialogs beforehand.
        lista.setCurrentItem(item(nome));
        item(nome)->setCheckState(ticado ? Qt::Checked : Qt::Unchecked);
        uteis->AtivaFiltroSql(QStringLiteral("frmClientes"), query.get(), nullptr, &grid, &lista);
    }
    // Reads the rows through the grid's model rather than the query, which also proves that the
    // grid was refreshed after the statement changed.
    QStringList nomes()
    {
        QStringList l;
        for (int r = 0; r < grid.dataSetModel().rowCount(); ++r)
            l << grid.dataSetModel().value(r, QStringLiteral("NOME")).toString();
        return l;
    }
    QString estado(const QString& filtro, const char* coluna)
    {
        // The key is the lower-case form name, an underscore and the terminal key, cut to 50
        // characters, and must match the way the library stores it. A column name cannot be bound
        // as a parameter, so it is put into the text; a filter with no row for this terminal reads
        // as empty.
        return value(QStringLiteral("SELECT %1 FROM MENU_GRID_RAPIDO_FILTROS WHERE nome_form = :k AND nome_filtro = :n")
                         .arg(QLatin1String(coluna)),
                     {{QStringLiteral("k"), (QStringLiteral("frmclientes_") + uteis->chaveTerminal).left(50)},
                      {QStringLiteral("n"), filtro}});
    }

    std::unique_ptr<vk::db::Query> query;
    vk::ui::DataGrid grid;
    QListWidget lista;
};

} // namespace

TEST_F(FiltroTest, AFilterIsTickedValuedAppliedAndRememberedOnThisTerminal)
{
    uteis->LoadOpcoes_do_Filtro(QStringLiteral("frmClientes"), &lista);
    ASSERT_EQ(lista.count(), 3);
    EXPECT_EQ(item(QStringLiteral("Ativos"))->checkState(), Qt::Checked); // the default filter
    // Loading the list already writes a row for the default filter on this terminal, before the
    // user ticks anything.
    EXPECT_EQ(estado(QStringLiteral("Ativos"), "tipo_dado"), QStringLiteral("CHECK"));
    EXPECT_EQ(estado(QStringLiteral("Ativos"), "script_dofiltro"), QStringLiteral("(c.ativo = 'S' )"));
    EXPECT_EQ(item(QStringLiteral("Nome"))->checkState(), Qt::Unchecked);

    uteis->AtivaFiltroSql(QStringLiteral("frmClientes"), query.get(), nullptr, &grid, &lista); // opening
    EXPECT_EQ(nomes(), (QStringList{"Ana", "Bruno", "O'Brien"}));

    // The definition of Nome ignores case and uses operator 08, so "bru" is stored as '%BRU%' and
    // matches Bruno.
    dialogs.expect(QStringLiteral("Nome: contendo o texto..."))
        .fill(QStringLiteral("edtString1"), QStringLiteral("bru"))
        .click(QStringLiteral("Confirma"));
    clica(QStringLiteral("Nome"), true);
    EXPECT_EQ(nomes(), QStringList{"Bruno"});
    EXPECT_EQ(estado(QStringLiteral("Nome"), "script_dofiltro"), QStringLiteral("(upper(c.nome) like '%BRU%')"));
    // The full text pins down the layout: the original where line stays, each condition follows on
    // its own line, and an empty line separates them from the order.
    EXPECT_EQ(query->sql(), QStringLiteral("Select * from CLIENTESTMP c\nwhere (1=1)\n and (c.ativo = 'S' )  and  \n"
                                           "(upper(c.nome) like '%BRU%')\n\norder by c.codigo"));

    // The next opening on this terminal: the same ticks, the same conditions.
    QListWidget outra;
    // A new list holds no ticks of its own, so the tick found here can come only from the stored
    // rows.
    uteis->LoadOpcoes_do_Filtro(QStringLiteral("frmclientes"), &outra);
    EXPECT_EQ(outra.findItems(QStringLiteral("Nome"), Qt::MatchExactly).first()->checkState(), Qt::Checked);
    // Another terminal sees only the default.
    uteis->chaveTerminal = QStringLiteral("outro_00000001");
    QListWidget terceira;
    uteis->LoadOpcoes_do_Filtro(QStringLiteral("frmclientes"), &terceira);
    // Changing chaveTerminal changes the key of the stored rows, so the tick made under the first
    // key is not found.
    EXPECT_EQ(terceira.findItems(QStringLiteral("Nome"), Qt::MatchExactly).first()->checkState(), Qt::Unchecked);
}

TEST_F(FiltroTest, AValueWithAQuoteFindsItsRowAndNeverChangesTheStatement)
{
    uteis->LoadOpcoes_do_Filtro(QStringLiteral("frmclientes"), &lista);
    // The quote is doubled inside the literal, so the condition looks for '%O''BRI%' and reaches
    // O'Brien.
    dialogs.fill(QStringLiteral("edtString1"), QStringLiteral("o'bri")).click(QStringLiteral("Confirma"));
    clica(QStringLiteral("Nome"), true);
    EXPECT_EQ(nomes(), QStringList{"O'Brien"});

    // Had the quote ended the literal, or (1=1) would have returned every customer. Kept as data,
    // the whole text is looked for as part of a name, and no name holds it.
    dialogs.fill(QStringLiteral("edtString1"), QStringLiteral("x') or (1=1) or ('")).click(QStringLiteral("Confirma"));
    // The item is ticked already; running the handler on it again asks for a new value, which
    // replaces the earlier one.
    clica(QStringLiteral("Nome"), true);
    EXPECT_TRUE(nomes().isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CLIENTESTMP")), 4);
}

TEST_F(FiltroTest, UntickingKeepsTheConditionAndACancelLeavesTheItemUnticked)
{
    uteis->LoadOpcoes_do_Filtro(QStringLiteral("frmclientes"), &lista);
    dialogs.fill(QStringLiteral("edtString1"), QStringLiteral("ana")).click(QStringLiteral("Confirma"));
    clica(QStringLiteral("Nome"), true);
    EXPECT_EQ(nomes(), QStringList{"Ana"});
    // No answer is queued because unticking asks nothing. The default filter remains, so the three
    // active customers come back.
    clica(QStringLiteral("Nome"), false);
    EXPECT_EQ(nomes().size(), 3);
    EXPECT_EQ(estado(QStringLiteral("Nome"), "tipo_dado"), QStringLiteral("UNCHECK"));
    // The row is marked UNCHECK instead of being deleted, and so the last condition survives.
    EXPECT_EQ(estado(QStringLiteral("Nome"), "script_dofiltro"), QStringLiteral("(upper(c.nome) like '%ANA%')"));

    dialogs.click(QStringLiteral("Cancela"));
    clica(QString::fromUtf8("Código"), true);
    // After a cancel the handler unticks the item that the user had just ticked and writes no row
    // for this terminal, so the state reads as empty.
    EXPECT_EQ(item(QString::fromUtf8("Código"))->checkState(), Qt::Unchecked);
    EXPECT_TRUE(estado(QString::fromUtf8("Código"), "tipo_dado").isEmpty());
}

TEST_F(FiltroTest, PositioningSetsAValueWithoutAskingOrUnticksEverything)
{
    uteis->LoadOpcoes_do_Filtro(QStringLiteral("frmclientes"), &lista);
    // The caret separates the values of the two operators: 2 goes to >= and 3 to <=, and the
    // filter's logical code 01 joins them with and. No dialog is queued because the value is given
    // by the caller.
    uteis->Posicionar_Filtro(QStringLiteral("frmClientes"), QStringLiteral("CODIGO"), &lista, QStringLiteral("2^3"));
    EXPECT_EQ(item(QString::fromUtf8("Código"))->checkState(), Qt::Checked);
    EXPECT_EQ(item(QStringLiteral("Ativos"))->checkState(), Qt::Checked); // kept, back to CHECK
    EXPECT_EQ(estado(QStringLiteral("Ativos"), "tipo_dado"), QStringLiteral("CHECK"));
    EXPECT_EQ(estado(QString::fromUtf8("Código"), "script_dofiltro"), QStringLiteral("((c.codigo >= 2) and (c.codigo <= 3))"));
    // With no current item the handler asks nothing and just applies the ticks. Codes 2 and 3 are
    // both active, so Bruno and O'Brien remain.
    lista.setCurrentItem(nullptr);
    uteis->AtivaFiltroSql(QStringLiteral("frmclientes"), query.get(), nullptr, &grid, &lista);
    EXPECT_EQ(nomes(), (QStringList{"Bruno", "O'Brien"}));

    uteis->OperadorFiltroNome = QStringLiteral("07");
    // This call ends with no item ticked, not even the default one. It also empties
    // OperadorFiltroNome, so the operator set for one positioning does not reach the next.
    uteis->Posicionar_Filtro(QStringLiteral("frmclientes"), QStringLiteral("nome"), &lista, QStringLiteral("x"));
    EXPECT_TRUE(uteis->OperadorFiltroNome.isEmpty());
    for (int i = 0; i < lista.count(); ++i)
        EXPECT_EQ(lista.item(i)->checkState(), Qt::Unchecked) << lista.item(i)->text().toStdString();
}

TEST_F(FiltroTest, AStoredConditionThatIsNotOfTheProgramsShapeIsLeftOut)
{
    uteis->LoadOpcoes_do_Filtro(QStringLiteral("frmclientes"), &lista);
    // The test on nome_form spares the definitions and changes just the terminal's rows, here the
    // condition of the ticked default filter.
    exec(QStringLiteral("UPDATE MENU_GRID_RAPIDO_FILTROS SET script_dofiltro = '1=1) or (1=1' WHERE nome_form <> 'frmclientes'"));
    lista.setCurrentItem(nullptr);
    uteis->AtivaFiltroSql(QStringLiteral("frmclientes"), query.get(), nullptr, &grid, &lista);
    EXPECT_EQ(query->lines().size(), 4); // select, where, empty line, order: no condition line
    // Ativos is still ticked, but its stored text is refused, so inactive Zeca shows up as the
    // fourth name.
    EXPECT_EQ(nomes().size(), 4);
}

TEST_F(FiltroTest, AnInMemoryDatasetIsFilteredByTheTickedConditions)
{
    // The column is NOME without an alias, because this condition becomes the filter of an
    // in-memory table and not part of a select. Code 07 means starts with.
    exec(QStringLiteral("INSERT INTO MENU_GRID_RAPIDO_FILTROS (nome_form, nome_filtro, tipo_dado, var_filtro, "
                        "operador_filtro, operador_logico, tem_sql, script_tmp) VALUES "
                        "('frmlista', 'Nome', 'A', 'NOME', '07', '00', 'F', 'Sem_Default')"));
    vk::db::MemTable t;
    t.addField(QStringLiteral("NOME"), vk::db::FieldType::String, 20);
    t.CreateDataSet();
    for (const char* n : {"Ana", "Bruno", "Beto"})
        t.AppendRecord({QLatin1String(n)});
    QListWidget l;
    uteis->LoadOpcoes_do_Filtro(QStringLiteral("frmlista"), &l);
    QString cond;
    // With nothing ticked the table must stay unfiltered: no filter text, and Filtered left off.
    uteis->AtivaComandoFiltroClientDataSet(QStringLiteral("frmlista"), QString(), cond, &l, &t, QString());
    EXPECT_FALSE(t.Filtered());
    EXPECT_TRUE(t.Filter().isEmpty());

    dialogs.fill(QStringLiteral("edtString1"), QStringLiteral("b")).click(QStringLiteral("Confirma"));
    l.setCurrentRow(0);
    l.item(0)->setCheckState(Qt::Checked);
    // The query is null and the table is passed in its place. The value "b" ignores case and keeps
    // Bruno and Beto but not Ana, which gives two records.
    uteis->AtivaFiltroSql(QStringLiteral("frmlista"), nullptr, &t, nullptr, &l);
    EXPECT_TRUE(t.Filtered());
    EXPECT_EQ(t.RecordCount(), 2);
}

TEST_F(FiltroTest, TheDialogLaysOutOptionListsAndRefusesOperatorsTheKindDoesNotAllow)
{
    // The dialog's fields are filled by hand and FormActivate is called directly, so its layout
    // can be checked without showing it or going through a list.
    Tger_Selecionar_Filtros& d = *uteis->dialogoFiltros();
    QStringList linhas;
    for (int i = 1; i <= 16; ++i)
        linhas << QStringLiteral("Opcao %1=%1").arg(i);
    d.tem_sql = QStringLiteral("O");
    d.operador_filtro = QStringLiteral("01");
    d.tipo_dado = QStringLiteral("I");
    d.var_filtro = QStringLiteral("c.codigo");
    // With tem_sql set to O the script holds one option per line, as label=value. The two lists
    // use different line ends, CRLF here and LF below, and both must be split properly.
    d.script_sql = linhas.join(QStringLiteral("\r\n"));
    d.FormActivate();
    // The number of columns grows with the options: sixteen are laid out in three and eight in
    // two.
    EXPECT_EQ(d.rdListopc->property("colunas").toInt(), 3);
    d.script_sql = linhas.mid(0, 8).join(QStringLiteral("\n"));
    d.FormActivate();
    EXPECT_EQ(d.rdListopc->property("colunas").toInt(), 2);
    d.btnConfirmaClick();
    // Nothing was chosen before confirming, so the first option counts. Its value 1, not its
    // label, enters the condition, unquoted for the integer kind.
    EXPECT_EQ(d.resultado, QStringLiteral("(c.codigo = 1)"));

    d.tem_sql = QStringLiteral("F");
    d.tipo_dado = QStringLiteral("D = Data");
    d.operador_filtro = QStringLiteral("08 like");
    // The message opens inside FormActivate, so its answer is queued first. Operator 08 does not
    // exist for dates, and the date panel must therefore stay hidden.
    dialogs.expect(QString::fromUtf8("Operador relacional não habilitado para o tipo de dado")).click(QStringLiteral("Fechar"));
    d.FormActivate();
    EXPECT_TRUE(d.pnlData->isHidden());
}

TEST_F(FiltroTest, AChoiceFromAnSqlListFiltersByTheChosenKey)
{
    // For a filter with tem_sql T the second operator and the logical operator columns hold field
    // names instead: NOME is what the list shows and CODIGO is the key that goes into the
    // condition.
    exec(QStringLiteral("INSERT INTO MENU_GRID_RAPIDO_FILTROS (nome_form, nome_filtro, tipo_dado, var_filtro, "
                        "operador_filtro, operador_filtro_2, operador_logico, tem_sql, script_sql, script_tmp) VALUES "
                        "('frmclientes', 'Cliente', 'I', 'c.codigo', '01', 'NOME', 'CODIGO', 'T', "
                        "'select codigo, nome from clientestmp order by nome', 'DO_VORLEN')"));
    uteis->LoadOpcoes_do_Filtro(QStringLiteral("frmclientes"), &lista);
    // The inspection runs while the dialog is open, before Confirma is clicked. The choice is made
    // by text because the list is sorted by name, so a position does not tell the code.
    dialogs.expect(QString::fromUtf8("Selecione a opção")).inspect([](QDialog& d) {
        auto* combo = d.findChild<QComboBox*>(QStringLiteral("edtcombo"));
        ASSERT_EQ(combo->count(), 4);
        EXPECT_EQ(combo->itemText(0), QStringLiteral("Ana"));
        combo->setCurrentIndex(combo->findText(QStringLiteral("Zeca")));
    }).click(QStringLiteral("Confirma"));
    // Zeca is inactive, so with the default filter still ticked his row would never appear.
    clica(QStringLiteral("Ativos"), false);
    clica(QStringLiteral("Cliente"), true);
    EXPECT_EQ(estado(QStringLiteral("Cliente"), "script_dofiltro"), QStringLiteral("(c.codigo = 4)"));
    EXPECT_EQ(nomes(), QStringList{"Zeca"});
}

TEST_F(FiltroTest, ValuesSayingWhereOrOrderByLeaveTheStatementsLinesAsTheyWere)
{
    // This customer's name contains the clause words themselves, so a correct condition on "order
    // by" has a row to find.
    exec(QStringLiteral("INSERT INTO CLIENTESTMP (CODIGO, NOME, ATIVO) VALUES (5, 'Where Order by', 'S')"));
    exec(QStringLiteral("INSERT INTO MENU_GRID_RAPIDO_ORDEM (nome_form, nome_ordem, script_sql, script_1) "
                        "VALUES ('frmclientes', 'Nome', 'order by c.nome desc', 'NOME^F')"));
    uteis->LoadOpcoes_do_Filtro(QStringLiteral("frmclientes"), &lista);
    const QString inicio = QStringLiteral("Select * from CLIENTESTMP c\nwhere (1=1)\n and (c.ativo = 'S' )  and  \n");
    // Each value contains words that also start the statement's own lines. Were those lines found
    // by searching for the words alone, the second pass would cut the statement inside a condition
    // left by the first. The last value fixes the condition that the following checks rely on.
    for (const char* valor : {"where", "order by", "x' where (1=1) order by '", "order by"}) {
        dialogs.fill(QStringLiteral("edtString1"), QLatin1String(valor)).click(QStringLiteral("Confirma"));
        clica(QStringLiteral("Nome"), true);
        // The expected condition comes from the same builder the program offers, so this loop
        // checks where the condition is placed; its text is checked in the builder's own test.
        const QString cond = vk::core::condicaoTexto(QStringLiteral("c.nome"), QStringLiteral("08"), QLatin1String(valor), false);
        EXPECT_EQ(query->sql(), inicio + cond + QStringLiteral("\n\norder by c.codigo")) << valor;
    }
    EXPECT_EQ(nomes(), QStringList{"Where Order by"});

    // A change of order replaces the order line, never the condition that says "order by".
    QString campo;
    // Hands back in campo the part of script_1 before the caret, NOME, and reopens the query with
    // the new order.
    uteis->PesquisaOrdem(QStringLiteral("frmClientes"), QStringLiteral("Nome"), query.get(), nullptr, campo);
    EXPECT_EQ(query->sql(), inicio + QStringLiteral("(upper(c.nome) like '%ORDER%BY%')\n\norder by c.nome desc"));
    EXPECT_EQ(campo, QStringLiteral("NOME"));
    EXPECT_EQ(query->RecordCount(), 1);

    // Rebuilt again, with the order chosen on the window's own lines.
    dialogs.fill(QStringLiteral("edtString1"), QStringLiteral("a")).click(QStringLiteral("Confirma"));
    clica(QStringLiteral("Nome"), true);
    // The new order outlives the rebuild: the filter handler keeps the order line the query now
    // has and does not return to order by c.codigo.
    EXPECT_EQ(query->sql(), inicio + QStringLiteral("(upper(c.nome) like '%A%')\n\norder by c.nome desc"));
    // Zeca also has an a but is inactive, and neither Bruno, O'Brien nor Where Order by has one.
    EXPECT_EQ(nomes(), (QStringList{"Ana"}));
}

TEST_F(FiltroTest, AValueLongerThanItsColumnIsRefusedAndAStoredOverlongConditionIsLeftOut)
{
    uteis->LoadOpcoes_do_Filtro(QStringLiteral("frmclientes"), &lista);
    dialogs.fill(QStringLiteral("edtString1"), QString(61, QLatin1Char('a'))).click(QStringLiteral("Confirma"));
    dialogs.expect(QStringLiteral("O valor informado passa de 60 caracteres.")).click(QStringLiteral("Fechar"));
    // Two windows open during this call, the value dialog and then the refusal, and both answers
    // were queued in that order. The refused value leaves no row and no tick.
    clica(QStringLiteral("Nome"), true);
    EXPECT_EQ(item(QStringLiteral("Nome"))->checkState(), Qt::Unchecked);
    EXPECT_TRUE(estado(QStringLiteral("Nome"), "tipo_dado").isEmpty());

    // Sixty characters is the longest value accepted. It matches nobody, yet the statement still
    // runs.
    dialogs.fill(QStringLiteral("edtString1"), QString(60, QLatin1Char('a'))).click(QStringLiteral("Confirma"));
    clica(QStringLiteral("Nome"), true);
    EXPECT_TRUE(nomes().isEmpty());

    // Written by an older version: 20,000 characters, over any literal the engine takes.
    exec(QStringLiteral("UPDATE MENU_GRID_RAPIDO_FILTROS SET script_dofiltro = :c WHERE nome_form <> 'frmclientes' "
                        "AND nome_filtro = 'Nome'"),
         {{QStringLiteral("c"), vk::core::condicaoTexto(QStringLiteral("c.nome"), QStringLiteral("08"),
                                                        QString(20000, QLatin1Char('b')), false)}});
    QListWidget outra;
    // The stored row is still marked as ticked, so the new list shows Nome ticked although its
    // condition cannot be used.
    uteis->LoadOpcoes_do_Filtro(QStringLiteral("frmclientes"), &outra);
    QString condicoes;
    // Collects the conditions in condicoes and rebuilds the statement without any question. The
    // overlong one is skipped while the default is kept, hence the three active customers once the
    // query is opened below.
    uteis->AtivaComandoFiltroSql(QStringLiteral("frmclientes"), QString(), condicoes, &outra, query.get(), QString());
    EXPECT_EQ(condicoes, QStringLiteral("(c.ativo = 'S' )"));
    query->Open();
    EXPECT_EQ(query->RecordCount(), 3);
}
