/*
 * Polls a remote catalogue for signed update jobs, keeps them as rows of CONFIG_GERAL and carries
 * them out: SQL scripts, text files and program files. Procura_atualizacao_do_emissor drives it:
 * it copies new jobs, offers a swap declined earlier, then runs what is pending. The table is the
 * memory between polls and across a restart; the date column tells the kind of row and the value
 * column its state. Signatures are checked when a job is copied and before it runs, and staged
 * program files once more before they replace anything. A job left in the pending state is taken
 * up again later.
 */
#include "integration/update/rules/AtualizacaoWeb.h"
#include "integration/update/rules/TrocaPrograma.h"

#include "base/frmfuncvkq.h"
#include "core/rules/ConexaoLojasRede.h"
#include "data/ConfigGeral.h"
#include "data/ConfigRegrasVendas.h"
#include "data/Contexto.h"
#include "data/Operacao.h"
#include "data/dtmAplicativo.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/net/HttpClient.h"
#include "platform/os/Drives.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QVersionNumber>

#include <archive.h>
#include <archive_entry.h>
#include <sodium.h>

#include <filesystem>

namespace vk::atualizacao {

namespace {

// These dates are tags, not calendar dates: each marks one kind of CONFIG_GERAL row. This one
// marks the job itself, with its state in campo_valor and its signed text in memo_contrato.
const QDate kDataJob(1900, 1, 1);
// Marks the list of staged program files, kept until confereTrocados has seen them in place.
const QDate kDataTrocados(1900, 2, 2);
// Marks a swap the user declined, so that it can be offered again. All three kinds share the job's
// ref and id.
const QDate kDataTrocaPendente(1900, 3, 3);
const QString kMarcaAssinatura = QStringLiteral("<assinatura>");

// Markers are matched whatever their case and surrounding blanks, so "  <FIM> " counts as "<fim>".
QString linhaMarcador(const QString& linha) { return linha.trimmed().toLower(); }

// The position of the line break before the "<assinatura>" line (-1: no such line).
qsizetype inicioAssinatura(const QString& markup)
{
    // The marker must fill a line of its own, with a line break on both sides. The last match
    // wins, since the signature is the final part. In "a\r\n<assinatura>\r\nXYZ" the result is 1,
    // so the signed part is "a" without its line break.
    static const QRegularExpression re(QStringLiteral("\\r?\\n[ \\t]*<assinatura>[ \\t]*\\r?\\n"), QRegularExpression::CaseInsensitiveOption);
    qsizetype ultimo = -1;
    for (auto it = re.globalMatch(markup); it.hasNext();) ultimo = it.next().capturedStart();
    return ultimo;
}

// Gives all that follows the marker, trimmed, or an empty string when there is no marker line.
QString assinaturaDe(const QString& markup)
{
    const qsizetype p = inicioAssinatura(markup);
    if (p < 0) return {};
    const qsizetype fimMarca = markup.indexOf(kMarcaAssinatura, p, Qt::CaseInsensitive) + kMarcaAssinatura.size();
    return markup.mid(fimMarca).trimmed();
}

// A relative path below the download folder, with no part that climbs out.
bool dentroDeDownload(const QString& rel)
{
    // "download/raiz/app.exe" passes; "download//app.exe" fails on its empty part and
    // "download/../app.exe" on the "..". Backslash and colon are refused because Windows would
    // read them as a separator and a drive.
    if (!rel.startsWith(QLatin1String("download/")) || rel.contains(u'\\') || rel.contains(u':')) return false;
    for (const QString& p : rel.split(u'/'))
        if (p.isEmpty() || p == QLatin1String("..") || p == QLatin1String(".")) return false;
    return true;
}

// Gives 64 lowercase hex digits, or an empty array when the file can't be read. Callers compare it
// with a full digest or test for empty, so a failed read never passes as a match.
QByteArray resumoArquivo(const QString& arquivo)
{
    QFile f(arquivo);
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!f.open(QIODevice::ReadOnly) || !h.addData(&f)) return {};
    return h.result().toHex();
}

// One line of the staged list (see the header).
struct ArquivoPreparado {
    // Modification time in seconds since the epoch; confereTrocados later expects the placed file
    // to carry it.
    qint64 tempo = 0;
    QByteArray digest;
    // `nome` is the name in the program folder, `local` the staged file and `assinado` the
    // downloaded file that the signature covers. `entrada` is the archive entry that `local` came
    // from, and is empty for a file downloaded as it is.
    QString nome, local, assinado, entrada;

    // Writes four fields joined by "=", such as
    // "1700000000=<digest>=app.exe=download/raiz/app.exe", or six when the file came out of an
    // archive. A field holding "=" or a line break would spoil the split in `le`, so the result is
    // then empty, which executaProgramas counts as a failure.
    QString linha() const
    {
        QStringList c{QString::number(tempo), QString::fromLatin1(digest), nome, local};
        if (!entrada.isEmpty()) c << assinado << entrada;
        for (const QString& x : c)
            if (x.contains(u'=') || x.contains(u'\n')) return QString();
        return c.join(u'=');
    }
    // The reverse of linha(). The text comes back from a database row, so every path and name is
    // checked again before it is used on disk.
    static std::optional<ArquivoPreparado> le(const QString& linha)
    {
        const QStringList c = linha.trimmed().split(u'=');
        if (c.size() != 4 && c.size() != 6) return std::nullopt;
        ArquivoPreparado p;
        bool ok = false;
        p.tempo = c.at(0).toLongLong(&ok);
        p.digest = c.at(1).toLatin1();
        p.nome = c.at(2);
        p.local = c.at(3);
        // With four fields the staged file is itself the signed one.
        p.assinado = c.size() == 6 ? c.at(4) : p.local;
        p.entrada = c.size() == 6 ? c.at(5) : QString();
        // One or more characters with no slash, backslash or colon: a bare file name.
        static const QRegularExpression simples(QStringLiteral("^[^/\\\\:]+$"));
        if (!ok || p.digest.size() != 64 || !simples.match(p.nome).hasMatch() || p.nome == QLatin1String("..") || !dentroDeDownload(p.local) ||
            !dentroDeDownload(p.assinado) || (c.size() == 6 && !simples.match(p.entrada).hasMatch()))
            return std::nullopt;
        return p;
    }
};

// Reads the whole file into memory, because confereAssinatura needs all its bytes at once.
bool conferePorArquivo(const QString& arquivo, const QByteArray& assinaturaBase64, const QByteArray& chave)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) && confereAssinatura(f.readAll(), assinaturaBase64, chave);
}

// A staged file checked again before it replaces a program file: its signed file against the
// signature kept beside it (an archive's entry written again from it) and its digest.
bool confereArquivoPreparado(const ArquivoPreparado& p, const QDir& raiz, const QByteArray& chave, qint64 limiteBytes)
{
    // The signature comes first: the archive is only opened and unpacked again once its own bytes
    // have been verified.
    QFile sig(raiz.filePath(p.assinado + QStringLiteral(".sig")));
    if (!sig.open(QIODevice::ReadOnly) || !conferePorArquivo(raiz.filePath(p.assinado), sig.readAll(), chave)) return false;
    if (!p.entrada.isEmpty()) {
        if (extraiArquivo(raiz.filePath(p.assinado), p.entrada, raiz.filePath(p.local), limiteBytes) != Extracao::Extraido) return false;
        // Written again: its time is the one the list keeps, which the placed file will carry.
        QFile f(raiz.filePath(p.local));
        // setFileTime works only on an open file.
        if (!f.open(QIODevice::ReadWrite) || !f.setFileTime(QDateTime::fromSecsSinceEpoch(p.tempo), QFileDevice::FileModificationTime))
            return false;
    }
    // p.digest has 64 characters by the check in `le`, so the empty result of an unreadable file
    // can't equal it.
    return resumoArquivo(raiz.filePath(p.local)) == p.digest;
}

