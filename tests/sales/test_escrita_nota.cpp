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

// Fixture for the writer's tests: it adds one ready-made item row whose free text, empty text and
// null tell a cleaned write from an exact one.
class EscritaNota : public vk::test::NotaFixture {
protected:
    // The two modes are compared on identical input, so the mode is fixed when the row is built
    // and the values stay the same. LINHA_LIVRE1 carries a comma, an apostrophe and double quotes
    // for the cleaning to change, GRADE an empty text and LINHA_LIVRE2 a null. A caller wanting a
    // bad or extra column adds it to the returned row with com().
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

// The header is given without a mode and is expected cleaned; the two items differ in mode and
// NRO_VEN alone, so one ordered SELECT shows them side by side.
TEST_F(EscritaNota, TypedValuesAreCleanedAndExactOnesBoundAsGiven)
{
    Operacao op(contexto());
    escreveCabecalho(op, {{QStringLiteral("NRO_VEN"), QStringLiteral("1")}, {QStringLiteral("VLR_TOTAL"), QStringLiteral("12,50")},
                          {QStringLiteral("NOM_TRA"), QString()}});
    escreveItem(op, item(Valores::Digitados, 1));
    escreveItem(op, item(Valores::Exatos, 2));
    ASSERT_TRUE(op.commit());
    // The typed "12,50" is stored as 12.50 and the null NOM_TRA stays null. SERIE_NFE was not
    // given at all, so the 0 read back is the column's own default.
    EXPECT_EQ(linhas(QStringLiteral("SELECT CAST(VLR_TOTAL AS VARCHAR(20)), COALESCE(NOM_TRA, '(null)'), SERIE_NFE FROM NOTA_FISCAL")),
              QStringList{QStringLiteral("12.50|(null)|0")});
    // COALESCE prints a null as "(null)", which keeps it apart from an empty text. Item 1, typed,
    // has its comma turned into a full stop and each quote mark into a space, giving "A. B C  D ",
    // and its empty GRADE left out, hence null. Item 2, exact, keeps the text and the empty GRADE
    // as given. ATO_COOP is in neither row and reads F in both.
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_VEN, LINHA_LIVRE1, COALESCE(GRADE, '(null)'), COALESCE(LINHA_LIVRE2, '(null)'), ATO_COOP "
                                    "FROM ITENS_NOTA ORDER BY NRO_VEN")),
              (QStringList{QStringLiteral("1|A. B C  D |(null)|(null)|F"), QStringLiteral("2|A, B'C \"D\"||(null)|F")}));
}

