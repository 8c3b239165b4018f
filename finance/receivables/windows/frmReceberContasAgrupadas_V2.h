#pragma once
// "Receber contas" for several instalments of one customer at once: the cashier marks them and
// either receives them in one payment ("PAGAR") or replaces them by one new title ("AGRUPAR").
// While a customer is chosen here its open instalments are held for this workstation; another
// one is told "Cliente selecionado em outro terminal". The marks live in this window only (the
// slips' own selection column is left to them).
#include "JanelaReceber.h"

#include <QHash>

class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTableWidget;
class QToolButton;

class TfrmReceberContasAgrupadas_V2 : public JanelaCaixa {
public:
    // "PAGAR" receives; anything else groups.
    TfrmReceberContasAgrupadas_V2(const Contexto& ctx, const QString& operacao, QWidget* parent = nullptr);
    ~TfrmReceberContasAgrupadas_V2() override;

    const QString Operacao;
    void edtCodCliExit();
    void edtClienteClick();
    void marca(int linha); // a click on the mark column
    void btnMarcaTodosClick();
    void btnDesmarcaTodosClick();
    void btncaljurosClick();
    void edtPagoExit();
    void edtDescontoExit();
    void btnConfirmaReceberClick();
    void btnconfirmaAgruparClick();
    // The customer's credits in the search window.
    void btnVerCreditoClick();
    // The list of the marked instalments on a page printer chosen in the print dialog, with
    // each one's balance and the running sum.
    void btnPrintcontasClick();
    bool seguro() const { return m_seguro; }
    // The card sale through the TEF manager for the marked instalments (pending until the
    // receipt is stored) and the panel with the manager's message.
    bool ExecutarOperacaoTEF(const vk::Decimal& valor);
    void AtivaMemoTef(bool mostra, const QString& texto = {});
    // The document the manager is told: the number of the last marked "CF" instalment, else of
    // the last marked "NF" one, else the bar-code key of the last marked ("0" when none).
    static QString documentoTef(const QList<vk::receber::ParcelaMarcada>& marcadas);
    const QList<QVariantMap>& parcelas() const { return m_parcelas; }
    vk::Decimal total() const { return m_soma + m_juros + m_multa; }

    QLineEdit *edtCodCli, *edtjuro, *edtPago, *edtDesconto, *edtRestante, *edtHis, *edtPlanoContas;
    QLineEdit *edtParcelas, *edtTitulo, *EDTVLRTIT, *edtJuro2, *edtcomissao, *edtOBS;
    QComboBox *edtCliente, *edtForma, *edtCX, *pc_Rec_Din;
    QDateEdit *edtData, *edtDataEmi, *edtDataVenc;
    QRadioButton *JrCap, *jnCap, *jrcap2, *jnCap2;
    QTableWidget* GridParcelas;
    QFrame* pnlTef;
    QPlainTextEdit* memoTef;
    QLabel *LBLSALDO, *LBLGRUPO, *lbljuro, *lblCreditos, *lblMulta;
    QFrame *pnlConfirma, *painelAgrupar, *Pancx;
    QToolButton *btnVoltar, *btnConsulta, *btnVerCredito, *btnPrintcontas, *btnConfirmaReceber, *btnconfirmaAgrupar, *btnMarcaTodos, *btnDesmarcaTodos, *btncaljuros, *btnCalc;

protected:
    void FormActivate() override;

private:
    bool pagar() const { return Operacao == QLatin1String("PAGAR"); }
    void mostraGrade();
    void ajustaLabel();
    void somaMarcadas();
    QList<vk::receber::ParcelaMarcada> marcadas() const;
    Contexto m_ctx;
    vk::receber::CobrancaTef m_tef;
    QList<QVariantMap> m_parcelas;
    QHash<int, vk::Decimal> m_marcas; // bar-code key of a marked instalment: its fine
    QHash<int, vk::Decimal> m_jurosLinha;
    bool m_seguro = false, m_cobrarMulta = false, m_naoLancaCaixaGeral = false;
    vk::Decimal m_percentualMulta, m_saldo, m_soma, m_juros, m_multa, m_creditos;
};
