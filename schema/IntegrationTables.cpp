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
        {"NRO_VERSAO", "NUMERIC(15,3)"},
        {"NOME_AT", "VARCHAR(100)"},
        {"DESCRICAO", "BLOB SUB_TYPE TEXT SEGMENT SIZE 80"},
    }});

    // Widths as the desk register keeps them; ALIAS_BASE stays wide enough for the printer-model
    // texts the register offers (up to 30 characters).
    s.tables.push_back({DbKind::Aplicativo, "MER_CAIXAS", {
        {"NRO_CAI", "INTEGER"},
        {"OPE_CAI", "VARCHAR(15)"},
        {"CONTROL", "INTEGER"},
        {"NRO_CUPOM", "INTEGER"},
        {"COD_VEN", "INTEGER"},
        {"SELECTT", "VARCHAR(1)"},
        {"PODEENVIAR", "VARCHAR(1)"},
        {"DRIVE", "VARCHAR(80)"},
        {"NRO_SERIE", "VARCHAR(20)"},
        {"DRIVESERVER", "VARCHAR(80)"},
        {"DRIVEBASE", "VARCHAR(80)"},
        {"DRIVETXT", "VARCHAR(80)"},
        {"PORTA", "VARCHAR(4)"},
        {"ALIAS_BASE", "VARCHAR(60)"},
        {"ALIAS_SERVER", "VARCHAR(20)"},
        {"PATH_CAIXA_V2", "VARCHAR(100)"},
        {"PATH_BD_V2", "VARCHAR(100)"},
        {"PATH_BD_DANFE_V2", "VARCHAR(100)"},
    }});

    // Types guessed from the names and from the same columns elsewhere: COD_FOR, NOM_FOR, TIPO,
    // LOAD_CHQ.
    s.tables.push_back({DbKind::Aplicativo, "MER_FORMAS", {
        {"CONTROL", "INTEGER"},
        {"NRO_CAI", "INTEGER"},
        {"COD_FOR", "VARCHAR(2)"},
        {"NOM_FOR", "VARCHAR(50)"},
        {"TIPO", "VARCHAR(1)"},
        {"LOAD_CHQ", "VARCHAR(60)"},
        {"PRAZO", "INTEGER"},
    }});
}

} // namespace vk::schema
