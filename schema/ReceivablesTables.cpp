// Tables of the receivables database: customers, titles, receipts, cheques, credits,
// bank slips and their settings.
#include "StructureParts.h"

namespace vk::schema {

// Appends the receivables part of the schema to the caller's Structure, with each entry marked
// DbKind::Receber: first the tables, then the indexes, one trigger and the generators. Nothing is
// created in a database here; the column types and the trigger body are SQL text that the compiler
// can't check. Indexes and the trigger refer to tables, columns and generators by name, so a
// rename has to be made in each place. The closest tie is the key COD_BARRAS of CONTASARECEBER,
// which needs its trigger, its index and the generator GERA_CODIGO_BARRAS together. Some entries
// end in an extra number; related entries carry the same one.
void addReceivablesTables(Structure& s)
{
    // Types guessed from the names and from the same columns elsewhere: NOSSONUMERO, NOMESACADO,
    // NRO_TIT, VALORBOLETO, BOLETOIMPRESSO, LINHADIGITAVEL, CODBARRAS, TIT_EXPORTADO,
    // CNPJCPFSACADO, ENDERECOEMAILSACADO, ENDERECOSACADO, BAIRROSACADO, CIDADESACADO, ESTADOSACADO,
    // CEPSACADO, VALORPAGO, PERCENTUALJUROS, PERCENTUALMULTA, PERCENTUALDESCONTO,
    // VALOROUTROSACRESCIMOS, DESMONSTRATIVO, INSTRUCOESCAIXA, LIN_ADC1, LIN_ADC2, LIN_ADC3,
    // LIN_ADC4, LIN_ADC5, LIN_ADC6, LIN_ADC7, COB_VEN, DEV_VEN, TIPO_DESC, VALORDESCONTO.
    s.tables.push_back({DbKind::Receber, "BOLETOS", {
        {"CHAVEBOLETO", "INTEGER"},
        {"COD_CLI", "INTEGER"},
        {"COD_BAR_REC", "INTEGER", 522},
        {"NRO_BANCO", "INTEGER"},
        {"NOSSONUMERO", "VARCHAR(60)"},
        {"NOMESACADO", "VARCHAR(60)"},
        {"NRO_TIT", "VARCHAR(20)"},
        {"NRO_PAR", "INTEGER"},
        {"DATAPAGAMENTO", "DATE"},
        {"CHAVECONTACORRENTE", "INTEGER"},
        {"VALORBOLETO", "NUMERIC(15,2)"},
        {"DATAEMISSAO", "DATE"},
        {"BOLETOIMPRESSO", "VARCHAR(60)"},
        {"DATAVENCIMENTO", "DATE"},
        {"LINHADIGITAVEL", "VARCHAR(60)"},
        {"CODBARRAS", "VARCHAR(60)"},
        {"TIT_EXPORTADO", "VARCHAR(60)"},
        {"CNPJCPFSACADO", "VARCHAR(60)"},
        {"ENDERECOEMAILSACADO", "VARCHAR(60)"},
        {"ENDERECOSACADO", "VARCHAR(60)"},
        {"BAIRROSACADO", "VARCHAR(60)"},
        {"CIDADESACADO", "VARCHAR(60)"},
        {"ESTADOSACADO", "VARCHAR(60)"},
        {"CEPSACADO", "VARCHAR(60)"},
        {"VALORPAGO", "NUMERIC(15,2)"},
        {"PERCENTUALJUROS", "NUMERIC(15,2)"},
        {"PERCENTUALMULTA", "NUMERIC(15,2)"},
        {"PERCENTUALDESCONTO", "NUMERIC(15,2)"},
        {"VALOROUTROSACRESCIMOS", "NUMERIC(15,2)"},
        {"DESMONSTRATIVO", "VARCHAR(250)"},
        {"INSTRUCOESCAIXA", "VARCHAR(250)"},
        {"LIN_ADC1", "VARCHAR(80)"},
        {"LIN_ADC2", "VARCHAR(80)"},
        {"LIN_ADC3", "VARCHAR(80)"},
        {"LIN_ADC4", "VARCHAR(80)"},
        {"LIN_ADC5", "VARCHAR(80)"},
        {"LIN_ADC6", "VARCHAR(80)"},
        {"LIN_ADC7", "VARCHAR(80)"},
        {"COB_VEN", "VARCHAR(60)"},
        {"DEV_VEN", "VARCHAR(60)"},
        {"COD_FICHA", "INTEGER"},
        {"COD_VEN", "INTEGER"},
        {"TIPO_DESC", "VARCHAR(60)"},
        {"VALORDESCONTO", "NUMERIC(15,2) DEFAULT 0"},
    }});

    // Types guessed from the names and from the same columns elsewhere: PRINT.
    s.tables.push_back({DbKind::Receber, "CATCLIENTES", {
        {"CONTROL", "INTEGER"},
        {"CATEGORIA", "VARCHAR(30)"},
        {"PRINT", "VARCHAR(60)"},
    }});

    // The account number NRO_CTA is text, so leading zeros and a check-digit dash survive. NRO_AGE
    // and NRO_CHQ are integers: 0012 is stored as 12, and any padding has to be put back when the
    // number is printed or compared as text.
    s.tables.push_back({DbKind::Receber, "CHEQUES", {
        {"COD_CLI", "INTEGER"},
        {"COD_CHEQUE", "INTEGER"},
        {"COD_VEN", "INTEGER"},
        {"COD_BAN", "INTEGER"},
        {"NRO_AGE", "INTEGER"},
        {"NRO_CHQ", "INTEGER"},
        {"NRO_CTA", "VARCHAR(15)"},
        {"DATA_EMI", "DATE"},
        {"DATA_VEN", "DATE"},
        {"VLR_CHQ", "NUMERIC(18,2)"},
        {"OBSERV1", "VARCHAR(60)"},
        {"NOM_CHQ", "VARCHAR(50)"},
        {"CHQ_COMP", "VARCHAR(1)"},
        {"CHQ_RETORNADO", "VARCHAR(1)"},
        {"CHQ_COB_VEND", "VARCHAR(1)"},
        {"NRO_LOTE", "INTEGER"},
        {"TIPO_OPE", "VARCHAR(2)"},
        {"NRO_OPE", "INTEGER"},
        {"SELECAO", "VARCHAR(1)", 538},
        {"DATA_COMP", "DATE"},
        {"COD_FICHA", "INTEGER"},
        {"DATA_RET", "DATE"},
        {"REPASSADO_A", "VARCHAR(50)"},
    }});

    // Types guessed from the names and from the same columns elsewhere: NATURALIDADE, IMPRIME,
    // ATO_COOP, DATA_SPC, UF_EMP, TE, CNH, TEM_VENDA, EMAIL_3, OBS_AT_PALM, DATA_ALT, DATA_PDV.
    s.tables.push_back({DbKind::Receber, "CLIENTES", {
        {"COD_IBGE", "INTEGER"},
        {"CODIGO", "INTEGER"},
        {"NOME", "VARCHAR(60)"},
        {"FONE1", "VARCHAR(20)"},
        {"CELULAR", "VARCHAR(20)"},
        {"ATIVO", "VARCHAR(1)"},
        {"TIPOCLI", "VARCHAR(1)"},
        {"CPF", "VARCHAR(14)"},
        {"CNPJ", "VARCHAR(18)"},
        {"CREDITO", "VARCHAR(1)"},
        {"LIMITE", "NUMERIC(18,2)"},
        {"RENDA_C", "NUMERIC(18,2)"},
        {"EMPRESA", "VARCHAR(60)"},
        {"OBS_CLI", "BLOB SUB_TYPE TEXT SEGMENT SIZE 80"},
        {"NRO_CARTAO", "VARCHAR(20)"},
        {"ENDERECO", "VARCHAR(60)"},
        {"BAIRRO", "VARCHAR(50)"},
        {"CIDADE", "VARCHAR(50)"},
        {"UF", "VARCHAR(2)"},
        {"COD_CIDADE", "INTEGER"},
        {"COD_VEN", "INTEGER"},
        {"RENDA", "NUMERIC(18,2)"},
        {"COD_CID_EMP", "INTEGER"},
        {"DIA_CLI", "INTEGER"},
        {"MES_CLI", "INTEGER"},
        {"DIA_CON", "INTEGER"},
        {"MES_CON", "INTEGER"},
        {"DESCONTO", "NUMERIC(18,2)"},
        {"SALARIO", "NUMERIC(18,2)"},
        {"CEP", "VARCHAR(10)"},
        {"DATA_CAD", "DATE"},
        {"CATEGORIA", "INTEGER"},
        {"EMAIL", "VARCHAR(100)"},
        {"EMAIL2", "VARCHAR(100)"},
        {"CPF_CONJ", "VARCHAR(14)"},
        {"NATURALIDADE", "VARCHAR(60)"},
        {"FONER1", "VARCHAR(20)"},
        {"CARTAO_C1", "VARCHAR(60)"},
        {"IMPRIME", "VARCHAR(1)"},
        {"ATO_COOP", "VARCHAR(1)"},
        {"COD_PAIS", "INTEGER"},
        {"NOME_PAIS", "VARCHAR(50)"},
        {"FANTASIA", "VARCHAR(60)"},
        {"IE", "VARCHAR(18)"},
        {"IDENTIDADE", "VARCHAR(12)"},
        {"FONE2", "VARCHAR(20)"},
        {"FAX1", "VARCHAR(20)"},
        {"FAX2", "VARCHAR(20)"},
        {"CONTATO", "VARCHAR(50)"},
        {"TABELA_USO_CLI", "VARCHAR(45)", 478},
        {"TP_DIA_COB", "VARCHAR(1)", 553},
        {"DATA_CONJ", "DATE"},
        {"CONJUGE", "VARCHAR(50)"},
        {"PAI", "VARCHAR(50)"},
        {"MAE", "VARCHAR(50)"},
        {"DATA_NASC", "DATE"},
        {"DIA_VENCIMENTO", "VARCHAR(2)"},
        {"EXP_PALM", "VARCHAR(1)", 519},
        {"BANCO1", "VARCHAR(60)"},
        {"BANCO2", "VARCHAR(60)"},
        {"CARTAO_C2", "VARCHAR(60)"},
        {"IMPRIME_CARTA", "VARCHAR(1)"},
        {"REF1", "VARCHAR(60)"},
        {"REF2", "VARCHAR(60)"},
        {"REF3", "VARCHAR(60)"},
        {"PROFISSAO", "VARCHAR(40)"},
        {"FONE_EMP", "VARCHAR(20)"},
        {"DEPTO", "VARCHAR(40)"},
        {"NOM_EMP", "VARCHAR(60)"},
        {"FONER2", "VARCHAR(20)"},
        {"END_EMP", "VARCHAR(60)"},
        {"FONER3", "VARCHAR(20)"},
        {"CID_EMP", "VARCHAR(50)"},
        {"CONT_EMP", "VARCHAR(50)"},
        {"DATA_SPC", "DATE"},
        {"UF_EMP", "VARCHAR(60)"},
        {"TE", "VARCHAR(60)"},
        {"CNH", "VARCHAR(60)"},
        {"TEM_VENDA", "VARCHAR(60)"},
        {"EMAIL_3", "VARCHAR(100)"},
        {"OBS_AT_PALM", "VARCHAR(60)"},
        {"DATA_ALT", "DATE"},
        {"DATA_PDV", "DATE"},
    }});

    // Types guessed from the names and from the same columns elsewhere: CODIGO, CARTA1, CARTA2,
    // CARTA3, CARTAANIVERSARIO, CARTANEGATIVO, TIPO_REC, TIPO_BOL, NUM_VIA.
    s.tables.push_back({DbKind::Receber, "CONFIG", {
        {"CODIGO", "INTEGER"},
        {"CARTA1", "BLOB SUB_TYPE TEXT SEGMENT SIZE 80"},
        {"CARTA2", "BLOB SUB_TYPE TEXT SEGMENT SIZE 80"},
        {"CARTA3", "BLOB SUB_TYPE TEXT SEGMENT SIZE 80"},
        {"CARTAANIVERSARIO", "BLOB SUB_TYPE TEXT SEGMENT SIZE 80"},
        {"CARTANEGATIVO", "BLOB SUB_TYPE TEXT SEGMENT SIZE 80"},
        {"TIPO_REC", "VARCHAR(60)"},
        {"TIPO_BOL", "VARCHAR(60)"},
        {"NUM_VIA", "VARCHAR(60)"},
        {"PORTA", "VARCHAR(5)"},
    }});

    // ALFA20 is not a built-in SQL type but the name of a domain, so that domain must exist in the
    // receivables database before this table can be created. CAMPO_VALOR is plain text of up to
    // 100 characters, so a number or date kept in it has to be converted by whoever reads it.
    s.tables.push_back({DbKind::Receber, "CONFIG_BOLETOS", {
        {"CAMPO_REF", "ALFA20"},
        {"CAMPO_VALOR", "VARCHAR(100)"},
        {"COD_CARTEIRA", "INTEGER"},
    }});

    // All three columns use domains (ALFA20, ALFA50, MEMO240), which must exist before the table
    // is created. The table and each of its columns carry the same number, 486, unlike
    // CONFIG_BOLETOS, which has none. The value column also has another type than the one of that
    // name in CONFIG_BOLETOS, so the two tables can't be assumed to accept the same texts.
    s.tables.push_back({DbKind::Receber, "CONFIG_GERAL_REC", {
        {"CAMPO_REF", "ALFA20", 486},
        {"CAMPO_VALOR", "ALFA50", 486},
        {"MEMO_CONTRATO", "MEMO240", 486},
    }, 486});

    // Types guessed from the names and from the same columns elsewhere: VLR_SALDO, VLR_PAR,
    // COMISSAO, NOM_CLI, BOL_REC, VLR_JUROS, PLANO_CONTA, VLR_TIT, VLR_JDIA, OTHERS.
    s.tables.push_back({DbKind::Receber, "CONTASARECEBER", {
        {"COD_CLI", "INTEGER"},
        {"VLR_SALDO", "NUMERIC(18,2)"},
        {"DATA_VEN", "DATE"},
        {"DATA_EMI", "DATE"},
        {"COD_VEN", "INTEGER"},
        {"NRO_TIT", "VARCHAR(20)"},
        {"NRO_PAR", "INTEGER"},
        {"VLR_PAR", "NUMERIC(18,2)"},
        {"COMISSAO", "NUMERIC(18,3)"},
        {"OBS_TIT", "VARCHAR(50)"},
        {"NOM_CLI", "VARCHAR(50)"},
        {"BOL_REC", "VARCHAR(1)"},
        {"SELECBOL", "VARCHAR(1)"},
        {"CHEQUES", "VARCHAR(1)"},
        {"VLR_JUROS", "NUMERIC(18,2)"},
        {"COD_EMP", "INTEGER"},
        {"TIPO_OP", "VARCHAR(10)"},
        {"NUMERO_OP", "INTEGER"},
        {"NUMERO_CX", "INTEGER"},
        {"PLANO_CONTA", "VARCHAR(50)"},
        {"TOT_PAR", "INTEGER"},
        {"VLR_TIT", "NUMERIC(18,2)"},
        {"TAX_JDIA", "NUMERIC(18,4)"},
        {"VLR_JDIA", "NUMERIC(18,2)"},
        {"COD_BARRAS", "INTEGER"},
        {"OTHERS", "VARCHAR(60)"},
    }});

    // Types guessed from the names and from the same columns elsewhere: COD_CLI, NRO_TIT, NRO_PAR,
    // COD_BARRAS, COD_VEN, NOM_CLI, COD_CON_BAN, DATA_EMI, DATA_VEN, VLR_PAR, VLR_PAG, DATA_PAG,
    // OBS_TIT, OBS_PAG, VLR_TIT, TOT_PAR, TAX_JDIA, VLR_JDIA, VLR_DESC, VLR_JURO, VLR_CRE_UTIL,
    // COD_EMP, COMISSAO, NRO_CAIXA, VLR_JURO_CALC, TIPO_OP, NUMERO_OP, NUMERO_CX, PLANO_CONTA,
    // VLR_SALDO.
    s.tables.push_back({DbKind::Receber, "CONTASRECEBIDAS", {
        {"COD_CLI", "INTEGER"},
        {"NRO_TIT", "VARCHAR(20)"},
        {"NRO_PAR", "INTEGER"},
        {"COD_BARRAS", "INTEGER"},
        {"COD_VEN", "INTEGER"},
        {"NOM_CLI", "VARCHAR(50)"},
        {"COD_CON_BAN", "INTEGER"},
        {"DATA_EMI", "DATE"},
        {"DATA_VEN", "DATE"},
        {"VLR_PAR", "NUMERIC(18,2)"},
        {"VLR_PAG", "NUMERIC(15,2)"},
        {"DATA_PAG", "DATE"},
        {"OBS_TIT", "VARCHAR(50)"},
        {"OBS_PAG", "VARCHAR(50)"},
        {"VLR_TIT", "NUMERIC(18,2)"},
        {"TOT_PAR", "INTEGER"},
        {"TAX_JDIA", "NUMERIC(18,4)"},
        {"VLR_JDIA", "NUMERIC(18,2)"},
        {"VLR_DESC", "NUMERIC(15,2)"},
        {"VLR_JURO", "NUMERIC(15,2)"},
        {"VLR_CRE_UTIL", "NUMERIC(18,2)"},
        {"COD_EMP", "INTEGER"},
        {"COMISSAO", "NUMERIC(18,3)"},
        {"NRO_CAIXA", "INTEGER"},
        {"VLR_JURO_CALC", "NUMERIC(18,2)"},
        {"TIPO_OP", "VARCHAR(10)"},
        {"NUMERO_OP", "INTEGER"},
        {"NUMERO_CX", "INTEGER"},
        {"FORMA_PAG", "VARCHAR(40)", 581},
        {"PLANO_CONTA", "VARCHAR(50)"},
        {"ID_COD_REC", "INTEGER", 556},
        {"VLR_SALDO", "NUMERIC(18,2)"},
    }});

    // Types guessed from the names and from the same columns elsewhere: COD_CLI, DATA_EMI,
    // VALOR_CRE, VLR_ORIGINAL.
    s.tables.push_back({DbKind::Receber, "CREDITOS", {
        {"COD_CRE", "INTEGER"},
        {"COD_CLI", "INTEGER"},
        {"DATA_EMI", "DATE"},
        {"VALOR_CRE", "NUMERIC(15,2)"},
        {"OBS_CRE", "VARCHAR(50)"},
        {"VLR_ORIGINAL", "NUMERIC(18,2)"},
    }});

    // Types guessed from the names and from the same columns elsewhere: REMESSA_ATIVA,
    // PATHARQDESTINO, NAMEARQDESTINO.
    s.tables.push_back({DbKind::Receber, "EXPORTACAO", {
        {"CHAVECONTACORRENTE", "INTEGER"},
        {"DATAEXPORTACAO", "DATE"},
        {"REMESSA_ATIVA", "VARCHAR(60)"},
        {"NRO_BANCO", "INTEGER"},
        {"COD_CARTEIRA", "INTEGER"},
        {"NRO_REMESSA", "INTEGER"},
        {"VLR_REMESSA", "NUMERIC(15,2)"},
        {"QTDBOLETOS", "INTEGER"},
        {"PATHARQDESTINO", "VARCHAR(260)"},
        {"CHAVEBOLETOIN", "INTEGER"},
        {"CHAVEBOLETOOUT", "INTEGER"},
        {"NAMEARQDESTINO", "VARCHAR(60)"},
    }});

    // Types guessed from the names and from the same columns elsewhere: DATA_VEN, NRO_VEN, COD_CX,
    // COD_CLI, QTD_PONTOS_ATIVO, OPERACAO, VLR_VEN.
    s.tables.push_back({DbKind::Receber, "MOV_CARTAO_FIDELIDADE", {
        {"DATA_VEN", "DATE"},
        {"NRO_VEN", "INTEGER"},
        {"COD_CX", "INTEGER"},
        {"COD_CLI", "INTEGER"},
        {"QTD_PONTOS", "NUMERIC(18,3)"},
        {"QTD_PONTOS_ATIVO", "NUMERIC(15,3)"},
        {"OPERACAO", "VARCHAR(15)"},
        {"DESCRCAO_OP", "VARCHAR(60)"},
        {"VLR_VEN", "NUMERIC(18,3)"},
    }});

    // The measurement columns follow a pattern of prefix D_L or D_P, then OD or OE, then the
    // measure. The pattern is not quite regular: D_L has six measures for each of OD and OE, D_P
    // only five, because ADC is absent, so code that builds column names must leave out D_P_OD_ADC
    // and D_P_OE_ADC. Values are signed with three exact decimals, so -2.25 is kept as -2.250.
    // CLIENTE, FONE_CLI and MEDICO are the order's own text beside the codes. CLIENTE holds 50
    // characters while CLIENTES.NOME holds 60, so a name of 55 must be shortened before it is
    // copied.
    s.tables.push_back({DbKind::Receber, "OPTICA_PEDIDOS", {
        {"NRO_PED", "INTEGER"},
        {"COD_CLI", "INTEGER"},
        {"COD_MED", "INTEGER"},
        {"DATA_SAI_LAB", "DATE"},
        {"DATA_ENT_LAB", "DATE"},
        {"D_L_OD_ESF", "NUMERIC(15,3)"},
        {"D_L_OD_CIL", "NUMERIC(15,3)"},
        {"D_L_OD_EIXO", "NUMERIC(15,3)"},
        {"D_L_OD_DNP", "NUMERIC(15,3)"},
        {"D_L_OD_ALT", "NUMERIC(15,3)"},
        {"D_L_OD_ADC", "NUMERIC(15,3)"},
        {"D_L_OE_ESF", "NUMERIC(15,3)"},
        {"D_L_OE_CIL", "NUMERIC(15,3)"},
        {"D_L_OE_EIXO", "NUMERIC(15,3)"},
        {"D_L_OE_DNP", "NUMERIC(15,3)"},
        {"D_L_OE_ALT", "NUMERIC(15,3)"},
        {"D_L_OE_ADC", "NUMERIC(15,3)"},
        {"D_P_OD_ESF", "NUMERIC(15,3)"},
        {"D_P_OD_CIL", "NUMERIC(15,3)"},
        {"D_P_OD_EIXO", "NUMERIC(15,3)"},
        {"D_P_OD_DNP", "NUMERIC(15,3)"},
        {"D_P_OD_ALT", "NUMERIC(15,3)"},
        {"D_P_OE_ESF", "NUMERIC(15,3)"},
        {"D_P_OE_CIL", "NUMERIC(15,3)"},
        {"D_P_OE_EIXO", "NUMERIC(15,3)"},
        {"D_P_OE_DNP", "NUMERIC(15,3)"},
        {"D_P_OE_ALT", "NUMERIC(15,3)"},
        {"LENTE", "BLOB SUB_TYPE TEXT SEGMENT SIZE 80"},
        {"TRATAMENTO", "BLOB SUB_TYPE TEXT SEGMENT SIZE 80"},
        {"OBSERVACAO", "BLOB SUB_TYPE TEXT SEGMENT SIZE 80"},
        {"ARMACAO", "BLOB SUB_TYPE TEXT SEGMENT SIZE 80"},
        {"CLIENTE", "VARCHAR(50)"},
        {"FONE_CLI", "VARCHAR(20)"},
        {"MEDICO", "VARCHAR(50)"},
    }});

    // Sets the same true flag as CONTASARECEBER_CB below, the other index here whose column
    // identifies a single row. The remaining indexes leave the flag out, since names and title
    // numbers may repeat.
    s.indexes.push_back({DbKind::Receber, "CLIENTES_IDX1", "CLIENTES", "CODIGO", true});
    // Serves an exact name, the start of a name and sorting by name. A search on UPPER(NOME) or on
    // text in the middle of a name can't use it.
    s.indexes.push_back({DbKind::Receber, "CLIENTES_IDX2", "CLIENTES", "NOME"});
    s.indexes.push_back({DbKind::Receber, "CLIENTES_IDX3", "CLIENTES", "FANTASIA"});
    // CPF is text of 14 characters, just enough for 11 digits with their 3 punctuation marks. The
    // index compares characters, not digits: a search for 12345678909 does not find
    // 123.456.789-09, so searches must use the form in which the value was stored.
    s.indexes.push_back({DbKind::Receber, "CLIENTES_IDX4", "CLIENTES", "CPF"});
    // The same holds for CNPJ, whose 18 characters fit 14 digits and 4 punctuation marks.
    s.indexes.push_back({DbKind::Receber, "CLIENTES_IDX5", "CLIENTES", "CNPJ"});
    // Leads from a customer's title and instalment to its slips. The column order matters: the
    // index also serves COD_CLI alone, or COD_CLI with NRO_TIT, but not NRO_TIT alone.
    s.indexes.push_back({DbKind::Receber, "BOLETOS_A", "BOLETOS", "COD_CLI, NRO_TIT, NRO_PAR"});
    // NOSSONUMERO is text, so leading zeros count: 00123 and 123 are different keys, and a number
    // read from elsewhere must be padded as it was when stored.
    s.indexes.push_back({DbKind::Receber, "BOLETOS_B", "BOLETOS", "NOSSONUMERO"});
    s.indexes.push_back({DbKind::Receber, "BOLETOS_D", "BOLETOS", "CHAVEBOLETO"});
    // Every open instalment has its own bar-code key: its slip, its receipt and its changes
    // find it by that key alone.
    s.indexes.push_back({DbKind::Receber, "CONTASARECEBER_CB", "CONTASARECEBER", "COD_BARRAS", true, 586});
    // Fills COD_BARRAS before the row is stored, so the index above checks the final key. If the
    // generator stands at 41, a row arriving with null, 0 or a negative key gets 42, while a row
    // arriving with 17 keeps 17 and leaves the generator alone. A caller that supplies its own key
    // should therefore draw it from the same generator, or a later generated key may meet it and
    // be refused. The trigger fires on insert only, so an update must not clear the key. The body
    // contains semicolons and has to reach the database as one statement.
    s.triggers.push_back({DbKind::Receber, "CONTASARECEBER_T1",
        "create trigger contasareceber_t1 for contasareceber active before insert position 0 as\n"
        "begin\n"
        "  if (new.cod_barras is null or new.cod_barras <= 0) then new.cod_barras = gen_id(gera_codigo_barras, 1);\n"
        "end", 586});

    // The trigger CONTASARECEBER_T1 draws from this generator, so it must exist before the trigger
    // is created. The trigger text spells it in lower case, which matches because unquoted SQL
    // names are folded to upper case. Resetting it to a lower value would hand out keys already in
    // use, and its values must stay within the INTEGER column COD_BARRAS, at most 2147483647.
    s.generators.push_back({DbKind::Receber, "GERA_CODIGO_BARRAS"});
    // A generator works outside transactions: a number drawn by an insert that is rolled back is
    // not given out again. Two sessions never draw the same number, but gaps are normal, so no
    // code may count rows by these values.
    s.generators.push_back({DbKind::Receber, "GERA_CODIGO_BOLETO"});
    s.generators.push_back({DbKind::Receber, "GERA_CODIGO_CHEQUE"});
    s.generators.push_back({DbKind::Receber, "GERA_CODIGO_CLIENTE"});
    s.generators.push_back({DbKind::Receber, "GERA_CODIGO_CONTA"});
    s.generators.push_back({DbKind::Receber, "GERA_CODIGO_CREDITO"});
    // Carries 556, the same number as the column ID_COD_REC of CONTASRECEBIDAS. Keep the two equal
    // when either is changed.
    s.generators.push_back({DbKind::Receber, "GERA_CODIGO_CT_RECEBIDA", 556});
    s.generators.push_back({DbKind::Receber, "GERA_CODIGO_OPTICA"});
}

} // namespace vk::schema
