#pragma once
// "Receber contas": the cashier receives a customer's open instalments one at a time, with
// interest, fine, discount, partial payment, credits and cheques; the receipt is one operation
// over the receivables, main and cash-book databases, then the stamp, the receipt and the debt
// declaration are offered.
#include "JanelaReceber.h"

class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTableWidget;
class QToolButton;

class TfrmReceberContas : public JanelaCaixa {
public:
    explicit TfrmReceberContas(const Contexto& ctx, QWidget* parent = nullptr);

    // Finding the customer and the instalment.
    void edtCodCliExit();
    void edtClienteClick();
    void edtBarrasExit();
    void edtTituloExit();
    // The proposal of the chosen instalment (balance + fine), then interest on the rate.
    void gridParcelasExit();
    void edtjuroExit();
    void edtPagoExit();
    void edtDescExit();
    // The early-payment discount: before the due date only, at a daily rate over the days left.
    void btnCalculoDescClick();
    void edtBuscaOSExit();
    void btnConfirmaClick();
    void btnAlteraParcela1Click(); // due date and observation of the instalment
    void btnAlteraParcela2Click();
    void btnConsultaClick();
    // The customer's credits shown over the instalment grid (the payment panel hidden), or
    // hidden again.
    void btnVerCreditoClick();
    // The card sale through the TEF manager for the chosen instalment (pending until the
    // receipt is stored) and the panel with the manager's message.
    bool ExecutarOperacaoTEF(const vk::Decimal& valor);
    void AtivaMemoTef(bool mostra, const QString& texto = {});
    // The document the manager is told: the coupon or invoice number of a "CF" or "NF"
    // instalment, else its bar-code key.
    static QString documentoTef(const QVariantMap& parcela);

    const QList<QVariantMap>& parcelas() const { return m_parcelas; }
    QVariantMap parcelaAtual() const;
    void escolheParcela(int linha);

    QLineEdit *edtBuscaOS, *edtDesconto;
    QFrame* PanDesc;
    QToolButton* btnCalculoDesc;
    QLineEdit *edtCodCli, *edtBarras, *edtTitulo, *edtjuro, *edtPago, *edtDesc, *edtRest, *edtHis, *edtPlanoContas;
    QComboBox *edtCliente, *edtForma, *edtCX, *pc_Rec_Din;
    QTableWidget *gridParcelas, *gridCreditos;
    QLabel *lblSaldo, *lblAvencer, *lblVencidoSJ, *lblCreditos, *lblMulta, *lblPlano;
    QFrame *pnlConfirma, *Pancx, *pnlCaixaGeral;
    QDateEdit* edtData;
    QFrame* pnlTef;
    QPlainTextEdit* memoTef;
    QRadioButton *JrCap, *jnCap;
    QToolButton *btnVoltar, *btnConsulta, *btnVerCredito, *btnConfirmaReceber, *btnAlteraParcela1, *btnAlteraParcela2;

protected:
    void FormActivate() override;

private:
    void recalcula();
    int clienteAtual() const;
    void limpaPagamento();
    Contexto m_ctx;
    vk::receber::CobrancaTef m_tef;
    QList<QVariantMap> m_parcelas;
    bool m_cobrarMulta = false, m_naoLancaCaixaGeral = false;
    vk::Decimal m_percentualMulta, m_valorMulta, m_valorDevido, m_creditos;
    QString m_origemBusca = QStringLiteral("CLIENTE");
    bool m_descontoAntecipado = false; // while set, the amount handlers leave the amounts alone
};
