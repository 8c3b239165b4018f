// Tables of the management database that the shell owns: users and the menu rights of levels.
#include "StructureParts.h"

namespace vk::schema {

void addShellTables(Structure& s)
{
    // Types guessed from the names and from the same columns elsewhere: COD_USU, NOME_USU,
    // SENHA_USU, NIVEL_USU, CAMPO_AUX1. SENHA_USU holds a salted password hash, never the
    // password; CAMPO_AUX1 = "T" marks a manager.
    s.tables.push_back({DbKind::Gerencia, "USUARIO", {
        {"COD_USU", "INTEGER"},
        {"NOME_USU", "VARCHAR(20)"},
        {"SENHA_USU", "VARCHAR(128)"},
        {"NIVEL_USU", "INTEGER"},
        {"CAMPO_AUX1", "VARCHAR(50)"},
    }});

    // One row per menu item a user level may use in a system (the back office is "20").
    s.tables.push_back({DbKind::Gerencia, "NIVELMENU", {
        {"NIVEL", "INTEGER"},
        {"SISTEMA", "VARCHAR(3)"},
        {"NOME_MENU", "VARCHAR(60)"},
    }});
    s.indexes.push_back({DbKind::Gerencia, "IDX_NIVELMENU", "NIVELMENU", "NIVEL, SISTEMA"});
}

} // namespace vk::schema
