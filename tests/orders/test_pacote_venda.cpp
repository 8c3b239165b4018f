// The package record: an order is stored with its kind, print flag, items and payment rows in
// one operation (nothing of it when the commit fails); a comanda batch grows only the package
// it was added to, numbered after its highest item; the counter's pre-sale keeps its columns.
#include <tests/support/BusinessFixture.h>
#include <tests/support/FalhaCommit.h>

#include <base/frmfuncvkq.h>
#include <core/rules/PacoteVenda.h>
#include <data/Operacao.h>
#include <pos/sale/GravacoesFrente.h>

namespace {

using namespace vk::literals;
using vk::Decimal;

// Builds items and headers in memory, stores them through the vk::pacote functions and reads the
// rows back as text joined by bars. item() and pedido() leave some fields at their defaults on
// purpose of the checks: the kind and print flag of a plain header come out as those of an order.
// Most tests write inside an Operacao and read after its commit, so what they compare is what was
// stored.
class PacoteVenda : public vk::test::BusinessFixture {
protected:
    vk::pacote::Item item(int produto, Decimal qtd, Decimal uni, const QString& serial = {}, bool f6 = false)
    {
        vk::pacote::Item i;
        i.produto = produto;
        i.apelido = QStringLiteral("AÇÚCAR 1KG");
        i.quantidade = qtd;
        i.unitario = uni;
        // Rounded to two places here, as the store functions are given the subtotal ready: 2 x 10
        // = 20.00.
        i.subtotal = ArredondaCasas(2, qtd * uni);
        i.complemento = vk::pacote::complementoItem(serial, f6);
        i.aliquota = QStringLiteral("01");
        i.tabela = 1;
        return i;
    }
    vk::pacote::Cabecalho pedido(int numero)
    {
        vk::pacote::Cabecalho c;
        c.numero = numero;
        c.data = QDate(2026, 12, 15);
        c.cliente = 0;
        c.vendedor = 3;
        // Matches the two valid items of the first test, 10.50 + 20.00; a test with other items
        // has to mind this total.
        c.produtos = c.subtotal = c.pago = 30.50_dec;
        c.nome = QStringLiteral("José D'Ávila");
        c.cpf = QStringLiteral("123.456.789-09");
        c.operador = QStringLiteral("ANA PAULA");
        return c;
    }
};

TEST_F(PacoteVenda, AnOrderIsStoredWithItsKindFlagItemsAndPaymentRows)
{
    Operacao op(contexto());
    const int n = vk::pacote::novoNumero(op.aplicativo());
    auto c = pedido(n);
    // Two of the four items must be dropped: product 12 has quantity 0 and the last has product
    // code 0. The 60-character serial is longer than the complement can hold.
    QList<vk::pacote::Item> itens{item(10, 1_dec, 10.50_dec, QString(60, QLatin1Char('S')), true), item(11, 2_dec, 10_dec),
                                  item(12, 0_dec, 5_dec), item(0, 1_dec, 5_dec)};
    itens[0].numero = 1;
    itens[1].numero = 2;
    // The returned total is 10.50 + 20.00 = 30.50, without the 5.00 of the item that has no
    // product. The payment of form 4 is zero and must leave no row.
    const Decimal total = vk::pacote::gravaPacote(op.aplicativo(), c, itens, {{1, 10.50_dec, QStringLiteral("N")}, {3, 20_dec, QStringLiteral("S")}, {4, 0_dec, QStringLiteral("N")}},
                                                  QLatin1String(vk::pacote::kModeloPedido));
    ASSERT_TRUE(op.commit());
    EXPECT_EQ(total, 30.50_dec);
    // The accented letters of the name are stored as plain capitals, so "José" becomes "JosE",
    // while the apostrophe stays.
    EXPECT_EQ(linhas(QStringLiteral("SELECT COALESCE(TIP_VEN, ''), CONDICIONAL, FORMA_PAG, COD_OPERACAO, FLAG_PCTE, NOM_CLI, TRANSP, VLR_PRO, NRO_CX "
                                    "FROM PACOTEVENDA")),
              QStringList{QStringLiteral("|F|Pacote|1|Pn$|JosE D'Avila|0|30.5|0")});
    // The F6 mark sits at positions 49 and 50, after the serial cut from 60 to 48 characters. Item
    // 2 has no serial, so its complement is empty and not padded.
    const QStringList it = linhas(QStringLiteral("SELECT NRO_ITEM, COD_MER, APE_MER, SUB_TOT, CHAR_LENGTH(COPLEMENTO), SUBSTRING(COPLEMENTO FROM 49 FOR 2) "
                                                 "FROM ITENSPACOTE ORDER BY NRO_ITEM"));
    EXPECT_EQ(it, (QStringList{QStringLiteral("1|10|ACUCAR 1KG|10.5|50|F6"), QStringLiteral("2|11|ACUCAR 1KG|20|0|")}));
    EXPECT_EQ(linhas(QStringLiteral("SELECT FOR_COD, VLR_PAGO, FOR_PARCELADA, MODELO_DOC FROM FORMAPAGAMENTO_PDV ORDER BY FOR_COD")),
              (QStringList{QStringLiteral("1|10.5|N|pacote"), QStringLiteral("3|20|S|pacote")}));
}

TEST_F(PacoteVenda, TheComplementKeepsFortyEightCharactersThenTheF6Mark)
{
    // An empty text stays empty even when F6 is asked for, so the mark never stands alone.
    EXPECT_EQ(vk::pacote::complementoItem(QString(), true), QString());
    EXPECT_EQ(vk::pacote::complementoItem(QStringLiteral("SN1"), false), QStringLiteral("SN1").leftJustified(48));
    // 60 characters are cut to 48 and the two of the mark make 50; textoComplemento gives back the
    // 48 without it.
    const QString longo = vk::pacote::complementoItem(QString(60, QLatin1Char('x')), true);
    EXPECT_EQ(longo.size(), 50);
    EXPECT_TRUE(vk::pacote::complementoF6(longo));
    EXPECT_EQ(vk::pacote::textoComplemento(longo), QString(48, QLatin1Char('x')));
    EXPECT_EQ(vk::pacote::flagPacote(false, true, false), QStringLiteral("COn"));
    EXPECT_EQ(vk::pacote::flagPacote(true, false, true), QStringLiteral("Pn$"));
}

TEST_F(PacoteVenda, AFailedCommitKeepsNothingOfThePackage)
{
    vk::test::preparaFalhaCommit(*aplicativo);
    vk::test::recusaCommits(*aplicativo);
    {
        // The block ends the operation while commits are still refused, before the tables are
        // counted.
        Operacao op(contexto());
        vk::pacote::gravaPacote(op.aplicativo(), pedido(5), {item(10, 1_dec, 2_dec)}, {{1, 2_dec}}, QStringLiteral("pacote"));
        EXPECT_FALSE(op.commit());
    }
    vk::test::aceitaCommits(*aplicativo);
    for (const char* t : {"PACOTEVENDA", "ITENSPACOTE", "FORMAPAGAMENTO_PDV"})
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t))).toInt(), 0) << t;
}

