// The objects of the schema upgrade itself: the version generator, the views and triggers of
// the base structure and of the steps, the columns whose type a step changed, and the tables the
// steps add for the outside promotion exchange.
#include "StructureParts.h"

namespace vk::schema {

// Adds what belongs to the upgrade rather than to one subsystem. Views and triggers refer to
// tables and generators that other parts describe, so those must exist in the database before
// these statements run; the order of the calls in structure() does not settle that, since it only
// fills lists. The name given beside each statement must match the name inside it, because
// viewSql() and triggerSql() find the statement by that name while the database knows the object
// by the one in the SQL.
void addUpgradeTables(Structure& s)
{
    // The stored structure version of an installation.
    s.generators.push_back({DbKind::Aplicativo, "CONTROLA_ATUALIZACAO_DADOS"});

    // Columns whose type a step widened; the older type is a guess (no statement gives it).
    s.typeChanges.push_back({DbKind::Aplicativo, "CONFIGRECEITA", "SERIE_ART", "VARCHAR(10)", 510});
    // A type change states the type before the step; the type from the step on stands in the
    // column's own definition. RECEITA follows CONFIGRECEITA by one step, so at version 510 the
    // same column is already changed in CONFIGRECEITA but still VARCHAR(10) here.
    s.typeChanges.push_back({DbKind::Aplicativo, "RECEITA", "SERIE_ART", "VARCHAR(10)", 511});
    // addRegisterTables() defines DESC_TRIB as VARCHAR(60). A structure at 515 therefore has 40
    // characters and one at 516 has 60.
    s.typeChanges.push_back({DbKind::Aplicativo, "TRIBUTOS_ICM", "DESC_TRIB", "VARCHAR(40)", 516});
    // The change goes from NUMERIC(15,2) to the NUMERIC(18,4) of addRegisterTables(). Whole digits
    // grow from 13 to 14 and decimals from 2 to 4, so stored values still fit: 18.00 becomes
    // 18.0000, and from step 574 on 18.1250 can be kept too.
    s.typeChanges.push_back({DbKind::Aplicativo, "TRIBUTOS_ICM", "ICMS_ST", "NUMERIC(15,2)", 574});
    // From here on the changes concern the receivables database. The nine BOLETOS columns and the
    // one of EXPORTACAO share step 587, so there is no version in which just some of them are
    // changed.
    s.typeChanges.push_back({DbKind::Receber, "BOLETOS", "DESMONSTRATIVO", "VARCHAR(60)", 587});
    s.typeChanges.push_back({DbKind::Receber, "BOLETOS", "INSTRUCOESCAIXA", "VARCHAR(60)", 587});
    // The seven additional lines have one entry each because a type change names a single column.
    // An entry left out would describe an old database with the new type for that line.
    s.typeChanges.push_back({DbKind::Receber, "BOLETOS", "LIN_ADC1", "VARCHAR(60)", 587});
    s.typeChanges.push_back({DbKind::Receber, "BOLETOS", "LIN_ADC2", "VARCHAR(60)", 587});
    s.typeChanges.push_back({DbKind::Receber, "BOLETOS", "LIN_ADC3", "VARCHAR(60)", 587});
    s.typeChanges.push_back({DbKind::Receber, "BOLETOS", "LIN_ADC4", "VARCHAR(60)", 587});
    s.typeChanges.push_back({DbKind::Receber, "BOLETOS", "LIN_ADC5", "VARCHAR(60)", 587});
    s.typeChanges.push_back({DbKind::Receber, "BOLETOS", "LIN_ADC6", "VARCHAR(60)", 587});
    s.typeChanges.push_back({DbKind::Receber, "BOLETOS", "LIN_ADC7", "VARCHAR(60)", 587});
    // A different table, but the same database and step as the BOLETOS columns above.
    s.typeChanges.push_back({DbKind::Receber, "EXPORTACAO", "PATHARQDESTINO", "VARCHAR(60)", 587});
    // COD_FOR is an INTEGER up to version 605. Work in steps before 606 must treat it as a number,
    // whatever type the current definition gives.
    s.typeChanges.push_back({DbKind::Aplicativo, "MER_FORMAS", "COD_FOR", "INTEGER", 606});
    // Step 607 equals kVersaoAtual, so these two changes are the last ones: a database at 606
    // still has the older types, and only one at the current version has the new ones.
    s.typeChanges.push_back({DbKind::Aplicativo, "ATUALIZACAO_ITEM", "NOME_AT", "VARCHAR(60)", 607});
    // Here the older type is numeric, so code that reads NRO_VERSAO before step 607 gets an
    // integer.
    s.typeChanges.push_back({DbKind::Aplicativo, "ATUALIZACAO_ITEM", "NRO_VERSAO", "INTEGER", 607});

    // The invoice list reads the newest invoices first.
    s.indexes.push_back({DbKind::Aplicativo, "NRO_VEN_DESC", "NOTA_FISCAL", "NRO_VEN", false, kBase, true});

    // Per product, the quantity out on open goods on approval.
    s.views.push_back({DbKind::Aplicativo, "CONSULTA_CONDICIONAL",
        "create view consulta_condicional ( cod_mer, qtd_cond ) as\n"
        "Select distinct ip.cod_mer,  Sum( ip.qtd_ven ) qtd_cond\n"
        "           from itensPacote ip, pacoteVenda pc\n"
        "     where  ip.nro_pacote = pc.nro_pacote\n"
        "          and pc.tip_ven='+'\n"
        "          and pc.Condicional='T'\n"
        "group by ip.cod_mer"});

    // The product list the separate desk program reads: its column names and expressions are
    // the contract with that program. Step 485 creates it first, but it reads columns of steps
    // 495 and 497, so an upgrade holds it from step 499 on.
    s.views.push_back({DbKind::Aplicativo, "PRODUTO",
        "create view produto (pro_cod, pro_cod_bar, pro_ref, pro_nom, pro_ape, pro_atv, pro_uni, pro_uni_bal,\n"
        "  pro_e_bal, pro_icms_prog, pro_icms_aliq, pro_icms_cst, pro_icms_mva, pro_trib_pc, pro_cfop_est,\n"
        "  pro_cfop_fora, pro_vlr_1, pro_vlr_2, pro_vlr_3, pro_vlr_prom, pro_vlr_min, pro_vlr_com, pro_vlr_cus,\n"
        "  pro_vlr_c_enc, pro_em_prom, pro_ncm, pro_loc, pro_foto, pro_e_servico, pro_cest, pro_imp_nota,\n"
        "  pro_imp_nota_fed, pro_imp_nota_est, pro_em_prom_tipo, pro_qtd_prom, pro_cbenef, pro_validade, at_reg) as\n"
        "select m.cod_red, m.cod_bar, m.ref_mer, m.nom_mer, m.ape_cup, m.pro_ativo, m.uni_mer, m.uni_bal,\n"
        "  m.pro_balanca, m.icm_prog,\n"
        "  case when substring(t1.cst from 2 for 2) = '60' or substring(t1.cst from 2 for 3) = '500'\n"
        "       then t1.icms_st else t1.icms_v end,\n"
        "  case when m.pro_servico = 'T' then m.cod_list_serv else t1.cst end,\n"
        "  t1.mva,\n"
        "  cast('0' || substring(t2.pc_ecf from 1 for 2) as integer),\n"
        "  t2.cfop_ecf, '0000', m.vlr_ven, m.vlr_ven_2, m.vlr_ven_3,\n"
        "  case when not (m.vlr_promo > 0) then 0\n"
        "       when m.ctrl_per_promo = 'T' then\n"
        "         case when current_date between m.data_ini_promo and m.data_fim_promo then m.vlr_promo else 0 end\n"
        "       else m.vlr_promo end,\n"
        "  m.vlr_ven_3, m.custo_ope, m.vlr_cus, m.vlr_com,\n"
        "  case when m.vlr_promo > 0 then 'T' else 'F' end,\n"
        "  m.cod_ncm, m.loc_mer, m.foto_produto, m.pro_servico, m.cod_cest, 0, 0, 0,\n"
        "  m.ctrl_per_promo, m.dif_icm,\n"
        "  case when substring(m.cbenef from 1 for 2) <> ' ' then m.cbenef else t1.cbenef end,\n"
        "  m.garantia, 0\n"
        "from mercadorias m\n"
        "left join tributos_icm t1 on t1.cod_trib = m.cod_tri_nfce\n"
        "left join tributos_pc t2 on t2.cod_trib = m.cod_tri_pc\n"
        "where m.pro_ativo = 'T'\n"
        "order by m.cod_red", 499});

    // The customers in the neutral "person" shape of the desk program. The tolerance in days is
    // the customer's own, else the receivables setting.
    s.views.push_back({DbKind::Receber, "PESSOA",
        "create view pessoa (pes_cod, pes_nom, pes_fan, pes_atv, pes_tipo, pes_cpf, pes_cnpj, pes_ie, pes_end,\n"
        "  pes_end_nro, pes_bai, pes_cid_ibge, pes_cid, pes_uf, pes_cep, pes_pais_ibge, pes_pais_nom, pes_cre_cod,\n"
        "  pes_lim_cre, pes_cli_atv, pes_for_atv, pes_fun_atv, pes_ven_atv, pes_tra_atv, pes_tec_atv,\n"
        "  pes_conta_atv, pes_fon1, pes_cel1, pes_email1, pes_email2, pes_snh_especial, pes_crt_fidel,\n"
        "  pes_dia_tol, pes_dia_venc, pes_desc_vda, pes_saldo_atraso, pes_saldo_total, pes_obs, at_reg) as\n"
        "select c.codigo, c.nome, c.fantasia, 'T', c.tipocli, c.cpf, c.cnpj, c.ie, c.endereco, '', c.bairro,\n"
        "  c.cod_ibge, c.cidade, c.uf, c.cep, 1058, 'BRASIL', c.credito, c.limite, 'T', 'F', 'F', 'F', 'F', 'F',\n"
        "  'F', c.fone1, c.celular, c.email, c.email2, c.empresa, c.nro_cartao,\n"
        "  case when c.renda_c > 0 then c.renda_c else (select first 1 cast(g.campo_valor as integer)\n"
        "    from config_geral_rec g where g.campo_ref = 'EDTDIASTOLER') end,\n"
        "  cast(c.dia_vencimento as integer), c.desconto,\n"
        "  cast((select sum(r.vlr_saldo) from contasareceber r where r.cod_cli = c.codigo\n"
        "    and r.data_ven <= current_date - (case when c.renda_c > 0 then c.renda_c else (select first 1\n"
        "      cast(g.campo_valor as integer) from config_geral_rec g where g.campo_ref = 'EDTDIASTOLER') end))\n"
        "    as numeric(18,2)),\n"
        "  cast((select sum(r.vlr_saldo) from contasareceber r where r.cod_cli = c.codigo) as numeric(18,2)),\n"
        "  c.obs_cli, 0\n"
        "from clientes c\n"
        "where c.ativo = 'A'", 487});

    // Keys the database gives on insert when the row brings none.
    s.triggers.push_back({DbKind::Aplicativo, "HISTORICOCAIXA_BI",
        "create trigger historicocaixa_bi for historicocaixa active before insert position 0 as\n"
        "begin\n"
        "  if (new.nro_item is null) then new.nro_item = gen_id(gera_codigo_item_historico, 1);\n"
        "end"});
    // Works like the trigger above: the null test leaves a key the row brings untouched, and the
    // generator does not move in that case. With the generator at 41, a row without a key gets 42,
    // while a row that brings 100 keeps 100 and the next one without a key still gets 43.
    s.triggers.push_back({DbKind::Aplicativo, "GRADES_PRODUTOS_P_BI",
        "create trigger grades_produtos_p_bi for grades_produtos_p active before insert position 0 as\n"
        "begin\n"
        "  if (new.id_grade is null) then new.id_grade = gen_id(gera_id_grade_produtos, 1);\n"
        "end"});
    // It runs before the insert because new.id_cod can still be set then. The generator
    // gera_id_lotes_compra has to exist when the trigger is created, or the statement fails.
    s.triggers.push_back({DbKind::Aplicativo, "LOTES_COMPRA_BI",
        "create trigger lotes_compra_bi for lotes_compra active before insert position 0 as\n"
        "begin\n"
        "  if (new.id_cod is null) then new.id_cod = gen_id(gera_id_lotes_compra, 1);\n"
        "end"});
    // The test is for null and nothing else, so a caller that sends 0 as COD_MOV stores 0. To get
    // a number, the insert must leave the column out or send null.
    s.triggers.push_back({DbKind::Aplicativo, "MOV_SALDO_FLEX_BI",
        "create trigger mov_saldo_flex_bi for mov_saldo_flex active before insert position 0 as\n"
        "begin\n"
        "  if (new.cod_mov is null) then new.cod_mov = gen_id(gera_cod_mov_saldo_flex, 1);\n"
        "end"});
    // Fills the bar code of a payable from a running number, but keeps one that the row already
    // brings. This differs from CONTASRECEBIDAS_A further down, which has no null test and
    // replaces whatever the insert supplied.
    s.triggers.push_back({DbKind::Aplicativo, "CONTASAPAGAR_T1",
        "create trigger contasapagar_t1 for contasapagar active before insert position 0 as\n"
        "begin\n"
        "  if (new.cod_barras is null) then new.cod_barras = gen_id(gera_codigo_barras_pagar, 1);\n"
        "end"});
    // The desk programs read the products changed since their last exchange.
    s.triggers.push_back({DbKind::Aplicativo, "MERCADORIAS_D",
        "CREATE TRIGGER Mercadorias_D FOR Mercadorias ACTIVE BEFORE UPDATE POSITION 3 AS\n"
        "begin\n"
        "  new.data_pdv = current_timestamp;\n"
        "end", 477});
    // Every received instalment gets a running number.
    s.triggers.push_back({DbKind::Receber, "CONTASRECEBIDAS_A",
        "CREATE TRIGGER contasRecebidas_A FOR contasRecebidas ACTIVE BEFORE INSERT POSITION 0 AS\n"
        "begin\n"
        "  new.id_cod_rec = gen_id(GERA_CODIGO_CT_RECEBIDA, 1);\n"
        "end", 556});

    // The table starts at step 534 with five columns, SUB_TOT follows at 535 and COD_EMP at 541,
    // so rows written in between have null in the later ones. MEMO_SCAN is an untyped BLOB; its
    // segment size of 160 is a hint for reading and writing and does not limit the length.
    s.tables.push_back({DbKind::Aplicativo, "SCANTECH_DELETE", {
        {"NRO_CUPOM", "INTEGER", 534},
        {"NRO_CX", "INTEGER", 534},
        {"DATA_CUPOM", "DATE", 534},
        {"MEMO_SCAN", "BLOB SUB_TYPE 0 SEGMENT SIZE 160", 534},
        {"SINC_SCAN", "INTEGER", 534},
        {"SUB_TOT", "NUMERIC(15,2)", 535},
        {"COD_EMP", "INTEGER", 541},
    }, 534});

    // Comes one step after the promotions, to which ID_PROM ties each row. Prices and quantities
    // have three decimals, so a value copied into a NUMERIC(15,2) column is rounded: 1.255 cannot
    // be kept there.
    s.tables.push_back({DbKind::Aplicativo, "SCANTECH_ITEM", {
        {"ID_PROM", "INTEGER", 531},
        {"TIPO_ITEM", "VARCHAR(10)", 531},
        {"PRECO_PROM", "NUMERIC(18,3)", 531},
        {"DESC_PROM", "NUMERIC(18,3)", 531},
        {"PAGA_PROM", "NUMERIC(18,3)", 531},
        {"QTD_PROM", "NUMERIC(18,3)", 531},
        {"NOM_PRO_PROM", "VARCHAR(50)", 531},
        {"COD_BAR_PROM", "VARCHAR(20)", 531},
        {"COD_RED_PROM", "INTEGER", 531},
    }, 531});

    // The validity limits are TIMESTAMP and not DATE, so a promotion can start or end within a
    // day, for example from 08:00 to 12:00. Comparing them with a bare date means midnight, which
    // would leave out the rest of the last day.
    s.tables.push_back({DbKind::Aplicativo, "SCANTECH_PROMO", {
        {"ID_PROM", "INTEGER", 530},
        {"TIT_PROM", "VARCHAR(50)", 530},
        {"DESC_PROM", "VARCHAR(50)", 530},
        {"TIPO_PROM", "VARCHAR(30)", 530},
        {"VIG_IN_DH", "TIMESTAMP", 530},
        {"VIG_OUT_DH", "TIMESTAMP", 530},
        {"AUTOR_PROM", "VARCHAR(50)", 530},
        {"LIM_POR_TICKET", "INTEGER", 530},
        {"ATV_PROM", "VARCHAR(1)", 530},
        {"ID_SINC", "INTEGER", 530},
    }, 530});

    // Speeds up finding a promotion by its number. It is not unique, so the database itself does
    // not refuse a second row with the same ID_PROM.
    s.indexes.push_back({DbKind::Aplicativo, "SCANTECH_PROMO_1", "SCANTECH_PROMO", "ID_PROM", false, 530});
    // Finds the items of one promotion. The step must be 531, as for the table: with 530 the index
    // would be due before the table exists.
    s.indexes.push_back({DbKind::Aplicativo, "SCANTECH_ITEM_1", "SCANTECH_ITEM", "ID_PROM", false, 531});
}

} // namespace vk::schema
