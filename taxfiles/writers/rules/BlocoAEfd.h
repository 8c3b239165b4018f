#pragma once
// Block A of EFD-Contribuições (services subject to ISS), between the driver's A001 and A990:
// per establishment A010, then each service document of it with A100, A110 when its
// complementary information is known and one A170 per item. Every item feeds the block M
// accumulators, also in the consolidated cumulative regime, where no block A line is written.
#include "EscritorEfd.h"

#include <QString>

namespace vk::efd {

// Every establishment of tblB_0140 in stored order.
void LineA010(vk::sped::EscritorEfd& escritor);
// The service documents (tblB_A100, stored order) of establishment `codEst`.
void LineA100_A170_A110(vk::sped::EscritorEfd& escritor, const QString& codEst);

} // namespace vk::efd