// Walks the markup's items of one kind ("<copiatxt>", "<copiaexe>"): each line inside such an
// item goes to `conteudo`, each end of one to `fim` (false: the walk stops).
void percorreItens(const QString& markup, const QString& tipoItem, const std::function<void(const QString&)>& conteudo,
                   const std::function<bool()>& fim)
{
    // The kind outlives "<fim>", so one "<copiatxt>" may be followed by several "<inicio>" to
    // "<fim>" blocks. Lines outside a block are ignored.
    QString tipo;
    bool dentro = false;
    for (const QString& linha : markup.split(QRegularExpression(QStringLiteral("\\r?\\n")))) {
        const QString marca = linhaMarcador(linha);
        if (marca == QLatin1String("<script>") || marca == QLatin1String("<copiatxt>") || marca == QLatin1String("<copiaexe>")) {
            tipo = marca;
        } else if (marca == QLatin1String("<inicio>")) {
            dentro = true;
        } else if (marca == QLatin1String("<fim>")) {
            // `fim` is called only for an open block of the wanted kind; any other "<fim>" just
            // closes its block and the walk goes on.
            const bool segue = tipo != tipoItem || !dentro || fim();
            dentro = false;
            if (!segue) return;
        } else if (tipo == tipoItem && dentro) {
            conteudo(linha);
        }
    }
}

// The job rows of one kind and state, in Id order.
struct LinhaJob {
    int id;
    QString ref, memo;
};
// The rows are gathered in a list first, so callers can change the table while they go through
// them. The 'ATUALIZA_WEB' row is left out because it is the flag for the schema upgrade, not a
// job.
QList<LinhaJob> linhasJob(const Contexto& ctx, const QDate& data, const QString& valor)
{
    QList<LinhaJob> linhas;
    vk::db::Query q(ctx.modAplicativo().dtbAplicativo);
    q.setSql(QStringLiteral("select campo_integer, campo_ref, memo_contrato from CONFIG_GERAL where campo_date = :d and campo_valor = :v "
                            "and campo_ref <> 'ATUALIZA_WEB' order by campo_integer"));
    q.setParam(QStringLiteral("d"), data);
    q.setParam(QStringLiteral("v"), valor);
    for (q.Open(); !q.Eof(); q.Next()) linhas << LinhaJob{q.Fields(0).AsInteger(), q.Fields(1).AsString(), q.Fields(2).AsString()};
    return linhas;
}

// Deletes the job's rows of that date (every date when `data` is null).
void apagaLinhas(Operacao& op, const QDate& data, const QString& ref, int id)
{
    vk::db::Query q(op.aplicativo().dtbAplicativo);
    // Without the date clause the job row goes too, and copiaJobs then sees the job as new. The
    // caller commits `op`, so deletes and inserts made with it go together.
    q.setSql(QStringLiteral("delete from CONFIG_GERAL where campo_ref = :r and campo_integer = :i") +
             (data.isValid() ? QStringLiteral(" and campo_date = :d") : QString()));
    q.setParam(QStringLiteral("r"), ref);
    q.setParam(QStringLiteral("i"), id);
    if (data.isValid()) q.setParam(QStringLiteral("d"), data);
    q.ExecSQL();
}

// The job row's state (CAMPO_VALOR).
void gravaEstado(Operacao& op, const QString& ref, int id, const QString& valor)
{
    vk::db::Query q(op.aplicativo().dtbAplicativo);
    // Only the job row is touched; the staged and declined rows with the same ref and id keep
    // their own values.
    q.setSql(QStringLiteral("update CONFIG_GERAL set campo_valor = :v where campo_date = :d and campo_ref = :r and campo_integer = :i"));
    q.setParam(QStringLiteral("v"), valor);
    q.setParam(QStringLiteral("d"), kDataJob);
    q.setParam(QStringLiteral("r"), ref);
    q.setParam(QStringLiteral("i"), id);
    q.ExecSQL();
}

void insereLinha(Operacao& op, const QDate& data, const QString& ref, int id, const QString& valor, const QString& memo)
{
    // A plain insert: callers first look for the row or delete it, so that a job has one row of
    // each kind.
    vk::db::Query q(op.aplicativo().dtbAplicativo);
    q.setSql(QStringLiteral("insert into CONFIG_GERAL (campo_date, campo_ref, campo_integer, campo_valor, memo_contrato) values (:d, :r, :i, :v, :m)"));
    q.setParam(QStringLiteral("d"), data);
    q.setParam(QStringLiteral("r"), ref);
    q.setParam(QStringLiteral("i"), id);
    q.setParam(QStringLiteral("v"), valor);
    q.setParam(QStringLiteral("m"), memo);
    q.ExecSQL();
}

} // namespace

bool eDia_que_pode_coletar_atualizacao(const QDateTime& agora)
{
    const QDate d = agora.date();
    // Qt counts Monday as 1, so 6 and 7 are Saturday and Sunday.
    if (d.dayOfWeek() >= 6) return false;
    // Pairs of day and month, the same in every year: {7, 9} is the seventh of September.
    static const QList<QPair<int, int>> feriados{{1, 1},  {28, 2}, {21, 4}, {24, 6},  {7, 9},   {20, 9}, {12, 10},
                                                 {2, 11}, {15, 11}, {8, 12}, {24, 12}, {25, 12}, {31, 12}};
    if (feriados.contains({d.day(), d.month()})) return false;
    // Seconds of the day: 30600 is 08:30, 41400 is 11:30, 50400 is 14:00 and 63000 is 17:30. The
    // upper ends are excluded, so 11:29:59 is accepted and 11:30:00 is not.
    const int s = agora.time().msecsSinceStartOfDay() / 1000;
    return (s >= 30600 && s < 41400) || (s >= 50400 && s < 63000);
}

QString chaveJob(int id, const QString& versao, const QString& release)
{
    return (QStringLiteral("I=%1V=").arg(id) + versao + u'-' + release).left(20);
}

bool destinadoA(const QString& memoQuem, const QString& cnpjDigitos)
{
    // Digits alone are compared, so a line may carry the number with or without punctuation.
    const QString cnpj = SoNumeros(cnpjDigitos);
    for (const QString& l : memoQuem.split(QRegularExpression(QStringLiteral("\\r?\\n")))) {
        if (l.trimmed().toLower() == QLatin1String("todos")) return true;
        // Without the empty test, a blank cnpj would equal every line that has no digits.
        if (!cnpj.isEmpty() && SoNumeros(l) == cnpj) return true;
    }
    return false;
}

QByteArray textoAssinado(const Job& job)
{
    // Six header lines, then the markup without its signature. The recipients are written in
    // base64 so that their own line breaks don't add header lines; memoAssinado counts on exactly
    // six. Any change of order, separator or field makes existing signatures fail.
    const QString markup = markupSemAssinatura(job.markup);
    return QByteArrayLiteral("vorlen-atualizacao\n") + QByteArray::number(job.id) + '\n' + job.versao.toUtf8() + '\n' +
           job.release.toUtf8() + '\n' + QByteArray::number(job.canal) + '\n' + job.quem.toUtf8().toBase64() + '\n' + markup.toUtf8();
}

// Markup with no marker line is given back whole.
QString markupSemAssinatura(const QString& markup)
{
    const qsizetype p = inicioAssinatura(markup);
    return p < 0 ? markup : markup.left(p);
}

QByteArray chavePublica()
{
    QSettings conf(QDir(vk::os::localPath(vk::os::programFolder())).filePath(QStringLiteral("vorlen.conf")), QSettings::IniFormat);
    // A missing entry, bad base64 or a key of another length all end as an empty array, and the
    // poll stops on that.
    const QByteArray chave = QByteArray::fromBase64(conf.value(QStringLiteral("atualizacao/chave_publica")).toString().trimmed().toLatin1());
    return chave.size() == crypto_sign_PUBLICKEYBYTES ? chave : QByteArray();
}

