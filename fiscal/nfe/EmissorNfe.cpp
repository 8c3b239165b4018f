// The hand-off to the outside emitter: the current emitter, the names of the exchanged files,
// the hand-over, the queue of the emitter's database and the reading of replies into DANFENFE.
#include "EmissorNfe.h"

#include "RegistroDocumento.h"

#include <core/negocio/TabelasIbge.h>
#include <base/frmfuncvkq.h>
#include <data/Operacao.h>
#include <data/dtmNFE.h>
#include <platform/db/DbError.h>
#include <platform/db/Field.h>
#include <platform/db/Table.h>
#include <platform/os/Drives.h>
#include <platform/os/Machine.h>
#include <platform/ui/ModalDoor.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <signal.h>

namespace vk::nfe {

namespace {

// An empty path stays empty. Adding the slash to it would turn a folder that was not set into the
// root of the file system.
QString comBarra(const QString& pasta)
{
    if (pasta.isEmpty() || pasta.endsWith(QLatin1Char('/'))) return pasta;
    return pasta + QLatin1Char('/');
}

// The files exchanged are in Windows-1252, so the bytes are converted here. An unreadable file and
// an empty one both give an empty text; only ok tells them apart.
QString lerArquivo(const QString& caminho, bool* ok = nullptr)
{
    QFile f(caminho);
    const bool aberto = f.open(QIODevice::ReadOnly);
    if (ok) *ok = aberto;
    return aberto ? deWindows1252(f.readAll()) : QString();
}

bool gravaArquivo(const QString& caminho, const QByteArray& conteudo)
{
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    // The write may only have filled Qt's buffer. The flush makes a full disk show as a failure
    // here instead of passing unnoticed when the file closes.
    return f.write(conteudo) == conteudo.size() && f.flush();
}

// The file word of a reply kind read by ColetaRetorno; the NFS-e kinds have their own names.
struct TipoResposta {
    QString arquivo;
    // Chooses Nome_dos_arquivos_nfse, whose names carry a suffix and no series, over
    // Nome_dos_arquivos.
    bool nfse = false;
};

// Most kinds just get resp- before them. The two cancellation kinds are shortened: cancelamento is
// read from resp-cancel and c_ancelamento from resp-c_ancel.
TipoResposta tipoResposta(const QString& tipo)
{
    const QString t = tipo.toLower();
    if (t == QLatin1String("cancelamento")) return {QStringLiteral("resp-cancel")};
    if (t == QLatin1String("nfse") || t == QLatin1String("rps") || t == QLatin1String("e_mail") ||
        t == QLatin1String("c_onsulta"))
        return {QStringLiteral("resp-") + t, true};
    if (t == QLatin1String("c_ancelamento")) return {QStringLiteral("resp-c_ancel"), true};
    return {QStringLiteral("resp-") + t};
}

} // namespace

namespace {

bool processoRoda(qint64 pid)
{
    // Signal 0 delivers nothing and only tests whether the process exists. EPERM means that it
    // exists but belongs to another user, so it counts as running. Zero and negative numbers are
    // kept out because kill takes them as process groups.
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// This workstation in a copy's name: drive C:'s serial (eight hex digits).
QString estacao()
{
    QString serial = vk::os::volumeSerial(QStringLiteral("C:\\"));
    // Only letters and digits may remain: the dash separates the station from the process number
    // in the copy's name, and limpaEntregasParadas takes the name apart by it.
    serial.removeIf([](QChar c) { return !c.isLetterOrNumber(); });
    return serial.isEmpty() ? QStringLiteral("0") : serial;
}

} // namespace

// Gives the temporary name of a hand-over: the target, a dot, the station, a dash, the process
// number and an x. For a target ending in .txt, station 1A2B3C4D and process 4321 it ends in
// .txt.1A2B3C4D-4321x. The name no longer ends in .txt, and two stations or two running programs
// do not share it. Its form must stay in step with the pattern in limpaEntregasParadas.
QString copiaDeEntrega(const QString& alvo)
{
    return alvo + QLatin1Char('.') + estacao() + QLatin1Char('-') + QString::number(QCoreApplication::applicationPid()) +
           QLatin1Char('x');
}

// Removes what interrupted hand-overs left in one folder and returns how many files went. With an
// empty alvo it looks at the whole folder; otherwise only at the leftovers of that target. A
// missing folder or a blank path counts as nothing to clean, and a file that cannot be removed is
// left without an error.
int limpaEntregasParadas(const QString& pasta, const QString& alvo)
{
    const QDir dir(pasta);
    if (pasta.isEmpty() || !dir.exists()) return 0;
    // The three captures are the target's name, the station and the process number. The first is
    // greedy, so dots inside the target's own name stay with it.
    static const QRegularExpression nome(QStringLiteral("^(.+)\\.([0-9A-Za-z]+)-([0-9]+)x$"));
    const QString aqui = estacao();
    const QString alvoNome = alvo.isEmpty() ? QString() : QFileInfo(alvo).fileName();
    const QDateTime agora = QDateTime::currentDateTime();
    int removidos = 0;
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Hidden)) {
        const QString n = f.fileName();
        bool apaga = false;
        if (n.endsWith(QLatin1String(".retirado"), Qt::CaseInsensitive)) {
            // A hand-over taken back: renamed away only to be removed.
            apaga = alvoNome.isEmpty() || n.startsWith(alvoNome, Qt::CaseInsensitive);
        } else if (const auto m = nome.match(n); m.hasMatch()) {
            // A copy of this workstation whose program no longer runs; another's hand-over may
            // be under way.
            apaga = m.captured(2) == aqui && !processoRoda(m.captured(3).toLongLong()) &&
                    (alvoNome.isEmpty() || m.captured(1).compare(alvoNome, Qt::CaseInsensitive) == 0);
        } else if (n.endsWith(QLatin1String(".txtx"), Qt::CaseInsensitive) || n.endsWith(QLatin1String(".inix"), Qt::CaseInsensitive)) {
            // The older naming, which tells no workstation: the document's own, or a minute old.
            apaga = alvoNome.isEmpty() ? f.lastModified().secsTo(agora) > 60 : n.compare(alvoNome + QLatin1Char('x'), Qt::CaseInsensitive) == 0;
        }
        if (apaga && QFile::remove(f.filePath())) ++removidos;
    }
    return removidos;
}

