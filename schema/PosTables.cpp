// Tables of the point of sale.
#include "StructureParts.h"

namespace vk::schema {

void addPosTables(Structure& s)
{
    // Types guessed from the names and from the same columns elsewhere: DESC_ANP, COD_ANP.
    s.tables.push_back({DbKind::Aplicativo, "TABELA_ANP", {
        {"DESC_ANP", "VARCHAR(60)"},
        {"COD_ANP", "INTEGER"},
    }});
}

} // namespace vk::schema
