// Every window the program opens, on a 1366x768 screen: it lies inside the screen with room for
// its title bar and the task bar, its title shows whole, and each of its buttons lies inside it,
// not covered by anything. A picture of each window is written beside the test program
// (janelas_1366x768/*.png).
#include "tests/registers/ProdutoFixture.h"
#include "tests/support/Fiacao.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScriptedDialogs.h"

#include <core/frmBuscaCXContasCaixa.h>
#include <core/frmBuscaCidades.h>
#include <core/frmRdp.h>
#include <core/frmEntregaPedidos_V2_Busca.h>
#include <configuracao/frmConfigGeral.h>
#include <data/dtmReceber.h>
#include <fiscal/cte/frmCTE_2G.h>
#include <fiscal/nfe/frmConfiNFE.h>
#include <fiscal/nfe/frmListPrint.h>
#include <fiscal/nfe/frmNFECartaCorrecao.h>
#include <fiscal/nfe/frmNFE_2G.h>
#include <fiscal/nfe/frmPrintNotasQel.h>
#include <devices/frontend/LibFiscal.h>
#include <devices/tef/frmTEF.h>
#include <devices/tef/frmTEFSelect.h>
#include <devices/tef/frmTEFSitef.h>
#include <platform/db/MemTable.h>
#include <platform/db/Query.h>
#include <platform/db/Table.h>
#include <platform/report/PageRenderer.h>
#include <platform/ui/ItemGrid.h>
#include <registers/fiscal/frmBuscaNcm.h>
#include <registers/desks/frmCXGeralContasBanco_V2.h>
#include <registers/desks/frmCxGeralContasCaixa_V2.h>
#include <registers/fiscal/frmNaturezaBD_V2.h>
#include <registers/desks/frmCaixa_Formas_Pgto.h>
#include <registers/desks/frmCartaoCredito.h>
#include <registers/people/frmClientesCat_V2.h>
#include <registers/people/frmClientesBD_v2.h>
#include <registers/people/frmClientesSaldoContas_V2.h>
#include <finance/cashbook/MrgLivroCaixa.h>
#include <reports/common/JanelaRelatorio.h>
#include <reports/sales/JanelaVendasCupom.h>
#include <reports/sales/JanelaNotas.h>
#include <finance/cashbook/frmMovCaixa.h>
#include <finance/receivables/frmClientesContasJaPagas_V2.h>
#include <finance/receivables/frmReceberChequeDig_V2.h>
#include <pos/counter/frmReceberChequeDig_doCupom.h>
#include <finance/receivables/frmReceber_ItensVenda.h>
#include <finance/receivables/windows/frmGerarTitulosAlteracao.h>
#include <finance/receivables/windows/frmReceberContas.h>
#include <finance/receivables/windows/frmReceberContasAgrupadas_V2.h>
#include <finance/receivables/windows/frmReceber_Estorno_Recebimento.h>
#include <finance/receivables/windows/frmReceber_GerarTitulos.h>
#include <finance/receivables/windows/frmReceber_Estorno_Contas.h>
#include <finance/slips/frmImprissaoboletos.h>
#include <finance/slips/frmSelecionarboletos.h>
#include <finance/slips/frmBoletosSelect.h>
#include <QListWidget>
#include <finance/payables/frmPagarGerarTitulos.h>
#include <finance/payables/frmPagarGerarTitulosAlteracao.h>
#include <finance/payables/frmPagarReceberContas.h>
#include <finance/payables/frmCreditosFor.h>
#include <finance/payables/frmPagarEstornoPag.h>
#include <finance/payables/reports/MrgExtratoCreditos.h>
#include <finance/payables/reports/MrgPagarContasAPagar.h>
#include <finance/payables/reports/MrgPagarPrevisaodePagamentos.h>
#include <finance/payables/reports/MrgPagarPagamentosEfetuados.h>
#include <finance/payables/reports/MrgPagarTitulosdeContas.h>
#include <finance/payables/frmPagarAgruparContas.h>
#include <QTabWidget>
#include <QRadioButton>
#include <registers/people/frmClientesVeiculos_v2.h>
#include <registers/people/frmVendedoresBD_V2.h>
#include <registers/common/frmConfigGrades_V2.h>
#include <registers/people/frmFornecedor_Cat.h>
#include <registers/people/frmFornecedores_v2.h>
#include <registers/people/frmMecanicos_v2.h>
#include <registers/people/frmPagarContasDiversas_V2.h>
#include <registers/people/frmTransportadores_V2.h>
#include <registers/people/frmVendedoresSaldoFlex_V2.h>
#include <registers/products/frmPedidos_Otica_V2.h>
#include <registers/people/frmVendedoresComissaopro_V2.h>
#include <data/dtmClientes.h>
#include <data/dtmVeiculos.h>
#include <registers/fiscal/frmHistoricos_v2.h>
#include <registers/desks/frmMeBandeiraCartoes.h>
#include <registers/desks/frmMerCaixas_V2.h>
#include <registers/desks/frmMerTribCaixas_v2.h>
#include <integration/desks/frmMerAbreCaixa.h>
#include <integration/desks/frmMerAtualizaPreco.h>
#include <integration/update/frmAtualizacoes.h>
#include <integration/desks/frmMerFechaCaixa.h>
#include <integration/desks/frmMerFormas_v2.h>
#include <registers/desks/frmPagarIndices.h>
#include <registers/products/frmMercadorias_Cadastros_Ajustes.h>
#include <registers/labels/frmConfiguraPadraoEtiquetaA4.h>
#include <registers/common/frmFormatMrgIB.h>
#include <registers/labels/frmMerComunicaBalanca.h>
#include <registers/labels/mrgEtiquetas.h>

#include <QToolButton>
#include <registers/fiscal/frmMercadoria_Aliquotas_ecf_v2.h>
#include <registers/products/frmMercadorias_AjustaPrecoBD_v2.h>
#include <registers/products/frmMercadorias_Departamentos_V2.h>
#include <registers/fiscal/frmMercadorias_TributosIcms_V2.h>
#include <registers/fiscal/frmMercadorias_TributosPC_V2.h>
#include <registers/products/frmMercadorias_PERDAS.h>
#include <registers/products/frmMercadorias_Producao.h>
#include <registers/products/frmMercadorias_Produto_Composto.h>
#include <registers/products/frmPedidosTroca.h>
#include <pos/cashdesk/MrgMovCaixa.h>
#include <purchases/frmCompras_V2_Lancar.h>
#include <purchases/frmCompras_V2_Lancar_Item.h>
#include <purchases/PainelAtualizacaoPrecos.h>
#include <purchases/frmCompras_v2.h>
#include <purchases/frmTratar_file_xml.h>
#include <QPlainTextEdit>
#include <purchases/frmCompras_V2_Lancar_Xml_Ajustes.h>
#include <purchases/frmCompras_V2_Lancar_Xml.h>
#include <tests/purchases/NfeFornecedorTeste.h>
#include <pos/cashdesk/MrgRelatoriosFiscais.h>
#include <pos/cashdesk/frmAberturaCx.h>
#include <pos/cashdesk/frmFechamentoCx.h>
#include <pos/cashdesk/frmLancamentosCx.h>
#include <pos/cashdesk/frmRecibosCx_V2.h>
#include <registers/products/frmPedidosTrocaDig.h>
#include <registers/products/PaginaCompostos.h>
#include <registers/products/frmConsultaLotes.h>
#include <registers/products/frmConsultaProd.h>
#include <registers/products/frmMercadorias_Grupo_Promocao.h>
#include <registers/fiscal/frmMercadorias_RegrasCst.h>
#include <data/Contexto.h>
#include <schema/toolbox/frmUpGrade.h>
#include <shell/DireitosMenu.h>
#include <shell/AcaoPedidos.h>
#include <shell/MenuPrincipal.h>
#include <pos/counter/frmFrenteBD.h>
#include <sales/invoices/frmDig_Item.h>
#include <sales/invoices/frmVendasBDv40_v2.h>
#include <sales/invoices/frmVendasBDv40_v2_NotasPendentes.h>
#include <sales/invoices/frmVendasDBv40_Dig_Nfse.h>
#include <sales/invoices/frmVendasBDv40_doc_auxiliar.h>
#include <sales/invoices/frmVendasDigBDv40.h>
#include <sales/invoices/frmVendasDigObsBd.h>
#include <pos/counter/frmPdvLerDadosCartao.h>
#include <sales/orders/frmCondicionalBD_V2.h>
#include <sales/orders/frmCondicional_Ajustes_v2.h>
#include <sales/orders/frmEntregaPedidos_V2.h>
#include <sales/orders/frmFaturarCondicional.h>
#include <sales/orders/Entregas.h>
#include <core/frmEntregaPedidos_V2_Busca.h>
#include <sales/orders/frmFechamento.h>
#include <core/rules/PacoteVenda.h>
#include <data/Operacao.h>
#include <sales/orders/frmPacoteBD_V2.h>
#include <sales/orders/frm_PDV_Fechamento.h>
#include <sales/orders/frm_pdv_CancelaItem.h>
#include <pos/counter/frmConfig.h>
#include <devices/frontend/Espera.h>
#include <base/frmfuncvkq.h>
#include "tests/devices/ImpressoraGravadora.h"
#include <shell/Usuarios.h>
#include <shell/frmAbout.h>
#include <shell/frmCreateFileVorlen.h>
#include <shell/frmLocalBancos.h>
#include <shell/frmLogin.h>
#include <shell/frmNivelMenu.h>
#include <shell/frmPathRegGerencia.h>
#include <shell/frmPrimeiroUso.h>
#include <shell/frmEmpresa.h>
#include <platform/report/PreviewWindow.h>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <shell/frmPrincipal.h>
#include <reports/finance/FluxoCaixa.h>
#include <reports/finance/InformativoVorlen.h>
#include <shell/frmSenha.h>
#include <shell/frmSplash.h>
#include <shell/frmUsuarios.h>
#include <service/frmBuscaOrdem.h>
#include <service/frmOrdemServico_Produtos.h>
#include <service/frmOrdemServico_v2_Print.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QDateEdit>
#include <QRadioButton>
#include <QLineEdit>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <service/frmFechamentoOs.h>
#include <service/frmGeraParcelas.h>
#include <service/frmOrdemServico.h>
#include <service/frmEtiquetasOS.h>
#include <service/MrgMecanico.h>
#include <service/MrgMecanico2.h>
#include <service/MrgServicos.h>
#include <QTableWidget>
#include <QTextEdit>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOption>
#include <QFontMetrics>
#include <finance/slips/PaginasBoleto.h>
#include <finance/slips/frmBoletosEmitir_v2.h>
#include <finance/slips/frmBoletosImprimir.h>
#include <finance/slips/frmBoletosEliminar_v2.h>
#include <finance/slips/frmConfigBoletos.h>
#include <finance/slips/rules/CodigosBoleto.h>
#include <finance/slips/rules/ConfigBoletos.h>
#include <finance/receivables/windows/frmClientesBloqueio_v2.h>
#include <finance/receivables/windows/frmReceberCartas_v2.h>
#include <finance/receivables/windows/frmReceber_Creditos_V2.h>
#include <finance/receivables/windows/MrgTitulosdeClientes1.h>
#include <finance/receivables/windows/MrgChequesReceber.h>
#include <finance/receivables/windows/frmBaixarpontos.h>
#include <finance/receivables/returns/frmBoletosLerRetorno_V2.h>
#include <fiscal/cte/frmVeiculosEmpresa_V2.h>
#include <fiscal/cte/frmCteDig.h>
#include <fiscal/cte/frmCTE.h>
#include <fiscal/cte/frmMDFeDig.h>
#include <QAbstractButton>
#include <QButtonGroup>
#include <fiscal/cte/frmMDFe.h>
#include <schema/AtualizacaoDados.h>
#include <agro/MrgInventarioAgrcotoxicos.h>
#include <agro/frmReceituarioCad_Receitas_Dig_v2.h>
#include <agro/frmReceituarioUpload_v2.h>
#include <reports/stock/TermoAbertura.h>
#include <agro/frmReceituarioCad_Receitas_v2.h>
#include <agro/frmReceituarioCad_mercadoria_V2.h>
#include <agro/frmReceituarioConfig_v2.h>
#include <agro/frmReceituarioTecnicos_V2.h>
#include <sales/invoices/frmVendasDigBD_Exp_Imp.h>
#include <sales/invoices/frmAlteraNotaFiscalDB.h>
#include <sales/invoices/frmConsultaComprasCli.h>
#include <sales/invoices/frmVendasBDv40_V2_ImpExp_Edit.h>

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

// Every field a user types into lies whole inside the window (not only its buttons).
void camposDentro(QWidget& janela)
{
    for (QWidget* w : janela.findChildren<QWidget*>()) {
        const bool campo = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w)
                           || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w);
        if (!campo || !w->isVisible() || dentroDeRolagem(w, &janela))
            continue;
        const QRect r(w->mapTo(&janela, QPoint(0, 0)), w->size());
        EXPECT_TRUE(janela.rect().contains(r)) << "field out of the window: " << w->objectName().toStdString() << " at "
                                               << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    }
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
    const QByteArray tela = vk::test::offscreen1366x768(pasta.path());
    ASSERT_FALSE(tela.isEmpty());
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLocal8Bit(tela));
    env.insert(QLatin1String(kVariavelTela), QStringLiteral("1"));
    // The second run checks every window: a shard of the test run must not thin it out.
    env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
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
        incluiAdministrador();
        if (HasFatalFailure())
            return;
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

    // The administrator the windows are opened by, made by `Usuarios::inclui` in the process's
    // first test. Its password's hash (Argon2id over 64 MB) was a third of this program's time,
    // and no test here logs in: the tests after it store the row it stored, hash and all.
    void incluiAdministrador()
    {
        static QVariantList linha;
        const QString colunas = QStringLiteral("COD_USU, NOME_USU, SENHA_USU, NIVEL_USU, CAMPO_AUX1");
        if (linha.isEmpty()) {
            const int codigo = usuarios->inclui(QStringLiteral("admin"), QStringLiteral("chefe123"), kNivelAdministrador, true);
            vk::db::Query q(gerencia->mainDb, QStringLiteral("SELECT %1 FROM USUARIO WHERE COD_USU = :c").arg(colunas),
                            {{QStringLiteral("c"), codigo}});
            q.Open();
            ASSERT_FALSE(q.Eof());
            for (int i = 0; i < q.FieldCount(); ++i)
                linha << q.value(i);
            return;
        }
        Operacao op({.gerencia = gerencia.get()});
        op.gerencia();
        vk::db::Query q(gerencia->mainDb, QStringLiteral("INSERT INTO USUARIO (%1) VALUES (:c, :n, :s, :l, :g)").arg(colunas),
                        {{QStringLiteral("c"), linha[0]},
                         {QStringLiteral("n"), linha[1]},
                         {QStringLiteral("s"), linha[2]},
                         {QStringLiteral("l"), linha[3]},
                         {QStringLiteral("g"), linha[4]}});
        q.ExecSQL();
        ASSERT_TRUE(op.commit());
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
    // The first start's steps on the splash: the text whole, the bar inside.
    splash.mostraEtapa(3, 6, QStringLiteral("Criando o banco de dados de contas a receber"));
    EXPECT_TRUE(splash.lblEtapa->isVisible());
    EXPECT_LE(splash.lblEtapa->sizeHint().width(), splash.lblEtapa->width());
    EXPECT_TRUE(splash.rect().contains(splash.pbEtapa->geometry()));
    splash.grab().save(pastaPng() + QStringLiteral("/frmSplash_primeira_execucao.png"));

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
        TfrmEmpresa f(contexto(), nullptr);
        f.edtNome->setText(QStringLiteral("Mercado Bom Preço Comércio de Alimentos Ltda"));
        f.edtRodape->setText(QStringLiteral("Obrigado pela preferência - volte sempre"));
        sobrePrincipal(f, QStringLiteral("frmEmpresa"));
    }
    {
        // The first start shows it on its own.
        TfrmEmpresa f(contexto(), nullptr);
        f.show();
        confere(f, QStringLiteral("frmEmpresa_primeira_execucao"), Lugar::Propria);
    }
    {
        TfrmUpGrade f(Contexto::doPrograma());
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
    TfrmConfigGeral form(vk::test::contextoDaFiacao());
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
        TfrmClientesCat_V2 f(contexto(), *receber, grupos);
        sobrePrincipal(f, QStringLiteral("frmClientesCat_V2"));
    }
    {
        TfrmClientesCat_V2 f(contexto(), *receber, grupos);
        dialogs.inspect([&](QDialog& d) {
            f.btnIncluirClick();
            confere(d, QStringLiteral("frmClientesCat_V2_edicao"), Lugar::SobrePrincipal, principal.get());
            if (f.alterado())
                dialogs.expect(QStringLiteral("deseja finalizar")).click(QStringLiteral("Confirma"));
            f.btnCancelarClick();
        }).accept();
        principal->MostraFormFilho(f);
    }
    {
        TFrmMercadorias_V2 f(contexto(), *aplicativo);
        sobrePrincipal(f, QStringLiteral("frmMercadorias_V2"));
    }
    {
        TFrmMercadorias_V2 f(contexto(), *aplicativo);
        dialogs.inspect([&](QDialog& d) {
            f.btnIncluirClick();
            for (int i = 0; i < f.pgcMercadorias->count(); ++i) {
                f.pgcMercadorias->setCurrentIndex(i);
                confere(d, QStringLiteral("frmMercadorias_V2_aba%1").arg(i), Lugar::SobrePrincipal, principal.get());
            }
            if (f.alterado())
                dialogs.expect(QStringLiteral("deseja finalizar")).click(QStringLiteral("Confirma"));
            f.btnVoltarClick();
        });
        principal->MostraFormFilho(f);
    }
}

