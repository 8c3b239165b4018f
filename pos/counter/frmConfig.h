#pragma once
// The workstation settings of a desk ("Configurações do aplicativo"), in the counter's mode: the
// receipt printer model and port, non-fiscal receipts, the items on the receipt copy, the credit
// sale mode with its instalments, period and daily interest, and the two receipt messages, kept
// in the desk's row of CONFIG (this workstation's, or 'FRENTE2' for the second desk).
#include <data/Contexto.h>

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

// A receipt printer model as the window lists it ("19 - Não fiscal - porta direta").
QString nomeDoModeloImpressora(int codigo);

class TfrmConfig : public QDialog {
    Q_OBJECT
public:
    TfrmConfig(const Contexto& ctx, const QString& chaveEstacao, QWidget* parent = nullptr);

    QComboBox* cmbModelo = nullptr;
    QLineEdit* edtPorta = nullptr;
    QCheckBox* chkCupomNaoFiscal = nullptr;
    QCheckBox* chkCaixaPorHd = nullptr;
    QComboBox* cmbControle = nullptr;
    QSpinBox* edtParcelas = nullptr;
    QSpinBox* edtPeriodo = nullptr;
    QLineEdit* edtTaxaJd = nullptr;
    QLineEdit* edtMens1 = nullptr;
    QLineEdit* edtMens2 = nullptr;

    // Writes the row; false (the window shows why) when it was not kept.
    bool btnSalvarClick();

private:
    void carrega();
    Contexto m_ctx;
    QString m_chave;
};
