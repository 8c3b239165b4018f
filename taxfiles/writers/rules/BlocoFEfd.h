#pragma once
// Block F of EFD-Contribuições (F010, the depreciation credits of F120 and, in the consolidated
// cumulative regime, the revenue of F550) and register 1900 (the documents per model, series,
// situation and CFOP, in that regime), from the period's F120 rows and the staged items of the
// coupons (EFDPC491495, model "2D") and of the notes (EFDPC170).
#include "EscritorEfd.h"

namespace vk::db {
class Query;
}

namespace vk::efd {

// F010 of the first establishment and one F120 per row of the period's F120 query; marks F010
// written (the driver clears the mark before the block).
void LineF120(vk::sped::EscritorEfd& escritor, vk::db::Query& tblF120);
// Per establishment: its F010 (the first one's only when the F120 writer has not written it),
// then F550 per coupon group and per note group.
void LineF550(vk::sped::EscritorEfd& escritor);
// Per establishment: 1900 per coupon group and per note group.
void Line1900(vk::sped::EscritorEfd& escritor);

} // namespace vk::efd
