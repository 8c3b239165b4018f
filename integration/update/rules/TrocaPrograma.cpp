#include "integration/update/rules/TrocaPrograma.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <filesystem>

namespace vk::atualizacao {

namespace {

const char* const kPlano = "troca_programa.plano";

bool gravaInteiro(const QString& arquivo, const QByteArray& conteudo)
{
    const QString parte = arquivo + QStringLiteral(".part");
    QFile f(parte);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(conteudo) != conteudo.size() || !f.flush()) return false;
    f.close();
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(parte).toStdString(), QFile::encodeName(arquivo).toStdString(), ec);
    if (ec) QFile::remove(parte);
    return !ec;
}

// Plan: the backup folder, then one line per file: "1<name>" when it existed, "0<name>" when new.
bool desfaz(const QDir& prog)
{
    QFile f(prog.filePath(QLatin1String(kPlano)));
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QStringList linhas = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    f.close();
    if (linhas.isEmpty()) return QFile::remove(f.fileName());
    const QDir copia(prog.filePath(linhas.first()));
    bool ok = true;
    for (qsizetype i = 1; i < linhas.size(); ++i) {
        const QString nome = linhas.at(i).mid(1);
        if (nome.isEmpty() || nome.contains(u'/') || nome == QLatin1String("..")) continue;
        if (linhas.at(i).startsWith(u'1'))
            ok = poeInteiro(copia.filePath(nome), prog.filePath(nome)) && ok;
        else
            QFile::remove(prog.filePath(nome));
    }
    // Kept when a file could not be put back: the next start tries again.
    if (ok) QFile::remove(f.fileName());
    return true;
}

} // namespace

bool poeInteiro(const QString& origem, const QString& destino, QFileDevice::Permissions permissoes)
{
    const QString parte = destino + QStringLiteral(".part");
    QFile::remove(parte);
    if (!QFile::copy(origem, parte)) return false;
    QFile::setPermissions(parte, permissoes ? permissoes : QFile::permissions(origem));
    {
        // The update's later check compares the placed file's time with the staged one's.
        QFile f(parte);
        if (!f.open(QIODevice::ReadWrite) || !f.setFileTime(QFileInfo(origem).lastModified(), QFileDevice::FileModificationTime)) {
            f.close();
            QFile::remove(parte);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(parte).toStdString(), QFile::encodeName(destino).toStdString(), ec);
    if (ec) QFile::remove(parte);
    return !ec;
}

bool autoTestePrograma(const QString& executavel)
{
    QProcess p;
    p.start(executavel, {QLatin1String(kArgumentoAutoTeste)});
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return false;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool trocaProgramas(const QString& pastaPrograma, const QList<ArquivoTroca>& arquivos, const QString& executavel, const QString& carimbo,
                    const std::function<bool(const QString&)>& autoTeste, const std::function<void(const QString&)>& aposTroca)
{
    const QDir prog(pastaPrograma);
    recuperaTrocaInterrompida(pastaPrograma);
    QList<ArquivoTroca> ordem;
    for (const ArquivoTroca& a : arquivos)
        if (a.nome != executavel) ordem << a;
    for (const ArquivoTroca& a : arquivos)
        if (a.nome == executavel) ordem << a;
    const QString pastaCopia = QStringLiteral("exe_anterior/") + carimbo;
    if (!prog.mkpath(pastaCopia)) return false;
    const QDir copia(prog.filePath(pastaCopia));
    QStringList plano{pastaCopia};
    for (const ArquivoTroca& a : ordem) {
        if (a.nome.isEmpty() || a.nome.contains(u'/') || a.nome.contains(u'\\') || a.nome == QLatin1String("..") || !QFile::exists(a.novo))
            return false;
        const bool existe = QFile::exists(prog.filePath(a.nome));
        if (existe && !poeInteiro(prog.filePath(a.nome), copia.filePath(a.nome))) return false;
        plano << (existe ? QStringLiteral("1") : QStringLiteral("0")) + a.nome;
    }
    if (!gravaInteiro(prog.filePath(QLatin1String(kPlano)), plano.join(u'\n').toUtf8() + '\n')) return false;
    bool ok = true;
    for (const ArquivoTroca& a : ordem) {
        // A replaced file keeps its permissions (a downloaded program is not executable itself).
        const QString alvo = prog.filePath(a.nome);
        if (ok) ok = poeInteiro(a.novo, alvo, QFile::exists(alvo) ? QFile::permissions(alvo) : QFileDevice::Permissions());
        if (ok && aposTroca) aposTroca(a.nome);
    }
    if (ok) ok = autoTeste(prog.filePath(executavel));
    if (!ok) {
        desfaz(prog);
        return false;
    }
    QFile::remove(prog.filePath(QLatin1String(kPlano)));
    return true;
}

bool recuperaTrocaInterrompida(const QString& pastaPrograma)
{
    const QDir prog(pastaPrograma);
    if (!QFile::exists(prog.filePath(QLatin1String(kPlano)))) return false;
    return desfaz(prog);
}

bool inicioDoPrograma(const QStringList& argumentos, const QString& pastaPrograma)
{
    if (argumentos.mid(1).contains(QLatin1String(kArgumentoAutoTeste))) return true;
    recuperaTrocaInterrompida(pastaPrograma);
    return false;
}

namespace {
QString g_novoPrograma;
void iniciaNovoPrograma() { QProcess::startDetached(g_novoPrograma, {}, QFileInfo(g_novoPrograma).absolutePath()); }
} // namespace

void reiniciaPrograma(const QString& executavel)
{
    // Started as the application object goes, after the close-down freed the databases: two
    // programs never hold them at once.
    if (g_novoPrograma.isEmpty()) qAddPostRoutine(iniciaNovoPrograma);
    g_novoPrograma = executavel;
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

} // namespace vk::atualizacao
