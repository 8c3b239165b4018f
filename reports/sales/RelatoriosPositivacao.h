#pragma once
// The seller coverage ("Relatório de positivação vendedores"), 135 columns: for each salesperson
// the customers assigned to them, listed when active or when they bought, then the other active
// customers who bought from them; or the products of the catalogue, listed when active or sold.
// Each block ends with the value sold, the rows listed, those sold and the share.
#include <reports/sales/RelatoriosCupom.h>
#include <reports/sales/rules/VendasPorVendedor.h>

namespace vk::relatorios::vendas {

struct OpcoesPositivacao {
    FiltroVendas vendas;             // the kinds, the period and "Vendedor"
    bool porNomeVendedor = false;    // "Nome do vendedor"
    bool totalizador = false;        // "Totalizador": headings and totals only
    std::optional<int> selecionar;   // "Selecionar": 0 "Só vendidos", 1 "Só não vendidos"
    QString periodo;                 // "Periodo: ... a ..." when the period is on
    // Customers tab
    std::optional<int> cliente;
    std::optional<QString> cidade;
    // Products tab
    FiltroProdutosVenda produtos;
    bool agruparComposto = false;    // "Agrupar produto composto"
};

// One row of a block.
struct LinhaPositivacao {
    int vendedor = 0;
    QString nomeVendedor;
    int codigo = 0;
    QString nome, cidade;
    vk::Decimal valor, quantidade;
    bool positivo = false;
};

// The rows in the listing's order, the selection applied.
QList<LinhaPositivacao> positivacaoClientes(Base b, vk::db::Database& receber, vk::db::Transaction* trReceber, const OpcoesPositivacao& o);
QList<LinhaPositivacao> positivacaoProdutos(Base b, const OpcoesPositivacao& o);

bool imprimePositivacaoClientes(Molde& m, Base b, vk::db::Database& receber, vk::db::Transaction* trReceber, const OpcoesPositivacao& o,
                                const QDate& hoje = QDate::currentDate());
bool imprimePositivacaoProdutos(Molde& m, Base b, const OpcoesPositivacao& o, const QDate& hoje = QDate::currentDate());

} // namespace vk::relatorios::vendas
