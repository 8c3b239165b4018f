// Tables of payables: payees, open and paid supplier titles.
#include "StructureParts.h"

namespace vk::schema {

// Appends the payables part of the application database to the caller's Structure: three tables,
// then their indexes, then two generators. The entries are only data and run no SQL here. They are
// tied together by name alone, so an index must spell its table and columns exactly as the table
// entry does, and the compiler checks none of it. The open and paid title tables share nearly all
// their columns and must be changed together. A second call on the same Structure would append
// everything again.
void addPayablesTables(Structure& s)
{
    // CNPJ_CPF takes either kind of tax number in one text column: a punctuated CPF needs 14
    // characters (11 digits and 3 marks), a punctuated CNPJ 18 (14 digits and 4 marks).
    s.tables.push_back({DbKind::Aplicativo, "CAD_CONTAS_PAGAR", {
        {"COD_CAD", "INTEGER"},
        {"NOME_CAD", "VARCHAR(50)"},
        {"ORIG_CAD", "VARCHAR(15)"},
        {"END_CAD", "VARCHAR(50)"},
        {"BAI_CAD", "VARCHAR(30)"},
        {"CID_CAD", "VARCHAR(30)"},
        {"UF_CAD", "VARCHAR(2)"},
        {"CEP_CAD", "VARCHAR(10)"},
        {"CNPJ_CPF", "VARCHAR(19)"},
        {"RG_IE", "VARCHAR(15)"},
        {"FONE1_CAD", "VARCHAR(20)"},
        {"FONE2_CAD", "VARCHAR(20)"},
        {"FAX_CAD", "VARCHAR(20)"},
        {"CEL_CAD", "VARCHAR(20)"},
        {"TIPO_CAD", "VARCHAR(1)"},
        {"COD_CAD_FOR", "INTEGER"},
        {"COD_CAD_T", "INTEGER"},
        {"COD_CAD_V", "INTEGER"},
        {"COD_CAD_FUN", "INTEGER"},
        {"COD_N1", "INTEGER"},
        {"COD_N2", "INTEGER"},
        {"COD_N3", "INTEGER"},
        {"COD_CTB", "VARCHAR(50)"},
        {"VLR_LAN", "NUMERIC(18,2)"},
        {"LANC_VLR", "VARCHAR(1)"},
        {"DIA_LAN", "INTEGER"},
        {"ATIVO", "VARCHAR(1)"},
    }});

    // The daily rate TAX_JDIA keeps four decimals while the amounts keep two: a rate of 0.0333
    // stays whole here, but would become 0.03 in a column typed like VLR_JDIA.
    s.tables.push_back({DbKind::Aplicativo, "CONTASAPAGAR", {
        {"VLR_SALDO", "NUMERIC(18,2)"},
        {"COD_IND", "INTEGER"},
        {"COD_FOR", "INTEGER"},
        {"NRO_TIT", "VARCHAR(20)"},
        {"NRO_PAR", "INTEGER"},
        {"TOT_PAR", "INTEGER"},
        {"NRO_NOTA", "INTEGER"},
        {"DATA_EMI", "DATE"},
        {"DATA_VEN", "DATE"},
        {"VLR_PAR", "NUMERIC(18,2)"},
        {"VLR_TIT", "NUMERIC(18,2)"},
        {"OBS_TIT", "VARCHAR(50)"},
        {"BOL_REC", "VARCHAR(1)"},
        {"VLR_POR_IND", "VARCHAR(1)"},
        {"SELECBOL", "VARCHAR(1)"},
        {"TIP_TIT", "VARCHAR(2)"},
        {"NOM_FOR", "VARCHAR(50)"},
        {"PLANO_CONTA", "VARCHAR(50)"},
        {"TAX_JDIA", "NUMERIC(18,4)"},
        {"VLR_JDIA", "NUMERIC(18,2)"},
        {"VLR_JUROS", "NUMERIC(18,2)"},
        {"COD_EMP", "INTEGER"},
        {"TIPO_LIG_QEL", "VARCHAR(10)"},
        {"COD_LIG_QEL", "INTEGER"},
        {"COMP_MES", "INTEGER"},
        {"COMP_ANO", "INTEGER"},
        {"COD_BARRAS", "INTEGER"},
    }});

    // Repeats each CONTASAPAGAR column except SELECBOL, with the same types, and adds seven from
    // DATA_PAG on. The order differs (VLR_SALDO comes first there, COD_FOR here), so rows must be
    // copied by column name, not by position.
    s.tables.push_back({DbKind::Aplicativo, "CONTASPAGAS", {
        {"COD_FOR", "INTEGER"},
        {"COD_IND", "INTEGER"},
        {"NRO_TIT", "VARCHAR(20)"},
        {"NRO_PAR", "INTEGER"},
        {"NRO_NOTA", "INTEGER"},
        {"DATA_EMI", "DATE"},
        {"DATA_VEN", "DATE"},
        {"VLR_PAR", "NUMERIC(18,2)"},
        {"VLR_SALDO", "NUMERIC(18,2)"},
        {"OBS_TIT", "VARCHAR(50)"},
        {"BOL_REC", "VARCHAR(1)"},
        {"TIP_TIT", "VARCHAR(2)"},
        {"NOM_FOR", "VARCHAR(50)"},
        {"VLR_TIT", "NUMERIC(18,2)"},
        {"TOT_PAR", "INTEGER"},
        {"TAX_JDIA", "NUMERIC(18,4)"},
        {"VLR_JDIA", "NUMERIC(18,2)"},
        {"VLR_JUROS", "NUMERIC(18,2)"},
        {"COD_BARRAS", "INTEGER"},
        {"COD_EMP", "INTEGER"},
        {"VLR_POR_IND", "VARCHAR(1)"},
        {"PLANO_CONTA", "VARCHAR(50)"},
        {"COD_LIG_QEL", "INTEGER"},
        {"TIPO_LIG_QEL", "VARCHAR(10)"},
        {"COMP_MES", "INTEGER"},
        {"COMP_ANO", "INTEGER"},
        {"DATA_PAG", "DATE"},
        {"VLR_PAG", "NUMERIC(18,2)"},
        {"OBS_PAG", "VARCHAR(50)"},
        {"VLR_DESC", "NUMERIC(18,2)"},
        {"VLR_JURO_CALC", "NUMERIC(18,2)"},
        {"COD_CON_BAN", "INTEGER"},
        {"VLR_CRE_UTIL", "NUMERIC(18,2)"},
    }});

    s.indexes.push_back({DbKind::Aplicativo, "CAD_CONTAS_PAGAR_IDX1", "CAD_CONTAS_PAGAR", "COD_CAD"});
    s.indexes.push_back({DbKind::Aplicativo, "CAD_CONTAS_PAGAR_IDX2", "CAD_CONTAS_PAGAR", "NOME_CAD"});
    s.indexes.push_back({DbKind::Aplicativo, "CAD_CONTAS_PAGAR_IDX3", "CAD_CONTAS_PAGAR", "CNPJ_CPF"});
    s.indexes.push_back({DbKind::Aplicativo, "CONTASAPAGAR_IDX1", "CONTASAPAGAR", "COD_FOR"});
    s.indexes.push_back({DbKind::Aplicativo, "CONTASAPAGAR_IDX2", "CONTASAPAGAR", "COD_FOR, NRO_TIT"});
    // Narrows a search down to one instalment. A composite index serves a search only from its
    // leading column on, so NRO_TIT without COD_FOR gains nothing from it.
    s.indexes.push_back({DbKind::Aplicativo, "CONTASAPAGAR_IDX3", "CONTASAPAGAR", "COD_FOR, NRO_TIT, NRO_PAR"});
    s.indexes.push_back({DbKind::Aplicativo, "CONTASAPAGAR_IDX4", "CONTASAPAGAR", "NOM_FOR"});
    // With the supplier fixed, the dates lie in order, which suits a search over a period of
    // issue.
    s.indexes.push_back({DbKind::Aplicativo, "CONTASAPAGAR_IDX5", "CONTASAPAGAR", "COD_FOR, DATA_EMI"});
    s.indexes.push_back({DbKind::Aplicativo, "CONTASAPAGAR_IDX6", "CONTASAPAGAR", "NOM_FOR, NRO_TIT, NRO_PAR"});
    s.indexes.push_back({DbKind::Aplicativo, "CONTASPAGAS_IDX1", "CONTASPAGAS", "COD_FOR, NRO_TIT"});
    s.indexes.push_back({DbKind::Aplicativo, "CONTASPAGAS_IDX2", "CONTASPAGAS", "COD_FOR, NRO_TIT, NRO_PAR"});

    s.generators.push_back({DbKind::Aplicativo, "GERA_CODIGO_BARRAS_PAGAR"});
    s.generators.push_back({DbKind::Aplicativo, "GERA_CODIGO_CAD_CONTAS_PAGAR"});
}

} // namespace vk::schema
