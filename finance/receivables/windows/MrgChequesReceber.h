#pragma once
// "Relatório de cheques": the twelve filters, the three models and the listing order of the
// cheques receivable report. Each box is read before the print; a box that does not read is
// told and nothing prints.
#include "JanelaReceber.h"

#include "finance/receivables/RelatorioCheques.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QRadioButton;
class QToolButton;

class TMrgChequesReceber : public JanelaCaixa {
public:
    explicit TMrgChequesReceber(const Contexto& ctx, QWidget* parent = nullptr);

    // The filter as the boxes give it; empty (and the reason in `erro`) when a box does not read.
    std::optional<vk::receber::FiltroCheques> filtro(QString* erro) const;
    vk::receber::ModeloCheques modelo() const;
    vk::receber::OrdemCheques ordem() const;
    void btnImprimirClick();

    QCheckBox *chkCliente, *chkDataEmi, *chkDataVen, *chkAgencia, *chkNroCta, *chkBaixa, *chkAtivo, *chkRetorno, *ChkLote, *chkEmitente,
        *chkentregue, *chkBanco;
    QComboBox* edtCliente;
    QDateEdit *edtEmiIni, *edtEmiFim, *edtVenIni, *edtVenFim;
    QLineEdit *edtAgencia, *edtNroCta, *edtLote, *edtEmitente, *edtEntregue, *edtBanco;
    QRadioButton *rdConferencia, *rdBanco, *rdVencimento, *rdOrdemEmissao, *rdOrdemVencimento, *rdOrdemEmitente;
    QToolButton *btnVoltar, *btnImprimir;

protected:
    void FormActivate() override;

private:
    Contexto m_ctx;
};
