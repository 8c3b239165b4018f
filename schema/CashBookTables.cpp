// Tables of the cash-book database: chart of accounts, cash accounts and movements.
#include "StructureParts.h"

namespace vk::schema {

void addCashBookTables(Structure& s)
{
    // Types guessed from the names and from the same columns elsewhere: NOM_CON, TIP_CON.
    s.tables.push_back({DbKind::Caixa, "CONTASC", {
        {"COD_CON", "INTEGER"},
        {"NOM_CON", "VARCHAR(50)"},
        {"TIP_CON", "VARCHAR(60)"},
        {"COD_NIVEL", "INTEGER"},
        {"COD_N1", "INTEGER"},
        {"COD_N2", "INTEGER"},
        {"COD_N3", "INTEGER"},
        {"COD_N4", "INTEGER"},
        {"COD_N5", "INTEGER"},
        {"COD_N6", "INTEGER"},
        {"COD_CTB", "VARCHAR(30)"},
    }});

    // Types guessed from the names and from the same columns elsewhere: NOM_BANCO.
    s.tables.push_back({DbKind::Caixa, "CONTAS_DINHEIRO", {
        {"COD_CON", "INTEGER"},
        {"NOM_CON", "VARCHAR(50)"},
        {"NOM_BANCO", "VARCHAR(60)"},
        {"LIMITE", "NUMERIC(15,2)"},
        {"NRO_CONTA", "VARCHAR(20)"},
    }});

    // Types guessed from the names and from the same columns elsewhere: HISTORICO.
    s.tables.push_back({DbKind::Caixa, "MOV_CAIXA", {
        {"NRO_MOV", "INTEGER"},
        {"CONTA", "INTEGER"},
        {"HISTORICO", "VARCHAR(100)"},
        {"HISTORICO2", "VARCHAR(40)"},
        {"DATA", "DATE"},
        {"VALOR", "NUMERIC(18,2)"},
        {"TIPO", "VARCHAR(1)"},
        {"CONTA_DIN", "INTEGER"},
        {"MES", "INTEGER"},
        {"ANO", "INTEGER"},
        {"COD_N1", "INTEGER"},
        {"COD_N2", "INTEGER"},
        {"COD_N3", "INTEGER"},
        {"COD_N4", "INTEGER"},
        {"COD_N5", "INTEGER"},
        {"COD_N6", "INTEGER"},
        {"HISTORICO3", "VARCHAR(40)"},
        {"HISTORICO4", "VARCHAR(40)"},
        {"HISTORICO5", "VARCHAR(40)"},
    }});

    s.indexes.push_back({DbKind::Caixa, "MOV_CAIXA_IDX1", "MOV_CAIXA", "COD_N1, COD_N2, COD_N3, COD_N4, COD_N5, COD_N6"});
    s.indexes.push_back({DbKind::Caixa, "CONTASC_A", "CONTASC", "COD_N1, COD_N2, COD_N3, COD_N4, COD_N5, COD_N6"});

    s.generators.push_back({DbKind::Caixa, "GEN_COD_CONC"});
    s.generators.push_back({DbKind::Caixa, "GEN_NRO_MOVCAIXA"});
    s.generators.push_back({DbKind::Caixa, "GERA_CODIGO_CONTADIN"});
}

} // namespace vk::schema
