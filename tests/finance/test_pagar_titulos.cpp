// Payable titles on the test's databases, the rows of the main and cash-book databases after
// each store: entry (open or settled at once), payment with interest, discount, rest and
// supplier credits, re-generation, parcel change and deletions; a refused cash-book commit,
// and two workstations paying one parcel.
#include "PagarFixture.h"

#include "tests/support/FalhaCommit.h"

using namespace vk::test;
using namespace vk::pagar;
using vk::literals::operator""_dec;

namespace {

// Puts quotes around the text, so an empty string or a trailing space can be seen in printed
// output.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '{' << l.join(QStringLiteral(", ")).toStdString() << '}'; }

class PagarTitulos : public PagarFixture {};

// Enters one title as open parcels, then tries its number again for the same payee, for another
// payee and after settlement. The number is unique per payee, not across the table.
TEST_F(PagarTitulos, EntryStoresOpenParcelsAndTheNumberOnlyOncePerPayee)
{
    // 100.00 in 3 gives 33.33, 33.33 and 33.34: the last parcel takes the leftover cent, so the
    // parcels add up to the title. Due dates run 30 days apart, so 10/02 is followed by 12/03 and
    // 11/04. The quote in the number must reach the row unchanged.
    Titulo t = titulo(1, QStringLiteral("NF'12"), 100.00_dec, 3, QDate(2026, 2, 10));
    t.obs = QStringLiteral("D'AVILA, 2ª via");
    // A daily rate in percent of the parcel, stored as an amount: 1% of the third parcel's 33.34
    // is 0.3334, kept as 0.33 in VLR_JDIA.
    t.taxaDia = 1;
    ASSERT_TRUE(grava(t));
    // Default columns: payee, number, parcel, parcel value, balance, due date, title total and
    // parcel count. Value and balance are equal because nothing has been paid.
    EXPECT_EQ(abertas(), (QStringList{QStringLiteral("1|NF'12|1|33.33|33.33|10/02/2026|100|3"),
                                      QStringLiteral("1|NF'12|2|33.33|33.33|12/03/2026|100|3"),
                                      QStringLiteral("1|NF'12|3|33.34|33.34|11/04/2026|100|3")}));
    // Reads the third parcel. With value(2) a missing row yields an empty string, so the
    // comparison fails instead of the test crashing.
    EXPECT_EQ(abertas(QStringLiteral("OBS_TIT, VLR_JDIA, TIP_TIT, PLANO_CONTA, BOL_REC, VLR_POR_IND, COMP_MES, COMP_ANO")).value(2),
              QStringLiteral("D'AVILA, 2ª via|0.33|FO|02.001.001|F|F|1|2026"));
    // Each parcel needs a code of its own, because payment, change and deletion find the parcel by
    // COD_BARRAS alone.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(DISTINCT COD_BARRAS) FROM CONTASAPAGAR")).toInt(), 3);
    // The chart account becomes the payee's default, and its supplier's.
    EXPECT_EQ(valor(QStringLiteral("SELECT COD_CTB FROM CAD_CONTAS_PAGAR WHERE COD_CAD = 1")).toString(), QStringLiteral("02.001.001"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COD_CTB FROM FORNECEDORES WHERE CODIGO = 5")).toString(), QStringLiteral("02.001.001"));
    // An open title moves no money yet, so neither the cash book nor the desk may have a line.
    EXPECT_TRUE(livro().isEmpty());
    EXPECT_TRUE(historicos().isEmpty());

    // The same number: refused for the payee (open or paid), accepted for another.
    vk::Gravacao g = grava(titulo(1, QStringLiteral("NF'12"), 50.00_dec, 1, QDate(2026, 3, 1)));
    EXPECT_FALSE(g);
    EXPECT_EQ(g.motivo(), kMsgTituloExiste);
    ASSERT_TRUE(grava(titulo(2, QStringLiteral("NF'12"), 50.00_dec, 1, QDate(2026, 3, 1))));
    // Settled at once, so this title has rows in CONTASPAGAS and none in CONTASAPAGAR. The refusal
    // that follows can therefore only come from a look at the paid titles too.
    ASSERT_TRUE(grava(titulo(1, QStringLiteral("PAGO"), 10.00_dec, 1, QDate(2026, 3, 1)), true));
    EXPECT_EQ(grava(titulo(1, QStringLiteral("PAGO"), 10.00_dec, 1, QDate(2026, 3, 1))).motivo(), kMsgTituloExiste);
    // Three parcels of the first title and one of payee 2. The settled title adds none, and the
    // refused entries must have left nothing behind.
    EXPECT_EQ(abertas().size(), 4);
}

// Entry with settlement writes the paid rows, the desk entries and the cash-book postings in one
// store, one of each per parcel.
TEST_F(PagarTitulos, DirectSettlementPaysEveryParcelWithItsDeskEntryAndPosting)
{
    Titulo t = titulo(1, QStringLiteral("B1"), 100.00_dec, 2, QDate(2026, 2, 10));
    ASSERT_TRUE(grava(t, true));
    EXPECT_TRUE(abertas().isEmpty());
    // Both parcels carry the same payment date, earlier than either due date, so there is no
    // interest. VLR_SALDO in a paid row holds the amount paid, not a remainder.
    EXPECT_EQ(pagas(QStringLiteral("NRO_PAR, DATA_PAG, VLR_PAR, VLR_PAG, VLR_SALDO, OBS_PAG, VLR_JUROS, TOT_PAR")),
              (QStringList{QStringLiteral("1|11/01/2026|50|50|50|Baixa automatica|0|2"),
                           QStringLiteral("2|11/01/2026|50|50|50|Baixa automatica|0|2")}));
    // The filter on codes above zero leaves out unset ones, so two parcels sharing 0 could not
    // pass as coded.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(DISTINCT COD_BARRAS) FROM CONTASPAGAS WHERE COD_BARRAS > 0")).toInt(), 2);
    EXPECT_EQ(historicos(), (QStringList{QStringLiteral("21|Pag. B1 / 1 - ACME LTDA|50|1"), QStringLiteral("21|Pag. B1 / 2 - ACME LTDA|50|1")}));
    EXPECT_EQ(livro(), (QStringList{QStringLiteral("Pag. B1 / 1 - ACME LTDA|50|7|3"), QStringLiteral("Pag. B1 / 2 - ACME LTDA|50|7|3")}));
    // The desk's outgoing total is kept beside its entries and must grow with them: 50 + 50 = 100.
    EXPECT_EQ(valor(QStringLiteral("SELECT VLR_SAI FROM MOVCAIXA WHERE NRO_CAI = 1")).value<vk::Decimal>(), 100.00_dec);
}

TEST_F(PagarTitulos, BookOffStoresThePlaceholderPostsNothingAndKeepsThePayeeDefault)
{
    // Turns the cash book off. The placeholder account 00.000.000 is then accepted and stored with
    // the paid title.
    ajuste(QStringLiteral("chk4CaixaGeral"), QStringLiteral("NAO"));
    ASSERT_TRUE(grava(titulo(1, QStringLiteral("X1"), 30.00_dec, 1, QDate(2026, 2, 10), QStringLiteral("00.000.000")), true));
    EXPECT_EQ(pagas(QStringLiteral("PLANO_CONTA")), QStringList{QStringLiteral("00.000.000")});
    EXPECT_TRUE(livro().isEmpty());
    // The placeholder must not become the payee's default, unlike a real chart account, or later
    // entries would be offered an account that means nothing.
    EXPECT_EQ(valor(QStringLiteral("SELECT COD_CTB FROM CAD_CONTAS_PAGAR WHERE COD_CAD = 1")).toString(), QString());
}

// Runs one parcel of 100.00, due 01/03/2026, through each kind of payment, and compares the open
// rows, paid rows, desk entries, cash-book postings and credit balances after each.
TEST_F(PagarTitulos, PaymentsWithInterestDiscountRestAndCredits)
{
    // One row of the table: the payment as typed, then what every table must hold afterwards. An
    // empty abertas means that the parcel was closed; an empty livro means that no money left
    // through the cash book.
    struct Caso {
        const char* nome;
        const char* pago;
        const char* devido;
        const char* desconto;
        int atraso;          // days after the due date
        bool creditos;
        QStringList abertas; // VLR_SALDO, DATA_VEN of the parcel left open
        const char* paga;    // VLR_PAG, VLR_JUROS, VLR_DESC, VLR_CRE_UTIL, VLR_JURO_CALC
        QStringList historicos;
        QStringList livro;
        QStringList saldosCredito;
    } casos[] = {
        {"interest", "110", "110", "0", 10, false, {}, "110|10|0|0|10",
         {QStringLiteral("21|Juro de parc.C.P. T / 1 - ACME LTDA|10|1"), QStringLiteral("21|Pag. T / 1 - ACME LTDA|100|1")},
         {QStringLiteral("Pag. T / 1 - ACME LTDA|110|7|3")}, {QStringLiteral("30"), QStringLiteral("50")}},
        {"half, late", "50", "100", "0", 5, false, {QStringLiteral("50|06/03/2026")}, "50|0|0|0|0",
         {QStringLiteral("21|Pag. T / 1 - ACME LTDA|50|1")}, {QStringLiteral("Pag. T / 1 - ACME LTDA|50|7|3")},
         {QStringLiteral("30"), QStringLiteral("50")}},
        {"half, on time", "50", "100", "0", -5, false, {QStringLiteral("50|01/03/2026")}, "50|0|0|0|0",
         {QStringLiteral("21|Pag. T / 1 - ACME LTDA|50|1")}, {QStringLiteral("Pag. T / 1 - ACME LTDA|50|7|3")},
         {QStringLiteral("30"), QStringLiteral("50")}},
        {"discount", "90", "100", "10", 0, false, {}, "90|0|10|0|0",
         {QStringLiteral("9|Desc. Parc.C.P. T / 1 - ACME LTDA|10|1"), QStringLiteral("21|Pag. T / 1 - ACME LTDA|90|1")},
         {QStringLiteral("Pag. T / 1 - ACME LTDA|90|7|3")}, {QStringLiteral("30"), QStringLiteral("50")}},
        {"credits cover 80", "100", "100", "0", 0, true, {}, "100|0|0|80|0",
         {QStringLiteral("21|Pag. T / 1 - ACME LTDA|100|1"), QStringLiteral("24|Baixa de crédito de ACME LTDA|80|1")},
         {QStringLiteral("Pag. T / 1 - ACME LTDA|20|7|3")}, {QStringLiteral("0"), QStringLiteral("0")}},
        {"credits cover all", "40", "100", "0", 0, true, {QStringLiteral("60|01/03/2026")}, "40|0|0|40|0",
         {QStringLiteral("21|Pag. T / 1 - ACME LTDA|40|1"), QStringLiteral("24|Baixa de crédito de ACME LTDA|40|1")}, {},
         {QStringLiteral("0"), QStringLiteral("40")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case starts from empty tables. Without this the second case could not enter title T
        // again for the same payee, and earlier rows would show up in the comparisons.
        sql(QStringLiteral("DELETE FROM CONTASAPAGAR"));
        sql(QStringLiteral("DELETE FROM CONTASPAGAS"));
        sql(QStringLiteral("DELETE FROM HISTORICOCAIXA"));
        sql(QStringLiteral("DELETE FROM CREDITO_FORNECEDOR"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        naCaixa(QStringLiteral("DELETE FROM MOV_CAIXA"));
        // The cash book is a separate database with its own transaction, so clearing it needs a
        // commit apart from the main one.
        ASSERT_TRUE(caixaVKQ->dtmGestaoCommit());
        // The dates matter: credits are used from the oldest on, and the last case depends on the
        // 2025-01 credit running out before the 2025-06 one is touched.
        credito(1, QDate(2025, 1, 1), 30.00_dec);
        credito(2, QDate(2025, 6, 1), 50.00_dec);
        Titulo t = titulo(1, QStringLiteral("T"), 100.00_dec, 1, QDate(2026, 3, 1));
        t.taxaDia = 1;
        ASSERT_TRUE(grava(t));
        // Read while the parcel is still open, since a full payment removes it from the open
        // table. The paid row is later checked for the same code.
        const int cod = codBarras(QStringLiteral("T"), 1);
        Pagamento p = pagamento(cod, vk::Decimal::parse(QLatin1String(c.pago)), QDate(2026, 3, 1).addDays(c.atraso),
                                vk::Decimal::parse(QLatin1String(c.devido)));
        p.desconto = vk::Decimal::parse(QLatin1String(c.desconto));
        // The interest worked out is the amount due above the parcel's 100: 10 in the first case
        // and 0 in the others.
        p.jurosCalculado = p.devido - 100.00_dec;
        p.usarCreditos = c.creditos;
        const vk::Gravacao g = paga(p);
        ASSERT_TRUE(g) << g.motivo().toStdString();
        EXPECT_EQ(abertas(QStringLiteral("VLR_SALDO, DATA_VEN")), c.abertas);
        EXPECT_EQ(pagas(QStringLiteral("VLR_PAG, VLR_JUROS, VLR_DESC, VLR_CRE_UTIL, VLR_JURO_CALC")), QStringList{QLatin1String(c.paga)});
        // VLR_SALDO again equals the amount paid, so the half payments show 50 here, whatever is
        // still open.
        EXPECT_EQ(pagas(QStringLiteral("VLR_SALDO, OBS_PAG, DATA_PAG, COD_CON_BAN, COD_BARRAS")).value(0),
                  QStringLiteral("%1|PAGO NO BANCO|%2|3|%3").arg(QLatin1String(c.pago), p.data.toString(QStringLiteral("dd/MM/yyyy"))).arg(cod));
        EXPECT_EQ(historicos(), c.historicos);
        EXPECT_EQ(livro(), c.livro);
        EXPECT_EQ(linhas(QStringLiteral("SELECT VLR_CRE FROM CREDITO_FORNECEDOR ORDER BY COD_CRE")), c.saldosCredito);
    }
}

// A payment carries the balance that the user saw, and is stored only if the parcel still has it.
// The second half covers titles valued by an index, which must be paid in full.
TEST_F(PagarTitulos, APaymentIsRefusedWhenTheParcelChangedIndexLinkedPartialOrWasPaid)
{
    ASSERT_TRUE(grava(titulo(1, QStringLiteral("T"), 100.00_dec, 1, QDate(2026, 3, 1))));
    const int cod = codBarras(QStringLiteral("T"), 1);
    Pagamento p = pagamento(cod, 100.00_dec, QDate(2026, 3, 1), 100.00_dec);
    p.saldoVisto = 90.00_dec; // another workstation changed it since the window showed it
    EXPECT_EQ(paga(p).motivo(), kMsgParcelaMudou);
    p.saldoVisto = 100.00_dec;
    // With the balance put back to the stored 100 the same payment is accepted, so the refusal
    // above came from saldoVisto alone.
    ASSERT_TRUE(paga(p));
    EXPECT_EQ(paga(p).motivo(), kMsgParcelaMudou); // paid: never twice
    EXPECT_EQ(pagas(QStringLiteral("VLR_PAG")).size(), 1);

    sql(QStringLiteral("INSERT INTO INDICES (COD_IND, NOME_IND, VLR_IND) VALUES (4, 'DOLAR', 5.5)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    Titulo t = titulo(1, QStringLiteral("USD"), 10.00_dec, 1, QDate(2026, 3, 1));
    // The title's 10.00 is now a quantity of index 4, not money. At 5.5 per unit it is worth 10 x
    // 5.5 = 55.00.
    t.codIndice = 4;
    ASSERT_TRUE(grava(t));
    const int ind = codBarras(QStringLiteral("USD"), 1);
    EXPECT_EQ(abertas(QStringLiteral("VLR_POR_IND, COD_IND")).value(0), QStringLiteral("T|4"));
    EXPECT_EQ(funcoes->Pagar_ValorPorInd(4, 10.00_dec), 55.00_dec);
    // 50 is less than the 55 due, so it counts as a partial payment and is refused; the balance
    // then stays at 10 index units.
    EXPECT_EQ(paga(pagamento(ind, 50.00_dec, QDate(2026, 3, 1), 55.00_dec)).motivo(), QStringLiteral("Conta por índice não permite pagamento parcial"));
    EXPECT_EQ(saldo(ind), 10.00_dec);
    // Paid 19 days late, yet without interest: the 45 between the stored 10 and the paid 55 comes
    // from conversion and must not be booked as VLR_JUROS.
    ASSERT_TRUE(paga(pagamento(ind, 55.00_dec, QDate(2026, 3, 20), 55.00_dec)));
    EXPECT_EQ(pagas(QStringLiteral("VLR_PAG, VLR_JUROS")).value(1), QStringLiteral("55|0"));
}

// A payment writes to two databases. When the cash book refuses to commit, the main database must
// drop its part too: the paid row, the new balance, the credit used and the desk entry.
TEST_F(PagarTitulos, ACashBookCommitRefusedKeepsNothingInEitherDatabase)
{
    credito(1, QDate(2025, 1, 1), 30.00_dec);
    ASSERT_TRUE(grava(titulo(1, QStringLiteral("T"), 100.00_dec, 1, QDate(2026, 3, 1))));
    const int cod = codBarras(QStringLiteral("T"), 1);
    // From here the cash-book database refuses commits until aceitaCommits is called; the main one
    // is not touched by these helpers.
    preparaFalhaCommit(*caixaVKQ);
    recusaCommits(*caixaVKQ);
    // 60 with a credit of 30 gives each table something to lose: a part payment, a used credit, a
    // desk entry and a posting for the other 30.
    Pagamento p = pagamento(cod, 60.00_dec, QDate(2026, 3, 1), 100.00_dec);
    p.usarCreditos = true;
    const vk::Gravacao g = paga(p);
    EXPECT_FALSE(g);
    EXPECT_EQ(g.motivo(), QString::fromUtf8(kMsgTransacaoNaoEfetuada));
    EXPECT_TRUE(pagas(QStringLiteral("VLR_PAG")).isEmpty());
    EXPECT_EQ(abertas(QStringLiteral("VLR_SALDO")), QStringList{QStringLiteral("100")});
    EXPECT_EQ(linhas(QStringLiteral("SELECT VLR_CRE FROM CREDITO_FORNECEDOR")), QStringList{QStringLiteral("30")});
    EXPECT_TRUE(historicos().isEmpty());
    aceitaCommits(*caixaVKQ);
    EXPECT_TRUE(livro().isEmpty());
    // The object p can be reused as it is, because the rollback left the parcel at the 100 that p
    // expects. The posting is 60 less the 30 of credit.
    ASSERT_TRUE(paga(p)); // the same payment goes through once the book takes it
    EXPECT_EQ(livro(), QStringList{QStringLiteral("Pag. T / 1 - ACME LTDA|30|7|3")});
}

// The same payment is tried from two connections: first while the other one holds the parcel, then
// after the other one has paid it. Both times the first workstation is refused.
TEST_F(PagarTitulos, TwoWorkstationsPayingOneParcelMakeOnePayment)
{
    ASSERT_TRUE(grava(titulo(1, QStringLiteral("T"), 100.00_dec, 1, QDate(2026, 3, 1))));
    const int cod = codBarras(QStringLiteral("T"), 1);
    const Pagamento p = pagamento(cod, 100.00_dec, QDate(2026, 3, 1), 100.00_dec);
    criaEstacao2();
    Contexto c2 = contexto();
    // The second context differs from the first only in its main database connection, which gives
    // it transactions of its own.
    c2.aplicativo = aplicativo2.get();
    {
        // The second workstation's payment is under way (its parcel locked, not yet kept).
        Operacao op2(c2);
        // WITH LOCK holds the row until the transaction ends, so closing the query does not free
        // it. This stands in for a payment that is halfway done.
        vk::db::Query trava(op2.aplicativo().mainDb, QStringLiteral("SELECT COD_BARRAS FROM CONTASAPAGAR WHERE COD_BARRAS = :c WITH LOCK"),
                            {{QStringLiteral("c"), cod}});
        trava.Open();
        trava.Close();
        // A locked parcel is answered with the same message as a changed one.
        EXPECT_EQ(paga(p).motivo(), kMsgParcelaMudou);
        // Rolling back frees the row. Without it the second workstation's real payment below would
        // meet the lock left by op2.
        op2.desfaz();
    }
    const vk::Gravacao g2 = naEstacao2([&](TfrmFuncoesAplicativo& f2) { return pagaParcela(c2, f2, p); });
    ASSERT_TRUE(g2) << g2.motivo().toStdString();
    EXPECT_EQ(paga(p).motivo(), kMsgParcelaMudou);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CONTASPAGAS")).toInt(), 1);
    EXPECT_TRUE(abertas().isEmpty());
}

// Re-generation replaces the open parcels of a title with a new set, under new codes, and carries
// over the note number and origin link that the new title does not set.
TEST_F(PagarTitulos, ReGenerationRewritesTheOpenParcelsKeepingTheLinks)
{
    Titulo t = titulo(1, QStringLiteral("R1"), 200.00_dec, 2, QDate(2026, 2, 1));
    t.nroNota = 77;
    t.tipoLigacao = QStringLiteral("COMPRA");
    t.codLigacao = 15;
    t.codIndice = 0;
    ASSERT_TRUE(grava(t));
    ASSERT_TRUE(grava(titulo(1, QStringLiteral("OUTRO"), 10.00_dec, 1, QDate(2026, 2, 1))));
    const QStringList antigos = abertas(QStringLiteral("COD_BARRAS"));

    // Starts with a number that this payee already uses, so the first attempt must be refused. The
    // last argument of regeneraTitulo is the number the title has now.
    Titulo novo = titulo(1, QStringLiteral("OUTRO"), 300.00_dec, 4, QDate(2026, 3, 31));
    novo.emissao = QDate(2026, 3, 1);
    Geracao g;
    g.valorTitulo = 300.00_dec;
    g.parcelas = 4;
    g.periodo = 30;
    // Replaces the parcels made by titulo(): 300 / 4 = 75 each, every 30 days counted from the
    // issue date, so 01/03 gives 31/03, 30/04, 30/05 and 29/06.
    novo.parcelas = geraParcelasAlteracao(g, novo.emissao);
    EXPECT_EQ(regeneraTitulo(contexto(), novo, QStringLiteral("R1")).motivo(), kMsgTituloExiste);
    novo.numero = QStringLiteral("R1");
    // Keeping its own number is not a duplicate, although rows with R1 exist at that moment.
    ASSERT_TRUE(regeneraTitulo(contexto(), novo, QStringLiteral("R1")));
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_PAR, VLR_PAR, DATA_VEN, VLR_TIT, TOT_PAR, NRO_NOTA, TIPO_LIG_QEL, COD_LIG_QEL, PLANO_CONTA "
                                    "FROM CONTASAPAGAR WHERE NRO_TIT = 'R1' ORDER BY NRO_PAR")),
              (QStringList{QStringLiteral("1|75|31/03/2026|300|4|77|COMPRA|15|02.001.001"),
                           QStringLiteral("2|75|30/04/2026|300|4|77|COMPRA|15|02.001.001"),
                           QStringLiteral("3|75|30/05/2026|300|4|77|COMPRA|15|02.001.001"),
                           QStringLiteral("4|75|29/06/2026|300|4|77|COMPRA|15|02.001.001")}));
    // No old code may come back, so a code noted before the re-generation cannot reach a new
    // parcel by mistake.
    for (const QString& c : linhas(QStringLiteral("SELECT COD_BARRAS FROM CONTASAPAGAR WHERE NRO_TIT = 'R1'"))) EXPECT_FALSE(antigos.contains(c)) << c.toStdString();

    // A title with a paid parcel is neither re-generated nor deleted.
    ASSERT_TRUE(paga(pagamento(codBarras(QStringLiteral("R1"), 1), 75.00_dec, QDate(2026, 3, 31), 75.00_dec)));
    EXPECT_EQ(regeneraTitulo(contexto(), novo, QStringLiteral("R1")).motivo(), kMsgTituloComBaixas);
    EXPECT_EQ(estornaTitulo(contexto(), *funcoes, 1, QStringLiteral("R1"), QStringLiteral("ACME LTDA"), {true, 0}).motivo(), kMsgTituloPago);
    // Parcel 1 was paid and both refusals changed nothing, so three of the four remain open.
    EXPECT_EQ(abertas(QStringLiteral("NRO_TIT")).count(QStringLiteral("R1")), 3);
}

// Follows title D, 150 in 3, through a change and two deletions, tracking how its total and parcel
// count are rewritten on the rows that stay.
TEST_F(PagarTitulos, ChangesAndDeletionsOfOpenParcels)
{
    ASSERT_TRUE(grava(titulo(1, QStringLiteral("D"), 150.00_dec, 3, QDate(2026, 2, 1))));
    // The change touches that parcel only; a quote stays as typed.
    ASSERT_TRUE(alteraParcela(contexto(), codBarras(QStringLiteral("D"), 3), QDate(2026, 7, 7), QStringLiteral("O'BRIEN"), true));
    EXPECT_EQ(abertas(QStringLiteral("NRO_PAR, DATA_VEN, OBS_TIT, BOL_REC")),
              (QStringList{QStringLiteral("1|01/02/2026||F"), QStringLiteral("2|03/03/2026||F"), QStringLiteral("3|07/07/2026|O'BRIEN|T")}));

    // The 2nd parcel, never paid: the title is 100 in 2.
    const int segunda = codBarras(QStringLiteral("D"), 2);
    // The amount passed is the balance the user saw. The title goes from 150 to 100 and from 3
    // parcels to 2, but the remaining ones keep their numbers 1 and 3.
    ASSERT_TRUE(excluiParcela(contexto(), *funcoes, segunda, 50.00_dec, {true, 0}));
    EXPECT_EQ(abertas(QStringLiteral("NRO_PAR, VLR_TIT, TOT_PAR")), (QStringList{QStringLiteral("1|100|2"), QStringLiteral("3|100|2")}));
    EXPECT_EQ(historicos(), QStringList{QStringLiteral("9|Excl.Parc.C.P. D / 2 - ACME LTDA|50|1")});
    // The parcel is gone, so repeating the deletion is answered as a changed parcel and adds no
    // second entry.
    EXPECT_EQ(excluiParcela(contexto(), *funcoes, segunda, 50.00_dec, {true, 0}).motivo(), kMsgParcelaMudou);

    // A partly paid one: 30 of 50 paid, 20 left; the title drops by 20, keeps 2.
    const int primeira = codBarras(QStringLiteral("D"), 1);
    ASSERT_TRUE(paga(pagamento(primeira, 30.00_dec, QDate(2026, 2, 1), 50.00_dec)));
    // Only the unpaid 20 is removed: 100 - 20 = 80. The count stays at 2 because the paid part is
    // still parcel 1, and its row in CONTASPAGAS gets the new total as well.
    ASSERT_TRUE(excluiParcela(contexto(), *funcoes, primeira, 20.00_dec, {false, 0}));
    EXPECT_EQ(abertas(QStringLiteral("NRO_PAR, VLR_TIT, TOT_PAR")), QStringList{QStringLiteral("3|80|2")});
    EXPECT_EQ(pagas(QStringLiteral("NRO_PAR, VLR_PAG, VLR_TIT, TOT_PAR")), QStringList{QStringLiteral("1|30|80|2")});

    // A title without payments goes whole, with its kind-9 entry of the total.
    ASSERT_TRUE(grava(titulo(2, QStringLiteral("E"), 90.00_dec, 3, QDate(2026, 2, 1))));
    ASSERT_TRUE(estornaTitulo(contexto(), *funcoes, 2, QStringLiteral("E"), QStringLiteral("LUZ E FORCA"), {true, 0}));
    EXPECT_EQ(abertas(QStringLiteral("NRO_TIT")), QStringList{QStringLiteral("D")});
    // Uses contains because the entries of title D are still in the table. The three parcels of 30
    // give one entry of 90.
    EXPECT_TRUE(historicos().contains(QStringLiteral("9|Est.tit.C.P. E - LUZ E FORCA|90|1")));
}

} // namespace

namespace {

TEST_F(PagarTitulos, DeskEntriesGoToTheChosenDeskElseTheDefaultAndTheBookOffPostsNothing)
{
    // A second open desk beside desk 1, so that a chosen desk can be told from the default one.
    sql(QStringLiteral("INSERT INTO MOVCAIXA (NRO_CAI, TIPO_CAIXA, VLR_ABE, VLR_ENT, VLR_SAI, VLR_FEC) VALUES (2, 'A', 0, 0, 0, 0)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    ASSERT_TRUE(grava(titulo(1, QStringLiteral("T"), 90.00_dec, 3, QDate(2026, 3, 1))));
    Pagamento p = pagamento(codBarras(QStringLiteral("T"), 1), 30.00_dec, QDate(2026, 3, 1), 30.00_dec);
    p.caixa = {true, 2}; // the chooser's desk
    ASSERT_TRUE(paga(p));
    // A fresh payment without a chosen desk; reusing the old p would have carried desk 2 along.
    p = pagamento(codBarras(QStringLiteral("T"), 2), 30.00_dec, QDate(2026, 3, 1), 30.00_dec);
    ASSERT_TRUE(paga(p)); // the default desk
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_CAI, VLR_LAN FROM HISTORICOCAIXA ORDER BY NRO_CAI")),
              (QStringList{QStringLiteral("1|30"), QStringLiteral("2|30")}));
    // No desk open: the payment is kept, only the trace line is written.
    sql(QStringLiteral("UPDATE MOVCAIXA SET TIPO_CAIXA = 'F'"));
    sql(QStringLiteral("DELETE FROM HISTORICOCAIXA"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    ajuste(QStringLiteral("chk4CaixaGeral"), QStringLiteral("NAO"));
    naCaixa(QStringLiteral("DELETE FROM MOV_CAIXA"));
    ASSERT_TRUE(caixaVKQ->dtmGestaoCommit());
    p = pagamento(codBarras(QStringLiteral("T"), 3), 30.00_dec, QDate(2026, 3, 1), 30.00_dec);
    p.planoConta = QStringLiteral("00.000.000");
    ASSERT_TRUE(paga(p));
    EXPECT_TRUE(abertas().isEmpty());
    EXPECT_TRUE(historicos().isEmpty());
    EXPECT_TRUE(livro().isEmpty());
    EXPECT_TRUE(funcoes->tem_plano_de_Contas(QStringLiteral("00.000.000"))); // the chart check passes with the book off
}

} // namespace
