#pragma once
// The stock movement analysis window "Análise do movimento de estoque" (classic, Enter moves
// on): the order, the period (today - 30 to today at each activation), by product or by
// department (with "Imprimir somente totalizador" shown only then) and the product filters;
// printed only, each run on a fresh snapshot. Every typed value is checked before a run: a
// refused one names its field.
#include <reports/common/JanelaRelatorio.h>

class QRadioButton;
class TdtmAplicativo;

class TMrgAnaliseEstoqueBD : public JanelaRelatorio {
    Q_OBJECT
public:
    TMrgAnaliseEstoqueBD(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, QWidget* parent = nullptr);

    QRadioButton *rdCodRed, *rdCodBar, *rdNome, *rdReferencia, *rdProduto, *rdSetor, *rdAnalise;
    QCheckBox* rdTotal = nullptr;
    QLineEdit *Data1, *Data2;
    QCheckBox *chkNome, *chkReferencia, *chkLocaliz, *chkCodRed, *chkCodBarras, *chkDiferente, *chkDepartamento, *chkFornecedor, *chkPis,
        *chkTributacao, *chkSetor, *chkSubc, *chkEstoque, *chkProdutos, *chkMinimo, *chkNumero, *chkDepartComposta, *chkCodGer,
        *chkVlrVenda, *chkVenda0;
    QLineEdit *edtNome, *edtReferencia, *edtLocaliz, *edtCod1, *edtCod2, *edtcodbarras, *edtDiferente, *edtCodBar, *edtBar2,
        *edtNomeDepart;
    QComboBox *edtFornecedor, *edtPis, *edtTributacao, *edtSetor, *edtSubc;
    QRadioButton *rMarcados, *rDesmarcados, *rbAtivos, *rbInativos;
    QLabel* lblDep = nullptr;

protected:
    void executa(bool planilha) override;
    void padroes() override;

private:
    TdtmAplicativo& m_aplicativo;
};
