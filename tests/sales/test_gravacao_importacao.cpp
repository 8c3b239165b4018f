// Storing import and export invoices on real databases: the declaration's columns and "01^2",
// an export without them with its delivery customer, the import columns of the items, the
// stock in and out (or not at all), a down payment with three instalments and its desk and
// cash-book entries, blank serial lines skipped, the package billed or removed, the checks
// before the store, the instalments, the settings on a first run, the store failing at each
// statement, and two workstations taking serial controls at once.
#include "LinhasCompletas.h"
#include "LinhasNotaReferencia.h"
#include "MovimentosReferencia.h"
#include "NotaFixture.h"

#include <data/ConfigGeral.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <platform/db/DbError.h>
#include <sales/invoices/GravacaoImportacao.h>
#include <tests/support/FalhaCommit.h>

namespace {

using namespace vk::importacao;
using vk::Decimal;
using namespace vk::literals;

// Rows as one text, so a difference reads plainly.
std::string t(const QStringList& l)
{
    // An empty list and a list holding one empty text both join to "", so this comparison cannot
    // tell no rows from a single blank row.
    return l.join(QLatin1Char('\n')).toStdString();
}

// The expected side is variadic because the preprocessor splits on commas inside braces: a
// QStringList{x, y} would arrive as two arguments, and __VA_ARGS__ puts it back together.
#define EXPECT_ROWS(a, ...) EXPECT_EQ(t(a), t(__VA_ARGS__))

// Builds on NotaFixture's databases and helpers. Each test takes a valid invoice from nota(),
// changes only what it is about, stores it through grava() and reads the tables back.
class GravacaoImportacao : public vk::test::NotaFixture {
protected:
    // The base prepares the databases first; the customer is added only once they are there.
    void SetUp() override
    {
        NotaFixture::SetUp();
        // An ASSERT that fails in the base's SetUp returns from that function only, so the failure
        // is looked up here before more is written. clienteNoExterior() is also left out when
        // bancosDoPai() answers true.
        if (HasFatalFailure() || bancosDoPai()) return;
        clienteNoExterior();
    }
    // Product 1: 3 x 100.00 with freight 10, insurance 5, customs 2, II 10 %, PIS 2.1 %,
    // COFINS 9.65 %, ICMS 18 %, CST 000; the totals of the closing step on the shop's settings.
    NotaImportacao nota(const char* cfop = "3102")
    {
        // The defaults make an import that passes verificaNota() as it stands, so a message seen
        // in a test comes from that test's own change. A CFOP starting with 7 turns the same
        // invoice into an export, which also takes exportador as the delivery customer.
        NotaImportacao n;
        n.cliente = 7;
        n.natureza = 1;
        n.cfopNat = QLatin1String(cfop);
        n.emissao = n.saida = QDate(2026, 12, 1);
        n.horaSaida = QStringLiteral("10:00");
        n.dataDi = n.dataDesemb = QDate(2026, 11, 20);
        n.nroDi = QStringLiteral("2612345678");
        n.localDesemb = QStringLiteral("PORTO DE SANTOS");
        n.ufDesemb = QStringLiteral("SP");
        n.fabricante = 3;
        n.exportador = 4;
        // The middle line is left empty to show that lines keep their place: HIST8 comes back
        // blank and the third text stays in HIST9.
        n.linhasObs = {QStringLiteral("LINHA 1"), {}, QStringLiteral("LINHA 3")};
        n.observacao = QStringLiteral("OBSERVACAO GERAL");
        ItemImportacao i;
        i.produto = 1;
        i.nome = QStringLiteral("MOTOR");
        i.quantidade = 3_dec;
        i.unitario = 100_dec;
        i.subtotal = 300_dec;
        i.frete = 10_dec;
        i.seguro = 5_dec;
        i.despAdu = 2_dec;
        i.pII = 10_dec;
        i.pPis = 2.1_dec;
        i.pCofins = 9.65_dec;
        i.pIcms = 18_dec;
        i.pBaseIcm = 100_dec;
        i.cst = QStringLiteral("000");
        // The item takes the CFOP of the operation, since verificaNota() refuses an item whose
        // first digit differs from it. A test that changes one of the two later must change the
        // other as well, unless the mismatch is what it wants.
        i.cfop = n.cfopNat;
        i.adicao = 1;
        i.sequencia = 2;
        n.itens = {i};
        Estado e;
        // The closing step must come after the item is in the list: it fills the item's own
        // amounts (vII, vCofins, baseIcms) in place and returns the totals. Items or rates changed
        // after nota() returns are not recalculated.
        n.totais = fechamento(n.itens, leAjustes(*configGeral), e, Decimal());
        return n;
    }
    // Stores with a fixed time of 10:00 instead of the clock's, so that the stored rows can be
    // compared with fixed texts. The result is false on a refusal, and motivo() then tells why.
    vk::notas::NotaGravada grava(const NotaImportacao& n) { return gravaImportacao(contexto(), *funcoes, n, QTime(10, 0)); }
};

TEST_F(GravacaoImportacao, AnImportWithItsDeclarationItemsAndStockIn)
{
    // A first run: every setting at its default; the total formula never written is the
    // standard sum.
    const Ajustes a = leAjustes(*configGeral);
    EXPECT_EQ(a.baseII + a.baseIPI + a.basePC + a.baseICMS + a.valorProdutos, 0);
    EXPECT_EQ(a.indiceIcms, 0_dec);
    EXPECT_EQ(a.formulaTotal, QStringLiteral("<Valor_padrao>"));

    NotaImportacao n = nota();
    n.via = QStringLiteral("01 - Marítima");
    n.intermediacao = QStringLiteral("2 - Imp. por conta e ordem");
    // II 10 % of 310 = 31.00; PIS/COFINS on 310: 6.51 and 29.915 -> 29.92 (the kept 1 is odd);
    // ICMS base (300 + 10 + 2 + 31 + 6.51 + 29.92) / 0.82 = 379.43 / 0.82 = 462.7195.. -> 462.72,
    // ICMS 83.2896 -> 83.29.
    ASSERT_EQ(n.itens[0].vII, 31_dec);
    // On the default settings the insurance of 5.00 enters neither base: 310 is 300 + 10 of
    // freight, and the sum behind the ICMS base has no 5.00 in it either.
    ASSERT_EQ(n.itens[0].vCofins, 29.92_dec);
    ASSERT_EQ(n.itens[0].baseIcms, 462.72_dec);
    ASSERT_EQ(n.totais.vlrIcms, 83.29_dec);
    EXPECT_GT(n.totais.vlrTot, n.totais.vlrPro);
    // The total of the closing step must be the one the standard formula gives on the same totals,
    // so the two paths cannot drift apart.
    EXPECT_EQ(n.totais.vlrTot, somaValorTotal(n.totais, QStringLiteral("<Valor_padrao>")));
    EXPECT_TRUE(verificaNota(n).isEmpty());
    const auto g = grava(n);
    ASSERT_TRUE(g) << g.motivo().toStdString();
    // CFOP 3102 gives type E and IE. The codes of via and intermediacao travel joined in
    // NOME_RESP, the customs expense of 2.00 comes back as VLR_OUT, and with no payment form
    // chosen the title reads OUTRAS OPERACOES. Amounts are cast to text so that their two decimals
    // are compared too.
    EXPECT_ROWS(linhas(QStringLiteral("SELECT NRO_NOTA, TIPO_NOTA, NOTA_IMP_EXP, NRO_DI, LOCAL_DESEMB, UF_DESEMB, DATA_DESEMB, COD_EXPORT, NOME_RESP, "
                                    "NROTITULO, IND_FINAL, CAST(VLR_II AS VARCHAR(20)), CAST(VLR_ICMS AS VARCHAR(20)), CAST(VLR_OUT AS VARCHAR(20)) "
                                    "FROM NOTA_FISCAL")),
              QStringList{QStringLiteral("0|E|IE|2612345678|PORTO DE SANTOS|SP|20/11/2026|4|01^2|OUTRAS OPERACOES|Revenda|31.00|83.29|2.00")});
    // The manufacturer 3 of the header is written on the item, in CFE_FAB_COD_FOR, beside the
    // item's own addition 1 and sequence 2.
    EXPECT_ROWS(linhas(QStringLiteral("SELECT CONTROL, NRO_ITEM, CST_ITEM, NRO_ADICAO, NRO_SEQUENCIA, CFE_FAB_COD_FOR, CAST(VLR_II AS VARCHAR(20)), "
                                    "CAST(BASE_PC AS VARCHAR(20)), CAST(VLR_COFINS AS VARCHAR(20)), CAST(VLR_DESP_ADU AS VARCHAR(20)), TIPO_ITEM FROM ITENS_NOTA")),
              QStringList{QStringLiteral("1|1|000|1|2|3|31.00|310.00|29.92|2.00|N")});
    EXPECT_ROWS(linhas(QStringLiteral("SELECT HIST7, HIST8, HIST9, OBS_GERAL, NOM_CLI FROM OBSCORPONOTA")),
              QStringList{QStringLiteral("LINHA 1||LINHA 3|OBSERVACAO GERAL|JOAO DA SILVA")});
    // An import adds to the stock: 100 + 3 = 103, in both quantity columns.
    EXPECT_EQ(estoque(1), QStringLiteral("103.000"));
    EXPECT_EQ(estoque(1, "QTD_EST_2"), QStringLiteral("103.000"));
    EXPECT_EQ(valor(QStringLiteral("SELECT HIS_LOG FROM LOGESTOQUE WHERE COD_MER = 1")).toString(), QStringLiteral("NFV de JOAO DA SILVA"));
    // Without a payment form the invoice opens no title and receives nothing.
    EXPECT_EQ(contaRec(QStringLiteral("CONTASARECEBER")), 0);
    EXPECT_EQ(contaRec(QStringLiteral("CONTASRECEBIDAS")), 0);
}

// Names into the invoice's columns: a register name of 56 is stored as the 50 the window told; a
// complement over 50 is refused naming the item and the length, nothing kept and no stock moved;
// one of 50 is stored whole.
TEST_F(GravacaoImportacao, ALongCustomerNameIsStoredShortenedAndALongComplementIsRefused)
{
    // The cut after 50 characters falls right behind "DO", so the stored name must lose exactly "
    // SUL".
    const QString nome = QStringLiteral("IMPORTADORA E EXPORTADORA DE MAQUINAS AGRICOLAS DO SUL"); // 54
    rec(QStringLiteral("UPDATE CLIENTES SET NOME = :n WHERE CODIGO = 7"), {{QStringLiteral("n"), nome}});
    // Until this commit the longer name is visible only inside receber's own transaction.
    ASSERT_TRUE(receber->dtmReceberCommit());
    NotaImportacao n = nota();
    struct Caso {
        int tamanho;
        const char* motivo; // empty: stored
    };
    // The refused lengths come first on purpose: their checks expect empty tables and a stock of
    // 100, which no longer holds once the 50 is stored. A new refused case belongs above the last
    // line.
    const Caso casos[] = {
        {300, "O campo \"Complemento\" do item 1 (MOTOR) aceita até 50 caracteres: o digitado tem 300."},
        {51, "O campo \"Complemento\" do item 1 (MOTOR) aceita até 50 caracteres: o digitado tem 51."},
        {50, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tamanho);
        n.itens[0].complemento = QString(c.tamanho, QLatin1Char('X'));
        const auto g = grava(n);
        if (*c.motivo) {
            EXPECT_FALSE(g);
            EXPECT_EQ(g.motivo(), QString::fromUtf8(c.motivo));
            // The loop variable hides the function t() in this scope, so EXPECT_ROWS cannot be
            // used inside this loop.
            for (const char* t : {"NOTA_FISCAL", "ITENS_NOTA", "OBSCORPONOTA", "LOGESTOQUE"}) EXPECT_EQ(conta(QLatin1String(t)), 0) << t;
            EXPECT_EQ(estoque(1), QStringLiteral("100.000"));
            continue;
        }
        ASSERT_TRUE(g) << g.motivo().toStdString();
        EXPECT_ROWS(linhas(QStringLiteral("SELECT LINHA_LIVRE1 FROM ITENS_NOTA")), QStringList{QString(50, QLatin1Char('X'))});
        EXPECT_ROWS(linhas(QStringLiteral("SELECT NOM_CLI FROM OBSCORPONOTA")), QStringList{QStringLiteral("IMPORTADORA E EXPORTADORA DE MAQUINAS AGRICOLAS DO")});
    }
}

// Every column of the header and the items as the import stores them, with a second item whose
// complement has a comma and a quote.
TEST_F(GravacaoImportacao, EveryColumnOfTheHeaderAndItemsAsStored)
{
    NotaImportacao n = nota();
    n.vendedor = 2;
    n.codSer = 1;
    n.nroTit = 3;
    n.transportador = 5;
    // The apostrophe and the comma would break a statement or a list put together from plain text,
    // so the name must come back from the store unchanged.
    n.nomTra = QStringLiteral("NAVEGACAO D'OESTE, LTDA");
    // The copy is taken after the closing step, so the second item carries the first one's
    // calculated amounts, while the totals still count one item. That suits a test of columns, not
    // of sums.
    ItemImportacao i = n.itens[0];
    i.produto = 2;
    i.complemento = QStringLiteral("LOTE 7, \"A\"");
    i.codCfop = 4;
    i.tabela = 2;
    i.sequencia = 3;
    n.itens << i;
    n.forma = Pagamento::AVista;
    const vk::notas::NotaGravada g = grava(n);
    ASSERT_TRUE(g) << g.motivo().toStdString();
    // The rows are compared whole with the reference text; a new or differently stored column
    // shows up here and needs the reference changed with it.
    EXPECT_EQ(vk::test::linhasDaNota(*aplicativo, g.nroVen).toStdString(), std::string(vk::test::kLinhasImportacao));
    // The null pointer stands where the down payment test passes the cash-book database.
    vk::test::confereMovimentos(QStringLiteral("importacao/colunas"), *aplicativo, *receber, nullptr);
}

TEST_F(GravacaoImportacao, AnExportWithoutDeclarationColumnsAndStockOutOrUntouched)
{
    NotaImportacao n = nota("7101");
    n.nroDi.clear();
    n.localDesemb.clear();
    n.ufDesemb.clear();
    n.exportador = 0;
    // The import's declaration fields may be blank on an export; the delivery customer is the one
    // thing missing.
    EXPECT_EQ(verificaNota(n), QStringList{QString::fromUtf8("Dados de entrega não informado.")});
    n.exportador = 9; // the delivery customer
    EXPECT_TRUE(verificaNota(n).isEmpty());
    ASSERT_TRUE(grava(n));
    // COALESCE shows NULL as "-", which tells a column left NULL from one holding an empty text.
    // The export must leave both declaration columns NULL.
    EXPECT_ROWS(linhas(QStringLiteral("SELECT TIPO_NOTA, NOTA_IMP_EXP, COALESCE(NRO_DI, '-'), COALESCE(LOCAL_DESEMB, '-'), COD_EXPORT FROM NOTA_FISCAL")),
              QStringList{QStringLiteral("S|EX|-|-|9")});
    // The same 3 units now go out: 100 - 3 = 97.
    EXPECT_EQ(estoque(1), QStringLiteral("97.000"));
    // The last sale date is that of the invoice, 1 December 2026, not the day the test runs.
    EXPECT_EQ(valor(QStringLiteral("SELECT CAST(DATA_ULTVEN AS VARCHAR(10)) FROM MERCADORIAS WHERE COD_RED = 1")).toString(), QStringLiteral("2026-12-01"));
    // The second store repeats the export with the stock switched off: the quantity stays at 97
    // and the log keeps the single row of the first store.
    n.alterarEstoque = false;
    ASSERT_TRUE(grava(n));
    EXPECT_EQ(estoque(1), QStringLiteral("97.000"));
    EXPECT_EQ(conta(QStringLiteral("LOGESTOQUE")), 1);
    // NRO_VEN grows with each store, so ordering by it puts the first invoice's T before the
    // second one's F.
    EXPECT_ROWS(linhas(QStringLiteral("SELECT GRAVA_ESTOQUE FROM NOTA_FISCAL ORDER BY NRO_VEN")), (QStringList{QStringLiteral("T"), QStringLiteral("F")}));
    vk::test::confereMovimentos(QStringLiteral("importacao/exportacao"), *aplicativo, *receber, nullptr);
}

// An export to a customer in Brazil (Rio Grande do Sul) would go out with its CNPJ where the
// foreign document is required: the store refuses it naming the customer, and nothing is
// written, stock and titles included.
TEST_F(GravacaoImportacao, AnExportToACustomerInBrazilIsRefusedByTheStore)
{
    rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, UF, COD_PAIS, NOME_PAIS) VALUES (8, 'LOJA GAUCHA', 'A', 'RS', 1058, 'BRASIL')"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    NotaImportacao n = nota("7101");
    n.cliente = 8;
    // The delivery customer is filled in so that the customer's country is the only thing left to
    // refuse.
    n.exportador = 9;
    const vk::notas::NotaGravada g = grava(n);
    ASSERT_FALSE(g);
    EXPECT_TRUE(g.motivo().startsWith(QString::fromUtf8("Operação com o exterior (CFOP 7101): escolha um cliente do exterior."))) << g.motivo().toStdString();
    for (const char* tabela : {"NOTA_FISCAL", "ITENS_NOTA", "LOGESTOQUE"}) EXPECT_EQ(conta(QLatin1String(tabela)), 0) << tabela;
    EXPECT_EQ(estoque(1), QStringLiteral("100.000"));
    EXPECT_EQ(contaRec(QStringLiteral("CONTASARECEBER")), 0);
}

