#pragma once
// "Notas de venda" ("Movimento de notas de venda"): the list of stored sales invoices, where a
// new invoice is begun ("Nota fiscal", "Nota fiscal - Crédito ICMS") and the stored ones are
// browsed with their items, instalments, transport, observations and references. Browsing
// changes no data. `FormActivate` leaves the list open, filtered and ordered without the window
// being shown, for the callers that locate an invoice and work on it at once. The issue
// ("Imprimir nota fiscal", one invoice or the pending ones), its PDF, consultation, correction
// letter, slips, auxiliary documents, deletion and reversal work on the current invoice; the edit
// stays disabled until it comes; the stock reversal of one item (`LoadMercadoria`) is here.
#include <data/Contexto.h>
#include <platform/db/MemTable.h>
#include <platform/ui/NumberFormat.h>

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;
namespace vk::db {
class Query;
}
namespace vk::ui {
class DataGrid;
class DBSearchEdit;
} // namespace vk::ui

class TfrmVendasBDv40_v2 : public QDialog {
    Q_OBJECT
public:
    explicit TfrmVendasBDv40_v2(const Contexto& ctx, QWidget* parent = nullptr);
    ~TfrmVendasBDv40_v2() override;

    // The bank-slip subsystem's active-bank test; while unset the slip button stays hidden.
    static inline std::function<bool(const Contexto&)> temBancoAtivo;
    // The bank-slip subsystem's direct issue of a sale's slips: customer, operation number, title
    // number, operation kind ("NF", or "" for a coupon's titles) and mode ("PRINT", "EMAIL", "PDF").
    static inline std::function<void(const Contexto&, int cliente, int operacao, const QString& titulo, const QString& tipo, const QString& modo)>
        emiteBoletos;

    // ---- issue (EmissaoNota) ----
    // The NFS-e posting to the service-invoice web API: the model text ("rdModeloNFSE_numeram")
    // and the sale number; the NFS-e number text when accepted, nothing when not (the posting
    // shows its own errors). While unset that path is refused with a message.
    static inline std::function<std::optional<QString>(const Contexto&, const QString& modelo, int nroVen)> enviaNfse;
    // Opens a file for the user (the PDF); false when it could not. Unset: the desktop's opener.
    static inline std::function<bool(const QString&)> abreArquivo;
    // The communication-service layouts go to this file without the preview when set.
    QString arquivoLayouts;
    // Numbers and issues the current invoice, or with "Notas Pendentes" the invoices chosen.
    void btnPrintNfeClick();
    void btnConsultarNfeClick();
    void btnPrintPdfClick();
    void btnCartaClick();
    // "Documentos auxiliares" of the current invoice, laid over the list.
    void btnPrintCopiaNotaClick();
    // The access key of the current invoice's NF-e (empty when it has none).
    QString chaveDaNotaAtual();

    // ---- bank slips ----
    // The slips of a sale's titles (its own, or the coupon's it came from), after the question of
    // the mode; nothing while no bank is active or the sale has no titles.
    void enviar_boletos_direto(int cliente, int nroVen, const QString& modo);
    void btnPrintboletosClick(); // "Emita da Nota fiscal antes de emitir os Boletos" without a fiscal number
    void Imprimirboletos1Click();
    void Enviarboletosparaemail1Click();
    void AbriPDFdosboletos1Click();
    QAction *actImprimirBoletos = nullptr, *actEmailBoletos = nullptr, *actPdfBoletos = nullptr;

    // First activation (once): bars, quick menu and filters, searches, settings, the lists open.
    void FormActivate();
    bool PrimeiraAtivacao = true;
    // Registers the quick-access entries (every activation); the close clears them.
    void Ajusta_matriz_de_acesso();

    // Reopens the list keeping its place and goes to the invoice of that sale number (when above 0).
    void ReopenGrid_LocateNota(const QString& nroVen);
    // The current invoice's details again (items, references, header tabs).
    void qryNotaFiscalAfterScroll();
    // The stock of one item of the current invoice given back (deletion and reversal).
    void LoadMercadoria(int produto, int idGrade, const vk::Decimal& quantidade, const QString& grade);

