#include "devices/drivers/Drivers.h"

#include "devices/drivers/LibNaoFiscalDR700.h"
#include "devices/frontend/LibFiscal.h"

namespace vk::dispositivos {

void instalaDrivers(TLibFiscal& front)
{
    front.registraDriver(FormaDriver::NaoFiscalDR700,
                         [](TLibFiscal& f) { return std::make_unique<TLibNaoFiscalDR700>(f); });
}

} // namespace vk::dispositivos
