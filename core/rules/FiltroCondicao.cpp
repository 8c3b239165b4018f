/*
 * Turns a filter's operator code, column and value into bracketed SQL conditions, screens SQL
 * fragments word by word, and swaps a window's query lines while remembering what the program
 * wrote. The condition builders answer an empty string when the code does not apply, and
 * juntaCondicoes joins two results. For the query lines the order is linhasDaJanela to get the
 * window's own SQL, trocaLinhasSql to install the new text, then registraLinhas to record it. That
 * record is a static map shared by the whole process, with no locking.
 */
#include "core/rules/FiltroCondicao.h"

#include "base/frmfuncvkq.h"

#include <platform/db/Query.h>

#include <QHash>
#include <QSet>

namespace vk::core {

namespace {

// Only the first two characters of the code count: "02" gives " >= ". Text that is no number reads
// as 0 and, like the text codes 7 to 10, gives an empty string, which callers take as no
// condition.
QString operadorSql(const QString& codigo)
{
    static const char* const ops[] = {" = ", " >= ", " <= ", " > ", " < ", " <> "};
    const int n = codigo.left(2).toInt();
    return n >= 1 && n <= 6 ? QLatin1String(ops[n - 1]) : QString();
}

// The brackets keep the comparison whole when it is joined by "and" or "or". Nothing is quoted
// here: `valor` must arrive ready as SQL.
QString entreParenteses(const QString& coluna, const QString& op, const QString& valor)
{
    return QLatin1Char('(') + coluna + op + valor + QLatin1Char(')');
}

} // namespace

// Codes 7 to 10 share one caption although condicaoTexto builds a different pattern for some of
// them.
QString sufixoOperador(const QString& codigo)
{
    const int n = codigo.left(2).toInt();
    switch (n) {
    case 1: return QStringLiteral(": igual a...");
    case 2: return QStringLiteral(": maior igual a...");
    case 3: return QStringLiteral(": menor igual a...");
    case 4: return QStringLiteral(": maior a...");
    case 5: return QStringLiteral(": menor de...");
    case 6: return QStringLiteral(": diferente de...");
    case 7: case 8: case 9: case 10: return QStringLiteral(": contendo o texto...");
    default: return QString();
    }
}

// Text has no order comparisons and dates have no "different" (6), which matches condicaoData
// answering empty for it. Keep this table in step with the condition builders.
bool operadorPermitido(QChar tipo, const QString& codigo)
{
    bool ok = false;
    const int n = codigo.left(2).toInt(&ok);
    if (!ok)
        return false;
    switch (tipo.toUpper().unicode()) {
    case 'A': return n == 1 || (n >= 6 && n <= 10);
    case 'D': return n >= 1 && n <= 5;
    case 'I':
    case 'N': return n >= 1 && n <= 6;
    default: return false;
    }
}

// Ignoring case folds both sides, the column with upper() and the value here; folding one alone
// would miss matches. Code "07" with "ana" then searches for the pattern ANA%.
QString condicaoTexto(const QString& coluna, const QString& codigo, const QString& valor, bool caseSensitive)
{
    const QString col = caseSensitive ? coluna : QStringLiteral("upper(") + coluna + QLatin1Char(')');
    QString v = caseSensitive ? valor : valor.toUpper();
    const int n = codigo.left(2).toInt();
    switch (n) {
    case 1: return entreParenteses(col, QStringLiteral(" = "), vk::db::quoted(v));
    case 6: return entreParenteses(col, QStringLiteral(" <> "), vk::db::quoted(v));
    case 7: return entreParenteses(col, QStringLiteral(" like "), vk::db::quoted(v + QLatin1Char('%')));
    case 8:
        // Each blank becomes a wildcard, so "ana silva" searches %ANA%SILVA%: the words in that
        // order with anything between. Code 10 keeps the blank and needs the exact phrase.
        v.replace(QLatin1Char(' '), QLatin1Char('%'));
        return entreParenteses(col, QStringLiteral(" like "), vk::db::quoted(QLatin1Char('%') + v + QLatin1Char('%')));
    case 9: return entreParenteses(col, QStringLiteral(" like "), vk::db::quoted(QLatin1Char('%') + v));
    case 10: return entreParenteses(col, QStringLiteral(" like "), vk::db::quoted(QLatin1Char('%') + v + QLatin1Char('%')));
    default: return QString();
    }
}

QString condicaoData(const QString& coluna, const QString& codigo, const QDate& data, bool diaPrimeiro)
{
    const QString op = operadorSql(codigo);
    // An invalid date gives no condition at all, so the filter does not narrow the list.
    if (op.isEmpty() || op == QLatin1String(" <> ") || !data.isValid())
        return QString();
    // The order of day and month must be the one the database reads: 5 March 2024 is 03/05/2024 by
    // default and 05/03/2024 with diaPrimeiro.
    const QString texto = data.toString(diaPrimeiro ? QStringLiteral("dd/MM/yyyy") : QStringLiteral("MM/dd/yyyy"));
    return entreParenteses(coluna, op, QLatin1Char('\'') + texto + QLatin1Char('\''));
}

QString condicaoNumero(const QString& coluna, const QString& codigo, double valor) // double: the filter spin box's number
{
    const QString op = operadorSql(codigo);
    return op.isEmpty() ? QString() : entreParenteses(coluna, op, FloatParaTextoPonto(valor));
}

QString condicaoIgual(const QString& coluna, const QString& valor, bool numero)
{
    if (numero) {
        bool ok = false;
        const double v = valor.trimmed().toDouble(&ok); // double: a key typed into a filter, written back as text
        // Text that does not parse as a number compares with 0 instead of dropping the condition,
        // so a blank key looks for rows whose column is 0.
        return entreParenteses(coluna, QStringLiteral(" = "), FloatParaTextoPonto(ok ? v : 0.0));
    }
    return entreParenteses(coluna, QStringLiteral(" = "), vk::db::quoted(valor));
}

// The outer brackets keep an "or" together when the result is joined again. With "01" or "02" both
// conditions must be filled, as the joining word goes in regardless; with other codes the second
// is dropped.
QString juntaCondicoes(const QString& primeira, const QString& segunda, const QString& logico)
{
    const QString l = logico.left(2);
    if (l == QLatin1String("01"))
        return QLatin1Char('(') + primeira + QStringLiteral(" and ") + segunda + QLatin1Char(')');
    if (l == QLatin1String("02"))
        return QLatin1Char('(') + primeira + QStringLiteral(" or  ") + segunda + QLatin1Char(')');
    return primeira;
}

namespace {

// Built-in functions and the words a parenthesis may follow in a condition or a SELECT the
// program writes. Any other name before "(" is a stored procedure, a stored function or a
// generator call, which can change data.
bool podeAntecederParenteses(const QString& palavra)
{
    // Built once, on the first call. The entries are lower case, so the word must be lowered
    // before it is looked up.
    static const QSet<QString> nomes = [] {
        QSet<QString> s;
        for (const char* n :
             {"abs", "ascii_char", "ascii_val", "avg", "bin_and", "bin_or", "bin_xor", "bit_length", "cast", "ceil",
              "ceiling", "char_length", "character_length", "coalesce", "count", "dateadd", "datediff", "decode",
              "extract", "floor", "iif", "left", "list", "lower", "lpad", "max", "maxvalue", "min", "minvalue", "mod",
              "nullif", "octet_length", "overlay", "position", "power", "replace", "reverse", "right", "round", "rpad",
              "sign", "sqrt", "substring", "sum", "trim", "trunc", "upper",
              // words, not calls
              "in", "exists", "not", "and", "or", "where", "on", "select", "from", "join", "having", "by", "when",
              "then", "else", "case", "like", "any", "some", "all", "singular", "between", "distinct", "containing",
              "starting", "is", "as", "with", "over"})
            s.insert(QLatin1String(n));
        return s;
    }();
    return nomes.contains(palavra);
}

// Words that never belong in a condition, a sort order or a list's SELECT.
bool palavraProibida(const QString& palavra)
{
    // Whole words are compared, so a column such as UPDATE_EM passes while UPDATE alone does not.
    static const QSet<QString> nomes = [] {
        QSet<QString> s;
        for (const char* n : {"union", "execute", "gen_id", "insert", "update", "delete", "merge", "drop", "alter",
                              "create", "recreate", "grant", "revoke", "commit", "rollback", "savepoint", "returning",
                              "lock", "into"})
            s.insert(QLatin1String(n));
        return s;
    }();
    return nomes.contains(palavra);
}

// The dollar sign counts as a letter so that a system name such as RDB$DATABASE is read as one
// word.
bool letraDeNome(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

} // namespace

// Reads the fragment once, each turn consuming a literal, a word, a number or a single sign, and
// stops at the first thing refused. `anterior` carries the last word to the test at "(": "upper("
// passes, an unlisted name before "(" does not. An empty fragment is accepted.
bool fragmentoSqlSeguro(const QString& f)
{
    int parenteses = 0;
    QString anterior; // the last word outside literals, lower case; "\"" for a quoted name
    for (qsizetype i = 0; i < f.size(); ++i) {
        const QChar c = f[i];
        const QChar prox = i + 1 < f.size() ? f[i + 1] : QChar();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            for (;; ++j) {
                if (j >= f.size())
                    return false; // a literal left open
                if (f[j] == c) {
                    if (j + 1 < f.size() && f[j + 1] == c)
                        ++j; // a doubled quote inside the literal
                    else
                        break;
                }
            }
            // A quoted name leaves a mark that is not in the allowed list, so "PROC"( is refused
            // like an unquoted unknown name; a string literal leaves nothing.
            anterior = c == QLatin1Char('"') ? QStringLiteral("\"") : QString();
            i = j;
            continue;
        }
        if (letraDeNome(c) && !c.isDigit()) {
            qsizetype j = i;
            while (j < f.size() && letraDeNome(f[j]))
                ++j;
            const QString palavra = f.mid(i, j - i).toLower();
            // "next value" draws from a generator without any bracket, so the pair is caught here;
            // "value" alone remains usable as a name.
            if (palavraProibida(palavra) || (anterior == QLatin1String("next") && palavra == QLatin1String("value")))
                return false;
            anterior = palavra;
            i = j - 1;
            continue;
        }
        if (c.isDigit()) {
            while (i + 1 < f.size() && (letraDeNome(f[i + 1]) || f[i + 1] == QLatin1Char('.')))
                ++i;
            anterior.clear();
            continue;
        }
        // Blanks leave `anterior` as it is, so "proc (1)" is judged like "proc(1)".
        if (c.isSpace())
            continue;
        if (c == QLatin1Char(';'))
            return false;
        // A comment mark could swallow the SQL the program appends after the fragment. Two minus
        // signs in a row are refused even as arithmetic; "5 - -3" passes.
        if ((c == QLatin1Char('-') && prox == QLatin1Char('-')) || (c == QLatin1Char('/') && prox == QLatin1Char('*')))
            return false;
        if (c == QLatin1Char('(')) {
            // An empty `anterior` means the start, an operator or a literal came before, where "("
            // just groups.
            if (!anterior.isEmpty() && !podeAntecederParenteses(anterior))
                return false;
            ++parenteses;
        } else if (c == QLatin1Char(')') && --parenteses < 0) {
            return false;
        }
        anterior.clear();
    }
    return parenteses == 0;
}

} // namespace vk::core

