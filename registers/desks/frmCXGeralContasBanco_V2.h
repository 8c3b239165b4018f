#pragma once
// The money accounts of the general cash book (CONTAS_DINHEIRO of the cash-book database): the
// cash boxes and bank accounts every cash-book entry moves money through, with their opening
// balance. An account named by an entry is kept.
#include "registers/common/frmCadastroPadrao.h"

class TdtmCaixaVKQ;
class QLineEdit;

class TfrmCXGeralContasBanco_V2 : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    // The edit table is the cash-book module's CONTAS_DINHEIRO table (tblContas_dinheiro).
    TfrmCXGeralContasBanco_V2(const Contexto& ctx, TdtmCaixaVKQ& caixa, vk::db::Table& tblContas_dinheiro, QWidget* parent = nullptr);

    void btnIncluirClick() override;
    void btnEditarClick() override;

    QLineEdit* edtCodigo = nullptr; // read-only
    QLineEdit* edtBanco = nullptr;
    QLineEdit* edtAgencia = nullptr;
    QLineEdit* edtconta = nullptr;
    QLineEdit* edtSaldo = nullptr;

protected:
    void montaRegistro() override;
    void aoIncluir() override;

private:
    void limitaCampos();
};