TEST_F(EscritaNota, AValueItsColumnCannotTakeIsRefusedNamingTheFieldAndNothingIsKept)
{
    // Both modes must refuse: binding a value as given does not excuse it from fitting its column.
    // NRO_VEN 1 is used in both rounds, which works because the first round leaves no row behind.
    for (Valores v : {Valores::Digitados, Valores::Exatos}) {
        SCOPED_TRACE(int(v));
        // No commit follows in this loop. The header below is accepted, and it is the end of the
        // operation's scope that must take it back, as the two counts of 0 after the loop confirm.
        Operacao op(contexto());
        escreveCabecalho(op, LinhaNota({{QStringLiteral("NRO_VEN"), QStringLiteral("1")}}, v));
        LinhaNota ruim = item(v, 1);
        // TIPO_NOTA gets two letters here; the rows read back in the reversal tests hold one, E or
        // S.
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
    // Undoing settles the operation while the object still lives. The item after it must throw
    // instead of landing outside any transaction, and the header written before it must be gone
    // too.
    op.desfaz();
    EXPECT_THROW(escreveItem(op, item(Valores::Digitados, 1)), vk::db::DbError);
    EXPECT_EQ(conta(QStringLiteral("NOTA_FISCAL")), 0);
    EXPECT_EQ(conta(QStringLiteral("ITENS_NOTA")), 0);
}

// Checks the reader that takes an invoice's products together against Calcular_valor_da_comissao,
// which answers for one product. The rates are set so that every step of the choice is used:
// salesperson with product, then product, then salesperson, a rate of 0 passing on to the next.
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
    // The rates run over seven values from 0 to 3.90: product 100 gets 2 x 0.65 = 1.30 and product
    // 105 gets 0, so products falling through to the salesperson's rate are spread over the
    // separate reads.
    for (int c = 100; c < 160; ++c) // more products than one read takes
        sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, COMISSAO) VALUES (%1, 'P', %2)").arg(c).arg(c % 7 * 0.65));
    ASSERT_TRUE(aplicativo->dtmCommit());
    // Amounts worked out by hand, so that the two calculations cannot agree on a shared mistake.
    // Product 10 takes 5% of 200 = 10, not its own 3%. Product 20 has rate 0 and takes the
    // salesperson's 2%: 123.45 gives 2.469, rounded to 2.47. Product 40 takes 2.35% of 33.33 =
    // 0.783, rounded to 0.78.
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
    // The list is awkward on purpose: a code 0, a product with no row (50), one known from a
    // salesperson's rate alone (99), no order, and 10 given twice.
    QList<int> produtos{0, 10, 30, 20, 99, 50, 40, 10};
    for (int c = 100; c < 160; ++c) produtos << c;
    // Salespersons 2 and 9 get no rates in this test, so they compare the two calculations where
    // the product's rate or nothing applies.
    for (int vendedor : {1, 2, 9}) {
        SCOPED_TRACE(vendedor);
        vk::precos::ComissoesItens juntas(*funcoes, vendedor, produtos);
        if (vendedor == 1)
            for (const Caso& k : casos)
                EXPECT_EQ(juntas.valor(k.produto, k.valor), vk::Decimal::parse(QString::fromLatin1(k.comissao))) << k.produto;
        // 17.77 brings the rounding into the comparison: at 5% it gives 0.8885, which has to be
        // cut to cents the same way on both sides.
        for (int p : produtos)
            for (const vk::Decimal& v : {vk::Decimal(100), vk::Decimal::parse(QStringLiteral("17.77"))})
                EXPECT_EQ(juntas.valor(p, v), funcoes->Calcular_valor_da_comissao(vendedor, p, v)) << p;
        EXPECT_EQ(juntas.valor(77, vk::Decimal(100)), funcoes->Calcular_valor_da_comissao(vendedor, 77, vk::Decimal(100))); // not given: read alone
    }
}

} // namespace

