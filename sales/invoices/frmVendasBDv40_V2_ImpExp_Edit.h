#pragma once
// "Alteração de dados da nota fiscal de Importação": a stored import invoice corrected before
// its NF-e is authorised. The invoice list hands it the internal number, the customer and the
// operation key as texts; the first activation loads the invoice into the in-memory header and
// items. The item values and taxes are typed in the grid (no item is added), the totals page
// sums them again, and "Salvar" stores the whole correction in one operation. A refused or
// failed save keeps the form with what was typed; "Voltar" and a confirmed "Cancelar" write
// nothing.
#include <sales/invoices/AlteracaoImportacao.h>

#include <data/Contexto.h>
#include <platform/db/MemTable.h>

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;
namespace vk::ui {
class ItemGrid;
}

class TfrmVendasBDv40_V2_ImpExp_Edit : public QDialog {
    Q_OBJECT
public:
    explicit TfrmVendasBDv40_V2_ImpExp_Edit(const Contexto& ctx, QWidget* parent = nullptr);
    ~TfrmVendasBDv40_V2_ImpExp_Edit() override;

    // The invoice's key as the list hands it (texts).
    QString NroVen, CodCli, Integrador;

    // First activation (once): grid layout, formula, loading, the item page.
    void FormActivate();
    // Loads the invoice of the key texts; false (and "Nota fiscal não localizada") when it is not there.
    bool LoadDadosNFE();
    // The header sums of the items and the total; the totals page becomes active.
    void recalcula();
    void somaTotalNota();                 // "soma valor total da nota"
    void transportadorEscolhido(int cod); // the carrier's data from its register
    void historicoEscolhido(int cod);     // a note history's text into the memo
    bool btnSalvarClick();                // true when stored (closes with OK)
    void btnCancelarClick();              // asks, closes with Cancel on "Confirma"
    void btnVoltarClick();                // closes with Cancel at once
    // The invoice as the form holds it now; `erro` gets the first box that does not read.
    vk::importacao::NotaAlteravel nota(QString* erro = nullptr) const;
    bool carregada() const { return m_carregada; }

    QPushButton *btnVoltar, *btnSalvar, *btnCancelar, *btnProximo;
    QTabWidget* PageFechamento;
    QWidget *tabItens, *tabTotais, *tabTransporte, *tabObs;
    QLabel *lblCodCliente, *lblCliente;
    QDateEdit *edtEmissao, *edtSaida;
    QLineEdit* edtHora;
    vk::ui::ItemGrid* gridItens;
    vk::db::MemTable tblItensNota;
    // Totals page.
    QLineEdit *edtVlrPro, *edtBaseIcms, *edtVlrIcms, *edtVlrIpi, *edtVlrFre, *edtVlrSeg, *edtVlrOut, *edtVlrPis, *edtVlrCofins, *edtVlrII,
        *edtVlrTot, *edtVlrDes, *edtAfrmm;
    QPushButton* btnSomaTotal;
    // Carrier and volumes.
    QPushButton* btnLocalizarTransportador;
    QLineEdit *edtNomTra, *edtEndTra, *edtMunTra, *edtUfTra, *edtCnpjTra, *edtIeTra, *edtPlaca, *edtUfVeiculo;
    QLineEdit *edtQuantidade, *edtEspecie, *edtMarca, *edtNumero, *edtPesoBruto, *edtPesoLiquido;
    QComboBox* cmbFrete;
    // Observations and the declaration.
    QPlainTextEdit* memoObs;
    QCheckBox* chkAdicionarObs;
    QPushButton* btnLocalizarHistorico;
    QLineEdit *edtNroDi, *edtLocalDesemb, *edtUfDesemb;
    QDateEdit *edtDataDi, *edtDataDesemb;
    QComboBox *cmbVia, *cmbIntermediacao;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void done(int r) override;

private:
    void mostraTotais();
    void leItens(vk::importacao::NotaAlteravel& n) const;

    Contexto m_ctx;
    vk::importacao::NotaAlteravel m_nota; // as loaded (and as last summed)
    QString m_formula;                    // edtNota_I_E_Tot_Nota
    bool m_carregada = false, m_primeiraAtivacao = true, m_fechado = false;
};
