#pragma once
// "Notas de venda": the window in which one sales invoice is typed. It holds the invoice in
// memory (header, items, batches, the products already on it, referenced documents) and writes
// nothing: "Confirmar nota fiscal" stores it, with the totals and the payment page, and until
// they are wired that button stays disabled. Keyboard-driven: Enter moves from field to field,
// the product fields search only when left with Enter. The item taxes are the rule code of
// sales/invoices/rules (CarregaTributosItem, TrocaIcms_de_Revenda, CalculaTributos).
#include <data/Contexto.h>
#include <platform/db/MemTable.h>
#include <platform/ui/DataBinding.h>
#include <platform/ui/NumberFormat.h>
#include <platform/ui/RecordPanelBuilder.h>
#include <sales/invoices/GravacaoNota.h>
#include <sales/invoices/ImportacaoNota.h>
#include <sales/invoices/rules/AliquotasItem.h>
#include <sales/invoices/rules/LinhaItemNota.h>
#include <sales/invoices/rules/TotaisNota.h>

#include <QDialog>
#include <QHash>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimeEdit;
class QToolButton;
namespace vk::db {
class Table;
}
namespace vk::ui {
class DataGrid;
class ItemGrid;
}

class TfrmVendasDigBDv40 : public QDialog {
    Q_OBJECT
public:
    explicit TfrmVendasDigBDv40(const Contexto& ctx, QWidget* parent = nullptr);
    ~TfrmVendasDigBDv40() override;

    // The invoice list's "Nota fiscal" opens the normal mode; its ICMS-credit mode comes with
    // the item dialog that types the credit's single item.
    enum class Modo { Normal, CreditoIcms };
    Modo modo = Modo::Normal;

    // First activation (once): the settings of the first activation, the lists sorted.
    void FormActivate();
    bool PrimeiraAtivacao = true;
    // Whether an invoice is being typed (begun and neither stored nor cancelled).
    bool notaEmDigitacao() const { return m_emDigitacao; }
    // The number the store gave the invoice (0: nothing was stored).
    int NroVenGravado = 0;

    // ---- tool bar ----
    void btnIncluirClick(); // "Incluir nova nota fiscal"
    void btnCancelarNotaClick();
    void btnSairClick(); // "Fechar a Janela"
    void chkDigitarNumeroClick();

    // ---- header ----
    void edtNatExit();
    void edtClienteExit();
    void edtVendedorExit();
    void chkDiferimentoExit();
    bool edtNroNotaExit(); // the typed number's test
    void btnItensClick(); // "Itens - digitação de itens >>": the header's check
    void btnCadastroClientesClick();
    // The menu's registers through the main window.
    void menuCadastro(int codigo);

    // ---- item line ----
    void ADDItem();
    void BuscaDadosdaMercadoria(bool leGrade);
    bool TestaProduto(int codigo); // warns when the product is on the invoice already; always true
    void escolheProduto(int codigo);
    void edtCodBarrasExit();
    void edtReferenciaExit();
    void edtCodReduzidoExit();
    void btnPesquisaProdutoClick();
    void edtQtdEnter();
    bool edtQtdExit();
    bool edtVlrUniExit();
    void edtSubTotEnter();
    bool edtSubTotExit();
    void edtcstcompra_Exit();
    void edtIcmsStExit();
    void chkDifalStExit();
    void edtCfopItemExit();
    void edtIpiExit(); // posts the item
    void btnIncluirItemClick();
    void btnEliminarItemClick();
    void btnCancelarItemClick();
    void escolheTabelaPreco(int tabela); // the price menu, 1 to 6
    void alternaSomenteComplemento();     // F6
    bool itemEmEdicao() const;

    // ---- CFOP (after the header's nature changed) ----
    void AjustaCfop();
    void AjustaCfop_do_Item(int produto, bool posta, bool limpa);
    bool testa_se_tem_difal();
    // The DIFAL rates: the totals run's (the group shown or not), the fields from the header,
    // what was typed (nothing when a field is no number) and its check before the store.
    void calculaDifal();
    void mostraDifal();
    std::optional<vk::notas::AliquotasDifal> difalDigitado() const;
    bool leDifal();
    // The expenses typed on the tax tab into the header; a change runs the totals again. A
    // value that is no amount, or below 0, is refused naming its box.
    bool leDespesas();
    static inline const QStringList kDespesasDigitadas{QStringLiteral("VLR_FRE"), QStringLiteral("VLR_SEG"), QStringLiteral("VLR_OUT"),
                                                       QStringLiteral("ALIQ_ICMS")};
    // The deferral note in the observations (the totals run): the last run's note replaced.
    void escreveNotaDiferimento();

