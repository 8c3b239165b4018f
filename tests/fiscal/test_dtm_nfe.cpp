// The fiscal-document data module on real embedded databases: its select slots, its inserts
// against the emitter's twins, UPDATEFILE_Matriz with empty values, the tax regime by CNPJ and
// the emitter's database connection.
#include "ChavesTeste.h"
#include <tests/support/DadosDoTeste.h>

#include "../support/BusinessFixture.h"

#include <platform/db/Query.h>

using namespace vk::test::nfe;

// Shared base of these tests: each one starts with the module's own database connected, writes
// through nfe, and reads the stored rows back with plain SQL.
class ModuloNfe : public vk::test::BusinessFixture {
protected:
    void SetUp() override
    {
        BusinessFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so this check keeps
        // the connection from being tried on a half-built fixture.
        if (!HasFatalFailure()) nfe->dtmConectBanco(true);
    }
    // Gives one string per row with its columns joined by '|', so a code with a null city reads
    // "99010-000|<null>" when the SQL coalesces the null.
    QStringList fiscal(const QString& sql) { return linhasEm(*nfe, sql); }
};

TEST_F(ModuloNfe, SelectSlotsTakeTheirModesExactly)
{
    {
        vk::test::DadosDoTeste dados{nfe.get()};
        nfe->INSERTFILE(QStringLiteral("CEP"), {"CEP_10", "98700-000", "NOM_CID", "IJUI", "UF_CID", "RS"});
    }
    // The condition is SQL text with a named marker; the value travels separately in the map under
    // the marker's name without its colon.
    EXPECT_TRUE(nfe->SelectFile(QStringLiteral("1"), QStringLiteral("CEP"), QStringLiteral("UF_CID = :u"), {{QStringLiteral("u"), QStringLiteral("RS")}}));
    EXPECT_TRUE(nfe->SelectFile(QStringLiteral("3"), QStringLiteral("CEP"), QStringLiteral("1=1")));
    EXPECT_FALSE(nfe->SelectFile(QStringLiteral("4"), QStringLiteral("CEP"), QStringLiteral("1=1"))); // no slot 4 here
    EXPECT_FALSE(nfe->SelectFile(QStringLiteral("MRG"), QStringLiteral("CEP"), QStringLiteral("1=1")));

    // The emitter's slot on a second real database.
    const QString emissor = database(vk::schema::DbKind::Danfe, QStringLiteral("emissor"));
    nfe->setBancoEmissor(emissor);
    ASSERT_TRUE(nfe->dtmConectBancoEmissor(true));
    {
        vk::test::DadosDoTeste dados{nfe.get()};
        nfe->INSERTFILE_emissor(QStringLiteral("CEP"), {"CEP_10", "01000-000", "UF_CID", "SP"});
    }
    // The SP row was put only in the emitter's database, while the module's own CEP holds just RS,
    // so a hit proves that slot E reads the other connection.
    EXPECT_TRUE(nfe->SelectFile(QStringLiteral("E"), QStringLiteral("CEP"), QStringLiteral("UF_CID = 'SP'")));
    // Modes are case-sensitive: "e" is refused even though its condition would match the row.
    EXPECT_FALSE(nfe->SelectFile(QStringLiteral("e"), QStringLiteral("CEP"), QStringLiteral("1=1")));

    // "close" answers false although it does its work, so the return value cannot be used to tell
    // whether the slots were closed.
    EXPECT_FALSE(nfe->SelectFile(QStringLiteral("close"), QString(), QString()));
    EXPECT_FALSE(nfe->qrySelect1.Active());
    EXPECT_FALSE(nfe->qrySelect3.Active());
    EXPECT_TRUE(nfe->qryProcessoEmissor.Active()); // "close" leaves the emitter's slot alone
}

TEST_F(ModuloNfe, InsertLeavesOutEmptyValuesAndTheEmittersTwinWritesThem)
{
    const QString emissor = database(vk::schema::DbKind::Danfe, QStringLiteral("emissor"));
    nfe->setBancoEmissor(emissor);
    ASSERT_TRUE(nfe->dtmConectBancoEmissor(true));
    const QStringList pares = {"CEP_10", "99010-000", "NOM_CID", "", "UF_CID"}; // odd: the last name is ignored
    {
        vk::test::DadosDoTeste dados{nfe.get()};
        nfe->INSERTFILE(QStringLiteral("CEP"), pares);
    }
    {
        vk::test::DadosDoTeste dados{nfe.get()};
        nfe->INSERTFILE_emissor(QStringLiteral("CEP"), pares);
    }
    nfe->INSERTFILE_emissor(QStringLiteral("CEP"), {"", "nada"}); // no named pair: nothing runs
    // The two databases commit separately; committing one does not stand for the other.
    ASSERT_TRUE(nfe->dtmNFECommit());
    ASSERT_TRUE(nfe->dtmNFECommit_emissor());
    // NOM_CID was left out of the statement, so the column is null and COALESCE shows the marker.
    EXPECT_EQ(fiscal(QStringLiteral("SELECT CEP_10, COALESCE(NOM_CID, '<null>') FROM CEP")), QStringList{"99010-000|<null>"});
    vk::db::Query q(nfe->dtbNfeEmissor);
    q.setSql(QStringLiteral("SELECT CEP_10, COALESCE(NOM_CID, '<null>') FROM CEP"));
    q.Open();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.value(1).toString(), QString()); // written as ''
    // Reaching the end after one row also proves that the pair with an empty name added nothing.
    q.Next();
    EXPECT_TRUE(q.Eof());
    q.Close();

    // Values are bound as given: a comma and a quote stay.
    {
        vk::test::DadosDoTeste dados{nfe.get()};
        nfe->INSERTFILE(QStringLiteral("CEP"), {"CEP_10", "1,5", "NOM_CID", "D'AVILA"});
    }
    EXPECT_EQ(fiscal(QStringLiteral("SELECT NOM_CID FROM CEP WHERE CEP_10 = '1,5'")), QStringList{"D'AVILA"});
    EXPECT_TRUE(nfe->dtmConectBancoEmissor(false));
}

