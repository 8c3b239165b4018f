/*
 * Holds a fiscal document in seven in-memory tables, tied together by the field nota that each of
 * them carries. The constructor defines the fields from compact text lists, and OpenFile then
 * creates the tables. A caller fills them by starting a record with novaNota or novoItem, setting
 * its fields, and posting it; items go through postaItem, which cleans their number texts first.
 * The record under edit is the state these calls share, so novoItem, the field values and
 * postaItem have to come in that order.
 */
#include "RegistroDocumento.h"

#include <base/frmfuncvkq.h>

namespace vk::nfe {

namespace {

using vk::db::FieldType;

// "name:type" items: s<width> text (s alone: 20), i integer, f number (an exact Decimal, kept
// with the decimals it was given), b boolean, m memo, x binary, d date.
void define(vk::db::MemTable& t, const char* campos)
{
    // Each item needs a type letter after the colon, because the first character of the type is
    // read without a check. A letter outside the cases below adds no field. For example,
    // "serie_not:s10" makes a text field of width 10, and "cnpj_not:s" one of width 20.
    for (const QString& item : QString::fromLatin1(campos).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString nome = item.section(QLatin1Char(':'), 0, 0);
        const QString tipo = item.section(QLatin1Char(':'), 1);
        switch (tipo.at(0).toLatin1()) {
        case 's': t.addField(nome, FieldType::String, tipo.size() > 1 ? tipo.mid(1).toInt() : 20); break;
        case 'i': t.addField(nome, FieldType::Integer); break;
        case 'f': t.addField(nome, FieldType::Numeric); break;
        case 'b': t.addField(nome, FieldType::Boolean); break;
        case 'm': t.addField(nome, FieldType::Memo); break;
        case 'x': t.addField(nome, FieldType::Blob); break;
        case 'd': t.addField(nome, FieldType::Date); break;
        }
    }
}

// Header amounts such as vlr_total_not are text fields, so they hold whatever formatting the
// caller gives them; s18 is a limit in characters, not digits. Fields are looked up by these
// names, so a renamed one must be changed wherever it is used.
const char* const kNotas =
    "nota:i serie_not:s10 nro_not:s10 ent_not:s2 sai_not:s2 cfop_not:s10 nom_not:s75 cnpj_not:s Dat_emi_not:s10 "
    "dat_sai_not:s10 hora_sai_not:s10 end_not:s50 bai_not:s30 cep_not:s15 mun_not:s35 fon_not:s25 uf_not:s8 IE_not:s "
    "desp_pes_liq:s12 desp_armaz:s12 desp_quebra:s12 desp_staxa:s12 desp_conser:s12 desp_outros:s12 desp_total:s12 "
    "desp_Porc_arm:s4 desp_porc_quebra:s4 desp_porc_sTaxa:s4 desp_porc_cons:s4 desp_porc_out:s4 "
    "desc_cota_cap:s13 desc_funr:s13 desc_senar:s13 desc_comerc:s13 desc_outros:s13 desc_liquido:s13 "
    "desc_porc_cota:s6 desc_porc_fun:s6 desc_porc_senar:s6 desc_porc_com:s6 desc_porc_out:s6 "
    "base_icm_not:s18 vlr_icm_not:s18 base_icm_s_not:s18 vlr_imc_s_not:s18 vlr_tot_pro_not:s18 vlr_fre_not:s18 "
    "vlr_seg_not:s18 vlr_out_not:s18 vlr_ipi_not:s18 vlr_total_not:s18 t_nom_not:s55 t_fre_ct_not:s1 "
    "t_pla_vei_not:s14 t_uf_vei_not:s3 t_cnpj_not:s t_end_not:s55 t_mun_not:s30 t_uf_mun_not:s3 t_ie_not:s "
    "t_qtd_not:s25 t_esp_not:s t_marca_not:s18 t_num_not:s18 t_pes_bru_not:s12 t_pes_liq_not:s12 "
    "da_obs1:s60 da_obs2:s60 da_obs3:s60 da_obs4:s60 da_obs5:s60 da_obs6:s60 da_obs7:s60 da_obs8:s60 da_obs9:s60 "
    "da_obs10:s60 da_obs11:s60 da_obs12:s60 da_obs13:s60 da_obs14:s60 Ie_S_t_not:s email_NFE:s60 nro_serie_not:i "
    "vlr_desc_not:s15 cod_pais:i nome_pais:s40 cnpj_ent:s end_ent:s60 bai_ent:s60 cid_ent:s40 uf_ent:s2 cep_ent:s10 "
    "email_tra:s60 cnpj_emitente:s obs_Geral:m nfp_ref:i ser_nfp_ref:s5 notas_refer:x email_nfe_2:s100 "
    "nom_end_entrega:s50 t_rntc:s finalidade_nfe:i nat_not:s50 Modelo:i tpViaTransporte:i tpIntermedio:i nro_pedido:s "
    "cid_prest_servico:i indFinal:s10";

// Quantity, unit price and subtotal (qtd_pro, vlr_uni_pro, sub_tot_pro) are texts, which is why
// postaItem strips their thousands signs; tax bases and rates are mostly exact numbers.
const char* const kItens =
    "nota:i cod_pro:s cf_pro:s6 un_pro:s6 qtd_pro:s11 vlr_uni_pro:s11 sub_tot_pro:s13 icm_pro:s4 bc_icms:f "
    "perc_red_icms:f tipo_pis:s tipo_cofins:s pis_cst:i pis_vbc:f pis_ppis:f pis_qtdvnd:f pis_aliq_real:f "
    "cofins_cst:f cofins_vbc:f cofins_aliq:f cofins_qtdvnd:f cofins_aliq_real:f iss_vbc:f iss_aliq:f iss_clisTserv:f "
    "bc_icms_s:f ipi_aliq:f ipi_vlr:f perc_adc_icms_subts:f nom_pro:s120 cod_ncm:s10 adc1:s50 adc2:s50 adc3:s50 "
    "adc4:s50 adc5:s50 adc6:s50 adc7:s50 adc8:s50 adc9:s50 adc10:s50 printAdc:b cfop_item:s5 st_pro:s5 "
    "Aliq_Cred_Icms:f cst_IPI:i cod_bar:s30 icm_pro_st:f cod_mer:i nro_item:i vlr_frete:f vlr_seguro:f vlr_outras:f "
    "vlr_desconto:f vlr_desp_adu:f vlr_ii:f vlr_icms_St:f item_pedido:i nDraw:f NRE:f cod_CEST:i ipi_cEnq:i "
    "icmsInter:f icmsUfDest:f fcpUfDest:f un_prod_trib:s15 qtd_pro_trib:f pFcp:f pFcpSt:f pFcpRet:f bc_fcp:f "
    "bc_fcp_st:f vlr_fcp:f vlr_fcp_st:f desc_anp:s100 vbcStRet:f pSt:f vIcmStRet:f cBenef:s10 pIcmsDif:f "
    "ii_vbc:f ipi_vbc:f pDevol:f";

// The fields novoItem sets to zero. Each name must also stand in kItens, since novoItem looks it
// up there; a numeric field added to kItens but not here is left unset on a new item.
const char* const kItensZero =
    "icm_pro_st bc_icms perc_red_icms perc_adc_icms_subts pis_vbc pis_ppis pis_qtdvnd pis_aliq_real cofins_cst "
    "cofins_vbc cofins_aliq cofins_qtdvnd cofins_aliq_real iss_vbc iss_aliq iss_clisTserv Aliq_Cred_Icms vlr_frete "
    "vlr_seguro vlr_desconto vlr_outras vlr_desp_adu vlr_ii vlr_icms_St";

} // namespace

RegistroDocumento::RegistroDocumento()
{
    // Only the structure is set up here; the tables take records after OpenFile.
    define(tblNotas, kNotas);
    define(tblItens, kItens);
    define(tblObsCorpo, "nota:i observacao:s70");
    define(tblVolumes, "qVol:s15 esp:s60 marca:s60 nvol:s60 pesoL:s15 pesoB:s15 nLacre:s60 nota:i");
    // A batch belongs to one item line, so it carries nota, cod_mer and nro_item, while volumes
    // and payments carry just nota.
    define(tblLotesMed, "nota:i cod_mer:i nro_item:i nLote:s qLote:f dFab:d dVal:d vpmc:f cProdAnvisa:s30 tipo_lote:s10");
    define(tblPagamentos, "nota:i valor_troco:f for_pag:i valor_pago:f");
    define(tblFatura, "nota:i data:d nro_fat:s60 valor_fat:f crt_vinc:s1 crt_cnpj:s crt_tBand:s2 crt_cAut:s");
}

// Closes whatever is still open first, so it can be called again between documents on the same
// object.
void RegistroDocumento::OpenFile()
{
    CloseFile_tbl();
    for (vk::db::MemTable* t : {&tblFatura, &tblPagamentos, &tblNotas, &tblItens, &tblObsCorpo, &tblVolumes, &tblLotesMed})
        t->CreateDataSet();
}

void RegistroDocumento::CloseFile_tbl()
{
    for (vk::db::MemTable* t : {&tblPagamentos, &tblNotas, &tblItens, &tblObsCorpo, &tblFatura, &tblVolumes, &tblLotesMed}) {
        // Tables that are not open are skipped, which makes this callable at any time, including
        // before the first OpenFile.
        if (!t->Active()) continue;
        // The filter is taken off before closing; otherwise a condition set for one document could
        // still hide rows of the next.
        t->setFiltered(false);
        t->setFilter(QString());
        t->Close();
    }
}

// Leaves the new record in edit without posting it: the caller fills the remaining fields and
// posts tblNotas itself.
void RegistroDocumento::novaNota(int nota)
{
    tblNotas.Append();
    tblNotas.FieldByName(QStringLiteral("nota")).setValue(nota);
    // The fiscal document model: 57 for a CT-e, 55 for an NF-e. TipoDocumento must therefore be
    // set before this call, and any value other than "CTE" gives 55.
    tblNotas.FieldByName(QStringLiteral("Modelo")).setValue(TipoDocumento == QLatin1String("CTE") ? 57 : 55);
    tblNotas.FieldByName(QStringLiteral("cod_pais")).setValue(0);
    tblNotas.FieldByName(QStringLiteral("nome_pais")).setValue(QString());
    tblNotas.FieldByName(QStringLiteral("cid_prest_servico")).setValue(0);
}

// Starts an item with explicit zeros, so a tax the caller does not fill in reads as 0 rather than
// as an unset field. The record stays in edit until postaItem.
void RegistroDocumento::novoItem(int nota)
{
    tblItens.Append();
    tblItens.FieldByName(QStringLiteral("nota")).setValue(nota);
    // Split once and kept for later calls, as the list never changes.
    static const QStringList zerados = QString::fromLatin1(kItensZero).split(QLatin1Char(' '));
    for (const QString& campo : zerados) tblItens.FieldByName(campo).setValue(vk::Decimal());
    tblItens.FieldByName(QStringLiteral("tipo_pis")).setValue(QString());
    tblItens.FieldByName(QStringLiteral("tipo_cofins")).setValue(QString());
    tblItens.FieldByName(QStringLiteral("pis_cst")).setValue(0);
    tblItens.FieldByName(QStringLiteral("printAdc")).setValue(false);
    tblItens.FieldByName(QStringLiteral("cst_IPI")).setValue(50);
}

void RegistroDocumento::postaItem()
{
    // The number texts keep only their decimal sign: "1,500.00" with the point as decimal sign
    // becomes "1500.00", "1.500,00" with the comma becomes "1500,00".
    const QChar milhar = SeparadorDecimal == QLatin1String(".") ? QLatin1Char(',') : QLatin1Char('.');
    for (const char* campo : {"sub_tot_pro", "qtd_pro", "vlr_uni_pro"}) {
        vk::db::Field f = tblItens.FieldByName(QLatin1String(campo));
        // Has to run before the Post below, while the record is still in edit. The decimal sign
        // itself stays as typed, so whoever reads the text must expect the same SeparadorDecimal.
        f.setValue(RemoveCaracter(f.AsString(), milhar));
    }
    tblItens.Post();
}

// Drops the first character, the origin of the goods, and reads up to four more: "060" gives 60
// and "0500" gives 500. The leading "0" turns an empty CST, or one of a single character, into 0;
// text that is not a number gives 0 too.
int RegistroDocumento::CST_do_Icms(const QString& cst)
{
    return (QStringLiteral("0") + cst.mid(1, 4)).toInt();
}

} // namespace vk::nfe
