#pragma once
// The conditions of saved filters: what the filter dialog builds from the values a user typed
// and the filter's definition. Typed values only ever enter the SQL as quoted literals
// (standard quoting) or as numbers and dates the program formats itself. Fragments read back
// from the setting tables (stored conditions, sort orders, column expressions) are applied
// only when they have the shape the program writes.
#include <QDate>
#include <QString>
#include <QStringList>

namespace vk::core {

// The label suffix of an operator code ("01" ": igual a...").
QString sufixoOperador(const QString& codigo);
// Whether a data kind ('A' text, 'D' date, 'I' integer, 'N' number) allows an operator code.
bool operadorPermitido(QChar tipo, const QString& codigo);

// "(col = 'v')" and its sisters. Text: unless caseSensitive, the column is compared upper-cased
// and the value upper-cased; "08" turns every blank of the value into "%".
QString condicaoTexto(const QString& coluna, const QString& codigo, const QString& valor, bool caseSensitive);
// Dates "MM/DD/AAAA", or "DD/MM/AAAA" for filters over in-memory datasets.
QString condicaoData(const QString& coluna, const QString& codigo, const QDate& data, bool diaPrimeiro);
QString condicaoNumero(const QString& coluna, const QString& codigo, double valor); // double: the filter spin box's number
// (col = 'key') or, for integers, (col = 123).
QString condicaoIgual(const QString& coluna, const QString& valor, bool numero);
// "01": "(" a " and " b ")"; "02": "(" a " or  " b ")"; any other code: a alone.
QString juntaCondicoes(const QString& primeira, const QString& segunda, const QString& logico);

// True for a fragment the program could have written into a WHERE or ORDER BY line (or a
// list's SELECT): quotes and parentheses balanced; outside literals no statement separator,
// no comment, no UNION, no statement other than a SELECT, no EXECUTE, no GEN_ID or NEXT VALUE
// FOR, and no call of anything but a built-in function (a procedure in FROM included).
bool fragmentoSqlSeguro(const QString& fragmento);

} // namespace vk::core

namespace vk::db {
class Query;
}

namespace vk::core {

// Gives a window's query new SQL lines and keeps the values of its parameters.
void trocaLinhasSql(vk::db::Query& query, const QStringList& linhas);

// The longest condition a saved filter may hold: a longer literal breaks the statement (and a
// stored one would break the window at every opening).
constexpr int kMaxCondicao = 8000;

// The lines of a window's statement by their role. The program rebuilds a window's statement
// from the window's own lines (up to its WHERE line), the filter conditions and an order line,
// and remembers what it wrote: words inside typed values never decide which lines are kept.
struct LinhasDaJanela {
    QStringList proprias; // the window's own statement
    int ondeWhere = -1;   // its WHERE line, -1 without one
    int ondeOrdem = -1;   // its ORDER BY line, -1 without one
    int ordemAtual = -1;  // the ORDER BY line of the statement as it stands now
};
LinhasDaJanela linhasDaJanela(const vk::db::Query& query);
// Records the statement the query now holds, rebuilt from the window's own lines, with its
// ORDER BY line at ordemAtual (-1 without one).
void registraLinhas(const vk::db::Query& query, const QStringList& proprias, int ordemAtual);

} // namespace vk::core