TEST_F(PacoteVenda, AComandaBatchGrowsOnlyItsPackageNumberedAfterItsHighestItem)
{
    // Two packages share comanda 44, and the lower number must be the one found. Their items are 1
    // and 5, so numbering by count would give 3 where the highest item gives 6.
    for (int n : {20, 21}) {
        sql(QStringLiteral("INSERT INTO PACOTEVENDA (NRO_PACOTE, NRO_CX, NRO_COMANDA, SUB_TOT, VLR_PRO, VLR_PAG, VLR_FRETE) VALUES (:n, 0, 44, 10, 10, 10, 5)"),
            {{"n", n}});
        for (int i : {1, 5})
            sql(QStringLiteral("INSERT INTO ITENSPACOTE (NRO_PACOTE, NRO_CX, NRO_ITEM, COD_MER, SUB_TOT) VALUES (:n, 0, :i, 1, 5)"), {{"n", n}, {"i", i}});
        sql(QStringLiteral("INSERT INTO FORMAPAGAMENTO_PDV (NRO_DOC, NRO_SER, MODELO_DOC, FOR_COD, VLR_PAGO) VALUES (:n, 0, 'pacote', 3, 10)"), {{"n", n}});
    }
    ASSERT_TRUE(aplicativo->dtmCommit());
    Operacao op(contexto());
    EXPECT_EQ(vk::pacote::pacoteDaComanda(op.aplicativo(), 44), 20);
    // The batch adds 2.50 + 3.00 = 5.50. Item 8 has quantity 0, so it is skipped and uses up no
    // number: products 7 and 9 become items 6 and 7.
    const Decimal t = vk::pacote::acrescentaItens(op.aplicativo(), 20, 0, 3, QDate(2026, 12, 15),
                                                  {item(7, 1_dec, 2.50_dec), item(8, 0_dec, 1_dec), item(9, 3_dec, 1_dec)});
    ASSERT_TRUE(op.commit());
    EXPECT_EQ(t, 5.50_dec);
    // Package 20 goes from 10 to 15.5 in its three totals and its freight drops from 5 to 0;
    // package 21 must stay as inserted.
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_PACOTE, SUB_TOT, VLR_PRO, VLR_PAG, VLR_FRETE FROM PACOTEVENDA ORDER BY 1")),
              (QStringList{QStringLiteral("20|15.5|15.5|15.5|0"), QStringLiteral("21|10|10|10|5")}));
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_ITEM, COD_MER FROM ITENSPACOTE WHERE NRO_PACOTE = 20 ORDER BY 1")),
              (QStringList{QStringLiteral("1|1"), QStringLiteral("5|1"), QStringLiteral("6|7"), QStringLiteral("7|9")}));
    // The old payment of 10 in form 3 gives way to one row in form 1 for the whole new total of
    // 15.5.
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_DOC, FOR_COD, VLR_PAGO, FOR_PARCELADA FROM FORMAPAGAMENTO_PDV ORDER BY 1")),
              (QStringList{QStringLiteral("20|1|15.5|N"), QStringLiteral("21|3|10|")}));
}

