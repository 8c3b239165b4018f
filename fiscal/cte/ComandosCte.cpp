#include "ComandosCte.h"

namespace vk::cte {

ComandosCte::ComandosCte(TdtmNFE& nfe, vk::nfe::RelogioNfe& relogio) : m_emissor(nfe, m_registro, relogio), m_comandos(m_emissor)
{
    m_registro.TipoDocumento = QStringLiteral("CTE");
}

void instalaComandosCte()
{
    vk::nfe::fabricaEmissorCte() = [](TdtmNFE& nfe, vk::nfe::RelogioNfe& relogio) -> std::unique_ptr<vk::nfe::EmissorCte> {
        return std::make_unique<ComandosCte>(nfe, relogio);
    };
}

} // namespace vk::cte
