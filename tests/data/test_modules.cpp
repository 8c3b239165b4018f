// Connections, database locations, tables opened by keyword and the workstation's settings.
#include <tests/support/DbFixture.h>
#include <tests/support/DadosDoTeste.h>

#include <base/frmfuncvkq.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <data/dtmConfig.h>
#include <data/dtmGerencia.h>
#include <data/frmPathIB.h>
#include <platform/db/Query.h>

#include <QDir>

using vk::db::Query;

namespace {

class ModulesTest : public vk::test::DataModulesFixture {
protected:
    int count(const QString& sql)
    {
        Query q(aplicativo->mainDb);
        q.setSql(sql);
        q.Open();
        return q.Fields(0).AsInteger();
    }
    void addPath(const QString& alias, const QVariant& emp, const QString& server, const QString& path)
    {
        Query q(gerencia->mainDb);
        q.setSql(QStringLiteral("INSERT INTO PATHIB (ALIAS_IB, COD_EMP, SERVIDOR_IB, PATH_IB) VALUES (:a, :e, :s, :p)"));
        q.setParam(QStringLiteral("a"), alias);
        q.setParam(QStringLiteral("e"), emp);
        q.setParam(QStringLiteral("s"), server);
        q.setParam(QStringLiteral("p"), path);
        q.ExecSQL();
    }
};

TEST_F(ModulesTest, GeradorHoldsExactlyOneRowAfterConnecting)
{
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GERADOR")), 1);
    aplicativo->dtmConectBanco(true);
    aplicativo->dtmConectBanco(false);
    EXPECT_TRUE(aplicativo->dtbAplicativo.connected());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GERADOR")), 1);
    EXPECT_EQ(aplicativo->PathBanco, aplicativoPath); // the stored path names the file
}

TEST_F(ModulesTest, ReportConnectionOpensOnDemandAndSeesAFreshSnapshotAfterReconnecting)
{
    EXPECT_FALSE(aplicativo->dtbAplicativoMrg.connected());
    aplicativo->dtmConectBancoMrg(true);
    EXPECT_TRUE(aplicativo->SelectFile(QStringLiteral("MRG"), QStringLiteral("GERADOR"), QStringLiteral("1=1")));
    {
        vk::test::DadosDoTeste dados{aplicativo.get()};
        aplicativo->INSERTFILE(QStringLiteral("CONFIG_GERAL"), {"CAMPO_REF", "EDTX", "CAMPO_VALOR", "1"});
    }
    ASSERT_TRUE(aplicativo->dtmCommit());
    EXPECT_FALSE(aplicativo->SelectFile(QStringLiteral("MRG"), QStringLiteral("CONFIG_GERAL"), QStringLiteral("CAMPO_REF='EDTX'")));
    aplicativo->dtmConectBancoMrg(false);
    aplicativo->dtmConectBancoMrg(true);
    EXPECT_TRUE(aplicativo->SelectFile(QStringLiteral("MRG"), QStringLiteral("CONFIG_GERAL"), QStringLiteral("CAMPO_REF='EDTX'")));
    aplicativo->dtmConectBancoMrg(false);
    EXPECT_FALSE(aplicativo->dtbAplicativoMrg.connected());
}

TEST_F(ModulesTest, LocationsByAliasAndCompany)
{
    addPath(QStringLiteral("IBVORLEN_R"), 1, QString(), QStringLiteral("C:\\Vorlen\\Dados"));
    addPath(QStringLiteral("IBVORLEN_CX"), 1, QStringLiteral("servidor:"), QStringLiteral("/dados/caixavkq.vkq"));
    addPath(QStringLiteral("IBVORLEN_CX"), 2, QStringLiteral("servidor:"), QStringLiteral("/dados/outra.vkq"));
    EXPECT_EQ(frmPathIB->LoadPathIb(QStringLiteral("ibvorlen_r")), QStringLiteral("C:\\Vorlen\\Dados\\"));
    EXPECT_EQ(frmPathIB->LoadPathIb(QStringLiteral("IBVORLEN_CX")), QStringLiteral("servidor:/dados/caixavkq.vkq"));
    EXPECT_EQ(frmPathIB->LoadExtensao(QStringLiteral("IBVORLEN_CX")), QStringLiteral(".VKQ"));
    EXPECT_EQ(frmPathIB->LoadExtensao(QStringLiteral("NENHUM")), QString());
    EXPECT_EQ(NomeBancoFirebird(QStringLiteral("servidor:/dados/x.vkq")), QStringLiteral("servidor:/dados/x.vkq"));
    EXPECT_EQ(NomeBancoFirebird(QStringLiteral("C:\\Vorlen\\Dados\\RECEBER.VKQ")),
              QDir(folder()).filePath(QStringLiteral("C/Vorlen/Dados/RECEBER.VKQ")));
}

TEST_F(ModulesTest, AModuleFindsItsDatabaseThroughTheLocationsItIsGiven)
{
    struct Locais : LocalizadorBancos {
        QString arquivo;
        QStringList pedidos;
        QString LoadPathIb(const QString& alias) override
        {
            pedidos << alias;
            return arquivo;
        }
        QString LoadExtensao(const QString&) override { return arquivo.right(4).toUpper(); }
    } locais;
    locais.arquivo = aplicativoPath;
    // Without the program's locations: the module reads only what it was handed.
    frmPathIB = nullptr;
    auto modulo = std::make_unique<TdtmAplicativo>(locais);
    frmPathIB = pathIB.get();
    EXPECT_EQ(locais.pedidos, QStringList{QStringLiteral("IBVORLEN_A")});
    EXPECT_EQ(modulo->PathBanco, aplicativoPath); // a location naming the file is used whole
    ASSERT_TRUE(modulo->mainDb.connected());
    EXPECT_FALSE(modulo->primeiraLinha(QStringLiteral("GERADOR"), QStringLiteral("1=1")).isEmpty());
    EXPECT_EQ(dtmAplicativo, aplicativo.get());

    // The program's locations are read from the management module they were given.
    TfrmPathIB outras(*gerencia);
    EXPECT_EQ(outras.LoadPathIb(QStringLiteral("IBVORLEN_A")), aplicativoPath);
}

TEST_F(ModulesTest, MissingLocationAppendsARowAndAsksForIt)
{
    addPath(QStringLiteral("IBVORLEN_X"), 2, QString(), QStringLiteral("C:\\A\\"));
    addPath(QStringLiteral("IBVORLEN_X"), 3, QString(), QStringLiteral("C:\\B\\"));
    QStringList asked;
    frmPathIB->mostraFormulario = [&](const QString& alias, int emp) {
        asked << alias + QLatin1Char('/') + QString::number(emp);
        Query q(gerencia->mainDb);
        q.setSql(QStringLiteral("UPDATE PATHIB SET PATH_IB = 'C:\\Certo' WHERE ALIAS_IB = :a AND COD_EMP = :e"));
        q.setParam(QStringLiteral("a"), alias);
        q.setParam(QStringLiteral("e"), emp);
        q.ExecSQL();
    };
    dialogs.expect(QString::fromUtf8("Endereço do banco de dados não localizado para esta empresa")).click("OK");
    EXPECT_EQ(frmPathIB->LoadPathIb(QStringLiteral("IBVORLEN_X")), QStringLiteral("C:\\Certo\\"));
    EXPECT_EQ(asked, QStringList{QStringLiteral("IBVORLEN_X/1")});
}

TEST_F(ModulesTest, TablesOpenByKeywordUnderTheScreenIdAndCloseByIt)
{
    const QString id1 = gerencia->ControlFileActive(QStringLiteral("add_id"), QString(), QString());
    aplicativo->dtmAplicativoOpen({QStringLiteral("mercadorias"), QStringLiteral("NaoExiste"), QStringLiteral("LogEstoque")});
    EXPECT_TRUE(aplicativo->tabela(QStringLiteral("Mercadorias"))->Active());
    EXPECT_EQ(gerencia->tblControlFile.RecordCount(), 2);
    gerencia->tblControlFile.First();
    EXPECT_EQ(gerencia->tblControlFile.FieldByName("file").AsString(), QStringLiteral("Mercadorias"));
    EXPECT_EQ(gerencia->tblControlFile.FieldByName("form").AsString(), QStringLiteral("dtmAplicativoOpen"));

    // A second screen: an already open table is not registered again.
    const QString id2 = gerencia->ControlFileActive(QStringLiteral("add_id"), QString(), QString());
    EXPECT_NE(id1, id2);
    aplicativo->dtmAplicativoOpen({QStringLiteral("Mercadorias"), QStringLiteral("NumeroNF")});
    EXPECT_EQ(gerencia->tblControlFile.RecordCount(), 3);
    aplicativo->dtmAplicativoclose_Control(id2);
    EXPECT_TRUE(aplicativo->tabela(QStringLiteral("Mercadorias"))->Active());
    EXPECT_FALSE(aplicativo->tabela(QStringLiteral("NumeroNF"))->Active());
    aplicativo->dtmAplicativoclose_Control(id1);
    EXPECT_FALSE(aplicativo->tabela(QStringLiteral("Mercadorias"))->Active());
    EXPECT_EQ(gerencia->tblControlFile.RecordCount(), 0);
}

TEST_F(ModulesTest, AllOpensEveryTableAndCloseByKeywordLeavesTheRegister)
{
    gerencia->ControlFileActive(QStringLiteral("add_id"), QString(), QString());
    aplicativo->dtmAplicativoOpen({QStringLiteral("all")});
    // 53 keywords, 52 tables: MECANICO and FUNCIONARIO share one.
    EXPECT_EQ(gerencia->tblControlFile.RecordCount(), 52);
    aplicativo->dtmAplicativoclose({QStringLiteral("ALL")});
    EXPECT_FALSE(aplicativo->tabela(QStringLiteral("Volumes"))->Active());
    EXPECT_EQ(gerencia->tblControlFile.RecordCount(), 52);
}

TEST_F(ModulesTest, MechanicsFilterStaysWhenStaffIsOpenedLater)
{
    Query q(aplicativo->mainDb);
    q.setSql(QStringLiteral("INSERT INTO MECANICO (MECANICO) VALUES (:m)"));
    for (const char* m : {"T", "F", "T"}) {
        q.setParam(QStringLiteral("m"), QLatin1String(m));
        q.ExecSQL();
    }
    gerencia->ControlFileActive(QStringLiteral("add_id"), QString(), QString());
    aplicativo->dtmAplicativoOpen({QStringLiteral("MECANICO")});
    aplicativo->dtmAplicativoOpen({QStringLiteral("FUNCIONARIO")});
    EXPECT_EQ(aplicativo->tabela(QStringLiteral("FUNCIONARIO"))->RecordCount(), 2);
    aplicativo->dtmAplicativoclose({QStringLiteral("funcionario")});
    aplicativo->dtmAplicativoOpen({QStringLiteral("FUNCIONARIO")});
    EXPECT_EQ(aplicativo->tabela(QStringLiteral("FUNCIONARIO"))->RecordCount(), 3);
}

TEST_F(ModulesTest, NewWorkstationGetsItsCardPaymentRowWithTefOff)
{
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CONFIGTEF")), 1);
    EXPECT_FALSE(aplicativo->TefHabilitado);
    EXPECT_EQ(aplicativo->TefNumViasCupom, 1);
    EXPECT_TRUE(aplicativo->TefFormaCartao.isEmpty());
    aplicativo->AtivaConfiguracaoTEF();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CONFIGTEF")), 1);
    Query q(aplicativo->mainDb);
    q.setSql(QStringLiteral("SELECT * FROM CONFIGTEF"));
    q.Open();
    EXPECT_EQ(q.FieldByName("ECF_TERMICA").AsString(), QStringLiteral("T"));
    EXPECT_EQ(q.FieldByName("SERIE_HD").AsString(), SerialDoVolume(QStringLiteral("C:\\")));
}

TEST_F(ModulesTest, CardPaymentSwitchesFollowTheRow)
{
    struct Case {
        const char* habilitado;
        const char* sitef;
        bool tef;
        bool sitefOn;
    } cases[] = {{"T", "T", true, true}, {"T", "F", true, false}, {"t", "T", false, false}, {"F", "T", false, false}};
    for (const Case& c : cases) {
        Query q(aplicativo->mainDb);
        q.setSql(QStringLiteral("UPDATE CONFIGTEF SET TEF_HABILITADO = :h, TEF_SITEF = :s, NUM_VIAS_CUPOM = 2"));
        q.setParam(QStringLiteral("h"), QLatin1String(c.habilitado));
        q.setParam(QStringLiteral("s"), QLatin1String(c.sitef));
        q.ExecSQL();
        aplicativo->AtivaConfiguracaoTEF();
        EXPECT_EQ(aplicativo->TefHabilitado, c.tef) << c.habilitado;
        EXPECT_EQ(aplicativo->TefSitef, c.sitefOn) << c.habilitado;
        EXPECT_EQ(aplicativo->TefNumViasCupom, c.tef ? 2 : 1) << c.habilitado;
    }
}

TEST_F(ModulesTest, SalePriceFormatFromTheSetting)
{
    struct Case {
        const char* value;
        int casas;
        const char* formato;
    } cases[] = {{"", 3, "#,##0.000"}, {"0", 3, "#,##0.000"}, {"2", 2, "#,##0.00"}, {"3", 3, "#,##0.000"}};
    for (const Case& c : cases) {
        config->Grava_Valor_Referencia(QStringLiteral("edtMerDecVenda"), QLatin1String(c.value));
        aplicativo->AtivaConfiguracaoTEF();
        EXPECT_EQ(aplicativo->CasasDecimaisVenda, c.casas) << c.value;
        EXPECT_EQ(aplicativo->FormatoValorVenda, QLatin1String(c.formato)) << c.value;
    }
    // Not a number: the format stays as it was, and nothing is raised.
    config->Grava_Valor_Referencia(QStringLiteral("edtMerDecVenda"), QStringLiteral("dois"));
    aplicativo->AtivaConfiguracaoTEF();
    EXPECT_EQ(aplicativo->CasasDecimaisVenda, 3);
}

TEST_F(ModulesTest, WorkstationRowFallsBackToTheDefaultRow)
{
    // An empty CONFIG gets the default row first.
    TdtmConfig cfg;
    EXPECT_EQ(cfg.tblConfig.RecordCount(), 1);
    EXPECT_EQ(cfg.tblConfig.FieldByName("NRO_HD").AsString(), TdtmConfig::kChavePadrao);
    EXPECT_EQ(cfg.tblConfig.FieldByName("PORTA_COM").AsString(), QStringLiteral("COM1"));
    EXPECT_EQ(cfg.tblConfig.FieldByName("PERIODO_MEDIO").AsInteger(), 30);
    EXPECT_EQ(cfg.tblConfig.FieldByName("CUPOM_NFISCAL").AsInteger(), 0);

    // Its own row, once it has one; other workstations' rows are never shown.
    cfg.NOVOREGISTRO(QStringLiteral("OUTRA"));
    cfg.NOVOREGISTRO(SerialDoVolume(QStringLiteral("C:\\")));
    TdtmConfig mine;
    EXPECT_EQ(mine.tblConfig.RecordCount(), 1);
    EXPECT_EQ(mine.tblConfig.FieldByName("NRO_HD").AsString(), SerialDoVolume(QStringLiteral("C:\\")));
}

TEST_F(ModulesTest, TwoWorkstationsSeeEachOthersCommittedSettings)
{
    auto outra = segundaEstacao();
    config->Grava_Valor_Referencia(QStringLiteral("chkEstoque"), QStringLiteral("SIM"));
    Query q(outra->mainDb);
    q.setSql(QStringLiteral("SELECT COUNT(*) FROM CONFIG_GERAL WHERE CAMPO_REF = 'CHKESTOQUE'"));
    q.Open();
    EXPECT_EQ(q.Fields(0).AsInteger(), 0); // not before the commit
    ASSERT_TRUE(aplicativo->dtmCommit());
    q.Open();
    EXPECT_EQ(q.Fields(0).AsInteger(), 1);
}

TEST_F(ModulesTest, EditingARowLockedByAnotherWorkstationFailsAtOnce)
{
    Query ins(aplicativo->mainDb);
    ins.setSql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, NOM_MER) VALUES (1, 'A')"));
    ins.ExecSQL();
    ASSERT_TRUE(aplicativo->dtmCommit());
    auto outra = segundaEstacao();
    vk::test::DadosDoTeste dados{aplicativo.get(), outra.get()};
    outra->UPDATEFILE(QStringLiteral("MERCADORIAS"), QStringLiteral("NOM_MER = 'B'"), QStringLiteral("COD_RED = 01"));
    try {
        aplicativo->UPDATEFILE(QStringLiteral("MERCADORIAS"), QStringLiteral("NOM_MER = 'C'"), QStringLiteral("COD_RED = 01"));
        FAIL() << "no lock conflict";
    } catch (const vk::db::DbError& e) {
        EXPECT_TRUE(e.isLockConflict()) << e.message().toStdString();
    }
}

} // namespace
