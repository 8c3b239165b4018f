#pragma once
// The payment-form register (FORMAPAGAMENTO of the main database): the forms the counter, the
// cash desk and the desk programs offer. Codes below 100 are the system's own forms (the nine
// standard ones among them): they may be edited, never deleted; the user's forms are numbered
// from 100 up.
#include "registers/common/frmCadastroPadrao.h"

class TdtmAplicativo;
class QCheckBox;
class QLabel;
class QLineEdit;
namespace vk::ui {
class RadioGroup;
}

class TfrmCaixa_Formas_Pgto : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    // The edit table is the cash-desk module's payment-form table (tblFormasPgto).
    TfrmCaixa_Formas_Pgto(const Contexto& ctx, TdtmAplicativo& aplicativo, vk::db::Table& tblFormasPgto, QWidget* parent = nullptr);

    // The first code of the user's forms.
    static constexpr int kPrimeiroCodigoUsuario = 100;

    QLabel* edtcod = nullptr;
    QLineEdit* edtNome = nullptr;
    QCheckBox* chkAtiva = nullptr;
    vk::ui::RadioGroup* edtCR = nullptr;
    vk::ui::RadioGroup* edtTef = nullptr;
    vk::ui::RadioGroup* edtRedeb = nullptr;
    vk::ui::RadioGroup* edtPag = nullptr;
    vk::ui::RadioGroup* edtCred = nullptr;
    vk::ui::RadioGroup* edtVenda = nullptr;
    vk::ui::RadioGroup* edtExt = nullptr;

protected:
    void montaRegistro() override;
    void aoIncluir() override;
    void antesDeGravar(Operacao& op) override;
    bool podeEliminar(int chave) override;
    void depoisDeAtivar() override;

private:
    int m_codigoDado = 0; // the code this save gave a new row (taken afresh if the post failed)
};
