// Tables of purchases: the supplier-to-own product mapping and the index of a note's access key.
#include "StructureParts.h"

namespace vk::schema {

void addPurchaseTables(Structure& s)
{
    s.tables.push_back({DbKind::Aplicativo, "DE_PARA", {
        {"COD_FOR", "INTEGER"},
        {"COD_MER_FOR", "INTEGER"},
        {"COD_MER_VORLEN", "INTEGER"},
        {"P_ICM", "NUMERIC(15,4)"},
        {"COD_MER_FOR_STR", "VARCHAR(50)"},
        {"COD_MER_ST", "INTEGER"},
        {"CST_ICMS", "VARCHAR(5)"},
        {"CST_PC", "VARCHAR(2)"},
        {"CFOP", "VARCHAR(5)"},
        {"COD_CFOP", "INTEGER"},
        {"P_ICM_ST", "NUMERIC(15,4)"},
        {"P_MVA", "NUMERIC(15,4)"},
        {"P_IPI", "NUMERIC(15,4)"},
        {"P_PIS", "NUMERIC(15,4)"},
        {"P_COFINS", "NUMERIC(15,4)"},
        {"P_CRED_ICM", "NUMERIC(15,4)"},
    }});

    s.indexes.push_back({DbKind::Aplicativo, "DE_PARA_A", "DE_PARA", "COD_FOR, COD_MER_FOR"});
    // A purchase note's access key is looked for before a note is stored (a key stored once is
    // refused) and by the XML import.
    s.indexes.push_back({DbKind::Aplicativo, "COMPRAS_D", "COMPRAS", "CHAVE_NFE", false, 590});
}

} // namespace vk::schema
