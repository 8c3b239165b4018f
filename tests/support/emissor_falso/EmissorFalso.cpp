// A stand-in for the outside emitter program, started by the fiscal tests as a process of its
// own. It takes only finished files from the communication folder's "-fil" (names ending in
// ".txt"), reads a document's text file as the real emitter would (Windows-1252, groups and
// key lines), builds a real access key from it, and answers in "-resp" as the test's script
// says. With a database it also serves the queue tables NOTAS_TXT / NOTAS_TXT_RET.
//
//   emissor_falso <communication folder> <script> [<emitter database>]
//
// The script is key=value lines, read again before each file:
//   resultado.<kind>[.<number>]  the reply's RESULTADO (default 100; 135 for carta and evento)
//   mensagem.<kind>[.<number>]   its MENSAGEM
//   memo.<kind>                  its MEMO ("{chave}" stands for the document's access key, as in
//                                the QR code's address a real emitter answers)
//   silencio.<kind>=1            take the file and answer nothing
//   atraso.<kind>=<ms>           answer that late
//   parcial.<kind>=1             write the reply in two steps, the first without RESULTADO
//   morre.<kind>=1               die on taking such a file, before answering
// <kind> is the file's word: nota, nfce, danfe, email, cancel, consulta, carta, impcarta,
// evento, inutiliza, status, and the transport documents' cte, dacte, emailcte, cancelcte,
// consultacte (numbered by their last six digits), inutilizacte (restart and contingencia are
// never answered). A CT-e given as the own emitter's staging dump is answered with its key.
// Every file taken is copied to <script>.recebidos/ and its name added to <script>.log.
#include "tests/support/EsperaPastas.h"

#include <platform/db/Database.h>
#include <platform/db/DbError.h>
#include <platform/db/Field.h>
#include <platform/db/Query.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QThread>

#include <cstdio>
#include <unistd.h>
#include <cstdlib>
#include <memory>

