#pragma once
// Block M of EFD-Contribuições: the PIS (M200/M205/M210) and COFINS (M600/M605/M610)
// contributions of the period, computed from the service items, the goods items and the
// consolidated coupon items the run staged, and the revenue without contribution per situation
// and nature (M400/M410, M800/M810) the document writers added up. The credit registers
// (M100/M105, M500/M505) are not written: no credit reduces the contributions. Every line is
// logged and counts in block M; the driver writes M001 and M990.
#include "EscritorEfd.h"

namespace vk::efd {

using vk::sped::EscritorEfd;

void LineM100_105(EscritorEfd& e);
// M200 with M205/M210 of each regime that has something to pay; M210 in the form of the
// declared layout (the base adjustments from 006 on).
void LineM200_210(EscritorEfd& e);
void LineM400_410(EscritorEfd& e);
void LineM500_505(EscritorEfd& e);
void LineM600_610(EscritorEfd& e);
void LineM800_810(EscritorEfd& e);

} // namespace vk::efd
