// Every window the program opens, on a 1366x768 screen: it lies inside the screen with room for
// its title bar and the task bar, its title shows whole, and each of its buttons lies inside it,
// not covered by anything. A picture of each window is written beside the test program
// (janelas_1366x768/*.png).
#include "tests/products/ProdutoFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <core/frmBuscaCXContasCaixa.h>
#include <core/frmBuscaCidades.h>
#include <core/frmEntregaPedidos_V2_Busca.h>
#include <configuracao/frmConfigGeral.h>
#include <data/dtmReceber.h>
#include <platform/db/Table.h>
#include <products/frmBuscaNcm.h>
#include <products/frmClientesCat_V2.h>
#include <products/frmMercadorias_Cadastros_Ajustes.h>
#include <schema/toolbox/frmUpGrade.h>
#include <shell/DireitosMenu.h>
#include <shell/Usuarios.h>
#include <shell/frmAbout.h>
#include <shell/frmCreateFileVorlen.h>
#include <shell/frmLocalBancos.h>
#include <shell/frmLogin.h>
#include <shell/frmNivelMenu.h>
#include <shell/frmPathRegGerencia.h>
#include <shell/frmPrimeiroUso.h>
#include <shell/frmPrincipal.h>
#include <shell/frmSenha.h>
#include <shell/frmSplash.h>
#include <shell/frmUsuarios.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace vk::test;

namespace {

const QSize kTela(1366, 768);
// A window that opens on its own needs its title bar (30) above it and the task bar (40) under it.
constexpr int kTituloETarefas = 70;
// The title bar also holds the window's icon and its three buttons beside the title.
constexpr int kIconeEBotoesDoTitulo = 180;
// Set for the run of these checks on a screen of that size (see RunOnAScreenOf1366x768).
constexpr const char* kVariavelTela = "VORLEN_TESTE_TELA_1366x768";

bool naTelaDoTeste()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    return s && s->geometry().size() == kTela;
}

enum class Lugar {
    Propria,    // opens on its own, at its own size
    Maximizada, // fills the screen
    SobrePrincipal // laid over the main window's client area
};

QString pastaPng()
{
    const QString p = QCoreApplication::applicationDirPath() + QStringLiteral("/janelas_1366x768");
    QDir().mkpath(p);
    return p;
}

// Whether a button is reached by scrolling a list or page rather than lying in view.
bool dentroDeRolagem(const QWidget* b, const QWidget* janela)
{
    for (const QWidget* w = b->parentWidget(); w && w != janela; w = w->parentWidget())
        if (auto* area = qobject_cast<const QAbstractScrollArea*>(w->parentWidget()); area && area->viewport() == w)
            return true;
    return false;
}

// Checks a shown window and writes its picture.
void confere(QWidget& janela, const QString& nome, Lugar lugar, const QWidget* principal = nullptr)
{
    SCOPED_TRACE(nome.toStdString());
    QCoreApplication::processEvents();
    const QRect tela = janela.screen()->geometry();
    EXPECT_TRUE(tela.contains(janela.frameGeometry())) << "window at " << janela.frameGeometry().x() << ","
                                                       << janela.frameGeometry().y() << " size "
                                                       << janela.frameGeometry().width() << "x"
                                                       << janela.frameGeometry().height();
    if (lugar == Lugar::Propria) {
        EXPECT_LE(janela.height() + kTituloETarefas, tela.height()) << "height " << janela.height();
    }
    if (lugar == Lugar::SobrePrincipal && principal) {
        EXPECT_TRUE(principal->geometry().contains(janela.geometry()));
    }
    if (!janela.windowTitle().isEmpty() && lugar != Lugar::Maximizada) {
        EXPECT_GE(janela.width(), janela.fontMetrics().horizontalAdvance(janela.windowTitle()) + kIconeEBotoesDoTitulo)
            << "the title \"" << janela.windowTitle().toStdString() << "\" is cut";
    }

    int botoes = 0;
    for (QAbstractButton* b : janela.findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || dentroDeRolagem(b, &janela))
            continue;
        ++botoes;
        const QString qual = b->objectName() + QLatin1Char(' ') + b->text() + QLatin1Char(' ') + b->toolTip();
        const QRect r(b->mapTo(&janela, QPoint(0, 0)), b->size());
        EXPECT_TRUE(janela.rect().contains(r)) << "button out of the window: " << qual.toStdString();
        // The button's middle is the button's, inside every panel that holds it.
        bool dentro = true;
        for (const QWidget* p = b->parentWidget(); p && p != &janela; p = p->parentWidget())
            dentro = dentro && p->rect().contains(b->mapTo(p, b->rect().center()));
        EXPECT_TRUE(dentro) << "button outside its panel: " << qual.toStdString();
        const QWidget* noMeio = janela.childAt(r.center());
        EXPECT_TRUE(noMeio == b || b->isAncestorOf(noMeio))
            << "button covered by " << (noMeio ? noMeio->metaObject()->className() : "nothing") << " "
            << (noMeio ? noMeio->objectName().toStdString() : std::string()) << ": " << qual.toStdString();
    }
    EXPECT_GT(botoes, 0);
    EXPECT_TRUE(janela.grab().save(pastaPng() + QLatin1Char('/') + nome + QStringLiteral(".png")));
}

} // namespace