TEST_F(GravacaoImportacao, ADownPaymentWithThreeInstalmentsTheDeskAndTheCashBook)
{
    financeiroLigado();
    NotaImportacao n = nota();
    // The calculated total is replaced by a round 400.00, so that 300.00 remain after the down
    // payment and each of the three instalments is exactly 100.00.
    n.totais.vlrTot = 400_dec;
    n.forma = Pagamento::APrazo;
    n.entrada = 100_dec;
    n.parcelasDigitadas = 3;
    n.periodo = 30;
    // Generated last, since it needs the final total and down payment: a later change of either
    // leaves instalments that no longer add up.
    n.parcelas = geraParcelas(n.totais.vlrTot, n.entrada, 3, 30, n.emissao);
    ASSERT_TRUE(verificaNota(n).isEmpty());
    const auto g = grava(n);
    ASSERT_TRUE(g) << g.motivo().toStdString();
    const QString nv = QString::number(g.nroVen);
    // The down payment takes number 1, so the open instalments run from 2 to 4, yet TOT_PAR counts
    // only the three. The dates are steps of 30 days, not calendar months: 1 December, 31
    // December, 30 January, 1 March.
    EXPECT_ROWS(linhasEm(*receber, QStringLiteral("SELECT NRO_PAR, TOT_PAR, CAST(VLR_PAR AS VARCHAR(20)), DATA_VEN, NRO_TIT FROM CONTASARECEBER ORDER BY NRO_PAR")),
              (QStringList{QStringLiteral("2|3|100.00|31/12/2026|") + nv, QStringLiteral("3|3|100.00|30/01/2027|") + nv,
                           QStringLiteral("4|3|100.00|01/03/2027|") + nv}));
    // The down payment is stored as already received, and here TOT_PAR is 4 because it counts
    // itself along with the three instalments.
    EXPECT_ROWS(linhasEm(*receber, QStringLiteral("SELECT NRO_PAR, TOT_PAR, CAST(VLR_PAG AS VARCHAR(20)), OBS_PAG FROM CONTASRECEBIDAS")),
              QStringList{QStringLiteral("1|4|100.00|Entrada ref nota de venda:") + nv});
    // The desk gets two entries, the whole sale of 400.00 on credit and the 100.00 received as
    // down payment.
    EXPECT_ROWS(lancamentos(), (QStringList{QStringLiteral("4|400.00|V.Prazo %1  JOAO DA SILVA").arg(nv),
                                          QStringLiteral("7|100.00|Rec. ENTRADA %1 / 1 -JOAO DA SILVA").arg(nv)}));
    // Only the money that came in reaches the cash book: 100.00, not the 400.00 of the sale.
    EXPECT_ROWS(livroCaixa(), QStringList{QStringLiteral("13|100.00|6|Entrada da venda %1  JOAO DA SILVA").arg(nv)});
    vk::test::confereMovimentos(QStringLiteral("importacao/entrada e parcelas"), *aplicativo, *receber, caixaVKQ.get());
    EXPECT_ROWS(linhas(QStringLiteral("SELECT NROTITULO, CAST(VLR_ENTRADA AS VARCHAR(20)) FROM NOTA_FISCAL")), QStringList{QStringLiteral("VENDA A PRAZO|100.00")});
}

