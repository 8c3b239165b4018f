#pragma once
// The supplier-group register (CATFORNECEDOR of the main database); a group is kept while a
// supplier names it.
#include "registers/common/frmCadastroPadrao.h"

class TdtmAplicativo;
class QLineEdit;
class QLabel;

class TfrmFornecedor_Cat : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    // The edit table is the supplier module's tblCatFornecedor.
    TfrmFornecedor_Cat(const Contexto& ctx, TdtmAplicativo& aplicativo, vk::db::Table& tblCatFornecedor, QWidget* parent = nullptr);

    void btnVoltarClick() override;

    QLabel* lblCodigo = nullptr;
    QLineEdit* EdtCategoria = nullptr;

protected:
    void montaRegistro() override;
};
