#include "ConfigCatalogo.h"

namespace vk::config {

std::vector<ChaveConfig> catalogoCondicional() { return {}; }

std::vector<ChaveConfig> catalogoPacoteVenda() { return {}; }

std::vector<ChaveConfig> catalogoContratoReserva() { return {}; }

} // namespace vk::config