bool confereAssinatura(const QByteArray& texto, const QByteArray& assinaturaBase64, const QByteArray& chave)
{
    // sodium_init gives 1 when it had already run, so only a negative result is a failure.
    // libsodium reads fixed lengths through the bare pointers, so the sizes of key and signature
    // must be checked before the call.
    if (sodium_init() < 0 || chave.size() != crypto_sign_PUBLICKEYBYTES) return false;
    const QByteArray sig = QByteArray::fromBase64(assinaturaBase64.trimmed());
    if (sig.size() != crypto_sign_BYTES) return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(sig.constData()),
                                       reinterpret_cast<const unsigned char*>(texto.constData()), static_cast<unsigned long long>(texto.size()),
                                       reinterpret_cast<const unsigned char*>(chave.constData())) == 0;
}

bool jobAssinado(const Job& job, const QByteArray& chave)
{
    // The signature is compared with a text rebuilt from the job's fields, so a changed version,
    // channel or recipient list breaks it just as changed markup does.
    const QString sig = assinaturaDe(job.markup);
    return !sig.isEmpty() && confereAssinatura(textoAssinado(job), sig.toLatin1(), chave);
}

// Checks a stored memo without the catalogue: copiaJobs saved the exact signed text followed by
// the marker and the signature. `markup` and `versao` are written only on success, and either may
// be null.
bool memoAssinado(const QString& memo, const QByteArray& chave, QString* markup, QString* versao)
{
    const qsizetype p = inicioAssinatura(memo);
    if (p < 0) return false;
    const QByteArray texto = memo.left(p).toUtf8();
    if (!confereAssinatura(texto, assinaturaDe(memo).toLatin1(), chave)) return false;
    // The version is the third of the six header lines; the markup follows them.
    if (versao) *versao = QString::fromUtf8(texto.split('\n').value(2));
    if (markup) {
        qsizetype pos = 0;
        // Each turn moves pos just past the next line break, so after six turns it stands on the
        // first character of the markup. With fewer than six header lines it becomes -1 and the
        // markup comes out empty.
        for (int i = 0; i < 6 && pos >= 0; ++i) pos = texto.indexOf('\n', pos) < 0 ? -1 : texto.indexOf('\n', pos) + 1;
        *markup = pos < 0 ? QString() : QString::fromUtf8(texto.mid(pos));
    }
    return true;
}

bool versaoAnterior(const QString& versaoJob, const QString& versaoPrograma)
{
    static const QRegularExpression numeros(QStringLiteral("^\\d+(\\.\\d+)*$"));
    // The two unreadable cases differ: a job version that isn't plain numbers counts as older and
    // is refused, while an unreadable program version lets the job through. Numbers are compared
    // part by part, so 2.9 is older than 2.10, and an equal version isn't older.
    if (!numeros.match(versaoJob.trimmed()).hasMatch()) return true;
    if (!numeros.match(versaoPrograma.trimmed()).hasMatch()) return false;
    return QVersionNumber::fromString(versaoJob.trimmed()) < QVersionNumber::fromString(versaoPrograma.trimmed());
}

std::optional<LinhaDownload> leLinhaDownload(const QString& linha)
{
    const QString t = linha.trimmed();
    // The form is "label=address^label=folder=name", with an optional "^sha256=" and 64 hex digits
    // at the end. "a=p.rar^b=raiz=app.exe" gives the address p.rar, an empty folder, the name
    // app.exe and the archive flag set.
    const qsizetype circ = t.indexOf(u'^');
    if (circ < 0) return std::nullopt;
    const QString origem = t.left(circ);
    const QStringList alvo = t.mid(circ + 1).split(u'^');
    const QStringList destino = alvo.first().split(u'=');
    // Only the first "=" is used as a separator, so the address may hold more of them.
    const qsizetype igual = origem.indexOf(u'=');
    if (igual < 0 || destino.size() != 3 || alvo.size() > 2) return std::nullopt;
    LinhaDownload l;
    if (alvo.size() == 2) {
        static const QRegularExpression resumo(QStringLiteral("^sha256=([0-9a-fA-F]{64})$"));
        const QRegularExpressionMatch m = resumo.match(alvo.at(1).trimmed());
        if (!m.hasMatch()) return std::nullopt;
        // Lowercase, to match what resumoArquivo produces. The digest may be absent here;
        // preparaPrograma is the one that insists on it.
        l.resumo = m.captured(1).toLower().toLatin1();
    }
    l.url = origem.mid(igual + 1).trimmed();
    l.pasta = destino.at(1).trimmed();
    l.nome = destino.at(2).trimmed();
    // "raiz" stands for the program folder itself, kept as an empty folder.
    if (l.pasta.compare(QLatin1String("raiz"), Qt::CaseInsensitive) == 0) l.pasta.clear();
    // Plain parts only: the line names a place below the program folder and nothing else.
    static const QRegularExpression separador(QStringLiteral("[\\\\/]"));
    if (l.nome.isEmpty() || l.nome.contains(separador) || l.nome == QLatin1String(".") || l.nome == QLatin1String("..") ||
        l.nome.contains(u':'))
        return std::nullopt;
    // This must come before the split, which skips empty parts and would quietly turn "/x" into
    // "x".
    if (l.pasta.contains(u':') || l.pasta.startsWith(u'/') || l.pasta.startsWith(u'\\')) return std::nullopt;
    QStringList partes;
    for (const QString& p : l.pasta.split(separador, Qt::SkipEmptyParts)) {
        if (p == QLatin1String("..") || p == QLatin1String(".")) return std::nullopt;
        partes << p;
    }
    // Both kinds of slash end as one form: "sub\x//y" becomes "sub/x/y".
    l.pasta = partes.join(u'/');
    const qsizetype ponto = l.url.lastIndexOf(u'.');
    l.arquivoCompactado = ponto >= 0 && l.url.mid(ponto + 1).compare(QLatin1String("rar"), Qt::CaseInsensitive) == 0;
    return l;
}

QString nomeArquivoCompactado(const QString& url)
{
    // With no slash lastIndexOf gives -1, so mid starts at 0 and the whole text is the name. An
    // address ending in a slash gives an empty name.
    const QString nome = url.mid(url.lastIndexOf(u'/') + 1).toLower();
    if (nome.isEmpty() || nome == QLatin1String(".") || nome == QLatin1String("..") || nome.contains(u'\\') || nome.contains(u':'))
        return QString();
    return nome;
}

QString arquivoEsperado(const QString& url, const QString& nomeDestino)
{
    const QString nome = nomeArquivoCompactado(url);
    // The entry takes the archive's name up to its first dot and the target's extension:
    // "prog.v2.rar" with target "App.exe" expects "prog.exe", and with "notes.txt" it expects
    // "prog.txt". A name with no dot, or starting with one, gives an empty result.
    const qsizetype ponto = nome.indexOf(u'.');
    if (nome.isEmpty() || ponto <= 0) return QString();
    const bool exe = nomeDestino.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive);
    return nome.left(ponto) + (exe ? QStringLiteral(".exe") : nomeDestino.right(4));
}

namespace {

// Frees the libarchive handle on every way out of extraiArquivo. It owns the handle and must not
// be copied.
struct LeitorArquivo {
    archive* a = archive_read_new();
    ~LeitorArquivo() { archive_read_free(a); }
    bool abre(const QString& arquivo)
    {
        // The format is recognised from the content, not from the file's extension.
        archive_read_support_filter_all(a);
        archive_read_support_format_all(a);
        const QByteArray caminho = QFile::encodeName(arquivo);
        return archive_read_open_filename(a, caminho.constData(), 65536) == ARCHIVE_OK;
    }
};

QString nomeDaEntrada(archive_entry* e)
{
    // The path may be null and then counts as an empty name. "./prog.exe" is read as "prog.exe",
    // while "sub/prog.exe" keeps its folder and so never equals a bare name.
    const char* n = archive_entry_pathname(e);
    QString nome = n ? QString::fromUtf8(n) : QString();
    if (nome.startsWith(QLatin1String("./"))) nome = nome.mid(2);
    return nome;
}

} // namespace

