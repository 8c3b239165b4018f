#pragma once
// The reads of the receivables and receipts by product: the products by name, the items of the
// credit-sale coupons and of the sales invoices holding them (one row per product and document,
// its item rows summed), and the open or received instalments of those documents, each kind
// read once for the run.
#include "LeiturasReceber.h"

namespace vk::relatorios::receber {

struct FiltroPorProdutos {
    std::optional<QString> nome;                       // "Nome do produto": the start of the name
    std::optional<int> departamento;                   // "Departamento"
    std::optional<bool> servicos;                      // "Produtos": false "Produtos ", true "Serviços"
    std::optional<int> cliente;                        // "Cliente"
    std::optional<std::pair<QDate, QDate>> emissao;    // "Data de emissão" of the sale
    std::optional<int> vendedor;                       // "Vendedor"
    std::optional<std::pair<QDate, QDate>> vencimento; // "Data de vencimento" of the instalment
};

struct ProdutoReceber {
    int codigo = 0;
    QString nome;
    vk::Decimal custo, estoque, venda1, venda2, venda3;
};
QList<ProdutoReceber> produtosPorNome(Leitura aplicativo, const FiltroPorProdutos& f);

// A product's part of one sale document.
struct ItemDocumento {
    Documento doc;          // "CF": number and cash desk; "NF": the sale number, desk 0
    QDate data;             // the coupon's date or the invoice's issue
    int cliente = 0;
    QString nomeCliente;    // the coupon's own name; invoices look the customer up
    vk::Decimal quantidade;
    vk::Decimal subtotal;   // the product's item rows of the document, summed
    vk::Decimal totalProdutos;
};
struct ItensDoProduto {
    QList<ItemDocumento> cupons;
    QList<ItemDocumento> notas;
};
// Credit-sale coupons ("P") and invoices holding the chosen products, by product.
QHash<int, ItensDoProduto> itensPorProduto(Leitura aplicativo, const FiltroPorProdutos& f);

struct ParcelaDocumento {
    vk::Decimal valor;   // VLR_PAR
    QDate vencimento;    // the due date; of a received instalment, its payment date
};
// The open instalments of coupons and invoices (bar-code key above 0), by document (customer
// left 0), each by issue date.
QHash<Documento, QList<ParcelaDocumento>> parcelasDosDocumentos(Leitura receber, const FiltroPorProdutos& f);
// The received instalments of the same documents; with `pagamento`, those paid in it. Their
// date is the payment date.
QHash<Documento, QList<ParcelaDocumento>> parcelasRecebidasDosDocumentos(Leitura receber,
                                                                          const std::optional<std::pair<QDate, QDate>>& pagamento);
QHash<int, QString> nomesDosClientes(Leitura receber);
// The register's names, read only when an invoice is among the items (coupons carry their own).
QHash<int, QString> nomesDosClientesDasNotas(Leitura receber, const QHash<int, ItensDoProduto>& itens);

// The product's share of an instalment: instalment × item subtotal / products total, rounded
// once to cents; 0 when either is 0.
vk::Decimal rateio(const vk::Decimal& parcela, const vk::Decimal& subtotal, const vk::Decimal& totalProdutos);

} // namespace vk::relatorios::receber
