// The document text file, whole documents against files written by hand: the groups, their order,
// keys, indents and decimals, the shares and the running totals.
#include "TextoNfeFixture.h"

using namespace vk::test::nfe;

namespace {

// Each builder loads one document under its own key, 1 to 7, so a test can hold two in the tables
// at once, as it does with 1 and 7 or 2 and 3. The header amounts are typed in rather than
// computed, so changing an item means working the header out again by hand.
class TextoNfe : public TextoNfeFixture {
protected:
    // An in-state NF-e of a normal-regime issuer to a workshop of Pelotas: freight shared over
    // five items, an ICMS rate on the expenses, three instalments, a referenced NF-e and coupon.
    void nfeNormal()
    {
        // The amounts tie together: 391.00 of products, 10.00 of freight and 46.80 of ST make
        // 447.80. The base of 338.96 is the items' own 330.00 (100.00 + 200.00 + 30.00) plus their
        // freight shares of 2.56, 5.12 and 1.28. MEMO in ser_nfp_ref goes with references kept in
        // notas_refer, one per line with parts split by ^; document 5 has a number and a series in
        // the same two fields.
        nota(1, {{"Modelo", 55}, {"nat_not", "VENDA DE MERCADORIA"}, {"serie_not", "1"}, {"nro_serie_not", 1}, {"nro_not", "1234"},
                 {"Dat_emi_not", "05/03/2024"}, {"cfop_not", "5.102"}, {"finalidade_nfe", 1},
                 {"nom_not", QString::fromUtf8("Mecânica São João Ltda")}, {"cnpj_not", "11.444.777/0001-61"}, {"IE_not", "1234567890"},
                 {"end_not", "Av. Brasil"}, {"desc_porc_com", "500"}, {"bai_not", "Centro"}, {"mun_not", "Pelotas"}, {"uf_not", "RS"},
                 {"cep_not", "96010-000"}, {"fon_not", "(53) 3222-1111"}, {"email_NFE", "compras@saojoao.com.br"}, {"cod_pais", 1058},
                 {"nfp_ref", 1}, {"ser_nfp_ref", "MEMO"},
                 {"notas_refer", QByteArray("REFNFE^" + kChaveNfe.toLatin1() + "^1\r\nREFECF^000123^002\r\n")},
                 {"desc_porc_cota", "12.00"}, {"base_icm_not", "338.96"}, {"vlr_icm_not", "58.67"}, {"base_icm_s_not", "260.00"},
                 {"vlr_imc_s_not", "46.80"}, {"vlr_tot_pro_not", "391.00"}, {"vlr_fre_not", "10,00"}, {"vlr_seg_not", "0"},
                 {"vlr_desc_not", ""}, {"vlr_ipi_not", "0"}, {"vlr_out_not", "0"}, {"vlr_total_not", "447.80"},
                 {"t_fre_ct_not", "1"}, {"t_cnpj_not", "07.526.557/0001-00"}, {"t_ie_not", ""},
                 {"t_nom_not", QString::fromUtf8("Transportes Rápido Sul")}, {"t_end_not", "Rua A, 10"}, {"t_mun_not", "Canoas"},
                 {"t_uf_mun_not", "RS"}, {"t_pla_vei_not", "ABC 1234"}, {"t_rntc", "12345678"}, {"da_obs1", "Pedido 555"},
                 {"da_obs2", QString::fromUtf8("Entregar pela manhã")}});
        // Kept apart from the item's own fields because it is merged in below. On a base of 100.00
        // the rates give 1.65 of PIS and 7.60 of COFINS.
        const QVariantMap pisCofins = {{"tipo_pis", "PISALIQ"}, {"pis_cst", 1}, {"pis_vbc", 100.0}, {"pis_ppis", 1.65},
                                       {"tipo_cofins", "COFINSALIQ"}, {"cofins_cst", 1.0}, {"cofins_vbc", 100.0}, {"cofins_aliq", 7.6}};
        // The first digit of st_pro is the origin and the other two are the CST, so 000 is a fully
        // taxed item: 18.00 of ICMS on 100.00, and 2.00 of FCP at 2 %. The barcode meets the
        // EAN-13 check: its weighted sum is 73, so the last digit is 7.
        QVariantMap i1 = {{"cod_pro", "101"}, {"nom_pro", QString::fromUtf8("Óleo de motor 5W30")}, {"cod_bar", "7891000315507"},
                          {"cod_ncm", "27101932"}, {"cfop_item", "5102"}, {"un_pro", "UN"}, {"qtd_pro", "4"}, {"vlr_uni_pro", "25.00"},
                          {"sub_tot_pro", "100.00"}, {"st_pro", "000"}, {"icm_pro", "18"}, {"bc_icms", 100.0}, {"vlr_fcp", 2.0},
                          {"pFcp", 2.0}, {"bc_fcp", 100.0}, {"nro_item", 1}, {"cod_mer", 101}};
        // QMap::insert with a map replaces the keys both maps have. These two share none, so the
        // order of the merge does not matter here.
        i1.insert(pisCofins);
        item(1, i1);
        // CST 10, own ICMS plus ST: the 200.00 base raised by 30 % gives the ST base of 260.00,
        // and 18 % of that is the header's 46.80. The NCM comes with dots, unlike item 1's, and
        // the barcode ends in 8 where the EAN-13 check asks for 7.
        item(1, {{"cod_pro", "102"}, {"nom_pro", "Refrigerante 2L"}, {"cod_bar", "7891000315508"}, {"cod_ncm", "2202.10.00"},
                 {"cfop_item", "5405"}, {"un_pro", "CX"}, {"qtd_pro", "2"}, {"vlr_uni_pro", "100.00"}, {"sub_tot_pro", "200.00"},
                 {"st_pro", "010"}, {"icm_pro", "18"}, {"bc_icms", 200.0}, {"bc_icms_s", 260.0}, {"icm_pro_st", 18.0},
                 {"perc_adc_icms_subts", 30.0}, {"nro_item", 2}, {"cod_mer", 102}});
        // CST 20, a reduced base: 50.00 less 40 % leaves the 30.00 in bc_icms. PIS and COFINS have
        // only a type and a CST here, with no base or rate, as nothing is charged on them.
        item(1, {{"cod_pro", "103"}, {"nom_pro", "Filtro de ar"}, {"cfop_item", "5102"}, {"un_pro", "UN"}, {"qtd_pro", "1"},
                 {"vlr_uni_pro", "50"}, {"sub_tot_pro", "50.00"}, {"st_pro", "020"}, {"icm_pro", "12"}, {"bc_icms", 30.0},
                 {"perc_red_icms", 40.0}, {"cBenef", "rs052001"}, {"tipo_pis", "PISNT"}, {"pis_cst", 6}, {"tipo_cofins", "COFINSNT"},
                 {"cofins_cst", 6.0}, {"nro_item", 3}, {"cod_mer", 103}});
        // CST 60, ICMS already withheld earlier: the base and rate stand in the ST fields, and the
        // item has no icm_pro. At 1.00 out of 391.00 its freight share is just 0.03, the smallest
        // of the five.
        item(1, {{"cod_pro", "104"}, {"nom_pro", "Parafuso"}, {"cfop_item", "5405"}, {"un_pro", "UN"}, {"qtd_pro", "1"},
                 {"vlr_uni_pro", "1"}, {"sub_tot_pro", "1.00"}, {"st_pro", "060"}, {"bc_icms_s", 1.0}, {"icm_pro_st", 17.0},
                 {"nro_item", 4}, {"cod_mer", 104}});
        // The last item takes what is left of the shared freight: 10.00 less 2.56, 5.12, 1.28 and
        // 0.03 is 1.01, where its own proportion would round to 1.02. Moving it up the list would
        // change the shares.
        item(1, {{"cod_pro", "105"}, {"nom_pro", "Livro de revisoes"}, {"cfop_item", "5102"}, {"un_pro", "UN"}, {"qtd_pro", "1"},
                 {"vlr_uni_pro", "40"}, {"sub_tot_pro", "40.00"}, {"st_pro", "040"}, {"nro_item", 5}, {"cod_mer", 105}});
        // The weights use a decimal comma, and pesoL has four decimals, while the item amounts use
        // a point. Both notations occur as text in the tables.
        linha(reg.tblVolumes, {{"nota", 1}, {"qVol", "2"}, {"esp", "Caixa"}, {"marca", "VKQ"}, {"nvol", "1/2"}, {"pesoL", "12,3456"},
                               {"pesoB", "13,5"}, {"nLacre", "L-001"}});
        linha(reg.tblObsCorpo, {{"nota", 1}, {"observacao", QString::fromUtf8("Obrigado pela preferência")}});
        // 447.80 over three is 149.2666..., so two instalments are 149.27 and this one is 149.26;
        // the three add up to the document's total exactly.
        linha(reg.tblFatura, {{"nota", 1}, {"data", QDate(2024, 4, 5)}, {"nro_fat", "1234/1"}, {"valor_fat", 149.26}, {"crt_vinc", "F"}});
        linha(reg.tblFatura, {{"nota", 1}, {"data", QDate(2024, 5, 5)}, {"nro_fat", "1234/2"}, {"valor_fat", 149.27}, {"crt_vinc", "F"}});
        linha(reg.tblFatura, {{"nota", 1}, {"data", QDate(2024, 6, 5)}, {"nro_fat", "1234/3"}, {"valor_fat", 149.27}, {"crt_vinc", "F"}});
    }

