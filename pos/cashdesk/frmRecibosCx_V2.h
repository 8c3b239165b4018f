#pragma once
// "Recibos" of the cash desk: a free receipt for money paid or received at the desk, for a
// customer or any other register, printed through the receipt form and, when asked, posted into
// the open desk.
#include "JanelaCaixa.h"

#include <data/Contexto.h>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QToolButton;
namespace vk::ui {
class RadioGroup;
}

class TfrmRecibosCx_V2 : public JanelaCaixa {
public:
    explicit TfrmRecibosCx_V2(const Contexto& ctx, QWidget* parent = nullptr);

    QLineEdit* edtCliente;
    QToolButton* btnCli;
    QToolButton* btnfor;
    QDateEdit* edtData;
    QLineEdit* edtValor;
    QLineEdit* edtH1;
    QLineEdit* edtH2;
    vk::ui::RadioGroup* edtCxa; // 0 "Pagamento", 1 "Recebimento"
    QCheckBox* chkCxa;
    QToolButton* btnVoltar;
    QToolButton* btnPrint;

    int codigoCliente() const { return m_cliente; }
    int codigoCadastro() const { return m_cadastro; }

    void btnCliClick();
    void btnforClick();
    void btnPrintClick();
    void edtH2Exit();

protected:
    void FormActivate() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    Contexto m_ctx;
    int m_cliente = 0;
    int m_cadastro = 0;
};
