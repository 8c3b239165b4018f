#pragma once
// The sundry payees ("contas diversas") of the payables: payee rows of CAD_CONTAS_PAGAR the shop
// adds itself (ORIG_CAD "DIVERSAS"), with the fixed monthly value the recurring-payables job
// posts. The payee rows of suppliers, carriers, sellers and employees are kept by their own
// registers and never listed here.
#include "registers/common/frmCadastroPadrao.h"

class TdtmAplicativo;
class QLineEdit;

class TfrmPagarContasDiversas_V2 : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    // The edit table is the payables module's tblCad_Contas_Pagar.
    TfrmPagarContasDiversas_V2(const Contexto& ctx, TdtmAplicativo& aplicativo, vk::db::Table& tblCad_Contas_Pagar, QWidget* parent = nullptr);

    bool mostraPlanoContas = true; // the chart-of-accounts field; set before the first showing

    void btnBuscaPlanoClick();

    QLineEdit *edtnome = nullptr, *edtPlano = nullptr;
    QToolButton* btnBuscaPlano = nullptr;

protected:
    void montaRegistro() override;
    void aoIncluir() override;
    void depoisDeAtivar() override;
    bool podeEliminar(int chave) override;

private:
    TdtmAplicativo& m_aplicativo;
};
