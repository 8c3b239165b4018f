#pragma once
// The context the fixtures hand, as the shell does, to what lives for the whole test and uses
// the modules in use now (the window dress): every module and the settings store are read from
// the program's wiring (the globals the fixtures set) at each use.
#include <data/Contexto.h>

namespace vk::test {

inline Contexto contextoDaFiacao()
{
    Contexto c;
    c.emUso = &Contexto::doPrograma;
    return c;
}

} // namespace vk::test
