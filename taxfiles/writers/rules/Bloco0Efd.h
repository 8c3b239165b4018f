#pragma once
// Block 0 of both EFD files: the header (EFD-Contribuições and EFD ICMS/IPI forms), the
// company's complementary data, the accountant, the PIS/COFINS regime and its revenue split,
// the establishments with their participants, units, items, natures, complementary texts and
// account. Each writer reads the run's parameters and state and the staged record sets, and
// writes through the frame: every line is logged and counts in block 0. The drivers write 0001
// and 0990 themselves.
#include "EscritorEfd.h"
#include "TabelasTrabalhoEfd.h"

#include <functional>

namespace vk::db {
class Query;
}

namespace vk::efd {

using vk::sped::EscritorEfd;

// 0000 of EFD-Contribuições; the block 0 counter starts at 1.
void Line0000(EscritorEfd& e, int versao);
// 0000 of EFD ICMS/IPI; an activity indicator other than "0" (industrial) is kept as "1".
void Line0000Fc(EscritorEfd& e, int versao);
// 0005 (EFD ICMS/IPI): one per establishment.
void Line0005Fc(EscritorEfd& e);
// 0100: the accountant; a CNPJ of only the mask or of zeros is left empty.
void Line0100(EscritorEfd& e);
// 0110: the four regime settings are kept by their code (first character) for the later writers.
void Line0110(EscritorEfd& e);
// 0111: the gross revenue split, only under proportional apportionment ("2").
void Line0111(EscritorEfd& e);
// The period's gross revenue split as 0111 declares it (block M splits shared credits by it).
struct Receita0111;
Receita0111 receitaDoPeriodo(EscritorEfd& e);
// 0140 per establishment, each followed by 0145, 0150, 0190, 0200, 0208, 0400, 0450 and 0500
// (the EFD-Contribuições forms).
void Line0140(EscritorEfd& e, const PerguntaUnidade& pergunta);
// 0145: only with the run's 0145 switch.
void Line0145(EscritorEfd& e);
// 0150: one per participant code (rows of a repeated code are one participant).
void Line0150(EscritorEfd& e);
// 0190: one per unit with its name (asked once and kept when the installation lacks it).
// Filtered (EFD ICMS/IPI): only the units an item written in 0200 or a coupon item uses.
void Line0190(EscritorEfd& e, bool filtrado, const PerguntaUnidade& pergunta);
// 0200 per item (with 0206 for a pump's item). Filtered: only items sold on coupons, moved on
// NF-e or held in an inventory or block K; with `comCest` the CEST field closes the line.
void Line0200(EscritorEfd& e, bool filtrado, bool comCest);
// 0208 per row of tblB_0208.
void Line0206_208(EscritorEfd& e);
// 0400 per nature (filtered: only natures moved on NF-e).
void Line0400(EscritorEfd& e, bool filtrado);
// 0450 per complementary text.
void Line0450(EscritorEfd& e);
// 0500 of the PIS/COFINS account, when its nature and code are set.
void Line0500_pc(EscritorEfd& e);

// Every consolidated coupon and NFC-e item of the run's staging (EFDPC491495), by item code,
// read in the fiscal database's working transaction.
void percorreItensConsolidados(EscritorEfd& e, const std::function<void(vk::db::Query&)>& porItem);

// Whether a 0200 item is written in the filtered form.
bool itemNoArquivoFiltrado(EscritorEfd& e);

} // namespace vk::efd
