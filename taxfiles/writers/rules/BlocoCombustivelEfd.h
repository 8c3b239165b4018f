#pragma once
// The fuel-station registers of block 1 of EFD ICMS/IPI from the run's staged fuel sets: per
// fuel and day 1300 with its tanks (1310) and their nozzles (1320), then the pumps (1350) with
// their seals (1360) and nozzles (1370). Volumes with three decimals and no sign; a product
// day's loss and gain netted when both are above zero, a tank's as staged.
#include <taxfiles/writers/rules/EscritorEfd.h>

namespace vk::efd {

// Writes the registers into the open ICMS/IPI file, counting block 1's lines. Nothing when no
// pump is staged. A failure ends the run with no file (the file's fuel lines would be missing):
// it throws std::runtime_error with the user's text ("Erro de importação com arquivo LMC."...).
void Dados_de_Posto_combustivelFC(vk::sped::EscritorEfd& escritor);

} // namespace vk::efd