namespace vk::core {

// Parameter values are read before the text changes and put back by name afterwards, so the window
// need not set them again. The query is left closed for the caller to open.
void trocaLinhasSql(vk::db::Query& query, const QStringList& linhas)
{
    QList<QPair<QString, QVariant>> valores;
    if (!query.lines().isEmpty() && !query.sql().trimmed().isEmpty())
        for (const QString& nome : query.paramNames())
            valores.append({nome, query.param(nome)});
    query.Close();
    query.setSql(linhas.join(QLatin1Char('\n')));
    for (const auto& v : valores)
        query.setParam(v.first, v.second);
}

namespace {

// `proprias` is the window's own SQL, `escritas` the lines the query held when recorded, and
// `ordemAtual` the sort line's index, -1 for none.
struct Escrita {
    QStringList proprias, escritas;
    int ordemAtual = -1;
};

// What the program last wrote into each window's query.
QHash<const vk::db::Query*, Escrita>& escritas()
{
    // Keyed by the query's address, which is never dereferenced. An entry counts only while its
    // lines equal the query's, as linhasDaJanela checks.
    static QHash<const vk::db::Query*, Escrita> mapa;
    return mapa;
}

// The words of a line of the window's own SQL, outside literals, lower case.
QStringList palavrasForaDeLiterais(const QString& linha)
{
    // `aspas` holds the quote that opened the current literal. A doubled quote closes it and opens
    // it again at once, so it needs no case of its own.
    QStringList palavras;
    QChar aspas;
    QString atual;
    for (const QChar c : linha) {
        if (!aspas.isNull()) {
            if (c == aspas)
                aspas = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
            aspas = c;
        if (letraDeNome(c)) {
            atual += c.toLower();
            continue;
        }
        if (!atual.isEmpty())
            palavras << atual;
        atual.clear();
    }
    if (!atual.isEmpty())
        palavras << atual;
    return palavras;
}

// Answers the first line where "order" and "by" are neighbouring words; both must be on the same
// line.
int linhaDaOrdem(const QStringList& linhas)
{
    for (int i = 0; i < linhas.size(); ++i) {
        const QStringList p = palavrasForaDeLiterais(linhas[i]);
        for (int k = 0; k + 1 < p.size(); ++k)
            if (p[k] == QLatin1String("order") && p[k + 1] == QLatin1String("by"))
                return i;
    }
    return -1;
}

} // namespace

LinhasDaJanela linhasDaJanela(const vk::db::Query& query)
{
    LinhasDaJanela j;
    const auto it = escritas().constFind(&query);
    // If the window has set other SQL since the last record, the lines differ, and the present
    // lines are taken as its own.
    const bool nossa = it != escritas().constEnd() && it->escritas == query.lines();
    j.proprias = nossa ? it->proprias : query.lines();
    // The last line with a "where" wins, so an earlier one, such as a subselect's in the column
    // list, is passed over.
    for (int i = 0; i < j.proprias.size(); ++i)
        if (palavrasForaDeLiterais(j.proprias[i]).contains(QLatin1String("where")))
            j.ondeWhere = i;
    j.ondeOrdem = linhaDaOrdem(j.proprias);
    j.ordemAtual = nossa ? it->ordemAtual : j.ondeOrdem;
    return j;
}

// Call it after trocaLinhasSql, because it records the lines the query holds now. Pass the
// `proprias` that linhasDaJanela gave: passing filtered lines would pile each new filter on the
// previous one.
void registraLinhas(const vk::db::Query& query, const QStringList& proprias, int ordemAtual)
{
    escritas().insert(&query, {proprias, query.lines(), ordemAtual});
}

} // namespace vk::core