TEST_F(JanelasCabem, TheDeskPaymentAndSmallRegistersInBrowseAndInEdit)
{
    abrePrincipal();
    sql(QStringLiteral("INSERT INTO MER_CAIXAS (CONTROL, NRO_CAI, OPE_CAI) VALUES (1, 3, 'FRENTE')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    retaguarda->dtmRetaguardaOpen({QStringLiteral("Caixas"), QStringLiteral("Tributacao"), QStringLiteral("BandCartao")});
    movCaixa->dtmMovCaixaOpen({QStringLiteral("Formas_pgto"), QStringLiteral("cartao_credito")});
    notas->dtmNotasOpen({QStringLiteral("Historicos")});
    pagar->dtmPagarOpen({QStringLiteral("Indices")});
    // The list, then the record panel (each tab of it) of a new row.
    // The tabs are made at the first showing: the register's pointer to them is read then.
    auto listaEEdicao = [&](TfrmCadastroPadrao& f, const QString& nome, QTabWidget* const* pAbas = nullptr) {
        dialogs.inspect([&](QDialog& d) {
            confere(d, nome, Lugar::SobrePrincipal, principal.get());
            f.btnIncluirClick();
            QTabWidget* abas = pAbas ? *pAbas : nullptr;
            for (int i = 0; i < (abas ? abas->count() : 1); ++i) {
                if (abas)
                    abas->setCurrentIndex(i);
                confere(d, nome + QStringLiteral("_edicao") + (abas ? QString::number(i) : QString()), Lugar::SobrePrincipal,
                        principal.get());
            }
            // Asked only where the insert's defaults changed what the panel showed.
            if (f.alterado())
                dialogs.expect(QStringLiteral("deseja finalizar")).click(QStringLiteral("Confirma"));
            f.btnCancelarClick();
        }).accept();
        principal->MostraFormFilho(f);
    };
    {
        TfrmMerCaixas_V2 f(contexto(), *aplicativo, *retaguarda->tblCaixas, QStringLiteral("Caixa"));
        listaEEdicao(f, QStringLiteral("frmMerCaixas_V2"), &f.pgcCaixa);
    }
    {
        TfrmMerCaixas_V2 f(contexto(), *aplicativo, *retaguarda->tblCaixas, QStringLiteral("Tributos"));
        dialogs.inspect([&](QDialog& d) {
            confere(d, QStringLiteral("frmMerCaixas_V2_tributos"), Lugar::SobrePrincipal, principal.get());
            f.btnTributosClick();
        }).accept();
        dialogs.inspect([&](QDialog& d) {
            auto& t = dynamic_cast<TfrmMerTribCaixas_v2&>(d);
            confere(d, QStringLiteral("frmMerTribCaixas_v2"), Lugar::SobrePrincipal, principal.get());
            t.btnEditarClick();
            confere(d, QStringLiteral("frmMerTribCaixas_v2_edicao"), Lugar::SobrePrincipal, principal.get());
            if (t.alterado())
                dialogs.expect(QStringLiteral("deseja finalizar")).click(QStringLiteral("Confirma"));
            t.btnCancelarClick();
        }).accept();
        principal->MostraFormFilho(f);
    }
    {
        // The desk's payment forms, opened by the register's "Formas" button.
        retaguarda->dtmRetaguardaOpen({QStringLiteral("Formas")});
        TfrmMerCaixas_V2::abreFormasDoCaixa = [&](QWidget* sobre, const QString& nro) {
            TfrmMerFormas_v2 formas(contexto(), *aplicativo, *retaguarda->tblFormas, nro, sobre);
            formas.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
            formas.setGeometry(sobre->geometry());
            vk::ui::execModal(formas);
        };
        TfrmMerCaixas_V2 f(contexto(), *aplicativo, *retaguarda->tblCaixas, QStringLiteral("FormasPgto"));
        dialogs.inspect([&](QDialog&) {
            EXPECT_TRUE(f.btnFormas->isEnabled());
            f.btnFormasClick();
        }).accept();
        dialogs.inspect([&](QDialog& d) {
            auto& t = dynamic_cast<TfrmMerFormas_v2&>(d);
            EXPECT_EQ(t.grid->dataSetModel().rowCount(), 7);
            confere(d, QStringLiteral("frmMerFormas_v2"), Lugar::SobrePrincipal, principal.get());
            t.btnEditarClick();
            confere(d, QStringLiteral("frmMerFormas_v2_edicao"), Lugar::SobrePrincipal, principal.get());
            if (t.alterado())
                dialogs.expect(QStringLiteral("deseja finalizar")).click(QStringLiteral("Confirma"));
            t.btnCancelarClick();
        }).accept();
        principal->MostraFormFilho(f);
        TfrmMerCaixas_V2::abreFormasDoCaixa = nullptr;
    }
    {
        TfrmCaixa_Formas_Pgto f(contexto(), *aplicativo, *movCaixa->tblFormasPgto);
        listaEEdicao(f, QStringLiteral("frmCaixa_Formas_Pgto"));
    }
    {
        TfrmMeBandeiraCartoes f(contexto(), *aplicativo, *retaguarda->tblBandCartao);
        listaEEdicao(f, QStringLiteral("frmMeBandeiraCartoes"));
    }
    {
        TfrmHistoricos_v2 f(contexto(), *aplicativo, *notas->tblHistoricos);
        listaEEdicao(f, QStringLiteral("frmHistoricos_v2"));
    }
    {
        TfrmPagarIndices f(contexto(), *aplicativo, *pagar->tblIndices);
        listaEEdicao(f, QStringLiteral("frmPagarIndices"));
    }
    {
        TfrmCartaoCredito f(contexto(), *aplicativo, *movCaixa->tblCartao_credito, *receber);
        listaEEdicao(f, QStringLiteral("frmCartaoCredito"));
    }
}

TEST_F(JanelasCabem, TheCustomerRegistersInBrowseAndInEdit)
{
    abrePrincipal();
    receber->dtmConectBanco(true);
    TdtmClientes clientes;
    TdtmVeiculos veiculos;
    clientes.dtmClientesOpen({QStringLiteral("CatClientes"), QStringLiteral("Clientes")});
    veiculos.dtmVeiculosOpen({QStringLiteral("VeiculosIB")});
    {
        TFrmClientesBD_v2 f(contexto(), *receber, *aplicativo, *clientes.tblClientesIB);
        dialogs.inspect([&](QDialog& d) {
            confere(d, QStringLiteral("frmClientesBD_v2"), Lugar::SobrePrincipal, principal.get());
            f.btnIncluirClick();
            for (int i = 0; i < f.tabCadastro->count(); ++i) {
                f.tabCadastro->setCurrentIndex(i);
                confere(d, QStringLiteral("frmClientesBD_v2_edicao%1").arg(i), Lugar::SobrePrincipal, principal.get());
            }
            if (f.alterado())
                dialogs.expect(QStringLiteral("deseja finalizar")).click(QStringLiteral("Confirma"));
            f.btnCancelarClick();
        }).accept();
        principal->MostraFormFilho(f);
    }
    {
        TfrmClientesVeiculos_v2 f(contexto(), *aplicativo, *veiculos.tblVeiculosIB, 1, QStringLiteral("CLIENTE"));
        dialogs.inspect([&](QDialog& d) {
            confere(d, QStringLiteral("frmClientesVeiculos_v2"), Lugar::SobrePrincipal, principal.get());
            f.btnIncluirClick();
            confere(d, QStringLiteral("frmClientesVeiculos_v2_edicao"), Lugar::SobrePrincipal, principal.get());
            if (f.alterado())
                dialogs.expect(QStringLiteral("deseja finalizar")).click(QStringLiteral("Confirma"));
            f.btnCancelarClick();
        }).accept();
        principal->MostraFormFilho(f);
    }
    {
        TfrmClientesSaldoContas_V2 f(contexto(), *receber);
        f.Nome = QStringLiteral("CLIENTE");
        f.LoadDados();
        dialogs.inspect([&](QDialog& d) { confere(d, QStringLiteral("frmClientesSaldoContas_V2"), Lugar::SobrePrincipal, principal.get()); })
            .accept();
        principal->MostraFormFilho(f);
    }
    vendedores->dtmVendedoresOpen(false, {QStringLiteral("Vendedores")});
    {
        TfrmVendedoresBD_V2 f(contexto(), *aplicativo, *receber, *vendedores->tblVendedoresIB);
        dialogs.inspect([&](QDialog& d) {
            confere(d, QStringLiteral("frmVendedoresBD_V2"), Lugar::SobrePrincipal, principal.get());
            f.btnIncluirClick();
            confere(d, QStringLiteral("frmVendedoresBD_V2_edicao"), Lugar::SobrePrincipal, principal.get());
            if (f.alterado())
                dialogs.expect(QStringLiteral("deseja finalizar")).click(QStringLiteral("Confirma"));
            f.btnCancelarClick();
        }).accept();
        principal->MostraFormFilho(f);
    }
    {
        TfrmVendedoresComissaopro_V2 f(contexto(), *aplicativo, *receber, QStringLiteral("PRO"), 1, QStringLiteral("VENDEDOR"));
        dialogs.inspect([&](QDialog& d) { confere(d, QStringLiteral("frmVendedoresComissaopro_V2"), Lugar::SobrePrincipal, principal.get()); })
            .accept();
        principal->MostraFormFilho(f);
    }
    {
        TfrmPedidos_Otica_V2 f(contexto(), *receber);
        dialogs.inspect([&](QDialog& d) {
            confere(d, QStringLiteral("frmPedidos_Otica_V2"), Lugar::SobrePrincipal, principal.get());
            f.btnIncluirClick();
            confere(d, QStringLiteral("frmPedidos_Otica_V2_edicao"), Lugar::SobrePrincipal, principal.get());
            if (f.alterado())
                dialogs.expect(QStringLiteral("deseja finalizar")).click(QStringLiteral("Confirma"));
            f.btnCancelarClick();
        }).accept();
        principal->MostraFormFilho(f);
    }
    // The registers of the shop's creditors.
    pagar->dtmPagarOpen({QStringLiteral("Cad_Contas_Pagar")});
    fornecedores->dtmFornecedoresOpen({QStringLiteral("Fornecedores"), QStringLiteral("CatFornecedor")});
    auto listaEEdicaoCredores = [&](TfrmCadastroPadrao& f, const QString& nome) {
        dialogs.inspect([&](QDialog& d) {
            confere(d, nome, Lugar::SobrePrincipal, principal.get());
            f.btnIncluirClick();
            confere(d, nome + QStringLiteral("_edicao"), Lugar::SobrePrincipal, principal.get());
            if (f.alterado())
                dialogs.expect(QStringLiteral("deseja finalizar")).click(QStringLiteral("Confirma"));
            f.btnCancelarClick();
        }).accept();
        principal->MostraFormFilho(f);
    };
    {
        TfrmPagarContasDiversas_V2 f(contexto(), *aplicativo, *pagar->tblCad_Contas_Pagar);
        listaEEdicaoCredores(f, QStringLiteral("frmPagarContasDiversas_V2"));
    }
    {
        TfrmFornecedores_v2 f(contexto(), *aplicativo, *receber, *fornecedores->tblFornecedores);
        listaEEdicaoCredores(f, QStringLiteral("frmFornecedores_v2"));
    }
    {
        TfrmFornecedor_Cat f(contexto(), *aplicativo, *fornecedores->tblCatFornecedor);
        listaEEdicaoCredores(f, QStringLiteral("frmFornecedor_Cat"));
    }
    aplicativo->dtmAplicativoOpen({QStringLiteral("TRANSPORTADORES")});
    {
        TfrmTransportadores_V2 f(contexto(), *aplicativo, *aplicativo->tabela(QStringLiteral("TRANSPORTADORES")));
        listaEEdicaoCredores(f, QStringLiteral("frmTransportadores_V2"));
    }
    aplicativo->dtmAplicativoOpen({QStringLiteral("FUNCIONARIO")});
    {
        TfrmMecanicos_v2 f(contexto(), *aplicativo, *aplicativo->tabela(QStringLiteral("FUNCIONARIO")));
        dialogs.inspect([&](QDialog& d) {
            f.btnIncluirClick();
            SCOPED_TRACE("frmMecanicos_v2_edicao");
            QCoreApplication::processEvents();
            camposDentro(d);
            if (f.alterado())
                dialogs.expect(QStringLiteral("deseja finalizar")).click(QStringLiteral("Confirma"));
            f.btnCancelarClick();
        }).accept();
        principal->MostraFormFilho(f);
        listaEEdicaoCredores(f, QStringLiteral("frmMecanicos_v2"));
    }
    aplicativo->dtmAplicativoOpen({QStringLiteral("Mov_Saldo_Flex")});
    {
        TFrmVendedoresSaldoFlex_V2 f(contexto(), *aplicativo, *aplicativo->tabela(QStringLiteral("Mov_Saldo_Flex")));
        listaEEdicaoCredores(f, QStringLiteral("frmVendedoresSaldoFlex_V2"));
    }
    {
        TfrmConfigGrades_V2 f(contexto(), *aplicativo);
        sobrePrincipal(f, QStringLiteral("frmConfigGrades_V2"));
    }
}

TEST_F(JanelasCabem, TheProductsSubRegisterDialogInEachPanel)
{
    for (const char* painel : {"EstoqueEmpresa", "grade_de_mercadorias", "lotes", "Serial", "valores_de_comissao",
                               "cbenef", "consulta_compras", "similar"}) {
        TFrmMercadorias_Cadastros_Ajustes f(contexto());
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
    // The program folder holds the shipped city and country lists: the search opens at once.
    TfrmBuscaCidades cidades;
    cidades.show();
    confere(cidades, QStringLiteral("frmBuscaCidades"), Lugar::Propria);
    TfrmEntregaPedidos_V2_Busca entregas;
    entregas.show();
    confere(entregas, QStringLiteral("frmEntregaPedidos_V2_Busca"), Lugar::Propria);
    TfrmBuscaNcm ncm(contexto());
    ncm.configNcm();
    ncm.show();
    confere(ncm, QStringLiteral("frmBuscaNcm"), Lugar::Maximizada);
    TfrmBuscaNatRec natureza(contexto());
    natureza.show();
    confere(natureza, QStringLiteral("frmBuscaNatRec"), Lugar::Propria);
}

// The natures of operation with their CFOP list, and the cash book's chart of accounts (its
// level colours and parent list) and money accounts, each opened from its menu item.
TEST_F(JanelasCabem, NaturesChartOfAccountsAndMoneyAccountsFromTheirMenuItems)
{
    abrePrincipal();
    configGeral->Grava_Valor_ReferenciaMemo(QStringLiteral("MemoCstPc2"), QStringLiteral("OUTR^49^ = ( outras operacoes de saida )"));
    configGeral->Grava_Valor_ReferenciaMemo(QStringLiteral("memoCfop"),
                                            QString::fromUtf8("1102|Compra para comercialização|01/01/2000|\r\n"
                                                              "5102|Venda de mercadoria adquirida de terceiros|01/01/2000|"));
    sql(QStringLiteral("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, TIPO_PC, COD_TIPO_PC, MOD_CALC_PC) VALUES (1, 'VENDA', '5.102', "
                       "'OUTR^49^ = ( outras operacoes de saida )', 49, '01 = BC = Padrão')"));
    sql(QStringLiteral("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, TIPO_PC, COD_TIPO_PC, MOD_CALC_PC) VALUES (2, "
                       "'VENDA DE MERCADORIA ADQUIRIDA OU RECEBIDA DE TERC.', '5.102', 'OUTR^49^ = ( outras operacoes de saida )', 49, "
                       "'01 = BC = Padrão')"));
    ajuste(QStringLiteral("edtNroNiveisCaixa"), QStringLiteral("03"));
    caixaVKQ->dtmConectBanco(true);
    {
        vk::db::Query q(caixaVKQ->mainDb, &caixaVKQ->mainTx);
        const struct {
            int codigo, nivel, n1, n2, n3;
            const char *nome, *tipo, *ctb;
        } contas[] = {{1, 1, 1, 0, 0, "RECEITAS", "C", "01.000.000.000.000.000"},
                      {2, 2, 1, 1, 0, "VENDAS", "C", "01.001.000.000.000.000"},
                      {3, 3, 1, 1, 1, "VENDAS A VISTA", "C", "01.001.001.000.000.000"},
                      {4, 3, 1, 1, 2, "VENDAS A PRAZO", "C", "01.001.002.000.000.000"},
                      {5, 1, 2, 0, 0, "DESPESAS", "D", "02.000.000.000.000.000"},
                      {6, 2, 2, 1, 0, "DESPESAS FIXAS", "D", "02.001.000.000.000.000"},
                      {7, 3, 2, 1, 1, "ALUGUEL", "D", "02.001.001.000.000.000"}};
        for (const auto& c : contas) {
            q.setSql(QStringLiteral("INSERT INTO CONTASC (COD_CON, NOM_CON, TIP_CON, COD_NIVEL, COD_N1, COD_N2, COD_N3, COD_N4, COD_N5, "
                                    "COD_N6, COD_CTB) VALUES (:c, :nome, :t, :nivel, :n1, :n2, :n3, 0, 0, 0, :ctb)"));
            q.setParam(QStringLiteral("c"), c.codigo);
            q.setParam(QStringLiteral("nome"), QLatin1String(c.nome));
            q.setParam(QStringLiteral("t"), QLatin1String(c.tipo));
            q.setParam(QStringLiteral("nivel"), c.nivel);
            q.setParam(QStringLiteral("n1"), c.n1);
            q.setParam(QStringLiteral("n2"), c.n2);
            q.setParam(QStringLiteral("n3"), c.n3);
            q.setParam(QStringLiteral("ctb"), QLatin1String(c.ctb));
            q.ExecSQL();
        }
        q.setSql(QStringLiteral("INSERT INTO CONTAS_DINHEIRO (COD_CON, NOM_CON, NOM_BANCO, NRO_CONTA, LIMITE) VALUES "
                                "(1, 'BANCO DO POVO', '0123-4 CENTRO', '55.678-9', 1234.5)"));
        q.ExecSQL();
        ASSERT_TRUE(caixaVKQ->dtmGestaoCommit());
    }
    ASSERT_TRUE(aplicativo->dtmCommit());

    // Menu code 3 is the natures' item.
    dialogs.inspect([&](QDialog& d) {
        auto* f = qobject_cast<TfrmNaturezaBD_V2*>(&d);
        ASSERT_NE(f, nullptr);
        // A nature's whole name (50 letters) in the list's column.
        for (int c = 0; c < f->grid->columnCountShown(); ++c)
            if (f->grid->columnAt(c).fieldName.compare(QLatin1String("NOM_NAT"), Qt::CaseInsensitive) == 0)
                EXPECT_GE(f->grid->columnWidth(c),
                          f->grid->fontMetrics().horizontalAdvance(QStringLiteral("VENDA DE MERCADORIA ADQUIRIDA OU RECEBIDA DE TERC.")) + 6);
        confere(d, QStringLiteral("frmNaturezaBD_V2"), Lugar::SobrePrincipal, principal.get());
        f->btnIncluirClick();
        f->pgcCfop->setCurrentIndex(1);
        confere(d, QStringLiteral("frmNaturezaBD_V2_cfop"), Lugar::SobrePrincipal, principal.get());
        f->btnOkNewClick();
        confere(d, QStringLiteral("frmNaturezaBD_V2_edicao"), Lugar::SobrePrincipal, principal.get());
        if (f->alterado())
            dialogs.expect(QStringLiteral("deseja finalizar")).click(QStringLiteral("Confirma"));
        f->btnCancelarClick();
    }).accept();
    principal->ChamaMenu(3, QString());

    dialogs.inspect([&](QDialog& d) {
        auto* f = qobject_cast<TfrmCxGeralContasCaixa_V2*>(&d);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->grid->dataSetModel().rowCount(), 7);
        confere(d, QStringLiteral("frmCxGeralContasCaixa_V2"), Lugar::SobrePrincipal, principal.get());
        f->btnIncluirClick();
        f->edtConta->setText(QStringLiteral("COMISSOES"));
        confere(d, QStringLiteral("frmCxGeralContasCaixa_V2_edicao"), Lugar::SobrePrincipal, principal.get());
        f->edtnivel->setCurrentIndex(2);
        f->edtnivelChange();
        confere(d, QStringLiteral("frmCxGeralContasCaixa_V2_pais"), Lugar::SobrePrincipal, principal.get());
        f->btnCancelar2Click();
        if (f->alterado())
            dialogs.expect(QStringLiteral("deseja finalizar")).click(QStringLiteral("Confirma"));
        f->btnCancelarClick();
    }).accept();
    principal->executaItem(QStringLiteral("Planodecontas1"));

    dialogs.inspect([&](QDialog& d) {
        auto* f = qobject_cast<TfrmCXGeralContasBanco_V2*>(&d);
        ASSERT_NE(f, nullptr);
        confere(d, QStringLiteral("frmCXGeralContasBanco_V2"), Lugar::SobrePrincipal, principal.get());
        f->btnIncluirClick();
        confere(d, QStringLiteral("frmCXGeralContasBanco_V2_edicao"), Lugar::SobrePrincipal, principal.get());
        if (f->alterado())
            dialogs.expect(QStringLiteral("deseja finalizar")).click(QStringLiteral("Confirma"));
        f->btnCancelarClick();
    }).accept();
    principal->executaItem(QStringLiteral("Contasbancrias1"));
}

// The item grid of the document screens in a small window, an item's quantity being typed.
TEST_F(JanelasCabem, TheItemGridInASmallWindow)
{
    using vk::db::FieldType;
    vk::db::MemTable itens;
    itens.addField(QStringLiteral("CODIGO"), FieldType::Integer);
    itens.addField(QStringLiteral("DESCRICAO"), FieldType::String, 40);
    itens.addField(QStringLiteral("QTD"), FieldType::Numeric, 15, 3);
    itens.addField(QStringLiteral("PRECO"), FieldType::Numeric, 15, 2);
    itens.addField(QStringLiteral("TOTAL"), FieldType::Numeric, 15, 2);
    itens.addField(QStringLiteral("VALIDADE"), FieldType::Date);
    itens.CreateDataSet();
    itens.AppendRecord({101, QString::fromUtf8("Arroz agulhinha tipo 1 5kg"), 2, 21.9, 43.8, QDate(2026, 3, 31)});
    itens.AppendRecord({245, QString::fromUtf8("Feijão carioca 1kg"), 3, 8.49, 25.47, QDate(2025, 11, 30)});
    itens.AppendRecord({1318, QString::fromUtf8("Óleo de soja 900ml"), 12, 7.49, 89.88});

    QDialog janela;
    janela.setWindowTitle(QStringLiteral("Itens do pedido"));
    auto* grid = new vk::ui::ItemGrid(&janela);
    grid->setObjectName(QStringLiteral("gridItens"));
    grid->setDataSet(&itens);
    grid->setGridColumns({{QString::fromUtf8("Código"), QStringLiteral("CODIGO"), 60, false, {}},
                          {QString::fromUtf8("Descrição"), QStringLiteral("DESCRICAO"), 230, false, {}},
                          {QStringLiteral("Qtde"), QStringLiteral("QTD"), 70, false, {}},
                          {QString::fromUtf8("Preço"), QStringLiteral("PRECO"), 80, false, {}},
                          {QStringLiteral("Total"), QStringLiteral("TOTAL"), 90, true, QColor(0xF0, 0xF0, 0xF0)},
                          {QStringLiteral("Validade"), QStringLiteral("VALIDADE"), 90, false, {}}});
    grid->setAllowInsert(true);
    auto* total = new QLabel(QStringLiteral("Total dos itens: 159,15"), &janela);
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &janela);
    auto* layout = new QVBoxLayout(&janela);
    layout->addWidget(grid, 1);
    layout->addWidget(total, 0, Qt::AlignRight);
    layout->addWidget(botoes);
    janela.resize(680, 300);
    janela.show();
    janela.activateWindow();
    grid->setFocus();
    grid->setCurrentIndex(grid->dataSetModel().index(1, 2));
    QTest::keyClicks(grid, QStringLiteral("2,5"));
    ASSERT_NE(grid->cellEditor(), nullptr);
    EXPECT_EQ(grid->cellEditor()->text(), QStringLiteral("2,5"));
    confere(janela, QStringLiteral("ItemGrid"), Lugar::Propria);
}

TEST_F(JanelasCabem, TheTaxCodeRegistersDepartmentsAndTheBatchAdjustmentTool)
{
    abrePrincipal();
    ajuste(QStringLiteral("chkIcms_Uf"), QStringLiteral("SIM"));
    sql(QStringLiteral("INSERT INTO TRIBUTOS_ICM (COD_TRIB, TIPO_IMP, CST, DESC_TRIB, ICMS_V, ICMS_V_FE) VALUES (901, 'NFE', '000', 'NORMAL', 17, 12)"));
    sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, VLR_VEN, VLR_CUS, QTD_EST, PRO_ATIVO) "
                       "VALUES (901, '7890000000901', 'ARROZ TIPO 1 5KG', 17.5, 12.25, 1234.5, 'T')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    mercadorias->dtmMercadoriasOpen({QStringLiteral("TributosIcm"), QStringLiteral("TributosPC"), QStringLiteral("AliquotasIB"),
                                     QStringLiteral("DepartamentosIB")});
    auto listaEEdicao = [&](TfrmCadastroPadrao& f, const QString& nome, const std::function<void()>& mais = {}) {
        dialogs.inspect([&](QDialog& d) {
            confere(d, nome, Lugar::SobrePrincipal, principal.get());
            f.btnIncluirClick();
            confere(d, nome + QStringLiteral("_edicao"), Lugar::SobrePrincipal, principal.get());
            if (f.alterado())
                dialogs.expect(QStringLiteral("deseja finalizar")).click(QStringLiteral("Confirma"));
            f.btnCancelarClick();
            if (mais)
                mais();
        }).accept();
        principal->MostraFormFilho(f);
    };
    {
        TfrmMercadorias_TributosIcms_V2 f(contexto(), *aplicativo, *mercadorias->tabela(QStringLiteral("TributosIcm")), true);
        listaEEdicao(f, QStringLiteral("frmMercadorias_TributosIcms_V2"), [&] {
            // The per-state rate table of a saved code, over the whole client area.
            for (int r = 0; r < f.grid->dataSetModel().rowCount(); ++r)
                if (f.grid->dataSetModel().value(r, QStringLiteral("COD_TRIB")).toInt() == 901)
                    f.grid->setCurrentRecordRow(r);
            f.btnEditarClick();
            f.btnConfigUfClick();
            f.edtUf->setCurrentIndex(f.edtUf->findData(QStringLiteral("RS")));
            f.btnCarregarClick();
            confere(f, QStringLiteral("frmMercadorias_TributosIcms_V2_estados"), Lugar::SobrePrincipal, principal.get());
            f.btnvolt2Click();
            if (f.alterado())
                dialogs.expect(QStringLiteral("deseja finalizar")).click(QStringLiteral("Confirma"));
            f.btnCancelarClick();
        });
    }
    {
        TfrmMercadorias_TributosPC_V2 f(contexto(), *aplicativo, *mercadorias->tabela(QStringLiteral("TributosPC")));
        listaEEdicao(f, QStringLiteral("frmMercadorias_TributosPC_V2"));
    }
    {
        TfrmMercadorias_Departamentos_V2 f(contexto(), *aplicativo, *mercadorias->tabela(QStringLiteral("DepartamentosIB")));
        listaEEdicao(f, QStringLiteral("frmMercadorias_Departamentos_V2"));
    }
    {
        TfrmMercadoria_Aliquotas_ecf_v2 f(contexto(), *aplicativo, *mercadorias->tabela(QStringLiteral("AliquotasIB")));
        dialogs.inspect([&](QDialog& d) {
            confere(d, QStringLiteral("frmMercadoria_Aliquotas_ecf_v2"), Lugar::SobrePrincipal, principal.get());
            f.btnEditarClick();
            confere(d, QStringLiteral("frmMercadoria_Aliquotas_ecf_v2_edicao"), Lugar::SobrePrincipal, principal.get());
            if (f.alterado())
                dialogs.expect(QStringLiteral("deseja finalizar")).click(QStringLiteral("Confirma"));
            f.btnCancelarClick();
        }).accept();
        principal->MostraFormFilho(f);
    }
    {
        TfrmMercadorias_AjustaPrecoBD_v2 f(contexto());
        QTemporaryDir programa; // the text import keeps its files in the program folder
        f.pastaPrograma = programa.path() + QLatin1Char('/');
        dialogs.inspect([&](QDialog& d) {
            confere(d, QStringLiteral("frmMercadorias_AjustaPrecoBD_v2_selecao"), Lugar::SobrePrincipal, principal.get());
            f.btnSelecionarClick();
            confere(d, QStringLiteral("frmMercadorias_AjustaPrecoBD_v2_grade"), Lugar::SobrePrincipal, principal.get());
            for (QWidget* p : {f.TabPorc, f.TabCruza, f.TabGrava, f.tabTributos}) {
                f.PageValor->setCurrentWidget(p);
                confere(d, QStringLiteral("frmMercadorias_AjustaPrecoBD_v2_") + p->objectName(), Lugar::SobrePrincipal, principal.get());
            }
            f.PageAjuste->setCurrentWidget(f.TabBarras);
            f.edtBarras->setText(QStringLiteral("7890000000901"));
            f.localizaBarras();
            confere(d, QStringLiteral("frmMercadorias_AjustaPrecoBD_v2_barras"), Lugar::SobrePrincipal, principal.get());
            f.btnCancelarAjusteClick();
            f.PageAjuste->setCurrentWidget(f.tabtxt);
            confere(d, QStringLiteral("frmMercadorias_AjustaPrecoBD_v2_txt"), Lugar::SobrePrincipal, principal.get());
            f.PageAjuste->setCurrentWidget(f.TabSheet1);
            confere(d, QStringLiteral("frmMercadorias_AjustaPrecoBD_v2_compostos"), Lugar::SobrePrincipal, principal.get());
        }).accept();
        principal->MostraFormFilho(f);
    }
    // Each from its menu item (codes 12 to 14 for the departments and the tax codes).
    const std::pair<const char*, const char*> itens[] = {{"Departamentos1", "frmMercadorias_Departamentos_V2"},
                                                         {"TributaoICMS1", "frmMercadorias_TributosIcms_V2"},
                                                         {"TributaoPISCOFINS1", "frmMercadorias_TributosPC_V2"},
                                                         {"AlquotasdetributaoECF1", "frmMercadoria_Aliquotas_ecf_v2"},
                                                         {"Ajustarpreos1", "frmMercadorias_AjustaPrecoBD_v2"}};
    for (const auto& [item, janela] : itens) {
        QString aberta;
        dialogs.inspect([&](QDialog& d) { aberta = d.objectName(); }).accept();
        principal->executaItem(QLatin1String(item));
        EXPECT_EQ(aberta, QLatin1String(janela)) << item;
    }
    QString aberta;
    dialogs.inspect([&](QDialog& d) { aberta = d.objectName(); }).accept();
    principal->ChamaMenu(13, QString());
    EXPECT_EQ(aberta, QStringLiteral("frmMercadorias_TributosIcms_V2"));
}

TEST_F(JanelasCabem, TheFiscalSettingsAndTheirPrinterList)
{
    nfe->dtmNFEOpen({QStringLiteral("ConfigNFE")});
    TfrmConfiNFE form(*nfe);
    form.carregaLinha();
    form.show();
    confere(form, QStringLiteral("frmConfiNFE"), Lugar::Propria);
    form.hide();
    TfrmListPrint lista(*nfe);
    lista.show();
    confere(lista, QStringLiteral("frmListPrint"), Lugar::Propria);
    lista.hide();
}

// The emitter windows, the fiscal console in its two modes and the correction-letter form.
TEST_F(JanelasCabem, TheEmitterWindowTheFiscalConsoleAndTheCorrectionLetter)
{
    nfe->dtmNFEOpen({QStringLiteral("ConfigNFE")});
    TfrmPrintNotasQel console(*nfe);
    console.show();
    confere(console, QStringLiteral("frmPrintNotasQel"), Lugar::Propria);
    console.hide();
    console.TipoDocumento = QStringLiteral("CTE");
    console.show();
    confere(console, QStringLiteral("frmPrintNotasQel_CTE"), Lugar::Propria);
    console.hide();
    TfrmNFE_2G* emissor = console.janelaNfe();
    emissor->show();
    confere(*emissor, QStringLiteral("frmNFE_2G"), Lugar::Propria);
    emissor->hide();
    vk::nfe::RegistroDocumento registroCte;
    registroCte.TipoDocumento = QStringLiteral("CTE");
    registroCte.OpenFile();
    TfrmCTE_2G cte(*nfe, registroCte, vk::nfe::relogioReal(), folder() + QStringLiteral("/prog"));
    cte.show();
    confere(cte, QStringLiteral("frmCTE_2G"), Lugar::Propria);
    cte.hide();
    TfrmNFECartaCorrecao carta(*nfe, console.emissor());
    carta.show();
    confere(carta, QStringLiteral("frmNFECartaCorrecao"), Lugar::Propria);
    carta.hide();
}

// The label form's three tabs over the main window, its two dialogs, the layout editor of a
// report and of the Argox label, and the scale export with a maker's settings panel open.
TEST_F(JanelasCabem, TheLabelFormTheLayoutEditorAndTheScaleExport)
{
    abrePrincipal();
    TmrgEtiquetas etiquetas(contexto());
    dialogs.inspect([&](QDialog& d) {
        for (int i = 0; i < 3; ++i) {
            etiquetas.pgEtiquetas->setCurrentIndex(i);
            EXPECT_EQ(etiquetas.btnBarras->isVisible(), i == 2) << i;
            EXPECT_EQ(etiquetas.btnEtiquetas->isVisible(), i == 0) << i;
            confere(d, QStringLiteral("mrgEtiquetas_aba%1").arg(i), Lugar::SobrePrincipal, principal.get());
        }
        etiquetas.pgEtiquetas->setCurrentIndex(0);
        etiquetas.pgArgox->setCurrentIndex(1);
        confere(d, QStringLiteral("mrgEtiquetas_impressao_argox"), Lugar::SobrePrincipal, principal.get());
    }).accept();
    principal->MostraFormFilho(etiquetas);

    TfrmConfiguraPadraoEtiquetaA4 ajustes(*aplicativo, *configGeral);
    ajustes.show();
    confere(ajustes, QStringLiteral("frmConfiguraPadraoEtiquetaA4"), Lugar::Propria);
    for (int codigo : {3, 13}) {
        TfrmFormatMrgIB layout(contexto(), codigo, codigo + 100);
        layout.show();
        confere(layout, QStringLiteral("frmFormatMrgIB_%1").arg(codigo), Lugar::Propria);
    }
    TfrmMerComunicaBalanca balanca(contexto());
    dialogs.inspect([&](QDialog& d) {
        confere(d, QStringLiteral("frmMerComunicaBalanca"), Lugar::SobrePrincipal, principal.get());
        balanca.mostraConfiguracao(0);
        confere(d, QStringLiteral("frmMerComunicaBalanca_config"), Lugar::SobrePrincipal, principal.get());
    }).accept();
    principal->MostraFormFilho(balanca);
}

TEST_F(JanelasCabem, TheCompositeSheetAndTheStockEntries)
{
    abrePrincipal();
    sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, UNI_MER, VLR_CUS, QTD_EST, PRO_ATIVO) VALUES "
                       "(1, '7890000000001', 'PO DE CAFE 500G', 'UN', 12.25, 10, 'T')"));
    sql(QStringLiteral("INSERT INTO PRODUTOCOMPOSTO (COD_COMP, COD_RED, QTD_COMP, QTD_FORMULA, VLR_CUSTO, VLR_VENDA, VLR_TOTAL, NOM_MER) "
                       "VALUES (2, 1, 2.5, 4, 12.25, 12.25, 30.63, 'PO DE CAFE 500G')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    {
        TfrmMercadorias_Produto_Composto f(contexto(), *aplicativo, principal.get());
        f.nomeComposto = QStringLiteral("KIT CAFE DA MANHA");
        f.Load_dados_do_composto(2);
        f.show();
        confere(f, QStringLiteral("frmMercadorias_Produto_Composto"), Lugar::Propria);
        f.hide();
    }
    auto listaEEdicao = [&](TfrmCadastroPadrao& f, const QString& nome) {
        dialogs.inspect([&](QDialog& d) {
            confere(d, nome, Lugar::SobrePrincipal, principal.get());
            f.btnIncluirClick();
            confere(d, nome + QStringLiteral("_edicao"), Lugar::SobrePrincipal, principal.get());
            if (f.alterado())
                dialogs.expect(QStringLiteral("deseja finalizar")).click(QStringLiteral("Confirma"));
            f.btnCancelarClick();
        }).accept();
        principal->MostraFormFilho(f);
    };
    {
        TfrmMercadorias_Producao f(contexto(), *aplicativo);
        listaEEdicao(f, QStringLiteral("frmMercadorias_Producao"));
    }
    {
        TfrmMercadorias_PERDAS f(contexto(), *aplicativo);
        listaEEdicao(f, QStringLiteral("frmMercadorias_PERDAS"));
    }
    {
        TfrmPedidosTroca f(contexto());
        dialogs.inspect([&](QDialog& d) { confere(d, QStringLiteral("frmPedidosTroca"), Lugar::SobrePrincipal, principal.get()); }).accept();
        principal->MostraFormFilho(f);
        TfrmPedidosTrocaDig dig(contexto(), principal.get());
        dig.show();
        dig.escolheProduto(1);
        confere(dig, QStringLiteral("frmPedidosTrocaDig"), Lugar::Propria);
        dig.hide();
    }
    const std::pair<const char*, const char*> itens[] = {{"ProducaodeEstoque1", "frmMercadorias_Producao"},
                                                         {"PerdasdeEstoque1", "frmMercadorias_PERDAS"},
                                                         {"Pedidostrocaentreempresas1", "frmPedidosTroca"}};
    for (const auto& [item, janela] : itens) {
        QString aberta;
        dialogs.inspect([&](QDialog& d) { aberta = d.objectName(); }).accept();
        principal->executaItem(QLatin1String(item));
        EXPECT_EQ(aberta, QLatin1String(janela)) << item;
    }
}

TEST_F(JanelasCabem, TheGroupPromotionsTheResaleRulesAndTheLookUps)
{
    abrePrincipal();
    receber->dtmConectBanco(true);
    sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, VLR_VEN, GARANTIA, APE_CUP, APLICACAO, REF_MER, PRO_ATIVO) "
                       "VALUES (1, '7890000000001', 'SMARTPHONE GALAXY 128GB PRETO', 1899.9, 12, 'DIPIRONA SODICA', 'CX 10 COMP', '1.0573', 'T')"));
    sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, VLR_VEN, PRO_ATIVO) VALUES (2, '7890000000002', "
                       "'SMARTPHONE GALAXY 128GB AZUL', 1899.9, 'T')"));
    sql(QStringLiteral("INSERT INTO SERIALNUMBER (SERIALNUMBER, COD_MER, COD_FOR, NRO_NOT, DATA_COMPRA, VLR_COM, DATA_VENDA, VLR_VEN, ATIVO, "
                       "NRO_CUPOM) VALUES ('IMEI-356789012345678', 1, 0, 4512, '2026-01-10', 1350, '2026-02-01', 1899.9, 'F', 88123)"));
    sql(QStringLiteral("INSERT INTO SERIALNUMBER (SERIALNUMBER, COD_MER, ATIVO, DATA_VENDA) VALUES ('IMEI-356789012345678', 2, 'T', '1899-12-30')"));
    sql(QStringLiteral("INSERT INTO LOTES_COMPRA (COD_MER, NRO_LOTE, TIPO_OPE, QTD_LOTE, QTD_DISP, DATA_COMPRA, DATA_FAB, DATA_VAL, NRO_NOTA) "
                       "VALUES (1, 'L2026A', 'C', 100, 96, '2026-01-05', '2025-12-01', '2027-12-01', 4512)"));
    sql(QStringLiteral("INSERT INTO LOTES_COMPRA (COD_MER, NRO_LOTE, TIPO_OPE, QTD_LOTE, NRO_NOTA, NRO_ITEM) VALUES (1, 'L2026A', 'V', 4, 501, 1)"));
    sql(QStringLiteral("INSERT INTO NOTA_FISCAL (NRO_VEN, INTEGRADOR, NRO_NOTA, COD_CLI, DATA_EMI) VALUES (501, 1, 9001, 0, '2026-03-02')"));
    sql(QStringLiteral("INSERT INTO ITENS_NOTA (NRO_VEN, INTEGRADOR, NRO_ITEM, COD_MER, VLR_UNI) VALUES (501, 1, 1, 1, 1899.9)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    {
        TfrmMercadorias_Grupo_Promocao f(contexto(), *aplicativo);
        dialogs.inspect([&](QDialog& d) {
            confere(d, QStringLiteral("frmMercadorias_Grupo_Promocao"), Lugar::SobrePrincipal, principal.get());
            f.btnIncluirClick();
            f.edtNome->setText(QStringLiteral("LEVE 3 PAGUE 2 SMARTPHONES"));
            f.adicionaProduto(1);
            f.adicionaProduto(2);
            confere(d, QStringLiteral("frmMercadorias_Grupo_Promocao_edicao"), Lugar::SobrePrincipal, principal.get());
            if (f.alterado())
                dialogs.expect(QStringLiteral("deseja finalizar")).click(QStringLiteral("Confirma"));
            f.btnCancelarClick();
        }).accept();
        principal->MostraFormFilho(f);
    }
    {
        TFrmMercadorias_RegrasCst f(contexto(), *aplicativo, principal.get());
        f.LoadDados(QStringLiteral("1"), QStringLiteral("060"), 3, 17);
        f.show();
        confere(f, QStringLiteral("FrmMercadorias_RegrasCst"), Lugar::Propria);
        f.hide();
    }
    {
        TfrmConsultaProd f(contexto(), principal.get());
        f.show();
        f.edtSerial->setText(QStringLiteral("IMEI-356789012345678"));
        f.btnConsultarClick();
        confere(f, QStringLiteral("frmConsultaProd"), Lugar::Propria);
        f.hide();
    }
    {
        TfrmConsultaLotes f(contexto(), principal.get());
        f.show();
        confere(f, QStringLiteral("frmConsultaLotes"), Lugar::Propria);
        f.edtLote->setText(QStringLiteral("L2026A"));
        f.btnConsultarLoteClick();
        confere(f, QStringLiteral("frmConsultaLotes_lotes"), Lugar::Propria);
        f.btnConsultarVendasClick();
        confere(f, QStringLiteral("frmConsultaLotes_vendas"), Lugar::Propria);
        f.hide();
    }
    const std::pair<const char*, const char*> itens[] = {{"Promoesporgrupo1", "frmMercadorias_Grupo_Promocao"},
                                                         {"Consultadeprodutospornmeroserial1", "frmConsultaProd"},
                                                         {"Consultadelotesdeprodutos1", "frmConsultaLotes"}};
    for (const auto& [item, janela] : itens) {
        QString aberta;
        dialogs.inspect([&](QDialog& d) { aberta = d.objectName(); }).accept();
        principal->executaItem(QLatin1String(item));
        EXPECT_EQ(aberta, QLatin1String(janela)) << item;
    }
}

// The TEF selector's choice and instalment panels, and the two windows of the administrative
// TEF functions.
TEST_F(JanelasCabem, TheTefSelectorAndTheAdministrativeTefWindows)
{
    TLibFiscal lib(contexto(), QStringList{});
    aplicativo->TefHabilitado = aplicativo->TefVisaMaster = aplicativo->TefSitef = aplicativo->TefFormaChq = true;
    TfrmTEFSelect seletor(contexto(), lib);
    for (const char* painel : {"SELECIONA_BANDEIRA", "MERCADO_PAGO"}) {
        seletor.habilitaPainel(QLatin1String(painel));
        seletor.show();
        confere(seletor, QStringLiteral("frmTEFSelect_") + QLatin1String(painel), Lugar::Propria);
        seletor.hide();
    }
    for (QDialog* janela : {static_cast<QDialog*>(seletor.formSitef()), static_cast<QDialog*>(seletor.formTef())}) {
        ASSERT_NE(janela, nullptr);
        janela->show();
        confere(*janela, janela->objectName(), Lugar::Propria);
        janela->hide();
    }
    aplicativo->TefHabilitado = aplicativo->TefVisaMaster = aplicativo->TefSitef = aplicativo->TefFormaChq = false;
}

