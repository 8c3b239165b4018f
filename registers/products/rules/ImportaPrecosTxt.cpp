/*
 * Changes sale prices from a text file whose barcode and price stand at fixed columns, and sets
 * them back from a log of the changes. An import cuts both values out of a line, looks up the
 * present price, writes old and new to the log, and only then updates the product. The revert
 * reads that log and sends the old prices through the same update. A new import empties the log,
 * so it covers one import at a time. The log's column layout is shared by its writer and its
 * reader, and the two must change together.
 */
#include "ImportaPrecosTxt.h"

#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>

#include <QDir>
#include <QFile>

#include <unistd.h>

using vk::Decimal;

namespace vk::importa {

namespace {

QString caminho(const QString& pasta, const QString& nome)
{
    return QDir(pasta).filePath(nome);
}

// A line without its end (CR LF or LF), in the single-byte code page text files come in.
QString semFimDeLinha(const QByteArray& bruta)
{
    QByteArray l = bruta;
    while (l.endsWith('\n') || l.endsWith('\r'))
        l.chop(1);
    return QString::fromLatin1(l);
}

// Text that is no number, a zero and a negative number are all refused with the same message;
// campo names the wrong entry in it. An entry missing from the list arrives as an empty text and
// is refused too.
int inteiroPositivo(const QString& texto, const char* campo)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    if (!ok || n <= 0)
        throw vk::db::DbError(QStringLiteral("'") + texto + QString::fromUtf8("' não é um número inteiro válido (") +
                              QString::fromUtf8(campo) + QStringLiteral(")."));
    return n;
}

// Written and on the disk before the change it records is committed.
void gravaNoDisco(QFile& f, const QByteArray& linha)
{
    // The order counts: flush hands Qt's buffer to the system, and fsync then forces it to the
    // disk. Without the flush, fsync could miss bytes still in the buffer. A short write counts as
    // a failure.
    if (f.write(linha) != linha.size() || !f.flush() || ::fsync(f.handle()) != 0)
        throw vk::db::DbError(QStringLiteral("Erro ao gravar o arquivo ") + f.fileName());
}

// Opening with Truncate creates a missing file and cuts an existing one to nothing, so it serves
// both cases.
void esvazia(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw vk::db::DbError(QStringLiteral("Erro ao criar o arquivo ") + arquivo);
}

// The first product of a barcode: its price, and whether there is one.
bool precoDoBarras(TdtmAplicativo& api, const QString& barras, Decimal& preco)
{
    // When no product has the barcode, preco keeps the value it came with.
    vk::db::Query q(api.mainDb);
    q.setSql(QStringLiteral("select first 1 vlr_ven, cod_red from mercadorias where cod_bar = :b order by cod_bar"));
    q.setParam(QStringLiteral("b"), barras);
    q.Open();
    if (q.Eof())
        return false;
    preco = q.Fields(0).AsDecimal();
    return true;
}

// Each price is its own operation with its own commit, so a later error does not take back the
// prices already changed. The update has no limit to one product: all rows with the barcode take
// the price.
void gravaPreco(const Contexto& ctx, const QString& barras, const Decimal& preco)
{
    Operacao op(ctx);
    vk::db::Query q(op.aplicativo().mainDb);
    q.setSql(QStringLiteral("update mercadorias set vlr_ven = :v where cod_bar = :b"));
    q.setParam(QStringLiteral("v"), preco);
    q.setParam(QStringLiteral("b"), barras);
    q.ExecSQL();
    op.commit().exige();
}

} // namespace

// The answer has five entries whatever the file holds, so callers can index it without a check. A
// file that can't be opened for reading gives five empty ones.
QStringList lePosicoes(const QString& pasta)
{
    const QString arquivo = caminho(pasta, kArquivoPosicoes);
    if (!QFile::exists(arquivo))
        esvazia(arquivo);
    QStringList linhas;
    QFile f(arquivo);
    if (f.open(QIODevice::ReadOnly))
        while (!f.atEnd() && linhas.size() < 5)
            linhas << semFimDeLinha(f.readLine());
    while (linhas.size() < 5)
        linhas << QString();
    return linhas;
}

void gravaPosicoes(const QString& pasta, const QStringList& cinco)
{
    QFile f(caminho(pasta, kArquivoPosicoes));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw vk::db::DbError(QStringLiteral("Erro ao criar o arquivo ") + f.fileName());
    // value(i) gives an empty text past the end of a shorter list, so five lines are written in
    // any case.
    for (int i = 0; i < 5; ++i)
        f.write(cinco.value(i).toLatin1() + "\r\n");
}

QByteArray linhaLog(const QString& barras, const Decimal& precoVelho, qint64 centavosNovos)
{
    // Cents worked out exactly: 10.29 gives 1029, never 1028.
    const qint64 velho = (precoVelho * Decimal(100)).toInt64(vk::Rounding::TowardZero);
    // Barcode "7891234567895" going from 10.29 to 10.50 gives the 13 digits, then 1029 and 1050,
    // each filled with blanks on the left to 11 characters: 35 in all.
    const QString l = barras.left(13).leftJustified(13, QLatin1Char(' ')) + QString::number(velho).rightJustified(11, QLatin1Char(' ')) +
                      QString::number(centavosNovos).rightJustified(11, QLatin1Char(' '));
    return l.toLatin1() + "\r\n";
}

