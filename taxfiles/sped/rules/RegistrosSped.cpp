/*
 * Holds the in-memory staging tables for the SPED records, each described by one compact string of
 * field names and kinds. The constructor passes every description through define(), which builds
 * the table, stores it under its lower-cased name and returns a reference that becomes a member.
 * The same table can therefore be reached as a member or by name through conjunto(), and both
 * routes give the same object. abreTodos() has to run before rows are staged, because construction
 * only defines the fields; fechaTodos() closes the tables without destroying them.
 */
#include "RegistrosSped.h"

namespace {

// "name:kind" words: T<n> text (20 when no width), I integer, V money, A rate, Q quantity,
// D date, B boolean, M memo.
void defineCampos(vk::db::MemTable& t, const char* campos)
{
    using vk::db::FieldType;
    // The long descriptions are adjacent literals that the language joins with nothing between
    // them, so each continued piece must end in a space. Without it, "cep_ctb:T10" and
    // "end_ctb:T60" would fuse into one word: the kind would read "T10end_ctb", its width would
    // fail to parse and become 0, and end_ctb would not be defined. Doubled spaces do no harm,
    // since empty parts are skipped.
    for (const QString& w : QString::fromLatin1(campos).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString nome = w.section(QLatin1Char(':'), 0, 0);
        const QString k = w.section(QLatin1Char(':'), 1, 1);
        // Every word needs a colon and a kind letter, because at(0) requires a non-empty string.
        // The letters are case-sensitive.
        switch (k.at(0).toLatin1()) {
        // The digits after T are the width: "T100" gives 100, while a bare "T", as in
        // "fone_ctb:T", has size 1 and gets 20.
        case 'T': t.addField(nome, FieldType::String, k.size() > 1 ? k.mid(1).toInt() : 20); break;
        case 'I': t.addField(nome, FieldType::Integer); break;
        case 'V': t.addField(nome, FieldType::Numeric, 18, 2); break;
        case 'A': t.addField(nome, FieldType::Numeric, 18, 4); break;
        // Some values use this kind as well as quantities, such as vl_uni in tblInventario and
        // vlr_custo in tblInventarioIcmST. Six decimals matter there: 1000.00 spread over 300
        // units is 3.333333, whereas kind V would keep 3.33 and lead back to only 999.00.
        case 'Q': t.addField(nome, FieldType::Numeric, 18, 6); break;
        case 'D': t.addField(nome, FieldType::Date); break;
        case 'B': t.addField(nome, FieldType::Boolean); break;
        // Any letter not handled above also lands here, so a mistyped kind yields a memo field and
        // raises no error.
        default: t.addField(nome, FieldType::Memo); break;
        }
    }
}

} // namespace

// Names must be unique even when case is ignored. A second define() under the same key would
// replace the stored table and destroy the first one, leaving the reference already handed out for
// it dangling.
vk::db::MemTable& RegistrosSped::define(const char* nome, const char* campos)
{
    auto t = std::make_unique<vk::db::MemTable>();
    defineCampos(*t, campos);
    // The reference is taken before the move, since t is null afterwards. It stays valid because
    // moving the unique_ptr transfers ownership and leaves the table at the same address.
    vk::db::MemTable& r = *t;
    m_sets[QString::fromLatin1(nome).toLower()] = std::move(t);
    // The spelling is kept as given here, while the map key is lower-cased, so nomes() can return
    // the names as they were defined.
    m_ordem.push_back(QString::fromLatin1(nome));
    return r;
}

