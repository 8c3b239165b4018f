/*
 * Keeps the rows of one database table in memory and writes each change back by the engine's row
 * key. Loading runs a SELECT through the table's own query, copies every row into the memory table
 * and closes the query, so moving, locating and filtering work on the copy. Saving or deleting
 * runs a separate statement on the same transaction first and touches the copy only afterwards.
 * Condition, order and filter are remembered while closed and applied at the next load.
 */
#include "Table.h"

#include "ValueCheck.h"

#include "Query.h"

namespace vk::db {

namespace {

// The hidden column holding each row's engine key.
const QString kKey = QStringLiteral("DB_KEY$");

// Turns a semicolon list into SQL: "COD; NOME" splits into "COD" and " NOME", is trimmed and comes
// back as "COD, NOME".
QString orderBy(const QString& fields)
{
    QStringList cols = fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& c : cols) c = c.trimmed();
    return cols.join(QStringLiteral(", "));
}

// Table and order names are pasted into statement text, where a parameter cannot stand, so a
// space, quote or any other punctuation is refused here.
void checkIdentifier(const QString& name)
{
    for (const QChar c : name)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$')))
            throw DbError(QStringLiteral("Nome inválido para o banco de dados: '%1'").arg(name));
}

} // namespace

// Without a transaction of its own the table works in the database's. No method here commits it.
Table::Table(Database& db, const QString& tableName, Transaction* tr)
    : m_db(db), m_tx(tr ? tr : &db.transaction()), m_name(tableName), m_rows(std::make_unique<MemTable>()),
      m_query(std::make_unique<Query>(db, m_tx))
{
    checkIdentifier(tableName);
}

Table::~Table() = default;

void Table::setFilter(const QString& expr)
{
    m_filter = expr;
    if (m_rows->Active()) m_rows->setFilter(expr);
}

void Table::setFiltered(bool on)
{
    m_filtered = on;
    if (m_rows->Active()) m_rows->setFiltered(on);
}

// All names are checked before the order is stored, so a bad one throws and leaves the previous
// order in force. An open table is reordered in memory, without a new SELECT.
void Table::setIndexFieldNames(const QString& fields)
{
    for (const QString& f : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) checkIdentifier(f.trimmed());
    m_order = fields;
    if (m_rows->Active()) m_rows->setIndexFieldNames(fields);
}

bool Table::Active() const { return m_rows->Active(); }

int Table::keyColumn() const { return m_rows->fieldIndex(kKey); }

void Table::load()
{
    // The star is qualified by the alias t because Firebird does not accept a bare star beside
    // another column.
    QString sql = QStringLiteral("SELECT t.RDB$DB_KEY AS \"%1\", t.* FROM %2 t").arg(kKey, m_name);
    if (!m_condicao.isEmpty()) sql += QStringLiteral(" WHERE ") + m_condicao;
    if (!m_order.isEmpty()) sql += QStringLiteral(" ORDER BY ") + orderBy(m_order);
    m_query->setSql(sql);
    m_query->setParams(m_condicaoParams);
    m_query->Open();
    // The old rows are dropped only after the SELECT has opened, so a statement that fails leaves
    // them as they were.
    m_rows->Close();
    m_rows->clearFields();
    m_textSizes.clear();
    for (int i = 0; i < m_query->FieldCount(); ++i) {
        const FieldDef& d = m_query->fieldDef(i);
        // The declared text size is kept here, under the upper-case name textSize looks up,
        // because the memory column is created with size 0.
        if (d.type == FieldType::String) m_textSizes.insert(d.name.toUpper(), d.size);
        m_rows->addField(d.name, d.type, d.type == FieldType::String ? 0 : d.size, d.scale);
    }
    m_rows->CreateDataSet();
    m_rows->DisableControls();
    const int n = m_query->FieldCount();
    for (; !m_query->Eof(); m_query->Next()) {
        QVariantList values;
        values.reserve(n);
        for (int i = 0; i < n; ++i) values << m_query->value(i);
        m_rows->AppendRecord(values);
    }
    m_query->Close();
    // The rows came ordered from the engine; the index keeps new rows in that order too.
    if (!m_order.isEmpty()) m_rows->setIndexFieldNames(m_order);
    if (!m_filter.isEmpty()) m_rows->setFilter(m_filter);
    m_rows->setFiltered(m_filtered);
    m_rows->EnableControls();
    m_rows->First();
}

// Takes effect at the next load, through Open or Refresh. The text goes into the WHERE as it
// stands; its ":name" values travel in params.
void Table::setCondicao(const QString& condicao, const QVariantMap& params)
{
    m_condicao = condicao;
    m_condicaoParams = params;
}

void Table::Open()
{
    if (Active()) return;
    load();
}

void Table::Close()
{
    m_query->Close();
    m_rows->Close();
}

void Table::Refresh()
{
    if (!Active()) return;
    m_rows->CheckBrowseMode();
    // The key must be read before load, which discards the rows. An empty table gives an invalid
    // QVariant, and then no search is made.
    const QVariant key = m_rows->IsEmpty() ? QVariant() : m_rows->FieldByName(kKey).value();
    load();
    if (key.isValid()) m_rows->Locate(kKey, {key});
}

void Table::First() { m_rows->First(); }
void Table::Next() { m_rows->Next(); }
void Table::Prior() { m_rows->Prior(); }
void Table::Last() { m_rows->Last(); }
bool Table::Eof() const { return m_rows->Eof(); }
bool Table::Bof() const { return m_rows->Bof(); }
int Table::RecordCount() const { return m_rows->RecordCount(); }
bool Table::IsEmpty() const { return m_rows->IsEmpty(); }
DataSetState Table::State() const { return m_rows->State(); }

