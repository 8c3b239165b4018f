/*
 * Builds SQL conditions as text from a column, an operator code and a value. A code is the number
 * in the first two characters of a text; the builders that take one return an empty text when they
 * do not handle it, so callers must test for that before joining. Conditions come out in
 * parentheses, which lets juntaCondicoes nest them. The last two functions work on finished SQL:
 * one checks a fragment's structure, the other swaps a query's text and keeps its parameter
 * values.
 */
#include "core/FiltroCondicao.h"

#include "core/base/frmfuncvkq.h"

#include <platform/db/Query.h>

namespace vk::core {

namespace {

QString operadorSql(const QString& codigo)
{
    static const char* const ops[] = {" = ", " >= ", " <= ", " > ", " < ", " <> "};
    // "02" gives 2 and so ops[1], " >= ". A text that is no number gives 0 and falls out of the
    // range, as do the codes 7 to 10, which only condicaoTexto handles.
    const int n = codigo.left(2).toInt();
    return n >= 1 && n <= 6 ? QLatin1String(ops[n - 1]) : QString();
}

QString entreParenteses(const QString& coluna, const QString& op, const QString& valor)
{
    return QLatin1Char('(') + coluna + op + valor + QLatin1Char(')');
}

} // namespace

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
    // One caption serves four codes, although condicaoTexto builds a different pattern for each.
    case 7: case 8: case 9: case 10: return QStringLiteral(": contendo o texto...");
    default: return QString();
    }
}

bool operadorPermitido(QChar tipo, const QString& codigo)
{
    bool ok = false;
    const int n = codigo.left(2).toInt(&ok);
    if (!ok)
        return false;
    // Must agree with the builders: the codes for 'A' are exactly the cases of condicaoTexto, and
    // 'D' stops at 5 because condicaoData refuses " <> ".
    switch (tipo.toUpper().unicode()) {
    case 'A': return n == 1 || (n >= 6 && n <= 10);
    case 'D': return n >= 1 && n <= 5;
    case 'I':
    case 'N': return n >= 1 && n <= 6;
    default: return false;
    }
}

QString condicaoTexto(const QString& coluna, const QString& codigo, const QString& valor, bool caseSensitive)
{
    // Without case sensitivity both sides are put in upper case; changing only one would make
    // lower-case data stop matching.
    const QString col = caseSensitive ? coluna : QStringLiteral("upper(") + coluna + QLatin1Char(')');
    QString v = caseSensitive ? valor : valor.toUpper();
    const int n = codigo.left(2).toInt();
    switch (n) {
    case 1: return entreParenteses(col, QStringLiteral(" = "), vk::db::quoted(v));
    case 6: return entreParenteses(col, QStringLiteral(" <> "), vk::db::quoted(v));
    // For the value "ANA", code 7 looks for 'ANA%' (starts with), 9 for '%ANA' (ends with) and 10
    // for '%ANA%' (contains).
    case 7: return entreParenteses(col, QStringLiteral(" like "), vk::db::quoted(v + QLatin1Char('%')));
    case 8:
        // Each blank becomes a wildcard: "CASA AZUL" gives '%CASA%AZUL%', which finds the words in
        // that order with anything between them.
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
    if (op.isEmpty() || op == QLatin1String(" <> ") || !data.isValid())
        return QString();
    // 5 March 2024 is '05/03/2024' with the day first and '03/05/2024' otherwise, so the flag has
    // to match the order the database reads. The text holds only digits and slashes, so plain
    // quotes around it are enough.
    const QString texto = data.toString(diaPrimeiro ? QStringLiteral("dd/MM/yyyy") : QStringLiteral("MM/dd/yyyy"));
    return entreParenteses(coluna, op, QLatin1Char('\'') + texto + QLatin1Char('\''));
}

QString condicaoNumero(const QString& coluna, const QString& codigo, double valor)
{
    const QString op = operadorSql(codigo);
    return op.isEmpty() ? QString() : entreParenteses(coluna, op, FloatParaTextoPonto(valor));
}

QString condicaoIgual(const QString& coluna, const QString& valor, bool numero)
{
    if (numero) {
        bool ok = false;
        const double v = valor.trimmed().toDouble(&ok);
        return entreParenteses(coluna, QStringLiteral(" = "), FloatParaTextoPonto(ok ? v : 0.0));
    }
    return entreParenteses(coluna, QStringLiteral(" = "), vk::db::quoted(valor));
}

QString juntaCondicoes(const QString& primeira, const QString& segunda, const QString& logico)
{
    // Compared as text, unlike the operator codes: "1" is not "01". With any other code the second
    // condition is dropped. The outer parentheses keep an "or" together when the result is joined
    // again.
    const QString l = logico.left(2);
    if (l == QLatin1String("01"))
        return QLatin1Char('(') + primeira + QStringLiteral(" and ") + segunda + QLatin1Char(')');
    if (l == QLatin1String("02"))
        return QLatin1Char('(') + primeira + QStringLiteral(" or  ") + segunda + QLatin1Char(')');
    return primeira;
}

bool fragmentoSqlSeguro(const QString& f)
{
    int parenteses = 0;
    QChar aspas;
    for (qsizetype i = 0; i < f.size(); ++i) {
        const QChar c = f[i];
        // Inside a literal only its closing quote matters, so 'a;b' passes while a;b outside
        // quotes is refused.
        if (!aspas.isNull()) {
            if (c == aspas) {
                if (i + 1 < f.size() && f[i + 1] == aspas)
                    ++i; // a doubled quote inside the literal
                else
                    aspas = QChar();
            }
            continue;
        }
        // Null at the last character, so a single "-" or "/" at the end is not taken for the start
        // of a comment.
        const QChar prox = i + 1 < f.size() ? f[i + 1] : QChar();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
            aspas = c;
        else if (c == QLatin1Char(';'))
            return false;
        else if ((c == QLatin1Char('-') && prox == QLatin1Char('-')) || (c == QLatin1Char('/') && prox == QLatin1Char('*')))
            return false;
        else if (c == QLatin1Char('('))
            ++parenteses;
        else if (c == QLatin1Char(')') && --parenteses < 0)
            return false;
    }
    // An open quote or parenthesis would take in whatever SQL is appended after the fragment. The
    // depth test above covers the opposite case: "a) or (b" has equal counts but is refused at its
    // first ")".
    return aspas.isNull() && parenteses == 0;
}

} // namespace vk::core

namespace vk::core {

void trocaLinhasSql(vk::db::Query& query, const QStringList& linhas)
{
    QList<QPair<QString, QVariant>> valores;
    // The values are copied out under the old text's parameter names before the text changes, then
    // set again by name. A query without text yet has none to keep.
    if (!query.lines().isEmpty() && !query.sql().trimmed().isEmpty())
        for (const QString& nome : query.paramNames())
            valores.append({nome, query.param(nome)});
    query.Close();
    // Joined with line breaks, so the last word of one line does not run into the first of the
    // next.
    query.setSql(linhas.join(QLatin1Char('\n')));
    for (const auto& v : valores)
        query.setParam(v.first, v.second);
}

} // namespace vk::core
