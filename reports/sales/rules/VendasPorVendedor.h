#pragma once
// What the seller coverage and the potential analysis count as sold: the sales invoices
// (NOTA_FISCAL.VLR_TOTAL), the counter coupons (CUPOM_FISCAL.SUB_TOT) and the sales orders and
// goods on approval (PACOTEVENDA.SUB_TOT: billed orders 'F' of a "Venda..." form, open approvals
// '+' of the form "Condicional"), each kind switched on or off, added without merging (an
// invoiced order counts as order and as invoice). A document without a salesperson counts for
// salesperson 0. The sums are grouped reads, one per kind, for every pair of salesperson and
// customer or product; every value is bound.
#include <platform/db/Decimal.h>

#include <QDate>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>
#include <utility>

namespace vk::db {
class Database;
class Transaction;
}

namespace vk::relatorios::vendas {

struct FiltroVendas {
    bool cupons = true;                            // "Processa cupom"
    bool notas = true;                             // "Processa nota fiscal"
    bool pedidosFaturados = true;                  // "Processa pedido / condicional faturados"
    bool condicionaisAbertos = true;               // "Processa condicional não faturados"
    std::optional<std::pair<QDate, QDate>> datas;  // "Data de emissão", both ends included
    std::optional<int> vendedor;                   // only this salesperson's documents
    bool porVendedor = true;                       // false: every salesperson under 0
};

// What one customer bought from one salesperson, per kind; `em...` tells the kinds in which it
// has documents (the orders: a billed one).
struct VendasCliente {
    vk::Decimal notas, cupons, pedidos;
    bool emNotas = false, emCupons = false, emPedidosFaturados = false;
    vk::Decimal total() const { return notas + cupons + pedidos; }
};
using ChaveVendedor = QPair<int, int>;  // (salesperson, customer or product)
QHash<ChaveVendedor, VendasCliente> vendasPorCliente(vk::db::Database& db, vk::db::Transaction* tr, const FiltroVendas& f);

// The items sold of each product by each salesperson: value and quantity.
struct VendasProduto {
    vk::Decimal valor, quantidade;
};
QHash<ChaveVendedor, VendasProduto> vendasPorProduto(vk::db::Database& db, vk::db::Transaction* tr, const FiltroVendas& f);

// The salespeople with salesperson 0 " Nenhum" (customers and documents without one).
struct VendedorLista {
    int codigo = 0;
    QString nome;
};
QList<VendedorLista> vendedores(vk::db::Database& db, vk::db::Transaction* tr, std::optional<int> so = std::nullopt);

// A customer of the receivables database.
struct ClienteVenda {
    int codigo = 0, vendedor = 0;
    QString nome, cidade, ativo;
};
// `cidade`: a prefix of the city.
QList<ClienteVenda> clientesVenda(vk::db::Database& receber, vk::db::Transaction* tr, std::optional<int> cliente, const std::optional<QString>& cidade);

// A product of the catalogue with its costs.
struct ProdutoVenda {
    int codigo = 0;
    QString nome, ativo;
    vk::Decimal custoMedio, custoOriginal, compraCadastro;  // VLR_CUS, CUSTO_OPE, VLR_COM
};
struct FiltroProdutosVenda {
    std::optional<QList<int>> departamentos;
    std::optional<QString> nome;        // a prefix
    std::optional<QString> subClasse;
};
QList<ProdutoVenda> produtosVenda(vk::db::Database& db, vk::db::Transaction* tr, const FiltroProdutosVenda& f);

// The formulas of the composite products (COD_COMP the composite, COD_RED the component).
struct ComponenteVenda {
    int componente = 0;
    vk::Decimal qtdComp, qtdFormula;
};
QHash<int, QList<ComponenteVenda>> formulasCompostos(vk::db::Database& db, vk::db::Transaction* tr);
// A component's quantity in units of its composite: one formula takes QTD_COMP of it and yields
// QTD_FORMULA; rounded to 3 decimals, 0 when QTD_COMP is 0.
vk::Decimal quantidadeNoComposto(const vk::Decimal& quantidade, const ComponenteVenda& c);

} // namespace vk::relatorios::vendas
