// The window dress: theme creation, control dressing by mode, tool-bar geometry, title bars,
// window placement, the side panel with quick menus, and a rendered dressed window for people
// to look at (screens/ beside the test executable).
#include "DressFixture.h"

#include "base/frmfuncvkq.h"
#include "platform/ui/Align.h"
#include "platform/ui/DBSearchEdit.h"
#include "platform/ui/DataGrid.h"

#include <platform/db/MemTable.h>
#include <platform/os/Drives.h>

#include <QFile>

#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <tests/support/Fiacao.h>

QStringList definicoesMenuRapido(); // the quick-menu definitions (core/ger_uteis_menu.cpp)

namespace {

class JanelaTest : public ::testing::Test {
protected:
    void SetUp() override { uteis.pastaPrograma = QCoreApplication::applicationDirPath() + QLatin1Char('/'); }
    Tger_uteis uteis{vk::test::contextoDaFiacao()};
    vk::test::ScriptedDialogs dialogs;
};

class MenuTest : public vk::test::DressFixture {};

} // namespace

TEST_F(JanelaTest, CreationBuildsTheTerminalKeyAndLoadsTheBulletsOrReportsTheMissingFolder)
{
    const QByteArray antes = qgetenv("VORLEN_VOLUME_SERIAL");
    qputenv("VORLEN_VOLUME_SERIAL", "1A2B3C4D");
    uteis.FormCreate();
    EXPECT_EQ(uteis.chaveTerminal, NomeDoUsuarioWindows() + QStringLiteral("_1A2B3C4D"));
    EXPECT_FALSE(uteis.imgBulet.isNull());
    EXPECT_FALSE(uteis.imgunCheck.isNull());
    if (antes.isEmpty())
        qunsetenv("VORLEN_VOLUME_SERIAL");
    else
        qputenv("VORLEN_VOLUME_SERIAL", antes);

    QTemporaryDir vazio;
    uteis.pastaPrograma = vazio.path();
    dialogs.expect(QStringLiteral("Sera necessario enviar a pasta \\Imagens_New_Viewer")).click(QStringLiteral("OK"));
    uteis.FormCreate();
    EXPECT_TRUE(uteis.imgBulet.isNull());
    EXPECT_EQ(uteis.corZebra, QColor(190, 220, 190));
    EXPECT_EQ(uteis.corNaoOK, QColor(255, 128, 128));
}

TEST_F(JanelaTest, ControlsAreDressedOnlyInConfigModeAndMovedInTrocaLinha)
{
    QWidget janela;
    auto* a = new QLabel(QStringLiteral("a"), &janela);
    auto* e = new QLineEdit(&janela);
    a->move(10, 100);
    uteis.ConfiguraFonte_TLabel({a}, 0, QStringLiteral("CONFIG"));
    EXPECT_EQ(a->font().family(), uteis.nomeFonte);
    EXPECT_EQ(a->font().pointSize(), 9);
    EXPECT_EQ(a->palette().color(QPalette::WindowText), uteis.corFonte);
    uteis.ConfiguraFonte_TLabel({a}, -24, QStringLiteral("troca_linha"));
    EXPECT_EQ(a->y(), 76);
    uteis.ConfiguraFonte_TLabel({a}, 14, QStringLiteral("outro"));
    EXPECT_EQ(a->y(), 76);
    EXPECT_EQ(a->font().pointSize(), 9);
    uteis.ConfiguraFonte_TEdit({}, 0); // an empty list changes nothing
    uteis.ConfiguraFonte_TEdit({e}, 12);
    EXPECT_EQ(e->font().pointSize(), 12);
    EXPECT_EQ(e->palette().color(QPalette::Text), uteis.corFonteEdicao());
    EXPECT_EQ(e->palette().color(QPalette::Base), uteis.corGrade);

    // A read-only edit shown as a label only when asked.
    auto* ro = new QLineEdit(QStringLiteral("12.50"), &janela);
    ro->setObjectName(QStringLiteral("edtTotal"));
    ro->setReadOnly(true);
    ro->setAlignment(Qt::AlignRight);
    ro->setGeometry(50, 40, 100, 22);
    uteis.ConfiguraFonte_TDBEdit({ro, e}, 0, false, QStringLiteral("config"));
    EXPECT_FALSE(ro->isHidden());
    uteis.ConfiguraFonte_TDBEdit({ro, e}, 0, true, QStringLiteral("config"));
    EXPECT_TRUE(ro->isHidden());
    EXPECT_FALSE(e->isHidden());
    auto* rotulo = janela.findChild<QLabel*>(QStringLiteral("edtTotal_label"));
    ASSERT_TRUE(rotulo);
    EXPECT_EQ(rotulo->text(), QStringLiteral("12.50"));
    EXPECT_EQ(rotulo->y(), 40);
    EXPECT_EQ(rotulo->x() + rotulo->width(), 150); // right-aligned where the edit ended
}

