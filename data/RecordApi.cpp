/*
 * Builds and runs the SQL with which a data module reads, writes, audits and commits its rows,
 * with a separate connection for reports. Table names are checked before they enter a statement,
 * while conditions, orders and field lists go in as the caller wrote them. Reads use the module's
 * shared queries or one of their own. Writes asked for by callers first pass confereEscrita, then
 * stay in the working transaction until commitConvention or an Operacao keeps them, or a rollback
 * drops them. Batched statements gather in a block, which must be opened before the first one and
 * closed after the last.
 */
#include "RecordApi.h"
#include "platform/db/ValueCheck.h"

#include "Auditoria.h"
#include "LocalizadorBancos.h"
#include "NomesNumerados.h"
#include "Operacao.h"
#include "TransacaoCurta.h"

#include <platform/db/DbError.h>
#include <platform/db/EngineError.h>
#include <platform/db/Table.h>

#include <algorithm>
#include <vector>

using vk::db::DbError;
using vk::db::Query;

// The audit writer is plugged in from outside. Until it is set, audit() does nothing.
GravaLogGeralFn GravaLog_Geral_DB;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

struct Pair {
    QString field;
    QString value;
};

// The pairs of an open array: field, value, field, value...; an odd last element is ignored.
QList<Pair> pairsOf(const QStringList& list)
{
    QList<Pair> out;
    for (int i = 0; i + 1 < list.size(); i += 2) out.append({list[i], list[i + 1]});
    return out;
}

// The parameter names V0, V1... of the pairs' values.
const NomesNumerados nomeValor("V", 256);

// A batch's rows and its closing are writes; opening it writes nothing.
void confereBloco(const RecordApi& api, const QString& commandOrTable)
{
    // The test ignores case, as the batch methods do. For the closing command the check receives
    // "fecha bloco" where a table name would stand.
    if (commandOrTable.compare(QLatin1String("abre bloco"), Qt::CaseInsensitive) != 0)
        vk::dados::confereEscrita(api, "EXECUTE BLOCK", commandOrTable);
}

} // namespace

// qrySelectMrg is the one query tied to the report connection and its own transaction, so it does
// not see what the working transaction has written and not yet committed. Connecting is left to
// conectaGarantindoGerador and conectaRelatorio.
RecordApi::RecordApi(const QString& moduleName)
    : m_moduleName(moduleName),
      mainTx(mainDb.transaction()),
      reportTx(reportDb, vk::db::TxMode::Concurrency),
      qryprocesso(mainDb),
      qrySelect1(mainDb),
      qrySelect2(mainDb),
      qrySelect3(mainDb),
      qrySelect4(mainDb),
      qrySelectMrg(reportDb, &reportTx),
      qryProcessoBloco(mainDb)
{
}

// "1,50" becomes "1.50", ready for a numeric column, but plain text changes as well: "D'Avila,
// Ana" becomes "D Avila. Ana". Each character is replaced by one other, so the length stays the
// same.
QString RecordApi::limpaValor(const QString& value)
{
    QString v = value;
    v.replace(QLatin1Char(','), QLatin1Char('.'));
    v.replace(QLatin1Char('\''), QLatin1Char(' '));
    v.replace(QLatin1Char('"'), QLatin1Char(' '));
    return v;
}

