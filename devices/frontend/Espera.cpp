/*
 * Keeps one replaceable wait: a replacement receives every request, zero and negative ones
 * included, while the real wait sleeps the calling thread for positive values.
 */
#include "devices/frontend/Espera.h"

#include <QThread>

namespace vk::dispositivos {

namespace {
std::function<void(int)>& substituta()
{
    static std::function<void(int)> f;
    return f;
}
} // namespace

void EsperaImpressora(int milissegundos)
{
    if (substituta()) {
        substituta()(milissegundos);
        return;
    }
    if (milissegundos > 0) QThread::msleep(static_cast<unsigned long>(milissegundos));
}

void defineEsperaImpressora(std::function<void(int)> espera)
{
    substituta() = std::move(espera);
}

} // namespace vk::dispositivos