Extracao extraiArquivo(const QString& arquivo, const QString& entrada, const QString& destino, qint64 limiteBytes)
{
    // First the headers alone: the number of entries and what they say they unpack to.
    {
        // libarchive reads forward only, so this pass has a reader of its own and the extraction
        // below opens the archive again.
        LeitorArquivo l;
        if (!l.abre(arquivo)) return Extracao::Falhou;
        archive_entry* e = nullptr;
        int entradas = 0;
        qint64 soma = 0;
        int rc;
        while ((rc = archive_read_next_header(l.a, &e)) == ARCHIVE_OK) {
            if (++entradas > kLimiteEntradas) return Extracao::PassaDasEntradas;
            // The sum runs over all entries, not just the wanted one. An entry without a stated
            // size adds nothing here, and a negative one is taken as 0.
            if (archive_entry_size_is_set(e)) soma += qMax<qint64>(0, archive_entry_size(e));
            if (soma > limiteBytes) return Extracao::PassaDoLimite;
            if (archive_read_data_skip(l.a) != ARCHIVE_OK) return Extracao::Falhou;
        }
        // Anything but a regular end means a damaged archive, which is refused before a byte is
        // written.
        if (rc != ARCHIVE_EOF) return Extracao::Falhou;
    }
    LeitorArquivo l;
    if (!l.abre(arquivo)) return Extracao::Falhou;
    archive_entry* e = nullptr;
    while (archive_read_next_header(l.a, &e) == ARCHIVE_OK) {
        // Only the plain entry of that name: a path inside the archive is never followed.
        if (archive_entry_filetype(e) != AE_IFREG || nomeDaEntrada(e).compare(entrada, Qt::CaseInsensitive) != 0) continue;
        // The data goes to a ".part" file and takes the final name only when complete, so
        // `destino` never holds half a file.
        const QString parte = destino + QStringLiteral(".part");
        QFile f(parte);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return Extracao::Falhou;
        Extracao r = Extracao::Extraido;
        qint64 escritos = 0;
        char bloco[65536];
        la_ssize_t n;
        while ((n = archive_read_data(l.a, bloco, sizeof bloco)) > 0) {
            // A header may lie about the size: the bytes written are counted too.
            escritos += n;
            if (escritos > limiteBytes) {
                r = Extracao::PassaDoLimite;
                break;
            }
            if (f.write(bloco, n) != n) {
                r = Extracao::Falhou;
                break;
            }
        }
        // A negative count is a read error; a break at the limit leaves n positive and keeps its
        // own result.
        if (n < 0) r = Extracao::Falhou;
        f.close();
        std::error_code ec;
        // std::filesystem::rename replaces an existing target, which QFile::rename would refuse to
        // do. The file is closed first because Windows won't rename an open one.
        if (r == Extracao::Extraido) std::filesystem::rename(parte.toStdString(), destino.toStdString(), ec);
        if (r != Extracao::Extraido || ec) {
            QFile::remove(parte);
            return r == Extracao::Extraido ? Extracao::Falhou : r;
        }
        return r;
    }
    // No entry of that name was found, or reading the headers stopped early.
    return Extracao::Falhou;
}

vk::rede::ContaRede contaCatalogo(const Contexto& ctx)
{
    ConfigGeralStore& c = ctx.configuracao();
    vk::rede::ContaRede conta;
    conta.host = c.Busca_Valor_Referencia(QLatin1String(kChaveServidor)).trimmed();
    // An empty or unreadable port becomes 0 and then 3306, the usual MySQL port.
    conta.porta = SoNumeros(c.Busca_Valor_Referencia(QLatin1String(kChavePorta))).toUInt();
    if (conta.porta == 0) conta.porta = 3306;
    conta.banco = c.Busca_Valor_Referencia(QLatin1String(kChaveBanco)).trimmed();
    if (conta.banco.isEmpty()) conta.banco = QStringLiteral("vkq");
    conta.usuario = c.Busca_Valor_Referencia(QLatin1String(kChaveUsuario)).trimmed();
    conta.senha = vk::config::regras::tokenGuardado(ctx, QLatin1String(kChaveSenha));
    // The setting switches TLS off, so an installation that says nothing connects with TLS.
    conta.tls = !c.BuscaSimNao(QLatin1String(kChaveSemTls));
    return conta;
}

// Only digits are let through because copiaJobs puts the result straight into its SQL text.
QString canalAtualizacao(const Contexto& ctx) { return SoNumeros(ctx.configuracao().Busca_Valor_Referencia(QLatin1String(kChaveCanal))); }

TfrmAtualizacaoWeb::TfrmAtualizacaoWeb(const Contexto& ctx, Ganchos ganchos) : m_ctx(ctx), m_g(std::move(ganchos)) {}
TfrmAtualizacaoWeb::~TfrmAtualizacaoWeb() = default;

// The hook replaces the clock everywhere in this class, including the check of permitted hours.
QDateTime TfrmAtualizacaoWeb::agora() const { return m_g.agora ? m_g.agora() : QDateTime::currentDateTime(); }

bool TfrmAtualizacaoWeb::ConectBanco()
{
    m_con = std::make_unique<TConexaoLojasRede>(contaCatalogo(m_ctx));
    if (m_con->ConectBanco()) return true;
    // m_con is kept only while connected, so a null pointer means "not connected" to the other
    // methods.
    m_con.reset();
    return false;
}

void TfrmAtualizacaoWeb::DisConectBanco()
{
    // May be called with no connection, as happens after a failed ConectBanco.
    if (m_con) m_con->DisConectBanco();
    m_con.reset();
}

// With an empty `valor` the row counts whatever its state.
bool TfrmAtualizacaoWeb::existeLinha(const QDate& data, const QString& ref, int id, const QString& valor)
{
    vk::db::Query q(m_ctx.modAplicativo().dtbAplicativo);
    q.setSql(QStringLiteral("select count(*) from CONFIG_GERAL where campo_date = :d and campo_ref = :r and campo_integer = :i") +
             (valor.isEmpty() ? QString() : QStringLiteral(" and campo_valor = :v")));
    q.setParam(QStringLiteral("d"), data);
    q.setParam(QStringLiteral("r"), ref);
    q.setParam(QStringLiteral("i"), id);
    if (!valor.isEmpty()) q.setParam(QStringLiteral("v"), valor);
    q.Open();
    return q.Fields(0).AsInteger() > 0;
}

void TfrmAtualizacaoWeb::InsertLogAt(int id, const QString& mensagem, int codigo, const QString& cnpj, const QDateTime& quando)
{
    if (!m_con) return;
    // Fire and forget: the outcomes of the catalogue's statements are not examined.
    const QString dia = quando.date().toString(QStringLiteral("yyyy-MM-dd"));
    const QString hora = quando.time().toString(QStringLiteral("HH:mm:ss"));
    m_con->ExecutaComando(QStringLiteral("insert into atualiza_nfe_cnpj (id_at,at_ok,log_ok_at,data_execucao,cnpj) values (%1,%2,%3,%4,%5)")
                              .arg(id)
                              .arg(m_con->literal(mensagem))
                              .arg(codigo)
                              .arg(m_con->literal(dia + u' ' + hora), m_con->literal(cnpj)));
    // The callers use 11 and 12 for success and 20 to 22 for failure, so only a success goes on to
    // the second insert.
    if (codigo >= 20) return;
    const QString solicitacao = QStringLiteral("Atendimento de atualizacao automatica\r\n") + mensagem + QStringLiteral("\r\n") + m_g.executavel +
                                QStringLiteral("\r\n") + quando.date().toString(QStringLiteral("dd/MM/yyyy")) + u' ' + hora;
    // Date and time fill both the opening and the closing columns, so the record is created
    // already concluded.
    m_con->ExecutaComando(QStringLiteral("insert into atendimento (idCliente, contato, dataAbertura, horaAbertura, idTipo, idForma, solicitacao, "
                                         "idStatus, idTecnicoAbertura, idTecnicoConclusao, dataConclusao, horaConclusao, dataCadastro, "
                                         "idUsuarioCadastro) values (%1, %2, %3, %4, 6, 3, %5, 1, 40, 40, %3, %4, %3, 40)")
                              .arg(SoNumeros(m_idCliente).isEmpty() ? QStringLiteral("0") : SoNumeros(m_idCliente),
                                   m_con->literal(QStringLiteral("Atualizacao Automatica - Vorlen")), m_con->literal(dia), m_con->literal(hora),
                                   m_con->literal(solicitacao)));
}