// A name cannot be bound as a parameter and has to stand in the statement text, so anything but a
// plain identifier throws. "COD_CLI" and "RDB$DB_KEY" pass, while "COD CLI", "1A" and an empty
// name do not. The argument itself is returned, so the call can sit inside the expression that
// builds the SQL.
const QString& RecordApi::checkName(const QString& name)
{
    // A letter, then letters, digits, "_" or "$" (ASCII only).
    const auto letra = [](char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
    bool ok = !name.isEmpty() && letra(name.front().unicode());
    for (qsizetype i = 1; ok && i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        ok = letra(c) || (c >= u'0' && c <= u'9') || c == u'_' || c == u'$';
    }
    if (!ok) throw DbError(QStringLiteral("Nome inválido para o banco de dados: '%1'").arg(name));
    return name;
}

// Includes the report query, so the "CLOSE" mode of SelectFile closes it along with the four of
// the main database.
QList<Query*> RecordApi::selectionQueries()
{
    return {&qrySelect1, &qrySelect2, &qrySelect3, &qrySelect4, &qrySelectMrg};
}

// "UM_REG" gets no query here, so SelectFileOrdemCampo answers false for it. The other modes are
// those of selectQuery.
Query* RecordApi::ordemCampoQuery(const QString& mode)
{
    if (mode == QLatin1String("UM_REG")) return nullptr;
    return selectQuery(mode);
}

// "UM_REG" and "1" share qrySelect1, so a single-row read replaces the rows a mode "1" search left
// open. The modes are compared with their exact case, and an unknown one gives nullptr, which the
// callers turn into false.
Query* RecordApi::selectQuery(const QString& mode)
{
    if (mode == QLatin1String("UM_REG") || mode == QLatin1String("1")) return &qrySelect1;
    if (mode == QLatin1String("2")) return &qrySelect2;
    if (mode == QLatin1String("3")) return &qrySelect3;
    if (mode == QLatin1String("4")) return &qrySelect4;
    if (mode == QLatin1String("MRG")) return &qrySelectMrg;
    return nullptr;
}

// Opens the query and tells whether it found a row, leaving it on the first one.
bool RecordApi::abreBusca(Query& query)
{
    try {
        query.Open();
    } catch (const vk::db::DbError& e) {
        // A search text longer than its column makes the engine report truncation, although it
        // simply cannot match any row. For a select this counts as nothing found. Other errors,
        // and statements that are not selects, go on to the caller.
        if (!vk::db::isTruncation(e)
            || !query.sql().trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive))
            throw;
        // The query is left closed, which is how linhas and linhaAtual recognise this case.
        query.Close();
        return false;
    }
    return !query.IsEmpty();
}

// The condition is always written, so it cannot be empty: the text would end in "Where (  )". With
// primeira, table Cheques and condition "COD_CLI = :c" the text is "Select first 1 * From Cheques
// Where ( COD_CLI = :c )".
void RecordApi::montaSelecao(Query& q, bool primeira, const QString& table, const QString& where, const QVariantMap& params,
                             const QString& order, const QString& fields)
{
    q.setSql(QStringLiteral("Select ") + (primeira ? QStringLiteral("first 1 ") : QString())
             + (fields.isEmpty() ? QStringLiteral("*") : fields) + QStringLiteral(" From ") + checkName(table)
             + QStringLiteral(" Where ( ") + where + QStringLiteral(" )"));
    if (!order.isEmpty()) q.addLine(QStringLiteral("Order By ") + order);
    // The parameters are given last, when the text, order included, is complete.
    q.setParams(params);
}

// Each call has a query of its own, so a read inside a loop over another read does not disturb it
// or the shared queries. Whether a row was found is not passed on: the caller looks at Active and
// Eof.
std::unique_ptr<Query> RecordApi::abreSelecao(const QString& table, const QString& where, const QVariantMap& params,
                                              const QString& order, const QString& fields)
{
    garanteConexao();
    auto q = std::make_unique<Query>(mainDb, &mainTx);
    montaSelecao(*q, false, table, where, params, order, fields);
    abreBusca(*q);
    return q;
}

namespace {

QStringList nomesDasColunas(const Query& query)
{
    QStringList nomes;
    for (int i = 0; i < query.FieldCount(); ++i) nomes << query.fieldDef(i).name.toUpper();
    return nomes;
}

// The names must come from this same query, in column order. If two columns share a name, as in a
// join, the later one replaces the earlier in the map.
QVariantMap linhaComNomes(const Query& query, const QStringList& nomes)
{
    QVariantMap linha;
    for (int i = 0; i < nomes.size(); ++i) linha.insert(nomes.at(i), query.value(i));
    return linha;
}

} // namespace

// A closed query, or one past its last row, gives an empty map, so the caller can tell "no row" by
// isEmpty.
QVariantMap RecordApi::linhaAtual(const Query& query)
{
    if (!query.Active() || query.Eof()) return {};
    return linhaComNomes(query, nomesDasColunas(query));
}

QList<QVariantMap> RecordApi::linhas(const QString& table, const QString& where, const QVariantMap& params,
                                     const QString& order, const QString& fields)
{
    QList<QVariantMap> out;
    const auto q = abreSelecao(table, where, params, order, fields);
    if (!q->Active()) return out;
    // The column names are folded once for all the rows.
    const QStringList nomes = nomesDasColunas(*q);
    // The query already stands on its first row after opening, so the loop does not call First.
    for (; !q->Eof(); q->Next()) out.append(linhaComNomes(*q, nomes));
    return out;
}

