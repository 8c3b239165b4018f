#pragma once
// The service order's billing as ONE state, whoever bills it: the workshop's closing, an invoice
// that takes money, or the coupon that sells the order's sale package at the counter. Read and
// written here so the counter's store (before the invoices in the build) obeys the same rule.
#include <QDate>
#include <QString>
#include <QVariantMap>

class RecordApi;
class TdtmAplicativo;

namespace vk::notas {

// The kinds of LINK_OPERACAO rows an invoice of orders writes.
inline const QString kOperNota = QStringLiteral("NOTA FISCAL");
inline const QString kOperOrdem = QStringLiteral("ORDEM SERVICO");

// The order's billing is ONE state, whoever bills it, so its money is taken once: the
// workshop's closing (status 4 with its own desk entries and titles), or an invoice that takes
// payment (any form but "OUTRAS OPERACOES"), which marks the order billed. An invoice on
// "OUTRAS OPERACOES" takes no money: it links the order (its kind is billed) and leaves the
// billing to the workshop. So an order the workshop billed goes on an invoice only on "OUTRAS
// OPERACOES"; the deletion of an invoice reopens only what that invoice billed; the workshop
// neither bills an order an invoice billed nor reverses its billing while an invoice links it.
// The coupon that sells the order's sale package at the counter bills it too (`NoCupom`).
enum class FaturamentoDaOrdem { Aberta, NaOficina, EmNota, NoCupom };
// Who billed the order as stored (read in the caller's transaction): Aberta when it is not
// billed (or not found), EmNota when a stored invoice that took money links it, NoCupom when the
// coupon of its package billed it (CUPOM_EMITIDO), else NaOficina.
FaturamentoDaOrdem faturamentoDaOrdem(TdtmAplicativo& api, int ordem);
// On ORDEM_SERVICO o: a stored invoice that took money links it (parameters :m, :r the kinds, as
// `parametrosDaOrdem` gives them with :o the order).
extern const QString kNotaCobradaDaOrdem;
QVariantMap parametrosDaOrdem(int ordem);

// ---- service orders sold at the counter through their sale package ----
// The coupon that sells an order's package takes the order's money, so it bills the order as the
// workshop does (status 4, the coupon's date; CUPOM_EMITIDO and NRO_CUPOM name the coupon). An
// order already billed, by the workshop or by an invoice that took money, is not sold again.
// The order the package was made of (its NRO_PACOTE, or the package's link): 0 when none.
int ordemDoPacote(RecordApi& api, int pacote);
// Why the package cannot be sold at the counter (empty: it may), read in the caller's transaction.
QString recusaPacoteDaOrdem(TdtmAplicativo& api, int pacote);
// In the coupon's operation: the order's row taken first, checked again (the refusal answered,
// nothing written), then marked sold by the coupon and, in service or ready (2, 3), billed.
QString faturaOrdemNoCupom(TdtmAplicativo& api, int pacote, int cupom, const QDate& data);
// In a coupon's cancellation: the order it billed goes back to ready (3), no billing date, no
// coupon, to be billed again as before the coupon.
void reabreOrdemDoCupom(RecordApi& api, int cupom, const QDate& data);
inline const QString kPacoteOrdemFaturada = QString::fromUtf8(
    "O pacote de venda %1 é da ordem de serviço %2, que já foi faturada e recebida: não pode ser vendido no caixa, para não "
    "cobrá-la de novo.");

} // namespace vk::notas
