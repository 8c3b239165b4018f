// A TEF manager for the tests: watches the request folder of one kind's root, acknowledges
// each request with INTPOS.STS, answers card sales and administrative requests with
// INTPOS.001 as its script says, takes CNF and NCN, and records every request it received.
//
//   gerenciador_tef --raiz <root> --roteiro <script> --registro <record> [--relogio <clock>]
//
// The script holds one step per line, used by the first request of its kind ("*" any kind):
//   <KIND> aprova|recusa|mudo|so_ack|lixo [sts=<ms>|nunca] [resposta=<ms>] [sts_estranho] [outro_id]
//          [linhas=<n>] [via1=<text>] [n028=<text>] [id=<text>] [valor=<cents>] [rede=<text>]
//          [nsu=<text>] [msg=<text>] [bandeira=<code>] [cnpj=<digits>] [aut=<code>] [campo<NNN>=<text>]
// "mudo" answers nothing; "so_ack" only acknowledges; "lixo" acknowledges and answers bytes that
// are no answer (no field at all); delays count from the request's arrival;
// "sts_estranho" first writes an acknowledgement of another identifier, "outro_id" first an
// answer of another identifier (the real one follows once that one was taken away); "_" in a
// text stands for a blank. A request no step names is acknowledged at once, and a sale or an
// administrative request approved with two receipt lines.
//
// The record gets "INICIADO <pid>" at start and one line per request, its lines joined by "|".
// With --relogio the manager runs on the test's clock: the file holds the test's milliseconds,
// and after each look at the folders the manager writes what it saw into <clock>.visto, so a
// test that advances its clock knows the manager has acted on it.
#include "tests/support/EsperaPastas.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

struct Passo {
    QString tipo, acao;
    QMap<QString, QString> opcoes;
    bool usado = false;
};

struct Evento {
    qint64 quando = 0;
    QString arquivo;   // full path of the file to write
    QByteArray dados;
    bool esperaSumir = false; // written only once that file is gone
};

QString raiz, roteiro, registro, relogio;
std::vector<Passo> passos;
std::vector<Evento> eventos;
qint64 visto = 0;
int nsu = 1000;

QByteArray texto(const QStringList& linhas)
{
    return (linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

void grava(const QString& caminho, const QByteArray& dados)
{
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly)) return;
    f.write(dados);
    f.commit();
}

void registra(const QString& linha)
{
    QFile f(registro);
    if (f.open(QIODevice::Append)) f.write((linha + QLatin1Char('\n')).toLatin1());
}

qint64 agora(const QElapsedTimer& real)
{
    if (relogio.isEmpty()) return real.elapsed();
    QFile f(relogio);
    if (!f.open(QIODevice::ReadOnly)) return visto;
    bool ok = false;
    const qint64 t = f.readAll().trimmed().toLongLong(&ok);
    return ok ? t : visto;
}

void lePassos()
{
    QFile f(roteiro);
    if (!f.open(QIODevice::ReadOnly)) return;
    for (const QString& l : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList partes = l.simplified().split(QLatin1Char(' '));
        if (partes.size() < 2 || partes[0].startsWith(QLatin1Char('#'))) continue;
        Passo p;
        p.tipo = partes[0].toUpper();
        p.acao = partes[1];
        for (int i = 2; i < partes.size(); ++i)
            p.opcoes.insert(partes[i].section(QLatin1Char('='), 0, 0), partes[i].section(QLatin1Char('='), 1).replace(QLatin1Char('_'), QLatin1Char(' ')));
        passos.push_back(p);
    }
}

Passo proximoPasso(const QString& tipo)
{
    for (Passo& p : passos)
        if (!p.usado && (p.tipo == tipo || p.tipo == QLatin1String("*"))) {
            p.usado = true;
            return p;
        }
    Passo padrao;
    padrao.tipo = tipo;
    padrao.acao = QStringLiteral("aprova");
    return padrao;
}

