#pragma once
// The payment forms of one desk of the first kind (MER_FORMAS of the main database): the seven
// defaults made sure of on opening, the card-payment and customer-typing forms switched on and
// off, and a form's name, key type, cheque option and due days edited. No form is added or
// deleted by hand.
#include "registers/common/frmCadastroPadrao.h"

class TdtmAplicativo;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;

class TfrmMerFormas_v2 : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    // The edit table is the desk module's tblFormas; the desk number comes as the desk register
    // hands it, as text.
    TfrmMerFormas_v2(const Contexto& ctx, TdtmAplicativo& aplicativo, vk::db::Table& tblFormas, const QString& nroCaixa,
                     QWidget* parent = nullptr);

    int nroCaixa() const { return m_nroCaixa; }

    // Switches one form on ("ATIVA") or off for the window's desk and reopens the list.
    void AtivaDesativaTef(const QString& codigo, const QString& nome, const QString& acao);

    QLabel* lblCodFor = nullptr;
    QLineEdit* edtNomFor = nullptr;
    QComboBox* cmbTipo = nullptr;
    QCheckBox* chkLoadChq = nullptr;
    QLineEdit* edtPrazo = nullptr;
    QList<QToolButton*> SpeedButtons; // SpeedButton1..8: on and off for "11" to "14"
    QFrame* pnlTef = nullptr;

protected:
    void montaRegistro() override;
    void montaBotoesExtras() override;
    QList<QAbstractButton*> botoesExtras() const override;
    void depoisDeAtivar() override;
    void antesDeGravar(Operacao& op) override;
    void aoMudarModo(int modo) override;

private:
    TdtmAplicativo& m_aplicativo;
    int m_nroCaixa;
};
