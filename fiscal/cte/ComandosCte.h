#pragma once
// The transport documents' commands of the fiscal console and settings window (cancel, consult,
// print of a cancelled copy, XML export, voiding) on the transport emitter's files, replies and
// DANFECTE rows. Each answers after its reply or the wait's end, with the program's messages.
#include "EmissorTransporte.h"

#include <fiscal/nfe/EmissorCte.h>
#include <fiscal/nfe/RegistroDocumento.h>

namespace vk::nfe {
class ArquivoComando;
}

namespace vk::cte {

class ComandosCte : public vk::nfe::EmissorCte {
public:
    ComandosCte(TdtmNFE& nfe, vk::nfe::RelogioNfe& relogio);

    bool CancelarCTE(const QString& acao, const QString& cnpj, const QList<int>& documento) override;
    bool ConsultarCte(const QString& acao, const QString& cnpj, const QList<int>& documento) override;
    bool EnviarPrintDanfeCancelada(const QString& chave, int numero, int serie) override;
    bool ExportXML(const QString& chave, const QString& destinatario, int numero, int serie) override;
    bool InutilizacaoCte(const QString& modo, const QString& justificativa, int primeiro, int ultimo, int serie, int modelo,
                         const QString& ano) override;

    EmissorTransporte& emissor() { return m_emissor; }

private:
    // Selects the emitter; true, after the message, when it is in contingency.
    bool emContingencia(const QString& cnpj, const QString& mensagem);
    bool entregaOuAvisa(const QString& nome, int serie, int numero, const vk::nfe::ArquivoComando& arquivo);
    int espera(const QString& tipo, int numero, int serie, int rodadas, int ms);
    QVariantMap configuracao();

    vk::nfe::RegistroDocumento m_registro;
    EmissorTransporte m_emissor;
};

// Installs the commands as the fiscal windows' (the shell at start, the tests).
void instalaComandosCte();

} // namespace vk::cte
