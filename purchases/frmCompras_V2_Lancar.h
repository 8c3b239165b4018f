#pragma once
// The purchase note entry form ("Compras"): a supplier's note typed in, checked and totalled
// before it is stored. Three tabs: the header ("Cabeçalho da nota"), the items ("Itens da nota",
// typed in the item dialog) and the closing ("Fechamento da nota": totals, taxes, carrier).
// Everything lives in memory (a vk::compras::NotaCompra) until the store; what the form decides
// lives in purchases/rules. Opened by the purchase list, laid over the main window; its modal
// result is 1 after a store, 2 after Cancelar or Voltar.
#include <purchases/rules/CabecalhoCompraRegras.h>
#include <purchases/rules/NotaCompra.h>
#include <purchases/rules/TotaisCompra.h>
#include <purchases/rules/RevisaoPrecos.h>

#include <data/Contexto.h>
#include <platform/db/MemTable.h>

#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;
class TFrmCompras_V2_Lancar_Item;
class PainelAtualizacaoPrecos;
class TfrmRdp;
namespace vk::ui {
class DataGrid;
}

class TfrmCompras_V2_Lancar : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCompras_V2_Lancar(const Contexto& ctx, QWidget* parent = nullptr);
    ~TfrmCompras_V2_Lancar() override;

    // ---- form state (set by the list before the first activation in alteration) ----
    bool EmAlteracao = false;
    int NroIntegrador = 0;
    int ProximoNroItem = 1;
    bool NotaDeXml = false;
    QString ArquivoXml; // the XML file the note came from
    bool CreditaPisCofins = false;
    QString RegimeTributario = QStringLiteral("1-SIMPLES");
    bool SpedHabilitado = false, QuatroCasas = false, ControlaLotes = false, ControlaSerial = false;
    bool PedidoPadrao = false, NaoAlterarCusto = false;
    vk::Decimal TotalStItens, TotalIpiItens;
    bool CorrigirSt = false;
    QString UltimoTipoPC;
    vk::Decimal UltimaAliqPis, UltimaAliqCofins;
    QString CfopAnterior;
    int UltimaTecla = 0;

    // The store of the note: the form hands it the checked, totalled note; true when it was
    // kept. Set by the constructor to the purchases' store (ligaGravacao); unset, Salvar stays
    // disabled.
    std::function<bool(vk::compras::NotaCompra&)> gravacao;
    // Hands `gravacao` the store of the purchases (GravaCompra) with the closing tab's choices:
    // asks "Confirma nota de compra ?", stores in one operation and shows a failure, the note
    // staying in the form to be stored again. With "Atualizar valores de custo e venda" the
    // price review (pnlAtualizacao) then takes the tabs' place; Voltar closes with 1.
    void ligaGravacao();
    bool gravaNota(vk::compras::NotaCompra& n);
    // The version an edit replaces (the list sets them with EmAlteracao); LancaParcelas 0 when
    // the list found a paid instalment of the note (the parcel panel is then disabled).
    int CodForAnterior = 0, NroNotaAnterior = 0;
    int LancaParcelas = 1;

    // The note in hand (header as last read from the controls).
    const vk::compras::NotaCompra& nota();
    // Loads a stored note for alteration (after btnIncluirClick, before showing).
    void carregaNota(const vk::compras::NotaCompra& n);

    // ---- handlers, named as the system names them ----
    void FormActivate();
    void btnIncluirClick();
    // "Xml": a new note from a supplier's NF-e XML file through the import window.
    void btnincluirXmlClick();
    // Shows the import window modally and answers its result (tests replace it).
    std::function<int(class TfrmCompras_V2_Lancar_Xml&)> mostraImportacao;
    void btnCancelarClick();
    void SpeedButton4Click(); // Voltar
    void btnSalvarClick();
    void PageChange(int aba);
    void edtDtEmisEnter();
    void edtDtaEntrEnter();
    void edtSerieExit();
    void edtFornecExit();
    void edtNatEnter();
    void edtNatExit();
    void edtChaveNfeExit();
    bool edtCnpjtraExit();
    void btnFornecedorClick();
    void btnNaturezaClick();
    // A register opened from the quick menu may have changed the suppliers or natures.
    Q_INVOKABLE void atualizaListas();
    void btnBuscaTransportadorClick();
    void btnBuscaCidadesClick();
    void btnIncluirItemClick();
    void btnEditarItemClick();
    void btnEliminarItemClick();
    void btntotalNotaClick();
    void edtValorTotalNotaEnter();
    void edtValorSubstExit();
    bool TestaSerie_dados_inicias();
    // ---- payable parcels ----
    void chkParcelasClick();
    void btnGerarParcelaClick();
    void btnbuscaPlanoContasClick();
    void chkIndClick();
    void btnCancelaParcelaClick();
    void btnAlteraVenClick();
    bool TestaParcelas();
    QList<vk::compras::ParcelaCompra> parcelas() const; // as the grid holds them
    // The stored instalments of a note in alteration (open and paid): the panel shows them, and
    // with a paid one stays locked (LancaParcelas 0), so storing leaves the payables alone.
    void carregaParcelas(const QList<vk::compras::ParcelaCompra>& p, bool algumaPaga);
    // ---- lots and serial numbers of the current item (panels over the item list) ----
    void abreLotes();
    void btnIncluirLoteClick();
    void btnEliminarLoteClick();
    void btnCancelarLoteClick();
    bool btnconfirmaLotesClick(); // true when the panel closed
    void abreSeriais();
    void edtserialNumberExit();
    void btnEliminaSerialClick();
    void btnConfirmaSerialClick();
    void Ajusta_Cfop_de_compra();
    void AtivarBotoes(bool ativa);
    // The window's quick-access entries: the supplier, the nature and the current item's product.
    void Ajusta_matriz_de_acesso();
    // Appends an item row as a new item starts (the caller fills it).
    vk::compras::ItemCompra& addItem();

    TFrmCompras_V2_Lancar_Item* itemDialogo() const { return m_itemDlg.get(); }

    // ---- controls ----
    QTabWidget* Page;
    QWidget *tabCabecalho, *tabItens, *tabFechamento;
    QComboBox *edtFornec, *edtNat, *edtSit, *edtEmpresa;
    QLineEdit *edtNota, *edtSerie, *edtDtEmis, *edtDtaEntr, *edtChaveNfe, *edtConf, *edtVlrProdutos, *edtVlrTotalNota;
    QLabel *lblCnpjFornecedor, *lblCfop, *lblEmpresa, *lblCnpjEmpresa;
    QCheckBox *chkPedido, *chkNotaImobilizado;
    QToolButton *btnFornecedor, *btnNatureza;
    vk::ui::DataGrid* dbgItensCompra;
    vk::db::MemTable tblItensNota;
    QLineEdit *edtValorProdutos, *edtBaseIcms, *edtValorIcms, *edtBaseSubst, *edtValorSubst, *edtFrete, *edtSeguro, *edtOutras,
        *edtValorIpi, *edtDesconto, *edtValorPis, *edtValorCofins, *edtDespExtras, *edtDifIcms, *edtValorTotalNota;
    QCheckBox *chkParcelas, *chkAtualizaCusto_Venda, *chkFornec, *chkAjustaAliqSt, *chkAjustaNCM;
    QFrame* pnlTransportador;
    QFrame* pnlParcelas;
    QLineEdit *edtVlrFatura, *edtPar, *edtPer, *edtDiasAlt, *edtEmis;
    QToolButton *btnGerarParcela, *btnCancelaParcela, *btnAlteraVen;
    QCheckBox* chkBoletos;
    QFrame* pnlCaixaGeral;
    QLineEdit* edtPlanoContas;
    QToolButton* btnbuscaPlanoContas;
    QLabel* lblPlano;
    QCheckBox* chkInd;  // "Indices": the payables carry the chosen index
    QComboBox* edtInd;  // the payables' index table (COD_IND, NOME_IND)
    QLineEdit* vlrind;  // its current value (VLR_IND)
    // The sale-price review after a store (hidden until then) and the report wrapper of its
    // price print, handed by the opener.
    PainelAtualizacaoPrecos* pnlAtualizacao;
    TfrmRdp* rdp = nullptr;
    // Shows the review of these rows in place of the tabs (Salvar does, after the store).
    void mostraRevisao(const QList<vk::compras::LinhaAtualizacao>& linhas);
    vk::ui::DataGrid* GridParcelas;
    vk::db::MemTable tblParcelas;
    QFrame *PanLote, *pnlSerial;
    QLineEdit *edtLote, *edtQtdLot, *edtFabric, *edtVal, *edtserialNumber;
    QComboBox* edttpProd;
    QLabel *lblQtdItem, *lblItemSerial;
    QToolButton *btnvoltarLote, *btnconfirmaLotes, *btnIncluirLote, *btnEliminarLote, *btnCancelarLote;
    QToolButton *btnvoltarSerial, *btnConfirmaSerial, *btnEliminaSerial;
    vk::ui::DataGrid *gridLote, *gridserial;
    vk::db::MemTable tblLotes, tblSerial;
    QLineEdit *edtTransp, *edtCnpjtra, *edtIE, *edtEnd, *edtCid, *edtUF, *edtResponsavel, *edtDatapedido;
    QToolButton *btnBuscaTransportador, *btnBuscaCidades;
    QToolButton *btnSair2, *btnIncluir, *btnincluirXml, *btnSalvar, *btnCancelar;
    QToolButton *btnIncluirItem, *btnEditarItem, *btnEliminarItem, *btntotalNota;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void done(int r) override;