// Sweeps the communication folders of every settings row, for the four kinds of document. Each
// folder is swept together with its -fil subfolder, where the commands are put.
int limpaEntregasDoEmissor(TdtmNFE& nfe)
{
    QStringList pastas;
    try {
        for (const QVariantMap& l : nfe.linhas(QStringLiteral("CONFIGNFE"), QStringLiteral("1 = 1"), {}, QString(),
                                               QStringLiteral("PATH_COMUNICACAO, PATH_COMUNICACAO_NFC_E, PATH_COMUNICACAO_NFS_E, "
                                                              "PATH_COMUNICACAO_CTE")))
            for (const QVariant& v : l) {
                const QString pasta = v.toString().trimmed();
                if (pasta.isEmpty()) continue;
                const QString local = comBarra(vk::os::localPath(pasta));
                // Emitters may share a folder, and blank columns are skipped above, so each path
                // is swept once.
                for (const QString& p : {local, local + QStringLiteral("-fil")})
                    if (!pastas.contains(p)) pastas << p;
            }
    } catch (const vk::db::DbError&) {
        return 0; // no settings yet: nothing was handed over
    }
    int removidos = 0;
    for (const QString& p : pastas) removidos += limpaEntregasParadas(p);
    return removidos;
}

// Puts a finished file in the emitter's folder under its final name in one step. The content is
// first copied to a temporary name in the same folder and then renamed, so the emitter does not
// find a half-written file under the name it looks for. When copying, replacing or renaming fails,
// the temporary copy is removed and erro says which step failed.
bool entregaAoEmissor(const QString& local, const QString& alvo, RelogioNfe& relogio, QString& erro)
{
    erro.clear();
    // The emitter reads from its exchange folders: without them nothing can be handed over, and
    // the user is told where to set them, not which file failed.
    const QFileInfo destino(alvo);
    // With no communication folder set, the target comes out as a relative path such as
    // -fil/name.txt. Going on would write into whatever folder the program was started from.
    if (destino.isRelative()) {
        erro = QStringLiteral("O emissor de documentos fiscais não está configurado: informe as pastas de comunicação em "
                              "Gerência / Configuração nota fiscal eletrônica e inicie o programa emissor.");
        return false;
    }
    if (!destino.absoluteDir().exists()) {
        erro = QStringLiteral("A pasta de comunicação do emissor (%1) não existe: confira a configuração em Gerência / "
                              "Configuração nota fiscal eletrônica e se o programa emissor está instalado e iniciado.")
                   .arg(QDir::toNativeSeparators(destino.absolutePath()));
        return false;
    }
    const QString temporario = copiaDeEntrega(alvo);
    QFile::remove(temporario);
    if (!CopiaArquivo(local, temporario)) {
        erro = QStringLiteral("Não foi possível copiar ") + local + QStringLiteral(" para ") + temporario;
        QFile::remove(temporario);
        return false;
    }
    relogio.espera(250);
    // QFile::rename does not replace an existing file, so an earlier command still waiting under
    // this name has to go first.
    if (QFile::exists(alvo) && !QFile::remove(alvo)) {
        erro = QStringLiteral("Não foi possível substituir ") + alvo;
        QFile::remove(temporario);
        return false;
    }
    if (!QFile::rename(temporario, alvo)) {
        erro = QStringLiteral("Não foi possível renomear ") + temporario;
        QFile::remove(temporario);
        return false;
    }
    // Copies a stopped program left unrenamed: the emitter never took them and their document is
    // handed over again under its own name.
    limpaEntregasParadas(destino.absolutePath());
    return true;
}