// Members are initialised in the order the class declares them, whatever the order of this list.
// m_sets and m_ordem must therefore be declared ahead of the table references, because define()
// writes to both; the declaration order of the references also sets the order of nomes(). Related
// tables share plain fields, such as cod_aut_rdz across the tbl_Ecf_Rdz and cupom tables, but
// nothing here enforces the link, so the code that fills them must keep the values matching.
RegistrosSped::RegistrosSped()
    : tblB_0100(define("tblB_0100", "nome_ctb:T100 cpf_ctb:T14 crc_ctb:T15 cnpj_ctb:T18 cep_ctb:T10 end_ctb:T60 "
                                    "nro_ctb:T10 compl_ctb:T60 bairro_ctb:T60 fone_ctb:T fax_ctb:T email_ctb:T100 cod_ibge_ctb:T7")),
      tblB_0140(define("tblB_0140", "cod_est:T nome:T100 cnpj:T ie:T uf:T2 cod_mun_ibge:T7 fantasia:T60 cep:T8 "
                                    "end:T60 num:T10 bairro:T60 fone:T fax:T email:T100")),
      tblB_0150(define("tblB_0150", "cod_part:T nome:T100 cod_pais:I cnpj:T cpf:T ie:T cod_mun_ibge:T7 endereco:T60 "
                                    "complem:T60 bairro:T60 nome_cid_ext:T30 nome_pais_ext:T30 uf:T2 origem:T1")),
      tblB_0190(define("tblB_0190", "unid:T6 desc:T30")),
      tblB_0200(define("tblB_0200", "cod_Item:T15 desc_item:T80 cod_bar:T30 unid_inv:T6 tipo_item:I cod_ncm:T8 aliq_icms:A "
                                    "verifica_ncm:B cod_nat_rec:I vd_CF:T1 vd_NFE_P:T1 cm_NFE_T:T1 cod_cest:I")),
      tblB_0208(define("tblB_0208", "cod_tab:T2 cod_gru:T2 marca:T60")),
      tblB_0400(define("tblB_0400", "cod_nat_cfop:T10 desc:T50 cm_NFE_T:T1")),
      tblB_0450(define("tblB_0450", "cod_inf:T6 txt:T500")),
      tblB_A100(define("tblB_A100", "ind_oper:T1 ind_emit:T1 cod_part:T cod_sit:T2 ser:T10 sub:T10 num_doc_not:T60 "
                                    "chv_nfe:T60 dt_doc:D dt_exec_serv:D vlr_doc:V ind_pgto:T1 vlr_desc:V vlr_bc_pis:V "
                                    "vlr_pis:V vlr_bc_cofins:V vlr_cofins:V vlr_pis_ret:V vlr_cofins_ret:V vlr_iss:V "
                                    "cod_inf:T6 cod_est:T")),
      tblB_A170(define("tblB_A170", "num_doc_not:T60 ser:T10 nItem:T3 cod_item:T15 desc_compl:T60 vl_item:V vl_desc:V "
                                    "nat_bc_cred:T2 ind_oriog_cred:T1 cst_pis:T2 vl_bc_pis:V aliq_pis:A vl_pis:V "
                                    "cst_cofins:T2 vl_bc_cofins:V aliq_cofins:A vl_cofins:V")),
      tblB_C100(define("tblB_C100", "ind_oper:T1 ind_emit:T1 cod_part:T cod_mod:T2 cod_sit:T2 ser:T3 num_doc_not:I "
                                    "chv_nfe:T44 dt_doc:D dt_e_s:D vl_doc:V ind_Pgto:T1 vl_desc:V vl_abat_nt:V vl_merc:V "
                                    "ind_frt:T1 vl_frt:V vl_seg:V vl_out_da:V vl_bc_icms:V vl_icms:V vl_bc_imcs_st:V "
                                    "vl_icms_st:V vl_ipi:V vl_pis:V vl_cofins:V vl_pis_st:V vl_cofins_st:V cod_inf:T6 "
                                    "vl_produtos:V veic_id:T7 qtd_vol:Q peso_brt:Q peso_liq:Q uf_id:T2 cod_part_Tra:T "
                                    "control:I operacao:T15 tem_pc:B tipo_Fis_Jur:T1 aliq_icms_not:A cod_est:T "
                                    "vl_bc_iss:V vl_iss:V vl_bc_fun:V vl_fun:V vbc_st_ret:V vlr_st_ret:V "
                                    "tipo_emisao:T10 vlr_fcp:V vl_icms_uf_dest:V vl_fcp_uf_dest:V")),
      tblB_C170(define("tblB_C170", "num_doc_not:I ser:T3 num_item:I cod_item:T15 desc_compl:T60 qtd:Q unid:T5 vl_item:V "
                                    "vl_desc:V ind_mov:T1 cst_icms:T4 cfop:T4 cod_nat:T10 vl_bc_icms:V aliq_icms:A "
                                    "vl_icms:V vl_bc_icms_st:V aliq_st:A vl_icms_st:V ind_apur:T1 cst_ipi:T2 cod_enq:T3 "
                                    "vl_bc_ipi:V aliq_ipi:A vl_ipi:V cst_pis:I cst_cofins:I vl_bc_pis:V aliq_pis:A "
                                    "vl_pis:V vl_bc_cofins:V aliq_cofins:A vl_cofins:V eVeiculo:B ind_vei_oper:T1 "
                                    "chassi_vei:T17 eMed:B lote_med:T qtd_item:Q dt_fab:D dt_val:D ind_med:T1 tp_prod:T1 "
                                    "vl_tab_max:V control:I cod_nat_rec:I vl_bc_iss:V vl_iss:V aliq_iss:A vbc_st_ret:V "
                                    "vlr_st_ret:V p_st_ret:A vvlr_fcp:V p_fcp:A")),
      tblB_C170_Med(define("tblB_C170_Med", "lote_med:T qtd_item:Q dt_fab:D dt_val:D ind_med:T1 tp_prod:T1 "
                                            "vl_tab_max:V control:I nro_doc:I nro_item:I")),
      tblB_C100_Fatura(define("tblB_C100_Fatura", "nro_nota:I ser:T4 ind_tit:T2 num_tit:T qtd_parc:I vlr_tit:V "
                                                  "nro_parc:I dt_vcto:D vl_parc:V")),
      tblB_M400(define("tblB_M400", "tipo_cst:T1 cst_pis:T2 vlr_tot_ope:V")),
      tblB_M410(define("tblB_M410", "vl_rec:V nat_rec:T3 cst_pis:T2 tipo_cst:T1")),
      tblB_M105(define("tblB_M105", "aliq:V nat_bc_cred:T2 cst_pis:T2 vl_bc_pis_tot:V vl_bc_pis_cum:V vl_bc_pis_nc:V "
                                    "vl_bc_pis:V desc_cred:T60")),
      tblB_M505(define("tblB_M505", "aliq:V cst_cofins:T2 vl_bc_cofins_tot:V vl_bc_cofind_cum:V vl_bc_cofins_nc:V "
                                    "vl_bc_cofins:V nat_bc_cred:T2 desc_cred:T60")),
      tblB_E200(define("tblB_E200", "UF:T2 vlr_debito:V vlr_credito:V vl_04:V vl_05:V vl_06:V")),
      tblB_E115(define("tblB_E115", "cfop:T4 somaVlr:V cod_adic:T8")),
      tblCriticas(define("tblCriticas", "Rotulo:T30 campo:T30 problema:T100 item:T50 codigo_tmp:I")),
      tbl_Ecf_Equipamento(define("tbl_Ecf_Equipamento", "cod_mod:T2 ecf_mod:T ecf_fab:T ecf_cx:I")),
      tbl_Ecf_Rdz(define("tbl_Ecf_Rdz", "cod_aut_rdz:T dt_doc:D cro:I crz:I coo_fin:I vl_pis:V vl_cofins:V nro_cx:I "
                                        "vl_brt:V gt_fin:V simulada:B vlr_desc:V vl_liquido:V")),
      tbl_Ecf_Rdz_Tot(define("tbl_Ecf_Rdz_Tot", "cod_aut_rdz:T cod_tot_par:T7 vlr_acum_tot:V nr_tot:I descr_tot:T40 "
                                                "COD_PROG:T")),
      tbl_Ecf_Rdz_Itens(define("tbl_Ecf_Rdz_Itens", "cod_aut_rdz:T cod_orig_mer:T descr_item:T60 cod_barra:T30 unid:T6 "
                                                    "tipo_item:T2 cod_ncm:T8 aliq_icms:A qtd_item:Q vl_item:V vl_pis:V "
                                                    "vl_cofins:V cod_prog:T vl_bc_pis:V vl_bc_cofins:V cst_pis:I "
                                                    "cst_cofins:I cst_icms:I cfop:I aliq_pis:A aliq_cofins:A cod_nat_rec:I")),
      tbl_Ecf_CupomF(define("tbl_Ecf_CupomF", "cod_aut_rdz:T cod_mod:T2 cod_sit:T2 num_doc:I dt_doc:D vl_doc:V vl_pis:V "
                                              "vl_cofins:V cpf_cnpj:T nom_adq:T60")),
      tbl_Ecf_Itens_CF(define("tbl_Ecf_Itens_CF", "cod_aut_rdz:T num_doc:I qtd_item:Q unid:T6 vl_item:V vl_icms:V "
                                                  "cst_icms:T3 cfop:T4 aliq_icms:A vl_pis:V vl_cofins:V cod_orig_mer:T "
                                                  "desc_item:T60 cod_barra:T30 tipo_item:T2 cod_ncm:T8 vl_bc_icms:V "
                                                  "vl_bc_pis:V vl_bc_cofins:V aliq_pis:A aliq_cofins:A cst_pis:I "
                                                  "cst_cofins:I cod_nat_rec:I cod_icms_prog:T")),
      tblInventario(define("tblInventario", "cod_item:T15 unidade:T6 qtd:Q vl_uni:Q vl_item:V nom_mer:T60 Motivo:I "
                                            "CST:T3 aliq_icms:A Perc_BC_Icms:A tipo_item:I dt_inv:D")),
      tblInventarioIcmST(define("tblInventarioIcmST", "cod_item:T15 unidade:T6 qtd:Q vlr_custo:Q vl_item:V vlr_cred:V "
                                                      "aliq_icm:A cst:T4")),
      tblBlocoK(define("tblBlocoK", "cod_item:I nom_mer:T60 qtd:Q ind_est:I tipo_item:I cod_part:T")),
      tblMov_comb(define("tblMov_comb", "cod_pro_lmc:T cod_item:T15 dt_fech:D dt_fecha_int:I cod_comb:T est_abe:Q "
                                        "vol_entrada:Q vol_perda:Q vol_sobra:Q fecha_fisico:Q vol_venda:Q")),
      tblMov_comb_tq(define("tblMov_comb_tq", "cod_pro_lmc:T cod_item:T15 dt_fecha_int:I num_tq:I est_abe:Q "
                                              "vol_entrada:Q vol_perda:Q vol_sobra:Q fech_fisico:Q vol_venda:Q")),
      tblMov_Cob_vol_v(define("tblMov_Cob_vol_v", "cod_pro_lmc:T cod_item:T15 dt_fecha_int:I num_tq:I num_bico:I "
                                                  "val_abe:Q val_fec:Q val_afer:Q val_venda:Q")),
      tblBombas(define("tblBombas", "cod_pro_lmc:T cod_bomba:I num_bico:I num_tq:I cod_item:T15 cod_comb:T serie:T100 "
                                    "fabricante:T60 modelo:T60 tp_med:T1")),
      tblBombas_lacre(define("tblBombas_lacre", "cod_bomba:I num_bico:I nro_lacre:T30 data_lacre:D"))
{
}