// With an order, the single row is the first in that order; without one, it is whichever the
// engine delivers first. No match gives an empty map.
QVariantMap RecordApi::primeiraLinha(const QString& table, const QString& where, const QVariantMap& params,
                                     const QString& fields, const QString& order)
{
    garanteConexao();
    Query q(mainDb, &mainTx);
    montaSelecao(q, true, table, where, params, order, fields);
    abreBusca(q);
    return linhaAtual(q);
}

bool RecordApi::SelectFile(const QString& mode, const QString& table, const QString& where, const QVariantMap& params)
{
    // "CLOSE" is accepted in any case and ignores the other arguments. Its false only means that
    // no row is open.
    if (mode.toUpper() == QLatin1String("CLOSE")) {
        for (Query* q : selectionQueries()) q->Close();
        return false;
    }
    Query* q = selectQuery(mode);
    if (!q) return false;
    montaSelecao(*q, mode == QLatin1String("UM_REG"), table, where, params, {}, {});
    return abreBusca(*q);
}

bool RecordApi::SelectFileOrdemCampo(const QString& mode, const QString& table, const QString& where,
                                     const QString& order, const QString& fields, const QVariantMap& params)
{
    if (mode.toUpper() == QLatin1String("CLOSE")) return SelectFile(mode, table, where);
    Query* q = ordemCampoQuery(mode);
    if (!q) return false;
    montaSelecao(*q, false, table, where, params, order, fields);
    return abreBusca(*q);
}

// Runs on the caller's own query, so the shared ones keep their rows. The fourth argument is the
// field list and not an order: this form has none.
bool RecordApi::SelectFileQry(Query& query, const QString& table, const QString& where, const QString& fields,
                              const QVariantMap& params)
{
    montaSelecao(query, false, table, where, params, {}, fields);
    return abreBusca(query);
}