TEST_F(JanelasCabem, TheChequeRegisterAndTheCustomerAccountHistory)
{
    abrePrincipal();
    receber->dtmConectBanco(true);
    ajuste(QStringLiteral("chk4CaixaGeral"), QStringLiteral("SIM"));
    receber->INSERTCHEQUE(1, 1, 1, 1234, 10, 0, QStringLiteral("4455"), QStringLiteral("CLIENTE"), QString(), QStringLiteral("CLIENTE"),
                          QString(), QDate::currentDate(), QDate::currentDate().addDays(30), vk::Decimal::parse(QStringLiteral("1234.5")),
                          true, 0);
    // Paid titles late, on the day and early, and two coupons, so the pies have slices.
    for (const auto& [atraso, valor] : {std::pair{3, 40}, std::pair{0, 25}, std::pair{-2, 10}})
        receber->INSERTCONTAPAGA(1, 1, 1, 1, 0, 0, QStringLiteral("0"), QStringLiteral("T1"), QString(), QStringLiteral("CLIENTE"), QString(),
                                 QDate(2026, 1, 1), QDate(2026, 2, 1), QDate(2026, 2, 1).addDays(atraso), vk::Decimal(valor), vk::Decimal(valor),
                                 vk::Decimal(), vk::Decimal(valor), {}, {}, {}, {}, {}, QStringLiteral("CF"), QStringLiteral("1"),
                                 QStringLiteral("1"), QStringLiteral("1"), QString(), QString());
    ASSERT_TRUE(receber->dtmReceberCommit());
    sql(QStringLiteral("INSERT INTO CUPOM_FISCAL (NRO_CUPOM, NRO_CX, DATA_CUPOM, COD_CLI, VLR_PRO, SUB_TOT, FORMA_PAG) VALUES "
                       "(1, 1, '2026-02-01', 1, 60, 60, 'DINHEIRO')"));
    sql(QStringLiteral("INSERT INTO CUPOM_FISCAL (NRO_CUPOM, NRO_CX, DATA_CUPOM, COD_CLI, VLR_PRO, SUB_TOT, FORMA_PAG) VALUES "
                       "(2, 1, '2026-03-01', 1, 35.5, 35.5, 'VENDA A PRAZO')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    {
        TfrmReceberChequeDig_V2 f(contexto());
        dialogs.inspect([&](QDialog& d) {
            confere(d, QStringLiteral("frmReceberChequeDig_V2"), Lugar::SobrePrincipal, principal.get());
            f.btnIncluirClick();
            confere(d, QStringLiteral("frmReceberChequeDig_V2_edicao"), Lugar::SobrePrincipal, principal.get());
            f.btnCancelaClick();
        }).accept();
        principal->MostraFormFilho(f);
    }
    {
        TfrmReceberChequeDig_V2 f(contexto());
        f.Operacao = QStringLiteral("BAIXA_CHQ");
        dialogs.inspect([&](QDialog& d) {
            f.btnSelecionaChequeClick();
            f.btntodosGrupoClick();
            f.btnOkGrupoClick();
            confere(d, QStringLiteral("frmReceberChequeDig_V2_baixa"), Lugar::SobrePrincipal, principal.get());
            f.btnVoltarGrupoClick();
        }).accept();
        principal->MostraFormFilho(f);
    }
    {
        TfrmClientesContasJaPagas_V2 f(contexto());
        f.CodCliente = 1;
        f.lblCliente->setText(QStringLiteral("CLIENTE"));
        dialogs.inspect([&](QDialog& d) {
            for (int i = 0; i < f.paginas->count(); ++i) {
                f.paginas->setCurrentIndex(i);
                confere(d, QStringLiteral("frmClientesContasJaPagas_V2_%1").arg(i), Lugar::SobrePrincipal, principal.get());
            }
        }).accept();
        principal->MostraFormFilho(f);
    }
    {
        TfrmReceber_ItensVenda f(contexto());
        dialogs.inspect([&](QDialog& d) { confere(d, QStringLiteral("frmReceber_ItensVenda"), Lugar::SobrePrincipal, principal.get()); }).accept();
        principal->MostraFormFilho(f);
    }
    {
        // The counter's cheque list of a sale, with a row.
        TfrmReceberChequeDig_doCupom f(contexto());
        f.CodCliente = 1;
        f.NomeCliente = QStringLiteral("CLIENTE");
        f.tblCheque.AppendRecord({1, 1234, 10, QDate::currentDate().addDays(30), vk::Decimal::parse(QStringLiteral("1234.5")),
                                  QStringLiteral("4455"), QStringLiteral("CLIENTE")});
        f.show();
        confere(f, QStringLiteral("frmReceberChequeDig_doCupom"), Lugar::Propria);
    }
    const std::pair<const char*, const char*> itens[] = {
        {"LancamentodeCheques1", "frmReceberChequeDig_V2"}, {"CompensarCheques1", "frmReceberChequeDig_V2"}, {"RetornodeCheques1", "frmReceberChequeDig_V2"}};
    for (const auto& [item, janela] : itens) {
        QString aberta;
        dialogs.inspect([&](QDialog& d) { aberta = d.objectName(); }).accept();
        principal->executaItem(QLatin1String(item));
        EXPECT_EQ(aberta, QLatin1String(janela)) << item;
    }
}

TEST_F(JanelasCabem, TheSalesCounterWithASaleInProgress)
{
    abrePrincipal();
    sql(QStringLiteral("INSERT INTO CONFIG (NRO_HD, MOD_IMP_F, PORTA_COM) VALUES (:k, 3, 'COM1')"), {{"k", SerialDoVolume(QStringLiteral("C:\\"))}});
    sql(QStringLiteral("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN) VALUES (1, 'ANA PAULA')"));
    for (const char* chave : {"chkParcelas", "chkSegunda_forma_pag", "chkFrete", "chkcartao_fid", "chkLib_Lanc_Cx_Geral", "chkBaixaEst",
                              "chkPendente"})
        ajuste(QLatin1String(chave), QStringLiteral("SIM"));
    ajuste(QStringLiteral("chkPermiteDigCupom"), QStringLiteral("1"));
    const char* const produtos[][3] = {{"7891000100103", "ARROZ TIPO 1 5KG", "24.90"}, {"7891000200207", "FEIJAO CARIOCA 1KG", "8.49"},
                                       {"7891000300301", "OLEO DE SOJA 900ML", "7.35"}};
    int codigo = 0;
    for (const auto& p : produtos)
        sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, APE_CUP, VLR_VEN, PRO_ATIVO, UNI_MER, ICM_PROG, QTD_EST, "
                           "TEM_GRADE) VALUES (:c, :b, :n, :n, :v, 'T', 'UN', '01', 50, 'F')"),
            {{"c", ++codigo}, {"b", QLatin1String(p[0])}, {"n", QLatin1String(p[1])}, {"v", QString::fromLatin1(p[2]).toDouble()}});
    ASSERT_TRUE(aplicativo->dtmCommit());
    TLibFiscal front(contexto(), QStringList{});
    QStringList registro;
    std::map<QString, int> criados;
    vk::test::instalaGravadoras(front, registro, criados);
    LibFiscal = &front;
    vk::dispositivos::defineEsperaImpressora([](int) {});
    // The program holds no cash-book module of its own: the counter's item brings one for its life.
    caixaVKQ.reset();
    ASSERT_EQ(dtmCaixaVKQ, nullptr);
    // The business library follows the program's modules as the program's own does: one made
    // with the fixture's cash-book module would reach it freed.
    funcoes.reset();
    {
        Contexto emUso = contexto();
        emUso.caixa = nullptr;
        emUso.emUso = [] { return Contexto::doPrograma(); };
        funcoes = std::make_unique<TfrmFuncoesAplicativo>(emUso);
        frmFuncoesAplicativo = funcoes.get();
    }
    // The desk the sale posts to, open as the shop opens it each morning.
    sql(QStringLiteral("INSERT INTO MOVCAIXA (NRO_CAI, TIPO_CAIXA, DATA_AB, DATA_CAI, HORA_AB, OPERADOR, VLR_ABE, VLR_ENT, VLR_SAI) "
                       "VALUES (1, :t, CURRENT_DATE, CURRENT_DATE, '08:00', 'TESTE', 0, 0, 0)"),
        {{QStringLiteral("t"), funcoes->tipoCaixaDoLancamento(false)}});
    ASSERT_TRUE(aplicativo->dtmCommit());
    dialogs.inspect([&](QDialog& d) {
        auto& f = static_cast<TfrmFrenteBD&>(d);
        EXPECT_NE(dtmCaixaVKQ, nullptr);
        QCoreApplication::processEvents();
        if (f.PrimeiraAtivacao) f.FormActivate();
        f.edtVendedor->setCurrentIndex(f.edtVendedor->findData(1));
        for (const auto& p : produtos) {
            QTest::keyClicks(f.edtMercadorias, QLatin1String(p[0]));
            QTest::keyClick(f.edtMercadorias, Qt::Key_Return);
        }
        QTest::keyClicks(f.edtMercadorias, QStringLiteral("7891000200207"));
        EXPECT_EQ(f.memoSub->text(), QStringLiteral("40,74"));
        confere(d, QStringLiteral("frmFrenteBD_venda"), Lugar::Maximizada);
        // The payment panel over the items, with every optional field of the settings shown.
        f.edtMercadorias->clear();
        QTest::keyClick(f.edtMercadorias, Qt::Key_F4);
        EXPECT_TRUE(f.PanelFec->isVisible());
        EXPECT_EQ(f.lblTotal->text(), QStringLiteral("R$ 40,74"));
        f.edtVlrDes->clear();
        QTest::keyClicks(f.edtVlrDes, QStringLiteral("0,74"));
        QTest::keyClick(f.edtVlrDes, Qt::Key_Return);
        EXPECT_EQ(f.lblsub->text(), QStringLiteral("R$ 40,00"));
        f.edtVlrPago1->setFocus();
        f.edtVlrPago1->setText(QStringLiteral("50,00"));
        QTest::keyClick(f.edtVlrPago1, Qt::Key_Return);
        for (QWidget* w : {static_cast<QWidget*>(f.edtFrete), static_cast<QWidget*>(f.edtVlrPago2), static_cast<QWidget*>(f.edtcartao),
                           static_cast<QWidget*>(f.edtDataDig), static_cast<QWidget*>(f.edtNCupom), static_cast<QWidget*>(f.pnlCaixaGeral),
                           static_cast<QWidget*>(f.chkBaixarEstoque), static_cast<QWidget*>(f.chkPendenteEntrega)}) {
            EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
            EXPECT_TRUE(f.rect().contains(QRect(w->mapTo(&f, QPoint(0, 0)), w->size()))) << w->objectName().toStdString();
        }
        confere(d, QStringLiteral("frmFrenteBD_pagamento"), Lugar::Maximizada);
        // The instalments of a credit sale in the panel's place.
        f.comboForma->setCurrentIndex(5);
        f.edtVezes->setText(QStringLiteral("3"));
        f.edtPeriodo->setText(QStringLiteral("30"));
        f.edtEntrada->setText(QStringLiteral("10,00"));
        f.PanelCrediario->show();
        f.PanelCrediarioEnter();
        f.GeraParcela();
        EXPECT_EQ(f.tblParcelaTMP.RecordCount(), 3);
        EXPECT_TRUE(f.dbgParcelas->isVisible());
        confere(d, QStringLiteral("frmFrenteBD_parcelas"), Lugar::Maximizada);
        f.btnRet2Click();
        EXPECT_TRUE(f.edtCod->isVisible());
        // Leaves without the closing's own warning: no window may open inside this answer.
        f.CupomAberto = false;
        f.TotalVenda = vk::Decimal();
    }).accept();
    const AcaoMenu* frente = acaoMenu(QStringLiteral("PDV1"));
    ASSERT_TRUE(frente);
    (*frente)();
    EXPECT_EQ(dtmCaixaVKQ, nullptr);
    vk::dispositivos::defineEsperaImpressora({});
    LibFiscal = nullptr;

    TfrmConfig estacao(contexto(), QStringLiteral("FRENTE2"));
    estacao.show();
    confere(estacao, QStringLiteral("frmConfig"), Lugar::Propria);

    // The card data typed at the close of an NFC-e paid on a card machine.
    sql(QStringLiteral("INSERT INTO MER_BAND_CRT (COD_BAND, CNPJ_BAND, DESC_BAND, DESC_COMBO, COD_ID) "
                       "VALUES (2, '01.027.058/0001-91', 'MASTERCARD', 'MASTERCARD - REDE CREDITO E DEBITO', 1)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    TFrm_pdv_ler_dados_cartao cartao(contexto());
    cartao.show();
    cartao.edtcombo->setCurrentIndex(0);
    cartao.edtAutorizacao->setText(QStringLiteral("123456"));
    confere(cartao, QStringLiteral("Frm_pdv_ler_dados_cartao"), Lugar::Propria);
}

// "Emitir nota fiscal": the invoice list over the main window with a stored invoice, and from it
// the entry form: its header page with every optional line the settings offer, its items page
// with two items typed, the batch and vehicle dialogs of an item, the closing page's tabs, and
// the ICMS-credit invoice with its item dialog.
TEST_F(JanelasCabem, TheSalesInvoiceEntryHeaderAndItems)
{
    for (const char* chave : {"chkDifer_de_icms", "chkNfeRendimento", "chkMostrarPedido", "chkCtrl_x_Estoque", "chk_ler_ind_BC_icms",
                              "chkLerFCP", "chkLoteCompra"})
        ajuste(QLatin1String(chave), QStringLiteral("SIM"));
    abrePrincipal();
    sql(QStringLiteral("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA) VALUES (1, 'VENDA DE MERCADORIA ADQUIRIDA OU RECEBIDA DE TERC.', '5.102', 'T')"));
    sql(QStringLiteral("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN, COM_VEN) VALUES (1, 'ANA PAULA', 2.5)"));
    sql(QStringLiteral("INSERT INTO TRIBUTOS_ICM (COD_TRIB, CST, ICMS_V, ICMS_V_FE, ICMS_ST, MVA, BASE_ICMS) VALUES (1, '0102', 17, 12, 0, 0, 100)"));
    const char* const produtos[][3] = {{"7891000100103", "ARROZ TIPO 1 5KG", "24.90"}, {"7891000200207", "FEIJAO CARIOCA 1KG", "17.50"}};
    int codigo = 0;
    for (const auto& p : produtos)
        sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, VLR_VEN, PRO_ATIVO, UNI_MER, QTD_EST, TEM_GRADE, COD_TRI_ICM) "
                           "VALUES (:c, :b, :n, :v, 'T', 'UN', 50, 'F', 1)"),
            {{"c", ++codigo}, {"b", QLatin1String(p[0])}, {"n", QLatin1String(p[1])}, {"v", QString::fromLatin1(p[2]).toDouble()}});
    ASSERT_TRUE(aplicativo->dtmCommit());
    receber->dtmConectBanco(true);
    rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, UF, TIPOCLI, IE, CNPJ, DESCONTO) "
                       "VALUES (7, 'MERCADO CENTRAL DE ABASTECIMENTO LTDA', 'A', 'RS', 'J', '0960012345', '12.345.678/0001-90', 0)"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    sql(QStringLiteral("INSERT INTO LOTES_COMPRA (COD_MER, NRO_LOTE, QTD_LOTE, QTD_DISP, DATA_FAB, DATA_VAL, TIPO_OPE, TP_PROD, ID_COD) "
                       "VALUES (2, 'L2026-114', 50, 50, '2026-10-01', '2027-10-01', 'C', '2', 1)"));
    sql(QStringLiteral("INSERT INTO NOTA_FISCAL (NRO_VEN, INTEGRADOR, COD_CLI, NRO_NOTA, SERIE_NFE, DATA_EMI, DATA_SAI, NOTA_IMP, NROTITULO, "
                       "IND_FINAL, CFOP_NAT, COD_NAT, VLR_PRO, VLR_TOTAL, BASE_ICMS, VLR_ICMS, GRAVA_ESTOQUE, FINALIDADE_NFE, TIPO_NOTA) "
                       "VALUES (1, 36000, 7, 1234, 1, '2026-12-01', '2026-12-01', 'F', 'VENDA A PRAZO', 'Consumo', '5.102', 1, 84.80, 84.80, "
                       "84.80, 14.42, 'T', 1, 'S')"));
    sql(QStringLiteral("INSERT INTO OBSCORPONOTA (NRO_VEN, NRO_NOTA, COD_CLI, NOM_CLI, OBS_GERAL) "
                       "VALUES (1, 1, 7, 'MERCADO CENTRAL DE ABASTECIMENTO LTDA', 'ENTREGAR NA DOCA 3')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    dialogs.inspect([&](QDialog& l) {
        auto& lista = static_cast<TfrmVendasBDv40_v2&>(l);
        EXPECT_EQ(lista.qryNotaFiscal().RecordCount(), 1);
        confere(l, QStringLiteral("frmVendasBDv40_v2"), Lugar::SobrePrincipal, principal.get());
        lista.PageFechamento->setCurrentIndex(3);
        confere(l, QStringLiteral("frmVendasBDv40_v2_imposto"), Lugar::SobrePrincipal, principal.get());
        lista.PageFechamento->setCurrentIndex(0);
        {
            // The pending invoices' choice, laid over the list.
            TfrmVendasBDv40_v2_NotasPendentes pendentes(contexto(), &lista);
            pendentes.setGeometry(QRect(lista.mapToGlobal(QPoint(0, 0)), lista.size()));
            pendentes.show();
            EXPECT_EQ(pendentes.marcadas(), 1);
            confere(pendentes, QStringLiteral("frmVendasBDv40_v2_NotasPendentes"), Lugar::SobrePrincipal, principal.get());
            pendentes.done(2);
        }
        {
            // The auxiliary documents, laid over the list, the promissory note's amount shown.
            TfrmVendasBDv40_doc_auxiliar aux(contexto(), {1, 36000, 7}, &lista);
            aux.setGeometry(QRect(lista.mapToGlobal(QPoint(0, 0)), lista.size()));
            aux.show();
            aux.rdProm->setChecked(true);
            aux.rdPromClick();
            EXPECT_EQ(aux.edtValor->text(), QStringLiteral("84,80"));
            confere(aux, QStringLiteral("frmVendasBDv40_doc_auxiliar"), Lugar::SobrePrincipal, principal.get());
            aux.done(1);
        }
        lista.NotaFiscal1Click();
        lista.NotafiscalCrditoICMS1Click();
    }).respond([](QDialog& d) { return d.result(); });
    dialogs.inspect([&](QDialog& d) {
        auto& f = static_cast<TfrmVendasDigBDv40&>(d);
        f.btnIncluirClick();
        f.edtNat->setCurrentIndex(f.edtNat->findData(1));
        f.edtNatExit();
        f.edtCliente->setCurrentIndex(f.edtCliente->findData(7));
        f.edtClienteExit();
        f.edtVendedor->setCurrentIndex(f.edtVendedor->findData(1));
        f.edtVendedorExit();
        f.edtEmpresa->setCurrentIndex(1);
        EXPECT_EQ(f.edtComissao->text(), QStringLiteral("2,50"));
        for (QWidget* w : {static_cast<QWidget*>(f.chkDiferimento), static_cast<QWidget*>(f.chkRendimento), static_cast<QWidget*>(f.edtPedido),
                           static_cast<QWidget*>(f.edtEmpresa), static_cast<QWidget*>(f.edtIndiceBcIcms), static_cast<QWidget*>(f.edtResponsavel),
                           static_cast<QWidget*>(f.btnItens)}) {
            EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
            EXPECT_TRUE(f.rect().contains(QRect(w->mapTo(&f, QPoint(0, 0)), w->size()))) << w->objectName().toStdString();
        }
        {
            // The nature's whole name (its 50 letters) in the header's box.
            QStyleOptionComboBox o;
            o.initFrom(f.edtNat);
            const QRect campo = f.edtNat->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, f.edtNat);
            EXPECT_EQ(f.edtNat->currentText(), QStringLiteral("VENDA DE MERCADORIA ADQUIRIDA OU RECEBIDA DE TERC."));
            EXPECT_GE(campo.width(), f.edtNat->fontMetrics().horizontalAdvance(f.edtNat->currentText()));
            EXPECT_EQ(f.edtNat->toolTip(), f.edtNat->currentText());
        }
        confere(d, QStringLiteral("frmVendasDigBDv40_cabecalho"), Lugar::SobrePrincipal, principal.get());
        f.btnItensClick();
        EXPECT_EQ(f.pgcNota->currentWidget(), f.tabItens);
        for (int c : {1, 2}) {
            f.ADDItem();
            f.escolheProduto(c);
            f.edtQtdEnter();
            f.edtQtd->setText(QStringLiteral("2"));
            EXPECT_TRUE(f.edtQtdExit());
            // The second item's batch and vehicle dialogs.
            if (c == 2) {
                f.chkLotes->click();
                f.chkVeiculo->click();
            }
            f.edtSubTotEnter();
            f.edtIpiExit();
        }
        f.btnCancelarItemClick();
        f.tblItens.Last();
        EXPECT_EQ(f.edtSubTot->text(), QStringLiteral("35,00"));
        EXPECT_EQ(f.edtVlrUni->text(), QStringLiteral("17,50"));
        // The item's nature is cut by its box: the tooltip tells it whole.
        EXPECT_EQ(f.edtCfopItem->currentText(), QStringLiteral("5.102 - VENDA DE MERCADORIA ADQUIRIDA OU RECEBIDA DE TERC."));
        EXPECT_EQ(f.edtCfopItem->toolTip(), f.edtCfopItem->currentText());
        confere(d, QStringLiteral("frmVendasDigBDv40_itens"), Lugar::SobrePrincipal, principal.get());
        // The closing page: the payment tab with three instalments, then the cheques.
        f.btnTotaisClick();
        EXPECT_EQ(f.pgcNota->currentWidget(), f.tabFechamento);
        f.pgcFechamento->setCurrentIndex(4);
        f.rdAPrazo->click();
        f.edtParcelas->setText(QStringLiteral("3"));
        f.edtPeriodicidade->setText(QStringLiteral("30"));
        f.btnGerarParcelasClick();
        EXPECT_EQ(f.tblParcelas.RecordCount(), 3);
        EXPECT_TRUE(f.btnConfirmar->isEnabled());
        EXPECT_TRUE(f.rect().contains(QRect(f.btnConfirmar->mapTo(&f, QPoint(0, 0)), f.btnConfirmar->size())));
        EXPECT_TRUE(f.lblTotais->text().contains(QStringLiteral("84,80"))) << f.lblTotais->text().toStdString();
        confere(d, QStringLiteral("frmVendasDigBDv40_fechamento"), Lugar::SobrePrincipal, principal.get());
        f.rdChequePre->click();
        f.btnMaisChequeClick();
        EXPECT_EQ(f.tblCheques.FieldByName(QStringLiteral("Emitente")).AsString(), QStringLiteral("MERCADO CENTRAL DE ABASTECIMENTO LTDA"));
        confere(d, QStringLiteral("frmVendasDigBDv40_cheques"), Lugar::SobrePrincipal, principal.get());
        f.pgcFechamento->setCurrentIndex(1);
        f.edtTransporte.value(QStringLiteral("NOME_TRA"))->setText(QStringLiteral("TRANSPORTES RAPIDO SUL LTDA"));
        confere(d, QStringLiteral("frmVendasDigBDv40_transporte"), Lugar::SobrePrincipal, principal.get());
        f.pgcFechamento->setCurrentIndex(2);
        f.memoObs->setPlainText(QStringLiteral("MERCADORIA ENTREGUE NA DOCA 3\nCONFERIDA POR ANA PAULA"));
        confere(d, QStringLiteral("frmVendasDigBDv40_observacoes"), Lugar::SobrePrincipal, principal.get());
        f.pgcFechamento->setCurrentIndex(3);
        f.cbTipoReferencia->setCurrentIndex(1);
        EXPECT_TRUE(f.grdReferencias->appendRow());
        f.tblRef.FieldByName(QStringLiteral("chave_Ref")).setValue(QStringLiteral("43261200000000000001555500100000012310000017"));
        EXPECT_TRUE(f.grdReferencias->postRow());
        confere(d, QStringLiteral("frmVendasDigBDv40_referencias"), Lugar::SobrePrincipal, principal.get());
        f.pgcFechamento->setCurrentIndex(4);
        f.rdOutro->click(); // "Parcelas ja armazenadas pelo sistema": the source documents' instalments
        confere(d, QStringLiteral("frmVendasDigBDv40_outras"), Lugar::SobrePrincipal, principal.get());
        // Leaves without the discard question: no window may open inside this answer.
        f.btnCancelarNotaClick();
    }).respond([](QDialog& d) { return d.result(); });
    dialogs.inspect([&](QDialog& d) {
        auto& o = static_cast<TfrmVendasDigObsBd&>(d);
        EXPECT_EQ(o.tblDados.rowCount(), 1);
        confere(d, QStringLiteral("frmVendasDigObsBd_lotes"), Lugar::Propria);
        o.btnConfirmarClick();
    }).respond([](QDialog& d) { return d.result(); });
    dialogs.inspect([&](QDialog& d) {
        confere(d, QStringLiteral("frmVendasDigObsBd_veiculo"), Lugar::Propria);
        d.reject();
    }).respond([](QDialog& d) { return d.result(); });
    dialogs.inspect([&](QDialog& d) {
        auto& i = static_cast<TfrmDig_Item&>(d);
        i.escolheProduto(1);
        i.edtQtd->setText(QStringLiteral("1"));
        i.edtVlrUni->setText(QStringLiteral("17,50"));
        i.edtSubTotEnter();
        i.edtPIcms->setText(QStringLiteral("17"));
        i.edtBaseIcms->setText(QStringLiteral("17,50"));
        i.edtVlrIcms->setText(QStringLiteral("2,98"));
        EXPECT_EQ(i.edtSubTot->text(), QStringLiteral("17,50"));
        confere(d, QStringLiteral("frmDig_Item"), Lugar::Propria);
        i.btnConfirma->click();
    }).respond([](QDialog& d) { return d.result(); });
    dialogs.inspect([&](QDialog& d) {
        auto& f = static_cast<TfrmVendasDigBDv40&>(d);
        EXPECT_EQ(f.tblItens.RecordCount(), 1);
        f.edtNat->setCurrentIndex(f.edtNat->findData(1));
        f.edtNatExit();
        f.edtCliente->setCurrentIndex(f.edtCliente->findData(7));
        f.edtClienteExit();
        f.edtVendedor->setCurrentIndex(f.edtVendedor->findData(1));
        f.edtVendedorExit();
        f.edtEmpresa->setCurrentIndex(1);
        f.btnItensClick();
        EXPECT_EQ(f.pgcNota->currentWidget(), f.tabFechamento);
        f.pgcFechamento->setCurrentIndex(4);
        EXPECT_TRUE(f.lblTotais->text().contains(QStringLiteral("17,50"))) << f.lblTotais->text().toStdString();
        confere(d, QStringLiteral("frmVendasDigBDv40_credito_icms"), Lugar::SobrePrincipal, principal.get());
        f.btnCancelarNotaClick();
    }).respond([](QDialog& d) { return d.result(); });
    const AcaoMenu* nota = acaoMenu(QStringLiteral("NotaFiscal2"));
    ASSERT_TRUE(nota);
    (*nota)();
}

