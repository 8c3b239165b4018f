/*
 * Exercises the main window and its menu catalogue against the fixture's databases: which items a
 * user level sees, what each opens, and what the first activation sets up. A typical test logs a
 * level in, applies it to the menu where the item states matter, queues the answers to the dialogs
 * it expects, then runs an item by action name or through ChamaMenu. The queueing must come before
 * the call, because the windows are modal and the call returns only after they close. Window and
 * data modules are reached through program-wide pointers, so tests that replace one put it back,
 * and several check that a module made for a window is gone afterwards.
 */
#include "ShellFixture.h"

#include <shell/AcaoAtualizacaoWeb.h>
#include <shell/MenuPrincipal.h>
#include <shell/frmPrincipal.h>

#include <QAbstractItemView>
#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QMenuBar>
#include <QPixmap>
#include <QLabel>
#include <QTimer>
#include <QToolBar>

#include <core/frmAvisoAbertura.h>
#include <core/frmRdp.h>
#include <data/Contexto.h>
#include <data/dtmClientes.h>
#include <data/dtmConfig.h>
#include <data/dtmMovCaixa.h>
#include <data/dtmReceber.h>
#include <platform/db/Query.h>

using namespace vk::test;

namespace {

// A register's form as its feature would open it from the main menu.
class FormRegistro : public QDialog {
public:
    FormRegistro()
    {
        setObjectName(QStringLiteral("frmRegistroTeste"));
        setWindowTitle(QStringLiteral("Cadastro de produtos (teste)"));
    }
};

} // namespace

// Gives each test a fresh main window on top of the base fixture's databases. The window is built
// after the base SetUp and destroyed before the base TearDown, so it lives entirely inside the
// fixture's environment.
class ShellPrincipal : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        principal = std::make_unique<TfrmPrincipal>();
        // Program code reaches the window through this global pointer; ownership stays with the
        // unique_ptr.
        frmPrincipal = principal.get();
    }
    void TearDown() override
    {
        // The registration is static and outlives the window. The first-activation test registers
        // a lambda that refers to its own local list, which no longer exists by now, so an empty
        // callback is passed under the same name.
        TfrmPrincipal::RegistraCriacaoInicial(QStringLiteral("frmTeste"), {});
        principal.reset();
        ShellFixture::TearDown();
    }
    // Asks the QAction, not a widget, so the answer does not depend on the main window being on
    // screen. The name must exist: the result of acao is dereferenced unchecked.
    bool visivel(const char* nome) { return principal->acao(QLatin1String(nome))->isVisible(); }
    bool habilitado(const char* nome) { return principal->acao(QLatin1String(nome))->isEnabled(); }

    std::unique_ptr<TfrmPrincipal> principal;
};

TEST(ShellMenu, CatalogueHasUniqueNamesAndEveryChamaMenuCode)
{
    QSet<QString> nomes;
    for (const ItemMenu& i : itensMenu()) {
        // Names are compared in upper case, so two entries differing only in case count as
        // duplicates.
        EXPECT_FALSE(nomes.contains(i.nome.toUpper())) << i.nome.toStdString();
        nomes.insert(i.nome.toUpper());
    }
    // An empty key forces the lookup by number alone. The codes are not contiguous: 16 is followed
    // by 101, and 17 is checked below to give null.
    for (int codigo : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 101, 991, 992, 993, 994, 995, 996})
        EXPECT_NE(itemPorCodigo(codigo, QString()), nullptr) << codigo;
    // Code 0 hands the search over to the key, whatever its case: "clientes" reaches the entry of
    // code 8. Comparing pointers proves both routes end at the same catalogue entry, not at an
    // equal copy.
    EXPECT_EQ(itemPorCodigo(0, QStringLiteral("Produtos")), itemPorCodigo(1, QString()));
    EXPECT_EQ(itemPorCodigo(0, QStringLiteral("clientes")), itemPorCodigo(8, QString()));
    EXPECT_EQ(itemPorCodigo(0, QStringLiteral("Emissao_Receituario")), itemPorCodigo(101, QString()));
    EXPECT_EQ(itemPorCodigo(17, QString()), nullptr);
    // This lookup takes the action name, not the key that ChamaMenu receives.
    EXPECT_EQ(itemMenu(QStringLiteral("Bloqueiodeclientes1"))->titulo, QStringLiteral("Bloqueio de clientes"));
}