TEST_F(ModuloNfe, MatrixUpdateSkipsEmptyValuesAndRunsNothingWhenAllAreEmpty)
{
    {
        vk::test::DadosDoTeste dados{nfe.get()};
        nfe->INSERTFILE(QStringLiteral("CEP"), {"CEP_10", "98700-000", "NOM_CID", "IJUI", "UF_CID", "RS"});
    }
    // With no column left to set, no statement runs and the row stays IJUI and RS.
    nfe->UPDATEFILE_Matriz(QStringLiteral("CEP"), QStringLiteral("CEP_10 = :c"), {"NOM_CID", "", "UF_CID", ""},
                           {{QStringLiteral("c"), QStringLiteral("98700-000")}});
    {
        vk::test::DadosDoTeste dados{nfe.get()};
        nfe->UPDATEFILE_Matriz(QStringLiteral("CEP"), QStringLiteral("CEP_10 = :c"), {"NOM_CID", "IJUI, 'CENTRO'", "UF_CID", ""},
                               {{QStringLiteral("c"), QStringLiteral("98700-000")}});
    }
    // The matrix update rewrites the text, unlike the insert: the comma becomes a full stop and
    // each quote a blank. "IJUI, 'CENTRO'" thus gets two blanks before CENTRO and one after it,
    // and UF_CID keeps RS because its empty value was skipped.
    EXPECT_EQ(fiscal(QStringLiteral("SELECT NOM_CID, UF_CID FROM CEP")), QStringList{"IJUI.  CENTRO |RS"});
}

TEST_F(ModuloNfe, TaxRegimeFindsTheEmitterByItsDigits)
{
    {
        vk::test::DadosDoTeste dados{nfe.get()};
        // One row is stored with punctuation and the other bare, so the lookup has to compare
        // digits on both sides.
        nfe->INSERTFILE(QStringLiteral("CONFIGNFE"), {"NOM_EMI", "LOJA", "CNPJ_EMI", "11.222.333/0001-81", "COD_REG_TRIB", "1"});
    }
    {
        vk::test::DadosDoTeste dados{nfe.get()};
        nfe->INSERTFILE(QStringLiteral("CONFIGNFE"), {"NOM_EMI", "FILIAL", "CNPJ_EMI", "11222333000262", "COD_REG_TRIB", "3"});
    }
    ASSERT_TRUE(nfe->dtmNFECommit());
    EXPECT_EQ(nfe->RegimeTributacao(kCnpj), 1);
    EXPECT_EQ(nfe->RegimeTributacao(QStringLiteral("11.222.333/0001-81")), 1);
    EXPECT_EQ(nfe->RegimeTributacao(QStringLiteral("11.222.333/0002-62")), 3); // stored bare
    // Zero is the answer for a CNPJ that no row holds.
    EXPECT_EQ(nfe->RegimeTributacao(QStringLiteral("99999999000199")), 0);
    // An empty CNPJ is not handled as an unknown one; the test fixes only that the answer differs
    // from 0.
    EXPECT_NE(nfe->RegimeTributacao(QString()), 0);
}

TEST_F(ModuloNfe, TheEmittersConnectionAnswersFalseWhenItCannotConnect)
{
    // The folder does not exist, so the connection attempt fails and must come back as false, not
    // as an exception.
    nfe->setBancoEmissor(folder() + QStringLiteral("/nao_existe/emissor.vkq"));
    EXPECT_FALSE(nfe->dtmConectBancoEmissor(true));
    EXPECT_FALSE(nfe->dtbNfeEmissor.connected());
    const QString emissor = database(vk::schema::DbKind::Danfe, QStringLiteral("emissor"));
    nfe->setBancoEmissor(emissor);
    EXPECT_TRUE(nfe->dtmConectBancoEmissor(true));
    EXPECT_TRUE(nfe->dtmConectBancoEmissor(true)); // already connected
    // Each call consumes a number from the generator in the emitter's database, so two calls in a
    // row differ by exactly one.
    const int antes = nfe->BuscaGerador_Emissor(QStringLiteral("GERA_ID_CTE"));
    EXPECT_EQ(nfe->BuscaGerador_Emissor(QStringLiteral("GERA_ID_CTE")), antes + 1);
}

TEST_F(ModuloNfe, TablesOpenByKeywordAndCloseByTheScreensId)
{
    dtmGerencia->ControlFileActive(QStringLiteral("open"), QString(), QString());
    // The id returned here stands for the screen that uses the tables; keep it, since closing
    // later goes by this id and not by table name.
    const QString id = dtmGerencia->ControlFileActive(QStringLiteral("add_id"), QString(), QString());
    nfe->dtmNFEOpen({QStringLiteral("all")});
    EXPECT_TRUE(nfe->avisosAbertura().isEmpty());
    for (const char* p : {"ConfigNFE", "Carta", "ItensCarta", "NcmImposto", "EventoNFE", "DanfeNFE", "Cep", "DanfeCte"})
        EXPECT_TRUE(nfe->tabela(QLatin1String(p))->Active()) << p;
    nfe->dtmNFEClose_Control(id);
    for (const char* p : {"ConfigNFE", "Cep"}) EXPECT_FALSE(nfe->tabela(QLatin1String(p))->Active()) << p;
}
