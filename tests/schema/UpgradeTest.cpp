// The schema upgrade on real embedded databases: from the oldest structure it upgrades from to
// the current one, twice, from an intermediate version, and the data the steps seed and load.
#include "../support/DadosDoTeste.h"
#include "../support/DbFixture.h"

#include <schema/AtualizacaoDados.h>
#include <schema/toolbox/ManutencaoTributos.h>
#include <platform/ui/ModalDoor.h>
#include <QDialog>
#include <shell/Instalacao.h>
#include <shell/frmCreateFileVorlen.h>
#include <schema/Creator.h>
#include <schema/MarcaEstrutura.h>
#include <schema/Structure.h>

#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <data/dtmGerencia.h>
#include <data/dtmNFE.h>
#include <data/dtmReceber.h>
#include <data/frmPathIB.h>
#include <platform/db/Database.h>
#include <platform/db/Query.h>
#include <platform/db/WriteHook.h>
#include <platform/os/Drives.h>
#include <platform/os/Secrets.h>
#include <tests/support/SegredoAntigo.h>

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>

#include <functional>
#include <set>

using vk::schema::AtualizacaoDados;
using vk::schema::DbKind;

namespace {

const DbKind kAllKinds[] = {DbKind::Gerencia, DbKind::Aplicativo, DbKind::Receber, DbKind::Caixa, DbKind::Danfe};

QStringList linhas(vk::db::Database& db, const QString& sql)
{
    vk::db::Query q(db);
    q.setSql(sql);
    q.Open();
    QStringList out;
    for (; !q.Eof(); q.Next()) {
        QStringList cols;
        for (int i = 0; i < q.FieldCount(); ++i) cols << q.value(i).toString().simplified().toUpper();
        out << cols.join(QLatin1Char('|'));
    }
    return out;
}

// Everything of a database's structure that an upgrade must reproduce: tables and views, each
// column's position, type, nullability and default, indexes with their keys, triggers with their
// firing and text, view texts and generators.
QStringList estrutura(const QString& path)
{
    vk::db::Database db;
    db.connect(parametrosConexao(path));
    QStringList out;
    out << linhas(db, QStringLiteral(
        "SELECT TRIM(rf.RDB$RELATION_NAME), TRIM(rf.RDB$FIELD_NAME), rf.RDB$FIELD_POSITION, f.RDB$FIELD_TYPE, "
        "f.RDB$FIELD_SUB_TYPE, f.RDB$FIELD_LENGTH, f.RDB$FIELD_SCALE, f.RDB$FIELD_PRECISION, f.RDB$CHARACTER_LENGTH, "
        "f.RDB$SEGMENT_LENGTH, COALESCE(rf.RDB$NULL_FLAG, 0), COALESCE(rf.RDB$DEFAULT_SOURCE, f.RDB$DEFAULT_SOURCE, ''), "
        "IIF(r.RDB$VIEW_BLR IS NULL, 'T', 'V') "
        "FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
        "JOIN RDB$RELATIONS r ON r.RDB$RELATION_NAME = rf.RDB$RELATION_NAME "
        "WHERE COALESCE(r.RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1, 2"));
    out << linhas(db, QStringLiteral(
        "SELECT TRIM(i.RDB$INDEX_NAME), TRIM(i.RDB$RELATION_NAME), COALESCE(i.RDB$UNIQUE_FLAG, 0), "
        "COALESCE(i.RDB$INDEX_TYPE, 0), LIST(TRIM(s.RDB$FIELD_NAME), ',') "
        "FROM RDB$INDICES i JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = i.RDB$INDEX_NAME "
        "WHERE COALESCE(i.RDB$SYSTEM_FLAG, 0) = 0 GROUP BY 1, 2, 3, 4 ORDER BY 1"));
    out << linhas(db, QStringLiteral(
        "SELECT TRIM(RDB$TRIGGER_NAME), TRIM(RDB$RELATION_NAME), RDB$TRIGGER_TYPE, RDB$TRIGGER_SEQUENCE, "
        "COALESCE(RDB$TRIGGER_INACTIVE, 0), RDB$TRIGGER_SOURCE FROM RDB$TRIGGERS "
        "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"));
    out << linhas(db, QStringLiteral("SELECT TRIM(RDB$RELATION_NAME), RDB$VIEW_SOURCE FROM RDB$RELATIONS "
                                     "WHERE RDB$VIEW_BLR IS NOT NULL AND COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"));
    out << linhas(db, QStringLiteral("SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS "
                                     "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"));
    db.disconnect();
    return out;
}

class Upgrade : public vk::test::DbFixture {
protected:
    void TearDown() override
    {
        fecha();
        DbFixture::TearDown();
    }

    // The five databases at a version (current: copies of the run's templates), the data
    // modules on them as the program holds them, and an upgrade whose messages are recorded.
    void monta(int versao = INT_MAX, const QString& pasta = {})
    {
        for (DbKind k : kAllKinds) {
            QString path;
            if (versao == INT_MAX) {
                path = database(k);
            } else {
                path = QDir(pasta.isEmpty() ? folder() : pasta)
                           .filePath(QStringLiteral("%1_%2.vkq").arg(QLatin1String(vk::schema::kindName(k))).arg(versao));
                vk::schema::createDatabase(k, parametrosConexao(path), versao);
            }
            caminhos[k] = path;
        }
        gerencia = std::make_unique<TdtmGerencia>();
        dtmGerencia = gerencia.get();
        gerencia->mainDb.connect(parametrosConexao(caminhos[DbKind::Gerencia]));
        vk::db::Query q(gerencia->mainDb);
        q.setSql(QStringLiteral("INSERT INTO EMPRESA (CODIGO, NOME, CIDADEUF, UF) VALUES (1, 'Loja Teste', 'Ijui - RS', 'RS')"));
        q.ExecSQL();
        for (auto [alias, kind] : {std::pair{"IBVORLEN_A", DbKind::Aplicativo}, std::pair{"IBVORLEN_R", DbKind::Receber},
                                   std::pair{"IBAPLDANFE", DbKind::Danfe}, std::pair{"IBVORLEN_CX", DbKind::Caixa}}) {
            q.setSql(QStringLiteral("INSERT INTO PATHIB (ALIAS_IB, COD_EMP, SERVIDOR_IB, PATH_IB) VALUES (:a, 1, '', :p)"));
            q.setParam(QStringLiteral("a"), QLatin1String(alias));
            q.setParam(QStringLiteral("p"), caminhos[kind]);
            q.ExecSQL();
        }
        ASSERT_TRUE(gerencia->dtmGerenciaCommit());
        conectaModulos();
    }

    // The modules on the databases of `caminhos`, as a start makes them.
    void conecta()
    {
        gerencia = std::make_unique<TdtmGerencia>();
        dtmGerencia = gerencia.get();
        gerencia->mainDb.connect(parametrosConexao(caminhos[DbKind::Gerencia]));
        conectaModulos();
    }

    // What a stopped program leaves: every connection closed without a commit.
    void fecha()
    {
        atualizacao.reset();
        nfe.reset();
        receber.reset();
        aplicativo.reset();
        dtmAplicativo = nullptr;
        dtmReceber = nullptr;
        dtmNFE = nullptr;
        configGeral = nullptr;
        config.reset();
        frmPathIB = nullptr;
        pathIB.reset();
        dtmGerencia = nullptr;
        gerencia.reset();
    }

    void conectaModulos()
    {
        gerencia->CarregaEmpresas(1);
        pathIB = std::make_unique<TfrmPathIB>(*gerencia);
        frmPathIB = pathIB.get();
        config = std::make_unique<ConfigGeralStore>([] { return dtmAplicativo; }); // the wiring, as the program sets it
        configGeral = config.get();
        aplicativo = std::make_unique<TdtmAplicativo>(*pathIB);
        dtmAplicativo = aplicativo.get();
        receber = std::make_unique<TdtmReceber>(*pathIB);
        dtmReceber = receber.get();
        receber->dtmConectBanco(true);
        nfe = std::make_unique<TdtmNFE>(*pathIB);
        dtmNFE = nfe.get();
        novaAtualizacao();
    }

    void novaAtualizacao()
    {
        atualizacao = std::make_unique<AtualizacaoDados>();
        atualizacao->pastaPrograma = programa.path();
        atualizacao->ganchos.mensagem = [this](const QString& t) { mensagens << t; };
        atualizacao->ganchos.aviso = [this](const QString& t, const QString&) { mensagens << t; };
        atualizacao->ganchos.pergunta = [](const QString&, const QString&) { return true; };
    }

    QStringList estruturas()
    {
        QStringList out;
        // Every connection lets go of the files' structure before they are read.
        for (DbKind k : kAllKinds) out << QString::fromLatin1(vk::schema::kindName(k)) << estrutura(caminhos[k]);
        return out;
    }

    static QStringList atuais()
    {
        QStringList out;
        QTemporaryDir pasta;
        for (DbKind k : kAllKinds)
            out << QString::fromLatin1(vk::schema::kindName(k)) << estrutura(vk::test::copiaDoModelo(k, pasta.path()));
        return out;
    }

    QStringList main(const QString& sql) { return linhas(aplicativo->mainDb, sql); }

