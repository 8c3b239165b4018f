/*
 * Keeps the one notice hook and forwards texts to it.
 */
#include "Aviso.h"

namespace vk::dados {

std::function<void(const QString& texto)> avisoHook;

void avisa(const QString& texto)
{
    if (avisoHook) avisoHook(texto);
}

} // namespace vk::dados
