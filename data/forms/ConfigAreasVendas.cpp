#include "ConfigAreas.h"

namespace vk::config {

std::vector<ExtrasArea> extrasVendas() { return {}; }

} // namespace vk::config