TEST_F(JanelaTest, ToolBarButtonsTakeTheirSlotsPicturesAndHints)
{
    QWidget janela;
    janela.resize(800, 100);
    auto* barra = new QFrame(&janela);
    barra->setGeometry(0, 0, 800, 40);
    QToolButton voltar(barra), salvar(barra), direita(barra), esquerda(barra), estranho(barra);
    uteis.configuraBotoesSpeed(QStringLiteral("voltar"), QStringLiteral("à lista"), &voltar, 1, barra, 0);
    EXPECT_EQ(barra->height(), 30);
    uteis.configuraBotoesSpeed(QStringLiteral("SALVAR"), QStringLiteral("cliente"), &salvar, 2, barra, 0);
    uteis.configuraBotoesSpeed(QStringLiteral("pipe"), QString(), nullptr, 1, barra, 0);
    uteis.configuraBotoesSpeed(QStringLiteral("IMPRIMIR"), QString(), &direita, 99, barra, 0);
    uteis.configuraBotoesSpeed(QStringLiteral("LISTA"), QStringLiteral("Lista"), &esquerda, 91, barra, 0);
    uteis.configuraBotoesSpeed(QStringLiteral("NADA"), QStringLiteral("x"), &estranho, 3, barra, 0);
    EXPECT_EQ(voltar.geometry(), QRect(10, 2, 30, 27));
    EXPECT_EQ(voltar.toolTip(), QString::fromUtf8("Voltar à lista"));
    EXPECT_FALSE(voltar.icon().isNull());
    EXPECT_EQ(salvar.x(), 50);
    EXPECT_EQ(estranho.x(), 90);
    EXPECT_TRUE(estranho.icon().isNull());
    EXPECT_TRUE(estranho.toolTip().isEmpty());
    EXPECT_EQ(direita.x(), 800 - 40);
    EXPECT_EQ(esquerda.x(), 800 - 360);
    EXPECT_EQ(esquerda.toolTip(), QStringLiteral("Lista"));
    bool separador = false;
    for (auto* f : barra->findChildren<QFrame*>())
        separador |= f->frameShape() == QFrame::VLine && f->x() == 45;
    EXPECT_TRUE(separador);
    EXPECT_TRUE(barra->findChild<QLabel*>(QString()) != nullptr); // the disabled-look pictures

    auto* duas = new QFrame(&janela);
    duas->setGeometry(0, 0, 400, 40);
    QToolButton b(duas);
    uteis.configuraBotoesSpeed(QStringLiteral("incluir"), QString(), &b, 1, duas, 2);
    EXPECT_EQ(duas->height(), 60);
    EXPECT_EQ(b.y(), 32);

    QToolButton nav(duas);
    uteis.configuraBotoesSpeedBD(QStringLiteral("proximo"), &nav, 2, duas);
    EXPECT_EQ(nav.geometry(), QRect(50, 2, 30, 27));
    EXPECT_EQ(nav.toolTip(), QString::fromUtf8("Próximo"));

    uteis.configuraEnableBotoesSpeed({QStringLiteral("voltar"), QStringLiteral("SALVAR"), QStringLiteral("habilitado")},
                                     {&voltar, &salvar, &estranho}, true);
    EXPECT_TRUE(voltar.isEnabled());
    EXPECT_FALSE(salvar.isEnabled());
    uteis.configuraEnableBotoesSpeed({QStringLiteral("VOLTAR"), QStringLiteral("salvar"), QStringLiteral("HABILITADO")},
                                     {&voltar, &salvar, &estranho}, false);
    EXPECT_FALSE(voltar.isEnabled());
    EXPECT_TRUE(salvar.isEnabled());
    EXPECT_TRUE(estranho.isEnabled());
}

