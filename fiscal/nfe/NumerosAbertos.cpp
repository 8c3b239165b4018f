/*
 * Settles document numbers left open by an interrupted run. resolveAbertos sorts them first, and
 * only those it lists in aInutilizar are handled here. Each is voided through the NF-e or CT-e
 * emitter, then closed and logged if that worked. Either outcome adds one text for the user to the
 * returned list.
 */
#include "NumerosAbertos.h"

#include "frmPrintNotasQel.h"

#include <core/negocio/NumerosTomados.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <data/dtmAplicativo.h>
#include <platform/db/DbError.h>

#include <QDate>

namespace vk::nfe {

QStringList resolveNumerosAbertos(TfrmFuncoesAplicativo& funcoes, TfrmPrintNotasQel& console)
{
    QStringList avisos;
    vk::numeros::NumerosResolvidos r;
    TdtmAplicativo& a = funcoes.contexto().modAplicativo();
    try {
        r = vk::numeros::resolveAbertos(a, funcoes.contexto().atual(&Contexto::nfe));
    } catch (const vk::db::DbError& e) {
        // A database error at this stage is only logged and gives an empty list, so the caller
        // sees the same result as when nothing was open.
        qWarning("Numeros abertos: %s", qUtf8Printable(e.message()));
        return avisos;
    }
    const QString justificativa = QString::fromLatin1(kJustificativaNumeroAberto);
    // Last two digits of the current year: 2025 gives "25".
    const QString ano = QString::number(QDate::currentDate().year()).right(2);
    for (const vk::numeros::NumeroAberto& n : r.aInutilizar) {
        const bool transporte = n.tipo == QLatin1String("CTE");
        const QString nome = transporte ? QStringLiteral("CT-e") : QStringLiteral("NF-e");
        // The number is passed as both first and last of the range, so exactly one is voided. The
        // two commands take their arguments in different orders; 55 and 57 are the NF-e and CT-e
        // models.
        const bool inutilizado =
            !transporte ? console.emissor().InutilizacaoNFE(QStringLiteral("ENVIAR"), justificativa, 55, ano, n.serie, n.numero, n.numero)
                        : console.emissorCte().InutilizacaoCte(QStringLiteral("ENVIAR"), justificativa, n.numero, n.numero, n.serie, 57, ano);
        if (inutilizado) {
            // Closed only after the voiding succeeded; a refused number is left open so that a
            // later run can try it again.
            vk::numeros::fecha(a.mainDb, n);
            funcoes.GravaLog_Geral(QStringLiteral("INUTILIZA"), QStringLiteral("%1 %2 serie %3").arg(nome).arg(n.numero).arg(n.serie), true);
            avisos << QStringLiteral("O número %1 da %2 (série %3) foi reservado e não chegou a ser usado por uma interrupção do "
                                     "programa: foi inutilizado junto à SEFAZ.")
                          .arg(n.numero)
                          .arg(nome)
                          .arg(n.serie);
        } else {
            avisos << QStringLiteral("O número %1 da %2 (série %3) foi reservado e não chegou a ser usado por uma interrupção do "
                                     "programa, e não pôde ser inutilizado agora. Inutilize-o em \"Comandos úteis\" da "
                                     "configuração da nota fiscal eletrônica; o programa tentará de novo na próxima abertura.")
                          .arg(n.numero)
                          .arg(nome)
                          .arg(n.serie);
        }
    }
    return avisos;
}

} // namespace vk::nfe