// The checks need the screen of that size, which the test program's application takes at its
// start: they run in a second run of this program on an offscreen screen of 1366x768.
TEST(JanelasNaTela, RunOnAScreenOf1366x768)
{
    if (naTelaDoTeste())
        GTEST_SKIP() << "already on a 1366x768 screen";
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString config = pasta.filePath(QStringLiteral("tela.json"));
    QFile f(config);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"screens": [{"name": "Tela", "x": 0, "y": 0, "width": 1366, "height": 768,
                             "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    f.close();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    env.insert(QLatin1String(kVariavelTela), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=JanelasCabem.*")});
    ASSERT_TRUE(p.waitForFinished(20 * 60 * 1000));
    const QString saida = QString::fromUtf8(p.readAll());
    EXPECT_EQ(p.exitCode(), 0) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QLatin1String("[  PASSED  ]"))) << saida.toStdString();
    EXPECT_FALSE(saida.contains(QLatin1String("[  SKIPPED ]"))) << saida.toStdString();
}

class JanelasCabem : public ProdutoFixture {
protected:
    void SetUp() override
    {
        if (!naTelaDoTeste()) {
            if (qEnvironmentVariableIsSet(kVariavelTela))
                FAIL() << "the screen is not 1366x768";
            GTEST_SKIP() << "runs on a 1366x768 screen through JanelasNaTela.RunOnAScreenOf1366x768";
        }
        ProdutoFixture::SetUp();
        if (HasFatalFailure())
            return;
        uteis->FormCreate();
        usuarios = std::make_unique<Usuarios>(*gerencia);
        usuarios->inclui(QStringLiteral("admin"), QStringLiteral("chefe123"), kNivelAdministrador, true);
        direitos = std::make_unique<DireitosMenu>();
        direitos->carrega(*gerencia, kNivelAdministrador, kSistemaRetaguarda);
        direitosMenu = direitos.get();
        gerencia->Usuario = QStringLiteral("ADMIN");
    }
    void TearDown() override
    {
        principal.reset();
        direitosMenu = nullptr;
        direitos.reset();
        usuarios.reset();
        if (naTelaDoTeste())
            ProdutoFixture::TearDown();
    }

    // The main window as the program shows it: maximised, after its first activation.
    TfrmPrincipal& abrePrincipal()
    {
        principal = std::make_unique<TfrmPrincipal>();
        frmPrincipal = principal.get();
        principal->showMaximized();
        principal->FormActivate();
        QCoreApplication::processEvents();
        return *principal;
    }
    // A form laid over the main window, as its menu item shows it.
    void sobrePrincipal(QDialog& form, const QString& nome)
    {
        dialogs.inspect([&](QDialog& d) { confere(d, nome, Lugar::SobrePrincipal, principal.get()); }).accept();
        principal->MostraFormFilho(form);
    }

    std::unique_ptr<Usuarios> usuarios;
    std::unique_ptr<DireitosMenu> direitos;
    std::unique_ptr<TfrmPrincipal> principal;
};

TEST_F(JanelasCabem, StartLoginAndFirstUse)
{
    TfrmSplash splash;
    splash.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(splash.screen()->geometry().contains(splash.frameGeometry()));
    splash.grab().save(pastaPng() + QStringLiteral("/frmSplash.png"));

    TfrmLogin login(*gerencia, kSistemaRetaguarda);
    login.show();
    confere(login, QStringLiteral("frmLogin"), Lugar::Propria);
    TfrmPrimeiroUso primeiro;
    primeiro.show();
    confere(primeiro, QStringLiteral("frmPrimeiroUso"), Lugar::Propria);
    TfrmPathRegGerencia caminho;
    caminho.show();
    confere(caminho, QStringLiteral("frmPathRegGerencia"), Lugar::Propria);
    TfrmCreateFileVorlen estrutura;
    estrutura.show();
    confere(estrutura, QStringLiteral("frmCreateFileVorlen"), Lugar::Propria);
}

TEST_F(JanelasCabem, MainWindowAndTheAdministrationForms)
{
    TfrmPrincipal& p = abrePrincipal();
    confere(p, QStringLiteral("frmPrincipal"), Lugar::Maximizada);
    {
        TfrmUsuarios f(*gerencia);
        sobrePrincipal(f, QStringLiteral("frmUsuarios"));
    }
    {
        TfrmNivelMenu f(*gerencia);
        sobrePrincipal(f, QStringLiteral("frmNivelMenu"));
    }
    {
        TfrmLocalBancos f(*gerencia);
        sobrePrincipal(f, QStringLiteral("frmLocalBancos"));
    }
    {
        TfrmUpGrade f;
        sobrePrincipal(f, QStringLiteral("frmUpGrade"));
    }
    TfrmAbout sobre;
    sobre.show();
    confere(sobre, QStringLiteral("frmAbout"), Lugar::Propria);
    TfrmSenha senha(*aplicativo);
    senha.show();
    confere(senha, QStringLiteral("frmSenha"), Lugar::Propria);
}

