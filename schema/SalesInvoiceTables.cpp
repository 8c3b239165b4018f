// Tables of sales invoices: operation links and serial numbers.
#include "StructureParts.h"

namespace vk::schema {

// Adds the invoice objects to s. Both tables are base structure, while the indexes and the
// generator carry later steps.
void addSalesInvoiceTables(Structure& s)
{
    // Each row ties a sending operation to a receiving one, and each side is named by operation,
    // number and customer.
    s.tables.push_back({DbKind::Aplicativo, "LINK_OPERACAO", {
        {"MANDA_OPER", "VARCHAR(30)"},
        {"MANDA_NRO_OPE", "INTEGER"},
        {"MANDA_COD_CLI", "INTEGER"},
        {"RECEB_OPER", "VARCHAR(30)"},
        {"RECEB_NRO_OPE", "INTEGER"},
        {"RECEB_COD_CLI", "INTEGER"},
    }});
    // An invoice finds its links by the sending side, an import asks by the source side.
    s.indexes.push_back({DbKind::Aplicativo, "LINK_OPERACAO_A", "LINK_OPERACAO", "MANDA_OPER, MANDA_NRO_OPE", false, 584});
    // The table is base but its indexes come with step 584, so a structure at 583 has the links
    // without them.
    s.indexes.push_back({DbKind::Aplicativo, "LINK_OPERACAO_B", "LINK_OPERACAO", "RECEB_OPER, RECEB_NRO_OPE", false, 584});

    // The generator arrives at step 604, long after its table, so earlier steps cannot draw from
    // it.
    s.generators.push_back({DbKind::Aplicativo, "GERA_CODIGO_SERIAL", 604});
    // The table and one of its columns share the name SERIALNUMBER.
    s.tables.push_back({DbKind::Aplicativo, "SERIALNUMBER", {
        {"COD_MER", "INTEGER"},
        {"CONTROL", "INTEGER"},
        {"VLR_COM", "NUMERIC(15,2)"},
        {"VLR_VEN", "NUMERIC(15,2)"},
        {"DATA_COMPRA", "DATE"},
        {"DATA_VENDA", "DATE"},
        {"ATIVO", "VARCHAR(1)"},
        {"SERIALNUMBER", "VARCHAR(30)"},
        {"COD_CLI", "INTEGER"},
        {"COD_VEN", "INTEGER"},
        {"COD_FOR", "INTEGER"},
        {"NRO_NOT", "INTEGER"},
        {"INTEGRADORC", "INTEGER"},
        {"NRO_CUPOM", "INTEGER"},
        {"NRO_CX", "INTEGER"},
        {"NRO_ITEM", "INTEGER"},
        {"NRO_ITEM_C", "INTEGER"},
        {"PLANO_CEL", "VARCHAR(25)"},
        {"NUMERO_CEL", "VARCHAR(20)"},
    }});
}

} // namespace vk::schema
