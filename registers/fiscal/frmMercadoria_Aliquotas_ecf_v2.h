#pragma once
// The tax-rate positions programmed in the fiscal printer (ALIQUOTAS of the main database):
// the nineteen positions "01" to "19", created by the window the first time it opens, edited
// but never added or deleted. Positions 01 to 15 take their name from their rate; 16 to 19 are
// the printer's special positions with fixed names.
#include "registers/common/frmCadastroPadrao.h"

class TdtmAplicativo;
class QLabel;
class QLineEdit;

class TfrmMercadoria_Aliquotas_ecf_v2 : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    // The edit table is TDtmMercadorias' tblAliquotasIB.
    TfrmMercadoria_Aliquotas_ecf_v2(const Contexto& ctx, TdtmAplicativo& aplicativo, vk::db::Table& tblAliquotasIB, QWidget* parent = nullptr);

    void btnEditarClick() override;
    // Leaving a rate: a rate position is named after its rate.
    void edtAliExit();

    QLabel* lblCodProg = nullptr;
    QLineEdit* edtNome = nullptr;
    QLineEdit* edtAli = nullptr;
    QLineEdit* edtFE = nullptr;

protected:
    void montaRegistro() override;
    void montaBotoesExtras() override;
    void depoisDeAtivar() override;

private:
    TdtmAplicativo& m_aplicativo;
};
