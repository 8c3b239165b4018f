/*
 * Prints a receipt text in one or more copies and deals with a printer that stops answering or
 * runs out of paper. A job closes whatever is open, tests the printer, opens its receipt, and
 * tests again after each copy the printer accepted. A retry is a recursive call that starts the
 * whole job over, so the caller gets the result of the last attempt. Every way out leaves the
 * keyboard unlocked.
 */
#include "devices/tef/ImpressaoTef.h"

#include "devices/tef/Tef.h"

#include <core/Mensagens.h>
#include <devices/frontend/LibFiscal.h>

namespace vk::tef {

// Only an answer of exactly SIM counts as a Yes; anything else is giving up.
bool ImpressaoTef::tentaDeNovo(const char* pergunta)
{
    return MensagemBotao(QStringLiteral("Atenção"), QString::fromUtf8(pergunta), 4, 2) == QLatin1String("SIM");
}

void ImpressaoTef::trava(bool sim)
{
    m_lib.Fiscal_Travar_Teclado_TEF(sim);
}

int ImpressaoTef::fecha(bool vinculado)
{
    return vinculado ? m_lib.Fiscal_FechaCupomVinculado() : m_lib.Fiscal_FechaRelatorioGerencial();
}

// Looks again after every Yes, for as long as the operator goes on. Paper is asked about only when
// the printer answers, so a silent printer gets the other message. A result of 1 leaves the
// keyboard locked again, a result of 2 leaves it unlocked.
int ImpressaoTef::Testa_Fim_De_Papel_E_Ativa()
{
    int resultado = 0;
    for (;;) {
        const bool ativa = m_lib.Fiscal_ImpressoraEstaAtiva_TEF() == 1;
        const bool semPapel = ativa && m_lib.Fiscal_Fim_de_Papel_TEF() == 1;
        if (ativa && !semPapel) {
            EsperaTef(500);
            return resultado;
        }
        trava(false);
        if (!tentaDeNovo(semPapel ? kMsgFimDoPapel : kMsgImpressoraNaoResponde)) return 2;
        trava(true);
        resultado = 1;
    }
}

int ImpressaoTef::Somente_Imprime_Transacao_CRT(const QString& texto, int copias, bool vinculado, bool discado,
                                                const QString& forma, const QString& valor, const QString& documento)
{
    // Keeps the number of copies, so a retry prints them all: when the second of two copies fails,
    // a Yes prints both again.
    auto deNovo = [&](bool comoVinculado) {
        return Somente_Imprime_Transacao_CRT(texto, copias, comoVinculado, discado, forma, valor, documento);
    };
    // The operator decides whether a printer that failed is tried again, the whole text anew.
    auto perguntaEDeNovo = [&]() {
        trava(false);
        const int r = tentaDeNovo(kMsgImpressoraNaoResponde) ? deNovo(vinculado) : 1;
        trava(false);
        return r;
    };

    trava(true);
    // Whatever was left open is closed first; closing nothing is no failure.
    fecha(vinculado);
    if (Testa_Fim_De_Papel_E_Ativa() == 2) {
        // With discado, an operator who gave up in the test is asked once more and a Yes starts
        // over; without it the first No ends the job.
        if (discado) return perguntaEDeNovo();
        trava(false);
        return 1;
    }
    const int aberto = vinculado ? m_lib.Fiscal_AbreCupomVinculado(forma, valor, documento) : m_lib.Fiscal_AbreRelatorioGerencial();
    if (aberto != 0) return perguntaEDeNovo();

    int resultado = 0;
    for (int copia = 1; copia <= copias; ++copia) {
        bool impresso = (vinculado ? m_lib.Fiscal_UsaCupomVinculado(texto) : m_lib.Fiscal_RelatorioGerencial(texto, 7)) == 0;
        if (impresso) {
            const int pronta = Testa_Fim_De_Papel_E_Ativa();
            if (pronta == 2) {
                m_lib.Fiscal_FechaCupomVinculado();
                resultado = 1;
                break;
            }
            if (pronta == 1 && discado && vinculado) {
                // The card-linked receipt may have lost lines: all of it again, as a report.
                m_lib.Fiscal_FechaCupomVinculado();
                resultado = deNovo(false);
                break;
            }
            // The last copy closes the receipt. Earlier ones feed blank lines instead, and a line
            // the printer refuses makes the copy count as failed.
            if (copia == copias) {
                impresso = fecha(vinculado) == 0;
            } else {
                for (int i = 0; i < 8 && impresso; ++i)
                    impresso = (vinculado ? m_lib.Fiscal_UsaCupomVinculado(QStringLiteral(" \r\n"))
                                          : m_lib.Fiscal_RelatorioGerencial(QStringLiteral(" \r\n"), 7))
                               == 0;
            }
            if (impresso) {
                // The pause comes after the first copy alone: three copies have one pause, not
                // two.
                if (copias > 1 && copia == 1) EsperaTef(2000);
                if (!vinculado) m_lib.Fiscal_FechaCupomVinculado();
                continue;
            }
        }
        // A copy failed: the operator says whether it is printed again from its first line.
        trava(false);
        if (!tentaDeNovo(kMsgImpressoraNaoResponde)) {
            m_lib.Fiscal_FechaCupomVinculado();
            resultado = 1;
            break;
        }
        trava(true);
        // This test may ask the operator again, and a refusal here ends the job as not printed.
        const bool pronta = Testa_Fim_De_Papel_E_Ativa() != 2;
        m_lib.Fiscal_FechaCupomVinculado();
        resultado = pronta ? deNovo(discado ? false : vinculado) : 1;
        break;
    }
    trava(false);
    return resultado;
}

} // namespace vk::tef
