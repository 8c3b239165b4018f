#pragma once
// The card-brand register of the desk programs (MER_BAND_CRT of the main database): each brand
// of the NF-e brand table with the CNPJ of its card contract, and the text the desks show in
// their drop-downs ("06 - ELO CREDITO").
#include "registers/common/frmCadastroPadrao.h"

class TdtmAplicativo;
class QLineEdit;
namespace vk::ui {
class RadioGroup;
}

class TfrmMeBandeiraCartoes : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    // The edit table is the desk module's card-brand table (tblBandCartao).
    TfrmMeBandeiraCartoes(const Contexto& ctx, TdtmAplicativo& aplicativo, vk::db::Table& tblBandCartao, QWidget* parent = nullptr);

    // The desks' drop-down text of a brand: its code in two digits, " - " and its name.
    static QString descricaoCombo(int codigoBandeira, const QString& nome);

    vk::ui::RadioGroup* rdgBandeira = nullptr;
    QLineEdit* edtCnpj = nullptr;
    QLineEdit* edtNome = nullptr;

protected:
    void montaRegistro() override;
    void aoIncluir() override;
    void validaCampos() override;
    void antesDeGravar(Operacao& op) override;
    void depoisDeAtivar() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
};
