#pragma once
// The register of the card types (CARTAO_CREDITO of the main database): the debit and credit
// card companies card payments name by code, with the days until payment, the fees, and the
// customer (of the receivables database) to whom the card's receivable titles are made out.
#include "registers/common/frmCadastroPadrao.h"

class TdtmAplicativo;
class TdtmReceber;
class QComboBox;
class QLabel;
class QLineEdit;
namespace vk::ui {
class RadioGroup;
}

class TfrmCartaoCredito : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    // The edit table is the cash-desk module's tblCartao_credito; the customers are read from
    // the receivables database.
    TfrmCartaoCredito(const Contexto& ctx, TdtmAplicativo& aplicativo, vk::db::Table& tblCartao_credito, TdtmReceber& receber,
                      QWidget* parent = nullptr);

    QLabel* lblCodigo = nullptr;
    QLineEdit* edtNome = nullptr;
    QLineEdit* edtDias = nullptr;
    QLineEdit* edtTaxaJur = nullptr;
    QLineEdit* edtTaxaAdm = nullptr;
    QComboBox* cmbCliente = nullptr;
    vk::ui::RadioGroup* rdTipo = nullptr;

protected:
    void montaRegistro() override;
    void aoIncluir() override;
    void validaCampos() override;
    void depoisDeAtivar() override;

private:
    void carregaClientes();
    TdtmReceber& m_receber;
};
