#include "devices/drivers/Drivers.h"

#include "devices/drivers/LibDaruma100.h"
#include "devices/drivers/LibDaruma121.h"
#include "devices/drivers/LibMatricial.h"
#include "devices/drivers/LibMp20Fi212.h"
#include "devices/drivers/Libmp40fi300.h"
#include "devices/drivers/LibNaoFiscal.h"
#include "devices/drivers/LibNaoFiscalDR700.h"
#include "devices/frontend/LibFiscal.h"

namespace vk::dispositivos {

void instalaDrivers(TLibFiscal& front)
{
    front.registraDriver(FormaDriver::NaoFiscalDR700,
                         [](TLibFiscal& f) { return std::make_unique<TLibNaoFiscalDR700>(f); });
    front.registraDriver(FormaDriver::NaoFiscal, [](TLibFiscal& f) { return std::make_unique<TLibNaoFiscal>(f); });
    front.registraDriver(FormaDriver::Matricial, [](TLibFiscal& f) { return std::make_unique<TLibMatricial>(f); });
    front.registraDriver(FormaDriver::MatricialEscala, [](TLibFiscal&) { return std::make_unique<TLibMatricialEscala>(); });
}

} // namespace vk::dispositivos

namespace vk::dispositivos {

void instalaDriversFabricantes(TLibFiscal& front)
{
    front.registraDriver(FormaDriver::Mp40fi300, [](TLibFiscal& f) { return std::make_unique<TLibmp40fi300>(f); });
    front.registraDriver(FormaDriver::Mp20Fi212, [](TLibFiscal& f) { return std::make_unique<TLibMp20Fi212>(f); });
    front.registraDriver(FormaDriver::Mp2100, [](TLibFiscal& f) { return std::make_unique<TLibMp2100>(f); });
    front.registraDriver(FormaDriver::Daruma100, [](TLibFiscal& f) { return std::make_unique<TLibDaruma100>(f); });
    front.registraDriver(FormaDriver::Daruma121, [](TLibFiscal& f) { return std::make_unique<TLibDaruma121>(f); });
}

} // namespace vk::dispositivos
