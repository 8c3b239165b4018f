#pragma once
// "Relatório de títulos de clientes": the filters of the customer statement and its print.
// Each filter box is read before the print; a box that does not read is told and nothing prints.
#include "JanelaReceber.h"

#include "finance/receivables/RelatorioTitulosClientes.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QRadioButton;
class QToolButton;

class TMrgTitulosdeClientes1 : public JanelaCaixa {
public:
    explicit TMrgTitulosdeClientes1(const Contexto& ctx, QWidget* parent = nullptr);

    // The filter as the boxes give it; empty (and the reason in `erro`) when a box does not read.
    std::optional<vk::receber::FiltroTitulosClientes> filtro(QString* erro) const;
    void btnImprimirClick();

    QCheckBox *ChkCodigo, *ChkNome, *ChkNumeroTit, *ChkDataEmi, *chkValorIgual, *chkCod, *chkCredito, *chkven, *chkAtivoInativo, *ChkSituacao;
    QLineEdit *EdtCodigo, *EdtNumeroTit, *edtValorIgual, *edtCod;
    QComboBox *edtNome, *edtCredito, *edtVen;
    QDateEdit *EdtDataIn, *EdtDataFim;
    QRadioButton *rdAtivo, *rdInativo, *TituloAtivo, *TituloBaixado, *rdOrdemNome, *rdOrdemCodigo;
    QToolButton *btnVoltar, *btnImprimir;

protected:
    void FormActivate() override;

private:
    Contexto m_ctx;
};