TEST_F(ShellPrincipal, FeaturesNotInstalledAreShownDisabled)
{
    entraComNivel(kNivelAdministrador);
    principal->AplicaNivelUsuario();
    EXPECT_TRUE(visivel("Atualizaesdosistema1"));
    // The level stays the administrator's, so what disables the item here is the lack of an
    // installed action and not a lack of rights.
    RemoveAcaoMenu(QStringLiteral("Atualizaesdosistema1"));
    principal->AplicaNivelUsuario();
    EXPECT_FALSE(habilitado("Atualizaesdosistema1"));
    // The release-notes window, once installed, enables its item.
    registraAtualizacaoWeb();
    principal->AplicaNivelUsuario();
    EXPECT_TRUE(habilitado("Atualizaesdosistema1"));
    encerraAtualizacaoWeb();
    RemoveAcaoMenu(QStringLiteral("Atualizaesdosistema1"));
    for (const char* receitas : {"CadastrodeReceituario", "ConfiguraesdeReceitas", "CadastrodeResponsvelTcnico", "ReceiturioAgronmico"})
        EXPECT_TRUE(habilitado(receitas)) << receitas;
    EXPECT_TRUE(habilitado("VeculosparaCTE1"));
    EXPECT_TRUE(habilitado("Usuarios1"));
    EXPECT_TRUE(habilitado("Sair1"));
    // An empty function is enough, since only the presence of an action is being tested. The
    // object has a name so that it lasts until the check; a temporary would be gone before the
    // menu is applied.
    const AcaoSubstituida produtos(QStringLiteral("Produtos1"), [] {});
    principal->AplicaNivelUsuario();
    EXPECT_TRUE(habilitado("Produtos1"));
}

// The structure upgrade window is on the management menu, beside the maintenance toolbox.
TEST_F(ShellPrincipal, TheStructureUpgradeWindowOpensFromTheManagementMenu)
{
    const ItemMenu* item = itemMenu(QStringLiteral("Atualizaodaestruturadedados1"));
    // Stops the test here on a missing entry, as the next line dereferences the pointer.
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->caminho, QStringLiteral("Gerência"));
    entraComNivel(kNivelAdministrador);
    principal->AplicaNivelUsuario();
    EXPECT_TRUE(habilitado("Atualizaodaestruturadedados1"));
    dialogs.expect(QStringLiteral("Atualização da estrutura de dados")).click("Fechar");
    principal->executaItem(QStringLiteral("Atualizaodaestruturadedados1"));
}

TEST_F(ShellPrincipal, MenuRightsOfTheLevelFilterTheMenu)
{
    concede(2, {QStringLiteral("Produtos1"), QStringLiteral("Recebimentos1")});
    entraComNivel(2);
    principal->AplicaNivelUsuario();
    EXPECT_TRUE(visivel("Produtos1"));
    EXPECT_TRUE(visivel("Recebimentos1"));
    EXPECT_FALSE(visivel("Usuarios1"));
    EXPECT_FALSE(visivel("NiveisdeAcesso1"));
    EXPECT_TRUE(visivel("TelefonesSuporte1")); // open to every level
    // The window is never shown in this test, so isVisible would be false for the bar in any case.
    // isVisibleTo asks whether it would appear once its parent does.
    EXPECT_TRUE(principal->menuBar()->isVisibleTo(principal.get()));
    EXPECT_FALSE(principal->barraCompacta());
    // A menu left without items is hidden.
    for (QAction* a : principal->menuBar()->actions()) {
        if (a->text() == QStringLiteral("Relatórios")) {
            EXPECT_FALSE(a->isVisible());
        }
    }

    // A refused item does nothing but say so.
    dialogs.expect(QString::fromUtf8(kMsgSemPermissao)).click("OK");
    // Running the item by name bypasses the hidden menu entry, so the refusal has to come from
    // executaItem itself.
    principal->executaItem(QStringLiteral("Usuarios1"));
}

TEST_F(ShellPrincipal, LevelTenGetsTheCompactToolBarWindow)
{
    concede(10, {QStringLiteral("PDV1")});
    entraComNivel(kNivelBarraCompacta);
    // Child widgets report isVisible only inside a shown window. Without this call the menu bar
    // check would pass for the wrong reason and the tool bar check would fail.
    principal->show();
    principal->AplicaNivelUsuario();
    EXPECT_TRUE(principal->barraCompacta());
    EXPECT_FALSE(principal->menuBar()->isVisible());
    EXPECT_TRUE(principal->tolPrincipal->isVisible());
    EXPECT_TRUE(visivel("PDV1"));
    EXPECT_FALSE(visivel("Produtos1"));
}

