// The look-ups of a serial number and of product lots: what each answers, the product chosen by
// its code when two products share a serial or a name, and typed text with a quote or a
// wildcard taken as it is.
#include "registers/products/rules/ConsultaSerial.h"
#include "registers/products/frmConsultaLotes.h"
#include "registers/products/frmConsultaProd.h"

#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "tests/registers/RegistrosFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

namespace {

// SetUp stores the products, supplier, salesperson and customers that a serial can point to. Each
// test adds its units with serial and looks them up with consulta, which fixes the current date so
// that warranty results do not depend on the day of the run.
class ConsultasTest : public vk::test::RegistrosFixture<TfrmConsultaProd> {
protected:
    void SetUp() override
    {
        RegistrosFixture::SetUp();
        if (HasFatalFailure())
            return;
        receber->dtmConectBanco(true);
        // Products 10 and 11 carry the same name on purpose, with different codes, barcodes and
        // warranties, so only the code tells them apart.
        produto(10, "CELULAR X1", 12, "7891000000010");
        produto(11, "CELULAR X1", 6, "7891000000011");
        produto(12, "DIPIRONA 500MG", 0, "7892000000012");
        produto(13, "DIPIRONA_GOTAS", 0, "7892000000013");
        produto(14, "DIPIRONAX", 0, "7893000000014");
        sql(QStringLiteral("INSERT INTO FORNECEDORES (CODIGO, NOME) VALUES (4, 'DISTRIBUIDORA SUL')"));
        sql(QStringLiteral("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN) VALUES (2, 'ANA')"));
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO) VALUES (30, 'JOAO DA SILVA', 'A')"));
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO) VALUES (31, 'LOJA IMPORTADORA', 'A')"));
        // Customers go in through rec and the other rows through sql; each side has its own
        // commit, and both are needed.
        ASSERT_TRUE(receber->dtmReceberCommit());
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    void produto(int codigo, const char* nome, int garantia, const char* barras)
    {
        sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, COD_BAR, GARANTIA, APE_CUP, APLICACAO, REF_MER, PRO_ATIVO) "
                           "VALUES (:c, :n, :b, :g, 'DIPIRONA SODICA', 'CX 10 COMP', '1.0573', 'T')"),
            {{"c", codigo}, {"n", QString::fromUtf8(nome)}, {"g", garantia}, {"b", QString::fromLatin1(barras)}});
    }
    // The defaults describe a unit in stock: active, with no receipt, and with the date
    // 1899-12-30, the zero of Delphi-style dates, standing for "not sold". Tests name only the
    // fields that differ, and designated initializers must follow the order of declaration.
    struct Serial {
        const char* serial;
        int produto;
        const char* venda = "1899-12-30";
        const char* ativo = "T";
        const char* nota = "";
        int cupom = 0;
        int caixa = 0;
        const char* plano = "";
        int fornecedor = 4;
        double compra = 1500;
    };
    // Customer 30, salesperson 2, purchase invoice 777 and the sale price of 1999.9 are the same
    // for every unit, even for one in stock, so a window that showed sale data for an unsold unit
    // would have some to show. The field nota is stored in NUMERO_CEL and plano in PLANO_CEL.
    void serial(const Serial& s)
    {
        sql(QStringLiteral("INSERT INTO SERIALNUMBER (SERIALNUMBER, COD_MER, COD_CLI, COD_FOR, COD_VEN, PLANO_CEL, NUMERO_CEL, NRO_CUPOM, "
                           "NRO_CX, NRO_NOT, DATA_COMPRA, VLR_COM, DATA_VENDA, VLR_VEN, ATIVO) VALUES (:s, :p, 30, :f, 2, :pl, :n, "
                           ":cu, :cx, 777, '2026-01-10', :vc, :dv, 1999.9, :a)"),
            {{"s", QString::fromUtf8(s.serial)}, {"p", s.produto}, {"f", s.fornecedor}, {"pl", QString::fromLatin1(s.plano)},
             {"n", QString::fromLatin1(s.nota)}, {"cu", s.cupom}, {"cx", s.caixa}, {"vc", s.compra},
             {"dv", QDate::fromString(QString::fromLatin1(s.venda), Qt::ISODate)}, {"a", QString::fromLatin1(s.ativo)}});
        // Committed per unit, so a test may look the serial up at once.
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    // The window is opened on the first call and kept afterwards, so a later lookup also shows
    // whether the details of an earlier one were replaced. The date is set again on each call;
    // leaving it out goes back to 2026-02-28.
    TfrmConsultaProd& consulta(const QString& texto, const QDate& hoje = QDate(2026, 2, 28))
    {
        if (!form)
            abre(contexto());
        form->hoje = hoje;
        form->edtSerial->setText(texto);
        form->btnConsultarClick();
        return *form;
    }

    vk::test::ScriptedDialogs dialogs;
};

