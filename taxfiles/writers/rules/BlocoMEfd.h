#pragma once
// Block M of EFD-Contribuições: the PIS (M200/M205/M210) and COFINS (M600/M605/M610)
// contributions of the period, computed from the service items, the goods items and the
// consolidated coupon items the run staged, less the credits of the period (M100/M105,
// M500/M505) from the credit bases the document writers kept, and the revenue without
// contribution per situation and nature (M400/M410, M800/M810) the document writers added up.
// Every line is logged and counts in block M; the driver writes M001 and M990.
#include "EscritorEfd.h"

#include <platform/db/Decimal.h>

#include <vector>

namespace vk::efd {

using vk::sped::EscritorEfd;

// M100 per credit type and rate with its M105 per nature and situation (outside the
// cumulative-only regime): the credit discounted from the non-cumulative PIS of the period as
// far as it goes (IND_DESC_CRED 1 and the balance when it does not all fit).
void LineM100_105(EscritorEfd& e);
// The credit of a base at a rate in percent, to the cent (M100/M500's VL_CRED).
vk::Decimal valorDoCredito(const vk::Decimal& base, const vk::Decimal& aliquota);
// The credits available, in their order, discounted from the period's non-cumulative
// contribution, each as far as what is left of it goes: what each one discounts.
std::vector<vk::Decimal> descontoDosCreditos(const vk::Decimal& contribuicao, const std::vector<vk::Decimal>& disponiveis);
// M200 (less the credits M100 discounted) with an M205 for each regime that has something to
// pay and an M210 for each regime with a contribution in the period, in the form of the
// declared layout (the base adjustments from 005 on).
void LineM200_210(EscritorEfd& e);
void LineM400_410(EscritorEfd& e);
// M500/M505: the same for COFINS.
void LineM500_505(EscritorEfd& e);
void LineM600_610(EscritorEfd& e);
void LineM800_810(EscritorEfd& e);

// 1100 (PIS) and 1500 (COFINS): each credit followed with a balance available in the period, the
// earlier periods' (oldest first) and the period's own left over, with what the file discounts
// of it. Written after block M (which works the discounts out).
void Line1100_1500(EscritorEfd& e);
// The 1100 (1500) lines of a list of followed credits: each with a balance available.
void controleCreditos(EscritorEfd& e, const QString& registro, const std::vector<ControleCreditoPc>& lista);
// A credit of the period (its type, what it came to, what the period discounted of it) into the
// followed list: one entry a type, where something is left over.
void acompanhaCredito(std::vector<ControleCreditoPc>& controle, const QString& periodo, int codigo, const vk::Decimal& valor,
                      const vk::Decimal& descontado);
bool temControleCreditos(const EscritorEfd& e);
// The credits to carry to the next month (those with a balance left): "MMAAAA:COD:assessed:
// discounted" joined by ";", PIS then "|" then COFINS; and the credits of such a text (a credit
// with nothing left, or not readable, is dropped; the oldest first).
QString creditosPcATransportar(const EscritorEfd& e);
CreditosPc leCreditosPc(const QString& texto);

} // namespace vk::efd
