// The transport documents' replies: each one looked for, copied to the local month folder,
// read, its outcome stored in DANFECTE when it is a send or a consult, and deleted.
#include "EmissorTransporte.h"

#include <data/dtmNFE.h>
#include <fiscal/nfe/TrocaEmissor.h>

#include <QFile>
#include <QFileInfo>

namespace vk::cte {

namespace {

// Expects the type in upper case, as ColetaRetorno passes it. An unknown type gives an empty name,
// which the caller answers with SemResposta before it looks for a file.
QString arquivoDoTipoCte(const QString& t)
{
    if (t == QLatin1String("CTE")) return QStringLiteral("resp-cte");
    if (t == QLatin1String("DACTE")) return QStringLiteral("resp-dacte");
    if (t == QLatin1String("EMAILCTE")) return QStringLiteral("resp-emailcte");
    if (t == QLatin1String("CANCELCTE")) return QStringLiteral("resp-cancelcte");
    if (t == QLatin1String("CONSULTACTE")) return QStringLiteral("resp-consultacte");
    if (t == QLatin1String("INUTILIZACTE")) return QStringLiteral("resp-inutilizacte");
    if (t == QLatin1String("OPENPDFCTE")) return QStringLiteral("resp-PdfCte");
    return {};
}

// Kept apart from the CT-e names, so a type of the other family comes out empty and is not read by
// the wrong collector.
QString arquivoDoTipoMdfe(const QString& t)
{
    if (t == QLatin1String("MDFE")) return QStringLiteral("RESP-MDFE");
    if (t == QLatin1String("DAMDFE")) return QStringLiteral("resp-damdfe");
    if (t == QLatin1String("DAMDFEPDF")) return QStringLiteral("resp-damdfepdf");
    if (t == QLatin1String("EMAILMDFE")) return QStringLiteral("resp-emailMdfe");
    if (t == QLatin1String("CANCELMDFE")) return QStringLiteral("resp-cancelMdfe");
    if (t == QLatin1String("CONSULTAMDFE")) return QStringLiteral("resp-consultaMdfe");
    if (t == QLatin1String("ENCERRAMDFE")) return QStringLiteral("resp-encerraMdfe");
    if (t == QLatin1String("OPENPDFMDFE")) return QStringLiteral("resp-PdfMdfe");
    return {};
}

// ACBrMonitor's print and e-mail replies: each line's text between its first and second ":";
// an "OK" line 100, any other 999 "Rejeicao"; the last line wins.
RespostaTransporte respostaImpressaoAcbr(const SaidaAcbr& s)
{
    RespostaTransporte r;
    // The key is what stands before the line's first ":", and texto is the rest, so section 0 of
    // texto is the message. With no status line the reply keeps its initial values.
    for (const auto& [chave, texto] : s.status) {
        r.mensagem = texto.section(QLatin1Char(':'), 0, 0);
        r.codigo = chave == QLatin1String("OK") ? 100 : 999;
        r.situacao = chave == QLatin1String("OK") ? QString() : QStringLiteral("Rejeicao");
    }
    return r;
}

// An ACBrMonitor reply of a document's section: its code, message and key, or the "ERRO" text.
RespostaTransporte respostaSecaoAcbr(const SaidaAcbr& s, const QString& secao, const QString& chave, bool olhaErro)
{
    RespostaTransporte r;
    // Consults and closings pass olhaErro as false: for them the "ERRO" text is not looked at, and
    // the section's own code and message are taken.
    const QString erro = olhaErro ? s.erro() : QString();
    // Set before the error return, so an error reply carries lot "0" as well.
    r.lote = QStringLiteral("0");
    if (!erro.isEmpty()) {
        r.codigo = 999;
        r.mensagem = erro;
        return r;
    }
    r.codigo = codigoDe(s.valor(secao, QStringLiteral("CStat")));
    r.mensagem = motivoAcbr(s.valor(secao, QStringLiteral("xMotivo")));
    // Sends pass no key name, because theirs is in the "Retorno" section and the caller fills it
    // in.
    if (!chave.isEmpty()) r.chave = s.valor(secao, chave);
    return r;
}

} // namespace

// The reply named last, whole; false when it is not there or still being written.
bool EmissorTransporte::leResposta(QString& texto)
{
    // Reads the path in ArquivoComunicacao, so Nome_dos_arquivos must have named the reply just
    // before. texto is left untouched when the result is false.
    QFile f(ArquivoComunicacao);
    if (!f.exists() || !f.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = f.readAll();
    // Closed here because the collectors delete the file afterwards, and Windows may refuse to
    // delete one that is open.
    f.close();
    // A reply is taken once its last line is written; until then it is read at the next poll.
    if (!respostaCompleta(bytes)) return false;
    texto = vk::nfe::deWindows1252(bytes);
    // The copy is made after the completeness test, so no half-written reply reaches the month
    // folder, and before the caller deletes the original.
    Nome_dos_arquivos(QStringLiteral("Copiar_Retorno"), QString(), 0, 0);
    return true;
}

// Opens the PDF that the reply names. The result is Sucesso even when the PDF can't be found or
// opened: the reply was taken, and the user is told through the panel.
int EmissorTransporte::coletaPdf()
{
    // The path is the text after the first line's second ":".
    QString texto;
    if (!leResposta(texto)) return SemResposta;
    const QString linha = texto.section(QLatin1Char('\n'), 0, 0).trimmed();
    // Taking everything from the third field on keeps the colon of a drive letter: "OK:Criado
    // em:C:/pdf/a.pdf" gives "C:/pdf/a.pdf".
    const QString caminho = linha.section(QLatin1Char(':'), 2).trimmed();
    if (!QFileInfo::exists(caminho) || !abrePdf(caminho)) {
        memoerro = QString::fromUtf8("Arquivo não localizado");
        // Set directly and not through alternaPainel, which would replace this message with those
        // of a list row.
        painelVisivel = true;
        muda();
    }
    QFile::remove(ArquivoComunicacao);
    return Sucesso;
}

// Stores a send's reply and returns Sucesso whatever its code, since the reply was dealt with; the
// outcome shows in STATUS_CTE and the panel. A CT-e is judged by AnalizaResultado, an MDF-e by
// code 100 alone.
int EmissorTransporte::guardaEnvio(const CondicaoCte& c, bool mdfe)
{
    const RespostaTransporte& r = resposta;
    // The texts are cut to 30 and 400 characters before they are stored. STATUS_CTE is not in this
    // map: it is added below for a confirmed or denied document, so a plain rejection asks for no
    // change of status.
    QVariantMap v{{QStringLiteral("RESULTADO"), r.codigo},
                  {QStringLiteral("CHAVE_CTE"), r.chave},
                  {QStringLiteral("MENSAGEM"), r.situacao.left(30)},
                  {QStringLiteral("MENSAGEM_2"), r.mensagem.left(400)},
                  {QStringLiteral("RECIBO"), r.recibo.left(30)},
                  {QStringLiteral("NROLOTE"), r.lote.left(30)},
                  {QStringLiteral("NPROTOCOLO"), r.protocolo.left(30)}};
    const bool sucesso = mdfe ? r.codigo == 100 : AnalizaResultado();
    if (sucesso) {
        v.insert(QStringLiteral("STATUS_CTE"), 2);
        v.insert(QStringLiteral("DES_STATUS_CTE"), QStringLiteral("CONFIRMADA"));
    } else if (!mdfe && r.codigo == 110) {
        // Use denied: cancelled for the tax authority, its state text kept.
        v.insert(QStringLiteral("STATUS_CTE"), 6);
    }
    gravaEstado([&](TdtmNFE& nfe) { atualiza(nfe, c, v); });
    if (!AnalizaResultado()) {
        // Reopened before the panel is shown, since alternaPainel reads its messages from the row
        // in the list and would otherwise show those from before this reply.
        reabre(qryEnviadas);
        alternaPainel(0);
    }
    return Sucesso;
}

// Stores a consult's reply. Unlike guardaEnvio it can report Falha, and a code it does not know
// updates the messages but not the status.
int EmissorTransporte::guardaConsulta(const CondicaoCte& c, bool mdfe)
{
    const RespostaTransporte& r = resposta;
    QVariantMap v{{QStringLiteral("RESULTADO"), r.codigo},
                  {QStringLiteral("MENSAGEM"), r.situacao.left(30)},
                  {QStringLiteral("MENSAGEM_2"), r.mensagem.left(400)},
                  {QStringLiteral("RECIBO"), r.recibo.left(30)},
                  {QStringLiteral("NROLOTE"), r.lote.left(30)}};
    // Key and protocol are written only when the reply brings them, so a consult without them does
    // not blank what the send stored.
    if (!r.chave.isEmpty()) v.insert(QStringLiteral("CHAVE_CTE"), r.chave);
    if (!r.protocolo.isEmpty()) v.insert(QStringLiteral("NPROTOCOLO"), r.protocolo.left(30));
    bool sucesso = mdfe ? (r.codigo == 100 || r.codigo == 101 || r.codigo == 132) : AnalizaResultado();
    // An authorised document goes straight to 5, past the waiting for print (2) and the printed
    // state (4), so TimerNotaTimer does not print it because of a consult.
    if (r.codigo == 100) {
        v.insert(QStringLiteral("STATUS_CTE"), 5);
        v.insert(QStringLiteral("DES_STATUS_CTE"), mdfe ? QStringLiteral("DANFE IMPRESSO") : QStringLiteral("DACTE IMPRESSO"));
    } else if (r.codigo == 101) {
        v.insert(QStringLiteral("STATUS_CTE"), 6);
        v.insert(QStringLiteral("DES_STATUS_CTE"), QStringLiteral("CANCELADA"));
    } else if (mdfe && r.codigo == 132) {
        // Code 132 closes an MDF-e; for a CT-e the same code leaves the status alone.
        v.insert(QStringLiteral("STATUS_CTE"), 8);
        v.insert(QStringLiteral("DES_STATUS_CTE"), QStringLiteral("ENCERRADO"));
    }
    gravaEstado([&](TdtmNFE& nfe) { atualiza(nfe, c, v); });
    return sucesso ? Sucesso : Falha;
}

// A send reply of ACBrMonitor is this document's when it holds the document's section; one that
// holds another document's section is that one's, and an answer naming none (an error) is the
// document's whose send was written last (any document's when no send is known). A reply
// taken clears the send awaited.
bool EmissorTransporte::daquiloQueEnviou(const SaidaAcbr& s, const QString& secao, int numero, int serie, int modelo)
{
    // The sections are looked up by upper-case name, so "Cte12" is sought as "CTE12". Say document
    // 12 was sent last and the reply holds CTE12: asked for 11 the result is false, asked for 12
    // it is true and the wait ends.
    const bool nossa = s.secoes.contains(secao.toUpper());
    bool deOutro = false;
    for (auto it = s.secoes.constBegin(); it != s.secoes.constEnd() && !nossa; ++it)
        deOutro = deOutro || ((it.key().startsWith(QLatin1String("CTE")) || it.key().startsWith(QLatin1String("MDFE"))) &&
                              it.key() != secao.toUpper());
    if (!nossa && deOutro) return false;
    const bool ultimo = envioAcbr.numero == numero && envioAcbr.serie == serie && envioAcbr.modelo == modelo;
    if (!nossa && envioAcbr.ativo && !ultimo) return false;
    // Only the reply of the last send ends the wait. While envioAcbr.ativo stays true,
    // TimerNotaTimer holds the print commands back.
    if (ultimo) envioAcbr.ativo = false;
    return true;
}

// Names the reply for the type, reads it, fills resposta and returns Sucesso, Falha or
// SemResposta. Only sends and consults are written to DANFECTE here; for the other types the
// caller acts on the result and on resposta.
int EmissorTransporte::ColetaRetorno(const QString& tipo, int numero, int serie, int modelo)
{
    const QString t = tipo.toUpper();
    const QString arquivo = arquivoDoTipoCte(t);
    if (arquivo.isEmpty()) return SemResposta;
    const bool inutiliza = t == QLatin1String("INUTILIZACTE");
    // The voiding's reply names its range: first and last number.
    Nome_dos_arquivos(arquivo, QStringLiteral("-resp"), serie, numero);
    // Goes before leResposta because coletaPdf reads and deletes the reply itself.
    if (t == QLatin1String("OPENPDFCTE")) return coletaPdf();
    QString texto;
    if (!leResposta(texto)) return SemResposta;
    // Reset only once a reply is in hand, so a poll that finds nothing leaves the previous answer
    // in place.
    resposta = RespostaTransporte();
    // The voiding's reply is read in the simple layout even when the emitter uses ACBrMonitor's.
    const bool acbr = layoutAcbr() && !inutiliza;
    const CondicaoCte c = RetornaCondicaoCte(numero, serie, modelo, CodFilial);
    int r = Falha;
    if (t == QLatin1String("CTE")) {
        if (acbr) {
            const SaidaAcbr s = lerSaidaAcbr(texto);
            const QString secao = QStringLiteral("Cte") + QString::number(numero);
            // Returning here leaves the file in the folder, so the document it belongs to can
            // still collect it.
            if (!daquiloQueEnviou(s, secao, numero, serie, modelo)) return SemResposta;
            resposta = respostaSecaoAcbr(s, secao, QString(), true);
            if (s.erro().isEmpty()) {
                // Receipt and key come from "Retorno", but the protocol from the document's own
                // section. With an "ERRO" text none of the three is read and the code stays 999.
                resposta.recibo = s.valor(QStringLiteral("Retorno"), QStringLiteral("nRec"));
                resposta.chave = s.valor(QStringLiteral("Retorno"), QStringLiteral("ChaveDFe"));
                resposta.protocolo = s.valor(secao, QStringLiteral("nProt"));
            }
        } else {
            resposta = lerRespostaSimples(texto, Classe::Envio);
        }
        r = guardaEnvio(c, false);
    } else if (t == QLatin1String("DACTE") || t == QLatin1String("EMAILCTE")) {
        resposta = acbr ? respostaImpressaoAcbr(lerSaidaAcbr(texto))
                        : lerRespostaSimples(texto, t == QLatin1String("DACTE") ? Classe::Impressao : Classe::Nenhuma);
        // Nothing is stored here: TimerDanfeTimer and TimerEmailTimer write these outcomes with
        // their own status and message columns.
        r = AnalizaResultado() ? Sucesso : Falha;
    } else if (t == QLatin1String("CANCELCTE")) {
        resposta = acbr ? respostaSecaoAcbr(lerSaidaAcbr(texto), QStringLiteral("Cancelamento"), QStringLiteral("ChCTe"), true)
                        : lerRespostaSimples(texto, Classe::Nenhuma);
        // Either code, 101 or 135, counts as a cancellation done.
        r = resposta.codigo == 101 || resposta.codigo == 135 ? Sucesso : Falha;
    } else if (t == QLatin1String("CONSULTACTE")) {
        resposta = acbr ? respostaSecaoAcbr(lerSaidaAcbr(texto), QStringLiteral("Consulta"), QStringLiteral("ChCTe"), false)
                        : lerRespostaSimples(texto, Classe::Impressao);
        r = guardaConsulta(c, false);
    } else if (inutiliza) {
        resposta = lerRespostaSimples(texto, Classe::Nenhuma);
        r = AnalizaResultado() ? Sucesso : Falha;
    }
    // Deleted last, after the outcome has been handed to DANFECTE. A type that gets this far is
    // deleted on Falha too, so the same refusal is not read again at the next poll.
    QFile::remove(ArquivoComunicacao);
    return r;
}

// The MDF-e counterpart of ColetaRetorno, which reads ACBrMonitor's layout whatever the emitter's
// setting.
int EmissorTransporte::ColetaRetorno_MDFe(const QString& tipo, int numero, int serie, int modelo)
{
    const QString t = tipo.toUpper();
    // Cleared before the file is looked for, so here even SemResposta empties the previous answer.
    // A caller that still needs it must copy it first, as TimerDanfeTimer does.
    resposta = RespostaTransporte();
    const QString arquivo = arquivoDoTipoMdfe(t);
    if (arquivo.isEmpty()) return SemResposta;
    Nome_dos_arquivos(arquivo, QStringLiteral("-resp"), serie, numero);
    if (t == QLatin1String("OPENPDFMDFE")) return coletaPdf();
    QString texto;
    if (!leResposta(texto)) return SemResposta;
    const SaidaAcbr s = lerSaidaAcbr(texto);
    const CondicaoCte c = RetornaCondicaoCte(numero, serie, modelo, CodFilial);
    int r = Falha;
    if (t == QLatin1String("MDFE")) {
        const QString secao = QStringLiteral("MDFe") + QString::number(numero);
        if (!daquiloQueEnviou(s, secao, numero, serie, modelo)) return SemResposta;
        resposta = respostaSecaoAcbr(s, secao, QString(), true);
        if (s.erro().isEmpty()) {
            resposta.recibo = s.valor(QStringLiteral("Retorno"), QStringLiteral("nRec"));
            resposta.chave = s.valor(QStringLiteral("Retorno"), QStringLiteral("ChaveDFe"));
            // For an MDF-e the protocol is in "Retorno" under "Protocolo", not in the document's
            // section as for a CT-e.
            resposta.protocolo = s.valor(QStringLiteral("Retorno"), QStringLiteral("Protocolo"));
        }
        // respostaSecaoAcbr leaves the situation blank on this path, and guardaEnvio stores it as
        // MENSAGEM, so it is derived from the code.
        resposta.situacao = resposta.codigo == 100 ? QStringLiteral("Autorizado") : QStringLiteral("Rejeicao");
        r = guardaEnvio(c, true);
    } else if (t == QLatin1String("DAMDFE") || t == QLatin1String("EMAILMDFE")) {
        resposta = respostaImpressaoAcbr(s);
        r = AnalizaResultado() ? Sucesso : Falha;
    } else if (t == QLatin1String("DAMDFEPDF")) {
        for (const auto& [chave, linha] : s.status) {
            // Only an "OK" line that tells of a created file counts; the others are passed over,
            // and the last match wins.
            if (!linha.contains(QLatin1String("Criado em"), Qt::CaseInsensitive) || chave != QLatin1String("OK")) continue;
            resposta.codigo = 100;
            resposta.situacao.clear();
            resposta.mensagem = (chave + QLatin1Char(':') + linha).section(QLatin1Char(':'), 2, 2);
        }
        // The reply counts as taken even when no line matched.
        r = Sucesso;
    } else if (t == QLatin1String("CANCELMDFE")) {
        resposta = respostaSecaoAcbr(s, QStringLiteral("Cancelamento"), QStringLiteral("ChMDFe"), true);
        // Only 135 is a cancellation done here; 101, taken for a CT-e, is not.
        r = resposta.codigo == 135 ? Sucesso : Falha;
    } else if (t == QLatin1String("CONSULTAMDFE")) {
        resposta = respostaSecaoAcbr(s, QStringLiteral("Consulta"), QStringLiteral("ChaveDFe"), false);
        r = guardaConsulta(c, true);
    } else if (t == QLatin1String("ENCERRAMDFE")) {
        resposta = respostaSecaoAcbr(s, QStringLiteral("Encerramento"), QString(), false);
        // The closing's result is only returned; status 8 is written by guardaConsulta when a
        // consult answers 132.
        r = resposta.codigo == 135 ? Sucesso : Falha;
    }
    QFile::remove(ArquivoComunicacao);
    return r;
}

} // namespace vk::cte
