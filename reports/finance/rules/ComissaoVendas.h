#pragma once
// The sales commission report's reads: the salespeople of a run, and per salesperson its coupons,
// sales invoices, sale packages and returns, each kind in one ordered read (headers alone, or
// joined to their items and grouped here). The commission policy rows, the products' rates and
// names are read once per run into maps (`TaxasComissao`), never once per item. Every typed
// value reaches SQL as a bound parameter.
//
// Commissions: a whole document at the salesperson's rate (coupons, returns, invoices dated on
// or before 01/01/2016; a later invoice keeps the commission stored with it), or every item at
// the rate of the rule cascade or of the price table it was sold at; always `comissao()` of the
// shared rule, sums never rounded again.
#include <reports/finance/rules/LeiturasReceber.h>
#include <reports/sales/rules/ComissaoDepartamentos.h>

#include <platform/db/Decimal.h>

#include <QDate>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace vk::relatorios::comissao {

using receber::Leitura;
using vendas::TipoVenda;

struct FiltroComissaoVendas {
    std::optional<std::pair<int, int>> faixa;        // "Código": salesperson codes from .. to
    std::optional<int> vendedor;                     // "Vendedor"
    bool porNome = false;                            // "Nome do vendedor"
    std::optional<std::pair<QDate, QDate>> periodo;  // "Data de emissão"
    std::optional<TipoVenda> tipo;                   // "Tipo de venda"
    std::optional<QString> forma;                    // "Forma de pagamento", compared upper-case
    std::optional<int> caixa;                        // "Número do caixa"
    bool pedidosFaturados = true;                    // "Processa pedido / condicional faturados"
    bool condicionais = true;                        // "Processa condicional não faturados"
};

struct VendedorComissao {
    int codigo = 0;
    QString nome;
    vk::Decimal taxa; // COM_VEN
};

// The salespeople of the run (every code above 0, active or not) in the chosen order.
QList<VendedorComissao> vendedoresComissao(Leitura b, const FiltroComissaoVendas& f);

struct ItemVendido {
    int produto = 0;
    int tabela = 0; // NRO_TAB: the price table the item was sold at
    vk::Decimal quantidade, unitario, subtotal;
};

enum class TipoDoc { Cupom, Nota, Pedido, Devolucao };

struct DocVenda {
    TipoDoc tipo = TipoDoc::Cupom;
    int numero = 0;   // NRO_CUPOM, NRO_PACOTE or NRO_NOTA
    int caixa = 0;    // NRO_CX of a coupon
    int nroVen = 0, integrador = 0;
    QDate data;
    QString forma;    // FORMA_PAG, or the invoice's NROTITULO
    QString tipVen;   // a package's TIP_VEN
    int cliente = 0;
    QString nomeCliente; // NOM_CLI typed on a package
    vk::Decimal total;
    vk::Decimal creditos;          // a coupon's VLR_CRE_USADO + VLR_FRETE
    vk::Decimal percCom, vlrCom;   // an invoice's stored rate and commission
    QList<ItemVendido> itens;
};

// A salesperson's coupons with BAIXA_ESTOQUE 'T' in date order; `comItens`: only those with
// items, each with its items (the coupon is the number and the desk: one number on two desks is
// two coupons).
QList<DocVenda> cuponsVendedor(Leitura b, int vendedor, const FiltroComissaoVendas& f, bool comItens);
// A salesperson's sales invoices not made from a coupon and not "OUTRAS OPERACOES", in date and
// number order, with their items when asked (all of them in one read).
QList<DocVenda> notasVendedor(Leitura b, int vendedor, const FiltroComissaoVendas& f, bool comItens);
// A salesperson's returns as whole packages (operation 2, sale type "-"), in date order.
QList<DocVenda> devolucoesVendedor(Leitura b, int vendedor, const FiltroComissaoVendas& f);
// A salesperson's packages with their items, in date and number order: `devolucoes` the
// packages "Devolução", otherwise the invoiced orders ("F", "Venda...") and the goods on
// approval ("+", "Condicional") as the filter's two boxes say.
QList<DocVenda> pacotesVendedor(Leitura b, int vendedor, const FiltroComissaoVendas& f, bool devolucoes);

// The commission of an invoice in the whole-document models: dated on or before 01/01/2016 at
// the salesperson's rate, later its stored VLR_COM.
vk::Decimal comissaoNota(const DocVenda& nota, const vk::Decimal& taxaVendedor);

struct ProdutoComissao {
    QString nome;
    vk::Decimal comissao, v1, v2, v3;
};

// The rates of a run, read once.
struct TaxasComissao {
    QHash<QPair<int, int>, vk::Decimal> vendedorProduto; // (salesperson, product): its first rule
    QHash<QPair<int, int>, vk::Decimal> vendedorCliente; // (salesperson, customer): its first rule
    QHash<int, ProdutoComissao> produtos;

    // The rule cascade: salesperson and product, salesperson and customer, the product's own rate
    // (used even when negative), the salesperson's.
    vk::Decimal taxaRegra(int produto, int cliente, int vendedor, const vk::Decimal& taxaVendedor) const;
    // The product's rate for the price table: 1, 2, any other the third; 0 for a missing product.
    vk::Decimal taxaTabela(int produto, int tabela) const;
    QString nomeProduto(int produto) const { return produtos.value(produto).nome; }
};
TaxasComissao taxasComissao(Leitura b);

} // namespace vk::relatorios::comissao
