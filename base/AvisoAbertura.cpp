#include "base/AvisoAbertura.h"

std::function<void(bool mostra)> avisoAberturaHook;

void AvisoAberturaMostra()
{
    if (avisoAberturaHook) avisoAberturaHook(true);
}

void AvisoAberturaEsconde()
{
    if (avisoAberturaHook) avisoAberturaHook(false);
}
