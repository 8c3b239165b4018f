// A stand-in for ACBrMonitor's text-file interface, started by the transport-document tests as
// a process of its own. It takes the command written whole in "<folder>/ent.txt" (a line
// Object.Method("argument", ...)), reads the INI file the command names when it names one, and
// answers in "<folder>/sai.txt" (written under another name and renamed, as the real monitor
// leaves it whole) as the test's script says:
//
//   acbr_falso <folder> <script>
//
// The script is key=value lines, read again before each command; <method> is the command's
// method in lower case (criarenviarcte, criarenviarmdfe, imprimirdacte, cancelarcte,
// consultarcte, encerrarmdfe...):
//   cstat.<method>      the CStat of the answer's section (default 100; 135 for cancel and close)
//   motivo.<method>     its xMotivo (default "Autorizado o uso")
//   erro.<method>       answer "ERRO: <text>" and nothing else
//   silencio.<method>=1 take the command and answer nothing
// Every command taken is added to <script>.log; an INI named but missing is answered with ERRO.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QThread>

namespace {

QString g_pasta, g_roteiro;
QMap<QString, QString> g_script;

void leRoteiro()
{
    g_script.clear();
    QFile f(g_roteiro);
    if (!f.open(QIODevice::ReadOnly)) return;
    for (const QString& l : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        const int i = l.indexOf(QLatin1Char('='));
        if (i > 0) g_script.insert(l.left(i).trimmed(), l.mid(i + 1).trimmed());
    }
}

void registra(const QString& linha)
{
    QFile f(g_roteiro + QStringLiteral(".log"));
    if (f.open(QIODevice::Append)) f.write((linha + QLatin1Char('\n')).toUtf8());
}

void responde(const QString& texto)
{
    const QString tmp = g_pasta + QStringLiteral("/sai.tmp");
    QFile f(tmp);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    f.write(texto.toLatin1());
    f.close();
    QFile::remove(g_pasta + QStringLiteral("/sai.txt"));
    QFile::rename(tmp, g_pasta + QStringLiteral("/sai.txt"));
}

// The document number of an INI: [ide] nCT or nMDF (INI keys as ACBrMonitor reads them).
QString numeroDoIni(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QString secao;
    for (const QString& bruta : QString::fromLatin1(f.readAll()).split(QRegularExpression(QStringLiteral("\r\n|\n")))) {
        const QString l = bruta.trimmed();
        if (l.startsWith(QLatin1Char('['))) {
            secao = l.toLower();
            continue;
        }
        const int i = l.indexOf(QLatin1Char('='));
        if (secao == QLatin1String("[ide]") && i > 0) {
            const QString chave = l.left(i).trimmed().toLower();
            if (chave == QLatin1String("nct") || chave == QLatin1String("nmdf")) return l.mid(i + 1).trimmed();
        }
    }
    return {};
}

void atende(const QString& comando)
{
    registra(comando);
    leRoteiro();
    static const QRegularExpression forma(QStringLiteral("^\\s*(\\w+)\\.(\\w+)\\s*\\((.*)\\)\\s*$"));
    const QRegularExpressionMatch m = forma.match(comando);
    if (!m.hasMatch()) {
        responde(QStringLiteral("ERRO: Comando inválido\r\n"));
        return;
    }
    const QString objeto = m.captured(1).toLower();
    const QString metodo = m.captured(2).toLower();
    if (g_script.value(QStringLiteral("silencio.") + metodo) == QLatin1String("1")) return;
    const QString erro = g_script.value(QStringLiteral("erro.") + metodo);
    if (!erro.isEmpty()) {
        responde(QStringLiteral("ERRO: ") + erro + QStringLiteral("\r\n"));
        return;
    }
    // The first argument naming an INI file: the document.
    QString numero;
    static const QRegularExpression ini(QStringLiteral("\"([^\"]+\\.ini)\""), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch a = ini.match(m.captured(3));
    if (a.hasMatch()) {
        if (!QFileInfo::exists(a.captured(1))) {
            responde(QStringLiteral("ERRO: Arquivo ") + a.captured(1) + QStringLiteral(" não encontrado\r\n"));
            return;
        }
        numero = numeroDoIni(a.captured(1));
    }
    const bool fecha = metodo.startsWith(QLatin1String("cancelar")) || metodo.startsWith(QLatin1String("encerrar"));
    const QString cstat = g_script.value(QStringLiteral("cstat.") + metodo, fecha ? QStringLiteral("135") : QStringLiteral("100"));
    const QString motivo = g_script.value(QStringLiteral("motivo.") + metodo, QStringLiteral("Autorizado o uso"));
    const QString doc = objeto == QLatin1String("mdfe") ? QStringLiteral("MDFe") : QStringLiteral("Cte");
    QString r;
    if (metodo.startsWith(QLatin1String("criarenviar"))) {
        r = QStringLiteral("OK: Lote enviado\r\n[Retorno]\r\nnRec=431000000") + numero + QStringLiteral("\r\nChaveDFe=CHAVE") + numero +
            QStringLiteral("\r\nProtocolo=1430000") + numero + QStringLiteral("\r\n[") + doc + numero + QStringLiteral("]\r\nCStat=") +
            cstat + QStringLiteral("\r\nnProt=1430000") + numero + QStringLiteral("\r\nxMotivo=") + motivo + QStringLiteral("\r\n");
    } else if (metodo.startsWith(QLatin1String("imprimir"))) {
        r = QStringLiteral("OK: Impresso\r\n");
    } else if (metodo.startsWith(QLatin1String("cancelar"))) {
        r = QStringLiteral("OK\r\n[Cancelamento]\r\nCStat=") + cstat + QStringLiteral("\r\nxMotivo=") + motivo + QStringLiteral("\r\n");
    } else if (metodo.startsWith(QLatin1String("consultar"))) {
        r = QStringLiteral("OK\r\n[Consulta]\r\nCStat=") + cstat + QStringLiteral("\r\nxMotivo=") + motivo + QStringLiteral("\r\n");
    } else if (metodo.startsWith(QLatin1String("encerrar"))) {
        r = QStringLiteral("OK\r\n[Encerramento]\r\nCStat=") + cstat + QStringLiteral("\r\nxMotivo=") + motivo + QStringLiteral("\r\n");
    } else {
        r = QStringLiteral("OK\r\n");
    }
    responde(r);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) return 2;
    g_pasta = QString::fromLocal8Bit(argv[1]);
    g_roteiro = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(g_pasta);
    QFile pronto(g_roteiro + QStringLiteral(".pronto"));
    if (pronto.open(QIODevice::WriteOnly)) pronto.close();
    const QString ent = g_pasta + QStringLiteral("/ent.txt");
    while (!QFile::exists(g_roteiro + QStringLiteral(".parar"))) {
        QFile f(ent);
        if (f.exists() && f.open(QIODevice::ReadOnly)) {
            const QByteArray b = f.readAll();
            f.close();
            // A command is taken once its line is whole.
            if (b.endsWith('\n')) {
                QFile::remove(ent);
                atende(QString::fromLatin1(b).trimmed());
            }
        }
        QThread::msleep(10);
    }
    return 0;
}