TEST_F(JanelasCabem, TheCashDeskWindows)
{
    abrePrincipal();
    sql(QStringLiteral("INSERT INTO MOVCAIXA (NRO_CAI, TIPO_CAIXA, DATA_CAI, DATA_AB, OPERADOR, VLR_ABE, VLR_ENT, VLR_SAI, VLR_FEC) "
                       "VALUES (1, 'A', CURRENT_DATE, CURRENT_DATE, 'ANA', 100, 0, 0, 100)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    const Contexto ctx = contexto();
    TfrmAberturaCx abertura(ctx, principal.get());
    abertura.show();
    confere(abertura, QStringLiteral("frmAberturaCx"), Lugar::Propria);
    TfrmLancamentosCx lancamentos(ctx, principal.get());
    lancamentos.show();
    confere(lancamentos, QStringLiteral("frmLancamentosCx"), Lugar::Propria);
    TfrmFechamentoCx fechamento(ctx, principal.get());
    fechamento.show();
    confere(fechamento, QStringLiteral("frmFechamentoCx"), Lugar::Propria);
    fechamento.btnEditarClick();
    confere(fechamento, QStringLiteral("frmFechamentoCx_fechamento"), Lugar::Propria);
    fechamento.btnCancelarClick();
    TMrgMovCaixa movimento(ctx, principal.get());
    movimento.show();
    confere(movimento, QStringLiteral("MrgMovCaixa"), Lugar::Propria);
    TfrmRecibosCx_V2 recibos(ctx, principal.get());
    recibos.show();
    confere(recibos, QStringLiteral("frmRecibosCx_V2"), Lugar::Propria);
    TMrgRelatoriosFiscais relatorios(ctx, principal.get());
    relatorios.show();
    confere(relatorios, QStringLiteral("MrgRelatoriosFiscais"), Lugar::Propria);
}

// The payables: the title entry with its parcels, the payment form in payment mode (with the
// desk chooser of two open desks) and in maintenance mode with its change panel, and the
// re-generation; the three menu items open them.
TEST_F(JanelasCabem, ThePayablesWindows)
{
    abrePrincipal();
    ajuste(QStringLiteral("chk4CaixaGeral"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("chkBaixaDiretoCP"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("chkQualCX"), QStringLiteral("SIM"));
    sql(QStringLiteral("INSERT INTO CAD_CONTAS_PAGAR (COD_CAD, NOME_CAD, ORIG_CAD, CNPJ_CPF, ATIVO) VALUES "
                       "(1, 'DISTRIBUIDORA DE MATERIAIS SANTA LUZIA LTDA', 'FORNECEDOR', '11.222.333/0001-81', 'T')"));
    for (int d = 1; d <= 2; ++d)
        sql(QStringLiteral("INSERT INTO MOVCAIXA (NRO_CAI, TIPO_CAIXA, DATA_CAI, DATA_AB, OPERADOR, VLR_ABE, VLR_ENT, VLR_SAI, VLR_FEC) "
                           "VALUES (:n, 'A', CURRENT_DATE, CURRENT_DATE, :o, 0, 0, 0, 0)"),
            {{QStringLiteral("n"), d}, {QStringLiteral("o"), d == 1 ? QStringLiteral("ANA") : QStringLiteral("BETO")}});
    ASSERT_TRUE(aplicativo->dtmCommit());
    vk::pagar::Titulo t;
    t.beneficiario = vk::pagar::leBeneficiario(*aplicativo, 1);
    t.numero = QStringLiteral("NF-123456");
    t.valor = vk::Decimal::parse(QStringLiteral("12345.67"));
    t.emissao = QDate::currentDate().addDays(-40);
    t.totalParcelas = 3;
    t.taxaDia = vk::Decimal::parse(QStringLiteral("0.1"));
    t.obs = QStringLiteral("MATERIAL DA OBRA DA RUA DAS FLORES");
    vk::pagar::Geracao g{t.valor, 3, 30, t.taxaDia, t.emissao.addDays(30), false};
    t.parcelas = vk::pagar::geraParcelas(g);
    ASSERT_TRUE(vk::pagar::gravaTitulo(contexto(), *funcoes, t, false, {}, QString(), 0));
    {
        TfrmPagarGerarTitulos f(contexto());
        dialogs.inspect([&](QDialog& d) {
            f.btnIncluirClick();
            f.edtCadastro->setCurrentIndex(0);
            f.edtCadastroClick();
            f.edtTit->setText(QStringLiteral("NF-654321"));
            f.edtVTit->setText(QStringLiteral("1.234,56"));
            f.edtPar->setText(QStringLiteral("6"));
            f.GeraParcelasClick();
            confere(d, QStringLiteral("frmPagarGerarTitulos"), Lugar::SobrePrincipal, principal.get());
        }).accept();
        principal->MostraFormFilho(f);
    }
    {
        TfrmPagarReceberContas f(contexto(), false);
        dialogs.inspect([&](QDialog& d) {
            f.edtCadastro->setCurrentIndex(0);
            f.edtCadastroClick();
            f.jnCap->click();
            EXPECT_TRUE(f.Pancx->isVisible());
            confere(d, QStringLiteral("frmPagarReceberContas"), Lugar::SobrePrincipal, principal.get());
        }).accept();
        principal->MostraFormFilho(f);
    }
    {
        TfrmPagarReceberContas f(contexto(), true);
        dialogs.inspect([&](QDialog& d) {
            f.edtCadastro->setCurrentIndex(0);
            f.edtCadastroClick();
            f.btnAlteraParcelaClick();
            confere(d, QStringLiteral("frmPagarReceberContas_estorno"), Lugar::SobrePrincipal, principal.get());
        }).accept();
        principal->MostraFormFilho(f);
    }
    {
        TfrmPagarGerarTitulosAlteracao f(contexto(), principal.get());
        ASSERT_TRUE(f.carregaTitulo(1, QStringLiteral("NF-123456")));
        f.show();
        confere(f, QStringLiteral("frmPagarGerarTitulosAlteracao"), Lugar::Propria);
    }
    const std::pair<const char*, const char*> itens[] = {
        {"LanarContas1", "frmPagarGerarTitulos"}, {"EfetuarPagamentos1", "frmPagarReceberContas"}, {"OutrasDespesas1", "frmPagarReceberContas"}};
    for (const auto& [item, janela] : itens) {
        QString aberta;
        dialogs.inspect([&](QDialog& d) { aberta = d.objectName(); }).accept();
        principal->executaItem(QLatin1String(item));
        EXPECT_EQ(aberta, QLatin1String(janela)) << item;
    }
}

// The payment reversal (desk chooser shown), the supplier credits on both pages and the
// grouping of parcels, over the main window, and their menu items.
TEST_F(JanelasCabem, ThePaymentReversalTheSupplierCreditsAndTheGrouping)
{
    abrePrincipal();
    ajuste(QStringLiteral("chkQualCX"), QStringLiteral("SIM"));
    sql(QStringLiteral("INSERT INTO CAD_CONTAS_PAGAR (COD_CAD, NOME_CAD, ORIG_CAD, CNPJ_CPF, ATIVO) VALUES "
                       "(1, 'DISTRIBUIDORA DE MATERIAIS SANTA LUZIA LTDA', 'FORNECEDOR', '11.222.333/0001-81', 'T')"));
    for (int d = 1; d <= 2; ++d)
        sql(QStringLiteral("INSERT INTO MOVCAIXA (NRO_CAI, TIPO_CAIXA, DATA_CAI, DATA_AB, OPERADOR, VLR_ABE, VLR_ENT, VLR_SAI, VLR_FEC) "
                           "VALUES (:n, 'A', CURRENT_DATE, CURRENT_DATE, :o, 0, 0, 0, 0)"),
            {{QStringLiteral("n"), d}, {QStringLiteral("o"), d == 1 ? QStringLiteral("ANA") : QStringLiteral("BETO")}});
    for (int c = 1; c <= 3; ++c)
        sql(QStringLiteral("INSERT INTO CREDITO_FORNECEDOR (COD_CRE, COD_FOR, DATA_EMI, VLR_CRE, VLR_ORIGINAL, OBS_CRE) "
                           "VALUES (:c, 1, CURRENT_DATE, :v, :v, 'DEVOLUCAO DE MERCADORIA AVARIADA NA ENTREGA')"),
            {{QStringLiteral("c"), c}, {QStringLiteral("v"), QVariant::fromValue(vk::Decimal::parse(QStringLiteral("1234.5")) * vk::Decimal(c))}});
    ASSERT_TRUE(aplicativo->dtmCommit());
    vk::pagar::Titulo t;
    t.beneficiario = vk::pagar::leBeneficiario(*aplicativo, 1);
    t.numero = QStringLiteral("NF-123456");
    t.valor = vk::Decimal::parse(QStringLiteral("12345.67"));
    t.emissao = QDate::currentDate().addDays(-40);
    t.totalParcelas = 3;
    t.obs = QStringLiteral("MATERIAL DA OBRA DA RUA DAS FLORES");
    vk::pagar::Geracao g{t.valor, 3, 30, t.taxaDia, t.emissao.addDays(30), false};
    t.parcelas = vk::pagar::geraParcelas(g);
    ASSERT_TRUE(vk::pagar::gravaTitulo(contexto(), *funcoes, t, true, {}, QString(), 0));
    {
        TfrmPagarEstornoPag f(contexto());
        dialogs.inspect([&](QDialog& d) {
            f.edtCliente->setCurrentIndex(0);
            f.edtClienteClick();
            EXPECT_TRUE(f.Pancx->isVisible());
            EXPECT_EQ(f.tblContasPagas.RecordCount(), 3);
            confere(d, QStringLiteral("frmPagarEstornoPag"), Lugar::SobrePrincipal, principal.get());
        }).accept();
        principal->MostraFormFilho(f);
    }
    {
        TfrmCreditosFor f(contexto());
        dialogs.inspect([&](QDialog& d) {
            confere(d, QStringLiteral("frmCreditosFor"), Lugar::SobrePrincipal, principal.get());
            f.PageControl1->setCurrentIndex(1);
            EXPECT_EQ(f.tblCreditos.RecordCount(), 3);
            confere(d, QStringLiteral("frmCreditosFor_baixa"), Lugar::SobrePrincipal, principal.get());
        }).accept();
        principal->MostraFormFilho(f);
    }
    {
        // The grouping with two titles' parcels marked and their interest computed.
        vk::pagar::Titulo t2 = t;
        t2.numero = QStringLiteral("NF-654321");
        ASSERT_TRUE(vk::pagar::gravaTitulo(contexto(), *funcoes, t2, false, {}, QString(), 0));
        TfrmPagarAgruparContas f(contexto());
        dialogs.inspect([&](QDialog& d) {
            f.edtCadastro->setCurrentIndex(0);
            f.edtCadastroClick();
            EXPECT_EQ(f.tblContasPagar.RecordCount(), 3);
            f.MarcaTodosClick();
            f.edtJuro2->setText(QStringLiteral("0,3333"));
            f.edtDataVenc->setDate(QDate::currentDate().addDays(90));
            f.caljurosClick();
            confere(d, QStringLiteral("frmPagarAgruparContas"), Lugar::SobrePrincipal, principal.get());
        }).accept();
        principal->MostraFormFilho(f);
    }
    const std::pair<const char*, const char*> itens[] = {{"EstornarPagamentos1", "frmPagarEstornoPag"},
                                                         {"Lanarcrditosafornecedores1", "frmCreditosFor"},
                                                         {"AgruparContas1", "frmPagarAgruparContas"}};
    for (const auto& [item, janela] : itens) {
        QString aberta;
        dialogs.inspect([&](QDialog& d) { aberta = d.objectName(); }).accept();
        principal->executaItem(QLatin1String(item));
        EXPECT_EQ(aberta, QLatin1String(janela)) << item;
    }
}

// The purchase note form over the main window, on each of its three tabs with an item typed,
// and the item dialog laid over it as the form lays it.
TEST_F(JanelasCabem, ThePurchaseNoteFormOnEachTabAndItsItemDialog)
{
    abrePrincipal();
    configGeral->Grava_Valor_ReferenciaMemo(QStringLiteral("MEMOCSTRN2"), QStringLiteral("0=Nacional\r\n00=Tributada integralmente\r\n20=Com reducao de base de calculo"));
    configGeral->Grava_Valor_ReferenciaMemo(QStringLiteral("memoCfop"), QStringLiteral("1102|Compra para comercializacao|"));
    sql(QStringLiteral("INSERT INTO FORNECEDORES (CODIGO, NOME, CNPJ, TIPO, UF_CIDADE, ATIVO) VALUES "
                       "(1, 'DISTRIBUIDORA DE ALIMENTOS SUL LTDA', '11.222.333/0001-81', 'J', 'RS', 'T')"));
    sql(QStringLiteral("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA) VALUES (10, 'COMPRA PARA COMERCIALIZACAO', '1.102', 'T')"));
    sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, UNI_MER, PRO_ATIVO, CUSTO_OPE, COD_TRI_ICM) VALUES "
                       "(501, '7891000100103', 'ARROZ TIPO 1 5KG', 'FD', 'T', 21.5, 5)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    // The company with its CNPJ and the chart account of the parcels shown too.
    ajuste(QStringLiteral("chkCtrl_x_Estoque"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("chk4CaixaGeral"), QStringLiteral("SIM"));
    TfrmCompras_V2_Lancar form(contexto());
    QRect lugar;
    dialogs.inspect([&](QDialog& d) {
        form.btnIncluirClick();
        form.edtFornec->setCurrentIndex(form.edtFornec->findData(1));
        form.edtFornecExit();
        form.edtNota->setText(QStringLiteral("4567"));
        form.edtSerie->setText(QStringLiteral("1"));
        form.edtNat->setCurrentIndex(form.edtNat->findData(10));
        form.edtVlrProdutos->setText(QStringLiteral("1.234,50"));
        vk::compras::NotaCompra n = form.nota();
        vk::compras::ItemCompra i;
        i.nroItem = 1;
        i.codMer = 501;
        i.nomeMerca = QStringLiteral("ARROZ TIPO 1 5KG");
        i.uniMer = QStringLiteral("FD");
        i.qtdMer = i.qtdTotal = i.multi = 1;
        i.vlrUni = i.subTot = vk::Decimal::parse(QStringLiteral("1234.50"));
        i.cstItem = QStringLiteral("000");
        i.pIcms = 17;
        i.vlrIcms = vk::Decimal::parse(QStringLiteral("209.87"));
        i.cfop = QStringLiteral("1.102");
        i.cfopCod = 10;
        n.itens = {i};
        form.carregaNota(n);
        confere(d, QStringLiteral("frmCompras_V2_Lancar_cabecalho"), Lugar::SobrePrincipal, principal.get());
        form.Page->setCurrentWidget(form.tabItens);
        EXPECT_EQ(form.Page->currentWidget(), form.tabItens);
        confere(d, QStringLiteral("frmCompras_V2_Lancar_itens"), Lugar::SobrePrincipal, principal.get());
        // The lot and serial panels over the item list.
        form.ControlaLotes = form.ControlaSerial = true;
        form.dbgItensCompra->setCurrentRecordRow(0);
        form.abreLotes();
        form.edtLote->setText(QStringLiteral("LOTE-2026-001"));
        form.edtQtdLot->setText(QStringLiteral("1"));
        form.edtVal->setText(QStringLiteral("31/12/2027"));
        form.btnIncluirLoteClick();
        EXPECT_EQ(form.nota().lotes.size(), 1);
        confere(d, QStringLiteral("frmCompras_V2_Lancar_lotes"), Lugar::SobrePrincipal, principal.get());
        EXPECT_TRUE(form.btnconfirmaLotesClick());
        form.abreSeriais();
        form.edtserialNumber->setText(QStringLiteral("SN-000123456789"));
        form.edtserialNumberExit();
        confere(d, QStringLiteral("frmCompras_V2_Lancar_seriais"), Lugar::SobrePrincipal, principal.get());
        form.btnConfirmaSerialClick();
        form.Page->setCurrentWidget(form.tabFechamento);
        EXPECT_EQ(form.Page->currentWidget(), form.tabFechamento);
        EXPECT_EQ(form.edtValorProdutos->text(), QStringLiteral("1.234,50"));
        confere(d, QStringLiteral("frmCompras_V2_Lancar_fechamento"), Lugar::SobrePrincipal, principal.get());
        // The payable parcels of the closing tab.
        form.edtVlrTotalNota->setText(QStringLiteral("1.234,50"));
        form.chkParcelas->setChecked(true);
        form.edtPar->setText(QStringLiteral("3"));
        form.edtPer->setText(QStringLiteral("30"));
        form.btnGerarParcelaClick();
        EXPECT_EQ(form.parcelas().size(), 3);
        confere(d, QStringLiteral("frmCompras_V2_Lancar_parcelas"), Lugar::SobrePrincipal, principal.get());
        lugar = d.geometry();
        // The sale-price review after the store, in its review and print stages.
        auto dec = [](const char* t) { return vk::Decimal::parse(QLatin1String(t)); };
        vk::compras::LinhaAtualizacao r;
        r.codMer = 501;
        r.nomMer = QStringLiteral("ARROZ TIPO 1 5KG");
        r.codBar = QStringLiteral("7891000100103");
        r.quantidade = dec("12");
        r.qtdEst = dec("1234.5");
        r.vlrCom = dec("1234.5");
        r.vlrComA = dec("1298.725");
        r.vlrCustoMed = dec("1187.333");
        r.preco = r.precoAnt = r.precoOld = {dec("1599.9"), dec("1650"), dec("1499.9")};
        r.lucro = r.lucroAnt = {dec("29.6"), dec("33.66"), dec("21.5")};
        r.sugerido = {dec("1688.34"), dec("1733.56"), dec("1577.84")};
        r.vlrComAlt = QStringLiteral("Compra diferente da ultima");
        r.tributosAtual = QStringLiteral("PC= 01 - CFOP= 5.102 / Cst NfcE= 000 a 17% / Cst Nfe= 000 a 17%");
        vk::compras::LinhaAtualizacao r2 = r;
        r2.nomMer = QStringLiteral("ARROZ TIPO 1 5KG - 10 UNIDADES");
        r2.vlrComAlt.clear();
        form.mostraRevisao({r, r2});
        EXPECT_TRUE(form.pnlAtualizacao->isVisible());
        confere(d, QStringLiteral("frmCompras_V2_Lancar_revisao"), Lugar::SobrePrincipal, principal.get());
        form.pnlAtualizacao->estagioImpressao();
        EXPECT_TRUE(form.pnlAtualizacao->btnEtiqueta->isVisible());
        confere(d, QStringLiteral("frmCompras_V2_Lancar_revisao_impressao"), Lugar::SobrePrincipal, principal.get());
    }).accept();
    principal->MostraFormFilho(form);

    TFrmCompras_V2_Lancar_Item item(contexto(), &form);
    item.CodFornecedor = 1;
    item.MostraPisCofins = true;
    vk::compras::ItemCompra novo;
    novo.cfop = QStringLiteral("1.102");
    novo.cfopCod = 10;
    item.LoadDadosDoItem(true, novo);
    uteis->ConfigFormVorlenModal(&item, lugar.y(), lugar.x(), lugar.height(), lugar.width(), QStringLiteral("formFilho"));
    dialogs.inspect([&](QDialog& d) {
        item.edtCodRed->setText(QStringLiteral("501"));
        item.edtCodRedExit();
        confere(d, QStringLiteral("FrmCompras_V2_Lancar_Item"), Lugar::SobrePrincipal, principal.get());
    }).reject();
    vk::ui::execModal(item);
}

// The purchase note list over the main window, on each of its four tabs with a stored note.
TEST_F(JanelasCabem, ThePurchaseNoteListOnEachTab)
{
    abrePrincipal();
    sql(QStringLiteral("INSERT INTO FORNECEDORES (CODIGO, NOME, CNPJ, IE, TIPO, UF_CIDADE, ATIVO) VALUES "
                       "(1, 'DISTRIBUIDORA DE ALIMENTOS SUL LTDA', '11.222.333/0001-81', '0960012345', 'J', 'RS', 'T')"));
    sql(QStringLiteral("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA) VALUES (10, 'COMPRA PARA COMERCIALIZACAO', '1.102', 'T')"));
    sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, UNI_MER, PRO_ATIVO) VALUES "
                       "(501, '7891000100103', 'ARROZ TIPO 1 5KG', 'FD', 'T')"));
    sql(QStringLiteral("INSERT INTO COMPRAS (COD_FOR, NRO_NOT, SERIE, INTEGRADOR, COD_NAT, DATA_EMI, DATA_ENT, CHAVE_NFE, E_NFE, VLR_PRO, "
                       "VLR_TOT, VLR_FATURA, BASE_ICMS, VLR_ICMS, SITUACAO_DOC, ENTRADA_PEDIDO, NOTA_IMOBIL, COD_EMP, MANIFESTO) VALUES "
                       "(1, 4567, '1', 3600, 10, '2026-12-10', '2026-12-12', '43261211222333000181550010000045671000045672', 'T', "
                       "1234.5, 1234.5, 1234.5, 1234.5, 209.87, '0', 'F', 'F', 1, '1 - Ciência')"));
    sql(QStringLiteral("INSERT INTO ITENSCOMPRA (COD_FOR, NRO_NOT, SERIE, INTEGRADOR, NRO_ITEM, COD_MER, QTD_MER, MULTI, QTD_TOTAL, VLR_UNI, "
                       "SUB_TOT, CST_ITEM, P_ICMS, VLR_ICMS, CFOP_ITEM, COD_NCM) VALUES "
                       "(1, 4567, '1', 3600, 1, 501, 50, 1, 50, 24.69, 1234.5, '000', 17, 209.87, '1.102', '10063021')"));
    sql(QStringLiteral("INSERT INTO CAD_CONTAS_PAGAR (COD_CAD, NOME_CAD, COD_CAD_FOR) VALUES (1, 'DISTRIBUIDORA DE ALIMENTOS SUL LTDA', 1)"));
    for (int p = 1; p <= 3; ++p)
        sql(QStringLiteral("INSERT INTO CONTASAPAGAR (COD_FOR, NRO_TIT, NRO_PAR, NRO_NOTA, DATA_EMI, DATA_VEN, VLR_PAR, VLR_SALDO) VALUES "
                           "(1, '4567 1', %1, 4567, '2026-12-10', '2027-01-%2', 411.5, 411.5)")
                .arg(p)
                .arg(p * 9, 2, 10, QLatin1Char('0')));
    ASSERT_TRUE(aplicativo->dtmCommit());
    ajuste(QStringLiteral("chkLoteCompra"), QStringLiteral("SIM"));
    TfrmCompras_v2 lista(contexto());
    QRect lugar;
    dialogs.inspect([&](QDialog& d) {
        ASSERT_EQ(lista.gridCompras->dataSetModel().rowCount(), 1);
        confere(d, QStringLiteral("frmCompras_v2_lista"), Lugar::SobrePrincipal, principal.get());
        lista.Page->setCurrentWidget(lista.tabCabecalho);
        confere(d, QStringLiteral("frmCompras_v2_cabecalho"), Lugar::SobrePrincipal, principal.get());
        lista.Page->setCurrentWidget(lista.tabItens);
        EXPECT_EQ(lista.dbgItensCompra->dataSetModel().rowCount(), 1);
        confere(d, QStringLiteral("frmCompras_v2_itens"), Lugar::SobrePrincipal, principal.get());
        lista.Page->setCurrentWidget(lista.tabFechamento);
        EXPECT_EQ(lista.gridParcelas->dataSetModel().rowCount(), 3);
        confere(d, QStringLiteral("frmCompras_v2_fechamento"), Lugar::SobrePrincipal, principal.get());
        lugar = d.geometry();
    }).accept();
    principal->MostraFormFilho(lista);
    // The manifestation dialog over the list, for a stored note and for a new key.
    for (const char* painel : {"CIENCIA_XML_EDIT", "CIENCIA_XML_NEW"}) {
        TFrmCompras_V2_Lancar_Xml_Ajustes d(contexto(), &lista);
        d.AjustaPainel(QLatin1String(painel));
        d.edtFornecedor->setText(QStringLiteral("DISTRIBUIDORA DE ALIMENTOS SUL LTDA"));
        d.edtChave->setText(QStringLiteral("43261211222333000181550010000045671000045672"));
        d.edtnota->setText(QStringLiteral("4567 - 1"));
        d.edtValorNota->setText(QStringLiteral("1.234,50"));
        d.edtJustifica->setText(QStringLiteral("Mercadoria recebida conforme o pedido"));
        uteis->ConfigFormVorlenModal(&d, lugar.y() + 60, lugar.x() + (lugar.width() - d.width()) / 2, d.height(), d.width(),
                                     QStringLiteral("formFilho"));
        dialogs.inspect([&](QDialog& j) {
            confere(j, QStringLiteral("FrmCompras_V2_Lancar_Xml_Ajustes_") + QLatin1String(painel), Lugar::SobrePrincipal, principal.get());
        }).reject();
        vk::ui::execModal(d);
    }
}

// The supplier XML import over the main window with a file of 14 items loaded, on both tabs,
// and each item panel of its adjustment dialog.
TEST_F(JanelasCabem, TheSupplierXmlImportAndItsAdjustmentPanels)
{
    abrePrincipal();
    sql(QStringLiteral("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA) VALUES (10, 'COMPRA PARA COMERCIALIZACAO', '1.102', 'T')"));
    sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, UNI_MER, PRO_ATIVO) VALUES "
                       "(501, '7891000100103', 'ARROZ TIPO 1 5KG', 'FD', 'T')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    ajuste(QStringLiteral("chkLoteCompra"), QStringLiteral("SIM"));
    vk::test::compras::Nfe n = vk::test::compras::notaDeTres();
    n.numero = 98765;
    for (int i = 4; i <= 14; ++i) {
        vk::test::compras::ItemNfe it;
        it.cProd = QStringLiteral("PARAFUSO-%1").arg(i);
        it.cfop = QStringLiteral("5405");
        it.vProd = QStringLiteral("1234.50");
        n.itens << it;
    }
    QTemporaryDir pasta;
    QFile f(pasta.path() + QStringLiteral("/nfe.xml"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(vk::test::compras::escreve(n));
    f.close();
    TfrmCompras_V2_Lancar_Xml janela(contexto());
    janela.escolheArquivo = [&f] { return f.fileName(); };
    janela.btnxmlClick();
    ASSERT_TRUE(janela.carregado());
    QRect lugar;
    dialogs.inspect([&](QDialog& d) {
        janela.page->setCurrentWidget(janela.tabDados);
        EXPECT_EQ(janela.lblvlrtot->text(), QStringLiteral("13.879,50"));
        confere(d, QStringLiteral("frmCompras_V2_Lancar_Xml_dados"), Lugar::SobrePrincipal, principal.get());
        janela.page->setCurrentWidget(janela.tabItens);
        EXPECT_EQ(janela.grid->rowCount(), 14);
        confere(d, QStringLiteral("frmCompras_V2_Lancar_Xml_itens"), Lugar::SobrePrincipal, principal.get());
        lugar = d.geometry();
    }).reject();
    principal->MostraFormFilho(janela);
    for (const char* painel : {"PC", "CFOP", "CSTITEM", "P_ICMS", "DIFAL_ICMS", "PLANOCONTAS"}) {
        TFrmCompras_V2_Lancar_Xml_Ajustes d(contexto(), &janela);
        d.AjustaPainel(QLatin1String(painel));
        d.mostraItem(janela.importacao().itens[0], vk::compras::naturezasDoAjuste(*aplicativo, QString()));
        uteis->ConfigFormVorlenModal(&d, lugar.y() + 60, lugar.x() + (lugar.width() - d.width()) / 2, d.height(), d.width(),
                                     QStringLiteral("formFilho"));
        dialogs.inspect([&](QDialog& j) {
            confere(j, QStringLiteral("FrmCompras_V2_Lancar_Xml_Ajustes_") + QLatin1String(painel), Lugar::SobrePrincipal, principal.get());
        }).reject();
        vk::ui::execModal(d);
    }
}

// The XML folder check, maximised as its menu item shows it, with both lists filled.
TEST_F(JanelasCabem, TheXmlFolderCheck)
{
    TfrmTratar_file_xml form(contexto());
    for (int n = 1; n <= 30; ++n) {
        const QVariant total = QVariant::fromValue(vk::Decimal::parse(QStringLiteral("1234.5")));
        form.tblConfereXML.AppendRecord({QDate(2026, 12, 1 + n % 28), n, 1, total, total,
                                         QStringLiteral("432612112223330001815500100000%1").arg(n, 14, 10, QLatin1Char('0')), 100, 55});
        form.tblConfereTXT.AppendRecord({QDate(2026, 12, 1 + n % 28), n, 1, total, total, QString(), 100, 55});
    }
    form.edtPath->setText(QStringLiteral("C:\\DriveVKQ\\XML\\2026-12"));
    form.edtsomaxml->setText(QStringLiteral("37.035,00"));
    form.Memo1->setPlainText(QStringLiteral("3\n4\n1234 - 1 = # R$ = TXT 150.75 / XML 140"));
    form.setWindowState(Qt::WindowMaximized);
    dialogs.inspect([&](QDialog& d) { confere(d, QStringLiteral("frmTratar_file_xml"), Lugar::Maximizada); }).accept();
    vk::ui::execModal(form);
}

// A report preview opens within the screen and shows its page as wide as the window: no line
// of a report needs the sideways scroll bar, portrait or landscape.
TEST_F(JanelasCabem, TheReportPreviewFitsTheScreenAndItsPageTheWindow)
{
    for (const QSizeF papel : {QSizeF(210, 297), QSizeF(297, 210)}) {
        vk::report::Document doc;
        doc.title = QStringLiteral("Movimento de caixa");
        doc.pageSizeMm = papel;
        doc.addPage();
        vk::report::FontSpec fonte;
        fonte.pointSize = 9;
        doc.addText({10, 10}, QStringLiteral("Caixa do dia: 14/12/2026"), fonte);
        doc.addText({papel.width() - 10, 10}, QStringLiteral("Saldo de caixa 667,60"), fonte, vk::report::Align::Right);
        vk::report::PreviewWindow janela(doc);
        janela.show();
        const QString nome = papel.width() < papel.height() ? QStringLiteral("PreviewWindow") : QStringLiteral("PreviewWindow_paisagem");
        confere(janela, nome, Lugar::Propria);
        auto* rolagem = janela.findChild<QScrollArea*>();
        ASSERT_NE(rolagem, nullptr);
        EXPECT_LE(janela.imgPagina->width(), rolagem->viewport()->width()) << nome.toStdString();
        EXPECT_FALSE(rolagem->horizontalScrollBar()->isVisible()) << nome.toStdString();
        EXPECT_GT(janela.imgPagina->width(), rolagem->viewport()->width() * 8 / 10) << nome.toStdString();
    }
}

TEST_F(JanelasCabem, TheBankChooserOfTheDirectSlipIssue)
{
    TfrmBoletosSelect seletor;
    for (const char* banco : {"001 - Banco do Brasil", "341 - Itau", "104-01 - CEF - 1 - Boletos Caixa",
                              "748-02 - Sicredi - 2 - Carteira de cobrança registrada da m",
                              "2372-01 - Cressol - 1 - Carteira de cobrança registrada da m"})
        seletor.edtBanco->addItem(QString::fromUtf8(banco));
    seletor.edtBanco->setCurrentRow(0);
    seletor.show();
    confere(seletor, QStringLiteral("frmBoletosSelect"), Lugar::Propria);
    // Every entry reads whole in the list.
    for (int i = 0; i < seletor.edtBanco->count(); ++i)
        EXPECT_LE(seletor.edtBanco->fontMetrics().horizontalAdvance(seletor.edtBanco->item(i)->text()),
                  seletor.edtBanco->viewport()->width())
            << seletor.edtBanco->item(i)->text().toStdString();
}

// The general cash book from its three menu items: the entries in browse and in edit, the
// cash-book report and the trial balance forms, and a page of each report.
TEST_F(JanelasCabem, TheCashBookEntriesItsReportAndTheTrialBalanceFromTheirMenuItems)
{
    abrePrincipal();
    TfrmRdp rdp;
    TfrmRdp* rdpAntes = frmRdp;
    frmRdp = &rdp;
    ajuste(QStringLiteral("edtNroNiveisCaixa"), QStringLiteral("3"));
    caixaVKQ->dtmConectBanco(true);
    {
        vk::db::Query q(caixaVKQ->mainDb, &caixaVKQ->mainTx);
        for (const char* s :
             {"INSERT INTO CONTASC (COD_CON, NOM_CON, TIP_CON, COD_NIVEL, COD_N1, COD_N2, COD_N3, COD_N4, COD_N5, COD_N6, COD_CTB) "
              "VALUES (1, 'DESPESAS', 'D', 1, 1, 0, 0, 0, 0, 0, '01.000.000.000.000.000')",
              "INSERT INTO CONTASC (COD_CON, NOM_CON, TIP_CON, COD_NIVEL, COD_N1, COD_N2, COD_N3, COD_N4, COD_N5, COD_N6, COD_CTB) "
              "VALUES (2, 'DESPESAS ADMINISTRATIVAS E FINANCEIRAS', 'D', 2, 1, 2, 0, 0, 0, 0, '01.002.000.000.000.000')",
              "INSERT INTO CONTASC (COD_CON, NOM_CON, TIP_CON, COD_NIVEL, COD_N1, COD_N2, COD_N3, COD_N4, COD_N5, COD_N6, COD_CTB) "
              "VALUES (3, 'ALUGUEL DO PREDIO DA LOJA E DO DEPOSITO', 'D', 3, 1, 2, 3, 0, 0, 0, '01.002.003.000.000.000')",
              "INSERT INTO CONTASC (COD_CON, NOM_CON, TIP_CON, COD_NIVEL, COD_N1, COD_N2, COD_N3, COD_N4, COD_N5, COD_N6, COD_CTB) "
              "VALUES (5, 'RECEITAS', 'C', 1, 2, 0, 0, 0, 0, 0, '02.000.000.000.000.000')",
              "INSERT INTO CONTASC (COD_CON, NOM_CON, TIP_CON, COD_NIVEL, COD_N1, COD_N2, COD_N3, COD_N4, COD_N5, COD_N6, COD_CTB) "
              "VALUES (6, 'VENDAS', 'C', 2, 2, 1, 0, 0, 0, 0, '02.001.000.000.000.000')",
              "INSERT INTO CONTASC (COD_CON, NOM_CON, TIP_CON, COD_NIVEL, COD_N1, COD_N2, COD_N3, COD_N4, COD_N5, COD_N6, COD_CTB) "
              "VALUES (7, 'VENDAS A VISTA', 'C', 3, 2, 1, 1, 0, 0, 0, '02.001.001.000.000.000')",
              "INSERT INTO CONTAS_DINHEIRO (COD_CON, NOM_CON) VALUES (1, 'BANCO DO POVO')",
              "INSERT INTO MOV_CAIXA (NRO_MOV, CONTA, HISTORICO, HISTORICO2, DATA, VALOR, TIPO, MES, ANO, COD_N1, COD_N2, COD_N3) VALUES "
              "(1, 3, 'ALUGUEL DE MARCO DA LOJA E DO DEPOSITO', 'RECIBO 12', '2026-03-05', 12345.67, 'D', 3, 2026, 1, 2, 3)",
              "INSERT INTO MOV_CAIXA (NRO_MOV, CONTA, HISTORICO, DATA, VALOR, TIPO, MES, ANO, COD_N1, COD_N2, COD_N3) VALUES "
              "(2, 7, 'VENDA BALCAO', '2026-03-06', 17.5, 'C', 3, 2026, 2, 1, 1)"}) {
            q.setSql(QLatin1String(s));
            q.ExecSQL();
        }
        ASSERT_TRUE(caixaVKQ->dtmGestaoCommit());
    }

    dialogs.inspect([&](QDialog& d) {
        auto* f = qobject_cast<TfrmMovCaixa*>(&d);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->grid->dataSetModel().rowCount(), 2);
        confere(d, QStringLiteral("frmMovCaixa"), Lugar::SobrePrincipal, principal.get());
        f->btnIncluirClick();
        f->edtconta->setCurrentIndex(f->edtconta->findData(3));
        f->pc_Rec_Din->setCurrentIndex(1);
        f->edtValor->setText(QStringLiteral("1.234,50"));
        f->edtHistorico[0]->setText(QStringLiteral("ALUGUEL DE ABRIL DA LOJA E DO DEPOSITO DA RUA DAS FLORES"));
        confere(d, QStringLiteral("frmMovCaixa_edicao"), Lugar::SobrePrincipal, principal.get());
        EXPECT_EQ(f->edtValor->text(), QStringLiteral("1.234,50"));
        f->btnCancelarClick();
    }).accept();
    dialogs.expect(QStringLiteral("deseja finalizar")).click(QStringLiteral("Confirma"));
    principal->executaItem(QStringLiteral("LanarContasdeCaixa2"));

    dialogs.inspect([&](QDialog& d) {
        auto* f = qobject_cast<TMrgMovCaixaGeral*>(&d);
        ASSERT_NE(f, nullptr);
        f->btnSaldoClick();
        f->chkData->setChecked(true);
        f->chkDataClick();
        confere(d, QStringLiteral("mrgMovCaixaGeral"), Lugar::SobrePrincipal, principal.get());
        EXPECT_EQ(f->lblSaldo->text(), QStringLiteral("SALDO DE CAIXA: -12.328,17"));
        f->chkData->setChecked(false);
        f->chkDataClick();
        f->edtMes->setEditText(QStringLiteral("3"));
        f->edtAno->setText(QStringLiteral("2026"));
        f->chkHisCom->setChecked(true);
        f->btnImprimeClick();
    }).accept();
    dialogs.inspect([&](QDialog& d) { confere(d, QStringLiteral("mrgMovCaixaGeral_previa"), Lugar::Propria); }).reject();
    principal->executaItem(QStringLiteral("LivrodeCaixa1"));
    ASSERT_FALSE(rdp.documento().pages.empty());
    EXPECT_TRUE(vk::report::pageImage(rdp.documento(), 0, 1.0).save(pastaPng() + QStringLiteral("/mrgMovCaixaGeral_pagina.png")));

    dialogs.inspect([&](QDialog& d) {
        auto* f = qobject_cast<TmrgBalanceteGerencial*>(&d);
        ASSERT_NE(f, nullptr);
        confere(d, QStringLiteral("mrgBalanceteGerencial"), Lugar::SobrePrincipal, principal.get());
        f->rdBalMes->click();
        confere(d, QStringLiteral("mrgBalanceteGerencial_meses"), Lugar::SobrePrincipal, principal.get());
        f->chkBalancete->click();
        f->edtMes->setEditText(QStringLiteral("03"));
        f->edtAno->setText(QStringLiteral("2026"));
        f->btnImprimeClick();
    }).accept();
    dialogs.inspect([](QDialog&) {}).reject();
    principal->executaItem(QStringLiteral("AvaliaoOramentria1"));
    ASSERT_FALSE(rdp.documento().pages.empty());
    EXPECT_TRUE(vk::report::pageImage(rdp.documento(), 0, 1.0).save(pastaPng() + QStringLiteral("/mrgBalanceteGerencial_pagina.png")));
    frmRdp = rdpAntes;
}

// The cash flow from Relatórios / Caixa and the dashboard from the tool bar's "Indicadores".
TEST_F(JanelasCabem, TheCashFlowAndTheDashboardFromTheirMenuItems)
{
    abrePrincipal();
    TfrmRdp rdp;
    TfrmRdp* rdpAntes = frmRdp;
    frmRdp = &rdp;
    dialogs.inspect([&](QDialog& d) {
        auto* f = qobject_cast<TMrgCaixa_FluxodeCaixa*>(&d);
        ASSERT_NE(f, nullptr);
        confere(d, QStringLiteral("MrgCaixa_FluxodeCaixa"), Lugar::SobrePrincipal, principal.get());
        f->rdAFaturar->setChecked(true);
        f->btnImprimirClick();
    }).accept();
    dialogs.inspect([](QDialog&) {}).reject();
    principal->executaItem(QStringLiteral("FluxodeCaixa2"));
    ASSERT_FALSE(rdp.documento().pages.empty());
    dialogs.inspect([&](QDialog& d) {
        auto* f = qobject_cast<TfrmInformativoVorlen*>(&d);
        ASSERT_NE(f, nullptr);
        confere(d, QStringLiteral("frmInformativoVorlen"), Lugar::Propria);
        EXPECT_EQ(f->rotulo(QStringLiteral("lblCR_TR"))->text(), QStringLiteral("0,00"));
    }).accept();
    QAction* botao = principal->acao(QStringLiteral("InformativoVorlen1"));
    ASSERT_NE(botao, nullptr);
    EXPECT_TRUE(botao->isEnabled());
    botao->trigger();
    EXPECT_EQ(dialogs.pending(), 0);
    frmRdp = rdpAntes;
}

// The payables position report, the payment forecast, the credit statement and the payee
// statement from their menu items, their forms with options on, and a page of each.
TEST_F(JanelasCabem, ThePayablesReportsFromTheirMenuItems)
{
    abrePrincipal();
    TfrmRdp rdp;
    TfrmRdp* rdpAntes = frmRdp;
    frmRdp = &rdp;
    sql(QStringLiteral("INSERT INTO CAD_CONTAS_PAGAR (COD_CAD, NOME_CAD, ORIG_CAD, FONE1_CAD, FONE2_CAD, ATIVO) VALUES "
                       "(1, 'DISTRIBUIDORA DE MATERIAIS SANTA LUZIA LTDA', 'FORNECEDOR', '(51) 3333-4444', '(51) 99999-8888', 'T')"));
    for (int p = 1; p <= 3; ++p)
        sql(QStringLiteral("INSERT INTO CONTASAPAGAR (COD_FOR, NRO_TIT, NRO_PAR, DATA_EMI, DATA_VEN, VLR_PAR, VLR_SALDO, TAX_JDIA, COD_IND, "
                           "BOL_REC, TIP_TIT, OBS_TIT) VALUES (1, 'NF-123456', :p, :e, :v, 4115.22, "
                           "4115.22, 0.0333, 0, 'T', 'FO', 'MATERIAL DA OBRA DA RUA DAS FLORES')"),
            {{QStringLiteral("p"), p},
             {QStringLiteral("e"), QDate::currentDate().addDays(-60)},
             {QStringLiteral("v"), QDate::currentDate().addDays(-40 + 30 * p)}});
    ASSERT_TRUE(aplicativo->dtmCommit());
    dialogs.inspect([&](QDialog& d) {
        auto* f = qobject_cast<TmrgPagarContasAPagar*>(&d);
        ASSERT_NE(f, nullptr);
        for (QCheckBox* c : {f->ChkNome, f->chkCadastro, f->chkDataEmi2, f->chkCompentencia})
            c->setChecked(true);
        confere(d, QStringLiteral("mrgPagarContasAPagar"), Lugar::SobrePrincipal, principal.get());
        for (QCheckBox* c : {f->ChkNome, f->chkCadastro, f->chkDataEmi2, f->chkCompentencia})
            c->setChecked(false);
        f->rdHistorico->setChecked(true);
        f->btnImprimirClick();
    }).accept();
    dialogs.inspect([&](QDialog& d) { confere(d, QStringLiteral("mrgPagarContasAPagar_previa"), Lugar::Propria); }).reject();
    principal->executaItem(QStringLiteral("PosioodasContas1"));
    ASSERT_FALSE(rdp.documento().pages.empty());
    EXPECT_TRUE(vk::report::pageImage(rdp.documento(), 0, 1.0).save(pastaPng() + QStringLiteral("/mrgPagarContasAPagar_pagina.png")));

    // The second tab, by products, and a page of it.
    sql(QStringLiteral("INSERT INTO FORNECEDORES (CODIGO, NOME) VALUES (5, 'DISTRIBUIDORA DE MATERIAIS SANTA LUZIA LTDA')"));
    sql(QStringLiteral("UPDATE CAD_CONTAS_PAGAR SET COD_CAD_FOR = 5 WHERE COD_CAD = 1"));
    sql(QStringLiteral("UPDATE CONTASAPAGAR SET NRO_NOTA = 123456 WHERE COD_FOR = 1"));
    sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, QTD_EST, VLR_VEN, VLR_VEN_2, VLR_VEN_3) VALUES "
                       "(77, 'CIMENTO CP II 50 KG', 1250, 38.9, 37.5, 36)"));
    sql(QStringLiteral("INSERT INTO COMPRAS (NRO_NOT, COD_FOR, SERIE, DATA_EMI, VLR_PRO) VALUES (123456, 5, '1', :d, 12345.66)"),
        {{QStringLiteral("d"), QDate::currentDate().addDays(-60)}});
    sql(QStringLiteral("INSERT INTO ITENSCOMPRA (NRO_NOT, COD_FOR, SERIE, COD_MER, QTD_MER, VLR_UNI, SUB_TOT) VALUES "
                       "(123456, 5, '1', 77, 300, 32.5, 9750)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    dialogs.inspect([&](QDialog& d) {
        auto* f = qobject_cast<TmrgPagarContasAPagar*>(&d);
        ASSERT_NE(f, nullptr);
        f->PageControl1->setCurrentIndex(1);
        for (QCheckBox* c : {f->chkprod, f->chkDataEmi, f->chkDataVen, f->chkFornecedor, f->chkCompetencia2})
            c->setChecked(true);
        confere(d, QStringLiteral("mrgPagarContasAPagar_produtos"), Lugar::SobrePrincipal, principal.get());
        for (QCheckBox* c : {f->chkprod, f->chkDataEmi, f->chkDataVen, f->chkFornecedor, f->chkCompetencia2})
            c->setChecked(false);
        f->btnImprimirClick();
    }).accept();
    dialogs.inspect([](QDialog&) {}).reject();
    principal->executaItem(QStringLiteral("PosioodasContas1"));
    ASSERT_FALSE(rdp.documento().pages.empty());
    EXPECT_TRUE(vk::report::pageImage(rdp.documento(), 0, 1.0).save(pastaPng() + QStringLiteral("/mrgPagarContasAPagar_produtos_pagina.png")));

    // "Pagamentos efetuados" and a page of it.
    sql(QStringLiteral("INSERT INTO CONTASPAGAS (COD_FOR, NOM_FOR, TIP_TIT, NRO_TIT, NRO_PAR, DATA_EMI, DATA_VEN, DATA_PAG, VLR_PAR, VLR_PAG, "
                       "VLR_SALDO, VLR_JUROS, VLR_DESC, BOL_REC, OBS_TIT, OBS_PAG) VALUES (1, 'DISTRIBUIDORA DE MATERIAIS SANTA LUZIA LTDA', "
                       "'FO', 'NF-123450', 1, :e, :d, :d, 4115.22, 4230.17, 4230.17, 125.45, 10.5, 'T', 'MATERIAL DA OBRA', 'PAGO NO BANCO')"),
        {{QStringLiteral("e"), QDate::currentDate().addDays(-40)}, {QStringLiteral("d"), QDate::currentDate().addDays(-5)}});
    ASSERT_TRUE(aplicativo->dtmCommit());
    dialogs.inspect([&](QDialog& d) {
        auto* f = qobject_cast<TmrgPagarPagamentosEfetuados*>(&d);
        ASSERT_NE(f, nullptr);
        for (QCheckBox* c : {f->ChkNome, f->chkCadastro, f->ChkDataEmi, f->chkCompentencia})
            c->setChecked(true);
        confere(d, QStringLiteral("mrgPagarPagamentosEfetuados"), Lugar::SobrePrincipal, principal.get());
        for (QCheckBox* c : {f->ChkNome, f->chkCadastro, f->ChkDataEmi, f->chkCompentencia})
            c->setChecked(false);
        f->btnImprimirClick();
    }).accept();
    dialogs.inspect([](QDialog&) {}).reject();
    principal->executaItem(QStringLiteral("Pagamentos1"));
    ASSERT_FALSE(rdp.documento().pages.empty());
    EXPECT_TRUE(vk::report::pageImage(rdp.documento(), 0, 1.0).save(pastaPng() + QStringLiteral("/mrgPagarPagamentosEfetuados_pagina.png")));

    dialogs.inspect([&](QDialog& d) {
        auto* f = qobject_cast<TMrgPagarPrevisaodePagamentos*>(&d);
        ASSERT_NE(f, nullptr);
        f->ChkDataEmi->setChecked(true);
        confere(d, QStringLiteral("MrgPagarPrevisaodePagamentos"), Lugar::SobrePrincipal, principal.get());
        f->ChkDataEmi->setChecked(false);
        f->edtData1->setText(QDate::currentDate().addDays(-60).toString(QStringLiteral("dd/MM/yyyy")));
        f->edtData2->setText(QDate::currentDate().addDays(90).toString(QStringLiteral("dd/MM/yyyy")));
        f->btnImprimirClick();
    }).accept();
    dialogs.inspect([](QDialog&) {}).reject();
    principal->executaItem(QStringLiteral("PrevisodePagamentos1"));
    ASSERT_FALSE(rdp.documento().pages.empty());
    EXPECT_TRUE(vk::report::pageImage(rdp.documento(), 0, 1.0).save(pastaPng() + QStringLiteral("/MrgPagarPrevisaodePagamentos_pagina.png")));

    sql(QStringLiteral("INSERT INTO CREDITO_FORNECEDOR (COD_CRE, COD_FOR, DATA_EMI, VLR_CRE, VLR_ORIGINAL, OBS_CRE) VALUES "
                       "(1, 1, :d, 1234.5, 1234.5, 'DEVOLUCAO DE MERCADORIA AVARIADA NA ENTREGA')"),
        {{QStringLiteral("d"), QDate::currentDate().addDays(-3)}});
    ASSERT_TRUE(aplicativo->dtmCommit());
    dialogs.inspect([&](QDialog& d) {
        auto* f = qobject_cast<TmrgExtratocreditos*>(&d);
        ASSERT_NE(f, nullptr);
        f->chkCadastro->setChecked(true);
        confere(d, QStringLiteral("mrgExtratocreditos"), Lugar::SobrePrincipal, principal.get());
        f->chkCadastro->setChecked(false);
        f->btnImprimirClick();
    }).accept();
    dialogs.inspect([](QDialog&) {}).reject();
    principal->executaItem(QStringLiteral("Extratodecrditos1"));
    ASSERT_FALSE(rdp.documento().pages.empty());
    EXPECT_TRUE(vk::report::pageImage(rdp.documento(), 0, 1.0).save(pastaPng() + QStringLiteral("/mrgExtratocreditos_pagina.png")));

    dialogs.inspect([&](QDialog& d) {
        auto* f = qobject_cast<TMrgPagarTitulosdeContas*>(&d);
        ASSERT_NE(f, nullptr);
        f->ChkSituacao->setChecked(true);
        f->chkDataVen->setChecked(true);
        confere(d, QStringLiteral("MrgPagarTitulosdeContas"), Lugar::SobrePrincipal, principal.get());
        f->ChkSituacao->setChecked(false);
        f->chkDataVen->setChecked(false);
        f->btnImprimirClick();
    }).accept();
    dialogs.inspect([](QDialog&) {}).reject();
    principal->executaItem(QStringLiteral("ExtratodeFornecedores1"));
    ASSERT_FALSE(rdp.documento().pages.empty());
    EXPECT_TRUE(vk::report::pageImage(rdp.documento(), 0, 1.0).save(pastaPng() + QStringLiteral("/MrgPagarTitulosdeContas_pagina.png")));
    frmRdp = rdpAntes;
}

