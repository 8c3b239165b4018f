#pragma once
// "Estorno de recebimentos de contas": the received instalments of a customer, newest payment
// first; the one selected is reversed in one operation (balance, cheque and credit back, desk and
// cash book reversed).
#include "JanelaReceber.h"

class QComboBox;
class QFrame;
class QLineEdit;
class QTableWidget;
class QToolButton;

class TfrmReceber_Estorno_Recebimento : public JanelaCaixa {
public:
    explicit TfrmReceber_Estorno_Recebimento(const Contexto& ctx, QWidget* parent = nullptr);

    void edtCodCliExit();
    void edtClienteClick();
    void btnEstornoClick();
    const QList<QVariantMap>& recebidas() const { return m_linhas; }

    QLineEdit* edtCodCli;
    QComboBox *edtCliente, *edtCX;
    QFrame* Pancx;
    QTableWidget* gridParcelas;
    QToolButton *btnVoltar, *btnEstorno;

protected:
    void FormActivate() override;

private:
    Contexto m_ctx;
    QList<QVariantMap> m_linhas;
    bool m_naoLancaCaixaGeral = false;
};
