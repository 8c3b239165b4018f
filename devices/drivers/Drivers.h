#pragma once
// Installs in the printer front end the drivers this folder holds: the non-fiscal receipt
// printer (19), the plain text printer (2, 6) and the dot-matrix printers (12, 13, 16, 21, 22).
// The makers' fiscal and NFC-e printers come with their own drivers.
class TLibFiscal;

namespace vk::dispositivos {
void instalaDrivers(TLibFiscal& front);
// The makers' fiscal and NFC-e printers, over the makers' libraries loaded at run time
// (devices/drivers/BibliotecaFabricante.h).
void instalaDriversFabricantes(TLibFiscal& front);
}