// What the authority would refuse never reaches the databases, whichever path hands the whole
// invoice to the writer: a complementary invoice or a return without its referenced document,
// an item CFOP of another destination than the nature's, an operation abroad with a customer in
// Brazil. Each is refused naming the field, with nothing written; the same invoice with what it
// lacked is written, its references with it.
TEST_F(EscritaNota, WhatTheAuthorityWouldRefuseIsRefusedNamingTheFieldAndNothingIsWritten)
{
    // Two customers that differ in what the rule on operations abroad looks at: 8 is in a
    // Brazilian state, 9 has state EX and another country.
    rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, UF, COD_PAIS, NOME_PAIS) VALUES (8, 'LOJA GAUCHA', 'A', 'RS', 1058, 'BRASIL')"));
    rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, UF, COD_PAIS, NOME_PAIS) VALUES (9, 'TIENDA MONTEVIDEO', 'A', 'EX', 8451, "
                       "'URUGUAI')"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    const QString chave = QStringLiteral("43240312345678000195550010000010011123456780");
    // One invoice to try. cfop goes to the header and cfopItem to its single item, so the two can
    // disagree; diz is a piece of the refusal's message and is not read when the invoice is
    // written.
    struct Caso {
        const char* nome;
        const char *finalidade, *cfop, *cfopItem;
        int cliente;
        bool referencia;
        const char* campo; // nullptr: written
        const char* diz;
    };
    // The first four are refused and the last four are their accepted counterparts with one thing
    // changed: the reference added, customer 9 instead of 8 for CFOP 7.101, or the item's CFOP
    // equal to the header's. A rule that refused too much would fail in the second half.
    const Caso casos[] = {
        {"a return without its document", "4", "5.202", "5.202", 8, false, "FINALIDADE_NFE", "finalidade 4 - Devolução precisa do documento"},
        {"a complement without its document", "2", "5.102", "5.102", 8, false, "FINALIDADE_NFE", "finalidade 2 - Complementar precisa do documento"},
        {"an export to a customer in Rio Grande do Sul", "1", "7.101", "7.101", 8, false, "COD_CLI", "Operação com o exterior (CFOP 7.101)"},
        {"an item leaving the country on a sale inside the state", "1", "5.102", "7.101", 8, false, "CFOP_ITEM", "CFOP do item 1"},
        {"a return with its document", "4", "5.202", "5.202", 8, true, nullptr, ""},
        {"a complement with its document", "2", "5.102", "5.102", 8, true, nullptr, ""},
        {"an export to a customer abroad", "1", "7.101", "7.101", 9, false, nullptr, ""},
        {"a normal sale", "1", "5.102", "5.102", 8, false, nullptr, ""},
    };
    int nroVen = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ++nroVen;
        NotaInteira n;
        // The purpose is given as finalidade_NFE while the refusal is expected to name
        // FINALIDADE_NFE, so the writer has to match column names without regard to case.
        n.cabecalho = LinhaNota{{QStringLiteral("NRO_VEN"), QString::number(nroVen)}, {QStringLiteral("INTEGRADOR"), QStringLiteral("1")},
                                {QStringLiteral("COD_CLI"), QString::number(c.cliente)}, {QStringLiteral("CFOP_NAT"), QLatin1String(c.cfop)},
                                {QStringLiteral("finalidade_NFE"), QLatin1String(c.finalidade)}};
        LinhaNota i = item(Valores::Exatos, nroVen);
        i.com(QStringLiteral("CFOP_ITEM"), QLatin1String(c.cfopItem));
        n.itens << i;
        if (c.referencia)
            n.referencias << LinhaNota{{QStringLiteral("NRO_VEN"), QString::number(nroVen)}, {QStringLiteral("INTEGRADOR"), QStringLiteral("1")},
                                       {QStringLiteral("TIPO_NREF"), QStringLiteral("REFNFE")}, {QStringLiteral("CHAVE_NREF"), chave}};
        Operacao op(contexto());
        try {
            escreveNota(op, *funcoes, n);
            ASSERT_TRUE(op.commit());
            EXPECT_EQ(c.campo, nullptr) << "written";
        } catch (const vk::db::ValueRefused& e) {
            // A refusal of an invoice that should be written ends the test here with its message,
            // before campo is used as text.
            ASSERT_NE(c.campo, nullptr) << e.message().toStdString();
            EXPECT_EQ(e.field(), QLatin1String(c.campo));
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.diz))) << e.message().toStdString();
        }
        const QString desta = QStringLiteral("NRO_VEN = %1").arg(nroVen);
        const int esperado = c.campo ? 0 : 1;
        EXPECT_EQ(conta(QStringLiteral("NOTA_FISCAL"), desta), esperado);
        EXPECT_EQ(conta(QStringLiteral("ITENS_NOTA"), desta), esperado);
        // A reference row is expected just when one was given and the invoice was written: 1 for
        // the return with its document, 0 for the normal sale and for the refused cases.
        EXPECT_EQ(conta(QStringLiteral("NOTAFISCAL_REF"), desta + QStringLiteral(" AND CHAVE_NREF = '%1'").arg(chave)), c.referencia && !c.campo ? 1 : 0);
    }
}
