#pragma once
// The optician's lens orders sent to the laboratory (OPTICA_PEDIDOS of the receivables
// database): the customer, the doctor, the dioptres for far and near sight of each eye, the
// lens, treatment and frame, and the dates the order entered and left the laboratory. The number
// comes from the generator at Incluir, so an insert given up spends it.
#include "registers/common/frmCadastroPadrao.h"

#include <memory>

class TdtmReceber;
class QLineEdit;

class TfrmPedidos_Otica_V2 : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    explicit TfrmPedidos_Otica_V2(const Contexto& ctx, TdtmReceber& receber, QWidget* parent = nullptr);
    ~TfrmPedidos_Otica_V2() override;

    // The 22 dioptre columns in table order: far (L) right and left eye with addition, then near (P).
    static QStringList colunasDioptrias();
    void btnBuscaClienteClick();
    // The customer of a code: its name into CLIENTE, the code into COD_CLI.
    void poeCliente(int codigo);
    vk::db::Table& tabela() { return *tblOptica_pedidos; }

    QLineEdit* edtCliente = nullptr;
    QToolButton* btnBuscaCliente = nullptr;

protected:
    void montaRegistro() override;
    void aoIncluir() override;
    void depoisDeAtivar() override;

private:
    // The form's own table on the receivables connection is made before the register window
    // that edits it.
    TfrmPedidos_Otica_V2(const Contexto& ctx, TdtmReceber& receber, std::unique_ptr<vk::db::Table> tabela, QWidget* parent);
    std::unique_ptr<vk::db::Table> tblOptica_pedidos;
    TdtmReceber& m_receber;
};