    // An interstate sale to a consumer of Florianópolis (the city typed with its accent): the
    // destination state's share and poverty fund per item, and the items' own FCP.
    void nfeInterestadual()
    {
        // The total of 1116.50 is 1100.00 of products, 13.50 of ST and 3.00 of FCP on the ST, and
        // the ICMS of 132.00 is 12 % of the products. The CPF has correct check digits; a wrong
        // one stops the document.
        nota(2, {{"Modelo", 55}, {"nat_not", "VENDA A CONSUMIDOR"}, {"nro_serie_not", 1}, {"nro_not", "1235"},
                 {"Dat_emi_not", "05/03/2024"}, {"dat_sai_not", "06/03/2024"}, {"hora_sai_not", "08:30"}, {"cfop_not", "6.108"},
                 {"finalidade_nfe", 1}, {"nom_not", QString::fromUtf8("José da Silva")}, {"cnpj_not", "529.982.247-25"},
                 {"end_not", "Rua Felipe Schmidt"}, {"bai_not", "Centro"}, {"mun_not", QString::fromUtf8("Florianópolis")},
                 {"uf_not", "SC"}, {"cep_not", "88010-000"}, {"base_icm_not", "1100.00"}, {"vlr_icm_not", "132.00"},
                 {"base_icm_s_not", "150.00"}, {"vlr_imc_s_not", "13.50"}, {"vlr_tot_pro_not", "1100.00"},
                 {"vlr_total_not", "1116.50"}, {"t_fre_ct_not", "9"}});
        // Both items share these fields. The destination's 17 % is five points above the
        // interstate 12 %, so there is a difference to share; the test on the Simples Nacional
        // text sets the two rates equal to bring it down to nothing.
        const QVariantMap partilha = {{"icmsInter", 12.0}, {"icmsUfDest", 17.0}, {"fcpUfDest", 2.0}, {"icm_pro", "12"}, {"cfop_item", "6108"},
                                      {"un_pro", "UN"}, {"qtd_pro", "1"}};
        // The item's own FCP is 2 % of 1000.00, or 20.00. It is a separate set of fields from the
        // destination's fund rate in fcpUfDest, though both rates are 2 %.
        QVariantMap i1 = {{"cod_pro", "201"}, {"nom_pro", "Geladeira"}, {"vlr_uni_pro", "1000"}, {"sub_tot_pro", "1000.00"},
                          {"st_pro", "000"}, {"bc_icms", 1000.0}, {"vlr_fcp", 20.0}, {"pFcp", 2.0}, {"bc_fcp", 1000.0}, {"nro_item", 1}};
        i1.insert(partilha);
        item(2, i1);
        // The ST base is 100.00 raised by 50 %. At 17 % it gives 25.50, less the item's own 12.00,
        // which leaves the 13.50 of vlr_icms_St; the FCP on the ST is 2 % of the same 150.00, or
        // 3.00.
        QVariantMap i2 = {{"cod_pro", "202"}, {"nom_pro", QString::fromUtf8("Fogão")}, {"vlr_uni_pro", "100"}, {"sub_tot_pro", "100.00"},
                          {"st_pro", "010"}, {"bc_icms", 100.0}, {"vlr_fcp", 2.0}, {"pFcp", 2.0}, {"bc_fcp", 100.0},
                          {"bc_icms_s", 150.0}, {"icm_pro_st", 17.0}, {"perc_adc_icms_subts", 50.0}, {"vlr_icms_St", 13.5},
                          {"vlr_fcp_st", 3.0}, {"pFcpSt", 2.0}, {"bc_fcp_st", 150.0}, {"nro_item", 2}};
        i2.insert(partilha);
        item(2, i2);
        // The payment equals the document's total, with no change given.
        linha(reg.tblPagamentos, {{"nota", 2}, {"for_pag", 17}, {"valor_pago", 1116.5}, {"valor_troco", 0.0}});
    }

