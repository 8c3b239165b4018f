#include "CopiaSeguranca.h"

#include "Instalacao.h"

#include <data/dtmAplicativo.h>
#include <data/frmPathIB.h>
#include <platform/db/Database.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>
#include <platform/db/icu/IcuLookup.h>
#include <platform/os/Drives.h>
#include <schema/MarcaEstrutura.h>

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QSettings>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <QTemporaryFile>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <system_error>

#include <QDebug>
#include <QStorageInfo>

#include <csignal>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace vk::shell {

QString NomeDoDiaDaCopia(const QDate& dia)
{
    static const char* const nomes[] = {"Segunda", "Terca", "Quarta", "Quinta", "Sexta", "Sabado", "Domingo"};
    return QLatin1String(nomes[dia.dayOfWeek() - 1]);
}

namespace {

// The file name of a database location without folder and extension.
QString nomeDoBanco(const QString& banco)
{
    QString nome = banco.section(QLatin1Char(':'), -1); // a server location keeps its path part
    nome.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QFileInfo(nome).completeBaseName();
}

using NomeDaCopia = std::function<QString(const QString& pastaLocal, const QString& banco)>;
ResultadoCopia executaCopias(const QStringList& bancos, const QString& pastaDestino, const NomeDaCopia& nomeDaCopia,
                             const QString& programa, const ProgressoCopia& progresso = {});

} // namespace

QString ArquivoDaCopia(const QString& pastaLocal, const QString& banco, const QDate& dia)
{
    return QDir(pastaLocal).filePath(nomeDoBanco(banco) + QLatin1Char('_') + NomeDoDiaDaCopia(dia) + QStringLiteral(".fbk"));
}

QString ArquivoDaCopiaAntesDaAtualizacao(const QString& pastaLocal, const QString& banco, int versao, const QDateTime& momento)
{
    return QDir(pastaLocal).filePath(QStringLiteral("%1_antes_da_atualizacao_%2_%3.fbk")
                                         .arg(nomeDoBanco(banco))
                                         .arg(versao)
                                         .arg(momento.toString(QStringLiteral("yyyyMMdd-HHmmss"))));
}

QStringList BancosDaInstalacao(const QString& localGerencial, TfrmPathIB& pathIB)
{
    QStringList out{localGerencial};
    for (const AliasBanco& a : kAliases) {
        const QString alias = QLatin1String(a.alias);
        QString local = pathIB.LoadPathIb(alias);
        const QString ext = pathIB.LoadExtensao(alias);
        if (ext != QLatin1String(".GDB") && ext != QLatin1String(".VKQ")) local += QLatin1String(a.arquivo);
        if (!out.contains(local, Qt::CaseInsensitive)) out << local;
    }
    return out;
}

QStringList ConfereBancos(const QStringList& bancos, bool inteiro, QMap<QString, QString>* marcas)
{
    QStringList erros;
    for (const QString& banco : bancos) {
        const QString nome = NomeBancoFirebird(banco);
        try {
            if (!vk::db::Database::isRemote(nome) && !QFile::exists(nome))
                throw vk::db::DbError(QStringLiteral("arquivo não encontrado"));
            vk::db::Database db;
            db.connect(parametrosConexao(nome));
            QStringList tabelas;
            {
                vk::db::Query q(db);
                q.setSql(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                        "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL"));
                q.Open();
                for (; !q.Eof(); q.Next()) tabelas << q.Fields(0).AsString();
            }
            // A marker that cannot be read only means the structure work runs.
            if (marcas) {
                try {
                    marcas->insert(banco, vk::schema::marcaGravada(db));
                } catch (const std::exception&) {
                }
            }
            // Counting reads every data page of the table: garbage where rows are shows here.
            for (QString tabela : inteiro ? tabelas : QStringList()) {
                vk::db::Query q(db);
                q.setSql(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(tabela.replace(QLatin1Char('"'), QStringLiteral("\"\""))));
                q.Open();
            }
            db.disconnect();
        } catch (const vk::db::DbError& e) {
            erros << QStringLiteral("%1: %2").arg(banco, e.message());
        } catch (const std::exception& e) {
            erros << QStringLiteral("%1: %2").arg(banco, QString::fromUtf8(e.what()));
        }
    }
    return erros;
}

