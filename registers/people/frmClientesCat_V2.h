#pragma once
// The customer-group register (CATCLIENTES of the receivables database): the plainest
// register, nothing beyond the register window's parameters.
#include "registers/common/frmCadastroPadrao.h"

class TdtmReceber;
class QLineEdit;
class QLabel;

class TfrmClientesCat_V2 : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    // The edit table is the receivables module's CATCLIENTES table.
    TfrmClientesCat_V2(const Contexto& ctx, TdtmReceber& receber, vk::db::Table& tblCatClientesIB, QWidget* parent = nullptr);

    QLabel* lblControl = nullptr;
    QLineEdit* EdtCategoria = nullptr;

protected:
    void montaRegistro() override;
};