    // The invoice in memory.
    vk::db::MemTable tblNota, tblItens, tblLotes, tblProdutos, tblRef;
    // The item row as the tax engine reads it, and back.
    vk::notas::ItemTributos itemTributos() const;
    void gravaTributos(const vk::notas::ItemTributos& i);
    vk::notas::CabecalhoTributos cabecalhoTributos() const;
    vk::notas::ClienteNota clienteNota() const;
    bool simplesNacional() const { return m_simples; }
    int tabelaPreco() const { return m_tabelaPreco; }
    QString origem() const { return m_origem; }

    // ---- widgets ----
    QMenuBar* menuBar = nullptr;
    QAction *actClientes = nullptr, *actProdutos = nullptr, *actNaturezas = nullptr, *actVendedores = nullptr;
    QFrame* pnlBarra = nullptr;
    QPushButton *btnSair = nullptr, *btnIncluir = nullptr, *btnCancelarNota = nullptr, *btnTotais = nullptr,
                *btnTotaisItens = nullptr;
    QList<QPushButton*> btnImportar;
    QCheckBox* chkDigitarNumero = nullptr;
    QTabWidget* pgcNota = nullptr;
    QWidget *tabCabecalho = nullptr, *tabItens = nullptr, *tabFechamento = nullptr;
    // header
    QComboBox *edtNat = nullptr, *edtCliente = nullptr, *edtVendedor = nullptr, *edtEmpresa = nullptr;
    QLabel *lblCfopNat = nullptr, *lblDadosCliente = nullptr, *lblDescontoCliente = nullptr, *lblCnpjEmpresa = nullptr;
    QToolButton* btnCadastroClientes = nullptr;
    QDateEdit *edtDataEmi = nullptr, *edtDataSai = nullptr, *edtDataPedido = nullptr;
    QTimeEdit* edtHoraSai = nullptr;
    QLineEdit *edtComissao = nullptr, *edtPDiferimento = nullptr, *edtPedido = nullptr, *edtNroNota = nullptr,
              *edtResponsavel = nullptr, *edtIndiceBcIcms = nullptr;
    QCheckBox *chkGravaEstoque = nullptr, *chkDiferimento = nullptr, *chkRendimento = nullptr, *chkNotaServico = nullptr;
    QRadioButton *rbRevenda = nullptr, *rbConsumidor = nullptr;
    QFrame *pnlIndicador = nullptr, *pnlDifal = nullptr;
    QLineEdit *edtIcmsInter = nullptr, *edtIcmsUfDest = nullptr, *edtAliqFcp = nullptr; // the DIFAL group
    QPushButton* btnItens = nullptr;
    // item line
    QLabel *lblTabelaPreco = nullptr, *lblF6 = nullptr, *lblNomeProduto = nullptr, *lblDesconto = nullptr, *lblBaseIcms = nullptr,
           *lblMva = nullptr, *lblIcmsSt = nullptr;
    QLineEdit *edtCodBarras = nullptr, *edtReferencia = nullptr, *edtCodReduzido = nullptr, *edtQtd = nullptr, *edtVlrUni = nullptr,
              *edtSubTot = nullptr, *edtPIcms = nullptr, *edtDesconto = nullptr, *edtPBaseIcm = nullptr, *edtCst = nullptr,
              *edtMva = nullptr, *edtPIcmsSt = nullptr, *edtFcp = nullptr, *edtItemPedido = nullptr, *edtPIpi = nullptr,
              *edtComplemento = nullptr;
    QComboBox* edtCfopItem = nullptr;
    QCheckBox *chkDifalSt = nullptr, *chkDadosAdc = nullptr, *chkVeiculo = nullptr, *chkCombustivel = nullptr, *chkLotes = nullptr,
              *chkSerial = nullptr;
    QToolButton* btnPesquisaProduto = nullptr;
    QPushButton *btnIncluirItem = nullptr, *btnEliminarItem = nullptr, *btnCancelarItem = nullptr, *btnConsultarLote = nullptr;
    QMenu* menuTabela = nullptr;
    vk::ui::DataGrid* grdItens = nullptr;
    // closing page
    QTabWidget* pgcFechamento = nullptr;
    QPushButton* btnConfirmar = nullptr;
    QLabel *lblTotais = nullptr;
    // "Cálculo do imposto": the note's tax figures, each read-only box named edtCalc_<header column>.
    QList<QPair<QString, QLineEdit*>> m_calculoImposto;
    // "Forma de Pagamento"
    QRadioButton *rdAVista = nullptr, *rdAPrazo = nullptr, *rdOutro = nullptr, *rdDeposito = nullptr, *rdCheque = nullptr,
                 *rdChequePre = nullptr, *rdCredito = nullptr, *rdDebito = nullptr, *rdExtra = nullptr;
    QFrame *pnlParcelas = nullptr, *pnlCheques = nullptr, *pnlDeposito = nullptr, *pnlPlano = nullptr, *pnlOutras = nullptr;
    QLineEdit *edtParcelas = nullptr, *edtPeriodicidade = nullptr, *edtEntrada = nullptr, *edtTaxaJuro = nullptr,
              *edtEntradaCheque = nullptr, *edtPlanoContas = nullptr, *edtContaBancaria = nullptr;
    QPushButton *btnGerarParcelas = nullptr, *btnCancelaPar = nullptr, *btnMaisCheque = nullptr, *btnMenosCheque = nullptr;
    QRadioButton *rbLancarCaixa = nullptr, *rbLancarReceber = nullptr;
    QDateEdit* edtDataDeposito = nullptr;
    vk::ui::ItemGrid *grdParcelas = nullptr, *grdCheques = nullptr;
    vk::db::MemTable tblParcelas, tblCheques;