void TfrmAtualizacaoWeb::At_Bd_com_resultado_executado(int id, const QString& chave, const QString& texto, int codigo, const QString& cnpj,
                                                       bool atualiza)
{
    // The result text stands first, so the cut at 50 characters shortens the computer name or the
    // version before it: "DOWNLOAD-OK-TXT (PC1) 2.10" fits whole.
    const QString mensagem = (texto + QStringLiteral(" (") + (m_g.nomeComputador ? m_g.nomeComputador() : NomeDoComputador()) +
                              QStringLiteral(") ") + m_g.versao)
                                 .left(50);
    // Writing the message over the state takes the job out of pending, so it isn't run again. With
    // `atualiza` false a pending job stays pending. The local row is saved before the catalogue is
    // told.
    if (atualiza) {
        Operacao op(m_ctx);
        gravaEstado(op, chave, id, mensagem);
        op.commit().exige();
    }
    // A connection that is already open is used and left open; one opened here is closed here. If
    // none can be made, the result stays in the local table alone.
    const bool aberta = m_con != nullptr;
    if (aberta || ConectBanco()) {
        InsertLogAt(id, mensagem, codigo, cnpj, agora());
        if (!aberta) DisConectBanco();
    }
}

// Needs an open m_con. All jobs are read into a list first, since the same connection then serves
// the client lookup and the log inserts.
void TfrmAtualizacaoWeb::copiaJobs(const QString& cnpjDigitos, const QByteArray& chave)
{
    const QString canal = canalAtualizacao(m_ctx);
    QList<Job> jobs;
    // Channel 100 is read on every installation; with no channel configured it is the only one.
    const QString onde = canal.isEmpty() ? QStringLiteral("(at_ativa=100)") : QStringLiteral("(at_ativa=%1) or (at_ativa=100)").arg(canal);
    if (m_con->selectFile(QStringLiteral("select Id, data_at, descricao, memo_operacao, memo_quem, at_ativa, versao_at, release_at "
                                         "from atualiza_nfe where ") + onde + QStringLiteral(" order by Id"))) {
        do {
            Job j;
            j.id = m_con->campo(0).toInt();
            j.data = QDate::fromString(m_con->campo(1).left(10), QStringLiteral("yyyy-MM-dd"));
            j.descricao = m_con->campo(2).left(50);
            j.markup = m_con->campo(3);
            j.quem = m_con->campo(4);
            j.canal = m_con->campo(5).toInt();
            // Version and release are shortened before the check, so the signature must match the
            // shortened values.
            j.versao = m_con->campo(6).left(10);
            j.release = m_con->campo(7).left(5);
            jobs << j;
        } while (m_con->proximaLinha());
    }
    if (jobs.isEmpty()) return;
    const QString mascarado = FormataMascara(cnpjDigitos, QStringLiteral("CNPJ"));
    // Looked up once for the whole batch and used later by InsertLogAt; an unknown client is "0".
    m_idCliente = m_con->selectFile(QStringLiteral("select Id from cliente where cnpjcpf=") + m_con->literal(mascarado)) ? m_con->campo(0)
                                                                                                                         : QStringLiteral("0");
    for (const Job& j : jobs) {
        const QString ref = chaveJob(j.id, j.versao, j.release);
        // A job that already has a row is skipped whatever its state, so each one is copied once.
        // Deleting that row, as confereTrocados may do, makes it be copied anew.
        if (existeLinha(kDataJob, ref, j.id) || !destinadoA(j.quem, cnpjDigitos)) continue;
        // A refused job gets no local row, only a log entry with code 20, so it is examined again
        // at each poll.
        if (!jobAssinado(j, chave)) {
            InsertLogAt(j.id, (QString::fromLatin1(kAssinaturaInvalida) + QStringLiteral(" (") +
                               (m_g.nomeComputador ? m_g.nomeComputador() : NomeDoComputador()) + QStringLiteral(") ") + m_g.versao)
                                  .left(50),
                        20, mascarado, agora());
            continue;
        }
        const bool mensagem = j.canal == 100;
        // A message keeps just its readable text and a state that executaPendentes doesn't select.
        // Other jobs keep the signed text with its signature, so that memoAssinado can verify them
        // later from the row alone.
        const QString memo = mensagem ? markupSemAssinatura(j.markup)
                                      : QString::fromUtf8(textoAssinado(j)) + QStringLiteral("\n<assinatura>\n") + assinaturaDe(j.markup);
        // One commit for each job, so those already copied stay if a later one fails.
        Operacao op(m_ctx);
        insereLinha(op, kDataJob, ref, j.id, QLatin1String(mensagem ? kMensagem : kPendente), memo);
        op.commit().exige();
    }
}

// Collects the lines of each script block and runs them as one statement at its "<fim>". A failed
// block is reported and the walk goes on, so the job's state ends up as the result of the last
// block.
void TfrmAtualizacaoWeb::executaScripts(int id, const QString& chaveRef, const QString& markup, const QString& cnpj)
{
    QString tipo, comando;
    bool dentro = false;
    for (const QString& linha : markup.split(QRegularExpression(QStringLiteral("\\r?\\n")))) {
        const QString marca = linhaMarcador(linha);
        if (marca == QLatin1String("<script>")) {
            tipo = marca;
            comando.clear();
        } else if (marca == QLatin1String("<copiatxt>") || marca == QLatin1String("<copiaexe>")) {
            tipo = marca;
        } else if (marca == QLatin1String("<inicio>")) {
            dentro = true;
        } else if (marca == QLatin1String("<fim>")) {
            if (tipo == QLatin1String("<script>") && dentro) {
                // The statement runs as published (signed): nothing in it is rewritten.
                bool ok = true;
                try {
                    Operacao op(m_ctx);
                    vk::db::Query q(op.aplicativo().dtbAplicativo);
                    // Keeps a colon inside the script from being taken for a parameter.
                    q.setParamCheck(false);
                    q.setSql(comando);
                    q.ExecSQL();
                    // A failed commit counts as a failed script too. Exceptions other than DbError
                    // are passed on to the caller.
                    ok = bool(op.commit());
                } catch (const vk::db::DbError&) {
                    ok = false;
                }
                At_Bd_com_resultado_executado(id, chaveRef, QLatin1String(ok ? "EXECUTOU-OK-SCRIPT" : "ERRO-SCRIPT"), ok ? 11 : 21, cnpj, true);
                comando.clear();
            }
            dentro = false;
        } else if (tipo == QLatin1String("<script>") && dentro) {
            comando += linha + u'\n';
        }
    }
}

