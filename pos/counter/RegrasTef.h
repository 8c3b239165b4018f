#pragma once
// What the counter decides for a card payment through TEF at the close, without widgets: whether
// the payment forms ask for TEF, the request's modalities, card functions and amounts, the name
// the TEF receipts carry, and the paid text after an approval larger than the amount asked
// (a surcharge the TEF added, field 200).
#include <platform/db/Decimal.h>

#include <QList>
#include <QString>

namespace vk::frente {

// The payment panel's forms and amounts and the workstation's PIX switches.
struct FormasTef {
    QString forma1, forma2;     // the forms' texts (compared in upper case); forma2 empty without a second form
    bool empresaCartao = false; // the first form is a card-company item
    vk::Decimal valor1, valor2;
    bool pixSitef = false, pixMercadoPago = false, pixPos = false; // "PIX + Sitef", "PIX + Mercado pago", "PIX + POS Controle"
};

// True when a form asks for TEF: a credit or debit card, a card company (first form), "PIX" with
// a PIX switch on, or "Cheque Cons".
bool pedeTef(const FormasTef& f);

// The request of a card payment.
struct PedidoTef {
    QString modalidades;    // one per TEF form, each ending in ";": "CRT;", "CARTDIGI;", "CHQ;"
    QString subModalidades; // one per card form: "CRE;", "DEB;", "PIX;" (none for a card company)
    vk::Decimal valor1, valor2;
    QString formaComprovante; // the form name the TEF receipts carry
    // The panel position (0 the first form, 1 the second) of each card of the request, in order:
    // the card slots the answer's card data fill.
    QList<int> posicoes;
};

// The request for the TEF kind: a PIX through "SITEF" takes the counter's setting ("CRT;" or
// the normal "CARTDIGI;"), through the other kinds "CARTDIGI;". An amount only in the second slot
// moves to the first.
PedidoTef montaPedidoTef(const FormasTef& f, const QString& tipoTef, const QString& modalidadePixSitef,
                         const QString& nomeCartao, const QString& nomeCheque);

// The paid text after the approval: the approved cents when they exceed the paid text's, as
// "###0.00"; else the paid text as it was.
QString textoPagoAprovado(const QString& textoPago, qint64 centavosAprovados);
// The whole cents the digits of a text make (0 when it has none).
qint64 centavosDosDigitos(const QString& texto);

// One card's approval checked against what was asked for it. Only an amount the manager approved
// is recorded as paid: an approved value that is not a whole number of cents (field 003, and 200
// on the SiTef family), or one below the amount asked, is no payment of the sale, and the counter
// undoes it and keeps the receipt open.
struct AprovacaoTef {
    bool valida = false;
    qint64 centavos = 0; // 003 plus 200, when valid
    QString motivo;      // why it is not taken, in the cashier's words
};
AprovacaoTef confereAprovacao(qint64 centavosPedidos, const QString& campo003, const QString& campo200);

} // namespace vk::frente