// Prepares the month's local folders and reads the kind of emitter. The clock is asked once, here,
// so the local folder keeps the month in which the object was created.
EmissorNfe::EmissorNfe(TdtmNFE& nfe, RegistroDocumento& registro, RelogioNfe& relogio, TabelasIbge* ibge)
    : qryEnviadas(nfe.dtbNFE, &nfe.ibtNFE),
      qryDanfe(nfe.dtbNFE, &nfe.ibtNFE),
      qryImpressa(nfe.dtbNFE, &nfe.ibtNFE),
      qryConcluidas(nfe.dtbNFE, &nfe.ibtNFE),
      m_nfe(nfe),
      m_registro(registro),
      m_relogio(relogio),
      m_ibge(ibge)
{
    const QDate hoje = m_relogio.agora().date();
    // The local copies of every exchange are the installation's data, kept under the data folder.
    pastaLocalMes = comBarra(vk::os::localPath(QStringLiteral("C:\\DriveVKQ\\NFE"))) + NomeDoMesAbreviado(hoje.month()) +
                    QString::number(hoje.year()) + QLatin1Char('/');
    // The spelling matters on a file system that tells case apart: Nome_dos_arquivos builds its
    // local paths with -Fil and -Resp exactly as they are created here.
    for (const char* sub : {"-Danfes", "-Fil", "-Resp"}) QDir().mkpath(pastaLocalMes + QLatin1String(sub));
    try {
        // The table is opened only when it is missing or closed. One that is already open is used
        // as it stands, on its current row.
        vk::db::Table& config = m_nfe.tabela(QStringLiteral("ConfigNFE")) && m_nfe.tblConfigNFE().Active()
                                    ? m_nfe.tblConfigNFE()
                                    : (m_nfe.dtmNFEOpen({QStringLiteral("ConfigNFE")}), m_nfe.tblConfigNFE());
        if (!config.IsEmpty()) TipoEmissor = config.FieldByName(QStringLiteral("TIPO_EMISSOR")).AsString().trimmed().toUpper();
    } catch (const vk::db::DbError&) {
        // No settings yet: the emitter kind stays the maker's own.
    }
}

EmissorNfe::~EmissorNfe() = default;

void EmissorNfe::muda()
{
    if (aoMudar) aoMudar();
}

// Runs the writes and the commit as one operation. The callback must write through the TdtmNFE it
// receives, which is the operation's own, and the caller has to test the returned Gravacao to know
// whether the data was kept.
vk::Gravacao EmissorNfe::gravaNfe(const std::function<void(TdtmNFE&)>& escreve)
{
    Operacao op(Contexto::daNfe(m_nfe));
    escreve(op.nfe());
    return op.commit();
}

// Turns a failed commit into something visible: the reason goes to the panel and the listener is
// called. gravaEstado and gravaEmissor both end here, so their callers need only the boolean.
bool EmissorNfe::estadoGravado(const vk::Gravacao& g)
{
    if (g) return true;
    painelVisivel = true;
    memoerro = g.motivo();
    muda();
    return false;
}

bool EmissorNfe::gravaEstado(const std::function<void(TdtmNFE&)>& escreve)
{
    return estadoGravado(gravaNfe(escreve));
}

// Like gravaEstado, but for writes to the emitter's database, which is added to the operation
// before the callback runs. The callback receives m_nfe itself.
bool EmissorNfe::gravaEmissor(const std::function<void(TdtmNFE&)>& escreve)
{
    Operacao op(Contexto::daNfe(m_nfe));
    op.usa(m_nfe.emissor());
    escreve(m_nfe);
    return estadoGravado(op.commit());
}

void EmissorNfe::AjustaCnpj_do_Emitente(const QString& cnpj, const QString& modelo)
{
    emitente.AjustaCnpj_do_Emitente(m_nfe, cnpj, modelo);
}

// Finds the settings row of the current emitter by going through the loaded rows, without moving
// the table's cursor by name or filter. The keys of the map are upper case, so callers must ask
// for them that way. With an emitter set but not found the map is empty; the first row is returned
// only when no emitter is set.
QVariantMap EmissorNfe::linhaConfig()
{
    vk::db::Table& config = m_nfe.tblConfigNFE();
    if (!config.Active()) m_nfe.dtmNFEOpen({QStringLiteral("ConfigNFE")});
    const QString meu = emitente.cnpj;
    QVariantMap primeira;
    vk::db::MemTable& linhas = config.rows();
    for (int r = 0; r < linhas.RecordCount(); ++r) {
        QVariantMap linha;
        for (int i = 0; i < linhas.FieldCount(); ++i) linha.insert(linhas.fieldDef(i).name.toUpper(), linhas.valueAt(r, i));
        if (primeira.isEmpty()) primeira = linha;
        // Comparing numbers makes a masked CNPJ equal to a plain one: 01.234.567/0001-00 and
        // 01234567000100 both become 1234567000100. Only the row's value is stripped, so
        // emitente.cnpj must already be plain digits.
        if (!meu.isEmpty() && SoNumeros(linha.value(QStringLiteral("CNPJ_EMI")).toString()).toULongLong() == meu.toULongLong())
            return linha;
    }
    return meu.isEmpty() ? primeira : QVariantMap();
}

