#pragma once
// The promissory note of a billed service order: its number (the invoice number, else the
// order's), the amount still owed (TOT_ORD less what instalment 1 of its title received), its
// date (the title's first open due date, or the closing date for an order billed without a
// title), the amount in words over the note's two lines, the shop as creditor and the customer as
// issuer. The print window and the entry screen preview it on the note page `TqrpNotaPromis`.
#include <pos/counter/rules/PosVenda.h>

#include <QDate>
#include <QString>

class TdtmAplicativo;
class TdtmReceber;

namespace vk::os {

struct NotaPromissoriaOrdem {
    bool encontrada = false;
    QString numero;
    vk::Decimal valor;
    QDate vencimento;
    vk::frente::TextosNotaPromissoria textos;
    QString emitente, documentoEmitente, enderecoEmitente, cidadeEmitente;
    QString venda;     // the order number the note belongs to
    QString dataVenda; // the order's closing date, dd/MM/yyyy
};

// Reads the order, its title and the customer; `encontrada` false when there is no such order.
NotaPromissoriaOrdem notaPromissoriaDaOrdem(TdtmAplicativo& m, TdtmReceber& r, int codOrdem);

} // namespace vk::os
