#pragma once
// The company's vehicles (VEICULOS of the main database, COD_CLI 0) that CT-e and MDF-e name:
// description, plate, the registration data the transport documents carry and, for a vehicle of
// a third party, its owner. A plate that does not clean to seven letters and digits is refused at
// the save, and a vehicle a CT-e or MDF-e line names is kept.
#include "registers/common/frmCadastroPadrao.h"

class TdtmAplicativo;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

class TfrmVeiculosEmpresa_V2 : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    // The edit table is the main module's table of keyword "Veiculos".
    TfrmVeiculosEmpresa_V2(const Contexto& ctx, TdtmAplicativo& aplicativo, vk::db::Table& tblVeiculos, QWidget* parent = nullptr);

    QLineEdit* edtVeiculo = nullptr;
    QLineEdit* edtPlaca = nullptr;
    QLineEdit* edtUfVei = nullptr;
    QLineEdit* edtRenavam = nullptr;
    QLineEdit* edttara = nullptr;
    QLineEdit* edtCapKg = nullptr;
    QLineEdit* edtCapM3 = nullptr;
    QComboBox* edtTpPropriedade = nullptr;
    QComboBox* edtTpVeic = nullptr;
    QComboBox* edtTpRoda = nullptr;
    QComboBox* edtTpCAr = nullptr;
    QLineEdit* edtCpfcnpj = nullptr;
    QLineEdit* edtNome = nullptr;
    QLineEdit* edtRntrc = nullptr;
    QLineEdit* edtIe = nullptr;
    QLineEdit* edtUfprop = nullptr;
    QComboBox* edtTipodeProp = nullptr;
    QGroupBox* grpCte = nullptr;
    QGroupBox* grpProprietario = nullptr;

protected:
    void montaRegistro() override;
    void aoIncluir() override;
    void validaCampos() override;
};
