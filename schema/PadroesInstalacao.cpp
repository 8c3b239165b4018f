// The defaults a database built whole at the current version lacks: the rows the steps write with
// fixed values, the reference lists shipped beside the program, and what a shop needs to save its
// first product. Each is written only where absent, so an upgraded database and users' own
// changes are left as they are.
#include "AtualizacaoDados.h"

#include <data/RecordApi.h>
#include <data/dtmAplicativo.h>
#include <data/dtmCaixaVKQ.h>
#include <data/dtmGerencia.h>
#include <data/dtmReceber.h>
#include <data/frmPathIB.h>

#include <memory>
#include <platform/db/Query.h>
#include <platform/os/Secrets.h>

#include <QDir>
#include <QFile>

#include <initializer_list>
#include <stdexcept>
#include <utility>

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
    // The chain exchange's shared account (the server is each chain's own: none by default).
    {0, "recWeb_porta", "3306"},
    {0, "recWeb_banco", "evorlen"},
    {0, "recWeb_usuario", "evorlen"},
};
// The chain exchange's shared password, as the chains know it; kept only sealed, in the
// long-text pair, like every secret of the settings.
const char* const kSenhaRedePadrao = "k3w8q2t5r9d4";

// The standard searches' options: the option's key, its link columns, its source (a table list,
// or "texto_do_script_sql" when `onde` holds the rest of the whole statement), its select list
// (expression and column title), where and order.
struct OpcaoBusca {
    const char* nome;
    const char* ligacao;
    const char* fonte;
    std::initializer_list<std::pair<const char*, const char*>> colunas;
    const char* onde;
    const char* ordem;
};
const OpcaoBusca kOpcoesBusca[] = {
    {"frmBuscaNatureza", "Codigo", "Natureza n",
     {{"n.cod_nat", "Codigo"}, {"n.nom_nat", "Natureza"}, {"n.cfop", "CFOP"}, {"n.Tipo_pc", "Tipo PIS COFINS"}},
     "Where n.nat_ativa = 'T'", "Order by n.nom_nat"},
    {"frmBuscaFornecedor", "Codigo", "fornecedores f",
     {{"f.codigo", "Codigo"}, {"f.nome", "Nome"}, {"f.fan_for", "Nome fantasia"}, {"f.endereco", "Endereco"},
      {"f.bairro", "Bairro"}, {"f.nom_cidade", "Cidade"}, {"f.uf_cidade", "Estado"}, {"f.cep", "CEP"}, {"f.Cnpj", "CNPJ"},
      {"f.IE", "IE"}, {"f.cpf_for", "CPF"}, {"f.Fone1", "Fone"}, {"f.Fone2", "Fone 2"}, {"f.Fax", "Fax"}, {"f.Fax2_for", "Fax 2"},
      {"f.Contato", "Contato"}, {"f.Contato2", "Contato 2"}, {"f.cel_for", "Celular"}, {"f.Emaiel", "Email"},
      {"f.site_for", "Site"}, {"f.Representante", "Representante"}, {"f.FoneRep1", "Fone representante"},
      {"f.FoneRep2", "Fone representante 2"}},
     "", "Order by f.nome"},
    {"frmBuscaTransportador", "Codigo", "Transportadores t",
     {{"t.cod_tra", "Codigo"}, {"t.nome_tra", "Nome"}, {"t.end_tra", "Endereco"}, {"t.bai_tra", "Bairro"},
      {"t.cid_tra", "Cidade"}, {"t.uf_tra", "Estado"}, {"t.cep_tra", "CEP"}, {"t.Cnpj_tra", "CNPJ"}, {"t.cpf_tra", "CPF"},
      {"t.IE_tra", "IE"}, {"t.Fone1_tra", "Fone"}, {"t.Fone2_tra", "Fone 2"}, {"t.Pla_vei", "Placa Veiculo"},
      {"t.Uf_vei", "UF"}, {"t.Email_tra", "Email"}},
     "", "Order by t.nome_tra"},
    {"frmBuscaVendedor", "Codigo", "vendedores v",
     {{"v.cod_ven", "Codigo"}, {"v.nom_ven", "Nome"}, {"v.end_ven", "Endereco"}, {"v.bai_ven", "Bairro"},
      {"v.cidade", "Cidade"}, {"v.uf", "Estado"}, {"v.cep_ven", "CEP"}, {"v.cpf_ven", "CPF"}, {"v.Fone1_ven", "Fone"},
      {"v.Fone2_ven", "Fone 2"}, {"v.cel_ven", "Celular"}, {"v.Email_ven", "Email"}},
     "", "Order by v.nom_ven"},
    {"frmBuscaDiversos", "Codigo", "CAD_CONTAS_PAGAR d",
     {{"d.cod_cad", "Codigo"}, {"d.nome_cad", "Nome"}, {"d.orig_cad", "Tipo"}, {"d.end_cad", "Endereco"},
      {"d.bai_cad", "Bairro"}, {"d.cid_cad", "Cidade"}, {"d.uf_cad", "Estado"}, {"d.cep_cad", "CEP"},
      {"d.Cnpj_cpf", "CNPJ/CPF"}, {"d.RG_IE", "IE"}, {"d.Fone1_cad", "Fone"}, {"d.Fone2_cad", "Fone 2"},
      {"d.Fax_cad", "Fax"}, {"d.cel_cad", "Celular"}},
     "", "Order by d.nome_cad"},
    {"frmBuscaDepartamentos", "Codigo", "Departamentos d",
     {{"d.cod_dep", "Codigo"}, {"d.nom_dep", "Departamento"}, {"d.com_dep", "Comissao"}, {"d.nom_setor", "Setor"}},
     "", "Order by d.nom_dep"},
    {"frmBuscaHistorico", "Codigo", "Historicos h",
     {{"h.cod_his", "Codigo"}, {"h.obs1", "Descrição 1"}, {"h.obs2", "Descrição 2"}, {"h.obs3", "Descrição 3"},
      {"h.his_nota", "Histórico"}},
     "", "Order by h.obs1"},
    // The products a prescription may name: those the product register marks as needing one.
    {"frmBuscaReceitaAgronomica", "Codigo", "Mercadorias m",
     {{"m.cod_red", "Codigo"}, {"m.nom_mer", "Mercadoria"}, {"m.cod_bar", "Codigo de barras"}, {"m.uni_mer", "Unidade"},
      {"m.qtd_est", "Estoque"}},
     "Where m.cad_receita = 'T'", "Order by m.nom_mer"},
    {"frmBuscaCreditos", "Cliente", "Creditos cr, clientes c",
     {{"cr.Data_emi", "Emissão"}, {"cr.valor_cre", "Valor do crédito"}, {"c.nome", "Cliente"}, {"cr.obs_cre", "Observação"}},
     "Where cr.cod_cli = c.codigo", "Order by cr.data_emi desc"},
    {"frmBuscaVeiculoCliente", "Codigo", "veiculos_cli v, clientesTmp c",
     {{"v.cod_vei", "Codigo"}, {"v.cod_cli", "Cod_Cliente"}, {"c.Nome", "Cliente"}, {"c.CPF_CNPJ", "Cnpj/Cpf"},
      {"v.placa_vei", "Placa"}, {"v.uf_vei", "UF"}, {"v.desc_vei", "Veículo"}, {"v.cor_vei", "Cor"}, {"v.modelo", "Modelo"},
      {"v.Frota", "Frota"}, {"v.comb_vei", "Combustível"}, {"v.ano_mod", "Ano modelo"}, {"v.ano_fab", "Ano fabricação"},
      {"v.motor", "Motor"}, {"v.chassi", "Chasssi"}},
     "Where v.cod_cli = c.codigo", "Order by v.cod_cli"},
    {"frmBuscaCompras", "Nota_fiscal^Serie^Codigo", "Compras c, Fornecedores f",
     {{"c.nro_not", "Nota_fiscal"}, {"c.serie", "Serie"}, {"c.data_emi", "Emissão"}, {"c.data_ent", "Entrada"},
      {"c.cod_for", "Codigo"}, {"f.nome", "Fornecedor"}, {"c.chave_nfe", "NFE"}, {"c.vlr_pro", "Valor dos produtos"},
      {"c.vlr_tot", "Valor total"}},
     "Where c.cod_for = f.codigo", "Order by c.data_emi desc"},
    {"frmBuscaCompras_Itens", "Produto", "ItensCompra I, Mercadorias M",
     {{"i.cod_mer", "Produto"}, {"m.cod_bar", "Código barras"}, {"i.cod_ncm", "NCM"}, {"m.nom_mer", "Produto"},
      {"i.Grade", "Grade"}, {"i.qtd_total", "Quantidade"}, {"i.vlr_uni", "Valor unitário"}, {"i.Sub_tot", "Sub total"}},
     "Where (i.cod_mer = m.Cod_red) and (i.cod_for = :codigo) and (i.nro_not = :Nota_fiscal) and (i.serie = :serie)", ""},
    {"frmBuscaNotas", "Numero", "NOTA_FISCAL n, CLIENTESTMP c",
     {{"n.nro_ven", "Numero"}, {"n.nro_nota", "Nota_fiscal"}, {"n.nro_nfse", "NFS_e"}, {"n.serie_nfe", "Serie"},
      {"n.data_emi", "Emissão"}, {"n.cfop_nat", "CFOP"}, {"n.Tipo_nota", "Entrada/Saida"}, {"n.NroTitulo", "Operação"},
      {"n.Ind_Final", "Indicador final"}, {"n.finalidade_nfe", "Finalidade"}, {"n.cod_cli", "Codigo"}, {"c.nome", "Cliente"},
      {"n.vlr_pro", "Valor dos produtos"}, {"n.vlr_total", "Valor total"}},
     "Where n.cod_cli = c.codigo", "Order by n.data_emi desc"},
    {"frmBuscaNotas_Itens", "Produto", "ITENS_NOTA I, Mercadorias M",
     {{"i.cod_mer", "Produto"}, {"m.cod_bar", "Código barras"}, {"m.cod_ncm", "NCM"}, {"m.nom_mer", "Produto"},
      {"i.Grade", "Grade"}, {"i.qtd_total", "Quantidade"}, {"i.vlr_uni", "Valor unitário"}, {"i.Sub_tot", "Sub total"}},
     "Where (i.cod_mer = m.Cod_red) and (i.nro_ven = :Numero)", ""},
    {"frmBuscaCupom_Itens", "Item", "texto_do_script_sql",
     {{"i.nro_item", "Item"}, {"i.cod_mer", "Codigo"}, {"m.nom_mer", "Produto"}, {"i.grade", " "}, {"i.qtd_ven", "Quantidade"},
      {"i.vlr_uni", "Valor unitário"}, {"i.sub_tot", "Sub total"}},
     "from ItensCupom i\r\nleft join Mercadorias m on m.cod_red = i.cod_mer\r\n"
     "Where i.nro_cupom = :Cupom and i.nro_cx = :Caixa and i.data_cupom = :Data\r\nOrder by i.Nro_Item",
     ""},
    {"frmBuscaScantech", "Codigo", "SCANTECH_PROMO c",
     {{"c.id_prom", "Codigo"}, {"c.desc_prom", "Promoção"}, {"c.tipo_prom", "Tipo"}, {"c.vig_in_dh", "Data de início"},
      {"c.vig_out_dh", "Data encerra"}, {"c.autor_prom", "Autor da promoção"}},
     "Where c.atv_prom = 'T'", "Order by c.vig_in_dh desc"},
    {"frmBuscaScantech_Itens", "Codigo", "SCANTECH_ITEM i",
     {{"i.cod_bar_prom", "Código barras"}, {"i.nom_pro_prom", "Produto"}, {"i.tipo_item", "Condição/Benefício"},
      {"i.qtd_prom", "Leva..."}, {"i.paga_prom", "...paga somente"}, {"i.preco_prom", "...valor da promoção"},
      {"i.Desc_prom", "...% desconto"}},
     "Where i.id_prom = :Codigo", ""},
    {"frmBuscaOrdemAss", "Codigo", "Ordem_Servico O",
     {{"o.cod_ord", "Codigo"}, {"o.des_ord", "Descricao"}, {"o.nom_cli", "Cliente"}, {"o.nom_vei", "Produto"},
      {"o.modelo", "Modelo"}, {"o.marca", "Marca"}, {"o.nro_serie", "Série"}, {"o.cod_ficha", "Ficha"}, {"o.data_ord", "Data"},
      {"o.tot_mer", "Valor produtos"}, {"o.tot_ser", "Valor serviços"}, {"o.tot_div", "Valor diversos"},
      {"o.tot_ord", "Valor total"}, {"o.status_ord", "Status"}, {"o.nro_cupom", "Nro cupom"}, {"o.nro_nota", "Nota fiscal"},
      {"o.desc_acre", "Desc / Acres"}},
     "Where o.cod_ord > 0", "Order by o.data_ord desc"},
    {"frmBuscaOrdemMec", "Codigo", "Ordem_Servico O",
     {{"o.cod_ord", "Codigo"}, {"o.des_ord", "Descricao"}, {"o.nom_cli", "Cliente"}, {"o.pla_vei", "Placa"},
      {"o.nom_vei", "Veiculo"}, {"o.km_vei", "KM"}, {"o.nro_serie", "Cor"}, {"o.cod_ficha", "Ficha"}, {"o.data_ord", "Data"},
      {"o.tot_mer", "Valor produtos"}, {"o.tot_ser", "Valor serviços"}, {"o.tot_div", "Valor diversos"},
      {"o.tot_ord", "Valor total"}, {"o.status_ord", "Status"}, {"o.nro_cupom", "Nro cupom"}, {"o.nro_nota", "Nota fiscal"},
      {"o.desc_acre", "Desc / Acres"}},
     "Where o.cod_ord > 0", "Order by o.data_ord desc"},
};

