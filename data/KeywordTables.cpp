/*
 * Opens registered tables on request and closes them again, either by keyword or by what the
 * management module's register noted for one id. Opening writes a register line for each table it
 * really opened; closing by id walks those lines, closes the tables they name and deletes the
 * lines. Entries are visited in the order they were added, which is therefore the opening order.
 */
#include "KeywordTables.h"

#include "dtmGerencia.h"

#include <base/AvisoAbertura.h>

void KeywordTables::add(const QString& keyword, vk::db::Table* table, std::function<void(vk::db::Table&)> beforeOpen,
                        const QString& order, bool clearFilterOnClose)
{
    m_entries.push_back({keyword, table, std::move(beforeOpen), order, clearFilterOnClose});
}

bool KeywordTables::matches(const QStringList& keywords, const QString& keyword)
{
    for (const QString& k : keywords)
        if (k.compare(QLatin1String("ALL"), Qt::CaseInsensitive) == 0 || k.compare(keyword, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void KeywordTables::open(const QStringList& keywords)
{
    if (m_aviso) AvisoAberturaMostra();
    dtmGerencia->ControlFileActive(QStringLiteral("open"), QString(), QString());
    // An error opening a table reaches the caller; the tables opened before it stay open.
    for (const Entry& e : m_entries) {
        // A table already open gets no new register line, so closing by id later does not close it
        // on this caller's account. Its filter and order also stay as they are.
        if (e.table->Active() || !matches(keywords, e.keyword)) continue;
        // Filter and order are set while the table is still closed, so they hold from the first
        // row read.
        if (e.beforeOpen) e.beforeOpen(*e.table);
        if (!e.order.isEmpty()) e.table->setIndexFieldNames(e.order);
        e.table->Open();
        dtmGerencia->ControlFileActive(QStringLiteral("add_line"), m_routine, e.keyword);
    }
    if (m_aviso) AvisoAberturaEsconde();
}

void KeywordTables::closeEntry(const Entry& e)
{
    if (e.clearFilterOnClose) {
        e.table->setFilter(QString());
        e.table->setFiltered(false);
    }
    e.table->Close();
}

void KeywordTables::close(const QStringList& keywords)
{
    for (const Entry& e : m_entries)
        if (matches(keywords, e.keyword)) closeEntry(e);
}

void KeywordTables::closeControl(const QString& id)
{
    vk::db::MemTable& reg = dtmGerencia->tblControlFile;
    if (!reg.Active()) return;
    reg.First();
    while (!reg.Eof()) {
        // The routine must match too, since other modules may have lines under the same id.
        if (reg.FieldByName(QStringLiteral("Id")).AsString() == id
            && reg.FieldByName(QStringLiteral("form")).AsString() == m_routine) {
            const QString keyword = reg.FieldByName(QStringLiteral("file")).AsString();
            for (const Entry& e : m_entries)
                if (e.keyword == keyword) closeEntry(e);
            reg.Delete(); // the row after it becomes current
        } else {
            reg.Next();
        }
    }
}

vk::db::Table* KeywordTables::table(const QString& keyword) const
{
    // With a keyword added twice, the first entry is returned, though opening and closing act on
    // both.
    for (const Entry& e : m_entries)
        if (e.keyword.compare(keyword, Qt::CaseInsensitive) == 0) return e.table;
    return nullptr;
}
