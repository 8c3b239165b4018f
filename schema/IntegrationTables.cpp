// Tables of the desk exchange and the automatic update kept in the main database.
#include "StructureParts.h"

namespace vk::schema {

void addIntegrationTables(Structure& s)
{
    // Types guessed from the names and from the same columns elsewhere: NRO_AT, DATA_AT, QTD_AT.
    s.tables.push_back({DbKind::Aplicativo, "ATUALIZACAO", {
        {"NRO_AT", "INTEGER"},
        {"DATA_AT", "DATE"},
        {"QTD_AT", "NUMERIC(15,3)"},
    }});

    // Types guessed from the names and from the same columns elsewhere: NRO_AT, ID_AT, DATA_AT,
    // NRO_VERSAO, NOME_AT, DESCRICAO.
    s.tables.push_back({DbKind::Aplicativo, "ATUALIZACAO_ITEM", {
        {"NRO_AT", "INTEGER"},
        {"ID_AT", "INTEGER"},
        {"DATA_AT", "DATE"},
        {"NRO_VERSAO", "INTEGER"},
        {"NOME_AT", "VARCHAR(60)"},
        {"DESCRICAO", "BLOB SUB_TYPE TEXT SEGMENT SIZE 80"},
    }});

    // Types guessed from the names and from the same columns elsewhere: OPE_CAI, SELECTT,
    // PODEENVIAR, DRIVE, NRO_SERIE, DRIVESERVER, DRIVEBASE, DRIVETXT, PORTA, ALIAS_BASE,
    // ALIAS_SERVER, PATH_CAIXA_V2, PATH_BD_V2, PATH_BD_DANFE_V2.
    s.tables.push_back({DbKind::Aplicativo, "MER_CAIXAS", {
        {"NRO_CAI", "INTEGER"},
        {"OPE_CAI", "VARCHAR(60)"},
        {"CONTROL", "INTEGER"},
        {"NRO_CUPOM", "INTEGER"},
        {"COD_VEN", "INTEGER"},
        {"SELECTT", "VARCHAR(60)"},
        {"PODEENVIAR", "VARCHAR(60)"},
        {"DRIVE", "VARCHAR(60)"},
        {"NRO_SERIE", "VARCHAR(30)"},
        {"DRIVESERVER", "VARCHAR(60)"},
        {"DRIVEBASE", "VARCHAR(60)"},
        {"DRIVETXT", "VARCHAR(60)"},
        {"PORTA", "VARCHAR(5)"},
        {"ALIAS_BASE", "VARCHAR(60)"},
        {"ALIAS_SERVER", "VARCHAR(60)"},
        {"PATH_CAIXA_V2", "VARCHAR(60)"},
        {"PATH_BD_V2", "VARCHAR(60)"},
        {"PATH_BD_DANFE_V2", "VARCHAR(60)"},
    }});

    // Types guessed from the names and from the same columns elsewhere: COD_FOR, NOM_FOR, TIPO,
    // LOAD_CHQ.
    s.tables.push_back({DbKind::Aplicativo, "MER_FORMAS", {
        {"CONTROL", "INTEGER"},
        {"NRO_CAI", "INTEGER"},
        {"COD_FOR", "INTEGER"},
        {"NOM_FOR", "VARCHAR(50)"},
        {"TIPO", "VARCHAR(1)"},
        {"LOAD_CHQ", "VARCHAR(60)"},
        {"PRAZO", "INTEGER"},
    }});
}

} // namespace vk::schema