// The natures a new shop starts with: CFOP, name, PIS/COFINS situation and whether a purchase
// under it updates the products' cost.
struct NaturezaPadrao {
    const char* cfop;
    const char* nome;
    int pisCofins;
    bool atualizaCompra;
};
const NaturezaPadrao kNaturezasPadrao[] = {
    {"5.102", "VENDA DE MERCADORIA DENTRO DO ESTADO", 49, true},
    {"6.102", "VENDA DE MERCADORIA PARA OUTRO ESTADO", 49, true},
    {"1.102", "COMPRA PARA COMERCIALIZACAO", 98, true},
    {"2.102", "COMPRA PARA COMERCIALIZACAO DE OUTRO ESTADO", 98, true},
    {"1.202", "DEVOLUCAO DE VENDA DE MERCADORIA", 98, false},
    {"2.202", "DEVOLUCAO DE VENDA DE MERCADORIA DE OUTRO ESTADO", 98, false},
    {"5.202", "DEVOLUCAO DE COMPRA DE MERCADORIA", 49, true},
    {"6.202", "DEVOLUCAO DE COMPRA DE MERCADORIA P/ OUTRO ESTADO", 49, true},
    // A service invoice goes out under a service's CFOP, never a sale of goods'.
    {"5.933", "PRESTAÇÃO DE SERVIÇO TRIBUTADO PELO ISSQN", 49, false},
};

