// The one writer of an invoice's header and items on real databases: a form's values cleaned
// and an empty one left to the column's default, a copy's values bound as they are (null, empty
// text, comma and quote kept), a value its column cannot take refused naming the field, and an
// operation already decided refusing the write.
#include "NotaFixture.h"

#include <data/Operacao.h>
#include <platform/db/DbError.h>
#include <platform/db/ValueCheck.h>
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

} // namespace