    // A Simples Nacional issuer selling to a consumer of São Paulo: CSOSN 101, 102, 500 and 900,
    // the sharing group zeroed with its rates, unit values of 10 and 4 decimals, a taxable unit,
    // a card payment.
    void nfeSimples()
    {
        // Products of 200.00, 10.00, 100.00 and 10.00 make 320.00. The base of 10.00 and its 1.20
        // of ICMS come from the fourth item alone, at 12 %. The exit hour has one digit, and the
        // volumes stand in the header's t_ fields, with no row in tblVolumes.
        nota(3, {{"Modelo", 55}, {"nat_not", "VENDA"}, {"nro_serie_not", 2}, {"nro_not", "77"}, {"Dat_emi_not", "05/03/2024"},
                 {"dat_sai_not", "05/03/2024"}, {"hora_sai_not", "9:00"}, {"cfop_not", "6.102"}, {"finalidade_nfe", 1},
                 {"nom_not", "Maria Souza"}, {"cnpj_not", "123.456.789-09"}, {"end_not", "Av. Paulista"}, {"desc_porc_com", "1000"},
                 {"bai_not", "Bela Vista"}, {"mun_not", QString::fromUtf8("São Paulo")}, {"uf_not", "SP"}, {"cep_not", "01310-100"},
                 {"fon_not", "11 99999-0000"}, {"email_NFE", "maria@example.com"}, {"base_icm_not", "10.00"}, {"vlr_icm_not", "1.20"},
                 {"vlr_tot_pro_not", "320.00"}, {"vlr_total_not", "320.00"}, {"t_fre_ct_not", "3"}, {"t_pla_vei_not", "ABC-1234"},
                 {"t_qtd_not", "3"}, {"t_esp_not", "Volume"}, {"t_pes_liq_not", "10"}});
        const QVariantMap comum = {{"icmsInter", 12.0}, {"icmsUfDest", 18.0}, {"cfop_item", "6102"}, {"un_pro", "UN"}};
        // The map comes by value, so the merge works on a copy. On a key that both have, comum
        // would win over the item's own value, so a field that must differ between items cannot be
        // put there.
        const auto com = [&](QVariantMap m) {
            m.insert(comum);
            item(3, m);
        };
        // Under Simples Nacional st_pro has four digits, the origin and then the CSOSN, here 101
        // with a credit of 2.5 % (5.00 on 200.00). PIS and COFINS have a rate but no base, and the
        // barcode is a twelve-digit one with a valid check digit.
        com({{"cod_pro", "301"}, {"nom_pro", "Pneu aro 13"}, {"cod_bar", "036000291452"}, {"st_pro", "0101"}, {"qtd_pro", "2"},
             {"vlr_uni_pro", "100"}, {"sub_tot_pro", "200.00"}, {"Aliq_Cred_Icms", 2.5}, {"tipo_pis", "PISOUTR"}, {"pis_cst", 99},
             {"pis_ppis", 0.65}, {"tipo_cofins", "COFINSOUTR"}, {"cofins_cst", 99.0}, {"cofins_aliq", 3.0}, {"nro_item", 1}});
        // 300 x 0.03 is 9.00, not the line's 10.00. The unit value that gives the line total back
        // is 10.00 / 300 = 0.0333333333, which needs ten decimals.
        com({{"cod_pro", "302"}, {"nom_pro", "Arruela"}, {"st_pro", "0102"}, {"qtd_pro", "300"}, {"vlr_uni_pro", "0.03"},
             {"sub_tot_pro", "10.00"}, {"nro_item", 2}});
        // Sold as one unit but taxed by weight: 100.00 over 2.5 KG is 40.00 per taxable unit. The
        // CEST is stored as a number, which cannot hold a leading zero.
        com({{"cod_pro", "303"}, {"nom_pro", "Graxa"}, {"st_pro", "0500"}, {"qtd_pro", "1"}, {"vlr_uni_pro", "100"},
             {"sub_tot_pro", "100.00"}, {"bc_icms_s", 50.0}, {"icm_pro_st", 18.0}, {"cod_CEST", 100100}, {"un_prod_trib", "KG"},
             {"qtd_pro_trib", 2.5}, {"nro_item", 3}});
        // 3 x 3.33 is 9.99, one cent short of the line. Four decimals are enough to mend it, as 3
        // x 3.3333 is 9.9999 and rounds to 10.00.
        com({{"cod_pro", "304"}, {"nom_pro", "Estopa"}, {"st_pro", "0900"}, {"qtd_pro", "3"}, {"vlr_uni_pro", "3.33"},
             {"sub_tot_pro", "10.00"}, {"bc_icms", 10.0}, {"icm_pro", "12"}, {"Aliq_Cred_Icms", 1.2}, {"nro_item", 4}});
        linha(reg.tblPagamentos, {{"nota", 3}, {"for_pag", 3}, {"valor_pago", 320.0}, {"valor_troco", 0.0}});
    }

