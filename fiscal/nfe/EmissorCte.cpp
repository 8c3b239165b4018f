/*
 * Carries out the transport-document commands by exchanging text files with the outside emitter
 * through m_troca. Each command names its files with Nome_dos_arquivos, fills an ArquivoComando
 * and hands it over, and a failed hand-over ends it. Cancel, consult and voiding then poll for the
 * reply through espera; the print command waits for none, and the export has its own loop. Cancel
 * and voiding write DANFECTE only after the emitter has answered well. The current emitter, the
 * file names and the last reply are state of m_troca, so the emitter must be set before the files
 * are named, and a reply read before the next command starts.
 */
#include "EmissorCte.h"

#include "CamposNfe.h"

#include <core/DialogosArquivo.h>
#include <core/Uteis.h>
#include <base/frmfuncvkq.h>
#include <data/dtmNFE.h>
#include <platform/db/DbError.h>
#include <platform/db/Field.h>
#include <platform/ui/ModalDoor.h>

namespace vk::nfe {

// Looks the document up by number and series for the current emitter. A row whose CNPJ_CTE is null
// or blank also matches, so documents stored without an emitter are still found. The result is an
// empty map when there is no such row.
QVariantMap EmissorCte::linhaCte(int numero, int serie)
{
    return m_troca.nfe().primeiraLinha(QStringLiteral("DANFECTE"),
                                       QStringLiteral("NRO_CTE = :n AND SERIE_CTE = :s AND (CNPJ_CTE = :c OR CNPJ_CTE IS NULL OR CNPJ_CTE = '')"),
                                       {{QStringLiteral("n"), numero}, {QStringLiteral("s"), serie},
                                        {QStringLiteral("c"), m_troca.emitente.cnpj}});
}

// Gives 0 when no reply came, 1 when one came with a result that is not accepted, and 2 when it
// was accepted. The callers' 400 rounds of 250 ms make 100 seconds of waiting at most, during
// which the caller is held.
int EmissorCte::espera(const QString& tipo, qint64 numero, qint64 serie, int rodadas, int ms)
{
    for (int i = 0; i < rodadas; ++i) {
        // The read deletes the reply file once it takes it, so the first non-zero value must be
        // returned at once: another round would find nothing. The reply's contents stay in m_troca
        // for the caller's messages.
        const int r = m_troca.leRespostaComando(tipo, numero, serie);
        if (r != 0) return r;
        m_troca.relogio().espera(ms);
    }
    return 0;
}

bool EmissorCte::CancelarCTE(const QString& acao, const QString& cnpj, const QList<int>& documento)
{
    Q_UNUSED(acao);
    // Only the first two entries, number and series, are read. A shorter list would be indexed out
    // of range below.
    if (documento.size() < 2) return false;
    const int numero = documento[0], serie = documento[1];
    if (m_troca.emContingencia(cnpj, QStringLiteral("57"), QStringLiteral("Modo de operação em contingencia não permitindo cancelamento...")))
        return false;
    // The row is a precondition here: the access key and the protocol number that the cancel
    // command carries come from it.
    const QVariantMap linha = linhaCte(numero, serie);
    if (linha.isEmpty()) {
        vk::ui::ShowMessage(QStringLiteral("CTE não localizado no arquivo de DANFES"));
        return false;
    }
    bool ok = false;
    const QString justificativa =
        vk::core::pedeTexto(QStringLiteral("CTE: ") + QString::number(numero) + QStringLiteral("  Série: ") + QString::number(serie),
                            QStringLiteral("Justificativa de cancelamento do CTE \n( minimo 15 digitos )"), QString(), &ok);
    // The length is checked without the outer spaces, so 14 letters and a space are refused. The
    // text is sent as it was typed, with its spaces.
    if (!ok || justificativa.trimmed().size() < 15) {
        vk::ui::ShowMessage(QStringLiteral("Justificativa não informada, ou descrição inferior a 15 digitos"));
        return false;
    }
    // Series 1 and number 1234 give a file named cancel001000001234#, followed by the emitter's
    // CNPJ and .txt, in the -fil folder.
    m_troca.Nome_dos_arquivos(QStringLiteral("cancel"), QStringLiteral("-fil"), numero, serie);
    ArquivoComando a;
    a.linha(QStringLiteral("ChaveCTE"), vk::db::Field::textOf(linha.value(QStringLiteral("CHAVE_CTE"))));
    a.linha(QStringLiteral("nProtocolo"), vk::db::Field::textOf(linha.value(QStringLiteral("NPROTOCOLO"))));
    a.linha(QStringLiteral("Justificativa"), justificativa);
    if (!m_troca.entregaOuAvisa(a)) return false;
    // The word must be the one used to name the request: leRespostaComando puts resp- before it to
    // find the answer.
    const int r = espera(QStringLiteral("cancel"), numero, serie, 400, 250);
    if (r == 0) {
        vk::ui::ShowMessage(QStringLiteral("Arquivo de retorno não localizado"));
        return false;
    }
    // Here the emitter did answer, but with a result that AnalizaResultado does not accept. The
    // DANFECTE row is left as it was.
    if (r != 2) {
        vk::ui::ShowMessage(QStringLiteral("CTE : ") + QString::number(numero) + QStringLiteral("   nao Cancelado : \nResultado = ") +
                            QString::number(m_troca.Resultado()) + QStringLiteral("\nMensagem = ") + m_troca.resposta.mensagem);
        return false;
    }
    // Cancelled at the authority: told as done only once its row says so.
    const vk::Gravacao g = m_troca.gravaNfe([&](TdtmNFE& nfe) {
        nfe.UPDATEFILE(QStringLiteral("DANFECTE"), QStringLiteral("STATUS_CTE = 6, DES_STATUS_CTE = 'CANCELADA', MENSAGEM_4 = :m"),
                       QStringLiteral("NRO_CTE = :n AND SERIE_CTE = :s"),
                       {{QStringLiteral("m"), m_troca.resposta.mensagem.left(400)}, {QStringLiteral("n"), numero},
                        {QStringLiteral("s"), serie}});
    });
    // The authority has already accepted the cancellation at this point. A false result from here
    // tells that the row was not updated, not that the cancellation was refused.
    if (!g) {
        vk::ui::ShowMessage(g.motivo());
        return false;
    }
    vk::ui::ShowMessage(QStringLiteral("CTE : ") + QString::number(numero) + QStringLiteral("   Cancelado com Sucesso: \nMensagem = ") +
                        m_troca.resposta.mensagem);
    return true;
}

// Asks the emitter for the document's situation and shows the answer. Nothing is written to
// DANFECTE, whatever the result.
bool EmissorCte::ConsultarCte(const QString& acao, const QString& cnpj, const QList<int>& documento)
{
    Q_UNUSED(acao);
    if (documento.size() < 2) return false;
    const int numero = documento[0], serie = documento[1];
    if (m_troca.emContingencia(cnpj, QStringLiteral("57"), QStringLiteral("Modo de operação em contingencia nao permitindo consulta...")))
        return false;
    const QVariantMap linha = linhaCte(numero, serie);
    m_troca.Nome_dos_arquivos(QStringLiteral("consulta"), QStringLiteral("-fil"), numero, serie);
    ArquivoComando a;
    a.linha(QStringLiteral("ChaveCTE"), vk::db::Field::textOf(linha.value(QStringLiteral("CHAVE_CTE"))));
    if (!m_troca.entregaOuAvisa(a)) return false;
    const int r = espera(QStringLiteral("consulta"), numero, serie, 400, 250);
    if (r == 0) {
        vk::ui::ShowMessage(QStringLiteral("Arquivo de retorno não localizado"));
        return false;
    }
    vk::ui::ShowMessage(QStringLiteral("CTE : ") + QString::number(numero) + QStringLiteral("  Serie: ") + QString::number(serie) +
                        QStringLiteral("\nResultado = ") + QString::number(m_troca.Resultado()) + QStringLiteral("\nMensagem = ") +
                        m_troca.resposta.mensagem);
    // The message above is shown for accepted and refused results alike; only an accepted one
    // returns true.
    return r == 2;
}

bool EmissorCte::EnviarPrintDanfeCancelada(const QString& chave, int numero, int serie)
{
    if (chave.isEmpty()) return false;
    // Must come before the files are named and the settings row is read, because both depend on
    // the current emitter.
    m_troca.emitente.ajustaPelaChave(m_troca.nfe(), chave);
    m_troca.Nome_dos_arquivos(QStringLiteral("danfe"), QStringLiteral("-fil"), numero, serie);
    const QVariantMap c = m_troca.linhaConfig();
    // The first of the three printer settings that is not blank is used. With all three blank the
    // command is still handed over, with a blank printer.
    QString impressora = vk::db::Field::textOf(c.value(QStringLiteral("PATH_PRINT_1"))).trimmed();
    if (impressora.isEmpty()) impressora = vk::db::Field::textOf(c.value(QStringLiteral("PATH_PRINT_2"))).trimmed();
    if (impressora.isEmpty()) impressora = vk::db::Field::textOf(c.value(QStringLiteral("PATH_PRINT_3"))).trimmed();
    ArquivoComando a;
    a.linha(QStringLiteral("ChaveCTE"), chave);
    a.linha(QStringLiteral("Impressora"), impressora);
    if (!m_troca.entregaOuAvisa(a)) return false;
    // Success means that the emitter's folder received the command. No reply is awaited, so it
    // does not tell that anything was printed.
    vk::ui::ShowMessage(QStringLiteral("Envio concluido com sucesso"));
    return true;
}

bool EmissorCte::ExportXML(const QString& chave, const QString& destinatario, int numero, int serie)
{
    m_troca.emitente.ajustaPelaChave(m_troca.nfe(), chave);
    m_troca.Nome_dos_arquivos(QStringLiteral("email"), QStringLiteral("-fil"), numero, serie);
    ArquivoComando a;
    a.linha(QStringLiteral("qual_evento"), QStringLiteral("emailCte"));
    a.linha(QStringLiteral("ChaveCTE"), chave);
    a.linha(QStringLiteral("destinatario"), destinatario);
    a.linha(QStringLiteral("assunto"), QStringLiteral("Exportacao XML Cte ") + QString::number(numero));
    a.linha(QStringLiteral("anexoProtocolo"), QStringLiteral("sim"));
    if (!m_troca.entregaOuAvisa(a)) return false;
    // Waits a second before each read, for up to 60 seconds, and stops at the first reply,
    // accepted or not.
    for (int i = 0; i < 60; ++i) {
        m_troca.relogio().espera(1000);
        if (m_troca.leRespostaComando(QStringLiteral("email"), numero, serie) != 0) break;
    }
    return false;
}

bool EmissorCte::InutilizacaoCte(const QString& modo, const QString& justificativa, int primeiro, int ultimo, int serie,
                                 int modelo, const QString& ano)
{
    Q_UNUSED(modo);
    TdtmNFE& nfe = m_troca.nfe();
    // The emitter comes from the current row of the settings table. It is set first because
    // linhaConfig searches by its CNPJ and the file name carries it.
    m_troca.AjustaCnpj_do_Emitente(nfe.tblConfigNFE().FieldByName(QStringLiteral("CNPJ_EMI")).AsString(), QStringLiteral("57"));
    const QVariantMap c = m_troca.linhaConfig();
    // For this command the number and series places hold the first and last numbers. A range of 10
    // to 15 gives a name starting with inutiliza10-15#.
    m_troca.Nome_dos_arquivos(QStringLiteral("inutiliza"), QStringLiteral("-fil"), primeiro, ultimo);
    ArquivoComando a;
    a.linha(QStringLiteral("qual_evento"), QStringLiteral("inutilizaCte"));
    a.linha(QStringLiteral("codigouf"), vk::db::Field::textOf(c.value(QStringLiteral("COD_UF_EMI"))).trimmed());
    a.linha(QStringLiteral("ano"), ano);
    a.linha(QStringLiteral("cnpj"), m_troca.emitente.cnpj);
    a.linha(QStringLiteral("modelo"), QString::number(modelo));
    a.linha(QStringLiteral("serie"), QString::number(serie));
    a.linha(QStringLiteral("nCTIni"), QString::number(primeiro));
    a.linha(QStringLiteral("nCTFin"), QString::number(ultimo));
    a.linha(QStringLiteral("Justificativa"), justificativa);
    if (!m_troca.entregaOuAvisa(a)) return false;
    // The reply is searched with the same two numbers as the request. DANFECTE is touched only
    // past this line.
    if (!m_troca.avisaResposta(espera(QStringLiteral("inutiliza"), primeiro, ultimo, 400, 250), true)) return false;
    try {
        const vk::Gravacao g = m_troca.gravaNfe([&](TdtmNFE& nfe) {
            // The whole range is written in one operation with a single commit. For 10 to 12 with
            // only 11 stored, 11 is updated while 10 and 12 are inserted, so every voided number
            // ends with a row of status 7.
            for (int n = primeiro; n <= ultimo; ++n) {
                const QVariantMap p{{QStringLiteral("n"), n}, {QStringLiteral("s"), serie}};
                if (!nfe.primeiraLinha(QStringLiteral("DANFECTE"), QStringLiteral("NRO_CTE = :n AND SERIE_CTE = :s"), p).isEmpty()) {
                    nfe.UPDATEFILE(QStringLiteral("DANFECTE"), QStringLiteral("STATUS_CTE = 7, DES_STATUS_CTE = 'INUTILIZADA'"),
                                   QStringLiteral("NRO_CTE = :n AND SERIE_CTE = :s"), p);
                } else {
                    nfe.INSERTFILE(QStringLiteral("DANFECTE"),
                                   {QStringLiteral("NRO_CTE"), QString::number(n), QStringLiteral("SERIE_CTE"), QString::number(serie),
                                    QStringLiteral("CNPJ_CTE"), m_troca.emitente.cnpj, QStringLiteral("MODELO_CTE"), QString::number(modelo),
                                    QStringLiteral("STATUS_CTE"), QStringLiteral("7"), QStringLiteral("DES_STATUS_CTE"),
                                    QStringLiteral("INUTILIZADA"), QStringLiteral("DATA_ENVIO"),
                                    m_troca.relogio().agora().date().toString(QStringLiteral("MM/dd/yyyy"))});
                }
            }
        });
        if (!g) vk::ui::ShowMessage(g.motivo());
        return g.gravou();
    } catch (const vk::db::DbError& e) {
        // An error thrown while writing is rolled back before the message is shown. The voiding
        // itself was already accepted by then; only its record is missing.
        nfe.dtmNFERollback();
        vk::ui::ShowMessage(QString::fromUtf8(e.what()));
        return false;
    }
}

} // namespace vk::nfe