// The settings' tab control once covered its button bar, also maximised.
TEST_F(JanelasCabem, TheGeneralConfigurationOverTheMainWindowAndMaximised)
{
    abrePrincipal();
    TfrmConfigGeral form(*config);
    sobrePrincipal(form, QStringLiteral("frmConfigGeral"));
    form.showMaximized();
    confere(form, QStringLiteral("frmConfigGeral_maximizada"), Lugar::Maximizada);
    form.hide();
}

TEST_F(JanelasCabem, RegistersInBrowseAndInEdit)
{
    abrePrincipal();
    receber->dtmConectBanco(true);
    vk::db::Table grupos(receber->dtbReceber, QStringLiteral("CATCLIENTES"), &receber->ibtReceber);
    {
        TfrmClientesCat_V2 f(*receber, grupos);
        sobrePrincipal(f, QStringLiteral("frmClientesCat_V2"));
    }
    {
        TfrmClientesCat_V2 f(*receber, grupos);
        dialogs.inspect([&](QDialog& d) {
            f.btnIncluirClick();
            confere(d, QStringLiteral("frmClientesCat_V2_edicao"), Lugar::SobrePrincipal, principal.get());
            f.btnCancelarClick();
        }).accept();
        dialogs.expect(QStringLiteral("deseja finalizar")).click(QStringLiteral("Confirma"));
        principal->MostraFormFilho(f);
    }
    {
        TFrmMercadorias_V2 f(*aplicativo);
        sobrePrincipal(f, QStringLiteral("frmMercadorias_V2"));
    }
    {
        TFrmMercadorias_V2 f(*aplicativo);
        dialogs.inspect([&](QDialog& d) {
            f.btnIncluirClick();
            for (int i = 0; i < f.pgcMercadorias->count(); ++i) {
                f.pgcMercadorias->setCurrentIndex(i);
                confere(d, QStringLiteral("frmMercadorias_V2_aba%1").arg(i), Lugar::SobrePrincipal, principal.get());
            }
            f.btnVoltarClick();
        });
        dialogs.expect(QStringLiteral("deseja finalizar")).click(QStringLiteral("Confirma"));
        principal->MostraFormFilho(f);
    }
}

TEST_F(JanelasCabem, TheProductsSubRegisterDialogInEachPanel)
{
    for (const char* painel : {"EstoqueEmpresa", "grade_de_mercadorias", "lotes", "Serial", "valores_de_comissao",
                               "cbenef", "consulta_compras", "similar"}) {
        TFrmMercadorias_Cadastros_Ajustes f;
        f.AjustaPainel(QLatin1String(painel));
        f.show();
        confere(f, QStringLiteral("frmMercadorias_Cadastros_Ajustes_") + QLatin1String(painel), Lugar::Propria);
    }
}

TEST_F(JanelasCabem, TheSearches)
{
    sql(QStringLiteral("INSERT INTO MENU_GRID_RAPIDO (nome_da_opcao, campo_ligcao, file_ligcao, script_sql, script_where, "
                       "script_order) VALUES ('frmbuscadepartamentos', 'Codigo', 'Departamentos d', "
                       "'d.cod_dep \"Codigo\" , d.nom_dep \"Departamento\"', '', 'Order by d.nom_dep')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    dialogs.inspect([](QDialog& d) { confere(d, QStringLiteral("frmBusca_Cadastros"), Lugar::Propria); }).reject();
    uteis->Busca_dados_padrao({QStringLiteral("DEPARTAMENTO")});

    TfrmBuscaCXContasCaixa contas;
    contas.show();
    confere(contas, QStringLiteral("frmBuscaCXContasCaixa"), Lugar::Propria);
    // The test databases hold no city or country table: the search says so and opens.
    dialogs.expect(QString::fromUtf8("Tabela de cidades não localizada")).click(QStringLiteral("OK"));
    dialogs.expect(QString::fromUtf8("Tabela de paises não localizada")).click(QStringLiteral("OK"));
    TfrmBuscaCidades cidades;
    cidades.show();
    confere(cidades, QStringLiteral("frmBuscaCidades"), Lugar::Propria);
    TfrmEntregaPedidos_V2_Busca entregas;
    entregas.show();
    confere(entregas, QStringLiteral("frmEntregaPedidos_V2_Busca"), Lugar::Propria);
    TfrmBuscaNcm ncm;
    ncm.configNcm();
    ncm.show();
    confere(ncm, QStringLiteral("frmBuscaNcm"), Lugar::Maximizada);
    TfrmBuscaNatRec natureza;
    natureza.show();
    confere(natureza, QStringLiteral("frmBuscaNatRec"), Lugar::Propria);
}
