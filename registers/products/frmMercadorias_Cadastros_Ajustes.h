#pragma once
// The product sub-register dialog: for one product, one panel at a time of the data kept
// beside the product row. Its panels: stock per company, commission by sale value, purchase
// history, tax-benefit codes, serial numbers, similar products, the size/colour grid (also the
// variant picker of the product look-up) and the purchase lots. The stock, serial, grid and lot
// panels leave their rows in memory; the product register stores them when it saves the
// product (gravaDadosVinculados). The tax-benefit and similar panels store and commit their
// lists themselves; the commission panel edits the register's own row.
#include "data/Contexto.h"
#include "platform/db/MemTable.h"

#include <QDialog>
#include <QHash>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QFrame;
class QLabel;
class QLineEdit;
class QSpinBox;
class QToolButton;
class TdtmAplicativo;
namespace vk::ui {
class DataGrid;
} // namespace vk::ui

class TFrmMercadorias_Cadastros_Ajustes : public QDialog {
    Q_OBJECT
public:
    explicit TFrmMercadorias_Cadastros_Ajustes(const Contexto& ctx, QWidget* parent = nullptr);
    ~TFrmMercadorias_Cadastros_Ajustes() override;

    // Shows the panel of that name (any case): "grade_de_mercadorias", "valores_de_comissao",
    // "cbenef", "serial", "estoqueempresa", "consulta_compras", "similar", "lotes"; any other
    // name leaves every panel hidden.
    void AjustaPainel(const QString& painel);
    void LoadDados_Estoque_empresa(const QString& codigo);
    void LoadDados_serial(const QString& codigo);
    void LoadDados_Grade(const QString& codigo, bool somenteLeitura, bool escolha);
    void LoadDados_Lotes(const QString& codigo, bool somenteLeitura);
    void LoadDados_valor_comissa(const QString& codigo);
    void loadDados_consultaCompras(const QString& codigo);
    void loadDados_cBenef(const QString& codigo);
    void LoadDados_Similar(const QString& codigo);

    // In-memory rows of the panels.
    vk::db::MemTable tblEstoqueEmpresa;
    vk::db::MemTable tblSerial;
    vk::db::MemTable tblEstoqueGrade;
    vk::db::MemTable tblEstoqueLote;
    vk::db::MemTable tblCbenef;
    vk::db::MemTable tblSimilar;
    vk::db::MemTable tblSimilarInverso;  // the products that name this one as similar
    vk::db::MemTable tblConsultaCompras; // purchase history (read-only)

    // Set by the caller before showing (setting chkSenhaEstoque of the product register).
    bool senhaEstoque = false;
    // The product's barcode, base of the barcodes of new variants (set after AjustaPainel).
    QString codBarBase;

    // Results.
    double totalQuantidade = 0;
    QString temGrade = QStringLiteral("F");
    QStringList memoDeleteLote; // removal lines of stored lots
    const QString& codigoProduto() const { return m_codigo; }

    // Controls (named as the system names them).
    QFrame* pnlPrincipal = nullptr;
    QFrame* pnlTitulo = nullptr;
    QFrame* tolBar = nullptr;
    QFrame* tolBar_de_baixo = nullptr;
    QToolButton* btnSair = nullptr;
    QToolButton* btnOk = nullptr;
    QToolButton* btnCancel = nullptr;
    QToolButton* btnIncluir = nullptr;
    QToolButton* btnEditar = nullptr;
    QToolButton* btnEliminar = nullptr;
    QToolButton* btnSalvar = nullptr;
    QToolButton* btnCancelar = nullptr;
    QFrame* pnlEstoqueEmpresa = nullptr;
    QFrame* pnlSerial = nullptr;
    QFrame* pnlGrade = nullptr;
    QFrame* pnlLotes = nullptr;
    vk::ui::DataGrid* gridEstoqueEmpresa = nullptr;
    vk::ui::DataGrid* gridSerial = nullptr;
    vk::ui::DataGrid* gridGrade = nullptr;
    vk::ui::DataGrid* gridLotes = nullptr;
    QLabel* lblNomeGrade = nullptr;
    QLabel* lblCodigosGrade = nullptr;
    QComboBox* cbOrdemGrade = nullptr;
    QCheckBox* chkImportBarras = nullptr;
    // The grid row's editors (size, colour, quantity, barcode, reference, price).
    QLineEdit* edtGradeTam = nullptr;
    QLineEdit* edtGradeCor = nullptr;
    QDoubleSpinBox* edtGradeQtd = nullptr;
    QLineEdit* edtGradeCodBar = nullptr;
    QLineEdit* edtGradeRef = nullptr;
    QDoubleSpinBox* edtGradeValor = nullptr;
    QDoubleSpinBox* edtEstoqueEmpresa = nullptr;
    QLineEdit* edtSerial = nullptr;
    QDoubleSpinBox* edtSerialVlCom = nullptr;
    QDoubleSpinBox* edtSerialVlVen = nullptr;
    QCheckBox* chkSerialAtivo = nullptr;
    // The lot fields.
    QComboBox* cbFornecedor = nullptr;
    QToolButton* btnBuscaFornecedor = nullptr;
    QDateEdit* edtDataCompra = nullptr;
    QSpinBox* edtNota = nullptr;
    QDateEdit* edtDataFab = nullptr;
    QDateEdit* edtDataVal = nullptr;
    QLineEdit* edtNroLote = nullptr;
    QDoubleSpinBox* edtQtdLote = nullptr;
    QDoubleSpinBox* edtQtdDisp = nullptr;
    QComboBox* cbTipoProduto = nullptr;
    QLabel* lblNomeLote = nullptr;
    // Commission by sale value: the three percentages (bound to COM_VLR_V1..3 of the product
    // register's row) and their captions, set by the caller.
    QFrame* pnlComissao = nullptr;
    QDoubleSpinBox* edtComissao1 = nullptr;
    QDoubleSpinBox* edtComissao2 = nullptr;
    QDoubleSpinBox* edtComissao3 = nullptr;
    QLabel* lblComissao1 = nullptr;
    QLabel* lblComissao2 = nullptr;
    QLabel* lblComissao3 = nullptr;
    // Purchase history.
    QFrame* pnlConsultaCompras = nullptr;
    vk::ui::DataGrid* gridConsultaCompras = nullptr;
    // Tax-benefit codes.
    QFrame* pnlCbenef = nullptr;
    vk::ui::DataGrid* gridCbenef = nullptr;
    QLineEdit* edtCbenefNfe = nullptr;  // the current row's codes
    QLineEdit* edtCbenefNfce = nullptr;
    // Similar products: the editable upper list, the product chooser, the lower list.
    QFrame* pnlSimilar = nullptr;
    vk::ui::DataGrid* gridSimilar = nullptr;
    vk::ui::DataGrid* gridSimilarInverso = nullptr;
    QComboBox* cbProdutoSimilar = nullptr;
    QToolButton* btnBuscaSimilar = nullptr;