    // Goods with IPI (taxed 50 and untaxed 52), PIS/COFINS by rate, by quantity, untaxed and
    // other, a service item with ISSQN, an order number and the item tax text.
    void nfeTributos()
    {
        // 500.00 + 100.00 + 200.00 of products and 55.00 of IPI make 855.00. The ICMS of 90.00
        // comes from the first item alone: the second is not taxed and the third is a service. The
        // CNPJ is typed without punctuation here.
        nota(4, {{"Modelo", 55}, {"nat_not", "VENDA"}, {"nro_serie_not", 1}, {"nro_not", "500"}, {"Dat_emi_not", "05/03/2024"},
                 {"cfop_not", "5.101"}, {"finalidade_nfe", 1}, {"nom_not", "Auto Pecas Canoas Ltda"}, {"cnpj_not", "22334455000186"},
                 {"IE_not", "096/0001112"}, {"end_not", "Rua Guilherme Schell"}, {"desc_porc_com", "20"}, {"bai_not", "Centro"},
                 {"mun_not", "Canoas"}, {"uf_not", "RS"}, {"cep_not", "92010-000"}, {"nro_pedido", "PED-88"},
                 {"base_icm_not", "500.00"}, {"vlr_icm_not", "90.00"}, {"vlr_tot_pro_not", "800.00"}, {"vlr_ipi_not", "55.00"},
                 {"vlr_total_not", "855.00"}});
        // IPI of 10 % on 500.00 is 50.00. No cst_IPI is set, whereas the next item brings its own
        // code of 52.
        item(4, {{"cod_pro", "401"}, {"nom_pro", "Bomba d'agua"}, {"cod_ncm", "22021000"}, {"cfop_item", "5101"}, {"un_pro", "UN"},
                 {"qtd_pro", "10"}, {"vlr_uni_pro", "50"}, {"sub_tot_pro", "500.00"}, {"st_pro", "000"}, {"icm_pro", "18"},
                 {"bc_icms", 500.0}, {"ipi_vlr", 50.0}, {"ipi_aliq", 10.0}, {"tipo_pis", "PISALIQ"}, {"pis_cst", 1},
                 {"pis_vbc", 500.0}, {"pis_ppis", 1.65}, {"tipo_cofins", "COFINSALIQ"}, {"cofins_cst", 1.0}, {"cofins_vbc", 500.0},
                 {"cofins_aliq", 7.6}, {"item_pedido", 1}, {"nro_item", 1}});
        // PIS and COFINS by quantity: 4 x 0.1234 is 0.49 and 4 x 0.5678 is 2.27 after rounding.
        // The percentage fields are filled as well and would give 0.65 and 3.00, so taking the
        // wrong pair shows up in the result.
        item(4, {{"cod_pro", "402"}, {"nom_pro", "Vela"}, {"cfop_item", "5101"}, {"un_pro", "UN"}, {"qtd_pro", "4"},
                 {"vlr_uni_pro", "25"}, {"sub_tot_pro", "100.00"}, {"st_pro", "041"}, {"ipi_vlr", 5.0}, {"ipi_aliq", 5.0},
                 {"ipi_cEnq", 1}, {"cst_IPI", 52}, {"tipo_pis", "PISQTDE"}, {"pis_qtdvnd", 4.0}, {"pis_aliq_real", 0.1234},
                 {"pis_vbc", 100.0}, {"pis_ppis", 0.65}, {"tipo_cofins", "COFINSQTDE"}, {"cofins_qtdvnd", 4.0},
                 {"cofins_aliq_real", 0.5678}, {"cofins_vbc", 100.0}, {"cofins_aliq", 3.0}, {"printAdc", true},
                 {"adc1", "Garantia 90 dias"}, {"nro_item", 2}});
        // The iss_ fields make this item a service although its st_pro is 000: 5 % of 200.00 is
        // 10.00 of ISS. The service code is stored as a number, 1401 for item 14.01 of the list.
        item(4, {{"cod_pro", "403"}, {"nom_pro", QString::fromUtf8("Mão de obra")}, {"cfop_item", "5933"}, {"un_pro", "SV"},
                 {"qtd_pro", "1"}, {"vlr_uni_pro", "200"}, {"sub_tot_pro", "200.00"}, {"st_pro", "000"}, {"iss_aliq", 5.0},
                 {"iss_vbc", 200.0}, {"iss_clisTserv", 1401.0}, {"tipo_pis", "PISOUTR"}, {"pis_cst", 70}, {"pis_vbc", 200.0},
                 {"pis_ppis", 0.65}, {"tipo_cofins", "COFINSOUTR"}, {"cofins_cst", 49.0}, {"cofins_vbc", 200.0},
                 {"cofins_aliq", 3.0}, {"nro_item", 3}});
        // The row's nota is 40002, not the document's own 4 as in the observation of document 1.
        linha(reg.tblObsCorpo, {{"nota", 40002}, {"observacao", "Lote 7"}});
    }

