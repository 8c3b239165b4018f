// Schema steps up to 499: the few older steps still needed by old databases, then 452 to 499.
#include "AtualizacaoDados.h"

#include "Structure.h"

#include <data/ConfigGeral.h>
#include <data/RecordApi.h>
#include <data/dtmGerencia.h>
#include <data/dtmReceber.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace vk::schema {

namespace {

// Turns an unset configGeral into a DbError, so a step that needs the general settings ends with a
// message instead of dereferencing null. The steps below reach the settings through this accessor,
// not through the global.
ConfigGeralStore& config()
{
    if (!configGeral) throw vk::db::DbError(QStringLiteral("Configurações gerais não carregadas"));
    return *configGeral;
}

// Reads from whatever record tblEmpresa currently stands on; it neither opens nor positions the
// table. Without dtmGerencia the result is an empty string, so the caller still gets a usable
// text.
QString campoEmpresa(const char* campo)
{
    if (!dtmGerencia) return {};
    return dtmGerencia->tblEmpresa.FieldByName(QLatin1String(campo)).AsString();
}

// Shared by steps 496 and 499, which show it before they drop and recreate the PRODUTO view.
const QString kAvisoPdv = QStringLiteral(
    "Antes de clicar em Ok, certifique que os PDVs estao fechados, pois este ajuste, interfere no uso do PDV e o "
    "mesmo precisa estar fechado para concluir a atualizacao ");

} // namespace

// Builds the authorisation text for step 488 and stores it under memoOs_Mec_Orc. The text has two
// signature blocks, client and technician, and both use the same date line and indent. The commit
// at the end is on principal(), so callers need none of their own.
void AtualizacaoDados::escreveMemoOrcamento()
{
    const QString cidade = campoEmpresa("CIDADEUF");
    // An empty city is accepted: the fixed runs of spaces stay and the date blank simply moves
    // left.
    const QString linhaData = QString(15, QLatin1Char(' ')) + cidade + QString(10, QLatin1Char(' '))
                              + QStringLiteral("____/____/________    _______________________________________________");
    // The indent grows with the city text, so the caption keeps its distance from the start of the
    // signature rule. With a city of 12 characters the rule starts after 15 + 12 + 10 + 18 + 4 =
    // 59 characters and the caption after 97, always 38 further on. A change to the spacing in
    // linhaData needs the same change in the 85 here.
    const QString recuo(cidade.size() + 85, QLatin1Char(' '));
    const QStringList linhas = {
        QStringLiteral("Autorizo a execução dos serviços acima relacionados, bem como a aplicação das peças "
                       "necessárias para a"),
        QStringLiteral("conclusão dos mesmos, comprometendo-me em pagar conforme a descrição das condições de "
                       "pagamento."),
        QString(),
        linhaData,
        recuo + QStringLiteral("Assinatura do cliente"),
        QStringLiteral("Por ocasião da desmontagem, procederemos nova avaliação técnica dos conjuntos e/ou "
                       "componentes, que poderão"),
        QStringLiteral("sugerir inclusões ou exclusões de peças. Serviços ou aplicações de peças não inclusos neste "
                       "orçamento ficarão"),
        QStringLiteral("sujeitos a novo orçamento e a prévia aprovação para execuçao e aplicação."),
        QString(),
        linhaData,
        recuo + QStringLiteral("Responsavel técnico"),
    };
    // The empty entries of the list become blank lines once joined with CR LF.
    config().Grava_Valor_ReferenciaMemo(QStringLiteral("memoOs_Mec_Orc"), linhas.join(QStringLiteral("\r\n")));
    commit(principal());
}