TEST_F(ShellPrincipal, ChamaMenuOpensTheRegisteredWindowByCodeOrKey)
{
    int aberturas = 0;
    // The count rises only after MostraFormFilho returns, so it counts windows that were opened
    // and also closed.
    const AcaoSubstituida produtos(QStringLiteral("Produtos1"), [&] {
        FormRegistro form;
        principal->MostraFormFilho(form);
        ++aberturas;
    });
    entraComNivel(kNivelAdministrador);
    // With this size the dialog is expected to measure 784 by 562: 800 less 16, and 600 less 38.
    principal->setGeometry(100, 100, 800, 600);
    dialogs.expect("Cadastro de produtos (teste)").inspect([&](QDialog& d) {
        // Laid over the main window's client area.
        EXPECT_EQ(d.width(), principal->width() - 16);
        EXPECT_EQ(d.height(), principal->height() - 38);
    }).accept();
    principal->ChamaMenu(1, QString());
    dialogs.expect("Cadastro de produtos (teste)").accept();
    principal->ChamaMenu(0, QStringLiteral("produtos"));
    EXPECT_EQ(aberturas, 2);

    // Behind the user's right.
    entraComNivel(2);
    // The level changed without the menu being applied again, and the action is still installed.
    // The refusal therefore shows that the right is tested at the moment of the call, and the
    // count stays at 2.
    dialogs.expect(QString::fromUtf8(kMsgSemPermissao)).click("OK");
    principal->ChamaMenu(1, QString());
    EXPECT_EQ(aberturas, 2);

    dialogs.expect(QString::fromUtf8(kMsgOpcaoNaoLocalizada)).click("Fechar");
    principal->ChamaMenu(777, QString());
    // Code 10 opens the products' prescription data (101, the prescription list, opens the
    // receivables database of the installation, which this fixture has not).
    entraComNivel(kNivelAdministrador);
    dialogs.inspect([](QDialog& d) { EXPECT_EQ(d.objectName(), QStringLiteral("frmReceituarioCad_mercadoria_V2")); }).reject();
    principal->ChamaMenu(10, QString());
}

TEST_F(ShellPrincipal, SupportEntriesStartProgramsWithAClearMessageWhenMissing)
{
    entraComNivel(2);
    // No remote-support program is installed on a test machine.
    dialogs.expect("Programa não encontrado: conexão remota AnyDesk").click("OK");
    // Level 2 is granted nothing in this test, yet both support codes get past the rights check
    // and reach their own messages.
    principal->ChamaMenu(996, QString());
    dialogs.expect("Contato do suporte não configurado.").click("OK");
    principal->ChamaMenu(994, QString());
}

TEST_F(ShellPrincipal, FirstActivationCreatesModulesRunsTheDayJobsAndRendersToPng)
{
    concede(3, {QStringLiteral("Produtos1")});
    entraComNivel(kNivelAdministrador);
    gerencia->Usuario = QStringLiteral("ADMIN");
    QStringList criados;
    // Reads the label while the creation step runs, which proves the form's name is displayed
    // before its callback is called, not after.
    TfrmPrincipal::RegistraCriacaoInicial(QStringLiteral("frmTeste"), [&] {
        criados << principal->lblFormulario->text();
    });
    principal->resize(1024, 700);
    principal->FormActivate();
    principal->FormActivate(); // only the first activation does the work
    // One entry after two activations: a repeated run would have added a second.
    EXPECT_EQ(criados, QStringList{QStringLiteral("Formulário: frmTeste")});
    EXPECT_NE(dtmConfig, nullptr);
    EXPECT_NE(frmAvisoAbertura, nullptr);
    EXPECT_EQ(configGeral->Busca_Valor_Referencia(QStringLiteral("VERSAO_PROGRAMA")), QStringLiteral("0.1.0"));
    EXPECT_TRUE(principal->tarefasDoDia().executou);
    EXPECT_TRUE(principal->tmrMemoria->isActive());
    // Timer intervals are in milliseconds: one minute here, half a minute for the memory timer.
    EXPECT_EQ(principal->tmrSuporte->interval(), 60000);
    EXPECT_EQ(principal->tmrMemoria->interval(), 30000);
    EXPECT_TRUE(principal->lblUsuario->text().contains(QLatin1String("ADMIN")));
    EXPECT_TRUE(principal->lblEmpresa->text().contains(QLatin1String("Loja Teste")));

    // The picture of the main window, kept in the build folder.
    principal->show();
    // Lets the pending show and layout events run before the window is grabbed.
    QCoreApplication::processEvents();
    const QString png = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("frmPrincipal.png"));
    ASSERT_TRUE(principal->grab().save(png));
    QImage img(png);
    EXPECT_GE(img.width(), 800);
}