namespace {

QString g_pasta, g_roteiro;
QMap<QString, QString> g_script;

QString de1252(const QByteArray& b)
{
    QStringDecoder d("windows-1252");
    return d.decode(b);
}

QByteArray para1252(const QString& s)
{
    QStringEncoder e("windows-1252");
    return e.encode(s);
}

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

QString valor(const QString& chave, const QString& tipo, const QString& numero, const QString& padrao = QString())
{
    const QString porNumero = chave + QLatin1Char('.') + tipo + QLatin1Char('.') + numero;
    if (g_script.contains(porNumero)) return g_script.value(porNumero);
    return g_script.value(chave + QLatin1Char('.') + tipo, padrao);
}

QString modulo11(const QString& d)
{
    int soma = 0, peso = 2;
    for (int i = d.size() - 1; i >= 0; --i) {
        soma += d.at(i).digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int r = soma % 11;
    return QString::number(r < 2 ? 0 : 11 - r);
}

// The groups of a document text file: "[group]" headers, then "key = value" lines.
QMap<QString, QString> leDocumento(const QString& texto)
{
    QMap<QString, QString> v;
    QString grupo;
    for (QString l : texto.split(QLatin1Char('\n'))) {
        l = l.trimmed();
        if (l.startsWith(QLatin1Char('['))) {
            grupo = l.mid(1, l.indexOf(QLatin1Char(']')) - 1).toLower();
            continue;
        }
        const int i = l.indexOf(QStringLiteral(" = "));
        if (i < 0) continue;
        const QString k = grupo + QLatin1Char('.') + l.left(i).trimmed().toLower();
        if (!v.contains(k)) v.insert(k, l.mid(i + 3).trimmed());
    }
    return v;
}

QString chaveDe(const QMap<QString, QString>& d)
{
    const QString dhemi = d.value(QStringLiteral("ide.dhemi"));
    const QString aamm = dhemi.mid(2, 2) + dhemi.mid(5, 2);
    const auto zeros = [](const QString& s, int n) { return s.rightJustified(n, QLatin1Char('0')).right(n); };
    const QString base = zeros(d.value(QStringLiteral("ide.cuf")), 2) + zeros(aamm, 4) + zeros(d.value(QStringLiteral("emit.cnpj")), 14) +
                         zeros(d.value(QStringLiteral("ide.mod")), 2) + zeros(d.value(QStringLiteral("ide.serie")), 3) +
                         zeros(d.value(QStringLiteral("ide.nnf")), 9) + QStringLiteral("1") +
                         zeros(d.value(QStringLiteral("ide.cnf")), 8);
    return base + modulo11(base);
}

// The own emitter's staging dump of a CT-e ("NomedoArquivo=<TABLE>" blocks): the key from the
// CTE row and the emitter's party row, the random code drawn from the number.
QString chaveCteDoDespejo(const QString& texto)
{
    QMap<QString, QString> cte, emite, bloco;
    QString tabela;
    const auto fecha = [&] {
        if (tabela == QLatin1String("CTE")) cte = bloco;
        if (tabela == QLatin1String("CTE_CAB") && bloco.value(QStringLiteral("ROTULO_CAB")) == QLatin1String("EMITE")) emite = bloco;
        bloco.clear();
    };
    for (QString l : texto.split(QLatin1Char('\n'))) {
        l = l.trimmed();
        if (l.startsWith(QLatin1String("NomedoArquivo="))) {
            fecha();
            tabela = l.mid(14);
            continue;
        }
        const int i = l.indexOf(QStringLiteral(" = "));
        if (i > 0) bloco.insert(l.left(i).trimmed(), l.mid(i + 3));
    }
    fecha();
    const auto zeros = [](const QString& s, int n) { return s.rightJustified(n, QLatin1Char('0')).right(n); };
    const QString dhemi = cte.value(QStringLiteral("DHEMI"));
    const QString base = zeros(cte.value(QStringLiteral("CUF")), 2) + dhemi.mid(2, 2) + dhemi.mid(5, 2) +
                         zeros(emite.value(QStringLiteral("CNPJ")), 14) + zeros(cte.value(QStringLiteral("MOD")), 2) +
                         zeros(cte.value(QStringLiteral("SERIE")), 3) + zeros(cte.value(QStringLiteral("NCT")), 9) + QStringLiteral("1") +
                         zeros(QStringLiteral("7") + cte.value(QStringLiteral("NCT")), 8);
    return base + modulo11(base);
}

void registra(const QString& nome, const QByteArray& conteudo)
{
    QDir().mkpath(g_roteiro + QStringLiteral(".recebidos"));
    QFile c(g_roteiro + QStringLiteral(".recebidos/") + nome);
    if (c.open(QIODevice::WriteOnly)) c.write(conteudo);
    QFile log(g_roteiro + QStringLiteral(".log"));
    if (log.open(QIODevice::Append)) log.write(nome.toUtf8() + "\n");
}

// The reply's text for a file of a kind.
QString resposta(const QString& tipo, const QString& numero, const QByteArray& conteudo)
{
    const bool documento = tipo == QLatin1String("nota") || tipo == QLatin1String("nfce") || tipo == QLatin1String("nfse");
    const QString padrao = tipo == QLatin1String("carta") || tipo == QLatin1String("evento") ? QStringLiteral("135") : QStringLiteral("100");
    const QString resultado = valor(QStringLiteral("resultado"), tipo, numero, padrao);
    QString r = QStringLiteral("RESULTADO=") + resultado + QStringLiteral("\r\n");
    r += QStringLiteral("MENSAGEM=") + valor(QStringLiteral("mensagem"), tipo, numero, QStringLiteral("Processado")) + QStringLiteral("\r\n");
    QString chave;
    if (documento) {
        const QMap<QString, QString> d = leDocumento(de1252(conteudo));
        chave = chaveDe(d);
        r += QStringLiteral("CHAVENFE=") + chave + QStringLiteral("\r\n");
        r += QStringLiteral("RECIBO=431000000") + numero + QStringLiteral("\r\nNUMEROLOTE=1\r\n");
        r += QStringLiteral("NPROTOCOLO=1432400000") + numero + QStringLiteral("\r\n");
    }
    if (tipo == QLatin1String("cte") && conteudo.startsWith("NomedoArquivo=")) {
        chave = chaveCteDoDespejo(de1252(conteudo));
        r += QStringLiteral("CHAVECTE=") + chave + QStringLiteral("\r\nNPROTOCOLO=1432400000") + numero + QStringLiteral("\r\n");
    }
    if (tipo == QLatin1String("evento")) r += QStringLiteral("NPROTOCOLO=135240000") + numero + QStringLiteral("\r\n");
    const QString memo = valor(QStringLiteral("memo"), tipo, numero).replace(QStringLiteral("{chave}"), chave);
    if (!memo.isEmpty()) r += QStringLiteral("MEMO=") + memo + QStringLiteral("\r\n");
    return r;
}

void escreveResposta(const QString& caminho, const QString& texto, bool parcial)
{
    if (parcial) {
        QFile f(caminho);
        if (f.open(QIODevice::WriteOnly)) {
            f.write(para1252(QStringLiteral("MENSAGEM=Proces")));
            f.flush();
        }
        f.close();
        QThread::msleep(400);
    }
    QFile f(caminho + QStringLiteral(".tmp"));
    if (!f.open(QIODevice::WriteOnly)) return;
    f.write(para1252(texto));
    f.close();
    QFile::remove(caminho);
    QFile::rename(caminho + QStringLiteral(".tmp"), caminho);
}

void trataArquivo(const QString& nome)
{
    const QString caminho = g_pasta + QStringLiteral("/-fil/") + nome;
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return;
    const QByteArray conteudo = f.readAll();
    f.close();
    QFile::remove(caminho);
    registra(nome, conteudo);
    leRoteiro();
    static const QRegularExpression forma(QStringLiteral("^([a-z_]+?)([0-9-]*)(un)?#(\\d+)\\.txt$"));
    const QRegularExpressionMatch m = forma.match(nome);
    if (!m.hasMatch()) return;
    const QString tipo = m.captured(1);
    const QString digitos = m.captured(2);
    if (tipo == QLatin1String("restart") || nome == QLatin1String("contingencia.txt")) return;
    // The document number: the last nine digits, or six for letters and events.
    QString numero = digitos;
    // The transport documents of the own emitter are named by series (3) and number (6) too.
    const bool transporte = tipo.endsWith(QLatin1String("cte")) || tipo.endsWith(QLatin1String("mdfe"));
    if (tipo == QLatin1String("carta") || tipo == QLatin1String("impcarta") || tipo == QLatin1String("evento") ||
        (transporte && tipo != QLatin1String("inutilizacte")))
        numero = QString::number(digitos.right(6).toLongLong());
    else if (tipo != QLatin1String("inutiliza"))
        numero = QString::number(digitos.right(9).toLongLong());
    if (valor(QStringLiteral("morre"), tipo, numero) == QLatin1String("1")) std::_Exit(9);
    if (valor(QStringLiteral("silencio"), tipo, numero) == QLatin1String("1")) return;
    const int atraso = valor(QStringLiteral("atraso"), tipo, numero).toInt();
    if (atraso > 0) QThread::msleep(static_cast<unsigned long>(atraso));
    const QString tipoResposta = tipo == QLatin1String("nfce") ? QStringLiteral("nota") : tipo;
    const QString respostaNome = QStringLiteral("resp-") + tipoResposta + digitos + m.captured(3) + QLatin1Char('#') + m.captured(4) +
                                 QStringLiteral(".txt");
    escreveResposta(g_pasta + QStringLiteral("/-resp/") + respostaNome, resposta(tipo, numero, conteudo),
                    valor(QStringLiteral("parcial"), tipo, numero) == QLatin1String("1"));
}

void trataFila(vk::db::Database& banco)
{
    vk::db::Transaction tr(banco);
    tr.start();
    vk::db::Query q(banco, QStringLiteral("SELECT CNPJ, NNOTA, NSERIE, NMODELO, TXT_NOTA FROM NOTAS_TXT WHERE STATUS = 0"), {}, &tr);
    q.Open();
    struct Linha {
        QString cnpj, texto;
        int nota, serie, modelo;
    };
    QList<Linha> linhas;
    for (; !q.Eof(); q.Next())
        linhas.append({q.FieldByName(QStringLiteral("CNPJ")).AsString(), q.FieldByName(QStringLiteral("TXT_NOTA")).AsString(),
                       q.FieldByName(QStringLiteral("NNOTA")).AsInteger(), q.FieldByName(QStringLiteral("NSERIE")).AsInteger(),
                       q.FieldByName(QStringLiteral("NMODELO")).AsInteger()});
    q.Close();
    if (linhas.isEmpty()) {
        if (!tr.commit()) throw vk::db::DbError(QStringLiteral("a leitura da fila não terminou"));
        return;
    }
    leRoteiro();
    for (const Linha& l : linhas) {
        const QString tipo = l.modelo == 965 ? QStringLiteral("status") : l.modelo == 65 ? QStringLiteral("nfce") : QStringLiteral("nota");
        const QString numero = QString::number(l.nota);
        registra(QStringLiteral("fila-") + tipo + numero + QStringLiteral(".txt"), para1252(l.texto));
        vk::db::Query marca(banco,
                            QStringLiteral("UPDATE NOTAS_TXT SET STATUS = 1 WHERE CNPJ = :c AND NNOTA = :n AND NSERIE = :s AND NMODELO = :m"),
                            {{QStringLiteral("c"), l.cnpj}, {QStringLiteral("n"), l.nota}, {QStringLiteral("s"), l.serie},
                             {QStringLiteral("m"), l.modelo}},
                            &tr);
        marca.ExecSQL();
        if (valor(QStringLiteral("silencio"), tipo, numero) == QLatin1String("1")) continue;
        vk::db::Query resp(banco,
                           QStringLiteral("INSERT INTO NOTAS_TXT_RET (CNPJ, NNOTA, NSERIE, NMODELO, STATUS, TXT_NOTA) "
                                          "VALUES (:c, :n, :s, :m, 0, :t)"),
                           {{QStringLiteral("c"), l.cnpj}, {QStringLiteral("n"), l.nota}, {QStringLiteral("s"), l.serie},
                            {QStringLiteral("m"), l.modelo}, {QStringLiteral("t"), resposta(tipo, numero, para1252(l.texto))}},
                           &tr);
        resp.ExecSQL();
    }
    // Not stored: the main loop says so and the next pass reads the same queue again.
    if (!tr.commit()) throw vk::db::DbError(QStringLiteral("as respostas da fila não foram gravadas"));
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
    if (args.size() < 3) {
        std::fputs("emissor_falso <pasta> <roteiro> [banco]\n", stderr);
        return 2;
    }
    g_pasta = args.at(1);
    g_roteiro = args.at(2);
    std::unique_ptr<vk::db::Database> banco;
    if (args.size() > 3) {
        banco = std::make_unique<vk::db::Database>();
        vk::db::ConnectParams p;
        p.database = args.at(3);
        try {
            banco->connect(p);
        } catch (const vk::db::DbError& e) {
            std::fprintf(stderr, "emissor_falso: %s\n", e.what());
            return 3;
        }
    }
    QFile pronto(g_roteiro + QStringLiteral(".pronto"));
    if (pronto.open(QIODevice::WriteOnly)) pronto.close();
    // Asleep until a file comes to its folder or the stop is asked for; the database's queue is
    // looked at every 10 ms.
    vk::test::EsperaPastas pastas;
    pastas.observa(g_pasta + QStringLiteral("/-fil"));
    pastas.observa(QFileInfo(g_roteiro).absolutePath());
    while (!QFile::exists(g_roteiro + QStringLiteral(".parar"))) {
        const QDir fil(g_pasta + QStringLiteral("/-fil"));
        for (const QString& nome : fil.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) trataArquivo(nome);
        if (banco) {
            try {
                trataFila(*banco);
            } catch (const vk::db::DbError& e) {
                std::fprintf(stderr, "emissor_falso: %s\n", e.what());
            }
        }
        pastas.espera(banco ? 10 : 50);
    }
    return 0;
}