TEST_F(ConsultasTest, ASerialSoldAtTheEndOfAMonthKeepsItsWarrantyToTheLastDayOfTheNext)
{
    // Sold on 31 January with one month of warranty: February 2026 has no 31st, so the end falls
    // on the 28th.
    serial({.serial = "SN-100", .produto = 11, .venda = "2026-01-31", .ativo = "F", .cupom = 981, .caixa = 3});
    // Product 11 was stored with 6 months; one month is what makes the end of February matter.
    sql(QStringLiteral("UPDATE MERCADORIAS SET GARANTIA = 1 WHERE COD_RED = 11"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    consulta(QStringLiteral("SN-100"));
    // isVisibleTo asks whether the widget would show if the form did, so the check does not depend
    // on the form itself being on screen.
    EXPECT_TRUE(form->pnlDetalhes->isVisibleTo(form.get()));
    EXPECT_FALSE(form->cbProduto->isVisibleTo(form.get()));
    EXPECT_TRUE(form->edtSerial->text().isEmpty()); // one product: ready for the next serial
    EXPECT_EQ(form->lblSerial->text(), QStringLiteral("SN-100"));
    EXPECT_EQ(form->lblCodigo->text(), QStringLiteral("11"));
    EXPECT_EQ(form->pnlStatus->text(), QStringLiteral("Vendido"));
    EXPECT_EQ(form->lblDataVenda->text(), QStringLiteral("31/01/2026"));
    EXPECT_EQ(form->lblVencimentoGarantia->text(), QStringLiteral("28/02/2026"));
    EXPECT_EQ(form->pnlGarantia->text(), QStringLiteral("Garantia"));
    EXPECT_EQ(form->lblCliente->text(), QStringLiteral("30 - JOAO DA SILVA"));
    EXPECT_EQ(form->lblFornecedor->text(), QStringLiteral("4 - DISTRIBUIDORA SUL"));
    EXPECT_EQ(form->lblVendedor->text(), QStringLiteral("2 - ANA"));
    EXPECT_EQ(form->lblValorCompra->text(), QStringLiteral("1.500,00"));
    EXPECT_EQ(form->lblValorVenda->text(), QStringLiteral("1.999,90"));
    EXPECT_EQ(form->lblNotaCompra->text(), QStringLiteral("777"));
    // The unit has receipt 981 and no sales-invoice mark, so title and number both speak of the
    // receipt.
    EXPECT_EQ(form->lblTituloDocumento->text(), QStringLiteral("Nº Cupom fiscal:"));
    EXPECT_EQ(form->lblDocumento->text(), QStringLiteral("981"));
    // The first lookup ran on 28 February, the last day, and still counted as covered. One day
    // later the same unit is out of warranty.
    consulta(QStringLiteral("SN-100"), QDate(2026, 3, 1));
    EXPECT_EQ(form->pnlGarantia->text(), QStringLiteral("Fora da garantia"));
    // In a leap year the same sale date ends on the 29th. When the day exists in the target month
    // it is kept: 15 March plus 12 months is 15 March of the next year.
    EXPECT_EQ(vk::consulta::fimDaGarantia(QDate(2024, 1, 31), 1), QDate(2024, 2, 29));
    EXPECT_EQ(vk::consulta::fimDaGarantia(QDate(2026, 3, 15), 12), QDate(2027, 3, 15));
}

TEST_F(ConsultasTest, AUnitInStockShowsNoSaleAndAnUnknownSerialIsTold)
{
    // All sale fields keep their defaults, so this is a unit still in stock.
    serial({.serial = "SN-200", .produto = 10});
    // Enter in the serial field looks it up.
    abre(contexto());
    form->edtSerial->setFocus();
    form->edtSerial->setText(QStringLiteral("SN-200"));
    QTest::keyClick(form->edtSerial, Qt::Key_Return);
    // Filled by the key press alone, since the button has not been clicked yet.
    EXPECT_EQ(form->serialAchado, QStringLiteral("SN-200"));
    consulta(QStringLiteral("SN-200"));
    EXPECT_EQ(form->pnlStatus->text(), QStringLiteral("Estoque"));
    // The stored date 1899-12-30 must come out as blank, and with it the warranty's end and
    // status, although product 10 has a warranty of 12 months.
    EXPECT_TRUE(form->lblDataVenda->text().isEmpty());
    EXPECT_TRUE(form->lblVencimentoGarantia->text().isEmpty());
    EXPECT_TRUE(form->pnlGarantia->text().isEmpty());

    // SN-200 is still on display when this lookup fails, so the checks below also prove that the
    // old details are hidden and the found serial cleared.
    dialogs.expect(QStringLiteral("Número não encontrado! Por favor verifique.")).click(QStringLiteral("Fechar"));
    consulta(QStringLiteral("SN-999"));
    EXPECT_FALSE(form->pnlDetalhes->isVisibleTo(form.get()));
    EXPECT_TRUE(form->serialAchado.isEmpty());
}

TEST_F(ConsultasTest, TwoProductsOfOneNameSharingASerialAreChosenByTheirCodes)
{
    // One serial in two products of the same name. The purchase prices 1000 and 1100 tell which of
    // the two rows the labels come from.
    serial({.serial = "IMEI-7", .produto = 10, .compra = 1000});
    // Sold at register 2 with receipt 55. The "NOTA VENDA" mark turns the document into an
    // invoice, and "IMPORTACAO" makes code 31 a customer's code, as no supplier 31 exists here.
    serial({.serial = "IMEI-7", .produto = 11, .venda = "2026-02-01", .ativo = "F", .nota = "NOTA VENDA", .cupom = 55, .caixa = 2,
            .plano = "IMPORTACAO", .fornecedor = 31, .compra = 1100});
    // Both invoices answer to sale 55 and differ by integrator. The unit's register is 2, so 1234
    // is the right number and 4321 would mean that the register was ignored.
    sql(QStringLiteral("INSERT INTO NOTA_FISCAL (NRO_VEN, INTEGRADOR, NRO_NOTA) VALUES (55, 1, 4321)"));
    sql(QStringLiteral("INSERT INTO NOTA_FISCAL (NRO_VEN, INTEGRADOR, NRO_NOTA) VALUES (55, 2, 1234)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    consulta(QStringLiteral("IMEI-7"));
    EXPECT_EQ(form->quantidadeProdutos, 2);
    EXPECT_TRUE(form->cbProduto->isVisibleTo(form.get()));
    // With a choice still open the typed serial stays in the field, unlike the single-product
    // case, which empties it.
    EXPECT_EQ(form->edtSerial->text(), QStringLiteral("IMEI-7"));
    // The first product is shown before any choice is made; it is unsold, so the title stays on
    // the receipt wording.
    EXPECT_EQ(form->lblCodigo->text(), QStringLiteral("10"));
    EXPECT_EQ(form->lblValorCompra->text(), QStringLiteral("1.000,00"));
    EXPECT_EQ(form->lblTituloDocumento->text(), QStringLiteral("Nº Cupom fiscal:"));

    // The two entries have the same product name, so the position is what selects. The handler is
    // called directly with the same index.
    form->cbProduto->setCurrentIndex(1);
    form->cbProdutoChange(1);
    EXPECT_EQ(form->lblCodigo->text(), QStringLiteral("11"));
    EXPECT_EQ(form->lblValorCompra->text(), QStringLiteral("1.100,00"));
    // Sold on a sales invoice: the invoice's own number; an imported unit names its customer.
    EXPECT_EQ(form->lblTituloDocumento->text(), QStringLiteral("Nº Nota fiscal:"));
    EXPECT_EQ(form->lblDocumento->text(), QStringLiteral("1234"));
    EXPECT_EQ(form->lblFornecedor->text(), QStringLiteral("31 - LOJA IMPORTADORA"));
}

TEST_F(ConsultasTest, ASerialWithAQuoteIsLookedUpAsTyped)
{
    // The serial looks like a piece of SQL, and the second one equals its text before the quote.
    // One product found, with code 10, shows that the whole text was compared and nothing after
    // the quote was read as a condition.
    serial({.serial = "AB'12 OR '1'='1", .produto = 10});
    serial({.serial = "AB", .produto = 11});
    consulta(QStringLiteral("AB'12 OR '1'='1"));
    EXPECT_EQ(form->quantidadeProdutos, 1);
    EXPECT_EQ(form->lblSerial->text(), QStringLiteral("AB'12 OR '1'='1"));
    EXPECT_EQ(form->lblCodigo->text(), QStringLiteral("10"));
}

// The window has three views, told by visao: 0 for the search, 1 for the lots found and 2 for the
// sales of one lot. SetUp fills the tables and opens the window last, so each test starts at view
// 0 with the data already committed.
class ConsultaLotesTest : public vk::test::RegistrosFixture<TfrmConsultaLotes> {
protected:
    void SetUp() override
    {
        RegistrosFixture::SetUp();
        if (HasFatalFailure())
            return;
        receber->dtmConectBanco(true);
        // A local helper, without the warranty column, as lots do not use it.
        const auto produto = [this](int c, const char* n, const char* b) {
            sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, COD_BAR, APE_CUP, APLICACAO, REF_MER, PRO_ATIVO) "
                               "VALUES (:c, :n, :b, 'DIPIRONA SODICA', 'CX 10 COMP', '1.0573', 'T')"),
                {{"c", c}, {"n", QString::fromLatin1(n)}, {"b", QString::fromLatin1(b)}});
        };
        produto(12, "DIPIRONA 500MG", "7892000000012");
        produto(13, "DIPIRONA_GOTAS", "7892000000013");
        produto(14, "DIPIRONAX", "7893000000014");
        produto(15, "AMOXICILINA", "7894000000015");
        // "C" rows are purchases with no note or item. Products 12 and 15 share the number L2026A,
        // so a lot number alone does not identify a lot.
        lote(12, "L2026A", "C", 0, 0, 100);
        lote(15, "L2026A", "C", 0, 0, 50);
        lote(13, "L'77", "C", 0, 0, 20);
        lote(14, "L88", "C", 0, 0, 30);
        // A sale is a row of the same table with type "V": 4 units on item 1 of sale 501. It
        // repeats the product and the lot number, which tie it to the purchase of 100.
        lote(12, "L2026A", "V", 501, 1, 4);
        sql(QStringLiteral("INSERT INTO NOTA_FISCAL (NRO_VEN, INTEGRADOR, NRO_NOTA, COD_CLI, DATA_EMI) VALUES (501, 1, 9001, 30, '2026-03-02')"));
        sql(QStringLiteral("INSERT INTO ITENS_NOTA (NRO_VEN, INTEGRADOR, NRO_ITEM, COD_MER, VLR_UNI) VALUES (501, 1, 1, 12, 7.5)"));
        // Another integrator's invoice of the same number lends no item.
        sql(QStringLiteral("INSERT INTO ITENS_NOTA (NRO_VEN, INTEGRADOR, NRO_ITEM, COD_MER, VLR_UNI) VALUES (501, 2, 1, 12, 99)"));
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO) VALUES (30, 'FARMACIA CENTRAL', 'A')"));
        ASSERT_TRUE(receber->dtmReceberCommit());
        ASSERT_TRUE(aplicativo->dtmCommit());
        abre(contexto());
    }
    // The value :q fills both the lot's quantity and the available one. Nothing is committed here;
    // SetUp does that once after the last insert.
    void lote(int produto, const char* numero, const char* tipo, int nota, int item, double qtd)
    {
        sql(QStringLiteral("INSERT INTO LOTES_COMPRA (COD_MER, NRO_LOTE, TIPO_OPE, NRO_NOTA, NRO_ITEM, QTD_LOTE, QTD_DISP, DATA_COMPRA, "
                           "DATA_FAB, DATA_VAL) VALUES (:p, :l, :t, :n, :i, :q, :q, '2026-01-05', '2025-12-01', '2027-12-01')"),
            {{"p", produto}, {"l", QString::fromLatin1(numero)}, {"t", QString::fromLatin1(tipo)}, {"n", nota}, {"i", item}, {"q", qtd}});
    }
    // Reads the names from the grid's model in display order, so the comparisons also check the
    // sorting.
    QStringList produtosListados()
    {
        QStringList out;
        for (int r = 0; r < form->gridLotes->dataSetModel().rowCount(); ++r)
            out << form->gridLotes->dataSetModel().value(r, QStringLiteral("NOM_MER")).toString().trimmed();
        return out;
    }
    vk::test::ScriptedDialogs dialogs;
};

