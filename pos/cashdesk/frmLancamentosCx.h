#pragma once
// "Lançamentos de caixa": a manual entry or withdrawal of money on the open desk, with an
// optional receipt of it.
#include "JanelaCaixa.h"

#include <data/Contexto.h>

class QGroupBox;
class QLineEdit;
class QRadioButton;
class QToolButton;

class TfrmLancamentosCx : public JanelaCaixa {
public:
    explicit TfrmLancamentosCx(const Contexto& ctx, QWidget* parent = nullptr);

    QLineEdit* edtValor;
    QLineEdit* edtHistorico;
    QGroupBox* edtTipo;
    QRadioButton* edtEntrada;
    QRadioButton* edtSaida;
    QRadioButton* chkCaixa1;
    QRadioButton* chkCaixa2;
    QRadioButton* chkCaixaG;
    QToolButton* btnVoltar;
    QToolButton* btnSalvar;

    void btnSalvarClick();
    void btnSairClick();

protected:
    void FormActivate() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    Contexto m_ctx;
    bool m_prefixoUsuario = false;
};
