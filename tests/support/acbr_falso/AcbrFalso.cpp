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
// A document sent is answered with the access key built from its INI (CHAVE<number> when the
// INI lacks a part of it).
// Every command taken is added to <script>.log; an INI named but missing is answered with ERRO.
#include "tests/support/EsperaPastas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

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

// An INI's keys as ACBrMonitor reads them: "section.key" in lower case (a section's trailing
// number kept), the value after the first "=" trimmed.
QMap<QString, QString> leIni(const QString& caminho)
{
    QMap<QString, QString> r;
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return r;
    QString secao;
    for (const QString& bruta : QString::fromLatin1(f.readAll()).split(QRegularExpression(QStringLiteral("\r\n|\n")))) {
        const QString l = bruta.trimmed();
        if (l.startsWith(QLatin1Char('['))) {
            secao = l.mid(1, l.size() - 2).toLower();
            continue;
        }
        const int i = l.indexOf(QLatin1Char('='));
        if (i > 0) r.insert(secao + QLatin1Char('.') + l.left(i).trimmed().toLower(), l.mid(i + 1).trimmed());
    }
    return r;
}

// The document number of an INI: [ide] nCT or nMDF.
QString numeroDoIni(const QMap<QString, QString>& ini)
{
    return ini.value(QStringLiteral("ide.nct"), ini.value(QStringLiteral("ide.nmdf")));
}

// The access key the authority gives the document, built as the monitor builds it from the INI:
// state, year and month of the emission, the emitter's CNPJ, model, series, number, emission
// kind, the document's code and the modulus-11 digit. Empty when the INI lacks a part.
QString chaveDoIni(const QMap<QString, QString>& ini)
{
    const QString uf = ini.value(QStringLiteral("ide.cuf")), data = ini.value(QStringLiteral("ide.dhemi"));
    const QString cnpj = ini.value(QStringLiteral("emit.cnpj"), ini.value(QStringLiteral("emit.cnpjcpf")));
    const QString codigo = ini.value(QStringLiteral("ide.cct"), ini.value(QStringLiteral("ide.cmdf")));
    const QString mod = ini.value(QStringLiteral("ide.mod")), serie = ini.value(QStringLiteral("ide.serie"));
    const QString tpEmis = ini.value(QStringLiteral("ide.tpemis")), numero = numeroDoIni(ini);
    if (uf.isEmpty() || data.size() < 10 || cnpj.isEmpty() || codigo.isEmpty() || mod.isEmpty() || numero.isEmpty()) return {};
    const auto z = [](const QString& t, int n) { return t.rightJustified(n, QLatin1Char('0')).right(n); };
    const QString base = z(uf, 2) + data.mid(8, 2) + data.mid(3, 2) + z(cnpj, 14) + z(mod, 2) + z(serie, 3) + z(numero, 9) +
                         (tpEmis.isEmpty() ? QStringLiteral("1") : tpEmis.left(1)) + z(codigo, 8);
    int soma = 0, peso = 2;
    for (auto i = base.size() - 1; i >= 0; --i) {
        soma += base.at(i).digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    return base + QString::number(soma % 11 < 2 ? 0 : 11 - soma % 11);
}

// The answer to one command line; a null text for a command taken silently.
QString atendeLinha(const QString& comando)
{
    static const QRegularExpression forma(QStringLiteral("^\\s*(\\w+)\\.(\\w+)\\s*\\((.*)\\)\\s*$"));
    const QRegularExpressionMatch m = forma.match(comando);
    if (!m.hasMatch()) {
        return QStringLiteral("ERRO: Comando inválido\r\n");
    }
    const QString objeto = m.captured(1).toLower();
    const QString metodo = m.captured(2).toLower();
    if (g_script.value(QStringLiteral("silencio.") + metodo) == QLatin1String("1")) return QString();
    const QString erro = g_script.value(QStringLiteral("erro.") + metodo);
    if (!erro.isEmpty()) {
        return QStringLiteral("ERRO: ") + erro + QStringLiteral("\r\n");
    }
    // The first argument naming an INI file: the document.
    QString numero;
    QMap<QString, QString> ini;
    static const QRegularExpression arquivoIni(QStringLiteral("\"([^\"]+\\.ini)\""), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch a = arquivoIni.match(m.captured(3));
    if (a.hasMatch()) {
        if (!QFileInfo::exists(a.captured(1))) {
            return QStringLiteral("ERRO: Arquivo ") + a.captured(1) + QStringLiteral(" não encontrado\r\n");
        }
        ini = leIni(a.captured(1));
        numero = numeroDoIni(ini);
    }
    const bool fecha = metodo.startsWith(QLatin1String("cancelar")) || metodo.startsWith(QLatin1String("encerrar"));
    const QString cstat = g_script.value(QStringLiteral("cstat.") + metodo, fecha ? QStringLiteral("135") : QStringLiteral("100"));
    const QString motivo = g_script.value(QStringLiteral("motivo.") + metodo, QStringLiteral("Autorizado o uso"));
    const QString doc = objeto == QLatin1String("mdfe") ? QStringLiteral("MDFe") : QStringLiteral("Cte");
    QString r;
    if (metodo.startsWith(QLatin1String("criarenviar"))) {
        const QString chave = chaveDoIni(ini);
        r = QStringLiteral("OK: Lote enviado\r\n[Retorno]\r\nnRec=431000000") + numero + QStringLiteral("\r\nChaveDFe=") +
            (chave.isEmpty() ? QStringLiteral("CHAVE") + numero : chave) +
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
    return r;
}

// A command file may hold several lines (a print and its PDF): each is taken in order and the
// answers follow one another in the reply.
void atende(const QString& comandos)
{
    leRoteiro();
    QString r;
    bool algum = false;
    for (const QString& linha : comandos.split(QRegularExpression(QStringLiteral("\r\n|\n")), Qt::SkipEmptyParts)) {
        registra(linha);
        const QString a = atendeLinha(linha);
        if (a.isNull()) continue;
        r += a;
        algum = true;
    }
    if (algum) responde(r);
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
    // Asleep until a command is written or the stop is asked for.
    vk::test::EsperaPastas pastas;
    pastas.observa(g_pasta);
    pastas.observa(QFileInfo(g_roteiro).absolutePath());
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
        pastas.espera(50);
    }
    return 0;
}
