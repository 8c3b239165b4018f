#pragma once
// The closing dialog of a service order being billed: salesperson, addition and discount, the
// split over the payment forms (with the chart account and money account of each, with the
// cash book on) and the instalments of the amount on credit. It posts nothing: on OK the
// billing (`vk::os::FaturaOrdem`) posts `fechamento` in one operation.
#include "service/rules/FechamentoOrdem.h"

#include <data/Contexto.h>

#include <QDialog>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class TfrmGeraParcelas;
class TfrmReceberChequeDig_doCupom;

class TfrmFechamentoOs : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFechamentoOs(Contexto ctx, QWidget* parent = nullptr);
    ~TfrmFechamentoOs() override;

    // The billing's figures: the lines' total, the addition or discount of the order (signed),
    // the customer, the order, its closing and entry dates and the customer's discount percent.
    void prepara(const vk::Decimal& total, const vk::Decimal& descAcre, int codCliente, const QString& cliente, int nroOrdem,
                 const QDate& fechamento, const QDate& entrada, const vk::Decimal& descontoCliente);

    // "Confirmar " and "Confirma formas pagamento".
    void btnConfirmarClick();
    void btnConfirmaFormasClick();
    // The account panel of the current row (double click) and its confirm.
    void gridDblClick();
    void btnConfirmaPlaClick();
    // Leaving the percentage and amount fields (edtAcExit, edtDesExit, edtVlrDesExit).
    bool acrescimoDescontoExit();
    // The pre-dated cheques of "CHEQUE PRE" (chkLancaChqPre), entered in `chequesPre`.
    void btnLancaChequeClick();

    // The entry screen's cheque list (chkLancaChqPre on), kept there between closings.
    TfrmReceberChequeDig_doCupom* chequesPre = nullptr;

    // Out, on OK.
    vk::os::Fechamento fechamento;
    QString memoFormas, TituloGerado, PrimeiraForma;

    QLabel* edtCliente = nullptr;
    QLabel* lblTotal = nullptr;
    QComboBox* edtVend = nullptr;
    QLineEdit* edtAc = nullptr;
    QLineEdit* edtVlrAc = nullptr;
    QLineEdit* edtDes = nullptr;
    QLineEdit* edtVlrDes = nullptr;
    QLabel* lblsub = nullptr;
    QLineEdit* edtVlrPago = nullptr;
    QLabel* lblTroco = nullptr;
    QTableWidget* grid = nullptr;
    QFrame* pnlCaixaGeral = nullptr;
    QLineEdit* edtPlanoContas = nullptr;
    QLabel* lblPlano2 = nullptr;
    QComboBox* pc_Rec_Din = nullptr;
    QPushButton* btnConfirmaPla = nullptr;
    QPushButton* btnCancelapla = nullptr;
    QPushButton* btnConfirmar = nullptr;
    QPushButton* btnConfirmaFormas = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnLancaCheque = nullptr;
    TfrmGeraParcelas* parcelas = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void mostraFormas();
    void valorDigitado(int linha);
    void atualizaPago();
    bool testaFormas();
    bool confirmaGravacao();
    void avisa(const QString& texto, QWidget* foco);
    Contexto m_ctx;
    int m_codCliente = 0;
    int m_ordem = 0;
    QString m_cliente;
    QDate m_fechamento, m_entrada;
    bool m_montando = false;
};