TEST_F(ShellPrincipal, UnacknowledgedMessagesAreShownOncePerUser)
{
    // The acknowledgement is stored under this name, as the count at the end of the test confirms.
    gerencia->Usuario = QStringLiteral("CAIXA");
    vk::db::Query q(aplicativo->mainDb);
    q.setSql(QStringLiteral("INSERT INTO CONFIG_GERAL (CAMPO_REF, CAMPO_VALOR, CAMPO_INTEGER, MEMO_CONTRATO) "
                            "VALUES ('MSG1', 'MENSAGEM', 1, 'Nova versão instalada')"));
    q.ExecSQL();
    ASSERT_TRUE(aplicativo->dtmCommit());
    // Only one dialog is queued for the two calls below, so the second call must find the
    // acknowledgement and stay silent.
    dialogs.expect("Nova versão instalada").inspect([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Mensagem"));
    }).click("Confirma");
    principal->Mostrar_About_de_novo_layout(QStringLiteral("MENSAGEM"));
    principal->Mostrar_About_de_novo_layout(QStringLiteral("MENSAGEM")); // acknowledged: not again
    EXPECT_EQ(conta(aplicativo->mainDb, QStringLiteral("SELECT COUNT(*) FROM ATUALIZACAO_ITEM WHERE NRO_AT = 0 AND NOME_AT = 'CAIXA'")), 1);
}

TEST_F(ShellPrincipal, TheCustomerGroupsItemOpensTheirRegisterOverTheReceivablesDatabase)
{
    vk::db::Query q(gerencia->mainDb);
    // PATHIB maps a database alias to its file. This row points the receivables alias at the
    // fixture's own database, so the item has something to open.
    q.setSql(QStringLiteral("INSERT INTO PATHIB (ALIAS_IB, COD_EMP, SERVIDOR_IB, PATH_IB) VALUES ('IBVORLEN_R', 1, '', :p)"));
    q.setParam(QStringLiteral("p"), database(vk::schema::DbKind::Receber));
    q.ExecSQL();
    ASSERT_TRUE(gerencia->dtmGerenciaCommit());
    entraComNivel(kNivelAdministrador);
    dialogs.expect(QStringLiteral("Cadastro de grupo de clientes")).inspect([](QDialog& d) {
        EXPECT_NE(d.findChild<QWidget*>(QStringLiteral("EdtCategoria")), nullptr);
    }).accept();
    principal->executaItem(QStringLiteral("Gruposdeclientes1"));
    // The receivables module opened for the window went with it.
    EXPECT_EQ(dtmReceber, nullptr);
}

// The desk, payment and small registers open from their own items (the invoice texts also
// through ChamaMenu's code 5), each with the tables it edits.
TEST_F(ShellPrincipal, TheDeskPaymentAndSmallRegistersOpenFromTheirMenuItems)
{
    // Declared outside the loop so the cash movement module exists for every window opened below.
    TdtmMovCaixa movCaixa;
    entraComNivel(kNivelAdministrador);
    principal->AplicaNivelUsuario();
    // Pairs each menu action with the object name of the window it must open. Three of the desk
    // items lead to the same window.
    const std::pair<const char*, const char*> itens[] = {
        {"Cadastrodecaixas1", "frmMerCaixas"},
        {"Tributaodoscaixas1", "frmMerCaixas"},
        {"Formasdepagamentodoscaixas1", "frmMerCaixas"},
        {"Cadastrodeformasdepagamento1", "frmCaixa_Formas_Pgto"},
        {"Cadastrodebandeirasdecartodecrdito1", "frmMeBandeiraCartoes"},
        {"Histricosdenotasfiscais1", "frmHistoricos_v2"},
        {"Cadastrodendices1", "frmPagarIndices"}};
    for (const auto& [item, janela] : itens) {
        SCOPED_TRACE(item);
        EXPECT_TRUE(habilitado(item));
        QString aberta;
        // Starts at -1 so that a window that never opened is not mistaken for an empty grid, which
        // gives 0.
        int linhas = -1;
        dialogs.inspect([&](QDialog& d) {
            aberta = d.objectName();
            linhas = d.findChild<QAbstractItemView*>(QStringLiteral("grid"))->model()->rowCount();
        }).accept();
        principal->executaItem(QLatin1String(item));
        EXPECT_EQ(aberta, QLatin1String(janela));
        EXPECT_EQ(linhas, 0);
    }
    EXPECT_TRUE(habilitado("CadastrodecartesDebitoCrdito1"));
    dialogs.inspect([](QDialog& d) { EXPECT_EQ(d.objectName(), QStringLiteral("frmHistoricos_v2")); }).accept();
    principal->ChamaMenu(5, QString());
}

