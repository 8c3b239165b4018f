/*
 * Turns a stored status and answer code into one document state; denial is tested before status 6,
 * so 6 with 301 gives Denegado, not Cancelado.
 */
#include "SituacaoNfe.h"

namespace vk::nfe {

bool usoDenegado(int resultado)
{
    return resultado == 110 || resultado == 301 || resultado == 302;
}

SituacaoEletronica situacaoEletronica(int statusNfe, int resultado)
{
    if (statusNfe >= 2 && statusNfe <= 5) return SituacaoEletronica::Autorizado;
    if (statusNfe == 7) return SituacaoEletronica::Inutilizado;
    if (usoDenegado(resultado)) return SituacaoEletronica::Denegado;
    if (statusNfe == 6) return SituacaoEletronica::Cancelado;
    return SituacaoEletronica::NaoAutorizado;
}

} // namespace vk::nfe