// Sets arquivoAlvo, arquivoAlternativo and arquivoLocal for one exchange, then does what acao
// asks, if anything. These members are overwritten by each call, so the names of a request are
// gone once its reply has been looked for. The current emitter must be right beforehand, since its
// CNPJ and folder go into the paths.
bool EmissorNfe::Nome_dos_arquivos(const QString& tipo, const QString& subpasta, qint64 numero, qint64 serie,
                                   const QString& acao)
{
    const QString t = tipo.toUpper();
    const QString a = acao.toUpper();
    QString nome, alternativo;
    if (a == QLatin1String("CONTINGENCIA")) {
        nome = QStringLiteral("contingencia.txt");
    } else {
        const QString fim = QLatin1Char('#') + emitente.cnpj + QStringLiteral(".txt");
        if (t == QLatin1String("EVENTO") || t == QLatin1String("RESP-EVENTO")) {
            // Event files exist with the number in 6 or 9 places. For series 1 and number 1234 the
            // first name has 001001234 and the alternative 001000001234.
            nome = tipo + PreencheZeros(serie, 3) + PreencheZeros(numero, 6) + fim;
            alternativo = tipo + PreencheZeros(serie, 3) + PreencheZeros(numero, 9) + fim;
        } else if (t == QLatin1String("CARTA") || t == QLatin1String("RESP-CARTA") || t == QLatin1String("IMPCARTA") ||
                   t == QLatin1String("RESP-IMPCARTA")) {
            nome = tipo + PreencheZeros(serie, 3) + PreencheZeros(numero, 6) + fim;
        } else if (t == QLatin1String("INUTILIZA") || t == QLatin1String("RESP-INUTILIZA")) {
            nome = tipo + QString::number(numero) + QLatin1Char('-') + QString::number(serie) + fim;
        } else {
            nome = tipo + PreencheZeros(serie, 3) + PreencheZeros(numero, 9) + fim;
            // Replies may also come without the series. For resp-nota, series 1 and number 1234,
            // the main name has 001000001234 and the alternative only 000001234.
            if (t.startsWith(QLatin1String("RESP-"))) alternativo = tipo + PreencheZeros(numero, 9) + fim;
        }
    }
    // The names are lower case, as the emitter writes and looks for them. The folders keep their
    // own spelling: on this system a folder's name is told apart by its case.
    nome = nome.toLower();
    alternativo = alternativo.toLower();
    const QString sub = subpasta.toLower();
    const QString pasta = comBarra(vk::os::localPath(emitente.pastaComunicacao)) + sub + QLatin1Char('/');
    arquivoAlvo = pasta + nome;
    arquivoAlternativo = alternativo.isEmpty() ? QString() : pasta + alternativo;
    arquivoLocal = pastaLocalMes + (sub == QLatin1String("-resp") ? QStringLiteral("-Resp/") : QStringLiteral("-Fil/")) + nome;

    if (a == QLatin1String("COPIAR")) return passaAoEmissor(arquivoLocal, arquivoAlvo);
    // The alternative name is tried only when the main one is absent and there is an alternative
    // at all.
    if (a == QLatin1String("COPIAR_RETORNO"))
        return copiaResposta(QFile::exists(arquivoAlvo) || arquivoAlternativo.isEmpty() ? arquivoAlvo : arquivoAlternativo,
                             arquivoLocal);
    if (a == QLatin1String("DELETAR")) {
        if (QFile::exists(arquivoAlvo)) QFile::remove(arquivoAlvo);
    }
    return true;
}

// The service-invoice form of Nome_dos_arquivos: number and suffix, no series. Type resp-nfse,
// number 1234 and suffix Un give resp-nfse000001234un# and the CNPJ. The alternative is cleared so
// that one left by an earlier exchange is not read by mistake.
bool EmissorNfe::Nome_dos_arquivos_nfse(const QString& tipo, const QString& subpasta, qint64 numero,
                                        const QString& sufixo, const QString& acao)
{
    const QString nome = (tipo + PreencheZeros(numero, 9) + sufixo + QLatin1Char('#') + emitente.cnpj + QStringLiteral(".txt")).toLower();
    const QString sub = subpasta.toLower();
    arquivoAlvo = comBarra(vk::os::localPath(emitente.pastaComunicacao)) + sub + QLatin1Char('/') + nome;
    arquivoAlternativo.clear();
    arquivoLocal = pastaLocalMes + (sub == QLatin1String("-resp") ? QStringLiteral("-Resp/") : QStringLiteral("-Fil/")) + nome;
    const QString a = acao.toUpper();
    if (a == QLatin1String("COPIAR")) return passaAoEmissor(arquivoLocal, arquivoAlvo);
    if (a == QLatin1String("COPIAR_RETORNO")) return copiaResposta(arquivoAlvo, arquivoLocal);
    if (a == QLatin1String("DELETAR")) QFile::remove(arquivoAlvo);
    return true;
}