TEST_F(JanelaTest, TitleBarsPagesAndWindowPlacement)
{
    QWidget janela;
    janela.resize(600, 400);
    auto* base = new QFrame(&janela);
    auto* titulo = new QFrame(base);
    titulo->resize(600, 40);
    QLabel* rotulo = uteis.Criar_Tol_Bar_titulo(base, titulo, nullptr, QStringLiteral("Clientes"));
    EXPECT_EQ(rotulo->text(), QStringLiteral("Clientes"));
    EXPECT_TRUE(rotulo->font().bold());
    EXPECT_EQ(rotulo->pos(), QPoint(10, 7));
    EXPECT_EQ(titulo->height(), 29);
    EXPECT_EQ(base->geometry(), janela.rect());
    EXPECT_EQ(janela.findChildren<QFrame*>(QStringLiteral("pnlBarraPreta")).size(), 1);
    EXPECT_TRUE(janela.findChildren<QFrame*>(QStringLiteral("pnlBarraPreta2")).isEmpty());

    auto* barra = new QFrame(base);
    barra->setGeometry(0, 29, 600, 20);
    uteis.Criar_Tol_Bar_titulo(base, titulo, barra, QStringLiteral("Clientes"));
    auto* preta2 = barra->findChild<QFrame*>(QStringLiteral("pnlBarraPreta2"));
    ASSERT_TRUE(preta2);
    EXPECT_EQ(barra->height(), 33);
    EXPECT_EQ(preta2->geometry(), QRect(0, 30, 600, 3));

    QWidget grande;
    grande.resize(1300, 900);
    auto* page = new QTabWidget(&grande);
    uteis.Configura_Page(page, 690, 1090);
    EXPECT_EQ(vk::ui::align(page), vk::ui::Align::Client);
    EXPECT_EQ(page->size(), QSize(1300, 900));
    auto* pequena = new QTabWidget(base); // the window is smaller than the minimums
    uteis.Configura_Page(pequena, 690, 1090);
    EXPECT_EQ(vk::ui::align(pequena), vk::ui::Align::None);
    EXPECT_EQ(pequena->size(), QSize(1090, 690));

    QWidget filho;
    uteis.ConfigFormVorlenModal(&filho, 30, 8, 562, 1008, QStringLiteral("qualquer"));
    EXPECT_EQ(filho.geometry(), QRect(8, 30, 1008, 562));
    uteis.ConfigFormVorlenModal(&filho, 40, 18, 500, 900, QStringLiteral("FormFilho"));
    EXPECT_TRUE(filho.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(filho.geometry(), QRect(18, 40, 900, 500));
}

// The support's phones and WhatsApp are the installation's settings, listed only when set.
TEST_F(MenuTest, TheSupportPanelListsThePhonesTheInstallationSets)
{
    QTemporaryDir pasta;
    QFile conf(pasta.filePath(QStringLiteral("vorlen.conf")));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write("[suporte]\ntelefones=(55) 3332-1234, (55) 3332-4321\nwhatsapp=(55) 99999-1234\n");
    conf.close();
    vk::os::setProgramFolder(pasta.path() + QLatin1Char('/'));
    const QStringList linhas = definicoesMenuRapido();
    vk::os::setProgramFolder(QString());
    QStringList suporte;
    for (const QString& l : linhas)
        if (l.startsWith(QStringLiteral("padrao^"))) suporte << l;
    EXPECT_EQ(suporte.join(QLatin1Char('|')).toStdString(),
              "padrao^999=Suporte Online^991|padrao^999=Ammy Connect^993|padrao^999=Any Desk^996|"
              "padrao^999=Telefone (55) 3332-1234^994|padrao^999=Telefone (55) 3332-4321^994|padrao^999=Whatsapp (55) 99999-1234^995");
}

TEST_F(MenuTest, QuickMenusListTheWindowsEntriesAndHandTheRegisteredFieldsOver)
{
    QWidget janela;
    janela.setObjectName(QStringLiteral("FrmMercadorias_V2"));
    janela.resize(1000, 700);
    QFrame* base = uteis->CriarMenuRapido(&janela, QStringLiteral("frmmercadorias_v2"));
    ASSERT_TRUE(base);
    EXPECT_GE(base->width(), 180);
    auto* tree = base->findChild<QTreeWidget*>(QStringLiteral("treeAcessoRapido"));
    auto* suporte = base->findChild<QTreeWidget*>(QStringLiteral("treeAcessoSuporte"));
    ASSERT_TRUE(tree && suporte);
    // 180 pixels, or wider where an entry would be cut ("Tributos de PIS / COFINS").
    for (QTreeWidget* t : {tree, suporte})
        for (int i = 0; i < t->topLevelItemCount(); ++i)
            EXPECT_LT(t->fontMetrics().horizontalAdvance(t->topLevelItem(i)->text(0)) + 25, base->width())
                << t->topLevelItem(i)->text(0).toStdString();
    EXPECT_EQ(tree->topLevelItemCount(), 4);
    EXPECT_EQ(tree->property("tag").toInt(), 120);
    // The support's programs; no phone, as the installation sets none.
    EXPECT_EQ(suporte->topLevelItemCount(), 3);
    EXPECT_EQ(base->findChild<QLabel*>(QStringLiteral("lblSemFiltros"))->text(), QStringLiteral("sem filtros"));

    int aberto = -1;
    uteis->chamaMenuPrincipal = [&](int id, const QString&) { aberto = id; };
    int fornecedor = 42;
    uteis->Zera_matriz_Acesso_rapido(0);
    uteis->Add_matriz_Acesso_rapido(QStringLiteral("FrmMercadorias_V2"), QStringLiteral("add"),
                                    {[&] { return QString::number(fornecedor); }}, {QStringLiteral("acs_fornecedor")});
    tree->topLevelItem(0)->setSelected(true); // "Fornecedores"
    uteis->menuRapidoClick(tree);
    EXPECT_EQ(aberto, 2);
    EXPECT_EQ(config->MenuAtual, QStringLiteral("FrmMercadorias_V2"));
    EXPECT_EQ(config->Busca_Acesso_direto(QStringLiteral("frmmercadorias_v2.acs_fornecedor"), QString(),
                                          QStringLiteral("Buscar")),
              42);
}

TEST_F(MenuTest, LongListsGrowTheBoxAndRenamedPriceEntriesAreStillRecognised)
{
    QWidget oito, dez;
    oito.setObjectName(QStringLiteral("a"));
    QFrame* b8 = uteis->CriarMenuRapido(&oito, QStringLiteral("frmPacoteBD_V2"));
    auto* t10 = b8->findChild<QTreeWidget*>(QStringLiteral("treeAcessoRapido"));
    EXPECT_EQ(t10->topLevelItemCount(), 10);
    EXPECT_EQ(b8->findChild<QFrame*>(QStringLiteral("pnlAcessoRapido"))->height(), 200 + 40);
    EXPECT_EQ(t10->height(), 200 - 20 + 80);

    config->Grava_Valor_Referencia(QStringLiteral("edtVenda1"), QStringLiteral("Varejo"));
    uteis->nomes_valor_de_venda(QStringLiteral("BUSCAR_NOMES"), QString(), nullptr);
    EXPECT_EQ(uteis->nomesValorVenda[0], QStringLiteral("Varejo"));
    EXPECT_EQ(uteis->nomesValorVenda[1], QStringLiteral("2 - Valor de venda 2"));
    uteis->nomes_valor_de_venda(QStringLiteral("ajusta_nomes_venda_no_menu"), QString(), t10);
    QTreeWidgetItem* varejo = nullptr;
    for (int i = 0; i < t10->topLevelItemCount(); ++i)
        if (t10->topLevelItem(i)->text(0) == QStringLiteral("Varejo"))
            varejo = t10->topLevelItem(i);
    ASSERT_TRUE(varejo);
    varejo->setSelected(true);
    EXPECT_EQ(uteis->coleta_opcao_do_menu_TreeView(t10), -1001);
    uteis->nomes_valor_de_venda(QStringLiteral("tira_opcao_do_menu"), QStringLiteral("F10 Sair"), t10);
    EXPECT_EQ(t10->topLevelItemCount(), 9);

    // The matrix reuses a window's own slot, and a freed one.
    uteis->Zera_matriz_Acesso_rapido(0);
    auto campo = [] { return QStringLiteral("1"); };
    uteis->Add_matriz_Acesso_rapido(QStringLiteral("W"), QStringLiteral("add"), {campo}, {QStringLiteral("acs_a")});
    uteis->Add_matriz_Acesso_rapido(QStringLiteral("w"), QStringLiteral("ADD"), {campo}, {QStringLiteral("acs_a")});
    EXPECT_EQ(uteis->matrizNomes(), QStringList{QStringLiteral("w.acs_a")});
    uteis->Add_matriz_Acesso_rapido(QStringLiteral("w"), QStringLiteral("add"), {campo}, {QStringLiteral("acs_b")});
    uteis->Add_matriz_Acesso_rapido(QStringLiteral("w"), QStringLiteral("zerar"), {}, {QStringLiteral("acs_a")});
    uteis->Add_matriz_Acesso_rapido(QStringLiteral("x"), QStringLiteral("add"), {campo}, {QStringLiteral("acs_c")});
    EXPECT_EQ(uteis->matrizNomes(), (QStringList{QStringLiteral("x.acs_c"), QStringLiteral("w.acs_b")}));
}

TEST_F(MenuTest, ADressedWindowWithItsGridIsRenderedForPeopleToLookAt)
{
    exec(QStringLiteral("INSERT INTO MENU_GRID_RAPIDO_ORDEM (nome_form, nome_ordem, script_sql, script_1) "
                        "VALUES ('frmclientes', 'Nome', 'NOME', 'NOME^T')"));
    exec(QStringLiteral("INSERT INTO MENU_GRID_RAPIDO_FILTROS (nome_form, nome_filtro, tipo_dado, var_filtro, "
                        "operador_filtro, tem_sql, script_tmp) VALUES ('frmclientes', 'Nome', 'A', 'NOME', '08', 'F', 'x')"));
    uteis->FormCreate();
    vk::db::MemTable t;
    t.addField(QStringLiteral("CODIGO"), vk::db::FieldType::Integer);
    t.addField(QStringLiteral("NOME"), vk::db::FieldType::String, 40);
    t.addField(QStringLiteral("CIDADE"), vk::db::FieldType::String, 40);
    t.addField(QStringLiteral("SALDO"), vk::db::FieldType::Float);
    t.CreateDataSet();
    const char* nomes[] = {"Ana Souza", "Bruno Lima", "Carla Dias", "Diego Alves", "Elisa Rocha", "Fabio Nunes", "Gina Prado"};
    for (int i = 0; i < 7; ++i)
        t.AppendRecord({i + 1, QLatin1String(nomes[i]), QStringLiteral("Porto Alegre"), 125.5 * (i + 1)});
    t.setRecNo(3);

    QWidget janela;
    janela.setObjectName(QStringLiteral("frmClientes"));
    janela.resize(1000, 520);
    auto* base = new QFrame(&janela);
    auto* titulo = new QFrame(base);
    titulo->resize(1000, 29);
    vk::ui::setAlign(titulo, vk::ui::Align::Top);
    auto* barra = new QFrame(base);
    barra->resize(1000, 33);
    vk::ui::setAlign(barra, vk::ui::Align::Top);
    uteis->Criar_Tol_Bar_titulo(base, titulo, barra, QStringLiteral("Cadastro de clientes"));
    QToolButton voltar(barra), incluir(barra), editar(barra), eliminar(barra), imprimir(barra), sair(barra);
    uteis->configuraBotoesSpeed(QStringLiteral("VOLTAR"), QString(), &voltar, 1, barra, 1);
    uteis->configuraBotoesSpeed(QStringLiteral("PIPE"), QString(), nullptr, 1, barra, 1);
    uteis->configuraBotoesSpeed(QStringLiteral("INCLUIR"), QString(), &incluir, 2, barra, 1);
    uteis->configuraBotoesSpeed(QStringLiteral("EDITAR"), QString(), &editar, 3, barra, 1);
    uteis->configuraBotoesSpeed(QStringLiteral("ELIMINAR"), QString(), &eliminar, 4, barra, 1);
    uteis->configuraBotoesSpeed(QStringLiteral("IMPRIMIR"), QString(), &imprimir, 5, barra, 1);
    uteis->configuraBotoesSpeed(QStringLiteral("SAIR"), QString(), &sair, 99, barra, 1);
    uteis->configuraEnableBotoesSpeed({QStringLiteral("VOLTAR"), QStringLiteral("ELIMINAR")}, {&voltar, &eliminar}, false);
    QComboBox combo(barra);
    vk::ui::DBSearchEdit busca(barra);
    auto* lista = new QListWidget(&janela);
    auto* filtros = new QFrame(&janela);
    auto* acesso = new QFrame(&janela);
    auto* img = new QLabel(filtros);
    auto* img1 = new QLabel(acesso);
    auto* lbl = new QLabel(filtros);
    auto* lbl1 = new QLabel(acesso);
    auto* tree = new QTreeWidget(acesso);
    lista->setParent(filtros);
    auto* lateral = new QFrame(base);
    filtros->setParent(lateral);
    acesso->setParent(lateral);
    uteis->ConfiguraMenuRapido(&janela, QStringLiteral("frmClientes"), lateral, filtros, acesso, nullptr, img1, nullptr,
                               img, tree, nullptr, lbl1, nullptr, lbl, lista);
    auto* grid = new vk::ui::DataGrid(base);
    grid->setObjectName(QStringLiteral("gridClientes"));
    grid->setDataSet(&t);
    grid->setGridColumns({{QString::fromUtf8("Código"), QStringLiteral("CODIGO"), 60, true, {}},
                          {QStringLiteral("Nome"), QStringLiteral("NOME"), 260, false, {}},
                          {QStringLiteral("Cidade"), QStringLiteral("CIDADE"), 200, false, {}},
                          {QStringLiteral("Saldo"), QStringLiteral("SALDO"), 100, false, {}}});
    vk::ui::setAlign(grid, vk::ui::Align::Client);
    uteis->ConfigColunasGrid(grid, QStringLiteral("config"), QStringLiteral("frmClientes"), true);
    busca.setGrid(grid);
    uteis->ConfiguraPesquisaRapida(&janela, QStringLiteral("frmClientes"), barra, 7, &combo, &busca);
    janela.show();
    vk::ui::realign(&janela);
    vk::ui::realign(base);

    const QString pasta = QCoreApplication::applicationDirPath() + QStringLiteral("/screens/");
    QDir().mkpath(pasta);
    const QString arquivo = pasta + QStringLiteral("janela_vestida.png");
    ASSERT_TRUE(janela.grab().save(arquivo));
    EXPECT_GT(QImage(arquivo).width(), 0);
    EXPECT_EQ(lista->count(), 1);
    EXPECT_EQ(grid->x(), lateral->width()); // beside the side panel
}