// The stock reports from "Relatórios / Estoque": each window with its filters ticked, and a page
// of each report.
TEST_F(JanelasCabem, TheStockReportsFromTheirMenuItems)
{
    abrePrincipal();
    TfrmRdp rdp;
    TfrmRdp* rdpAntes = frmRdp;
    frmRdp = &rdp;
    const QDate hoje = QDate::currentDate();
    sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, QTD_EST, VLR_CUS, VLR_VEN, DEP_MER) VALUES "
                       "(77, '7891000100103', 'CIMENTO CP II 50 KG', 1250, 32.5, 38.9, 1)"));
    sql(QStringLiteral("INSERT INTO LOGPRECOS (COD_MER, DATA_ALT, VLR_VELHO, VLR_NOVO, USUARIO) VALUES (77, :d, 36.9, 38.9, 'ADMIN')"),
        {{QStringLiteral("d"), hoje.addDays(-3)}});
    sql(QStringLiteral("INSERT INTO LOGESTOQUE (COD_MER, DATA_ALT, NRO_DOC, OPER, HIS_LOG, QTD_EST_LOG, USUARIO) VALUES "
                       "(77, :d, 1234, '+', 'Compra nota 1234', 1250, 'ADMIN')"),
        {{QStringLiteral("d"), hoje.addDays(-2)}});
    for (const char* op : {"PERDAS", "TROCAS", "PRODUCAO"})
        sql(QStringLiteral("INSERT INTO TROCAMERCADORIAS (OPERACAO, COD_TROCA, DATA_TROCA, COD_MER_DEV, QTD_MER_DEV, NOM_MER_ENT, COD_MER_ENT, "
                           "QTD_MER_ENT) VALUES (:o, 1, :d, 77, 2.5, 'SACO RASGADO NO DESCARREGAMENTO', 1, 2)"),
            {{QStringLiteral("o"), QLatin1String(op)}, {QStringLiteral("d"), hoje.addDays(-1)}});
    ASSERT_TRUE(aplicativo->dtmCommit());
    const struct {
        const char* item;
        const char* nome;
        bool sobrePrincipal;
    } janelas[] = {{"Logdepreos1", "MrgLogPrecos", false},
                   {"LogEstoque1", "MrgRelatorioEstoque", false},
                   {"PerdaseSobrasdoEstoque1", "mrgMercadoriasPerdasEstoque", true},
                   {"rocasdeEstoqueentreEmpresas2", "mrgMercadoriasTrocaEstoqueEmpresa", true},
                   {"Produodoestoque1", "mrgProducaoestoque", true}};
    for (const auto& j : janelas) {
        const QString nome = QLatin1String(j.nome);
        dialogs.inspect([&](QDialog& d) {
            auto* f = qobject_cast<JanelaRelatorio*>(&d);
            ASSERT_NE(f, nullptr);
            // Ticked without a click: the department search stays closed.
            const QList<QCheckBox*> marcas = d.findChildren<QCheckBox*>();
            for (QCheckBox* c : marcas)
                c->setChecked(true);
            confere(d, nome, j.sobrePrincipal ? Lugar::SobrePrincipal : Lugar::Propria, principal.get());
            for (QCheckBox* c : marcas)
                c->setChecked(false);
            f->btnImprimirClick();
        }).accept();
        dialogs.inspect([](QDialog&) {}).reject();
        principal->executaItem(QLatin1String(j.item));
        ASSERT_FALSE(rdp.documento().pages.empty()) << j.item;
        EXPECT_TRUE(vk::report::pageImage(rdp.documento(), 0, 1.0).save(pastaPng() + QLatin1Char('/') + nome + QStringLiteral("_pagina.png")));
    }
    frmRdp = rdpAntes;
}

// The coupon sales report from "Relatórios / Vendas / Cupom Fiscal": both tabs with every filter
// ticked, and a page of each model family.
TEST_F(JanelasCabem, TheCouponSalesReportFromItsMenuItem)
{
    abrePrincipal();
    TfrmRdp rdp;
    TfrmRdp* rdpAntes = frmRdp;
    frmRdp = &rdp;
    const QDate hoje = QDate::currentDate();
    for (int i = 1; i <= 14; ++i)
        sql(QStringLiteral("INSERT INTO CUPOM_FISCAL (NRO_CUPOM, NRO_CX, DATA_CUPOM, HORA, COD_CLI, COD_VEN, NOM_CLI, FORMA_PAG, VLR_PRO, SUB_TOT, "
                           "VLR_ACR, VLR_DES, PLA_VEI, BAIXA_ESTOQUE, TIP_VEN, MODELO_ECF) VALUES (:n, :cx, :d, :h, 1, 2, 'MARIA APARECIDA SILVA', "
                           ":f, :v, :v, 0, :des, 'ABC1234', 'T', 'V', 'NFC-E')"),
            {{QStringLiteral("n"), 1000 + i},
             {QStringLiteral("cx"), 1 + i % 2},
             {QStringLiteral("d"), hoje.addDays(-(i % 3))},
             {QStringLiteral("h"), QTime(8 + i % 9, 5 * i % 60)},
             {QStringLiteral("f"), i % 2 ? QStringLiteral("DINHEIRO") : QStringLiteral("CARTAO CREDITO")},
             {QStringLiteral("v"), 12.5 * i + 1234},
             {QStringLiteral("des"), i % 4 ? 0.0 : 1.5}});
    sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, UNI_MER, REF_MER) VALUES (77, '7891000100103', 'CIMENTO CP II 50 KG', 'SC', 'CP2')"));
    for (int i = 1; i <= 14; ++i)
        sql(QStringLiteral("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, DATA_CUPOM, COD_MER, QTD_VEN, VLR_UNI, SUB_TOT, NRO_TAB) "
                           "SELECT NRO_CUPOM, NRO_CX, DATA_CUPOM, 77, 2.5, SUB_TOT / 2.5, SUB_TOT, 1 FROM CUPOM_FISCAL WHERE NRO_CUPOM = :n"),
            {{QStringLiteral("n"), 1000 + i}});
    ASSERT_TRUE(aplicativo->dtmCommit());
    const QString nome = QStringLiteral("MrgVendasCupomBD");
    dialogs.inspect([&](QDialog& d) {
        auto* f = qobject_cast<TMrgVendasCupomBD*>(&d);
        ASSERT_NE(f, nullptr);
        const QList<QCheckBox*> marcas = d.findChildren<QCheckBox*>();
        // Ticked without a click: the department search stays closed.
        for (QCheckBox* c : marcas)
            c->setChecked(true);
        confere(d, nome, Lugar::SobrePrincipal, principal.get());
        f->PageCompras->setCurrentWidget(f->TabProd);
        confere(d, nome + QStringLiteral("_produtos"), Lugar::SobrePrincipal, principal.get());
        f->PageCompras->setCurrentWidget(f->TabNotas);
        for (QCheckBox* c : marcas)
            c->setChecked(false);
        const std::pair<QRadioButton*, const char*> modelos[] = {
            {f->rdConfNotas, "_conferencia"}, {f->rdConfNotaItens, "_itens"}, {f->rdTotalizadorData, "_totais"}, {f->rdTotalHora, "_horas"}};
        for (const auto& [r, sufixo] : modelos) {
            r->setChecked(true);
            dialogs.inspect([](QDialog&) {}).reject();
            f->btnImprimirClick();
            if (!rdp.documento().pages.empty())
                EXPECT_TRUE(vk::report::pageImage(rdp.documento(), 0, 1.0).save(pastaPng() + QLatin1Char('/') + nome + QLatin1String(sufixo) +
                                                                                 QStringLiteral("_pagina.png")));
        }
    }).accept();
    principal->executaItem(QStringLiteral("CupomFiscal1"));
    EXPECT_EQ(dialogs.pending(), 0);
    frmRdp = rdpAntes;
}

// The invoice report from "Relatórios / Vendas / Nota fiscal": both tabs with every filter ticked
// and the conference's page.
TEST_F(JanelasCabem, TheInvoiceReportFromItsMenuItem)
{
    abrePrincipal();
    TfrmRdp rdp;
    TfrmRdp* rdpAntes = frmRdp;
    frmRdp = &rdp;
    sql(QStringLiteral("INSERT INTO NOTA_FISCAL (NRO_VEN, NRO_NOTA, TIPO_NOTA, DATA_EMI, COD_CLI, COD_VEN, VLR_PRO, VLR_TOTAL) "
                       "VALUES (1, 1, 'S', CURRENT_DATE, 1, 1, 1234.5, 1234.5)"));
    sql(QStringLiteral("INSERT INTO OBSCORPONOTA (NRO_NOTA, NRO_VEN, COD_CLI, COD_TRA, NOM_CLI) VALUES (1, 1, 1, 0, 'MARIA APARECIDA SILVA')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    const QString nome = QStringLiteral("MrgNotasBD");
    dialogs.inspect([&](QDialog& d) {
        auto* f = qobject_cast<TMrgNotasBD*>(&d);
        ASSERT_NE(f, nullptr);
        const QList<QCheckBox*> marcas = d.findChildren<QCheckBox*>();
        // Ticked without a click: the department search stays closed.
        for (QCheckBox* c : marcas)
            c->setChecked(true);
        confere(d, nome, Lugar::SobrePrincipal, principal.get());
        f->PageCompras->setCurrentWidget(f->TabProd);
        confere(d, nome + QStringLiteral("_produtos"), Lugar::SobrePrincipal, principal.get());
        f->PageCompras->setCurrentWidget(f->TabNotas);
        for (QCheckBox* c : marcas)
            c->setChecked(false);
        dialogs.inspect([](QDialog&) {}).reject();
        f->btnImprimirClick();
        ASSERT_FALSE(rdp.documento().pages.empty());
        EXPECT_TRUE(vk::report::pageImage(rdp.documento(), 0, 1.0).save(pastaPng() + QLatin1Char('/') + nome + QStringLiteral("_pagina.png")));
    }).accept();
    principal->executaItem(QStringLiteral("NotaFiscal1"));
    EXPECT_EQ(dialogs.pending(), 0);
    frmRdp = rdpAntes;
}

// The sales order form over the main window with items on its receipt panel, its payment
// dialog with every optional row and the item cancel list of 21 items.
TEST_F(JanelasCabem, TheSalesOrderFormItsPaymentDialogAndTheItemCancelList)
{
    abrePrincipal();
    sql(QStringLiteral("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN, COM_VEN) VALUES (1, 'ANA PAULA', 2)"));
    for (const auto& [c, n] : {std::pair{1, "DINHEIRO"}, {2, "CARTAO CREDITO"}, {3, "VENDA A PRAZO"}, {4, "CARTAO DEBITO"}, {5, "CHEQUE"}})
        sql(QStringLiteral("INSERT INTO FORMAPAGAMENTO (FOR_COD, FOR_NOM, FOR_PARCELA) VALUES (:c, :n, 'N')"), {{"c", c}, {"n", QLatin1String(n)}});
    const char* const produtos[][3] = {{"7891000100103", "ARROZ TIPO 1 5KG", "17.50"}, {"7891000200207", "FEIJAO CARIOCA 1KG", "8.49"}};
    int codigo = 0;
    for (const auto& p : produtos)
        sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, APE_CUP, VLR_VEN, PRO_ATIVO, UNI_MER, ICM_PROG, QTD_EST, "
                           "TEM_GRADE) VALUES (:c, :b, :n, :n, :v, 'T', 'UN', '01', 50, 'F')"),
            {{"c", ++codigo}, {"b", QLatin1String(p[0])}, {"n", QLatin1String(p[1])}, {"v", QString::fromLatin1(p[2]).toDouble()}});
    ASSERT_TRUE(aplicativo->dtmCommit());
    for (const char* chave : {"chkFrete", "chkComanda", "chkcartao_fid", "chkSerial"}) ajuste(QLatin1String(chave), QStringLiteral("SIM"));
    receber->dtmConectBanco(true);
    TfrmPacoteBD_V2 form(contexto());
    dialogs.expect(QStringLiteral("Número da Comanda")).reject();
    dialogs.inspect([&](QDialog& d) {
        auto& f = static_cast<TfrmPacoteBD_V2&>(d);
        for (const auto& p : produtos) {
            QTest::keyClicks(f.edtMercadorias, QLatin1String(p[0]));
            QTest::keyClick(f.edtMercadorias, Qt::Key_Return);
            QTest::keyClick(f.edtSerial, Qt::Key_Return);
        }
        EXPECT_EQ(f.memoTotal->text(), QStringLiteral("25,99"));
        confere(d, QStringLiteral("frmPacoteBD_V2"), Lugar::SobrePrincipal, principal.get());
        f.fechamento()->edtTotalProdutos->setText(QStringLiteral("25,99"));
        f.fechamento()->Calcula_totais(true);
        f.fechamento()->show();
        EXPECT_EQ(f.fechamento()->edtSubtotal->text(), QStringLiteral("25,99"));
        confere(*f.fechamento(), QStringLiteral("frm_PDV_Fechamento"), Lugar::Propria);
        f.fechamento()->hide();
        f.ZeraItens();
    }).accept();
    principal->MostraFormFilho(form);

    vk::db::MemTable itens;
    itens.addField(QStringLiteral("nro_item"), vk::db::FieldType::Integer);
    itens.addField(QStringLiteral("ape_mer"), vk::db::FieldType::String, 30);
    itens.addField(QStringLiteral("qtd_ven"), vk::db::FieldType::Numeric, 0, 3);
    itens.addField(QStringLiteral("vlr_uni"), vk::db::FieldType::Numeric, 0, 3);
    itens.addField(QStringLiteral("sub_tot"), vk::db::FieldType::Numeric, 0, 2);
    itens.CreateDataSet();
    itens.Open();
    for (int i = 1; i <= 21; ++i) itens.AppendRecord({i, QStringLiteral("ARROZ TIPO 1 5KG"), QVariant(vk::Decimal(1)), QVariant(vk::Decimal::fromUnits(1750, 2)), QVariant(vk::Decimal::fromUnits(1750, 2))});
    Tfrm_pdv_CancelaItem cancela(principal.get());
    cancela.CamposDaGrade = QStringList{QStringLiteral("nro_item"), QStringLiteral("ape_mer"), QStringLiteral("qtd_ven"), QStringLiteral("vlr_uni"),
                                        QStringLiteral("sub_tot")};
    cancela.dtsItens = &itens;
    cancela.show();
    EXPECT_EQ(cancela.height(), 600);
    confere(cancela, QStringLiteral("frm_pdv_CancelaItem"), Lugar::Propria);
}