void atende(const QByteArray& bruto, qint64 chegada)
{
    QMap<QString, QString> campos;
    QStringList linhas = QString::fromLatin1(bruto).split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
    for (const QString& l : linhas) campos.insert(l.left(7), l.mid(10));
    registra(linhas.join(QLatin1Char('|')));
    const QString tipo = campos.value(QStringLiteral("000-000"));
    const QString id = campos.value(QStringLiteral("001-000"));
    const Passo p = proximoPasso(tipo);
    const auto op = [&p](const char* nome, const QString& padrao = {}) { return p.opcoes.value(QLatin1String(nome), padrao); };
    if (p.acao == QLatin1String("mudo")) return;

    const QString resp = raiz + QStringLiteral("/RESP/");
    const qint64 sts = chegada + op("sts", QStringLiteral("0")).toLongLong();
    if (p.opcoes.contains(QStringLiteral("sts_estranho")))
        eventos.push_back({chegada, resp + QStringLiteral("INTPOS.STS"), texto({QStringLiteral("000-000 = ") + tipo, QStringLiteral("001-000 = 999999"), QStringLiteral("999-999 = 0")})});
    if (op("sts") != QLatin1String("nunca"))
        eventos.push_back({sts, resp + QStringLiteral("INTPOS.STS"), texto({QStringLiteral("000-000 = ") + tipo, QStringLiteral("001-000 = ") + id, QStringLiteral("999-999 = 0")})});
    const bool pedeResposta = tipo == QLatin1String("CRT") || tipo == QLatin1String("CARTDIGI") || tipo == QLatin1String("ADM");
    if (!pedeResposta || p.acao == QLatin1String("so_ack")) return;
    if (p.acao == QLatin1String("lixo")) {
        eventos.push_back({chegada + op("resposta", QStringLiteral("0")).toLongLong(), resp + QStringLiteral("INTPOS.001"),
                           QByteArray("\x01\x02\xff??? ERRO INTERNO\r\n%%%%\r\n")});
        return;
    }

    const bool aprova = p.acao == QLatin1String("aprova");
    const int n = op("linhas", aprova ? QStringLiteral("2") : QStringLiteral("0")).toInt();
    QStringList r{QStringLiteral("000-000 = ") + tipo, QStringLiteral("001-000 = ") + op("id", id),
                  QStringLiteral("002-000 = ") + campos.value(QStringLiteral("002-000")),
                  QStringLiteral("003-000 = ") + op("valor", campos.value(QStringLiteral("003-000"))),
                  QStringLiteral("009-000 = ") + (aprova ? QStringLiteral("0") : QStringLiteral("5")),
                  QStringLiteral("010-000 = ") + op("rede", QStringLiteral("REDE TESTE")),
                  QStringLiteral("012-000 = ") + op("nsu", QString::number(++nsu)),
                  QStringLiteral("027-000 = CTRL") + QString::number(nsu),
                  QStringLiteral("028-000 = ") + op("n028", QString::number(n))};
    if (p.opcoes.contains(QStringLiteral("via1"))) r << QStringLiteral("028-001 = ") + op("via1");
    for (int i = 1; i <= n; ++i)
        r << QStringLiteral("029-%1 = \"LINHA %2 DO COMPROVANTE\"").arg(i, 3, 10, QLatin1Char('0')).arg(i);
    if (p.opcoes.contains(QStringLiteral("msg"))) r << QStringLiteral("030-000 = ") + op("msg");
    // Further fields of the answer: campo<NNN>=<value> writes "NNN-000 = value".
    for (auto it = p.opcoes.cbegin(); it != p.opcoes.cend(); ++it)
        if (it.key().startsWith(QLatin1String("campo")) && it.key().size() == 8)
            r << it.key().mid(5) + QStringLiteral("-000 = ") + it.value();
    r << QStringLiteral("600-000 = ") + op("cnpj", QStringLiteral("01027058000191"))
      << QStringLiteral("601-000 = ") + op("bandeira", QStringLiteral("2"))
      << QStringLiteral("602-000 = ") + op("aut", QStringLiteral("AUT") + QString::number(nsu))
      << QStringLiteral("999-999 = 0");
    const qint64 quando = chegada + op("resposta", QStringLiteral("0")).toLongLong();
    if (p.opcoes.contains(QStringLiteral("outro_id"))) {
        QStringList outra = r;
        outra[1] = QStringLiteral("001-000 = 000001");
        eventos.push_back({quando, resp + QStringLiteral("INTPOS.001"), texto(outra)});
        eventos.push_back({quando, resp + QStringLiteral("INTPOS.001"), texto(r), true});
    } else {
        eventos.push_back({quando, resp + QStringLiteral("INTPOS.001"), texto(r)});
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The test that starts this program holds its databases open (and locked) through file
    // descriptors a child inherits: let go of them, or the test's own child processes could not
    // open those databases while this one runs.
    for (int fd = 3; fd < 4096; ++fd) ::close(fd);
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--raiz")) raiz = args[i + 1];
        else if (args[i] == QLatin1String("--roteiro")) roteiro = args[i + 1];
        else if (args[i] == QLatin1String("--registro")) registro = args[i + 1];
        else if (args[i] == QLatin1String("--relogio")) relogio = args[i + 1];
    }
    if (raiz.isEmpty() || registro.isEmpty()) {
        std::fputs("gerenciador_tef --raiz <pasta> --registro <arquivo> [--roteiro <arquivo>] [--relogio <arquivo>]\n", stderr);
        return 2;
    }
    QDir().mkpath(raiz + QStringLiteral("/REQ"));
    QDir().mkpath(raiz + QStringLiteral("/RESP"));
    lePassos();
    registra(QStringLiteral("INICIADO ") + QString::number(QCoreApplication::applicationPid()));
    QElapsedTimer real;
    real.start();
    const QString pedido = raiz + QStringLiteral("/REQ/INTPOS.001");
    // Asleep until a request comes or an answer is taken away, or the next event is due; on
    // the test's clock, a look every 2 ms (the clock's file is the test's).
    vk::test::EsperaPastas pastas;
    pastas.observa(raiz + QStringLiteral("/REQ"));
    pastas.observa(raiz + QStringLiteral("/RESP"));
    for (;;) {
        const qint64 t = agora(real);
        QFile f(pedido);
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray bruto = f.readAll();
            f.close();
            // Recorded before the file goes: a test that sees the request taken finds it recorded.
            atende(bruto, relogio.isEmpty() ? t : visto);
            QFile::remove(pedido);
        }
        // Due events in their order; one waiting for its file to go stays for a later look.
        std::stable_sort(eventos.begin(), eventos.end(), [](const Evento& a, const Evento& b) { return a.quando < b.quando; });
        for (auto it = eventos.begin(); it != eventos.end();) {
            if (it->quando > t) break;
            if (it->esperaSumir && QFile::exists(it->arquivo)) {
                ++it;
                continue;
            }
            grava(it->arquivo, it->dados);
            it = eventos.erase(it);
        }
        if (!relogio.isEmpty() && t != visto) {
            visto = t;
            grava(relogio + QStringLiteral(".visto"), QByteArray::number(t));
        }
        if (!relogio.isEmpty()) {
            QThread::msleep(2);
            continue;
        }
        qint64 espera = 50;
        for (const Evento& e : eventos)
            if (!e.esperaSumir) espera = std::min(espera, e.quando - agora(real));
        pastas.espera(int(std::max<qint64>(espera, 1)));
    }
}