    // A return to a supplier of Curitiba: the returned IPI, no FCP, the producer-note reference,
    // the general observation memo, a volume row with only its seal.
    void nfeDevolucao()
    {
        // Finality 4 is a return. 300.00 of products and 30.00 of IPI make 330.00, and no payment
        // or instalment rows are loaded. The carrier's document is a CPF, and the observation
        // holds a line break in its middle.
        nota(5, {{"Modelo", 55}, {"nat_not", QString::fromUtf8("DEVOLUÇÃO DE COMPRA")}, {"nro_serie_not", 1}, {"nro_not", "501"},
                 {"Dat_emi_not", "05/03/2024"}, {"cfop_not", "6.202"}, {"finalidade_nfe", 4},
                 {"nom_not", QString::fromUtf8("Distribuidora Paraná")}, {"cnpj_not", "33.445.566/0001-86"}, {"IE_not", "123.45678-90"},
                 {"end_not", "Rua XV"}, {"bai_not", "Centro"}, {"mun_not", "Curitiba"}, {"uf_not", "PR"}, {"cep_not", "80020-000"},
                 {"nfp_ref", 321}, {"ser_nfp_ref", "0001"}, {"obs_Geral", QString::fromUtf8("Devolução parcial\r\nNF 9876")},
                 {"base_icm_not", "300.00"}, {"vlr_icm_not", "36.00"}, {"vlr_tot_pro_not", "300.00"}, {"vlr_ipi_not", "30.00"},
                 {"vlr_total_not", "330.00"}, {"t_fre_ct_not", "2"}, {"t_cnpj_not", "987.654.321-00"},
                 {"t_nom_not", QString::fromUtf8("João Frete")}, {"t_pla_vei_not", "ABC1234"}});
        // The FCP of 6.00 is filled in on purpose: it is 2 % of 300.00, and a return must leave it
        // out. The IPI given back is 30.00, 10 % of the item, with pDevol as the share of the
        // goods returned.
        item(5, {{"cod_pro", "501"}, {"nom_pro", QString::fromUtf8("Peça devolvida")}, {"cfop_item", "6202"}, {"un_pro", "UN"},
                 {"qtd_pro", "3"}, {"vlr_uni_pro", "100"}, {"sub_tot_pro", "300.00"}, {"st_pro", "000"}, {"icm_pro", "12"},
                 {"bc_icms", 300.0}, {"vlr_fcp", 6.0}, {"pFcp", 2.0}, {"ipi_vlr", 30.0}, {"ipi_aliq", 10.0}, {"pDevol", 25.0},
                 {"nro_item", 1}});
        linha(reg.tblVolumes, {{"nota", 5}, {"nLacre", "L-9"}});
    }

