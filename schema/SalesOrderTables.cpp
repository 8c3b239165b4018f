// Tables of sales orders and goods on approval.
#include "StructureParts.h"

namespace vk::schema {

void addSalesOrderTables(Structure& s)
{
    s.tables.push_back({DbKind::Aplicativo, "FORMAPAGAMENTO_PDV", {
        {"NRO_DOC", "INTEGER DEFAULT 0", 464},
        {"NRO_SER", "INTEGER DEFAULT 0", 464},
        {"MODELO_DOC", "VARCHAR(15)", 464},
        {"FOR_COD", "INTEGER DEFAULT 0", 464},
        {"VLR_PAGO", "NUMERIC(15,2)", 464},
        {"FOR_PARCELADA", "VARCHAR(1)", 464},
    }, 464});

    // Types guessed from the names and from the same columns elsewhere: COD_PEDIDO, COD_PRO,
    // OPERACAO, DATA_DEV, QTD_DEV.
    s.tables.push_back({DbKind::Aplicativo, "ITENS_DEVOLVIDO_COND", {
        {"COD_PEDIDO", "INTEGER"},
        {"COD_PRO", "INTEGER"},
        {"OPERACAO", "VARCHAR(15)"},
        {"DATA_DEV", "DATE"},
        {"QTD_DEV", "NUMERIC(15,3)"},
    }});

    s.indexes.push_back({DbKind::Aplicativo, "FORMAPAGAMENTO_PDV_A", "FORMAPAGAMENTO_PDV", "NRO_DOC, NRO_SER, MODELO_DOC", false, 464});
    // Delivery numbers (ITENS_ENTREGA.NRO_ENT), unique across workstations.
    s.generators.push_back({DbKind::Aplicativo, "GERA_CODIGO_ENTREGA", 595});
}

} // namespace vk::schema
