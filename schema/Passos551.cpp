// Schema steps from 551 on (there are no steps 557 and 570) and the payment-form seeding.
#include "AtualizacaoDados.h"
#include "TrabalhoDeEstrutura.h"

#include "Structure.h"

#include <data/RecordApi.h>
#include <data/dtmGerencia.h>
#include <data/dtmNFE.h>
#include <platform/db/Query.h>
#include <platform/os/Secrets.h>

namespace vk::schema {

namespace {

// Step 583: the older enciphered form of the stored passwords ("~" and a ChaCha20 text) carries
// no check of any kind (no seal, no length, no known text): a changed, cut or foreign text reads
// as some other password, so nothing can tell a forged value from a true one. It is never read:
// its values stay as they are and open nothing (what they guard is refused) until the password is
// typed again, and the step says which must be.
bool temSenhaAntiga(RecordApi& m, const QString& tabela, const QString& coluna)
{
    for (const QVariantMap& l : m.linhas(tabela, coluna + QStringLiteral(" STARTING WITH '~'"), {}, {}, coluna))
        if (vk::os::isOlderSecretForm(l.value(coluna).toString())) return true;
    return false;
}

// The nine standard payment forms of step 552. Codes below 100 are the system's own forms.
struct Forma {
    const char *cod, *nome, *parcela, *tipConta, *prazo, *cfVinc, *link, *tecDir, *lRec, *lPag, *lCred, *lExtr;
};
const Forma formas[] = {
    {"1", "Dinheiro", "N", "", "0", "N", "Dinheiro", "1", "S", "S", "S", "S"},
    {"2", "Cheque", "N", "", "0", "N", "Cheque", "2", "S", "S", "N", "S"},
    {"3", "Venda a Prazo", "S", "R", "30", "S", "Venda a Prazo", "3", "N", "N", "N", "N"},
    {"4", "Cheque Pre", "S", "C", "30", "N", "Cheque Pre", nullptr, "S", "S", "N", "S"},
    {"5", "Cartao Credito", "N", "", "0", "N", "Cartao Credito", nullptr, "S", "N", "N", "N"},
    {"6", "Cartao Debito", "N", "", "0", "N", "Cartao Debito", nullptr, "S", "S", "N", "N"},
    {"7", "Ticket", "N", "", "0", "N", "Ticket", nullptr, "N", "N", "N", "N"},
    {"8", "Outros", "N", "", "0", "N", "Outros", nullptr, "N", "N", "N", "N"},
    {"9", "PIX", "N", "", "0", "N", "Outros", nullptr, "S", "S", "S", "N"},
};

QStringList paresForma(const Forma& f, const QString& link)
{
    QStringList pares = {QStringLiteral("for_cod"), QLatin1String(f.cod),
                         QStringLiteral("for_nom"), QLatin1String(f.nome),
                         QStringLiteral("for_parcela"), QLatin1String(f.parcela),
                         QStringLiteral("for_tip_conta"), QLatin1String(f.tipConta),
                         QStringLiteral("for_prazo_venc"), QLatin1String(f.prazo),
                         QStringLiteral("for_cf_vinc"), QLatin1String(f.cfVinc),
                         QStringLiteral("for_faz_copia_cf"), QLatin1String(f.cfVinc),
                         QStringLiteral("for_link_vorlen"), link};
    if (f.tecDir) pares << QStringLiteral("for_tec_dir") << QLatin1String(f.tecDir);
    pares << QStringLiteral("for_cod_pdv") << QStringLiteral("0") << QStringLiteral("for_tem_TEF") << QStringLiteral("N")
          << QStringLiteral("for_Ativa") << QStringLiteral("S") << QStringLiteral("for_L_Vds") << QStringLiteral("S")
          << QStringLiteral("for_L_Rec") << QLatin1String(f.lRec) << QStringLiteral("for_L_Pag") << QLatin1String(f.lPag)
          << QStringLiteral("for_L_Cred") << QLatin1String(f.lCred) << QStringLiteral("for_L_extr") << QLatin1String(f.lExtr);
    return pares;
}

// The NCM codes of the 2022 list registered by step 561. The program ships no copy of that list,
// so the step registers nothing and is recorded as run.
const QStringList& listaNcm2022()
{
    static const QStringList lista;
    return lista;
}

} // namespace

void AtualizacaoDados::sinc_forma_pgto(const QString& condicao, const QStringList& pares)
{
    RecordApi& m = principal();
    if (m.SelectFile(QStringLiteral("1"), QStringLiteral("formaPagamento"), condicao))
        m.UPDATEFILE_Matriz(QStringLiteral("formaPagamento"), condicao, pares);
    else
        m.INSERTFILE(QStringLiteral("formaPagamento"), pares);
}

void AtualizacaoDados::semeiaPadroes()
{
    const TrabalhoDeEstrutura estrutura;
    // A database built whole at the current version gets, once, what the steps would have
    // written: the standard payment forms (desk names as step 580 leaves them) and the origin
    // and situation list. Rows already there are left as they are.
    RecordApi& m = principal();
    for (const Forma& f : formas)
        if (!m.SelectFile(QStringLiteral("1"), QStringLiteral("formaPagamento"), QStringLiteral("for_cod = :c"),
                          {{QStringLiteral("c"), QLatin1String(f.cod)}}))
            m.INSERTFILE(QStringLiteral("formaPagamento"), paresForma(f, QString::fromLatin1(f.nome).toUpper()));
    if (!m.SelectFile(QStringLiteral("1"), QStringLiteral("CONFIG_GERAL"), QStringLiteral("campo_ref = 'MEMOCSTRN2'")))
        gravaMemoCst();
    commit(m);
    semeiaConfiguracoes();
    semeiaReferencias();
    semeiaCadastroInicial();
    semeiaOpcoesBusca();
}

void AtualizacaoDados::registraNcmLista(const QStringList& linhas)
{
    const TrabalhoDeEstrutura estrutura;
    static const std::pair<const char*, int> estados[] = {
        {"AL", 27}, {"AM", 13}, {"AP", 16}, {"BA", 29}, {"CE", 23}, {"DF", 53}, {"ES", 32}, {"GO", 52}, {"MA", 21},
        {"MG", 31}, {"MS", 50}, {"RR", 14}, {"MT", 51}, {"PA", 15}, {"PB", 25}, {"PE", 26}, {"PI", 22}, {"PR", 41},
        {"RO", 11}, {"RJ", 33}, {"RN", 24}, {"RS", 43}, {"SC", 42}, {"SE", 28}, {"SP", 35}, {"TO", 17}, {"AT", 0},
        {"AC", 12}};
    RecordApi& nfe = fiscal();
    RecordApi& m = principal();
    for (const QString& linha : linhas) {
        const QString codigo = linha.section(QLatin1Char(';'), 0, 0).trimmed();
        const qint64 numero = codigo.toLongLong();
        for (const auto& [uf, cuf] : estados) {
            if (nfe.SelectFile(QStringLiteral("1"), QStringLiteral("ncmimposto"), QStringLiteral("nro_ncm = :n and x_uf = :uf"),
                               {{QStringLiteral("n"), numero}, {QStringLiteral("uf"), QLatin1String(uf)}}))
                continue;
            nfe.INSERTFILE(QStringLiteral("ncmimposto"),
                           {QStringLiteral("nro_ncm"), codigo, QStringLiteral("x_uf"), QLatin1String(uf),
                            QStringLiteral("c_uf"), QString::number(cuf), QStringLiteral("aliq_imp"), QStringLiteral("0"),
                            QStringLiteral("aliq_est"), QStringLiteral("0"), QStringLiteral("aliq_nac"),
                            QStringLiteral("0"), QStringLiteral("nro_ncm_str"), codigo});
        }
        if (!m.SelectFile(QStringLiteral("1"), QStringLiteral("NCM"), QStringLiteral("cod_ncm = :n"),
                          {{QStringLiteral("n"), numero}}))
            m.INSERTFILE(QStringLiteral("NCM"), {QStringLiteral("cod_gen"), codigo.left(2), QStringLiteral("cod_Ncm"), codigo,
                                                 QStringLiteral("ncm_at"), QStringLiteral("1")});
    }
}

void AtualizacaoDados::montaPassos551(std::vector<Passo>& p)
{
    auto coluna = [this](int numero, const char* sql) {
        return Passo{numero, [this, sql](int) { ddl(principal(), QString::fromLatin1(sql)); }};
    };

    p.push_back({551, [this](int) {
        ddl(principal(), QStringLiteral("ALTER TABLE historicoCaixa ADD cod_for integer, ADD vlr_ent numeric(15,2), "
                                        "ADD vlr_sai numeric(15,2), ADD vlr_Neutro numeric(15,2), ADD tipo_vlr varchar(1)"));
        ddl(principal(), QStringLiteral("ALTER TABLE FormaPagamento ADD for_Ativa varchar(1), ADD for_L_rec varchar(1), "
                                        "ADD for_L_pag varchar(1), ADD for_L_cred varchar(1), ADD for_L_extr varchar(1), "
                                        "ADD for_L_vds varchar(1)"));
    }});
    p.push_back({552, [this](int) {
        // The nine standard payment forms, overwritten where they exist. No commit of its own.
        for (const Forma& f : formas)
            sinc_forma_pgto(QStringLiteral("for_cod=") + QLatin1String(f.cod), paresForma(f, QLatin1String(f.link)));
    }});
    p.push_back({553, [this](int) {
        ddl(receber(), QStringLiteral("ALTER TABLE clientes ADD tp_dia_cob varChar(1)"));
        exec(receber(), QStringLiteral("UPDATE clientes SET tp_dia_cob = 'F' WHERE 1=1"));
        commit(receber());
    }});
    p.push_back({554, [this](int) {
        ddl(principal(), QStringLiteral("ALTER TABLE fornecedores ADD Selecao varChar(1)"));
        commit(principal());
    }});
    p.push_back(coluna(555, "ALTER TABLE departamentos ADD Selecao varChar(1)"));
    p.push_back({556, [this](int) {
        RecordApi& r = receber();
        ddl(r, QStringLiteral("CREATE GENERATOR GERA_CODIGO_CT_RECEBIDA"));
        ddl(r, QStringLiteral("ALTER TABLE contasRecebidas ADD id_cod_rec integer"));
        // Numbered after the highest number in use: run again after a stop, the rows get the
        // numbers a run without one gives them.
        exec(r, QStringLiteral("EXECUTE BLOCK AS DECLARE n INTEGER; BEGIN "
                               "SELECT COALESCE(MAX(id_cod_rec), 0) FROM contasRecebidas INTO :n; "
                               "n = GEN_ID(GERA_CODIGO_CT_RECEBIDA, n - GEN_ID(GERA_CODIGO_CT_RECEBIDA, 0)); "
                               "UPDATE contasRecebidas SET id_cod_rec = GEN_ID(GERA_CODIGO_CT_RECEBIDA, 1) WHERE id_cod_rec IS NULL; END"));
        commit(r);
        ddl(r, QString::fromUtf8(triggerSql(DbKind::Receber, "CONTASRECEBIDAS_A")));
        commit(r);
    }});
    for (int n : {558, 559})
        p.push_back({n, [this](int) {
            apagaLayout(QStringLiteral("frmbusca_cadastrosfrmbuscaveiculocliente_grid"));
            exec(principal(), QStringLiteral("DELETE FROM MENU_GRID_RAPIDO WHERE nome_da_opcao = 'frmbuscaveiculocliente'"));
            commit(principal());
        }});
    p.push_back({560, [this](int) {
        ddl(principal(), QStringLiteral("ALTER TABLE NATUREZA ADD PC_Isento varChar(1)"));
        exec(principal(), QStringLiteral("UPDATE NATUREZA SET PC_Isento = 'F' WHERE 1=1"));
        commit(principal());
    }});
    // Commits neither database: the rows become durable with the next commit of each.
    p.push_back({561, [this](int) { registraNcmLista(listaNcm2022()); }});
    p.push_back(coluna(562, "ALTER TABLE ITENSCUPOM ADD aliq_fcp numeric(15,2)"));
    p.push_back({563, [this](int) {
        ddl(principal(), QStringLiteral("ALTER TABLE Mercadorias ADD aliq_IR numeric(15,2)"));
        exec(principal(), QStringLiteral("UPDATE Mercadorias SET aliq_IR = 0 WHERE 1=1"));
        commit(principal());
    }});
    p.push_back({564, [this](int) {
        ddl(principal(), QStringLiteral("ALTER TABLE NOTA_FISCAL ADD Grava_estoque_2 varchar(1)"));
        exec(principal(), QStringLiteral("UPDATE NOTA_FISCAL SET Grava_estoque_2 = Grava_estoque WHERE 1=1"));
        commit(principal());
    }});
    p.push_back({565, [this](int versao) {
        // Step 402 runs again whenever the version is above 0, recording the stored version.
        if (versao > 0) {
            try {
                gravaMemoCst();
                registra(versao);
                m_falhas.erase(402);
            } catch (const std::exception& e) {
                // Step 402 guards itself: its error does not stop this step.
                m_falhas[402] = QString::fromUtf8(e.what()).simplified().left(300);
            }
        }
    }});
    p.push_back({566, [this](int) {
        for (const char* f : {"frmcondicional_ajustes_v2_griditens", "f_b_cadfrmbuscapacote_it__griditens",
                              "frmcompraslancarxml_grid", "frmcompraslancar_dbgitenscompra"})
            apagaLayoutComo(QLatin1String(f));
        exec(principal(), QStringLiteral("DELETE FROM MENU_GRID_RAPIDO WHERE nome_da_opcao = 'frmbuscapacote_itens'"));
        commit(principal());
    }});
    p.push_back({567, [this](int) {
        apagaLayoutComo(QStringLiteral("frmcompras_dbgitenscompra"));
        commit(principal());
        ddl(principal(), QStringLiteral("ALTER TABLE ITENSCOMPRA ADD Difal_Icms numeric(15,2)"));
    }});
    p.push_back(coluna(568, "CREATE TABLE Mer_Band_crt (cod_band Integer, cnpj_band Varchar(20), desc_band Varchar(30), "
                            "desc_combo Varchar(35))"));
    p.push_back(coluna(569, "ALTER TABLE Mer_Band_crt ADD cod_id Integer"));
    p.push_back(coluna(571, "ALTER TABLE Ordem_servico ADD data_fat Date"));
    p.push_back({572, [this](int) { gravaMemoCst(); }});
    p.push_back({573, [this](int) {
        // No commit of its own.
        const QString uf = dtmGerencia ? dtmGerencia->tblEmpresa.FieldByName(QStringLiteral("UF")).AsString() : QString();
        if (ganchos.createTableCst) ganchos.createTableCst(QStringLiteral("TAB_CBENEF_") + uf);
        apagaLayout(QStringLiteral("frmbusca_cadastrosfrmbuscacbenef_grid"));
    }});
    p.push_back({574, [this](int) {
        ddl(principal(), QStringLiteral("ALTER TABLE TRIBUTOS_ICM ALTER icms_st TYPE numeric(18,4)"));
        // The desk view reads icms_st: made again, it gives the desks the four decimals too.
        ddlGuardado(principal(), QStringLiteral("DROP VIEW PRODUTO"));
        ddl(principal(), QString::fromUtf8(viewSql(DbKind::Aplicativo, "PRODUTO")));
    }});
    p.push_back({575, [this](int) {
        ddl(principal(), QStringLiteral("ALTER TABLE ITENS_NOTA ADD P_Icms_Mono numeric(18,4)"));
        mostra(QStringLiteral("Será necessário ajustar os percentuais do CST com ICMS Monofásico para índice e não percentual"));
    }});
    p.push_back({576, [this](int) {
        apagaLayout(QStringLiteral("frmmercadorias_v2_gridprodutos"));
        commit(principal());
    }});
    p.push_back({577, [this](int) {
        exec(principal(), QStringLiteral("UPDATE MENU_GRID_RAPIDO_ORDEM SET script_sql = :s WHERE nome_form = 'frmbuscacupom' "
                                         "AND nome_ordem = :o"),
             {{QStringLiteral("s"), QStringLiteral("order by c.data_cupom desc, c.nro_cupom desc")},
              {QStringLiteral("o"), QStringLiteral("Data emissão")}});
        commit(principal());
    }});
    p.push_back(coluna(578, "ALTER TABLE Mercadorias ADD bx_it_comp varchar(1)"));
    p.push_back(coluna(579, "ALTER TABLE Mercadorias ADD p_bio_comb numeric(18,4), ADD c_Uf_Orig varchar(2), "
                            "ADD ind_import integer, ADD p_origem numeric(18,4)"));
    p.push_back({580, [this](int) {
        exec(principal(), QStringLiteral("update FORMAPAGAMENTO set\nfor_link_vorlen = upper(for_nom )"));
        commit(principal());
    }});
    p.push_back({581, [this](int) {
        ddl(receber(), QStringLiteral("ALTER TABLE CONTASRECEBIDAS ADD forma_pag VarChar(40)"));
        commit(receber());
        apagaLayout(QStringLiteral("frmfechamentocx_griditens"));
        commit(principal());
    }});
    p.push_back({582, [this](int) {
        apagaLayout(QStringLiteral("frmcompraslancar_gridatualizacao"));
        commit(principal());
    }});
    p.push_back({583, [this](int) {
        QStringList quais;
        if (temSenhaAntiga(principal(), QStringLiteral("CONFIG_GERAL"), QStringLiteral("CAMPO_VALOR")))
            quais << QStringLiteral("as senhas de supervisor das configurações");
        // The standard sales password mirrored into each workstation's CONFIG row.
        if (temSenhaAntiga(principal(), QStringLiteral("CONFIG"), QStringLiteral("MENS_CUPOM1")))
            quais << QStringLiteral("a senha padrão de vendas");
        if (dtmGerencia && temSenhaAntiga(*dtmGerencia, QStringLiteral("CONFIG_GERAL"), QStringLiteral("CAMPO_VALOR")))
            quais << QStringLiteral("a senha da conta de e-mail");
        if (!quais.isEmpty())
            avisa(QStringLiteral("Senhas guardadas por uma versão anterior do programa não podem ser conferidas e deixaram de valer: %1.\n"
                                 "Digite-as de novo nas configurações; até lá, nenhuma delas é aceita.")
                      .arg(quais.join(QStringLiteral(", "))),
                  QStringLiteral("Senhas"));
    }});
    p.push_back({584, [this](int) {
        ddl(principal(), QStringLiteral("CREATE INDEX LINK_OPERACAO_A ON LINK_OPERACAO (MANDA_OPER, MANDA_NRO_OPE)"));
        ddl(principal(), QStringLiteral("CREATE INDEX LINK_OPERACAO_B ON LINK_OPERACAO (RECEB_OPER, RECEB_NRO_OPE)"));
    }});
    p.push_back({586, [this](int) {
        // Every open instalment gets its own bar-code key: the series first passes every key
        // already used (open or received), then the rows without one and the second of a shared
        // one are numbered, and the trigger and the unique index keep it so.
        // Short transactions of their own: a statement of the working transaction would hold the
        // table and refuse the index.
        RecordApi& r = receber();
        ddl(r, QStringLiteral(
            "EXECUTE BLOCK AS\n"
            "DECLARE m BIGINT; DECLARE g BIGINT;\n"
            "BEGIN\n"
            "  SELECT MAX(x) FROM (SELECT MAX(cod_barras) x FROM contasareceber UNION ALL\n"
            "                      SELECT MAX(cod_barras) FROM contasrecebidas) INTO m;\n"
            "  g = GEN_ID(gera_codigo_barras, 0);\n"
            "  IF (m IS NOT NULL AND m > g) THEN g = GEN_ID(gera_codigo_barras, m - g);\n"
            "END"));
        ddl(r, QStringLiteral("UPDATE contasareceber a SET a.cod_barras = GEN_ID(gera_codigo_barras, 1) "
                              "WHERE a.cod_barras IS NULL OR a.cod_barras <= 0 OR EXISTS (SELECT 1 FROM contasareceber b "
                              "WHERE b.cod_barras = a.cod_barras AND b.RDB$DB_KEY < a.RDB$DB_KEY)"));
        ddl(r, QString::fromUtf8(triggerSql(DbKind::Receber, "CONTASARECEBER_T1")));
        ddl(r, QStringLiteral("CREATE UNIQUE INDEX CONTASARECEBER_CB ON CONTASARECEBER (COD_BARRAS)"));
    }});
    p.push_back({587, [this](int) {
        // A slip's instruction lines take what the settings hold (up to 100 characters), and a
        // remittance keeps its file's whole path. A column already as wide is left alone.
        RecordApi& r = receber();
        const auto alarga = [&](const char* tabela, const QString& coluna, int tamanho) {
            vk::db::Query q(r.mainDb,
                            QStringLiteral("SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F "
                                           "ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                                           "WHERE RF.RDB$RELATION_NAME = :t AND RF.RDB$FIELD_NAME = :c"),
                            {{QStringLiteral("t"), QLatin1String(tabela)}, {QStringLiteral("c"), coluna}});
            q.Open();
            const int atual = q.Eof() ? tamanho : q.value(0).toInt();
            q.Close();
            if (atual < tamanho)
                ddl(r, QStringLiteral("ALTER TABLE %1 ALTER %2 TYPE VARCHAR(%3)").arg(QLatin1String(tabela), coluna).arg(tamanho));
        };
        for (const char* c : {"DESMONSTRATIVO", "INSTRUCOESCAIXA"}) alarga("BOLETOS", QLatin1String(c), 250);
        for (int i = 1; i <= 7; ++i) alarga("BOLETOS", QStringLiteral("LIN_ADC%1").arg(i), 80);
        alarga("EXPORTACAO", QStringLiteral("PATHARQDESTINO"), 260);
    }});
    p.push_back({590, [this](int) {
        ddl(principal(), QStringLiteral("CREATE INDEX COMPRAS_D ON COMPRAS (CHAVE_NFE)"));
    }});
    // Step 592: customer products get their code from a generator; rows stored without one
    // get theirs now, after the highest code in use.
    p.push_back({592, [this](int) {
        ddl(principal(), QStringLiteral("CREATE GENERATOR GERA_CODIGO_PRODUTOS_CLI"));
        exec(principal(), QStringLiteral("EXECUTE BLOCK AS DECLARE n INTEGER; BEGIN "
                                         "SELECT COALESCE(MAX(COD_PRO), 0) FROM PRODUTOS_CLI INTO :n; "
                                         "n = GEN_ID(GERA_CODIGO_PRODUTOS_CLI, n - GEN_ID(GERA_CODIGO_PRODUTOS_CLI, 0)); "
                                         "UPDATE PRODUTOS_CLI SET COD_PRO = GEN_ID(GERA_CODIGO_PRODUTOS_CLI, 1) WHERE COD_PRO IS NULL OR COD_PRO <= 0; END"));
        commit(principal());
    }});
    // Step 595: delivery numbers come from a generator, starting after the highest in use.
    p.push_back({595, [this](int) {
        ddl(principal(), QStringLiteral("CREATE GENERATOR GERA_CODIGO_ENTREGA"));
        exec(principal(), QStringLiteral("EXECUTE BLOCK AS DECLARE n INTEGER; BEGIN "
                                         "SELECT COALESCE(MAX(NRO_ENT), 0) FROM ITENS_ENTREGA INTO :n; "
                                         "n = GEN_ID(GERA_CODIGO_ENTREGA, n - GEN_ID(GERA_CODIGO_ENTREGA, 0)); END"));
        commit(principal());
    }});
    // Step 598: a service order's label rows carry the workstation that wrote them, so its job
    // replaces only its own rows of the shared label lines.
    p.push_back(coluna(598, "ALTER TABLE ETIQUETAMRG ADD ESTACAO_OS VARCHAR(60)"));
    // Step 603: Banco do Brasil's interest is kept as typed, per month. The settings window kept
    // the month over 30 to the cent; that value times 30 is the month again. A value that is no
    // number stays as it is (the bank choice names it).
    p.push_back({603, [this](int) {
        // The values and a row saying they were made monthly are committed together: run again
        // after a stop, the step finds the row and multiplies nothing twice.
        RecordApi& r = receber();
        if (r.SelectFile(QStringLiteral("1"), QStringLiteral("CONFIG_GERAL_REC"), QStringLiteral("campo_ref = 'BB_JA_MENSAL'")))
            return;
        QList<QPair<QString, QString>> trocas;
        {
            vk::db::Query q(r.mainDb, QStringLiteral("SELECT DISTINCT CAMPO_VALOR FROM CONFIG_BOLETOS WHERE CAMPO_REF = 'BB_JA'"), {});
            for (q.Open(); !q.Eof(); q.Next()) {
                const QString t = q.value(0).toString();
                if (const auto v = vk::Decimal::fromString(t); v && !t.trimmed().isEmpty())
                    trocas << qMakePair(t, (*v * vk::Decimal(30)).round(2, vk::Rounding::HalfEven).toString());
            }
        }
        for (const auto& [antes, depois] : trocas)
            exec(r, QStringLiteral("UPDATE CONFIG_BOLETOS SET CAMPO_VALOR = :d WHERE CAMPO_REF = 'BB_JA' AND CAMPO_VALOR = :a"),
                 {{QStringLiteral("d"), depois}, {QStringLiteral("a"), antes}});
        exec(r, QStringLiteral("INSERT INTO CONFIG_GERAL_REC (campo_ref, campo_valor) VALUES ('BB_JA_MENSAL', 'SIM')"));
        commit(r);
    }});
    // Step 604: serial numbers take their control from a generator, starting after the highest
    // in use, so two workstations storing serials at once never share one.
    p.push_back({604, [this](int) {
        ddl(principal(), QStringLiteral("CREATE GENERATOR GERA_CODIGO_SERIAL"));
        exec(principal(), QStringLiteral("EXECUTE BLOCK AS DECLARE n INTEGER; BEGIN "
                                         "SELECT COALESCE(MAX(CONTROL), 0) FROM SERIALNUMBER INTO :n; "
                                         "n = GEN_ID(GERA_CODIGO_SERIAL, n - GEN_ID(GERA_CODIGO_SERIAL, 0)); END"));
        commit(principal());
    }});
    // Step 605: the numbers drawn and not yet held by their document.
    p.push_back(coluna(605, "CREATE TABLE NUMERO_TOMADO (NRO_NF INTEGER, SERIE INTEGER, CNPJ INTEGER, TIPO_NOTA VARCHAR(5), "
                            "CONEXAO BIGINT, DATA_TOMADO TIMESTAMP)"));
    // Step 606: a desk's payment-form codes are the two-character texts the desk programs key
    // ("00", "11"); the stored numbers are zero-filled. The column keeps its place in the table.
    p.push_back({606, [this](int) {
        // Each statement commits at once: run again after a stop, the step goes on from where
        // the columns stand (a text COD_FOR is the conversion done).
        RecordApi& m = principal();
        const auto colunas = [&m] { return m.mainDb.columnInfo(QStringLiteral("MER_FORMAS")); };
        const auto antes = colunas();
        const auto codFor = antes.find(QStringLiteral("COD_FOR"));
        const bool convertida = codFor != antes.end() && codFor->second.type == 37; // VARCHAR
        if (!convertida) {
            ddl(m, QStringLiteral("ALTER TABLE MER_FORMAS ADD COD_FOR_TXT VARCHAR(2)"));
            if (colunas().count(QStringLiteral("COD_FOR")))
                ddl(m, QStringLiteral("UPDATE MER_FORMAS SET COD_FOR_TXT = CASE WHEN COD_FOR BETWEEN 0 AND 99 "
                                      "THEN LPAD(CAST(COD_FOR AS VARCHAR(2)), 2, '0') END"));
            ddl(m, QStringLiteral("ALTER TABLE MER_FORMAS DROP COD_FOR"));
            ddl(m, QStringLiteral("ALTER TABLE MER_FORMAS ALTER COD_FOR_TXT TO COD_FOR"));
        }
        ddl(m, QStringLiteral("ALTER TABLE MER_FORMAS ALTER COD_FOR POSITION 3"));
    }});
    // Step 607: a release note's title takes 100 characters and its version number three
    // decimals ("1.234"); the whole numbers stored before keep their value.
    p.push_back({607, [this](int) {
        RecordApi& m = principal();
        ddl(m, QStringLiteral("ALTER TABLE ATUALIZACAO_ITEM ALTER NOME_AT TYPE VARCHAR(100)"));
        ddl(m, QStringLiteral("ALTER TABLE ATUALIZACAO_ITEM ALTER NRO_VERSAO TYPE NUMERIC(15,3)"));
    }});
}

} // namespace vk::schema
