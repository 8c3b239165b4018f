#pragma once
// Commission by department: a salesperson's coupons, orders and approvals, invoices and returns
// with the commission of every item at the item's rate (the salesperson's own rate for the
// product, else the product's, else its department's, else the salesperson's: `taxaItem`).
// A document's value is its header's total (coupon or package SUB_TOT, invoice VLR_PRO); its
// commission the sum of its items'. An item whose product or department is missing earns
// nothing while its document's value counts. Invoices "OUTRAS OPERACOES" never count.
//
// Each kind is read for one salesperson in two ordered statements (the documents, then the
// items of all of them), and the salesperson's product rates once.
#include <platform/db/Decimal.h>

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace vk::db {
class Database;
class Transaction;
}

namespace vk::relatorios::vendas {

enum class TipoVenda { Vista, Prazo };

struct FiltroComissaoDepart {
    std::optional<std::pair<QDate, QDate>> periodo; // "Data de emissão"
    std::optional<TipoVenda> tipo;                   // "Tipo de venda"
    std::optional<int> caixa;                        // "Número do caixa" (coupons)
    bool pedidosFaturados = true;                    // "Processa pedido / condicional faturados"
    bool condicionaisAbertos = true;                 // "Processa condicional não faturados"
};

enum class TipoDocumento { Cupom, Pedido, Nota, Devolucao };

struct ItemComissao {
    int produto = 0;
    QString barras, nome, unidade;
    vk::Decimal quantidade, unitario, total, comissao;
};

struct DocumentoComissao {
    TipoDocumento tipo = TipoDocumento::Cupom;
    int numero = 0, caixa = 0, integrador = 0;
    QDate data;
    int cliente = 0;
    QString nomeCliente, forma;
    vk::Decimal valor, comissao;
    QList<ItemComissao> itens;
};

// The salesperson's product rates (COMISSAOPRO): product -> rate; several rows of a product
// give the first in the order of customer code and rate.
QHash<int, vk::Decimal> taxasVendedorProduto(vk::db::Database& db, vk::db::Transaction* tr, int vendedor);

// The documents of one kind of the salesperson in date order, each with its items by product
// name and the commissions worked out.
QList<DocumentoComissao> documentosComissao(vk::db::Database& db, vk::db::Transaction* tr, TipoDocumento tipo, int vendedor,
                                            const vk::Decimal& taxaVendedor, const QHash<int, vk::Decimal>& taxasProduto,
                                            const FiltroComissaoDepart& f);

// The customers of a group (receivables' CLIENTES.CATEGORIA), read once for a run.
QSet<int> clientesDoGrupo(vk::db::Database& db, vk::db::Transaction* tr, int grupo);

} // namespace vk::relatorios::vendas
