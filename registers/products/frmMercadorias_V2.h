#pragma once
// The product register: every row of MERCADORIAS is created, edited and deleted here. A member
// of the register window that edits through its own one-row table (the product being edited,
// opened under the product edit lock), with five record tabs and a log tab, fields and buttons
// switched by the shop's settings, and two quick searches (barcode and code) that open a
// product straight for editing.
//
// Files: frmMercadorias_V2.cpp (creation, tabs, settings), frmMercadorias_V2_edicao.cpp (editing
// workflow, quick searches, duplicate checks), frmMercadorias_V2_gravacao.cpp (save, delete,
// linked data, labels, photo, logs); price/cost/margin handlers in frmMercadorias_V2_precos.cpp
// and tax-code handlers in frmMercadorias_V2_tributos.cpp.
#include "registers/common/frmCadastroPadrao.h"

#include "platform/ui/RecordPanelBuilder.h"
#include <platform/db/Decimal.h>

#include <QDate>
#include <QEvent>
#include <QHash>
#include <QStringList>

#include <functional>

class Operacao;
class TdtmAplicativo;
class TFrmMercadorias_Cadastros_Ajustes;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTextEdit;
class QToolButton;

namespace vk::db {
class MemTable;
class Query;
class Table;
} // namespace vk::db

