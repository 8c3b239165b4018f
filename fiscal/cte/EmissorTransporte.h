#pragma once
// The transport documents' emitter (CT-e, model 57, and MDF-e, model 58) without its window:
// the selected emitter, the names of the exchanged files in both layouts, the staging tables,
// the reading of the replies into DANFECTE and the timers that poll them. `TfrmCTE_2G` is a thin
// view over one of these; tests drive it directly, with a clock of their own.
//
// Files: the local copies live under <program>/CTE/<Mmm><yyyy>/ (fixed when the engine is made,
// so a run across a month's end keeps its folder); the emitter's are in the communication folder
// of the selected emitter (CONFIGNFE.PATH_COMUNICACAO_CTE). The own emitter and the outside
// fiscal system read plain files in "-fil" and answer in "-resp"; ACBrMonitor (every MDF-e, and
// the CT-e when the settings choose it) reads "<kind>/-fil/*.ini" and answers in "sai.txt".
// A file reaches the emitter whole: copied under a temporary name, then renamed.
//
// DANFECTE keeps one row per document sent: number, series, branch (the CNPJ's characters 9 to
// 14) and model name it; its state moves 1 sent, 2 confirmed, 3 sent to print, 4 printed,
// 5 printed and mailed, 6 cancelled, 7 voided, 8 closed (MDF-e).
#include "RespostasTransporte.h"

#include <data/Gravacao.h>
#include <fiscal/nfe/RelogioNfe.h>
#include <platform/db/Query.h>

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

class Operacao;
class TdtmNFE;

namespace vk::nfe {
class RegistroDocumento;
}

namespace vk::cte {

struct SaidaAcbr;

// A document's DANFECTE row: number, series, branch and model, bound.
struct CondicaoCte {
    int numero = 0;
    int serie = 0;
    QString filial = QStringLiteral("0");
    int modelo = 57;
    QString where() const;
    QVariantMap params() const;
};

// The outcome of one reply read: none there yet, read and not a success, read and a success.
enum Coleta { SemResposta = 0, Falha = 1, Sucesso = 2 };

class EmissorTransporte {
public:
    // `pastaPrograma` is where the local tree goes (empty: the installation's data folder).
    EmissorTransporte(TdtmNFE& nfe, vk::nfe::RegistroDocumento& registro,
                      vk::nfe::RelogioNfe& relogio = vk::nfe::relogioReal(), const QString& pastaPrograma = QString());
    ~EmissorTransporte();
    EmissorTransporte(const EmissorTransporte&) = delete;
    EmissorTransporte& operator=(const EmissorTransporte&) = delete;

    TdtmNFE& nfe() { return m_nfe; }
    vk::nfe::RegistroDocumento& registro() { return m_registro; }
    vk::nfe::RelogioNfe& relogio() { return m_relogio; }

    // ---- The emitter and its files ----
    QString PastaMes;         // "Mar2024": the month the engine was made
    QString PastaLocal;       // <program>/CTE/<PastaMes>/
    QString PastaComunicacao; // of the selected emitter, with a trailing separator
    QString CnpjEmitente;     // its CNPJ digits
    QString CodFilial = QStringLiteral("0");
    QString TipoEmissor;      // "VKQ" (own emitter), "ALFASIG" or "ACBR"
    bool EmissorProprio = false;
    QString TipoDocumento = QStringLiteral("CTE"); // "CTE" or "MDFE"
    CondicaoCte CondicaoAtual;
    QString ArquivoLocal, ArquivoComunicacao, ArquivoIni, ArquivoSaida;
    QString erroEntrega; // why the last hand-over failed

    // The emitter kind of the settings (an unknown value leaves it as it was).
    void Ativa_Modelo_Exportacao();
    // Selects the emitter of a CNPJ (masked or bare); empty or zero keeps the current settings
    // row; a CNPJ of no row leaves the previous emitter with branch "0".
    void AjustaCnpj_do_Emitente(const QString& cnpj);
    CondicaoCte RetornaCondicaoCte(int numero, int serie, int modelo, const QString& filial) const;
    // Names the files of `nome` ("cte", "resp-cte", "inutilizacte" with the range in serie and
    // numero...) in `sufixo` ("-fil", "-resp"); "Copiar" hands the local file over, "Copiar_Retorno"
    // copies the reply to its local path. False only when that copy failed.
    bool Nome_dos_arquivos(const QString& nome, const QString& sufixo, qint64 serie, qint64 numero);
    // Writes the local file named last and hands it over; false (with erroEntrega) when either failed.
    bool entrega(const QByteArray& conteudo);
    // Whether the ACBrMonitor layout names this document kind's files.
    bool layoutAcbr() const;

