#pragma once
// The purchase and sale totals window "Média de compra e venda": the order, by product or by
// department, the issue dates and the product filters; printed only, each run on a fresh
// snapshot. Every typed value is checked before a run: a refused one names its field.
#include <reports/common/JanelaRelatorio.h>

class TdtmAplicativo;

class TMrgMediaCompraVenda : public JanelaRelatorio {
    Q_OBJECT
public:
    TMrgMediaCompraVenda(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, QWidget* parent = nullptr);

    QRadioButton *rdProduto, *rdCodBar, *rdCodRed, *rdMerc, *rdSetor, *rdTotalItens;
    QCheckBox *chkDataEmi2, *chkNomePro2, *chkCodBar2, *chkCodRed2, *chkSetor2, *chkFornecedor, *chksetor, *rdSubC;
    QLineEdit *edtDataEmi1, *edtDataEmi2, *edtProduto2, *edtCodBar2, *edtCodRed2, *edtcodRed22;
    QComboBox *edtFornecedor, *edtSetor, *edtSubc;
    QLabel* lblDep = nullptr;

protected:
    void executa(bool planilha) override;
    void padroes() override;

private:
    TdtmAplicativo& m_aplicativo;
};
