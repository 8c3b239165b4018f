#pragma once
// The tables a data module keeps closed until a screen needs them. A screen's handler opens
// them by keyword under the screen's id in the open-table register of the management data
// module, and closes exactly those again by the id when the screen has closed.
#include <platform/db/Table.h>

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class KeywordTables {
public:
    // `routine` is the module's open routine name recorded in the register ("dtmAplicativoOpen").
    explicit KeywordTables(QString routine) : m_routine(std::move(routine)) {}

    struct Entry {
        QString keyword;
        vk::db::Table* table;
        std::function<void(vk::db::Table&)> beforeOpen; // filter preparation
        QString order;                                  // ordering preparation
        bool clearFilterOnClose = false;
    };

    // Registers a table under a keyword, in the module's order. The module owns the table.
    void add(const QString& keyword, vk::db::Table* table, std::function<void(vk::db::Table&)> beforeOpen = {},
             const QString& order = {}, bool clearFilterOnClose = false);

    void open(const QStringList& keywords);   // opens and registers the named closed tables
    void close(const QStringList& keywords);  // closes the named tables; register unchanged
    void closeControl(const QString& id);     // closes the tables registered under the id

    vk::db::Table* table(const QString& keyword) const;
    const std::vector<Entry>& entries() const { return m_entries; }
    const QString& routine() const { return m_routine; }

    static bool matches(const QStringList& keywords, const QString& keyword);
    // Whether opening shows the please-wait window (on by default).
    void setAviso(bool on) { m_aviso = on; }

private:
    void closeEntry(const Entry& e);
    QString m_routine;
    std::vector<Entry> m_entries;
    bool m_aviso = true;
};
