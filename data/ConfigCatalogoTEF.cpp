#include "ConfigCatalogo.h"

namespace vk::config {

std::vector<ChaveConfig> catalogoTEF() { return {}; }

} // namespace vk::config
