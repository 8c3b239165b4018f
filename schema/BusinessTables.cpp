// Tables the business library's data modules open that no other structure file holds.
#include "StructureParts.h"

namespace vk::schema {

void addBusinessTables(Structure& s)
{
    // The cash book's budget per account and month. No code of the program reads or writes it:
    // its key and amount columns follow the other cash-book tables.
    s.tables.push_back({DbKind::Caixa, "ORCAMENTO", {
        {"COD_CON", "INTEGER"},
        {"MES", "INTEGER"},
        {"ANO", "INTEGER"},
        {"VALOR", "NUMERIC(15,2)"},
    }});
}

} // namespace vk::schema
