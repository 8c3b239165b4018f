#pragma once
// What the electronic-invoice folder hands to the parts of the program built before it, set
// once at start-up: the fiscal structure chain at the end of every upgrade run and the ended
// NCM codes the upgrade takes out of the NCM register.
namespace vk::nfe {

void registraGanchoEstruturaFiscal();

} // namespace vk::nfe
