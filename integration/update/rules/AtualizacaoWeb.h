#pragma once
// The automatic update: during office hours the program polls its maker's catalogue (a remote
// MySQL database), copies the jobs addressed to this company into CONFIG_GERAL as job rows, runs
// them and reports each outcome back (and a support ticket for each success).
//
// Downloaded work runs only when signed: a job's markup ends with a line "<assinatura>" and the
// base64 Ed25519 signature over textoAssinado(); the public key is `[atualizacao] chave_publica`
// of vorlen.conf beside the program, never a database value. Without a key nothing is copied
// and nothing runs. A job that fails the check is neither stored nor run (checked again before
// it runs) and is reported "ASSINATURA-INVALIDA".
//
// Job rows (CONFIG_GERAL): CAMPO_DATE 01/01/1900, CAMPO_REF the job key cut to 20, CAMPO_INTEGER
// the job's Id (always matched with the key), CAMPO_VALOR "PENDENTE", "MENSAGEM" or the last
// outcome, MEMO_CONTRATO the signed text and its signature (a message: its text alone). The
// schema-upgrade request is the row 01/01/1900 "ATUALIZA_WEB" / "CREATE_FILE_PENDENTE".
//
// Program files ("<copiaexe>"): each downloaded signed into `download/<folder>/` (its ".sig"
// kept beside it) and staged; the job's 02/02/1900 "PENDENTE_EXE" row keeps the staged list, one
// line per file "<modification time, seconds since 1970 UTC>=<SHA-256 hex>=<name>=<staged file>"
// (relative to the program folder), for an archive item followed by "=<archive>=<entry>" (the
// signed file and the entry it gives). Asked "Pergunta": yes, every staged file is
// checked against its signature again, then trocaProgramas() puts them in place and the new
// program starts while this one closes down; no, a 03/03/1900 "TROCA_EXE_PENDENTE" row with the
// same list asks again at each poll. A replacement that fails leaves everything as it was and
// the job pending. The next poll confirms the placed files (time and digest): "OK-EXE-ATUALIZADO";
// a mismatch deletes the job's rows, so it is copied and repeated.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct Contexto;
class TConexaoLojasRede;

namespace vk::rede {
struct ContaRede;
}