    // ---- totals, payment page and store ----
    void btnTotaisClick(); // "Totais - Fechamento da nota >>" / "<< Retornar"
    void calcula_valores_totais_da_nota();
    void escolheForma(vk::notas::FormaPagamento f);
    vk::notas::FormaPagamento formaEscolhida() const;
    void btnGerarParcelasClick();
    void btnCancelaPArClick();
    void btnMaisChequeClick();
    void btnMenosChequeClick();
    bool verificaSomaParcelas(bool mostra);
    bool verificaSomacheques();
    void btnConfirma1Click();
    vk::notas::NotaParaGravar notaParaGravar();
    // The payment total of the last generation (header VLR_TOT when none).
    vk::Decimal totalPagamento() const;

    // ---- item dialogs ----
    void EditarLotes();          // "Lotes de produtos" / "Consultar Lote"
    void EditarNroSerial();      // "Nº serial do produto"
    void edt_e_combustivelExit(); // "NFE para combustível"
    void chkVeiculoExit();       // "NFE para veículo"
    void chkDadosAdcExit();      // "Digitar dados adc. do item"
    void btnConsultarLoteClick();
    // The ICMS-credit invoice: its single item typed in "Digitar ítem da nota ".
    void creditoIcms();
    // The typed number and the referenced documents, checked before the store.
    bool TestaSerie();

    // ---- transport ----
    void btnLocalizarTransportadorClick(); // "Localizar transportador"
    // The transport tab into the header / the header's transport and volumes into the tab.
    bool leTransporte();
    void mostraTransporte();
    QHash<QString, QLineEdit*> edtTransporte; // by header column
    QComboBox* cbFreteConta = nullptr;
    QPushButton* btnLocalizarTransportador = nullptr;

    // ---- observations and referenced documents ----
    void btnHistoricoClick(); // "Histórico nota fiscal"
    void adicionaHistorico(int codigo); // the register text chosen, into the observation
    void cbTipoReferenciaChange(int indice);
    void btnEliminarReferenciaClick();
    QString tipoReferencia() const; // "Nenhum", "NFE", "CTE", "NFP", "ECF"
    QPlainTextEdit* memoObs = nullptr;
    QPushButton *btnHistorico = nullptr, *btnEliminarReferencia = nullptr;
    QCheckBox* chkAdicionarObs = nullptr;
    QComboBox *cbTipoReferencia = nullptr, *cbFinalidade = nullptr;
    vk::ui::ItemGrid* grdReferencias = nullptr;

    // The last key that left a field.
    enum class Tecla { Enter, Tab, Outra };
    Tecla ultimaTecla = Tecla::Outra;

    // The question before an invoice being typed is discarded.
    static inline const QString kPerguntaDescartar =
        QString::fromUtf8("Você está cancelando a digitação da nota fiscal\n\rdeseja finalizar?");