    QTemporaryDir programa;
    std::map<DbKind, QString> caminhos;
    QStringList mensagens;
    std::unique_ptr<TdtmGerencia> gerencia;
    std::unique_ptr<TfrmPathIB> pathIB;
    std::unique_ptr<ConfigGeralStore> config;
    std::unique_ptr<TdtmAplicativo> aplicativo;
    std::unique_ptr<TdtmReceber> receber;
    std::unique_ptr<TdtmNFE> nfe;
    std::unique_ptr<AtualizacaoDados> atualizacao;
};

void esperaIgual(const QStringList& obtido, const QStringList& esperado)
{
    QStringList falta, sobra;
    for (const QString& l : esperado)
        if (!obtido.contains(l)) falta << l;
    for (const QString& l : obtido)
        if (!esperado.contains(l)) sobra << l;
    EXPECT_TRUE(falta.isEmpty() && sobra.isEmpty())
        << "missing:\n  " << falta.join(QStringLiteral("\n  ")).toStdString() << "\nextra:\n  "
        << sobra.join(QStringLiteral("\n  ")).toStdString();
}

} // namespace

// The oldest structure an installation upgrades from, plus every step, is exactly the current
// structure; the run reaches the current version, lists the steps in order and fails none.
TEST_F(Upgrade, From451ReachesTheCurrentStructure)
{
    monta(vk::schema::kVersaoBase);
    const QString texto = atualizacao->Executa_as_Atualizacao();
    EXPECT_TRUE(atualizacao->falhas().empty()) << texto.toStdString();
    EXPECT_EQ(atualizacao->versaoGravada(), vk::schema::kVersaoAtual);
    EXPECT_TRUE(texto.startsWith(QStringLiteral("Atualizacoes executadas =  452, 453, 454, 455, 456, 457, 458, 459, 460, 461,")))
        << texto.toStdString();
    // The desk view is created again by the later steps once its columns exist.
    EXPECT_TRUE(texto.contains(QStringLiteral(" 497, 498, 485, 499,"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral(" 503,")));
    EXPECT_FALSE(texto.contains(QStringLiteral(" 557,")));
    EXPECT_FALSE(texto.contains(QStringLiteral(" 570,")));
    EXPECT_TRUE(mensagens.contains(QStringLiteral("Verificar em Config Geral as configuracoes de porta de saida de recibos e carnes")));

    aplicativo.reset();
    dtmAplicativo = nullptr;
    receber->dtmConectBanco(false);
    nfe->dtmConectBanco(false);
    gerencia->mainDb.disconnect();
    esperaIgual(estruturas(), atuais());
}

// A second run runs no step and seeds nothing twice; the grid defaults and the standard payment
// forms are there once.
TEST_F(Upgrade, SecondRunChangesNothing)
{
    monta(vk::schema::kVersaoBase);
    atualizacao->Executa_as_Atualizacao();
    const QStringList formas = main(QStringLiteral("SELECT for_cod, for_nom, for_link_vorlen, for_tip_conta, for_l_rec FROM "
                                                   "formapagamento ORDER BY for_cod"));
    const QStringList ordens = main(QStringLiteral("SELECT nome_form, nome_ordem, script_1, script_sql FROM "
                                                   "menu_grid_rapido_ordem ORDER BY 1, 2"));
    const QStringList filtros = main(QStringLiteral("SELECT nome_form, nome_filtro FROM menu_grid_rapido_filtros ORDER BY 1, 2"));

    novaAtualizacao();
    EXPECT_EQ(atualizacao->Executa_as_Atualizacao(), QStringLiteral("Atualizacoes executadas = "));
    EXPECT_EQ(main(QStringLiteral("SELECT for_cod, for_nom, for_link_vorlen, for_tip_conta, for_l_rec FROM formapagamento "
                                  "ORDER BY for_cod")),
              formas);
    EXPECT_EQ(main(QStringLiteral("SELECT nome_form, nome_ordem, script_1, script_sql FROM menu_grid_rapido_ordem ORDER BY 1, 2")),
              ordens);
    EXPECT_EQ(main(QStringLiteral("SELECT nome_form, nome_filtro FROM menu_grid_rapido_filtros ORDER BY 1, 2")), filtros);

    // Nine standard forms; the existing code 1 row got an empty account kind from the update,
    // and the desk names are the upper-cased names.
    ASSERT_EQ(formas.size(), 9);
    EXPECT_EQ(formas[0], QStringLiteral("1|DINHEIRO|DINHEIRO||S"));
    EXPECT_EQ(formas[2], QStringLiteral("3|VENDA A PRAZO|VENDA A PRAZO|R|N"));
    EXPECT_EQ(formas[8], QStringLiteral("9|PIX|PIX||S"));
    EXPECT_TRUE(ordens.contains(QStringLiteral("FRMPAGARINDICES|ÍNDICE|NOME_IND^T|ORDER BY NOME_IND")));
    EXPECT_EQ(filtros.count(QStringLiteral("FRMVENDEDOR|ATIVO / INATIVO")), 1);
}

// A database stopped at an intermediate version runs only the steps above it.
TEST_F(Upgrade, FromAnIntermediateVersion)
{
    monta(556);
    const QString texto = atualizacao->Executa_as_Atualizacao();
    EXPECT_TRUE(texto.startsWith(QStringLiteral("Atualizacoes executadas =  558, 559, 560, 561,"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral(" 569, 571,")));
    EXPECT_TRUE(atualizacao->falhas().empty()) << texto.toStdString();
    EXPECT_EQ(atualizacao->versaoGravada(), vk::schema::kVersaoAtual);
}

// A new installation is built whole at the current version: nothing to run, the defaults seeded.
TEST_F(Upgrade, NewInstallationIsCurrent)
{
    monta();
    EXPECT_EQ(atualizacao->versaoGravada(), vk::schema::kVersaoAtual);
    EXPECT_EQ(atualizacao->Executa_as_Atualizacao(), QStringLiteral("Atualizacoes executadas = "));
    EXPECT_EQ(main(QStringLiteral("SELECT COUNT(*) FROM menu_grid_rapido_ordem WHERE nome_form = 'frmcte'")),
              QStringList{QStringLiteral("7")});
    // The standard payment forms and the situation list are there as the steps leave them.
    EXPECT_EQ(main(QStringLiteral("SELECT for_cod, for_nom, for_link_vorlen, for_tip_conta, for_l_rec FROM formapagamento "
                                  "WHERE for_cod IN (1, 9) ORDER BY for_cod")),
              (QStringList{QStringLiteral("1|DINHEIRO|DINHEIRO||S"), QStringLiteral("9|PIX|PIX||S")}));
    EXPECT_EQ(config->Busca_Valor_ReferenciaMemo(QStringLiteral("MEMOCSTRN2")), AtualizacaoDados::listaOrigemCst());
}

// A new installation holds what the steps write: the settings with fixed values, the product
// register's sort orders, the reference lists shipped beside the program, and the department and
// ICMS profiles a first product is saved with; a second run writes none of it twice.
TEST_F(Upgrade, NewInstallationGetsTheRowsTheStepsWrite)
{
    monta();
    for (const char* f : {"Tabela_ncm_2017.TXT", "Tabela_cest_2018.TXT"})
        ASSERT_TRUE(QFile::copy(QDir(vk::os::programFolder()).filePath(QLatin1String(f)), QDir(programa.path()).filePath(QLatin1String(f))))
            << f;
    const QString contagens = QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM config_geral), (SELECT COUNT(*) FROM menu_grid_rapido_ordem), "
        "(SELECT COUNT(*) FROM ncm), (SELECT COUNT(*) FROM ncm_gen), (SELECT COUNT(*) FROM cest), "
        "(SELECT COUNT(*) FROM departamentos), (SELECT COUNT(*) FROM tributos_icm) FROM RDB$DATABASE");
    EXPECT_EQ(atualizacao->Executa_as_Atualizacao(), QStringLiteral("Atualizacoes executadas = "));
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(QLatin1Char('\n')).toStdString();
    const QStringList primeira = main(contagens);

    struct Caso {
        const char* chave;
        const char* valor;
    } casos[] = {{"chkPrintOrigVenda", "SIM"}, {"edtItensMod21", "15"},       {"edtItensModCondicion", "15"},
                 {"edtBcIcmsSt", "00 = Valor Produtos"}, {"ATUALIZAR_WEB_AUTO", "SIM"}, {"chkComandaAut", "SIM"},
                 {"chkPrintNotaPromOS", "SIM"},  {"edtTituloPedido", "Pre - Venda"}, {"edt_n_vias_PedV", "1"},
                 {"edtModeloNota", "7"}, {"edtNroNiveisCaixa", "01"}};
    for (const Caso& c : casos)
        EXPECT_EQ(config->Busca_Valor_Referencia(QLatin1String(c.chave)), QString::fromUtf8(c.valor)) << c.chave;
    EXPECT_TRUE(config->Busca_Valor_ReferenciaMemo(QStringLiteral("memoOs_Mec_Orc")).contains(QStringLiteral("Ijui - RS")));
    EXPECT_EQ(main(QStringLiteral("SELECT nome_ordem, script_1, script_sql FROM menu_grid_rapido_ordem "
                                  "WHERE nome_form = 'frmmercadorias_v2' ORDER BY nome_ordem")),
              (QStringList{QStringLiteral("CÓDIGO|COD_RED^F|ORDER BY M.COD_RED"),
                           QStringLiteral("CÓDIGO DE BARRAS|COD_BAR^F|ORDER BY M.COD_BAR"),
                           QStringLiteral("NOME DO PRODUTO|NOM_MER^T|ORDER BY M.NOM_MER"),
                           QStringLiteral("REFERÊNCIA|REF_MER^F|ORDER BY M.REF_MER")}));
    // "Localizar por" of the customers and their groups: the name (the group) first.
    EXPECT_EQ(main(QStringLiteral("SELECT nome_ordem, script_1, script_sql FROM menu_grid_rapido_ordem "
                                  "WHERE nome_form = 'frmclientescat' ORDER BY nome_ordem")),
              (QStringList{QStringLiteral("CÓDIGO|CONTROL^F|ORDER BY CONTROL"), QStringLiteral("GRUPO|CATEGORIA^T|ORDER BY CATEGORIA")}));
    EXPECT_EQ(main(QStringLiteral("SELECT script_1 FROM menu_grid_rapido_ordem WHERE nome_form = 'frmclientesbd_v2' AND script_1 LIKE '%^T'")),
              QStringList{QStringLiteral("NOME^T")});
    EXPECT_EQ(main(QStringLiteral("SELECT COUNT(*) FROM menu_grid_rapido_ordem WHERE nome_form = 'frmclientesbd_v2'")), QStringList{QStringLiteral("9")});
    EXPECT_EQ(main(QStringLiteral("SELECT cod_dep, nom_dep, tipo_item FROM departamentos")),
              QStringList{QStringLiteral("1|GERAL|00 - MERCADORIA PARA REVENDA")});
    EXPECT_EQ(main(QStringLiteral("SELECT cod_trib, tipo_imp, cst, desc_trib, base_icms, cst_ipi, enq_ipi, issqn "
                                  "FROM tributos_icm ORDER BY cod_trib")),
              (QStringList{QStringLiteral("1|NFE|0102|CST= 0102 /ICMS= 0|100|50|999|F"),
                           QStringLiteral("2|NFCE|0102|CST= 0102 /ICMS= 0|100|50|999|F")}));
    // The whole NCM table (its eight-digit codes and 96 chapters) and every CEST line shipped.
    EXPECT_EQ(primeira, QStringList{primeira.value(0).section(QLatin1Char('|'), 0, 1) + QStringLiteral("|10072|96|1145|1|2")});
    // The NFC-e's PIS/COFINS profile with the sale's CFOP, as its register writes it, and the
    // customers' first group.
    EXPECT_EQ(main(QStringLiteral("SELECT cod_trib, pc_ecf, cfop_ecf, pc_compra, aliq_pis_v, aliq_cofins_v FROM tributos_pc")),
              QStringList{QStringLiteral("1|49 = ( OUTRAS OPERACOES D|5.102|50|0|0")});
    EXPECT_EQ(linhas(receber->mainDb, QStringLiteral("SELECT control, categoria FROM catclientes")), QStringList{QStringLiteral("1|GERAL")});
    // The first documents' natures, a salesperson (the first user's name; here there is none)
    // and the cash book's chart: one level, each account its own group, named by its key.
    EXPECT_EQ(main(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT cfop) FROM natureza WHERE nat_ativa = 'T'")), QStringList{QStringLiteral("9|9")});
    EXPECT_EQ(main(QStringLiteral("SELECT cod_ven, nom_ven, ven_ativo FROM vendedores")), QStringList{QStringLiteral("1|VENDEDOR|T")});
    const auto plano = [&] {
        vk::db::Database db;
        db.connect(parametrosConexao(caminhos[DbKind::Caixa]));
        const QStringList l = linhas(db, QStringLiteral("SELECT cod_con, tip_con, cod_nivel, cod_n1, cod_ctb FROM contasc ORDER BY cod_con"));
        db.disconnect();
        return l;
    };
    const QStringList contas = plano();
    ASSERT_EQ(contas.size(), 10);
    EXPECT_EQ(contas.first(), QStringLiteral("1|C|1|1|01.000.000.000.000.000"));
    EXPECT_EQ(contas.last(), QStringLiteral("10|D|1|10|10.000.000.000.000.000"));

    // Users' changes and what was written stay as they are.
    config->Grava_Valor_Referencia(QStringLiteral("chkComandaAut"), QStringLiteral("NAO"));
    config->Grava_Valor_Referencia(QStringLiteral("edtNroNiveisCaixa"), QStringLiteral("03"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    novaAtualizacao();
    atualizacao->pastaPrograma = programa.path();
    EXPECT_EQ(atualizacao->Executa_as_Atualizacao(), QStringLiteral("Atualizacoes executadas = "));
    EXPECT_EQ(main(contagens), primeira);
    EXPECT_EQ(plano().size(), 10);
    EXPECT_EQ(main(QStringLiteral("SELECT (SELECT COUNT(*) FROM natureza), (SELECT COUNT(*) FROM vendedores) FROM RDB$DATABASE")),
              QStringList{QStringLiteral("9|1")});
    EXPECT_EQ(config->Busca_Valor_Referencia(QStringLiteral("chkComandaAut")), QStringLiteral("NAO"));
    EXPECT_EQ(config->Busca_Valor_Referencia(QStringLiteral("edtNroNiveisCaixa")), QStringLiteral("03"));
}

// A shop that already has products keeps its registers as they are: no department or profile is
// added, even when it has none.
TEST_F(Upgrade, AShopWithProductsGetsNoStarterRegisters)
{
    monta();
    aplicativo->mainDb.executeImmediate(QStringLiteral("INSERT INTO MERCADORIAS (cod_red, nom_mer) VALUES (1, 'ARROZ')"));
    atualizacao->Executa_as_Atualizacao();
    EXPECT_EQ(main(QStringLiteral("SELECT (SELECT COUNT(*) FROM departamentos), (SELECT COUNT(*) FROM tributos_icm) "
                                  "FROM RDB$DATABASE")),
              QStringList{QStringLiteral("0|0")});
}

// A step's own error ends that step only: it is not recorded, what it wrote of its data is
// undone (no later commit keeps half of it), the run goes on and the error is shown in the
// closing text. A column a step adds that is already there is no error: the step was stopped
// after it.
TEST_F(Upgrade, AFailingStepIsShownAndTheRunGoesOn)
{
    monta(vk::schema::kVersaoBase);
    aplicativo->mainDb.executeImmediate(QStringLiteral("ALTER TABLE ITENSCOMPRA ADD COD_CEST VARCHAR(10)"));
    aplicativo->mainDb.executeImmediate(QStringLiteral("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN) VALUES (1, 'ANA')"));
    aplicativo->mainDb.executeImmediate(QStringLiteral("INSERT INTO RECEITUARIO (COD_MER) VALUES (10)"));
    aplicativo->mainDb.executeImmediate(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, NOM_MER) VALUES (10, 'ARROZ')"));
    // Step 484's update fails; step 470 marked the product before it, and keeps it.
    aplicativo->mainDb.executeImmediate(QStringLiteral(
        "CREATE TRIGGER VENDEDORES_FALHA FOR VENDEDORES ACTIVE BEFORE UPDATE AS DECLARE VARIABLE X INTEGER; BEGIN X = 1 / 0; END"));
    const QString texto = atualizacao->Executa_as_Atualizacao();
    ASSERT_EQ(atualizacao->falhas().size(), 1u) << texto.toStdString();
    EXPECT_EQ(atualizacao->falhas().begin()->first, 484);
    EXPECT_TRUE(texto.contains(QStringLiteral(" 453,")));
    EXPECT_FALSE(texto.contains(QStringLiteral(" 484,")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Atualizacoes com erro =\n 484: "))) << texto.toStdString();
    EXPECT_EQ(atualizacao->versaoGravada(), vk::schema::kVersaoAtual);
    EXPECT_EQ(main(QStringLiteral("SELECT COD_VEN, VEN_ATIVO FROM VENDEDORES")), QStringList{QStringLiteral("1|")});
    EXPECT_EQ(main(QStringLiteral("SELECT COD_RED, CAD_RECEITA FROM MERCADORIAS")), QStringList{QStringLiteral("10|T")});
}

// The payment-form upsert gives a renamed standard row its standard values back.
TEST_F(Upgrade, StandardPaymentFormsAreRestored)
{
    monta(551);
    {
        vk::test::DadosDoTeste dados{aplicativo.get()};
        aplicativo->INSERTFILE(QStringLiteral("FORMAPAGAMENTO"), {QStringLiteral("for_cod"), QStringLiteral("3"),
                                                                  QStringLiteral("for_nom"), QStringLiteral("Crediario"),
                                                                  QStringLiteral("for_parcela"), QStringLiteral("N")});
    }
    EXPECT_TRUE(atualizacao->executaPasso(551, 552));
    EXPECT_EQ(main(QStringLiteral("SELECT for_cod, for_nom, for_parcela, for_tip_conta, for_tec_dir, for_l_vds "
                                  "FROM formapagamento ORDER BY for_cod")),
              (QStringList{QStringLiteral("1|DINHEIRO|N||1|S"), QStringLiteral("2|CHEQUE|N||2|S"),
                           QStringLiteral("3|VENDA A PRAZO|S|R|3|S"), QStringLiteral("4|CHEQUE PRE|S|C|0|S"),
                           QStringLiteral("5|CARTAO CREDITO|N||0|S"), QStringLiteral("6|CARTAO DEBITO|N||0|S"),
                           QStringLiteral("7|TICKET|N||0|S"), QStringLiteral("8|OUTROS|N||0|S"), QStringLiteral("9|PIX|N||0|S")}));
    EXPECT_EQ(atualizacao->versaoGravada(), 552);
}

// The older unsealed form of the stored passwords carries no check: a changed byte, a cut text
// or a text made under another key reads as some other password, so its step reads none of
// them, genuine or forged. Each stays as it is and opens nothing, and the step says which
// passwords must be typed again; a database without any says nothing.
TEST_F(Upgrade, TheOlderPasswordFormIsNeverReadAndItsStepSaysWhichToTypeAgain)
{
    monta(582);
    (void)vk::os::createSecretKey();
    QFile arquivo(vk::os::secretKeyFile());
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QByteArray chave = QByteArray::fromHex(arquivo.readAll());
    const auto antiga = [&](const QString& senha) { return vk::test::segredoFormaAntiga(senha, chave); };
    const auto b64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
    const auto mexe = [&](const QString& t, const std::function<void(QByteArray&)>& f) {
        QByteArray b = QByteArray::fromBase64(t.mid(1).toLatin1(), b64);
        f(b);
        return QLatin1Char('~') + QString::fromLatin1(b.toBase64(b64));
    };
    const QString verdadeira = antiga(QStringLiteral("desconto"));
    const struct {
        const char* ref;
        QString texto;
    } guardadas[] = {
        {"edtSenhaDesconto", verdadeira},
        // "desconto" turned into "descontp": the form has nothing that would notice.
        {"edtSenhaEstoque", mexe(verdadeira, [](QByteArray& b) { b[8 + 7] = char(b[8 + 7] ^ 0x1F); })},
        {"edtSenhaOS", mexe(verdadeira, [](QByteArray& b) { b.chop(3); })}, // reads as "desco"
        {"edtSenhaVdBaixoMin", vk::test::segredoFormaAntiga(QStringLiteral("desconto"), QByteArray(32, '\x42'))},
    };
    for (const auto& g : guardadas) config->Grava_Valor_Referencia(QLatin1String(g.ref), g.texto);
    const QString selada = vk::os::encryptSecret(QStringLiteral("ja selada"));
    config->Grava_Valor_Referencia(QStringLiteral("edtSenhaCondicional"), selada);
    config->Grava_Valor_Referencia(QStringLiteral("edtTituloPedido"), QStringLiteral("Pre - Venda"));
    const QString padrao = antiga(QStringLiteral("1234"));
    aplicativo->mainDb.executeImmediate(QStringLiteral("INSERT INTO CONFIG (nro_hd, mens_cupom1) VALUES ('X', '%1')").arg(padrao));
    const QString email = antiga(QStringLiteral("s3nha:antiga"));
    gerencia->Grava_Valor_Referencia(QStringLiteral("edtEmail_senha"), email);
    ASSERT_TRUE(gerencia->dtmGerenciaCommit());

    mensagens.clear();
    EXPECT_TRUE(atualizacao->executaPasso(582, 583));
    EXPECT_EQ(atualizacao->falhas().size(), 0u);
    for (const auto& g : guardadas) {
        EXPECT_EQ(config->Busca_Valor_Referencia(QLatin1String(g.ref)), g.texto) << g.ref;
        EXPECT_EQ(vk::os::decryptSecret(g.texto), std::nullopt) << g.ref;
    }
    EXPECT_EQ(vk::os::decryptSecret(config->Busca_Valor_Referencia(QStringLiteral("edtSenhaCondicional"))), QStringLiteral("ja selada"));
    EXPECT_EQ(config->Busca_Valor_Referencia(QStringLiteral("edtTituloPedido")), QStringLiteral("Pre - Venda"));
    EXPECT_EQ(aplicativo->primeiraLinha(QStringLiteral("CONFIG"), QStringLiteral("NRO_HD = 'X'")).value(QStringLiteral("MENS_CUPOM1")).toString(), padrao);
    EXPECT_EQ(gerencia->Busca_Valor_Referencia(QStringLiteral("edtEmail_senha")), email);
    ASSERT_EQ(mensagens.size(), 1) << mensagens.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(mensagens[0], QString::fromUtf8("Senhas guardadas por uma versão anterior do programa não podem ser conferidas e deixaram "
                                              "de valer: as senhas de supervisor das configurações, a senha padrão de vendas, a senha "
                                              "da conta de e-mail.\nDigite-as de novo nas configurações; até lá, nenhuma delas é aceita."));

    // Once: a later run neither reads nor says anything.
    mensagens.clear();
    EXPECT_FALSE(atualizacao->executaPasso(583, 583));
    atualizacao->executaPassos();
    EXPECT_EQ(config->Busca_Valor_Referencia(QStringLiteral("edtSenhaDesconto")), verdadeira);
    EXPECT_FALSE(mensagens.join(QLatin1Char('\n')).contains(QStringLiteral("Senhas guardadas")));
}

// A database without the older form: the step says nothing.
TEST_F(Upgrade, TheOlderPasswordFormStepIsSilentWithoutIt)
{
    monta(582);
    (void)vk::os::createSecretKey();
    config->Grava_Valor_Referencia(QStringLiteral("edtSenhaDesconto"), vk::os::encryptSecret(QStringLiteral("desconto")));
    mensagens.clear();
    EXPECT_TRUE(atualizacao->executaPasso(582, 583));
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(QLatin1Char('\n')).toStdString();
}

// Steps that move data: the retained-ST base of the products, the goods-on-approval settings.
TEST_F(Upgrade, DataSteps)
{
    monta(482);
    auto& m = *aplicativo;
    m.mainDb.executeImmediate(QStringLiteral("INSERT INTO TRIBUTOS_ICM (cod_trib, cst) VALUES (1, '060')"));
    m.mainDb.executeImmediate(QStringLiteral("INSERT INTO TRIBUTOS_ICM (cod_trib, cst) VALUES (2, '000')"));
    m.mainDb.executeImmediate(QStringLiteral(
        "INSERT INTO MERCADORIAS (cod_red, cod_tri_icm, vlr_com, vlr_cus, vlr_ven) VALUES (10, 1, 0, 12.50, 20)"));
    m.mainDb.executeImmediate(QStringLiteral(
        "INSERT INTO MERCADORIAS (cod_red, cod_tri_icm, vlr_com, vlr_cus, vlr_ven) VALUES (11, 2, 5, 6, 7)"));
    m.mainDb.executeImmediate(QStringLiteral("INSERT INTO CONFIG (nro_hd, modelo_condicional, porta_lpt) VALUES ('X', 5, 'LPT1')"));
    EXPECT_TRUE(atualizacao->executaPasso(482, 483));
    EXPECT_EQ(main(QStringLiteral("SELECT cod_red, base_icm_st_ret FROM mercadorias ORDER BY 1")),
              (QStringList{QStringLiteral("10|12.5"), QStringLiteral("11|0")}));

    EXPECT_TRUE(atualizacao->executaPasso(465, 466));
    EXPECT_EQ(config->Busca_Valor_Referencia(QStringLiteral("Modelo_condicional")), QStringLiteral("5"));
    EXPECT_EQ(config->Busca_Valor_Referencia(QStringLiteral("ModIdx_condicional")), QString());
    EXPECT_EQ(config->Busca_Valor_Referencia(QStringLiteral("edtTituloPedido")), QStringLiteral("Pre - Venda"));
    EXPECT_EQ(config->Busca_Valor_Referencia(QStringLiteral("edt_n_vias_PedV")), QStringLiteral("1"));
}

// The workshop quotation terms indent the signature captions by the city's length plus 85.
TEST_F(Upgrade, QuotationTermsFollowTheCompanyCity)
{
    monta(487);
    EXPECT_TRUE(atualizacao->executaPasso(487, 488));
    const QStringList l = config->Busca_Valor_ReferenciaMemo(QStringLiteral("memoOs_Mec_Orc")).split(QStringLiteral("\r\n"));
    ASSERT_EQ(l.size(), 11);
    EXPECT_EQ(l[4], QString(9 + 85, QLatin1Char(' ')) + QStringLiteral("Assinatura do cliente"));
    EXPECT_TRUE(l[3].startsWith(QString(15, QLatin1Char(' ')) + QStringLiteral("Ijui - RS") + QString(10, QLatin1Char(' '))));
}

// The reference loads fill their tables from the files of the program folder (small files of
// the test's own: the shipped lists are whole).
TEST_F(Upgrade, ReferenceLoads)
{
    monta();
    const auto arquivo = [this](const char* nome, const char* texto) {
        QFile f(QDir(programa.path()).filePath(QLatin1String(nome)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
    };
    arquivo("Tabela_ncm_2017.TXT", "Codigo;Descricao;Data Inicio;Data Fim\r\n01;Animais vivos;01/01/2017;\r\n"
                                   "0101;Cavalos, asininos e muares, vivos;01/01/2017;\r\n01012100;Reprodutores de ra\xc3\xa7""a pura;01/01/2017;\r\n"
                                   "01012900;Outros cavalos;01/01/2017;\r\n02;Carnes e miudezas, comest\xc3\xadveis;01/01/2017;\r\n"
                                   "02011000;Carca\xc3\xa7""as e meias-carca\xc3\xa7""as de bovino, frescas ou refrigeradas;01/01/2017;\r\n"
                                   "0402.10.10;Leite em p\xc3\xb3, com teor de gordura at\xc3\xa9 1,5%;01/01/2017;\r\n"
                                   "04;Leite e latic\xc3\xadnios;01/01/2017;\r\n22030000;Cervejas de malte;01/01/2017;\r\n");
    arquivo("Tabela_cest_2018.TXT", "CEST;NCM inicial;NCM final;Descricao;Segmento;Nome do segmento\r\n"
                                    "0300700;22030000;;Cerveja;03;Cervejas e outras bebidas\r\n"
                                    "0100100;38151210;38159099;Catalisadores em colmeia;01;Autope\xc3\xa7""as\r\n"
                                    "1700100;04021010;04022930;Leite em p\xc3\xb3;17;Produtos aliment\xc3\xadcios\r\n");
    aplicativo->mainDb.executeImmediate(QStringLiteral("INSERT INTO NCM (cod_ncm, nom_ncm) VALUES (11111111, 'old')"));
    atualizacao->Reimportar_Tabela_NCM_2017_TXT();
    EXPECT_EQ(main(QStringLiteral("SELECT cod_gen, cod_ncm, nom_ncm FROM ncm ORDER BY cod_ncm")),
              (QStringList{QStringLiteral("1|1012100|REPRODUTORES DE RAÇA PURA"), QStringLiteral("1|1012900|OUTROS CAVALOS"),
                           QStringLiteral("2|2011000|CARCAÇAS E MEIAS-CARCAÇAS DE BOVINO, FRESCAS OU REFRIGERADAS"),
                           QStringLiteral("4|4021010|LEITE EM PÓ, COM TEOR DE GORDURA ATÉ 1,5%"),
                           QStringLiteral("22|22030000|CERVEJAS DE MALTE")}));
    EXPECT_EQ(main(QStringLiteral("SELECT cod_gen FROM ncm_gen ORDER BY 1")),
              (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4")}));

    // A missing file keeps the tables.
    atualizacao->Reimportar_Tabela_NCM_2016_TXT();
    EXPECT_EQ(main(QStringLiteral("SELECT COUNT(*) FROM ncm")), QStringList{QStringLiteral("5")});
    EXPECT_TRUE(mensagens.last().startsWith(QStringLiteral("Falta arquivo: ")));

    EXPECT_EQ(atualizacao->Importa_Tabela_Cest_2018(), 3);
    aplicativo->mainDb.executeImmediate(QStringLiteral("INSERT INTO MERCADORIAS (cod_red, cod_ncm) VALUES (1, 22030000)"));
    aplicativo->mainDb.executeImmediate(QStringLiteral("INSERT INTO MERCADORIAS (cod_red, cod_ncm, cod_cest) VALUES (2, 22030000, '9')"));
    aplicativo->mainDb.executeImmediate(QStringLiteral("INSERT INTO MERCADORIAS (cod_red, cod_ncm) VALUES (3, 38151500)"));
    aplicativo->mainDb.executeImmediate(QStringLiteral("INSERT INTO MERCADORIAS (cod_red, cod_ncm) VALUES (4, 99999999)"));
    atualizacao->Reprocessa_Cest_mercadorias_2018();
    atualizacao->Reprocessa_ncm_mercadorias();
    EXPECT_EQ(main(QStringLiteral("SELECT cod_red, cod_cest, cod_ncm FROM mercadorias ORDER BY 1")),
              (QStringList{QStringLiteral("1|03.007.00|22030000"), QStringLiteral("2|9|22030000"),
                           QStringLiteral("3|01.001.00|0"), QStringLiteral("4||0")}));
}

// The benefit-code relation: a product's own code replaces its profiles'; differing situations
// give one row per document kind; a product without any code gives none.
TEST_F(Upgrade, BenefitCodeRelation)
{
    monta();
    auto& db = aplicativo->mainDb;
    db.executeImmediate(QStringLiteral("INSERT INTO TRIBUTOS_ICM (cod_trib, cst) VALUES (1, '060')"));
    db.executeImmediate(QStringLiteral("INSERT INTO TRIBUTOS_ICM (cod_trib, cst, cbenef) VALUES (2, '000', 'RS020001')"));
    db.executeImmediate(QStringLiteral("INSERT INTO MERCADORIAS (cod_red, cod_tri_icm, cod_tri_nfce, cbenef) VALUES (7, 1, 2, 'RS052999')"));
    db.executeImmediate(QStringLiteral("INSERT INTO MERCADORIAS (cod_red, cod_tri_icm, cod_tri_nfce) VALUES (8, 1, 1)"));
    db.executeImmediate(QStringLiteral("INSERT INTO MERCADORIAS (cod_red, cod_tri_icm, cod_tri_nfce) VALUES (9, 2, 2)"));
    atualizacao->gravar_cBenef_tabela();
    EXPECT_EQ(main(QStringLiteral("SELECT cod_mer, cod_cst, cbenef_nfe, cbenef_nfce FROM mercadoria_x_cbenef ORDER BY 1, 2")),
              (QStringList{QStringLiteral("7|0||RS052999"), QStringLiteral("7|60|RS052999|"),
                           QStringLiteral("9|0|RS020001|RS020001")}));
}

// Registering NCM codes adds the states a code lacks in the fiscal database and the code to NCM
// once.
TEST_F(Upgrade, NcmRegistration)
{
    monta();
    nfe->mainDb.connect();
    nfe->mainDb.executeImmediate(QStringLiteral("INSERT INTO NCMIMPOSTO (nro_ncm, x_uf, c_uf) VALUES (3091000, 'RS', 43)"));
    atualizacao->registraNcmLista({QStringLiteral("03091000;03091000"), QStringLiteral("29333400;29333394")});
    ASSERT_TRUE(nfe->dtmNFECommit());
    ASSERT_TRUE(aplicativo->dtmCommit());
    EXPECT_EQ(linhas(nfe->mainDb, QStringLiteral("SELECT nro_ncm, COUNT(*) FROM ncmimposto GROUP BY 1 ORDER BY 1")),
              (QStringList{QStringLiteral("3091000|28"), QStringLiteral("29333400|28")}));
    EXPECT_EQ(main(QStringLiteral("SELECT cod_gen, cod_ncm, ncm_at FROM ncm ORDER BY 2")),
              (QStringList{QStringLiteral("3|3091000|1"), QStringLiteral("29|29333400|1")}));
}

// The view action re-creates the desk view and leaves the stored version as it was.
TEST_F(Upgrade, DeskViewActionKeepsTheVersion)
{
    monta();
    atualizacao->Set_Gerador_Atualizacao(560);
    EXPECT_TRUE(atualizacao->btnAjustaViewPdv());
    EXPECT_EQ(atualizacao->versaoGravada(), 560);
    EXPECT_TRUE(mensagens.contains(QStringLiteral("Drop View com sucesso")));
    EXPECT_TRUE(mensagens.contains(QStringLiteral("View criada com sucesso")));
    atualizacao->ganchos.pergunta = [](const QString&, const QString&) { return false; };
    EXPECT_FALSE(atualizacao->btnNcm2020());
}

// The icon writer writes the missing pictures only.
TEST_F(Upgrade, IconWriterWritesMissingPictures)
{
    AtualizacaoDados a;
    a.pastaPrograma = programa.path();
    const int todos = a.EscreveIcones();
    EXPECT_GT(todos, 10);
    EXPECT_EQ(a.EscreveIcones(), 0);
    QFile::remove(QDir(programa.path()).filePath(QStringLiteral("Imagens_New_Viewer/ico-export.bmp")));
    EXPECT_EQ(a.EscreveIcones(), 1);
}

TEST(GridHelpers, FormatColumm)
{
    QString l = QStringLiteral("old");
    vk::schema::Format_Columm(QStringLiteral("c.nro_not"), QStringLiteral("Nota_fiscal"), 0, QStringLiteral("s"), l);
    EXPECT_EQ(l, QStringLiteral("c.nro_not \"Nota_fiscal\" ,\r\n"));
    vk::schema::Format_Columm(QStringLiteral("c.nro_not"), QString(), 10, QStringLiteral("N"), l);
    EXPECT_EQ(l, QStringLiteral("cast( c.nro_not as char(10)) \r\n"));
    vk::schema::Format_Columm(QStringLiteral("c.nome"), QStringLiteral("Nome"), 40, QStringLiteral("S"), l);
    EXPECT_EQ(l, QStringLiteral("cast( c.nome as char(40)) \"Nome\" ,\r\n"));
    vk::schema::Format_Columm(QStringLiteral("c.nome"), QString(), 0, QStringLiteral("S"), l);
    EXPECT_EQ(l, QStringLiteral("c.nome,\r\n"));
}

// A filter is registered under the lower-cased form key, once.
TEST_F(Upgrade, FilterRegistrationOnce)
{
    monta();
    for (int i = 0; i < 2; ++i)
        atualizacao->CadastraOpcao_grid_Filtros(QStringLiteral("frmReceber_Estorno_Contas"), QStringLiteral("Parcela"),
                                                QStringLiteral("I = Integer"), QStringLiteral("nro_par"),
                                                QStringLiteral("01 = Igual"), QStringLiteral("00"), QString(),
                                                QStringLiteral("F"), QString(), QStringLiteral("Sem_Default^^Sem_CaseSensitive^^^"));
    EXPECT_EQ(main(QStringLiteral("SELECT nome_form, script_dofiltro, tipo_dado FROM menu_grid_rapido_filtros")),
              QStringList{QStringLiteral("FRMRECEBER_ESTORNO_CONTAS|^GRAVADO^|I = INTEGER")});
}

// The upgrade window runs the upgrade and shows the closing list; its special actions ask first.
TEST_F(Upgrade, UpgradeWindow)
{
    monta();
    TfrmCreateFileVorlen form;
    form.regras.pastaPrograma = programa.path();
    dialogs.expect(QStringLiteral("Atualizacoes executadas =")).click(QStringLiteral("OK"));
    EXPECT_EQ(form.Executa_as_Atiualizacao(), QStringLiteral("Atualizacoes executadas = "));
    EXPECT_EQ(form.memoResultado->toPlainText(), QStringLiteral("Atualizacoes executadas = "));

    dialogs.expect(QStringLiteral("Atualizar tabela ncm 2020?")).click(QStringLiteral("Não"));
    form.btnNcm2020->click();
    dialogs.expect(QStringLiteral("Atualizar View do PDV ?")).click(QStringLiteral("Sim"));
    dialogs.expect(QStringLiteral("Drop View com sucesso")).click(QStringLiteral("OK"));
    dialogs.expect(QStringLiteral("View criada com sucesso")).click(QStringLiteral("OK"));
    form.btnAjustaViewPdv->click();
    EXPECT_EQ(form.regras.versaoGravada(), vk::schema::kVersaoAtual);
}

// Step 556 numbers the received instalments already there and the trigger continues the series;
// step 524 turns on the product columns some product fills; step 527 marks only losses.
TEST_F(Upgrade, NumberingAndSwitchSteps)
{
    monta(523);
    for (int i = 0; i < 3; ++i) receber->mainDb.executeImmediate(QStringLiteral("INSERT INTO CONTASRECEBIDAS (cod_cli) VALUES (5)"));
    aplicativo->mainDb.executeImmediate(QStringLiteral("INSERT INTO MERCADORIAS (cod_red, aplicacao2, qtd_min) VALUES (1, 'Uso', 0)"));
    aplicativo->mainDb.executeImmediate(QStringLiteral("INSERT INTO TROCAMERCADORIAS (cod_troca, operacao) VALUES (1, 'PERDAS')"));
    aplicativo->mainDb.executeImmediate(QStringLiteral("INSERT INTO TROCAMERCADORIAS (cod_troca, operacao) VALUES (2, 'TROCA')"));
    atualizacao->executaPassos(523);
    EXPECT_TRUE(atualizacao->falhas().empty()) << atualizacao->textoFinal().toStdString();

    receber->mainDb.executeImmediate(QStringLiteral("INSERT INTO CONTASRECEBIDAS (cod_cli) VALUES (6)"));
    EXPECT_EQ(linhas(receber->mainDb, QStringLiteral("SELECT id_cod_rec FROM contasrecebidas ORDER BY 1")),
              (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}));
    EXPECT_EQ(config->Busca_Valor_Referencia(QStringLiteral("Veraplicacao")), QStringLiteral("SIM"));
    EXPECT_EQ(config->Busca_Valor_Referencia(QStringLiteral("verEstMinimo")), QStringLiteral("NAO"));
    EXPECT_EQ(config->Busca_Valor_Referencia(QStringLiteral("verEstCondicional")), QStringLiteral("NAO"));
    EXPECT_EQ(main(QStringLiteral("SELECT cod_troca, oper_ms_mn FROM trocamercadorias ORDER BY 1")),
              (QStringList{QStringLiteral("1|-"), QStringLiteral("2|")}));
}

// Step 592: customer products get codes from their generator, after the highest in use; rows
// stored without a code get theirs.
TEST_F(Upgrade, CustomerProductCodesFromTheirGenerator)
{
    monta(584);
    auto& m = *aplicativo;
    m.mainDb.executeImmediate(QStringLiteral("INSERT INTO PRODUTOS_CLI (cod_pro, cod_cli, nom_pro) VALUES (40, 1, 'A')"));
    m.mainDb.executeImmediate(QStringLiteral("INSERT INTO PRODUTOS_CLI (cod_pro, cod_cli, nom_pro) VALUES (0, 1, 'B')"));
    m.mainDb.executeImmediate(QStringLiteral("INSERT INTO PRODUTOS_CLI (cod_cli, nom_pro) VALUES (2, 'C')"));
    EXPECT_TRUE(atualizacao->executaPasso(584, 592));
    EXPECT_TRUE(atualizacao->falhas().empty()) << atualizacao->textoFinal().toStdString();
    EXPECT_EQ(main(QStringLiteral("SELECT nom_pro, cod_pro FROM produtos_cli ORDER BY nom_pro")),
              (QStringList{QStringLiteral("A|40"), QStringLiteral("B|41"), QStringLiteral("C|42")}));
    EXPECT_EQ(m.BuscaGerador(QStringLiteral("GERA_CODIGO_PRODUTOS_CLI")), 43);
}

// The bar-code key of the open instalments: the upgrade numbers the rows without one and the
// second of a shared one past every key already used (received ones too), and from then on the
// trigger gives each new row its own; the unique index refuses a key given twice.
TEST_F(Upgrade, OpenInstalmentsGetTheirOwnBarCodeKey)
{
    monta(584);
    auto& db = receber->mainDb;
    for (const char* v : {"NULL", "0", "7", "7", "-3", "12"})
        db.executeImmediate(QStringLiteral("INSERT INTO CONTASARECEBER (cod_cli, cod_barras) VALUES (1, %1)").arg(QLatin1String(v)));
    db.executeImmediate(QStringLiteral("INSERT INTO CONTASRECEBIDAS (cod_cli, cod_barras) VALUES (1, 20)"));
    atualizacao->executaPassos(584);
    EXPECT_TRUE(atualizacao->falhas().empty()) << atualizacao->textoFinal().toStdString();
    // 7 and 12 keep theirs; the other four follow the highest key used, 20.
    EXPECT_EQ(linhas(db, QStringLiteral("SELECT cod_barras FROM contasareceber ORDER BY 1")),
              (QStringList{QStringLiteral("7"), QStringLiteral("12"), QStringLiteral("21"), QStringLiteral("22"),
                           QStringLiteral("23"), QStringLiteral("24")}));
    db.executeImmediate(QStringLiteral("INSERT INTO CONTASARECEBER (cod_cli) VALUES (2)"));
    db.executeImmediate(QStringLiteral("INSERT INTO CONTASARECEBER (cod_cli, cod_barras) VALUES (2, 0)"));
    EXPECT_EQ(linhas(db, QStringLiteral("SELECT cod_barras FROM contasareceber WHERE cod_cli = 2 ORDER BY 1")),
              (QStringList{QStringLiteral("25"), QStringLiteral("26")}));
    EXPECT_THROW(db.executeImmediate(QStringLiteral("INSERT INTO CONTASARECEBER (cod_cli, cod_barras) VALUES (3, 7)")),
                 vk::db::DbError);
}

// Banco do Brasil's interest becomes the monthly rate it was typed as: the daily value kept
// before (the month over 30, to the cent) times 30; a value that is no number stays.
TEST_F(Upgrade, BancoDoBrasilsInterestBecomesMonthly)
{
    monta(595);
    auto& db = receber->mainDb;
    for (const char* v : {"0.07", "ABC"})
        db.executeImmediate(QStringLiteral("INSERT INTO CONFIG_BOLETOS (CAMPO_REF, COD_CARTEIRA, CAMPO_VALOR) VALUES ('BB_JA', 0, '%1')").arg(QLatin1String(v)));
    db.executeImmediate(QStringLiteral("INSERT INTO CONFIG_BOLETOS (CAMPO_REF, COD_CARTEIRA, CAMPO_VALOR) VALUES ('IT_JA', 0, '0.07')"));
    atualizacao->executaPassos(595);
    EXPECT_TRUE(atualizacao->falhas().empty()) << atualizacao->textoFinal().toStdString();
    EXPECT_EQ(linhas(db, QStringLiteral("SELECT CAMPO_REF, CAMPO_VALOR FROM CONFIG_BOLETOS ORDER BY 1, 2")),
              (QStringList{QStringLiteral("BB_JA|2.10"), QStringLiteral("BB_JA|ABC"), QStringLiteral("IT_JA|0.07")}));
}

// A desk's payment-form codes become the two-character texts the desk programs key, the stored
// numbers zero-filled, the column in its place.
TEST_F(Upgrade, DeskPaymentFormCodesBecomeTexts)
{
    monta(605);
    auto& m = *aplicativo;
    for (const char* v : {"(1, 3, 0, 'Dinheiro')", "(2, 3, 3, 'Venda a Prazo')", "(3, 3, 14, 'DIGITAR - CLIENTE')"})
        m.mainDb.executeImmediate(QStringLiteral("INSERT INTO MER_FORMAS (CONTROL, NRO_CAI, COD_FOR, NOM_FOR) VALUES ") +
                                  QLatin1String(v));
    EXPECT_TRUE(atualizacao->executaPasso(605, 606));
    EXPECT_EQ(main(QStringLiteral("SELECT CONTROL, COD_FOR, NOM_FOR FROM MER_FORMAS ORDER BY 1")),
              (QStringList{QStringLiteral("1|00|DINHEIRO"), QStringLiteral("2|03|VENDA A PRAZO"), QStringLiteral("3|14|DIGITAR - CLIENTE")}));
    EXPECT_EQ(main(QStringLiteral("SELECT TRIM(RDB$FIELD_NAME), RDB$FIELD_POSITION FROM RDB$RELATION_FIELDS "
                                  "WHERE RDB$RELATION_NAME = 'MER_FORMAS' AND RDB$FIELD_NAME = 'COD_FOR'")),
              QStringList{QStringLiteral("COD_FOR|2")});
}

// A release note's title widens to 100 characters and its version takes three decimals; the
// rows stored before keep their values.
TEST_F(Upgrade, ReleaseNoteTitleAndVersionWiden)
{
    monta(606);
    auto& m = *aplicativo;
    m.mainDb.executeImmediate(QStringLiteral("INSERT INTO ATUALIZACAO_ITEM (NRO_AT, ID_AT, NRO_VERSAO, NOME_AT) VALUES (1, 7, 12, 'Antiga')"));
    EXPECT_TRUE(atualizacao->executaPasso(606, 607));
    m.mainDb.executeImmediate(QStringLiteral("INSERT INTO ATUALIZACAO_ITEM (NRO_AT, ID_AT, NRO_VERSAO, NOME_AT) VALUES (1, 8, 3.125, '%1')")
                                  .arg(QString(100, QLatin1Char('x'))));
    EXPECT_EQ(main(QStringLiteral("SELECT ID_AT, NRO_VERSAO, CHAR_LENGTH(NOME_AT) FROM ATUALIZACAO_ITEM ORDER BY 1")),
              (QStringList{QStringLiteral("7|12|6"), QStringLiteral("8|3.125|100")}));
}

namespace {

// The structure marker each database of the installation holds, read on a connection of its own.
std::map<DbKind, QString> marcas(const std::map<DbKind, QString>& caminhos)
{
    std::map<DbKind, QString> out;
    for (DbKind k : {DbKind::Aplicativo, DbKind::Receber, DbKind::Caixa, DbKind::Danfe}) {
        vk::db::Database db;
        db.connect(parametrosConexao(caminhos.at(k)));
        out[k] = vk::schema::marcaGravada(db);
        db.disconnect();
    }
    return out;
}

} // namespace

// Each database gets the program's marker only once its own work ended well: a fiscal chain or a
// grid piece that fails leaves that database's marker as it was, and the next run writes it. A
// database built whole holds none, so its first run does all the work.
TEST_F(Upgrade, TheMarkerIsWrittenOnlyAfterTheDatabasesWorkSucceeded)
{
    monta();
    const QString programa = vk::schema::marcaDoPrograma();
    EXPECT_TRUE(programa.startsWith(QStringLiteral("Vorlen estrutura %1-").arg(vk::schema::kVersaoAtual))) << programa.toStdString();
    for (const auto& [k, m] : marcas(caminhos)) EXPECT_TRUE(m.isEmpty()) << vk::schema::kindName(k);

    // The fiscal chain fails: the three other databases are marked, the fiscal one is not.
    atualizacao->ganchos.estruturaFiscal = [](const std::function<void(const QString&)>&) {
        throw std::runtime_error("cadeia interrompida");
    };
    atualizacao->Executa_as_Atualizacao();
    auto m = marcas(caminhos);
    EXPECT_EQ(m[DbKind::Aplicativo], programa);
    EXPECT_EQ(m[DbKind::Receber], programa);
    EXPECT_EQ(m[DbKind::Caixa], programa);
    EXPECT_TRUE(m[DbKind::Danfe].isEmpty());

    // Only the fiscal database is left: the next run does its chain alone and marks it.
    novaAtualizacao();
    atualizacao->pendentes = {DbKind::Danfe};
    int cadeias = 0;
    atualizacao->ganchos.estruturaFiscal = [&cadeias](const std::function<void(const QString&)>&) { ++cadeias; };
    int escritas = 0;
    vk::db::setStatementHook([&escritas](const QString& banco, const QString&, const QVariantMap&) {
        if (!banco.contains(QStringLiteral("Danfe"), Qt::CaseInsensitive)) ++escritas;
    });
    atualizacao->Executa_as_Atualizacao();
    vk::db::setStatementHook({});
    EXPECT_EQ(cadeias, 1);
    EXPECT_EQ(escritas, 0) << "the defaults of the current databases ran again";
    EXPECT_EQ(marcas(caminhos)[DbKind::Danfe], programa);

}

// A grid piece that fails leaves the main, receivables and cash-book databases unmarked (their
// defaults run again at the next start); the fiscal chain that ended well marks its database.
TEST_F(Upgrade, AFailedDefaultsPieceLeavesItsDatabasesUnmarked)
{
    monta();
    aplicativo->mainDb.executeImmediate(QStringLiteral("DROP TABLE MENU_GRID_RAPIDO_FILTROS"));
    atualizacao->ganchos.estruturaFiscal = [](const std::function<void(const QString&)>&) {};
    atualizacao->Executa_as_Atualizacao();
    ASSERT_EQ(atualizacao->falhas().count(0), 1u);
    auto m = marcas(caminhos);
    EXPECT_TRUE(m[DbKind::Aplicativo].isEmpty());
    EXPECT_TRUE(m[DbKind::Receber].isEmpty());
    EXPECT_TRUE(m[DbKind::Caixa].isEmpty());
    EXPECT_EQ(m[DbKind::Danfe], vk::schema::marcaDoPrograma());
}

namespace {

// A stop put at a point of the run, as a kill would put it: thrown by the write hook and caught
// by the test only (no handler of the program takes it, being no std::exception).
struct Parada {};

// Every window a run opens (the toolbox job's closing notice) is accepted.
struct AceitaJanelas : vk::ui::ModalHook {
    vk::ui::ModalHook* anterior = vk::ui::modalHook();
    AceitaJanelas() { vk::ui::setModalHook(this); }
    ~AceitaJanelas() override { vk::ui::setModalHook(anterior); }
    int answer(QDialog&) override { return QDialog::Accepted; }
};

// Every row of every table of a database, each table's rows sorted; date-time columns (a
// trigger's "changed at") are left out.
QStringList dados(const QString& path)
{
    vk::db::Database db;
    db.connect(parametrosConexao(path));
    QStringList out;
    std::map<QString, QStringList> colunas;
    for (const QString& l : linhas(db, QStringLiteral(
             "SELECT TRIM(rf.RDB$RELATION_NAME), TRIM(rf.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS rf "
             "JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE JOIN RDB$RELATIONS r ON r.RDB$RELATION_NAME = rf.RDB$RELATION_NAME "
             "WHERE COALESCE(r.RDB$SYSTEM_FLAG, 0) = 0 AND r.RDB$VIEW_BLR IS NULL AND f.RDB$FIELD_TYPE <> 35 "
             "ORDER BY 1, rf.RDB$FIELD_POSITION")))
        colunas[l.section(QLatin1Char('|'), 0, 0)] << l.section(QLatin1Char('|'), 1, 1);
    for (const auto& [tabela, cols] : colunas) {
        QStringList rows = linhas(db, QStringLiteral("SELECT %1 FROM %2").arg(cols.join(QStringLiteral(", ")), tabela));
        rows.sort();
        for (const QString& r : rows) out << tabela + QLatin1Char(':') + r;
    }
    out << linhas(db, QStringLiteral("SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
    db.disconnect();
    return out;
}

} // namespace

// A start stopped at any write of any step (a power cut, a kill: every connection closed without
// a commit) is completed by the next start: each step whole, none failed, and in the end the
// tables hold what a clean upgrade of the same installation holds. Stopped in-process by a
// counter of the writes that reach the files (commits, structure statements, generators), one
// point further at each start, on copies of one version-451 installation with products,
// profiles and instalments.
TEST_F(Upgrade, AStartStoppedAtAnyWriteOfAStepIsCompletedByTheNext)
{
    const QString base = QDir(folder()).filePath(QStringLiteral("base"));
    ASSERT_TRUE(QDir().mkpath(base));
    monta(vk::schema::kVersaoBase, base);
    {
        auto& m = aplicativo->mainDb;
        for (const char* sql : {
                 "INSERT INTO ALIQUOTAS (COD_PROG, ALIQUOTA) VALUES ('03', 17)",
                 "INSERT INTO ALIQUOTAS (COD_PROG, ALIQUOTA) VALUES ('16', 0)",
                 "INSERT INTO TRIBUTOS_ICM (COD_TRIB, CST, DESC_TRIB) VALUES (1, '060', 'ST')",
                 "INSERT INTO TRIBUTOS_ICM (COD_TRIB, CST, DESC_TRIB) VALUES (2, '000', 'Tributado')",
                 "INSERT INTO MERCADORIAS (COD_RED, NOM_MER, ICM_PROG, COD_TRI_ICM, VLR_COM, VLR_CUS, VLR_VEN) VALUES (10, 'ARROZ', '03', 1, 0, 12.5, 20)",
                 "INSERT INTO MERCADORIAS (COD_RED, NOM_MER, ICM_PROG, COD_TRI_ICM, VLR_COM, VLR_CUS, VLR_VEN) VALUES (11, 'FEIJAO', '16', 2, 5, 6, 7)",
                 "INSERT INTO MERCADORIAS (COD_RED, NOM_MER, ICM_PROG) VALUES (12, 'SAL', '99')",
                 "INSERT INTO VENDEDORES (COD_VEN, NOM_VEN) VALUES (1, 'ANA')",
                 "INSERT INTO MER_FORMAS (CONTROL, NRO_CAI, COD_FOR, NOM_FOR) VALUES (1, 3, 3, 'VENDA A PRAZO')",
                 "INSERT INTO PRODUTOS_CLI (COD_CLI, NOM_PRO) VALUES (2, 'C')",
             })
            m.executeImmediate(QLatin1String(sql));
        auto& r = receber->mainDb;
        for (const char* sql : {"INSERT INTO CONTASRECEBIDAS (COD_CLI) VALUES (5)", "INSERT INTO CONTASRECEBIDAS (COD_CLI) VALUES (6)",
                                "INSERT INTO CONTASARECEBER (COD_CLI, COD_BARRAS) VALUES (1, 7)",
                                "INSERT INTO CONTASARECEBER (COD_CLI, COD_BARRAS) VALUES (1, 7)",
                                "INSERT INTO CONFIG_BOLETOS (CAMPO_REF, COD_CARTEIRA, CAMPO_VALOR) VALUES ('BB_JA', 0, '0.07')"})
            r.executeImmediate(QLatin1String(sql));
    }
    fecha();
    // Work files: the engine does not wait for the disk at each commit (a kill of the process
    // keeps what the engine wrote either way).
    for (const auto& [k, c] : caminhos) {
        vk::db::ConnectParams p = parametrosConexao(c);
        p.forcedWrites = 0;
        vk::db::Database db;
        db.connect(p);
        db.disconnect();
    }
    const std::map<DbKind, QString> originais = caminhos;
    // A start on a copy of the installation: the copy's own locations in its management database.
    const auto copia = [&](const QString& nome) {
        const QDir dir(QDir(folder()).filePath(nome));
        ASSERT_TRUE(QDir().mkpath(dir.path()));
        for (const auto& [k, origem] : originais) {
            caminhos[k] = dir.filePath(QFileInfo(origem).fileName());
            ASSERT_TRUE(QFile::copy(origem, caminhos[k]));
        }
        vk::db::Database g;
        g.connect(parametrosConexao(caminhos[DbKind::Gerencia]));
        for (const auto& [k, c] : caminhos) {
            vk::db::Query q(g, QStringLiteral("UPDATE PATHIB SET PATH_IB = :novo WHERE PATH_IB = :antigo"),
                            {{QStringLiteral("novo"), c}, {QStringLiteral("antigo"), originais.at(k)}});
            q.ExecSQL();
        }
        ASSERT_TRUE(g.transaction().commit());
        g.disconnect();
    };
    AceitaJanelas janelas;
    const auto inicia = [&] {
        conecta();
        atualizacao->ganchos.ajustaTribNfce = [] {
            if (!vk::toolbox::AjustaTribNfce()) throw vk::db::DbError(QStringLiteral("AjustaTribNfce não concluído"));
        };
    };
    // The locations of the copy's databases read the same in both copies.
    const auto todosOsDados = [&] {
        QStringList out;
        for (DbKind k : kAllKinds)
            for (QString l : dados(caminhos[k]))
                out << l.replace(QFileInfo(caminhos[k]).absolutePath().toUpper(), QStringLiteral("<PASTA>"));
        return out;
    };

    copia(QStringLiteral("limpa"));
    inicia();
    // A step may fail for a while in a clean run too (485's desk view waits for columns of later
    // steps, which make it again): those may show in a start that stops before.
    std::set<int> passageiras;
    atualizacao->ganchos.progresso = [&](int) {
        for (const auto& [n, e] : atualizacao->falhas()) passageiras.insert(n);
    };
    const QString textoLimpo = atualizacao->Executa_as_Atualizacao();
    ASSERT_TRUE(atualizacao->falhas().empty()) << textoLimpo.toStdString();
    fecha();
    const QStringList limpos = todosOsDados();

    copia(QStringLiteral("parada"));
    // Attachments held for the whole test keep the files open in the engine: each start's own
    // connections are then cheap.
    std::vector<std::unique_ptr<vk::db::Database>> abertos;
    for (const auto& [k, c] : caminhos) {
        abertos.push_back(std::make_unique<vk::db::Database>());
        abertos.back()->connect(parametrosConexao(c));
    }
    // The version the start reads (shell/Instalacao.h), the step's mark row included.
    const auto versao = [&] { return vk::shell::VersaoDaEstrutura(caminhos[DbKind::Aplicativo]); };
    int alvo = 1, atual = vk::schema::kVersaoBase, paradas = 0;
    for (;;) {
        inicia();
        int escritas = 0;
        bool parou = false;
        // A kill leaves in the files what was committed (a structure statement commits at once)
        // and the numbers drawn from generators (outside transactions): the stops come after
        // each of those writes; a stop after a statement not yet committed leaves the same files
        // as the stop after the commit before it.
        vk::db::setWriteHook([&](const QString&, const QString& sql) {
            if (sql != QLatin1String("COMMIT") && !sql.contains(QLatin1String("GEN_ID"), Qt::CaseInsensitive)) return;
            if (++escritas == alvo) throw Parada{};
        });
        try {
            atualizacao->executaPassos();
        } catch (const Parada&) {
            parou = true;
        }
        vk::db::setWriteHook({});
        auto falhas = atualizacao->falhas();
        fecha();
        for (int n : passageiras) falhas.erase(n);
        ASSERT_TRUE(falhas.empty()) << "start after stop " << paradas << " at version " << atual << ": step "
                                    << falhas.begin()->first << ": " << falhas.begin()->second.toStdString();
        if (!parou) break;
        ++paradas;
        ASSERT_LT(paradas, 3000);
        const int depois = versao();
        ASSERT_GE(depois, atual) << "a stop took the version back";
        alvo = depois > atual ? 1 : alvo + 1;
        atual = depois;
    }
    EXPECT_EQ(versao(), vk::schema::kVersaoAtual);
    inicia();
    const QString texto = atualizacao->Executa_as_Atualizacao();
    EXPECT_TRUE(atualizacao->falhas().empty()) << texto.toStdString();
    fecha();
    abertos.clear();
    esperaIgual(todosOsDados(), limpos);
    esperaIgual(estruturas(), atuais());
    std::printf("%d stops\n", paradas);
}

// Step 480 on a shop without products, stopped after the toolbox job's commit and before its
// mark: run again, it keeps the NFC-e profile the job made as an NFC-e profile, and the profiles
// are those of a run never stopped.
TEST_F(Upgrade, Step480RunAgainAfterItsJobKeepsTheProfilesItMade)
{
    monta(479);
    AceitaJanelas janelas;
    atualizacao->ganchos.ajustaTribNfce = [] {
        if (!vk::toolbox::AjustaTribNfce()) throw vk::db::DbError(QStringLiteral("AjustaTribNfce não concluído"));
    };
    aplicativo->mainDb.executeImmediate(QStringLiteral("INSERT INTO TRIBUTOS_ICM (COD_TRIB, CST, DESC_TRIB) VALUES (1, '000', 'Tributado')"));
    const QString perfis = QStringLiteral("SELECT COD_TRIB, CST, TIPO_IMP FROM TRIBUTOS_ICM ORDER BY 1");
    ASSERT_TRUE(atualizacao->executaPasso(479, 480)) << atualizacao->textoFinal().toStdString();
    const QStringList limpos = main(perfis);
    ASSERT_EQ(limpos.size(), 2);
    EXPECT_TRUE(limpos.last().endsWith(QStringLiteral("|NFCE"))) << limpos.join(QLatin1Char(' ')).toStdString();
    // The stop: the job's work committed, the step's mark not.
    aplicativo->mainDb.executeImmediate(QStringLiteral("DELETE FROM CONFIG_GERAL WHERE CAMPO_REF = 'VERSAO_ESTRUTURA'"));
    atualizacao->Set_Gerador_Atualizacao(479);
    novaAtualizacao();
    atualizacao->ganchos.ajustaTribNfce = [] {
        if (!vk::toolbox::AjustaTribNfce()) throw vk::db::DbError(QStringLiteral("AjustaTribNfce não concluído"));
    };
    EXPECT_EQ(atualizacao->versaoGravada(), 479);
    EXPECT_TRUE(atualizacao->executaPasso(479, 480)) << atualizacao->textoFinal().toStdString();
    EXPECT_EQ(main(perfis), limpos);
    EXPECT_EQ(atualizacao->versaoGravada(), 480);
}
