#pragma once
// The product departments (DEPARTAMENTOS of the main database): name, SPED item type, commission
// and a free sector name, the sectors in use offered in the sector list.
#include "registers/common/frmCadastroPadrao.h"

class TdtmAplicativo;
class QComboBox;
class QLabel;
class QLineEdit;

class TfrmMercadorias_Departamentos_V2 : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    // The edit table is TDtmMercadorias' tblDepartamentosIB.
    TfrmMercadorias_Departamentos_V2(const Contexto& ctx, TdtmAplicativo& aplicativo, vk::db::Table& tblDepartamentosIB, QWidget* parent = nullptr);

    // The sector list from the sectors the departments name.
    void loadNomeSetor();

    QLabel* lblCodigo = nullptr;
    QLineEdit* edtNome = nullptr;
    QComboBox* edtBaseC = nullptr;
    QLineEdit* edtComissao = nullptr;
    QComboBox* edtNomSetor = nullptr;

protected:
    void montaRegistro() override;
    void aoIncluir() override;
    void antesDeGravar(Operacao& op) override;
    void depoisDeAtivar() override;
    void depoisDeSalvar(int chave) override;
    void eliminaRegistro(Operacao& op, int chave) override;

private:
    TdtmAplicativo& m_aplicativo;
};