private:
    void carregaFornecedores();
    static int integradorAgora();
    void criaCabecalho();
    void criaItens();
    void criaFechamento();
    void criaParcelas(class QGridLayout* g);
    void mostraParcelas(const QList<vk::compras::ParcelaCompra>& p);
    void criaPaineisLoteSerial(class QVBoxLayout* v);
    void painelItem(QFrame* painel, bool abre);
    void mostraLotes();
    void mostraSeriais();
    int m_itemPainel = -1; // the item whose lots or serials are open
    void leCabecalho();
    void mostraCabecalho();
    void mostraItens();
    void mostraTotais();
    void botoesEdicao(bool editando);
    void chamaItem(bool novo);
    bool mostraRejeitados(const QStringList& linhas);
    QStringList datasInvalidas(QStringList rejeitados) const;
    void aviso(const QString& texto);
    bool ligado(const char* chave) const;
    vk::compras::FornecedorCompra fornecedor();
    void propoePlanoContas(const vk::compras::FornecedorCompra& f);
    QString ufEmpresa();
    vk::Decimal valor(QLineEdit* e) const;
    void mostra(QLineEdit* e, const vk::Decimal& v, int casas = 2);

    Contexto m_ctx;
    vk::compras::NotaCompra m_nota;
    std::unique_ptr<TFrmCompras_V2_Lancar_Item> m_itemDlg;
    QList<vk::compras::NaturezaCompra> m_naturezas;
    QFrame *m_base, *m_titulo, *m_barra, *m_barraItens;
    bool m_primeiraAtivacao = true;
    bool m_fechado = false;
    bool m_mostrando = false;
    QString m_entradaProposta; // the entry date as last proposed
    QList<vk::compras::LinhaAtualizacao> m_revisao; // filled by the store for the review
    QString m_empresaGravada;                       // the company whose stock the store moved
    void carregaIndices();
};
