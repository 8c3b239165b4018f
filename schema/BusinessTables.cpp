// Tables the business library's data modules open that no other structure file holds.
#include "StructureParts.h"

namespace vk::schema {

void addBusinessTables(Structure& s)
{
    // The cash book's budget per account and month. Nothing reads or writes its columns yet:
    // the key and amount are guesses from the other cash-book tables.
    s.tables.push_back({DbKind::Caixa, "ORCAMENTO", {
        {"COD_CON", "INTEGER"},
        {"MES", "INTEGER"},
        {"ANO", "INTEGER"},
        {"VALOR", "NUMERIC(15,2)"},
    }});
}

} // namespace vk::schema
