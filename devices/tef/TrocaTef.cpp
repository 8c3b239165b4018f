/*
 * Exchanges requests and answers with a TEF manager through text files in agreed folders. A
 * request is written whole and moved into the request folder, its acknowledgement is awaited and
 * matched by identifier, and the answer file is loaded into tblTEF, from which the lookups and the
 * receipt text are taken. Copies in the backup folder keep the request and the answer on disk. The
 * folders in pastas must be set before any file is touched, and tblTEF must be loaded before its
 * values are asked for.
 */
#include "devices/tef/TrocaTef.h"

#include "devices/tef/Tef.h"

#include <platform/os/Drives.h>
#include <platform/ui/NumberFormat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace vk::tef {

namespace {

// One value for the whole process, so two TrocaTef objects cannot hand out the same identifier in
// one second. It is not kept across a restart.
QDateTime& ultimoIdentificador()
{
    static QDateTime t;
    return t;
}

// A rename survives a power cut only once the folder itself is on disk. This is a best effort: a
// folder that cannot be opened is passed over without an error.
void sincronizaPasta(const QString& pasta)
{
    const int fd = ::open(QFile::encodeName(pasta).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// A file that is missing or cannot be opened gives an empty list, just like an empty one. Blank
// lines are dropped, and lines may end in CR LF or LF.
QStringList linhasDoArquivo(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QString t = QString::fromLatin1(f.readAll());
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return t.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

// The type is matched in any letter case, and an unknown one gives empty folders. File names are
// appended directly to these paths, so each must keep its final backslash. They are written in
// Windows form and go through vk::os::localPath before use.
PastasTef PastasTef::doTipo(const QString& tipo)
{
    const QString t = tipo.toUpper();
    auto web = [](const QString& nome) {
        const QString r = QStringLiteral("C:\\DriveVKQ\\") + nome + QLatin1Char('\\');
        return PastasTef{QStringLiteral("C:\\DriveVKQ\\TMP\\") + nome + QLatin1Char('\\'), r, r + QStringLiteral("REQ\\"),
                         r + QStringLiteral("RESP\\"), r + QStringLiteral("BKPINTPOS\\")};
    };
    if (t == QLatin1String(kSitef))
        return {QStringLiteral("C:\\DriveVKQ\\TMP\\tef_Sitef\\"), QStringLiteral("C:\\CLIENT\\"), QStringLiteral("C:\\CLIENT\\REQ\\"),
                QStringLiteral("C:\\CLIENT\\RESP\\"), QStringLiteral("C:\\CLIENT\\BKPINTPOS\\")};
    if (t == QLatin1String(kMercadoPago)) return web(QStringLiteral("tef_web_MP"));
    if (t == QLatin1String(kPos)) return web(QStringLiteral("tef_web_POS"));
    if (t == QLatin1String(kPaygo))
        return {QStringLiteral("C:\\DriveVKQ\\TMP\\tef\\"), QStringLiteral("C:\\TEF_DIAL\\"), QStringLiteral("C:\\TEF_DIAL\\REQ\\"),
                QStringLiteral("C:\\TEF_DIAL\\RESP\\"), QStringLiteral("C:\\TEF_DIAL\\BKPINTPOS\\")};
    return {};
}

TrocaTef::TrocaTef()
{
    tblTEF.addField(QStringLiteral("codigo"), vk::db::FieldType::String, 3);
    tblTEF.addField(QStringLiteral("campo2"), vk::db::FieldType::String, 4);
    tblTEF.addField(QStringLiteral("Dados_linha"), vk::db::FieldType::String, 80);
    tblTEF.addField(QStringLiteral("dados_blob"), vk::db::FieldType::Memo);
    tblTEF.CreateDataSet();
    // Rows are read back by code and then subcode, whatever their order in the file. The receipt
    // text relies on this to keep its lines in sequence; the subcodes are three digits long, so
    // 009 sorts before 010.
    tblTEF.setIndexFieldNames(QStringLiteral("codigo;campo2"));
}

// ABRIR always leaves an open, empty table, so nothing of an earlier answer remains. A word other
// than ABRIR and FECHAR does nothing.
void TrocaTef::OpenClose_File_TEF(const QString& acao)
{
    const QString a = acao.toUpper();
    if (a == QLatin1String("ABRIR")) {
        tblTEF.Close();
        tblTEF.Open();
        tblTEF.EmptyDataSet();
    } else if (a == QLatin1String("FECHAR")) {
        tblTEF.Close();
    }
}

// Works by fixed positions: in "029-001 = text" part 1 is 029, part 2 is 001, and the data starts
// at position 10. A line that is too short gives an empty text.
QString TrocaTef::Tipo_De_Campo(const QString& linha, const QString& parte)
{
    if (parte == QLatin1String("1")) return linha.mid(0, 3);
    if (parte == QLatin1String("2")) return linha.mid(4, 3);
    return {};
}

QString TrocaTef::Dados_Do_Campo(const QString& linha)
{
    return linha.mid(10);
}

QString TrocaTef::MontaIdentificador()
{
    QDateTime agora = AgoraTef();
    // Milliseconds are dropped so that the comparison below works in whole seconds, the precision
    // of the identifier.
    agora.setTime(QTime(agora.time().hour(), agora.time().minute(), agora.time().second()));
    QDateTime& ultimo = ultimoIdentificador();
    // Two requests in one second would carry one identifier, and an answer to the first would
    // pass for the second's: the later one takes the next second.
    if (ultimo.isValid() && agora <= ultimo && agora.secsTo(ultimo) < 24 * 3600) agora = ultimo.addSecs(1);
    ultimo = agora;
    return agora.toString(QStringLiteral("HHmmss"));
}

void TrocaTef::esqueceIdentificadores()
{
    ultimoIdentificador() = QDateTime();
}

QString TrocaTef::local(const QString& pasta, const char* nome)
{
    return vk::os::localPath(pasta + QLatin1String(nome));
}

// The number is appended as it is, so multi(2) ends in INTPOS.002; n must stay a single digit to
// keep the three-digit ending.
QString TrocaTef::multi(int n) const
{
    return vk::os::localPath(pastas.backup + QStringLiteral("Multi\\INTPOS.00") + QString::number(n));
}

void TrocaTef::criaPastasDeBackup() const
{
    if (pastas.vazia()) return;
    QDir().mkpath(vk::os::localPath(pastas.backup + QStringLiteral("Multi")));
}

bool TrocaTef::CriarArquivo(const QString& nome, const QString& conteudo)
{
    const QByteArray dados = (conteudo + QStringLiteral("\r\n")).toLatin1();
    const QString naRaiz = vk::os::localPath(pastas.raiz + nome);
    const QString naRequisicao = vk::os::localPath(pastas.requisicao + nome);
    // Written whole in the root, then renamed: the manager never sees half a request.
    if (!gravaArquivoInteiro(naRaiz, dados)) return false;
    // The rename works only while both folders are on one file system. If it fails, the file in
    // the root is removed, so no unsent request is left behind.
    if (std::rename(QFile::encodeName(naRaiz).constData(), QFile::encodeName(naRequisicao).constData()) != 0) {
        QFile::remove(naRaiz);
        return false;
    }
    sincronizaPasta(QFileInfo(naRequisicao).absolutePath());
    return true;
}

// Gives 0 when the manager acknowledged; 1 stands both for silence and for a request that could
// not be written. It overwrites identificador and texto, so whatever still needs the previous
// request must use them first.
int TrocaTef::perguntaSeAtivo()
{
    pontoTef(QStringLiteral("atv"));
    identificador = MontaIdentificador();
    texto = QStringList{QStringLiteral("000-000 = ATV"), QStringLiteral("001-000 = ") + identificador, QStringLiteral("999-999 = 0")}
                .join(QStringLiteral("\r\n"));
    return CriarArquivo(QStringLiteral("INTPOS.001"), texto) && Recebeu_Arquivo_INTPOSSTS_Valido(7) == 0 ? 0 : 1;
}

// An acknowledgement with another identifier does not end the wait; the file is read again on the
// next try. When no file appears, seven tries take about 7 seconds, or 8.5 with pausaAntesDoAck.
int TrocaTef::Recebeu_Arquivo_INTPOSSTS_Valido(int tentativas)
{
    if (pausaAntesDoAck) EsperaTef(1500);
    for (int i = 1; i <= tentativas; ++i) {
        if (QFile::exists(respostaSts())) {
            if (!pausaAntesDoAck) EsperaTef(1500);
            if (IntPos_STS_Igual_Enviado(identificador) == 0) return 0;
        }
        EsperaTef(1000);
    }
    return 1;
}

// The first 001 line decides, and the texts must be identical, leading zeros included. A missing
// file counts as different.
int TrocaTef::IntPos_STS_Igual_Enviado(const QString& id) const
{
    for (const QString& l : linhasDoArquivo(respostaSts()))
        if (Tipo_De_Campo(l, QStringLiteral("1")) == QLatin1String("001")) return Dados_Do_Campo(l) == id ? 0 : 1;
    return 1;
}

// The leading zero makes an empty text count as a valid 0. It also makes "-5" into "0-5", which is
// refused, so no negative number comes out. On failure the result is 0 and only ok tells the
// difference.
qint64 TrocaTef::numero(const QString& texto, bool* ok)
{
    bool bom = false;
    const qint64 n = (QStringLiteral("0") + texto.trimmed()).toLongLong(&bom);
    if (ok) *ok = bom;
    return bom ? n : 0;
}

// False means that the answer belongs to the request; true means that it does not, or that there
// is no file or no 001 line. The comparison is by number, so 093005 and 93005 are the same
// identifier.
bool TrocaTef::IntPos_001_Igual_Enviado(const QString& id) const
{
    for (const QString& l : linhasDoArquivo(resposta001())) {
        if (Tipo_De_Campo(l, QStringLiteral("1")) != QLatin1String("001")) continue;
        bool okResposta = false, okEnviado = false;
        const qint64 a = numero(Dados_Do_Campo(l), &okResposta);
        const qint64 b = numero(id, &okEnviado);
        return !(okResposta && okEnviado && a == b);
    }
    return true;
}

// Looks in the answer first, then in its backup, then in the three Multi copies, and stops at the
// first 002 line found, even if its data is empty.
QString TrocaTef::documentoPendente() const
{
    for (const QString& arquivo : {resposta001(), backup001(), multi(1), multi(2), multi(3)})
        for (const QString& l : linhasDoArquivo(arquivo))
            if (Tipo_De_Campo(l, QStringLiteral("1")) == QLatin1String("002")) return Dados_Do_Campo(l).trimmed();
    return {};
}

void TrocaTef::Coletar_Todos_os_dados_do_INTPOS001()
{
    leResposta(resposta001());
}

void TrocaTef::leResposta(const QString& arquivo)
{
    OpenClose_File_TEF(QStringLiteral("ABRIR"));
    for (const QString& l : linhasDoArquivo(arquivo)) {
        const QString codigo = Tipo_De_Campo(l, QStringLiteral("1"));
        tblTEF.Append();
        tblTEF.FieldByName(QStringLiteral("codigo")).setValue(codigo);
        tblTEF.FieldByName(QStringLiteral("campo2")).setValue(Tipo_De_Campo(l, QStringLiteral("2")));
        // The column holds 80 characters and longer data is cut. Field 825 is therefore also kept
        // whole in dados_blob, where Coleta_Valor_Da_Transacao reads it.
        tblTEF.FieldByName(QStringLiteral("Dados_linha")).setValue(Dados_Do_Campo(l).left(80));
        if (codigo == QLatin1String("825")) tblTEF.FieldByName(QStringLiteral("dados_blob")).setValue(Dados_Do_Campo(l));
        tblTEF.Post();
    }
}

void TrocaTef::Delete_File_TEF(const QString& caminho)
{
    if (QFile::exists(caminho)) QFile::remove(caminho);
}

void TrocaTef::Baixa_Buffer_IntPos001()
{
    copiaArquivoInteiro(resposta001(), backup001());
}

// Stores the request as CriarArquivo wrote it, provided texto still holds it: call this before the
// next perguntaSeAtivo, which replaces texto.
void TrocaTef::guardaRequisicao() const
{
    gravaArquivoInteiro(backupBkp(), (texto + QStringLiteral("\r\n")).toLatin1());
}

// A closed table and an absent field both give an empty text. The search moves the table's cursor,
// so it must not be called from inside a loop over tblTEF.
QString TrocaTef::Coleta_Valor_Da_Transacao(const QString& codigo, const QString& subcodigo) const
{
    if (!tblTEF.Active()) return {};
    for (tblTEF.First(); !tblTEF.Eof(); tblTEF.Next()) {
        if (tblTEF.FieldByName(QStringLiteral("codigo")).AsString() == codigo
            && tblTEF.FieldByName(QStringLiteral("campo2")).AsString() == subcodigo)
            return tblTEF.FieldByName(codigo == QLatin1String("825") ? QStringLiteral("dados_blob") : QStringLiteral("Dados_linha"))
                .AsString();
    }
    return {};
}

// With several subcodes under one code, the lowest one is returned, because the index orders them.
QString TrocaTef::valorDoCodigo(const QString& codigo) const
{
    if (!tblTEF.Active()) return {};
    for (tblTEF.First(); !tblTEF.Eof(); tblTEF.Next())
        if (tblTEF.FieldByName(QStringLiteral("codigo")).AsString() == codigo)
            return tblTEF.FieldByName(QStringLiteral("Dados_linha")).AsString();
    return {};
}

// True means that there is no receipt: a count of 24 in 028-000 gives false, and a count of 0 or a
// missing field gives true.
bool TrocaTef::Tem_Cupom_para_Imprimir_28() const
{
    // A count that is not a number is no count: nothing to print.
    return numero(Coleta_Valor_Da_Transacao(QStringLiteral("028"), QStringLiteral("000"))) < 1;
}

QString TrocaTef::linhasDoComprovante(int parte) const
{
    const qint64 primeiro = numero(Coleta_Valor_Da_Transacao(QStringLiteral("028"), QStringLiteral("001")).section(QLatin1Char(':'), 0, 0));
    auto& m = tblTEF;
    QString r;
    if (!m.Active()) return r;
    for (m.First(); !m.Eof(); m.Next()) {
        if (m.FieldByName(QStringLiteral("codigo")).AsString() != QLatin1String("029")) continue;
        const qint64 n = numero(m.FieldByName(QStringLiteral("campo2")).AsString());
        if ((parte == 1 && n > primeiro) || (parte == 2 && n <= primeiro)) continue;
        const QString v = m.FieldByName(QStringLiteral("Dados_linha")).AsString();
        r += v.mid(1, v.size() - 2) + QStringLiteral("\r\n"); // without the quotes
    }
    return r;
}

void TrocaTef::apagaResposta(bool bkp) const
{
    Delete_File_TEF(resposta001());
    Delete_File_TEF(backup001());
    if (bkp) Delete_File_TEF(backupBkp());
}

// Replaces the file as a whole: until the rename, the old content stays in place under its name.
// The temporary file sits in the same folder so that the rename stays within one file system.
bool gravaArquivoInteiro(const QString& caminho, const QByteArray& dados)
{
    const QString temporario = caminho + QStringLiteral(".tmp");
    QFile f(temporario);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    // The order matters: flush hands Qt's buffer to the system and fsync puts it on disk before
    // the rename. Otherwise a power cut could leave the final name on incomplete content.
    const bool escrito = f.write(dados) == dados.size() && f.flush() && ::fsync(f.handle()) == 0;
    f.close();
    if (!escrito
        || std::rename(QFile::encodeName(temporario).constData(), QFile::encodeName(caminho).constData()) != 0) {
        QFile::remove(temporario);
        return false;
    }
    sincronizaPasta(QFileInfo(caminho).absolutePath());
    return true;
}

// The source is opened before anything is written, so a missing source leaves the destination as
// it was.
bool copiaArquivoInteiro(const QString& de, const QString& para)
{
    QFile f(de);
    if (!f.open(QIODevice::ReadOnly)) return false;
    return gravaArquivoInteiro(para, f.readAll());
}

// Rounds to two decimals and gives the amount as a whole number of cents, with no separator:
// 12.345 becomes 1235.
QString centavos(const vk::Decimal& valor)
{
    return QString::number(valor.round(2, vk::Rounding::HalfAwayFromZero).units());
}

// The way back from cents: 1235 stands for 12.35. An empty text stays empty, and one that is not a
// number is returned unchanged.
QString valorEmReais(const QString& centavosTexto)
{
    if (centavosTexto.trimmed().isEmpty()) return {};
    bool ok = false;
    const qint64 n = centavosTexto.trimmed().toLongLong(&ok);
    if (!ok) return centavosTexto;
    return vk::ui::formatNumber(vk::Decimal::fromUnits(n, 2), 2, vk::ui::NumberFormat{});
}

bool iniciaGerenciador(const QString& tipo)
{
    // Only a program the installation names, never one from a folder the program itself writes.
    QSettings conf(QDir(vk::os::localPath(vk::os::programFolder())).filePath(QStringLiteral("vorlen.conf")), QSettings::IniFormat);
    conf.beginGroup(QStringLiteral("tef"));
    const QString programa = conf.value(tipo.toUpper()).toString().trimmed();
    const QStringList argumentos = conf.value(tipo.toUpper() + QStringLiteral("_argumentos")).toStringList();
    if (programa.isEmpty()) return false;
    // Started detached, the manager goes on running after this program ends. True says only that
    // it was launched, not that it is ready to answer.
    return QProcess::startDetached(programa, argumentos, QFileInfo(programa).absolutePath());
}

} // namespace vk::tef
