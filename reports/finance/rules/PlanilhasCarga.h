#pragma once
// The load sheets' reads ("Pedidos de venda (planilha de carga)"): the orders, coupons and sales
// invoices of the selection as rows of one table (`DocPlanilha`), their items for the sheet with
// items, the items summed per product and unit (and city), and the receivable titles, open and
// received, of the commission sheet. Each kind is one ordered read per run, the active customers
// one read into a map; every typed value is bound. Documents are neither merged nor
// de-duplicated: an order and the invoice made from it both count.
#include <reports/finance/rules/LeiturasReceber.h>

#include <platform/db/Decimal.h>

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace vk::relatorios::planilhas {

using receber::Leitura;

using Periodo = std::optional<std::pair<QDate, QDate>>;

struct FiltroPlanilhas {
    std::optional<int> cliente, vendedor, transportador;
    Periodo vendas;              // "Data de emissão - das vendas"
    Periodo emissaoTitulos;      // "Data de emissão ( contas a receber )"
    Periodo vencimento;          // "Data de vencimento ( contas a receber )"
    Periodo pagamento;           // "Data de pagamento ( contas a receber )"
    std::optional<bool> faturado; // "Faturamento": true "Faturado", false anything else
    std::optional<bool> venda;    // "Operação": true "Venda", false anything else
    bool notas = true, cupons = true;
    bool porNumero = false;      // "Número do pedido", else "Data de emissão"
    bool soVista = false;        // the commission sheet: cash sales only
};

struct ClientePlanilha {
    QString nome, cidade;
};
// The active customers (ATIVO 'A'): code -> name and city.
QHash<int, ClientePlanilha> clientesAtivos(Leitura receber);

struct VendedorPlanilha {
    int codigo = 0;
    QString nome;
};
QList<VendedorPlanilha> vendedoresPlanilha(Leitura b, const FiltroPlanilhas& f);

// A document of the sheets: "Ped." an order, "NfcE" a coupon, "Nfe" an invoice.
struct DocPlanilha {
    int vendedor = 0;
    int cliente = 0;        // 0 when the customer is not an active one
    QString nomeCliente;    // up to 40
    QString cidade;         // up to 30; "Sem Cidade" when unknown
    vk::Decimal total;
    vk::Decimal taxa;       // an order's COM_VEN; 0 for coupons and invoices
    QDate data;
    int pedido = 0;
    QString oper;
    int nroAdd = 0;         // 0, the coupon's desk, the invoice's sale number
};

// Orders, then coupons, then invoices, each in the chosen order.
QList<DocPlanilha> documentosPlanilha(Leitura b, const QHash<int, ClientePlanilha>& clientes, const FiltroPlanilhas& f);

struct ItemDoc {
    int produto = 0;
    QString barras, nome, unidade;
    vk::Decimal quantidade, unitario, total;
};
// The items of the selected documents, by `chaveDoc` of their document, in item order.
QHash<QString, QList<ItemDoc>> itensDocumentos(Leitura b, const FiltroPlanilhas& f);
QString chaveDoc(const DocPlanilha& d);

// A row of the product sheets: a product (by city in the sheet by city) or a unit's total.
struct LinhaProduto {
    bool totalUnidade = false;
    QString chave;        // the product code as text, or the unit
    QString nome;         // product name, empty on a unit total
    QString unidade;
    QString cidade;       // by-city sheet only
    vk::Decimal quantidade, total;
};
// The item rows of the selection summed: product rows (per city when `porCidade`) and unit
// totals over every city, in the order they were first met. A document without items gives a
// product of code 0 and a unit total with no unit.
QList<LinhaProduto> somaProdutos(Leitura b, const QHash<int, ClientePlanilha>& clientes, const FiltroPlanilhas& f, bool porCidade);

struct TituloPlanilha {
    QString numero;       // NRO_PAR-NRO_TIT
    QDate data;           // issue date, or payment date of a received title
    QString nome, cidade;
    vk::Decimal valor;    // open balance or amount received
    vk::Decimal taxa;     // COMISSAO
};
// A salesperson's open (`recebidos` false) or received titles by issue date.
QList<TituloPlanilha> titulosVendedor(Leitura receber, int vendedor, const FiltroPlanilhas& f, bool recebidos);

} // namespace vk::relatorios::planilhas
