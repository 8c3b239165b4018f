#pragma once
// Block C of EFD-Contribuições, between the driver's C001 and C990: per establishment C010, its
// goods documents (C100, C110, C170; an NFC-e gets C175 groups instead of items) and its
// consolidated coupon items (C490, all C491, all C495); the hand-kept energy bills (C500) once,
// under the first establishment. The documents feed the closing message's tallies and block M
// in every mode; in the consolidated cumulative regime only the C500 group is written, under the
// first establishment's C010.
#include "EscritorEfd.h"

#include <QString>

namespace vk::db {
class Query;
}

namespace vk::efd {

// Every establishment of tblB_0140 in stored order. `tblB_C500` is the period's energy bills
// (the hand-kept registers' query); nullptr when the run leaves them out.
void LineC010(vk::sped::EscritorEfd& escritor, vk::db::Query* tblB_C500);
// The goods documents (tblB_C100, in its current order) of establishment `codEst`, and the
// block M feed of its staged items (EFDPC170).
void LineC100_C170_C110(vk::sped::EscritorEfd& escritor, const QString& codEst);
// The consolidated coupon items (EFDPC491495) of establishment `codEst`, by item code.
void LineC490_491_495(vk::sped::EscritorEfd& escritor, const QString& codEst);

// Whether block C will hold any line (its C001 says "0"): an establishment is written outside
// the consolidated cumulative regime; in it, only when there are energy bills.
bool BlocoCContribuicoesTemLinhas(vk::sped::EscritorEfd& escritor, vk::db::Query* tblB_C500);

} // namespace vk::efd
