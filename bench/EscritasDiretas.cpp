// Linked into every benchmark: the benchmarks call the business routines directly, as the tests'
// fixtures do, so a write outside an operation is only noted (the program refuses it).
#include <data/TransacaoCurta.h>

namespace {

const bool g_escritasDiretas = [] {
    vk::dados::defineEscritaSemOperacao(vk::dados::EscritaSemOperacao::Registrada);
    return true;
}();

} // namespace