TEST_F(ConsultaLotesTest, ALotSharedByTwoProductsListsBothAndItsSalesComeWithTheCustomer)
{
    form->edtLote->setText(QStringLiteral("L2026A"));
    form->btnConsultarLoteClick();
    EXPECT_EQ(form->visao(), 1);
    EXPECT_EQ(produtosListados(), (QStringList{QStringLiteral("AMOXICILINA"), QStringLiteral("DIPIRONA 500MG")}));
    // Row 1 is DIPIRONA 500MG, as the names are sorted. Moving to it is enough to update the
    // labels checked next.
    form->gridLotes->setCurrentRecordRow(1);
    EXPECT_EQ(form->lblGenerico->text(), QStringLiteral("DIPIRONA SODICA"));
    EXPECT_EQ(form->lblRegistro->text(), QStringLiteral("1.0573"));
    form->btnConsultarVendasClick();
    EXPECT_EQ(form->visao(), 2);
    // A single sale: the purchase row is not counted, and the item of integrator 2 neither doubles
    // the line nor lends its price of 99.
    ASSERT_EQ(form->tblVendas.RecordCount(), 1);
    EXPECT_EQ(form->tblVendas.valueAt(0, 1).toInt(), 9001);
    EXPECT_EQ(form->tblVendas.valueAt(0, 3).toString(), QStringLiteral("FARMACIA CENTRAL"));
    EXPECT_EQ(form->gridVendas->dataSetModel().data(form->gridVendas->dataSetModel().index(0, 6)).toString(), QStringLiteral("7,50"));
    // This is the quantity of the purchased lot, 100, and not the 4 units sold.
    EXPECT_EQ(form->lblVendaQuantidade->text(), QStringLiteral("100"));
    EXPECT_EQ(form->lblVendaValidade->text(), QStringLiteral("01/12/2027"));
    form->btnRetornarVendasClick();
    EXPECT_EQ(form->visao(), 1);

    // The other product's lot of that number has no sales.
    form->gridLotes->setCurrentRecordRow(0);
    // Row 0 is AMOXICILINA, which shares the lot number but has only a purchase row. The window
    // says so and stays on the lots, view 1.
    dialogs.expect(QStringLiteral("Não há Notas!")).click(QStringLiteral("Fechar"));
    form->btnConsultarVendasClick();
    EXPECT_EQ(form->visao(), 1);
    form->btnRetornarLotesClick();
    EXPECT_EQ(form->visao(), 0);
}

