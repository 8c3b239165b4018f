#pragma once
// The product report window: print models, order, grouping and the filters of "Seleção de
// dados"; the settings read once when it is created (fiscal stock, four decimals, price and
// stock names, price indices, lots and grids) and the company stock at the first activation.
// Typed values are read before a run: an active date that does not read is refused.
#include <reports/common/JanelaRelatorio.h>
#include <reports/stock/RelatorioMercadorias.h>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;
class TdtmAplicativo;

class TMrgMercadoriasBD : public JanelaRelatorio {
    Q_OBJECT
public:
    TMrgMercadoriasBD(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, QWidget* parent = nullptr);

    // "Ordem de listagem"
    QRadioButton *rdCodigoRed, *rdCodigoBar, *rdNomeMer, *rdReferencia, *rdNCM, *rdReceita, *rdDataUltimaCompra;
    // "Modelo de impressão"
    QRadioButton *rdProduto, *rdSetor;
    // "Modelo"
    QRadioButton *rdLista, *rdConfereEstLan, *rdConfEst, *rdCompEst, *rdConfCad, *rdFormat, *rdEtiqueta, *rdSeriais, *rdconferenciaEst, *rdListaIndice, *rdSped, *rdLotes, *rdGrade, *rdConfUltimasCompras;
    QCheckBox *chkEst2, *chkMostrarnome, *chkTotalizado;
    // Print options and the selection of the comparison.
    QCheckBox *chkRef, *chkVlr2, *chkMin;
    QGroupBox* chkSelecaoConfEst;
    QRadioButton *rdConfTodos, *rdConfSobra, *rdConfFalta;
    // Filters with their fields.
    QCheckBox *chkCodRed, *chkNumero, *chkNome, *chkNome3, *chkDepartComposta, *chkReferencia, *chkLocaliz, *chkCod, *chkDataEmi,
        *chkValidade, *chkDataUltVenda, *chksetor, *chkFornecedor, *chkPiscofins, *chkicmNfce, *chkicmNfe, *chkTribICM, *chkProAtivos,
        *chkProEstoque, *chkGrade, *chkBarras, *chkDiferente, *chkDepartamento, *chkFornecedorMulti;
    QLineEdit *edtCod1, *edtCod2, *edtCodBar, *edtBar2, *edtNome, *edtnome3, *edtNomeDepart, *edtReferencia, *edtLocaliz, *edtCod,
        *edtData1, *edtData2, *edtValid1, *edtValid2, *edtUltV1, *edtUltV2, *edtcodbarras, *edtDiferente;
    QComboBox *edtSetor, *edtFornecedor, *edtPis, *edtIcmNfce, *edtIcmNfe, *edtTributacao;
    QRadioButton *rbAtivos, *rbInativos, *rMarcados, *rDesmarcados, *rdSim, *rdNao;
    QLabel *lblDep, *lblFonrecedor;
    // Plain filters.
    QCheckBox *chkEstoque, *chkEstoqueM0, *chkEstoque0, *chkMinimo, *chkEstMax, *chkEstoque2, *chkEstoqueM02, *chkEstoque02, *chkVlrVenda,
        *chkVenda0, *chkVlrVenda2, *chkCusto0, *chkncm, *chkncmm, *chkCodGer, *chkPiscofinsFonte, *chkProBalanca;

    QToolButton* btnFormatar = nullptr;
    void btnFormatarClick();

    const vk::relatorios::mercadorias::Configuracao& configuracao() const { return m_cfg; }

protected:
    void executa(bool planilha) override;
    void padroes() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void leConfiguracao();
    void modeloClicado(QRadioButton* r);
    // The filters and choices as typed; a value that does not read is told and nothing runs.
    // "Etiqueta de produtos": the label list written, then the label program or window.
    void etiquetas(const vk::relatorios::mercadorias::FiltroMercadorias& f, const vk::relatorios::mercadorias::Opcoes& o);
    bool leFiltros(vk::relatorios::mercadorias::FiltroMercadorias& f, vk::relatorios::mercadorias::Opcoes& o);

    TdtmAplicativo& m_aplicativo;
    vk::relatorios::mercadorias::Configuracao m_cfg;
    QList<int> m_fornecedores;
    QButtonGroup* m_modelos = nullptr;
    QWidget* m_linhaGrade = nullptr;
    QWidget* m_linhaEmpresa = nullptr;
};
