#pragma once
// The payable parcels of a purchase note: equal parcels at a fixed period from the issue date
// (the last one takes the cents left) and the check the store runs before it writes anything.
#include "purchases/rules/NotaCompra.h"

#include <QDate>
#include <QList>
#include <QStringList>

namespace vk::compras {

inline const QString kMsgParcelasSemNumero = QString::fromUtf8("Número de parcelas não informado.");
inline const QString kMsgFaturaSemValor = QString::fromUtf8("Valor da Fatura não informado.");
inline const QString kMsgParcelasSemPeriodo = QString::fromUtf8("Período de dias não informado.");
inline const QString kMsgVencimentoMenor = QString::fromUtf8("Vencimento menor que emissão.");
inline const QString kMsgSomaParcelas = QString::fromUtf8("A soma das parcelas não fecha com o valor total da nota");
inline const QString kMsgParcelasNaoGeradas = QString::fromUtf8("As parcelas não foram geradas");

// fatura / n to 2 decimals each, the last one the rest; due date = inicio + periodo × i. An empty
// list when n or the invoice amount is not above 0 (the window says which).
QList<ParcelaCompra> geraParcelas(const vk::Decimal& fatura, int n, int periodo, const QDate& inicio);

// The rejections of TestaParcelas, in order (empty: the parcels may be stored). A sum that does
// not close rounds the last parcel to 2 decimals.
QStringList TestaParcelas(QList<ParcelaCompra>& parcelas, int nParcelas, int periodo, const vk::Decimal& fatura,
                          const QDate& emissao);

} // namespace vk::compras
