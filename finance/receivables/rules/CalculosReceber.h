#pragma once
// The arithmetic of receiving instalments, exact (vk::Decimal, ties to even where amounts are
// rounded): the fine on the open balance, the amount due with interest, the discount allowed and
// the remainder of a partial payment, the shares of a grouped payment and the instalments of a
// title. No database, no widget: the receipt windows and their stores call it.
#include <platform/db/Decimal.h>

#include <QDate>
#include <QList>

namespace vk::receber {

// The fine of a late instalment: round2(balance x percentage / 100) when fines are charged, the
// percentage is above 0 and the payment date is after the due date (one day late is enough).
vk::Decimal multa(bool cobrar, const vk::Decimal& percentual, const vk::Decimal& saldo, const QDate& vencimento,
                  const QDate& pagamento);

// What an instalment owes at the payment date: the balance with its interest (when the date is
// after the due date and the daily rate above 0), plus the fine.
vk::Decimal valorDevido(const vk::Decimal& saldo, const QDate& vencimento, const QDate& pagamento,
                        const vk::Decimal& taxaDia, bool composto, const vk::Decimal& valorMulta);

// The largest discount a payment may take: what is due and not paid, never below 0.
vk::Decimal descontoPermitido(const vk::Decimal& devido, const vk::Decimal& pago);
// What stays open after a payment and its discount, never below 0.
vk::Decimal restante(const vk::Decimal& devido, const vk::Decimal& pago, const vk::Decimal& desconto);
// The interest a receipt records: what was paid above the balance (fine included), else 0.
vk::Decimal jurosDoRecebimento(const vk::Decimal& pago, const vk::Decimal& saldo);

// An amount split in n parts: each round2(valor / n), the last one the rest, so the parts add
// up to the amount (100.01 in 3: 33.34, 33.34, 33.33). Empty when n is not above 0.
QList<vk::Decimal> divideEmParcelas(const vk::Decimal& valor, int n);

// The instalments of a title: number, value, due date and interest per day of delay.
struct ParcelaTitulo {
    int numero = 0;
    vk::Decimal valor;
    QDate vencimento;
    vk::Decimal juroDia;
};
// The title's value in n instalments, the first one period after the issue date. Period 30 is
// one calendar month counted from the issue date (31 January: 28 February, 31 March), as the
// counter's instalments are; any other period is that many days. The interest per day is the
// instalment's value x rate / 100, rounded to 2 decimals.
QList<ParcelaTitulo> parcelasDoTitulo(const vk::Decimal& valor, int n, const QDate& emissao, int periodo,
                                      const vk::Decimal& taxaDia);

// One marked instalment of a grouped payment.
struct ParcelaGrupo {
    vk::Decimal saldo;
    vk::Decimal juros; // interest computed at the payment date
    vk::Decimal multa; // its fine, fixed when it was marked
};
// What a grouped payment records for each instalment, in the order given.
struct PartePagamento {
    vk::Decimal desconto;       // its share of the discount
    vk::Decimal jurosGravados;  // interest recorded: the interest less the discount share, never below 0
    vk::Decimal pago;           // what it receives now
    vk::Decimal saldoAberto;    // what stays open (only the remainder instalment keeps some)
    bool recebida = true;       // false: passed over by the remainder, stays open untouched
};
// Splits a grouped payment: the remainder (what is neither paid nor discounted) is taken from
// the last instalments first: an instalment smaller than what is left of it stays open
// untouched, the next one (going back) keeps the rest open. The discount is shared in
// proportion to the balances of the instalments received; the shares and the amounts received
// add up exactly to the discount and to the paid amount typed (the last instalment takes the
// cents).
QList<PartePagamento> divideRecebimento(const QList<ParcelaGrupo>& parcelas, const vk::Decimal& pago,
                                        const vk::Decimal& desconto, const vk::Decimal& restante);

} // namespace vk::receber
