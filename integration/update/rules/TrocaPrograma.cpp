#include "integration/update/rules/TrocaPrograma.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <cstdio>
#include <filesystem>
#include <vector>

#include <unistd.h>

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

void passo(const PassoTroca& aoPasso, const QString& texto)
{
    if (aoPasso) aoPasso(texto);
}

// Plan: the backup folder, then one line per file: "1<name>" when it existed, "0<name>" when new.
// Answers whether every file is back (the plan is then removed; else it stays for the next try).
bool desfaz(const QDir& prog, const PassoTroca& aoPasso)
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
        if (linhas.at(i).startsWith(u'1')) {
            if (!poeInteiro(copia.filePath(nome), prog.filePath(nome))) {
                ok = false;
                continue;
            }
        } else if (QFile::exists(prog.filePath(nome)) && !QFile::remove(prog.filePath(nome))) {
            ok = false;
            continue;
        }
        // A copy stopped half way leaves its part beside the file.
        QFile::remove(prog.filePath(nome + QStringLiteral(".part")));
        passo(aoPasso, QStringLiteral("desfaz ") + nome);
    }
    if (ok) ok = QFile::remove(f.fileName());
    return ok;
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
                    const std::function<bool(const QString&)>& autoTeste, const PassoTroca& aoPasso)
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
        passo(aoPasso, QStringLiteral("copia ") + a.nome);
    }
    if (!gravaInteiro(prog.filePath(QLatin1String(kPlano)), plano.join(u'\n').toUtf8() + '\n')) return false;
    passo(aoPasso, QStringLiteral("plano"));
    bool ok = true;
    for (const ArquivoTroca& a : ordem) {
        // A replaced file keeps its permissions (a downloaded program is not executable itself).
        const QString alvo = prog.filePath(a.nome);
        if (ok) ok = poeInteiro(a.novo, alvo, QFile::exists(alvo) ? QFile::permissions(alvo) : QFileDevice::Permissions());
        if (ok) passo(aoPasso, QStringLiteral("troca ") + a.nome);
    }
    if (ok) {
        passo(aoPasso, QStringLiteral("autoteste"));
        ok = autoTeste(prog.filePath(executavel));
    }
    if (!ok) {
        desfaz(prog, aoPasso);
        return false;
    }
    passo(aoPasso, QStringLiteral("conferido"));
    // The plan goes only once the self-check passed: until then a stop is rolled back.
    QFile::remove(prog.filePath(QLatin1String(kPlano)));
    passo(aoPasso, QStringLiteral("fim"));
    return true;
}

bool recuperaTrocaInterrompida(const QString& pastaPrograma, bool* completa, const PassoTroca& aoPasso)
{
    const QDir prog(pastaPrograma);
    // A plan stopped while it was written never took effect.
    QFile::remove(prog.filePath(QLatin1String(kPlano) + QStringLiteral(".part")));
    if (completa) *completa = true;
    if (!QFile::exists(prog.filePath(QLatin1String(kPlano)))) return false;
    const bool ok = desfaz(prog, aoPasso);
    if (completa) *completa = ok;
    return true;
}

namespace {

const char* const kReexecutado = "VORLEN_TROCA_DESFEITA";

// The file this process was started from: after a roll-back the running image may be the new
// program, whose file is gone, and the name then reads "... (deleted)".
QString executavelEmUso()
{
    QString caminho = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    if (caminho.isEmpty()) caminho = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    const QLatin1String apagado(" (deleted)");
    if (caminho.endsWith(apagado)) caminho.chop(apagado.size());
    return caminho;
}

QString naoDesfeita(const QDir& prog)
{
    return QStringLiteral("Uma atualização do programa foi interrompida e não pôde ser desfeita por completo na pasta %1.\n"
                          "Os arquivos anteriores estão em %2. Feche o programa em todas as estações, copie de lá "
                          "para a pasta do programa os arquivos que faltarem e abra o programa de novo; se não "
                          "conseguir, chame o suporte técnico com esta mensagem.")
        .arg(QDir::toNativeSeparators(prog.absolutePath()),
             QDir::toNativeSeparators(prog.absoluteFilePath(QStringLiteral("exe_anterior"))));
}

} // namespace

InicioPrograma inicioDoPrograma(const QStringList& argumentos, const QString& pastaPrograma)
{
    if (argumentos.mid(1).contains(QLatin1String(kArgumentoAutoTeste))) return {true, 0, QString()};
    // Taken at once: a program this one starts later must not read it.
    const bool jaReexecutado = qEnvironmentVariableIsSet(kReexecutado);
    qunsetenv(kReexecutado);
    const QString executavel = executavelEmUso(); // before the files move
    const QDir prog(pastaPrograma);
    bool completa = true;
    if (!recuperaTrocaInterrompida(pastaPrograma, &completa)) return {};
    // A program put back that finds a plan again would only go round: it stops and says so.
    if (!completa || jaReexecutado) return {true, 1, naoDesfeita(prog)};
    // This process may be the new program, never checked: the one in place runs instead, from its
    // start, with the same arguments.
    std::vector<QByteArray> textos;
    for (const QString& a : argumentos) textos.push_back(QFile::encodeName(a));
    if (textos.empty()) textos.push_back(QFile::encodeName(executavel));
    std::vector<char*> argv;
    for (QByteArray& t : textos) argv.push_back(t.data());
    argv.push_back(nullptr);
    qputenv(kReexecutado, "1");
    std::fflush(stdout);
    std::fflush(stderr);
    ::execv(QFile::encodeName(executavel).constData(), argv.data());
    qunsetenv(kReexecutado);
    return {true, 1,
            QStringLiteral("Uma atualização do programa foi interrompida e desfeita: os arquivos da versão anterior "
                           "estão de volta na pasta %1. Abra o programa de novo.")
                .arg(QDir::toNativeSeparators(prog.absolutePath()))};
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
