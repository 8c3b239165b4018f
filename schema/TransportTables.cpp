// Tables of the transport documents kept in the main database.
#include "StructureParts.h"

namespace vk::schema {

// Adds the transport item table and its two indexes to s.
void addTransportTables(Structure& s)
{
    // CPFCNPJ_RESP is listed first but comes with step 547; the other columns are base. CHAVE_NFE
    // is 44 wide, the length of an NF-e access key.
    s.tables.push_back({DbKind::Aplicativo, "CTE_ITEM", {
        {"CPFCNPJ_RESP", "VARCHAR(20)", 547},
        {"NRO_CTE", "INTEGER"},
        {"ROTULO_ITEM", "VARCHAR(10)"},
        {"NRO_ITEM", "INTEGER"},
        {"CHAVE_NFE", "VARCHAR(44)"},
        {"CFOP_NOTA", "VARCHAR(5)"},
        {"DATA_NOTA", "DATE"},
        {"NRO_NOTA", "INTEGER"},
        {"SERIE_NOTA", "INTEGER"},
        {"MOD_NOTA", "INTEGER"},
        {"PESO_NOTA", "NUMERIC(18,4)"},
        {"VLR_BC", "NUMERIC(15,2)"},
        {"VLR_ICM", "NUMERIC(15,2)"},
        {"VLR_BC_ST", "NUMERIC(15,2)"},
        {"VLR_ICM_ST", "NUMERIC(15,2)"},
        {"VLR_PROD", "NUMERIC(15,2)"},
        {"VLR_TOT", "NUMERIC(15,2)"},
        {"COD_UNIDADE", "INTEGER"},
        {"TIPO_MEDIDA", "VARCHAR(20)"},
        {"QV_CARGA", "NUMERIC(18,4)"},
        {"RESP_SEG", "INTEGER"},
        {"NOME_SEG", "VARCHAR(30)"},
        {"NRO_APOL", "VARCHAR(20)"},
        {"COD_VEICULO", "INTEGER"},
    }});

    // Not unique, because one document has many item rows.
    s.indexes.push_back({DbKind::Aplicativo, "CTE_ITEM_A", "CTE_ITEM", "NRO_CTE"});
    // Serves reading one labelled group of a document in item order. The column order matters: a
    // search by ROTULO_ITEM without NRO_CTE gains little from it.
    s.indexes.push_back({DbKind::Aplicativo, "CTE_ITEM_B", "CTE_ITEM", "NRO_CTE, ROTULO_ITEM, NRO_ITEM"});
}

} // namespace vk::schema