bool EmissorNfe::passaAoEmissor(QString local, QString alvo)
{
    return entregaAoEmissor(local, alvo, m_relogio, erroEntrega);
}

// Tries ten times with half a second between tries, 4.5 seconds of waiting in all, as the file may
// still be held by the program that writes it. The old local copy goes first, so a failure does
// not leave an earlier reply in its place.
bool EmissorNfe::copiaResposta(QString origem, QString local)
{
    for (int tentativa = 1; tentativa <= 10; ++tentativa) {
        QFile::remove(local);
        if (CopiaArquivo(origem, local)) return true;
        if (tentativa < 10) m_relogio.espera(500);
    }
    return false;
}

bool EmissorNfe::gravaLocal(const QByteArray& conteudo)
{
    erroEntrega.clear();
    if (gravaArquivo(arquivoLocal, conteudo)) return true;
    erroEntrega = QStringLiteral("Não foi possível gravar ") + arquivoLocal;
    return false;
}

// Nome_dos_arquivos or its service-invoice form must have run before, as the two paths come from
// there. The local copy is written first and is what gets handed over, so it remains even when the
// hand-over fails.
bool EmissorNfe::entrega(const QByteArray& conteudo)
{
    if (!gravaLocal(conteudo)) return false;
    return passaAoEmissor(arquivoLocal, arquivoAlvo);
}

bool EmissorNfe::entregaOuAvisa(const ArquivoComando& arquivo)
{
    if (entrega(arquivo)) return true;
    vk::ui::ShowMessage(QStringLiteral("Arquivo não entregue ao emissor:") + QLatin1Char('\n') + erroEntrega);
    return false;
}

// Opens the emitter's database when the settings give its path. Attempts are counted before
// connecting, and at three no more are made, so an unreachable database does not delay every
// document. From a count of 0, three failures make the fourth call return at once. A success puts
// the count back to 1.
bool EmissorNfe::conectaBancoEmissor()
{
    const QString local = linhaConfig().value(QStringLiteral("PATH_BD_EMISSOR_NFE")).toString().trimmed();
    if (local.isEmpty() || TentativasBanco >= 3) return false;
    if (m_nfe.dtbNfeEmissor.connected()) return true;
    m_nfe.setBancoEmissor(local);
    ++TentativasBanco;
    if (!m_nfe.dtmConectBancoEmissor(true)) return false;
    TentativasBanco = 1;
    return true;
}

// Sends a document through the emitter's database instead of its folder. The earlier row of the
// same emitter, number, series and model is deleted and the new one inserted in one operation, so
// sending again replaces the text and does not duplicate it.
bool EmissorNfe::Enviar_por_BD(const QString& arquivo, const QString& modelo, int numero, int serie)
{
    if (!conectaBancoEmissor()) return false;
    bool ok = false;
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QString texto = deWindows1252(f.readAll());
    try {
        ok = gravaEmissor([&](TdtmNFE& nfe) {
            QVariantMap p{{QStringLiteral("c"), emitente.cnpj}, {QStringLiteral("n"), numero},
                          {QStringLiteral("s"), serie}, {QStringLiteral("m"), modelo.toInt()}};
            nfe.DeleteRegistro_Emissor(QStringLiteral("NOTAS_TXT"), QStringLiteral("CNPJ = :c AND NNOTA = :n AND NSERIE = :s AND NMODELO = :m"), p);
            nfe.INSERTFILE_emissor(QStringLiteral("NOTAS_TXT"),
                                     {QStringLiteral("CNPJ"), emitente.cnpj, QStringLiteral("IDTIMER"), QString::number(SegundosDoDia()),
                                      QStringLiteral("STATUS"), QStringLiteral("0"), QStringLiteral("NRO_FLAG"), QStringLiteral("0"),
                                      QStringLiteral("NNOTA"), QString::number(numero), QStringLiteral("NSERIE"),
                                      QString::number(serie), QStringLiteral("NMODELO"), QString::number(modelo.toInt()),
                                      QStringLiteral("TXT_NOTA"), texto});
        });
    } catch (const vk::db::DbError&) {
        ok = false;
    }
    if (!ok) {
        // Covers both an exception and a refused commit. An error of the rollback itself is
        // swallowed, since the caller already gets false.
        try {
            m_nfe.ibtNfeEmissor.rollbackRetaining();
        } catch (const vk::db::DbError&) {
        }
    }
    return ok;
}

