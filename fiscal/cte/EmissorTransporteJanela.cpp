// The emitter window's work: the batch stamp, the three lists of the batch, the reply timers,
// the completion and the replies a stopped batch left behind.
#include "EmissorTransporte.h"

#include <base/frmfuncvkq.h>
#include <data/dtmNFE.h>
#include <fiscal/nfe/EmissorNfe.h>
#include <fiscal/nfe/RegistroDocumento.h>
#include <platform/db/MemTable.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>

namespace vk::cte {

namespace {

// Holds the counter above zero for as long as a timer handler runs, and lowers it on every way
// out, early returns included. The handlers test the counter first, so a tick that arrives while
// another is still at work returns at once.
struct Tick {
    explicit Tick(int& n) : m_n(n) { ++m_n; }
    ~Tick() { --m_n; }
    int& m_n;
};

// A closed list counts as empty; Active is tested first so that IsEmpty is asked of an open query
// only.
bool temLinhas(vk::db::Query& q)
{
    return q.Active() && !q.IsEmpty();
}

} // namespace

// Runs the same SQL and parameters again to show rows whose status has changed. A closed list
// stays closed, so a late call after fecha does not bring it back.
void EmissorTransporte::reabre(vk::db::Query& q)
{
    if (!q.Active()) return;
    q.Close();
    q.Open();
}

// The clock is read once, so the day and the second belong to the same instant even around
// midnight. The time is kept in whole seconds: 10:15:30 gives 36930. Day and second together
// identify the batch in DANFECTE.
void EmissorTransporte::tomaCarimbo()
{
    const QDateTime agora = m_relogio.agora();
    diaEnvio = agora.date();
    DataEnvio = diaEnvio.toString(QStringLiteral("MM/dd/yyyy"));
    TimerEnvio = agora.time().msecsSinceStartOfDay() / 1000;
}

// The status condition is joined into the SQL, so callers pass fixed text only. Its brackets
// matter: without them "2 OR 3 AND date" would take the rows with status 2 of every batch.
void EmissorTransporte::abreGrade(vk::db::Query& q, const QString& estados)
{
    q.Close();
    q.setSql(QStringLiteral("SELECT * FROM DANFECTE WHERE (") + estados +
             QStringLiteral(") AND (DATA_ENVIO = :d) AND (TIMER_ENVIO = :t) ORDER BY NRO_CTE"));
    q.setParams({{QStringLiteral("d"), diaEnvio}, {QStringLiteral("t"), TimerEnvio}});
    q.Open();
}

// The stamp comes first because the three lists filter by it, and the timers go on last, when the
// lists they look at are open.
void EmissorTransporte::ativa()
{
    tomaCarimbo();
    painelVisivel = false;
    concluidoVisivel = false;
    timerNota = timerDanfe = timerEmail = timerFecha = false;
    intervaloFecha = 5000;
    EnvioProcessado = false;
    m_nfe.dtmConectBanco(true);
    abreGrade(qryEnviadas, QStringLiteral("STATUS_CTE = 1"));
    abreGrade(qryDanfe, QStringLiteral("STATUS_CTE = 2 OR STATUS_CTE = 3"));
    abreGrade(qryImpressa, QStringLiteral("STATUS_CTE = 4 OR STATUS_CTE = 5"));
    timerNota = timerDanfe = timerEmail = true;
    muda();
}

void EmissorTransporte::reabreGrades()
{
    for (vk::db::Query* q : {&qryEnviadas, &qryDanfe, &qryImpressa}) reabre(*q);
    muda();
}

void EmissorTransporte::fecha()
{
    qryEnviadas.Close();
    qryDanfe.Close();
    qryImpressa.Close();
    timerNota = timerDanfe = timerEmail = timerFecha = false;
    muda();
}

// Walks the shared tblNotas with its own cursor and sets the emitter's CNPJ before each call. The
// callback may read other fields of the current row, as TimerDanfeTimer does, but must not move
// the cursor.
void EmissorTransporte::paraCadaDocumento(const std::function<void(int numero, int serie, int modelo)>& faz)
{
    vk::db::MemTable& notas = m_registro.tblNotas;
    // A tick between a document's close and the next one's load finds no list to walk.
    if (!notas.Active()) return;
    for (notas.First(); !notas.Eof(); notas.Next()) {
        AjustaCnpj_do_Emitente(notas.FieldByName(QStringLiteral("cnpj_emitente")).AsString());
        faz(notas.FieldByName(QStringLiteral("nro_not")).AsString().trimmed().toInt(),
            notas.FieldByName(QStringLiteral("nro_serie_not")).AsInteger(), notas.FieldByName(QStringLiteral("Modelo")).AsInteger());
    }
}

// Polls for the send replies of the batch, then refreshes the lists and asks for the printing of
// what was confirmed. With no sent row waiting it still runs while imprimePendente is set.
void EmissorTransporte::TimerNotaTimer()
{
    if (m_tickEmCurso > 0) return;
    const bool aguarda = temLinhas(qryEnviadas);
    if (!aguarda && !imprimePendente) return;
    const Tick tick(m_tickEmCurso);
    bool algum = false;
    if (aguarda)
        paraCadaDocumento([&](int numero, int serie, int modelo) {
            // Every document is polled, even after one has answered. For a send, Sucesso means
            // that the reply was taken and stored, so a rejection refreshes the lists too.
            const int r = TipoDocumento == QLatin1String("MDFE") ? ColetaRetorno_MDFe(QStringLiteral("Mdfe"), numero, serie, modelo)
                                                                  : ColetaRetorno(QStringLiteral("Cte"), numero, serie, modelo);
            algum = algum || r == Sucesso;
        });
    // A document the batch saw confirmed goes to print with the next reply read, or at once when
    // no ACBrMonitor send waits for its reply (a command would delete it).
    if (!algum && !(imprimePendente && !envioAcbr.ativo)) return;
    if (envioAcbr.ativo) {
        imprimePendente = true;
        return;
    }
    // Cleared before the print commands go out; from here the status read for each document
    // decides whether it is printed.
    imprimePendente = false;
    reabre(qryEnviadas);
    reabre(qryDanfe);
    // Every confirmed document of the batch goes to print.
    paraCadaDocumento([&](int numero, int serie, int modelo) {
        // The status is read again from the table: 2 is confirmed and not yet printed, so a
        // document already at 4 is not sent to the printer twice. A missing row reads as 0 and is
        // passed over.
        const CondicaoCte c = RetornaCondicaoCte(numero, serie, modelo, CodFilial);
        if (linhaDanfe(c).value(QStringLiteral("STATUS_CTE")).toInt() == 2 && comandos.imprime) comandos.imprime(numero, serie, modelo);
    });
    reabre(qryDanfe);
    muda();
}

// Polls for the print replies. A printed document goes to status 4, which moves it from qryDanfe
// to qryImpressa, and its e-mail is asked for; a failed one keeps its status and stays in qryDanfe
// with the error text.
void EmissorTransporte::TimerDanfeTimer()
{
    if (m_tickEmCurso > 0 || !temLinhas(qryDanfe)) return;
    const Tick tick(m_tickEmCurso);
    bool leu = false, falhou = false;
    paraCadaDocumento([&](int numero, int serie, int modelo) {
        const bool mdfe = TipoDocumento == QLatin1String("MDFE");
        const int r = mdfe ? ColetaRetorno_MDFe(QStringLiteral("damdfe"), numero, serie, modelo)
                           : ColetaRetorno(QStringLiteral("Dacte"), numero, serie, modelo);
        const CondicaoCte c = RetornaCondicaoCte(numero, serie, modelo, CodFilial);
        if (r == Sucesso) {
            leu = true;
            // Copied because the PDF poll below resets resposta, and the update that follows needs
            // the print's own texts.
            const RespostaTransporte impressa = resposta;
            if (mdfe) {
                const QString chave = linhaDanfe(c).value(QStringLiteral("CHAVE_CTE")).toString();
                if (comandos.pdfMdfe) comandos.pdfMdfe(chave);
                ColetaRetorno_MDFe(QStringLiteral("damdfePDF"), numero, serie, modelo);
            }
            gravaEstado([&](TdtmNFE& nfe) {
                atualiza(nfe, c, {{QStringLiteral("STATUS_CTE"), 4}, {QStringLiteral("MENSAGEM"), impressa.situacao.left(30)},
                                  {QStringLiteral("MENSAGEM_3"), impressa.mensagem.left(400)},
                                  {QStringLiteral("DES_STATUS_CTE"), QStringLiteral("DANFE IMPRESSO")}});
            });
            // The series is compared whole.
            if (linhaDanfe(c).value(QStringLiteral("STATUS_CTE")).toInt() >= 4 && comandos.email) {
                // Reached once the status read back is 4 or more, so no mail is asked for when the
                // update did not take. The id comes from the row the walk stands on.
                const int id = m_registro.tblNotas.FieldByName(QStringLiteral("nota")).AsInteger();
                comandos.email(numero, serie, modelo, Retorna_Lista_de_Email(id));
            }
        } else if (r == Falha) {
            leu = falhou = true;
            gravaEstado([&](TdtmNFE& nfe) {
                atualiza(nfe, c, {{QStringLiteral("RESULTADO"), resposta.codigo}, {QStringLiteral("MENSAGEM"), resposta.situacao.left(30)},
                                  {QStringLiteral("MENSAGEM_3"), resposta.mensagem.left(400)}});
            });
        }
    });
    if (!leu) return;
    reabre(qryDanfe);
    reabre(qryImpressa);
    if (falhou) alternaPainel(1);
    muda();
}

// Stores the mail replies, which change the messages but not the status, and then decides whether
// the batch is finished. It goes on to that decision even when qryImpressa is empty.
void EmissorTransporte::TimerEmailTimer()
{
    if (m_tickEmCurso > 0) return;
    const Tick tick(m_tickEmCurso);
    if (temLinhas(qryImpressa)) {
        bool algum = false;
        paraCadaDocumento([&](int numero, int serie, int modelo) {
            const int r = TipoDocumento == QLatin1String("MDFE") ? ColetaRetorno_MDFe(QStringLiteral("EmailMdfe"), numero, serie, modelo)
                                                                  : ColetaRetorno(QStringLiteral("EmailCte"), numero, serie, modelo);
            if (r == SemResposta) return;
            algum = algum || r == Sucesso;
            const CondicaoCte c = RetornaCondicaoCte(numero, serie, modelo, CodFilial);
            gravaEstado([&](TdtmNFE& nfe) {
                atualiza(nfe, c, {{QStringLiteral("MENSAGEM"), resposta.situacao.left(30)},
                                  {QStringLiteral("MENSAGEM_4"), resposta.mensagem.left(400)}});
            });
        });
        if (algum) reabre(qryImpressa);
    }
    // Done once nothing of the batch waits for a send or a print reply and no message is shown.
    if (painelVisivel) {
        lblConcluido = QString::fromUtf8("Nota fiscal eletrônica não enviada");
        concluidoVisivel = true;
    } else if (!temLinhas(qryDanfe) && !temLinhas(qryEnviadas)) {
        lblConcluido = QString::fromUtf8("Nota fiscal eletrônica enviada com sucesso");
        concluidoVisivel = true;
        // Printed documents still waiting for a mail reply do not hold the window: only
        // qryEnviadas and qryDanfe are looked at. TimerFechaTimer closes it after this interval.
        intervaloFecha = 4000;
        timerFecha = true;
    }
    muda();
}

void EmissorTransporte::TimerFechaTimer()
{
    if (m_tickEmCurso > 0) return;
    const Tick tick(m_tickEmCurso);
    intervaloFecha = 4000;
    // The timer stays on while a message is shown, so the closing is tried again at the next
    // interval.
    if (painelVisivel) return;
    // Switched off before aoFechar is called, so that this timer does not ask for the closing
    // again.
    timerFecha = false;
    muda();
    if (aoFechar) aoFechar();
}

// A toggle: a call with the panel open hides it and leaves memoerro as it was. On opening,
// memoerro takes the messages of the current row of the chosen list (0 sent, 1 to print, others
// printed).
void EmissorTransporte::alternaPainel(int grade)
{
    painelVisivel = !painelVisivel;
    if (painelVisivel) {
        vk::db::Query& q = grade == 0 ? qryEnviadas : grade == 1 ? qryDanfe : qryImpressa;
        memoerro = vk::nfe::mensagensDaLinha(q, grade >= 1, grade == 2);
    }
    muda();
}

void EmissorTransporte::fechaPainel()
{
    painelVisivel = false;
    muda();
}

// ---- Replies left by a stopped batch ----

void EmissorTransporte::adotaOrfa(const QString& arquivo)
{
    // resp-cte + the document (own emitter: series in 3 and number in 6 digits; others: the
    // number in 9) + "#" + CNPJ + ".txt".
    const QString meio = arquivo.mid(8).section(QLatin1Char('#'), 0, 0);
    // mid(8) has dropped "resp-cte". For "001000123" an own emitter gets series 1 and number 123,
    // while the plain reading of nine digits gives number 1000123 and series 0.
    int numero = meio.left(9).toInt();
    int serie = 0;
    if (EmissorProprio && meio.size() >= 9) {
        serie = meio.left(3).toInt();
        numero = meio.mid(3, 6).toInt();
    }
    // The reply's key tells the series (characters 23 to 25) and the send number (36 to 43).
    int aleatorio = 0;
    // The file is only read here, not deleted: the document joins the list below, and the next
    // TimerNotaTimer collects this same reply in the usual way. If it can't be opened or holds no
    // key of 44 digits, the series from the name stands and the send number is 0.
    QFile f(PastaComunicacao + QStringLiteral("-resp/") + arquivo);
    if (f.open(QIODevice::ReadOnly)) {
        const RespostaTransporte r = lerRespostaSimples(QString::fromLatin1(f.readAll()), Classe::Nenhuma);
        const QString chave = SoNumeros(r.chave);
        if (chave.size() == 44) {
            serie = chave.mid(22, 3).toInt();
            aleatorio = chave.mid(35, 8).toInt();
        }
    }
    const CondicaoCte c = RetornaCondicaoCte(numero, serie, 57, CodFilial);
    const bool existe = !linhaDanfe(c).isEmpty();
    const bool gravou = gravaEstado([&](TdtmNFE& nfe) {
        if (existe) {
            // An existing row is moved into the present batch: with its stamp and status 1,
            // qryEnviadas shows it.
            atualiza(nfe, c, {{QStringLiteral("STATUS_CTE"), 1}, {QStringLiteral("DES_STATUS_CTE"), QStringLiteral("REENVIADA")},
                              {QStringLiteral("DATA_ENVIO"), diaEnvio}, {QStringLiteral("TIMER_ENVIO"), TimerEnvio}});
            return;
        }
        // INSERTFILE takes names and values in turn, all as text, hence DataEnvio here and
        // diaEnvio above. The "0" put before CodFilial makes an empty branch a valid 0.
        nfe.INSERTFILE(QStringLiteral("DANFECTE"),
                       {QStringLiteral("NRO_CTE"), QString::number(numero), QStringLiteral("SERIE_CTE"), QString::number(serie),
                        QStringLiteral("COD_FILIAL"), QString::number((QStringLiteral("0") + CodFilial).toLongLong()),
                        QStringLiteral("MODELO_CTE"), QStringLiteral("57"), QStringLiteral("RESULTADO"), QStringLiteral("0"),
                        QStringLiteral("STATUS_CTE"), QStringLiteral("1"), QStringLiteral("DES_STATUS_CTE"), QStringLiteral("ENVIADA"),
                        QStringLiteral("NRO_ALEAT_ENVIO"), QString::number(aleatorio), QStringLiteral("CNPJ_CTE"), CnpjEmitente,
                        QStringLiteral("DATA_ENVIO"), DataEnvio, QStringLiteral("TIMER_ENVIO"), QString::number(TimerEnvio)});
    });
    // A document whose row was not written stays out of the list, and its reply stays in the
    // folder.
    if (!gravou) return;
    vk::db::MemTable& notas = m_registro.tblNotas;
    notas.Append();
    notas.FieldByName(QStringLiteral("nota")).setValue(numero);
    notas.FieldByName(QStringLiteral("nro_not")).setValue(QString::number(numero));
    notas.FieldByName(QStringLiteral("cnpj_emitente")).setValue(CnpjEmitente);
    notas.FieldByName(QStringLiteral("serie_not")).setValue(QString::number(serie));
    notas.FieldByName(QStringLiteral("nro_serie_not")).setValue(serie);
    notas.FieldByName(QStringLiteral("Modelo")).setValue(57);
    notas.Post();
}

// Works once for each time EnvioProcessado is set, since it clears the flag before looking at the
// folder.
void EmissorTransporte::Verifica_CTE_Penduradas()
{
    if (!EnvioProcessado) return;
    EnvioProcessado = false;
    const QString pasta = PastaComunicacao + QStringLiteral("-resp/");
    for (const QString& arquivo : vk::nfe::EmissorNfe::GetFileList(pasta, QStringLiteral("resp-cte*.txt"), false)) {
        // The CNPJ is the text between "#" and the next ".", as in resp-cte001000123#CNPJ.txt.
        const QString cnpj = arquivo.section(QLatin1Char('#'), 1).section(QLatin1Char('.'), 0, 0);
        // Another company's replies are its own workstation's to read: left where they are.
        if (cnpj == CnpjEmitente && arquivo.left(8).toUpper() == QLatin1String("RESP-CTE")) adotaOrfa(arquivo);
    }
    // Mail replies of this emitter left behind are of no use any more.
    for (const QString& arquivo : vk::nfe::EmissorNfe::GetFileList(pasta, QStringLiteral("resp-emailcte*.txt"), false))
        if (arquivo.section(QLatin1Char('#'), 1).section(QLatin1Char('.'), 0, 0) == CnpjEmitente) QFile::remove(pasta + arquivo);
    reabre(qryEnviadas);
    muda();
}

} // namespace vk::cte
