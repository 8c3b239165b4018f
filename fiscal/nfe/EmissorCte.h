#pragma once
// The transport documents' commands that the fiscal console and the settings window use, over
// the same hand-off as the NF-e (files, hand-over, replies) and the states of DANFECTE: cancel,
// consult, print of a cancelled copy, XML export and the voiding of a range. The CT-e and MDF-e
// emitter window itself belongs to the transport documents; this is what it shares with them.
#include "EmissorNfe.h"

namespace vk::nfe {

class EmissorCte {
public:
    explicit EmissorCte(EmissorNfe& hand) : m_troca(hand) {}

    // `documento` is (number, series, model 57). Asks a justification of 15 characters or more.
    bool CancelarCTE(const QString& acao, const QString& cnpj, const QList<int>& documento);
    bool ConsultarCte(const QString& acao, const QString& cnpj, const QList<int>& documento);
    bool EnviarPrintDanfeCancelada(const QString& chave, int numero, int serie);
    bool ExportXML(const QString& chave, const QString& destinatario, int numero, int serie);
    bool InutilizacaoCte(const QString& modo, const QString& justificativa, int primeiro, int ultimo, int serie, int modelo,
                         const QString& ano);

private:
    QVariantMap linhaCte(int numero, int serie);
    int espera(const QString& tipo, qint64 numero, qint64 serie, int rodadas, int ms);
    EmissorNfe& m_troca;
};

} // namespace vk::nfe