// Inserts one row in four steps: keep the usable pairs and clean their values, find or build the
// statement text, check the values against the columns, then bind, run and audit. The rules in
// m_insertRules decide whether empty values and special characters are kept.
void RecordApi::INSERTFILE(const QString& table, const QStringList& pairs)
{
    vk::dados::confereEscrita(*this, "INSERT", table);
    // Called row after row by imports and postings: the statement text comes out the same for
    // the same columns, so the query stays prepared, and values are bound straight away. The
    // texts of the last few column lists are kept (per thread): a posting repeated for thousands
    // of rows, or an invoice's items alternating with their trace rows, builds and checks each once.
    struct Texto {
        QString table;
        std::vector<QString> fields;
        QString sql;
    };
    constexpr size_t kTextos = 8;
    // Modules on the same thread share this list, which works because a text depends only on the
    // table and the columns and never on values or on the database.
    static thread_local std::vector<Texto> textos; // most recent first
    std::vector<QString> valores;
    valores.reserve(size_t(pairs.size() / 2));
    // Pointers into pairs, to avoid copying the names. They stay valid because pairs is not
    // changed during the call.
    std::vector<const QString*> campos;
    campos.reserve(size_t(pairs.size() / 2));
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2) {
        const QString& field = pairs[i];
        const QString& value = pairs[i + 1];
        if (field.isEmpty() || (value.isEmpty() && !m_insertRules.keepEmptyValues)) continue; // keeps its default
        // One pass; a value with nothing to clean is shared, not copied.
        QString v = value;
        // Characters are read from value and written to v, which has the same length, so one index
        // serves both. "12,5" becomes "12.5", and v gets a buffer of its own only at the first
        // change.
        for (qsizetype k = 0; !m_insertRules.keepValues && k < value.size(); ++k) {
            const char16_t c = value[k].unicode();
            if (c == u',') v[k] = QLatin1Char('.');
            else if (c == u'\'' || (c == u'"' && !m_insertRules.keepDoubleQuotes)) v[k] = QLatin1Char(' ');
        }
        campos.push_back(&field);
        valores.push_back(std::move(v));
    }
    // The same columns in another order, or the table name in another case, count as a different
    // text and take an entry of their own.
    const auto mesmo = [&](const Texto& t) {
        return t.table == table && t.fields.size() == campos.size()
               && std::equal(campos.begin(), campos.end(), t.fields.begin(), [](const QString* a, const QString& b) { return *a == b; });
    };
    auto achado = std::find_if(textos.begin(), textos.end(), mesmo);
    // Names are checked only when a text is built, since a stored one has already passed. If
    // checkName throws, nothing is added to the list.
    if (achado == textos.end()) {
        QString sql;
        sql.reserve(64 + 24 * int(campos.size()));
        sql += QStringLiteral("Insert into ");
        sql += checkName(table);
        sql += QStringLiteral("\n( ");
        QString marks;
        marks.reserve(5 * int(campos.size()));
        // For COD_CLI and NRO_TIT this gives "COD_CLI,NRO_TIT" and the marks ":V0,:V1". The number
        // is the position among the kept pairs, not among the pairs given.
        for (size_t n = 0; n < campos.size(); ++n) {
            if (n > 0) {
                sql += QLatin1Char(',');
                marks += QLatin1Char(',');
            }
            sql += checkName(*campos[n]);
            marks += QLatin1Char(':');
            marks += nomeValor(qsizetype(n));
        }
        // No usable pair gives an empty insert, which the database rejects.
        sql += QStringLiteral(" )  \n Values ( ");
        sql += marks;
        sql += QStringLiteral(" )  ");
        Texto t{table, {}, sql};
        for (const QString* c : campos) t.fields.push_back(*c);
        // At eight entries the last one goes, which is the one unused for longest, because each
        // text used moves to the front.
        if (textos.size() >= kTextos) textos.pop_back();
        textos.insert(textos.begin(), std::move(t));
        achado = textos.begin();
    } else if (achado != textos.begin()) {
        // Brings the found text to the front and keeps the others in order: A B C with C found
        // becomes C A B.
        std::rotate(textos.begin(), achado, achado + 1);
        achado = textos.begin();
    }
    const QString sql = achado->sql;
    {
        // A value its column cannot take is refused naming the field, before the statement.
        std::vector<std::pair<QString, QVariant>> checar;
        std::vector<std::pair<QString, QString>> digitados; // those the cleaning changed
        checar.reserve(valores.size());
        size_t n = 0;
        // Skips exactly the pairs the first loop skipped, so that n stays in step; the two tests
        // must change together. With A="1", B="" and C="2,5" the values are "1" and "2.5": n is 0
        // at A, B is passed over, and C takes 1. Only C goes into digitados, because cleaning
        // altered it.
        for (qsizetype i = 0; i + 1 < pairs.size() && n < valores.size(); i += 2) {
            if (pairs[i].isEmpty() || (pairs[i + 1].isEmpty() && !m_insertRules.keepEmptyValues)) continue;
            if (valores[n] != pairs[i + 1]) digitados.emplace_back(pairs[i], pairs[i + 1]);
            checar.emplace_back(pairs[i], valores[n++]);
        }
        // Texts that cleaning changed are also checked as they were typed, and then the values are
        // checked as they will be bound.
        vk::db::checkTypedLengths(mainDb, table, digitados);
        vk::db::checkValues(mainDb, table, checar);
    }
    qryprocesso.setSql(sql);
    // Value i belongs to the mark with the same number, since both follow the order of the kept
    // pairs.
    for (size_t i = 0; i < valores.size(); ++i) qryprocesso.setParam(nomeValor(qsizetype(i)), valores[i]);
    qryprocesso.ExecSQL();
    // Reached only when the insert has worked, so a failed one leaves no INSERT entry. The log
    // shows the values as written, after cleaning.
    if (LogAtivo) {
        QStringList fields, shown;
        for (qsizetype i = 0; i + 1 < pairs.size(); i += 2)
            if (!pairs[i].isEmpty() && (!pairs[i + 1].isEmpty() || m_insertRules.keepEmptyValues)) fields << pairs[i];
        for (const QString& v : valores) shown << QLatin1Char('\'') + v + QLatin1Char('\'');
        audit(QStringLiteral("INSERT"), table.toUpper(),
              fields.join(QLatin1Char(',')) + kCrLf + QStringLiteral(" Values ") + kCrLf + shown.join(QLatin1Char(',')));
    }
}

