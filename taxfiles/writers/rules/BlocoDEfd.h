#pragma once
// The hand-kept acquisition documents in both EFD files: energy, water and gas bills (C500),
// freight documents (D100) and communication services (D500), with their PIS/COFINS lines
// (C501/C505, D101/D105, D501/D505) or their ICMS analytic line (C590, D190, D590), and D010.
// Every line is an entry ("0"). The PIS/COFINS form feeds the credit bases of block M; the
// ICMS/IPI form adds each document's ICMS to the credit of block E.
//
// The queries are the period's rows of the hand-kept registers (Armazena_0150_Participante opens
// them), read from the first row in their order (C500 by entry date, D100 and D500 by
// acquisition date). The participant code is the document's CNPJ_PART digits, as in 0150.
#include "EscritorEfd.h"

namespace vk::db {
class Query;
}

namespace vk::efd {

void LineC500(vk::sped::EscritorEfd& escritor, vk::db::Query& tblB_C500, bool formaPisCofins, bool formaIcmsIpi);
// D010 of the first establishment.
void LineD010(vk::sped::EscritorEfd& escritor);
void LineD100(vk::sped::EscritorEfd& escritor, vk::db::Query& tblB_D100, bool formaPisCofins, bool formaIcmsIpi);
void LineD500(vk::sped::EscritorEfd& escritor, vk::db::Query& tblB_D500, bool formaPisCofins, bool formaIcmsIpi);

} // namespace vk::efd
