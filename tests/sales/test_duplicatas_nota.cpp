// The duplicates and payment of a stored invoice as its NF-e lists them, its instalments as the
// list shows them, the renaming of its titles to the fiscal number and an amount's share of an
// item, on real receivables rows.
#include "NotaFixture.h"

#include <data/Operacao.h>
#include <data/dtmReceber.h>
#include <sales/invoices/DuplicatasNota.h>
#include <sales/invoices/frmVendasBDv40_v2.h>

namespace {

using vk::Decimal;
using namespace vk::literals;
using namespace vk::notas;

// Both functions work on plain values, so this test runs without the database fixture used by the
// rest.
TEST(DuplicatasNota, PaymentCodesAndItemShares)
{
    // The pairs also fix how loosely the text is matched: "CHEQUE PRE" gives the code of "CHEQUE",
    // and "Pix Itaú" gives the 17 of "PIX" despite its lower case and the bank's name. Text with
    // no match, the empty one included, falls to 99. The accented entries are why the loop reads
    // the text as UTF-8.
    const std::pair<const char*, int> formas[] = {{"VENDA A PRAZO", 5}, {"VENDA A VISTA", 1}, {"CHEQUE", 2},       {"CHEQUE PRE", 2},
                                                  {"CREDITO", 3},       {"DEBITO", 4},       {"OUTRAS OPERACOES", 99}, {"PIX", 17},
                                                  {"Pix Itaú", 17},     {"DEPÓSITO BANCARIO", 99}, {"", 99}};
    for (const auto& [texto, codigo] : formas) EXPECT_EQ(formaPagamentoNfe(QString::fromUtf8(texto)), codigo) << texto;
    EXPECT_EQ(RateioFrete(0_dec, 100_dec, 10_dec), 0_dec);
    // A zero total gives a zero share instead of a division by zero.
    EXPECT_EQ(RateioFrete(50_dec, 0_dec, 10_dec), 0_dec);
    // 30 x 10 / 90 = 3.333..., kept to two decimals.
    EXPECT_EQ(RateioFrete(30_dec, 90_dec, 10_dec), Decimal::parse(QStringLiteral("3.33")));
    // Ties to even.
    EXPECT_EQ(RateioFrete(1_dec, 8_dec, Decimal::parse(QStringLiteral("0.1"))), Decimal::parse(QStringLiteral("0.01")));
    EXPECT_EQ(RateioFrete(3_dec, 8_dec, Decimal::parse(QStringLiteral("0.1"))), Decimal::parse(QStringLiteral("0.04")));
}

// Puts titles straight into the receivables tables, so each test chooses which instalments are
// open, received or another document's without storing an invoice first. The rows are written
// uncommitted: a test commits them before it calls the code it checks.
class DuplicatasNotaBanco : public vk::test::NotaFixture {
protected:
    void SetUp() override
    {
        NotaFixture::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so without this check the
        // setup would go on with no database behind it.
        if (HasFatalFailure()) return;
        receber->dtmConectBanco(true);
    }
    // A title of customer 7: open (CONTASARECEBER) or received (CONTASRECEBIDAS).
    void titulo(bool recebido, const char* tipo, int numero, int caixa, int parcela, const QDate& vencimento, const char* valor)
    {
        // A table name cannot be a bound parameter, so it goes in through arg while the values are
        // bound; both tables take the same columns. 'X' and 'ORIGINAL' mark a title nobody has
        // renamed, which the renaming test looks for.
        rec(QStringLiteral("INSERT INTO %1 (COD_CLI, TIPO_OP, NUMERO_OP, NUMERO_CX, NRO_PAR, DATA_VEN, VLR_PAR, NRO_TIT, OBS_TIT) "
                           "VALUES (7, :t, :n, :x, :p, :d, :v, 'X', 'ORIGINAL')")
                .arg(recebido ? QStringLiteral("CONTASRECEBIDAS") : QStringLiteral("CONTASARECEBER")),
            {{QStringLiteral("t"), QLatin1String(tipo)},
             {QStringLiteral("n"), numero},
             {QStringLiteral("x"), caixa},
             {QStringLiteral("p"), parcela},
             {QStringLiteral("d"), vencimento},
             {QStringLiteral("v"), QString::fromLatin1(valor)}});
    }
    // Flattens the duplicates to "number|date|amount", such as "1234-2|2027-01-10|20.00", in the
    // order the table holds them, so one comparison checks content and order. It moves the table's
    // cursor and leaves it at the end.
    static QStringList duplicatas(vk::nfe::RegistroDocumento& r)
    {
        QStringList l;
        for (r.tblFatura.First(); !r.tblFatura.Eof(); r.tblFatura.Next())
            l << r.tblFatura.FieldByName(QStringLiteral("nro_fat")).AsString() + QLatin1Char('|') +
                     r.tblFatura.FieldByName(QStringLiteral("data")).AsDate().toString(Qt::ISODate) + QLatin1Char('|') +
                     QString::number(r.tblFatura.FieldByName(QStringLiteral("valor_fat")).AsFloat(), 'f', 2);
        return l;
    }
};

TEST_F(DuplicatasNotaBanco, ACreditSaleListsItsOpenInstalmentsOnly)
{
    titulo(true, "NF", 40, 0, 1, QDate(2026, 12, 10), "20.00");
    // Instalment 3 goes in before 2, so the expected order cannot come from the order of
    // insertion.
    titulo(false, "NF", 40, 0, 3, QDate(2027, 2, 10), "20.00");
    titulo(false, "NF", 40, 0, 2, QDate(2027, 1, 10), "20.00");
    titulo(false, "NF", 41, 0, 1, QDate(2027, 1, 10), "99.00"); // another invoice's
    ASSERT_TRUE(receber->dtmReceberCommit());
    // Sale 40 of customer 7 with fiscal number 1234; the two zeros say that it comes from no
    // coupon. Titles are found by the sale number, while the duplicates are named after the fiscal
    // one.
    NotaEmitida n{40, 7, 1234, 0, 0, QStringLiteral("VENDA A PRAZO"), {}, 60_dec};
    vk::nfe::RegistroDocumento r;
    r.OpenFile();
    Gerar_fatura_nfe(r, *aplicativo, *receber, n, 0, QDate(2026, 12, 15));
    // The suffix is the instalment's own number, not its place in the list: with instalment 1
    // already received, the first duplicate is 1234-2.
    EXPECT_EQ(duplicatas(r), (QStringList{QStringLiteral("1234-2|2027-01-10|20.00"), QStringLiteral("1234-3|2027-02-10|20.00")}));
    ASSERT_EQ(r.tblPagamentos.RecordCount(), 1);
    EXPECT_EQ(r.tblPagamentos.FieldByName(QStringLiteral("for_pag")).AsInteger(), 5);
    // The payment carries the invoice's total of 60.00, not the 40.00 of the two duplicates
    // listed.
    EXPECT_DOUBLE_EQ(r.tblPagamentos.FieldByName(QStringLiteral("valor_pago")).AsFloat(), 60.0);
    // A replacement number takes the prefix; the list's instalments hold the received one too.
    r.OpenFile();
    Gerar_fatura_nfe(r, *aplicativo, *receber, n, 77, QDate(2026, 12, 15));
    EXPECT_TRUE(duplicatas(r).first().startsWith(QStringLiteral("77-2|")));
    // Three are instalments 1, 2 and 3 of sale 40; the title of sale 41 stays out.
    EXPECT_EQ(parcelasDaNota(*aplicativo, *receber, n).size(), 3);
}

TEST_F(DuplicatasNotaBanco, OtherOperationsListTheCouponsInstalmentsOnlyWhenTheyCloseTheTotal)
{
    // The coupon's instalments: one past, two to come adding up to 49.99.
    titulo(true, "CF", 55, 2, 1, QDate(2026, 11, 10), "10.00");
    titulo(false, "CF", 55, 2, 2, QDate(2026, 12, 20), "25.00");
    titulo(false, "CF", 55, 2, 3, QDate(2027, 1, 20), "24.99");
    ASSERT_TRUE(receber->dtmReceberCommit());
    struct Caso {
        const char* total;
        // The list is all or nothing. The open instalments add up to 25.00 + 24.99 = 49.99 and a
        // difference of one cent is accepted, so 49.98 to 50.00 list all three and 49.97 or 50.01
        // list none.
        int duplicatas;
    } casos[] = {{"49.99", 3}, {"50.00", 3}, {"49.98", 3}, {"50.01", 0}, {"49.97", 0}};
    for (const Caso& c : casos) {
        NotaEmitida n{41, 7, 900, 55, 2, QStringLiteral("OUTRAS OPERACOES"), {}, Decimal::parse(QLatin1String(c.total))};
        vk::nfe::RegistroDocumento r;
        r.OpenFile();
        Gerar_fatura_nfe(r, *aplicativo, *receber, n, 0, QDate(2026, 12, 15));
        EXPECT_EQ(r.tblFatura.RecordCount(), c.duplicatas) << c.total;
        // Checked for each total: the payment is written even when no duplicate is.
        EXPECT_EQ(r.tblPagamentos.FieldByName(QStringLiteral("for_pag")).AsInteger(), 99);
    }
}

TEST_F(DuplicatasNotaBanco, TitlesTakeTheFiscalNumberAndTheCouponsOnlyWhenThereIsOne)
{
    titulo(false, "NF", 40, 0, 1, QDate(2027, 1, 10), "30.00");
    titulo(true, "NF", 40, 0, 2, QDate(2026, 12, 10), "30.00");
    // Its coupon number is 0, the same value an invoice without a coupon carries, so a search by
    // that number alone would wrongly rename it.
    titulo(false, "CF", 0, 0, 1, QDate(2027, 1, 10), "15.00"); // a billed approval's title of the customer
    titulo(false, "CF", 55, 2, 1, QDate(2027, 1, 10), "12.00");
    ASSERT_TRUE(receber->dtmReceberCommit());
    // Reads the open titles first and the received ones after them. The ORDER BY fixes the places
    // of the open rows, on which the comparisons by position below depend; the received table
    // holds a single row.
    const auto titulos = [this] {
        return QStringList() << linhasEm(*receber, QStringLiteral("SELECT TIPO_OP, NUMERO_OP, NRO_TIT, OBS_TIT FROM CONTASARECEBER ORDER BY TIPO_OP, NUMERO_OP"))
                             << linhasEm(*receber, QStringLiteral("SELECT TIPO_OP, NUMERO_OP, NRO_TIT, OBS_TIT FROM CONTASRECEBIDAS"));
    };
    // Two referenced documents: the titles keep their numbers.
    {
        // Each operation has its own block, so it is committed and gone before the titles are read
        // and the next one starts.
        Operacao op(contexto());
        EXPECT_FALSE(UpdateContasAreceber(op, {40, 7, 1234, 0, 0, QStringLiteral("VENDA A PRAZO"), QStringLiteral("REFNFE"), 60_dec}, 2));
        ASSERT_TRUE(op.commit());
    }
    // All four titles still carry the mark, so the refused call wrote nothing although its
    // operation was committed.
    EXPECT_EQ(titulos().filter(QStringLiteral("ORIGINAL")).size(), 4);
    {
        Operacao op(contexto());
        EXPECT_TRUE(UpdateContasAreceber(op, {40, 7, 1234, 0, 0, QStringLiteral("VENDA A PRAZO"), {}, 60_dec}, 0));
        ASSERT_TRUE(op.commit());
    }
    // The open and the received title of sale 40 both change. The text names the sale, 40, and
    // then the fiscal number, 1234; coupon 55 is untouched because this invoice does not refer to
    // it.
    EXPECT_EQ(titulos(), (QStringList{QStringLiteral("CF|0|X|ORIGINAL"), QStringLiteral("CF|55|X|ORIGINAL"),
                                      QStringLiteral("NF|40|1234|Par Ref a venda: 40 - NFE: 1234"),
                                      QStringLiteral("NF|40|1234|Par Ref a venda: 40 - NFE: 1234")}));
    // From coupon 55: its titles too, the approval's still not.
    {
        Operacao op(contexto());
        EXPECT_TRUE(UpdateContasAreceber(op, {40, 7, 1235, 55, 2, QStringLiteral("OUTRAS OPERACOES"), {}, 60_dec}, 0));
        ASSERT_TRUE(op.commit());
    }
    // The coupon's title takes the new number 1235, but its text still names sale 40, not coupon
    // 55.
    EXPECT_EQ(titulos().mid(0, 2), (QStringList{QStringLiteral("CF|0|X|ORIGINAL"), QStringLiteral("CF|55|1235|Par Ref a venda: 40 - NFE: 1235")}));
    // A cash sale is not renamed.
    Operacao op(contexto());
    EXPECT_FALSE(UpdateContasAreceber(op, {40, 7, 1236, 0, 0, QStringLiteral("VENDA A VISTA"), {}, 60_dec}, 0));
    ASSERT_TRUE(op.commit());
}

// The list shows the current invoice's instalments, open and received.
TEST_F(DuplicatasNotaBanco, TheListShowsTheInstalmentsOfTheCurrentInvoice)
{
    NotaParaGravar n = notaDoTeste();
    n.forma = FormaPagamento::APrazo;
    // The count matches the two instalments given on the next line.
    n.parcelasDigitadas = 2;
    n.parcelas = {{1, QDate(2027, 1, 1), Decimal(30)}, {2, QDate(2027, 2, 1), Decimal(30)}};
    const NotaGravada g = grava(n);
    ASSERT_TRUE(g) << g.motivo().toStdString();
    TfrmVendasBDv40_v2 lista(contexto());
    // The form is never shown, so the test calls its activation itself to load the list.
    lista.FormActivate();
    ASSERT_EQ(lista.qryParcelas.RecordCount(), 2);
    // Going to the last row also checks the order: it must be the instalment due in February.
    lista.qryParcelas.Last();
    EXPECT_EQ(lista.qryParcelas.FieldByName(QStringLiteral("data_ven")).AsDate(), QDate(2027, 2, 1));
    EXPECT_EQ(lista.qryParcelas.FieldByName(QStringLiteral("vlr_par")).AsDecimal(), 30_dec);
}

} // namespace