namespace vk::atualizacao {

// Weekdays but the listed holidays, 08:30-11:30 and 14:00-17:30 (the ends excluded).
bool eDia_que_pode_coletar_atualizacao(const QDateTime& agora);

// "I=<Id>V=<versao_at>-<release_at>", cut to the 20 characters of CAMPO_REF.
QString chaveJob(int id, const QString& versao, const QString& release);
// Some line of the recipients, lower-cased, is "todos", or its digits are the CNPJ's.
bool destinadoA(const QString& memoQuem, const QString& cnpjDigitos);

// One catalogue job as read.
struct Job {
    int id = 0;
    QDate data;
    QString descricao;
    QString markup; // as published, its signature line included
    QString quem;
    int canal = 0;
    QString versao;
    QString release;
};

// What the publisher signs (UTF-8): "vorlen-atualizacao", the Id, versao_at, release_at,
// at_ativa, the base64 of memo_quem's UTF-8, one per line, then the markup up to the line
// break before its "<assinatura>" line.
QByteArray textoAssinado(const Job& job);
// The markup without its signature part (all of it when it has none).
QString markupSemAssinatura(const QString& markup);
// The key of vorlen.conf beside the program (32 bytes; empty when absent or malformed).
QByteArray chavePublica();
// The signature over `texto` given as base64 checks with the key.
bool confereAssinatura(const QByteArray& texto, const QByteArray& assinaturaBase64, const QByteArray& chave);
// A job's signature line checks.
bool jobAssinado(const Job& job, const QByteArray& chave);
// A stored job memo (signed text, "\n<assinatura>\n", signature) checks; its markup in `markup`
// and its versao_at in `versao`.
bool memoAssinado(const QString& memo, const QByteArray& chave, QString* markup = nullptr, QString* versao = nullptr);
// A job's version is older than the running program's ("1.10" is newer than "1.9"). A version
// that is not a run of numbers counts as older: a program of unknown version is not installed.
bool versaoAnterior(const QString& versaoJob, const QString& versaoPrograma);

// A download line "label=URL^label=folder=name[^sha256=<64 hex>]" split and checked: the folder
// ("raiz": the program folder) and the name are plain parts below the program folder (no "..",
// no absolute path, no drive, no separator in the name). The digest, inside the signed markup,
// names the very file the job means (for an archive, the archive); a program file's line must
// carry it. Nothing when the line is not of that form.
struct LinhaDownload {
    QString url;
    QString pasta; // empty for "raiz"
    QString nome;
    QByteArray resumo; // SHA-256, lower-case hex; empty when the line names none
    bool arquivoCompactado = false; // a ".rar" address
};
std::optional<LinhaDownload> leLinhaDownload(const QString& linha);

// The file an archive item expects inside its archive: the archive's name (the address's last
// part, lower-cased) up to its first "." with ".exe", or, when the target is no ".exe", with
// the target name's last four characters. Empty when the address ends in no plain name.
QString nomeArquivoCompactado(const QString& url);
QString arquivoEsperado(const QString& url, const QString& nomeDestino);
// Writes the archive's entry named `entrada` (a plain name, any case; nothing else of the
// archive is written) into `destino`, whole or not at all. Before anything is written the
// archive's entries are counted (at most kLimiteEntradas) and their unpacked sizes summed (at
// most `limiteBytes`); the entry is cut off there too while it is written, whatever its header
// said, so a small archive that unpacks to gigabytes is refused and leaves no file.
// Past the entries' limit or past the size's, each recorded by its own label ("LIMITE-ENTRADAS",
// "LIMITE-TAMANHO").
enum class Extracao { Extraido, Falhou, PassaDoLimite, PassaDasEntradas };
inline constexpr int kLimiteEntradas = 1000;
Extracao extraiArquivo(const QString& arquivo, const QString& entrada, const QString& destino, qint64 limiteBytes);

// The catalogue account: settings of the general configuration form.
vk::rede::ContaRede contaCatalogo(const Contexto& ctx);
// The update channel (empty: channel-100 messages only).
QString canalAtualizacao(const Contexto& ctx);
inline constexpr const char* kChaveServidor = "atuWeb_servidor";
inline constexpr const char* kChavePorta = "atuWeb_porta";
inline constexpr const char* kChaveBanco = "atuWeb_banco";
inline constexpr const char* kChaveUsuario = "atuWeb_usuario";
inline constexpr const char* kChaveSenha = "atuWeb_senha";
inline constexpr const char* kChaveCanal = "atuWeb_canal";
inline constexpr const char* kChaveSemTls = "atuWeb_sem_tls"; // ticked: the catalogue without TLS

// What the poll needs from outside (any may be empty).
struct Ganchos {
    std::function<QDateTime()> agora;             // the clock
    std::function<bool(const QString&)> pergunta; // a yes/no question
    std::function<bool()> executaCreateFile;      // the schema upgrade; true when it ran
    std::function<QString()> nomeComputador;
    std::function<void(const QString&)> reinicia; // starts the new program, this one closes (reiniciaPrograma)
    QString versao;                               // the program's version (VersaoVorlen)
    QString executavel;                           // the executable's file name
    qint64 limiteDownload = 0;                    // bytes a download, or an archive unpacked, may take (0: kLimiteDownload)
    int paradoSegundos = 0;                       // the lowest speed's window (0: kDownloadParadoSegundos)
};

// The largest file a job may download, and the most an archive it downloads may unpack to; a
// larger one is stopped there ("LIMITE-TAMANHO").
inline constexpr qint64 kLimiteDownload = 512LL * 1024 * 1024;
// A download slower than kDownloadVelocidadeMinima bytes a second over kDownloadParadoSegundos
// stops, and none takes longer than kDownloadTempoMaximo seconds ("LIMITE-TEMPO"): a large
// program on a slow line still arrives, a server that drips is cut off.
inline constexpr int kDownloadParadoSegundos = 60;
inline constexpr qint64 kDownloadVelocidadeMinima = 1024;
inline constexpr int kDownloadTempoMaximo = 3600;

class TfrmAtualizacaoWeb {
public:
    TfrmAtualizacaoWeb(const Contexto& ctx, Ganchos ganchos);
    ~TfrmAtualizacaoWeb();