// Takes an unread reply from the emitter's database. It does not connect by itself: with the
// database closed it returns false and the caller goes on to the files. True means that the text
// was found and that marking it as read was committed.
bool EmissorNfe::leituraDoBanco(int numero, int serie, int modelo, QString& texto)
{
    if (!m_nfe.dtbNfeEmissor.connected()) return false;
    try {
        const QVariantMap p{{QStringLiteral("c"), emitente.cnpj}, {QStringLiteral("n"), numero},
                            {QStringLiteral("s"), serie}, {QStringLiteral("m"), modelo}};
        const QString onde = QStringLiteral("CNPJ = :c AND NNOTA = :n AND STATUS = 0 AND NSERIE = :s AND NMODELO = :m");
        if (!m_nfe.SelectFile(QStringLiteral("E"), QStringLiteral("NOTAS_TXT_RET"), onde, p)) return false;
        vk::db::Query& q = m_nfe.qryProcessoEmissor;
        if (q.Eof()) return false;
        texto = q.FieldByName(QStringLiteral("TXT_NOTA")).AsString();
        q.Close();
        return gravaEmissor([&](TdtmNFE& nfe) {
            // The row just read becomes 1 here and 2 in the next update, which covers it too.
            // Nineteen later collections bring it to 21, and it is deleted. Marking must come
            // first, because the ageing skips rows at 0, the replies not read yet.
            nfe.UPDATEFILE_Emissor(QStringLiteral("NOTAS_TXT_RET"), QStringLiteral("STATUS = 1"), onde, p);
            // Every read reply of this emitter and model ages by one collection; after twenty it goes.
            const QVariantMap pm{{QStringLiteral("c"), emitente.cnpj}, {QStringLiteral("m"), modelo}};
            nfe.UPDATEFILE_Emissor(QStringLiteral("NOTAS_TXT_RET"), QStringLiteral("STATUS = STATUS + 1"),
                                     QStringLiteral("CNPJ = :c AND NMODELO = :m AND STATUS > 0"), pm);
            nfe.DeleteRegistro_Emissor(QStringLiteral("NOTAS_TXT_RET"), QStringLiteral("CNPJ = :c AND NMODELO = :m AND STATUS > 20"), pm);
        });
    } catch (const vk::db::DbError&) {
        try {
            m_nfe.ibtNfeEmissor.rollbackRetaining();
        } catch (const vk::db::DbError&) {
        }
        return false;
    }
}

// Reads the reply of one kind and records its effect. It returns 0 when there is nothing to take
// yet, 1 when the result was not accepted or its state was not kept, and 2 when it was dealt with.
// For a document, 2 does not mean authorised: a rejection that was stored also gives 2, and
// resposta holds the actual result.
int EmissorNfe::ColetaRetorno(const QString& tipo, const QString& email, int modelo, int serie, int numero,
                              const QString& emailTransp)
{
    resposta = RespostaEmissor();
    if (modelo == 0) modelo = 55;
    const QString t = tipo.toLower();
    const TipoResposta r = tipoResposta(t);
    if (r.nfse)
        Nome_dos_arquivos_nfse(r.arquivo, QStringLiteral("-resp"), numero, QStringLiteral("Un"));
    else
        Nome_dos_arquivos(r.arquivo, QStringLiteral("-resp"), numero, serie);
    const bool documento = t == QLatin1String("nota") || t == QLatin1String("nfse");
    const QString serieTexto = QString::number(serie);

    QString textoBanco;
    // Only the kind nota is looked for in the database. A reply found there is also written to the
    // local file, so that the month's folder holds it as it would one received by file.
    if (t == QLatin1String("nota") && leituraDoBanco(numero, serie, modelo, textoBanco)) {
        gravaArquivo(arquivoLocal, paraWindows1252(textoBanco));
        resposta = lerResposta(textoBanco, true, true);
        atualizaDocumentoDaResposta(numero, modelo, serieTexto, email, emailTransp);
        return 2;
    }

    const QString lido = leArquivoResposta(documento, documento || t == QLatin1String("danfe") || t == QLatin1String("rps") ||
                                                          t == QLatin1String("consulta") || t == QLatin1String("c_onsulta"));
    if (lido.isEmpty()) return 0;

    int volta = 0;
    if (documento) {
        // A reply whose state was not kept is not done: read again at the next collection.
        if (!atualizaDocumentoDaResposta(numero, modelo, serieTexto, email, emailTransp)) return 1;
        volta = 2;
    } else if (t == QLatin1String("consulta") || t == QLatin1String("c_onsulta")) {
        if (!atualizaConsulta(numero, modelo, serieTexto)) return 1;
        volta = AnalizaResultado() ? 2 : 1;
    } else if (t == QLatin1String("carta")) {
        // Result 135 is the one taken as an accepted correction letter, and the stored letter is
        // marked with it. The evento branch follows the same rule for its own table.
        volta = resposta.resultado == 135 ? 2 : 1;
        if (volta == 2 && !gravaEstado([&](TdtmNFE& nfe) {
                nfe.UPDATEFILE(QStringLiteral("CARTA_CORRECAO"), QStringLiteral("COD_RESP = 135"),
                               QStringLiteral("NRO_NOTA = :n AND SERIE_NOTA = :s"),
                               {{QStringLiteral("n"), numero}, {QStringLiteral("s"), serie}});
            }))
            return 1;
    } else if (t == QLatin1String("impcarta")) {
        volta = 1;
    } else if (t == QLatin1String("evento")) {
        volta = resposta.resultado == 135 ? 2 : 1;
        if (volta == 2 && !gravaEstado([&](TdtmNFE& nfe) {
                nfe.UPDATEFILE(QStringLiteral("EVENTOS_NFE"), QStringLiteral("COD_RESP = 135"),
                               QStringLiteral("NRO_NOTA = :n AND SERIE_NOTA = :s AND NOME_EVENTO = 'MANIFESTA DESTINATARIO'"),
                               {{QStringLiteral("n"), numero}, {QStringLiteral("s"), serie}});
            }))
            return 1;
    } else {
        volta = AnalizaResultado() ? 2 : 1;
    }
    // The file is removed only after its effect was stored. The returns above that follow a failed
    // write leave it in place, so the next collection can try again.
    QFile::remove(lido);
    return volta;
}

