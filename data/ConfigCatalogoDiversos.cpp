#include "ConfigCatalogo.h"

namespace vk::config {

std::vector<ChaveConfig> catalogoDiversos() { return {}; }

} // namespace vk::config