bool TfrmAtualizacaoWeb::baixa(const LinhaDownload& l, const QByteArray& chave, Baixado& b)
{
    QDir raiz(vk::os::localPath(vk::os::programFolder()));
    // The staging folder mirrors the target: folder "docs" is staged in "download/docs", and an
    // empty folder in "download/raiz".
    const QString pastaDownload = QStringLiteral("download/") + (l.pasta.isEmpty() ? QStringLiteral("raiz") : l.pasta);
    if (!raiz.mkpath(pastaDownload) || !raiz.mkpath(QStringLiteral("exe_anterior"))) return false;
    b.local = raiz.filePath(pastaDownload + u'/' + l.nome);
    // The file runs or is read by the program: its signature at "<address>.sig" must check. It
    // is kept beside the file, which is checked again before it replaces a program file.
    const auto baixaAssinado = [&](const QString& arquivo) {
        // Leftovers go first, so a failed download can't leave an earlier file and its signature
        // looking like the new one.
        QFile::remove(arquivo);
        QFile::remove(arquivo + QStringLiteral(".sig"));
        vk::net::Request req;
        req.url = l.url;
        // Bounded in size, in its whole time and by a lowest speed: a large program on a slow
        // line arrives, an endless or dripping one stops.
        req.timeoutSeconds = kDownloadTempoMaximo;
        req.stallSeconds = m_g.paradoSegundos > 0 ? m_g.paradoSegundos : kDownloadParadoSegundos;
        req.lowestSpeed = kDownloadVelocidadeMinima;
        req.maxBytes = limiteBytes();
        const vk::net::Response baixado = vk::net::download(req, arquivo);
        if (!baixado.ok) {
            // Remembered for the result text: a size overrun is reported as
            // "LIMITE-TAMANHO-DOWNLOAD-ERRO-EXE", for example. Other failures leave the prefix
            // empty here.
            if (baixado.tooLarge) m_prefixoErro = QStringLiteral("LIMITE-TAMANHO");
            else if (baixado.tooSlow || baixado.timedOut) m_prefixoErro = QStringLiteral("LIMITE-TEMPO");
            return false;
        }
        // The very file the signed job names, when it names one.
        if (!l.resumo.isEmpty() && resumoArquivo(arquivo) != l.resumo) {
            QFile::remove(arquivo);
            return false;
        }
        // A fresh request, so that the limits set for the large file don't carry over to the
        // signature.
        req = vk::net::Request{};
        req.url = l.url + QStringLiteral(".sig");
        req.stallSeconds = m_g.paradoSegundos > 0 ? m_g.paradoSegundos : kDownloadParadoSegundos;
        const vk::net::Response sig = vk::net::get(req, 4096);
        bool assinado = sig.ok && conferePorArquivo(arquivo, sig.body, chave);
        if (assinado) {
            QFile f(arquivo + QStringLiteral(".sig"));
            // A signature only partly written counts as a failure, because confereArquivoPreparado
            // reads it from disk later.
            assinado = f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(sig.body) == sig.body.size();
        }
        // A file whose signature didn't check is not left in the staging folder.
        if (!assinado) QFile::remove(arquivo);
        return assinado;
    };
    if (l.arquivoCompactado) {
        // The signed archive gives only the file the item expects, under the item's name.
        b.entrada = arquivoEsperado(l.url, l.nome);
        // The archive is stored under its own name and its bytes are what digest and signature
        // cover, not those of the file taken out of it.
        b.assinado = raiz.filePath(pastaDownload + u'/' + nomeArquivoCompactado(l.url));
        QFile::remove(b.local);
        // arquivoEsperado is also empty when the archive's name can't be used, so this one test
        // covers both names, and nothing is downloaded then.
        if (b.entrada.isEmpty() || !baixaAssinado(b.assinado)) {
            if (m_prefixoErro.isEmpty()) m_prefixoErro = QStringLiteral("WINRAR");
            return false;
        }
        const Extracao x = extraiArquivo(b.assinado, b.entrada, b.local, limiteBytes());
        if (x == Extracao::Extraido) return true;
        // The first cause wins: a prefix already set isn't overwritten.
        if (m_prefixoErro.isEmpty())
            m_prefixoErro = QLatin1String(x == Extracao::PassaDoLimite      ? "LIMITE-TAMANHO"
                                          : x == Extracao::PassaDasEntradas ? "LIMITE-ENTRADAS"
                                                                            : "WINRAR");
        return false;
    }
    // A file that isn't an archive is both the signed and the staged file; the empty entry tells
    // confereArquivoPreparado not to unpack anything.
    b.assinado = b.local;
    b.entrada.clear();
    return baixaAssinado(b.local);
}

// Stages one text file and puts it in place at once, with no question to the user. Unlike
// preparaPrograma it accepts a line without a digest, though baixa still requires the signature.
bool TfrmAtualizacaoWeb::copia_file_download(const QString& linha, const QByteArray& chave)
{
    const std::optional<LinhaDownload> l = leLinhaDownload(linha);
    Baixado b;
    if (!l || !baixa(*l, chave, b)) return false;
    QDir raiz(vk::os::localPath(vk::os::programFolder()));
    const QString destino = raiz.filePath(l->pasta.isEmpty() ? l->nome : l->pasta + u'/' + l->nome);
    raiz.mkpath(QFileInfo(destino).absolutePath());
    return poeInteiro(b.local, destino);
}

// Stages one program file and returns its line for the list, replacing nothing yet. An empty
// result means failure, whatever the cause.
QString TfrmAtualizacaoWeb::preparaPrograma(const QString& linha, const QByteArray& chave)
{
    const std::optional<LinhaDownload> l = leLinhaDownload(linha);
    Baixado b;
    // A program file runs: only the very file the signed line names by its digest.
    if (!l || l->resumo.isEmpty() || !baixa(*l, chave, b)) return QString();
    // Program files always go to the program folder, whatever the line's folder.
    const QDir raiz(vk::os::localPath(vk::os::programFolder()));
    ArquivoPreparado p;
    // For a file out of an archive this is the time of the extraction, which is why a later
    // extraction has to set it again.
    p.tempo = QFileInfo(b.local).lastModified().toSecsSinceEpoch();
    p.digest = resumoArquivo(b.local);
    p.nome = l->nome;
    // Paths are kept relative to the program folder, since `le` accepts only those beginning with
    // "download/".
    p.local = raiz.relativeFilePath(b.local);
    p.assinado = raiz.relativeFilePath(b.assinado);
    p.entrada = b.entrada;
    return p.digest.isEmpty() ? QString() : p.linha();
}

void TfrmAtualizacaoWeb::executaTextos(int id, const QString& chaveRef, const QString& markup, const QString& cnpj, const QByteArray& chave)
{
    m_prefixoErro.clear();
    bool falhou = false;
    percorreItens(
        markup, QStringLiteral("<copiatxt>"),
        [&](const QString& linha) {
            // After a failure the remaining lines are skipped, in later items of the job too,
            // because `falhou` is not reset. Blank lines are ignored.
            if (!falhou && !linha.trimmed().isEmpty() && !copia_file_download(linha, chave)) falhou = true;
        },
        [&] {
            const QString prefixo = m_prefixoErro.isEmpty() ? QString() : m_prefixoErro + u'-';
            // The state is written on failure as well, so a text item that failed isn't tried
            // again.
            At_Bd_com_resultado_executado(id, chaveRef, prefixo + QLatin1String(falhou ? "DOWNLOAD-ERRO-TXT" : "DOWNLOAD-OK-TXT"), falhou ? 22 : 12,
                                          cnpj, true);
            return true;
        });
}

