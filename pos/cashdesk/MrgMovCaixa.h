#pragma once
// "Movimento de caixa": the choices of the desk movement report (period, operator, manual
// entries only, model) and its print.
#include "JanelaCaixa.h"

#include <data/Contexto.h>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QProgressBar;
class QToolButton;
namespace vk::ui {
class RadioGroup;
}

class TMrgMovCaixa : public JanelaCaixa {
public:
    explicit TMrgMovCaixa(const Contexto& ctx, QWidget* parent = nullptr);

    QCheckBox* chkData;
    QDateEdit* edtData1;
    QDateEdit* edtData2;
    QCheckBox* chkOperador;
    QLineEdit* EdtOperador;
    QCheckBox* chkF2;
    QComboBox* edtOrdem;
    vk::ui::RadioGroup* rgModelo;
    QToolButton* btnVoltar;
    QToolButton* BtnImprime;
    QProgressBar* pbProgresso;

    void BtnImprimeClick();

protected:
    void FormActivate() override;

private:
    Contexto m_ctx;
};
