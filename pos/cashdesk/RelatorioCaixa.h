#pragma once
// The movement report of one desk ("Movimento de caixa"): its entries by section (receivables
// and payments, sales with their items when asked, reversals, other entries), the card
// companies' totals, the summary of its totals and the sums per payment form, as a text report.
#include <data/Contexto.h>

#include <optional>

class TfrmRdp;

namespace vk::caixa {

// A department chosen for the report: its share of the desk's sales and "Outros deptos." with
// the rest go into the summary.
struct DepartamentoRelatorio {
    int codigo = 0;
    QString nome;
};

void ImprimirCaixa(TfrmRdp& rdp, const Contexto& ctx, int nroCaixa, bool itensDaVenda,
                   const std::optional<DepartamentoRelatorio>& departamento = std::nullopt);

} // namespace vk::caixa
