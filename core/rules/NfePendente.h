#pragma once
// An NF-e saved but never authorised is no sale yet: the figures of sales, receivables and
// stock show it apart, as pending. One rule says which invoices those are, and the conditions
// that set them (and their titles and items) apart are built from it, so every figure agrees.
// An NF-e cancelled, denied or voided is no sale and not pending either. Invoices of an
// installation that does not issue NF-e (printed or other models) are sales as they were.
#include <platform/db/Decimal.h>

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

struct Contexto;
class TdtmAplicativo;

namespace vk::vendas {

enum class EstadoDaNota { Venda, Pendente, SemEfeito };

// The state of an NF-e for the sales figures from its emitter row (DANFENFE.STATUS_NFE and
// RESULTADO, none when the emitter kept no row) and the invoice's own mark (NOTA_IMP 'T', set
// once the document was authorised): 2 to 5 authorised, a sale; 6, 7 or a denied use (110, 301,
// 302) no effect; 0, 1 never authorised, pending. Without a row the mark decides (an invoice
// brought in from another emitter's XML carries it).
EstadoDaNota estadoDaNfe(bool marcadaEmitida, std::optional<int> statusNfe, int resultado = 0);

// The key of an invoice (NOTA_FISCAL: NRO_VEN, INTEGRADOR, COD_CLI).
struct ChaveNota {
    int nroVen = 0;
    int integrador = 0;
    int codCli = 0;
};

struct NotasForaDasVendas {
    QList<ChaveNota> pendentes; // NF-e never authorised
    QList<ChaveNota> semEfeito; // NF-e cancelled, denied or voided, or taken back by its reversal invoice
};

// Whether the installation issues NF-e (the invoice model of the settings, 7 or 12).
bool emiteNfe(const Contexto& ctx);
// The invoices that are no sale now: read from the main database (NOTA_FISCAL; pending are
// those the store marked NOTA_IMP 'F' and the emitter did not authorise) and the
// emitter's table of the fiscal database (DANFENFE, model 55). Empty when the installation
// does not issue NF-e. A service invoice (NFS-e) never sent (NOTA_IMP 'F') is pending too;
// one sent is a sale. Only the emitter rows
// of the numbers concerned are read; `comSemEfeito` false reads the pending ones alone.
NotasForaDasVendas notasForaDasVendas(const Contexto& ctx, bool comSemEfeito = true);

// SQL conditions (the keys are whole numbers read from the database, written as literals):
// the invoices among `notas` (NOTA_FISCAL under `alias`) and their titles (CONTASARECEBER or
// CONTASRECEBIDAS under `alias`: "NF" titles under the sale number). "1 = 0" when the list is
// empty.
QString condicaoNotas(const QList<ChaveNota>& notas, const QString& alias);
QString condicaoTitulos(const QList<ChaveNota>& notas, const QString& alias);
// The same test as condicaoTitulos for a title already read (TIPO_OP, NUMERO_OP, NUMERO_CX, COD_CLI).
bool tituloDasNotas(const QList<ChaveNota>& notas, const QString& tipoOp, int numeroOp, int numeroCx, int codCli);

// What pending invoices that moved stock (GRAVA_ESTOQUE 'T') hold of each product: the
// quantity their items took out at the store, by product code (COD_MER); of an invoice that
// bills service orders, not what the orders had taken out themselves. `produto` > 0 reads that
// product only.
QMap<int, vk::Decimal> estoquePendente(const Contexto& ctx, const QList<ChaveNota>& pendentes, int produto = 0);

// ---- an invoice that bills service orders ----
// The orders' own goods left the stock when the order was saved above status 1 (with the stock
// marker COD_MEC3 -1, VLR_MEC3 -2): the invoice moves only what goes beyond them (a good added
// to it, a larger quantity), so every unit leaves once whatever window started the invoice.
// What the orders have out of stock, by product (ITENS_ORDEM of the orders that moved stock).
QMap<int, vk::Decimal> estoqueDasOrdens(TdtmAplicativo& api, const QList<int>& ordens);
// The service orders an invoice bills (its LINK_OPERACAO rows).
QList<int> ordensDaNota(TdtmAplicativo& api, int nroVen, int codCli);
// Of `quantidade` of `produto` on the invoice, what the orders took out already (taken from
// `dasOrdens`, item after item in the invoice's order).
vk::Decimal tiraDasOrdens(QMap<int, vk::Decimal>& dasOrdens, int produto, const vk::Decimal& quantidade);

} // namespace vk::vendas