    // ---- imports (frmVendasDigBDv40_importacao.cpp): a new invoice from existing documents ----
    void edtBuscaPacoteClick(); // "Incluir nota de um pacote de venda"
    void btnBuscaCupClick();    // "Incluir nota de um cupom fiscal"
    void btnBuscaCompraClick(); // "Incluir nota de uma compra"
    void btnBuscaEntClick();    // "Incluir nota de uma entrega"
    void btnBuscaOSClick();     // "Incluir nota de uma Ordem Serviço"
    // The standard search the imports ask (kind → answer); unset: Tger_uteis::Busca_dados_padrao.
    std::function<QString(const QString& tipo)> buscaDocumento;
    vk::notas::OrigemImportada importacao; // what the imports remember until the next invoice
    QList<vk::notas::ParcelaOrigem> parcelasOrigem; // "Parcelas já armazenadas pelo sistema"

private:
    QString busca(const QString& tipo);
    void comecaImportacao(const QString& origem, bool gravaEstoque);
    void poeCabecalho(int cliente, int vendedor);
    void importaItem(const vk::notas::ItemImportado& i, bool junta);
    void AjustaCfopItemCupom(const QString& cfop);
    void mostraParcelasOrigem();

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    void showEvent(QShowEvent* e) override;

private:
    struct CampoItem {
        QLineEdit* edit;
        QString campo;
        int decimais;
    };
    void montaBarra();
    void montaCabecalho();
    void montaItens();
    void montaFechamento();
    // Fills "Cálculo do imposto" from the note's header after its totals are run.
    void mostraCalculoImposto();
    void montaPagamento(QWidget* aba);
    void montaObservacoes(QWidget* aba);
    void montaTransporte(QWidget* aba);
    void montaReferencias(QWidget* aba);
    // Writes a field of the item row (posting it again when it was not being edited).
    void poeNoItem(const QString& campo, const QVariant& valor);
    void criaTabelas();
    void leConfiguracoes();
    void carregaListas();
    void instalaTeclado(QWidget* w);
    // Enter in a field: runs its leaving step and moves on; false keeps the focus there.
    bool saiDoCampo(QWidget* w);
    // A number below 0 in the box is refused by the box's caption (`semNome` when it has none):
    // said, and true.
    bool recusaNegativo(QLineEdit* e, const QString& semNome);
    void proximoCampo(QWidget* w);
    bool confirmaDescarte();
    // The closing step: the invoice typed is discarded, the quick-access entries cleared.
    void fecha(int resultado);
    // The window's quick-access fields, registered at each activation and cleared at the close.
    static QStringList camposAcessoRapido();
    void paginasHabilitadas(bool on);
    void mostraItem();
    bool leCampo(QLineEdit* e, vk::Decimal& valor);
    void gravaCampoItem(QLineEdit* e);
    // True when the item is in edit (a posted item goes into edit when the field changed it).
    bool editaSeMudou(QLineEdit* e);
    void aplicaVisaoCst(const vk::notas::VisaoCst& v);
    void mostraControlesTributos();
    void carregaTributosDoProduto();
    void recarregaAliquota();
    void trocaRevenda(vk::notas::ItemTributos& i);
    void preencheCfopItem();
    void limpaCamposProduto();
    void atualizaBotoesItem();
    int novoControle() const;
    void procura(const QString& coluna, const QString& texto, const QString& campoBusca);
    vk::Decimal dec(const QString& campo) const;
    QString ufEmpresa() const;
    bool liga(const QString& chave) const;
    QString config(const QString& chave) const;
    QVariantMap produto(int codigo) const;
    QVariantMap cliente() const;
    TdtmAplicativo& api() const;

    Contexto m_ctx;
    vk::ui::DataBinding m_vinculos; // the header panel's lines (the header lives in tblNota)
    vk::ui::RecordPanelBuilder m_painel;
    vk::ui::NumberFormat m_formato;
    std::unique_ptr<vk::db::Table> m_natItem; // the item CFOP list: the active natures
    QList<QWidget*> m_ordemCabecalho, m_ordemItem;
    QList<CampoItem> m_camposItem;
    QHash<QString, bool> m_cfg;
    QStringList m_nomesVenda;
    bool m_emDigitacao = false;
    bool m_cabecalhoNovo = false; // the header not yet checked by "Itens - digitação de itens >>"
    bool m_difal = false;         // the DIFAL group is shown
    bool m_simples = true;
    bool m_movendo = false;
    bool m_fechando = false;
    int m_integrador = 0;
    int m_tabelaPreco = 1;
    vk::Decimal m_precoProduto;     // the product's price when the quantity was entered
    vk::Decimal m_descontoCliente;  // the customer's discount percentage
    bool m_clienteCoop = false, m_produtoCoop = false;
    vk::Decimal m_totalAoEntrar;    // the item total computed when the total field was entered
    QString m_origem;
    vk::notas::SomasDiferimento m_somas;
    // The purchases a return references, as the last totals run read them ("" for no return):
    // a change sends the totals again before the store.
    QString m_devolucaoCalculada;
    QString devolucaoReferida();
    QString m_notaDiferimento; // the deferral note the last totals run put in the observations
    std::optional<vk::Decimal> m_totalPagamento; // set by "Parcelas"
};