TEST_F(PacoteVenda, TheCountersPreSaleKeepsItsColumns)
{
    vk::frente::PacoteGravar p;
    p.pacote = 7;
    p.data = QDate(2026, 12, 14);
    p.empresa = 1;
    p.cliente = 5;
    p.vendedor = 3;
    p.total = 31.50_dec;
    p.nome = QStringLiteral("JOSE");
    p.fone = QStringLiteral("5133334444");
    p.operador = QStringLiteral("ANA");
    p.tabela = 2;
    // Goes straight to the fixture's database, without an Operacao or gravaPacote.
    vk::frente::GravaCabecalhoPacote(aplicativo->mainDb, p);
    // Unlike an order from gravaPacote, the print flag stays empty. The paid value is 0 although
    // the total is 31.5, and the phone is kept in TRANSP.
    EXPECT_EQ(linhas(QStringLiteral("SELECT TIP_VEN, FLAG_PCTE, OBS1, FORMA_PAG, CONDICIONAL, COD_OPERACAO, VLR_PRO, SUB_TOT, VLR_ACR, VLR_DES, VLR_PAG, "
                                    "VLR_TRO, NRO_COMANDA, TRANSP, NRO_TAB, COD_EMP FROM PACOTEVENDA")),
              QStringList{QStringLiteral("|||Pacote|F|1|31.5|31.5|0|0|0|0|0|5133334444|2|1")});
}

} // namespace
