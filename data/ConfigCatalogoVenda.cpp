#include "ConfigCatalogo.h"

namespace vk::config {

std::vector<ChaveConfig> catalogoCupomFiscal() { return {}; }

std::vector<ChaveConfig> catalogoOpcCx() { return {}; }

} // namespace vk::config
