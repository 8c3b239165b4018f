// A customer's account history on the test's databases: the indicators and pies from the paid
// titles and the purchases, the purchases statement by kind and period, the yearly totals and
// their items, the items behind a title, and the printouts.
#include "finance/receivables/frmClientesContasJaPagas_V2.h"
#include "finance/receivables/frmReceber_ItensVenda.h"

#include "tests/registers/ClientesFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <core/frmRdp.h>
#include <platform/ui/DataGrid.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

// Makes GoogleTest show texts as readable strings. Both functions stand in the global namespace,
// where the lookup by argument type finds them for QString and QStringList.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '{' << l.join(QStringLiteral(", ")).toStdString() << '}'; }

using namespace vk::test;
using vk::literals::operator""_dec;

namespace {

// Fixture of the history tests. Sales go into the application's database and paid titles into the
// receivables one; the helpers commit each insert, so a form opened afterwards reads both. Data
// therefore has to be in place before historico is called.
class ContasJaPagasTest : public ClientesFixture<TfrmClientesContasJaPagas_V2> {
protected:
    void SetUp() override
    {
        ClientesFixture::SetUp();
        // The base may have failed before its databases were ready; the inserts below need them.
        if (HasFatalFailure()) return;
        frmRdp = &rdp;
        cliente(50, QStringLiteral("JOSE"));
        // A second customer, so that a test can prove that another's purchases stay out of the
        // figures.
        cliente(51, QStringLiteral("ANA"));
        produto(10, 0);
        produto(11, 0);
        sql(QStringLiteral("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN) VALUES (3, 'MARIA')"));
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    void TearDown() override
    {
        // The form is destroyed before the print form and the databases it uses, and the global
        // pointer is cleared while its target still exists.
        form.reset();
        frmRdp = nullptr;
        ClientesFixture::TearDown();
    }
    // A coupon is told apart by its number and its desk, so the same number may be used on two
    // desks. The amount comes as text and is parsed into an exact decimal, without passing through
    // floating point.
    void cupom(int numero, int caixa, const QDate& data, const char* forma, const char* valor, int cli = 50)
    {
        sql(QStringLiteral("INSERT INTO CUPOM_FISCAL (NRO_CUPOM, NRO_CX, DATA_CUPOM, COD_CLI, VLR_PRO, SUB_TOT, FORMA_PAG) "
                           "VALUES (:n, :cx, :d, :cli, :v, :v, :f)"),
            {{"n", numero}, {"cx", caixa}, {"d", data}, {"cli", cli}, {"v", vk::Decimal::parse(QLatin1String(valor))}, {"f", QLatin1String(forma)}});
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    // Number, desk and date must repeat those of the coupon. The total is bound to both VLR_UNI
    // and SUB_TOT, so a test that reads the unit price has to expect the line's total there.
    void itemCupom(int numero, int caixa, const QDate& data, int item, int produto, const char* qtd, const char* total, int cli = 50)
    {
        sql(QStringLiteral("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, DATA_CUPOM, COD_CLI, NRO_ITEM, COD_MER, QTD_VEN, VLR_UNI, SUB_TOT) "
                           "VALUES (:n, :cx, :d, :cli, :i, :p, :q, :t, :t)"),
            {{"n", numero}, {"cx", caixa}, {"d", data}, {"cli", cli}, {"i", item}, {"p", produto},
             {"q", vk::Decimal::parse(QLatin1String(qtd))}, {"t", vk::Decimal::parse(QLatin1String(total))}});
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    // The gap between the two dates makes the title early, punctual or late. Kind, number and desk
    // tie it to the sale behind it; the defaults serve tests that do not open the items.
    void pago(const QDate& vencimento, const QDate& pagamento, const char* valor, const char* tipo = "CF", int numero = 0, int caixa = 0)
    {
        rec(QStringLiteral("INSERT INTO CONTASRECEBIDAS (COD_CLI, NRO_TIT, NRO_PAR, DATA_VEN, DATA_PAG, VLR_PAG, TIPO_OP, NUMERO_OP, NUMERO_CX, COD_VEN) "
                           "VALUES (50, 'T1', 1, :v, :p, :val, :t, :n, :cx, 3)"),
            {{"v", vencimento}, {"p", pagamento}, {"val", vk::Decimal::parse(QLatin1String(valor))}, {"t", QLatin1String(tipo)}, {"n", numero}, {"cx", caixa}});
        ASSERT_TRUE(receber->dtmReceberCommit());
    }
    TfrmClientesContasJaPagas_V2& historico(int cli = 50)
    {
        form = std::make_unique<TfrmClientesContasJaPagas_V2>(contexto());
        // Set before show(), as the form loads the customer's history when it is shown.
        form->CodCliente = cli;
        form->show();
        return *form;
    }
    // Reads the grid's model rather than the tables, so the filters of the form are part of what
    // is checked.
    QStringList compras()
    {
        QStringList r;
        vk::ui::DataSetModel& m = form->gridCompras->dataSetModel();
        for (int i = 0; i < m.rowCount(); ++i)
            r << m.value(i, QStringLiteral("TIPO")).toString().trimmed() + QLatin1Char('|') + m.value(i, QStringLiteral("DOCUMENTO")).toString() +
                     QLatin1Char('|') + m.value(i, QStringLiteral("PAGAMENTO")).toString().trimmed();
        return r;
    }
    // Walks the form's own table and leaves its cursor at the end, so a test that needs a certain
    // year has to choose the row afterwards.
    QStringList anos()
    {
        QStringList r;
        for (form->tblGradeTotal.First(); !form->tblGradeTotal.Eof(); form->tblGradeTotal.Next())
            r << form->tblGradeTotal.FieldByName("operacao").AsString().trimmed() + QLatin1Char('|') + form->tblGradeTotal.FieldByName("Ano").AsString() +
                     QLatin1Char('|') + form->tblGradeTotal.FieldByName("Vendas").AsString() + QLatin1Char('|') +
                     form->tblGradeTotal.FieldByName("Total").AsDecimal().toString();
        return r;
    }

    TfrmRdp rdp;
    ScriptedDialogs dialogs;
    // Taken once for each test, so that all its rows share one date.
    const QDate hoje = QDate::currentDate();
};

TEST_F(ContasJaPagasTest, ACustomerWithoutHistoryShowsZeros)
{
    TfrmClientesContasJaPagas_V2& f = historico();
    EXPECT_EQ(f.lblMaiorAtraso->text(), QStringLiteral("0 dias"));
    EXPECT_EQ(f.lblDividaAtiva->text(), QStringLiteral("R$ 0,00"));
    EXPECT_EQ(f.lblMediaCompra->text(), QStringLiteral("0,0 dias"));
    EXPECT_EQ(f.lblTotalComprado->text(), QStringLiteral("R$ 0,00"));
    // The pie keeps its three slices even when each is zero.
    ASSERT_EQ(f.graficoContas->fatias().size(), 3);
    for (const auto& fatia : f.graficoContas->fatias()) EXPECT_TRUE(fatia.valor.isZero());
    EXPECT_EQ(f.grid->dataSetModel().rowCount(), 0);
}

TEST_F(ContasJaPagasTest, IndicatorsFromThePaidTitlesAndThePurchases)
{
    // Paid on the day, 5 days late, 2 days early; and one open balance.
    pago(QDate(2026, 3, 1), QDate(2026, 3, 1), "10.00");
    // Due on the 1st and paid on the 6th: the five days are the longest delay shown below.
    pago(QDate(2026, 3, 1), QDate(2026, 3, 6), "20.00");
    pago(QDate(2026, 3, 10), QDate(2026, 3, 8), "30.00");
    // The open balance feeds the active debt alone; it is not a paid title and does not appear in
    // the grid's three rows.
    rec(QStringLiteral("INSERT INTO CONTASARECEBER (COD_CLI, NRO_TIT, NRO_PAR, VLR_PAR, VLR_SALDO) VALUES (50, 'T9', 1, 44.40, 44.40)"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    // Two coupons 30 days apart: a pre-dated cheque counts in its sum, a debit card in none.
    cupom(1, 1, hoje.addDays(-30), "CHEQUE PRE", "10.50");
    cupom(2, 1, hoje, "CARTAO DEBITO", "99.00");
    cupom(3, 1, hoje, "DINHEIRO", "5.00", 51); // another customer's
    TfrmClientesContasJaPagas_V2& f = historico();
    const auto& i = f.indicadores();
    EXPECT_EQ(i.emDia, 10.00_dec);
    EXPECT_EQ(i.atrasadas, 20.00_dec);
    EXPECT_EQ(i.adiantadas, 30.00_dec);
    // The debit card coupon counts as a document although its amount enters no sum; the other
    // customer's coupon does not count.
    EXPECT_EQ(i.documentos, 2);
    EXPECT_EQ(i.chequePre, 10.50_dec);
    EXPECT_EQ(f.lblMaiorAtraso->text(), QStringLiteral("5 dias"));
    EXPECT_EQ(f.lblDividaAtiva->text(), QStringLiteral("R$ 44,40"));
    // The 30 days between the coupons divided by the 2 documents.
    EXPECT_EQ(f.lblMediaCompra->text(), QStringLiteral("15,0 dias"));
    // The 99,00 on the debit card is left out, so the total is that of the cheque alone, which
    // also counts as a cash purchase in the next line.
    EXPECT_EQ(f.lblTotalComprado->text(), QStringLiteral("R$ 10,50"));
    EXPECT_EQ(f.lblVista->text(), QStringLiteral("R$ 10,50"));
    EXPECT_EQ(f.lblPrazo->text(), QStringLiteral("R$ 0,00"));
    EXPECT_EQ(f.grid->dataSetModel().rowCount(), 3);
    EXPECT_EQ(f.graficoCompras->fatias().at(1).nome, QStringLiteral("Cheque Pré"));
    EXPECT_EQ(f.graficoCompras->fatias().at(1).valor, 10.50_dec);
}

TEST_F(ContasJaPagasTest, ThePeriodLimitsThePurchasesNeverTheYearlyTotals)
{
    cupom(1, 1, QDate(hoje.year() - 2, 6, 1), "DINHEIRO", "10.00");
    cupom(2, 1, hoje, "VENDA A PRAZO", "20.00");
    cupom(3, 2, hoje, "DINHEIRO", "5.00");
    // Product value and total differ, 100 and 110, to show which one each figure uses.
    sql(QStringLiteral("INSERT INTO NOTA_FISCAL (NRO_NOTA, NRO_VEN, DATA_EMI, COD_CLI, VLR_PRO, VLR_TOTAL, NROTITULO, INTEGRADOR) "
                       "VALUES (900, 77, :d, 50, 100, 110, 'VENDA A VISTA', 1)"),
        {{"d", hoje}});
    ASSERT_TRUE(aplicativo->dtmCommit());
    TfrmClientesContasJaPagas_V2& f = historico();
    EXPECT_EQ(compras().size(), 4);
    // The latest year comes first, then the kind. This year's coupons add up to 20 + 5 = 25.00,
    // and the invoice enters with its total of 110.00.
    EXPECT_EQ(anos(), (QStringList{QStringLiteral("Cupom fiscal|%1|2|25.00").arg(hoje.year()), QStringLiteral("Nota fiscal|%1|1|110.00").arg(hoje.year()),
                                   QStringLiteral("Cupom fiscal|%1|1|10.00").arg(hoje.year() - 2)}));
    // Cash purchases are 10 + 5 + 100: the invoice counts with its product value here, and the
    // coupon on credit is left out.
    EXPECT_EQ(f.indicadores().vista, 115.00_dec);

    f.chkPeriodo->setChecked(true); // a year back to today
    f.rdNota->setChecked(false);
    f.btnAtualizarClick();
    // The unticked kind removes the invoice and the period removes the coupon of two years ago.
    EXPECT_EQ(compras().size(), 2);
    for (const QString& c : compras()) EXPECT_TRUE(c.startsWith(QStringLiteral("Cupom fiscal|"))) << c.toStdString();
    // The old coupon still has its year here, which is the difference from the grid of purchases.
    EXPECT_EQ(anos().size(), 2); // the kinds ticked, whatever the period

    // The payments printout totals what the grid shows, by kind and payment.
    f.rdModelo->setCurrentText(QStringLiteral("Pagamentos"));
    QString texto;
    // Queued before the print, because the preview opens inside btnPrintClick; the text is taken
    // while it is open.
    dialogs.inspect([&](QDialog&) { texto = QString::fromLatin1(rdp.textoImpressora(false)); }).reject();
    f.btnPrintClick();
    EXPECT_TRUE(texto.contains(QStringLiteral("Relatorio por vendas"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Valores totais"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("25,00"))) << texto.toStdString();

    // Nothing ticked: the one placeholder row and no yearly totals.
    f.rdCupom->setChecked(false);
    // The invoices were unticked above, so with these two no kind is left.
    f.rdOs->setChecked(false);
    f.btnAtualizarClick();
    EXPECT_EQ(compras(), QStringList{QStringLiteral("Não há|0|Não há")});
    EXPECT_TRUE(anos().isEmpty());
}

TEST_F(ContasJaPagasTest, TheItemsOfAYearAndTheProductsPrintout)
{
    cupom(1, 1, hoje, "DINHEIRO", "30.00");
    itemCupom(1, 1, hoje, 1, 10, "2", "20.00");
    itemCupom(1, 1, hoje, 2, 11, "1", "10.00");
    cupom(2, 1, hoje, "DINHEIRO", "15.00");
    itemCupom(2, 1, hoje, 1, 10, "1", "15.00");
    TfrmClientesContasJaPagas_V2& f = historico();
    f.gridTotal->setCurrentRecordRow(0);
    // Called by hand, so that the items of the chosen year are loaded whether or not selecting the
    // row triggers it.
    f.tblGradeTotalAfterScroll();
    // The items of both coupons of the year are listed one by one, 2 + 1; product 10 is not merged
    // here, as it is in the printout.
    EXPECT_EQ(f.gridItensAno->dataSetModel().rowCount(), 3);

    f.rdModelo->setCurrentText(QStringLiteral("Produtos"));
    QString texto;
    dialogs.inspect([&](QDialog&) { texto = QString::fromLatin1(rdp.textoImpressora(false)); }).reject();
    f.btnPrintClick();
    // Product 10: 3 units for 35,00, an average of 11,667.
    EXPECT_TRUE(texto.contains(QStringLiteral("Produto 10"))) << texto.toStdString();
    // The average is the summed value divided by the summed quantity, (20 + 15) / (2 + 1), rounded
    // to three decimals.
    EXPECT_TRUE(texto.contains(QStringLiteral("11,667"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("35,00"))) << texto.toStdString();
}

TEST_F(ContasJaPagasTest, TheItemsBehindATitleMatchCouponDeskAndCustomer)
{
    cupom(7, 1, hoje, "VENDA A PRAZO", "20.00");
    itemCupom(7, 1, hoje, 1, 10, "2", "20.00");
    cupom(7, 2, hoje, "DINHEIRO", "10.00"); // the same number on another desk
    itemCupom(7, 2, hoje, 1, 11, "1", "10.00");
    {
        TfrmReceber_ItensVenda itens(contexto());
        // The arguments are kind, number, desk, seller and customer. Number 7 exists on two desks,
        // so the desk has to decide.
        EXPECT_TRUE(itens.GRAVADATASET(QStringLiteral("CF"), QStringLiteral("7"), QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("50")));
        EXPECT_EQ(itens.lblVendedor->text(), QStringLiteral("Vendedor: MARIA"));
        ASSERT_EQ(itens.tblItens.RecordCount(), 1);
        // Product 11 here would mean that the item came from the other desk's coupon.
        EXPECT_EQ(itens.tblItens.FieldByName("cod_pro").AsInteger(), 10);
        EXPECT_EQ(itens.tblItens.FieldByName("total").AsDecimal(), 20.00_dec);
        dialogs.expect(QStringLiteral("Não existe itens desta conta !")).click(QStringLiteral("Fechar"));
        // A cheque has no items behind it: the form says so and returns false, which tells the
        // caller that there is nothing to show.
        EXPECT_FALSE(itens.GRAVADATASET(QStringLiteral("CHEQUE"), QStringLiteral("7"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("50")));
    }
    // A double click on the paid title opens its items.
    pago(hoje, hoje, "20.00", "CF", 7, 1);
    TfrmClientesContasJaPagas_V2& f = historico();
    f.grid->setCurrentRecordRow(0);
    // Starts at -1 so that a double click that opens no dialog fails differently from one that
    // opens an empty list.
    int linhas = -1;
    // The cast is unchecked and holds because the double click on a paid title opens this very
    // form. The count is read while the dialog is still open.
    dialogs.inspect([&](QDialog& d) { linhas = static_cast<TfrmReceber_ItensVenda&>(d).tblItens.RecordCount(); }).accept();
    f.gridDblClick();
    EXPECT_EQ(linhas, 1);
}

} // namespace
