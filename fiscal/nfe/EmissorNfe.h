#pragma once
// The emitter window's work without the window: every NF-e, NFC-e and NFS-e command that
// reaches the outside emitter, the send of the document record, the reading of the replies
// into DANFENFE and the timers that poll them. `TfrmNFE_2G` is a thin view over one of these;
// tests drive it directly, with a clock of their own for the waits.
//
// Files: the document or command is written first to the local month folder
// (<program>/NFE/<Mmm><yyyy>/-Fil), then handed over to the communication folder's "-fil"
// under a temporary name ending in "x" and renamed, so the emitter never takes half a file.
// A hand-over that fails is told to the user and the document is not recorded as sent.
#include "EmitenteNfe.h"
#include "RelogioNfe.h"
#include "TrocaEmissor.h"

#include <data/Gravacao.h>
#include <platform/db/Query.h>

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>

class TdtmNFE;
class TabelasIbge;

namespace vk::nfe {

class RegistroDocumento;

// The message panel's text of a list's current row: the send, print and e-mail messages under
// their titles (in lower case after the first list), the e-mail address before the last.
QString mensagensDaLinha(vk::db::Query& q, bool minusculas, bool comEmail);

class EmissorNfe {
public:
    EmissorNfe(TdtmNFE& nfe, RegistroDocumento& registro, RelogioNfe& relogio = relogioReal(),
               TabelasIbge* ibge = nullptr);
    ~EmissorNfe();
    EmissorNfe(const EmissorNfe&) = delete;
    EmissorNfe& operator=(const EmissorNfe&) = delete;

    TdtmNFE& nfe() { return m_nfe; }
    RegistroDocumento& registro() { return m_registro; }
    RelogioNfe& relogio() { return m_relogio; }

    // ---- The current emitter, the files and the replies ----
    EmitenteNfe emitente;
    QString TipoEmissor;     // CONFIGNFE.TIPO_EMISSOR of the current row at creation, upper case
    QString pastaLocalMes;   // <program>/NFE/<Mmm><yyyy>/, fixed for the run
    QString arquivoAlvo;     // in the communication folder
    QString arquivoAlternativo;
    QString arquivoLocal;    // the local copy
    RespostaEmissor resposta;
    int Resultado() const { return resposta.resultado; }
    int TentativasBanco = 0; // failed connections to the emitter's database in this run
    QString erroEntrega;     // why the last hand-over failed

    void AjustaCnpj_do_Emitente(const QString& cnpj, const QString& modelo);
    // The settings row (CONFIGNFE) of the current emitter.
    QVariantMap linhaConfig();
    // Names the three paths of a kind ("nota", "resp-nota", "inutiliza" with numero-serie as the
    // range...) in "-fil" or "-resp"; the action "Copiar" hands the local file over, "Copiar_Retorno"
    // copies the reply to its local path, "Deletar" deletes the target, "Contingencia" names
    // "contingencia.txt". Answers false only when the action failed.
    bool Nome_dos_arquivos(const QString& tipo, const QString& subpasta, qint64 numero, qint64 serie,
                           const QString& acao = QString());
    bool Nome_dos_arquivos_nfse(const QString& tipo, const QString& subpasta, qint64 numero, const QString& sufixo,
                                const QString& acao = QString());
    // Writes the local file only.
    bool gravaLocal(const QByteArray& conteudo);
    // Writes the local file and hands it over; false (with erroEntrega) when either failed.
    bool entrega(const QByteArray& conteudo);
    bool entrega(const ArquivoComando& arquivo) { return entrega(arquivo.bytes()); }
    // Shows the hand-over failure of a command and answers false.
    bool entregaOuAvisa(const ArquivoComando& arquivo);
    // Reads the reply of one document for one kind: 0 none (or not complete yet), 2 a document
    // reply read or another command succeeded, 1 another command's reply without success.
    int ColetaRetorno(const QString& tipo, const QString& email, int modelo, int serie, int numero,
                      const QString& emailTransp);
    // The reply of a command kind ("resp-" + kind) read without touching DANFENFE (the transport
    // documents' commands): 0 none yet, 2 success, 1 otherwise; the reply file is deleted.
    int leRespostaComando(const QString& tipo, qint64 numero, qint64 serie);
    bool AnalizaResultado() const { return resultadoSucesso(resposta.resultado); }
    // Queues the document in the emitter's database; false: hand it over by folder.
    bool Enviar_por_BD(const QString& arquivo, const QString& modelo, int numero, int serie);
    // Connects the emitter's database when set and not given up (three failed attempts).
    bool conectaBancoEmissor();