// A plain insert: values are bound unchanged, empty ones included, and audit is not called, so a
// row written this way leaves no log entry of its own. An empty column name is not skipped but
// refused by checkName.
void RecordApi::INSERTFILE_LOG(const QString& table, const QStringList& pairs)
{
    vk::dados::confereEscrita(*this, "INSERT", table);
    QStringList fields, marks;
    QVariantMap params;
    std::vector<std::pair<QString, QVariant>> checar;
    for (const Pair& p : pairsOf(pairs)) {
        // The number is taken before the column is added, so the names run v0, v1, v2 in step with
        // the list.
        const QString name = QStringLiteral("v%1").arg(fields.size());
        fields << checkName(p.field);
        marks << QLatin1Char(':') + name;
        params.insert(name, p.value);
        checar.emplace_back(p.field, p.value);
    }
    vk::db::checkValues(mainDb, table, checar);
    qryprocesso.setSql(QStringLiteral("Insert into ") + checkName(table) + QStringLiteral(" ( ") + fields.join(QLatin1Char(','))
                       + QStringLiteral(" ) Values ( ") + marks.join(QLatin1Char(',')) + QStringLiteral(" )"));
    qryprocesso.setParams(params);
    qryprocesso.ExecSQL();
}

// The set and where texts share one parameter map, so a name used in both gets the same value. The
// audit stores the set text as given, parameter names included.
void RecordApi::UPDATEFILE(const QString& table, const QString& set, const QString& where, const QVariantMap& params)
{
    vk::dados::confereEscrita(*this, "UPDATE", table);
    qryprocesso.setSql(QStringLiteral("UPDATE ") + checkName(table) + QStringLiteral(" SET\n") + set
                       + QStringLiteral("\nWHERE\n( ") + where + QStringLiteral(" )"));
    qryprocesso.setParams(params);
    qryprocesso.ExecSQL();
    if (LogAtivo) audit(QStringLiteral("UPDATE"), table.toUpper() + QLatin1Char(':') + where, set);
}

// Turns column and value pairs into the set text of UPDATEFILE, which then does the write check,
// the update and the audit. Values always go through limpaValor here: of the insert rules only
// skipEmptyUpdates counts, not those that keep values or double quotes.
void RecordApi::UPDATEFILE_Matriz(const QString& table, const QString& where, const QStringList& pairs,
                                  const QVariantMap& params)
{
    QStringList sets;
    // Starts from the parameters of the condition and adds set0, set1 and so on for the columns.
    // The caller's condition must not use those names, or its value would be replaced.
    QVariantMap all = params;
    std::vector<std::pair<QString, QVariant>> checar;
    std::vector<std::pair<QString, QString>> digitados; // those the cleaning changed
    for (const Pair& p : pairsOf(pairs)) {
        if (p.field.isEmpty() || (p.value.isEmpty() && m_insertRules.skipEmptyUpdates)) continue;
        const QString name = QStringLiteral("set%1").arg(sets.size());
        sets << checkName(p.field) + QStringLiteral("=:") + name;
        // An empty value is written as an empty text (a numeric column rejects it).
        const QString limpo = p.value.isEmpty() ? QString(QLatin1String("")) : limpaValor(p.value);
        if (limpo != p.value) digitados.emplace_back(p.field, p.value);
        all.insert(name, limpo);
        checar.emplace_back(p.field, limpo);
    }
    // With nothing left to set the method ends quietly, since an update without columns would not
    // be valid SQL.
    if (sets.isEmpty()) return;
    vk::db::checkTypedLengths(mainDb, table, digitados);
    vk::db::checkValues(mainDb, table, checar);
    UPDATEFILE(table, sets.join(QLatin1Char(',')), where, all);
}

// Deletes all rows that match. Finding none is not an error, and the audit entry is written even
// then.
void RecordApi::DeleteRegistro(const QString& table, const QString& where, const QVariantMap& params)
{
    vk::dados::confereEscrita(*this, "DELETE", table);
    qryprocesso.setSql(QStringLiteral("DELETE FROM ") + checkName(table) + QStringLiteral("\nWHERE\n( ") + where
                       + QStringLiteral(" )"));
    qryprocesso.setParams(params);
    qryprocesso.ExecSQL();
    if (LogAtivo) audit(QStringLiteral("DELETE"), table.toUpper() + QLatin1Char(':') + where, QString());
}