    // A counter sale to an identified consumer, paid in cash with change and by credit card, sent
    // again with its random code.
    void nfceConsumidor()
    {
        // 31.00 and 4.99 make 35.99, and the ICMS of 5.27 is 17 % of the first item alone, since
        // the second had its tax withheld earlier.
        nota(6, {{"Modelo", 65}, {"nat_not", "VENDA"}, {"nro_serie_not", 1}, {"nro_not", "777"}, {"Dat_emi_not", "05/03/2024"},
                 {"cfop_not", "5.102"}, {"finalidade_nfe", 1}, {"nom_not", "Carlos Lima"}, {"cnpj_not", "123.456.789-09"},
                 {"end_not", "Rua da Praia"}, {"bai_not", "Centro"}, {"mun_not", "Porto Alegre"}, {"uf_not", "RS"},
                 {"cep_not", "90010-000"}, {"base_icm_not", "31.00"}, {"vlr_icm_not", "5.27"}, {"vlr_tot_pro_not", "35.99"},
                 {"vlr_total_not", "35.99"}, {"t_fre_ct_not", "9"}});
        item(6, {{"cod_pro", "601"}, {"nom_pro", QString::fromUtf8("Café 500g")}, {"cfop_item", "5102"}, {"un_pro", "PC"},
                 {"qtd_pro", "2"}, {"vlr_uni_pro", "15.50"}, {"sub_tot_pro", "31.00"}, {"st_pro", "000"}, {"icm_pro", "17"},
                 {"bc_icms", 31.0}, {"nro_item", 1}});
        item(6, {{"cod_pro", "602"}, {"nom_pro", QString::fromUtf8("Açúcar 1kg")}, {"cfop_item", "5405"}, {"un_pro", "PC"},
                 {"qtd_pro", "1"}, {"vlr_uni_pro", "4.99"}, {"sub_tot_pro", "4.99"}, {"st_pro", "060"}, {"bc_icms_s", 4.99},
                 {"icm_pro_st", 17.0}, {"nro_item", 2}});
        // 30.00 in cash less 4.01 of change, plus 10.00 by card, is the 35.99 of the document.
        // What is paid less the change must match the total, or the document is refused.
        linha(reg.tblPagamentos, {{"nota", 6}, {"for_pag", 1}, {"valor_pago", 30.0}, {"valor_troco", 4.01}});
        linha(reg.tblPagamentos, {{"nota", 6}, {"for_pag", 3}, {"valor_pago", 10.0}, {"valor_troco", 0.0}});
    }