    // ---- Document commands ----
    bool CancelarNFE(const QString& modo, const QString& cnpj, const QString& justificativa, const QList<int>& documentos,
                     int modelo);
    // Writes and hands over the cancel file of the row in `linhaDanfe`; false when not handed over.
    bool EnviarCancelamento(const QString& chave, const QString& protocolo, const QString& justificativa);
    bool ConsultarNFE(const QString& modo, const QString& cnpj, const QList<int>& documentos, int modelo);
    bool EnviarConsulta(const QString& chave, int numero, const QString& serie, int modelo);
    QString Numero_do_Status(const QString& cnpj, const QString& coluna, QString& valor, int modelo,
                             const QList<int>& documentos);
    bool EnviarPrintDanfe(const QString& chave);
    bool EnviarPrintCCe(const QString& chave, int numero, int serie);
    bool EnviarPrintDanfeCancelada(const QString& chave, const QString& numero, const QString& serie);
    void EnviarEmail(const QString& chave, const QString& destinatario, const QString& outros, const QString& transp);
    void ExportXML(const QString& chaves, const QString& pasta, int numero, int serie, bool anexaXml, bool anexaProtocolo);
    bool StatusNfce(int numero, int serie);
    void Enviar_restart_txt();
    // Shows the outcome of a wait: 2 "Mensagem = " and the message (in the warning dialog with
    // `atencao`), 1 the code and the message, 0 "Arquivo de retorno não localizado"; true on 2.
    bool avisaResposta(int r, bool atencao = false);
    // Selects the emitter of the CNPJ and model; true, after the message, when it is in
    // contingency (CONFIGNFE.CONTINGENCIA 2).
    bool emContingencia(const QString& cnpj, const QString& modelo, const QString& mensagem);
    // The Impressora lines of a print command by NRO_COPIAS1.
    QStringList linhasImpressora(bool cartaCorrecao);
    int NroCopias = 1;
    QVariantMap linhaDanfe; // the DANFENFE row a command works on
    // Shows the printer list (the view sets it; unset, the list stands as it is).
    std::function<void()> mostraListaImpressoras;
    bool opcaoEmail = true;     // the recipient addresses are written and stored by EnviarEmail
    bool opcaoTributos = false; // the approximate-tax text in the items
    QString SeparadorDecimal = QStringLiteral(".");

    // ---- Sending the record ----
    void NotaEletronica();
    bool ValidarNotas();
    void ProcessaNotas_para_Enviar();
    bool EnviarNotaEletronica(bool nova);
    int NotaEletronica_NFC_E();
    // Whether the current emitter can take a document: its settings row, and its database or its
    // communication folder (with "-fil") in place. When not, one message names the document
    // kind and where it is set up ("NFC-e"), and nothing is written.
    bool emissorConfigurado(const QString& documento);
    int EnviarNotaEletronica_NFC_E(bool nova);
    int nroAleatorio = 0;   // random code of the document in hand
    QString dataEnvio;      // the send stamp: "MM/DD/AAAA"
    QDate diaEnvio;         //  (as a date)
    int timerEnvio = 0;     //  and the seconds since midnight
    // The document text writer of this emitter; unset, the program's (escritorTextoDocumento()).
    EscritorTextoDocumento escritorDocumento;
    void tomaCarimbo();

    // ---- The window's work ----
    // FormActivate: the stamp, the send, the lists and the three polling timers.
    void ativa();
    void TimerNotaTimer();
    void TimerDanfeTimer();
    void TimerEmailTimer();
    void TimerFechaTimer();
    // FormClose: false when the user keeps the window open.
    bool podeFechar();
    void fecha();
    void abreListas();
    void alternaPainel(int grade); // 0 sent, 1 printing, 2 printed: the double-click of a grid
    bool NFEValida(int numero, int serie, int modelo);
    void Contigencia(const QString& modo, const QString& formInicial, const QString& formFinal,
                     const QString& justificativa);
    bool InutilizacaoNFE(const QString& acao, const QString& justificativa, int modelo, const QString& ano, int serie,
                         int ultimo, int primeiro);
    bool EnviarInutilizacaoNFE(int primeiro, int ultimo, const QString& justificativa, int modelo, const QString& ano,
                               int serie);
    void Verifica_Notas_Penduradas();
    static QStringList GetFileList(const QString& pasta, const QString& mascara, bool caminhoCompleto);
    // The NF-e XML reader into the record (XmlNfeErro when refused).
    void XML_LerArquivo(const QString& caminho);