// Deletes one row by its RDB$DB_KEY, the engine's own address of a row, and returns how many went.
// The condition must still hold as well, so a row that is gone or no longer matches gives 0, which
// the caller should look at.
int RecordApi::DeleteRegistroLinha(const QString& table, const QVariant& linha, const QString& where,
                                   const QVariantMap& params)
{
    vk::dados::confereEscrita(*this, "DELETE", table);
    // A null key would match nothing, so it is refused aloud instead of looking like a row already
    // deleted.
    if (linha.isNull() || !linha.isValid()) throw vk::db::DbError(QStringLiteral("Registro não identificado para exclusão."));
    vk::db::Query q(mainDb, &mainTx);
    q.setSql(QStringLiteral("DELETE FROM ") + checkName(table) + QStringLiteral("\nWHERE RDB$DB_KEY = :linha_registro AND ( ")
             + where + QStringLiteral(" )"));
    q.setParams(params);
    // Set after the caller's parameters, so the row key wins if the map has the same name.
    q.setParam(QStringLiteral("linha_registro"), linha);
    q.ExecSQL();
    const int apagadas = static_cast<int>(q.RowsAffected());
    if (LogAtivo && apagadas > 0) audit(QStringLiteral("DELETE"), table.toUpper() + QLatin1Char(':') + where, QString());
    return apagadas;
}

// Steps the generator by one and returns the new value. Generators stand outside transactions: two
// users never get the same number, and a rollback does not give it back.
int RecordApi::BuscaGerador(const QString& generator)
{
    // Count(*) without grouping gives exactly one row, even over an empty table, so gen_id is
    // evaluated once per call. A select straight from a table would step the generator for each of
    // its rows.
    qryprocesso.setSql(QStringLiteral("Select gen_id(") + checkName(generator) + QStringLiteral(",1) codigo from \n")
                       + QStringLiteral(" (Select Count(*) codigo2 from gerador ) "));
    qryprocesso.Open();
    const int v = qryprocesso.FieldByName(QStringLiteral("codigo")).AsInteger();
    qryprocesso.Close();
    return v;
}

// Answers the highest stored value plus one, so 41 gives 42. Unlike BuscaGerador it reserves
// nothing: the number is taken only once a row with it is written.
int RecordApi::BuscaUltimo(const QString& field, const QString& table)
{
    qryprocesso.setSql(QStringLiteral("Select max(") + checkName(field) + QStringLiteral(") codigo from ") + checkName(table));
    qryprocesso.Open();
    const int v = qryprocesso.FieldByName(QStringLiteral("codigo")).AsInteger() + 1;
    qryprocesso.Close();
    return v;
}

// Starts an empty batch. Statements gathered and not yet run are dropped.
void RecordApi::openBlock()
{
    m_blockLines = {QStringLiteral(" EXECUTE BLOCK AS BEGIN ")};
    m_blockCount = 0;
}

// Runs the gathered statements as one, or nothing at all if none were added. The lines are not
// cleared afterwards, so the next batch has to begin with openBlock.
void RecordApi::closeBlock()
{
    if (m_blockCount > 0) {
        m_blockLines << QStringLiteral(" END ");
        qryProcessoBloco.setSql(m_blockLines.join(QLatin1Char('\n')));
        qryProcessoBloco.ExecSQL(); // a failure keeps the count; the next "Abre Bloco" starts afresh
    }
    m_blockCount = 0;
}

void RecordApi::addToBlock(const QString& statement)
{
    // The size is measured on the joined text, line breaks included, because that is what is sent.
    const qsizetype current = m_blockLines.join(QLatin1Char('\n')).size();
    // When the next statement would pass the limit, the block runs now and a fresh one takes the
    // statement. One batch can therefore reach the database in several parts, and an error from
    // earlier statements can surface while adding a later one.
    if (current + statement.size() > kBlockLimit) {
        closeBlock();
        openBlock();
    }
    m_blockLines << statement;
    ++m_blockCount;
}

