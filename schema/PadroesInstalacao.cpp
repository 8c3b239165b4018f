// The defaults a database built whole at the current version lacks: the rows the steps write with
// fixed values, the reference lists shipped beside the program, and what a shop needs to save its
// first product. Each is written only where absent, so an upgraded database and users' own
// changes are left as they are.
#include "AtualizacaoDados.h"

#include <data/RecordApi.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <data/frmPathIB.h>

#include <memory>
#include <platform/db/Query.h>

#include <QDir>
#include <QFile>

#include <stdexcept>

namespace vk::schema {

namespace {

// Settings the steps write with a fixed value (step number, key, value).
struct Configuracao {
    int passo;
    const char* chave;
    const char* valor;
};
const Configuracao kConfiguracoes[] = {
    {466, "edtTituloPedido", "Pre - Venda"},
    {466, "edt_n_vias_PedV", "1"},
    {472, "chkPrintOrigVenda", "SIM"},
    {491, "edtItensMod21", "15"},
    {491, "edtItensModCondicion", "15"},
    {492, "edtBcIcmsSt", "00 = Valor Produtos"},
    {500, "ATUALIZAR_WEB_AUTO", "SIM"},
    {509, "chkComandaAut", "SIM"},
    {545, "chkPrintNotaPromOS", "SIM"},
    // The invoice model: no window sets it, and without it an invoice is numbered but never
    // issued; a new shop issues its invoices as NF-e (model 7).
    {0, "edtModeloNota", "7"},
    // The cash-book chart's levels, as the settings window starts them: unset, no account would
    // take an entry until someone saved that window.
    {0, "edtNroNiveisCaixa", "01"},
};

bool vazia(RecordApi& m, const char* tabela)
{
    vk::db::Query q(m.mainDb);
    q.setSql(QStringLiteral("SELECT FIRST 1 1 FROM %1").arg(QLatin1String(tabela)));
    q.Open();
    return q.Eof();
}

} // namespace

bool AtualizacaoDados::configuracaoExiste(const QString& chave)
{
    // Keys are stored as the settings store writes them: upper case, at most 20 characters.
    return principal().SelectFile(QStringLiteral("1"), QStringLiteral("CONFIG_GERAL"), QStringLiteral("campo_ref = :r"),
                                  {{QStringLiteral("r"), chave.left(20).toUpper()}});
}

void AtualizacaoDados::semeiaConfiguracoes()
{
    RecordApi& m = principal();
    for (const Configuracao& c : kConfiguracoes)
        if (!configuracaoExiste(QLatin1String(c.chave)))
            m.INSERTFILE(QStringLiteral("CONFIG_GERAL"), {QStringLiteral("campo_ref"), QString::fromLatin1(c.chave).toUpper(),
                                                          QStringLiteral("campo_valor"), QString::fromUtf8(c.valor)});
    commit(m);
    // Step 488: the terms printed under a workshop quotation.
    if (!configuracaoExiste(QStringLiteral("memoOs_Mec_Orc"))) escreveMemoOrcamento();
    // The PIS/COFINS situations and the CFOP table the natures of operation are built from; a
    // shop that edited either keeps its own.
    for (const char* chave : {"MemoCstPc2", "memoCfop"}) {
        if (configuracaoExiste(QLatin1String(chave))) continue;
        QFile f(QStringLiteral(":/tabelas/%1.txt").arg(QLatin1String(chave)));
        if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(std::string("lista embutida ausente: ") + chave);
        exec(m, QStringLiteral("INSERT INTO CONFIG_GERAL (campo_ref, memo_contrato) VALUES (:r, :memo)"),
             {{QStringLiteral("r"), QString::fromLatin1(chave).toUpper()}, {QStringLiteral("memo"), QString::fromUtf8(f.readAll())}});
        commit(m);
    }
}

void AtualizacaoDados::semeiaReferencias()
{
    // The lists the program ships; a missing file leaves the list empty, to be loaded later from
    // the maintenance toolbox.
    RecordApi& m = principal();
    if (vazia(m, "NCM") && QFile::exists(QDir(pastaPrograma).filePath(QStringLiteral("Tabela_ncm_2017.TXT"))))
        reimportaNcm(QStringLiteral("Tabela_ncm_2017.TXT"), false);
    if (vazia(m, "CEST")) importaCest2018(false);
}

void AtualizacaoDados::semeiaCadastroInicial()
{
    // A product is saved only with a department and an NF-e ICMS profile, and no step writes
    // either: a shop that has no product yet gets one department and, for each kind (NF-e,
    // NFC-e) it has no profile of, the profile of the Simples Nacional without credit (CSOSN
    // 102), the usual case of the shops the system is for. The values are those the registers
    // give a new row.
    RecordApi& m = principal();
    if (!vazia(m, "MERCADORIAS")) return;
    // Prices as a shop expects them: two decimals, and the margin a mark-up over the purchase
    // value typed first ("Valor original compra").
    for (const auto& [chave, valor] : {std::pair{"edtMerDecVenda", "2"}, std::pair{"edtMerLucroOrdem", "1"},
                                        std::pair{"edtMerValorUsado", "1"}})
        if (!configuracaoExiste(QLatin1String(chave)))
            m.INSERTFILE(QStringLiteral("CONFIG_GERAL"), {QStringLiteral("campo_ref"), QString::fromLatin1(chave).toUpper(),
                                                          QStringLiteral("campo_valor"), QString::fromLatin1(valor)});
    commit(m);
    if (dtmAplicativo) dtmAplicativo->leCasasDecimaisVenda();
    if (vazia(m, "DEPARTAMENTOS"))
        exec(m, QStringLiteral("INSERT INTO DEPARTAMENTOS (COD_DEP, NOM_DEP, TIPO_ITEM, COM_DEP) "
                               "VALUES (1, 'GERAL', '00 - Mercadoria para Revenda', 0)"));
    for (const char* tipo : {"NFE", "NFCE"}) {
        vk::db::Query q(m.mainDb);
        q.setSql(QStringLiteral("SELECT COUNT(CASE WHEN tipo_imp = :t THEN 1 END), COALESCE(MAX(cod_trib), 0) FROM TRIBUTOS_ICM"));
        q.setParam(QStringLiteral("t"), QLatin1String(tipo));
        q.Open();
        const bool falta = q.value(0).toInt() == 0;
        const int codigo = q.value(1).toInt() + 1;
        q.Close();
        if (falta)
            exec(m, QStringLiteral("INSERT INTO TRIBUTOS_ICM (COD_TRIB, DESC_TRIB, CST, TIPO_IMP, BASE_ICMS, ICMS_V, ICMS_V_FE, "
                                   "MVA, ICMS_ST, IPI, ICMS_PAUTA_INC, ALIQ_FCP, ENQ_IPI, CST_IPI, CST_IPI_C, ST_PAUTA, ISSQN) "
                                   "VALUES (:c, 'CST= 0102 /Icms= 0', '0102', :t, 100, 0, 0, 0, 0, 0, 0, 0, '999', '50', '00', "
                                   "'F', 'F')"),
                 {{QStringLiteral("c"), codigo}, {QStringLiteral("t"), QLatin1String(tipo)}});
    }
    // The counter's NFC-e takes the sale's CFOP from the product's PIS/COFINS profile: the profile
    // of a Simples Nacional sale of goods bought for resale (situation 49, CFOP 5.102, no rate),
    // as the register writes it.
    {
        vk::db::Query q(m.mainDb);
        q.setSql(QStringLiteral("SELECT COUNT(CASE WHEN TRIM(COALESCE(cfop_ecf, '')) <> '' THEN 1 END), COALESCE(MAX(cod_trib), 0) FROM TRIBUTOS_PC"));
        q.Open();
        const bool falta = q.value(0).toInt() == 0;
        const int codigo = q.value(1).toInt() + 1;
        q.Close();
        if (falta)
            exec(m, QStringLiteral("INSERT INTO TRIBUTOS_PC (COD_TRIB, DESC_TRIB, PC_ECF, CFOP_ECF, PC_COMPRA, ALIQ_PIS_V, ALIQ_COFINS_V, "
                                   "ALIQ_PIS_C, ALIQ_COFINS_C) VALUES (:c, ' ECF= 49  /CFOP= 5.102', '49 = ( outras operacoes d', "
                                   "'5.102', '50', 0, 0, 0, 0)"),
                 {{QStringLiteral("c"), codigo}});
    }
    commit(m);
    // A customer is saved only with a group: a shop without customers gets one. A new shop's
    // start connects its receivables database for this only.
    // A receivables database that does not open is told by the start's own check of the
    // databases; its group waits for a start where it opens.
    try {
        std::unique_ptr<TdtmReceber> receberProprio;
        if (!dtmReceber && frmPathIB) receberProprio = std::make_unique<TdtmReceber>(*frmPathIB);
        if (!dtmReceber) return;
        RecordApi& r = receber();
        if (vazia(r, "CLIENTES") && vazia(r, "CATCLIENTES")) {
            exec(r, QStringLiteral("INSERT INTO CATCLIENTES (CONTROL, CATEGORIA) VALUES (1, 'GERAL')"));
            commit(r);
        }
    } catch (const std::exception&) {
    }
}

void AtualizacaoDados::semeiaOpcoesBusca()
{
    // The searches a shop meets in its first month: the customer (the counter's credit sale and
    // F3), the coupon (the cancellation of a stored sale), the product (an unknown code at the
    // counter), the sales order (invoiced from it) and the CT-e (carried by a manifest). Without
    // their rows the search window has no statement to run. A shop that edited one keeps its own.
    CadastraOpcao_grid(QStringLiteral("frmBuscaCliente"), QStringLiteral("Codigo"), QStringLiteral("clientes c"),
                       QStringLiteral("c.codigo \"Codigo\" ,\r\nc.nome \"Nome\" ,\r\nc.cpf \"CPF\" ,\r\nc.cnpj \"CNPJ\" ,\r\n"
                                      "c.cidade \"Cidade\" ,\r\nc.uf \"UF\""),
                       QStringLiteral("Where c.codigo > 0"), QStringLiteral("Order by c.nome"));
    CadastraOpcao_grid(QStringLiteral("frmBuscaCupom"), QStringLiteral("Cupom^Caixa^Data"), QStringLiteral("Cupom_fiscal c"),
                       QStringLiteral("c.nro_cupom \"Cupom\" ,\r\nc.nro_cx \"Caixa\" ,\r\nc.data_cupom \"Data\" ,\r\n"
                                      "c.sub_tot \"Sub total\""),
                       QString(), QStringLiteral("Order by c.data_cupom desc, c.nro_cupom desc"));
    // The product search (the counter's unknown code or typed name, every product look-up):
    // the counter positions its name or reference filter on the typed text, containing it
    // ("08") or starting with it ("07", setting edtFiltroPesqNome).
    // The joins do not fit the source column: the option is its whole statement.
    CadastraOpcao_grid(QStringLiteral("frmBuscaProduto_pdr"), QStringLiteral("Codigo"), QStringLiteral("texto_do_script_sql"),
                       QStringLiteral("Select\r\nm.cod_red \"Codigo\" ,\r\nm.cod_bar \"Codigo de barras\" ,\r\nm.Ref_mer \"Referencia\" ,\r\n"
                                      "m.nom_mer \"Produto\" ,\r\nm.uni_mer \"Unidade\" ,\r\nm.qtd_est \"Estoque\" ,\r\n"
                                      "m.qtd_est_2 \"Estoque2\" ,\r\n( Select qtd_cond from consulta_condicional cnd where "
                                      "cnd.cod_mer = m.cod_red ) \"Condicional\" ,\r\nm.vlr_ven \"Valor de venda\" ,\r\n"
                                      "m.vlr_ven_2 \"Venda 2\" ,\r\nm.vlr_ven_3 \"Venda 3\" ,\r\nm.loc_mer \"Localizacao\" ,\r\n"
                                      "F.nome \"Fornecedor\" ,\r\nd.nom_dep \"Departamento\" ,\r\nm.cod_ncm \"NCM\" ,\r\n"
                                      "m.cod_ant \"Codigo importado\" ,\r\nm.ape_cup \"Apelido\" ,\r\nm.Aplicacao \"Aplicacao\" ,\r\n"
                                      "m.Aplicacao2 \"Aplicacao 2\" ,\r\nm.Similares \"Produto similar\" ,\r\n"
                                      "m.his_adc \"Histórico NFE\"\r\n"
                                      "from Mercadorias m\r\nleft join Fornecedores F on F.codigo = m.cod_for\r\n"
                                      "left join Departamentos d on d.cod_dep = m.dep_mer\r\nWhere m.cod_red > 0\r\nOrder by m.cod_red"),
                       QString(), QString());
    CadastraOpcao_grid(QStringLiteral("frmBuscaProduto_pdr_It_Grade"), QStringLiteral("Codigo"), QStringLiteral("GRADES_PRODUTOS_P G"),
                       QStringLiteral("g.id_grade \"Codigo\" ,\r\ng.cod_bar \"Codigo de barras\" ,\r\ng.Ref_mer \"Referencia\" ,\r\n"
                                      "g.nome_gra \"Grade\" ,\r\ng.qtd_gra \"Estoque\" ,\r\ng.vlr_grade \"Valor de venda\""),
                       QStringLiteral("Where g.cod_mer= :Codigo"), QStringLiteral("Order by g.nome_gra"));
    // The sales-order search (an order invoiced from the invoice entry's "Pacote"): orders only,
    // latest first, with the order's items beside it.
    CadastraOpcao_grid(QStringLiteral("frmBuscaPacote"), QStringLiteral("Pedido"), QStringLiteral("PacoteVenda P"),
                       QString::fromUtf8("p.nro_pacote \"Pedido\" ,\r\np.data_pcte \"Data\" ,\r\np.cod_cli \"Cod.\" ,\r\n"
                                         "p.nom_cli \"Cliente\" ,\r\np.Cpf_cli \"CPF/CNPJ\" ,\r\np.cod_ven \"Vendedor\" ,\r\n"
                                         "p.vlr_Pro \"Valor dos produtos\" ,\r\np.sub_tot \"Sub total\" ,\r\np.tip_ven \"Tipo\" ,\r\n"
                                         "p.forma_pag \"Forma de pagamento\" ,\r\np.nro_comanda \"Comanda\" ,\r\n"
                                         "p.com_ven \"Comissão\" ,\r\np.obs1 \"Observações\" ,\r\np.obs2 \"...obs.2\""),
                       QStringLiteral("Where p.condicional = 'F'"), QStringLiteral("Order by p.data_pcte desc"));
    // The join does not fit the source column: the option is its whole statement.
    CadastraOpcao_grid(QStringLiteral("frmBuscaPacote_Itens"), QStringLiteral("Codigo"), QStringLiteral("texto_do_script_sql"),
                       QString::fromUtf8("Select\r\ni.cod_mer \"Codigo\" ,\r\nm.ref_mer \"Referencia\" ,\r\nm.cod_bar \"Codigo barras\" ,\r\n"
                                         "i.ape_mer \"Produto\" ,\r\ni.coplemento \"Complemento\" ,\r\ni.grade \" \" ,\r\n"
                                         "i.qtd_ven \"Quantidade\" ,\r\ni.vlr_uni \"Valor unitário\" ,\r\ni.sub_tot \"Sub total\" ,\r\n"
                                         "i.nro_item \"Item\"\r\nfrom ItensPacote i\r\nleft join Mercadorias m on m.cod_red = i.cod_mer\r\n"
                                         "Where i.nro_pacote = :Pedido\r\nOrder by i.ape_mer"),
                       QString(), QString());
    // The CT-e search (the MDF-e entry takes a stored CT-e from it): every CT-e, manifests
    // left out, with the CT-e's notes, measures, insurance and vehicles beside it. Step 549
    // deletes the row so that it comes back here in this form.
    CadastraOpcao_grid(QStringLiteral("frmBuscaCte"), QStringLiteral("CTE"), QStringLiteral("Cte n"),
                       QString::fromUtf8("n.NRO_CTE \"CTE\" ,\r\nn.DATA_EMI \"Emissão\" ,\r\nn.CFOP_NAT \"CFOP\" ,\r\n"
                                         "n.NRO_NOTA_CTE \"Nota\" ,\r\nn.chave_cte \"Chave CTE\" ,\r\nn.VLR_TOT \"Valor produtos\" ,\r\n"
                                         "n.VLR_TOT_MERC \"Valor total\" ,\r\nn.COD_EMP \"Empresa\" ,\r\n"
                                         "(Select c3.nome from clientesTmp c3 where c3.codigo = n.cod_Receb ) \"Recebedor\" ,\r\n"
                                         "(Select c4.nome from clientesTmp c4 where c4.codigo = n.cod_Exped ) \"Expedidor\""),
                       QStringLiteral("where n.nro_cte>0 and n.modelo_cte<>58 "), QStringLiteral("Order by n.nro_cte"));
    CadastraOpcao_grid(QStringLiteral("frmBuscaCte_Itens"), QStringLiteral("Item"), QStringLiteral("texto_do_script_sql"),
                       QString::fromUtf8("Select cast('Nota fiscal' as varchar(12)) \"Tipo\", i.nro_item \"Item\", "
                                         "cast(i.chave_nfe as varchar(60)) \"Descrição\", i.peso_nota \"Quantidade\", i.vlr_tot \"Valor\"\r\n"
                                         "from cte_item i where i.nro_cte = :CTE and i.rotulo_item = 'NOTA'\r\n"
                                         "union all\r\n"
                                         "Select cast('Medida' as varchar(12)), i.nro_item, cast(i.tipo_medida as varchar(60)), i.qv_carga, "
                                         "cast(null as numeric(15,2))\r\n"
                                         "from cte_item i where i.nro_cte = :CTE and i.rotulo_item = 'UNIDADE'\r\n"
                                         "union all\r\n"
                                         "Select cast('Seguro' as varchar(12)), i.nro_item, cast(trim(coalesce(i.nome_seg, '') || ' ' || "
                                         "coalesce(i.nro_apol, '')) as varchar(60)), i.qv_carga, cast(null as numeric(15,2))\r\n"
                                         "from cte_item i where i.nro_cte = :CTE and i.rotulo_item = 'SEGURO'\r\n"
                                         "union all\r\n"
                                         "Select cast('Veículo' as varchar(12)), i.nro_item, cast(trim(coalesce(v.desc_vei, '') || ' ' || "
                                         "coalesce(v.pla_vei, '')) as varchar(60)), cast(null as numeric(18,4)), cast(null as numeric(15,2))\r\n"
                                         "from cte_item i left join veiculos v on v.cod_vei = i.cod_veiculo "
                                         "where i.nro_cte = :CTE and i.rotulo_item = 'VEICULO'\r\n"
                                         "order by 1, 2"),
                       QString(), QString());
    const struct {
        const char* nome;
        const char* coluna;
        const char* operador;
    } filtros[] = {
        {"Nome do produto", "m.nom_mer", "08 Like %<parametro>%"},
        {"Início do nome", "m.nom_mer", "07 Like <parametro>%"},
        {"Referência", "m.ref_mer", "08 Like %<parametro>%"},
        {"Início da referência", "m.ref_mer", "07 Like <parametro>%"},
    };
    for (const auto& f : filtros)
        CadastraOpcao_grid_Filtros(QStringLiteral("frmBuscaProduto_pdr"), QString::fromUtf8(f.nome), QStringLiteral("A = String"),
                                   QLatin1String(f.coluna), QLatin1String(f.operador), QStringLiteral("00"), QString(),
                                   QStringLiteral("F"), QString(), QStringLiteral("Sem_Default^^Sem_CaseSensitive^^^"));
    commit(principal());
}

} // namespace vk::schema
