// "Verifica abertura de arquivos SPED" of the maintenance menu: the staging tables open under an
// id of their own and close again; a missing one sends the user to the fiscal settings.
#include <tests/support/BusinessFixture.h>

#include <shell/AcaoSped.h>
#include <shell/MenuPrincipal.h>
#include <tests/support/ScriptedDialogs.h>
#include <taxfiles/sped/rules/dtmSped.h>

#include <platform/db/Query.h>

using namespace vk::test;

namespace {

class MenuSped : public BusinessFixture {
protected:
    void SetUp() override
    {
        BusinessFixture::SetUp();
        registraSped();
        sped = std::make_unique<TdtmSped>(*nfe);
    }
    void TearDown() override
    {
        sped.reset();
        encerraSped();
        BusinessFixture::TearDown();
    }
    void executa()
    {
        const ItemMenu* item = itemMenu(QStringLiteral("VerificaAberturadeArquivos1"));
        ASSERT_NE(item, nullptr);
        const AcaoMenu* acao = acaoMenu(item->nome);
        ASSERT_NE(acao, nullptr);
        (*acao)();
    }
    int registrosAbertos()
    {
        vk::db::MemTable& reg = gerencia->tblControlFile;
        int n = 0;
        if (!reg.Active()) return 0;
        for (reg.First(); !reg.Eof(); reg.Next())
            if (reg.FieldByName(QStringLiteral("form")).AsString() == QLatin1String("dtmSpedOpen")) ++n;
        return n;
    }
    std::unique_ptr<TdtmSped> sped;
};

TEST_F(MenuSped, TheCheckOpensAndClosesEveryStagingTable)
{
    QStringList lidas;
    vk::db::setReadHook([&lidas](const QString&, const QString& sql, const QVariantMap&, int) { lidas << sql.toUpper(); });
    executa();
    vk::db::setReadHook(nullptr);
    for (const char* t : {"EFDPC491495", "EFDPC170", "EFDP0200", "EFDPCC190", "EFDPC_F120"})
        EXPECT_EQ(lidas.filter(QLatin1String(t)).size(), 1) << t << ": " << lidas.join(QStringLiteral("; ")).toStdString();
    for (vk::db::Table* t : {&sped->tbl_491_495, &sped->tbl_170, &sped->tbl_0200, &sped->tbl_c190, &sped->tblF120})
        EXPECT_FALSE(t->Active());
    EXPECT_EQ(registrosAbertos(), 0);
}

TEST_F(MenuSped, AMissingStagingTableIsToldAndTheOthersAreClosedAgain)
{
    nfe->dtmConectBanco(true);
    (void)nfe->ibtNFE.commit();
    nfe->dtbNFE.executeImmediate(QStringLiteral("DROP TABLE EFDPC_F120"));
    dialogs.expect(QStringLiteral("Acesse a configuração da NFE para criar os arquivos do EFD.")).accept();
    executa();
    EXPECT_FALSE(sped->tbl_170.Active());
    EXPECT_EQ(registrosAbertos(), 0);
}

TEST_F(MenuSped, TheGenerationItemOpensItsWindow)
{
    const ItemMenu* item = itemMenu(QStringLiteral("GeraodoArquivoDigital1"));
    ASSERT_NE(item, nullptr);
    const AcaoMenu* acao = acaoMenu(item->nome);
    ASSERT_NE(acao, nullptr);
    vk::test::ScriptedDialogs d;
    d.expect(QStringLiteral("Gerador de arquivo EFD PIS / COFINS")).click(QStringLiteral("Voltar"));
    (*acao)();
}

} // namespace
