#pragma once
// The state of an electronic document as the emitter's table keeps it (DANFENFE.STATUS_NFE and
// RESULTADO): 0 and 1 never authorised (written, sent, refused or waiting), 2 to 5 authorised, 6
// closed: cancelled, or its use denied when the authority's answer was 110, 301 or 302 (a
// denied one may also stay at 1); 7 its number voided. The sales figures and the tax files read
// it through this one rule.
namespace vk::nfe {

enum class SituacaoEletronica { NaoAutorizado, Autorizado, Cancelado, Denegado, Inutilizado };
SituacaoEletronica situacaoEletronica(int statusNfe, int resultado = 0);
// The authority's answers that deny the use of a document.
bool usoDenegado(int resultado);

} // namespace vk::nfe