// The first argument is either a command, "abre bloco" or "fecha bloco" in any case, or the table
// of a row to add. The row is only gathered here; the database sees it when the block fills up or
// is closed.
void RecordApi::INSERTFILE_EM_BLOCO(const QString& commandOrTable, const QStringList& pairs)
{
    confereBloco(*this, commandOrTable);
    const QString cmd = commandOrTable.toLower();
    if (cmd == QLatin1String("abre bloco")) return openBlock();
    if (cmd == QLatin1String("fecha bloco")) return closeBlock();
    QStringList fields, values;
    std::vector<std::pair<QString, QVariant>> checar;
    for (const Pair& p : pairsOf(pairs)) {
        // Empty values are always left out here, whatever m_insertRules says, and the others are
        // trimmed but not cleaned, so a decimal comma stays a comma.
        if (p.field.isEmpty() || p.value.isEmpty()) continue;
        fields << checkName(p.field);
        // The block is run without parameters, so each value is written into the text as a quoted
        // literal.
        values << vk::db::quoted(p.value.trimmed());
        checar.emplace_back(p.field, p.value.trimmed());
    }
    if (fields.isEmpty()) return;
    // Checked as a bound value is: the block's literals would fail in the engine's words.
    vk::db::checkValues(mainDb, commandOrTable, checar);
    addToBlock(QStringLiteral("Insert into ") + checkName(commandOrTable) + QStringLiteral(" ( ") + fields.join(QLatin1Char(','))
               + QStringLiteral(" )  Values ( ") + values.join(QLatin1Char(',')) + QStringLiteral(" ) ; "));
}

// Gathers an update in the block. A set text that is given is used as it stands and the pairs are
// ignored; the pairs count only when it is empty. No parameters are bound, so the condition must
// carry its values in its own text.
void RecordApi::UPDATEFILE_EM_BLOCO(const QString& commandOrTable, const QString& where, const QString& set,
                                    const QStringList& pairs)
{
    confereBloco(*this, commandOrTable);
    const QString cmd = commandOrTable.toLower();
    if (cmd == QLatin1String("abre bloco")) return openBlock();
    if (cmd == QLatin1String("fecha bloco")) return closeBlock();
    QString clause = set;
    if (clause.isEmpty()) {
        QStringList sets;
        std::vector<std::pair<QString, QVariant>> checar;
        std::vector<std::pair<QString, QString>> digitados; // those the cleaning changed
        for (const Pair& p : pairsOf(pairs))
            if (!p.field.isEmpty()) {
                // Unlike the batch insert, an empty value is not skipped here: its column is part
                // of the update. Others are cleaned first, so "1,5" is checked and written as
                // "1.5".
                const QString v = p.value.isEmpty() ? QString() : limpaValor(p.value);
                if (v != p.value) digitados.emplace_back(p.field, p.value);
                sets << checkName(p.field) + QLatin1Char('=') + vk::db::quoted(v);
                checar.emplace_back(p.field, v);
            }
        vk::db::checkTypedLengths(mainDb, commandOrTable, digitados);
        vk::db::checkValues(mainDb, commandOrTable, checar);
        clause = sets.join(QLatin1Char(','));
    }
    // Neither a set text nor a usable pair: nothing is added to the block.
    if (clause.isEmpty()) return;
    addToBlock(QStringLiteral("UPDATE ") + checkName(commandOrTable) + QStringLiteral(" SET ") + clause
               + QStringLiteral(" WHERE ( ") + where + QStringLiteral(" ) ; "));
}

QString RecordApi::localizaBanco(LocalizadorBancos& locais, const QString& alias, const QString& arquivo)
{
    const QString local = locais.LoadPathIb(alias);
    const QString ext = locais.LoadExtensao(alias);
    if (ext == QLatin1String(".GDB") || ext == QLatin1String(".VKQ")) return local;
    return local + arquivo;
}

// Connects if needed and makes sure GERADOR has a row. It can be called again on an open
// connection: the transaction is not restarted, and the row is added only when missing.
void RecordApi::conectaGarantindoGerador()
{
    if (!mainDb.connected()) {
        mainDb.connect();
        mainTx.start();
    }
    qryprocesso.setSql(QStringLiteral("Select CODIGO FROM GERADOR"));
    qryprocesso.Open();
    const bool empty = qryprocesso.Eof();
    qryprocesso.Close();
    if (empty) {
        qryprocesso.setSql(QStringLiteral("INSERT INTO GERADOR ( CODIGO ) VALUES ( 1 )"));
        qryprocesso.ExecSQL();
        // The row is committed at once, so a later rollback of the module's work cannot remove it.
        // The retaining commit leaves the transaction open for what follows, and false means there
        // was none to commit.
        if (!mainTx.commitRetaining()) throw vk::db::DbError(QStringLiteral("GERADOR: a transação não estava ativa."));
    }
}

