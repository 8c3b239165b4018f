#pragma once
// The one wait of the printer front end and its drivers (200 ms after a receipt is opened,
// 250 ms after each item, 500 ms after a closing): the printers need the pause, tests and
// benchmarks do not. A test replaces the wait to make it instant or to record it.
#include <functional>

namespace vk::dispositivos {

// Waits the given milliseconds (through the replacement, when one is set).
void EsperaImpressora(int milissegundos);
// Replaces the wait; an empty function puts the real wait back.
void defineEsperaImpressora(std::function<void(int)> espera);

} // namespace vk::dispositivos
