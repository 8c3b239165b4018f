#pragma once
// "Pedidos de venda (planilha de carga)" (`TmrgPlanilhas_v2`): what the salespeople sold in a
// period over orders, coupons and sales invoices, printed to the preview as one of five sheets:
// by city (with or without the documents' items) and the commission sheet, 135 columns; by
// product and by product within city, 95 columns.
#include <reports/common/JanelaRelatorio.h>
#include <reports/finance/rules/PlanilhasCarga.h>

#include <QDate>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QRadioButton;
class TdtmAplicativo;
class TdtmReceber;

namespace vk::relatorios {
class Molde;
}

namespace vk::relatorios::planilhas {

enum class ModeloPlanilha { Produto, Cidade, ProdutoCidade, CidadeItens, Comissao };

struct OpcoesPlanilhas {
    FiltroPlanilhas filtro;
    ModeloPlanilha modelo = ModeloPlanilha::CidadeItens;
    std::optional<QString> cidade; // "Cidade": a prefix of the city, upper case
    bool valores = false;          // "Imprimir valores"
    bool comissao = true;          // "Imprimir comissão"
};

// `principal` the main report connection, `receber` the receivables' (customers and titles).
void imprimePlanilha(Molde& m, Leitura principal, Leitura receber, const OpcoesPlanilhas& o, const QDate& hoje = QDate::currentDate());

} // namespace vk::relatorios::planilhas

class TmrgPlanilhas_v2 : public JanelaRelatorio {
    Q_OBJECT
public:
    TmrgPlanilhas_v2(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, TdtmReceber& receber, QWidget* parent = nullptr);

    QCheckBox* chkCliente1 = nullptr;
    QComboBox* edtCliente1 = nullptr;
    QCheckBox* chkVendedor1 = nullptr;
    QComboBox* edtVendedor1 = nullptr;
    QCheckBox* chkCidade = nullptr;
    QLineEdit* edtCidade = nullptr;
    QCheckBox* chkDataEmi = nullptr;
    QLineEdit *edtData1 = nullptr, *edtData2 = nullptr;
    QCheckBox* chkDataEmiCt = nullptr;
    QLineEdit *edtEmiCt1 = nullptr, *edtEmiCt2 = nullptr;
    QCheckBox* chkVencimento = nullptr;
    QLineEdit *edtVenc1 = nullptr, *edtVenc2 = nullptr;
    QCheckBox* chkPagamento = nullptr;
    QLineEdit *edtPgto1 = nullptr, *edtPgto2 = nullptr;
    QCheckBox* chkFat = nullptr;
    QListWidget* edtFat = nullptr;
    QCheckBox* chkOpe = nullptr;
    QListWidget* edtOpe = nullptr;
    QCheckBox* chkTransp1 = nullptr;
    QComboBox* edtTransp1 = nullptr;
    QCheckBox *chkprintVlr = nullptr, *chkPrintcom = nullptr, *chkNota = nullptr, *chkCupom = nullptr;
    QRadioButton *rdData = nullptr, *rdNroNota = nullptr;
    QRadioButton *rdConfNotaItens = nullptr, *rdConfNotas = nullptr, *rdProdutoXCidade = nullptr, *rdConfNotasItem = nullptr,
                 *rdComissaoVenda = nullptr;
    QToolButton *btnCliente1 = nullptr, *btnVendedor1 = nullptr, *btnLoadTransp1 = nullptr, *btnCidade = nullptr;

protected:
    void executa(bool planilha) override;
    void padroes() override;

private:
    std::optional<vk::relatorios::planilhas::OpcoesPlanilhas> leOpcoes();

    TdtmAplicativo& m_aplicativo;
    TdtmReceber& m_receber;
};
