// The deletion of a service order: stock back only with the marker and a status above 1; the
// reversal of what its billing posted (on credit in full, the received forms sharing the rest
// of the total in the closing's order, card types as the closing posted them, what was already
// received on credit); its titles, received titles and cheques; the refusals before it.
#include "OrdemFixture.h"

#include <data/dtmAplicativo.h>
#include <sales/invoices/rules/RegistroNota.h>
#include <service/rules/ExclusaoOrdem.h>

namespace {

using namespace vk::os;
using vk::Decimal;
using namespace vk::literals;

// Checks what deleting a service order undoes in stock, cash entries, titles and cheques, and what
// is asked or refused beforehand. Some orders are saved through the normal rule, so that stock
// really moves; others are inserted by SQL to set payment lines, total or a missing marker
// exactly. ExcluiOrdem does the work, while perguntasExclusao only returns the verdicts that a
// screen must put to the user. The last test calls the shared calculation directly with plain
// values. In the table tests the cases share one database, so earlier cases affect later counts.
class OrdemExclusao : public vk::test::OrdemFixture {
protected:
    // A billed order as the billing leaves it: status 4, payment lines, total and title.
    void faturada(int n, const QString& memo, const char* total, const QString& titulo = {})
    {
        // No items are inserted, so deleting such an order has no stock to return and the test can
        // look at the money alone. The amounts to reverse come from MEMO_FORMA_PAG, limited by
        // TOT_ORD.
        sql(QStringLiteral("INSERT INTO ORDEM_SERVICO (COD_ORD, COD_CLI, NOM_CLI, DATA_ORD, STATUS_ORD, TOT_ORD, MEMO_FORMA_PAG, NRO_TIT) "
                           "VALUES (:n, 7, 'JOAO DA SILVA', '2026-12-01', 4, :t, :m, :tit)"),
            {{QStringLiteral("n"), n}, {QStringLiteral("t"), QString::fromLatin1(total)}, {QStringLiteral("m"), memo}, {QStringLiteral("tit"), titulo}});
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
};

// Deletes three orders in turn. The expected values are cumulative, because stock and log are not
// reset between cases.
TEST_F(OrdemExclusao, StockBackOnlyWithTheMarkerAboveAQuotation)
{
    // Saving takes 3 of product 1, from 100 to 97, and deletion brings it back to 100.
    Ordem comMarca = novaOrdem(1, EmServico, {{1, "3", "10.00"}});
    ASSERT_TRUE(grava(comMarca));
    // A quotation takes nothing from stock when saved, so returning its 4 units would push the
    // stock to 104.
    Ordem orcamento = novaOrdem(2, Orcamento, {{1, "4", "10.00"}});
    ASSERT_TRUE(grava(orcamento));
    // Inserted directly, so its 5 units never left the stock and no marker was set. The status
    // alone would suggest a return, which would wrongly give 105.
    sql(QStringLiteral("INSERT INTO ORDEM_SERVICO (COD_ORD, COD_CLI, NOM_CLI, STATUS_ORD) VALUES (3, 7, 'JOAO DA SILVA', 2)"));
    sql(QStringLiteral("INSERT INTO ITENS_ORDEM (COD_ORD, COD_MER, QTD_ORD) VALUES (3, 2, 5)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    struct Caso {
        const char* caso;
        int ordem;
        const char* estoque1;
        const char* estoque2;
        // Stays at 2 in all cases: one row when order 1 was saved and one when it was deleted.
        int logs;
    };
    const Caso casos[] = {
        {"status 2 with the marker: back", 1, "100.000", "100.000", 2},
        {"a quotation: nothing", 2, "100.000", "100.000", 2},
        {"status 2 without the marker: nothing", 3, "100.000", "100.000", 2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        ASSERT_TRUE(ExcluiOrdem(contexto(), *funcoes, c.ordem));
        EXPECT_EQ(estoque(1), QLatin1String(c.estoque1));
        EXPECT_EQ(estoque(2), QLatin1String(c.estoque2));
        EXPECT_EQ(conta(QStringLiteral("LOGESTOQUE")), c.logs);
        EXPECT_EQ(conta(QStringLiteral("ORDEM_SERVICO"), QStringLiteral("COD_ORD = %1").arg(c.ordem)), 0);
        EXPECT_EQ(conta(QStringLiteral("ITENS_ORDEM"), QStringLiteral("COD_ORD = %1").arg(c.ordem)), 0);
        // The stored stock must match the figure worked out from the log, so a change to one
        // without the other is caught.
        EXPECT_EQ(estoque(1), estoquePeloLog(1));
        EXPECT_EQ(estoque(2), estoquePeloLog(2));
    }
    EXPECT_EQ(logEstoque(1), (QStringList{"-|3.000|OS.Inclui.Item JOAO DA SILVA", "+|3.000|Excl. OS. JOAO DA SILVA"}));
}

// Each case bills an order by hand, adds its titles and a cheque, deletes it and compares the
// entries posted, including their order.
TEST_F(OrdemExclusao, TheMoneyOfTheBillingTakenBack)
{
    abreCaixa();
    caixaGeral();
    ajuste(QStringLiteral("chkCartaocredito"), QStringLiteral("SIM"));
    // The three cards have type C, type D and no type at all, to cover each way the entry is
    // chosen.
    sql(QStringLiteral("INSERT INTO CARTAO_CREDITO (COD_CAR, NOM_CAR, TIPO_CAR) VALUES (3, 'VISA CREDITO ROTATIVO', 'C')"));
    sql(QStringLiteral("INSERT INTO CARTAO_CREDITO (COD_CAR, NOM_CAR, TIPO_CAR) VALUES (4, 'ELO', 'D')"));
    sql(QStringLiteral("INSERT INTO CARTAO_CREDITO (COD_CAR, NOM_CAR, TIPO_CAR) VALUES (5, 'OUTRO', NULL)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    struct Caso {
        const char* caso;
        const char* memo;
        const char* total;
        const char* recebido; // on credit already received
        // Expected entries in posting order, with %1 standing for the order number, filled in
        // before comparing.
        QStringList entradas;
    };
    // Credit is reversed first and in full, and the other forms share the rest. With 80.00 cash
    // and 50.00 on credit on a total of 100.00, 50.00 remains for cash, so 30.00 of it is not
    // reversed. Card names are cut to 15 characters in the text, which is why the first one ends
    // in "RO".
    const Caso casos[] = {
        {"60.00 cash, 40.00 on credit, 20.00 of it received", "DINHEIRO  = 60.00\r\nVENDA A PRAZO  = 40.00", "100.00", "20.00",
         {"6|40.00|Est.OS.Venda Prazo %1  JOAO DA SILVA", "5|60.00|Est.OS.Vista %1  JOAO DA SILVA", "8|20.00|Est.Rec.OS. %1  JOAO DA SILVA"}},
        {"80.00 cash and 50.00 on credit on 100.00: the change is not reversed", "DINHEIRO  = 80.00\r\nVENDA A PRAZO  = 50.00", "100.00", nullptr,
         {"6|50.00|Est.OS.Venda Prazo %1  JOAO DA SILVA", "5|50.00|Est.OS.Vista %1  JOAO DA SILVA"}},
        {"cheques: a pre-dated one as the closing posted it", "CHEQUE  = 30.00\r\nCHEQUE PRE  = 70.00", "100.00", nullptr,
         {"14|30.00|Est.OS.Venda Cheque %1  JOAO DA SILVA", "15|70.00|Est.OS.Venda Cheque %1  JOAO DA SILVA"}},
        {"card types: credit, debit, and a type of no kind as credit", "3 - VISA CREDITO ROTATIVO  = 30.00\r\n4 - ELO  = 20.00\r\n5 - OUTRO  = 10.00",
         "60.00", nullptr,
         {QString::fromUtf8("19|30.00|Est.Venda Cartão Crédito VISA CREDITO RO %1  JOAO DA SILVA"),
          QString::fromUtf8("26|20.00|Est.Venda Cartão Débito ELO %1  JOAO DA SILVA"),
          QString::fromUtf8("19|10.00|Est.Venda Cartão Crédito OUTRO %1  JOAO DA SILVA")}},
        {"empty payment lines: no entries", "", "100.00", nullptr, {}},
    };
    int n = 100;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        // Raised before use, so the first case is order 101, the number the cash book check after
        // the loop relies on.
        ++n;
        const QString titulo = QStringLiteral("OS.") + QString::number(n);
        faturada(n, QLatin1String(c.memo), c.total, titulo);
        receber->dtmConectBanco(true);
        // An instalment still open, linked to the order by TIPO_OP and NUMERO_OP as well as by its
        // title.
        rec(QStringLiteral("INSERT INTO CONTASARECEBER (COD_CLI, NRO_TIT, NRO_PAR, VLR_PAR, TIPO_OP, NUMERO_OP) VALUES (7, :t, 2, 20, 'OS', :n)"),
            {{QStringLiteral("t"), titulo}, {QStringLiteral("n"), n}});
        if (c.recebido)
            rec(QStringLiteral("INSERT INTO CONTASRECEBIDAS (COD_CLI, NRO_TIT, NRO_PAR, VLR_PAR, VLR_PAG, TIPO_OP, NUMERO_OP) "
                               "VALUES (7, :t, 1, 20, :v, 'OS', :n)"),
                {{QStringLiteral("t"), titulo}, {QStringLiteral("n"), n}, {QStringLiteral("v"), QString::fromLatin1(c.recebido)}});
        rec(QStringLiteral("INSERT INTO CHEQUES (COD_CLI, COD_CHEQUE, TIPO_OPE, NRO_OPE) VALUES (7, :c, 'OS', :n)"),
            {{QStringLiteral("c"), 900 + n}, {QStringLiteral("n"), n}});
        // This title belongs to the cheque, not to the order: it has its own NRO_TIT and points at
        // the cheque's code. Deletion has to reach it through the cheque.
        rec(QStringLiteral("INSERT INTO CONTASARECEBER (COD_CLI, NRO_TIT, NRO_PAR, VLR_PAR, TIPO_OP, NUMERO_OP, NUMERO_CX) VALUES (7, 'CHQ', 1, 5, 'CHEQUE', :c, 0)"),
            {{QStringLiteral("c"), 900 + n}});
        ASSERT_TRUE(receber->dtmReceberCommit());
        // Empties the cash entries so that lancamentos() returns only what this deletion posts.
        sql(QStringLiteral("DELETE FROM HISTORICOCAIXA"));
        ASSERT_TRUE(aplicativo->dtmCommit());

        ASSERT_TRUE(ExcluiOrdem(contexto(), *funcoes, n));
        QStringList esperado;
        for (const QString& e : c.entradas) esperado << e.arg(n);
        EXPECT_EQ(lancamentos(), esperado);
        EXPECT_EQ(contaRec(QStringLiteral("CONTASARECEBER"), QStringLiteral("COD_CLI = 7")), 0);
        EXPECT_EQ(contaRec(QStringLiteral("CONTASRECEBIDAS"), QStringLiteral("COD_CLI = 7")), 0);
        EXPECT_EQ(contaRec(QStringLiteral("CHEQUES"), QStringLiteral("COD_CLI = 7")), 0);
        // Counts the whole table, so it also shows that no order from an earlier case is left.
        EXPECT_EQ(conta(QStringLiteral("ORDEM_SERVICO")), 0);
    }
    // The cash book of the first case: sales account and money account 5, received on 1.1.3 and 6.
    const QStringList livro = caixaGeralMovimentos();
    // The book is not cleared between cases, so the first case's three entries come first and
    // later ones follow.
    ASSERT_GE(livro.size(), 3);
    EXPECT_EQ(livro.mid(0, 3), (QStringList{"11|40.00|5|OS.Venda a prazo 101  JOAO DA SILVA", "11|60.00|5|Est OS.Dinheiro 101  JOAO DA SILVA",
                                            "13|20.00|6|Est.Rec.OS. 101  JOAO DA SILVA"}));
}

// Checks the list of verdicts step by step: questions come in the order they are asked, and a
// refusal stands alone without them.
TEST_F(OrdemExclusao, WhatIsToldAndAskedFirst)
{
    faturada(50, QStringLiteral("DINHEIRO  = 10.00"), "10.00");
    Ordem o = novaOrdem(51, Orcamento, {});
    ASSERT_TRUE(grava(o));
    EXPECT_EQ(perguntasExclusao(contexto(), 51, false), QList<Veredicto>{Veredicto::pergunta(kExcluirOrdem)});
    // A billed order brings one more question, placed before the usual one.
    EXPECT_EQ(perguntasExclusao(contexto(), 50, false), (QList<Veredicto>{Veredicto::pergunta(kJaFaturada), Veredicto::pergunta(kExcluirOrdem)}));
    ajuste(QStringLiteral("chkBloqOSFaturada"), QStringLiteral("SIM"));
    // With the setting on, the same order is no longer asked about but refused outright.
    EXPECT_EQ(perguntasExclusao(contexto(), 50, false), QList<Veredicto>{Veredicto::recusa(kBloqueioFaturada)});
    // Another terminal holds the order: refused; the screen that holds it may.
    auto outra = segundaEstacao();
    ASSERT_TRUE(vk::notas::bloqueiaOrdem(*outra, 51));
    EXPECT_EQ(perguntasExclusao(contexto(), 51, false), QList<Veredicto>{Veredicto::recusa(vk::notas::kOrdemEmUso)});
    // The last argument tells that the calling screen holds the lock itself, so the same lock no
    // longer counts against it.
    EXPECT_EQ(perguntasExclusao(contexto(), 51, true), QList<Veredicto>{Veredicto::pergunta(kExcluirOrdem)});
    ASSERT_TRUE(ExcluiOrdem(contexto(), *funcoes, 51));
    EXPECT_EQ(conta(QStringLiteral("LINK_OPERACAO")), 0); // the lock went with the order
    EXPECT_EQ(mensagemExcluida(51), QString::fromUtf8("Ordem de seriviço nr. 51 eliminada com sucesso."));
}

// Calls the calculation without a context or database, to show that reversing a billing follows
// the same limits as deleting the order, with other texts.
TEST_F(OrdemExclusao, TheBillingReversalSharesTheRule)
{
    // The same payment lines, the reversal's own texts: capped alike.
    const QList<LancamentoEstorno> l = estornosDoFaturamento(QStringLiteral("DINHEIRO  = 80.00\nVENDA A PRAZO  = 50.00\nOUTROS  = 9.00"), 100, 9,
                                                             QStringLiteral("ANA"), TextosEstorno::estornoFaturamento(), false, {});
    // Credit takes its 50 of the 100, cash is cut from 80 to the 50 left, and OUTROS gets no entry
    // because nothing remains. The lines are split by a plain line feed here and by CR LF in the
    // deletion cases; both are read.
    EXPECT_EQ(l, (QList<LancamentoEstorno>{{6, QString(), 0, 50, QStringLiteral("est.Prazo 9  ANA"), QStringLiteral("Est.Venda a prazo 9  ANA")},
                                           {5, QStringLiteral("DINHEIRO"), 0, 50, QStringLiteral("Est.Vista 9  ANA"), QStringLiteral("Est.Dinheiro 9  ANA")}}));
}

} // namespace
