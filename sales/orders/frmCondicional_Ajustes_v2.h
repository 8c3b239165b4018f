#pragma once
// "Ajustar condicional": the open approvals and returns settled after the fact. A package is
// edited item by item (returned by barcode or reference, added, changed), its customer,
// salesperson, carrier and notes changed, deleted behind the password, printed, mailed or made a
// PDF; and turned into a sale package, whole, in part or grouped with others of its customer.
// Each change is one operation of the approval store; a refused or failed one changes nothing
// and the window stays where it was.
#include <sales/orders/Condicional.h>

#include <platform/report/ReportDocument.h>

#include <QDialog>

#include <QHash>

#include <memory>

namespace vk::db {
class Query;
}

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableWidget;
class QWidget;
class TfrmRdp;

class TfrmCondicional_Ajustes_v2 : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCondicional_Ajustes_v2(const Contexto& ctx, QWidget* parent = nullptr);
    ~TfrmCondicional_Ajustes_v2() override;

    void FormActivate();
    // The list read again through its saved filters, on `manter` when it is still there.
    void abreLista(int manter = 0);
    int pacoteAtual() const;
    void posiciona(int pacote);
    void Habilita_desabilita_painel(int estado); // 1 browsing, 2 editing

    // Browsing
    void btnEditarClick();
    void btnEliminarClick();
    void btnSalvarClick();
    void btnCancelarClick();
    void btnImprimirClick();
    void btnEmailClick();
    void btnPdfClick();
    void btnGerarPacoteClick();
    void btnGerarParcialClick();
    void btnAgruparClick();
    // Editing
    void btnIncluirItemClick();
    void btnEditarItemClick();
    void btnClienteClick();
    void btnEliminarItemClick();
    void btnSalvarItemClick();
    void btnCancelarItemClick();
    void eliminaPorBarras();
    void eliminaPorReferencia();
    // Loads a product into the item panel by barcode, reference or reduced code.
    bool carregaProduto(const QString& coluna, const QString& valor);
    void recalculaTotal();
    // Partial sale
    void marcaParcial(int linha, bool total, bool parcial);
    // Grouping
    void btnSomarAgrupadosClick();
    void btnConfirmaAgruparClick();
    void btnCancelaAgruparClick();
    void marcaAgrupar(int linha, bool marcado);

    QString ModoAjuste; // "CONDICINAL" editing, "PACOTE_PARCIAL" a partial sale
    QString ModoItem;   // "ADD", "EDIT", "CLIENTE"
    int UltimoItem = 0;
    TfrmRdp* relatorio = nullptr; // the composite check's report (default: the program's)
    QString arquivoPdf;           // "Pdf": the file (empty: asked)
    vk::report::Document ultimoPdf; // the last PDF made

    // Main bar
    QWidget* barraPrincipal;
    QPushButton *btnVoltar, *btnEditar, *btnEliminar, *btnSalvar, *btnCancelar, *btnGerarPacote, *btnGerarParcial, *btnAgrupar;
    QPushButton *btnImprimir, *btnEmail, *btnPdf;
    QCheckBox *chkValores, *chkObservacoes;
    QWidget* barraNavegacao;
    QPushButton *btnPrimeiro, *btnAnterior, *btnProximo, *btnUltimo;
    QLineEdit* edtPesquisa; // positions the list on the first customer it names
    QFrame* pnlFiltros;
    QListWidget* listFiltro; // the saved filters (the date starts on the last 45 days)
    // Grouping bar
    QWidget* barraAgrupar;
    QPushButton *btnConfirmaAgrupar, *btnCancelaAgrupar, *btnVoltarAgrupar, *btnSomarAgrupados;
    QLabel* lblTotalAgrupados;
    QCheckBox* chkMesmoCodigo;
    // Centre
    QStackedWidget* paginas;
    QTableWidget *GridCondicional, *GridItensNovo, *GridAgrupar, *GridItens;
    QRadioButton *rbOrdemNome, *rbOrdemCodigo;
    // Edit panel
    QFrame* pnlEdicao;
    QLabel* lblPacote;
    QPushButton *btnVoltarItem, *btnIncluirItem, *btnEditarItem, *btnClienteItem, *btnEliminarItem, *btnSalvarItem, *btnCancelarItem;
    QLineEdit *edtEliminaBarras, *edtEliminaReferencia;
    QFrame* pnlItem;
    QLineEdit *edtMercadorias, *edtReferencia, *edtReduzido, *edtQuantidade, *edtUnitario, *edtTotal;
    QLabel* lblProduto;
    QFrame* pnlCliente;
    QComboBox *cmbCliente, *cmbVendedor, *cmbTransportador;
    QLineEdit *edtObs1, *edtObs2, *edtComissao;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QVariantMap linhaAtual() const;
    void mostraLista();
    void mostraItens();
    void mostraParcial();
    void mostraAgrupar();
    bool mostra(const vk::Gravacao& g); // shows a failure; true when it held
    bool marcado(const char* chave) const;
    vk::Decimal numero(QLineEdit* e) const;
    void itemRecusado(const QString& texto);
    void fechaItem();

    Contexto m_ctx;
    bool m_primeira = true;
    QList<QVariantMap> m_lista;            // the open packages the saved filters let through
    std::unique_ptr<vk::db::Query> qryPacote;
    QHash<QWidget*, QWidget*> m_rotulosCliente; // the customer panel's boxes and their captions
    void leLista();
    QList<QVariantMap> m_itens;            // the current package's items
    struct LinhaParcial {
        int item = 0;
        QString barras, nome;
        vk::Decimal quantidade, parcial, unitario, subtotal;
        bool total = false, emParte = false;
    };
    QList<LinhaParcial> m_parcial;
    QList<int> m_agrupar;                  // the grouping rows' packages
    QList<bool> m_agruparMarcado;
    int m_produto = 0, m_idGrade = 0;
    QString m_grade, m_apelido, m_aliquota;
    bool m_preenchendo = false;
};