QStringList ConfereBancosDoDia(const QStringList& bancos, const QDate& hoje, const QString& arquivoMarcas,
                               QMap<QString, QString>* marcasEstrutura)
{
    QSettings marcas(arquivoMarcas, QSettings::IniFormat);
    const auto chave = [](const QString& banco) {
        return QStringLiteral("lido_inteiro/") + QString::fromLatin1(QCryptographicHash::hash(banco.toUtf8(), QCryptographicHash::Sha1).toHex());
    };
    QStringList inteiros, leves;
    for (const QString& b : bancos) (marcas.value(chave(b)).toDate() == hoje ? leves : inteiros) << b;
    QStringList defeitos = ConfereBancos(inteiros, true, marcasEstrutura);
    defeitos += ConfereBancos(leves, false, marcasEstrutura);
    for (const QString& b : inteiros) {
        const bool bom = std::none_of(defeitos.begin(), defeitos.end(), [&b](const QString& d) { return d.startsWith(b + QLatin1Char(':')); });
        if (bom) marcas.setValue(chave(b), hoje);
        else marcas.remove(chave(b));
    }
    for (const QString& b : leves)
        if (std::any_of(defeitos.begin(), defeitos.end(), [&b](const QString& d) { return d.startsWith(b + QLatin1Char(':')); }))
            marcas.remove(chave(b));
    marcas.sync();
    return defeitos;
}

ResultadoCopia ExecutaCopiaSeguranca(const QStringList& bancos, const QString& pastaDestino, const QDate& dia,
                                     const QString& programa, const ProgressoCopia& progresso)
{
    return executaCopias(
        bancos, pastaDestino, [&dia](const QString& pasta, const QString& banco) { return ArquivoDaCopia(pasta, banco, dia); },
        programa, progresso);
}

