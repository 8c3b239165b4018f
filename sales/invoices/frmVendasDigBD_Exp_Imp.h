#pragma once
// "Notas de venda" for imports and exports: one invoice at a time whose nature of operation has
// a CFOP beginning with 3 (an import, an entry) or 7 (an export, an exit). The header, the item
// line with the import data of each item, the closing step "Totais da Nota >>" (the import
// engine's taxes and totals) with its five pages, and "Confirmar nota fiscal", which stores the
// whole invoice in one operation. A refused or failed store keeps the form and its data.
#include <sales/invoices/GravacaoImportacao.h>

#include <data/Contexto.h>

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QWidget;

class TfrmVendasDigBD_Exp_Imp : public QDialog {
    Q_OBJECT
public:
    explicit TfrmVendasDigBD_Exp_Imp(const Contexto& ctx, QWidget* parent = nullptr);
    ~TfrmVendasDigBD_Exp_Imp() override;

    void btnIncluirClick();           // "Incluir nova nota fiscal"
    bool incluiPacote(int pacote);    // "Incluir nota de um pacote de venda" with the chosen package
    void btnPacoteClick();
    void btnCancelarNotaClick();      // "Cancelar Nota"
    void naturezaEscolhida();         // the nature's CFOP, TIPO_NOTA and the items' CFOP
    bool carregaProduto(int codigo);  // the item line's product ("Cód.Reduzido")
    void calculaSubtotal();
    bool confirmaItem();              // leaving "% IPI": the line completed, or cancelled
    void btnEliminarItemClick();
    void btnFechaClick();             // "Totais da Nota >>" / "<< Retornar"
    void btnParcelasClick();          // "Parcelas"
    bool btnConfirma1Click();         // "Confirmar nota fiscal": true when stored
    vk::importacao::NotaImportacao nota() const; // the invoice as the form holds it

    int NroVenGravado = 0; // the internal number of the stored invoice (0: none)
    bool simples = false;  // Simples Nacional mode (regime code other than 3)
    QString ufEmpresa = QStringLiteral("XX");

    // Bars
    QPushButton *btnFechar, *btnIncluir, *btnPacote, *btnTotais, *btnCancelarNota;
    // Header
    QWidget* pnlEntrada;
    QComboBox *cmbNatureza, *cmbCliente, *cmbVendedor;
    QLabel* lblCfop;
    QDateEdit *edtEmissao, *edtSaida;
    QLineEdit* edtHora;
    QCheckBox* chkDiferimento;
    QLineEdit *edtPDiferimento, *edtAfrmm;
    QCheckBox* chkEstoque;
    // Item line
    QLineEdit *edtCodigo, *edtQuantidade, *edtUnitario, *edtDesconto, *edtSubtotal, *edtComplemento, *edtCst, *edtAdicao, *edtSequencia;
    QLineEdit *edtMva, *edtPIcmsSt, *edtPBase, *edtPIcms, *edtFrete, *edtSeguro, *edtDespAdu, *edtPII, *edtPPis, *edtPCofins, *edtPIpi;
    QLabel *lblProduto, *lblDesconto, *lblBase;
    QPushButton *btnIncluirItem, *btnCancelarItem, *btnEliminarItem;
    QTableWidget* gridItens;
    // Closing pages
    QTabWidget* paginas;
    QWidget *tabCalculo, *tabTransporte, *tabObs, *tabDi, *tabFechamento;
    QLabel *lblTotais, *lblTotal;
    QComboBox* cmbTransportador;
    QLineEdit *edtQuantidadeVol, *edtEspecie, *edtMarca, *edtNumeroVol, *edtPesoBruto, *edtPesoLiquido, *edtPlaca, *edtUfVeiculo;
    QComboBox* cmbFrete;
    QPlainTextEdit* memoObs;
    QWidget *pnlDi, *pnlEntrega;
    QLineEdit *edtNroDi, *edtLocalDesemb, *edtUfDesemb;
    QDateEdit *edtDataDi, *edtDataDesemb;
    QComboBox *cmbFabricante, *cmbExportador, *cmbVia, *cmbIntermediacao, *cmbEntrega;
    QRadioButton *rbVista, *rbPrazo, *rbOutras;
    QWidget* pnlParcelas;
    QLineEdit *edtEntrada, *edtParcelas, *edtPeriodo, *edtTaxaJuro;
    QPushButton* btnParcelas;
    QTableWidget* gridParcelas;
    QPushButton* btnConfirmar;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    vk::Decimal valor(QLineEdit* e) const;
    int inteiro(QLineEdit* e) const;
    bool liga(const char* chave) const;
    void mostraItens();
    void mostraTotais();
    void limpaLinha();
    void entrada(bool habilitada);
    void mostraPaginas(bool mostra);
    vk::importacao::Estado estado() const;

    Contexto m_ctx;
    QList<vk::importacao::ItemImportacao> m_itens;
    vk::importacao::ItemImportacao m_linha; // the item being entered
    vk::importacao::Totais m_totais;
    mutable vk::Decimal m_totalProdutos;    // the products total of the last closing step
    vk::Decimal m_pII, m_pPis, m_pCofins;   // the last completed item's rates
    QList<vk::frente::Parcela> m_parcelas;
    int m_pacote = 0;
    QString m_termoPacote;                 // the package's payment term in days
    bool m_emNota = false;
};
