// The one writer of an invoice's header and items on real databases: a form's values cleaned
// and an empty one left to the column's default, a copy's values bound as they are (null, empty
// text, comma and quote kept), a value its column cannot take refused naming the field, and an
// operation already decided refusing the write.
#include "NotaFixture.h"

#include <data/Operacao.h>
#include <platform/db/DbError.h>
#include <platform/db/ValueCheck.h>
#include <core/negocio/ComissoesItens.h>
#include <sales/invoices/escrita/EscritaNota.h>

namespace {

using namespace vk::notas;

class EscritaNota : public vk::test::NotaFixture {
protected:
    static LinhaNota item(Valores valores, int nroVen)
    {
        LinhaNota l(valores);
        l.com(QStringLiteral("NRO_VEN"), QString::number(nroVen))
            .com(QStringLiteral("INTEGRADOR"), QStringLiteral("1"))
            .com(QStringLiteral("COD_MER"), QStringLiteral("1"))
            .com(QStringLiteral("LINHA_LIVRE1"), QStringLiteral("A, B'C \"D\""))
            .com(QStringLiteral("GRADE"), QString(QLatin1String("")))
            .com(QStringLiteral("LINHA_LIVRE2"), QVariant());
        return l;
    }
};

TEST_F(EscritaNota, TypedValuesAreCleanedAndExactOnesBoundAsGiven)
{
    Operacao op(contexto());
    escreveCabecalho(op, {{QStringLiteral("NRO_VEN"), QStringLiteral("1")}, {QStringLiteral("VLR_TOTAL"), QStringLiteral("12,50")},
                          {QStringLiteral("NOM_TRA"), QString()}});
    escreveItem(op, item(Valores::Digitados, 1));
    escreveItem(op, item(Valores::Exatos, 2));
    ASSERT_TRUE(op.commit());
    EXPECT_EQ(linhas(QStringLiteral("SELECT CAST(VLR_TOTAL AS VARCHAR(20)), COALESCE(NOM_TRA, '(null)'), SERIE_NFE FROM NOTA_FISCAL")),
              QStringList{QStringLiteral("12.50|(null)|0")});
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_VEN, LINHA_LIVRE1, COALESCE(GRADE, '(null)'), COALESCE(LINHA_LIVRE2, '(null)'), ATO_COOP "
                                    "FROM ITENS_NOTA ORDER BY NRO_VEN")),
              (QStringList{QStringLiteral("1|A. B C  D |(null)|(null)|F"), QStringLiteral("2|A, B'C \"D\"||(null)|F")}));
}

TEST_F(EscritaNota, AValueItsColumnCannotTakeIsRefusedNamingTheFieldAndNothingIsKept)
{
    for (Valores v : {Valores::Digitados, Valores::Exatos}) {
        SCOPED_TRACE(int(v));
        Operacao op(contexto());
        escreveCabecalho(op, LinhaNota({{QStringLiteral("NRO_VEN"), QStringLiteral("1")}}, v));
        LinhaNota ruim = item(v, 1);
        ruim.com(QStringLiteral("TIPO_NOTA"), QStringLiteral("SE"));
        try {
            escreveItem(op, ruim);
            ADD_FAILURE() << "accepted";
        } catch (const vk::db::ValueRefused& e) {
            EXPECT_EQ(e.field(), QStringLiteral("TIPO_NOTA"));
        }
    }
    EXPECT_EQ(conta(QStringLiteral("NOTA_FISCAL")), 0);
    EXPECT_EQ(conta(QStringLiteral("ITENS_NOTA")), 0);
}

TEST_F(EscritaNota, AnOperationAlreadyDecidedRefusesTheWrite)
{
    Operacao op(contexto());
    escreveCabecalho(op, {{QStringLiteral("NRO_VEN"), QStringLiteral("1")}});
    op.desfaz();
    EXPECT_THROW(escreveItem(op, item(Valores::Digitados, 1)), vk::db::DbError);
    EXPECT_EQ(conta(QStringLiteral("NOTA_FISCAL")), 0);
    EXPECT_EQ(conta(QStringLiteral("ITENS_NOTA")), 0);
}

TEST_F(EscritaNota, TheInvoicesCommissionsReadTogetherAreThoseOfOneItemAtATime)
{
    sql(QStringLiteral("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN, COM_VEN) VALUES (1, 'Ana', 2)"));
    sql(QStringLiteral("INSERT INTO COMISSAOPRO (COD_VEN, COD_MER, COM_VEN) VALUES (1, 10, 5)"));
    sql(QStringLiteral("INSERT INTO COMISSAOPRO (COD_VEN, COD_MER, COM_VEN) VALUES (1, 30, 0)"));
    sql(QStringLiteral("INSERT INTO COMISSAOPRO (COD_VEN, COD_MER, COM_VEN) VALUES (1, 99, 7)")); // no such product
    sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, COMISSAO) VALUES (10, 'Dez', 3)"));
    sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, COMISSAO) VALUES (20, 'Vinte', 0)"));
    sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, COMISSAO) VALUES (30, 'Trinta', 4)"));
    sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, COMISSAO) VALUES (40, 'Quarenta', 2.35)"));
    for (int c = 100; c < 160; ++c) // more products than one read takes
        sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, COMISSAO) VALUES (%1, 'P', %2)").arg(c).arg(c % 7 * 0.65));
    ASSERT_TRUE(aplicativo->dtmCommit());
    struct Caso {
        int produto;
        vk::Decimal valor;
        const char* comissao; // salesperson 1
    } casos[] = {
        {10, vk::Decimal(200), "10"},   // salesperson and product
        {30, vk::Decimal(200), "8"},    // a rate of 0 for both falls through to the product's
        {20, vk::Decimal::parse(QStringLiteral("123.45")), "2.47"}, // the salesperson's
        {99, vk::Decimal(100), "7"},    // a salesperson's rate for a product no longer there
        {50, vk::Decimal(100), "2"},    // no product: the salesperson's
        {40, vk::Decimal::parse(QStringLiteral("33.33")), "0.78"},
        {10, vk::Decimal(), "0"},
    };
    QList<int> produtos{0, 10, 30, 20, 99, 50, 40, 10};
    for (int c = 100; c < 160; ++c) produtos << c;
    for (int vendedor : {1, 2, 9}) {
        SCOPED_TRACE(vendedor);
        vk::precos::ComissoesItens juntas(*funcoes, vendedor, produtos);
        if (vendedor == 1)
            for (const Caso& k : casos)
                EXPECT_EQ(juntas.valor(k.produto, k.valor), vk::Decimal::parse(QString::fromLatin1(k.comissao))) << k.produto;
        for (int p : produtos)
            for (const vk::Decimal& v : {vk::Decimal(100), vk::Decimal::parse(QStringLiteral("17.77"))})
                EXPECT_EQ(juntas.valor(p, v), funcoes->Calcular_valor_da_comissao(vendedor, p, v)) << p;
        EXPECT_EQ(juntas.valor(77, vk::Decimal(100)), funcoes->Calcular_valor_da_comissao(vendedor, 77, vk::Decimal(100))); // not given: read alone
    }
}

} // namespace