QStringList LimpaCopiasInterrompidas(const QString& pastaDestino)
{
    QStringList removidos;
    const QDir pasta(vk::os::localPath(pastaDestino));
    for (const QFileInfo& info : pasta.entryInfoList({QStringLiteral("*.fbk.*.parcial")}, QDir::Files | QDir::Hidden)) {
        const QByteArray nome = QFile::encodeName(info.absoluteFilePath());
        const int fd = ::open(nome.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        // A copy that runs holds its file locked.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(nome.constData()) == 0) removidos << info.absoluteFilePath();
        ::close(fd);
    }
    return removidos;
}

ResultadoCopia ExecutaCopiaAntesDaAtualizacao(const QStringList& bancos, const QString& pastaDestino, int versao,
                                              const QDateTime& momento, const QString& programa)
{
    return executaCopias(
        bancos, pastaDestino,
        [versao, &momento](const QString& pasta, const QString& banco) {
            return ArquivoDaCopiaAntesDaAtualizacao(pasta, banco, versao, momento);
        },
        programa);
}

namespace {

// The backup folder; one the program creates is its user's alone (the copies hold the shop's data).
bool criaPasta(const QString& caminho)
{
    // Without its trailing separator: "copias/" would make "copias" the parent, made 0755.
    const QString pasta = QDir::cleanPath(QFileInfo(caminho).absoluteFilePath());
    if (QFileInfo(pasta).isDir()) return true;
    const QFileInfo info(pasta);
    if (!QDir().mkpath(info.absolutePath())) return false;
    return QDir().mkdir(pasta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) || QFileInfo(pasta).isDir();
}

// Writes the file's data to the disk before it replaces the previous copy.
bool gravaNoDisco(const QString& arquivo)
{
    const int fd = ::open(QFile::encodeName(arquivo).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// One database into `destino`. gbak writes a new file beside the previous copy, with no input
// attached (on a full disk it would otherwise wait at its "next volume" prompt); only a finished
// backup replaces the previous copy, by a rename. Any failure leaves the previous copy as it was.
// The check is gbak's exit code and a non-empty file: gbak reads every row and ends with an error
// on any page it cannot read or any write that fails. A trial restore is not made: it would double
// the close-down and need the database's size free again, so a nearly full disk would throw a good
// copy away.
// gbak's own text (English, with its console prompts) is for the log: the clerk reads the cause.
// The folder's own cause of a failed write (a full disk, a read-only one), told by the text of
// the failure or by the folder itself; empty when it shows none.
QString causaNaPasta(const QString& saida, const QString& pasta)
{
    const auto tem = [&saida](const char* t) { return saida.contains(QLatin1String(t), Qt::CaseInsensitive); };
    // The disk of the folder, or of the nearest folder above it that exists.
    QFileInfo existe(QFileInfo(pasta).absoluteFilePath());
    while (!existe.exists() && !existe.isRoot()) existe = QFileInfo(existe.absolutePath());
    const QStorageInfo disco(existe.absoluteFilePath());
    // Read-only first: such a disk has no space to offer either.
    if (tem("Read-only file system") || (disco.isValid() && disco.isReadOnly()))
        return QStringLiteral("a pasta de cópias (%1) está num disco só de leitura, onde nada pode ser gravado. Escolha outra "
                              "pasta de cópias nas configurações ou peça ao responsável pelo computador que libere a "
                              "gravação nesse disco").arg(QDir::toNativeSeparators(pasta));
    if (tem("No space left") || tem("Press return to reopen") || tem("Disk quota") || tem("File too large")
        || (disco.isValid() && disco.bytesAvailable() < 64 * 1024))
        return QStringLiteral("não há espaço livre no disco da pasta de cópias (%1). Libere espaço ou escolha outra pasta "
                              "de cópias nas configurações").arg(QDir::toNativeSeparators(pasta));
    return {};
}

QString causaDaFalha(const QString& saida, const QString& pasta, const QString& origem = {})
{
    if (!origem.isEmpty() && !vk::db::Database::isRemote(origem) && !QFile::exists(origem))
        return QStringLiteral("o arquivo do banco de dados não foi encontrado");
    const auto tem = [&saida](const char* t) { return saida.contains(QLatin1String(t), Qt::CaseInsensitive); };
    if (const QString c = causaNaPasta(saida, pasta); !c.isEmpty()) return c;
    if (tem("Permission denied") || tem("no permission"))
        return QStringLiteral("o programa não tem permissão de acesso ao banco de dados ou à pasta de cópias (%1)")
            .arg(QDir::toNativeSeparators(pasta));
    if (tem("No such file") || tem("not found") || tem("unavailable database"))
        return QStringLiteral("o banco de dados não foi encontrado");
    if (tem("checksum") || tem("corrupt") || tem("wrong page type") || tem("bugcheck") || tem("database file appears corrupt"))
        return QStringLiteral("o banco de dados está danificado e não pôde ser lido por inteiro; restaure a última cópia "
                              "boa ou chame o suporte técnico");
    return QStringLiteral("o programa de cópia (gbak) terminou com erro; os detalhes foram registrados para o suporte técnico");
}

// One database into `destino`. gbak writes a new file beside the previous copy, with no input
// attached (on a full disk it would otherwise wait at its "next volume" prompt); only a finished
// backup replaces the previous copy, by a rename. Any failure leaves the previous copy as it was.
// The check is gbak's exit code and a non-empty file: gbak reads every row and ends with an error
// on any page it cannot read or any write that fails. A trial restore is not made: it would double
// the close-down and need the database's size free again, so a nearly full disk would throw a good
// copy away. The new file is held locked while gbak writes it, so the cleaning of a start never
// takes a copy that runs; gbak is killed with this program.
QString copiaBanco(const QString& exe, const QProcessEnvironment& env, const QString& origem, const QString& destino)
{
    QTemporaryFile nova(destino + QStringLiteral(".XXXXXX.parcial")); // created 0600
    if (!nova.open()) {
        // The system's words go to the log; the clerk reads the cause.
        qWarning().noquote() << "Cópia de segurança" << destino << nova.errorString();
        const QString pasta = QFileInfo(destino).absolutePath();
        QString causa = causaNaPasta(nova.errorString(), pasta);
        if (causa.isEmpty())
            causa = QStringLiteral("o arquivo da cópia não pôde ser criado na pasta de cópias (%1). Confira se a pasta existe e "
                                   "se o programa pode gravar nela")
                        .arg(QDir::toNativeSeparators(pasta));
        return causa + QStringLiteral(". A cópia anterior foi mantida.");
    }
    const QString arquivoNovo = nova.fileName();
    const int trava = ::dup(nova.handle());
    if (trava >= 0) {
        ::fcntl(trava, F_SETFD, FD_CLOEXEC);
        ::flock(trava, LOCK_EX | LOCK_NB);
    }
    struct Solta {
        int fd;
        ~Solta() { if (fd >= 0) ::close(fd); }
    } solta{trava};
    nova.close(); // gbak writes into it and keeps its permissions

    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setStandardInputFile(QProcess::nullDevice());
    const pid_t pai = ::getpid();
    p.setChildProcessModifier([pai] {
        // Dies with this program; a program already gone before this line leaves it no parent.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != pai) ::_exit(127);
    });
    p.start(exe, {QStringLiteral("-b"), QStringLiteral("-g"), origem, arquivoNovo});
    const bool terminou = p.waitForStarted(10000) && p.waitForFinished(30 * 60 * 1000);
    const QString saida = QString::fromLocal8Bit(p.readAll()).trimmed();
    const QString pasta = QFileInfo(destino).absolutePath();
    if (!terminou) {
        p.kill();
        p.waitForFinished(5000);
        qWarning().noquote() << "gbak" << origem << saida;
        return QStringLiteral("o programa de cópia não terminou; a cópia anterior foi mantida.");
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning().noquote() << "gbak" << origem << saida;
        return causaDaFalha(saida, pasta, origem) + QStringLiteral(". A cópia anterior foi mantida.");
    }
    if (QFileInfo(arquivoNovo).size() <= 0)
        return QStringLiteral("a cópia saiu vazia; a cópia anterior foi mantida.");
    QFile::setPermissions(arquivoNovo, QFile::ReadOwner | QFile::WriteOwner);
    if (!gravaNoDisco(arquivoNovo))
        return causaDaFalha(QString(), pasta) + QStringLiteral("; a cópia não pôde ser gravada no disco. A cópia anterior foi mantida.");
    std::error_code erro;
    std::filesystem::rename(QFile::encodeName(arquivoNovo).toStdString(), QFile::encodeName(destino).toStdString(), erro);
    if (erro) {
        qWarning().noquote() << "Cópia de segurança" << destino << QString::fromLocal8Bit(erro.message().c_str());
        const QString causa = causaNaPasta(QString::fromLocal8Bit(erro.message().c_str()), pasta);
        return (causa.isEmpty() ? QStringLiteral("a cópia nova não pôde tomar o lugar de %1").arg(QDir::toNativeSeparators(destino)) : causa)
               + QStringLiteral("; a cópia anterior foi mantida.");
    }
    nova.setAutoRemove(false);
    return QString();
}

ResultadoCopia executaCopias(const QStringList& bancos, const QString& pastaDestino, const NomeDaCopia& nomeDaCopia,
                             const QString& programa, const ProgressoCopia& progresso)
{
    ResultadoCopia r;
    const QString exe = QFileInfo(programa).isAbsolute() ? programa : QStandardPaths::findExecutable(programa);
    if (exe.isEmpty() || !QFileInfo(exe).isExecutable()) {
        r.ok = false;
        r.erros << QStringLiteral("Programa de cópia de segurança não encontrado: %1. Instale o pacote firebird3.0-utils.").arg(programa);
        return r;
    }
    const QString pasta = vk::os::localPath(pastaDestino);
    if (!criaPasta(pasta)) {
        r.ok = false;
        const QString causa = causaNaPasta(QString(), pasta);
        r.erros << QStringLiteral("Pasta da cópia de segurança não pode ser criada: %1").arg(QDir::toNativeSeparators(pasta))
                       + (causa.isEmpty() ? QStringLiteral(". Confira o caminho da pasta de cópias nas configurações e se o "
                                                            "programa pode gravar nela.")
                                          : QStringLiteral(": ") + causa + QLatin1Char('.'));
        return r;
    }
    LimpaCopiasInterrompidas(pastaDestino);
    // A server's account goes through the environment, never on the command line.
    const vk::db::ConnectParams conta = parametrosConexao(QString());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), conta.user);
    if (!conta.password.isEmpty()) env.insert(QStringLiteral("ISC_PASSWORD"), conta.password);
    // gbak starts the embedded engine, whose search for ICU took most of each backup's time: it
    // gets the answer the program runs with.
    if (const QString lista = QString::fromStdString(vk::db::icu::preloadList(env.value(QStringLiteral("LD_PRELOAD")).toStdString()));
        !lista.isEmpty())
        env.insert(QStringLiteral("LD_PRELOAD"), lista);

    for (int i = 0; i < int(bancos.size()); ++i) {
        const QString& banco = bancos.at(i);
        if (progresso) progresso(i, int(bancos.size()), QFileInfo(NomeBancoFirebird(banco)).fileName());
        const QString destino = nomeDaCopia(pasta, banco);
        // gbak reads every row and stops at one stuck in limbo: connecting ends first what a
        // stopped commit left there.
        try {
            vk::db::Database db;
            db.connect(parametrosConexao(NomeBancoFirebird(banco)));
        } catch (const std::exception&) {
            // gbak tells what is wrong with it
        }
        const QString erro = copiaBanco(exe, env, NomeBancoFirebird(banco), destino);
        if (erro.isEmpty()) {
            r.copias << destino;
        } else {
            r.ok = false;
            r.erros << QStringLiteral("%1: %2").arg(banco, erro);
        }
    }
    return r;
}

} // namespace

} // namespace vk::shell
