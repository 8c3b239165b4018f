#include "ConfigCatalogo.h"

namespace vk::config {

std::vector<ChaveConfig> catalogoNotaFiscal() { return {}; }

} // namespace vk::config
