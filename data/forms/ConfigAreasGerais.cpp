#include "ConfigAreas.h"

namespace vk::config {

std::vector<ExtrasArea> extrasGerais() { return {}; }

} // namespace vk::config