// Returns true only when the files were swapped and the new program is starting; the caller must
// then stop its work.
bool TfrmAtualizacaoWeb::executaProgramas(int id, const QString& chaveRef, const QString& markup, const QString& cnpj, const QByteArray& chave)
{
    m_prefixoErro.clear();
    bool falhou = false, reinicia = false;
    QStringList lista;
    percorreItens(
        markup, QStringLiteral("<copiaexe>"),
        [&](const QString& linha) {
            if (falhou) return;
            // An empty line inside a program-file item is a failed download too.
            const QString preparado = preparaPrograma(linha, chave);
            if (preparado.isEmpty()) falhou = true;
            else lista << preparado;
        },
        [&] {
            // The list isn't cleared between items, so a later item's row also holds the files
            // staged for the earlier ones.
            const QString prefixo = m_prefixoErro.isEmpty() ? QString() : m_prefixoErro + u'-';
            if (falhou) {
                // The job stays pending and is tried again at the next poll.
                At_Bd_com_resultado_executado(id, chaveRef, prefixo + QStringLiteral("DOWNLOAD-ERRO-EXE"), 22, cnpj, false);
                return true;
            }
            const QString texto = lista.join(u'\n');
            {
                // The list is saved before the question is asked: after a restart it is what
                // confereTrocados compares the program folder with. Delete and insert share one
                // commit, so the job keeps a single such row.
                Operacao op(m_ctx);
                apagaLinhas(op, kDataTrocados, chaveRef, id);
                insereLinha(op, kDataTrocados, chaveRef, id, QLatin1String(kPendenteExe), texto);
                op.commit().exige();
            }
            At_Bd_com_resultado_executado(id, chaveRef, prefixo + QStringLiteral("DOWNLOAD-OK-EXE"), 12, cnpj, true);
            // With no question hook the swap counts as declined.
            if (m_g.pergunta && m_g.pergunta(QString::fromUtf8(kPerguntaTroca))) {
                reinicia = trocaAgora(id, chaveRef, texto, cnpj, chave);
                return false;
            }
            // Declined: asked again at each poll.
            Operacao op(m_ctx);
            // The same list is saved again under the third date, where ofereceTrocaPendente looks
            // for it.
            apagaLinhas(op, kDataTrocaPendente, chaveRef, id);
            insereLinha(op, kDataTrocaPendente, chaveRef, id, QLatin1String(kTrocaPendente), texto);
            op.commit().exige();
            return true;
        });
    return reinicia;
}

// Collects the digests that the job's signed program lines name. No value means that the job row
// is gone, altered or of an older version; an empty set means a valid job that names no digest.
std::optional<QSet<QByteArray>> TfrmAtualizacaoWeb::resumosDoJob(int id, const QString& chaveRef, const QByteArray& chave)
{
    vk::db::Query q(m_ctx.modAplicativo().dtbAplicativo);
    q.setSql(QStringLiteral("select memo_contrato from CONFIG_GERAL where campo_date = :d and campo_ref = :r and campo_integer = :i"));
    q.setParam(QStringLiteral("d"), kDataJob);
    q.setParam(QStringLiteral("r"), chaveRef);
    q.setParam(QStringLiteral("i"), id);
    q.Open();
    // A missing row gives an empty memo, which memoAssinado refuses for lack of a marker.
    const QString memo = q.Eof() ? QString() : q.Fields(0).AsString();
    q.Close();
    QString markup, versao;
    if (!memoAssinado(memo, chave, &markup, &versao) || versaoAnterior(versao, m_g.versao)) return std::nullopt;
    QSet<QByteArray> resumos;
    percorreItens(
        markup, QStringLiteral("<copiaexe>"),
        [&](const QString& linha) {
            if (const std::optional<LinhaDownload> l = leLinhaDownload(linha); l && !l->resumo.isEmpty()) resumos.insert(l->resumo);
        },
        [] { return true; });
    return resumos;
}

// Checks every staged file, swaps them all and starts the new program, or puts the job back to
// pending. On success the staged row stays, for the new program to confirm with confereTrocados.
bool TfrmAtualizacaoWeb::trocaAgora(int id, const QString& chaveRef, const QString& lista, const QString& cnpj, const QByteArray& chave)
{
    const QString prog = vk::os::localPath(vk::os::programFolder());
    const QDir raiz(prog);
    QList<ArquivoTroca> arquivos;
    // The staged files are the job's own: each signed file is one its signed lines name.
    const std::optional<QSet<QByteArray>> doJob = resumosDoJob(id, chaveRef, chave);
    bool ok = !m_g.executavel.isEmpty() && doJob;
    // Nothing is put in place unless every staged file still checks.
    for (const QString& linha : lista.split(u'\n', Qt::SkipEmptyParts)) {
        const std::optional<ArquivoPreparado> p = ArquivoPreparado::le(linha);
        // `!ok` must come first: it ends the test before doJob is read when it holds no value. The
        // digest is that of the signed file, the archive where there is one, as in the job's
        // lines.
        if (!ok || !p || !doJob->contains(resumoArquivo(raiz.filePath(p->assinado))) || !confereArquivoPreparado(*p, raiz, chave, limiteBytes())) {
            ok = false;
            break;
        }
        arquivos << ArquivoTroca{raiz.filePath(p->local), p->nome};
    }
    // An empty list replaces nothing and takes the failure path.
    if (ok && !arquivos.isEmpty() &&
        trocaProgramas(prog, arquivos, m_g.executavel, u'-' + agora().toString(QStringLiteral("yyyyMMdd_HHmm")))) {
        const QString novo = raiz.filePath(m_g.executavel);
        if (m_g.reinicia) m_g.reinicia(novo);
        else reiniciaPrograma(novo);
        return true;
    }
    // Every file is as it was and this program goes on: the job is pending for the next poll.
    {
        // One commit drops both rows and restores the pending state, so no staged list is left for
        // confereTrocados to examine.
        Operacao op(m_ctx);
        apagaLinhas(op, kDataTrocados, chaveRef, id);
        apagaLinhas(op, kDataTrocaPendente, chaveRef, id);
        gravaEstado(op, chaveRef, id, QLatin1String(kPendente));
        op.commit().exige();
    }
    // executaPendentes skips this id for as long as this object lives, which keeps the same poll
    // from repeating the job at once.
    m_trocaFalhou << id;
    At_Bd_com_resultado_executado(id, chaveRef, QStringLiteral("DOWNLOAD-ERRO-EXE"), 22, cnpj, false);
    return false;
}

bool TfrmAtualizacaoWeb::ofereceTrocaPendente(const QString& cnpj, const QByteArray& chave)
{
    const QList<LinhaJob> trocas = linhasJob(m_ctx, kDataTrocaPendente, QLatin1String(kTrocaPendente));
    if (trocas.isEmpty()) return false;
    // A refusal leaves the row in place, and the poll goes on to the pending jobs.
    if (!m_g.pergunta || !m_g.pergunta(QString::fromUtf8(kPerguntaTroca))) return false;
    {
        // All declined rows are removed but only the first job is swapped. Another job's staged
        // list then has no declined row beside it, so confereTrocados checks it, and if its files
        // aren't in place the job is copied again.
        Operacao op(m_ctx);
        vk::db::Query d(op.aplicativo().dtbAplicativo);
        d.setSql(QStringLiteral("delete from CONFIG_GERAL where campo_date = :d and campo_valor = :v"));
        d.setParam(QStringLiteral("d"), kDataTrocaPendente);
        d.setParam(QStringLiteral("v"), QLatin1String(kTrocaPendente));
        d.ExecSQL();
        op.commit().exige();
    }
    return trocaAgora(trocas.first().id, trocas.first().ref, trocas.first().memo, cnpj, chave);
}

