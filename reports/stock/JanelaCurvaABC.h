#pragma once
// The ABC curve windows: the sales curve (coupons, invoices, service orders, packages) and its
// purchase twin (purchase items), both printing "Curva ABC" by product or by department and
// drawing the curve in a panel under the tool bar ("Grafico" shows and hides it; "Imprimir"
// while it is shown prints the chart after the printer set-up). The period and the code range
// are checked before a run; a refused value names its field and nothing runs.
#include <reports/common/JanelaRelatorio.h>
#include <reports/stock/ImpressaoCurvaABC.h>

class QAreaSeries;
class QChartView;
class QLineSeries;
class TdtmAplicativo;

class JanelaCurvaABC : public JanelaRelatorio {
    Q_OBJECT
public:
    // "Ordem de listagem"
    QRadioButton *rdNome, *rdBarras, *rdCodigo;
    // The print model.
    QRadioButton *rdProduto, *rdDepartamento;
    // The sales window's own choices (none in the purchase window).
    QComboBox* edtTipoCusto = nullptr;
    QCheckBox *chkCupons = nullptr, *chkNotas = nullptr, *chkOS = nullptr, *chkFaturados = nullptr, *chkNaoFaturados = nullptr,
              *chkQuantidade = nullptr, *chkTotalizarDep = nullptr, *chkQualquerPosicao = nullptr;
    QToolButton *btnLocalizarProduto = nullptr, *btnLocalizarFornecedor = nullptr;
    QLineEdit *edtData1, *edtData2;
    // The filters.
    QCheckBox *chkNome, *chkBarras, *chkCodigo, *chkFornecedor, *chkSetor, *chkDepartamento, *chkCurva;
    QLineEdit *edtNome, *edtBarras, *edtCod1, *edtCod2;
    QComboBox *edtFornecedor, *edtSetor, *edtCurva;
    QLabel* lblDep = nullptr;
    QToolButton* btnGrafico = nullptr;
    // The chart panel.
    QFrame* pnlGrafico = nullptr;
    QChartView* grafico = nullptr;
    QLineSeries* BarSeries1 = nullptr;   // the upper line of the area
    QLabel *vlra, *vlrb, *vlrc, *ita, *itb, *itc, *vlrPa, *vlrPb, *vlrPc;

    void btnGraficoClick();
    // The work table and class statistics of the last run.
    const vk::relatorios::estoque::TabelaABC& tabela() const { return m_tabela; }

protected:
    JanelaCurvaABC(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, bool compras, QWidget* parent);
    void executa(bool planilha) override;
    void padroes() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    bool leSelecao(vk::relatorios::estoque::SelecaoProdutos& s, vk::relatorios::estoque::Periodo& p);
    void processa(const vk::relatorios::estoque::SelecaoProdutos& s, const vk::relatorios::estoque::Periodo& p);
    void mostraGrafico();
    void imprimeGrafico();
    void posicionaGrafico();

    TdtmAplicativo& m_aplicativo;
    bool m_compras;
    bool m_paraGrafico = false;
    vk::relatorios::estoque::TabelaABC m_tabela;
    QAreaSeries* m_area = nullptr;
};

// "Curva ABC de vendas"
class TmrgCurvaABC : public JanelaCurvaABC {
    Q_OBJECT
public:
    TmrgCurvaABC(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, QWidget* parent = nullptr)
        : JanelaCurvaABC(ctx, rdp, aplicativo, false, parent)
    {
    }
};

// "Curva ABC de compras"
class TmrgCurvaABC_Compras : public JanelaCurvaABC {
    Q_OBJECT
public:
    TmrgCurvaABC_Compras(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, QWidget* parent = nullptr)
        : JanelaCurvaABC(ctx, rdp, aplicativo, true, parent)
    {
    }
};
