#include "ConfigCatalogo.h"

namespace vk::config {

std::vector<ChaveConfig> catalogoOS() { return {}; }

} // namespace vk::config