QList<LinhaLog> leLog(const QString& pasta)
{
    QFile f(caminho(pasta, kArquivoLog));
    if (!f.open(QIODevice::ReadOnly))
        throw vk::db::DbError(QString::fromUtf8("Arquivo não encontrado: ") + f.fileName());
    QList<LinhaLog> linhas;
    while (!f.atEnd()) {
        const QString l = semFimDeLinha(f.readLine());
        if (l.trimmed().isEmpty())
            continue;
        // The columns mirror linhaLog: 0 to 12, 13 to 23 and 24 to 34. The numbers are trimmed,
        // while the barcode keeps its filling blanks.
        linhas.append({l.left(13), l.mid(13, 11).trimmed().toLongLong(), l.mid(24, 11).trimmed().toLongLong()});
    }
    return linhas;
}

Resultado importaPrecos(const Contexto& ctx, const QString& pasta, const QString& arquivo, const QStringList& numeros,
                        const Progresso& progresso)
{
    // Every position is checked before the first line is touched.
    const int posBarras = inteiroPositivo(numeros.value(0), "posição do código de barras");
    const int tamBarras = inteiroPositivo(numeros.value(1), "tamanho do código de barras");
    const int posValor = inteiroPositivo(numeros.value(2), "posição do valor");
    const int tamValor = inteiroPositivo(numeros.value(3), "tamanho do valor");
    // The input is opened before the log is emptied, so a wrong file name leaves the log of the
    // previous import untouched.
    QFile entrada(arquivo);
    if (!entrada.open(QIODevice::ReadOnly))
        throw vk::db::DbError(QString::fromUtf8("Arquivo não encontrado: ") + arquivo);
    QFile log(caminho(pasta, kArquivoLog));
    if (!log.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw vk::db::DbError(QStringLiteral("Erro ao criar o arquivo ") + log.fileName());
    TdtmAplicativo& api = ctx.modAplicativo();
    Resultado r;
    while (!entrada.atEnd()) {
        const QString linha = semFimDeLinha(entrada.readLine());
        ++r.linhas;
        if (progresso)
            progresso(r.linhas);
        // Positions count from 1 and mid from 0. With 1, 13, 14 and 8, the line
        // "789123456789500001029" gives barcode "7891234567895" and value "00001029", that is 1029
        // cents or 10.29.
        const QString barras = linha.mid(posBarras - 1, tamBarras);
        const QString valor = linha.mid(posValor - 1, tamValor).trimmed();
        Decimal atual;
        // The value is checked only after a product is found, so a heading or a line for an
        // unknown barcode is passed over instead of stopping the import.
        if (barras.trimmed().isEmpty() || !precoDoBarras(api, barras, atual))
            continue;
        bool ok = false;
        const qint64 centavos = valor.toLongLong(&ok);
        // toLongLong accepts a leading sign, so signs are refused separately.
        if (!ok || valor.startsWith(QLatin1Char('+')) || valor.startsWith(QLatin1Char('-')))
            throw vk::db::DbError(QStringLiteral("'") + valor + QString::fromUtf8("' não é um valor válido (linha ") +
                                  QString::number(r.linhas) + QStringLiteral(")."));
        const Decimal novo = Decimal::fromUnits(centavos, 2);
        if (novo == atual)
            continue;
        // The log line goes first: if the commit then fails, the log has one line too many rather
        // than one too few.
        gravaNoDisco(log, linhaLog(barras, atual, centavos));
        gravaPreco(ctx, barras, novo);
        ++r.alterados;
    }
    // Reached only when all lines went through; an error on the way leaves the remembered columns
    // as they were.
    gravaPosicoes(pasta, {arquivo, QString::number(posBarras), QString::number(tamBarras), QString::number(posValor),
                          QString::number(tamValor)});
    return r;
}

// The log is read whole before the first price changes and emptied only after the last. An error
// in between leaves it complete, so the revert can be run again.
int reverteImportacao(const Contexto& ctx, const QString& pasta, const Progresso& progresso)
{
    const QList<LinhaLog> linhas = leLog(pasta);
    TdtmAplicativo& api = ctx.modAplicativo();
    int revertidas = 0;
    for (const LinhaLog& l : linhas) {
        if (progresso)
            progresso(revertidas + 1);
        Decimal atual;
        // The price read here is not used; the call only tells whether a product still has the
        // barcode.
        if (!precoDoBarras(api, l.barras, atual))
            continue;
        gravaPreco(ctx, l.barras, Decimal::fromUnits(l.velho, 2));
        ++revertidas;
    }
    // Used once: a second revert finds nothing to undo.
    esvazia(caminho(pasta, kArquivoLog));
    return revertidas;
}

} // namespace vk::importa
