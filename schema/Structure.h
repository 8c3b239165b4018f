#pragma once
// One description of the structure of every database of the system. Each table, column,
// generator, index and view carries the number of the schema step that adds it (0 for the
// base structure), so both an old database and a current one are built from this one list.
#include <QString>
#include <vector>

namespace vk::schema {

// The five databases of an installation.
enum class DbKind { Gerencia, Aplicativo, Receber, Caixa, Danfe };

constexpr int kBase = 0;
// The structure version of a database built whole: the number of the last schema step.
constexpr int kVersaoAtual = 607;
// The oldest version the numbered steps upgrade from.
constexpr int kVersaoBase = 451;

struct ColumnDef {
    const char* name;
    const char* type; // as written in DDL: a domain (ALFA20, NUMERIC152, DATA, MEMO240) or a SQL type
    int step = kBase;
};

struct TableDef {
    DbKind db;
    const char* name;
    std::vector<ColumnDef> columns;
    int step = kBase;
};

struct GeneratorDef {
    DbKind db;
    const char* name;
    int step = kBase;
};

struct IndexDef {
    DbKind db;
    const char* name;
    const char* table;
    const char* columns; // "COD_MER" or "COD_MER, DATA_ALT"
    bool unique = false;
    int step = kBase;
    bool descending = false;
};

struct ViewDef {
    DbKind db;
    const char* name;
    const char* sql; // the whole CREATE VIEW statement
    int step = kBase;
};

// A column whose type a step changed: before that step it had `typeBefore`.
struct TypeChangeDef {
    DbKind db;
    const char* table;
    const char* column;
    const char* typeBefore;
    int step;
};

struct TriggerDef {
    DbKind db;
    const char* name;
    const char* sql; // the whole CREATE TRIGGER statement
    int step = kBase;
};

// Statements run once after the tables of a new database exist (one-row tables, seeds).
struct SeedDef {
    DbKind db;
    const char* sql;
    int step = kBase;
};

struct Structure {
    std::vector<TableDef> tables;
    std::vector<GeneratorDef> generators;
    std::vector<IndexDef> indexes;
    std::vector<ViewDef> views;
    std::vector<SeedDef> seeds;
    std::vector<TriggerDef> triggers;
    std::vector<TypeChangeDef> typeChanges;
};

// The statement of a view or trigger of the description (the steps that create them use it).
const char* viewSql(DbKind db, const char* name);
const char* triggerSql(DbKind db, const char* name);

// The whole structure, gathered from each subsystem's file.
const Structure& structure();

// The domains of the template database, present in every kind of database.
struct DomainDef {
    const char* name;
    const char* type;
};
const std::vector<DomainDef>& domains();

// File name of each kind of database, as the installation names them.
QString defaultFileName(DbKind kind);
const char* kindName(DbKind kind);

} // namespace vk::schema