    // Handlers.
    void btnOkClick();
    void btnCancelClick();
    void btnIncluirClick();
    void btnEditarClick();
    void btnEliminarClick();
    void btnSalvarClick();
    void btnCancelarClick();
    // The sort item chosen in the grid panel (0-based).
    void ordemGradeEscolhida(int indice);
    // A click on a "Localizar" cell of the tax-benefit list (NF-e or NFC-e code of the row).
    void localizaCbenef(bool nfce);
    // The product search of the similar panel (only while a row is being inserted or edited).
    void btnBuscaSimilarClick();
    void Habilita_desabilita_painel_similar(int modo);

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    enum class Painel { Nenhum, EstoqueEmpresa, Serial, Grade, Lotes, Comissao, ConsultaCompras, Cbenef, Similar };
    void montaPaineis();
    // The commission, purchase history, tax-benefit and similar panels.
    void montaPaineisProduto();
    bool ajustaPainelProduto(const QString& nome);
    void mostraProdutoVorlen();
    void gravaComissao(int indice, double valor);
    void okCbenef();
    void okSimilar();
    void cancelaComissao();
    void incluirSimilar();
    void salvarSimilar();
    void cancelarSimilar();
    void eliminarCbenef();
    void carregaLinhaCbenef();
    void eliminarSimilar();
    void mostraPainel(QFrame* painel, const QString& titulo, int altura, int largura);
    void cabecalho(QLabel* nome, QLabel* codigos);
    void Habilita_desabilita_painel_lotes(int modo);
    void carregaLinhaGrade();
    void carregaLinhaSerial();
    void gravaCampo(vk::db::MemTable& t, const char* campo, const QVariant& valor);
    void configuraImagemLote();
    void gravaCampoGrade(const char* campo, const QVariant& valor);
    void carregaCamposLote();
    void gravaCamposLote();
    bool estoqueGradeAlterado();

public:
    // Changes the current company's stock (asks the stock password when the caller asked for
    // it); false when refused.
    bool alteraEstoqueEmpresa(double qtd);

private:

    Contexto m_ctx; // the modules of the product register that opened it
    Painel m_painel = Painel::Nenhum;
    QString m_codigo;
    bool m_carregando = false;
    bool m_primeiraAtivacao = true;
    bool m_somenteLeitura = false;
    bool m_escolha = false;
    int m_contadorLinhas = 0;
    int m_contadorOrdem = 0;
    bool m_mostrandoLinha = false;
    bool m_pedindoSenha = false; // the stock password prompt is open
    QHash<int, double> m_qtdOriginalGrade; // id_grade -> quantity as loaded
    QHash<int, double> m_qtdOriginalEmpresa; // company -> quantity as loaded
    QLabel* m_titulo = nullptr;
    double m_comissaoAntes[3] = {0, 0, 0}; // restored by Cancelar
    struct RotulosProduto {
        QLabel* nome;
        QLabel* codigo;
        QLabel* barras;
    };
    QList<RotulosProduto> m_rotulosProduto; // "Produto VORLEN:" of each panel
};

namespace vk::produto {

// Stores the in-memory rows of the kept dialogs for a product, through the main data module,
// without commit: per-company stock, grid, lots and serial numbers. A null dialog is skipped.
struct DialogosVinculados {
    TFrmMercadorias_Cadastros_Ajustes* estoqueEmpresa = nullptr;
    TFrmMercadorias_Cadastros_Ajustes* grade = nullptr;
    TFrmMercadorias_Cadastros_Ajustes* lotes = nullptr;
    TFrmMercadorias_Cadastros_Ajustes* serial = nullptr;
};
void gravaDadosVinculados(TdtmAplicativo& api, int codigo, const DialogosVinculados& dialogos);

// Sets the product look-up's variant picker (escolheGradeMercadoria) to the grid panel in
// pick mode. Called once at start-up.
void registraEscolhaGrade(Contexto ctx);

} // namespace vk::produto
