#pragma once
// The pages of the package report's first tab, composed through the shared frame: the package
// conference (one line per package) and the same with each package's items; every value total
// adds the packages and subtracts the returns.
#include <reports/sales/RelatoriosCupom.h>
#include <reports/sales/rules/ConsultaPacotes.h>
#include <reports/sales/rules/LucroVenda.h>

namespace vk::relatorios::vendas {

struct OpcoesPacotes {
    FiltroPacotes filtro;
    bool comItens = false;      // "Conferência de cupons c/ itens"
    bool semValores = false;    // "Não mostrar valores": quantities stay
    bool observacoes = false;   // "Imprimir linhas de observação"
};

// The report's title: "Relatório de pedidos de venda" for the orders, else the model's.
QString tituloPacotes(const OpcoesPacotes& o);

// False when the run did not open; a cancelled run throws RelatorioCancelado.
bool imprimePacotes(Molde& m, Base b, const OpcoesPacotes& o, const QDate& hoje = QDate::currentDate());

// The tab "Relatório por produtos": the item rows grouped by product, over the whole selection
// or department by department, as movements or totals, compared with a cost basis on request.
struct OpcoesItensPacote {
    FiltroItensPacote filtro;
    bool porDepartamento = false;           // "Por departamento"
    bool totalizador = false;               // "Totalizador p/ itens"
    bool semValores = false;                // "Não mostrar valores"
    std::optional<BaseCusto> comparar;      // "Comparar compra"
    QString textoComparacao;                // the chosen entry's text
};

// The percentage between a sale and its cost ("% Dif."): (sale - cost) x 100 over the cost,
// not rounded; 0 when either is 0.
vk::Decimal diferencaPercentual(const vk::Decimal& venda, const vk::Decimal& custo);

bool imprimeItensPacotes(Molde& m, Base b, const OpcoesItensPacote& o, const QDate& hoje = QDate::currentDate());

// "Estoque p/ produto composto": each product of the item selection with its quantity and, for
// each raw material of its formula, the stock, what the selection takes, what the other open
// approvals take, the purchase orders and the balance; the raw materials with nothing left
// listed once at the end by name. The grouping and totals of the options do not apply.
bool imprimeComposto(Molde& m, Base b, const OpcoesItensPacote& o, const QDate& hoje = QDate::currentDate());

} // namespace vk::relatorios::vendas
