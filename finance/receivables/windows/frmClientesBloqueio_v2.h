#pragma once
// "Bloqueio de clientes": raises the customers' credit status by overdue days at a process date
// or by the open balance beyond the credit limit. A run is one operation; its counts are told
// once it is kept.
#include "JanelaReceber.h"

class QLineEdit;
class QProgressBar;
class QTabWidget;
class QToolButton;

class TfrmClientesBloqueio_v2 : public JanelaCaixa {
public:
    explicit TfrmClientesBloqueio_v2(const Contexto& ctx, QWidget* parent = nullptr);

    void btnProcessarClick();  // by date
    void SpeedButton1Click();  // by credit limit

    QTabWidget* pgcBloqueio;
    QLineEdit *edtData, *edtDiasBloqueio, *edtDiasRestrito, *edtDiasNegativar, *edtLimite;
    QToolButton *btnVoltar, *btnProcessar, *SpeedButton1;
    QProgressBar* ProgressBar1;

protected:
    void FormActivate() override;

private:
    void avanca();
    Contexto m_ctx;
};