class TFrmMercadorias_V2 : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    explicit TFrmMercadorias_V2(const Contexto& ctx, TdtmAplicativo& aplicativo, QWidget* parent = nullptr);
    ~TFrmMercadorias_V2() override;

    // ---- Datasets ----
    // The one-row edit table on MERCADORIAS (the product being edited or inserted).
    vk::db::Table* tblMercadorias() const { return m_tabela.get(); }
    // Lookup lists.
    vk::db::Query* qryAliquotas = nullptr;   // ALIQUOTAS (fiscal-printer rates)
    vk::db::Query* qryDepartamentos = nullptr;
    vk::db::Query* qryFornecedores = nullptr;
    vk::db::Query* qryTributosNfe = nullptr;  // TRIBUTOS_ICM of kind NFE
    vk::db::Query* qryTributosNfce = nullptr; // TRIBUTOS_ICM of kind NFCE
    vk::db::Query* qryTributosPC = nullptr;   // TRIBUTOS_PC
    vk::db::Query* qryProdutoCasado = nullptr;
    vk::db::Query* qryNaturezaEst = nullptr;  // natures 5xxx (setting chkNatOpe)
    vk::db::Query* qryNaturezaFora = nullptr; // natures 6xxx
    vk::db::Query* qryLogPrecos = nullptr;
    vk::db::Query* qryLogEstoque = nullptr;
    // Reopens the lookup lists (after a tax profile was created, for instance).
    void abreListas();
    // The look-up lists read again (after a register was opened from this window), keeping the
    // choices of the product in hand.
    Q_INVOKABLE void atualizaListas() { abreListas(); }

    // ---- Editing workflow ----
    // The only way the edit table changes state: "open", "close", "ativa", "desativa", "edit",
    // "cancel", "post", "append". Answers false when "edit" met another workstation's lock.
    bool Open_close_mercadorias(int codigo, const QString& acao);
    // Opens a product for editing: the row under the edit lock, the values as opened, the linked
    // sub-registers loaded, the derived display refreshed.
    bool Load_dados_para_edicao(int codigo);
    // Defaults of a new product, then its internal barcode.
    void AjustaValoresZero();
    // Photo, commission labels, goods on approval, supplier's trade name and CNPJ.
    void AtualizaExibicao();
    // Field visibility by settings; a hidden field's followers on its tab move up 24 pixels.
    void ajusta_campos_de_visualizacao();

    // Quick searches (Enter on a non-empty text).
    void edtPesquisaBarrasExit();
    void edtPesquisaReduzidoExit();
    // Duplicate checks on leaving the fields (only while inserting or editing).
    void edtCodBarExit();
    void edtNomMerExit();
    void edtRefMerExit();
    void edtApeCupEnter();
    void edtCodForExit();

    // Small buttons.
    void btnLocalizaFornecedorClick();
    void btnLocalizaDepartamentoClick();
    void btnLocalizaProdutoCasadoClick();
    void btnEliminaProdutoCasadoClick();
    void btnEliminaCfopClick();
    void btnCustosClick();
    void btnScantechClick();
    // Barcode sequences: the list shown when two or more are configured.
    void lstSequenciasClick(int indice);

    // ---- Save, delete, linked data ----
    bool btnSalvaMerClick() { return btnSalvarClick(); }
    void btnEliminaClick() { btnEliminarClick(); }
    // "load" of the linked sub-registers kept by the form; "post" stores the changed ones
    // through the save's operation (given as `op`).
    void load_grava_dados_vinculados(const QString& acao, const QString& codigo, Operacao* op = nullptr);
    void chamar_form_de_link(const QString& nome);
    // Label printing with the label-model combo.
    void btnImprimeEtiquetaClick();
    void btnLocalizaFotoClick();
    void btnEliminaFotoClick();
    void btnDocumentosClick();
    // The log tab: logs reloaded, computed stock.
    void CarregaLogs();
    void btnImprimeLogClick();

    // Overridden handlers of the register window.
    void btnIncluirClick() override;
    void btnEditarClick() override;
    void btnCancelarClick() override;
    void btnVoltarClick() override;

    // ---- Form state ----
    QString ultimaPesquisa;        // "INCLUIR", "CODBARRAS" or "CODREDUZIDO"
    vk::Decimal estoqueAberto;     // values as opened (forgotten after save or cancel)
    vk::Decimal venda1Aberto, venda2Aberto, venda3Aberto;
    bool valoresAbertos = false;
    int ultimoCodigoGravado = 0;   // the result of pre-fill mode
    bool preenchimento = false;    // pre-fill mode (purchase XML import)
    QStringList listaPreenchimento;
    bool recalcula = true;         // the recalculation switch of prices from margins
    // Dirty flags of the linked sub-registers kept by the form.
    bool alterouEstoqueEmpresa = false;
    bool alterouGrade = false;
    bool alterouLotes = false;
    bool alterouSerial = false;
    // The linked sub-register dialogs kept from their first use to the form's destruction
    // (children of the form).
    TFrmMercadorias_Cadastros_Ajustes* frmEstoqueEmpresa = nullptr;
    TFrmMercadorias_Cadastros_Ajustes* frmGrade = nullptr;
    TFrmMercadorias_Cadastros_Ajustes* frmLotes = nullptr;
    TFrmMercadorias_Cadastros_Ajustes* frmSerial = nullptr;

    // ---- Settings read at creation ----
    struct Configuracao {
        bool quatroCasas = false;       // chk4casas
        bool senhaEstoque = false;      // chkSenhaEstoque
        bool botaoComissao = false;     // chkBotaoComis
        bool botaoRegraCst = false;     // chkBotaoRegraCST
        bool naturezaOperacao = false;  // chkNatOpe
        bool estoquePorEmpresa = false; // chkCtrl_x_Estoque
        bool fichaProduto = false;      // chkBotaoFichaProduto
        bool grade = false;             // chkGRADEPRO
        bool scantech = false;          // chkClubeScantech
        bool serial = false;            // chkSerialNF
        bool lotes = false;             // chkLoteCompra
        bool checaNcm = false;          // NCM check on exit
        bool regrasNfce = false;        // NFC-e rules at save
        bool pendente = false;          // chkPendente
        int campoCustoComposto = 0;     // edtMerCampoPro_Comp
        QString venda1, venda2, venda3; // captions of the three prices
        QString custoFixo;              // edtMerCustoFixo
    };
    const Configuracao& config() const { return m_cfg; }

    // ---- Tabs ----
    QTabWidget* pgcMercadorias = nullptr;
    QWidget* tabPrincipal = nullptr;  // main data
    QWidget* tabTributos = nullptr;   // tax codes
    QWidget* tabEstoque = nullptr;    // stock
    QWidget* tabValores = nullptr;    // costs, prices, margins
    QWidget* tabAdicionais = nullptr; // additional data
    QWidget* tabLog = nullptr;        // "Log de estoque e valores"

    // The record control bound to a column of MERCADORIAS (case-insensitive), or null.
    QWidget* campo(const QString& coluna) const;
    // Its caption label, or null.
    QLabel* rotulo(const QString& coluna) const;

    // Controls named by the register.
    QLineEdit* edtPesquisaBarras = nullptr;
    QLineEdit* edtPesquisaReduzido = nullptr;
    QListWidget* lstSequencias = nullptr; // barcode sequences over the barcode field
    QLabel* lblFornecedor = nullptr;      // supplier's trade name and CNPJ
    QLabel* lblCondicional = nullptr;     // goods on approval
    QLabel* lblNfePendente = nullptr;     // taken out by NF-e never authorised
    QLabel* lblComissao1 = nullptr;
    QLabel* lblComissao2 = nullptr;
    QLabel* lblComissao3 = nullptr;
    QLabel* lblMargemFixa = nullptr;
    QLabel* imgFoto = nullptr;
    QLabel* lblLogProduto = nullptr;
    QLabel* lblEstoqueApurado = nullptr;
    QLabel* lblEstoqueCadastro = nullptr;
    QComboBox* cmbModeloEtiqueta = nullptr;
    vk::ui::DataGrid* gridLogEstoque = nullptr;
    vk::ui::DataGrid* gridLogPrecos = nullptr;
    // Tool-bar buttons from slot 7 on.
    QToolButton* btnGradeLista = nullptr;
    QToolButton* btnProdutoComposto = nullptr;
    QToolButton* btnScantech = nullptr;
    QToolButton* btnLotesLista = nullptr;
    QToolButton* btnCustos = nullptr;
    QToolButton* btnImprimeEtiqueta = nullptr;
    // Small buttons of the tabs.
    QToolButton* btnConsultaCompras = nullptr;
    QToolButton* btnLocalizaFoto = nullptr;
    QToolButton* btnDocumentos = nullptr;
    QToolButton* btnLocalizaFornecedor = nullptr;
    QToolButton* btnLocalizaDepartamento = nullptr;
    QToolButton* btnEliminaFoto = nullptr;
    QToolButton* btnEliminaCfop = nullptr;
    QToolButton* btnLocalizaProdutoCasado = nullptr;
    QToolButton* btnEliminaProdutoCasado = nullptr;
    QToolButton* btnCalculaVenda1 = nullptr;
    QToolButton* btnCalculaVenda2 = nullptr;
    QToolButton* btnCalculaVenda3 = nullptr;
    QToolButton* btnImprimeLog = nullptr;
    QToolButton* btnComissaoValores = nullptr;
    QToolButton* btnConsultaCest = nullptr;
    QToolButton* btnConsultaNcm = nullptr;
    QToolButton* btnConsultaNcmSefaz = nullptr;
    QToolButton* btnConsultaNatReceita = nullptr;
    QToolButton* btnConsultaListaServ = nullptr;
    QToolButton* btnSimilares = nullptr;
    QToolButton* btnCbenef = nullptr;
    QToolButton* btnRegraCstRevenda = nullptr;
    QToolButton* btnEstoqueEmpresa = nullptr;
    QToolButton* btnSerial = nullptr;
    QToolButton* btnGradeForm = nullptr;
    QToolButton* btnLotesForm = nullptr;
    QToolButton* btnDadosExternos = nullptr; // outside product data (setting chk_cts)

    // ======== Prices, costs and margins (frmMercadorias_V2_precos.cpp) ========
    // Called by the register; defined in frmMercadorias_V2_precos.cpp.
    void ligaEventosPrecos();            // connects the values tab's handlers (end of montaRegistro)
    void custoCompostoAntesDeGravar();   // reads the component cost before the row is posted
    void custoCompostoDepoisDeGravar(Operacao& op); // pushes it into the composites, in the save
    // Price from the margin of a kind (1, 2, 3; 4 the four-decimal first price), only while the
    // recalculation switch is on; margin from the price of a kind, always.
    void CalculaLucro(int tipo);
    void CalculaLucroInverso(int tipo);
    int tipoPreco1() const { return m_cfg.quatroCasas ? 4 : 1; }
    // "Calcula valor da venda" beside price 1, 2 or 3: switch on, price from margin.
    void btnCalculaVendaClick(int preco);
    // Leaving the average cost: recompute the prices on Confirma, then the cost in letters.
    void edtVlrCusExit();
    void atualizaValorLetras();
    // Entering the first price (four-decimal mode): VLR_COM_4 copied into CUSTO_OPE.
    void edtVendaEnter();
    // Stock guard: read-only rules on entering, the supervisor password on leaving.
    bool estoqueSomenteLeitura();
    void edtQtdEstEnter();
    bool edtQtdEstExit(); // false when the password was refused (stock restored)
    // Composite products: the cost of a composite; the composite's costs set from its sheet
    // (when the sheet closes with OK).
    vk::Decimal somaCustoComposto(int codigo);
    void custoCompostoDaFicha(int codigo);
    vk::Decimal custoComponenteAntes; // the component cost read before the row is posted
    bool temCustoComponente = false;
    // (further declarations of the price handlers go here)

    // ======== Tax codes and outside data (frmMercadorias_V2_tributos.cpp) ========
    // Called by the register; defined in frmMercadorias_V2_tributos.cpp.
    void ligaEventosTributos();          // connects the tax tab's handlers (end of montaRegistro)
    void validaTributosAoSalvar();       // NFC-e rules: adds their rejected lines ("Montar")
    void preencheDaCompra();             // pre-fill mode: fills the new product (already begun
                                         // with btnIncluirClick) from listaPreenchimento
    // Search buttons and fields of the tax tab.
    void btnConsultaNcmClick();
    void btnConsultaCestClick();
    void btnConsultaNatReceitaClick();
    void btnConsultaNcmSefazClick();
    void btnConsultaListaServClick();
    void edtNcmExit();
    void addCest_se_nao_tem();
    // Outside product-data service by the barcode field (setting chk_cts).
    void btnDadosExternosClick();
    // The profiles that plain tax figures stand for (created when the shop allows it), written
    // through the caller's operation.
    int load_Trib_Icm(Operacao& op, const QString& tipo, const QString& cst, double reducao, double mva, double icmsSt,
                      double icms);
    int load_Trib_PC(Operacao& op, const QString& cst, const QString& cfop);
    void add_cBenef(Operacao& op, const QString& cBenef, const QString& cstItem, int produto);
    // The tax-benefit code of the purchase item a pre-filled product is stored with, at its save.
    QString cBenefDaCompra, cstDaCompra;
    // The federal NCM search page opened by "Consultar Códigos NCM no site da SEFAZ".
    static const char* const kPaginaNcmSefaz;
    // (further declarations of the tax handlers go here)

