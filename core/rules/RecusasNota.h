#pragma once
// What the tax authority refuses of an invoice, checked by the one writer of invoices before
// anything of it is written, whatever path hands it (the entry, the import and export invoice,
// the service invoice, the reversal, the toolbox's sales XML import), and by the windows before
// they hand it. Each answers the refusals naming the field, empty when the invoice holds.
#include <QList>
#include <QString>
#include <QStringList>

class RecordApi;

namespace vk::notas {

// An operation with another country (a CFOP beginning with 3 or 7) goes to a customer abroad
// (a country other than Brazil, 1058): a Brazilian customer would go out with a CPF or CNPJ
// where the authority requires the foreign document. The refusal, or empty when it holds.
QString verificaClienteExterior(const QString& cfop, int codPais);
// The same for a customer of the receivables database (CLIENTES.COD_PAIS).
QString verificaClienteExterior(RecordApi& receber, const QString& cfop, int cliente);

// Every item's CFOP is of the nature's kind (its first digit: 1 or 5 inside the state, 2 or 6
// with another state, 3 or 7 with another country): the document's destination is one, and the
// authority refuses an item of another. One refusal per item (numbered among the items with a
// product, named by its description or else its product code); empty when all hold.
struct CfopDoItem {
    int produto = 0;
    QString nome, cfop;
};
QStringList verificaCfopsDosItens(const QString& cfopNatureza, const QList<CfopDoItem>& itens);

// A complementary invoice (purpose 2) or a return (purpose 4) names the document it complements
// or returns goods of: without one the authority refuses it. `referencias` counts the
// documents the invoice references.
QString verificaReferenciaDaFinalidade(int finalidade, int referencias);

} // namespace vk::notas