// The accounts of a new cash-book chart: name and type (C money in, D money out).
struct ContaPadrao {
    const char* nome;
    const char* tipo;
};
const ContaPadrao kPlanoPadrao[] = {
    {"VENDAS", "C"},
    {"RECEBIMENTOS DE CLIENTES", "C"},
    {"OUTRAS RECEITAS", "C"},
    {"COMPRAS DE MERCADORIAS", "D"},
    {"PAGAMENTOS A FORNECEDORES", "D"},
    {"DESPESAS ADMINISTRATIVAS", "D"},
    {"SALARIOS E ENCARGOS", "D"},
    {"IMPOSTOS E TAXAS", "D"},
    {"ALUGUEL, AGUA, LUZ E TELEFONE", "D"},
    {"OUTRAS DESPESAS", "D"},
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
    if (!configuracaoExiste(QStringLiteral("recWeb_senha")))
        exec(m, QStringLiteral("INSERT INTO CONFIG_GERAL (campo_ref, memo_contrato) VALUES ('RECWEB_SENHA', :memo)"),
             {{QStringLiteral("memo"), vk::os::encryptSecret(QString::fromLatin1(kSenhaRedePadrao))}});
    commit(m);
    // Step 488: the terms printed under a workshop quotation.
    if (!configuracaoExiste(QStringLiteral("memoOs_Mec_Orc"))) escreveMemoOrcamento();
    // The PIS/COFINS situations (the natures' list and the reports' list of codes), the CFOP
    // table the natures of operation are built from, and the units of the prescriptions; a shop
    // that edited one keeps its own.
    for (const char* chave : {"MemoCstPc2", "MemoCstPc", "memoCfop", "memoUnidade"}) {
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
    // value typed first ("Valor original compra"). A purchase updates the products' costs
    // ("Atualizar valores de custo e venda" ticked until the shop unticks it), so the stock is
    // valued at what it cost.
    for (const auto& [chave, valor] : {std::pair{"edtMerDecVenda", "2"}, std::pair{"edtMerLucroOrdem", "1"},
                                        std::pair{"edtMerValorUsado", "1"}, std::pair{"COMPRA_CHK_AT_CUSTO", "SIM"}})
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
    semeiaNaturezasEVendedor();
    semeiaPlanoDeContas();
    // A customer is saved only with a group: a shop without customers gets one. A new shop's
    // start connects its receivables database for this only.
    // A receivables database that does not open is told by the start's own check of the
    // databases; its group waits for a start where it opens.
    try {
        std::unique_ptr<TdtmReceber> receberProprio;
        if (!dtmReceber && frmPathIB) receberProprio = std::make_unique<TdtmReceber>(*frmPathIB);
        if (!dtmReceber) {
            m_semeaduraAdiada.insert(DbKind::Receber);
            return;
        }
        RecordApi& r = receber();
        if (vazia(r, "CLIENTES") && vazia(r, "CATCLIENTES")) {
            exec(r, QStringLiteral("INSERT INTO CATCLIENTES (CONTROL, CATEGORIA) VALUES (1, 'GERAL')"));
            commit(r);
        }
    } catch (const std::exception&) {
        m_semeaduraAdiada.insert(DbKind::Receber);
    }
}

void AtualizacaoDados::semeiaNaturezasEVendedor()
{
    RecordApi& m = principal();
    // The natures of a shop's first purchases, invoices and returns, in and out of the state,
    // each with the PIS/COFINS situation of its direction, as the register writes a new one.
    if (vazia(m, "NATUREZA")) {
        QFile f(QStringLiteral(":/tabelas/MemoCstPc2.txt"));
        const QStringList situacoes = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split(QLatin1Char('\n')) : QStringList();
        const auto situacao = [&](int cst) {
            const QString marca = QStringLiteral("^%1^").arg(cst, 2, 10, QLatin1Char('0'));
            for (const QString& l : situacoes)
                if (l.contains(marca)) return l.trimmed();
            return QString();
        };
        int codigo = 0;
        for (const NaturezaPadrao& n : kNaturezasPadrao)
            exec(m, QStringLiteral("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, NAT_ATIVA, CFOP, TIPO_PC, COD_TIPO_PC, ATUALIZAR_COMPRA, "
                                   "MOD_CALC_PC, PC_ISENTO) VALUES (:c, :n, 'T', :cfop, :t, :ct, :a, :mod, 'F')"),
                 {{QStringLiteral("c"), ++codigo}, {QStringLiteral("n"), QString::fromUtf8(n.nome)},
                  {QStringLiteral("cfop"), QLatin1String(n.cfop)}, {QStringLiteral("t"), situacao(n.pisCofins)},
                  {QStringLiteral("ct"), n.pisCofins}, {QStringLiteral("a"), n.atualizaCompra ? QStringLiteral("T") : QStringLiteral("F")},
                  {QStringLiteral("mod"), QString::fromUtf8("01 = BC = Padrão")}});
    }
    // The invoices, orders and receipts ask for a salesperson: the administrator is the first.
    if (vazia(m, "VENDEDORES")) {
        QString nome;
        if (dtmGerencia) {
            try {
                vk::db::Query q(dtmGerencia->mainDb);
                q.setSql(QStringLiteral("SELECT FIRST 1 NOME_USU FROM USUARIO ORDER BY COD_USU"));
                q.Open();
                if (!q.Eof()) nome = q.value(0).toString().trimmed().toUpper();
            } catch (const std::exception&) {
            }
        }
        if (nome.isEmpty()) nome = QStringLiteral("VENDEDOR");
        exec(m, QStringLiteral("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN, VEN_ATIVO, COM_VEN) VALUES (1, :n, 'T', 0)"),
             {{QStringLiteral("n"), nome.left(50)}});
    }
    commit(m);
}

void AtualizacaoDados::semeiaPlanoDeContas()
{
    // The cash book takes entries only on an account of its chart: a new chart gets the usual
    // accounts of a shop, one level (the levels the settings seed), each its own group, named
    // by its key as the register names it. A cash-book database that does not open waits for a
    // start where it opens.
    if (!frmPathIB) {
        m_semeaduraAdiada.insert(DbKind::Caixa);
        return;
    }
    try {
        TdtmCaixaVKQ caixa(*frmPathIB);
        caixa.dtmConectBanco(true);
        if (!vazia(caixa, "CONTASC")) return;
        for (const ContaPadrao& c : kPlanoPadrao) {
            vk::db::Query q(caixa.mainDb);
            q.setSql(QStringLiteral("SELECT GEN_ID(GEN_COD_CONC, 1) FROM RDB$DATABASE"));
            q.Open();
            const int codigo = q.value(0).toInt();
            q.Close();
            exec(caixa, QStringLiteral("INSERT INTO CONTASC (COD_CON, NOM_CON, TIP_CON, COD_NIVEL, COD_N1, COD_N2, COD_N3, COD_N4, "
                                       "COD_N5, COD_N6, COD_CTB) VALUES (:c, :n, :t, 1, :c, 0, 0, 0, 0, 0, :ctb)"),
                 {{QStringLiteral("c"), codigo}, {QStringLiteral("n"), QString::fromUtf8(c.nome)}, {QStringLiteral("t"), QLatin1String(c.tipo)},
                  {QStringLiteral("ctb"), QStringLiteral("%1.000.000.000.000.000").arg(codigo, 2, 10, QLatin1Char('0'))}});
        }
        commit(caixa);
    } catch (const std::exception&) {
        m_semeaduraAdiada.insert(DbKind::Caixa);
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
    // The other searches of the registers and documents (supplier, nature, carrier, salesperson,
    // service order ...): each its select list of column titles, its source, where and order.
    for (const OpcaoBusca& o : kOpcoesBusca) {
        QStringList colunas;
        for (const auto& [expressao, titulo] : o.colunas)
            colunas << QString::fromUtf8(expressao) + QStringLiteral(" \"") + QString::fromUtf8(titulo) + QLatin1Char('"');
        const QString lista = colunas.join(QStringLiteral(" ,\r\n"));
        const QString fonte = QString::fromUtf8(o.fonte);
        if (fonte == QLatin1String("texto_do_script_sql"))
            CadastraOpcao_grid(QLatin1String(o.nome), QString::fromUtf8(o.ligacao), fonte,
                               QStringLiteral("Select\r\n") + lista + QStringLiteral("\r\n") + QString::fromUtf8(o.onde), QString(), QString());
        else
            CadastraOpcao_grid(QLatin1String(o.nome), QString::fromUtf8(o.ligacao), fonte, lista, QString::fromUtf8(o.onde),
                               QString::fromUtf8(o.ordem));
    }
    // The service order's detail: its products, services and sundries, the union the search
    // window puts in place of the marks.
    for (const char* opcao : {"frmBuscaOrdemMec_Itens", "frmBuscaOrdemAss_Itens"})
        CadastraOpcao_grid(QLatin1String(opcao), QStringLiteral("Codigo"), QStringLiteral("texto_do_script_sql"),
                           QStringLiteral("Select <CAMPOS>\r\nfrom <UNION> t\r\nOrder by <ORDEM>"), QString(), QString());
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
