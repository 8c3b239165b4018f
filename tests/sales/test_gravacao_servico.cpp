// Storing a service invoice on real databases: the header, observation, items and complement
// rows of an NFS-e (1000.00 at 5 % retained stored as 950.00), the nature of taxation
// remembered, no stock and no link; the receivables of a credit sale (300.00 in 3; 50.00 down on
// 250.00 in 2), the desk kinds and cash-book entries of every payment kind ("Outras operações"
// posting nothing), the cheques, the checks before the store, and a failure at any statement or
// at the commit leaving nothing in any database.
#include "LinhasCompletas.h"
#include "LinhasNotaReferencia.h"
#include "MovimentosReferencia.h"
#include "NotaFixture.h"

#include <platform/db/DbError.h>
#include <platform/db/Query.h>
#include <sales/invoices/GravacaoServico.h>
#include <tests/support/FalhaCommit.h>

namespace {

using namespace vk::servico;
using vk::Decimal;
using vk::notas::FormaPagamento;
using vk::notas::NotaGravada;
using namespace vk::literals;

// Rows compared as one text, so a failure reads.
std::string t(const QStringList& l)
{
    return l.join(QStringLiteral("\n")).toStdString();
}

// Adds to the common fixture two products for the service items, a salesperson, a ready service
// invoice and the check that nothing was stored.
class GravacaoServico : public vk::test::NotaFixture {
protected:
    void SetUp() override
    {
        NotaFixture::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone. Without this line
        // the inserts below would run on databases that were not set up.
        if (HasFatalFailure()) return;
        produto(10, 0, QStringLiteral("T"));
        produto(11, 0, QStringLiteral("T"));
        // Salesperson 3 is the one on the invoice; the name is expected in NOM_VEN of the
        // observation row.
        sql(QStringLiteral("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN) VALUES (3, 'MARIA VENDAS')"));
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    // One service item of 1000.00, ISS 5 % retained, "Outras operações".
    static NotaServico notaServico()
    {
        // The common starting point, changed by the tests as needed. The ISS of 5 % on 1000.00 is
        // 50.00, and because it is retained the customer owes 950.00, the amount most tests
        // expect.
        NotaServico n;
        n.cliente = 7;
        n.vendedor = 3;
        n.natureza = 1;
        n.cfopNat = QStringLiteral("5.933");
        n.emissao = QDate(2026, 12, 1);
        n.nomeCliente = QStringLiteral("JOAO DA SILVA");
        n.vlrPro = 1000_dec;
        n.aliquotas.iss = 5_dec;
        n.aliquotas.pis = 0.65_dec;
        n.aliquotas.cofins = 3_dec;
        n.aliquotas.inss = 11_dec;
        n.aliquotas.ir = 1.5_dec;
        n.aliquotas.csll = 1_dec;
        n.issRetido = true;
        // The position and the text are separate fields: the position is what gets remembered in
        // the settings, while the text below is stored with the invoice.
        n.indiceNatTrib = 2;
        n.natTrib = naturezasTributacao().at(7);
        n.cidadePrestacao = 1;
        n.observacao = QStringLiteral("SERVICO PRESTADO NA SEDE");
        ItemServico i;
        i.produto = 10;
        i.quantidade = 1_dec;
        i.unitario = 1000_dec;
        i.subtotal = 1000_dec;
        i.aliqIss = 5_dec;
        i.linhaLivre1 = QStringLiteral("MANUTENCAO");
        n.itens << i;
        n.forma = FormaPagamento::Outras;
        return n;
    }
    // Declaring grava here hides the fixture's own, which takes a product invoice. The fixed time
    // keeps the stored rows independent of the clock.
    NotaGravada grava(const NotaServico& n) { return gravaNotaServico(contexto(), *funcoes, n, QTime(10, 0)); }
    // Covers the complement and link tables too, and reaches into all three databases.
    void nadaGravado()
    {
        for (const char* t : {"NOTA_FISCAL", "ITENS_NOTA", "OBSCORPONOTA", "INFO_ADC_ITEM", "HISTORICOCAIXA", "LINK_OPERACAO"})
            EXPECT_EQ(conta(QLatin1String(t)), 0) << t;
        EXPECT_EQ(contaRec(QStringLiteral("CONTASARECEBER")), 0);
        EXPECT_EQ(contaRec(QStringLiteral("CONTASRECEBIDAS")), 0);
        EXPECT_TRUE(livroCaixa().isEmpty());
    }
};

TEST_F(GravacaoServico, StoresAnNfseWithItsTaxesObservationAndItemsMovingNoStock)
{
    // Called here as in the tests that do expect desk entries, so the empty desk and cash book
    // further down are due to the payment kind.
    financeiroLigado();
    const NotaGravada g = grava(notaServico());
    ASSERT_TRUE(g) << g.motivo().toStdString();
    EXPECT_EQ(g.integrador, 36000);
    // Several taxes sit in columns named for something else. On 1000.00, the ISS of 50.00 is in
    // VLR_SER, the IR of 15.00 in VLR_II, the INSS of 110.00 in VLR_AFRMM and the CSLL of 10.00 in
    // VLR_CRE_TARVEX. Just the ISS is taken off the total: 1000.00 - 50.00 = 950.00. COD_EXPORT
    // keeps the nature of taxation, cut to 50 characters and with its commas turned into points.
    EXPECT_EQ(t(linhas(QStringLiteral("SELECT NRO_NOTA, E_NFSE, SERIE_NFE, TIPO_IMP_NOTA, TIPO_NOTA, NOTA_IMP, GRAVA_ESTOQUE, NROTITULO, "
                                    "CAST(VLR_PRO AS VARCHAR(20)), CAST(VLR_TOTAL AS VARCHAR(20)), CAST(VLR_SER AS VARCHAR(20)), "
                                    "CAST(ALIQ_ISS AS VARCHAR(20)), CAST(VLR_PIS AS VARCHAR(20)), CAST(VLR_COFINS AS VARCHAR(20)), "
                                    "CAST(VLR_II AS VARCHAR(20)), CAST(VLR_AFRMM AS VARCHAR(20)), CAST(VLR_CRE_TARVEX AS VARCHAR(20)), "
                                    "COD_EXPORT, NRO_PEDIDO, COD_VEN, CFOP_NAT, HORA_SAI, DATA_SAI FROM NOTA_FISCAL"))),
              t(QStringList{QStringLiteral("0|T|99|3|S|F|F|OUTRAS OPERACOES|1000.00|950.00|50.00|5.00|6.50|30.00|15.00|110.00|10.00|") +
                          naturezasTributacao().at(7).left(50).replace(QLatin1Char(','), QLatin1Char('.')) + QStringLiteral("|1|3|5.933|00:00:00|01/12/2026")}));
    // NRO_NOTA equals NRO_VEN in this table, while the header still has 0. ESPECIE tells in words
    // whether the ISS was retained.
    EXPECT_EQ(t(linhas(QStringLiteral("SELECT ESPECIE, OBS_GERAL, NOM_CLI, NOM_VEN, NRO_NOTA, NRO_VEN FROM OBSCORPONOTA"))),
              t(QStringList{QStringLiteral("1 - Iss Retido|SERVICO PRESTADO NA SEDE|JOAO DA SILVA|MARIA VENDAS|%1|%1").arg(g.nroVen)}));
    // P_ICMS holds the ISS rate of a service item, and CST and CFOP stay empty.
    EXPECT_EQ(t(linhas(QStringLiteral("SELECT COD_MER, CONTROL, NRO_ITEM, TIPO_NOTA, CAST(P_ICMS AS VARCHAR(20)), CAST(SUB_TOT AS VARCHAR(20)), "
                                    "LINHA_LIVRE1, TIPO_ITEM, CST_ITEM, CFOP_ITEM FROM ITENS_NOTA"))),
              t(QStringList{QStringLiteral("10|1|1|3|5.00|1000.00|MANUTENCAO|N||")}));
    // The position is kept for the next invoice, not the text.
    EXPECT_EQ(configGeral->Busca_Valor_Referencia(QStringLiteral("nfse_nat_trib")), QStringLiteral("2"));
    // "Outras operações": no receivable, desk or cash-book entry; no stock, no link.
    EXPECT_EQ(contaRec(QStringLiteral("CONTASARECEBER")), 0);
    EXPECT_EQ(contaRec(QStringLiteral("CONTASRECEBIDAS")), 0);
    EXPECT_TRUE(lancamentos().isEmpty());
    EXPECT_TRUE(livroCaixa().isEmpty());
    EXPECT_EQ(conta(QStringLiteral("LOGESTOQUE")), 0);
    EXPECT_EQ(conta(QStringLiteral("LINK_OPERACAO")), 0);
    EXPECT_EQ(conta(QStringLiteral("INFO_ADC_ITEM")), 0);
    // Not retained: the total is the gross value and ESPECIE says so.
    NotaServico semRetencao = notaServico();
    semRetencao.issRetido = false;
    const NotaGravada g2 = grava(semRetencao);
    ASSERT_TRUE(g2) << g2.motivo().toStdString();
    // The second invoice must get a number of its own; the queries below rely on it to tell the
    // two apart.
    EXPECT_NE(g2.nroVen, g.nroVen);
    EXPECT_EQ(valor(QStringLiteral("SELECT CAST(VLR_TOTAL AS VARCHAR(20)) FROM NOTA_FISCAL WHERE NRO_VEN = :n"), {{QStringLiteral("n"), g2.nroVen}}).toString(),
              QStringLiteral("1000.00"));
    EXPECT_EQ(valor(QStringLiteral("SELECT ESPECIE FROM OBSCORPONOTA WHERE NRO_VEN = :n"), {{QStringLiteral("n"), g2.nroVen}}).toString(),
              QStringLiteral("0 - Iss sem Retencao"));
}

// Names into the invoice's columns: a register name of 56 is stored as the 50 the window told; a
// complement over 50 is refused naming the item and the length, nothing kept; one of 50 whole.
TEST_F(GravacaoServico, ALongCustomerNameIsStoredShortenedAndALongComplementIsRefused)
{
    financeiroLigado();
    const QString nome = QStringLiteral("COMERCIO DE MATERIAIS DE CONSTRUCAO E FERRAGENS SAO JOAO"); // 56
    rec(QStringLiteral("UPDATE CLIENTES SET NOME = :n WHERE CODIGO = 7"), {{QStringLiteral("n"), nome}});
    ASSERT_TRUE(receber->dtmReceberCommit());
    NotaServico n = notaServico();
    // The item's name on the invoice is the one quoted in the refusal.
    n.itens[0].nome = QStringLiteral("MANUTENCAO PREVENTIVA");
    struct Caso {
        int tamanho;
        const char* motivo; // empty: stored
    };
    // As with product invoices, the refused lengths come first because nadaGravado needs empty
    // tables, and the length at the limit comes last.
    const Caso casos[] = {
        {300, "O campo \"Complemento\" do item 1 (MANUTENCAO PREVENTIVA) aceita até 50 caracteres: o digitado tem 300."},
        {51, "O campo \"Complemento\" do item 1 (MANUTENCAO PREVENTIVA) aceita até 50 caracteres: o digitado tem 51."},
        {50, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tamanho);
        n.itens[0].linhaLivre1 = QString(c.tamanho, QLatin1Char('X'));
        const NotaGravada g = grava(n);
        if (*c.motivo) {
            EXPECT_FALSE(g);
            EXPECT_EQ(g.motivo(), QString::fromUtf8(c.motivo));
            // Includes the desk and the cash book, so a refusal for length must come before
            // anything is posted.
            nadaGravado();
            continue;
        }
        ASSERT_TRUE(g) << g.motivo().toStdString();
        EXPECT_EQ(linhas(QStringLiteral("SELECT LINHA_LIVRE1 FROM ITENS_NOTA")), QStringList{QString(50, QLatin1Char('X'))});
        // The invoice itself still says JOAO DA SILVA in nomeCliente. The stored name is
        // nevertheless the register's, shortened to 50.
        EXPECT_EQ(linhas(QStringLiteral("SELECT NOM_CLI FROM OBSCORPONOTA")), QStringList{QStringLiteral("COMERCIO DE MATERIAIS DE CONSTRUCAO E FERRAGENS SA")});
    }
}

// An item with only its third line gets its complement row; one with none gets none.
// Every column of the header and the items as the service invoice stores them: two items, one
// with free lines holding a comma and a quote, a discount and a credit sale with a down payment.
TEST_F(GravacaoServico, EveryColumnOfTheHeaderAndItemsAsStored)
{
    NotaServico n = notaServico();
    n.vlrDes = Decimal::fromUnits(5000, 2);
    // 1000.00 of the first item and 200.00 of the second; the discount of 50.00 is given apart in
    // vlrDes.
    n.vlrPro = 1200_dec;
    ItemServico i;
    i.produto = 11;
    i.quantidade = 2_dec;
    i.unitario = 100_dec;
    i.subtotal = 200_dec;
    i.aliqIss = Decimal::fromUnits(-1, 0);
    i.tabela = 2;
    // The free lines hold a comma, an apostrophe and double quotes, the characters that need care
    // when a text becomes a column value.
    i.linhaLivre1 = QStringLiteral("VISITA 1,5 H");
    i.linhaLivre3 = QStringLiteral("D'ALVA \"SEDE\"");
    n.itens << i;
    n.forma = FormaPagamento::APrazo;
    n.entrada = 100_dec;
    n.parcelasDigitadas = 1;
    n.periodo = 30;
    // Number 2, as the down payment of 100.00 takes the first place.
    n.parcelas = {{2, QDate(2027, 1, 1), 1000_dec}};
    const NotaGravada g = grava(n);
    ASSERT_TRUE(g) << g.motivo().toStdString();
    // Compares the stored rows as one text with the service reference, which has to be changed
    // together with any change in the columns.
    EXPECT_EQ(vk::test::linhasDaNota(*aplicativo, g.nroVen).toStdString(), std::string(vk::test::kLinhasServico));
    vk::test::confereMovimentos(QStringLiteral("servico/colunas"), *aplicativo, *receber, nullptr);
}

TEST_F(GravacaoServico, ComplementRowForAnItemWithAnyOfItsFourLines)
{
    NotaServico n = notaServico();
    // Two empty lines before the filled one: the complement row must depend on any line having
    // text, not on the first.
    n.itens[0].adc = {QString(), QString(), QStringLiteral("PLACA ABC1D23")};
    ItemServico segundo = n.itens[0];
    segundo.produto = 11;
    segundo.adc.clear();
    // Copied after adc was cleared, so neither of the two added items has complement lines.
    ItemServico vazio = segundo;
    vazio.produto = 0; // left out, no position taken
    // The item without a product goes in the middle. Product 11 must still get CONTROL 2, not 3.
    n.itens << vazio << segundo;
    n.vlrPro = 2000_dec;
    const NotaGravada g = grava(n);
    ASSERT_TRUE(g) << g.motivo().toStdString();
    EXPECT_EQ(linhas(QStringLiteral("SELECT COD_MER, CONTROL FROM ITENS_NOTA ORDER BY CONTROL")), (QStringList{QStringLiteral("10|1"), QStringLiteral("11|2")}));
    // COALESCE makes an empty and a null ADC_ITEM1 read the same, since the test cares just that
    // the text sits in the third line.
    EXPECT_EQ(t(linhas(QStringLiteral("SELECT COD_MER, CONTROL, COALESCE(ADC_ITEM1, ''), ADC_ITEM3 FROM INFO_ADC_ITEM"))),
              t(QStringList{QStringLiteral("10|1||PLACA ABC1D23")}));
}

TEST_F(GravacaoServico, CreditSaleOf300In3)
{
    financeiroLigado();
    NotaServico n = notaServico();
    n.vlrPro = 300_dec;
    n.itens[0].unitario = n.itens[0].subtotal = 300_dec;
    // Without retention the total is the full 300.00, which three instalments of 100.00 close
    // exactly.
    n.issRetido = false;
    n.forma = FormaPagamento::APrazo;
    n.parcelasDigitadas = 3;
    n.periodo = 30;
    // Steps of 30 days from the emission on 01/12/2026: 31/12, 30/01 and 01/03.
    n.parcelas = {{1, QDate(2026, 12, 31), 100_dec}, {2, QDate(2027, 1, 30), 100_dec}, {3, QDate(2027, 3, 1), 100_dec}};
    // The check takes the invoice by reference and may correct the last instalment, so it runs
    // before the store.
    ASSERT_TRUE(verificaNotaServico(n, true).ok());
    const NotaGravada g = grava(n);
    ASSERT_TRUE(g) << g.motivo().toStdString();
    const QString nv = QString::number(g.nroVen);
    // NRO_TIT repeats the invoice number, and TOT_PAR is 3 on all rows.
    EXPECT_EQ(t(linhasEm(*receber, QStringLiteral("SELECT NRO_PAR, TOT_PAR, CAST(VLR_PAR AS VARCHAR(20)), TIPO_OP, NUMERO_OP, NRO_TIT, OBS_TIT "
                                                "FROM CONTASARECEBER ORDER BY NRO_PAR"))),
              t((QStringList{QStringLiteral("1|3|100.00|NF|%1|%1|Par Ref a venda:%1").arg(nv), QStringLiteral("2|3|100.00|NF|%1|%1|Par Ref a venda:%1").arg(nv),
                           QStringLiteral("3|3|100.00|NF|%1|%1|Par Ref a venda:%1").arg(nv)})));
    EXPECT_EQ(contaRec(QStringLiteral("CONTASRECEBIDAS")), 0);
    // The desk records the whole sale under kind 4 although no money came in; the cash book stays
    // empty for that same reason.
    EXPECT_EQ(t(lancamentos()), t(QStringList{QStringLiteral("4|300.00|V.prazo %1  JOAO DA SILVA").arg(nv)}));
    EXPECT_TRUE(livroCaixa().isEmpty());
    EXPECT_EQ(valor(QStringLiteral("SELECT NROTITULO FROM NOTA_FISCAL")).toString(), QStringLiteral("VENDA A PRAZO"));
}

TEST_F(GravacaoServico, CreditSaleWithADownPaymentOf50On250In2)
{
    financeiroLigado();
    NotaServico n = notaServico();
    n.vlrPro = 250_dec;
    n.itens[0].unitario = n.itens[0].subtotal = 250_dec;
    n.issRetido = false;
    n.forma = FormaPagamento::APrazo;
    // 50.00 down leaves 200.00, closed by two instalments of 100.00.
    n.entrada = 50_dec;
    n.parcelasDigitadas = 2;
    n.periodo = 30;
    n.parcelas = {{2, QDate(2026, 12, 31), 100_dec}, {3, QDate(2027, 1, 30), 100_dec}};
    ASSERT_TRUE(verificaNotaServico(n, true).ok());
    const NotaGravada g = grava(n);
    ASSERT_TRUE(g) << g.motivo().toStdString();
    const QString nv = QString::number(g.nroVen);
    // Two different totals for one sale: the open instalments count just themselves, so TOT_PAR is
    // 2 even on number 3, while the paid down payment below is 1 of 3.
    EXPECT_EQ(t(linhasEm(*receber, QStringLiteral("SELECT NRO_PAR, TOT_PAR, CAST(VLR_PAR AS VARCHAR(20)) FROM CONTASARECEBER ORDER BY NRO_PAR"))),
              t((QStringList{QStringLiteral("2|2|100.00"), QStringLiteral("3|2|100.00")})));
    EXPECT_EQ(t(linhasEm(*receber, QStringLiteral("SELECT NRO_PAR, TOT_PAR, CAST(VLR_PAR AS VARCHAR(20)), CAST(VLR_PAG AS VARCHAR(20)), TIPO_OP, "
                                                "NUMERO_OP, OBS_PAG FROM CONTASRECEBIDAS"))),
              t(QStringList{QStringLiteral("1|3|50.00|50.00|NF|%1|Entrada ref. nota de venda:%1").arg(nv)}));
    // Kind 4 is the sale at its full 250.00 and kind 7 the 50.00 received. The two overlap, so
    // adding them up would not give the money that came in.
    EXPECT_EQ(t(lancamentos()), t((QStringList{QStringLiteral("4|250.00|V.prazo %1  JOAO DA SILVA").arg(nv),
                                          QStringLiteral("7|50.00|Rec. ENTRADA %1 / 1 -JOAO DA SILVA").arg(nv)})));
    EXPECT_EQ(t(livroCaixa()), t(QStringList{QStringLiteral("13|50.00|6|Entrada da venda %1  JOAO DA SILVA").arg(nv)}));
    EXPECT_EQ(valor(QStringLiteral("SELECT CAST(VLR_ENTRADA AS VARCHAR(20)) FROM NOTA_FISCAL")).toString(), QStringLiteral("50.00"));
}

// Desk kinds and cash-book entries of each payment kind (950.00 after the retained ISS).
TEST_F(GravacaoServico, DeskAndCashBookByPaymentKind)
{
    financeiroLigado();
    struct Caso {
        FormaPagamento forma;
        bool noCaixa;
        // Also names the case in a failure and, further down, forms the key of its reference
        // movements.
        const char* nroTitulo;
        const char* desk;  // "kind|amount|text", %1 the number; empty: none
        const char* livro; // "account|amount|money account|text"; empty: none
    } casos[] = {
        {FormaPagamento::AVista, true, "VENDA A VISTA", "3|950.00|V.vista %1  JOAO DA SILVA", "11|950.00|5|Venda %1  JOAO DA SILVA"},
        {FormaPagamento::Cheque, true, "CHEQUE", "10|950.00|V.cheque %1  JOAO DA SILVA", "11|950.00|5|Venda. cheque %1  JOAO DA SILVA"},
        {FormaPagamento::Debito, true, "DEBITO", "25|950.00|V.Cartão Débito %1  JOAO DA SILVA", "11|950.00|5|Venda. Debito %1  JOAO DA SILVA"},
        {FormaPagamento::Credito, true, "CREDITO", "18|950.00|V.Cartão Crédito %1  JOAO DA SILVA", "11|950.00|5|Venda. Credito %1  JOAO DA SILVA"},
        {FormaPagamento::Deposito, true, "DEPÓSITO BANCARIO", "3|950.00|Deposito bancário da venda: %1  JOAO DA SILVA",
         "11|950.00|5|Dep. bancário %1  JOAO DA SILVA"},
        {FormaPagamento::Deposito, false, "DEPOSITO BANCARIO", "", ""},
        {FormaPagamento::Outras, true, "OUTRAS OPERACOES", "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nroTitulo);
        // The desk, the cash book and the receivables are read whole, so each case needs them
        // empty. The invoices are not deleted, and NROTITULO is therefore read by number.
        sql(QStringLiteral("DELETE FROM HISTORICOCAIXA"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        vk::test::executaNoModulo(*caixaVKQ, QStringLiteral("DELETE FROM MOV_CAIXA"));
        ASSERT_TRUE(caixaVKQ->dtmGestaoCommit());
        rec(QStringLiteral("DELETE FROM CONTASARECEBER"));
        ASSERT_TRUE(receber->dtmReceberCommit());
        NotaServico n = notaServico();
        n.forma = c.forma;
        // The flag changes the result for deposits alone; the due date after it is likewise set
        // for all kinds.
        n.depositoNoCaixa = c.noCaixa;
        n.depositoVencimento = QDate(2026, 12, 31);
        n.planoContas = QStringLiteral("1.1.1");
        n.contaBancaria = 5;
        const NotaGravada g = grava(n);
        ASSERT_TRUE(g) << g.motivo().toStdString();
        const QString nv = QString::number(g.nroVen);
        EXPECT_EQ(valor(QStringLiteral("SELECT NROTITULO FROM NOTA_FISCAL WHERE NRO_VEN = :n"), {{QStringLiteral("n"), g.nroVen}}).toString(),
                  QString::fromUtf8(c.nroTitulo));
        // An empty expected text becomes an empty list, that is, no desk entry may exist. The
        // cash-book check works the same way.
        EXPECT_EQ(t(lancamentos()), t(*c.desk ? QStringList{QString::fromUtf8(c.desk).arg(nv)} : QStringList{}));
        EXPECT_EQ(t(livroCaixa()), t(*c.livro ? QStringList{QString::fromUtf8(c.livro).arg(nv)} : QStringList{}));
        // The deposit as a receivable: one title of the whole invoice, due on the deposit date.
        EXPECT_EQ(linhasEm(*receber, QStringLiteral("SELECT NRO_PAR, TOT_PAR, CAST(VLR_PAR AS VARCHAR(20)), DATA_VEN, OBS_TIT FROM CONTASARECEBER")),
                  c.forma == FormaPagamento::Deposito && !c.noCaixa
                      ? QStringList{QString::fromUtf8("1|1|950.00|31/12/2026|Par ref. a deposito bancário da venda:%1").arg(nv)}
                      : QStringList{});
        // The suffix marks the deposit that became a receivable, so its reference has a key of its
        // own and is not told from the desk deposit by an accent alone.
        vk::test::confereMovimentos(QStringLiteral("servico/") + QString::fromUtf8(c.nroTitulo) + (c.noCaixa ? "" : " a receber"), *aplicativo, *receber, caixaVKQ.get());
    }
}

// A cash sale whose receipt is stored paid: title "0", kind 7 on the desk.
TEST_F(GravacaoServico, CashSaleStoredPaidAndPostDatedCheques)
{
    financeiroLigado();
    ajuste(QStringLiteral("chkGrvRec_V_Vista"), QStringLiteral("SIM"));
    NotaServico n = notaServico();
    n.forma = FormaPagamento::AVista;
    NotaGravada g = grava(n);
    ASSERT_TRUE(g) << g.motivo().toStdString();
    QString nv = QString::number(g.nroVen);
    EXPECT_EQ(t(linhasEm(*receber, QStringLiteral("SELECT NRO_TIT, CAST(VLR_PAG AS VARCHAR(20)), TIPO_OP, NUMERO_OP, OBS_PAG FROM CONTASRECEBIDAS"))),
              t(QStringList{QStringLiteral("0|950.00|NF|%1|Pagamento realizado automaticamente").arg(nv)}));
    EXPECT_EQ(t(lancamentos()), t(QStringList{QStringLiteral("7|950.00|Rec. %1 / 1 - JOAO DA SILVA").arg(nv)}));

    // Clears the entry of the cash sale; otherwise the empty desk expected after the cheque sale
    // could not be seen.
    sql(QStringLiteral("DELETE FROM HISTORICOCAIXA"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    n.forma = FormaPagamento::ChequePre;
    vk::frente::ChequeDigitado ch;
    ch.banco = 1;
    ch.agencia = 2;
    ch.cheque = 300;
    ch.conta = QStringLiteral("4455");
    ch.vencimento = QDate(2027, 1, 10);
    // The cheque equals the 950.00 due after the retained ISS, so the check passes without asking
    // about a difference.
    ch.valor = 950_dec;
    ch.emitente = QStringLiteral("JOAO DA SILVA");
    n.cheques = {ch};
    ASSERT_TRUE(verificaNotaServico(n, true).ok());
    g = grava(n);
    ASSERT_TRUE(g) << g.motivo().toStdString();
    nv = QString::number(g.nroVen);
    // The emission date is the invoice's and the due date the cheque's own; the invoice number
    // appears both in NRO_OPE and in the text.
    EXPECT_EQ(t(linhasEm(*receber, QStringLiteral("SELECT TIPO_OPE, NRO_OPE, CAST(VLR_CHQ AS VARCHAR(20)), OBSERV1, DATA_EMI, DATA_VEN FROM CHEQUES"))),
              t(QStringList{QStringLiteral("NF|%1|950.00|Lancamento de cheque da venda: %1|01/12/2026|10/01/2027").arg(nv)}));
    EXPECT_TRUE(lancamentos().isEmpty()); // "Cheque - Pre" posts nothing on the desk
    vk::test::confereMovimentos(QStringLiteral("servico/vista paga e cheques"), *aplicativo, *receber, caixaVKQ.get());
}

TEST_F(GravacaoServico, ChecksBeforeTheStore)
{
    NotaServico n = notaServico();
    n.cliente = 0;
    n.natureza = 0;
    n.vendedor = 0;
    // The three missing fields are reported together and in this order, so the user can correct
    // them in one go.
    ChecagemServico c = verificaNotaServico(n, true);
    EXPECT_EQ(c.rejeitados, (QStringList{QString::fromUtf8("Cliente não informado"), QString::fromUtf8("Natureza de operação não informada"),
                                          QString::fromUtf8("Vendedor não informado")}));
    // Cheque - Pre: an incomplete row, an empty list, a sum that does not close.
    n = notaServico();
    n.forma = FormaPagamento::ChequePre;
    c = verificaNotaServico(n, true);
    EXPECT_EQ(c.avisos, QStringList{QStringLiteral("Informar cheque(s).")});
    // Everything is filled in but the bank. The amount is right, so the notice can come just from
    // the incomplete row.
    vk::frente::ChequeDigitado ch;
    ch.agencia = 2;
    ch.cheque = 300;
    ch.conta = QStringLiteral("4455");
    ch.vencimento = QDate(2027, 1, 10);
    ch.valor = 950_dec;
    n.cheques = {ch};
    c = verificaNotaServico(n, true);
    EXPECT_EQ(c.avisos, QStringList{QString::fromUtf8("Banco não informado.")});
    n.cheques[0].banco = 1;
    // 900.00 against 950.00 due. Unlike the cases above this does not block: ok() stays true and
    // perguntaCheques asks the caller to put the question to the user.
    n.cheques[0].valor = 900_dec;
    c = verificaNotaServico(n, true);
    EXPECT_TRUE(c.ok());
    EXPECT_TRUE(c.perguntaCheques);
    // Instalments: none generated, a sum that does not close (the last takes the difference), the credit refused.
    n = notaServico();
    n.forma = FormaPagamento::APrazo;
    n.parcelasDigitadas = 2;
    n.periodo = 30;
    c = verificaNotaServico(n, true);
    EXPECT_EQ(c.avisos, QStringList{QStringLiteral("As parcelas não foram geradas")});
    n.parcelas = {{1, QDate(2026, 12, 31), 400_dec}, {2, QDate(2027, 1, 30), 400_dec}};
    // The check changes the invoice. 400 + 400 is 800 against 950, so it warns once and sets the
    // last instalment to 950 - 400 = 550.
    c = verificaNotaServico(n, true);
    EXPECT_EQ(c.avisos, QStringList{QStringLiteral("A soma das parcelas não fecha com o valor total da nota")});
    EXPECT_EQ(n.parcelas[1].valor, 550_dec);
    // The same call now passes because the correction has closed the sum. With false as the second
    // argument the same invoice is refused.
    EXPECT_TRUE(verificaNotaServico(n, true).ok());
    EXPECT_FALSE(verificaNotaServico(n, false).ok());
    // One day before the emission on 01/12/2026; the amounts still close, so the date is what the
    // notice is about.
    n.parcelas[0].vencimento = QDate(2026, 11, 30);
    EXPECT_EQ(verificaNotaServico(n, true).avisos, QStringList{QString::fromUtf8("Vencimento menor que emissão.")});
}

// Counts the statements of one store, repeats it with each of them failing in turn, and ends with
// a refused commit.
TEST_F(GravacaoServico, AFailureAtAnyStatementOrAtTheCommitLeavesNothing)
{
    financeiroLigado();
    NotaServico n = notaServico();
    n.vlrPro = 250_dec;
    n.itens[0].subtotal = 250_dec;
    // One complement line, so that the INFO_ADC_ITEM insert is among the statements made to fail.
    n.itens[0].adc = {QStringLiteral("LINHA")};
    n.issRetido = false;
    n.forma = FormaPagamento::APrazo;
    n.entrada = 50_dec;
    n.parcelasDigitadas = 2;
    n.parcelas = {{2, QDate(2026, 12, 31), 100_dec}, {3, QDate(2027, 1, 30), 100_dec}};
    int total = 0;
    QStringList vistos;
    vk::db::setStatementHook([&total, &vistos](const QString&, const QString& s, const QVariantMap&) {
        ++total;
        vistos << s.left(70);
    });
    {
        const NotaGravada g = grava(n);
        // Off before the clean-up, whose statements would otherwise be added to total.
        vk::db::setStatementHook({});
        ASSERT_TRUE(g) << g.motivo().toStdString();
    }
    ASSERT_GT(total, 8);
    // Undoes a successful store in the three databases. The tables are those this invoice fills,
    // the complement included.
    const auto limpa = [this] {
        for (const char* t : {"NOTA_FISCAL", "ITENS_NOTA", "OBSCORPONOTA", "INFO_ADC_ITEM", "HISTORICOCAIXA"}) sql(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        ASSERT_TRUE(aplicativo->dtmCommit());
        rec(QStringLiteral("DELETE FROM CONTASARECEBER"));
        rec(QStringLiteral("DELETE FROM CONTASRECEBIDAS"));
        ASSERT_TRUE(receber->dtmReceberCommit());
        vk::test::executaNoModulo(*caixaVKQ, QStringLiteral("DELETE FROM MOV_CAIXA"));
        ASSERT_TRUE(caixaVKQ->dtmGestaoCommit());
    };
    // The counted store succeeded, so its rows have to go before the first round expects empty
    // tables.
    limpa();
    int falhas = 0;
    for (int k = 1; k <= total; ++k) {
        int visto = 0;
        vk::db::setStatementHook([&visto, k](const QString&, const QString&, const QVariantMap&) {
            // Fails one statement per round; the ones after it run normally.
            if (++visto == k) throw vk::db::DbError(QStringLiteral("falha de teste"));
        });
        const NotaGravada g = grava(n);
        vk::db::setStatementHook({});
        if (g) { // a statement whose failure the rule absorbs (a desk total waits in the retry queue)
            EXPECT_EQ(conta(QStringLiteral("NOTA_FISCAL")), 1);
            EXPECT_EQ(contaRec(QStringLiteral("CONTASARECEBER")), 2);
            // This round did store the invoice, and the next one starts from empty tables.
            limpa();
            continue;
        }
        ++falhas;
        // Names the statement that was made to fail for the checks that follow.
        SCOPED_TRACE(vistos.value(k - 1).toStdString());
        nadaGravado();
        if (HasFailure()) return;
    }
    // At least half of the rounds must have refused the store, so that the branch for absorbed
    // failures cannot make the test pass by itself.
    EXPECT_GT(falhas, total / 2);
    vk::test::preparaFalhaCommit(*receber);
    // From here the receivables database refuses commits. The desk table belongs to another one,
    // so emptying it and committing still works.
    vk::test::recusaCommits(*receber);
    sql(QStringLiteral("DELETE FROM HISTORICOCAIXA"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    const NotaGravada g = grava(n);
    EXPECT_FALSE(g);
    // The user gets the general message, and the rows already written in the other databases must
    // be gone too.
    EXPECT_EQ(g.motivo(), QString::fromUtf8(kMsgTransacaoNaoEfetuada));
    nadaGravado();
}

} // namespace
