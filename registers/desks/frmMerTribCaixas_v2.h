#pragma once
// The tax codes programmed in one desk's fiscal printer (MER_TRIBUTACAO of the main database):
// the codes "01" to "19", created for the desk the first time they are shown, with their name
// and rate edited here. No code is added or deleted by hand.
#include "registers/common/frmCadastroPadrao.h"

class TdtmAplicativo;
class QLabel;
class QLineEdit;

class TfrmMerTribCaixas_v2 : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    // The edit table is the desk module's tblTributacao; the desk number comes as the desk
    // register hands it, as text.
    TfrmMerTribCaixas_v2(const Contexto& ctx, TdtmAplicativo& aplicativo, vk::db::Table& tblTributacao, const QString& nroCaixa,
                         QWidget* parent = nullptr);

    int nroCaixa() const { return m_nroCaixa; }

    QLabel* lblProIcm = nullptr;
    QLineEdit* edtNomTri = nullptr;
    QLineEdit* edtAliIcm = nullptr;

protected:
    void montaRegistro() override;
    void montaBotoesExtras() override;
    void depoisDeAtivar() override;

private:
    TdtmAplicativo& m_aplicativo;
    int m_nroCaixa;
};
