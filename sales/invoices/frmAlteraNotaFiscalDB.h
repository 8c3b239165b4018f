#pragma once
// "Alterar dados nota fiscal": a stored invoice's dates, carrier, volumes and notes corrected
// before it is emitted. Customer, nature, salesperson, CFOP and number are shown only. "Salvar"
// stores the whole header in one operation; a failed save keeps the dialog with its data.
#include <sales/invoices/AlteracaoNota.h>

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

class TfrmAlteraNotaFiscalDB : public QDialog {
    Q_OBJECT
public:
    TfrmAlteraNotaFiscalDB(const Contexto& ctx, QWidget* parent = nullptr);

    // Loads the invoice; false when it is not there.
    bool carrega(int nroVen, int integrador);
    void transportadorEscolhido(); // the carrier's data from its register
    bool btnSalvarClick();         // true when stored (the dialog closes with OK)
    vk::notas::CabecalhoAlteravel cabecalho() const;

    QDateEdit *edtEmissao, *edtSaida;
    QLineEdit* edtHora;
    QLabel *lblCliente, *lblNatureza, *lblVendedor, *lblCfop;
    QTabWidget* paginas;
    QComboBox *cmbTransportador, *cmbFrete;
    QLineEdit *edtNomTra, *edtEndTra, *edtCidTra, *edtUfTra, *edtIeTra, *edtCnpjTra, *edtPlaca, *edtUfVeiculo;
    QLineEdit *edtQuantidade, *edtEspecie, *edtMarca, *edtNumero, *edtPesoBruto, *edtPesoLiquido;
    QPlainTextEdit* memoObs;
    QPushButton *btnSalvar, *btnCancelar, *btnFechar;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    Contexto m_ctx;
    vk::notas::CabecalhoAlteravel m_cab;
};
