#pragma once
// The pages of the invoice report's invoice tab, composed through the shared frame: the invoice
// conference (with instalments and SPED values), the conference with items (complements, item
// tax lines), the CFOP conference with the CFOP totals of the selection, and the salespeople's
// commission by invoice. The cancelled NF-e go through the coupon report's cancelled-document
// conference with `canceladasNfe()`.
#include <core/rules/NfePendente.h>
#include <reports/sales/RelatoriosCupom.h>
#include <reports/sales/rules/ConsultaNotas.h>
#include <reports/sales/rules/LucroVenda.h>

namespace vk::relatorios::notas {

using vk::relatorios::vendas::Base;

enum class ModeloNotas { Conferencia, Itens, Cfop };

// What a run of the invoice tab takes besides its filters.
struct OpcoesNotas {
    FiltroNotas filtro;
    QString periodo;            // "Periodo de: ... a ..." or empty
    bool complemento = false;   // "Imprimir complemento de produto"
    bool parcelas = false;      // "Imprimir parcelas"
    bool sped = false;          // "Imprimir valores de SPED PIS/COFINS/ICMS"
    bool cidade = false;        // "Imprimir cidade"
    vk::Decimal aliqPis, aliqCofins;
    // Invoices that are no sale yet (NF-e never authorised, NFS-e never sent,
    // vk::vendas::notasForaDasVendas): listed with their mark, out of the totals.
    QList<vk::vendas::ChaveNota> pendentes;
};

// Each answers false when the run did not open (the sheet not chosen); a cancelled run throws
// RelatorioCancelado from the frame's progress step. `receber` is the receivables database
// (customers, titles).
bool imprimeNotas(Molde& m, Base principal, Base receber, ModeloNotas modelo, const OpcoesNotas& o,
                  const QDate& hoje = QDate::currentDate());
bool imprimeComissao(Molde& m, Base principal, Base receber, const OpcoesNotas& o, const QDate& hoje = QDate::currentDate());

// ---- the product tab ----

enum class ModeloProdutos { Movimento, Totalizador };
enum class GrupoProdutos { Produto, Departamento, Fornecedor };

// What a run of the product tab takes besides its filters.
struct OpcoesProdutos {
    FiltroProdutos filtro;
    QString periodo;                                       // "Periodo de: ... a ..." or empty
    bool complemento = false;                              // "Imprimir complemento de produto"
    bool comparar = false;                                 // "Comparar compra"
    std::optional<vk::relatorios::vendas::BaseCusto> base; // the basis chosen (none: purchase + charges)
    QString textoBase;                                     // the basis entry's text
    GrupoProdutos grupo = GrupoProdutos::Produto;          // "Modelo de impressão"
};

// The movement (every item, a total per product) or the totaliser (a line per product) by
// product, with the sale compared with the same quantity at the product's current cost when
// asked; by department or supplier each group of the product's current one under its heading
// with its total (the items of all groups in one read). False when the run did not open (the
// sheet not chosen).
bool imprimePorProduto(Molde& m, Base principal, ModeloProdutos modelo, const OpcoesProdutos& o, const QDate& hoje = QDate::currentDate());
// The batches the selected items were sold from, per product: two lines per batch record with
// the invoice, the customer's address (from `receber`), the batch and quantity, the payment, the
// carrier and the dates. Printed only (no sheet).
bool imprimeLotesProduto(Molde& m, Base principal, Base receber, const OpcoesProdutos& o, const QDate& hoje = QDate::currentDate());
// The totals by NCM of the selected items.
bool imprimeNcmProdutos(Molde& m, Base principal, const OpcoesProdutos& o, const QDate& hoje = QDate::currentDate());

} // namespace vk::relatorios::notas