    vk::db::Query qryEnviadas, qryDanfe, qryImpressa, qryConcluidas;
    bool timerNota = false, timerDanfe = false, timerEmail = false, timerFecha = false;
    int intervaloFecha = 5000;
    bool painelVisivel = false;
    bool painelCheio = false;  // the validation's panel fills the window
    QString memoerro;
    bool concluidoVisivel = false;
    QString lblConcluido;
    int naoGerados = 0; // documents of the run whose file was not generated nor handed over
    bool verificaPenduradas = false;
    // The view's hooks: the lists changed, the state shown changed, the window must close.
    std::function<void()> aoMudar;
    std::function<void()> aoFechar;

    // ---- Correction letters and the recipient's manifest ----
    bool CartaCorrecaoNFE(const QString& modo, const QString& chave, int id, int serie, int numero);
    bool cartaSemResposta = false; // the last letter's wait ended without any reply
    bool Manifesto_destinatario(const QString& modo, const QString& chave, const QString& justificativa,
                                const QString& evento);
    // The next id of CARTA_CORRECAO or EVENTOS_NFE, taken while this transaction holds the
    // fiscal database's GERADOR row, so two workstations never take the same one.
    int proximoId(const QString& tabela, const QString& coluna);

    // A state write of the fiscal database, as one operation (part of the caller's when one is
    // open). A failure is not done: its reason goes to the error panel the window shows and the
    // answer is false.
    bool gravaEstado(const std::function<void(TdtmNFE&)>& escreve);
    // The operation alone: the caller hands its answer on.
    vk::Gravacao gravaNfe(const std::function<void(TdtmNFE&)>& escreve);
    // The same on the emitter program's database.
    bool gravaEmissor(const std::function<void(TdtmNFE&)>& escreve);

private:
    // A state write's answer: a failure goes to the error panel, answered false.
    bool estadoGravado(const vk::Gravacao& g);
    QString leArquivoResposta(bool documento, bool comStatus);
    // Paths by value: the waits inside let events run, which may name other files.
    bool passaAoEmissor(QString local, QString alvo);
    bool copiaResposta(QString origem, QString local);
    void muda();
    int esperaResposta(const QString& tipo, int modelo, int serie, int numero, int rodadas, int ms);
    bool gravaDocumentoEnviado(bool nova, int numero, const QString& serie, int modelo);
    QVariantMap linhaDoDocumento(int numero, int modelo, const QString& serie);
    void preparaDocumento(int modeloPadrao);
    TabelasIbge& ibge();
    bool atualizaDocumentoDaResposta(int numero, int modelo, const QString& serie, const QString& email,
                                     const QString& emailTransp);
    bool atualizaConsulta(int numero, int modelo, const QString& serie);
    bool leituraDoBanco(int numero, int serie, int modelo, QString& texto);
    bool textoDoDocumento(int modelo, bool exporta, QByteArray& bytes, QString& erro);
    void posicionaDocumento(int nota);
    void abreGrade(vk::db::Query& q, const QString& condicao, const QString& campos = QStringLiteral("*"));
    bool carimbaLinha(int numero, const QString& serie, int modelo);
    // Each document of the record, its emitter selected.
    void paraCadaDocumento(const std::function<void(int numero, int serie, int modelo)>& faz);
    std::pair<bool, bool> leRespostasDosDocumentos(const QString& tipo, const QString& tipoNfse, const QString& setSucesso,
                                                   const QString& setFalha, bool resultadoNaFalha);
    int codigoAleatorioAdotado(const QString& resposta, int numero, int serie);

    TdtmNFE& m_nfe;
    RegistroDocumento& m_registro;
    RelogioNfe& m_relogio;
    TabelasIbge* m_ibge;
    std::unique_ptr<TabelasIbge> m_ibgeProprio;
    QHash<int, QString> m_mensagemTributos; // by document number: the tax message of its send
    QHash<QString, qint64> m_tamanhoIncompleto; // a reply seen incomplete, by path: its size
    // A tick runs to its end before the next: the waits inside a tick let the window's timers
    // fire, and those ticks are skipped.
    int m_tickEmCurso = 0;
    struct Tick {
        explicit Tick(int& n) : m_n(n) { ++m_n; }
        ~Tick() { --m_n; }
        int& m_n;
    };
};

// What stopped programs of this workstation left in the exchange folders of every emitter of
// the settings (each folder and its "-fil"), removed (limpaEntregasParadas). Run when the counter
// opens. Answers how many.
int limpaEntregasDoEmissor(TdtmNFE& nfe);

} // namespace vk::nfe
