#include "ConfigCatalogo.h"

namespace vk::config {

std::vector<ChaveConfig> catalogoContaReceber() { return {}; }

std::vector<ChaveConfig> catalogoClientes() { return {}; }

} // namespace vk::config
