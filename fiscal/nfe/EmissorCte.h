#pragma once
// The transport documents' commands that the fiscal console and the settings window use:
// cancel, consult, print of a cancelled copy, XML export and the voiding of a range. They are
// the transport documents' own (fiscal/cte, on that emitter's names, replies and DANFECTE rows);
// the fiscal windows, below it, reach them through the factory the shell sets.
#include "RelogioNfe.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class TdtmNFE;

namespace vk::nfe {

class EmissorCte {
public:
    virtual ~EmissorCte() = default;
    // `documento` is (number, series, model 57). Asks a justification of 15 characters or more.
    virtual bool CancelarCTE(const QString& acao, const QString& cnpj, const QList<int>& documento) = 0;
    virtual bool ConsultarCte(const QString& acao, const QString& cnpj, const QList<int>& documento) = 0;
    virtual bool EnviarPrintDanfeCancelada(const QString& chave, int numero, int serie) = 0;
    virtual bool ExportXML(const QString& chave, const QString& destinatario, int numero, int serie) = 0;
    virtual bool InutilizacaoCte(const QString& modo, const QString& justificativa, int primeiro, int ultimo, int serie, int modelo,
                                 const QString& ano) = 0;
};

using FabricaEmissorCte = std::function<std::unique_ptr<EmissorCte>(TdtmNFE&, RelogioNfe&)>;
// Set by the shell (and the tests) to the transport documents' commands.
FabricaEmissorCte& fabricaEmissorCte();
// The commands over the fiscal module; DbError when the program installed none.
std::unique_ptr<EmissorCte> criaEmissorCte(TdtmNFE& nfe, RelogioNfe& relogio);

} // namespace vk::nfe