    // ---- new invoices ----
    void btnIncluirClick(); // pops MenuIncluir
    void NotaFiscal1Click();
    void NotafiscalCrditoICMS1Click();
    void btnSairClick();

    // ---- import invoices and edits (frmVendasBDv40_v2_alteracao.cpp) ----
    void NotafiscalImportao1Click(); // "Nota fiscal - Importação"
    void btnEditarClick();           // the header edit, while the document is not authorised
    void btnEditarNIClick();         // the import edit, for an import invoice not authorised
    // The current invoice's fiscal document state (0 none, 1 sent, 2 authorised...; model 99
    // for a service invoice).
    int estadoDoDocumento();
    // "Eliminar": the current invoice deleted (its fiscal document cancelled first when
    // authorised) in one operation; "Nota fiscal - Estorno": its reversal invoice, issued at once.
    void btnEliminarClick();
    void NotaFiscalEstorno1Click();

    vk::db::Query& qryNotaFiscal() { return *m_notas; }
    vk::db::Query& qryItens() { return *m_itens; }
    vk::db::Query& tblREF() { return *m_ref; }
    vk::db::MemTable qryParcelas; // filled by the document-record fill of the current invoice
    // The model number of "edtModeloNota" read at the first activation.
    int modeloNota() const { return m_modelo; }

    QFrame *pnlPrincipal = nullptr, *pnlTolBarTitulo = nullptr, *tolBar = nullptr, *tolBar_de_baixo = nullptr, *pnlBusca = nullptr;
    QToolButton *btnSair = nullptr, *btnIncluir = nullptr, *btnCarta = nullptr, *btnEditar = nullptr, *btnEditarNI = nullptr,
                *btnEliminar = nullptr, *btnConsultarNfe = nullptr, *btnPrintNfe = nullptr, *btnPrintPdf = nullptr,
                *btnPrintboletos = nullptr, *btnPrintCopiaNota = nullptr, *btnNfe = nullptr;
    QToolButton *btnPrimeiro = nullptr, *btnAnterior = nullptr, *btnProximo = nullptr, *btnUltimo = nullptr;
    QCheckBox* chkPendentes = nullptr;
    QMenu *MenuIncluir = nullptr, *menuboletos = nullptr;
    QAction *actNotaFiscal = nullptr, *actServico = nullptr, *actImportacao = nullptr, *actCreditoIcms = nullptr, *actEstorno = nullptr;
    QTabWidget* PageFechamento = nullptr;
    vk::ui::DataGrid *gridnotas = nullptr, *gridItens = nullptr, *gridParcelas = nullptr, *gridReferencias = nullptr;
    QComboBox *edtOrdem = nullptr, *edtOrdemIt = nullptr;
    vk::ui::DBSearchEdit *edtPesquisa = nullptr, *edtPesquisaIt = nullptr;
    QListWidget* listFiltro = nullptr;
    QPlainTextEdit* memoObs = nullptr;
    QLabel* edtChaveNFE = nullptr;
    // The read-only views of the detail tabs, by column.
    QHash<QString, QLabel*> detalhes;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void montaJanela();
    QWidget* abaDetalhes(const QString& titulo, const QList<QPair<QString, QString>>& campos);
    void pintaGrade();
    QString textoDetalhe(const QString& campo) const;
    void abreEntrada(int modo);
    void boletosDoMenu(const QString& modo);
    void emiteNotaAtual();
    void emitePendentes();
    void emiteNfsePortal();
    void fimDaEmissao(int nroVen);
    void ligaAlteracoes();

    Contexto m_ctx;
    std::unique_ptr<vk::db::Query> m_notas, m_itens, m_ref;
    vk::ui::NumberFormat m_formato;
    QString m_campoBusca, m_campoBuscaIt;
    int m_modelo = 0;
    bool m_fechado = false;
};