void Table::Append()
{
    if (!Active()) throw DbError(QStringLiteral("Tabela %1 fechada.").arg(m_name));
    m_rows->Append();
}

void Table::Edit()
{
    if (!Active()) throw DbError(QStringLiteral("Tabela %1 fechada.").arg(m_name));
    m_rows->Edit();
}

void Table::Cancel() { m_rows->Cancel(); }

Field Table::FieldByName(const QString& name) { return m_rows->FieldByName(name); }
Field Table::FindField(const QString& name) { return m_rows->FindField(name); }

// Gives 0 for a name that is unknown or not a text column.
int Table::textSize(const QString& name) const { return m_textSizes.value(name.toUpper(), 0); }

bool Table::Locate(const QString& fields, const QVariantList& values, unsigned options)
{
    return m_rows->Locate(fields, values, options);
}

// Writes the row being edited to the database, reads it back and only then posts it in memory. An
// exception on the way skips that last step.
void Table::Post()
{
    const DataSetState state = m_rows->State();
    if (state != DataSetState::Insert && state != DataSetState::Edit)
        throw DbError(QStringLiteral("Tabela %1 não está em edição.").arg(m_name));
    // Runs before any field is read, so values the handler sets are saved too.
    if (BeforePost) BeforePost(*this);
    const int keyCol = keyColumn();
    Query q(m_db, m_tx);
    QVariantMap params; // bound once the statement text is set
    if (state == DataSetState::Insert) {
        // Only the columns given a value: the others keep the column's default.
        QStringList cols, marks;
        for (int i = 0; i < m_rows->FieldCount(); ++i) {
            if (i == keyCol) continue;
            const QVariant v = m_rows->Fields(i).value();
            if (v.isNull()) continue;
            cols << m_rows->fieldDef(i).name;
            // Markers are named by column index: column 3 gives ":p3" in the text and "p3" in the
            // map, which is why mid(1) below drops the colon.
            marks << QStringLiteral(":p%1").arg(i);
            params.insert(QStringLiteral("p%1").arg(i), v);
        }
        std::vector<std::pair<QString, QVariant>> valores;
        for (int i = 0; i < cols.size(); ++i) valores.emplace_back(cols[i], params.value(marks[i].mid(1)));
        checkValues(m_db, m_name, valores); // refused before any statement, naming the field
        q.setSql(cols.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES RETURNING RDB$DB_KEY").arg(m_name)
                                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING RDB$DB_KEY")
                                      .arg(m_name, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
        q.setParams(params);
        q.ExecSQL();
        // The new row needs its key now, since the read back below searches by it.
        m_rows->FieldByName(kKey).setValue(q.value(0));
    } else {
        // Only the columns this edit changed, so two workstations editing different columns
        // of one row do not undo each other's work.
        const int row = m_rows->currentRow();
        QStringList sets;
        std::vector<std::pair<QString, QVariant>> valores;
        for (int i = 0; i < m_rows->FieldCount(); ++i) {
            if (i == keyCol) continue;
            const QVariant v = m_rows->Fields(i).value();
            const QVariant old = m_rows->valueAt(row, i);
            // A null QVariant can compare equal to 0 or an empty text, so nullness is compared as
            // well; otherwise clearing a 0 to NULL would not be saved.
            if (v == old && v.isNull() == old.isNull()) continue;
            sets << QStringLiteral("%1 = :p%2").arg(m_rows->fieldDef(i).name).arg(i);
            params.insert(QStringLiteral("p%1").arg(i), v);
            valores.emplace_back(m_rows->fieldDef(i).name, v);
        }
        checkValues(m_db, m_name, valores);
        // With nothing changed no UPDATE runs, but the row is still read back and posted.
        if (!sets.isEmpty()) {
            q.setSql(QStringLiteral("UPDATE %1 SET %2 WHERE RDB$DB_KEY = :k").arg(m_name, sets.join(QStringLiteral(", "))));
            q.setParams(params);
            q.setParam(QStringLiteral("k"), m_rows->FieldByName(kKey).value());
            q.ExecSQL();
            // No row matched the key, for instance because another user deleted it; throwing keeps
            // the edit from being posted as if saved.
            if (q.RowsAffected() == 0)
                throw DbError(QStringLiteral("Registro de %1 não encontrado para alteração.").arg(m_name));
        }
    }
    // The row as the database holds it now (defaults and triggers included).
    Query back(m_db, m_tx);
    // Here t.* leaves the key out, so the hidden column keeps its value.
    back.setSql(QStringLiteral("SELECT t.* FROM %1 t WHERE t.RDB$DB_KEY = :k").arg(m_name));
    back.setParam(QStringLiteral("k"), m_rows->FieldByName(kKey).value());
    back.Open();
    if (!back.Eof())
        for (int i = 0; i < back.FieldCount(); ++i) {
            Field f = m_rows->FindField(back.fieldDef(i).name);
            if (f.valid()) f.setValue(back.value(i));
        }
    m_rows->Post();
}

// The database row goes first: if the DELETE throws, the row stays in memory.
void Table::Delete()
{
    if (!Active() || m_rows->IsEmpty()) throw DbError(QStringLiteral("Tabela %1 sem registro para excluir.").arg(m_name));
    m_rows->CheckBrowseMode();
    Query q(m_db, m_tx);
    q.setSql(QStringLiteral("DELETE FROM %1 WHERE RDB$DB_KEY = :k").arg(m_name));
    q.setParam(QStringLiteral("k"), m_rows->FieldByName(kKey).value());
    q.ExecSQL();
    m_rows->Delete();
}

} // namespace vk::db