TEST_F(ConsultaLotesTest, ANamePrefixMatchesLiterallyAndALotSearchIgnoresTheProductFields)
{
    form->pgcBusca->setCurrentIndex(1);
    form->edtNome->setText(QStringLiteral("DIPIRONA"));
    form->btnConsultarProdutoClick();
    // The order follows character codes: the space sorts before "X", and "X" before "_".
    EXPECT_EQ(produtosListados(), (QStringList{QStringLiteral("DIPIRONA 500MG"), QStringLiteral("DIPIRONAX"), QStringLiteral("DIPIRONA_GOTAS")}));
    form->btnRetornarLotesClick();
    // "_" is a character of the name, not any character.
    form->edtNome->setText(QStringLiteral("DIPIRONA_"));
    form->btnConsultarProdutoClick();
    EXPECT_EQ(produtosListados(), QStringList{QStringLiteral("DIPIRONA_GOTAS")});
    form->btnRetornarLotesClick();
    // As a wildcard "%" would list every product. Taken literally, no name begins with it, so the
    // message appears and the search view stays.
    form->edtNome->setText(QStringLiteral("%"));
    dialogs.expect(QStringLiteral("Produto não encontrado!")).click(QStringLiteral("Fechar"));
    form->btnConsultarProdutoClick();
    EXPECT_EQ(form->visao(), 0);
    // The barcode prefix 7892 fits products 12 and 13, and the code leaves only 13. The name is
    // emptied first, because the "%" left from the previous search matches nothing.
    form->edtBarras->setText(QStringLiteral("7892"));
    form->edtNome->clear();
    form->edtCodigo->setText(QStringLiteral("13"));
    form->btnConsultarProdutoClick();
    EXPECT_EQ(produtosListados(), QStringList{QStringLiteral("DIPIRONA_GOTAS")});
    form->btnRetornarLotesClick();

    // A lot typed with a quote is a lot number like any other.
    form->edtNome->setText(QStringLiteral("AMOX"));
    // The name still asks for AMOX, yet the lot of DIPIRONA_GOTAS is found, so the product fields
    // play no part in a lot search.
    form->edtLote->setText(QStringLiteral("L'77"));
    form->btnConsultarLoteClick();
    EXPECT_EQ(produtosListados(), QStringList{QStringLiteral("DIPIRONA_GOTAS")});
    form->btnRetornarLotesClick();
    // Read as a condition this text would match every lot; compared as a plain number it matches
    // none.
    form->edtLote->setText(QStringLiteral("L' OR '1'='1"));
    dialogs.expect(QStringLiteral("Lote não encontrado!")).click(QStringLiteral("Fechar"));
    form->btnConsultarLoteClick();
    EXPECT_EQ(form->visao(), 0);
}

} // namespace
