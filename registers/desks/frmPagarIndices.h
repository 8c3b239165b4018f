#pragma once
// The register of the payment indices (INDICES of the main database): named values by which
// payable titles are adjusted; a title naming an index takes its current value.
#include "registers/common/frmCadastroPadrao.h"

class TdtmAplicativo;
class QLabel;
class QLineEdit;

class TfrmPagarIndices : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    // The edit table is the payables module's tblIndices.
    TfrmPagarIndices(const Contexto& ctx, TdtmAplicativo& aplicativo, vk::db::Table& tblIndices, QWidget* parent = nullptr);

    void btnVoltarClick() override;

    QLabel* lblCodigo = nullptr;
    QLineEdit* edtnome = nullptr;
    QLineEdit* edtValor = nullptr;

protected:
    void montaRegistro() override;
    void validaCampos() override;
    void depoisDeAtivar() override;
};