// Looks for the reply under the main name and then the alternative, fills resposta and returns the
// path it read. Empty means absent, unreadable or not finished. The file is not removed here: the
// caller does that when it has finished with it.
QString EmissorNfe::leArquivoResposta(bool documento, bool comStatus)
{
    QString lido;
    if (QFile::exists(arquivoAlvo))
        lido = arquivoAlvo;
    else if (!arquivoAlternativo.isEmpty() && QFile::exists(arquivoAlternativo))
        lido = arquivoAlternativo;
    if (lido.isEmpty()) return {};
    bool aberto = false;
    const QString texto = lerArquivo(lido, &aberto);
    if (!aberto) return {};
    RespostaEmissor lida = lerResposta(texto, documento, comStatus);
    if (!lida.completa) {
        // Still being written: taken only once it stays the same between two polls with its result.
        const qint64 tamanho = QFileInfo(lido).size();
        // At a first poll of 200 bytes the size is noted and nothing returned. A second poll still
        // at 200 is accepted if the result is there; one at 350 is noted and waited for again.
        // Without a result it keeps waiting, however stable the size.
        if (!lida.temResultado || m_tamanhoIncompleto.value(lido, -1) != tamanho) {
            m_tamanhoIncompleto.insert(lido, tamanho);
            return {};
        }
    }
    m_tamanhoIncompleto.remove(lido);
    resposta = lida;
    copiaResposta(lido, arquivoLocal);
    return lido;
}

// The reply side of the simple commands, polled by EmissorCte's waiting loop. Once a reply is
// taken its file is deleted, so the next call gives 0 unless a new one arrives. Nothing is written
// to the database here.
int EmissorNfe::leRespostaComando(const QString& tipo, qint64 numero, qint64 serie)
{
    resposta = RespostaEmissor();
    Nome_dos_arquivos(QStringLiteral("resp-") + tipo, QStringLiteral("-resp"), numero, serie);
    const QString lido = leArquivoResposta(false, false);
    if (lido.isEmpty()) return 0;
    QFile::remove(lido);
    return AnalizaResultado() ? 2 : 1;
}

// Stores a document's reply in its DANFENFE row. True tells that the row was written, not that the
// document was authorised. Condicao_de_Teste gives the condition and puts its values into p, so
// the names added afterwards must not clash with the ones it uses.
bool EmissorNfe::atualizaDocumentoDaResposta(int numero, int modelo, const QString& serie, const QString& email,
                                             const QString& emailTransp)
{
    QVariantMap p;
    const QString onde = Condicao_de_Teste(numero, modelo, serie, emitente.codFilial, p);
    const RespostaEmissor& r = resposta;
    const QString tributos = m_mensagemTributos.value(numero);
    p.insert(QStringLiteral("r"), r.resultado);
    p.insert(QStringLiteral("chave"), r.chave.left(60));
    p.insert(QStringLiteral("m1"), r.palavraStatus.left(30));
    p.insert(QStringLiteral("recibo"), r.recibo.left(30));
    p.insert(QStringLiteral("lote"), r.lote.left(30));
    p.insert(QStringLiteral("prot"), r.protocolo.left(30));
    p.insert(QStringLiteral("protnfse"), r.protocoloNfse.left(80));
    const QString colunas = QStringLiteral("RESULTADO = :r, CHAVE_NFE = :chave, MENSAGEM = :m1, RECIBO = :recibo, "
                                           "NROLOTE = :lote, NPROTOCOLO = :prot, NPROTOCOLONFSE = :protnfse, ");
    QString set;
    // Three outcomes: accepted gives status 2 and stores the e-mail addresses, cancelled gives
    // status 6, and anything else stores the result and message but leaves the status columns as
    // they were.
    if (AnalizaResultado()) {
        p.insert(QStringLiteral("m2"), r.mensagem.left(400));
        p.insert(QStringLiteral("email"), email.left(60));
        p.insert(QStringLiteral("emailt"), emailTransp.left(60));
        p.insert(QStringLiteral("memo"), r.memo + QStringLiteral("\r\nMSN_TRIB:") + tributos);
        set = QStringLiteral("STATUS_NFE = 2, DES_STATUS_NFE = 'CONFIRMADA', ") + colunas +
              QStringLiteral("MENSAGEM_2 = :m2, EMAIL_ENVIO = :email, EMAIL_TRANSP = :emailt, MEMO_RESP = :memo");
    } else if (resultadoCancelado(r.resultado)) {
        // For result 998 a fixed text goes to MENSAGEM_2. The emitter's own message is not lost,
        // as MENSAGEM_3 receives it in both cases.
        const bool automatico = r.resultado == 998;
        p.insert(QStringLiteral("m2"), automatico ? QStringLiteral("Cancelamento automatico Homologado.") : r.mensagem.left(400));
        p.insert(QStringLiteral("m3"), r.mensagem.left(400));
        p.insert(QStringLiteral("memo"), r.memo);
        set = QStringLiteral("STATUS_NFE = 6, DES_STATUS_NFE = 'CANCELADA', ") + colunas +
              QStringLiteral("MENSAGEM_2 = :m2, MENSAGEM_3 = :m3, MEMO_RESP = :memo");
    } else {
        p.insert(QStringLiteral("m2"), r.mensagem.left(400));
        p.insert(QStringLiteral("memo"), r.memo + QStringLiteral("\r\nMSN_TRIB:") + tributos);
        set = colunas + QStringLiteral("MENSAGEM_2 = :m2, MEMO_RESP = :memo");
    }
    if (!gravaEstado([&](TdtmNFE& nfe) { nfe.UPDATEFILE(QStringLiteral("DANFENFE"), set, onde, p); })) return false;
    // Reached only when the row was written. A cancelled result comes through here too, since it
    // is not an accepted one, and is shown on the panel like a rejection.
    if (!AnalizaResultado()) {
        abreListas();
        painelVisivel = true;
        memoerro = QStringLiteral("Nota fiscal : ") + QString::number(numero) + QStringLiteral("  ") + serie +
                   QStringLiteral("\r\nResultado = ") + QString::number(r.resultado) + QStringLiteral("\r\nMensagem = ") +
                   r.mensagem;
        muda();
    }
    return true;
}