    // ---- Replies ----
    RespostaTransporte resposta; // of the last reply read
    int CodigoRetorno() const { return resposta.codigo; }
    bool AnalizaResultado() const { return codigoSucesso(resposta.codigo); }
    int ColetaRetorno(const QString& tipo, int numero, int serie, int modelo);
    int ColetaRetorno_MDFe(const QString& tipo, int numero, int serie, int modelo);
    // Opens a PDF with the desktop (tests replace it); false when it could not.
    std::function<bool(const QString&)> abrePdf;

    // ---- Staging and states ----
    // Removes a document's five staging tables in one operation; id 0 looks the id up by number,
    // series, model and (when given) CNPJ. False when nothing was found or the write failed.
    bool ResetBancoDeDados(int numero, int serie, int id, int modelo, const QString& cnpj);
    // One staging row (pairs of column and value; empty ones left out), or "COMMIT": the rows
    // inserted since the last commit are kept together. Only the five staging tables are taken.
    vk::Gravacao INSERTCTE(const QString& tabela, const QStringList& pares);
    int IdNovoCte();
    // The record's current document is confirmed (state above 1).
    bool CteValido();
    // A DANFECTE column of the document (number, series, model); "0" without a row.
    QString Numero_do_Status(const QString& cnpj, const QString& coluna, QString& valor, const QList<int>& documento);
    // The document's addresses, one per line: CTE's EMAIL_1/EMAIL_2, then every party's EMAIL.
    QString Retorna_Lista_de_Email(int idCte);
    // "AAAA-MM-DD..." as "DD/MM/AAAA" (with "HORA" also " HH:MM").
    static QString ajusta_data_acbr(const QString& data, const QString& tipo);

    // ---- The window's work ----
    // The batch stamp and its three lists (the send of the record itself comes with the commands).
    void ativa();
    void tomaCarimbo();
    void TimerNotaTimer();
    void TimerDanfeTimer();
    void TimerEmailTimer();
    void TimerFechaTimer();
    void fecha();
    void reabreGrades(); // the three lists, after the batch was sent
    void alternaPainel(int grade); // 0 sent, 1 printing, 2 printed: a grid's double click
    void fechaPainel();
    void Verifica_CTE_Penduradas();
    bool EnvioProcessado = false;

    QString DataEnvio; // "MM/DD/AAAA"
    QDate diaEnvio;
    int TimerEnvio = 0; // seconds since midnight of the batch
    int NumeroAleatorio = 0;

    vk::db::Query qryEnviadas, qryDanfe, qryImpressa;
    bool timerNota = false, timerDanfe = false, timerEmail = false, timerFecha = false;
    int intervaloFecha = 5000;
    bool painelVisivel = false;
    QString memoerro;
    bool concluidoVisivel = false;
    QString lblConcluido;
    std::function<void()> aoMudar;
    std::function<void()> aoFechar;

    // ACBrMonitor answers every command in one file: the document whose send was written last
    // (its reply not read yet), and whether a document confirmed meanwhile still waits for the
    // print that the next reply read would have started.
    struct EnvioAcbr {
        bool ativo = false;
        int numero = 0, serie = 0, modelo = 0;
    } envioAcbr;
    bool imprimePendente = false;

    // The commands a confirmed or printed document asks of the emitter. They are written by the
    // command layer; unset, nothing is asked.
    struct Comandos {
        std::function<void(int numero, int serie, int modelo)> imprime;
        std::function<void(int numero, int serie, int modelo, const QString& enderecos)> email;
        std::function<void(const QString& chave)> pdfMdfe;
    } comandos;

    // A state write of the fiscal database as one operation; a failure goes to the message panel
    // and answers false.
    bool gravaEstado(const std::function<void(TdtmNFE&)>& escreve);
    // Updates the document's row (condition given) with the columns and their values, bound.
    void atualiza(TdtmNFE& nfe, const CondicaoCte& c, const QVariantMap& colunas);
    QVariantMap linhaDanfe(const CondicaoCte& c);

private:
    bool leResposta(QString& texto);
    int coletaPdf();
    int guardaEnvio(const CondicaoCte& c, bool mdfe);
    bool daquiloQueEnviou(const SaidaAcbr& s, const QString& secao, int numero, int serie, int modelo);
    int guardaConsulta(const CondicaoCte& c, bool mdfe);
    void paraCadaDocumento(const std::function<void(int numero, int serie, int modelo)>& faz);
    void abreGrade(vk::db::Query& q, const QString& estados);
    static void reabre(vk::db::Query& q);
    void muda();
    void adotaOrfa(const QString& arquivo);

    TdtmNFE& m_nfe;
    vk::nfe::RegistroDocumento& m_registro;
    vk::nfe::RelogioNfe& m_relogio;
    std::unique_ptr<Operacao> m_encenacao; // the staging rows not yet committed
    int m_tickEmCurso = 0;
};

} // namespace vk::cte
