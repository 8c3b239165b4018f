#pragma once
// "Comissão de vendas" (`TmrgComissao_V2`): per salesperson the coupons, sales invoices, sale
// packages and returns of a period with the commission each earns, 135 columns, preview only.
// "Relatório" and "Totalizador" rate whole documents at the salesperson's rate; "Comissão
// p/produtos p/clientes p/vendedores" rates every item by the rule cascade and "Comissão p/ valor
// de venda do produto p/tabela de preços" by the price table it was sold at.
#include <reports/common/JanelaRelatorio.h>
#include <reports/finance/rules/ComissaoVendas.h>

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

namespace vk::relatorios::comissao {

enum class ModeloComissao { Relatorio, Totalizador, Regras, ValorVenda };

struct OpcoesComissaoVendas {
    FiltroComissaoVendas filtro;
    QString textoPeriodo;      // "Periodo: ... a ..." as typed, empty without dates
    ModeloComissao modelo = ModeloComissao::Relatorio;
    bool creditos = false;     // "Descontar créditos/frete da comissão"
    bool devolucoes = false;   // "Imprimir Devoluções"
    bool produtos = true;      // "Imprimir Produtos"
    bool cupons = true, notas = true;
};

// `principal` the main report connection, `receber` the receivables' (customers' names).
void imprimeComissaoVendas(Molde& m, Leitura principal, Leitura receber, const OpcoesComissaoVendas& o,
                           const QDate& hoje = QDate::currentDate());

} // namespace vk::relatorios::comissao

class TmrgComissao_V2 : public JanelaRelatorio {
    Q_OBJECT
public:
    TmrgComissao_V2(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, TdtmReceber& receber, QWidget* parent = nullptr);

    QRadioButton *rdCodigo = nullptr, *rdNome = nullptr;
    QRadioButton *rdRelatorio = nullptr, *rdTotalizador = nullptr, *rdCom_Indv = nullptr, *rdComissaoVV = nullptr;
    QCheckBox *rdCreditos = nullptr, *chkDevol = nullptr, *chkProd = nullptr;
    QCheckBox* chkCodigo = nullptr;
    QLineEdit *edtCodVen1 = nullptr, *edtCodVen2 = nullptr;
    QCheckBox* chkTipo = nullptr;
    QListWidget* edtTipo = nullptr;
    QCheckBox* chkforma = nullptr;
    QComboBox* edtForma = nullptr;
    QCheckBox* chkVendedor = nullptr;
    QComboBox* edtVendedor = nullptr;
    QToolButton* btnVendedor2 = nullptr;
    QCheckBox* chkData = nullptr;
    QLineEdit *edtData1 = nullptr, *edtData2 = nullptr;
    QCheckBox* chkCx = nullptr;
    QLineEdit* edtCx = nullptr;
    QCheckBox *chkPC = nullptr, *chkPN = nullptr, *chkPc_Fat = nullptr, *chkPc_N_Fat = nullptr;

protected:
    void executa(bool planilha) override;
    void padroes() override;

private:
    void mostraOpcoes();
    std::optional<vk::relatorios::comissao::OpcoesComissaoVendas> leOpcoes();

    TdtmAplicativo& m_aplicativo;
    TdtmReceber& m_receber;
};