// Appends the steps to p in ascending number; no database work happens here, since each body runs
// only when its lambda is called. Most lambdas capture this, so the list must not be used after
// the object is gone. A step may rely on tables and columns made by lower numbers, which is why
// the order has to be kept. Steps 466 and 468 are pushed with a third value of false, and those
// two call registra themselves.
void AtualizacaoDados::montaPassos452(std::vector<Passo>& p)
{
    // ---- Older steps that databases made before them still run ----
    p.push_back({189, [this](int) {
        RecordApi& m = principal();
        ddl(m, QStringLiteral("Create Table FormatMrg ( Cod_mrg integer, nom_campo varchar(30), tit_campo varchar(30), "
                              "ord_imp integer, tam_imp integer, print_campo varchar(1), aux_1 integer, "
                              "aux_2 integer, aux_3 integer, aux_4 varchar(50), aux_5 varchar(50))"));
        ddl(m, QStringLiteral("CREATE INDEX FormatMrg_A ON FormatMrg (Cod_mrg)"));
        // The hook is optional and is tested before the call. It comes after the table and its
        // index exist, and before the commit that closes the step.
        if (ganchos.copiaFormatMrgModulos) ganchos.copiaFormatMrgModulos();
        commit(m);
    }});
    // Creates the two label tables that steps 234, 347, 392 and 445 later extend. The columns
    // added there are deliberately absent here, because adding a column that already exists is an
    // SQL error.
    p.push_back({198, [this](int) {
        RecordApi& m = principal();
        ddl(m, QStringLiteral("CREATE TABLE ETIQUETAMRG (Linha1 varchar(70), Linha2 varchar(70), Linha3 varchar(70), "
                              "Linha4 varchar(70), Linha5 varchar(70), Linha6 varchar(70))"));
        ddl(m, QStringLiteral("CREATE TABLE ETIQUETAREAD (Codigo integer, Barras varchar(30), Nome varchar(70), "
                              "quantidade numeric(15,3), estoque numeric(15,3))"));
    }});
    p.push_back({234, [this](int) { ddl(principal(), QStringLiteral("ALTER TABLE ETIQUETAREAD ADD VLR_VEN numeric(15,3)")); }});
    p.push_back({347, [this](int) {
        ddl(principal(), QStringLiteral("ALTER TABLE ETIQUETAREAD ADD nro_lote varchar(20), ADD val_lote date"));
    }});
    p.push_back({392, [this](int) { ddl(principal(), QStringLiteral("ALTER TABLE ETIQUETAMRG ADD ct_lin integer")); }});
    p.push_back({402, [this](int) { gravaMemoCst(); }});
    p.push_back({445, [this](int) {
        ddl(principal(), QStringLiteral("ALTER TABLE ETIQUETAMRG ADD memo1 blob sub_type 0 segment size 80"));
    }});

    // ---- 452 to 499 ----
    p.push_back({452, [this](int) {
        RecordApi& m = principal();
        // CREATE TABLE fails when the name is taken, so an existing table goes first. The guarded
        // form lets the step go on when there was nothing to drop. Rows stored in the old table
        // are lost and the new one starts empty.
        ddlGuardado(m, QStringLiteral("DROP TABLE menu_grid_Rapido_Ordem"));
        ddl(m, QStringLiteral("CREATE TABLE menu_grid_Rapido_Ordem (nome_form varchar(50), nome_Ordem varchar(50), "
                              "script_sql varchar(100), script_1 varchar(100), script_2 varchar(100), "
                              "script_tmp BLOB SUB_TYPE 0 SEGMENT SIZE 80)"));
        ddl(m, QStringLiteral("CREATE INDEX menu_grid_Rapido_Ordem_A ON menu_grid_Rapido_Ordem (nome_form, nome_Ordem)"));
    }});
    p.push_back({453, [this](int) { ddl(principal(), QStringLiteral("ALTER TABLE ITENSCOMPRA ADD cod_cest varchar(10)")); }});
    // Steps 454 to 460 change nothing in these databases: they are recorded so the sequence
    // stays whole.
    for (int n = 454; n <= 460; ++n) p.push_back({n, [](int) {}});
    p.push_back({461, [this](int) {
        ddl(principal(), QStringLiteral("ALTER TABLE ORDEM_SERVICO ADD STATUS_ANALISE varchar(30)"));
    }});
    // Creates the payment form table with an index by code and one by name. The commit puts the
    // table in place before step 463 looks up and inserts rows in it.
    p.push_back({462, [this](int) {
        RecordApi& m = principal();
        ddl(m, QStringLiteral(
                   "CREATE TABLE FormaPagamento (for_cod Integer default 0, for_nom Varchar(40), for_parcela Varchar(1), "
                   "for_tip_Conta Varchar(1), for_cf_vinc Varchar(1), for_faz_copia_Cf Varchar(1), "
                   "for_Decl_div_Cf BLOB SUB_TYPE 0 SEGMENT SIZE 80, for_Decl_div_vinc BLOB SUB_TYPE 0 SEGMENT SIZE 80, "
                   "for_nom_ecf varchar(40), for_link_vorlen varchar(40), for_tec_dir integer default 0, "
                   "for_prazo_venc integer default 0, for_tem_TEF varchar(1), for_cod_pdv integer default 1)"));
        ddl(m, QStringLiteral("CREATE INDEX FormaPagamento_A ON FormaPagamento (for_cod)"));
        ddl(m, QStringLiteral("CREATE INDEX FormaPagamento_B ON FormaPagamento (for_nom)"));
        commit(m);
    }});
    p.push_back({463, [this](int) {
        RecordApi& m = principal();
        // The members are text, numbers included, because they are handed to INSERTFILE as
        // strings. cfVinc fills two columns, for_cf_vinc and for_faz_copia_cf.
        struct Forma {
            const char *cod, *nome, *parcela, *tipConta, *prazo, *cfVinc, *tecDir;
        };
        // Row 3, for example, is stored as an instalment form ("S") with account type "R" and a
        // term of 30, while row 1 has "N", an empty type and 0. Forms 4 to 8 leave tecDir empty.
        static const Forma formas[] = {
            {"1", "Dinheiro", "N", "", "0", "N", "1"},     {"2", "Cheque", "N", "", "0", "N", "2"},
            {"3", "Venda a Prazo", "S", "R", "30", "S", "3"}, {"4", "Cheque Pre", "S", "C", "30", "N", ""},
            {"5", "Cartao Credito", "N", "", "0", "N", ""}, {"6", "Cartao Debito", "N", "", "0", "N", ""},
            {"7", "Ticket", "N", "", "0", "N", ""},         {"8", "Outros", "N", "", "0", "N", ""},
        };
        // Each form where absent: a run stopped after its commit writes none twice.
        for (const Forma& f : formas) {
            const QString nome = QString::fromUtf8(f.nome);
            // The lookup goes by code alone, so a form already stored under that code keeps its
            // own name and settings.
            if (m.SelectFile(QStringLiteral("1"), QStringLiteral("formaPagamento"), QStringLiteral("for_cod = :c"),
                             {{QStringLiteral("c"), QLatin1String(f.cod)}}))
                continue;
            // The list alternates column name and value, so an entry added or removed without its
            // partner shifts every pair after it. for_cod_pdv is written as 0 explicitly; left
            // out, it would take the column default of 1 set in step 462. The name is stored
            // twice, in for_nom and in for_link_vorlen.
            m.INSERTFILE(QStringLiteral("formaPagamento"),
                         {QStringLiteral("for_cod"), QLatin1String(f.cod), QStringLiteral("for_nom"), nome,
                          QStringLiteral("for_parcela"), QLatin1String(f.parcela), QStringLiteral("for_tip_conta"),
                          QLatin1String(f.tipConta), QStringLiteral("for_prazo_venc"), QLatin1String(f.prazo),
                          QStringLiteral("for_cf_vinc"), QLatin1String(f.cfVinc), QStringLiteral("for_faz_copia_cf"),
                          QLatin1String(f.cfVinc), QStringLiteral("for_tec_dir"), QLatin1String(f.tecDir),
                          QStringLiteral("for_cod_pdv"), QStringLiteral("0"), QStringLiteral("for_tem_TEF"),
                          QStringLiteral("N"), QStringLiteral("for_link_vorlen"), nome});
        }
        commit(m);
    }});
    p.push_back({464, [this](int) {
        RecordApi& m = principal();
        // The index on document number, series and model is not unique, so one document can hold
        // several rows, such as a sale paid with more than one form.
        ddl(m, QStringLiteral("CREATE TABLE FormaPagamento_PDV (nro_doc Integer default 0, nro_ser Integer default 0, "
                              "modelo_doc Varchar(15), for_cod integer default 0, vlr_pago numeric(15,2), "
                              "for_parcelada varchar(1))"));
        ddl(m, QStringLiteral("CREATE INDEX FormaPagamento_PDV_A ON FormaPagamento_PDV (nro_doc, nro_ser, modelo_doc)"));
        commit(m);
    }});
    p.push_back({465, [this](int) {
        // The icon writer that runs after the steps writes them anew.
        const QDir dir(QDir(pastaPrograma).filePath(QStringLiteral("Imagens_New_Viewer")));
        // The result of remove is ignored: when a file is already absent it returns false and the
        // step carries on.
        for (const char* f : {"ico-export.bmp", "ico-config.bmp"}) QFile::remove(dir.filePath(QLatin1String(f)));
    }});
    // Moves the settings of the old config table into the general settings. The order at the end
    // matters: values are committed, then the step is recorded, and only then is the message
    // shown, so a stop at the message does not make the step run again.
    p.push_back({466, [this](int) {
        RecordApi& m = principal();
        vk::db::Query q(m.mainDb);
        q.setSql(QStringLiteral("Select * from config"));
        q.Open();
        ConfigGeralStore& c = config();
        // The first row of config supplies the values. With an empty table Eof is true at once and
        // each value becomes an empty string, so no field of a missing row is read.
        const QString modelo = q.Eof() ? QString() : q.FieldByName(QStringLiteral("Modelo_condicional")).AsString();
        const QString porta = q.Eof() ? QString() : q.FieldByName(QStringLiteral("porta_lpt")).AsString();
        c.Grava_Valor_ReferenciaMemo(QStringLiteral("Mens_condicional"),
                                     q.Eof() ? QString() : q.FieldByName(QStringLiteral("Mens_condicional")).AsString());
        q.Close();
        c.Grava_Valor_Referencia(QStringLiteral("edtPortaCondicional"), porta);
        c.Grava_Valor_Referencia(QStringLiteral("Modelo_condicional"), modelo);
        // Pairs a model code with its position in a list, since the codes have gaps: model "8"
        // matches the fourth pair and stores index "3". A model outside the five pairs writes no
        // ModIdx_condicional at all.
        static const std::pair<const char*, const char*> indices[] = {{"1", "0"}, {"2", "1"}, {"3", "2"}, {"8", "3"}, {"9", "4"}};
        for (const auto& [mod, idx] : indices)
            if (modelo == QLatin1String(mod)) c.Grava_Valor_Referencia(QStringLiteral("ModIdx_condicional"), QLatin1String(idx));
        // The former yes/no choice of printing a copy becomes a number of copies: "2" when it was
        // on, "1" otherwise.
        c.Grava_Valor_Referencia(QStringLiteral("edt_n_vias_PedV"),
                                 c.BuscaSimNao(QStringLiteral("chkPrintCopia_Cond")) ? QStringLiteral("2") : QStringLiteral("1"));
        // The package sale starts with the same model and port as the conditional sale; from here
        // on they are separate settings.
        c.Grava_Valor_Referencia(QStringLiteral("edtModeloPacoteVda"), modelo);
        c.Grava_Valor_Referencia(QStringLiteral("edtPortaPacoteVda"), porta);
        const QString titulo = c.Busca_Valor_Referencia(QStringLiteral("edtTitulo_Cond"));
        c.Grava_Valor_Referencia(QStringLiteral("edtTituloPedido"), titulo.isEmpty() ? QStringLiteral("Pre - Venda") : titulo);
        commit(m);
        registra(466);
        mostra(QStringLiteral("Verificar em Config Geral as configuracoes de porta de saida do Condicional e tambem na "
                              "guia de pedido de venda"));
    }, false});
    // The column is added empty, so the update then gives 57 to the rows that already exist. Rows
    // inserted later get no default from the column definition.
    p.push_back({467, [this](int) {
        RecordApi& m = principal();
        ddl(m, QStringLiteral("ALTER TABLE CTE ADD modelo_cte integer"));
        exec(m, QStringLiteral("UPDATE CTE SET modelo_cte = 57 WHERE 1=1"));
        commit(m);
    }});
    // Reads from one database and writes to the other: config comes from receber(), while the
    // values go to the general settings and are committed on principal(). Nothing is changed on
    // the receber() side. As in step 466, commit and registra come before the message.
    p.push_back({468, [this](int) {
        RecordApi& r = receber();
        vk::db::Query q(r.mainDb);
        q.setSql(QStringLiteral("Select * from config"));
        q.Open();
        // Gives an empty string when config has no row. It holds q by reference, so its calls have
        // to come before q.Close().
        auto campo = [&q](const char* nome) {
            return q.Eof() ? QString() : q.FieldByName(QLatin1String(nome)).AsString();
        };
        ConfigGeralStore& c = config();
        // Pads the type to two digits and adds the separator: "3" becomes "03 - ", "12" becomes
        // "12 - ", and an empty value becomes "00 - ". A value longer than two characters is kept
        // whole.
        c.Grava_Valor_Referencia(QStringLiteral("edtMod_ReciboCaixa"),
                                 campo("tipo_rec").rightJustified(2, QLatin1Char('0')) + QStringLiteral(" - "));
        c.Grava_Valor_Referencia(QStringLiteral("edtMod_CarneReceber"),
                                 campo("tipo_bol").rightJustified(2, QLatin1Char('0')) + QStringLiteral(" - "));
        c.Grava_Valor_Referencia(QStringLiteral("edtViasRecibo"), campo("num_via"));
        c.Grava_Valor_Referencia(QStringLiteral("edtPrtCrnSpooler"), campo("porta"));
        q.Close();
        RecordApi& m = principal();
        exec(m, QStringLiteral("DELETE FROM MENU_GRID_RAPIDO_ORDEM WHERE nome_form = 'frmcompraslancarxml_grid'"));
        commit(m);
        registra(468);
        mostra(QStringLiteral("Verificar em Config Geral as configuracoes de porta de saida de recibos e carnes"));
    }, false});
    p.push_back({469, [this](int) { ddl(principal(), QStringLiteral("ALTER TABLE PacoteVenda ADD Flag_Pcte Varchar(10)")); }});
    // Flags the products that have a prescription record. The codes are gathered first and the
    // query closed before the updates start, so no cursor is open while they run. A code that
    // appears twice only repeats the same update.
    p.push_back({470, [this](int) {
        RecordApi& m = principal();
        vk::db::Query q(m.mainDb);
        q.setSql(QStringLiteral("Select cod_mer from RECEITUARIO"));
        q.Open();
        QList<int> codigos;
        for (; !q.Eof(); q.Next()) codigos << q.value(0).toInt();
        q.Close();
        for (int cod : codigos)
            exec(m, QStringLiteral("UPDATE Mercadorias SET cad_receita = 'T' WHERE cod_red = :c"), {{QStringLiteral("c"), cod}});
        commit(m);
    }});
    p.push_back({471, [this](int) {
        RecordApi& m = principal();
        ddl(m, QStringLiteral("ALTER TABLE NATUREZA ADD Mod_Calc_Pc Varchar(40)"));
        // No WHERE clause, so existing rows all receive the standard value. The column must exist
        // first, hence the ALTER before it.
        exec(m, QStringLiteral("UPDATE Natureza SET Mod_calc_pc = :v"), {{QStringLiteral("v"), QStringLiteral("01 = BC = Padrão")}});
        apagaLayout(QStringLiteral("frmnatureza_grid"));
        commit(m);
    }});
    p.push_back({472, [this](int) {
        config().Grava_Valor_Referencia(QStringLiteral("chkPrintOrigVenda"), QStringLiteral("SIM"));
        commit(principal());
    }});
    p.push_back({473, [this](int) { ddl(principal(), QStringLiteral("ALTER TABLE PacoteVenda ADD nro_ope_link integer")); }});
    p.push_back({474, [this](int) { ddl(principal(), QStringLiteral("ALTER TABLE PacoteVenda ADD vlr_frete numeric(15,2)")); }});
    p.push_back({475, [this](int) { ddl(principal(), QStringLiteral("ALTER TABLE Mercadorias ADD data_validade date")); }});
    p.push_back({476, [this](int) {
        RecordApi& m = principal();
        exec(m, QStringLiteral("DELETE FROM MENU_GRID_RAPIDO_FILTROS WHERE nome_form = 'frmcompras'"));
        apagaLayout(QStringLiteral("frmcompras_gridcompras"));
        commit(m);
    }});
    p.push_back({477, [this](int) {
        // The trigger text is whatever triggerSql returns when the step runs, not a copy frozen at
        // step 477. The columns it refers to therefore have to exist by this point of the
        // sequence.
        ddl(principal(), QString::fromUtf8(triggerSql(DbKind::Aplicativo, "MERCADORIAS_D")));
    }});
    // Clientes belongs to the receber() database, so both the changes and the commit go there; a
    // commit on principal() would not cover them.
    p.push_back({478, [this](int) {
        RecordApi& r = receber();
        ddl(r, QStringLiteral("ALTER TABLE Clientes ADD Tabela_uso_cli VarChar(45)"));
        exec(r, QStringLiteral("UPDATE Clientes SET Tabela_uso_cli = '1,2,3' WHERE 1=1"));
        commit(r);
    }});
    p.push_back({479, [this](int) { ddl(principal(), QStringLiteral("ALTER TABLE ItensCupom ADD Aliq_icms_st Numeric(15,2)")); }});
    p.push_back({480, [this](int) {
        RecordApi& m = principal();
        ddl(m, QStringLiteral("ALTER TABLE Mercadorias ADD Base_icm_St_Ret Numeric(15,2), ADD cod_tri_Nfce integer"));
        ddl(m, QStringLiteral("ALTER TABLE Tributos_Icm ADD Tipo_Imp VarChar(4)"));
        // Only what the new columns left empty: run again after a stop, the NFC-e profiles the
        // job below made keep their kind and the products their profile.
        exec(m, QStringLiteral("UPDATE Tributos_Icm SET Tipo_Imp = 'NFE' WHERE Tipo_Imp IS NULL"));
        exec(m, QStringLiteral("UPDATE Mercadorias SET Base_icm_St_Ret = 0 WHERE Base_icm_St_Ret IS NULL"));
        exec(m, QStringLiteral("UPDATE Mercadorias SET cod_tri_Nfce = 0 WHERE cod_tri_Nfce IS NULL"));
        // Commits the columns and their starting values before the hook, which works as an
        // operation of its own. If the hook is not set, products that had no NFC-e profile stay
        // with cod_tri_Nfce = 0.
        commit(m);
        // The maintenance toolbox gives every product an NFC-e tax profile (one operation of its
        // own; run again, it finds the profiles it made and gives the same codes).
        if (ganchos.ajustaTribNfce) ganchos.ajustaTribNfce();
    }});
    p.push_back({481, [this](int) {
        ddl(principal(), QStringLiteral("ALTER TABLE ITENSCOMPRA ADD pSt Numeric(15,2), ADD vbcStRet Numeric(15,2), "
                                        "ADD vIcmsStRet Numeric(15,2)"));
    }});
    p.push_back({482, [this](int) {
        RecordApi& m = principal();
        ddl(m, QStringLiteral("ALTER TABLE NOTA_FISCAL ADD ind_final varChar(10)"));
        for (const char* f : {"frmcompraslancarxml_grid", "frmcompraslancar_dbgitenscompra", "frmcompras_dbgitenscompra"})
            apagaLayout(QLatin1String(f));
        commit(m);
    }});
    p.push_back({483, [this](int) {
        // Products under a substitution-charged profile (CST ending 60, CSOSN 500) carry the first
        // non-zero of purchase price, cost, operating cost and sale price; all others 0.
        RecordApi& m = principal();
        // One unit of work with the step's mark: a stop leaves the bases as they were.
        exec(m, QStringLiteral("UPDATE Mercadorias SET Base_icm_St_Ret = -1 WHERE 1=1"));
        vk::db::Query q(m.mainDb);
        q.setSql(QStringLiteral("SELECT cod_trib, cst FROM TRIBUTOS_ICM"));
        q.Open();
        QList<int> perfis;
        for (; !q.Eof(); q.Next()) {
            // Skips the first character and takes up to three after it, then drops whatever is not
            // a digit. "060" gives "60" and "0500" gives "500", which both match; "0102" gives
            // "102" and is left out.
            QString cst = q.value(1).toString().mid(1, 3);
            cst.remove(QRegularExpression(QStringLiteral("[^0-9]")));
            if (cst == QLatin1String("60") || cst == QLatin1String("500")) perfis << q.value(0).toInt();
        }
        q.Close();
        // A product is concerned when either its normal or its NFC-e profile is in the list, so
        // cod_tri_Nfce from step 480 must already be filled. A product matched by several profiles
        // is just set to 0 again.
        for (int cod : perfis)
            exec(m, QStringLiteral("UPDATE Mercadorias SET Base_icm_St_Ret = 0 WHERE cod_tri_icm = :c OR cod_tri_nfce = :c"),
                 {{QStringLiteral("c"), cod}});
        // The order of the columns is the order of preference, and each pass touches only rows
        // still at 0. With vlr_com null and vlr_cus 12.50, the first pass leaves 0 through
        // COALESCE, the second writes 12.50 and the remaining two skip the row. Without COALESCE
        // the null would be stored and the row would no longer match = 0.
        for (const char* campo : {"vlr_com", "vlr_cus", "CUSTO_OPE", "vlr_ven"})
            exec(m, QStringLiteral("UPDATE Mercadorias SET Base_icm_St_Ret = COALESCE(%1, 0) WHERE Base_icm_St_Ret = 0")
                        .arg(QLatin1String(campo)));
        // Has to come last: resetting the -1 rows before the loop would make them look concerned
        // and give them a price as their base.
        exec(m, QStringLiteral("UPDATE Mercadorias SET Base_icm_St_Ret = 0 WHERE Base_icm_St_Ret = -1"));
    }});
    p.push_back({484, [this](int) {
        RecordApi& m = principal();
        ddl(m, QStringLiteral("ALTER TABLE Vendedores ADD ven_ativo Varchar(1)"));
        exec(m, QStringLiteral("UPDATE Vendedores SET ven_ativo = 'T' WHERE 1=1"));
        commit(m);
    }});
    // The definition comes from viewSql at run time, so the columns it names must exist by now.
    // Steps 490, 496 and 499 drop this view and build it again.
    p.push_back({485, [this](int) {
        ddl(principal(), QString::fromUtf8(viewSql(DbKind::Aplicativo, "PRODUTO")));
        commit(principal());
    }});
    p.push_back({486, [this](int) {
        RecordApi& r = receber();
        // ALFA20, ALFA50 and MEMO240 are not built-in SQL types but domains, which the receber()
        // database must already define.
        ddl(r, QStringLiteral("CREATE TABLE CONFIG_GERAL_REC (CAMPO_REF ALFA20, CAMPO_VALOR ALFA50, MEMO_CONTRATO MEMO240)"));
        // Copies the tolerance days from the general settings to the receber side. The new table
        // is created first, and the commit on r closes both.
        dtmReceber->Grava_Valor_Referencia(QStringLiteral("edtDiasToler"),
                                           config().Busca_Valor_Referencia(QStringLiteral("edtDiasToler")));
        commit(r);
    }});
    p.push_back({487, [this](int) {
        RecordApi& r = receber();
        ddl(r, QString::fromUtf8(viewSql(DbKind::Receber, "PESSOA")));
        commit(r);
    }});
    p.push_back({488, [this](int) { escreveMemoOrcamento(); }});
    // Changes no data: a missing file only brings up a message, and the step finishes the same way
    // in both cases.
    p.push_back({489, [this](int) {
        if (!QFile::exists(QDir(pastaPrograma).filePath(QStringLiteral("AnyDesk.exe"))))
            mostra(QStringLiteral("Sera necessario enviar o arquivo AnyDesk.exe"));
    }});
    p.push_back({490, [this](int) {
        // The name must be free before the view is created again. The guarded drop also accepts a
        // database that has no such view.
        ddlGuardado(principal(), QStringLiteral("DROP VIEW PRODUTO"));
        criaViewProduto();
    }});
    p.push_back({491, [this](int) {
        config().Grava_Valor_Referencia(QStringLiteral("edtItensMod21"), QStringLiteral("15"));
        config().Grava_Valor_Referencia(QStringLiteral("edtItensModCondicion"), QStringLiteral("15"));
        commit(principal());
    }});
    p.push_back({492, [this](int) {
        config().Grava_Valor_Referencia(QStringLiteral("edtBcIcmsSt"), QStringLiteral("00 = Valor Produtos"));
        commit(principal());
    }});
    p.push_back({493, [this](int) { ddl(principal(), QStringLiteral("ALTER TABLE Mercadorias ADD id_pro_numerama integer")); }});
    // Merges the four observation columns into observacao, reading all rows before the first
    // update. The filter leaves out rows whose code is null, zero or negative. The update goes by
    // cod_mer, so it expects one record per product.
    p.push_back({494, [this](int) {
        RecordApi& m = principal();
        vk::db::Query q(m.mainDb);
        q.setSql(QStringLiteral("SELECT cod_mer, obs1, obs2, obs3, obs4 FROM RECEITUARIO WHERE cod_mer > 0"));
        q.Open();
        QList<std::pair<int, QString>> linhas;
        // A null column reads as an empty string and still takes its place in the join. With obs1
        // "A", obs3 "B" and the others empty, the result is "A", a blank line, "B" and a final
        // line break.
        for (; !q.Eof(); q.Next())
            linhas.append({q.value(0).toInt(), QStringList{q.value(1).toString(), q.value(2).toString(),
                                                           q.value(3).toString(), q.value(4).toString()}
                                                   .join(QStringLiteral("\r\n"))});
        q.Close();
        // The observations are bound as they are: commas and quotes of the texts are kept.
        for (const auto& [cod, obs] : linhas)
            exec(m, QStringLiteral("UPDATE RECEITUARIO SET observacao = :o WHERE cod_mer = :c"),
                 {{QStringLiteral("o"), obs}, {QStringLiteral("c"), cod}});
        commit(m);
    }});
    p.push_back({495, [this](int) { ddl(principal(), QStringLiteral("ALTER TABLE TRIBUTOS_ICM ADD cBenef varchar(10)")); }});
    // The missing spreadsheet is only reported and does not hold the step back. The notice about
    // the PDVs must come before the drop, because the view is absent from then until
    // criaViewProduto finishes.
    p.push_back({496, [this](int) {
        if (!QFile::exists(QDir(pastaPrograma).filePath(QStringLiteral("Tabela_cBenef_CST.xlsx"))))
            avisa(QStringLiteral("Sera necessario enviar o arquivo Tabela_cBenef_CST.xlsx "), QStringLiteral("Mensagem"));
        avisa(kAvisoPdv, QStringLiteral("--- ATENCAO ----"));
        // A missing view is no reason to stop: the step exists to create it again.
        ddlGuardado(principal(), QStringLiteral("DROP VIEW PRODUTO"));
        // Closes the drop before the view is created under the same name. If the run stops between
        // the two, the view is missing until the step runs again, and the guarded drop then passes
        // over its absence.
        commit(principal());
        criaViewProduto();
    }});
    p.push_back({497, [this](int) { ddl(principal(), QStringLiteral("ALTER TABLE mercadorias ADD cBenef varchar(10)")); }});
    p.push_back({498, [this](int) {
        // Resets the value for products with a positive code; whatever was stored there before is
        // not kept.
        exec(principal(), QStringLiteral("UPDATE mercadorias SET dif_icm = 0 WHERE cod_red > 0"));
        commit(principal());
    }});
    // Repeats the sequence of step 496 (notice, guarded drop, commit, create), this time after
    // step 497 has added cBenef to mercadorias. The view must be rebuilt after the column exists,
    // so the two steps cannot change places.
    p.push_back({499, [this](int) {
        avisa(kAvisoPdv, QStringLiteral("--- ATENCAO ----"));
        ddlGuardado(principal(), QStringLiteral("DROP VIEW PRODUTO"));
        commit(principal());
        criaViewProduto();
    }});
}

} // namespace vk::schema