// The stock analyses open from their items of "Relatórios|Estoque".
TEST_F(ShellPrincipal, TheStockAnalysesOpenFromTheirMenuItems)
{
    TfrmRdp rdp;
    TfrmRdp* antes = frmRdp;
    // The report module is a local object lent to the global pointer, which must be restored
    // before the object dies. The checks in between are EXPECT, which carry on after a failure, so
    // the restoring line is still reached.
    frmRdp = &rdp;
    entraComNivel(kNivelAdministrador);
    principal->AplicaNivelUsuario();
    for (const auto& [item, janela] : {std::pair{"AnalisedeEstoque1", "MrgAnaliseEstoqueBD"}, {"MediadeCompraeVenda1", "MrgMediaCompraVenda"},
                                       {"Relatoriodeprodutoscompostos1", "MrgProdutosCompostos"}}) {
        SCOPED_TRACE(item);
        EXPECT_TRUE(habilitado(item));
        QString aberta;
        dialogs.inspect([&](QDialog& d) { aberta = d.objectName(); }).reject();
        principal->executaItem(QLatin1String(item));
        EXPECT_EQ(aberta, QLatin1String(janela));
    }
    frmRdp = antes;
}

// The service order screen tests the customer's credit (when the customer is chosen and when an
// order is billed on credit) through the customer register: its item opens it with the customers
// module, which goes with the window.
TEST_F(ShellPrincipal, TheServiceOrderItemOpensItsScreenWithTheCustomersModule)
{
    vk::db::Query q(gerencia->mainDb);
    q.setSql(QStringLiteral("INSERT INTO PATHIB (ALIAS_IB, COD_EMP, SERVIDOR_IB, PATH_IB) VALUES ('IBVORLEN_R', 1, '', :p)"));
    q.setParam(QStringLiteral("p"), database(vk::schema::DbKind::Receber));
    q.ExecSQL();
    // The screen needs a second alias, the cash database, besides the receivables one. Both rows
    // go in with the single commit below.
    q.setSql(QStringLiteral("INSERT INTO PATHIB (ALIAS_IB, COD_EMP, SERVIDOR_IB, PATH_IB) VALUES ('IBVORLEN_CX', 1, '', :p)"));
    q.setParam(QStringLiteral("p"), database(vk::schema::DbKind::Caixa));
    q.ExecSQL();
    ASSERT_TRUE(gerencia->dtmGerenciaCommit());
    entraComNivel(kNivelAdministrador);
    bool comClientes = false;
    dialogs.expect(QString::fromUtf8("Ordem de serviço")).inspect([&](QDialog& d) {
        EXPECT_EQ(d.objectName(), QStringLiteral("FrmOrdemServico"));
        // Has to be read while the screen is open: the module is expected to be gone once
        // executaItem returns.
        comClientes = Contexto::doPrograma().atual(&Contexto::clientes) != nullptr;
    }).accept();
    principal->executaItem(QStringLiteral("Ordemdeservio1"));
    EXPECT_TRUE(comClientes);
    EXPECT_EQ(dtmClientes, nullptr);
}

// "Relatórios / Estoque / Produtos" opens the product report over the main window, with the
// report connection held while it is open and let go after.
TEST_F(ShellPrincipal, TheProductReportOpensFromItsMenuItem)
{
    TfrmRdp rdp;
    TfrmRdp* antes = frmRdp;
    frmRdp = &rdp;
    entraComNivel(kNivelAdministrador);
    EXPECT_TRUE(habilitado("Produtos3"));
    bool conectado = false;
    dialogs.inspect([&](QDialog& d) {
        EXPECT_EQ(d.objectName(), QStringLiteral("MrgMercadoriasBD"));
        // Sampled inside the dialog, since the connection is released on closing. The flag starts
        // false, so it also fails if the report never opened.
        conectado = aplicativo->dtbAplicativoMrg.connected();
    }).accept();
    principal->executaItem(QStringLiteral("Produtos3"));
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_TRUE(conectado);
    EXPECT_FALSE(aplicativo->dtbAplicativoMrg.connected());
    frmRdp = antes;
}