void RecordApi::conectaRelatorio(bool conecta)
{
    if (conecta) {
        // Asking again while connected changes nothing, so the report transaction goes on with the
        // view of the data it already has.
        if (!reportDb.connected()) {
            reportDb.connect();
            reportTx.start();
        }
        return;
    }
    // The transaction is ended before the connection closes, and by a rollback, so nothing written
    // through it would be kept.
    reportTx.rollback();
    reportDb.disconnect();
}

void RecordApi::audit(const QString& op, const QString& log, const QString& memo)
{
    if (GravaLog_Geral_DB) GravaLog_Geral_DB(op, log, memo, false);
}

// The words that complete "o banco de dados ..." in the refusal of commitConvention. A module not
// listed is shown by its own name.
QString RecordApi::nomeDoBanco() const
{
    static const std::map<QString, const char*> nomes = {
        {QStringLiteral("dtmAplicativo"), "principal"},
        {QStringLiteral("dtmGerencia"), "de gerência"},
        {QStringLiteral("dtmReceber"), "de contas a receber"},
        {QStringLiteral("dtmCaixaVKQ"), "do caixa"},
        {QStringLiteral("dtmNFE"), "da NF-e"},
        {QStringLiteral("dtmNFE_emissor"), "do emissor de NF-e"},
    };
    const auto it = nomes.find(m_moduleName);
    return it == nomes.end() ? m_moduleName : QString::fromUtf8(it->second);
}

// Posts the table's pending edit, if one is given, and commits the module's own work. A failed
// commit comes back as a failed Gravacao, with the work rolled back, while a commit asked for
// during an open operation throws before anything is touched.
vk::Gravacao RecordApi::commitConvention(vk::db::Table* table)
{
    if (Operacao::segura(*this))
        throw vk::db::DbError(QStringLiteral("Gravação recusada: uma operação em andamento usa o banco de dados %1 "
                                             "e é ela quem grava.")
                                  .arg(nomeDoBanco()));
    try {
        // A row still being typed has to be posted first, or the commit would leave it out. A
        // failing Post is handled like a failing commit.
        if (table && (table->State() == vk::db::DataSetState::Insert || table->State() == vk::db::DataSetState::Edit))
            table->Post();
        // Nothing running: nothing to keep; the working transaction starts again as after a commit.
        if (!mainTx.commitRetaining()) mainTx.start();
    } catch (const std::exception& e) {
        // The clean-up has its own try, so a second failure, such as a lost connection, does not
        // hide the first and the caller still gets an answer. The edit is cancelled before the
        // rollback so the table does not stay in edit over work that is gone.
        try {
            if (table && table->State() != vk::db::DataSetState::Browse && table->Active()) table->Cancel();
            mainTx.rollbackRetaining();
        } catch (const std::exception&) {
        }
        // Written after the rollback, which would otherwise undo an entry made in this same
        // transaction.
        if (LogAtivo) audit(QStringLiteral("COMMITERRO"), QString(), QString());
        // The window that asked shows it; the data layer only answers. A full or read-only disk
        // is told by its cause: trying again cannot help while it lasts.
        const QString disco = vk::db::diskFaultMessage(e);
        return vk::Gravacao::falha(disco.isEmpty() ? QString::fromUtf8(kMsgTransacaoNaoEfetuada) : disco);
    }
    // The commit ended the row locks the module was holding, so they are taken again. Whether one
    // was lost does not change the answer, because the data is already saved.
    retomaBloqueios();
    return {};
}

// Registers how to take a lock again after a commit. A second call with the same name replaces the
// first, so a name stands for one lock at a time.
void RecordApi::mantemBloqueio(const QString& nome, std::function<bool()> retoma)
{
    m_bloqueios[nome] = std::move(retoma);
}

// Only stops the lock from being retaken at later commits: one already held lasts until its
// transaction ends. An unknown name is ignored.
void RecordApi::liberaBloqueio(const QString& nome)
{
    m_bloqueios.erase(nome);
}

// Tries every lock even after one has failed, and answers true only if all were taken, or if there
// were none. The functions must not call liberaBloqueio, which would erase from the map being
// walked.
bool RecordApi::retomaBloqueios()
{
    bool todos = true;
    for (const auto& [nome, retoma] : m_bloqueios)
        if (!retoma()) todos = false;
    return todos;
}

// Drops everything since the last commit and keeps the transaction open for further work. A
// failure is not caught here and reaches the caller as an exception.
void RecordApi::rollbackConvention()
{
    mainTx.rollbackRetaining();
}
