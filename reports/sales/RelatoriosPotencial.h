#pragma once
// The potential analysis ("Relatório de análise de potencial"), 135 columns, printed or as a
// sheet: what each customer, each customer city (the city as stored) or each product bought in
// the period, by name or by value (highest first), with its share of the total T of every
// customer or product (those with a negative value included, though not listed); the products
// with their quantity and its cost at the chosen basis.
#include <reports/sales/RelatoriosCupom.h>
#include <reports/sales/rules/LucroVenda.h>
#include <reports/sales/rules/VendasPorVendedor.h>

namespace vk::relatorios::vendas {

struct OpcoesPotencial {
    FiltroVendas vendas;            // the kinds, the period and "Vendedor" (customers tab)
    bool porValor = false;          // "Valor comprado" / "Valor vendido"
    bool porCidade = false;         // "Relatório por cidade"
    QString periodo;                // "Periodo: ... a ..." when the period is on
    std::optional<QString> cidade;  // a prefix of the city
    FiltroProdutosVenda produtos;
    BaseCusto base = BaseCusto::Medio;  // "Valor comparativo de custos"
};

// A listed row: customer, city or product.
struct LinhaPotencial {
    int codigo = 0;
    QString nome, cidade;
    vk::Decimal valor, quantidade, custo, parte;
};
struct Potencial {
    QList<LinhaPotencial> linhas;  // listed, in order
    vk::Decimal total;             // T, or the cities' total
};

Potencial potencialClientes(Base b, vk::db::Database& receber, vk::db::Transaction* trReceber, const OpcoesPotencial& o);
Potencial potencialProdutos(Base b, const OpcoesPotencial& o);
// The share: value x 100 / total rounded to 2 decimals; 0 when either is 0.
vk::Decimal partePotencial(const vk::Decimal& valor, const vk::Decimal& total);

bool imprimePotencialClientes(Molde& m, Base b, vk::db::Database& receber, vk::db::Transaction* trReceber, const OpcoesPotencial& o,
                              const QDate& hoje = QDate::currentDate());
bool imprimePotencialProdutos(Molde& m, Base b, const OpcoesPotencial& o, const QDate& hoje = QDate::currentDate());

} // namespace vk::relatorios::vendas
