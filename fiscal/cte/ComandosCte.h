#pragma once
// The transport documents' commands as the fiscal console and settings window reach them (cancel,
// consult, print of a cancelled copy, XML export, voiding): the emitter window's own commands
// (`ComandosTransporte`) over an engine of their own.
#include "ComandosTransporte.h"
#include "EmissorTransporte.h"

#include <fiscal/nfe/EmissorCte.h>
#include <fiscal/nfe/RegistroDocumento.h>

namespace vk::cte {

class ComandosCte : public vk::nfe::EmissorCte {
public:
    ComandosCte(TdtmNFE& nfe, vk::nfe::RelogioNfe& relogio);

    bool CancelarCTE(const QString& acao, const QString& cnpj, const QList<int>& documento) override
    {
        return m_comandos.CancelarCTE(acao, cnpj, documento);
    }
    bool ConsultarCte(const QString& acao, const QString& cnpj, const QList<int>& documento) override
    {
        return m_comandos.ConsultarCte(acao, cnpj, documento);
    }
    bool EnviarPrintDanfeCancelada(const QString& chave, int numero, int serie) override
    {
        return m_comandos.EnviarPrintDanfeCancelada(chave, QString::number(numero), QString::number(serie));
    }
    bool ExportXML(const QString& chave, const QString& destinatario, int numero, int serie) override
    {
        return m_comandos.ExportXML(chave, destinatario, numero, serie);
    }
    bool InutilizacaoCte(const QString& modo, const QString& justificativa, int primeiro, int ultimo, int serie, int modelo,
                         const QString& ano) override
    {
        return m_comandos.InutilizacaoCte(modo, justificativa, primeiro, ultimo, serie, modelo, ano);
    }

    EmissorTransporte& emissor() { return m_emissor; }
    ComandosTransporte& comandos() { return m_comandos; }

private:
    vk::nfe::RegistroDocumento m_registro;
    EmissorTransporte m_emissor;
    ComandosTransporte m_comandos;
};

// Installs the commands as the fiscal windows' (the shell at start, the tests).
void instalaComandosCte();

} // namespace vk::cte