// Closes each table before creating it, so the call can be repeated for a new run. The table
// objects themselves are reused, which keeps the member references valid.
void RegistrosSped::abreTodos()
{
    for (auto& [nome, t] : m_sets) {
        t->Close();
        t->CreateDataSet();
    }
    // These two tables are given an index once they have been created. The names must match the
    // field names in the define() strings, so renaming UF or cfop there means changing it here
    // too.
    tblB_E200.setIndexFieldNames(QStringLiteral("UF"));
    tblB_E115.setIndexFieldNames(QStringLiteral("cfop"));
}

// Tables stay in m_sets with their owners, so references and pointers from conjunto() outlive this
// call and abreTodos() can open them again.
void RegistrosSped::fechaTodos()
{
    for (auto& [nome, t] : m_sets) t->Close();
}

// Case does not matter: "TBLB_c100" finds tblB_C100. An unknown name gives nullptr, which the
// caller must check. The table still belongs to this object, so the pointer must not be deleted or
// kept beyond its lifetime.
vk::db::MemTable* RegistrosSped::conjunto(const QString& nome) const
{
    const auto it = m_sets.find(nome.toLower());
    return it == m_sets.end() ? nullptr : it->second.get();
}

// Returns a copy in definition order, taken from m_ordem so that it does not depend on how m_sets
// arranges its keys. Each name can be passed back to conjunto().
QStringList RegistrosSped::nomes() const
{
    return QStringList(m_ordem.begin(), m_ordem.end());
}
