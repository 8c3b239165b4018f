// Schema steps 500 to 550 (there is no step 503).
#include "AtualizacaoDados.h"

#include <data/ConfigGeral.h>
#include <data/RecordApi.h>
#include <data/dtmReceber.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>
#include <platform/os/Drives.h>

#include <QFile>

namespace vk::schema {

namespace {

// Returns the global settings store by reference. The pointer is tested on each call, so while a
// step runs and not while the list is built; with no store loaded the step stops with a DbError
// instead of dereferencing null.
ConfigGeralStore& config()
{
    if (!configGeral) throw vk::db::DbError(QStringLiteral("Configurações gerais não carregadas"));
    return *configGeral;
}

// Opens the query on the main database of the given RecordApi and returns the first column of its
// first row as an integer. A result without rows gives 0, so callers can compare with zero
// directly. Nothing is caught here: an error in the SQL goes up to the step that asked for the
// count.
int contagem(RecordApi& m, const QString& sql)
{
    vk::db::Query q(m.mainDb);
    q.setSql(sql);
    q.Open();
    return q.Eof() ? 0 : q.value(0).toInt();
}

// Text step 520 shows before it drops and creates again the PRODUTO view, which the desk programs
// read.
const QString kAvisoPdv = QStringLiteral(
    "Antes de clicar em Ok, certifique que os PDVs estao fechados, pois este ajuste, interfere no uso do PDV e o "
    "mesmo precisa estar fechado para concluir a atualizacao ");

} // namespace

// Only fills the list; no database is touched here. Each entry pairs a number with a lambda that
// does its work when it is called later. The lambdas capture this, so the object has to outlive
// the list. Entries are appended in ascending number, and some rely on earlier ones: 535 and 541
// alter the table made by 534, and 524 counts a column added by 505.
void AtualizacaoDados::montaPassos500(std::vector<Passo>& p)
{
    // Makes a step whose whole work is one DDL statement on the main database, whether it adds a
    // column, changes a type or creates a table. The inner lambda keeps the bare pointer and not a
    // copy of the text, so pass string literals only. The text is read as Latin-1, so keep it to
    // plain ASCII.
    auto coluna = [this](int numero, const char* sql) {
        return Passo{numero, [this, sql](int) { ddl(principal(), QString::fromLatin1(sql)); }};
    };

    p.push_back({500, [this](int) {
        RecordApi& m = principal();
        ddl(m, QStringLiteral("ALTER TABLE config_geral ADD campo_integer integer, ADD campo_date date"));
        // Where absent: a run stopped after its commit adds no second row with the same key.
        if (!m.SelectFile(QStringLiteral("1"), QStringLiteral("Config_geral"), QStringLiteral("campo_ref = 'ATUALIZAR_WEB_AUTO'")))
            m.INSERTFILE(QStringLiteral("Config_geral"),
                         {QStringLiteral("campo_ref"), QStringLiteral("ATUALIZAR_WEB_AUTO"), QStringLiteral("campo_valor"),
                          QStringLiteral("SIM")});
        // The setting is committed before the archiver is looked for, so a missing program costs a
        // message and not the work done above.
        commit(m);
        // Only this one folder is looked at: with ProgramFiles set to C:\Program Files the path
        // tested is C:\Program Files\WinRar\WinRAR.exe. A copy installed elsewhere counts as
        // absent and brings up the message.
        const QString winrar = vk::os::localPath(qEnvironmentVariable("ProgramFiles") + QStringLiteral("\\WinRar\\WinRAR.exe"));
        if (!QFile::exists(winrar))
            mostra(QStringLiteral("Será necessário a instalação do winrar para as atualizacoes automaticas"));
    }});
    p.push_back({501, [this](int) {
        RecordApi& m = principal();
        ddl(m, QStringLiteral("CREATE TABLE clientesTmp (Codigo integer, nome varchar(60), fone1 varchar(20), "
                              "celular varchar(20), ativo varchar(1), cpf_cnpj varchar(20))"));
        ddl(m, QStringLiteral("CREATE INDEX clientesTmp_1 ON clientesTmp (Codigo)"));
        // The hook is optional. Where none is set, the step ends with the table and its index
        // created and inserts no rows itself.
        if (ganchos.sincronizaClientes) ganchos.sincronizaClientes(QStringLiteral("Todos"), QStringLiteral("0"));
    }});
    p.push_back({502, [this](int) {
        RecordApi& m = principal();
        ddl(m, QStringLiteral("ALTER TABLE mercadorias ADD nao_Proc_ST varchar(1)"));
        // The new column starts as null in existing rows, so they are given 'F' here. Rows whose
        // cod_red is zero, negative or null do not match and keep the null.
        exec(m, QStringLiteral("UPDATE mercadorias SET nao_Proc_ST = 'F' WHERE cod_red > 0"));
        commit(m);
    }});
    p.push_back({504, [this](int) {
        RecordApi& m = principal();
        ddl(m, QStringLiteral("CREATE TABLE Mercadoria_x_cBenef (Cod_mer integer, cod_cst Integer, cBenef_nfe varchar(10), "
                              "cBenef_nfce varchar(10))"));
        // The index is not unique: a product may have several rows, for instance one for each
        // cod_cst.
        ddl(m, QStringLiteral("CREATE INDEX Mercadoria_x_cBenef_1 ON Mercadoria_x_cBenef (Cod_mer)"));
        apagaLayout(QStringLiteral("frmmercadorias_tributosicms_v2_gridicmsp"));
        // The relation holds only what this step writes: a run stopped after its commit starts it anew.
        exec(m, QStringLiteral("DELETE FROM Mercadoria_x_cBenef"));
        gravar_cBenef_tabela();
    }});
    // One statement adds all six columns, so they appear together or not at all. Step 524 later
    // counts the products with Uni_trib filled and needs this column to exist.
    p.push_back(coluna(505, "ALTER TABLE mercadorias ADD Uni_trib varchar(5), ADD ind_uni_trib numeric(18,8), "
                            "ADD pGlp numeric(18,4), ADD pGnn numeric(18,4), ADD pGni numeric(18,4), ADD vPart numeric(15,2)"));
    p.push_back({506, [this](int) {
        RecordApi& m = principal();
        ddl(m, QStringLiteral("CREATE TABLE Mercadoria_grupo_promocao (Cod_prom integer, Nom_prom varchar(40), "
                              "vlr_prom numeric(15,2), qtd_prom numeric(18,3), tipo_prom varchar(1), Cod_mer integer, "
                              "prom_ativa varchar(1))"));
        // Name, price and quantity of a promotion are repeated on each product row, so one
        // Cod_prom can span many rows. The two indexes serve the search from either side, by
        // product or by promotion.
        ddl(m, QStringLiteral("CREATE INDEX Mercadoria_grupo_promocao_1 ON Mercadoria_grupo_promocao (Cod_mer)"));
        ddl(m, QStringLiteral("CREATE INDEX Mercadoria_grupo_promocao_2 ON Mercadoria_grupo_promocao (Cod_prom)"));
    }});
    p.push_back({507, [this](int) { Atualiza_ncm_2020(); }});
    p.push_back({508, [this](int) {
        // Replaces the sort clause of one saved ordering: newest date first, then the higher
        // number first within a date, so sale 11 comes before sale 10 of the same day. The
        // ordering is found by its displayed name, accent included; where no row matches, nothing
        // changes and the step still ends normally.
        exec(principal(), QStringLiteral("UPDATE MENU_GRID_RAPIDO_ORDEM SET script_sql = :s WHERE nome_form = 'frmvendasbdv40_v2' "
                                         "AND nome_ordem = :o"),
             {{QStringLiteral("s"), QStringLiteral("order by n.data_emi desc, n.nro_ven desc")},
              {QStringLiteral("o"), QStringLiteral("Data de emissão")}});
        commit(principal());
    }});
    p.push_back({509, [this](int) {
        config().Grava_Valor_Referencia(QStringLiteral("chkComandaAut"), QStringLiteral("SIM"));
        commit(principal());
    }});
    // Firebird refuses to shorten a character column this way, so the new length must be at least
    // the present one.
    p.push_back(coluna(510, "ALTER TABLE CONFIGRECEITA ALTER serie_art TYPE varchar(20)"));
    p.push_back(coluna(511, "ALTER TABLE RECEITA ALTER serie_art TYPE varchar(20)"));
    p.push_back(coluna(512, "ALTER TABLE LogPrecos ADD usuario varchar(15), ADD Hora_str varchar(08)"));
    p.push_back({513, [this](int) {
        apagaLayoutComo(QStringLiteral("frmmercadorias_v2%"));
        commit(principal());
    }});
    p.push_back({514, [this](int) {
        ddl(principal(), QStringLiteral("ALTER TABLE LogPrecos ADD qual_valor varchar(10)"));
        apagaLayoutComo(QStringLiteral("frmmercadorias_v2_gridlogpreco%"));
        commit(principal());
    }});
    p.push_back({515, [this](int) {
        exec(principal(), QStringLiteral("DELETE FROM MENU_GRID_RAPIDO_FILTROS WHERE nome_form = 'frmmercadorias_tributosicms_v2'"));
        commit(principal());
    }});
    p.push_back({516, [this](int) {
        ddl(principal(), QStringLiteral("ALTER TABLE TRIBUTOS_ICM ALTER desc_trib TYPE varChar(60)"));
        // Step 515 removed the filters of the exact form name. The prefix match here also takes
        // names that continue after v2, such as those of a grid on that form.
        exec(principal(),
             QStringLiteral("DELETE FROM MENU_GRID_RAPIDO_FILTROS WHERE nome_form LIKE 'frmmercadorias_tributosicms_v2%'"));
        commit(principal());
    }});
    p.push_back(coluna(517, "ALTER TABLE TRIBUTOS_ICM ADD icms_pauta_inc numeric(15,2)"));
    p.push_back(coluna(518, "ALTER TABLE TRIBUTOS_ICM ADD tipo_lnk varchar(1)"));
    p.push_back({519, [this](int) {
        ddl(principal(), QStringLiteral("ALTER TABLE vendedores ADD exp_palm varchar(1)"));
        ddl(principal(), QStringLiteral("ALTER TABLE COMISSAOPRO ADD cod_cli integer"));
        commit(principal());
        // The customers table is in the receivables database, which has its own transaction. A
        // stop between the two commits leaves the main database changed and this one not, so the
        // step must stand being run again.
        ddl(receber(), QStringLiteral("ALTER TABLE clientes ADD exp_palm varchar(1)"));
        commit(receber());
    }});
    p.push_back({520, [this](int) {
        avisa(kAvisoPdv, QStringLiteral("--- ATENCAO ----"));
        // A missing view is no reason to stop: the step exists to create it again.
        ddlGuardado(principal(), QStringLiteral("DROP VIEW PRODUTO"));
        // The drop is committed before the view is created under the same name. A stop between the
        // two leaves no view, and the guarded drop lets the next run pass that point.
        commit(principal());
        criaViewProduto();
    }});
    p.push_back({521, [this](int) {
        apagaLayoutComo(QStringLiteral("frmmercadorias_v2_gridprodutos%"));
        commit(principal());
    }});
    p.push_back({522, [this](int) {
        ddl(receber(), QStringLiteral("ALTER TABLE Boletos ADD cod_bar_rec integer"));
        commit(receber());
    }});
    p.push_back({523, [this](int) {
        RecordApi& m = principal();
        ddl(m, QStringLiteral("ALTER TABLE mercadorias ADD cod_pro_cas integer default 0"));
        // Firebird applies a column default to rows inserted later and leaves existing rows null
        // when the column is nullable, so the zero has to be written to them explicitly.
        exec(m, QStringLiteral("UPDATE mercadorias SET cod_pro_cas = 0 WHERE cod_Red > 0"));
        commit(m);
    }});
    p.push_back({524, [this](int) {
        // Which optional product columns the product screens show: those some product fills.
        RecordApi& m = principal();
        // Counts the products in which a column is filled. Text columns are compared with the
        // empty string and numeric ones with zero; null passes neither test. Values of 0, null and
        // 5 in QTD_MIN count as 1. The column name goes into the SQL as text, so pass only fixed
        // names, with the flag that fits the column's type.
        auto preenchidos = [&](const char* coluna, bool texto) {
            return contagem(m, QStringLiteral("Select count(cod_red) conta  from mercadorias  where %1%2")
                                   .arg(QLatin1String(coluna), texto ? QStringLiteral("<>''") : QStringLiteral("<>0")));
        };
        // One filled product is enough: a count of 1 gives SIM, and only 0 gives NAO.
        auto simNao = [](int n) { return n > 0 ? QStringLiteral("SIM") : QStringLiteral("NAO"); };
        // Fetched before the first count, so a missing settings store stops the step before it
        // writes anything.
        ConfigGeralStore& c = config();
        c.Grava_Valor_Referencia(QStringLiteral("VerComplemento"), simNao(preenchidos("COMPLEMENTO_NOME", true)));
        c.Grava_Valor_Referencia(QStringLiteral("VerLocalizacao"), simNao(preenchidos("LOC_MER", true)));
        int aplicacao = preenchidos("APLICACAO", true);
        // Two columns share one setting. The second is counted only when the first is empty
        // everywhere: 0 in APLICACAO and 12 in APLICACAO2 still gives SIM.
        if (aplicacao <= 0) aplicacao = preenchidos("APLICACAO2", true);
        c.Grava_Valor_Referencia(QStringLiteral("Veraplicacao"), simNao(aplicacao));
        c.Grava_Valor_Referencia(QStringLiteral("verEstMinimo"), simNao(preenchidos("QTD_MIN", false)));
        c.Grava_Valor_Referencia(QStringLiteral("verEstMaximo"), simNao(preenchidos("QTD_EST_MAX", false)));
        c.Grava_Valor_Referencia(QStringLiteral("verPedcompra"), simNao(preenchidos("EST_PED_COM", false)));
        c.Grava_Valor_Referencia(QStringLiteral("verEstPendente"), simNao(preenchidos("QTD_EST_PEND", false)));
        c.Grava_Valor_Referencia(QStringLiteral("verCodNumerama"), simNao(preenchidos("ID_PRO_NUMERAMA", false)));
        c.Grava_Valor_Referencia(QStringLiteral("verUniTributataria"), simNao(preenchidos("UNI_TRIB", true)));
        c.Grava_Valor_Referencia(QStringLiteral("verCodImportacao"), simNao(preenchidos("COD_ANT", true)));
        c.Grava_Valor_Referencia(QStringLiteral("verSubClass"), simNao(preenchidos("SUB_CLASSE", true)));
        commit(m);
    }});
    p.push_back(coluna(525, "ALTER TABLE pacoteVenda ADD Selecao varChar(1)"));
    p.push_back({526, [this](int) {
        const int n = contagem(principal(), QStringLiteral(" select count(cod_mer) conta from consulta_Condicional "));
        // Same rule as in step 524: an empty consulta_Condicional gives NAO, one row with a
        // cod_mer gives SIM.
        config().Grava_Valor_Referencia(QStringLiteral("verEstCondicional"), n < 1 ? QStringLiteral("NAO") : QStringLiteral("SIM"));
        commit(principal());
    }});
    p.push_back({527, [this](int) {
        RecordApi& m = principal();
        ddl(m, QStringLiteral("ALTER TABLE TROCAMERCADORIAS ADD oper_Ms_mn varChar(1), ADD cli_for integer, "
                              "ADD tip_clifor varChar(1)"));
        // Only losses are marked with a minus; rows of other operations keep null in the new
        // column.
        exec(m, QStringLiteral("UPDATE TROCAMERCADORIAS SET oper_Ms_mn = '-' WHERE operacao = 'PERDAS'"));
        apagaLayout(QStringLiteral("frmmercadorias_perdas_gridperda"));
        commit(m);
    }});
    p.push_back(coluna(528, "ALTER TABLE Ordem_servico ADD Selecao varChar(1)"));
    p.push_back(coluna(529, "ALTER TABLE CUPOM_FISCAL ADD Selecao varChar(1)"));
    p.push_back({530, [this](int) {
        ddl(principal(), QStringLiteral("CREATE TABLE scantech_promo (id_prom integer, tit_prom varchar(50), "
                                        "desc_prom varchar(50), tipo_prom varchar(30), vig_in_dh TIMESTAMP, "
                                        "vig_out_dh TIMESTAMP, autor_prom varchar(50), lim_por_ticket integer, "
                                        "atv_prom varchar(1), id_sinc integer)"));
        ddl(principal(), QStringLiteral("CREATE INDEX scantech_promo_1 ON scantech_promo (id_prom)"));
    }});
    p.push_back({531, [this](int) {
        ddl(principal(), QStringLiteral("CREATE TABLE scantech_item (id_prom integer, tipo_item varchar(10), "
                                        "preco_prom numeric(18,3), desc_prom numeric(18,3), paga_prom numeric(18,3), "
                                        "qtd_prom numeric(18,3), nom_pro_prom varchar(50), cod_bar_prom varchar(20), "
                                        "cod_red_prom integer)"));
        // Items refer to their promotion by id_prom, with no foreign key declared, so the database
        // itself does not stop an item from outliving its promotion. The index is not unique
        // because a promotion can have many items.
        ddl(principal(), QStringLiteral("CREATE INDEX scantech_item_1 ON scantech_item (id_prom)"));
    }});
    p.push_back(coluna(532, "ALTER TABLE CUPOM_FISCAL ADD sinc_scantech integer"));
    p.push_back(coluna(533, "ALTER TABLE ITENSCUPOM ADD vlr_des_i_scan numeric(15,2)"));
    // The helper serves here for a new table. Sub-type 0 makes memo_scan a binary blob, which
    // Firebird stores without character set conversion.
    p.push_back(coluna(534, "CREATE TABLE scantech_Delete (nro_cupom integer, nro_cx integer, Data_cupom date, "
                            "memo_scan BLOB SUB_TYPE 0 SEGMENT SIZE 160, sinc_scan integer)"));
    p.push_back(coluna(535, "ALTER TABLE scantech_Delete ADD sub_tot numeric(15,2)"));
    p.push_back({536, [this](int) {
        apagaLayoutComo(QStringLiteral("frmcondicional_ajustes_v2_gridcondicional%"));
        commit(principal());
    }});
    p.push_back(coluna(537, "ALTER TABLE ITENSCUPOM ADD id_prom_Scan integer"));
    p.push_back({538, [this](int) {
        // Written out in full because the short helper works only on the main database, while
        // Cheques is in the receivables one.
        ddl(receber(), QStringLiteral("ALTER TABLE Cheques ADD Selecao varChar(1)"));
        commit(receber());
    }});
    // The workshop quotation terms are written again; the step itself adds nothing to the list.
    p.push_back({539, [this](int) {
        executaPasso(487, 488);
        // Comes after the rewrite on purpose: an exception from it skips this line, and the step
        // is not recorded here as done.
        registra(539, false);
    }, false});
    p.push_back(coluna(540, "ALTER TABLE RECEITA ADD nro_ven_nota integer"));
    p.push_back(coluna(541, "ALTER TABLE scantech_Delete ADD cod_emp integer"));
    // No commit of its own: the next commit of the main database makes the delete durable.
    p.push_back({542, [this](int) { apagaLayout(QStringLiteral("frmcompraslancar_gridatualizacao")); }});
    p.push_back(coluna(543, "ALTER TABLE TRIBUTOS_ICM ADD aliq_fcp numeric(15,2)"));
    p.push_back({544, [this](int) {
        ConfigGeralStore& c = config();
        // Starts the return-slip settings from the values the conditional-sale ones hold at this
        // moment. It is a single copy, not a link: later changes to the source keys do not follow.
        // The long text goes through the Memo pair of calls, for reading and writing alike.
        c.Grava_Valor_Referencia(QStringLiteral("edtModeloDevolucao"), c.Busca_Valor_Referencia(QStringLiteral("Modelo_condicional")));
        c.Grava_Valor_Referencia(QStringLiteral("ModIdx_Devolucao"), c.Busca_Valor_Referencia(QStringLiteral("ModIdx_condicional")));
        c.Grava_Valor_Referencia(QStringLiteral("edtPortaDevolucao"), c.Busca_Valor_Referencia(QStringLiteral("edtPortaCondicional")));
        c.Grava_Valor_ReferenciaMemo(QStringLiteral("memo_imp_pcs_Devol"),
                                     c.Busca_Valor_ReferenciaMemo(QStringLiteral("memo_imp_pcs_Cond")));
        commit(principal());
    }});
    p.push_back({545, [this](int) {
        config().Grava_Valor_Referencia(QStringLiteral("chkPrintNotaPromOS"), QStringLiteral("SIM"));
        commit(principal());
    }});
    p.push_back({546, [this](int) {
        ddl(principal(), QStringLiteral("ALTER TABLE compras ADD Manifesto varchar(20)"));
        apagaLayout(QStringLiteral("frmcompras_gridcompras"));
        // Makes the layout delete above durable, since apagaLayout leaves that to a later commit.
        commit(principal());
    }});
    p.push_back(coluna(547, "ALTER TABLE CTE_ITEM ADD cpfCnpj_resp varchar(20)"));
    p.push_back(coluna(548, "ALTER TABLE CTE ADD status varchar(15)"));
    p.push_back({549, [this](int) {
        exec(principal(), QStringLiteral("DELETE FROM MENU_GRID_RAPIDO WHERE nome_da_opcao = 'frmbuscacte'"));
        commit(principal());
    }});
    p.push_back({550, [this](int) {
        // Neither column has a default and no update follows, so existing invoices and items hold
        // null in them; code reading them must treat null as not filled.
        ddl(principal(), QStringLiteral("ALTER TABLE NOTA_FISCAL ADD Ent_pen varchar(1)"));
        ddl(principal(), QStringLiteral("ALTER TABLE ITENS_NOTA ADD qtd_pen numeric(18,4)"));
    }});
}

} // namespace vk::schema
