#pragma once
// A whole database table opened as an editable dataset (the program's "table" components):
// rows in the order given, an optional client-side filter, and Append/Edit/Post/Delete
// written straight to the database on the table's transaction. Tables of the system have no
// primary keys, so rows are addressed by the engine's row key (RDB$DB_KEY), which stays valid
// for the life of the long-lived transaction.
#include "Database.h"
#include "Field.h"
#include "MemTable.h"

#include <QHash>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

namespace vk::db {

class Query;
using DataSetState = MemTable::DataSetState;

class Table {
public:
    Table(Database& db, const QString& tableName, Transaction* tr = nullptr);
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    const QString& tableName() const { return m_name; }
    Database& database() const { return m_db; }

    // Client-side filter, as dataset filters are written ("(SERIE_HD='0A1B2C3D')").
    void setFilter(const QString& expr);
    const QString& filter() const { return m_filter; }
    void setFiltered(bool on);
    bool filtered() const { return m_filtered; }
    // Row order: field names separated by ";" (applied as ORDER BY when the table opens).
    void setIndexFieldNames(const QString& fields);
    const QString& indexFieldNames() const { return m_order; }

    // Server-side condition of the rows loaded (the program's own SQL text, values as `:name`
    // parameters), so a table opened for one record reads only that record; empty reads all.
    void setCondicao(const QString& condicao, const QVariantMap& params = {});
    const QString& condicao() const { return m_condicao; }

    void Open();
    void Close();
    bool Active() const;
    void Refresh(); // reloads the rows, keeping the current row when it still exists

    void First();
    void Next();
    void Prior();
    void Last();
    bool Eof() const;
    bool Bof() const;
    int RecordCount() const;
    bool IsEmpty() const;

    DataSetState State() const;
    void Append();
    void Insert() { Append(); }
    void Edit();
    void Post();   // INSERT or UPDATE of the pending row
    // Called by Post before the row is written (fills derived columns of the pending row).
    std::function<void(Table&)> BeforePost;
    void Cancel();
    void Delete(); // DELETE of the current row

    Field FieldByName(const QString& name);
    Field FindField(const QString& name);
    // Characters a text column holds, as the database declares it (0 for other columns or
    // before the table was opened). The rows themselves are not cut to it: the database
    // refuses a longer text.
    int textSize(const QString& name) const;
    bool Locate(const QString& fields, const QVariantList& values, unsigned options = 0);

    MemTable& rows() { return *m_rows; }

private:
    void load();
    int keyColumn() const;
    Database& m_db;
    Transaction* m_tx;
    QString m_name;
    QString m_filter;
    bool m_filtered = false;
    QString m_order;
    QString m_condicao;
    QVariantMap m_condicaoParams;
    std::unique_ptr<MemTable> m_rows;
    std::unique_ptr<Query> m_query;
    QHash<QString, int> m_textSizes; // upper-case column name -> characters
};

} // namespace vk::db
