#pragma once
// The composite products' sales window "Relatório de produtos compostos" (classic, Enter moves
// on): the order, the coupons and invoices to count, the purchase comparison and the
// composition, the issue dates and the product filters; printed only, each run on a fresh
// snapshot. Every typed value is checked before a run: a refused one names its field.
#include <reports/common/JanelaRelatorio.h>

class QTabWidget;
class TdtmAplicativo;

class TMrgProdutosCompostos : public JanelaRelatorio {
    Q_OBJECT
public:
    TMrgProdutosCompostos(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, QWidget* parent = nullptr);

    QTabWidget* PageCompras = nullptr;
    QWidget* TabProd = nullptr;
    QRadioButton *rdProduto, *rdCodBar, *rdCodRed, *rdVendaprodutosCompostos;
    QCheckBox *chkPC, *chkPN, *chkCompararCompra, *chkComp;
    QComboBox* lstCompararCompra = nullptr;
    QCheckBox *chkDataEmi2, *chkNomePro2, *chkCodBar2, *chkCodRed2, *chkSetor2, *chkFornecedor, *chkTrib;
    QLineEdit *edtDataEmi1, *edtDataEmi2, *edtProduto2, *edtCodBar2, *edtCodRed2, *edtcodRed22;
    QComboBox *edtSetor2, *edtFornecedor, *edtTrib;

protected:
    void executa(bool planilha) override;
    void padroes() override;

private:
    TdtmAplicativo& m_aplicativo;
};