    // One poll for the company's CNPJ digits.
    void Procura_atualizacao_do_emissor(const QString& cnpj);
    bool ConectBanco();
    void DisConectBanco();
    // Records one outcome: the job row (when `atualiza`) then the catalogue's log and ticket.
    void At_Bd_com_resultado_executado(int id, const QString& chave, const QString& texto, int codigo, const QString& cnpj, bool atualiza);

private:
    void copiaJobs(const QString& cnpjDigitos, const QByteArray& chave);
    void executaPendentes(const QString& cnpjMascarado, const QByteArray& chave);
    void executaScripts(int id, const QString& chaveRef, const QString& markup, const QString& cnpj);
    void executaTextos(int id, const QString& chaveRef, const QString& markup, const QString& cnpj, const QByteArray& chave);
    bool copia_file_download(const QString& linha, const QByteArray& chave);
    // The line's file downloaded signed into `download/<folder>/` (its signature kept beside it;
    // an archive gives its expected entry under the item's name). False when it failed.
    struct Baixado {
        QString local;    // the file obtained
        QString assinado; // the file the signature is over (the archive, for an archive item)
        QString entrada;  // the archive's entry, for an archive item
    };
    bool baixa(const LinhaDownload& l, const QByteArray& chave, Baixado& b);
    // One "<copiaexe>" line downloaded and staged: its staged-list line, empty when it failed.
    QString preparaPrograma(const QString& linha, const QByteArray& chave);
    // True when the user accepted and the new program is starting (the poll stops).
    bool executaProgramas(int id, const QString& chaveRef, const QString& markup, const QString& cnpj, const QByteArray& chave);
    // The digests the job's signed program-file lines name, when its memo still checks and its
    // version is not older than this program's; nothing otherwise.
    std::optional<QSet<QByteArray>> resumosDoJob(int id, const QString& chaveRef, const QByteArray& chave);
    // Checks the staged list again and puts the files in place; true when the new program starts.
    bool trocaAgora(int id, const QString& chaveRef, const QString& lista, const QString& cnpj, const QByteArray& chave);
    // The restart declined at an earlier poll, asked again; true when the new program starts.
    bool ofereceTrocaPendente(const QString& cnpj, const QByteArray& chave);
    // The files placed by a replacement confirmed; false when some are still awaited.
    bool confereTrocados(const QString& cnpj);
    void InsertLogAt(int id, const QString& mensagem, int codigo, const QString& cnpj, const QDateTime& quando);
    bool existeLinha(const QDate& data, const QString& ref, int id, const QString& valor = QString());
    QDateTime agora() const;

    const Contexto& m_ctx;
    Ganchos m_g;
    std::unique_ptr<TConexaoLojasRede> m_con;
    QString m_idCliente = QStringLiteral("0");
    qint64 limiteBytes() const { return m_g.limiteDownload > 0 ? m_g.limiteDownload : kLimiteDownload; }
    QString m_prefixoErro; // "WINRAR" when an archive was not unpacked, "LIMITE-..." past a limit
    QList<int> m_trocaFalhou; // jobs whose replacement failed in this poll: tried at the next
};

inline constexpr const char* kPendente = "PENDENTE";
inline constexpr const char* kMensagem = "MENSAGEM";
inline constexpr const char* kAssinaturaInvalida = "ASSINATURA-INVALIDA";
inline constexpr const char* kPendenteExe = "PENDENTE_EXE";
inline constexpr const char* kTrocaPendente = "TROCA_EXE_PENDENTE";
inline constexpr const char* kVersaoAnterior = "VERSAO-ANTERIOR-EXE";
inline constexpr const char* kPerguntaTroca =
    "Há uma atualização de sistema para ser realizada.\r\nO tempo do processo e de no máximo 1 minuto.\r\nDeseja executar a mesma agora?";

} // namespace vk::atualizacao
