#pragma once
// The manual movements of the sellers' flex balance (MOV_SALDO_FLEX rows with no sale): listed,
// added and deleted, never edited. Movements written by sales are neither listed nor deletable
// here; the balance itself is shown by the salesperson register.
#include "registers/common/frmCadastroPadrao.h"

class TdtmAplicativo;
class QComboBox;

class TFrmVendedoresSaldoFlex_V2 : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    // The edit table is the main module's Mov_Saldo_Flex table.
    TFrmVendedoresSaldoFlex_V2(const Contexto& ctx, TdtmAplicativo& aplicativo, vk::db::Table& tblMovSaldoFlex, QWidget* parent = nullptr);

    // A movement is never edited.
    void btnEditarClick() override {}
    void btnBuscaVendedorClick();

    QComboBox* cmbVendedor = nullptr; // the active sellers, by name
    QToolButton* btnBuscaVendedor = nullptr;

protected:
    void montaRegistro() override;
    void montaBotoesExtras() override;
    void aoIncluir() override;
    void validaCampos() override;
    void depoisDeAtivar() override;
    void eliminaRegistro(Operacao& op, int chave) override;

private:
    TdtmAplicativo& m_aplicativo;
};
