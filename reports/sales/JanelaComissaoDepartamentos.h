#pragma once
// Commission by department ("Comissão por departamentos"): per salesperson the coupons, orders
// and approvals, invoices and, on request, returns with the commission of their items; listed
// per document, per document with its items, or one line per salesperson; 135 columns.
#include <reports/common/JanelaRelatorio.h>
#include <reports/sales/RelatoriosCupom.h>
#include <reports/sales/rules/ComissaoDepartamentos.h>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QRadioButton;
class TdtmAplicativo;
class TdtmReceber;

namespace vk::relatorios::vendas {

enum class ModeloComissaoDepart { Relatorio, ComItens, Totalizador };

struct OpcoesComissaoDepart {
    FiltroComissaoDepart filtro;
    std::optional<int> vendedor;
    std::optional<int> grupo;        // "Grupo de clientes"
    QString textoPeriodo;            // "Periodo: ... a ..." as typed
    bool porNome = false;
    ModeloComissaoDepart modelo = ModeloComissaoDepart::Relatorio;
    bool devolucoes = false;         // "Imprimir Devoluções"
    bool cupons = true, notas = true;
};

// `clientes` reads the customers' names and groups. False when the run did not open.
bool imprimeComissaoDepartamentos(Molde& m, Base principal, Base clientes, const OpcoesComissaoDepart& o,
                                  const QDate& hoje = QDate::currentDate());

} // namespace vk::relatorios::vendas

class TMrgComissaoDepart : public JanelaRelatorio {
    Q_OBJECT
public:
    TMrgComissaoDepart(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, TdtmReceber& receber, QWidget* parent = nullptr);

    QRadioButton *rdCodigo = nullptr, *rdNome = nullptr;
    QRadioButton *rdRelatorio = nullptr, *rdCom_Indv = nullptr, *rdTotalizador = nullptr;
    QCheckBox* chkDevol = nullptr;
    QCheckBox* chkVendedor = nullptr;
    QComboBox* edtVendedor = nullptr;
    QCheckBox* chkGrupos = nullptr;
    QComboBox* edtGrupos = nullptr;
    QCheckBox* chkData = nullptr;
    QLineEdit *edtData1 = nullptr, *edtData2 = nullptr;
    QCheckBox* chkTipo = nullptr;
    QListWidget* edtTipo = nullptr;
    QCheckBox* chkCx = nullptr;
    QLineEdit* edtCx = nullptr;
    QCheckBox *chkPC = nullptr, *chkPN = nullptr, *chkPc_Fat = nullptr, *chkPc_N_Fat = nullptr;

protected:
    void executa(bool planilha) override;
    void padroes() override;

private:
    std::optional<vk::relatorios::vendas::OpcoesComissaoDepart> leOpcoes();

    TdtmAplicativo& m_aplicativo;
    TdtmReceber& m_receber;
};
