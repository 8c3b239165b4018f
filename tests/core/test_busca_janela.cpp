// The standard searches on real databases: the result form of each kind, paging and summing,
// the grouping view with marks kept per workstation, the chart-of-accounts search, the city
// and postal-code searches and the chooser of deliveries.
#include "FuncoesFixture.h"

#include "core/rules/BuscaMarcas.h"
#include "core/negocio/TabelasIbge.h"
#include "core/frmBuscaCXContasCaixa.h"
#include "core/frmBuscaCidades.h"
#include "core/frmBusca_Cadastros.h"
#include "core/frmEntregaPedidos_V2_Busca.h"
#include "platform/ui/DBSearchEdit.h"
#include "platform/ui/DataGrid.h"

#include <platform/db/MemTable.h>
#include <platform/os/Drives.h>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <tests/support/Fiacao.h>

namespace {

using vk::test::ScriptedDialogs;

class BuscaTest : public vk::test::FuncoesFixture {
protected:
    void SetUp() override
    {
        FuncoesFixture::SetUp();
        if (HasFatalFailure()) return;
        uteis->pastaPrograma = QCoreApplication::applicationDirPath() + QLatin1Char('/');
        uteis->FormCreate();
        uteis->chaveTerminal = QStringLiteral("USUARIO_1111AAAA");
        opcao(QStringLiteral("frmBuscaDepartamentos"), QStringLiteral("Codigo"), QStringLiteral("Departamentos d"),
              QStringLiteral("d.cod_dep \"Codigo\" ,\r\nd.nom_dep \"Departamento\" ,\r\nd.com_dep \"Comissao\""), QString(),
              QStringLiteral("Order by d.nom_dep"));
    }