    // A counter sale without an identified consumer, in the emitter's test environment.
    void nfceAnonima()
    {
        // The consumer is a name with a CPF of zeros and no address. On an NF-e zeros in that
        // field are an error; on this model they stand for nobody identified.
        nota(7, {{"Modelo", 65}, {"nat_not", "VENDA"}, {"nro_serie_not", 1}, {"nro_not", "778"}, {"Dat_emi_not", "05/03/2024"},
                 {"cfop_not", "5.102"}, {"finalidade_nfe", 1}, {"nom_not", "CONSUMIDOR"}, {"cnpj_not", "000.000.000-00"},
                 {"vlr_tot_pro_not", "6.00"}, {"vlr_total_not", "6.00"}, {"t_fre_ct_not", "9"}});
        // A fraction of a unit: 0.5 KG at 12.00 is 6.00.
        item(7, {{"cod_pro", "701"}, {"nom_pro", QString::fromUtf8("Pão francês")}, {"cfop_item", "5102"}, {"un_pro", "KG"},
                 {"qtd_pro", "0.5"}, {"vlr_uni_pro", "12.00"}, {"sub_tot_pro", "6.00"}, {"st_pro", "040"}, {"nro_item", 1}});
        linha(reg.tblPagamentos, {{"nota", 7}, {"for_pag", 17}, {"valor_pago", 6.0}, {"valor_troco", 0.0}});
    }
};

} // namespace

TEST_F(TextoNfe, InStateNfeOfANormalRegimeIssuer)
{
    nfeNormal();
    const vk::nfe::TextoNota t = escreve(1, configuracao());
    confere(t, QStringLiteral("nfe_regime_normal.txt"));
    // The clock stands at 10:00:07, so 36007 seconds keep their last four digits: 3, 05 and 6007
    // join into 3056007.
    EXPECT_EQ(t.codigoAleatorio, 3056007); // March 5th, 36007 seconds after midnight
    // The text also comes back apart from the bytes, so its wording and spacing are compared here
    // exactly.
    EXPECT_EQ(t.notaTributos, QStringLiteral("Valor aprox.tributos:  Federal: 54.57 Estadual: 57.30 ( fonte IBPT )"));
}

TEST_F(TextoNfe, InterstateNfeToAFinalConsumerSharesTheIcmsWithTheDestination)
{
    nfeInterestadual();
    confere(escreve(2, configuracao()), QStringLiteral("nfe_interestadual.txt"));
}

TEST_F(TextoNfe, SimplesNacionalIssuerWritesCsosnGroupsAndTheZeroedSharing)
{
    nfeSimples();
    QVariantMap config = configuracao();
    // 1 makes the issuer a Simples Nacional one. The fixture's settings without it describe a
    // normal-regime issuer, so documents 1 and 3 differ in this setting as well as in their rows.
    config.insert(QStringLiteral("COD_REG_TRIB"), 1);
    confere(escreve(3, config), QStringLiteral("nfe_simples.txt"));
}

// A DIFAL of nothing (the destination's rate equal to the interstate one, no poverty fund): the
// injunction's text (ADI 5.464, "... isenta essa empresa Simples Nacional.") is a Simples Nacional
// issuer's only; a normal-regime issuer's document says nothing of it.
TEST_F(TextoNfe, TheSimplesNacionalTextIsASimplesIssuersOnly)
{
    nfeInterestadual();
    // Record numbers start at 1, hence k + 1. The loop changes whatever items the table holds, so
    // it has to run before nfeSimples adds those of document 3, which keep their rates of 12 and
    // 18.
    for (int k = 0; k < reg.tblItens.RecordCount(); ++k) {
        reg.tblItens.setRecNo(k + 1);
        reg.tblItens.Edit();
        // 12.0 is the icmsInter of both items, so the difference is zero points.
        reg.tblItens.FieldByName(QStringLiteral("icmsUfDest")).setValue(12.0);
        reg.tblItens.FieldByName(QStringLiteral("fcpUfDest")).setValue(0.0);
        reg.tblItens.Post();
    }
    const vk::nfe::TextoNota normal = escreve(2, configuracao());
    ASSERT_TRUE(normal.ok()) << normal.erro->texto().toStdString();
    // Keys are padded with blanks before the equals sign, so the blanks are taken out to let key
    // and value be searched for as one piece.
    const QString textoNormal = QString::fromLatin1(normal.bytes).remove(QLatin1Char(' '));
    EXPECT_TRUE(textoNormal.contains(QStringLiteral("VICMSUFDEST=0.00"), Qt::CaseInsensitive)) << textoNormal.toStdString();
    EXPECT_FALSE(textoNormal.contains(QStringLiteral("Simples Nacional"))) << textoNormal.toStdString();
    nfeSimples();
    QVariantMap config = configuracao();
    config.insert(QStringLiteral("COD_REG_TRIB"), 1);
    const vk::nfe::TextoNota simples = escreve(3, config);
    ASSERT_TRUE(simples.ok()) << simples.erro->texto().toStdString();
    EXPECT_TRUE(QString::fromLatin1(simples.bytes).contains(QStringLiteral("isenta essa empresa Simples Nacional"))) << simples.bytes.toStdString();
}