// Compares the program folder with the staged lists. Returns true when there was nothing to
// confirm or at least one job was confirmed; false keeps executaPendentes from starting the schema
// upgrade.
bool TfrmAtualizacaoWeb::confereTrocados(const QString& cnpj)
{
    const QList<LinhaJob> linhas = linhasJob(m_ctx, kDataTrocados, QLatin1String(kPendenteExe));
    if (linhas.isEmpty()) return true;
    const QDir raiz(vk::os::localPath(vk::os::programFolder()));
    bool confirmou = false;
    for (const LinhaJob& l : linhas) {
        // A restart still declined: nothing to check yet.
        if (existeLinha(kDataTrocaPendente, l.ref, l.id, QLatin1String(kTrocaPendente))) continue;
        bool todos = true;
        for (const QString& linha : l.memo.split(u'\n', Qt::SkipEmptyParts)) {
            const std::optional<ArquivoPreparado> p = ArquivoPreparado::le(linha);
            const QFileInfo alvo(raiz.filePath(p ? p->nome : QString()));
            // The order matters: `p` is tested before it is read, and the digest is computed only
            // when the modification time already matches.
            todos = todos && p && alvo.isFile() && alvo.lastModified().toSecsSinceEpoch() == p->tempo && resumoArquivo(alvo.filePath()) == p->digest;
        }
        Operacao op(m_ctx);
        if (todos) {
            apagaLinhas(op, kDataTrocados, l.ref, l.id);
            apagaLinhas(op, kDataTrocaPendente, l.ref, l.id);
        } else {
            // Not in place: the job is copied again at the next poll and repeated.
            apagaLinhas(op, QDate(), l.ref, l.id);
        }
        op.commit().exige();
        if (todos) {
            // Reported after the commit, and the job's state becomes this final result.
            At_Bd_com_resultado_executado(l.id, l.ref, QStringLiteral("OK-EXE-ATUALIZADO"), 12, cnpj, true);
            confirmou = true;
        }
    }
    return confirmou;
}

void TfrmAtualizacaoWeb::executaPendentes(const QString& cnpjMascarado, const QByteArray& chave)
{
    using Linha = LinhaJob;
    const QList<Linha> pendentes = linhasJob(m_ctx, kDataJob, QLatin1String(kPendente));
    QList<Linha> soCreateFile;
    for (const Linha& l : pendentes) {
        // Its swap failed earlier in this object's life.
        if (m_trocaFalhou.contains(l.id)) continue;
        QString markup, versao;
        // Checked again before it runs: a row changed since it was copied runs nothing.
        if (!memoAssinado(l.memo, chave, &markup, &versao)) {
            // The state is overwritten, so an altered row is refused once and not examined at
            // every poll.
            At_Bd_com_resultado_executado(l.id, l.ref, QLatin1String(kAssinaturaInvalida), 20, cnpjMascarado, true);
            continue;
        }
        // Lowercase only for finding the markers; the methods below get the markup as it was
        // signed.
        const QString baixo = markup.toLower();
        const bool temScript = baixo.contains(QLatin1String("<script>"));
        const bool temArquivos = baixo.contains(QLatin1String("<copiatxt>")) || baixo.contains(QLatin1String("<copiaexe>"));
        if (baixo.contains(QLatin1String("<executar_at_create_file>"))) {
            // One flag row serves all jobs that ask for the schema upgrade, so it is inserted only
            // if absent.
            if (!existeLinha(kDataJob, QStringLiteral("ATUALIZA_WEB"), 0)) {
                Operacao op(m_ctx);
                vk::db::Query q(op.aplicativo().dtbAplicativo);
                q.setSql(QStringLiteral("insert into CONFIG_GERAL (campo_date, campo_ref, campo_integer, campo_valor) values (:d, 'ATUALIZA_WEB', 0, "
                                        "'CREATE_FILE_PENDENTE')"));
                q.setParam(QStringLiteral("d"), kDataJob);
                q.ExecSQL();
                op.commit().exige();
            }
            // Such a job has nothing to run here and stays pending until the upgrade below reports
            // its result.
            if (!temScript && !temArquivos) soCreateFile << l;
        }
        // Scripts run first, then text files, then program files, because a successful swap ends
        // this method.
        if (temScript) executaScripts(l.id, l.ref, markup, cnpjMascarado);
        if (baixo.contains(QLatin1String("<copiatxt>"))) executaTextos(l.id, l.ref, markup, cnpjMascarado, chave);
        // A program older than the one running is never installed (a signed old job replayed).
        if (baixo.contains(QLatin1String("<copiaexe>")) && versaoAnterior(versao, m_g.versao)) {
            // Overwriting the state closes the job for good. A job of the same version still goes
            // on to be installed.
            At_Bd_com_resultado_executado(l.id, l.ref, QLatin1String(kVersaoAnterior), 22, cnpjMascarado, true);
            continue;
        }
        // The new program is starting: it runs what is left at its first poll.
        if (baixo.contains(QLatin1String("<copiaexe>")) && executaProgramas(l.id, l.ref, markup, cnpjMascarado, chave)) return;
    }
    // Replaced program files not confirmed hold the schema upgrade back.
    if (!confereTrocados(cnpjMascarado)) return;

    // The schema upgrade waits for every pending job but those that only ask for it.
    vk::db::Query q(m_ctx.modAplicativo().dtbAplicativo);
    // The rows are read again because the loop above changed their states. A program download that
    // failed is still pending here and so holds the upgrade back.
    q.setSql(QStringLiteral("select campo_integer, campo_ref from CONFIG_GERAL where campo_date = :d and campo_valor = :v and campo_ref <> 'ATUALIZA_WEB'"));
    q.setParam(QStringLiteral("d"), kDataJob);
    q.setParam(QStringLiteral("v"), QLatin1String(kPendente));
    int restantes = 0;
    for (q.Open(); !q.Eof(); q.Next()) {
        bool so = false;
        // Id and ref must both match for a row to be one of those that only ask for the upgrade.
        for (const Linha& l : soCreateFile) so = so || (l.id == q.Fields(0).AsInteger() && l.ref == q.Fields(1).AsString());
        if (!so) ++restantes;
    }
    q.Close();
    if (restantes > 0 || !existeLinha(kDataJob, QStringLiteral("ATUALIZA_WEB"), 0)) return;
    // With no hook the upgrade counts as failed.
    const bool ok = m_g.executaCreateFile ? m_g.executaCreateFile() : false;
    {
        // The flag goes whatever the outcome, so a failed upgrade isn't repeated until a job asks
        // for it again.
        Operacao op(m_ctx);
        vk::db::Query d(op.aplicativo().dtbAplicativo);
        d.setSql(QStringLiteral("delete from CONFIG_GERAL where campo_date = :d and campo_ref = 'ATUALIZA_WEB' and campo_integer = 0"));
        d.setParam(QStringLiteral("d"), kDataJob);
        d.ExecSQL();
        op.commit().exige();
    }
    for (const Linha& l : soCreateFile)
        At_Bd_com_resultado_executado(l.id, l.ref, QLatin1String(ok ? "EXECUTOU-OK-SCRIPT" : "ERRO-SCRIPT"), ok ? 11 : 21, cnpjMascarado, true);
}

// Runs one poll. It does nothing outside the permitted hours or without a valid public key.
void TfrmAtualizacaoWeb::Procura_atualizacao_do_emissor(const QString& cnpj)
{
    const QString digitos = SoNumeros(cnpj);
    const QString mascarado = FormataMascara(digitos, QStringLiteral("CNPJ"));
    if (!eDia_que_pode_coletar_atualizacao(agora())) return;
    // Without the publisher's key nothing downloaded is copied or run.
    const QByteArray chave = chavePublica();
    if (chave.isEmpty()) return;
    // If the catalogue can't be reached, the jobs already copied and a declined swap are still
    // dealt with below.
    if (ConectBanco()) {
        try {
            copiaJobs(digitos, chave);
        } catch (...) {
            // The connection is closed before the exception goes on, so none stays open until the
            // next poll.
            DisConectBanco();
            throw;
        }
    }
    // Closed before the question and the downloads, which may take long;
    // At_Bd_com_resultado_executado opens a short connection of its own for each result.
    DisConectBanco();
    // True means the new program is starting, so the pending jobs are left to it.
    if (ofereceTrocaPendente(mascarado, chave)) return;
    executaPendentes(mascarado, chave);
}

} // namespace vk::atualizacao