// Stores the answer of a consultation. Unlike a document's own reply, it adds the protocol and key
// columns only when the answer brings them, so a short answer does not erase the values already
// stored.
bool EmissorNfe::atualizaConsulta(int numero, int modelo, const QString& serie)
{
    QVariantMap p;
    const QString onde = Condicao_de_Teste(numero, modelo, serie, emitente.codFilial, p);
    const RespostaEmissor& r = resposta;
    QString set = QStringLiteral("RESULTADO = :r, MENSAGEM = :m1, MENSAGEM_2 = :m2, RECIBO = :recibo, NROLOTE = :lote, "
                                 "MEMO_RESP = :memo");
    p.insert(QStringLiteral("r"), r.resultado);
    p.insert(QStringLiteral("m1"), r.palavraStatus.left(30));
    p.insert(QStringLiteral("m2"), r.mensagem.left(400));
    p.insert(QStringLiteral("recibo"), r.recibo.left(30));
    p.insert(QStringLiteral("lote"), r.lote.left(30));
    p.insert(QStringLiteral("memo"), r.memo);
    if (AnalizaResultado()) {
        // Within the accepted results, 101 marks the document as cancelled (6) and 100 as printed
        // (5). Other codes leave the status alone.
        if (r.resultado == 101) set += QStringLiteral(", STATUS_NFE = 6, DES_STATUS_NFE = 'CANCELADA'");
        if (r.resultado == 100) set += QStringLiteral(", STATUS_NFE = 5, DES_STATUS_NFE = 'DANFE IMPRESSO'");
    }
    if (!r.protocolo.isEmpty()) {
        set += QStringLiteral(", NPROTOCOLO = :prot");
        p.insert(QStringLiteral("prot"), r.protocolo.left(30));
    }
    if (!r.protocoloNfse.isEmpty()) {
        set += QStringLiteral(", NPROTOCOLONFSE = :protnfse");
        p.insert(QStringLiteral("protnfse"), r.protocoloNfse.left(80));
    }
    if (!r.chave.isEmpty()) {
        set += QStringLiteral(", CHAVE_NFE = :chave");
        p.insert(QStringLiteral("chave"), r.chave.left(60));
    }
    return gravaEstado([&](TdtmNFE& nfe) { nfe.UPDATEFILE(QStringLiteral("DANFENFE"), set, onde, p); });
}

// Lists the files of one folder that match the mask, sorted by name, without subfolders. A folder
// that does not exist gives an empty list, not an error.
QStringList EmissorNfe::GetFileList(const QString& pasta, const QString& mascara, bool caminhoCompleto)
{
    const QString p = comBarra(vk::os::localPath(pasta));
    QStringList lista;
    const QDir dir(p);
    if (!dir.exists()) return lista;
    for (const QFileInfo& fi : dir.entryInfoList({mascara}, QDir::Files, QDir::Name))
        lista << (caminhoCompleto ? fi.absoluteFilePath() : fi.fileName());
    return lista;
}

} // namespace vk::nfe