TEST_F(TextoNfe, IpiPisCofinsAndServiceGroupsWithTotalsThatAreTheSumsOfTheItems)
{
    nfeTributos();
    vk::nfe::OpcoesTexto opcoes;
    // Puts the item tax text in the document; the other tests leave the option at its default.
    opcoes.tribItemNoTexto = true;
    confere(escreve(4, configuracao(), opcoes), QStringLiteral("nfe_tributos.txt"));
}

TEST_F(TextoNfe, ReturnDocumentGivesBackTheIpiAndPaysNothing)
{
    nfeDevolucao();
    confere(escreve(5, configuracao()), QStringLiteral("nfe_devolucao.txt"));
}

TEST_F(TextoNfe, NfceToAnIdentifiedConsumerPaidInCashAndByCard)
{
    nfceConsumidor();
    vk::nfe::OpcoesTexto opcoes;
    opcoes.codigoAleatorio = 3056007; // a resend: nine digits
    const vk::nfe::TextoNota t = escreve(6, configuracao(), opcoes);
    confere(t, QStringLiteral("nfce_consumidor.txt"));
    EXPECT_EQ(t.codigoAleatorio, 3056007);
}

TEST_F(TextoNfe, NfceWithoutConsumerInTheTestEnvironment)
{
    nfceAnonima();
    QVariantMap config = configuracao();
    // 100 in this setting means the test environment, so the expected file belongs to that
    // environment.
    config.insert(QStringLiteral("NRO_COPIAS2"), 100);
    confere(escreve(7, config), QStringLiteral("nfce_sem_consumidor.txt"));
}

TEST_F(TextoNfe, OneWriterForTheRunWritesEachDocumentAsAWriterOfItsOwn)
{
    // The program keeps one writer for the run: what it keeps from a document (the room of its
    // item lines) must leave nothing of it in the next, nor after one that fails midway.
    nfeNormal();
    nfceAnonima();
    // Document 8 fails at its second item, after the first item's lines.
    nota(8, {{"Modelo", 65}, {"nat_not", "VENDA"}, {"nro_serie_not", 1}, {"nro_not", "779"}, {"Dat_emi_not", "05/03/2024"},
             {"cfop_not", "5.102"}, {"finalidade_nfe", 1}, {"nom_not", "CONSUMIDOR"}, {"cnpj_not", "000.000.000-00"},
             {"vlr_tot_pro_not", "6.00"}, {"vlr_total_not", "6.00"}, {"t_fre_ct_not", "9"}});
    // Both items have the same quantity and unit value and differ in the line total. The negative
    // one comes second so that the writer already has lines of item 1 in hand when it stops.
    for (const char* valor : {"6.00", "-6.00"})
        item(8, {{"cod_pro", "801"}, {"nom_pro", "Item"}, {"cfop_item", "5102"}, {"un_pro", "UN"}, {"qtd_pro", "1"},
                 {"vlr_uni_pro", "6.00"}, {"sub_tot_pro", valor}, {"st_pro", "040"}, {"nro_item", valor[0] == '-' ? 2 : 1}});
    QVariantMap anonima = configuracao();
    anonima.insert(QStringLiteral("NRO_COPIAS2"), 100);
    // Built here, not through escreve, because the point is to reuse one object. The clock is a
    // function that returns the fixed time, since the random code and the times in the expected
    // files depend on it.
    vk::nfe::EscritorTextoNfe escritor(*nfe, *ibge, [] { return agora(); });
    // Five items first and one item next: lines left over from the longer document would show in
    // the shorter one.
    confere(escritor.escreve(reg, 1, configuracao()), QStringLiteral("nfe_regime_normal.txt"));
    confere(escritor.escreve(reg, 7, anonima), QStringLiteral("nfce_sem_consumidor.txt"));
    const vk::nfe::TextoNota falha = escritor.escreve(reg, 8, anonima);
    ASSERT_FALSE(falha.ok());
    EXPECT_EQ(falha.erro->campo, QStringLiteral("sub_tot_pro (item 2)"));
    // A failure gives no partial text, even though the first item had been written.
    EXPECT_TRUE(falha.bytes.isEmpty());
    // The same two documents again, now after the failure and in reverse order, must match their
    // files byte for byte.
    confere(escritor.escreve(reg, 7, anonima), QStringLiteral("nfce_sem_consumidor.txt"));
    confere(escritor.escreve(reg, 1, configuracao()), QStringLiteral("nfe_regime_normal.txt"));
}
