#include "ConfigCatalogo.h"

namespace vk::config {

std::vector<ChaveConfig> catalogoSenha() { return {}; }

} // namespace vk::config