// The service-order list in both models, the print window with each of its three panels and the
// customer products with a customer's products open.
TEST_F(JanelasCabem, TheServiceOrderListThePrintWindowAndTheCustomerProducts)
{
    receber->dtmConectBanco(true);
    receber->mainDb.executeImmediate(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO) VALUES (7, 'JOAO DA SILVA', 'A')"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    sql(QStringLiteral("INSERT INTO ORDEM_SERVICO (COD_ORD, COD_CLI, NOM_CLI, DES_ORD, PLA_VEI, NOM_VEI, DATA_ORD, STATUS_ORD, TOT_MER, TOT_SER, "
                       "TOT_DIV, TOT_ORD) VALUES (1, 7, 'JOAO DA SILVA', 'REVISAO DOS 30 MIL', 'ABC1234', 'GOL 1.0', '2026-12-01', 1, 17.5, 1250, 0, 1267.5)"));
    sql(QStringLiteral("INSERT INTO PRODUTOS_CLI (COD_PRO, COD_CLI, NOM_PRO, MARCA, NRO_NOTA) VALUES (1, 7, 'LAVADORA', 'BRASTEMP', 1234)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    Contexto c = contexto();
    c.dialogos = uteis.get();
    for (const QString& modelo : {QStringLiteral("MECANICA"), QStringLiteral("ASSISTENCIA")}) {
        TFrmBuscaOrdem lista(c);
        lista.ModeloOS = modelo;
        lista.show();
        confere(lista, QStringLiteral("FrmBuscaOrdem_") + modelo, Lugar::Propria);
    }
    const QList<std::pair<QString, QString>> familias{{QStringLiteral("MODO TEXTO"), QStringLiteral("texto")},
                                                      {QStringLiteral("MODO GRAFICO"), QStringLiteral("grafico")},
                                                      {QStringLiteral("MODO FORM MOD 01"), QStringLiteral("form01")}};
    for (const auto& [familia, nome] : familias) {
        configGeral->Grava_Valor_Referencia(QStringLiteral("edtModeloImpressaoOS"), familia);
        ASSERT_TRUE(aplicativo->dtmCommit());
        TFrmOrdemServico_v2_Print print(c);
        print.Seleciona_Os(1);
        print.show();
        confere(print, QStringLiteral("FrmOrdemServico_v2_Print_") + nome, Lugar::Propria);
    }
    TfrmOrdemServico_Produtos produtos(c);
    produtos.show();
    confere(produtos, QStringLiteral("frmOrdemServico_Produtos"), Lugar::Propria);
    TfrmOrdemServico_Produtos doCliente(c);
    doCliente.ClientePreSelecionado = 7;
    doCliente.show();
    confere(doCliente, QStringLiteral("frmOrdemServico_Produtos_cliente"), Lugar::Propria);
    TfrmOrdemservico_BuscaProdutocli escolha(c, 7);
    escolha.show();
    confere(escolha, QStringLiteral("frmOrdemservico_BuscaProdutocli"), Lugar::Propria);
}

// The receipt of instalments, singly and grouped (both modes), the title editing and the reversal.
TEST_F(JanelasCabem, TheReceiptWindows)
{
    abrePrincipal();
    receber->dtmConectBanco(true);
    ajuste(QStringLiteral("chk4CaixaGeral"), QStringLiteral("SIM"));
    rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME) VALUES (1, 'CLIENTE DE TESTE')"));
    for (int i = 1; i <= 3; ++i)
        receber->INSERTCONTA(1, 1, i, 3, QStringLiteral("F"), QStringLiteral("VENDA 1"), QStringLiteral("obs"), QStringLiteral("CLIENTE DE TESTE"),
                             QDate::currentDate().addDays(-40), QDate::currentDate().addDays(30 * (i - 2)), vk::Decimal::parse(QStringLiteral("17.5")),
                             vk::Decimal::parse(QStringLiteral("52.5")), vk::Decimal::parse(QStringLiteral("0.1")), {}, QStringLiteral("CF"),
                             QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QString());
    receber->INSERTCONTAPAGA(1, 1, 1, 1, 0, 0, QStringLiteral("0"), QStringLiteral("T1"), QString(), QStringLiteral("CLIENTE DE TESTE"), QString(),
                             QDate(2026, 1, 1), QDate(2026, 2, 1), QDate(2026, 2, 1), vk::Decimal::parse(QStringLiteral("17.5")),
                             vk::Decimal::parse(QStringLiteral("17.5")), {}, vk::Decimal::parse(QStringLiteral("17.5")), {}, {}, {}, {}, {},
                             QStringLiteral("CF"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QString(), QStringLiteral("Dinheiro"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    {
        TfrmReceberContas f(contexto());
        dialogs.inspect([&](QDialog& d) {
            EXPECT_EQ(f.edtPago->text(), QStringLiteral("18,02")); // 17,50 thirty days late at 0,1 % a day
            confere(d, QStringLiteral("frmReceberContas"), Lugar::SobrePrincipal, principal.get());
            f.btnVerCreditoClick();
            confere(d, QStringLiteral("frmReceberContas_creditos"), Lugar::SobrePrincipal, principal.get());
            f.btnVerCreditoClick();
        }).accept();
        principal->MostraFormFilho(f);
    }
    for (const char* modo : {"PAGAR", "AGRUPAR"}) {
        TfrmReceberContasAgrupadas_V2 f(contexto(), QLatin1String(modo));
        dialogs.inspect([&](QDialog& d) {
            f.btnMarcaTodosClick();
            confere(d, QStringLiteral("frmReceberContasAgrupadas_%1").arg(QLatin1String(modo)), Lugar::SobrePrincipal, principal.get());
        }).accept();
        principal->MostraFormFilho(f);
    }
    {
        TfrmGerarTitulosAlteracao f(contexto());
        f.carregaTitulo(1, QStringLiteral("CLIENTE DE TESTE"), QStringLiteral("VENDA 1"));
        dialogs.inspect([&](QDialog& d) { confere(d, QStringLiteral("frmGerarTitulosAlteracao"), Lugar::SobrePrincipal, principal.get()); }).accept();
        principal->MostraFormFilho(f);
    }
    {
        TfrmReceber_Estorno_Recebimento f(contexto());
        dialogs.inspect([&](QDialog& d) { confere(d, QStringLiteral("frmReceber_Estorno_Recebimento"), Lugar::SobrePrincipal, principal.get()); }).accept();
        principal->MostraFormFilho(f);
    }
    {
        // Titles typed by hand, with every optional panel shown and instalments generated.
        ajuste(QStringLiteral("chkDigComisVend"), QStringLiteral("SIM"));
        ajuste(QStringLiteral("chk4CaixaGeral"), QStringLiteral("SIM"));
        ajuste(QStringLiteral("chkBaixaDiretoCR"), QStringLiteral("SIM"));
        TfrmReceber_GerarTitulos f(contexto());
        dialogs.inspect([&](QDialog& d) {
            f.btnIncluirClick();
            f.edtTit->setText(QStringLiteral("ACORDO 2026"));
            f.edtVTit->setText(QStringLiteral("1.234,56"));
            f.edtPar->setText(QStringLiteral("12"));
            f.btnGeraParcelasClick();
            confere(d, QStringLiteral("frmReceber_GerarTitulos"), Lugar::SobrePrincipal, principal.get());
        }).accept();
        principal->MostraFormFilho(f);
    }
    {
        TfrmReceber_Estorno_Contas f(contexto());
        dialogs.inspect([&](QDialog& d) { confere(d, QStringLiteral("frmReceber_Estorno_Contas"), Lugar::SobrePrincipal, principal.get()); }).accept();
        principal->MostraFormFilho(f);
    }
    {
        // The carnê reprint filter, and the carnê window with what it found, counted.
        TfrmImprissaoboletos filtro(contexto());
        filtro.chkAtivo->setChecked(false);
        filtro.show();
        confere(filtro, QStringLiteral("frmImprissaoboletos"), Lugar::Propria);
        TfrmSelecionarboletos carnes(contexto());
        carnes.carrega(vk::carne::titulosReimpressao(*receber, filtro.filtro()));
        carnes.SpeedButton1Click();
        carnes.SpeedButton3Click();
        carnes.show();
        confere(carnes, QStringLiteral("frmSelecionarboletos"), Lugar::Propria);
    }
    const std::pair<const char*, const char*> itens[] = {{"Recebimentos1", "frmReceberContas"},
                                                         {"RecebimentodeTtulosAgrupados1", "frmReceberContasAgrupadas_PAGAR"},
                                                         {"AgruparTitulos1", "frmReceberContasAgrupadas_AGRUPAR"},
                                                         {"EstornarRecebimentos1", "frmReceber_Estorno_Recebimento"},
                                                         {"LanarTtulos1", "frmReceber_GerarTitulos"},
                                                         {"EstornodeTtulos1", "frmReceber_Estorno_Contas"},
                                                         {"Reimpressodecarns1", "frmImprissaoboletos"}};
    for (const auto& [item, janela] : itens) {
        QString aberta;
        dialogs.inspect([&](QDialog& d) { aberta = d.objectName(); }).accept();
        principal->executaItem(QLatin1String(item));
        EXPECT_EQ(aberta, QLatin1String(janela)) << item;
    }
}

// The closing of a service order with its account panel open (cash book on) and the
// instalment dialog with its rows.
TEST_F(JanelasCabem, TheServiceOrderClosingAndItsInstalments)
{
    receber->dtmConectBanco(true);
    caixaVKQ->dtmConectBanco(true);
    caixaVKQ->INSERTFILE(QStringLiteral("CONTAS_DINHEIRO"), {"COD_CON", "5", "NOM_CON", "CAIXA LOJA"});
    ASSERT_TRUE(caixaVKQ->dtmGestaoCommit());
    Contexto c = contexto();
    c.dialogos = uteis.get();
    configGeral->Grava_Valor_Referencia(QStringLiteral("chkLib_Lanc_Cx_Geral"), QStringLiteral("SIM"));
    configGeral->Grava_Valor_Referencia(QStringLiteral("pc_Venda_Vista"), QStringLiteral("1.1.1"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    TfrmFechamentoOs fechamento(c);
    fechamento.prepara(vk::Decimal::parse(QStringLiteral("1267.50")), vk::Decimal(), 7, QStringLiteral("JOAO DA SILVA"), 1, QDate(2026, 12, 1),
                       QDate(2026, 12, 1), vk::Decimal());
    fechamento.show();
    fechamento.grid->setCurrentCell(0, 1);
    fechamento.gridDblClick();
    confere(fechamento, QStringLiteral("frmFechamentoOs"), Lugar::Propria);
    TfrmGeraParcelas parcelas(c);
    parcelas.prepara(vk::Decimal::parse(QStringLiteral("1267.50")), QStringLiteral("OS.1"), QDate(2026, 12, 1));
    parcelas.edtVezes->setText(QStringLiteral("3"));
    parcelas.show();
    ASSERT_TRUE(parcelas.btnGeraParClick());
    confere(parcelas, QStringLiteral("frmGeraParcelas"), Lugar::Propria);
}

// The service order entry screen in both models, each of its four tabs, with an order loaded.
TEST_F(JanelasCabem, TheServiceOrderEntryScreenInBothModels)
{
    receber->dtmConectBanco(true);
    receber->mainDb.executeImmediate(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO) VALUES (7, 'JOAO DA SILVA', 'A')"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    sql(QStringLiteral("INSERT INTO ORDEM_SERVICO (COD_ORD, COD_CLI, NOM_CLI, DES_ORD, PLA_VEI, NOM_VEI, DATA_ORD, STATUS_ORD, TOT_MER, TOT_SER, "
                       "TOT_DIV, TOT_ORD, DESC_ACRE) VALUES (1, 7, 'JOAO DA SILVA', 'REVISAO DOS 30 MIL', 'ABC1234', 'GOL 1.0', '2026-12-01', 3, 17.5, "
                       "1250, 0, 1267.5, 0)"));
    sql(QStringLiteral("INSERT INTO SERVICO_ORDEM (COD_ORD, DES_SER, SUB_TOT, TIP_SER, DATA_LAN) VALUES (1, 'TROCA DE OLEO', 1250, 1, '2026-12-01')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    Contexto c = contexto();
    c.dialogos = uteis.get();
    for (const QString& modelo : {QStringLiteral("MECANICA"), QStringLiteral("ASSISTENCIA")}) {
        configGeral->Grava_Valor_Referencia(QStringLiteral("EdtModeloOS"), modelo);
        // The assistance model with the company vehicles' panel and menu.
        configGeral->Grava_Valor_Referencia(QStringLiteral("chkVerVeiculoEmp"), modelo == QLatin1String("ASSISTENCIA") ? QStringLiteral("SIM") : QStringLiteral("NAO"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        TFrmOrdemServico f(c);
        f.show();
        ASSERT_TRUE(f.TrazTelaAtualizada(1));
        const QStringList abas{QStringLiteral("servico"), QStringLiteral("produtos"), QStringLiteral("servicos"), QStringLiteral("mecanicos")};
        for (int i = 0; i < abas.size(); ++i) {
            f.Page->setCurrentIndex(i);
            confere(f, QStringLiteral("FrmOrdemServico_") + modelo + QLatin1Char('_') + abas[i], Lugar::Propria);
        }
        // On the launch date the caption turns bold and still shows whole.
        f.Page->setCurrentWidget(f.TabServicos);
        for (vk::ui::DataGrid* g : {static_cast<vk::ui::DataGrid*>(f.GradeServicos), static_cast<vk::ui::DataGrid*>(f.GradeDiversos)}) {
            SCOPED_TRACE(g->objectName().toStdString());
            int data = -1;
            for (int c = 0; c < g->columnCountShown(); ++c)
                if (g->columnAt(c).fieldName == QLatin1String("Data_Lan")) data = c;
            ASSERT_GE(data, 0);
            g->setFocus();
            g->setCurrentIndex(g->model()->index(0, data));
            QFont negrito = g->horizontalHeader()->font();
            negrito.setBold(true);
            const int margem = 2 * g->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, g->horizontalHeader());
            EXPECT_GE(g->columnWidth(data), QFontMetrics(negrito).horizontalAdvance(QString::fromUtf8("Data lançamento")) + margem);
        }
        confere(f, QStringLiteral("FrmOrdemServico_") + modelo + QStringLiteral("_servicos_data"), Lugar::Propria);
    }
}

// The label dialog of a service order.
TEST_F(JanelasCabem, TheServiceOrderLabelDialog)
{
    Contexto c = contexto();
    c.dialogos = uteis.get();
    TfrmEtiquetasOS f(c, 1);
    f.show();
    confere(f, QStringLiteral("frmEtiquetasOS"), Lugar::Propria);
}

// The employee report with every filter ticked.
TEST_F(JanelasCabem, TheEmployeeReport)
{
    Contexto c = contexto();
    c.dialogos = uteis.get();
    TMrgMecanico2 f(c);
    f.show();
    f.chkNro->setChecked(true);
    f.chkNMecanico->setChecked(true);
    for (QCheckBox* d : f.chkDatas) d->setChecked(true);
    confere(f, QStringLiteral("MrgMecanico2"), Lugar::Propria);
}

// The mechanics' commission report with every filter ticked.
TEST_F(JanelasCabem, TheMechanicsCommissionReport)
{
    Contexto c = contexto();
    c.dialogos = uteis.get();
    TMrgMecanico f(c);
    f.show();
    for (QCheckBox* k : {f.chkData, f.chkNro, f.chkNMecanico, f.chkProd, f.chkStatus}) k->setChecked(true);
    confere(f, QStringLiteral("MrgMecanico"), Lugar::Propria);
}

// The service order report on both tabs with every filter ticked, in the workshop model.
TEST_F(JanelasCabem, TheServiceOrderReportOnBothTabs)
{
    ajuste(QStringLiteral("EdtModeloOS"), QStringLiteral("MECANICA"));
    Contexto c = contexto();
    c.dialogos = uteis.get();
    TMrgServicos f(c);
    f.show();
    for (QCheckBox* k : f.findChildren<QCheckBox*>())
        if (k->objectName() != QLatin1String("chkDepartamento")) k->setChecked(true);
    confere(f, QStringLiteral("MrgServicos"), Lugar::Propria);
    f.abas->setCurrentIndex(1);
    confere(f, QStringLiteral("MrgServicos_produtos"), Lugar::Propria);
}

// The slip issue window on its two tabs, with a slip of 1.234,56 in the open remittance.
TEST_F(JanelasCabem, TheSlipIssueWindowOnBothTabs)
{
    receber->dtmConectBanco(true);
    QTemporaryDir pasta;
    {
        TfrmConfigBoletos config(*receber);
        for (const auto& [k, v] : {std::pair{"BB_ATIVO", "SIM"}, std::pair{"BB_NOME", "LOJA MODELO"}, std::pair{"BB_AG", "1234-5"},
                                   std::pair{"BB_CC", "12345-6"}, std::pair{"BB_CODCONVBANCO", "1234567"}, std::pair{"BB_NCARTEIRA", "17"},
                                   std::pair{"BB_VARIACAO_CRT", "019"}, std::pair{"BB_TIPOCART", "07"}, std::pair{"BB_JA", "0"}})
            ASSERT_TRUE(config.Grava_Valor_Referencia(QLatin1String(k), QLatin1String(v)).livre());
        ASSERT_TRUE(config.Grava_Valor_Referencia(QStringLiteral("BB_DAR"), pasta.path()).livre());
        ASSERT_TRUE(receber->dtmReceberCommit());
    }
    TfrmBoletosEmitir_v2 f(contexto());
    ASSERT_TRUE(f.escolheBanco(1));
    receber->INSERTFILE(QStringLiteral("BOLETOS"),
                        {QStringLiteral("CHAVEBOLETO"), QStringLiteral("1"), QStringLiteral("NRO_BANCO"), QStringLiteral("1"),
                         QStringLiteral("CHAVECONTACORRENTE"), QString::number(f.banco.Chave_Remessa), QStringLiteral("TIT_EXPORTADO"),
                         QStringLiteral("F"), QStringLiteral("NOMESACADO"), QStringLiteral("MARIA APARECIDA DOS SANTOS OLIVEIRA"),
                         QStringLiteral("VALORBOLETO"), QStringLiteral("1234.56"), QStringLiteral("NRO_TIT"), QStringLiteral("V123"),
                         QStringLiteral("NRO_PAR"), QStringLiteral("1"), QStringLiteral("NOSSONUMERO"), QStringLiteral("12345670000000001"),
                         QStringLiteral("LINHADIGITAVEL"), QStringLiteral("00190.00009 01234.567004 00000.001172 1 10000000123456"),
                         QStringLiteral("BOLETOIMPRESSO"), QStringLiteral("F")});
    ASSERT_TRUE(receber->dtmReceberCommit());
    f.show();
    confere(f, QStringLiteral("frmBoletosEmitir_v2_selecionar"), Lugar::Propria);
    f.Ativa_painel_de_acesso(3, false);
    confere(f, QStringLiteral("frmBoletosEmitir_v2_remessa"), Lugar::Propria);
    EXPECT_EQ(f.lblValor->text(), QStringLiteral("R$ 1.234,56 ( em 1 boletos )"));
    EXPECT_EQ(f.gridBoletos->item(0, 4)->text(), QStringLiteral("1.234,56"));

    // The printing window with that slip in its list.
    TfrmBoletosImprimir imp(contexto());
    imp.SelecionarBoletos(1, 0, f.banco.Chave_Remessa, {}, QStringLiteral("A"));
    imp.show();
    confere(imp, QStringLiteral("frmBoletosImprimir"), Lugar::Propria);
    imp.Ver_grades(2);
    confere(imp, QStringLiteral("frmBoletosImprimir_lista"), Lugar::Propria);
    EXPECT_EQ(imp.gridBoletos->item(0, 5)->text(), QStringLiteral("1.234,56"));
}

// The slip issue window after a Sicredi send with a refused payer: the fault list, and the window
// on the wallet's new remittance with the list in "Detalhes do Processo".
TEST_F(JanelasCabem, TheSlipIssueWindowsFaultListAfterASicrediSend)
{
    receber->dtmConectBanco(true);
    nfe->dtmConectBanco(true);
    QTemporaryDir pasta;
    {
        TfrmConfigBoletos config(*receber);
        for (const auto& [k, v] : {std::pair{"SC_ATIVO", "SIM"}, std::pair{"SC_CC", "4021"}, std::pair{"SC_CNPJ", "12345678000195"},
                                   std::pair{"SC_TIPOCLIENTE", "J"}, std::pair{"SC_PA", "NAO"}, std::pair{"SC_NEGATIVA", "NAO"},
                                   std::pair{"SC_JA", "0"}, std::pair{"SC_MA", "0"}})
            ASSERT_TRUE(config.Grava_Valor_Referencia_Carteira(QStringLiteral("1"), QLatin1String(k), QLatin1String(v)).livre());
        ASSERT_TRUE(config.Grava_Valor_Referencia_Carteira(QStringLiteral("1"), QStringLiteral("SC_DAR"), pasta.path()).livre());
        ASSERT_TRUE(receber->dtmReceberCommit());
        vk::db::Query cep(nfe->mainDb, QStringLiteral("INSERT INTO CEP (CEP_10, CEP_6, UF_CID, NOM_CID) VALUES ('90.010-150', '90.010', 'RS', 'PORTO ALEGRE')"), {});
        cep.ExecSQL();
        ASSERT_TRUE(nfe->dtmNFECommit());
    }
    TfrmBoletosEmitir_v2 f(contexto());
    ASSERT_TRUE(f.escolheBanco(748, QStringLiteral("1")));
    int chave = 1;
    for (const auto& [nome, doc] : {std::pair{"MARIA APARECIDA DOS SANTOS OLIVEIRA", "123.456.789-09"},
                                    std::pair{"JOAO CARLOS PEREIRA DA SILVA", "111.111.111-12"}}) {
        receber->INSERTFILE(QStringLiteral("BOLETOS"),
                            {QStringLiteral("CHAVEBOLETO"), QString::number(chave), QStringLiteral("COD_CLI"), QString::number(40 + chave),
                             QStringLiteral("NRO_BANCO"), QStringLiteral("748"), QStringLiteral("CHAVECONTACORRENTE"),
                             QString::number(f.banco.Chave_Remessa), QStringLiteral("TIT_EXPORTADO"), QStringLiteral("F"),
                             QStringLiteral("NOMESACADO"), QLatin1String(nome), QStringLiteral("CNPJCPFSACADO"), QLatin1String(doc),
                             QStringLiteral("CEPSACADO"), QStringLiteral("90010-150"), QStringLiteral("ENDERECOSACADO"),
                             QStringLiteral("RUA DOS ANDRADAS 1234"), QStringLiteral("VALORBOLETO"), QStringLiteral("1234.56"),
                             QStringLiteral("NRO_TIT"), QStringLiteral("V12%1").arg(chave), QStringLiteral("NRO_PAR"), QStringLiteral("1"),
                             QStringLiteral("NOSSONUMERO"), QStringLiteral("26200001%1").arg(chave), QStringLiteral("DATAEMISSAO"),
                             QStringLiteral("12/01/2026"), QStringLiteral("DATAVENCIMENTO"), QStringLiteral("01/15/2027"),
                             QStringLiteral("BOLETOIMPRESSO"), QStringLiteral("F")});
        ++chave;
    }
    ASSERT_TRUE(receber->dtmReceberCommit());
    f.show();
    f.Ativa_painel_de_acesso(3, false);
    dialogs.expect(QStringLiteral("Exportar arquivo de remessa ?")).click(QStringLiteral("Confirma"));
    dialogs.expect(QStringLiteral("( com erros )")).click(QStringLiteral("Fechar"));
    dialogs.expect(QStringLiteral("42 / JOAO CARLOS PEREIRA DA SILVA = CPF Invalido - 111.111.111-12"))
        .inspect([&](QDialog& d) { confere(d, QStringLiteral("frmBoletosEmitir_v2_faltas_sicredi"), Lugar::Propria); })
        .click(QStringLiteral("Fechar"));
    f.btnGerarRemessaClick();
    EXPECT_EQ(dialogs.pending(), 0);
    f.pgMemos->setCurrentIndex(0);
    confere(f, QStringLiteral("frmBoletosEmitir_v2_faltas_remessa"), Lugar::Propria);
    EXPECT_EQ(f.lblRemessa->text(), QStringLiteral("2"));
    EXPECT_EQ(f.lblValor->text(), QStringLiteral("R$ 1.234,56 ( em 1 boletos )"));
    EXPECT_TRUE(f.mmoDetalhes->toPlainText().contains(QStringLiteral("CPF Invalido")));
}

// "Exclusão de boletos" from its menu item: a closed remittance of 1.234,56 with its slip.
TEST_F(JanelasCabem, TheSlipDeletionWindowFromItsMenuItem)
{
    receber->dtmConectBanco(true);
    QTemporaryDir pasta;
    receber->INSERTFILE(QStringLiteral("EXPORTACAO"),
                        {QStringLiteral("CHAVECONTACORRENTE"), QStringLiteral("7"), QStringLiteral("CHAVEBOLETOIN"), QStringLiteral("0"),
                         QStringLiteral("CHAVEBOLETOOUT"), QStringLiteral("0"), QStringLiteral("COD_CARTEIRA"), QStringLiteral("0"),
                         QStringLiteral("DATAEXPORTACAO"), QStringLiteral("12/15/2026"), QStringLiteral("QTDBOLETOS"), QStringLiteral("1"),
                         QStringLiteral("VLR_REMESSA"), QStringLiteral("1234.56"), QStringLiteral("NAMEARQDESTINO"),
                         QStringLiteral("COB15122026_1.CRM"), QStringLiteral("PATHARQDESTINO"),
                         pasta.path() + QStringLiteral("\\COB15122026_1.CRM"), QStringLiteral("NRO_BANCO"), QStringLiteral("1"),
                         QStringLiteral("NRO_REMESSA"), QStringLiteral("1"), QStringLiteral("REMESSA_ATIVA"), QStringLiteral("F")});
    receber->INSERTFILE(QStringLiteral("BOLETOS"),
                        {QStringLiteral("CHAVEBOLETO"), QStringLiteral("1"), QStringLiteral("NRO_BANCO"), QStringLiteral("1"),
                         QStringLiteral("CHAVECONTACORRENTE"), QStringLiteral("7"), QStringLiteral("TIT_EXPORTADO"), QStringLiteral("F"),
                         QStringLiteral("NOMESACADO"), QStringLiteral("MARIA APARECIDA DOS SANTOS OLIVEIRA"), QStringLiteral("VALORBOLETO"),
                         QStringLiteral("1234.56"), QStringLiteral("NRO_TIT"), QStringLiteral("V123"), QStringLiteral("NRO_PAR"),
                         QStringLiteral("1"), QStringLiteral("NOSSONUMERO"), QStringLiteral("12345670000000001"), QStringLiteral("LINHADIGITAVEL"),
                         QStringLiteral("00190.00009 01234.567004 00000.001172 1 10000000123456"), QStringLiteral("DATAEMISSAO"),
                         QStringLiteral("12/01/2026"), QStringLiteral("DATAVENCIMENTO"), QStringLiteral("01/15/2027"),
                         QStringLiteral("BOLETOIMPRESSO"), QStringLiteral("T")});
    ASSERT_TRUE(receber->dtmReceberCommit());
    abrePrincipal();
    dialogs.inspect([&](QDialog& d) {
        auto* f = qobject_cast<TfrmBoletosEliminar_v2*>(&d);
        ASSERT_NE(f, nullptr);
        confere(d, QStringLiteral("frmBoletosEliminar_v2"), Lugar::SobrePrincipal, principal.get());
        EXPECT_EQ(f->gridRemessa->item(0, 6)->text(), QStringLiteral("1.234,56"));
        EXPECT_EQ(f->gridboletos->item(0, 5)->text(), QStringLiteral("1.234,56"));
    }).accept();
    principal->executaItem(QStringLiteral("Exclusodeboletos1"));
    EXPECT_EQ(dialogs.pending(), 0);
}

// "Configuração de boletos bancários" from its menu item: every page, the wallet pages with their
// panel loaded.
TEST_F(JanelasCabem, TheBankSettingsWindowOnEveryPage)
{
    receber->dtmConectBanco(true);
    abrePrincipal();
    dialogs.inspect([&](QDialog& d) {
        auto* f = qobject_cast<TfrmConfigBoletosJanela*>(&d);
        ASSERT_NE(f, nullptr);
        EXPECT_NE(f->menuRapido, nullptr);
        f->btnEditarClick();
        for (int i = 0; i < f->page->count(); ++i) {
            f->page->setCurrentIndex(i);
            if (f->carteiras.contains(i)) f->carregaCarteira(i);
            confere(d, QStringLiteral("frmConfigBoletos_%1").arg(i, 2, 10, QLatin1Char('0')), Lugar::SobrePrincipal, principal.get());
        }
    }).accept();
    principal->executaItem(QStringLiteral("Configuraodeboletosbancrios1"));
    EXPECT_EQ(dialogs.pending(), 0);
}

// One slip page per bank in the preview: the bank's name, code and check digit, 1.234,56 and
// the bar code.
TEST_F(JanelasCabem, OneSlipPagePerBankInThePreview)
{
    using namespace vk::boletos;
    Beneficiario ben;
    ben.nome = QStringLiteral("LOJA MODELO LTDA");
    ben.cnpj = QStringLiteral("12.345.678/0001-95");
    ben.agenciaCodigo = QStringLiteral("1234-5 / 12345-6");
    ben.carteira = QStringLiteral("17");
    for (const int banco : {1, 33, 41, 104, 237, 341, 399, 748, 756, 2372}) {
        BoletoImpressao b;
        b.banco = banco;
        b.CLIENTE = 50;
        b.Titulo = QStringLiteral("V77");
        b.NRO_PAR = 1;
        b.DATA_EMI = QDate(2026, 12, 15);
        b.DATA_VEN = QDate(2027, 1, 15);
        b.VLR_PAR = vk::Decimal::parse(QStringLiteral("1234.56"));
        b.NOSSONUMERO = QStringLiteral("123456789012");
        b.NOME_CLI = QStringLiteral("50 - MARIA APARECIDA DOS SANTOS OLIVEIRA");
        b.ENDERECO = QStringLiteral("RUA DAS FLORES, 1000 APTO 201   Bairro: CENTRO HISTORICO");
        b.CIDADE = QStringLiteral("PORTO ALEGRE   UF: RS   Cep: 90010-150");
        b.cnpj_cpf = QStringLiteral("123.456.789-09");
        const QString sem = QString::number(banco % 1000).rightJustified(3, QLatin1Char('0')) + QStringLiteral("9") +
                            Calc_fator_vencimento(b.DATA_VEN) + ValorEmCentavos(b.VLR_PAR) + QStringLiteral("0000001234567000000000117");
        b.CODBARRA = sem.left(4) + QString::number(DigitoGeral(sem)) + sem.mid(4);
        b.LINHADIGITAVEL = LinhaDigitavel(b.CODBARRA);
        b.L = {QStringLiteral("Após vencimento cobrar mora de R$ 0,41 ao dia"), QStringLiteral("Não receber após 30 dias do vencimento")};
        const vk::report::Document doc = PaginasBoleto({b}, ben, QStringLiteral("Promoção de Natal: 10% em toda a loja"), QStringLiteral("SICOB"),
                                                       QStringLiteral("109"), QStringLiteral("09"));
        vk::report::PreviewWindow janela(doc);
        janela.show();
        confere(janela, QStringLiteral("boleto_%1").arg(banco), Lugar::Propria);
    }
}

TEST_F(JanelasCabem, TheCreditsBlockingAndLettersWindows)
{
    abrePrincipal();
    receber->dtmConectBanco(true);
    rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, FONE1, CELULAR) VALUES (1, 'CLIENTE DE TESTE COM NOME LONGO LTDA', 'A', "
                       "'(11) 3333-4444', '(11) 99999-8888')"));
    receber->INSERT_CREDITOS(1, QStringLiteral("ADIANTAMENTO DO CONSERTO"), vk::Decimal::parse(QStringLiteral("17.5")), QDate(2026, 6, 1));
    ASSERT_TRUE(receber->dtmReceberCommit());
    {
        TfrmReceber_Creditos_V2 f(contexto());
        dialogs.inspect([&](QDialog& d) {
            confere(d, QStringLiteral("frmReceber_Creditos_V2"), Lugar::SobrePrincipal, principal.get());
            f.escolhe(0);
            f.btnBaixarCreditoClick();
            confere(d, QStringLiteral("frmReceber_Creditos_V2_baixa"), Lugar::SobrePrincipal, principal.get());
            f.btnCancelarClick();
            f.btnIncluirClick();
            confere(d, QStringLiteral("frmReceber_Creditos_V2_novo"), Lugar::SobrePrincipal, principal.get());
            f.btnCancelarClick();
        }).accept();
        principal->MostraFormFilho(f);
    }
    {
        TfrmClientesBloqueio_v2 f(contexto());
        dialogs.inspect([&](QDialog& d) { confere(d, QStringLiteral("frmClientesBloqueio_v2"), Lugar::SobrePrincipal, principal.get()); }).accept();
        principal->MostraFormFilho(f);
    }
    {
        TfrmReceberCartas_v2 f(contexto());
        dialogs.inspect([&](QDialog& d) { confere(d, QStringLiteral("frmReceberCartas_v2"), Lugar::SobrePrincipal, principal.get()); }).accept();
        principal->MostraFormFilho(f);
    }
    {
        TMrgTitulosdeClientes1 f(contexto());
        dialogs.inspect([&](QDialog& d) { confere(d, QStringLiteral("MrgTitulosdeClientes1"), Lugar::SobrePrincipal, principal.get()); }).accept();
        principal->MostraFormFilho(f);
    }
    {
        TMrgChequesReceber f(contexto());
        dialogs.inspect([&](QDialog& d) { confere(d, QStringLiteral("MrgChequesReceber"), Lugar::SobrePrincipal, principal.get()); }).accept();
        principal->MostraFormFilho(f);
    }
    {
        rec(QStringLiteral("UPDATE CLIENTES SET NRO_CARTAO = '1001' WHERE CODIGO = 1"));
        rec(QStringLiteral("INSERT INTO MOV_CARTAO_FIDELIDADE (DATA_VEN, NRO_VEN, COD_CX, COD_CLI, QTD_PONTOS, QTD_PONTOS_ATIVO, OPERACAO, DESCRCAO_OP, "
                           "VLR_VEN) VALUES ('2026-06-01', 12345, 1, 1, 17.5, 17.5, '+', 'Venda: 12345', 175)"));
        ASSERT_TRUE(receber->dtmReceberCommit());
        TfrmBaixarpontos f(contexto());
        dialogs.inspect([&](QDialog& d) {
            confere(d, QStringLiteral("frmBaixarpontos"), Lugar::SobrePrincipal, principal.get());
            dialogs.inspect([&](QDialog& g) { confere(g, QStringLiteral("frmBaixarpontos_gravar"), Lugar::Propria); }).click(QStringLiteral("Cancelar"));
            f.BitBtn1Click();
        }).accept();
        principal->MostraFormFilho(f);
    }
    const std::pair<const char*, const char*> itens[] = {{"Lanarcrditosdeclientes1", "frmReceber_Creditos_V2"},
                                                         {"Baixarpontosdocartofidelidade1", "frmBaixarpontos"},
                                                         {"Contasdeclientes1", "MrgTitulosdeClientes1"},
                                                         {"Cheques3", "MrgChequesReceber"},
                                                         {"Bloqueiodeclientes1", "frmClientesBloqueio_v2"},
                                                         {"Cartasdecobrana1", "frmReceberCartas_v2"}};
    for (const auto& [item, janela] : itens) {
        QString aberta;
        dialogs.inspect([&](QDialog& d) { aberta = d.objectName(); }).accept();
        principal->executaItem(QLatin1String(item));
        EXPECT_EQ(aberta, QLatin1String(janela)) << item;
    }
}

// Goods on approval and returns, their billing and settlement, and the deliveries, each opened
// from its menu item over the main window.
TEST_F(JanelasCabem, TheApprovalBillingSettlementAndDeliveryWindows)
{
    abrePrincipal();
    receber->dtmConectBanco(true);
    sql(QStringLiteral("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN, COM_VEN) VALUES (1, 'ANA PAULA', 2)"));
    sql(QStringLiteral("INSERT INTO FORMAPAGAMENTO (FOR_COD, FOR_NOM, FOR_PARCELA) VALUES (1, 'DINHEIRO', 'N')"));
    sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, APE_CUP, VLR_VEN, PRO_ATIVO, UNI_MER, ICM_PROG, QTD_EST, TEM_GRADE) "
                       "VALUES (1, '7891000100103', 'CAMISA POLO AZUL MARINHO G', 'CAMISA POLO AZUL G', 17.5, 'T', 'UN', '01', 50, 'F')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, FONE1) VALUES (1, 'CLIENTE DE TESTE COM NOME LONGO LTDA', 'A', '(11) 3333-4444')"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    registraPedidos();
    struct Encerra {
        ~Encerra() { encerraPedidos(); }
    } encerra;
    for (const auto& [item, nome] : {std::pair{"Condicional3", "frmCondicionalBD_V2"}, {"Devoluodeprodutos1", "frmCondicionalBD_V2_devolucao"}}) {
        dialogs.inspect([&, nome = nome](QDialog& d) {
            auto& f = static_cast<TfrmCondicionalBD_V2&>(d);
            QTest::keyClicks(f.edtMercadorias, QStringLiteral("7891000100103"));
            QTest::keyClick(f.edtMercadorias, Qt::Key_Return);
            EXPECT_EQ(f.memoTotal->text(), QStringLiteral("17,50"));
            confere(d, QLatin1String(nome), Lugar::SobrePrincipal, principal.get());
            f.ZeraItens();
        }).accept();
        principal->executaItem(QLatin1String(item));
    }
    // Two open approvals of the customer, one with two items.
    for (int n : {1, 2}) {
        Operacao op(contexto());
        vk::pacote::Cabecalho c;
        c.numero = vk::pacote::novoNumero(op.aplicativo());
        c.data = QDate::currentDate();
        c.tipo = vk::pacote::tipoCondicional();
        c.cliente = 1;
        c.vendedor = 1;
        c.nome = QStringLiteral("CLIENTE DE TESTE COM NOME LONGO LTDA");
        QList<vk::pacote::Item> itens;
        for (int k = 1; k <= n; ++k) {
            vk::pacote::Item it;
            it.numero = k;
            it.produto = 1;
            it.apelido = QStringLiteral("CAMISA POLO AZUL G");
            it.complemento = QStringLiteral("TAMANHO G - COR AZUL MARINHO");
            it.quantidade = vk::Decimal(1);
            it.unitario = it.subtotal = vk::Decimal::fromUnits(1750, 2);
            c.produtos += it.subtotal;
            itens << it;
        }
        c.subtotal = c.pago = c.produtos;
        vk::pacote::gravaPacote(op.aplicativo(), c, itens, {{1, c.subtotal}}, QStringLiteral("condicional"));
        ASSERT_TRUE(op.commit());
    }
    dialogs.inspect([&](QDialog& d) {
        auto& f = static_cast<TfrmFaturarCondicional&>(d);
        QTest::keyClicks(f.edtCodigoCliente, QStringLiteral("1"));
        f.btnSelecionarClick();
        f.marcaTodos(true);
        EXPECT_EQ(f.GridC->item(0, 3)->text(), QStringLiteral("17,50"));
        confere(d, QStringLiteral("frmFaturarCondicional"), Lugar::SobrePrincipal, principal.get());
        TfrmFechamento fechamento(&d);
        fechamento.prepara(vk::Decimal::fromUnits(5250, 2), QStringLiteral("CLIENTE DE TESTE COM NOME LONGO LTDA"), QStringLiteral("1/2/"), QDate::currentDate());
        fechamento.show();
        fechamento.cmbForma->setCurrentText(QStringLiteral("Venda a Prazo"));
        EXPECT_EQ(fechamento.lblTotal->text(), QStringLiteral("R$ 52,50"));
        confere(fechamento, QStringLiteral("frmFechamento"), Lugar::Propria);
    }).accept();
    principal->executaItem(QStringLiteral("FaturarCondicional1"));

    vk::schema::AtualizacaoDados().Ajusta_Padrao_dos_GRIDS_Ordem_Filtros(); // the settlement's saved filters beside its list
    dialogs.inspect([&](QDialog& d) {
        auto& f = static_cast<TfrmCondicional_Ajustes_v2&>(d);
        ASSERT_EQ(f.GridCondicional->rowCount(), 2);
        EXPECT_EQ(f.GridCondicional->item(1, 4)->text(), QStringLiteral("35,00"));
        confere(d, QStringLiteral("frmCondicional_Ajustes_v2"), Lugar::SobrePrincipal, principal.get());
        f.posiciona(2);
        f.btnEditarClick();
        f.btnIncluirItemClick();
        confere(d, QStringLiteral("frmCondicional_Ajustes_v2_item"), Lugar::SobrePrincipal, principal.get());
        f.btnCancelarItemClick();
        f.btnClienteClick();
        confere(d, QStringLiteral("frmCondicional_Ajustes_v2_cliente"), Lugar::SobrePrincipal, principal.get());
        f.btnCancelarClick();
        f.posiciona(2);
        f.btnGerarParcialClick();
        confere(d, QStringLiteral("frmCondicional_Ajustes_v2_parcial"), Lugar::SobrePrincipal, principal.get());
        f.btnCancelarClick();
        f.btnAgruparClick();
        f.marcaAgrupar(0, true);
        f.btnSomarAgrupadosClick();
        EXPECT_EQ(f.lblTotalAgrupados->text(), QStringLiteral("Total de condicional agrupados: 17,50"));
        confere(d, QStringLiteral("frmCondicional_Ajustes_v2_agrupar"), Lugar::SobrePrincipal, principal.get());
        f.btnCancelaAgruparClick();
    }).accept();
    principal->executaItem(QStringLiteral("DevoluoCondicional1"));

    // A counter sale with goods still to deliver, one of them delivered in part.
    const vk::entrega::Venda venda{15, 1, QDate::currentDate()};
    sql(QStringLiteral("INSERT INTO CUPOM_FISCAL (NRO_CUPOM, NRO_CX, DATA_CUPOM, NOM_CLI, COD_CLI, ENTREGA_PENDENTE, VLR_PRO, SUB_TOT, TIP_VEN, OBS_1) "
                       "VALUES (15, 1, CURRENT_DATE, 'CLIENTE DE TESTE COM NOME LONGO LTDA', 1, 'T', 35, 35, 'V', 'ENTREGAR NA OBRA')"));
    sql(QStringLiteral("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, DATA_CUPOM, NRO_ITEM, COD_MER, QTD_VEN, QTD_PEND, VLR_UNI, SUB_TOT) "
                       "VALUES (15, 1, CURRENT_DATE, 1, 1, 2, 2, 17.5, 35)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    ASSERT_TRUE(vk::entrega::entrega(contexto(), venda, {{1, vk::Decimal(1)}}));
    dialogs.inspect([&](QDialog& d) {
        auto& f = static_cast<TfrmEntregaPedidos_V2&>(d);
        f.imprimeRecibo = [](int) {};
        ASSERT_EQ(f.gridPedidos->rowCount(), 1);
        EXPECT_EQ(f.gridPedidos->item(0, 5)->text(), QStringLiteral("35,00"));
        confere(d, QStringLiteral("frmEntregaPedidos_V2"), Lugar::SobrePrincipal, principal.get());
        f.btnGeraClick();
        confere(d, QStringLiteral("frmEntregaPedidos_V2_baixar"), Lugar::SobrePrincipal, principal.get());
        f.btnCancelaEntregaClick();
        dialogs.inspect([&](QDialog& b) {
            auto& busca = static_cast<TfrmEntregaPedidos_V2_Busca&>(b);
            EXPECT_EQ(busca.tblCupom_DataSet.rowCount(), 1);
            EXPECT_TRUE(busca.btnEliminar->isVisible());
            confere(b, QStringLiteral("frmEntregaPedidos_V2_Busca_consulta"), Lugar::SobrePrincipal, principal.get());
        }).reject();
        f.consultaEntregas(false);
    }).accept();
    principal->executaItem(QStringLiteral("Entregapedidospendentes1"));
}

// The return window with a Banco do Brasil CNAB 240 return read (positions of FEBRABAN's
// segments T and U), a payment of 1.234,56 settled, and the report of the file.
TEST_F(JanelasCabem, TheReturnWindowWithAFileReadAndItsReport)
{
    receber->dtmConectBanco(true);
    receber->INSERTCONTA(1, 0, 1, 1, QStringLiteral("F"), QStringLiteral("V123"), QStringLiteral("obs"),
                         QStringLiteral("MARIA APARECIDA DOS SANTOS OLIVEIRA"), QDate(2026, 12, 1), QDate(2027, 1, 10),
                         vk::Decimal::parse(QStringLiteral("1234.56")), vk::Decimal::parse(QStringLiteral("1234.56")), vk::Decimal(),
                         vk::Decimal(), QStringLiteral("CF"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1"), QString());
    ASSERT_TRUE(receber->dtmReceberCommit());
    const int chave = rec(QStringLiteral("SELECT MAX(COD_BARRAS) FROM CONTASARECEBER")).toInt();
    rec(QStringLiteral("INSERT INTO BOLETOS (CHAVEBOLETO, COD_CLI, NRO_BANCO, NOSSONUMERO, NOMESACADO, NRO_TIT, NRO_PAR, VALORBOLETO) "
                       "VALUES (:k, 1, 1, '12345670000000001', 'MARIA APARECIDA DOS SANTOS OLIVEIRA', 'V123', 1, 1234.56)"),
        {{"k", chave}});
    ASSERT_TRUE(receber->dtmReceberCommit());
    // Records of 240: each field at its position.
    const auto linha = [](std::initializer_list<std::pair<int, QString>> campos) {
        QString l(240, QLatin1Char(' '));
        for (const auto& [pos, v] : campos) l.replace(pos - 1, v.size(), v);
        return l;
    };
    const QStringList arquivo = {
        linha({{1, "00100000"}, {143, "206012027"}}),
        linha({{1, "00100011"}}),
        linha({{1, "00100013"}, {9, "00001"}, {14, "T"}, {16, "06"}, {38, "12345670000000001"}, {82, "000000000123456"}, {214, "01"}}),
        linha({{1, "00100013"}, {9, "00002"}, {14, "U"}, {16, "06"}, {78, "000000000123456"}, {138, "05012027"}}),
        linha({{1, "00100013"}, {9, "00003"}, {14, "T"}, {16, "02"}, {38, "99999"}, {82, "000000000005000"}}),
        linha({{1, "00100013"}, {9, "00004"}, {14, "U"}, {16, "02"}, {78, "000000000000000"}, {138, "05012027"}}),
        linha({{1, "00100015"}, {18, "000006"}}),
        linha({{1, "00199999"}, {18, "000001"}, {24, "000008"}}),
    };
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("retorno_bb.ret"));
    {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((arquivo.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    }
    TfrmBoletosLerRetorno_V2 f(contexto());
    f.escolheArquivo = [&] { return caminho; };
    vk::report::Document relatorio;
    f.mostraRelatorio = [&](const vk::report::Document& d) { relatorio = d; };
    f.show();
    f.btnExecutClick();
    ASSERT_EQ(f.Grid->rowCount(), 2);
    EXPECT_EQ(f.Grid->item(0, 3)->text(), QStringLiteral("1234,56"));
    EXPECT_EQ(f.Grid->item(0, 7)->text(), QStringLiteral("Liquidação"));
    EXPECT_EQ(f.Grid->item(0, 12)->text(), QStringLiteral("Por Saldo"));
    EXPECT_EQ(f.Grid->item(1, 1)->text(), QStringLiteral("Chave do boleto não localizado no contas a receber"));
    confere(f, QStringLiteral("frmBoletosLerRetorno_V2"), Lugar::Propria);
    dialogs.expect(QStringLiteral("Confirma baixa de títulos ?")).click(QStringLiteral("Confirma"));
    dialogs.expect(QStringLiteral("Foram baixados 1 títulos")).click(QStringLiteral("Fechar"));
    f.btnBaixaClick();
    EXPECT_EQ(f.Grid->item(0, 10)->text(), QStringLiteral("Total"));
    ASSERT_EQ(relatorio.pageCount(), 1);
    vk::report::PreviewWindow janela(relatorio);
    janela.show();
    confere(janela, QStringLiteral("frmBoletosLerRetorno_V2_relatorio"), Lugar::Propria);
}

TEST_F(JanelasCabem, TheCompanyVehiclesFromTheirMenuItem)
{
    abrePrincipal();
    sql(QString::fromUtf8("INSERT INTO VEICULOS (COD_VEI, COD_CLI, DESC_VEI, PLA_VEI, UF_VEI, RENAVAN, TARA, CAP_KG, CAP_M3, TP_PRO_TER, TP_VEIC, "
                          "TP_RODA, TP_CARROC, CPF_CNPJ, NOME_PROP, RNTRC, IE_PROP, UF_PROP, TP_PROP) VALUES (1, 0, "
                          "'CAMINHÃO TRUCK BAÚ FECHADO DE ENTREGAS', 'ABC-1234', 'RS', '12345678901', 7250.5, 14000, 48.75, 'T', 0, 1, 2, "
                          "'11.222.333/0001-81', 'TRANSPORTES DO PROPRIETÁRIO DE NOME LONGO LTDA', '12345678', '1234567890', 'RS', 1)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    dialogs.inspect([&](QDialog& d) {
        auto* f = qobject_cast<TfrmVeiculosEmpresa_V2*>(&d);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->grid->dataSetModel().rowCount(), 1);
        confere(d, QStringLiteral("frmVeiculosEmpresa_V2"), Lugar::SobrePrincipal, principal.get());
        f->btnEditarClick();
        EXPECT_EQ(f->edttara->text(), QStringLiteral("7.250,500"));
        confere(d, QStringLiteral("frmVeiculosEmpresa_V2_edicao"), Lugar::SobrePrincipal, principal.get());
        if (f->alterado())
            dialogs.expect(QStringLiteral("deseja finalizar")).click(QStringLiteral("Confirma"));
        f->btnCancelarClick();
    }).accept();
    principal->executaItem(QStringLiteral("VeculosparaCTE1"));
}

TEST_F(JanelasCabem, TheCteEntryOnEachTab)
{
    abrePrincipal();
    receber->dtmConectBanco(true);
    sql(QStringLiteral("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, NAT_ATIVA, CFOP) VALUES (1, 'PRESTACAO DE SERVICO DE TRANSPORTE INTERESTADUAL', 'T', '6.353')"));
    sql(QString::fromUtf8("INSERT INTO VEICULOS (COD_VEI, COD_CLI, DESC_VEI, PLA_VEI, UF_VEI) VALUES (1, 0, 'CAMINHÃO TRUCK BAÚ FECHADO', 'ABC-1234', 'RS')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    TfrmCteDig f(contexto(), 3);
    dialogs.inspect([&](QDialog& d) {
        f.btnIncluirCteClick();
        f.edtValorFrete->setText(QStringLiteral("1.234,50"));
        f.CalculaValores();
        for (int i = 0; i < f.pgcCte->count(); ++i) {
            f.pgcCte->setCurrentIndex(i);
            confere(d, QStringLiteral("frmCteDig_aba%1").arg(i), Lugar::SobrePrincipal, principal.get());
        }
    }).accept();
    principal->MostraFormFilho(f);
}

// The CT-e list with a printed CT-e of long names, on each of its tabs.
TEST_F(JanelasCabem, TheCteListOnEachTab)
{
    abrePrincipal();
    receber->dtmConectBanco(true);
    nfe->dtmConectBanco(true);
    sql(QStringLiteral("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, NAT_ATIVA, CFOP) VALUES (1, 'PRESTACAO DE SERVICO DE TRANSPORTE INTERESTADUAL', 'T', '6.353')"));
    sql(QString::fromUtf8("INSERT INTO VEICULOS (COD_VEI, COD_CLI, DESC_VEI, PLA_VEI, UF_VEI) VALUES (1, 0, 'CAMINHÃO TRUCK BAÚ FECHADO', 'ABC-1234', 'RS')"));
    sql(QStringLiteral("INSERT INTO MECANICO (COD_MEC, NOM_MEC) VALUES (1, 'JOSE CARLOS DA SILVA PEREIRA')"));
    sql(QStringLiteral("INSERT INTO CLIENTESTMP (CODIGO, NOME) VALUES (7, 'COOPERATIVA AGROINDUSTRIAL DO VALE DO TAQUARI LTDA')"));
    sql(QString::fromUtf8("INSERT INTO CLIENTESTMP (CODIGO, NOME) VALUES (8, 'DISTRIBUIDORA DE ALIMENTOS DO OESTE CATARINENSE S/A')"));
    sql(QString::fromUtf8("INSERT INTO CTE (NRO_CTE, NRO_NOTA_CTE, SERIE_CTE, DATA_EMI, HORA_EMI, CTE_IMP, CHAVE_CTE, COD_NAT, CFOP_NAT, MODELO_CTE, "
                          "COD_EMP, TIPO_CTE, MOD_CTE, FOR_PAG, TIPO_SERV, TOMADOR, QUEM_PAGA, COD_REMET, COD_DESTI, COD_MOTORISTA, CST_ICMS, "
                          "VLR_FRE, VLR_SEG, VLR_TOT, VLR_A_REC, VLR_TOT_MERC, VLR_BC_ICMS, ALIQ_ICMS, VLR_ICMS, ALIQ_RED_BC, CID_INI, UF_INI, "
                          "CID_FIM, UF_FIM, PROD_PREDOM, OBS_FRETE, DATA_PREV) VALUES (12, 1234, 1, '2026-12-10', '10:20:30', 'T', "
                          "'43261211222333000181570010000012341000012345', 1, '6.353', 57, 1, 3, 1, 1, 3, 3, 1, 7, 8, 1, 0, 1234.5, 17.5, 1252, "
                          "1252, 98765.43, 1252, 12, 150.24, 100, 'SANTA CRUZ DO SUL', 'RS', 'SÃO MIGUEL DO OESTE', 'SC', "
                          "'GRÃOS DE SOJA EM SACAS', 'Entregar no depósito dos fundos', '2026-12-12')"));
    sql(QStringLiteral("INSERT INTO CTE_ITEM (NRO_CTE, ROTULO_ITEM, NRO_ITEM, MOD_NOTA, CHAVE_NFE, NRO_NOTA, DATA_NOTA, VLR_TOT, VLR_PROD) VALUES "
                       "(12, 'NOTA', 1, 55, '43261211222333000181550010000001231000001230', 123, '2026-12-09', 98765.43, 98765.43)"));
    sql(QStringLiteral("INSERT INTO CTE_ITEM (NRO_CTE, ROTULO_ITEM, NRO_ITEM, COD_VEICULO) VALUES (12, 'VEICULO', 2, 1)"));
    sql(QStringLiteral("INSERT INTO CTE_ITEM (NRO_CTE, ROTULO_ITEM, NRO_ITEM, COD_UNIDADE, TIPO_MEDIDA, QV_CARGA) VALUES (12, 'UNIDADE', 3, 1, 'PESO BRUTO', 27500)"));
    sql(QStringLiteral("INSERT INTO CTE_ITEM (NRO_CTE, ROTULO_ITEM, NRO_ITEM, RESP_SEG, NOME_SEG, NRO_APOL, QV_CARGA) VALUES "
                       "(12, 'SEGURO', 1, 4, 'SEGURADORA NACIONAL', 'AP-2026-0001', 98765.43)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    for (int p = 1; p <= 3; ++p)
        rec(QStringLiteral("INSERT INTO CONTASARECEBER (COD_CLI, NRO_TIT, NRO_PAR, DATA_VEN, VLR_PAR, TIPO_OP, NUMERO_OP) VALUES "
                           "(7, '12', %1, '2027-01-%2', 417.33, 'CTE', '12')")
                .arg(p)
                .arg(p * 9, 2, 10, QLatin1Char('0')));
    ASSERT_TRUE(receber->dtmReceberCommit());
    TfrmCTE lista(contexto());
    dialogs.inspect([&](QDialog& d) {
        ASSERT_EQ(lista.gridCte->dataSetModel().rowCount(), 1);
        for (int i = 0; i < lista.Page->count(); ++i) {
            lista.Page->setCurrentIndex(i);
            confere(d, QStringLiteral("frmCTE_aba%1").arg(i), Lugar::SobrePrincipal, principal.get());
        }
        EXPECT_EQ(lista.gridParcelas->dataSetModel().rowCount(), 3);
    }).accept();
    principal->MostraFormFilho(lista);
}

// The menu item opens the CT-e list over the main window, and its "Incluir CTE" the entry over it.
TEST_F(JanelasCabem, TheCteListFromItsMenuItemOpensTheEntryOverIt)
{
    abrePrincipal();
    QRect lugarLista;
    dialogs.inspect([&](QDialog& d) {
        EXPECT_EQ(d.objectName(), QStringLiteral("frmCTE"));
        lugarLista = d.geometry();
        auto* incluir = d.findChild<QToolButton*>(QStringLiteral("btnIncluir"));
        ASSERT_NE(incluir, nullptr);
        incluir->click();
    }).accept();
    dialogs.inspect([&](QDialog& d) {
        EXPECT_EQ(d.objectName(), QStringLiteral("frmCteDig"));
        EXPECT_EQ(d.geometry(), lugarLista);
    }).reject();
    principal->executaItem(QStringLiteral("ConhecimentodetransporteeletrnicoCTE1"));
    EXPECT_EQ(dialogs.pending(), 0);
}

// The MDF-e list with an emitted manifest of long names, on each of its tabs.
TEST_F(JanelasCabem, TheMdfeListOnEachTab)
{
    abrePrincipal();
    nfe->dtmConectBanco(true);
    sql(QString::fromUtf8("INSERT INTO VEICULOS (COD_VEI, COD_CLI, DESC_VEI, PLA_VEI, UF_VEI) VALUES (1, 0, 'CAMINHÃO TRUCK BAÚ FECHADO', 'ABC-1234', 'RS')"));
    sql(QString::fromUtf8("INSERT INTO VEICULOS (COD_VEI, COD_CLI, DESC_VEI, PLA_VEI, UF_VEI) VALUES (2, 0, 'SEMIRREBOQUE GRANELEIRO TRÊS EIXOS', 'BBB2C22', 'SC')"));
    sql(QStringLiteral("INSERT INTO MECANICO (COD_MEC, NOM_MEC) VALUES (1, 'JOSE CARLOS DA SILVA PEREIRA')"));
    sql(QStringLiteral("INSERT INTO CLIENTESTMP (CODIGO, NOME) VALUES (7, 'COOPERATIVA AGROINDUSTRIAL DO VALE DO TAQUARI LTDA')"));
    sql(QString::fromUtf8("INSERT INTO CTE (NRO_CTE, NRO_NOTA_CTE, SERIE_CTE, DATA_EMI, DATA_PREV, HORA_EMI, CTE_IMP, CHAVE_CTE, MODELO_CTE, COD_EMP, "
                          "TIPO_SERV, MOD_CTE, COD_REMET, CID_INI, UF_INI, CID_FIM, UF_FIM, CARAC_SERV, CARAC_ADC, OBS_ICMS, OBS_FRETE, COD_EXPED, "
                          "COD_RECEB, VLR_PESO_VOL, VLR_FRE, VLR_TOT, CID_O_C_FRET, COD_NAT, COD_MOTORISTA, PROD_PREDOM, STATUS, OUTR_CARACT) VALUES "
                          "(21, 1234, 1, '2026-12-10', '2026-12-11', '10:20:30', 'T', '43261211222333000181580010000012341123456780', 58, 1, 1, 1, "
                          "7, 'SANTA CRUZ DO SUL', 'RS', 'SÃO MIGUEL DO OESTE', 'SC', '96.810-000', '89.900-000', 'SC', "
                          "'Carga lonada, entregar no depósito dos fundos', 0, 2, 27500.125, 1, 98765.43, '4316808', 4217204, 1, "
                          "'GRÃOS DE SOJA EM SACAS DE 60 KG', '1-Ativo', '05 - Carga Geral')"));
    sql(QStringLiteral("INSERT INTO CTE_ITEM (NRO_CTE, ROTULO_ITEM, NRO_ITEM, MOD_NOTA, CHAVE_NFE, NRO_NOTA, SERIE_NOTA, DATA_NOTA, PESO_NOTA, VLR_TOT, "
                       "VLR_PROD) VALUES (21, 'NOTA', 1, 57, '43261211222333000181570010000001231000001234', 123, 1, '2026-12-09', 13750.0625, "
                       "49382.71, 49382.71)"));
    sql(QStringLiteral("INSERT INTO CTE_ITEM (NRO_CTE, ROTULO_ITEM, NRO_ITEM, MOD_NOTA, CHAVE_NFE, NRO_NOTA, SERIE_NOTA, DATA_NOTA, PESO_NOTA, VLR_TOT, "
                       "VLR_PROD) VALUES (21, 'NOTA', 2, 57, '43261211222333000181570010000001241000001240', 124, 1, '2026-12-09', 13750.0625, "
                       "49382.72, 49382.72)"));
    sql(QStringLiteral("INSERT INTO CTE_ITEM (NRO_CTE, ROTULO_ITEM, NRO_ITEM, COD_VEICULO) VALUES (21, 'VEICULO', 99999, 1)"));
    sql(QStringLiteral("INSERT INTO CTE_ITEM (NRO_CTE, ROTULO_ITEM, NRO_ITEM, COD_VEICULO) VALUES (21, 'VEICULO', 4, 2)"));
    sql(QStringLiteral("INSERT INTO CTE_ITEM (NRO_CTE, ROTULO_ITEM, NRO_ITEM, RESP_SEG, NOME_SEG, NRO_APOL, CPFCNPJ_RESP, CHAVE_NFE, TIPO_MEDIDA) VALUES "
                       "(21, 'SEGURO', 1, 2, 'SEGURADORA NACIONAL DE CARGAS', 'AP-2026-000123', '33444555000166', "
                       "'AVERBACAO-0001-2026-000000000000000001', '55666777000188')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    TfrmMDFe lista(contexto());
    lista.abreDigitacao = [](int) { return 0; };
    dialogs.inspect([&](QDialog& d) {
        ASSERT_EQ(lista.gridMDFe->dataSetModel().rowCount(), 1);
        EXPECT_EQ(lista.findChild<QLineEdit*>(QStringLiteral("edtVLR_TOT"))->text(), QStringLiteral("98.765,43"));
        for (int i = 0; i < lista.Page->count(); ++i) {
            lista.Page->setCurrentIndex(i);
            confere(d, QStringLiteral("frmMDFe_aba%1").arg(i), Lugar::SobrePrincipal, principal.get());
        }
        EXPECT_EQ(lista.gridNotas->dataSetModel().rowCount(), 2);
    }).accept();
    principal->MostraFormFilho(lista);
}

// The menu item opens the MDF-e list over the main window.
TEST_F(JanelasCabem, TheMdfeListFromItsMenuItem)
{
    abrePrincipal();
    dialogs.inspect([&](QDialog& d) {
        EXPECT_EQ(d.objectName(), QStringLiteral("frmMDFe"));
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Manifestação de Documento Fiscal - MDFe"));
        EXPECT_NE(d.findChild<QToolButton*>(QStringLiteral("BtnImprime")), nullptr);
        // "Incluir" lays the manifest's entry over the list.
        auto* incluir = d.findChild<QToolButton*>(QStringLiteral("btnIncluir"));
        ASSERT_NE(incluir, nullptr);
        ASSERT_TRUE(incluir->isVisible());
        dialogs.inspect([](QDialog& e) { EXPECT_EQ(e.objectName(), QStringLiteral("frmMDFeDig")); }).reject();
        incluir->click();
    }).reject();
    principal->executaItem(QStringLiteral("ManifestaodeDocumentoFiscalMDFe1"));
    EXPECT_EQ(dialogs.pending(), 0);
}

// The import and export invoice form: an item typed, the closing step's pages, the
// declaration page and the closing page with three instalments.
TEST_F(JanelasCabem, TheImportInvoiceFormOnItsDeclarationAndClosingPages)
{
    ajuste(QStringLiteral("chkDifer_de_icms"), QStringLiteral("SIM"));
    abrePrincipal();
    sql(QStringLiteral("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA) VALUES (1, 'IMPORTACAO DE MERCADORIA PARA REVENDA', '3102', 'T')"));
    sql(QStringLiteral("INSERT INTO FORNECEDORES (CODIGO, NOME) VALUES (3, 'FABRICA DE MOTORES ELETRICOS DO JAPAO LTDA')"));
    sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, VLR_VEN, PRO_ATIVO, UNI_MER, QTD_EST, TEM_GRADE) "
                       "VALUES (1, '7891000100103', 'MOTOR ELETRICO TRIFASICO 5CV', 1750, 'T', 'UN', 5, 'F')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    receber->dtmConectBanco(true);
    rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, UF) VALUES (7, 'MERCADO CENTRAL DE ABASTECIMENTO LTDA', 'A', 'SP')"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    configGeral->Grava_Valor_ReferenciaMemo(QStringLiteral("edtNota_I_E_Tot_Nota"), QStringLiteral("<Valor_padrao>"));
    TfrmVendasDigBD_Exp_Imp f(contexto());
    f.simples = false;
    f.show();
    f.btnIncluirClick();
    f.cmbCliente->setCurrentIndex(f.cmbCliente->findData(7));
    f.carregaProduto(1);
    for (const auto& [e, t] : {std::pair{f.edtQuantidade, "2"}, {f.edtCst, "000"}, {f.edtAdicao, "1"}, {f.edtSequencia, "1"}, {f.edtPIcms, "18"},
                               {f.edtPBase, "100"}, {f.edtPII, "10"}, {f.edtFrete, "120"}})
        e->setText(QLatin1String(t));
    ASSERT_TRUE(f.confirmaItem());
    confere(f, QStringLiteral("frmVendasDigBD_Exp_Imp"), Lugar::Propria);
    f.btnFechaClick();
    ASSERT_TRUE(f.paginas->isVisible());
    EXPECT_TRUE(f.lblTotal->text().endsWith(QStringLiteral(",00")) || f.lblTotal->text().contains(QLatin1Char(','))) << f.lblTotal->text().toStdString();
    f.paginas->setCurrentWidget(f.tabDi);
    f.edtNroDi->setText(QStringLiteral("2612345678"));
    f.edtLocalDesemb->setText(QStringLiteral("PORTO DE SANTOS"));
    f.edtUfDesemb->setText(QStringLiteral("SP"));
    confere(f, QStringLiteral("frmVendasDigBD_Exp_Imp_di"), Lugar::Propria);
    f.paginas->setCurrentWidget(f.tabFechamento);
    f.rbPrazo->setChecked(true);
    f.edtParcelas->setText(QStringLiteral("3"));
    f.edtPeriodo->setText(QStringLiteral("30"));
    f.btnParcelasClick();
    confere(f, QStringLiteral("frmVendasDigBD_Exp_Imp_fechamento"), Lugar::Propria);

    // The header edit of a stored invoice.
    sql(QStringLiteral("INSERT INTO NOTA_FISCAL (NRO_VEN, INTEGRADOR, COD_CLI, COD_NAT, CFOP_NAT, DATA_EMI, DATA_SAI, HORA_SAI) "
                       "VALUES (5, 36000, 7, 1, '3102', CURRENT_DATE, CURRENT_DATE, '10:00')"));
    sql(QStringLiteral("INSERT INTO OBSCORPONOTA (NRO_VEN, NRO_NOTA, COD_CLI, NOM_TRA, FRE_CTA, OBS_GERAL, PESO_BRUTO) "
                       "VALUES (5, 5, 7, 'TRANSPORTADORA RODOVIARIA DO SUL LTDA', '9', 'ENTREGAR NO DEPOSITO', 1250.5)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    TfrmAlteraNotaFiscalDB alt(contexto());
    ASSERT_TRUE(alt.carrega(5, 36000));
    alt.show();
    EXPECT_EQ(alt.edtPesoBruto->text(), QStringLiteral("1.250,500"));
    confere(alt, QStringLiteral("frmAlteraNotaFiscalDB"), Lugar::Propria);

    // The import edit of that invoice on each page.
    sql(QStringLiteral("UPDATE NOTA_FISCAL SET NOTA_IMP_EXP = 'IE', NRO_DI = '2612345678', LOCAL_DESEMB = 'PORTO DE SANTOS', UF_DESEMB = 'SP', "
                       "NOME_RESP = '01^2', VLR_PRO = 3500, VLR_II = 350, VLR_ICMS = 777.8, BASE_ICMS = 4321.09, VLR_TOTAL = 4627.8 WHERE NRO_VEN = 5"));
    sql(QStringLiteral("INSERT INTO ITENS_NOTA (NRO_VEN, INTEGRADOR, COD_CLI, CONTROL, COD_MER, QTD_MER, VLR_UNI, SUB_TOT, CFOP_ITEM, CST_ITEM, "
                       "NRO_ADICAO, NRO_SEQUENCIA, P_II, VLR_II, BASE_ICMS, P_ICMS, VLR_ICMS) "
                       "VALUES (5, 36000, 7, 1, 1, 2, 1750, 3500, '3102', '000', 1, 1, 10, 350, 4321.09, 18, 777.8)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    TfrmVendasBDv40_V2_ImpExp_Edit ed(contexto());
    ed.NroVen = QStringLiteral("5");
    ed.CodCli = QStringLiteral("7");
    ed.Integrador = QStringLiteral("36000");
    ed.show();
    ASSERT_TRUE(ed.carregada());
    confere(ed, QStringLiteral("frmVendasBDv40_V2_ImpExp_Edit"), Lugar::Propria);
    ed.PageFechamento->setCurrentWidget(ed.tabTotais);
    EXPECT_EQ(ed.edtVlrPro->text(), QStringLiteral("3.500,00"));
    confere(ed, QStringLiteral("frmVendasBDv40_V2_ImpExp_Edit_totais"), Lugar::Propria);
    ed.PageFechamento->setCurrentWidget(ed.tabTransporte);
    confere(ed, QStringLiteral("frmVendasBDv40_V2_ImpExp_Edit_transporte"), Lugar::Propria);
    ed.PageFechamento->setCurrentWidget(ed.tabObs);
    EXPECT_EQ(ed.cmbVia->currentText(), QString::fromUtf8("01 - Marítima"));
    confere(ed, QStringLiteral("frmVendasBDv40_V2_ImpExp_Edit_di"), Lugar::Propria);
}

// "Vendas a clientes": a customer's documents, modal over the main window, on each page with an
// invoice, a counter sale and a return billed later (red).
TEST_F(JanelasCabem, ACustomersDocumentsFromTheirMenuItem)
{
    abrePrincipal();
    sql(QStringLiteral("UPDATE OR INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, REF_MER, UNI_MER, VLR_VEN, PRO_ATIVO) "
                       "VALUES (9901, '7891234500017', 'ARROZ PARBOILIZADO TIPO 1 PACOTE 5 KG', 'ARZ-5', 'UN', 17.5, 'T') MATCHING (COD_RED)"));
    sql(QStringLiteral("INSERT INTO NOTA_FISCAL (NRO_VEN, INTEGRADOR, COD_CLI, DATA_EMI, VLR_PRO, VLR_TOTAL) VALUES (7001, 300, 901, '2026-12-03', 17.5, 17.5)"));
    sql(QStringLiteral("INSERT INTO ITENS_NOTA (NRO_VEN, INTEGRADOR, NRO_ITEM, COD_MER, QTD_MER, VLR_UNI, SUB_TOT, LINHA_LIVRE1) "
                       "VALUES (7001, 300, 1, 9901, 1, 17.5, 17.5, 'SAFRA 2026')"));
    sql(QStringLiteral("INSERT INTO CUPOM_FISCAL (NRO_CUPOM, NRO_CX, DATA_CUPOM, COD_CLI, VLR_PRO, SUB_TOT) VALUES (7002, 1, '2026-12-01', 901, 35, 35)"));
    sql(QStringLiteral("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, DATA_CUPOM, NRO_ITEM, COD_MER, QTD_VEN, VLR_UNI, SUB_TOT) "
                       "VALUES (7002, 1, '2026-12-01', 1, 9901, 2, 17.5, 35)"));
    sql(QString::fromUtf8("INSERT INTO PACOTEVENDA (NRO_PACOTE, DATA_PCTE, COD_CLI, VLR_PRO, SUB_TOT, FORMA_PAG) VALUES (7003, '2026-12-05', 901, 17.5, 17.5, 'Devolução / Fat')"));
    sql(QStringLiteral("INSERT INTO ITENSPACOTE (NRO_PACOTE, NRO_ITEM, COD_MER, QTD_VEN, VLR_UNI, SUB_TOT) VALUES (7003, 1, 9901, 1, 17.5, 17.5)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    receber->dtmConectBanco(true);
    rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, FANTASIA, ATIVO) VALUES (901, 'MERCADO CENTRAL DE ABASTECIMENTO LTDA', 'CENTRAL', 'A')"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    dialogs.inspect([&](QDialog& d) {
        auto& f = static_cast<TfrmConsultaComprasCli&>(d);
        confere(d, QStringLiteral("frmConsultaComprasCli_clientes"), Lugar::Propria);
        f.edtNome->setText(QStringLiteral("MERCADO CENTRAL DE"));
        f.procuraNome(f.edtNome->text());
        ASSERT_EQ(f.clienteAtual(), 901);
        f.btnDocumentos->click();
        ASSERT_EQ(f.grdDocumentos->rowCount(), 3);
        EXPECT_EQ(f.grdDocumentos->item(2, 3)->text(), QStringLiteral("17,50"));
        EXPECT_EQ(f.grdDocumentos->item(2, 4)->foreground().color(), TfrmConsultaComprasCli::kCorDevolucao);
        confere(d, QStringLiteral("frmConsultaComprasCli"), Lugar::Propria);
        f.btnDocumentosItens->click();
        confere(d, QStringLiteral("frmConsultaComprasCli_com_itens"), Lugar::Propria);
        f.btnItens->click();
        EXPECT_EQ(f.grdItens->item(0, 7)->text(), QStringLiteral("35,00"));
        confere(d, QStringLiteral("frmConsultaComprasCli_itens"), Lugar::Propria);
    }).accept();
    principal->executaItem(QStringLiteral("ConsultaComprasdoCliente1"));
}

// The service invoice form, from the list's "Nota fiscal - Serviço" over the main window: an
// item typed, then each closing page (taxes with every nature of taxation offered, observations,
// the payment page with three instalments and the cash-book account).
TEST_F(JanelasCabem, TheServiceInvoiceFormOnEachPage)
{
    for (const char* chave : {"chkLib_Lanc_Cx_Geral", "chkCtrl_x_Estoque"}) ajuste(QLatin1String(chave), QStringLiteral("SIM"));
    ajuste(QStringLiteral("nfse_nat_trib_list"), QStringLiteral("111111111111111111"));
    abrePrincipal();
    sql(QStringLiteral("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA) VALUES (1, 'PRESTACAO DE SERVICOS DE MANUTENCAO E REPARO', '5933', 'T')"));
    sql(QStringLiteral("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN) VALUES (1, 'ANA PAULA')"));
    sql(QStringLiteral("INSERT INTO TRIBUTOS_ICM (COD_TRIB, ICMS_V) VALUES (9, 5)"));
    sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, VLR_VEN, PRO_ATIVO, PRO_SERVICO, UNI_MER, COD_TRI_ICM, COMPLEMENTO_NOME) "
                       "VALUES (1, 'MANUTENCAO PREVENTIVA DE EQUIPAMENTOS INDUSTRIAIS', 1750, 'T', 'T', 'SV', 9, 'CONTRATO MENSAL')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    receber->dtmConectBanco(true);
    rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, UF, CIDADE, COD_VEN) VALUES (7, 'MERCADO CENTRAL DE ABASTECIMENTO LTDA', 'A', 'SP', "
                       "'SAO JOSE DOS CAMPOS', 1)"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    dialogs.inspect([&](QDialog& l) {
        auto& lista = static_cast<TfrmVendasBDv40_v2&>(l);
        lista.actServico->trigger();
    }).respond([](QDialog& d) { return d.result(); });
    dialogs.inspect([&](QDialog& d) {
        auto& f = static_cast<TfrmVendasDBv40_Dig_Nfse&>(d);
        f.btnIncluirClick();
        f.edtNat->setCurrentIndex(f.edtNat->findData(1));
        f.edtNatExit();
        f.edtCliente->setCurrentIndex(f.edtCliente->findData(7));
        f.edtClienteExit();
        f.ADDItem();
        ASSERT_TRUE(f.escolheProduto(1));
        f.edtQtdEnter();
        f.edtQtd->setText(QStringLiteral("1"));
        f.edtQtdExit();
        f.edtSubTotEnter();
        f.edtAdc1->setText(QStringLiteral("EQUIPAMENTO: PRENSA HIDRAULICA 40T"));
        f.edtISS_I->setText(QStringLiteral("5"));
        ASSERT_TRUE(f.edtISS_IExit());
        EXPECT_EQ(f.grdItens->item(0, 6)->text(), QStringLiteral("1.750,00"));
        confere(d, QStringLiteral("frmVendasDBv40_Dig_Nfse"), Lugar::SobrePrincipal, principal.get());
        f.btnFechaNotaClick();
        ASSERT_TRUE(f.PageFechamento->isVisible());
        f.chkIssRetido->setChecked(true);
        EXPECT_EQ(f.edtVlrTot->text(), QStringLiteral("1.662,50"));
        EXPECT_EQ(f.naturezasTrib.size(), 18);
        confere(d, QStringLiteral("frmVendasDBv40_Dig_Nfse_calculo"), Lugar::SobrePrincipal, principal.get());
        f.PageFechamento->setCurrentWidget(f.TabCorpoo);
        f.memoobs->setPlainText(QStringLiteral("SERVICO EXECUTADO NAS DEPENDENCIAS DO CLIENTE"));
        confere(d, QStringLiteral("frmVendasDBv40_Dig_Nfse_obs"), Lugar::SobrePrincipal, principal.get());
        f.PageFechamento->setCurrentWidget(f.tabDados);
        f.rdAPrazo->click();
        f.edtParcelas->setText(QStringLiteral("3"));
        f.edtPeriodicidade->setText(QStringLiteral("30"));
        f.btnGerarParcelasClick();
        EXPECT_EQ(f.grdParcelas->rowCount(), 3);
        confere(d, QStringLiteral("frmVendasDBv40_Dig_Nfse_fechamento"), Lugar::SobrePrincipal, principal.get());
        f.rdChequePre->click();
        f.btnMaisChequeClick();
        confere(d, QStringLiteral("frmVendasDBv40_Dig_Nfse_cheques"), Lugar::SobrePrincipal, principal.get());
        f.btnCancelarClick();
    }).respond([](QDialog& d) { return d.result(); });
    const AcaoMenu* nota = acaoMenu(QStringLiteral("NotaFiscal2"));
    ASSERT_TRUE(nota);
    (*nota)();
    EXPECT_EQ(dialogs.pending(), 0);
}

// The MDF-e entry over the main window: each tab with a document listed and long names, and the
// document panel while a document is entered.
TEST_F(JanelasCabem, TheMdfeEntryOnEachTab)
{
    abrePrincipal();
    receber->dtmConectBanco(true);
    rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO) VALUES (7, 'COOPERATIVA AGROPECUARIA DO VALE DO TAQUARI LTDA', 'A')"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    sql(QString::fromUtf8("INSERT INTO VEICULOS (COD_VEI, COD_CLI, DESC_VEI, PLA_VEI, UF_VEI, TP_VEIC) VALUES (1, 0, 'CAMINHÃO TRUCK BAÚ FECHADO', 'ABC-1234', 'RS', 0)"));
    sql(QString::fromUtf8("INSERT INTO VEICULOS (COD_VEI, COD_CLI, DESC_VEI, PLA_VEI, UF_VEI, TP_VEIC) VALUES (2, 0, 'SEMI-REBOQUE GRANELEIRO 3 EIXOS', 'DEF-5678', 'RS', 1)"));
    sql(QStringLiteral("INSERT INTO MECANICO (COD_MEC, NOM_MEC) VALUES (1, 'JOAO CARLOS DOS SANTOS OLIVEIRA')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    TfrmMDFeDig f(contexto());
    dialogs.inspect([&](QDialog& d) {
        f.btnIncluirClick();
        f.edtTipoEmissor->button(2)->setChecked(true);
        f.btnIncluirItemClick();
        f.edtNumero->setText(QStringLiteral("123456"));
        f.edtSerie->setText(QStringLiteral("1"));
        f.edtChave->setText(QStringLiteral("43231211222333000181550010000012341123456780"));
        f.edtPeso->setText(QStringLiteral("12.345,6789"));
        f.edtValorTotal->setText(QStringLiteral("1.234.567,89"));
        f.pgcMdfe->setCurrentIndex(1);
        confere(d, QStringLiteral("frmMDFeDig_documento"), Lugar::SobrePrincipal, principal.get());
        f.btnSalvaItemClick();
        f.escolheCidade(true, QStringLiteral("SANTA CRUZ DO SUL"), QStringLiteral("RS"), 4316808);
        f.escolheCidade(false, QString::fromUtf8("SÃO JOSÉ DOS PINHAIS"), QStringLiteral("PR"), 4125506);
        f.edtcontratante->setCurrentIndex(0);
        f.edtVeic1->setCurrentIndex(0);
        f.edtVeic2->setCurrentIndex(0);
        f.edtMotorista->setCurrentIndex(0);
        f.edtNomeSeg->setText(QStringLiteral("SEGURADORA NACIONAL DE CARGAS"));
        for (int i = 0; i < f.pgcMdfe->count(); ++i) {
            f.pgcMdfe->setCurrentIndex(i);
            confere(d, QStringLiteral("frmMDFeDig_aba%1").arg(i), Lugar::SobrePrincipal, principal.get());
        }
    }).accept();
    principal->MostraFormFilho(f);
}

// The CT-e report from its menu item, every filter ticked.
TEST_F(JanelasCabem, TheCteReportFromItsMenuItem)
{
    abrePrincipal();
    receber->dtmConectBanco(true);
    rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO) VALUES (7, 'COOPERATIVA AGROPECUARIA DO VALE DO TAQUARI LTDA', 'A')"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    sql(QString::fromUtf8("INSERT INTO VEICULOS (COD_VEI, COD_CLI, DESC_VEI, PLA_VEI, UF_VEI, TP_VEIC) VALUES (1, 0, 'CAMINHÃO TRUCK BAÚ FECHADO', 'ABC-1234', 'RS', 0)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    dialogs.inspect([&](QDialog& d) {
        EXPECT_EQ(d.objectName(), QStringLiteral("mrgCTE"));
        for (QCheckBox* k : d.findChildren<QCheckBox*>()) k->setChecked(true);
        confere(d, QStringLiteral("mrgCTE"), Lugar::Propria);
    }).accept();
    principal->executaItem(QStringLiteral("ConhecimentodetransporteeletrnicoCTE2"));
}

// The reversal panel of the item dialog ("Nota fiscal - Estorno"): one row per item CFOP, the
// inverse chosen by a double click.
TEST_F(JanelasCabem, TheInvoiceReversalPanel)
{
    sql(QStringLiteral("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA) VALUES (7, '999 - ESTORNO DE NOTA FISCAL DE VENDA', '1.949', 'T')"));
    sql(QStringLiteral("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA) VALUES (8, 'DEVOLUCAO DE VENDA DE MERCADORIA DE TERCEIROS', '1.202', 'T')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    TfrmVendasDigObsBd d(contexto(), nullptr);
    d.tblDados.AppendRecord({0, {}, {}, {}, {}, {}, {}, {}, 1, QStringLiteral("5.102"), 8, QStringLiteral("1.202"), 0});
    d.tblDados.AppendRecord({0, {}, {}, {}, {}, {}, {}, {}, 2, QStringLiteral("5.405"), 0, QString(), 0});
    d.digitoCfop = QLatin1Char('5');
    d.pnlVisible(false, false, false, false, false, false, true);
    d.cbNatureza->setCurrentIndex(d.cbNatureza->findData(7));
    d.memoJustificativa->setPlainText(QStringLiteral("MERCADORIA DEVOLVIDA PELO CLIENTE POR AVARIA NO TRANSPORTE"));
    d.tblDados.Last();
    d.grdEstornoDuploClique();
    dialogs.inspect([&](QDialog& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Estorno de nota fiscal"));
        confere(w, QStringLiteral("frmVendasDigObsBd_estorno"), Lugar::Propria);
    }).reject();
    vk::ui::execModal(d);
}

// The agronomic prescriptions: settings, technicians (list and edit), product data (list, edit
// with the MAPA panel), the list, and the entry's three steps over a stored invoice.
TEST_F(JanelasCabem, TheAgronomicPrescriptionWindows)
{
    abrePrincipal();
    configGeral->Grava_Valor_ReferenciaMemo(QStringLiteral("memoUnidade"), QStringLiteral("195;ha\r\n101;kg"));
    configGeral->Grava_Valor_ReferenciaMemo(QStringLiteral("memoCultura"), QStringLiteral("10;Soja"));
    configGeral->Grava_Valor_ReferenciaMemo(QStringLiteral("MemoDiagnostic1"), QStringLiteral("5;Ferrugem;Ferrugem asiatica"));
    configGeral->Grava_Valor_ReferenciaMemo(QStringLiteral("memoLogradouro"), QStringLiteral("1;Estrada"));
    configGeral->Grava_Valor_ReferenciaMemo(QStringLiteral("memoProdutoMapa"), QStringLiteral("Herbicida X;08506"));
    sql(QStringLiteral("INSERT INTO CONFIGRECEITA (NRO_ITENS, ART_INI, ART_FIN, ART_ATUAL, SERIE_ART) VALUES (3, 1, 500, 12, 'TRT-77')"));
    sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, QTD_EST, CAD_RECEITA) VALUES (11, 'HERBICIDA X 1L', 40, 'T')"));
    sql(QStringLiteral("INSERT INTO RECEITUARIO (COD_MER, NOM_MER, QTD_P_HEC, COD_PRO_MAPA, COD_DIAG, COD_CULT, COD_UNI_A, COD_UNI_V) "
                       "VALUES (11, 'HERBICIDA X 1L', 2.5, '08506', 5, 10, 195, 101)"));
    sql(QStringLiteral("INSERT INTO TECNICOAGRICOLA (COD_TEC, NOM_TEC, TIP_PROF) VALUES (3, 'ANA SOUZA', 'E')"));
    sql(QStringLiteral("INSERT INTO NOTA_FISCAL (NRO_VEN, NRO_NOTA, COD_CLI, INTEGRADOR, DATA_EMI) VALUES (40, 0, 7, 1, '2026-12-10')"));
    sql(QStringLiteral("INSERT INTO OBSCORPONOTA (NRO_VEN, NRO_NOTA, COD_CLI, NOM_CLI) VALUES (40, 40, 7, 'SITIO BOA VISTA')"));
    sql(QStringLiteral("INSERT INTO ITENS_NOTA (NRO_VEN, INTEGRADOR, CONTROL, COD_MER, QTD_MER, SUB_TOT) VALUES (40, 1, 1, 11, 10, 120)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    {
        TfrmReceituarioConfig_v2 f(contexto());
        dialogs.inspect([&](QDialog& d) {
            f.btnEditarClick();
            confere(d, QStringLiteral("frmReceituarioConfig_v2"), Lugar::Propria);
            camposDentro(d);
            f.btnCancelarClick();
        }).accept();
        vk::ui::execModal(f);
    }
    aplicativo->dtmAplicativoOpen({QStringLiteral("TECNICOAGRICOLA")});
    {
        TfrmReceituarioTecnicos_V2 f(contexto(), *aplicativo->tabela(QStringLiteral("TECNICOAGRICOLA")));
        dialogs.inspect([&](QDialog& d) {
            confere(d, QStringLiteral("frmReceituarioTecnicos_V2"), Lugar::SobrePrincipal, principal.get());
            f.btnEditarClick();
            confere(d, QStringLiteral("frmReceituarioTecnicos_V2_edicao"), Lugar::SobrePrincipal, principal.get());
            camposDentro(d);
            f.btnCancelarClick();
        }).accept();
        principal->MostraFormFilho(f);
    }
    {
        TfrmReceituarioCad_mercadoria_V2 f(contexto());
        dialogs.inspect([&](QDialog& d) {
            confere(d, QStringLiteral("frmReceituarioCad_mercadoria_V2"), Lugar::SobrePrincipal, principal.get());
            f.btnEditarClick();
            confere(d, QStringLiteral("frmReceituarioCad_mercadoria_V2_edicao"), Lugar::SobrePrincipal, principal.get());
            camposDentro(d);
            f.btnCancelarClick();
            f.btnAddCodMapaClick();
            confere(d, QStringLiteral("frmReceituarioCad_mercadoria_V2_mapa"), Lugar::SobrePrincipal, principal.get());
            f.btnCancelarClick();
        }).accept();
        principal->MostraFormFilho(f);
    }
    {
        TfrmReceituarioCad_Receitas_v2 f(contexto());
        f.rodaDigitacao = [&](QDialog& d) {
            auto& e = static_cast<TfrmReceituarioCad_Receitas_Dig_v2&>(d);
            e.setGeometry(f.geometry());
            e.show();
            confere(e, QStringLiteral("frmReceituarioCad_Receitas_Dig_v2_passo1"), Lugar::SobrePrincipal, principal.get());
            EXPECT_TRUE(e.localizaNota(40));
            EXPECT_TRUE(e.btnProximoClick());
            e.alternaGera(0);
            confere(e, QStringLiteral("frmReceituarioCad_Receitas_Dig_v2_passo2"), Lugar::SobrePrincipal, principal.get());
            EXPECT_TRUE(e.btnProximoClick());
            confere(e, QStringLiteral("frmReceituarioCad_Receitas_Dig_v2_passo3"), Lugar::SobrePrincipal, principal.get());
            camposDentro(e);
            e.btnAjustaItemClick();
            confere(e, QStringLiteral("frmReceituarioCad_Receitas_Dig_v2_item"), Lugar::SobrePrincipal, principal.get());
            e.btnCancelItemClick();
            return int(QDialog::Rejected);
        };
        dialogs.inspect([&](QDialog& d) {
            confere(d, QStringLiteral("frmReceituarioCad_Receitas_v2"), Lugar::SobrePrincipal, principal.get());
            f.btnIncluirClick();
        }).accept();
        principal->MostraFormFilho(f);
    }
}

// The agrochemical book and the book's terms window.
TEST_F(JanelasCabem, TheAgrochemicalBookWindows)
{
    abrePrincipal();
    TfrmRdp rdp;
    TMrgInventarioAgrcotoxicos f(contexto(), rdp);
    f.rodaTermo = [&](QDialog& d) {
        dialogs.inspect([&](QDialog& t) {
            confere(t, QStringLiteral("frmTermoAbe"), Lugar::Propria);
            camposDentro(t);
        }).accept();
        vk::ui::execModal(d);
    };
    dialogs.inspect([&](QDialog& d) {
        confere(d, QStringLiteral("MrgInventarioAgrcotoxicos"), Lugar::Propria);
        camposDentro(d);
        f.btnTermoClick();
    }).accept();
    vk::ui::execModal(f);

    TfrmReceituarioUpload_v2 u(contexto());
    dialogs.inspect([&](QDialog& d) {
        confere(d, QStringLiteral("frmReceituarioUpload"), Lugar::Propria);
        camposDentro(d);
        u.page->setCurrentIndex(1);
        confere(d, QStringLiteral("frmReceituarioUpload_livro"), Lugar::Propria);
        camposDentro(d);
    }).accept();
    vk::ui::execModal(u);
}

// The sales commission report and the load sheets from "Relatórios / Vendas", every box ticked,
// laid over the main window, and a page of each.
TEST_F(JanelasCabem, TheCommissionReportAndTheLoadSheetsFromTheirMenuItems)
{
    abrePrincipal();
    TfrmRdp rdp;
    TfrmRdp* rdpAntes = frmRdp;
    frmRdp = &rdp;
    sql(QStringLiteral("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN, COM_VEN) VALUES (41, 'MARIA APARECIDA SILVA', 2.5)"));
    sql(QStringLiteral("INSERT INTO CUPOM_FISCAL (NRO_CUPOM, NRO_CX, DATA_CUPOM, COD_CLI, COD_VEN, NOM_CLI, FORMA_PAG, SUB_TOT, BAIXA_ESTOQUE, TIP_VEN) "
                       "VALUES (1001, 1, :d, 0, 41, 'CONSUMIDOR', 'Dinheiro', 1234.5, 'T', 'V')"),
        {{QStringLiteral("d"), QDate::currentDate()}});
    ASSERT_TRUE(aplicativo->dtmCommit());
    for (const auto& [item, nome] : {std::pair{"MovimentaoGeral1", "mrgComissao_V2"}, {"PlanilhadeCarga1", "mrgPlanilhas_v2"}}) {
        const QString n = QLatin1String(nome);
        dialogs.inspect([&](QDialog& d) {
            auto* f = qobject_cast<JanelaRelatorio*>(&d);
            ASSERT_NE(f, nullptr);
            const QList<QCheckBox*> marcas = d.findChildren<QCheckBox*>();
            for (QCheckBox* c : marcas)
                c->setChecked(true);
            confere(d, n, Lugar::SobrePrincipal, principal.get());
            for (QCheckBox* c : marcas)
                c->setChecked(false);
            f->btnImprimirClick();
        }).accept();
        dialogs.inspect([](QDialog&) {}).reject();
        principal->executaItem(QLatin1String(item));
        ASSERT_FALSE(rdp.documento().pages.empty()) << item;
        EXPECT_TRUE(vk::report::pageImage(rdp.documento(), 0, 1.0).save(pastaPng() + QLatin1Char('/') + n + QStringLiteral("_pagina.png")));
    }
    frmRdp = rdpAntes;
}

// The desk exchange windows: opening, closing with the cash-book panel, and the data update in
// both modes, each with a few desks listed.
TEST_F(JanelasCabem, TheDeskExchangeWindows)
{
    // Without desks each window says on its status line which desks it lists and where they
    // are registered.
    {
        TfrmMerAbreCaixa f(contexto());
        f.show();
        EXPECT_TRUE(f.lblStatus->text().contains(QString::fromUtf8("Cadastros > Caixas > Cadastro de caixas"))) << f.lblStatus->text().toStdString();
        confere(f, QStringLiteral("frmMerAbreCaixa_sem_caixas"), Lugar::Propria);
    }
    {
        TFrmMerAtualizaPreco f(contexto(), 1);
        f.show();
        EXPECT_TRUE(f.lblStatus->text().contains(QString::fromUtf8("Configuração do novo PDV"))) << f.lblStatus->text().toStdString();
        confere(f, QStringLiteral("FrmMerAtualizaPreco_sem_caixas"), Lugar::Propria);
    }
    for (int n = 1; n <= 3; ++n) {
        vk::db::Query q(aplicativo->mainDb);
        q.setSql(QStringLiteral("INSERT INTO MER_CAIXAS (NRO_CAI, OPE_CAI, CONTROL, PODEENVIAR, ALIAS_SERVER) VALUES (:n, :o, :n, :e, :a)"));
        q.setParam(QStringLiteral("n"), n);
        q.setParam(QStringLiteral("o"), QStringLiteral("Caixa %1").arg(n));
        q.setParam(QStringLiteral("e"), n == 2 ? QStringLiteral("F") : QStringLiteral("T"));
        q.setParam(QStringLiteral("a"), n == 3 ? QStringLiteral("HABIL-VORLENPDV") : QStringLiteral("MERCADO"));
        q.ExecSQL();
    }
    ASSERT_TRUE(aplicativo->dtmCommit());
    ajuste(QStringLiteral("chk4CaixaGeral"), QStringLiteral("SIM"));
    caixaVKQ->dtmConectBanco(true);
    {
        TfrmMerAbreCaixa f(contexto());
        f.show();
        confere(f, QStringLiteral("frmMerAbreCaixa"), Lugar::Propria);
    }
    {
        TfrmMerFechaCaixa f(contexto());
        f.show();
        EXPECT_TRUE(f.pnlCaixaGeral->isVisible());
        confere(f, QStringLiteral("frmMerFechaCaixa"), Lugar::Propria);
        camposDentro(f);
    }
    for (int modo : {0, 1}) {
        TFrmMerAtualizaPreco f(contexto(), modo);
        f.show();
        confere(f, QStringLiteral("FrmMerAtualizaPreco_modo%1").arg(modo), Lugar::Propria);
    }
}

// The release notes received, one batch with a note.
TEST_F(JanelasCabem, TheReleaseNotesWindow)
{
    aplicativo->mainDb.executeImmediate(QStringLiteral("INSERT INTO ATUALIZACAO (NRO_AT, DATA_AT, QTD_AT) VALUES (1, '2026-12-10', 1)"));
    aplicativo->mainDb.executeImmediate(QStringLiteral("INSERT INTO ATUALIZACAO_ITEM (NRO_AT, ID_AT, DATA_AT, NRO_VERSAO, NOME_AT, DESCRICAO) "
                                                       "VALUES (1, 1, '2026-12-09', 6.002, 'Notas de versao', 'Texto da nota.')"));
    TfrmRdp rdp;
    TfrmAtualizacoes f(contexto(), rdp);
    f.show();
    confere(f, QStringLiteral("frmAtualizacoes"), Lugar::Propria);
}
