#include "ConfigCatalogo.h"

namespace vk::config {

std::vector<ChaveConfig> catalogoMercadorias() { return {}; }

std::vector<ChaveConfig> catalogoMercado() { return {}; }

} // namespace vk::config
