#pragma once
// The batch price and tax adjustment of products: a selection of products by filters, then jobs
// over all of them (a percentage on a price, cost or stock, one value crossed into another, a
// value written, tax codes assigned, barcodes made from the codes) or their rows edited in a
// grid; one product found by barcode or reference adjusted alone; and sale prices loaded from a
// text file, with the log of the last import and its revert. Every change made through the
// product rows passes the row events of vk::ajuste::EventosLinha.
//
// Top-level pages are added with adicionaPagina; the composite roll-up (PaginaCompostos) is one.
#include "registers/products/rules/AjustePrecos.h"

#include <data/Contexto.h>
#include <platform/ui/DataBinding.h>

#include <QDialog>
#include <memory>

class PaginaCompostos;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QTabWidget;
class QToolButton;
namespace vk::db {
class Table;
} // namespace vk::db
namespace vk::ui {
class ItemGrid;
} // namespace vk::ui

class TfrmMercadorias_AjustaPrecoBD_v2 : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMercadorias_AjustaPrecoBD_v2(const Contexto& ctx, QWidget* parent = nullptr);
    ~TfrmMercadorias_AjustaPrecoBD_v2() override;

    // A further top-level page of the tool (the composite roll-up), after the built-in ones.
    int adicionaPagina(QWidget* pagina, const QString& titulo);
    // The working set: the whole product table, narrowed by the selection.
    vk::db::Table& tblMerca();
    const Contexto& contexto() const { return m_ctx; }
    QString nomePreco(int i) const { return m_nomesPreco[i]; }

    // Selection page.
    void btnSelecionarClick();
    bool selecionado() const { return m_selecionado; }
    // Jobs.
    void btnProcessar1Click(); // percentage
    void btnProcessar2Click(); // crossing
    void btnProcesso3Click();  // writing a value
    void BtnProcesso4Click();  // tax codes
    void btnGeraCodigodebarrasClick();
    // Single-product page.
    void localizaBarras();
    void localizaReferencia();
    void btnPesquisaClick();
    void btnSalvarAjusteClick();
    void btnCancelarAjusteClick();
    void edtEstoqueExit();
    // Text import page.
    void entraPaginaTxt();
    void btnEnderecoClick();
    void btnProsImportClick();
    void btnImpLogClick();
    void btnReverteProcessoClick();
    // The program folder of FILELOG.TXT and ConfigLog.TXT (tests point it elsewhere).
    QString pastaPrograma;

    QFrame* pnlPrincipal = nullptr;
    QFrame* pnlTolBarTitulo = nullptr;
    QFrame* tolBar = nullptr;
    QToolButton* btnVoltar = nullptr;
    QProgressBar* Progress = nullptr;
    QTabWidget* PageAjuste = nullptr;
    QWidget* TabProc = nullptr;
    QWidget* TabBarras = nullptr;
    QWidget* tabtxt = nullptr;
    PaginaCompostos* TabSheet1 = nullptr; // the composite roll-up
    QTabWidget* PageValor = nullptr;
    QWidget* tabselecao = nullptr;
    QWidget* tabGrade = nullptr;
    QWidget* TabPorc = nullptr;
    QWidget* TabCruza = nullptr;
    QWidget* TabGrava = nullptr;
    QWidget* tabTributos = nullptr;

    // Filters.
    QCheckBox* chkDepartamento = nullptr;
    QComboBox* edtDepartamento = nullptr;
    QCheckBox* chkFornecedor = nullptr;
    QComboBox* edtFornecedor = nullptr;
    QCheckBox* chkNome = nullptr;
    QLineEdit* edtNome = nullptr;
    QCheckBox* chkNomePalavras = nullptr;
    QLineEdit* edtNomePalavras = nullptr;
    QCheckBox* chkBarras = nullptr;
    QLineEdit* edtBarrasFiltro = nullptr;
    QCheckBox* chkIcms = nullptr;
    QComboBox* edtIcms = nullptr;
    QCheckBox* chkNcm = nullptr;
    QLineEdit* edtNcm = nullptr;
    QCheckBox* chkCodigo = nullptr;
    QLineEdit* edtCodigo = nullptr;
    QCheckBox* chkDataCad = nullptr;
    QDateEdit* edtDataCad1 = nullptr;
    QDateEdit* edtDataCad2 = nullptr;
    QCheckBox* chkDataCompra = nullptr;
    QDateEdit* edtDataCompra1 = nullptr;
    QDateEdit* edtDataCompra2 = nullptr;
    QRadioButton* rdAtivos = nullptr;
    QRadioButton* rdInativos = nullptr;
    QRadioButton* rdTodos = nullptr;
    QRadioButton* rdOrdemCodigo = nullptr;
    QRadioButton* rdOrdemBarras = nullptr;
    QRadioButton* rdOrdemNome = nullptr;
    QToolButton* btnSelecionar = nullptr;
    // Grid page.
    vk::ui::ItemGrid* gridMerca = nullptr;
    QToolButton* btnGeraCodigodebarras = nullptr;
    // Percentage page.
    QLineEdit* edtPorcentagem = nullptr;
    QComboBox* edtCasas = nullptr;
    QComboBox* edtCampoPorc = nullptr;
    QToolButton* btnProcessar1 = nullptr;
    // Crossing page.
    QComboBox* edtDoCampo = nullptr;
    QComboBox* edtParaCampo = nullptr;
    QCheckBox* chkPorcCruza = nullptr;
    QLineEdit* edtPorcCruza = nullptr;
    QToolButton* btnProcessar2 = nullptr;
    // Writing page.
    QLineEdit* edtValorGravar = nullptr;
    QComboBox* edtCampoGravar = nullptr;
    QToolButton* btnProcesso3 = nullptr;
    // Tax-code page.
    QComboBox* edtTribNfe = nullptr;
    QComboBox* edtTribNfce = nullptr;
    QComboBox* edtTribPc = nullptr;
    QCheckBox* chkAtualizaNfe = nullptr;
    QCheckBox* chkAtualizaNfce = nullptr;
    QToolButton* BtnProcesso4 = nullptr;
    // Single-product page.
    QLineEdit* edtBarras = nullptr;
    QLineEdit* edtRefetencia = nullptr;
    QToolButton* btnPesquisa = nullptr;
    QFrame* pnlProduto = nullptr;
    QLabel* lblNome = nullptr;
    QLabel* lblClassificacao = nullptr;
    QLabel* lblUnidade = nullptr;
    QComboBox* edtDepProduto = nullptr;
    QLineEdit* edtEstoque = nullptr;
    QComboBox* edtIcmProduto = nullptr;
    QLabel* lblVenda[3] = {nullptr, nullptr, nullptr};
    QToolButton* btnSalvarAjuste = nullptr;
    QToolButton* btnCancelarAjuste = nullptr;
    // Text import page.
    QLineEdit* edtArq = nullptr;
    QToolButton* btnEndereco = nullptr;
    QLineEdit* edtPosIni = nullptr;
    QLineEdit* edtTamB = nullptr;
    QLineEdit* edtPosI = nullptr;
    QLineEdit* edtTamV = nullptr;
    QToolButton* btnProsImport = nullptr;
    QToolButton* btnImpLog = nullptr;
    QToolButton* btnReverteProcesso = nullptr;
    QLabel* lblStatus = nullptr;
    QLabel* lblStatus2 = nullptr;
    QProgressBar* Porcento = nullptr;
    QProgressBar* Porcento2 = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    // The tool's own controls: a button with its caption, an edit of a width.
    static QToolButton* botaoTexto(QWidget* pai, const char* nome, const QString& texto);
    static QLineEdit* edit(QWidget* pai, const char* nome, int largura);
    void montaPaginaSelecao();
    void montaPaginaGrade();
    void montaPaginasJobs();
    void montaPaginaBarras();
    void montaPaginaTxt();
    void FormActivate();
    void PageValorChange(int pagina);
    void PageAjusteChange(int pagina);
    void aplicaSelecao();
    void abreTabela();
    // Runs `altera` on each product of the selection: remembered, put in edit, changed, posted
    // through the row events. Stops at the first product that could not be saved (shown).
    bool percorreSelecao(const std::function<void(vk::db::Table&)>& altera);
    void avancaProgresso();
    void reiniciaProgresso();
    bool pedeSenhaEstoque();
    bool confirmaEstoque(bool estoque); // the stock password of a stock job
    void mostraGrade();
    void abreProduto(bool achou, QLineEdit* origem);
    void fechaProduto();
    void FormClose();

    Contexto m_ctx;
    std::unique_ptr<vk::db::Table> m_tblMerca;
    std::unique_ptr<vk::ajuste::EventosLinha> m_eventos;
    vk::ui::DataBinding m_vinculosProduto;
    QString m_nomesPreco[3];
    bool m_selecionado = false;
    bool m_ativado = false;
    bool m_fechado = false;
    bool m_trocandoPagina = false;
    QString m_modoProduto = QStringLiteral("BAR");
};