protected:
    void montaRegistro() override;
    void montaBotoesExtras() override;
    QList<QAbstractButton*> botoesExtras() const override;
    QStringList tiposExtras() const override;
    void validaCampos() override;
    void antesDeGravar(Operacao& op) override;
    void depoisDeGravar(Operacao& op) override;
    void depoisDeSalvar(int chave) override;
    bool podeEliminar(int chave) override;
    void eliminaRegistro(Operacao& op, int chave) override;
    void aoMudarModo(int modo) override;
    void depoisDeAtivar() override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    TFrmMercadorias_V2(const Contexto& ctx, TdtmAplicativo& aplicativo, std::unique_ptr<vk::db::Table> tabela, QWidget* parent);
    void leConfiguracao();
    void montaTabPrincipal();
    void montaTabTributos();
    void montaTabEstoque();
    void montaTabValores();
    void montaTabAdicionais();
    void montaTabLog();
    void ligaEventos();
    // An edit of a column on a tab's next line (m_painel), with the product's rules for what it
    // takes: the columns that may go below zero, the shop's decimals of sale prices, digits only
    // for the barcode and the NCM.
    QLineEdit* edit(QWidget* tab, const QString& legenda, const QString& coluna, int tamanho = 0, bool maiusculas = false);
    // Runs a handler on one kind of event of a widget (the event goes on to it); when the
    // control of a column gets the focus; when its typing ends.
    void aoEvento(QWidget* w, QEvent::Type tipo, std::function<void()> f);
    void aoEntrar(const QString& coluna, std::function<void()> f);
    void aoSair(const QString& coluna, std::function<void()> f);
    bool regimeNormalRsPr() const;
    void focaCampo(const QString& coluna);
    // Writes a column of the row being edited and shows it (typed values kept).
    void defineCampo(const QString& coluna, const QVariant& valor);
    vk::Decimal valorCampo(const QString& coluna); // a number column of the row, exact (0 when closed)
    void focaPesquisa();
    // Cancels the pending row and opens the other product instead (duplicate checks).
    void abreOutroProduto(int codigo, const QString& colunaFoco);
    void esqueceValores();
    void rodaFilaEstoque();
    // Quick searches emptied on entry, the barcode-sequence list hidden on leaving it.
    void ligaEventosEdicao();
    // Enter on the last field of a record tab opens the next tab on its first field.
    bool enterNoUltimoCampo();
    // The edit lock of the product open for editing, held from the edit's start to its end
    // (RecordApi::mantemBloqueio): the module takes it again after each of its commits.
    QString nomeBloqueio() const;
    bool bloqueiaProdutoEmEdicao();
    void fechaComResultado();

    TdtmAplicativo& m_aplicativo;
    std::unique_ptr<vk::db::Table> m_tabela;
    std::vector<std::unique_ptr<vk::db::Query>> m_consultas;
    Configuracao m_cfg;
    // The record tabs' lines: captions, controls bound to their columns, what sits beside them.
    vk::ui::RecordPanelBuilder m_painel{vinculos()};
    const QHash<QString, QWidget*>& m_campos = m_painel.controls(); // column (upper case) -> control
    bool m_fechando = false;
};

// Set by the program block while the register is open (the sub-register panels read the
// product being edited through it); null otherwise.
extern TFrmMercadorias_V2* FrmMercadorias_V2;
