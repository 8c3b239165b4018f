// Tables of the business library and the shared dialogs: audit and price logs, cash-desk
// entries, quick grid options, cities and the temporary customers.
#include "StructureParts.h"

namespace vk::schema {

// Appends the definitions of these tables, their indexes and their generators to the caller's
// Structure, all for the main database. It runs no SQL; it only describes what should exist.
// Nothing checks for entries already present, so a second call on the same Structure would add
// everything twice. Indexes refer to tables and columns by text, so a renamed column has to be
// changed in both places.
void addCoreTables(Structure& s)
{
    // Types guessed from the names and from the same columns elsewhere: CIDADE, UF, CEP.
    s.tables.push_back({DbKind::Aplicativo, "CIDADES", {
        {"CIDADE", "VARCHAR(50)"},
        {"UF", "VARCHAR(2)"},
        {"CEP", "VARCHAR(10)"},
    }});

    // Marks of the standard search's grouping view, per workstation (terminal key), search
    // option and row key (the row's link value), so workstations never undo each other's choice.
    s.tables.push_back({DbKind::Aplicativo, "BUSCA_SELECAO", {
        {"TERMINAL", "VARCHAR(50)"},
        {"NOME_OPCAO", "VARCHAR(50)"},
        {"CHAVE", "VARCHAR(100)"},
    }});

    // The number 501 stands on the table, on all its columns and on its index CLIENTESTMP_1 below,
    // so the three places have to stay in step.
    s.tables.push_back({DbKind::Aplicativo, "CLIENTESTMP", {
        {"CODIGO", "INTEGER", 501},
        {"NOME", "VARCHAR(60)", 501},
        {"FONE1", "VARCHAR(20)", 501},
        {"CELULAR", "VARCHAR(20)", 501},
        {"ATIVO", "VARCHAR(1)", 501},
        {"CPF_CNPJ", "VARCHAR(20)", 501},
    }, 501});

    // The table has no number of its own; just the last five columns carry one. The default of
    // COD_CARTAO applies when an insert leaves the column out, while an explicit NULL stays NULL.
    s.tables.push_back({DbKind::Aplicativo, "HISTORICOCAIXA", {
        {"NRO_CAI", "INTEGER"},
        {"HIS_CAI", "VARCHAR(60)"},
        {"TIP_LAN", "INTEGER"},
        {"VLR_LAN", "NUMERIC(15,2)"},
        {"COD_PLA", "INTEGER"},
        {"COD_CARTAO", "INTEGER DEFAULT 0"},
        {"NRO_ITEM", "INTEGER"},
        {"COD_FOR", "INTEGER", 551},
        {"VLR_ENT", "NUMERIC(15,2)", 551},
        {"VLR_SAI", "NUMERIC(15,2)", 551},
        {"VLR_NEUTRO", "NUMERIC(15,2)", 551},
        {"TIPO_VLR", "VARCHAR(1)", 551},
    }});

    // Columns of one table can carry different numbers, as USUARIO and QUAL_VALOR do here.
    // HORA_STR is text with room for eight characters, enough for a time such as 14:05:30.
    s.tables.push_back({DbKind::Aplicativo, "LOGPRECOS", {
        {"COD_MER", "INTEGER"},
        {"DATA_ALT", "DATE"},
        {"VLR_VELHO", "NUMERIC(15,2)"},
        {"VLR_NOVO", "NUMERIC(15,2)"},
        {"USUARIO", "VARCHAR(15)", 512},
        {"HORA_STR", "VARCHAR(08)", 512},
        {"QUAL_VALOR", "VARCHAR(10)", 514},
    }});

    // COMANDO holds at most 500 characters and Firebird refuses a longer text instead of cutting
    // it, whereas the blob COMANDOMEMO has no such limit. STATUS starts at 0 when an insert does
    // not name it.
    s.tables.push_back({DbKind::Aplicativo, "LOG_AT_ESTOQUE", {
        {"COD_MER", "INTEGER"},
        {"TIMER", "INTEGER"},
        {"COMANDO", "VARCHAR(500)"},
        {"CONDICAO", "VARCHAR(100)"},
        {"COMANDOMEMO", "BLOB SUB_TYPE TEXT SEGMENT SIZE 80"},
        {"STATUS", "INTEGER DEFAULT 0"},
    }});

    // TIMER is text here but an integer in LOG_AT_ESTOQUE, so the two cannot be compared without a
    // conversion. No index is defined below for this table.
    s.tables.push_back({DbKind::Aplicativo, "LOG_GERAL", {
        {"DATA", "DATE"},
        {"TIMER", "VARCHAR(10)"},
        {"ID_TIMER", "INTEGER"},
        {"OPERACAO", "VARCHAR(10)"},
        {"USUARIO", "VARCHAR(20)"},
        {"TERMINAL", "VARCHAR(20)"},
        {"MEMO_TEXT", "BLOB SUB_TYPE TEXT SEGMENT SIZE 80"},
        {"LOG", "VARCHAR(100)"},
    }});

    // CAMPO_LIGCAO and FILE_LIGCAO must keep this spelling, since SQL finds columns by their exact
    // names. The three scripts are text blobs, so their length is not bound by a VARCHAR limit.
    s.tables.push_back({DbKind::Aplicativo, "MENU_GRID_RAPIDO", {
        {"NRO_MRG", "INTEGER"},
        {"NOME_DA_OPCAO", "VARCHAR(50)"},
        {"CAMPO_LIGCAO", "VARCHAR(50)"},
        {"FILE_LIGCAO", "VARCHAR(50)"},
        {"SCRIPT_SQL", "BLOB SUB_TYPE TEXT SEGMENT SIZE 80"},
        {"SCRIPT_WHERE", "BLOB SUB_TYPE TEXT SEGMENT SIZE 80"},
        {"SCRIPT_ORDER", "BLOB SUB_TYPE TEXT SEGMENT SIZE 80"},
        {"SCRIPT_TMP", "BLOB SUB_TYPE TEXT SEGMENT SIZE 80"},
    }});

    s.tables.push_back({DbKind::Aplicativo, "MENU_GRID_RAPIDO_FILTROS", {
        {"NOME_FORM", "VARCHAR(50)"},
        {"NOME_FILTRO", "VARCHAR(50)"},
        {"TIPO_DADO", "VARCHAR(50)"},
        {"VAR_FILTRO", "VARCHAR(50)"},
        {"OPERADOR_FILTRO", "VARCHAR(50)"},
        {"TEM_SQL", "VARCHAR(1)"},
        {"SCRIPT_SQL", "BLOB SUB_TYPE TEXT SEGMENT SIZE 80"},
        {"SCRIPT_TMP", "BLOB SUB_TYPE TEXT SEGMENT SIZE 80"},
        {"SCRIPT_DOFILTRO", "BLOB SUB_TYPE TEXT SEGMENT SIZE 80"},
        {"OPERADOR_FILTRO_2", "VARCHAR(50)"},
        {"OPERADOR_LOGICO", "VARCHAR(50)"},
    }});

    // SCRIPT_SQL is limited to 100 characters here, while the columns of that name in the two
    // tables above are blobs. SCRIPT_TMP has sub type 0, which Firebird treats as binary and does
    // not convert between character sets.
    s.tables.push_back({DbKind::Aplicativo, "MENU_GRID_RAPIDO_ORDEM", {
        {"NOME_FORM", "VARCHAR(50)", 452},
        {"NOME_ORDEM", "VARCHAR(50)", 452},
        {"SCRIPT_SQL", "VARCHAR(100)", 452},
        {"SCRIPT_1", "VARCHAR(100)", 452},
        {"SCRIPT_2", "VARCHAR(100)", 452},
        {"SCRIPT_TMP", "BLOB SUB_TYPE 0 SEGMENT SIZE 80", 452},
    }, 452});

    // gravar_cBenef_tabela fills this table. A product has two rows when its NF-e and NFC-e CSTs
    // differ, so COD_MER alone does not identify a row.
    s.tables.push_back({DbKind::Aplicativo, "MERCADORIA_X_CBENEF", {
        {"COD_MER", "INTEGER", 504},
        {"COD_CST", "INTEGER", 504},
        {"CBENEF_NFE", "VARCHAR(10)", 504},
        {"CBENEF_NFCE", "VARCHAR(10)", 504},
    }, 504});

    // Amounts are exact decimals with two places, so sums carry no binary rounding. The hours are
    // text of five characters, enough for 08:30 but not for seconds. NRO_CAI is also a column of
    // HISTORICOCAIXA and is indexed in both tables.
    s.tables.push_back({DbKind::Aplicativo, "MOVCAIXA", {
        {"NRO_CAI", "INTEGER"},
        {"ESTACAO", "VARCHAR(10)"},
        {"OPERADOR", "VARCHAR(30)"},
        {"DATA_CAI", "DATE"},
        {"DATA_AB", "DATE"},
        {"DATA_FE", "DATE"},
        {"HORA_AB", "VARCHAR(5)"},
        {"HORA_FE", "VARCHAR(5)"},
        {"TIPO_CAIXA", "VARCHAR(1)"},
        {"VLR_ABE", "NUMERIC(15,2)"},
        {"VLR_ENT", "NUMERIC(15,2)"},
        {"VLR_SAI", "NUMERIC(15,2)"},
        {"VLR_FEC", "NUMERIC(15,2)"},
        {"VEN_VIS", "NUMERIC(15,2)"},
        {"VEN_PRA", "NUMERIC(15,2)"},
        {"VLR_CRE", "NUMERIC(15,2)"},
        {"SOMA_VEN", "NUMERIC(15,2)"},
        {"EST_CRE", "NUMERIC(15,2)"},
        {"EST_VEN", "NUMERIC(15,2)"},
        {"VLR_CHE", "NUMERIC(15,2)"},
        {"VLR_CHE_P", "NUMERIC(15,2)"},
        {"VEN_TIC", "NUMERIC(15,2)"},
        {"VEN_OUT", "NUMERIC(15,2)"},
        {"VLR_CARTAO", "NUMERIC(15,2)"},
        {"VLR_PAG", "NUMERIC(15,2)"},
        {"EST_PAG", "NUMERIC(15,2)"},
        {"BAIXA_CREDITO", "NUMERIC(15,2)"},
        {"VLR_CARTAO_DEB", "NUMERIC(15,2)"},
        {"VLR_TROCO_AMIGO", "NUMERIC(15,2)"},
    }});

    // The values are positional, so the false has to be written out for the number after it to
    // land in its place. An index over two columns also serves a search on the first alone, here
    // NOME_FORM, but not one on NOME_ORDEM alone.
    s.indexes.push_back({DbKind::Aplicativo, "MENU_GRID_RAPIDO_ORDEM_A", "MENU_GRID_RAPIDO_ORDEM", "NOME_FORM, NOME_ORDEM", false, 452});
    s.indexes.push_back({DbKind::Aplicativo, "MENU_GRID_RAPIDO__A", "MENU_GRID_RAPIDO", "NOME_DA_OPCAO"});
    // CHAVE is left out: the index leads to all marks of one workstation and option together.
    s.indexes.push_back({DbKind::Aplicativo, "BUSCA_SELECAO_A", "BUSCA_SELECAO", "TERMINAL, NOME_OPCAO"});
    s.indexes.push_back({DbKind::Aplicativo, "CLIENTESTMP_1", "CLIENTESTMP", "CODIGO", false, 501});
    s.indexes.push_back({DbKind::Aplicativo, "MENU_GRID_RAPIDO_FILTROS_A", "MENU_GRID_RAPIDO_FILTROS", "NOME_FORM, NOME_FILTRO"});
    // With the product first and the date second, the price changes of one product can be found by
    // period.
    s.indexes.push_back({DbKind::Aplicativo, "LOGPRECOS_IDX1", "LOGPRECOS", "COD_MER, DATA_ALT"});
    s.indexes.push_back({DbKind::Aplicativo, "MOVCAIXA_IDX1", "MOVCAIXA", "NRO_CAI"});
    s.indexes.push_back({DbKind::Aplicativo, "MOVCAIXA_IDX2", "MOVCAIXA", "TIPO_CAIXA"});
    s.indexes.push_back({DbKind::Aplicativo, "MOVCAIXA_IDX3", "MOVCAIXA", "DATA_CAI"});
    s.indexes.push_back({DbKind::Aplicativo, "HISTORICOCAIXA_IDX1", "HISTORICOCAIXA", "NRO_CAI"});
    s.indexes.push_back({DbKind::Aplicativo, "HISTORICOCAIXA_IDX2", "HISTORICOCAIXA", "TIP_LAN"});
    s.indexes.push_back({DbKind::Aplicativo, "HISTORICOCAIXA_IDX3", "HISTORICOCAIXA", "COD_PLA"});
    // Must allow repeated values, because a product can have a row for each of its two CSTs.
    s.indexes.push_back({DbKind::Aplicativo, "MERCADORIA_X_CBENEF_1", "MERCADORIA_X_CBENEF", "COD_MER", false, 504});

    // A Firebird generator works outside transactions: a number drawn by work that is later undone
    // is not given back, so gaps in these sequences are normal.
    s.generators.push_back({DbKind::Aplicativo, "GERA_CODIGO_CUPOM_NF"});
    s.generators.push_back({DbKind::Aplicativo, "GERA_CODIGO_ITEM_HISTORICO"});
    s.generators.push_back({DbKind::Aplicativo, "GERA_CODIGO_PLANILHA"});
    s.generators.push_back({DbKind::Aplicativo, "GERA_CODIGO_PLANO"});
    s.generators.push_back({DbKind::Aplicativo, "GERA_NRO_CAIXA"});
}

} // namespace vk::schema