    void opcao(const QString& nome, const QString& ligacao, const QString& arquivo, const QString& select,
               const QString& where, const QString& order)
    {
        sql(QStringLiteral("INSERT INTO MENU_GRID_RAPIDO (nome_da_opcao, campo_ligcao, file_ligcao, script_sql, script_where, "
                           "script_order) VALUES (:o, :c, :f, :s, :w, :r)"),
            {{QStringLiteral("o"), nome.toLower()}, {QStringLiteral("c"), ligacao}, {QStringLiteral("f"), arquivo},
             {QStringLiteral("s"), select}, {QStringLiteral("w"), where}, {QStringLiteral("r"), order}});
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    void departamento(int codigo, const QString& nome)
    {
        sql(QStringLiteral("INSERT INTO DEPARTAMENTOS (COD_DEP, NOM_DEP) VALUES (:c, :n)"),
            {{QStringLiteral("c"), codigo}, {QStringLiteral("n"), nome}});
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    void cupom(int numero, int caixa, const QDate& data, double subTotal)
    {
        sql(QStringLiteral("INSERT INTO CUPOM_FISCAL (NRO_CUPOM, NRO_CX, DATA_CUPOM, SUB_TOT, NOM_CLI) VALUES (:n, :c, :d, :s, 'Fulano')"),
            {{QStringLiteral("n"), numero}, {QStringLiteral("c"), caixa}, {QStringLiteral("d"), data}, {QStringLiteral("s"), subTotal}});
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    static TfrmBusca_Cadastros& janela(QDialog& d) { return static_cast<TfrmBusca_Cadastros&>(d); }
    // Moves the grid to the row whose column holds the text.
    static void vaiPara(vk::ui::DataGrid* g, const QString& campo, const QString& texto)
    {
        const int linha = g->dataSetModel().findPrefix(campo, texto);
        ASSERT_GE(linha, 0) << texto.toStdString();
        g->setCurrentRecordRow(linha);
    }
    static int colunaDe(vk::ui::DataGrid* g, const QString& campo)
    {
        for (int i = 0; i < g->columnCountShown(); ++i)
            if (g->columnAt(i).fieldName.compare(campo, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    // Marks rows of the grouping view by their code column.
    static void marcaNoGrupo(TfrmBusca_Cadastros& j, const QString& campo, const QStringList& codigos)
    {
        for (const QString& c : codigos) {
            vaiPara(j.GridSelecao, campo, c);
            j.GridSelecaoCellClick(colunaDe(j.GridSelecao, QStringLiteral("Seleciona")));
        }
    }
};

TEST_F(BuscaTest, EachKindReturnsItsDocumentedResultForm)
{
    departamento(15, QStringLiteral("Ferragens"));
    opcao(QStringLiteral("frmBuscaCompras"), QStringLiteral("Nota_fiscal^Serie^Codigo"), QStringLiteral("Compras c, Fornecedores f"),
          QStringLiteral("c.nro_not \"Nota_fiscal\" ,\r\nc.serie \"Serie\" ,\r\nc.cod_for \"Codigo\" ,\r\nf.nome \"Fornecedor\""),
          QStringLiteral("Where c.cod_for = f.codigo"), QStringLiteral("Order by c.data_emi desc"));
    sql(QStringLiteral("INSERT INTO FORNECEDORES (CODIGO, NOME) VALUES (7, 'Fornecedor sete')"));
    sql(QStringLiteral("INSERT INTO COMPRAS (NRO_NOT, SERIE, COD_FOR, DATA_EMI) VALUES (123, '1', 7, '2024-03-05')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    opcao(QStringLiteral("frmBuscaCupom"), QStringLiteral("Cupom^Caixa^Data"), QStringLiteral("Cupom_fiscal C"),
          QStringLiteral("c.nro_cupom \"Cupom\" ,\r\nc.nro_cx \"Caixa\" ,\r\nc.data_cupom \"Data\" ,\r\nc.sub_tot \"Sub total\""),
          QString(), QStringLiteral("Order by c.data_cupom desc, c.nro_cupom desc"));
    cupom(5, 2, QDate(2024, 3, 5), 10);
    opcao(QStringLiteral("frmBuscaCliente"), QStringLiteral("Codigo"), QStringLiteral("clientes c"),
          QStringLiteral("c.codigo \"Codigo\" ,\r\nc.nome \"Nome\""), QString(), QStringLiteral("Order by c.nome"));
    {
        receber->dtmConectBanco(true);
        vk::db::Query q(receber->mainDb);
        q.setSql(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME) VALUES (12, 'Cliente doze')"));
        q.ExecSQL();
        ASSERT_TRUE(receber->dtmReceberCommit());
    }

    struct Caso {
        QStringList argumentos;
        QString botao; // empty: the window is never shown
        QString esperado;
    } casos[] = {
        {{"Departamento"}, "btnOk", "015"},
        {{"DEPARTAMENTO"}, "btnCancelar", "0"},
        {{"Compras"}, "btnOk", "123^1^7^"},
        {{"CUPOM_FISCAL"}, "btnOk", "5^2^05/03/2024^"},
        {{"CUPOM_FISCAL"}, "btnPrint", "print^5^2^05/03/2024^"},
        {{"Cliente"}, "btnOk", "012"},
        {{"POSITIVACAOCLIENTE"}, "", "0"},
        {{"NAO_EXISTE"}, "", "0"},
    };
    for (const Caso& c : casos) {
        if (!c.botao.isEmpty())
            dialogs.click(c.botao);
        EXPECT_EQ(uteis->Busca_dados_padrao(c.argumentos), c.esperado) << c.argumentos.join(',').toStdString();
    }
    EXPECT_EQ(dialogs.shown().size(), 6);
    // Amounts show as the user reads them: the coupon's sub total is 10,00, not 10.
    dialogs.inspect([](QDialog& d) {
        const QAbstractItemModel& m = *janela(d).grid->model();
        QStringList linha;
        for (int c = 0; c < m.columnCount(); ++c) linha << m.data(m.index(0, c)).toString();
        EXPECT_TRUE(linha.contains(QStringLiteral("10,00"))) << linha.join(QLatin1Char('|')).toStdString();
    }).click(QStringLiteral("btnCancelar"));
    uteis->Busca_dados_padrao({QStringLiteral("CUPOM_FISCAL")});
    // "Cliente" and "CLIENTE" share one window, which stays configured between calls.
    EXPECT_EQ(uteis->janelaBusca(QStringLiteral("cliente")), uteis->janelaBusca(QStringLiteral("CLIENTE")));
    EXPECT_NE(uteis->janelaBusca(QStringLiteral("DEPARTAMENTO")), uteis->janelaBusca(QStringLiteral("DEPARTAMENTO_MULTI")));
    EXPECT_FALSE(uteis->janelaBusca(QStringLiteral("Cliente"))->PrimeiraVez);
    // A receivables module replaced (the counter's own, closed and opened again): the customer
    // search is made again on the new one instead of reading through the old connection.
    receber.reset();
    receber = std::make_unique<TdtmReceber>(*pathIB);
    receber->dtmConectBanco(true);
    dialogs.click(QStringLiteral("btnOk"));
    EXPECT_EQ(uteis->Busca_dados_padrao({QStringLiteral("Cliente")}), QStringLiteral("012"));
    // The composed SQL was recorded to detect a later change of the option.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from MENU_GRID_RAPIDO_ORDEM where script_2 = 'cfg_grade'")).toInt(), 4);
}

TEST_F(BuscaTest, TheProductSearchOpensWithoutTheLinkToTheRegister)
{
    // Without chkLib_pro_da_consul the side panel takes a key no quick-access entry has; a key
    // longer than its column once stopped the search.
    opcao(QStringLiteral("frmBuscaProduto_pdr"), QStringLiteral("Codigo"), QStringLiteral("mercadorias m"),
          QStringLiteral("m.cod_red \"Codigo\" ,\r\nm.nom_mer \"Nome\""), QString(), QStringLiteral("Order by m.nom_mer"));
    sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, NOM_MER) VALUES (9, 'Parafuso')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    dialogs.click(QStringLiteral("btnOk"));
    EXPECT_EQ(uteis->Busca_dados_padrao({QStringLiteral("PRODUTO")}), QStringLiteral("09"));
}

TEST_F(BuscaTest, InMemoryListsReturnTheirCodesAndAChangedOptionLosesItsLayouts)
{
    vk::db::MemTable& t = funcoes->tblTabelaPrecoCliente;
    t.CreateDataSet();
    for (int c : {3, 5, 7})
        t.AppendRecord({c, QStringLiteral("Tabela %1").arg(c), false});
    dialogs.inspect([](QDialog& d) { janela(d).btntodos->click(); }).click("btnOk");
    EXPECT_EQ(uteis->Busca_dados_padrao({"TABELA_PRECO_CLIENTE"}), "99");
    dialogs.inspect([](QDialog& d) {
        TfrmBusca_Cadastros& j = janela(d);
        QAbstractItemModelTester tester(&j.grid->dataSetModel());
        j.btnNenhum->click();
        for (const char* c : {"3", "5"}) {
            vaiPara(j.grid, "codigo", c);
            j.gridCellClick(colunaDe(j.grid, "Select"));
        }
    }).click("btnOk");
    EXPECT_EQ(uteis->Busca_dados_padrao({"TABELA_PRECO_CLIENTE"}), "3;5");
    dialogs.click("btnCancelar");
    EXPECT_EQ(uteis->Busca_dados_padrao({"TABELA_PRECO_CLIENTE"}), "");

    // A saved layout of a search goes when the option's SQL changes.
    departamento(1, QStringLiteral("A"));
    dialogs.click("btnOk");
    EXPECT_EQ(uteis->Busca_dados_padrao({"DEPARTAMENTO"}), "01");
    EXPECT_EQ(valor("select count(*) from MENU_GRID_RAPIDO_ORDEM where script_2 = 'e_grade' and nome_form like "
                    "'frmbusca_cadastrosfrmbuscadepartamentos%'").toInt(), 1);
    sql("UPDATE MENU_GRID_RAPIDO SET script_sql = 'd.cod_dep \"Codigo\" , d.nom_dep \"Nome\"' "
        "WHERE nome_da_opcao = 'frmbuscadepartamentos'");
    ASSERT_TRUE(aplicativo->dtmCommit());
    Tger_uteis proximaExecucao(vk::test::contextoDaFiacao()); // the next run of the program
    proximaExecucao.pastaPrograma = uteis->pastaPrograma;
    proximaExecucao.chaveTerminal = uteis->chaveTerminal;
    ger_uteis = &proximaExecucao;
    dialogs.inspect([this](QDialog&) {
        EXPECT_EQ(valor("select count(*) from MENU_GRID_RAPIDO_ORDEM where script_2 = 'e_grade' and nome_form like "
                        "'frmbusca_cadastrosfrmbuscadepartamentos%'").toInt(), 0);
    }).click("btnOk");
    EXPECT_EQ(proximaExecucao.Busca_dados_padrao({"DEPARTAMENTO"}), "01");
    ger_uteis = uteis.get();
}

TEST_F(BuscaTest, PageViewPagesThroughRowsAndGroupingSumsTheMarkedRows)
{
    for (auto [n, nome] : {std::pair{1, "Alfa"}, {2, "Beta"}, {3, "Gama"}})
        departamento(n, QLatin1String(nome));
    dialogs.inspect([](QDialog& d) {
        TfrmBusca_Cadastros& j = janela(d);
        j.btnFirst->click();
        j.btnPage->click();
        EXPECT_EQ(j.Visualizacao, "PAGINA");
        EXPECT_FALSE(j.pnlPage->isHidden());
        EXPECT_TRUE(j.grid->isHidden());
        auto* valor = j.pnlPage->findChild<QLabel*>("dbPagina_Departamento");
        ASSERT_NE(valor, nullptr);
        EXPECT_EQ(valor->text(), "Alfa");
        j.btnNext->click();
        j.btnNext->click();
        EXPECT_EQ(valor->text(), "Gama");
        j.btnNext->click(); // past the last row it stays
        EXPECT_EQ(valor->text(), "Gama");
        j.btnPrior->click();
        EXPECT_EQ(valor->text(), "Beta");
        j.btnPage->click();
        EXPECT_EQ(j.Visualizacao, "GRADE");
        EXPECT_TRUE(j.pnlPage->isHidden());
    }).click("btnOk");
    EXPECT_EQ(uteis->Busca_dados_padrao({"DEPARTAMENTO"}), "02");

    opcao(QStringLiteral("frmBuscaCupom"), QStringLiteral("Cupom^Caixa^Data"), QStringLiteral("Cupom_fiscal C"),
          QStringLiteral("c.nro_cupom \"Cupom\" ,\r\nc.nro_cx \"Caixa\" ,\r\nc.data_cupom \"Data\" ,\r\nc.sub_tot \"Sub total\""),
          QString(), QStringLiteral("Order by c.nro_cupom"));
    cupom(1, 1, QDate(2024, 5, 1), 10.5);
    cupom(2, 1, QDate(2024, 5, 1), 20.25);
    cupom(3, 1, QDate(2024, 5, 2), 99);
    dialogs.inspect([](QDialog& d) {
        TfrmBusca_Cadastros& j = janela(d);
        EXPECT_FALSE(j.btnAgrupar->isHidden());
        j.btnAgrupar->click();
        ASSERT_TRUE(j.emAgrupamento());
        QAbstractItemModelTester tester(&j.GridSelecao->dataSetModel());
        j.btnSomaSelecao->click();
        EXPECT_EQ(j.textoSoma(), "Soma itens selecionados: 0.00");
        marcaNoGrupo(j, "Cupom", {"1", "2"});
        j.btnSomaSelecao->click();
        EXPECT_EQ(j.lblSomaSelecao->text(), "Soma itens selecionados: 30.75");
    }).click("btnOkGrupo");
    EXPECT_EQ(uteis->Busca_dados_padrao({"CUPOM_FISCAL_MULTI"}), "1^1^01/05/2024^;2^1^01/05/2024^");
    // The next showing starts in the normal view; the marks are still there.
    dialogs.inspect([](QDialog& d) {
        TfrmBusca_Cadastros& j = janela(d);
        EXPECT_FALSE(j.emAgrupamento());
        j.btnAgrupar->click();
        j.btnNenhumGrupo->click();
    }).click("btnOkGrupo");
    EXPECT_EQ(uteis->Busca_dados_padrao({"CUPOM_FISCAL_MULTI"}), "0");
}

TEST_F(BuscaTest, MultiSelectionBuildsConditionsAndNamesAndKeepsThemOnCancel)
{
    for (auto [n, nome] : {std::pair{7, "Alfa"}, {9, "Beta"}, {11, "Gama"}})
        departamento(n, QLatin1String(nome));
    dialogs.inspect([](QDialog& d) {
        TfrmBusca_Cadastros& j = janela(d);
        j.btnAgrupar->click();
        marcaNoGrupo(j, "Codigo", {"7", "9"});
    }).click("btnOkGrupo");
    EXPECT_EQ(uteis->Busca_dados_padrao_Multi({"Departamento_MULTI"}, {"cod_dep", "m.dep_mer"}), "07;09");
    EXPECT_EQ(uteis->FiltroDep1, "( ( cod_dep=007)   or  ( cod_dep=009) )");
    EXPECT_EQ(uteis->FiltroDep2, "( ( m.dep_mer=007)   or  ( m.dep_mer=009) )");
    EXPECT_EQ(uteis->FiltroDep3, "");
    EXPECT_EQ(uteis->NomesDep, "Alfa / Beta / ");
    // The condition really selects those departments.
    EXPECT_EQ(valor("select count(*) from departamentos where " + uteis->FiltroDep1).toInt(), 2);

    dialogs.click("btnCancelar");
    EXPECT_EQ(uteis->Busca_dados_padrao_Multi({"DEPARTAMENTO_MULTI"}, {"cod_dep"}), "0");
    EXPECT_EQ(uteis->NomesDep, "Alfa / Beta / ");
    // A single confirm gives one code.
    dialogs.inspect([](QDialog& d) { vaiPara(janela(d).grid, "Departamento", "Gama"); }).click("btnOk");
    EXPECT_EQ(uteis->Busca_dados_padrao_Multi({"DEPARTAMENTO_MULTI"}, {"cod_dep"}), "011");
    EXPECT_EQ(uteis->FiltroDep1, "( ( cod_dep=0011) )");

    // A search followed by a read; the chosen code is bound, never spliced.
    dialogs.inspect([](QDialog& d) { vaiPara(janela(d).grid, "Departamento", "Beta"); }).click("btnOk");
    EXPECT_EQ(uteis->Busca_valor_do_registro("Departamento", "cod_dep=<00>", "Departamentos", "nom_dep"), "Beta");
    dialogs.click("btnCancelar");
    EXPECT_EQ(uteis->Busca_valor_do_registro("Departamento", "cod_dep=<00>", "Departamentos", "nom_dep"), "");
}

TEST_F(BuscaTest, TwoWorkstationsMarkRowsWithoutLosingEachOthersMarks)
{
    for (auto [n, nome] : {std::pair{7, "Alfa"}, {9, "Beta"}, {11, "Gama"}})
        departamento(n, QLatin1String(nome));
    auto aplicativo2 = segundaEstacao();
    Tger_uteis uteis2(vk::test::contextoDaFiacao());
    uteis2.pastaPrograma = uteis->pastaPrograma;
    uteis2.chaveTerminal = QStringLiteral("USUARIO_2222BBBB");
    auto comoEstacao2 = [&](auto f) {
        ger_uteis = &uteis2;
        dtmAplicativo = aplicativo2.get();
        f();
        ger_uteis = uteis.get();
        dtmAplicativo = aplicativo.get();
    };

    dialogs.inspect([](QDialog& d) {
        janela(d).btnAgrupar->click();
        marcaNoGrupo(janela(d), "Codigo", {"7"});
    }).click("btnOkGrupo");
    EXPECT_EQ(uteis->Busca_dados_padrao({"DEPARTAMENTO_MULTI"}), "07");
    comoEstacao2([&] {
        dialogs.inspect([](QDialog& d) {
            janela(d).btnAgrupar->click();
            marcaNoGrupo(janela(d), "Codigo", {"9", "11"});
        }).click("btnOkGrupo");
        EXPECT_EQ(uteis2.Busca_dados_padrao({"DEPARTAMENTO_MULTI"}), "09;011");
    });
    // The first workstation's choice is untouched by the second's.
    dialogs.inspect([](QDialog& d) { janela(d).btnAgrupar->click(); }).click("btnOkGrupo");
    EXPECT_EQ(uteis->Busca_dados_padrao({"DEPARTAMENTO_MULTI"}), "07");
    comoEstacao2([&] {
        dialogs.inspect([](QDialog& d) {
            janela(d).btnAgrupar->click();
            janela(d).btntodosGrupo->click();
        }).click("btnOkGrupo");
        EXPECT_EQ(uteis2.Busca_dados_padrao({"DEPARTAMENTO_MULTI"}), "07;09;011");
    });
    vk::busca::MarcasSelecao primeira(*aplicativo, uteis->chaveTerminal, "frmBuscaDepartamentos");
    EXPECT_EQ(primeira.marcadas(), QSet<QString>{"07"});
    EXPECT_EQ(valor("select count(*) from BUSCA_SELECAO").toInt(), 4);
}

// ---- Chart of accounts ----

class ContasTest : public BuscaTest {
protected:
    void SetUp() override
    {
        BuscaTest::SetUp();
        if (HasFatalFailure()) return;
        ajuste("EDTNRONIVEISCAIXA", "3");
        caixaVKQ->dtmConectBanco(true);
        struct Conta {
            int cod, nivel, n1, n2, n3, n4;
            const char* nome;
            const char* tipo;
        } contas[] = {
            {1, 1, 1, 0, 0, 0, "Receitas", "C"},     {4, 2, 1, 4, 0, 0, "Vendas", "C"},
            {12, 3, 1, 4, 2, 0, "Balcao", "C"},     {15, 3, 1, 4, 5, 0, "Internet", "C"},
            {20, 4, 1, 4, 5, 1, "Detalhe", "C"},    {30, 2, 1, 5, 0, 0, "Outras", "C"},
            {31, 3, 1, 5, 1, 0, "Juros", "C"},      {2, 1, 2, 0, 0, 0, "Despesas", "D"},
            {40, 2, 2, 1, 0, 0, "Pessoal", "D"},    {41, 3, 2, 1, 1, 0, "Salarios", "D"},
        };
        vk::db::Query q(caixaVKQ->dtbCaixaVKQ, &caixaVKQ->ibtCaixaVKQ);
        for (const Conta& c : contas) {
            q.setSql("INSERT INTO CONTASC (COD_CON, NOM_CON, TIP_CON, COD_NIVEL, COD_N1, COD_N2, COD_N3, COD_N4, COD_N5, COD_N6) "
                     "VALUES (:c, :n, :t, :l, :n1, :n2, :n3, :n4, 0, 0)");
            q.setParam("c", c.cod);
            q.setParam("n", QString::fromLatin1(c.nome));
            q.setParam("t", QString::fromLatin1(c.tipo));
            q.setParam("l", c.nivel);
            q.setParam("n1", c.n1);
            q.setParam("n2", c.n2);
            q.setParam("n3", c.n3);
            q.setParam("n4", c.n4);
            q.ExecSQL();
        }
        ASSERT_TRUE(caixaVKQ->dtmGestaoCommit());
    }
    static TfrmBuscaCXContasCaixa& contas(QDialog& d) { return static_cast<TfrmBuscaCXContasCaixa&>(d); }
    static void vaiParaConta(TfrmBuscaCXContasCaixa& j, int codigo)
    {
        ASSERT_TRUE(j.tblPcContas.Locate("cod_con", {codigo})) << codigo;
    }
    static void clicaMarca(TfrmBuscaCXContasCaixa& j, int codigo)
    {
        vaiParaConta(j, codigo);
        j.gridContasCellClick(0);
    }
    static QStringList marcadas(TfrmBuscaCXContasCaixa& j)
    {
        QStringList r;
        vk::db::MemTable& t = j.tblPcContas;
        for (int i = 0; i < t.rowCount(); ++i)
            if (t.valueAt(i, t.fieldIndex("Select_multi")).toBool())
                r << vk::db::Field::textOf(t.valueAt(i, 0));
        return r;
    }
};

TEST_F(ContasTest, OnlyPostingAccountsArePickedSinglyWithTheirPlanCode)
{
    dialogs.inspect([](QDialog& d) {
        TfrmBuscaCXContasCaixa& j = contas(d);
        QAbstractItemModelTester tester(&j.gridContas->dataSetModel());
        EXPECT_FALSE(j.tblPcContas.Locate("cod_con", {20})); // level 4 is beyond the configured three
        EXPECT_EQ(j.tblPcContas.RecordCount(), 9);
        vaiParaConta(j, 4);
        EXPECT_EQ(j.tblPcContas.FieldByName("desc_PC").AsString(), "01.004");
        EXPECT_EQ(j.tblPcContas.FieldByName("Nome_con").AsString(), "   Vendas");
        EXPECT_EQ(j.corDoNivel(2), QColor(255, 255, 128));
        EXPECT_EQ(j.corDoNivel(3), QColor(190, 220, 190));
        EXPECT_TRUE(j.gridContas->isColumnHidden(0));
    }).click("btnok").inspect([](QDialog& d) { vaiParaConta(contas(d), 15); }).click("btnok");
    // The first confirm is on a level-2 account: refused, the window stays.
    dialogs.expect(QString::fromUtf8("Nível da conta selecionada não permite digitação de movimento.")).click("Fechar");
    EXPECT_EQ(uteis->Busca_dados_padrao({"CONTASCAIXAGERAL", "", "MultiSelect=Nao"}), "15");
    EXPECT_EQ(uteis->ContaPlano, "01.004.005.000.000.000");
    EXPECT_EQ(uteis->ContaNome, "Internet");
    EXPECT_EQ(uteis->ContaTipo, "C");

    // Only debit accounts for type "D"; cancel gives "0" and empty side results.
    dialogs.inspect([](QDialog& d) { EXPECT_EQ(contas(d).tblPcContas.RecordCount(), 3); }).click("btnCancelar");
    EXPECT_EQ(uteis->Busca_dados_padrao({"CONTASCAIXAGERAL", "D", "MultiSelect=Nao"}), "0");
    EXPECT_EQ(uteis->ContaPlano, "");
}

TEST_F(ContasTest, CheckingABranchChecksItsParentAndEverythingUnderIt)
{
    dialogs.inspect([](QDialog& d) {
        TfrmBuscaCXContasCaixa& j = contas(d);
        EXPECT_FALSE(j.gridContas->isColumnHidden(0));
        clicaMarca(j, 4);
        EXPECT_EQ(marcadas(j), (QStringList{"1", "4", "12", "15"}));
        clicaMarca(j, 4); // unchecking leaves the parent checked
        EXPECT_EQ(marcadas(j), QStringList{"1"});
        clicaMarca(j, 41);
        clicaMarca(j, 12);
        EXPECT_EQ(marcadas(j), (QStringList{"1", "4", "12", "2", "40", "41"}));
        clicaMarca(j, 1);
        EXPECT_EQ(marcadas(j), (QStringList{"2", "40", "41"}));
        clicaMarca(j, 12);
        clicaMarca(j, 15);
        clicaMarca(j, 2);
        vaiParaConta(j, 30); // confirming in multi-selection takes any row
    }).click("btnok");
    EXPECT_EQ(uteis->Busca_dados_padrao({"CONTASCAIXAGERAL", "", "multiselect=sim"}), ",1;,4;,12;,15;");
    // Checks do not survive a call.
    dialogs.inspect([](QDialog& d) { EXPECT_TRUE(marcadas(contas(d)).isEmpty()); }).click("btnCancelar");
    EXPECT_EQ(uteis->Busca_dados_padrao({"CONTASCAIXAGERAL", "", "MultiSelect=Sim"}), "0");
}

// ---- Cities and postal codes ----

class CidadesTest : public BuscaTest {
protected:
    void SetUp() override
    {
        BuscaTest::SetUp();
        if (HasFatalFailure()) return;
        anterior = vk::os::programFolder();
        vk::os::setProgramFolder(pasta.path());
        escreve("Tabela_Cidades_IBGE.txt", QString::fromUtf8("43;Rio Grande do Sul;4314902;Porto Alegre\r\n"
                                                             "43;Rio Grande do Sul;4304606;Canoas\r\n"
                                                             "42;Santa Catarina;4205407;Florianópolis\r\n"));
        escreve("tabela_de_paises.txt", QString::fromUtf8("1058\tBrasil\r\n0\tIgnorado\r\n5860\tParaguai\r\n"));
    }
    void TearDown() override
    {
        vk::os::setProgramFolder(anterior);
        BuscaTest::TearDown();
    }
    void escreve(const char* nome, const QString& texto)
    {
        QFile f(pasta.filePath(QLatin1String(nome)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto.toUtf8());
    }
    void listaCep(const QString& cidade, const QString& uf, const QString& cep)
    {
        sql("INSERT INTO CIDADES (CIDADE, UF, CEP) VALUES (:c, :u, :p)", {{"c", cidade}, {"u", uf}, {"p", cep}});
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    QTemporaryDir pasta;
    QString anterior;
};

TEST_F(CidadesTest, PostalCodesAreFoundInTheFiscalTableThenInTheShopsList)
{
    {
        vk::db::Query q(nfe->dtbNFE);
        nfe->dtmConectBanco(true);
        q.setSql("INSERT INTO CEP (CEP_10, CEP_6, UF_CID, NOM_CID) VALUES ('90.010-000', '90.010', 'RS', 'PORTO ALEGRE')");
        q.ExecSQL();
        ASSERT_TRUE(nfe->dtmNFECommit());
    }
    listaCep("CANOAS", "RS", "92.010-000");
    listaCep("ITU", "S", "13.300-000");
    struct Caso {
        QString cep, uf, cidade;
        bool tabela;
        QString esperado;
    } casos[] = {
        {"90.010-000", "", "", true, "RS^PORTO ALEGRE"},
        {"90.010-999", "", "", true, "RS^PORTO ALEGRE"}, // by the city-wide prefix
        {"92.010-000", "", "", true, "RS^CANOAS"},
        {"92.010-000", "SC", "OUTRA", false, "RS^CANOAS"}, // not that combination: by postal code alone
        {"92.010-000", "RS", "CANOAS", false, "RS^CANOAS"},
        {"13.300-000", "", "", false, "S ^ITU"}, // the city always starts at character 4
        {"99.999-999", "", "", true, ""},
        {"x' or '1'='1", "", "", true, ""},
    };
    for (const Caso& c : casos) {
        QString r = "antes";
        funcoes->AtualizaCepCidade("Busca", c.cep, r, c.tabela, c.uf, c.cidade);
        EXPECT_EQ(r, c.esperado) << c.cep.toStdString();
    }
    QString nada;
    funcoes->AtualizaCepCidade("GRAVA", "95.000-000", nada, false, "RS", "CAXIAS D'SUL, NORTE");
    funcoes->AtualizaCepCidade("grava", "95.000-000", nada, false, "RS", "CAXIAS D'SUL, NORTE"); // already there
    funcoes->AtualizaCepCidade("GRAVA", "00.000-000", nada, false, "RS", "NENHUMA");
    funcoes->AtualizaCepCidade("GRAVA", "95.100-000", nada, false, "", "SEM UF");
    ASSERT_TRUE(aplicativo->dtmCommit());
    EXPECT_EQ(valor("select count(*) from CIDADES").toInt(), 3);
    EXPECT_EQ(valor("select cidade from CIDADES where cep = '95.000-000'").toString(), "CAXIAS D SUL. NORTE");
}

TEST_F(CidadesTest, ARecordWithoutAStateOpensTheSearchAtTheShopsState)
{
    gerencia->mainDb.executeImmediate(QStringLiteral("UPDATE EMPRESA SET UF = 'SC'"));
    TfrmBuscaCidades j;
    dialogs.inspect([](QDialog& d) {
        auto& j = static_cast<TfrmBuscaCidades&>(d);
        EXPECT_EQ(j.tabelas().tblEstados.FieldByName("UF").AsString(), "SC");
        EXPECT_TRUE(j.tabelas().tblCidades.FieldByName("cidade").AsString().toUpper().startsWith("FLORIAN"));
    }).click("btnOk");
    ASSERT_EQ(vk::ui::execModal(j), QDialog::Accepted);
    EXPECT_EQ(j.UfEscolhida, "SC");
}

TEST_F(CidadesTest, TheCitySearchPositionsOnThePresetAndReturnsTheChoice)
{
    listaCep("PORTO ALEGRE", "RS", "90.010-000");
    {
        TfrmBuscaCidades j;
        j.CodIbgeEscolhido = 4304606;
        dialogs.inspect([](QDialog& d) {
            auto& j = static_cast<TfrmBuscaCidades&>(d);
            EXPECT_EQ(j.tabelas().tblEstados.FieldByName("UF").AsString(), "RS");
            EXPECT_EQ(j.tabelas().tblCidades.RecordCount(), 2); // the cities of the state only
            EXPECT_EQ(j.tabelas().tblPaises.RecordCount(), 2);
            EXPECT_EQ(j.tabelas().tblPaises.FieldByName("nome_pais").AsString(), "BRASIL");
            EXPECT_TRUE(j.btnEliminaCidade->isHidden());
            // The window says what it searches, and its side panels' bands their captions.
            EXPECT_EQ(j.windowTitle(), QString::fromUtf8("Consulta de Cidades - Estados - Países"));
            EXPECT_EQ(j.findChild<QLabel*>("lblAcesso")->text(), QString::fromUtf8("Acesso rápido"));
            EXPECT_EQ(j.findChild<QLabel*>("lblSuporte")->text(), QStringLiteral("Acesso suporte"));
            j.resize(1366, 768);
            const QString pasta = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("janelas_1366x768"));
            QDir().mkpath(pasta);
            EXPECT_TRUE(j.grab().save(QDir(pasta).filePath(QStringLiteral("busca_cidades.png"))));
        }).click("btnOk");
        ASSERT_EQ(vk::ui::execModal(j), QDialog::Accepted);
        EXPECT_EQ(j.CidadeEscolhida, "CANOAS");
        EXPECT_EQ(j.ModoBusca, "C");
        EXPECT_EQ(j.CepEscolhido, "");
        EXPECT_EQ(j.CodIbgeEscolhido, 4304606);
        // Closing unlinks the cities from the states.
        EXPECT_EQ(j.tabelas().tblCidades.RecordCount(), 3);
    }
    {
        TfrmBuscaCidades j;
        j.UfEscolhida = "RS";
        j.CidadeEscolhida = "Porto Alegre";
        dialogs.click("btnOk");
        ASSERT_EQ(vk::ui::execModal(j), QDialog::Accepted);
        EXPECT_EQ(j.ModoBusca, "L");
        EXPECT_EQ(j.CepEscolhido, "90.010-000");
        EXPECT_EQ(j.CodIbgeEscolhido, 4314902);
    }
    {
        TfrmBuscaCidades j;
        j.ModoBusca = "P";
        j.PaisEscolhido = "PARAGUAI";
        dialogs.click("btnOk");
        ASSERT_EQ(vk::ui::execModal(j), QDialog::Accepted);
        EXPECT_EQ(j.ModoBusca, "P");
        EXPECT_EQ(j.CodPaisEscolhido, 5860);
        EXPECT_EQ(j.CidadeEscolhida, "");
    }
    {
        // The list page: its entry can be deleted after the question.
        TfrmBuscaCidades j;
        dialogs.inspect([](QDialog& d) {
            auto& j = static_cast<TfrmBuscaCidades&>(d);
            j.page->setCurrentWidget(j.tabListaCidade);
            EXPECT_FALSE(j.btnEliminaCidade->isHidden());
            j.btnEliminaCidade->click();
        }).click("btnCancelar");
        dialogs.expect("Eliminar cidade da lista?").click("Confirma");
        EXPECT_EQ(vk::ui::execModal(j), QDialog::Rejected);
        EXPECT_EQ(valor("select count(*) from CIDADES").toInt(), 0);
    }
    dialogs.inspect([](QDialog& d) {
        auto& j = static_cast<TfrmBuscaCidades&>(d);
        j.edtpescidade->setText("por");
    }).click("btnOk");
    EXPECT_EQ(uteis->Busca_valor_do_registro("Cidade", "", "", "UF"), "RS");
    dialogs.click("btnCancelar");
    EXPECT_EQ(uteis->Busca_valor_do_registro("cidade", "", "", "cidade"), "");
}

TEST_F(BuscaTest, ANewInstallationsCitySearchFindsTheShippedCountries)
{
    // The lists as installed beside the program, nothing written by the test.
    ASSERT_EQ(vk::os::programFolder(), QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    TfrmBuscaCidades j;
    j.ModoBusca = "P";
    j.PaisEscolhido = "BRASIL";
    dialogs.inspect([](QDialog& d) {
        auto& j = static_cast<TfrmBuscaCidades&>(d);
        auto& paises = j.tabelas().tblPaises;
        EXPECT_GE(paises.RecordCount(), 240);
        const std::pair<const char*, int> casos[] = {{"BRASIL", 1058},   {"AFEGANISTAO", 132}, {"ARGENTINA", 639},
                                                     {"PARAGUAI", 5860}, {"URUGUAI", 8451},    {"ESTADOS UNIDOS", 2496},
                                                     {"PORTUGAL", 6076}, {"ZAMBIA", 8907}};
        for (const auto& [nome, codigo] : casos) {
            ASSERT_TRUE(paises.Locate("nome_pais", {QString::fromLatin1(nome)})) << nome;
            EXPECT_EQ(paises.FieldByName("cod_pais").AsInteger(), codigo) << nome;
        }
        paises.Locate("nome_pais", {QStringLiteral("BRASIL")});
    }).click("btnOk");
    ASSERT_EQ(vk::ui::execModal(j), QDialog::Accepted);
    EXPECT_EQ(j.CodPaisEscolhido, 1058);
    // Only the search itself was shown: no "not found" message.
    EXPECT_EQ(dialogs.shown().size(), 1);
}

// The shipped country list: the Central Bank's four-digit codes, a tab, the name in capitals,
// one code and one name a line.
TEST(TabelaDePaises, TheShippedListKeepsTheLayoutTheLoaderReads)
{
    bool achou = false;
    const QStringList linhas =
        linhasArquivoReferencia(QCoreApplication::applicationDirPath() + QStringLiteral("/tabela_de_paises.txt"), &achou);
    ASSERT_TRUE(achou);
    const QRegularExpression formato(QStringLiteral("^(\\d{4})\t([A-Z0-9][A-Z0-9 ,.()'-]*[A-Z)])$"));
    QSet<QString> codigos, nomes;
    for (const QString& linha : linhas) {
        const auto m = formato.match(linha);
        ASSERT_TRUE(m.hasMatch()) << linha.toStdString();
        EXPECT_FALSE(codigos.contains(m.captured(1))) << linha.toStdString();
        EXPECT_FALSE(nomes.contains(m.captured(2))) << linha.toStdString();
        codigos.insert(m.captured(1));
        nomes.insert(m.captured(2));
    }
    EXPECT_TRUE(codigos.contains(QStringLiteral("1058")));
}

// ---- Deliveries ----

TEST_F(BuscaTest, TheDeliveryChooserReturnsTheCheckedDeliveries)
{
    cupom(15, 1, QDate(2024, 5, 1), 100);
    cupom(16, 1, QDate(2024, 5, 2), 50);
    produto(100, 10);
    for (auto [entrega, venda] : {std::pair{5, 15}, {8, 16}, {9, 15}}) {
        sql("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, NRO_ITEM, DATA_CUPOM, COD_MER) VALUES (:v, 1, :e, :d, 100)",
            {{"v", venda}, {"e", entrega}, {"d", QDate(2024, 5, venda - 14)}});
        sql("INSERT INTO ITENS_ENTREGA (NRO_CUPOM, NRO_CX, NRO_ITEM, DATA_CUPOM, NRO_ENT, NOTA_IMP, COD_MER, DATA_ENTREGA, QTD_ENT) "
            "VALUES (:v, 1, :e, :d, :e, 'F', 100, :d, 1)",
            {{"v", venda}, {"e", entrega}, {"d", QDate(2024, 5, venda - 14)}});
    }
    ASSERT_TRUE(aplicativo->dtmCommit());
    dialogs.inspect([](QDialog& d) {
        auto& j = static_cast<TfrmEntregaPedidos_V2_Busca&>(d);
        EXPECT_EQ(&j, frmEntregaPedidos_V2_Busca);
        QAbstractItemModelTester tester(&j.gridentrega->dataSetModel());
        ASSERT_EQ(j.tblCupom_DataSet.RecordCount(), 3);
        EXPECT_EQ(j.tblCupom_DataSet.FieldByName("nota_imp").AsString(), QString::fromUtf8("Não"));
        EXPECT_EQ(j.tblItensE()->RecordCount(), 1);
        for (int entrega : {5, 8}) {
            ASSERT_TRUE(j.tblCupom_DataSet.Locate("Nro_ent", {entrega}));
            j.gridentregaCellClick(6);
        }
    }).click("btnGeranota");
    EXPECT_EQ(uteis->Busca_dados_padrao({"ENTREGA_DE_PEDIDO"}), "5;8;");
    EXPECT_EQ(frmEntregaPedidos_V2_Busca, nullptr);
    dialogs.inspect([](QDialog& d) { static_cast<TfrmEntregaPedidos_V2_Busca&>(d).btnNenhum->click(); }).click("btnGeranota");
    EXPECT_EQ(uteis->Busca_dados_padrao({"ENTREGA_DE_PEDIDO"}), "0");
    dialogs.click("btnVoltar");
    EXPECT_EQ(uteis->Busca_dados_padrao({"ENTREGA_DE_PEDIDO"}), "0");
}

} // namespace