TEST_F(GravacaoImportacao, TheChecksAndTheInstalments)
{
    // 100.00 in three: 33.33, 33.33, 33.34, a month apart from the emission.
    const auto p = geraParcelas(100_dec, Decimal(), 3, 30, QDate(2026, 12, 1));
    // The size is asserted before the elements are read, as an index past the end would stop the
    // whole run.
    ASSERT_EQ(p.size(), 3);
    EXPECT_EQ(p[0].valor, 33.33_dec);
    EXPECT_EQ(p[1].valor, 33.33_dec);
    // The last instalment takes what rounding leaves: 100.00 - 2 x 33.33 = 33.34, so the sum meets
    // the total to the cent.
    EXPECT_EQ(p[2].valor, 33.34_dec);
    EXPECT_EQ(p[0].numero, 1);
    // Three steps of 30 days from 1 December 2026 are 90 days, which is 1 March 2027.
    EXPECT_EQ(p[2].vencimento, QDate(2027, 3, 1));
    // Zero instalments give an empty list rather than a division by zero.
    EXPECT_TRUE(geraParcelas(100_dec, Decimal(), 0, 30, QDate(2026, 12, 1)).isEmpty());

    // Each case breaks a valid invoice in one way and lists all the messages expected, in order.
    // The first leaves 50.00 - 50.00 = 0 to pay by instalments, with no count and no period, and
    // so gets three messages at once.
    const struct {
        const char* caso;
        std::function<void(NotaImportacao&)> muda;
        QStringList mensagens;
    } casos[] = {
        {"a prazo sem valor", [](NotaImportacao& n) { n.forma = Pagamento::APrazo; n.totais.vlrTot = 50_dec; n.entrada = 50_dec; n.parcelasDigitadas = 0; },
         {QStringLiteral("Valor parcelado incorreto."), QString::fromUtf8("Número de parcelas não informado."), QString::fromUtf8("Período de dias não informado.")}},
        {"parcelas não geradas", [](NotaImportacao& n) { n.forma = Pagamento::APrazo; n.totais.vlrTot = 90_dec; n.parcelasDigitadas = 3; n.periodo = 30; },
         {QString::fromUtf8("As parcelas não foram geradas.")}},
        {"soma não fecha", [](NotaImportacao& n) {
             n.forma = Pagamento::APrazo; n.totais.vlrTot = 90_dec; n.parcelasDigitadas = 2; n.periodo = 30;
             n.parcelas = {{1, QDate(2027, 1, 1), 40_dec}, {2, QDate(2027, 2, 1), 40_dec}}; },
         {QString::fromUtf8("A soma das parcelas não fecha com o valor total da nota.")}},
        {"DI curta", [](NotaImportacao& n) { n.nroDi = QStringLiteral("123456789"); }, {QString::fromUtf8("Dados de DI e ADI estão incompletos.")}},
        {"sem fabricante", [](NotaImportacao& n) { n.fabricante = 0; n.localDesemb = QStringLiteral("  "); }, {QString::fromUtf8("Dados de DI e ADI estão incompletos.")}},
        {"via 11", [](NotaImportacao& n) { n.via = QStringLiteral("11 - Outra"); }, {QString::fromUtf8("Tipo de via de transporte inválido.")}},
        {"via sem código", [](NotaImportacao& n) { n.via = QStringLiteral("Marítima"); }, {QString::fromUtf8("Tipo de via de transporte inválido.")}},
        {"intermediação 4", [](NotaImportacao& n) { n.intermediacao = QStringLiteral("4 - ?"); }, {QString::fromUtf8("Tipo de intermediação inválido.")}},
        {"exportação", [](NotaImportacao& n) { n.cfopNat = n.itens[0].cfop = QStringLiteral("7101"); n.exportador = 0; },
         {QString::fromUtf8("Dados de entrega não informado.")}},
        // A domestic CFOP would go out as an import with a CFOP the authority refuses.
        {"natureza 1.102", [](NotaImportacao& n) { n.cfopNat = QStringLiteral("1.102"); },
         {QString::fromUtf8("Natureza da operação: o CFOP 1.102 não é de importação (3...) nem de exportação (7...).")}},
        {"item 5102 numa importação", [](NotaImportacao& n) { n.itens[0].cfop = QStringLiteral("5102"); },
         {QString::fromUtf8("CFOP do item 1 (MOTOR): 5102 não é de importação (3...), como a natureza da operação 3102.")}},
        {"item 3102 numa exportação", [](NotaImportacao& n) { n.cfopNat = QStringLiteral("7.101"); n.exportador = 4; },
         {QString::fromUtf8("CFOP do item 1 (MOTOR): 3102 não é de exportação (7...), como a natureza da operação 7.101.")}},
    };
    for (const auto& c : casos) {
        NotaImportacao n = nota();
        c.muda(n);
        // The whole list is compared, so an extra message or another order fails as much as a
        // missing one.
        EXPECT_EQ(verificaNota(n), c.mensagens) << c.caso;
        // verificaNota() also changes the invoice it is given: 40 + 40 falls 10 short of 90, so it
        // reports the difference and raises the last instalment to 50 in the same call.
        if (QLatin1String(c.caso) == QLatin1String("soma não fecha")) EXPECT_EQ(n.parcelas.last().valor, 50_dec) << "the last takes the difference";
    }
    for (const auto& [via, inter, codigo] : {std::tuple{"01 - Marítima", "2 - Imp. por conta e ordem", "01^2"}, {"07 - Rodoviária", "1 - Imp. por conta própria", "07^1"}})
        EXPECT_EQ(codigoViaIntermediacao(QString::fromUtf8(via), QString::fromUtf8(inter)), QLatin1String(codigo));
    EXPECT_EQ(conta(QStringLiteral("NOTA_FISCAL")), 0);
    // The store refuses them whoever hands them, naming the field; nothing is written.
    for (const auto& [natureza, item] : {std::pair{"1.102", "1.102"}, std::pair{"3.102", "5102"}}) {
        NotaImportacao n = nota(natureza);
        // nota() gave the item the CFOP of the operation. This sets it apart: the first pair is
        // domestic on both levels, the second an import whose item alone is domestic.
        n.itens[0].cfop = QLatin1String(item);
        const auto g = grava(n);
        ASSERT_FALSE(g) << natureza;
        EXPECT_TRUE(g.motivo().contains(QStringLiteral("CFOP"))) << g.motivo().toStdString();
    }
    EXPECT_EQ(conta(QStringLiteral("NOTA_FISCAL")), 0);
    EXPECT_EQ(estoque(1), QStringLiteral("100.000"));
}

