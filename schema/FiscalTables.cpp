// Tables of the fiscal-document database: documents, events, correction letters, CT-e
// staging, tax-file staging and reference lists.
#include "StructureParts.h"

namespace vk::schema {

// Registers the tables, indexes and sequence of the fiscal database by appending descriptions to
// s; no SQL runs here. structureStatements later turns the entries that match the kind and step
// into DDL, sequences first, then tables, then indexes, so call order here matters only within
// each group. A type string is pasted into CREATE TABLE as written, which is how defaults and the
// identity clause get there. A trailing number on a column or index is the step that added it.
// Tables relate through shared columns such as ID_CTE, ID_CARTA and COD_ITEM, with no foreign keys
// declared. A second call on the same Structure would register everything twice.
void addFiscalTables(Structure& s)
{
    // The default applies only when an insert leaves COD_EST out; an explicit NULL is stored as
    // NULL. EFDPC491495 declares its COD_EST with the same type and default, so a change to one
    // should be weighed against the other.
    s.tables.push_back({DbKind::Danfe, "BLOCO_491_495", {
        {"COD_EST", "VARCHAR(20) DEFAULT '1'"},
    }});

    // SERIE_NOTA is an INTEGER here but VARCHAR(3) in DANFENFE, so a series held there as 001 is 1
    // in this table. Compare the two by number, not by text.
    s.tables.push_back({DbKind::Danfe, "CARTA_CORRECAO", {
        {"COD_RESP", "NUMERIC(15,2)"},
        {"ID_CARTA", "INTEGER"},
        {"NRO_NOTA", "INTEGER"},
        {"SERIE_NOTA", "INTEGER"},
        {"DATA_CARTA", "DATE"},
        {"CHAVE_NFE", "VARCHAR(44)"},
    }});

    // A letter's items share its ID_CARTA, and ORDEM gives their sequence; rows have no order of
    // their own, so a reader has to sort by ORDEM. VALOR_CAMPO stops at 200 characters, while
    // TEXTO_CARTA is a blob without such a limit: the segment size of 80 is a buffer hint, not a
    // maximum length.
    s.tables.push_back({DbKind::Danfe, "CARTA_ITENS", {
        {"ID_CARTA", "INTEGER"},
        {"ORDEM", "INTEGER"},
        {"NOME_CAMPO", "VARCHAR(60)"},
        {"CAMPO_PAI", "VARCHAR(60)"},
        {"VALOR_CAMPO", "VARCHAR(200)"},
        {"TEXTO_CARTA", "BLOB SUB_TYPE TEXT SEGMENT SIZE 80"},
    }});

    // CEP_10 is wide enough for a code with its punctuation, as in 99.999-999, which takes exactly
    // ten characters. Searches must use the same form as the stored text, since the comparison is
    // between strings.
    s.tables.push_back({DbKind::Danfe, "CEP", {
        {"CEP_10", "VARCHAR(10)"},
        {"CEP_6", "VARCHAR(6)"},
        {"UF_CID", "VARCHAR(2)"},
        {"NOM_CID", "VARCHAR(30)"},
    }});

    // The columns of the shipped database are the base; those the fiscal structure chain adds
    // carry its step number (01 to 11) or, for its unnumbered steps, stay base here.
    s.tables.push_back({DbKind::Danfe, "CONFIGNFE", {
        {"COD_REG_TRIB", "INTEGER", 1},
        {"CNPJ_EMI", "VARCHAR(18)"},
        {"NOM_EMI", "VARCHAR(60)"},
        {"FAN_EMI", "VARCHAR(60)"},
        {"END_EMI", "VARCHAR(60)"},
        {"NRO_END_EMI", "VARCHAR(10)"},
        {"BAI_EMI", "VARCHAR(60)"},
        {"MUN_EMI", "VARCHAR(60)"},
        {"UF_EMI", "VARCHAR(2)"},
        {"CEP_EMI", "VARCHAR(10)"},
        {"FONE_EMI", "VARCHAR(20)"},
        {"IE_EMI", "VARCHAR(20)"},
        {"IM_EMI", "VARCHAR(20)"},
        {"PATH_BD_PDF_NFE", "VARCHAR(150)"},
        {"TIPO_EMISSOR", "VARCHAR(10)", 3},
        {"NRO_COPIAS2", "INTEGER", 1},
        {"PATH_COMUNICACAO", "VARCHAR(80)"},
        {"PATH_COMUNICACAO_NFC_E", "VARCHAR(80)"},
        {"PATH_COMUNICACAO_NFS_E", "VARCHAR(80)"},
        {"PATH_BD_EMISSOR_NFE", "VARCHAR(150)"},
        {"NRO_COPIAS1", "INTEGER", 1},
        {"COD_UF_EMI", "INTEGER"},
        {"CPF_EMI", "VARCHAR(14)"},
        {"TIPO_EMI", "VARCHAR(1)"},
        {"COMPL_EMI", "VARCHAR(60)"},
        {"COD_MUN_EMI", "INTEGER"},
        {"COD_PAIS_EMI", "INTEGER"},
        {"CONTINGENCIA", "INTEGER"},
        {"PAIS_EMI", "VARCHAR(30)"},
        {"IE_SUBST_EMI", "VARCHAR(20)"},
        {"VERSAO_APL_NFE", "VARCHAR(20)"},
        {"ENVIA_EMAIL", "VARCHAR(1)"},
        {"TIPO_IMP_DANF", "VARCHAR(1)"},
        {"CNAE_EMI", "VARCHAR(7)"},
        {"NRO_RNTRC", "INTEGER", 5},
        {"PATH_COMUNICACAO_CTE", "VARCHAR(80)", 6},
        {"EMAIL_CTB", "VARCHAR(150)"},
        {"PATH_PRINT_1", "VARCHAR(50)"},
        {"PATH_PRINT_2", "VARCHAR(50)"},
        {"PATH_PRINT_3", "VARCHAR(50)"},
        {"LIST_PRINT", "BLOB SUB_TYPE TEXT SEGMENT SIZE 80"},
        {"FUSO_HORARIO", "INTEGER DEFAULT 0", 7},
        {"CST_VENDA", "VARCHAR(3)"},
        {"CST_COMPRA", "VARCHAR(3)"},
        {"TIPO_PC_COMPRA", "VARCHAR(15)"},
        {"TIPO_PC_VENDA", "VARCHAR(15)"},
        {"ALIQUOTA_PIS", "NUMERIC(18,2)"},
        {"ALIQUOTA_COFINS", "NUMERIC(18,2)"},
        {"TEXTO_CARTA", "BLOB SUB_TYPE TEXT SEGMENT SIZE 80"},
    }});

    // One row per ID_CTE is expected, but the table itself does not enforce it. DHEMI is text of
    // 19 characters, which is just yyyy-mm-ddThh:mm:ss (10 + 1 + 8); a value with an offset such
    // as -03:00 needs 25 and would not fit. CNPJ_CTE has room for the 14 digits only, so
    // punctuation has to be removed before storing.
    s.tables.push_back({DbKind::Danfe, "CTE", {
        {"ID_CTE", "INTEGER"},
        {"NCT", "INTEGER"},
        {"SERIE", "INTEGER"},
        {"CNPJ_CTE", "VARCHAR(14)"},
        {"DATACTE", "DATE"},
        {"STATUSCTE", "INTEGER"},
        {"CHAVECTE", "VARCHAR(44)"},
        {"EMAIL_1", "VARCHAR(100)"},
        {"EMAIL_2", "VARCHAR(100)"},
        {"EMAIL_3", "VARCHAR(100)"},
        {"CUF", "VARCHAR(2)"},
        {"CFOP", "VARCHAR(4)"},
        {"NATOP", "VARCHAR(60)"},
        {"FORPAG", "VARCHAR(1)"},
        {"MOD", "VARCHAR(2)"},
        {"DHEMI", "VARCHAR(19)"},
        {"TPIMP", "VARCHAR(1)"},
        {"VERPROC", "VARCHAR(20)"},
        {"CMUNENV", "INTEGER"},
        {"XMUNENV", "VARCHAR(60)"},
        {"UFENV", "VARCHAR(2)"},
        {"CMUNINI", "INTEGER"},
        {"XMUNINI", "VARCHAR(60)"},
        {"UFINI", "VARCHAR(2)"},
        {"CMUNFIM", "INTEGER"},
        {"XMUNFIM", "VARCHAR(60)"},
        {"UFFIM", "VARCHAR(2)"},
        {"TPCTE", "VARCHAR(1)"},
        {"REFCTE", "VARCHAR(44)"},
        {"MODAL", "INTEGER"},
        {"TPSERV", "INTEGER"},
        {"RETIRA", "VARCHAR(1)"},
        {"XDETRETIRA", "VARCHAR(160)"},
        {"TOMA", "INTEGER"},
    }});

    // ROTULO_CAB tells apart the rows that share one ID_CTE, so a lookup needs both columns. The
    // label has the same VARCHAR(10) type in CTE_ITENS and CTE_VALORES; widen it in all three
    // together. CNPJ and CPF hold 14 and 11 characters, enough for bare digits but not for the
    // punctuated forms of 18 and 14.
    s.tables.push_back({DbKind::Danfe, "CTE_CAB", {
        {"ID_CTE", "INTEGER"},
        {"ROTULO_CAB", "VARCHAR(10)"},
        {"CEP", "VARCHAR(10)"},
        {"CNPJ", "VARCHAR(14)"},
        {"IE", "VARCHAR(14)"},
        {"CPF", "VARCHAR(11)"},
        {"TIPO", "VARCHAR(1)"},
        {"CRT", "VARCHAR(1)"},
        {"EMAIL", "VARCHAR(150)"},
        {"XNOME", "VARCHAR(60)"},
        {"XFANT", "VARCHAR(60)"},
        {"XCPL", "VARCHAR(60)"},
        {"XBAIRRO", "VARCHAR(60)"},
        {"XMUN", "VARCHAR(60)"},
        {"XPAIS", "VARCHAR(60)"},
        {"XENDER", "VARCHAR(60)"},
        {"FONE", "VARCHAR(20)"},
        {"NRO", "VARCHAR(20)"},
        {"XLGR", "VARCHAR(250)"},
        {"CMUN", "VARCHAR(7)"},
        {"CNAE", "VARCHAR(7)"},
        {"UF", "VARCHAR(2)"},
        {"CPAIS", "VARCHAR(5)"},
        {"ISUF", "VARCHAR(9)"},
        {"IM", "VARCHAR(15)"},
    }});

    // XOBS and XOBSFISCO are text blobs because their length is open, whereas the short
    // descriptions beside them are bounded. A blob cannot be a key of an ordinary index, so rows
    // are found through ID_CTE.
    s.tables.push_back({DbKind::Danfe, "CTE_COMPLEMENTO", {
        {"ID_CTE", "INTEGER"},
        {"XCARACAD", "VARCHAR(15)"},
        {"XCARACSER", "VARCHAR(30)"},
        {"XEMI", "VARCHAR(20)"},
        {"ORIGCALC", "VARCHAR(40)"},
        {"DESTCALC", "VARCHAR(40)"},
        {"XOBS", "BLOB SUB_TYPE TEXT SEGMENT SIZE 80"},
        {"PRODPRED", "VARCHAR(60)"},
        {"XOUTCAT", "VARCHAR(30)"},
        {"DPREV", "DATE"},
        {"XOBSFISCO", "BLOB SUB_TYPE TEXT SEGMENT SIZE 80"},
    }});

    // Rows of different sorts share this one wide shape, with ROTULO_CAB as their label. No column
    // has a default, so whatever an insert leaves out is NULL and not 0: SUM skips it, but an
    // expression such as NPESO + TARA becomes NULL as soon as one side is missing.
    s.tables.push_back({DbKind::Danfe, "CTE_ITENS", {
        {"ID_CTE", "INTEGER"},
        {"NRO_ITEM", "INTEGER"},
        {"CUNID", "INTEGER"},
        {"MOD", "INTEGER"},
        {"RESPSEG", "INTEGER"},
        {"CINT", "INTEGER"},
        {"TPROD", "INTEGER"},
        {"TPCAR", "INTEGER"},
        {"TPVEIC", "INTEGER"},
        {"ROTULO_CAB", "VARCHAR(10)"},
        {"TPMED", "VARCHAR(20)"},
        {"NDOC", "VARCHAR(20)"},
        {"NAPOL", "VARCHAR(20)"},
        {"QV_CARGA", "NUMERIC(18,4)"},
        {"NPESO", "NUMERIC(18,4)"},
        {"TARA", "NUMERIC(18,4)"},
        {"CAPKG", "NUMERIC(18,4)"},
        {"CAPM3", "NUMERIC(18,4)"},
        {"SERIE", "VARCHAR(3)"},
        {"DEMI", "DATE"},
        {"NCFOP", "VARCHAR(4)"},
        {"CHAVE", "VARCHAR(44)"},
        {"XSEG", "VARCHAR(30)"},
        {"RENAVAM", "VARCHAR(15)"},
        {"PLACA", "VARCHAR(7)"},
        {"TPPROP", "VARCHAR(1)"},
        {"UF", "VARCHAR(2)"},
    }});

    // One row holds one named value: CAMPO_VLR names it, and the integer, decimal and text columns
    // offer a place for each type. A further value therefore needs another row, not another
    // column. VLR_FLT is an exact decimal with four places despite its name, so 0.12345 cannot be
    // kept in full.
    s.tables.push_back({DbKind::Danfe, "CTE_VALORES", {
        {"ID_CTE", "INTEGER"},
        {"VLR_INT", "INTEGER"},
        {"ROTULO_CAB", "VARCHAR(10)"},
        {"CAMPO_VLR", "VARCHAR(20)"},
        {"VLR_FLT", "NUMERIC(18,4)"},
        {"VLR_STR", "VARCHAR(40)"},
    }});

    // There is no ID_CTE here, so a row is matched to CTE by number, series and CNPJ_CTE, or by
    // the access key. CHAVE_CTE allows 60 characters against 44 for CHAVECTE in CTE; a value
    // copied from here must fit the shorter column. HORA_ENVIO is text with room for exactly
    // hh:mm:ss.
    s.tables.push_back({DbKind::Danfe, "DANFECTE", {
        {"STATUS_CTE", "INTEGER"},
        {"DATA_ENVIO", "DATE"},
        {"NRO_CTE", "INTEGER"},
        {"SERIE_CTE", "INTEGER"},
        {"CHAVE_CTE", "VARCHAR(60)"},
        {"DES_STATUS_CTE", "VARCHAR(50)"},
        {"MODELO_CTE", "INTEGER"},
        {"TIMER_ENVIO", "INTEGER"},
        {"NRO_ALEAT_ENVIO", "INTEGER"},
        {"RESULTADO", "INTEGER"},
        {"COD_FILIAL", "INTEGER"},
        {"EMAIL_ENVIO", "VARCHAR(60)"},
        {"EMAIL_TRANSP", "VARCHAR(60)"},
        {"CNPJ_CTE", "VARCHAR(14)"},
        {"MENSAGEM", "VARCHAR(30)"},
        {"RECIBO", "VARCHAR(30)"},
        {"NROLOTE", "VARCHAR(30)"},
        {"NPROTOCOLO", "VARCHAR(30)"},
        {"HORA_ENVIO", "VARCHAR(8)"},
        {"MENSAGEM_2", "VARCHAR(400)"},
        {"MENSAGEM_3", "VARCHAR(400)"},
        {"MENSAGEM_4", "VARCHAR(400)"},
        {"LIST_EMAIL", "BLOB SUB_TYPE TEXT SEGMENT SIZE 80"},
    }});

    // The listed order is not the created order, because structureStatements sorts columns by
    // step. At step 11 the unnumbered columns come first, then EMAIL_TRANSP (2), COD_FILIAL (4),
    // MEMO_RESP (8), VAR_TESTE (9), MODELO_NF (10) and NPROTOCOLONFSE (11). Built up to step 3,
    // the table has EMAIL_TRANSP but neither COD_FILIAL nor MODELO_NF. Inserts should therefore
    // name their columns instead of relying on position. A new column needs the number of the step
    // that adds it, or databases built for earlier steps would have it too.
    s.tables.push_back({DbKind::Danfe, "DANFENFE", {
        {"NRO_NOTA", "INTEGER"},
        {"SERIE_NOTA", "VARCHAR(3)"},
        {"COD_FILIAL", "INTEGER", 4},
        {"RESULTADO", "INTEGER"},
        {"STATUS_NFE", "INTEGER"},
        {"MODELO_NF", "INTEGER", 10},
        {"CHAVE_NFE", "VARCHAR(60)"},
        {"DES_STATUS_NFE", "VARCHAR(30)"},
        {"NRO_ALEAT_ENVIO", "INTEGER"},
        {"DATA_ENVIO", "DATE"},
        {"TIMER_ENVIO", "INTEGER"},
        {"EMAIL_ENVIO", "VARCHAR(60)"},
        {"MENSAGEM", "VARCHAR(30)"},
        {"RECIBO", "VARCHAR(30)"},
        {"NROLOTE", "VARCHAR(30)"},
        {"NPROTOCOLO", "VARCHAR(30)"},
        {"MENSAGEM_2", "VARCHAR(400)"},
        {"MENSAGEM_3", "VARCHAR(400)"},
        {"MENSAGEM_4", "VARCHAR(400)"},
        {"EMAIL_TRANSP", "VARCHAR(60)", 2},
        {"MEMO_RESP", "BLOB SUB_TYPE TEXT SEGMENT SIZE 80", 8},
        {"VAR_TESTE", "VARCHAR(1)", 9},
        {"NPROTOCOLONFSE", "VARCHAR(80)", 11},
    }});

    // SEQ is filled by the database when an insert omits it. BY DEFAULT also accepts a value
    // supplied by the insert, and doing so would break the stored order that readers depend on.
    // N_REG starts at 0 when omitted, so it can be incremented without a NULL check.
    s.tables.push_back({DbKind::Danfe, "EFDCONSOLIDA", {
        {"CHAVE", "VARCHAR(10)"},
        {"LINE", "BLOB SUB_TYPE TEXT SEGMENT SIZE 80"},
        {"N_REG", "INTEGER DEFAULT 0"},
        // Insertion sequence: a key's rows are written back in the order they were stored.
        {"SEQ", "BIGINT GENERATED BY DEFAULT AS IDENTITY"},
    }});

    // One row: a SPED generation or consolidation holds its lock for the whole run, so one runs
    // at a time per fiscal database (the staging tables are shared by every workstation).
    s.tables.push_back({DbKind::Danfe, "EFD_VEZ", {
        {"CODIGO", "INTEGER"},
    }});

    // COD_BLOCO identifies the row whose NLINE is read or changed. NLINE has no default, unlike
    // N_REG in EFDCONSOLIDA: the insert must give it a starting number, because NULL + 1 stays
    // NULL.
    s.tables.push_back({DbKind::Danfe, "EFDCTBLOCO", {
        {"COD_BLOCO", "VARCHAR(4)"},
        {"NLINE", "INTEGER"},
    }});

    // COD_ITEM has the same VARCHAR(15) type in EFDPC170 and EFDPC491495, which lets their rows be
    // joined to the item here. Keep the three widths equal, or a longer code could be stored in
    // one table and refused by another.
    s.tables.push_back({DbKind::Danfe, "EFDP0200", {
        {"COD_ITEM", "VARCHAR(15)"},
        {"DESC_ITEM", "VARCHAR(80)"},
        {"COD_BAR", "VARCHAR(30)"},
        {"UNID_INV", "VARCHAR(6)"},
        {"COD_NCM", "VARCHAR(8)"},
        {"TIPO_ITEM", "INTEGER"},
        {"COD_NAT_REC", "INTEGER"},
        {"ALIQ_ICMS", "NUMERIC(15,2)"},
        {"VERIFICA_NCM", "VARCHAR(1)"},
    }});

    // Amounts keep two decimals and the PIS and COFINS rates four. A rate of 0.6512 survives here,
    // while in a NUMERIC(15,2) column it would become 0.65 and change any amount worked out from
    // it.
    s.tables.push_back({DbKind::Danfe, "EFDPC170", {
        {"COD_ITEM", "VARCHAR(15)"},
        {"CFOP", "VARCHAR(4)"},
        {"COD_NAT_REC", "INTEGER"},
        {"CST_PC", "INTEGER"},
        {"VL_ITEM", "NUMERIC(15,2)"},
        {"VL_BC_PIS", "NUMERIC(15,2)"},
        {"VL_PIS", "NUMERIC(15,2)"},
        {"VL_BC_COFINS", "NUMERIC(15,2)"},
        {"VL_COFINS", "NUMERIC(15,2)"},
        {"ALIQ_PIS", "NUMERIC(18,4)"},
        {"ALIQ_COFINS", "NUMERIC(18,4)"},
        {"COD_EST", "VARCHAR(20)"},
        {"CONTROL_NT", "INTEGER"},
        {"NUM_DOC", "INTEGER"},
        {"COD_MOD_DOC", "VARCHAR(10)"},
        {"SER_DOC", "VARCHAR(10)"},
    }});

    // Close to EFDPC170 but without the document columns, so a row cannot be traced back to a
    // single document from this table alone. COD_EST falls back to '1' when omitted, whereas in
    // EFDPC170 it would be NULL.
    s.tables.push_back({DbKind::Danfe, "EFDPC491495", {
        {"COD_ITEM", "VARCHAR(15)"},
        {"CFOP", "VARCHAR(4)"},
        {"COD_NAT_REC", "INTEGER"},
        {"CST_PC", "INTEGER"},
        {"VL_ITEM", "NUMERIC(18,2)"},
        {"VL_BC_PIS", "NUMERIC(15,2)"},
        {"VL_PIS", "NUMERIC(15,2)"},
        {"VL_BC_COFINS", "NUMERIC(15,2)"},
        {"VL_COFINS", "NUMERIC(15,2)"},
        {"ALIQ_PIS", "NUMERIC(18,4)"},
        {"ALIQ_COFINS", "NUMERIC(18,4)"},
        {"COD_EST", "VARCHAR(20) DEFAULT '1'"},
    }});

    // CST_ICMS, CFOP and ALIQ_ICMS together form the key that the index below covers. The rate has
    // two decimals here and four in the EFDPC_C500, EFDPC_D100 and EFDPC_D500 tables, so a rate
    // such as 0.1234 from there becomes 0.12 here and no longer compares equal to its source.
    s.tables.push_back({DbKind::Danfe, "EFDPCC190", {
        {"CST_ICMS", "VARCHAR(4)"},
        {"CFOP", "VARCHAR(4)"},
        {"ALIQ_ICMS", "NUMERIC(15,2)"},
        {"VL_OPR", "NUMERIC(15,2)"},
        {"VL_BC_ICMS", "NUMERIC(15,2)"},
        {"VL_ICMS", "NUMERIC(15,2)"},
        {"VL_BC_ICMS_ST", "NUMERIC(15,2)"},
        {"VL_ICMS_ST", "NUMERIC(15,2)"},
        {"VL_RD_BC", "NUMERIC(15,2)"},
        {"VL_IPI", "NUMERIC(15,2)"},
        {"VL_ICMS_ST_INFO", "NUMERIC(15,2)"},
        {"VL_DESC", "NUMERIC(15,2)"},
        {"VL_FCP", "NUMERIC(15,2)"},
    }});

    // CST_PC is text here but an INTEGER in EFDPC170 and EFDPC491495: 01 and 1 are different
    // strings in this table and the same number in those. Convert before comparing across them.
    s.tables.push_back({DbKind::Danfe, "EFDPC_C500", {
        {"COD_DOC", "INTEGER"},
        {"COD_PART", "INTEGER"},
        {"NRO_DOC", "INTEGER"},
        {"CNPJ_PART", "VARCHAR(14)"},
        {"IND_EMIT", "VARCHAR(50)"},
        {"COD_MOD", "VARCHAR(50)"},
        {"COD_SIT", "VARCHAR(50)"},
        {"COD_CONS", "VARCHAR(50)"},
        {"COD_GRUPO_TENSAO", "VARCHAR(50)"},
        {"CST_PC", "VARCHAR(50)"},
        {"CST_ICMS", "VARCHAR(50)"},
        {"SERIE", "VARCHAR(4)"},
        {"CFOP", "VARCHAR(4)"},
        {"DT_DOC", "DATE"},
        {"DT_E_S", "DATE"},
        {"VL_DOC", "NUMERIC(15,2)"},
        {"VL_DESC", "NUMERIC(15,2)"},
        {"VL_FORN", "NUMERIC(15,2)"},
        {"VL_SERV_NT", "NUMERIC(15,2)"},
        {"VL_DA", "NUMERIC(15,2)"},
        {"VL_BC_ICMS", "NUMERIC(15,2)"},
        {"VL_ICMS", "NUMERIC(15,2)"},
        {"VL_PIS", "NUMERIC(15,2)"},
        {"VL_COFINS", "NUMERIC(15,2)"},
        {"VL_BC_PC", "NUMERIC(15,2)"},
        {"VL_NT_ICMS", "NUMERIC(15,2)"},
        {"COD_INF", "VARCHAR(6)"},
        {"TP_LIGACAO", "VARCHAR(20)"},
        {"ALIQ_PIS", "NUMERIC(18,4)"},
        {"ALIQ_COFINS", "NUMERIC(18,4)"},
        {"ALIQ_ICMS", "NUMERIC(18,4)"},
    }});

    // COD_NAT_REC and CST_PC are text here and integers in EFDPC170, so leading zeros are kept in
    // this table only. The two municipality codes are integers and take no text. CHV_CTE and
    // CHV_CTE_REF are separate 44-character keys, and nothing in the table requires the second to
    // match an existing row.
    s.tables.push_back({DbKind::Danfe, "EFDPC_D100", {
        {"COD_DOC", "INTEGER"},
        {"COD_PART", "INTEGER"},
        {"NRO_DOC", "INTEGER"},
        {"TP_CTE", "INTEGER"},
        {"TIPO_DOC", "VARCHAR(10)"},
        {"IND_EMIT", "VARCHAR(50)"},
        {"COD_MOD", "VARCHAR(50)"},
        {"COD_SIT", "VARCHAR(50)"},
        {"IND_FRT", "VARCHAR(50)"},
        {"IND_NAT_FRT", "VARCHAR(50)"},
        {"COD_NAT_REC", "VARCHAR(50)"},
        {"CST_PC", "VARCHAR(50)"},
        {"CST_ICMS", "VARCHAR(50)"},
        {"CNPJ_PART", "VARCHAR(14)"},
        {"SERIE", "VARCHAR(4)"},
        {"CFOP", "VARCHAR(4)"},
        {"CHV_CTE", "VARCHAR(44)"},
        {"CHV_CTE_REF", "VARCHAR(44)"},
        {"DT_DOC", "DATE"},
        {"DT_A_P", "DATE"},
        {"VL_DOC", "NUMERIC(15,2)"},
        {"VL_DESC", "NUMERIC(15,2)"},
        {"VL_SERV", "NUMERIC(15,2)"},
        {"VL_BC_ICMS", "NUMERIC(15,2)"},
        {"VL_ICMS", "NUMERIC(15,2)"},
        {"VL_NT_ICMS", "NUMERIC(15,2)"},
        {"VL_BC_PC", "NUMERIC(15,2)"},
        {"VL_PIS", "NUMERIC(15,2)"},
        {"VL_COFINS", "NUMERIC(15,2)"},
        {"ALIQ_PIS", "NUMERIC(18,4)"},
        {"ALIQ_COFINS", "NUMERIC(18,4)"},
        {"ALIQ_ICMS", "NUMERIC(18,4)"},
        {"COD_MUN_O", "INTEGER"},
        {"COD_MUN_D", "INTEGER"},
    }});

    // The column set resembles EFDPC_C500, but the second date is DT_A_P instead of DT_E_S, and
    // VL_SERV, VL_TERC, TP_ASSINANTE and SUB exist only on this side of the pair. A query written
    // for one table cannot simply be pointed at the other.
    s.tables.push_back({DbKind::Danfe, "EFDPC_D500", {
        {"COD_DOC", "INTEGER"},
        {"COD_PART", "INTEGER"},
        {"NRO_DOC", "INTEGER"},
        {"CNPJ_PART", "VARCHAR(14)"},
        {"IND_EMIT", "VARCHAR(50)"},
        {"COD_MOD", "VARCHAR(50)"},
        {"COD_SIT", "VARCHAR(50)"},
        {"CST_PC", "VARCHAR(50)"},
        {"CST_ICMS", "VARCHAR(50)"},
        {"SERIE", "VARCHAR(4)"},
        {"CFOP", "VARCHAR(4)"},
        {"DT_DOC", "DATE"},
        {"DT_A_P", "DATE"},
        {"VL_DOC", "NUMERIC(15,2)"},
        {"VL_DESC", "NUMERIC(15,2)"},
        {"VL_SERV", "NUMERIC(15,2)"},
        {"VL_SERV_NT", "NUMERIC(15,2)"},
        {"VL_TERC", "NUMERIC(15,2)"},
        {"VL_DA", "NUMERIC(15,2)"},
        {"VL_BC_ICMS", "NUMERIC(15,2)"},
        {"VL_ICMS", "NUMERIC(15,2)"},
        {"VL_BC_PC", "NUMERIC(15,2)"},
        {"VL_PIS", "NUMERIC(15,2)"},
        {"VL_COFINS", "NUMERIC(15,2)"},
        {"VL_NT_ICMS", "NUMERIC(15,2)"},
        {"COD_INF", "VARCHAR(6)"},
        {"TP_ASSINANTE", "VARCHAR(20)"},
        {"ALIQ_PIS", "NUMERIC(18,4)"},
        {"ALIQ_COFINS", "NUMERIC(18,4)"},
        {"ALIQ_ICMS", "NUMERIC(18,4)"},
        {"SUB", "VARCHAR(3)"},
    }});

    // Types guessed from the names and from the same columns elsewhere: CNPJ_PART.
    s.tables.push_back({DbKind::Danfe, "EFDPC_F120", {
        {"MES_REF", "INTEGER"},
        {"ANO_REF", "INTEGER"},
        {"NAT_BC_CRED", "VARCHAR(50)"},
        {"IDE_BEM_IMO", "VARCHAR(50)"},
        {"IND_ORIG_CRED", "VARCHAR(50)"},
        {"IND_UTIL_BEM_IMO", "VARCHAR(50)"},
        {"CST_PC", "VARCHAR(50)"},
        {"VLR_OPER_DEP", "NUMERIC(15,2)"},
        {"PARC_OPER_NAO_BC", "NUMERIC(15,2)"},
        {"VLR_BC_PC", "NUMERIC(15,2)"},
        {"VL_PIS", "NUMERIC(15,2)"},
        {"VL_COFINS", "NUMERIC(15,2)"},
        {"ALIQ_PIS", "NUMERIC(18,4)"},
        {"ALIQ_COFINS", "NUMERIC(18,4)"},
        {"CNPJ_PART", "VARCHAR(14)"},
    }});

    // CNPJ_PART allows 20 characters here but 14 in the EFDPC document tables. Text with
    // punctuation fits here and would never equal the bare digits there, so both sides must be
    // brought to one form before a join.
    s.tables.push_back({DbKind::Danfe, "EFDPC_PART_EXTRA", {
        {"CNPJ_PART", "VARCHAR(20)"},
        {"IE", "VARCHAR(20)"},
        {"NOME", "VARCHAR(60)"},
        {"ENDERECO", "VARCHAR(60)"},
        {"BAIRRO", "VARCHAR(50)"},
        {"CIDADE", "VARCHAR(50)"},
        {"CEP", "VARCHAR(15)"},
        {"UF", "VARCHAR(2)"},
    }});

    // NRO_NOTA alone does not identify a document, since another series can use the same number;
    // combine it with SERIE_NOTA, or use CHAVE_NFE. SERIE_NOTA is numeric here and text in
    // DANFENFE.
    s.tables.push_back({DbKind::Danfe, "EVENTOS_NFE", {
        {"COD_RESP", "NUMERIC(15,2)"},
        {"NOME_EVENTO", "VARCHAR(50)"},
        {"ID_EVENTO", "INTEGER"},
        {"NRO_NOTA", "INTEGER"},
        {"SERIE_NOTA", "INTEGER"},
        {"DATA_EVENTO", "DATE"},
        {"NPROTOCOLO", "VARCHAR(30)"},
        {"CHAVE_NFE", "VARCHAR(44)"},
    }});

    // The code is held both as a number and as text. An integer drops leading zeros, so 01012100
    // is 1012100 in NRO_NCM and keeps its eight characters only in NRO_NCM_STR. Both must be
    // written together, as neither column is computed from the other.
    s.tables.push_back({DbKind::Danfe, "NCMIMPOSTO", {
        {"NRO_NCM", "INTEGER"},
        {"C_UF", "INTEGER"},
        {"ALIQ_NAC", "NUMERIC(15,2)"},
        {"ALIQ_EST", "NUMERIC(15,2)"},
        {"X_UF", "VARCHAR(2)"},
        {"ALIQ_IMP", "NUMERIC(15,2)"},
        {"NRO_NCM_STR", "VARCHAR(8)"},
    }});

    // APE_UNI allows 10 characters, but UNID_INV in EFDP0200 only 6. An abbreviation of seven or
    // more characters can be listed here and still not fit there.
    s.tables.push_back({DbKind::Danfe, "UNIDADE_MEDIDA", {
        {"NOM_UNI", "VARCHAR(30)"},
        {"APE_UNI", "VARCHAR(10)"},
    }});

    // Month and year are stored beside DATA_NOTA as plain columns, not computed from it, so
    // changing the date leaves them as they were. Write all three together. CNPJ_NFE has 18
    // characters, enough for the punctuated form.
    s.tables.push_back({DbKind::Danfe, "XML_ESTEMPORANEO", {
        {"STATUS", "INTEGER"},
        {"NRO_NOTA", "INTEGER"},
        {"SER_NOTA", "INTEGER"},
        {"MES_NOTA", "INTEGER"},
        {"ANO_NOTA", "INTEGER"},
        {"DATA_NOTA", "DATE"},
        {"CNPJ_NFE", "VARCHAR(18)"},
        {"CHAVE_NFE", "VARCHAR(44)"},
    }});

    // Indexes are created after all the tables, in the order given here. The last string goes
    // unchanged between the parentheses of CREATE INDEX, so several columns are separated by
    // commas inside one string, and a misspelt column shows up only when the statement runs.
    s.indexes.push_back({DbKind::Danfe, "CONFIGNFE_A", "CONFIGNFE", "NOM_EMI"});
    s.indexes.push_back({DbKind::Danfe, "DANFENFE_A", "DANFENFE", "CHAVE_NFE"});
    // The order of the columns matters: this key serves a search by NRO_NOTA alone or with
    // SERIE_NOTA, but not one by SERIE_NOTA alone.
    s.indexes.push_back({DbKind::Danfe, "DANFENFE_B", "DANFENFE", "NRO_NOTA, SERIE_NOTA"});
    // The final 10 is the step, the same one that adds MODELO_NF to DANFENFE. Without it, a build
    // up to step 9 would ask for an index on a column the table does not have yet. COD_FILIAL,
    // from step 4, is already present by then.
    s.indexes.push_back({DbKind::Danfe, "DANFENFE_1", "DANFENFE", "NRO_NOTA, SERIE_NOTA, COD_FILIAL, MODELO_NF", false, 10});
    // Only CEP_10 and NOM_CID are indexed; a search on CEP_6 reads the whole table.
    s.indexes.push_back({DbKind::Danfe, "CEP_10_", "CEP", "CEP_10"});
    s.indexes.push_back({DbKind::Danfe, "NOM_CID_", "CEP", "NOM_CID"});
    // The index name is not simply the table name with a suffix, so look up the table from the
    // third field, not from the name.
    s.indexes.push_back({DbKind::Danfe, "EFDPC4914955_A", "EFDPC491495", "COD_ITEM"});
    // CST_PC leads, so a filter on COD_NAT_REC alone gets no help from this index.
    s.indexes.push_back({DbKind::Danfe, "EFDPC491495_B", "EFDPC491495", "CST_PC, COD_NAT_REC"});
    s.indexes.push_back({DbKind::Danfe, "EFDPC170_A", "EFDPC170", "COD_ITEM"});
    s.indexes.push_back({DbKind::Danfe, "EFDPC170_B", "EFDPC170", "CST_PC, COD_NAT_REC"});
    s.indexes.push_back({DbKind::Danfe, "EFDP0200_A", "EFDP0200", "COD_ITEM"});
    s.indexes.push_back({DbKind::Danfe, "EFDCTBLOCO_A", "EFDCTBLOCO", "COD_BLOCO"});
    // A key's staged lines are read back in the order they were stored, without a sort.
    s.indexes.push_back({DbKind::Danfe, "EFDCONSOLIDA_A", "EFDCONSOLIDA", "CHAVE, SEQ"});
    // Covers the full three-column key, so the row for one combination of code, operation and rate
    // can be found directly before it is added to or inserted.
    s.indexes.push_back({DbKind::Danfe, "EFDPCC190_A", "EFDPCC190", "CST_ICMS, CFOP, ALIQ_ICMS"});
    s.indexes.push_back({DbKind::Danfe, "CARTA_CORRECAO_A", "CARTA_CORRECAO", "ID_CARTA"});
    s.indexes.push_back({DbKind::Danfe, "CARTA_CORRECAO_B", "CARTA_CORRECAO", "CHAVE_NFE"});
    s.indexes.push_back({DbKind::Danfe, "CARTA_CORRECAO_C", "CARTA_CORRECAO", "NRO_NOTA"});
    // With ORDEM after ID_CARTA, one index both finds a letter's items and can deliver them in
    // sequence.
    s.indexes.push_back({DbKind::Danfe, "CARTA_ITENS_A", "CARTA_ITENS", "ID_CARTA, ORDEM"});
    s.indexes.push_back({DbKind::Danfe, "NCMIMPOSTO_A", "NCMIMPOSTO", "NRO_NCM"});
    // Serves a lookup that knows the state code as well; one by NRO_NCM alone relies on
    // NCMIMPOSTO_A, because C_UF comes first here.
    s.indexes.push_back({DbKind::Danfe, "NCMIMPOSTO_B", "NCMIMPOSTO", "C_UF, NRO_NCM"});
    s.indexes.push_back({DbKind::Danfe, "EVENTOS_NFE_A", "EVENTOS_NFE", "ID_EVENTO"});
    s.indexes.push_back({DbKind::Danfe, "EVENTOS_NFE_B", "EVENTOS_NFE", "CHAVE_NFE"});
    s.indexes.push_back({DbKind::Danfe, "EVENTOS_NFE_C", "EVENTOS_NFE", "NRO_NOTA"});
    // Suits selecting documents by a range of DT_DOC. A range on DT_A_P does not use it.
    s.indexes.push_back({DbKind::Danfe, "EFDPC_D100_A", "EFDPC_D100", "DT_DOC"});
    s.indexes.push_back({DbKind::Danfe, "EFDPC_D500_A", "EFDPC_D500", "DT_DOC"});
    s.indexes.push_back({DbKind::Danfe, "EFDPC_C500_A", "EFDPC_C500", "DT_DOC"});
    s.indexes.push_back({DbKind::Danfe, "EFDPC_PART_EXTRA_A", "EFDPC_PART_EXTRA", "CNPJ_PART"});
    // CNPJ_CTE is part of the key because different issuers can use the same number and series.
    s.indexes.push_back({DbKind::Danfe, "DANFECTE_A", "DANFECTE", "NRO_CTE, SERIE_CTE, CNPJ_CTE"});
    s.indexes.push_back({DbKind::Danfe, "DANFECTE_B", "DANFECTE", "DATA_ENVIO"});
    // Matches the lookup of one labelled block of a CT-e, and through its first column also finds
    // all blocks of an ID_CTE.
    s.indexes.push_back({DbKind::Danfe, "CTE_CAB_A", "CTE_CAB", "ID_CTE, ROTULO_CAB"});
    s.indexes.push_back({DbKind::Danfe, "CTE_COMPLEMENTO_A", "CTE_COMPLEMENTO", "ID_CTE"});
    // Only ID_CTE is in the key, so ROTULO_CAB and CAMPO_VLR are checked on each row found for
    // that CT-e.
    s.indexes.push_back({DbKind::Danfe, "CTE_VALORES_A", "CTE_VALORES", "ID_CTE"});
    s.indexes.push_back({DbKind::Danfe, "CTE_ITENS_A", "CTE_ITENS", "ID_CTE, ROTULO_CAB"});
    // Has the same key as DANFECTE_A. Firebird tells indexes apart by name, not by key, so both
    // are created; a name, however, must be unique in the whole database, not just within its
    // table.
    s.indexes.push_back({DbKind::Danfe, "DANFECTE_IDX1", "DANFECTE", "NRO_CTE, SERIE_CTE, CNPJ_CTE"});
    s.indexes.push_back({DbKind::Danfe, "DANFECTE_IDX2", "DANFECTE", "DATA_ENVIO"});
    // Despite the name, this indexes EFDPC491495 and not the table BLOCO_491_495, which has no
    // COD_ITEM column.
    s.indexes.push_back({DbKind::Danfe, "BLOCO_491_495_A", "EFDPC491495", "COD_ITEM"});
    s.indexes.push_back({DbKind::Danfe, "BLOCO_491_495_B", "EFDPC491495", "CST_PC, COD_NAT_REC"});
    s.indexes.push_back({DbKind::Danfe, "EFDP0200_IDX1", "EFDP0200", "COD_ITEM"});
    // The key is the first two columns of EFDPCC190_A, without the rate, so one entry value can
    // stand for several rates.
    s.indexes.push_back({DbKind::Danfe, "EFDPC0190_A", "EFDPCC190", "CST_ICMS, CFOP"});
    s.indexes.push_back({DbKind::Danfe, "EFDPC_C500_IDX1", "EFDPC_C500", "DT_DOC"});
    s.indexes.push_back({DbKind::Danfe, "EFDPC_PART_EXTRA_IDX1", "EFDPC_PART_EXTRA", "CNPJ_PART"});
    s.indexes.push_back({DbKind::Danfe, "EFDPC_PART_EXTRA_IDX2", "EFDPC_PART_EXTRA", "CNPJ_PART"});
    s.indexes.push_back({DbKind::Danfe, "EFDPCC190_IDX1", "EFDPCC190", "CST_ICMS, CFOP, ALIQ_ICMS"});
    s.indexes.push_back({DbKind::Danfe, "EFDPC491495_IDX1", "EFDPC491495", "COD_ITEM"});
    s.indexes.push_back({DbKind::Danfe, "EFDPC491495_IDX2", "EFDPC491495", "CST_PC, COD_NAT_REC"});

    // Its CREATE SEQUENCE runs before the tables although it is registered last. No column
    // definition here refers to it, so declaring it does not by itself fill ID_CTE. Values drawn
    // from a sequence are not returned by a rollback, so gaps in the numbers are normal.
    s.generators.push_back({DbKind::Danfe, "GERA_ID_CTE"});
}

} // namespace vk::schema
