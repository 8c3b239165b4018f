/*
 * Creates tables on dtmAplicativo's main connection, keeps them in m_owned and registers the raw
 * pointers in tabelas; an alias registers a pointer without owning it.
 */
#include "TabelasPorPalavra.h"

#include "dtmAplicativo.h"

vk::db::Table* TabelasPorPalavra::add(const QString& keyword, const QString& table,
                                      std::function<void(vk::db::Table&)> beforeOpen, const QString& order,
                                      bool clearFilterOnClose)
{
    auto t = std::make_unique<vk::db::Table>(dtmAplicativo->mainDb, table);
    vk::db::Table* raw = t.get();
    tabelas.add(keyword, raw, std::move(beforeOpen), order, clearFilterOnClose);
    // A repeated keyword destroys the table it held, ending the pointers handed out for it.
    m_owned[keyword] = std::move(t);
    return raw;
}

void TabelasPorPalavra::alias(const QString& keyword, vk::db::Table* table, bool clearFilterOnClose)
{
    tabelas.add(keyword, table, {}, {}, clearFilterOnClose);
}
