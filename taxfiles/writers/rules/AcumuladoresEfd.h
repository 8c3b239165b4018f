#pragma once
// What the document writers add up while they write, for the registers written after them: the
// gross revenue split of register 0111 (and its sectioned form), the revenue without
// contribution per situation and nature (M400/M410, M800/M810) and the credit-base details per
// rate, nature and situation (tblB_M105/tblB_M505, written as M105/M505 under their M100/M500).
#include <platform/db/Decimal.h>

#include <QString>

class RegistrosSped;
namespace vk::db {
class MemTable;
}

namespace vk::efd {

// The four gross-revenue sums of register 0111.
struct Receita0111 {
    vk::Decimal tributadaNaoCumulativa; // REC_BRU_NCUM_TRIB_MI
    vk::Decimal naoTributadaNaoCumulativa; // REC_BRU_NCUM_NT_MI
    vk::Decimal exportacao; // REC_BRU_NCUM_EXP
    vk::Decimal cumulativa; // REC_BRU_CUM
    vk::Decimal total() const { return tributadaNaoCumulativa + naoTributadaNaoCumulativa + exportacao + cumulativa; }
};

// Adds `valor` to the sums its PIS situation, rates and CFOP place it in, each rule on its own (an
// item at 1.65 % PIS and 3 % COFINS of situation 01 counts as non-cumulative and cumulative),
// every sum rounded to 2 decimals after the addition:
//   an export (CFOP 7xxx, or x501/x502: sold to be exported) of situation 1 to 9, 49 or 99 ->
//   export revenue, and nothing else;
//   rate 1.65 % PIS or 7.6 % COFINS and situation 1, 2, 3, 49 or 99 -> taxed non-cumulative;
//   situation 4 to 9 (monophasic and ST at rate zero, zero rate, exempt, no incidence,
//   suspended) -> non-taxed non-cumulative;
//   rate 0.65 % PIS or 3 % COFINS and situation 1, 2, 3, 49 or 99 -> cumulative.
// Rates compare after "rate x 100" is rounded to 2 decimals (1.650001 counts as 1.65). The
// situation is read as a whole number ("01" is 1; empty or no number is 0).
void SomaRegistro_0111(Receita0111& somas, const QString& cst, const vk::Decimal& aliqPis,
                       const vk::Decimal& aliqCofins, const vk::Decimal& valor, const QString& cfop = QString());

// The revenue nature of an item for situation `cst`: an item not in tblB_0200 -> "999";
// situation 4 or 5 -> the item's cod_nat_rec in three digits when it is 1 or more, else "101";
// 6 to 9 -> the same, else "999"; any other situation -> empty.
QString LoadNatureza_da_Receita(vk::db::MemTable& tblB_0200, const QString& cst, const QString& codItem);

// The nature selector of Ajusta_M410_M810 that asks for the item's own nature.
inline constexpr int kNaturezaDoItem = -100;

// Adds revenue without contribution: only situations 4 to 9 count (written "04".."09"); `tipo`
// "P" (PIS) or "C" (COFINS). The nature is the item's (kNaturezaDoItem), "999" for 0, else the
// number as text. tblB_M400 and tblB_M410 keep exact sums, in the order of kind, situation and
// nature, which the M400/M410 writers walk.
void Ajusta_M410_M810(RegistrosSped& registros, const QString& cst, const QString& tipo, const QString& codItem,
                      const vk::Decimal& valor, int natureza);

// Adds a credit base: only the situations with a credit right count (50 to 56, 60 to 66);
// situation and nature are their first two characters. `tipo` "P" keeps tblB_M105, "C"
// tblB_M505, one row per rate (as written, 1.65), nature and situation. Only the total is kept
// here (vl_bc_*_tot; the non-cumulative part and the base equal it): block M splits it by the
// period's revenue when the situation is shared or the regime is mixed. `codIncTrib` 2 (the
// cumulative regime only) gives no credit and keeps nothing.
void Ajusta_M105_M505(RegistrosSped& registros, const QString& cst, const QString& natureza, const QString& tipo,
                      const vk::Decimal& valor, const QString& codIncTrib, const vk::Decimal& aliquota);

// The nature of the credit base (table 4.3.7 of the Guia) of a goods entry by its CFOP: goods
// for resale "01", inputs "02", a return of a sale "12", anything else "13".
QString naturezaCreditoPorCfop(const QString& cfop);

} // namespace vk::efd
