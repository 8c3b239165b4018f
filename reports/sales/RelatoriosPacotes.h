#pragma once
// The pages of the package report's first tab, composed through the shared frame: the package
// conference (one line per package) and the same with each package's items; every value total
// adds the packages and subtracts the returns.
#include <reports/sales/RelatoriosCupom.h>
#include <reports/sales/rules/ConsultaPacotes.h>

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

} // namespace vk::relatorios::vendas
