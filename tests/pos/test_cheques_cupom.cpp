// The cheques of a counter sale: which rows count, the sum, and the rows the document's
// cheques leave in the receivables database (the cheque and its mirror title).
#include "FrenteFixture.h"

#include <pos/counter/ChequesDocumento.h>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '{' << l.join(QStringLiteral(", ")).toStdString() << '}'; }

using namespace vk::test;
using vk::literals::operator""_dec;
using vk::frente::ChequeDigitado;

namespace {

ChequeDigitado cheque(int banco, int agencia, int numero, const char* conta, vk::Decimal valor)
{
    ChequeDigitado c;
    c.banco = banco;
    c.agencia = agencia;
    c.cheque = numero;
    c.conta = QLatin1String(conta);
    c.valor = valor;
    c.vencimento = QDate(2027, 1, 15);
    c.emitente = QStringLiteral("JOSE DA SILVA");
    return c;
}

TEST(ChequesDoDocumento, OnlyCompleteRowsAreSummedAndEachIncompleteOneSaysWhatItLacks)
{
    const QList<ChequeDigitado> lista{
        cheque(1, 1234, 10, "04455", 60.00_dec),
        cheque(1, 0, 11, "04455", 30.00_dec),    // branch 0
        cheque(1, 1234, 12, "0", 25.00_dec),     // no account digits
        cheque(0, 1234, 13, "04455", 0.00_dec),  // no bank, no value
        cheque(341, 77, 14, "0123-4", 0.05_dec),
    };
    EXPECT_EQ(vk::frente::somaCheques(lista), 60.05_dec);
    EXPECT_TRUE(lista[0].completo());
    EXPECT_EQ(lista[1].faltando(), QStringList{QStringLiteral("agência")});
    EXPECT_EQ(lista[2].faltando(), QStringList{QStringLiteral("conta")});
    EXPECT_EQ(lista[3].faltando(), (QStringList{QStringLiteral("banco"), QStringLiteral("valor")}));
    EXPECT_EQ(vk::frente::numeroConta(QStringLiteral("0123-4")), 1234);
}

class ChequesGravados : public FrenteFixture {};

TEST_F(ChequesGravados, CompleteRowsBecomeChequesOfTheCouponWithTheirMirrorTitles)
{
    const QList<ChequeDigitado> lista{
        cheque(1, 1234, 10, "04455", 60.00_dec),
        cheque(1, 0, 11, "04455", 30.00_dec),
        cheque(237, 99, 12, "0778", 40.50_dec),
    };
    receber->dtmConectBanco(true);
    vk::frente::gravaChequesDoDocumento(*receber, lista, 123, QStringLiteral("CF"), 50, 1, QStringLiteral("JOSE DA SILVA"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    EXPECT_EQ(linhasEm(*receber, QStringLiteral("SELECT COD_CLI, COD_VEN, COD_BAN, NRO_AGE, NRO_CHQ, NRO_CTA, VLR_CHQ, TIPO_OPE, NRO_OPE, "
                                                 "OBSERV1, NOM_CHQ, DATA_VEN FROM CHEQUES ORDER BY NRO_CHQ")).join(QLatin1Char('\n')).toStdString(),
              (QStringList{
                  QStringLiteral("50|1|1|1234|10|04455|60|CF|123|Lancamento de cheque da CF: 123|JOSE DA SILVA|15/01/2027"),
                  QStringLiteral("50|1|237|99|12|0778|40.5|CF|123|Lancamento de cheque da CF: 123|JOSE DA SILVA|15/01/2027"),
              }).join(QLatin1Char('\n')).toStdString());
    EXPECT_EQ(rec(QStringLiteral("SELECT COUNT(*) FROM CONTASARECEBER WHERE TIPO_OP = 'CHEQUE' AND COD_CLI = 50")).toInt(), 2);
}

} // namespace
