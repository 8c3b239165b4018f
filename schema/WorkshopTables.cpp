// Tables of the workshop: customer vehicles.
#include "StructureParts.h"

namespace vk::schema {

void addWorkshopTables(Structure& s)
{
    s.tables.push_back({DbKind::Aplicativo, "VEICULOS_CLI", {
        {"COD_VEI", "INTEGER"},
        {"COD_CLI", "INTEGER"},
        {"PLACA_VEI", "VARCHAR(7)"},
        {"UF_VEI", "VARCHAR(2)"},
        {"DESC_VEI", "VARCHAR(50)"},
        {"COR_VEI", "VARCHAR(30)"},
        {"MODELO", "VARCHAR(20)"},
        {"FROTA", "VARCHAR(30)"},
        {"COMB_VEI", "VARCHAR(15)"},
        {"ANO_MOD", "INTEGER"},
        {"ANO_FAB", "INTEGER"},
        {"MOTOR", "VARCHAR(30)"},
        {"CHASSI", "VARCHAR(20)"},
        {"OBS_ADC", "BLOB SUB_TYPE TEXT SEGMENT SIZE 80"},
    }});
    // The code of a customer product (PRODUTOS_CLI.COD_PRO), which the orders store.
    s.generators.push_back({DbKind::Aplicativo, "GERA_CODIGO_PRODUTOS_CLI", 592});
}

} // namespace vk::schema
