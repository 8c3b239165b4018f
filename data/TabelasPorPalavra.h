#pragma once
// The tables of a register module on the main connection, owned by the module and opened by
// keyword through KeywordTables.
#include "KeywordTables.h"

#include <platform/db/Table.h>

#include <map>
#include <memory>

class TabelasPorPalavra {
public:
    explicit TabelasPorPalavra(const QString& routine) : tabelas(routine) {}

    // A table of the main database under a keyword; the same table may answer to several.
    vk::db::Table* add(const QString& keyword, const QString& table, std::function<void(vk::db::Table&)> beforeOpen = {},
                       const QString& order = {}, bool clearFilterOnClose = false);
    void alias(const QString& keyword, vk::db::Table* table, bool clearFilterOnClose = false);

    KeywordTables tabelas;

private:
    std::map<QString, std::unique_ptr<vk::db::Table>> m_owned;
};
