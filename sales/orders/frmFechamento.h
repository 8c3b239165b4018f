#pragma once
// The closing dialog of a billing of goods on approval ("Fechamento"): the total, an addition
// and a discount as percentages netted so the larger keeps the difference, the amount handed in
// and the change, the payment form, and for "Venda a Prazo" the instalments, the days between
// them, the daily interest and the title. It writes nothing: after result 1 the billing stores
// the desk entry, the cash-book posting or the titles together with the packages.
#include <sales/orders/Condicional.h>

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

class TfrmFechamento : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFechamento(QWidget* parent = nullptr);

    // Set by the billing before showing.
    vk::Decimal TotalVenda, ComissaoVenda;
    int CodigoCliente = 0, CodigoVendedor = 0;
    QString ListaPacotes;
    void prepara(const vk::Decimal& total, const QString& cliente, const QString& lista, const QDate& emissao);

    // What the closing says (valid after result 1).
    vk::condicional::Fechamento fechamento() const;
    vk::Decimal SubTotalVenda() const { return m_ajuste.subtotal; }
    QString TipoPagamento; // "V" a cash form, "P" "Venda a Prazo"

    void recalcula();          // leaving a percentage
    void edtValorPagoEnter();  // the amount handed in starts on the sub-total
    void edtValorPagoExit();   // the change
    void cmbFormaExit();       // "Venda a Prazo" shows its rows
    void btnConfirmarClick();

    QLabel *lblTotal, *lblSubTotal, *lblTroco, *lblCliente;
    QLineEdit *edtPercAcrescimo, *edtAcrescimo, *edtPercDesconto, *edtDesconto, *edtValorPago;
    QLineEdit *edtParcelas, *edtJuros, *edtDias, *edtTitulo;
    QComboBox* cmbForma;
    QDateEdit* edtEmissao;
    QPushButton *btnConfirmar, *btnCancelar;
    QList<QWidget*> linhasPrazo; // shown for "Venda a Prazo"

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    vk::Decimal numero(QLineEdit* e) const;
    vk::condicional::Ajuste m_ajuste;
};
