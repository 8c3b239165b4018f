#pragma once
// The movement report of one desk ("Movimento de caixa"): its entries by section (receivables
// and payments, sales with their items when asked, reversals, other entries), the card
// companies' totals, the summary of its totals and the sums per payment form, as a text report.
#include <data/Contexto.h>

class TfrmRdp;

namespace vk::caixa {

void ImprimirCaixa(TfrmRdp& rdp, const Contexto& ctx, int nroCaixa, bool itensDaVenda);

} // namespace vk::caixa
