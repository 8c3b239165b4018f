#pragma once
// The receipt form: the callers fill the payer, value, date, history lines and whether the
// shop pays or receives, and btnImprimirClick prints the receipt in the model of the setting
// edtMod_ReciboCaixa with the copies of edtViasRecibo. Built here are the text models through
// the text report (1 and 5: 80 columns, 2: 135 columns, previewed; 4: the 55-column roll);
// any other model prints nothing.
#include "JanelaCaixa.h"

#include <data/Contexto.h>

class QDateEdit;
class QLineEdit;
namespace vk::ui {
class RadioGroup;
}

class TfrmRecibos_v2 : public JanelaCaixa {
public:
    explicit TfrmRecibos_v2(const Contexto& ctx, QWidget* parent = nullptr);

    QLineEdit* edtCliente;
    QLineEdit* edtValor;
    QDateEdit* edtData;
    QLineEdit* edtH1;
    QLineEdit* edtH2;
    vk::ui::RadioGroup* edtCxa; // 0 "Pagamento", 1 "Recebimento"

    int CodigoCliente = 0;
    int CodigoCadastro = 0;
    bool ReciboCaixa = false; // the cash-desk receipt: its own title, no payer block
    QString TextoAdicional;

    // The model number of the settings ("0" + its first two characters).
    int modelo() const;
    void btnImprimirClick();

private:
    void linhasDoPagador();
    void ModeloRDPrint1(int largura);
    void ModeloRDPrint4();
    Contexto m_ctx;
    QString m_linhaFone, m_linhaEndereco, m_linhaCidade;
};