TEST_F(GravacaoImportacao, SerialLinesAdditionalDataAndThePackage)
{
    NotaImportacao n = nota();
    n.itens[0].serial = true;
    // The line of spaces and the empty one after the last break must give no serial, so two rows
    // are expected and not four. The quantity of 3 does not have to match the number of serials.
    n.itens[0].memoSerial = QStringLiteral("SN-A1\n   \nSN-B2\n");
    n.itens[0].dadosAdicionais = true;
    n.itens[0].adc = {QStringLiteral("LINHA A"), QStringLiteral("LINHA B")};
    // A control of 41 already taken, for another product, makes the new serials start at 42.
    sql(QStringLiteral("INSERT INTO SERIALNUMBER (CONTROL, COD_MER, SERIALNUMBER) VALUES (41, 2, 'ANTIGO')"));
    sql(QStringLiteral("INSERT INTO PACOTEVENDA (NRO_PACOTE, TIP_VEN) VALUES (40, 'P')"));
    sql(QStringLiteral("INSERT INTO ITENSPACOTE (NRO_PACOTE, COD_MER) VALUES (40, 1)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    n.pacote = 40;
    // The setting decides what becomes of the package: SIM keeps it and marks it as billed,
    // TIP_VEN going from P to F; NAO removes it together with its items.
    ajuste(QStringLiteral("chkFaturarPed"), QStringLiteral("SIM"));
    const auto g = grava(n);
    ASSERT_TRUE(g) << g.motivo().toStdString();
    EXPECT_ROWS(linhas(QStringLiteral("SELECT CONTROL, SERIALNUMBER, PLANO_CEL, COD_FOR, NRO_NOT, CAST(VLR_COM AS VARCHAR(20)), ATIVO FROM SERIALNUMBER "
                                    "WHERE COD_MER = 1 ORDER BY CONTROL")),
              (QStringList{QStringLiteral("42|SN-A1|IMPORTACAO|7|%1|100.00|T").arg(g.nroVen), QStringLiteral("43|SN-B2|IMPORTACAO|7|%1|100.00|T").arg(g.nroVen)}));
    EXPECT_ROWS(linhas(QStringLiteral("SELECT CONTROL, ADC_ITEM1, ADC_ITEM2, COALESCE(ADC_ITEM3, '-') FROM INFO_ADC_ITEM")), QStringList{QStringLiteral("1|LINHA A|LINHA B|-")});
    EXPECT_ROWS(linhas(QStringLiteral("SELECT TIP_VEN, FORMA_PAG, COD_OPERACAO, CONDICIONAL FROM PACOTEVENDA")), QStringList{QStringLiteral("F|Venda|2|T")});
    ajuste(QStringLiteral("chkFaturarPed"), QStringLiteral("NAO"));
    ASSERT_TRUE(grava(nota()));
    EXPECT_EQ(conta(QStringLiteral("PACOTEVENDA")), 1) << "no package named: none removed";
    // The serial flag goes off because n is stored a second time, and this pass is only about the
    // package.
    n.itens[0].serial = false;
    ASSERT_TRUE(grava(n));
    EXPECT_EQ(conta(QStringLiteral("PACOTEVENDA")), 0);
    EXPECT_EQ(conta(QStringLiteral("ITENSPACOTE")), 0);
}

TEST_F(GravacaoImportacao, TwoWorkstationsTakeDifferentSerialControls)
{
    sql(QStringLiteral("INSERT INTO SERIALNUMBER (CONTROL, COD_MER, SERIALNUMBER) VALUES (7, 2, 'ANTIGO')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    std::unique_ptr<TdtmAplicativo> outra = segundaEstacao();
    // Both open, neither committed: the highest committed control is 7 for both.
    const int um = proximoControleSerial(*aplicativo);
    aplicativo->INSERTFILE(QStringLiteral("SERIALNUMBER"), {QStringLiteral("CONTROL"), QString::number(um), QStringLiteral("COD_MER"), QStringLiteral("1")});
    const int dois = proximoControleSerial(*outra);
    outra->INSERTFILE(QStringLiteral("SERIALNUMBER"), {QStringLiteral("CONTROL"), QString::number(dois), QStringLiteral("COD_MER"), QStringLiteral("1")});
    ASSERT_TRUE(aplicativo->dtmCommit());
    ASSERT_TRUE(outra->dtmCommit());
    EXPECT_GT(um, 7);
    EXPECT_GT(dois, 7);
    EXPECT_NE(um, dois);
    EXPECT_EQ(conta(QStringLiteral("SERIALNUMBER"), QStringLiteral("CONTROL IN (%1, %2)").arg(um).arg(dois)), 2);
    // An invoice's block of controls, taken at once past a control numbered by max + 1
    // elsewhere, never meets the other workstation's next one.
    sql(QStringLiteral("INSERT INTO SERIALNUMBER (CONTROL, COD_MER, SERIALNUMBER) VALUES (500, 2, 'OUTRO')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    // Returns the first number of a run of three; 500 was inserted without going through the
    // reservation, and the block must still start above it.
    const int bloco = reservaControlesSerial(*aplicativo, 3);
    const int depois = proximoControleSerial(*outra);
    EXPECT_GT(bloco, 500);
    // If the block starts at 501 it holds 501 to 503 and the other workstation gets 504, even
    // though the first has not committed since reserving.
    EXPECT_EQ(depois, bloco + 3);
    // An invoice without serials reserves nothing and gets 0, which is no control number.
    EXPECT_EQ(reservaControlesSerial(*aplicativo, 0), 0);
}

// A first store counts the statements; then the same invoice is stored once for each of them, with
// that one failing. A refused store must leave the invoice, stock, titles, desk and cash book as
// they were.
TEST_F(GravacaoImportacao, FailingAtEachStatementLeavesNothing)
{
    financeiroLigado();
    // The invoice covers as many paths as possible, with serials, down payment and instalments, so
    // that their statements are among those made to fail.
    auto completa = [this] {
        NotaImportacao n = nota();
        n.totais.vlrTot = 400_dec;
        n.forma = Pagamento::APrazo;
        n.entrada = 100_dec;
        n.parcelasDigitadas = 3;
        n.periodo = 30;
        n.parcelas = geraParcelas(n.totais.vlrTot, n.entrada, 3, 30, n.emissao);
        n.itens[0].serial = true;
        n.itens[0].memoSerial = QStringLiteral("SN-1\nSN-2");
        return n;
    };
    int total = 0;
    vk::db::setStatementHook([&total](const QString&, const QString&, const QVariantMap&) { ++total; });
    {
        const auto g = grava(completa());
        // The hook is taken off before the ASSERT, which may leave the test at once: it holds a
        // reference to total, a local variable.
        vk::db::setStatementHook({});
        ASSERT_TRUE(g) << g.motivo().toStdString();
    }
    // Without this a hook that is never called would leave the loop below with no rounds and the
    // test passing on nothing.
    ASSERT_GT(total, 10);
    // Undoes a store that went through. The three databases have their own transactions, so each
    // needs its own commit, and the stock goes back to the 100 the checks expect.
    const auto limpa = [this] {
        for (const char* t : {"NOTA_FISCAL", "ITENS_NOTA", "OBSCORPONOTA", "LOGESTOQUE", "HISTORICOCAIXA", "SERIALNUMBER", "LOG_AT_ESTOQUE"})
            sql(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        sql(QStringLiteral("UPDATE MERCADORIAS SET QTD_EST = 100, QTD_EST_2 = 100"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        rec(QStringLiteral("DELETE FROM CONTASARECEBER"));
        rec(QStringLiteral("DELETE FROM CONTASRECEBIDAS"));
        ASSERT_TRUE(receber->dtmReceberCommit());
        vk::test::executaNoModulo(*caixaVKQ, QStringLiteral("DELETE FROM MOV_CAIXA"));
        ASSERT_TRUE(caixaVKQ->dtmGestaoCommit());
    };
    limpa();
    int falhas = 0;
    for (int k = 1; k <= total; ++k) {
        int visto = 0;
        vk::db::setStatementHook([&visto, k](const QString&, const QString&, const QVariantMap&) {
            // Only statement k fails, as the comparison is for equality: whatever the store runs
            // afterwards to undo its work goes through.
            if (++visto == k) throw vk::db::DbError(QStringLiteral("falha de teste"));
        });
        const auto g = grava(completa());
        // Removed before the checks, whose own queries would otherwise be counted and could be the
        // one to fail.
        vk::db::setStatementHook({});
        if (!g) {
            ++falhas;
            EXPECT_EQ(g.motivo(), QString::fromUtf8(kMsgTransacaoNaoEfetuada)) << k;
            EXPECT_EQ(conta(QStringLiteral("NOTA_FISCAL")), 0) << k;
            EXPECT_EQ(conta(QStringLiteral("ITENS_NOTA")), 0) << k;
            EXPECT_EQ(conta(QStringLiteral("SERIALNUMBER")), 0) << k;
            EXPECT_EQ(conta(QStringLiteral("LOGESTOQUE")), 0) << k;
            EXPECT_EQ(estoque(1), QStringLiteral("100.000")) << k;
            EXPECT_EQ(contaRec(QStringLiteral("CONTASARECEBER")), 0) << k;
            EXPECT_EQ(contaRec(QStringLiteral("CONTASRECEBIDAS")), 0) << k;
            EXPECT_TRUE(lancamentos().isEmpty()) << k;
            EXPECT_TRUE(livroCaixa().isEmpty()) << k;
        } else {
            // The store got past the failure of this statement and kept the invoice, so its rows
            // are cleared before the next round.
            limpa();
        }
        // Rows left by one failed round would make the following ones fail too, so the test stops
        // at the first k that shows a problem.
        if (HasFailure()) return;
    }
    // Statements whose failure is tolerated must stay the minority; with 40 statements, more than
    // 20 have to refuse the store.
    EXPECT_GT(falhas, total / 2);
}

} // namespace
