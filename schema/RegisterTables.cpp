// Tables of the product and register forms: tax codes, departments, suppliers,
// salespeople, natures of operation, payment forms and the other small registers.
#include "StructureParts.h"

namespace vk::schema {

// Appends the register part of the structure to s, which structure() passes from one subsystem to
// the next. A number after a column is the step that adds it, and a number after the column list
// is the step that adds the table; where none is given, kBase (0) applies. Keep a column's step at
// or above its table's step: a column numbered 461 in a table of step 462 would belong to a
// structure that lacks the table. Nothing is checked for duplicates here, so a table name must not
// be appended twice.
void addRegisterTables(Structure& s)
{
    // Neither the columns nor the table carry a step, so the whole table belongs to the base
    // structure. The columns are listed as name and DDL type, in that order, because the entries
    // are filled by position.
    s.tables.push_back({DbKind::Aplicativo, "ALIQUOTAS", {
        {"COD_PROG", "VARCHAR(2)"},
        {"NOM_ALI", "VARCHAR(30)"},
        {"ALIQUOTA", "NUMERIC(15,2)"},
        {"ALIQUOTA_FE", "NUMERIC(15,2)"},
        {"CFOP_NFCE", "VARCHAR(5)"},
        {"ISS_NFCE", "VARCHAR(1)"},
    }});

    // The two rates use four decimals so that a value such as 1.9925 is kept as it is; a
    // NUMERIC(15,2) column could not hold it.
    s.tables.push_back({DbKind::Aplicativo, "CARTAO_CREDITO", {
        {"COD_CAR", "INTEGER"},
        {"NOM_CAR", "VARCHAR(40)"},
        {"DIAS_VENC", "INTEGER"},
        {"TAXA_JUR", "NUMERIC(18,4)"},
        {"TAXA_ADM", "NUMERIC(18,4)"},
        {"CLI_CAR", "INTEGER"},
        {"TIPO_CAR", "VARCHAR(1)"},
    }});

    // CAT_FOR is also a column of FORNECEDORES, with the same INTEGER type. Change both together,
    // or values of one stop fitting the other.
    s.tables.push_back({DbKind::Aplicativo, "CATFORNECEDOR", {
        {"NOM_CAT", "VARCHAR(40)"},
        {"CAT_FOR", "INTEGER"},
    }});

    // Types guessed from the names and from the same columns elsewhere: ANO_CEST, COD_CEST,
    // COD_NCM_IN, COD_NCM_FIM, COD_NCM, NOM_CEST, COD_SEG, NOM_SEG.
    s.tables.push_back({DbKind::Aplicativo, "CEST", {
        {"ANO_CEST", "VARCHAR(60)"},
        {"COD_CEST", "VARCHAR(9)"},
        {"COD_NCM_IN", "INTEGER"},
        {"COD_NCM_FIM", "INTEGER"},
        {"COD_NCM", "INTEGER"},
        {"NOM_CEST", "VARCHAR(60)"},
        {"COD_SEG", "INTEGER"},
        {"NOM_SEG", "VARCHAR(60)"},
    }});

    // SELECAO stands among base columns although step 555 adds it: the step number, not the place
    // in the list, tells when a column appears. A structure at 554 has five columns here, one at
    // 555 has six.
    s.tables.push_back({DbKind::Aplicativo, "DEPARTAMENTOS", {
        {"COD_DEP", "INTEGER"},
        {"NOM_SETOR", "VARCHAR(30)"},
        {"SELECAO", "VARCHAR(1)", 555},
        {"NOM_DEP", "VARCHAR(40)"},
        {"COM_DEP", "NUMERIC(15,2)"},
        {"TIPO_ITEM", "VARCHAR(40)"},
    }});

    // Types guessed from the names and from the same columns elsewhere: MEMO1.
    s.tables.push_back({DbKind::Aplicativo, "ETIQUETAMRG", {
        {"LINHA1", "VARCHAR(70)", 198},
        {"LINHA2", "VARCHAR(70)", 198},
        {"LINHA3", "VARCHAR(70)", 198},
        {"LINHA4", "VARCHAR(70)", 198},
        {"LINHA5", "VARCHAR(70)", 198},
        {"LINHA6", "VARCHAR(70)", 198},
        {"CT_LIN", "INTEGER", 392},
        {"MEMO1", "BLOB SUB_TYPE 0 SEGMENT SIZE 80", 445},
        {"ESTACAO_OS", "VARCHAR(60)", 598},
    }, 198});

    // The table grows in three steps: five columns at 198, the sale price at 234 and the two lot
    // columns at 347. These lie below kVersaoBase (451), so the oldest structure the steps start
    // from already has the full table.
    s.tables.push_back({DbKind::Aplicativo, "ETIQUETAREAD", {
        {"CODIGO", "INTEGER", 198},
        {"BARRAS", "VARCHAR(30)", 198},
        {"NOME", "VARCHAR(70)", 198},
        {"QUANTIDADE", "NUMERIC(15,3)", 198},
        {"ESTOQUE", "NUMERIC(15,3)", 198},
        {"VLR_VEN", "NUMERIC(15,3)", 234},
        {"NRO_LOTE", "VARCHAR(20)", 347},
        {"VAL_LOTE", "DATE", 347},
    }, 198});

    // The type text goes into the DDL as written, so a DEFAULT clause can travel with it. Such a
    // default fills the column when an insert leaves it out; an explicit null stays null. Fourteen
    // columns come with the table at step 462 and the last six flags at 551, so a structure at 500
    // has fourteen and a current one has twenty.
    s.tables.push_back({DbKind::Aplicativo, "FORMAPAGAMENTO", {
        {"FOR_COD", "INTEGER DEFAULT 0", 462},
        {"FOR_NOM", "VARCHAR(40)", 462},
        {"FOR_PARCELA", "VARCHAR(1)", 462},
        {"FOR_TIP_CONTA", "VARCHAR(1)", 462},
        {"FOR_CF_VINC", "VARCHAR(1)", 462},
        {"FOR_FAZ_COPIA_CF", "VARCHAR(1)", 462},
        {"FOR_DECL_DIV_CF", "BLOB SUB_TYPE 0 SEGMENT SIZE 80", 462},
        {"FOR_DECL_DIV_VINC", "BLOB SUB_TYPE 0 SEGMENT SIZE 80", 462},
        {"FOR_NOM_ECF", "VARCHAR(40)", 462},
        {"FOR_LINK_VORLEN", "VARCHAR(40)", 462},
        {"FOR_TEC_DIR", "INTEGER DEFAULT 0", 462},
        {"FOR_PRAZO_VENC", "INTEGER DEFAULT 0", 462},
        {"FOR_TEM_TEF", "VARCHAR(1)", 462},
        {"FOR_COD_PDV", "INTEGER DEFAULT 1", 462},
        {"FOR_ATIVA", "VARCHAR(1)", 551},
        {"FOR_L_REC", "VARCHAR(1)", 551},
        {"FOR_L_PAG", "VARCHAR(1)", 551},
        {"FOR_L_CRED", "VARCHAR(1)", 551},
        {"FOR_L_EXTR", "VARCHAR(1)", 551},
        {"FOR_L_VDS", "VARCHAR(1)", 551},
    }, 462});

    // CIDADE is an INTEGER here and the city's name is in NOM_CIDADE, while in VENDEDORES the
    // column called CIDADE holds text. The widths of CNPJ (18) and CPF_FOR (14) leave room for the
    // punctuated forms: 14 digits with 4 separators and 11 digits with 3.
    s.tables.push_back({DbKind::Aplicativo, "FORNECEDORES", {
        {"CODIGO", "INTEGER"},
        {"SELECAO", "VARCHAR(1)", 554},
        {"NOME", "VARCHAR(50)"},
        {"CNPJ", "VARCHAR(18)"},
        {"FAN_FOR", "VARCHAR(40)"},
        {"ENDERECO", "VARCHAR(40)"},
        {"BAIRRO", "VARCHAR(30)"},
        {"NOM_CIDADE", "VARCHAR(30)"},
        {"UF_CIDADE", "VARCHAR(2)"},
        {"CEP", "VARCHAR(10)"},
        {"IE", "VARCHAR(15)"},
        {"CPF_FOR", "VARCHAR(14)"},
        {"FONE1", "VARCHAR(20)"},
        {"FONE2", "VARCHAR(20)"},
        {"FAX", "VARCHAR(20)"},
        {"FAX2_FOR", "VARCHAR(20)"},
        {"CONTATO", "VARCHAR(40)"},
        {"CONTATO2", "VARCHAR(40)"},
        {"CEL_FOR", "VARCHAR(20)"},
        {"EMAIEL", "VARCHAR(60)"},
        {"SITE_FOR", "VARCHAR(60)"},
        {"REPRESENTANTE", "VARCHAR(40)"},
        {"FONEREP1", "VARCHAR(20)"},
        {"FONEREP2", "VARCHAR(20)"},
        {"COD_N1", "INTEGER"},
        {"COD_N2", "INTEGER"},
        {"COD_N3", "INTEGER"},
        {"COD_CTB", "VARCHAR(50)"},
        {"ATIVO", "VARCHAR(1)"},
        {"TIPO", "VARCHAR(1)"},
        {"CAT_FOR", "INTEGER"},
        {"CIDADE", "INTEGER"},
        {"OBS_FOR", "BLOB SUB_TYPE TEXT SEGMENT SIZE 80"},
        {"EMAIL_REP", "VARCHAR(60)"},
    }});

    // HIS_NOTA sits between OBS3 and OBS4, so the numbered lines are not neighbours in the table.
    // Code that walks OBS1 to OBS11 must go by name and not by column position.
    s.tables.push_back({DbKind::Aplicativo, "HISTORICOS", {
        {"COD_HIS", "INTEGER"},
        {"OBS1", "VARCHAR(50)"},
        {"OBS2", "VARCHAR(50)"},
        {"OBS3", "VARCHAR(50)"},
        {"HIS_NOTA", "BLOB SUB_TYPE TEXT SEGMENT SIZE 80"},
        {"OBS4", "VARCHAR(50)"},
        {"OBS5", "VARCHAR(50)"},
        {"OBS6", "VARCHAR(50)"},
        {"OBS7", "VARCHAR(50)"},
        {"OBS8", "VARCHAR(50)"},
        {"OBS9", "VARCHAR(50)"},
        {"OBS10", "VARCHAR(50)"},
        {"OBS11", "VARCHAR(50)"},
    }});

    // Four decimals keep an index value such as 0.5432 exact, as with the rates of CARTAO_CREDITO.
    s.tables.push_back({DbKind::Aplicativo, "INDICES", {
        {"COD_IND", "INTEGER"},
        {"VLR_IND", "NUMERIC(18,4)"},
        {"NOME_IND", "VARCHAR(40)"},
    }});

    // The table and its columns arrive together at step 506, and the two indexes on it further
    // down repeat that number. Quantities have three decimals and the price two, so 1.255 fits
    // QTD_PROM but not VLR_PROM.
    s.tables.push_back({DbKind::Aplicativo, "MERCADORIA_GRUPO_PROMOCAO", {
        {"COD_PROM", "INTEGER", 506},
        {"NOM_PROM", "VARCHAR(40)", 506},
        {"VLR_PROM", "NUMERIC(15,2)", 506},
        {"QTD_PROM", "NUMERIC(18,3)", 506},
        {"TIPO_PROM", "VARCHAR(1)", 506},
        {"COD_MER", "INTEGER", 506},
        {"PROM_ATIVA", "VARCHAR(1)", 506},
    }, 506});

    // COD_ID follows one step after the table: at 568 there are four columns, from 569 on five.
    // Work that runs between these two steps cannot use COD_ID yet.
    s.tables.push_back({DbKind::Aplicativo, "MER_BAND_CRT", {
        {"COD_BAND", "INTEGER", 568},
        {"CNPJ_BAND", "VARCHAR(20)", 568},
        {"DESC_BAND", "VARCHAR(30)", 568},
        {"DESC_COMBO", "VARCHAR(35)", 568},
        {"COD_ID", "INTEGER", 569},
    }, 568});

    // Types guessed from the names and from the same columns elsewhere: HABIL.
    s.tables.push_back({DbKind::Aplicativo, "MER_TRIBUTACAO", {
        {"COD_TRI", "INTEGER"},
        {"PRO_ICM", "VARCHAR(2)"},
        {"ALI_ICM", "NUMERIC(18,2)"},
        {"NRO_CAI", "INTEGER"},
        {"NOM_TRI", "VARCHAR(30)"},
        {"HABIL", "VARCHAR(60)"},
        {"SUB_INV", "NUMERIC(18,2)"},
    }});

    // Seven columns are base, MOD_CALC_PC makes eight from step 471 and PC_ISENTO nine from 560.
    // The two later ones stand before base columns, so a table extended by the steps may order its
    // columns differently from one built whole; read them by name.
    s.tables.push_back({DbKind::Aplicativo, "NATUREZA", {
        {"COD_NAT", "INTEGER"},
        {"NOM_NAT", "VARCHAR(50)"},
        {"NAT_ATIVA", "VARCHAR(1)"},
        {"CFOP", "VARCHAR(12)"},
        {"TIPO_PC", "VARCHAR(100)"},
        {"MOD_CALC_PC", "VARCHAR(40)", 471},
        {"PC_ISENTO", "VARCHAR(1)", 560},
        {"COD_TIPO_PC", "INTEGER"},
        {"ATUALIZAR_COMPRA", "VARCHAR(1)"},
    }});

    // Types guessed from the names and from the same columns elsewhere: COD_NAT_REC, NOM_NAT_REC,
    // CST_NAT_REC.
    s.tables.push_back({DbKind::Aplicativo, "NATUREZA_RECEITA", {
        {"COD_NAT_REC", "INTEGER"},
        {"NOM_NAT_REC", "VARCHAR(60)"},
        {"CST_NAT_REC", "VARCHAR(60)"},
    }});

    // Types guessed from the names and from the same columns elsewhere: COD_GEN, COD_NCM, NCM_AT,
    // NOM_NCM.
    s.tables.push_back({DbKind::Aplicativo, "NCM", {
        {"COD_GEN", "INTEGER"},
        {"COD_NCM", "INTEGER"},
        {"NCM_AT", "VARCHAR(60)"},
        {"NOM_NCM", "VARCHAR(60)"},
    }});

    // Types guessed from the names and from the same columns elsewhere: COD_GEN, NOM_GEN.
    s.tables.push_back({DbKind::Aplicativo, "NCM_GEN", {
        {"COD_GEN", "INTEGER"},
        {"NOM_GEN", "VARCHAR(60)"},
    }});

    // COD_COMP and COD_RED each get an index below that is not unique, so one composed product can
    // have many component rows and one component can serve many products. NOM_MER and COD_BAR also
    // exist in MERCADORIAS, where the PRODUTO view reads them, so check both tables before
    // changing a width.
    s.tables.push_back({DbKind::Aplicativo, "PRODUTOCOMPOSTO", {
        {"COD_COMP", "INTEGER"},
        {"COD_RED", "INTEGER"},
        {"QTD_COMP", "NUMERIC(18,3)"},
        {"QTD_FORMULA", "NUMERIC(18,3)"},
        {"VLR_CUSTO", "NUMERIC(15,2)"},
        {"VLR_TOTAL", "NUMERIC(15,2)"},
        {"VLR_VENDA", "NUMERIC(15,2)"},
        {"NOM_MER", "VARCHAR(50)"},
        {"COD_BAR", "VARCHAR(30)"},
    }});

    // The pair has a direction, from COD_PRO_ORI to COD_PRO_SIM: a row 10, 20 does not by itself
    // say that 20 lists 10.
    s.tables.push_back({DbKind::Aplicativo, "SIMILARES", {
        {"COD_PRO_ORI", "INTEGER"},
        {"COD_PRO_SIM", "INTEGER"},
        {"NOM_MER", "VARCHAR(50)"},
    }});

    // The types are those of the current structure. The earlier ones of DESC_TRIB (before step
    // 516) and ICMS_ST (before 574) are recorded in addUpgradeTables(), so a further type change
    // needs an entry there too. The PRODUTO view joins this table on COD_TRIB and reads CST,
    // ICMS_ST, ICMS_V, MVA and CBENEF; renaming one of them breaks the view.
    s.tables.push_back({DbKind::Aplicativo, "TRIBUTOS_ICM", {
        {"COD_TRIB", "INTEGER"},
        {"DESC_TRIB", "VARCHAR(60)"},
        {"CST", "VARCHAR(5)"},
        {"CBENEF", "VARCHAR(10)", 495},
        {"ENQ_IPI", "VARCHAR(5)"},
        {"CST_IPI", "VARCHAR(5)"},
        {"CST_IPI_C", "VARCHAR(5)"},
        {"CST_IPI_NT_V", "VARCHAR(5)"},
        {"CST_IPI_NT_C", "VARCHAR(5)"},
        {"ST_PAUTA", "VARCHAR(1)"},
        {"ROT_IPI_IST", "VARCHAR(1)"},
        {"TIPO_LNK", "VARCHAR(1)", 518},
        {"ISSQN", "VARCHAR(1)"},
        {"BASE_ICMS", "NUMERIC(15,2)"},
        {"ICMS_V", "NUMERIC(15,2)"},
        {"ICMS_V_FE", "NUMERIC(15,2)"},
        {"MVA", "NUMERIC(15,2)"},
        {"ICMS_ST", "NUMERIC(18,4)"},
        {"IPI", "NUMERIC(15,2)"},
        {"ICMS_PAUTA_INC", "NUMERIC(15,2)", 517},
        {"TIPO_IMP", "VARCHAR(4)", 480},
        {"ALIQ_FCP", "NUMERIC(15,2)", 543},
    }});

    // The rate depends on direction, so SP to RJ and RJ to SP are separate rows. ICMS_V has the
    // same type as in TRIBUTOS_ICM, which lets a rate pass between the two without rounding.
    s.tables.push_back({DbKind::Aplicativo, "TRIBUTOS_ICM_UF", {
        {"COD_TRIB", "INTEGER"},
        {"UF_ORIG", "VARCHAR(2)"},
        {"UF_DEST", "VARCHAR(2)"},
        {"ICMS_V", "NUMERIC(15,2)"},
    }});

    // The PRODUTO view turns the first two characters of PC_ECF into a number, so a text starting
    // with "01" gives 1, and letters in that place make the cast fail. It also passes CFOP_ECF on
    // unchanged.
    s.tables.push_back({DbKind::Aplicativo, "TRIBUTOS_PC", {
        {"COD_TRIB", "INTEGER"},
        {"DESC_TRIB", "VARCHAR(40)"},
        {"PC_ECF", "VARCHAR(50)"},
        {"CFOP_ECF", "VARCHAR(10)"},
        {"ALIQ_PIS_V", "NUMERIC(18,4)"},
        {"ALIQ_COFINS_V", "NUMERIC(18,4)"},
        {"PC_COMPRA", "VARCHAR(25)"},
        {"ALIQ_PIS_C", "NUMERIC(18,4)"},
        {"ALIQ_COFINS_C", "NUMERIC(18,4)"},
    }});

    // CIDADE is the city as text and CID_VEN an INTEGER, the reverse of the naming in
    // FORNECEDORES. VEN_ATIVO comes with step 484 and EXP_PALM with 519.
    s.tables.push_back({DbKind::Aplicativo, "VENDEDORES", {
        {"COD_VEN", "INTEGER"},
        {"NOM_VEN", "VARCHAR(50)"},
        {"VEN_ATIVO", "VARCHAR(1)", 484},
        {"COM_VEN", "NUMERIC(15,2)"},
        {"END_VEN", "VARCHAR(50)"},
        {"BAI_VEN", "VARCHAR(40)"},
        {"CIDADE", "VARCHAR(40)"},
        {"UF", "VARCHAR(2)"},
        {"CEP_VEN", "VARCHAR(10)"},
        {"CPF_VEN", "VARCHAR(14)"},
        {"FONE1_VEN", "VARCHAR(16)"},
        {"FONE2_VEN", "VARCHAR(16)"},
        {"CEL_VEN", "VARCHAR(16)"},
        {"EMAIL_VEN", "VARCHAR(60)"},
        {"RG_VEN", "VARCHAR(12)"},
        {"TITULAR", "VARCHAR(30)"},
        {"EXP_PALM", "VARCHAR(1)", 519},
        {"CID_VEN", "INTEGER"},
        {"BANCO", "VARCHAR(30)"},
        {"CONTA", "VARCHAR(20)"},
        {"AGENCIA", "VARCHAR(20)"},
    }});

    // The false is the unique flag. It has to be written out because the step follows it by
    // position; the number equals the table's step, since an index cannot exist before its table.
    s.indexes.push_back({DbKind::Aplicativo, "FORMAPAGAMENTO_A", "FORMAPAGAMENTO", "FOR_COD", false, 462});
    s.indexes.push_back({DbKind::Aplicativo, "FORMAPAGAMENTO_B", "FORMAPAGAMENTO", "FOR_NOM", false, 462});
    // Not unique, so a product may take part in several promotions.
    s.indexes.push_back({DbKind::Aplicativo, "MERCADORIA_GRUPO_PROMOCAO_1", "MERCADORIA_GRUPO_PROMOCAO", "COD_MER", false, 506});
    s.indexes.push_back({DbKind::Aplicativo, "MERCADORIA_GRUPO_PROMOCAO_2", "MERCADORIA_GRUPO_PROMOCAO", "COD_PROM", false, 506});
    // Without flag and step, an index is plain and part of the base structure, like its table.
    s.indexes.push_back({DbKind::Aplicativo, "PRODUTOCOMPOSTO_IDX1", "PRODUTOCOMPOSTO", "COD_COMP"});
    s.indexes.push_back({DbKind::Aplicativo, "PRODUTOCOMPOSTO_IDX2", "PRODUTOCOMPOSTO", "COD_RED"});
    s.indexes.push_back({DbKind::Aplicativo, "DEPARTAMENTOS_A", "DEPARTAMENTOS", "COD_DEP"});
    s.indexes.push_back({DbKind::Aplicativo, "DEPARTAMENTOS_B", "DEPARTAMENTOS", "NOM_DEP"});
    // The one unique index of this function: a second supplier with the same CODIGO is refused by
    // the database.
    s.indexes.push_back({DbKind::Aplicativo, "FORNECEDORES_IDX1", "FORNECEDORES", "CODIGO", true});
    s.indexes.push_back({DbKind::Aplicativo, "FORNECEDORES_IDX2", "FORNECEDORES", "NOME"});
    s.indexes.push_back({DbKind::Aplicativo, "FORNECEDORES_IDX3", "FORNECEDORES", "FAN_FOR"});
    // Not unique, so the database accepts two supplier rows with the same CNPJ, for example two
    // branches entered alike.
    s.indexes.push_back({DbKind::Aplicativo, "FORNECEDORES_IDX4", "FORNECEDORES", "CNPJ"});

    // A generator hands out numbers outside transactions: a number drawn by an insert that is
    // rolled back does not return, so gaps in the codes are normal.
    s.generators.push_back({DbKind::Aplicativo, "GERA_CODIGO_COMPOSTO"});
    s.generators.push_back({DbKind::Aplicativo, "GERA_COD_FORNECEDOR"});
    s.generators.push_back({DbKind::Aplicativo, "GERA_COD_HISTORICOS"});
}

} // namespace vk::schema
