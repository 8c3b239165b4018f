#pragma once
// "Abertura de caixa": opens a desk with its starting amount, of the kind the user may open
// (first or second operator's desk, the manager's, or the user's own desk).
#include "JanelaCaixa.h"

#include <data/Contexto.h>

class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

class TfrmAberturaCx : public JanelaCaixa {
public:
    explicit TfrmAberturaCx(const Contexto& ctx, QWidget* parent = nullptr);

    QDateEdit* edtData_Ab;
    QLineEdit* edtHoraAB;
    QLineEdit* edtOperador;
    QLineEdit* edtValor;
    QDateEdit* edtData;
    QRadioButton* chkCaixa1;
    QRadioButton* chkCaixa2;
    QLabel* lblTipo;
    QToolButton* btnVoltar;
    QToolButton* btnSalvar;

    void btnSalvarClick();
    void btnSairClick();

protected:
    void FormActivate() override;

private:
    Contexto m_ctx;
};
