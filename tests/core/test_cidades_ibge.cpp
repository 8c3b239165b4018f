// The IBGE municipality code of a city from the program folder's city list: by name within the
// state, else through the postal-code table's names, and the customer module's hook set to it.
#include "tests/core/FuncoesFixture.h"

#include <core/negocio/TabelasIbge.h>
#include <data/dtmClientes.h>

namespace {

class CidadesIbgeTest : public vk::test::FuncoesFixture {
protected:
    void TearDown() override
    {
        BuscaCidade_IBGE = nullptr;
        FuncoesFixture::TearDown();
    }
};

TEST_F(CidadesIbgeTest, ACityIsFoundByNameWithinItsStateOrByItsPostalCode)
{
    nfe->dtmConectBanco(true);
    TabelasIbge ibge; // the sample list shipped beside the program
    EXPECT_EQ(ibge.BuscaCidade_IBGE(QStringLiteral("Porto Alegre"), QStringLiteral("rs"), QString()), QStringLiteral("4314902"));
    EXPECT_EQ(ibge.BuscaCidade_IBGE(QString::fromUtf8("FLORIANÓPOLIS"), QStringLiteral("SC"), QString()), QStringLiteral("4205407"));
    EXPECT_EQ(ibge.BuscaCidade_IBGE(QStringLiteral("CANOAS"), QStringLiteral("SC"), QString()), QStringLiteral("0"));
    EXPECT_EQ(ibge.BuscaCidade_IBGE(QStringLiteral("CANOAS"), QStringLiteral("XX"), QString()), QStringLiteral("0"));

    // A name the list does not know: the postal-code table's city of that code and state.
    nfe->INSERTFILE(QStringLiteral("CEP"), {QStringLiteral("CEP_10"), QStringLiteral("95.000-000"), QStringLiteral("UF_CID"),
                                            QStringLiteral("RS"), QStringLiteral("NOM_CID"), QStringLiteral("CAXIAS DO SUL")});
    EXPECT_EQ(ibge.BuscaCidade_IBGE(QStringLiteral("CAXIAS"), QStringLiteral("RS"), QStringLiteral("95.000-000")), QStringLiteral("4305108"));
    EXPECT_EQ(ibge.BuscaCidade_IBGE(QStringLiteral("CAXIAS"), QStringLiteral("SC"), QStringLiteral("95.000-000")), QStringLiteral("0"));

    instalaBuscaCidadeIbge(ibge);
    ASSERT_TRUE(BuscaCidade_IBGE);
    EXPECT_EQ(BuscaCidade_IBGE(QStringLiteral("PELOTAS"), QStringLiteral("RS"), QString()), QStringLiteral("4314407"));
}

} // namespace
