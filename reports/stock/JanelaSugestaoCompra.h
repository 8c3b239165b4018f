#pragma once
// The purchase suggestion window: the analysis period, the days to sell, the product filters,
// by product or by department, printed or to a sheet; each run reads a fresh snapshot. Both
// dates and a number of days other than 0 are needed before a run, and every typed value is
// checked: a refused one names its field and nothing runs.
#include <reports/common/JanelaRelatorio.h>

class TdtmAplicativo;

class TMrgSugestaoCompra : public JanelaRelatorio {
    Q_OBJECT
public:
    TMrgSugestaoCompra(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, QWidget* parent = nullptr);

    QRadioButton *rdNome, *rdBarras, *rdCodigo, *rdProduto, *rdDepartamento, *rdTotalizador;
    QLineEdit *edtData1, *edtData2, *edtDias;
    QCheckBox* chkSomenteComprar;
    QCheckBox *chkNomeInicio, *chkNomeQualquer, *chkBarras, *chkCodigo, *chkDepartamento, *chkFornecedor, *chkSetor, *chkClasse;
    QLineEdit *edtNomeInicio, *edtNomeQualquer, *edtBarras, *edtCod1, *edtCod2;
    QComboBox *edtFornecedor, *edtSetor, *edtClasse;
    QLabel* lblDep = nullptr;

protected:
    void executa(bool planilha) override;
    void padroes() override;

private:
    TdtmAplicativo& m_aplicativo;
};
