#pragma once
// Commission by kind of operation ("Comissão de operações"): the dressed report window with its
// rate panel ("Configurar comissões": one rate per operation code for a salesperson, saved or
// deleted as a whole), and the 80-column report of each salesperson's sums per kind of
// operation with the commission his rates give on them.
#include <reports/common/JanelaRelatorio.h>
#include <reports/sales/RelatoriosCupom.h>
#include <reports/sales/rules/ComissaoOperacoes.h>

class QCheckBox;
class QComboBox;
class QFontMetrics;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class TdtmAplicativo;
class TdtmReceber;

namespace vk::relatorios::vendas {

struct OpcoesComissaoOperacoes {
    std::optional<std::pair<int, int>> codigos; // "Código"
    std::optional<int> vendedor;                 // "Vendedor"
    std::optional<std::pair<QDate, QDate>> periodo;
    QString textoPeriodo;                        // "Periodo: ... a ..." as typed
    bool porNome = false;                        // "Nome do vendedor" order, else by code
    bool notas = true, cupons = true, recebimentos = true;
};

// The rate grid's label of an operation in `largura` pixels: a nature's description cut with
// "…" so that its CFOP after it always shows whole; a label that fits, as it is.
QString rotuloOperacao(const QString& nome, const QString& cfop, const QFontMetrics& fm, int largura);

// `receber` reads the receipts. False when the run did not open.
bool imprimeComissaoOperacoes(Molde& m, Base principal, Base receber, const OpcoesComissaoOperacoes& o,
                              const QDate& hoje = QDate::currentDate());

} // namespace vk::relatorios::vendas

class TMrgComissaoOpe : public JanelaRelatorio {
    Q_OBJECT
public:
    TMrgComissaoOpe(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, TdtmReceber& receber, QWidget* parent = nullptr);

    QToolButton* btnConfigUf = nullptr;
    QRadioButton *rdCodigo = nullptr, *rdNome = nullptr, *rdTotalizaOpe = nullptr;
    QCheckBox* chkCodigo = nullptr;
    QLineEdit *edtCodVen1 = nullptr, *edtCodVen2 = nullptr;
    QCheckBox* chkVendedor = nullptr;
    QComboBox* edtVendedor = nullptr;
    QCheckBox* chkData = nullptr;
    QLineEdit *edtData1 = nullptr, *edtData2 = nullptr;
    QCheckBox *chknotas = nullptr, *chkCupons = nullptr, *chkRcebimentos = nullptr;

    // The rate panel.
    QFrame* pnlCom = nullptr;
    QFrame* PanVen = nullptr;
    QFrame* PanDados = nullptr;
    QComboBox* edtVend = nullptr;
    QPushButton *btnCarregar = nullptr, *btnRet = nullptr;
    QLabel* lblVendedor = nullptr;
    QTableWidget* gridicm = nullptr;
    QPushButton *btnConfirma = nullptr, *btnEliminatab = nullptr, *btncancelar = nullptr;

    void btnConfigUfClick();
    void btnCarregarClick();
    void btnConfirmaClick();
    void btnEliminatabClick();
    void btncancelarClick();
    void btnRetClick();

protected:
    void executa(bool planilha) override;
    void padroes() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    std::optional<vk::relatorios::vendas::OpcoesComissaoOperacoes> leOpcoes();
    void escolhaDoVendedor();

    TdtmAplicativo& m_aplicativo;
    TdtmReceber& m_receber;
    int m_vendedorCarregado = 0;
    QList<vk::relatorios::vendas::OperacaoComissao> m_grade;
};
