// Toolbox cash-desk, cash-book and document jobs: coupons and receipts posted on the open desk,
// chart codes, the second stock of invoices, coupon discounts and duplicated coupon items.
#include <tests/core/FuncoesFixture.h>

#include <platform/db/Query.h>
#include <schema/toolbox/ManutencaoCaixa.h>

using namespace vk::toolbox;

namespace {

// Shared base of the database fixtures below. Rows are written through the application's own
// connection, and the tests and derived SetUp methods commit them before a job runs. The locking
// tests depend on that commit, because a second connection can only update and lock rows it can
// see.
class CaixaJobs : public vk::test::FuncoesFixture {
protected:
    // Desk number is fixed at 1, matching the desk made by `caixaAberto`. The default date and
    // client suit coupons that should be posted, so a test passes them only where they matter.
    // Nothing is committed here; the caller does that.
    void cupom(int numero, const QString& forma, double total, const QDate& data = QDate(2023, 7, 1),
               const QString& cliente = QStringLiteral("BALCAO"))
    {
        sql(QStringLiteral("INSERT INTO CUPOM_FISCAL (NRO_CUPOM, NRO_CX, DATA_CUPOM, FORMA_PAG, SUB_TOT, NOM_CLI) "
                           "VALUES (:n, 1, :d, :f, :t, :c)"),
            {{"n", numero}, {"d", data}, {"f", forma}, {"t", total}, {"c", cliente}});
    }
    // Every amount starts at zero, so a total read after the job is exactly what the job added.
    void caixaAberto()
    {
        sql(QStringLiteral("INSERT INTO MOVCAIXA (NRO_CAI, TIPO_CAIXA, VLR_ABE, VLR_ENT, VLR_SAI, VLR_FEC, VEN_VIS, VEN_PRA, SOMA_VEN, "
                           "VLR_CRE, EST_VEN, VLR_TROCO_AMIGO) VALUES (1, 'A', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)"));
    }
    // Gives each posted entry as kind|history|value, for example "3|V.Vista 1236  ANA|12.5". Rows
    // are sorted by history text and not by posting order, so expected lists must be written in
    // that order too.
    QStringList lancamentos()
    {
        QStringList out;
        vk::db::Query q(aplicativo->mainDb);
        q.setSql(QStringLiteral("SELECT TIP_LAN, HIS_CAI, VLR_LAN FROM HISTORICOCAIXA ORDER BY HIS_CAI"));
        for (q.Open(); !q.Eof(); q.Next())
            out << QStringLiteral("%1|%2|%3").arg(q.Fields(0).AsInteger()).arg(q.Fields(1).AsString()).arg(q.Fields(2).AsFloat());
        return out;
    }
    // Runs a statement on another connection and keeps it uncommitted: the rows it touched stay
    // locked for the job until `libera`.
    void trava(const QString& caminho, const QString& sqlTexto)
    {
        // The lock has to come from a separate connection, since a transaction does not conflict
        // with its own changes. The member keeps that connection, and with it the lock, alive
        // after this method returns.
        m_outra = connect(caminho);
        vk::db::Query q(*m_outra);
        q.setSql(sqlTexto);
        q.ExecSQL();
    }
    // Call only after `trava`, which creates the connection. Rolling back also discards the
    // locking update, so the checks that follow read the data as the job left it.
    void libera() { m_outra->transaction().rollback(); }
    void TearDown() override
    {
        // A test stopped by a failed assertion may not have reached `libera`, so the second
        // connection is dropped here, before the base fixture tears down. In tests that took no
        // lock the pointer is null and this does nothing.
        m_outra.reset();
        FuncoesFixture::TearDown();
    }
    std::unique_ptr<vk::db::Database> m_outra;
};

// Checks the mapping alone, without a database. A kind of 0, as for "Boleto", means the coupon
// gets no entry, which the posting test below confirms. Upper and mixed case forms are both used
// because the spelling of stored payment forms varies in these tests.
TEST(LancamentoCupomRegra, EntryKindAndHistoryByPayment)
{
    const QString t = QStringLiteral("1234  BALCAO");
    struct Caso {
        const char* forma;
        int tipo;
        const char* historico;
    } casos[] = {
        {"Venda a Prazo", 4, "V.Prazo "},        {"DINHEIRO", 3, "V.Vista "},       {"Cheque", 10, "V.Cheque "},
        {"CHEQUE PRE", 11, "V.Cheque_Pré "},     {"Ticket", 12, "V.Ticket "},       {"Convênio", 13, "V.Convênio "},
        {"Cartao Credito", 18, "V.Cartão Crédito "}, {"CARTAO DEBITO", 25, "V.Cartão Débito "}, {"Boleto", 0, ""},
    };
    for (const Caso& c : casos) {
        // The second argument is the text that the "Convênio" case is matched against; that case
        // must give kind 13. The third is the tail that follows the prefix, so cash gives "V.Vista
        // 1234  BALCAO" with two spaces after the number.
        const LancamentoCupom l = lancamentoDoCupom(QString::fromUtf8(c.forma), QStringLiteral("Convênio"), t);
        EXPECT_EQ(l.tipo, c.tipo) << c.forma;
        // The history is compared only when there is an entry to post; for kind 0 its content is
        // left open.
        if (c.tipo) EXPECT_EQ(l.historico, QString::fromUtf8(c.historico) + t) << c.forma;
    }
}

// The first level is padded to two digits and the other five to three, so levels 1 and 3 give
// "01.003" followed by four groups of "000".
TEST(CodigoContaRegra, DottedAccountCode)
{
    EXPECT_EQ(codigoContaPontuado(1, 3, 0, 0, 0, 0), QStringLiteral("01.003.000.000.000.000"));
    // A code wider than its place keeps all its digits, so the text still names its own account.
    EXPECT_EQ(codigoContaPontuado(12, 345, 6, 7, 8, 1999), QStringLiteral("12.345.006.007.008.1999"));
    EXPECT_EQ(codigoContaPontuado(101, 0, 0, 0, 0, 0), QStringLiteral("101.000.000.000.000.000"));
}

TEST_F(CaixaJobs, CouponsOfTheRangePostedOnTheOpenDesk)
{
    caixaAberto();
    // A card sale is posted with kind 18 but must not count as cash in the desk total checked at
    // the end.
    cupom(1234, QStringLiteral("Cartao Credito"), 50);
    // Inside the range and the period, yet its payment form maps to kind 0, so no line is expected
    // for it.
    cupom(1235, QStringLiteral("Boleto"), 20);
    // Lower case "dinheiro" must still be taken as cash, and 1 June 2023 must still be accepted:
    // the coupon of the day before is left out.
    cupom(1236, QStringLiteral("dinheiro"), 12.5, QDate(2023, 6, 1), QStringLiteral("ANA"));
    cupom(1237, QStringLiteral("Dinheiro"), 99, QDate(2023, 5, 31)); // before the first day
    cupom(1300, QStringLiteral("Dinheiro"), 99);                     // outside the range
    ASSERT_TRUE(aplicativo->dtmCommit());

    dialogs.expect(QStringLiteral("Ok")).accept();
    ASSERT_TRUE(LancaCupomNoCaixa(1234, 1299));
    EXPECT_EQ(lancamentos(), (QStringList{QStringLiteral("18|V.Cartão Crédito 1234  BALCAO|50"),
                                          QStringLiteral("3|V.Vista 1236  ANA|12.5")}));
    // Only the cash coupon reaches VEN_VIS: 12.5, not 62.5 with the card sale added.
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT VEN_VIS FROM MOVCAIXA WHERE NRO_CAI = 1")).toDouble(), 12.5);
}

TEST_F(CaixaJobs, ReceiptsPostedAsCashAndAnUnreachableDatabaseSaysSo)
{
    caixaAberto();
    ASSERT_TRUE(aplicativo->dtmCommit());
    receber->dtmConectBanco(true);
    vk::db::Query q(receber->mainDb);
    // The receipts are numbered 1, 2, 3 by the database as they are written.
    q.setSql(QStringLiteral("INSERT INTO CONTASRECEBIDAS (DATA_PAG, VLR_PAG, NRO_TIT, NRO_PAR, NOM_CLI) VALUES (:d, :v, :t, 1, 'JOAO')"));
    // Receipt 1 should be posted. Receipt 2 has a number inside the range but a January date, and
    // receipt 3 falls outside the first call's range of 1 to 2, so each tests a different filter.
    for (auto [id, data, v] : {std::tuple{1, QDate(2023, 6, 2), 30.0}, std::tuple{2, QDate(2023, 1, 2), 5.0},
                               std::tuple{3, QDate(2023, 6, 3), 7.0}}) {
        q.setParam(QStringLiteral("d"), data);
        q.setParam(QStringLiteral("v"), v);
        q.setParam(QStringLiteral("t"), QStringLiteral("T%1").arg(id));
        q.ExecSQL();
    }
    ASSERT_TRUE(receber->dtmReceberCommit());

    dialogs.expect(QStringLiteral("Ok")).accept();
    ASSERT_TRUE(LancaRecebidasNoCaixa(1, 2));
    // Kind 7, with a history built from title, instalment and client: "T1", 1 and "JOAO".
    EXPECT_EQ(lancamentos(), QStringList{QStringLiteral("7|Rec. T1 / 1 - JOAO|30")});

    // The connection is closed before it is pointed at a file that does not exist, so the next job
    // has to connect again and fails there.
    receber->dtmConectBanco(false);
    receber->mainDb.setParams(parametrosConexao(QDir(folder()).filePath(QStringLiteral("nao_existe.vkq"))));
    dialogs.expect(QStringLiteral("Processo não Concluído")).accept();
    EXPECT_FALSE(LancaRecebidasNoCaixa(1, 3));
    // Still the single entry from the first call: the failed run added nothing to the cash desk.
    EXPECT_EQ(lancamentos().size(), 1);
}

// Account 1 has levels 1 and 0, account 2 has levels 1 and 3, and both start with the placeholder
// code 'x'. Two entries belong to account 2 but carry the wrong levels 9 and 9, so both the
// rebuilt chart and the copied levels can be told from the starting data.
class PlanoContas : public CaixaJobs {
protected:
    void SetUp() override
    {
        CaixaJobs::SetUp();
        // A fatal failure in the base SetUp only returns from that method, so without this check
        // the code below would go on with a fixture that is not ready.
        if (HasFatalFailure()) return;
        caixaVKQ->dtmConectBanco(true);
        vk::db::Query q(caixaVKQ->mainDb);
        q.setSql(QStringLiteral("INSERT INTO CONTASC (COD_CON, NOM_CON, COD_N1, COD_N2, COD_N3, COD_N4, COD_N5, COD_N6, COD_CTB) "
                                "VALUES (:c, 'Conta', 1, :n2, 0, 0, 0, 0, 'x')"));
        for (int c : {1, 2}) {
            q.setParam(QStringLiteral("c"), c);
            q.setParam(QStringLiteral("n2"), c == 1 ? 0 : 3);
            q.ExecSQL();
        }
        q.setSql(QStringLiteral("INSERT INTO MOV_CAIXA (NRO_MOV, CONTA, VALOR, COD_N1, COD_N2) VALUES (:m, 2, 10, 9, 9)"));
        for (int m : {1, 2}) {
            q.setParam(QStringLiteral("m"), m);
            q.ExecSQL();
        }
        ASSERT_TRUE(caixaVKQ->dtmGestaoCommit());
    }
    // Returns the first column of the first row, or an invalid QVariant when there is no row,
    // which reads as 0 or an empty string after conversion.
    QVariant caixa(const QString& sqlTexto)
    {
        vk::db::Query q(caixaVKQ->mainDb);
        q.setSql(sqlTexto);
        q.Open();
        return q.Eof() ? QVariant() : q.value(0);
    }
};

TEST_F(PlanoContas, ChartCodesRebuiltAndCopiedIntoEntries)
{
    dialogs.expect(QStringLiteral("Ajustar codigo contabil")).click(QStringLiteral("Sim"));
    dialogs.expect(QStringLiteral("Processo Concluido")).accept();
    ASSERT_TRUE(AjustaCodigoCtb());
    EXPECT_EQ(caixa(QStringLiteral("SELECT COD_CTB FROM CONTASC WHERE COD_CON = 2")).toString(), QStringLiteral("01.003.000.000.000.000"));
    EXPECT_EQ(caixa(QStringLiteral("SELECT COD_CTB FROM CONTASC WHERE COD_CON = 1")).toString(), QStringLiteral("01.000.000.000.000.000"));
    // COD_N6 is not set by the fixture, so this also shows that the last level was written to both
    // entries.
    EXPECT_EQ(caixa(QStringLiteral("SELECT COUNT(*) FROM MOV_CAIXA WHERE COD_N1 = 1 AND COD_N2 = 3 AND COD_N6 = 0")).toInt(), 2);
}

TEST_F(PlanoContas, LockedEntryRollsBackTheChart)
{
    // Only entry 2 is locked. Entry 1 and the chart stay free to be changed, so finding them
    // untouched afterwards shows that the whole job was undone.
    trava(caixaPath, QStringLiteral("UPDATE MOV_CAIXA SET VALOR = 11 WHERE NRO_MOV = 2"));
    dialogs.expect(QStringLiteral("Ajustar codigo contabil")).click(QStringLiteral("Sim"));
    dialogs.expect(QStringLiteral("Processo não Concluído")).accept();
    EXPECT_FALSE(AjustaCodigoCtb());
    libera();
    EXPECT_EQ(caixa(QStringLiteral("SELECT COUNT(*) FROM CONTASC WHERE COD_CTB = 'x'")).toInt(), 2);
    EXPECT_EQ(caixa(QStringLiteral("SELECT COUNT(*) FROM MOV_CAIXA WHERE COD_N1 = 9")).toInt(), 2);
}

// Products 1 and 2 start with 50 in the second stock, and only invoice 1 qualifies. The other two
// carry a quantity of 100, so taking one of them by mistake would push product 1 far below zero.
class NotasEstoque2 : public CaixaJobs {
protected:
    void SetUp() override
    {
        CaixaJobs::SetUp();
        if (HasFatalFailure()) return;
        produto(1, 50);
        produto(2, 50);
        nota(1, QDate(2022, 8, 1), QStringLiteral("F"), {{1, 2}, {2, 3}});
        nota(2, QDate(2022, 8, 1), QStringLiteral("T"), {{1, 100}}); // already taken out
        nota(3, QDate(2022, 7, 13), QStringLiteral("F"), {{1, 100}}); // before the start day
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    // Client 5 is written on both the invoice and its items, so the two tables agree on invoice
    // number and client.
    void nota(int venda, const QDate& data, const QString& marca, std::initializer_list<std::pair<int, double>> itens)
    {
        sql(QStringLiteral("INSERT INTO NOTA_FISCAL (NRO_VEN, COD_CLI, DATA_EMI, GRAVA_ESTOQUE_2) VALUES (:v, 5, :d, :m)"),
            {{"v", venda}, {"d", data}, {"m", marca}});
        for (auto [p, q] : itens)
            sql(QStringLiteral("INSERT INTO ITENS_NOTA (NRO_VEN, COD_CLI, COD_MER, QTD_TOTAL) VALUES (:v, 5, :p, :q)"),
                {{"v", venda}, {"p", p}, {"q", q}});
    }
    double estoque2(int p) { return valor(QStringLiteral("SELECT QTD_EST_2 FROM MERCADORIAS WHERE COD_RED = :p"), {{"p", p}}).toDouble(); }
    QString marca(int v) { return valor(QStringLiteral("SELECT GRAVA_ESTOQUE_2 FROM NOTA_FISCAL WHERE NRO_VEN = :v"), {{"v", v}}).toString(); }
};

TEST_F(NotasEstoque2, InvoiceItemsLeaveTheSecondStockOnce)
{
    dialogs.expect(QStringLiteral("Ajustar notas M.A.  ?")).click(QStringLiteral("Sim"));
    dialogs.expect(QStringLiteral("OK - feito Ajustar notas M.A.")).click(QString::fromUtf8("Não"));
    ASSERT_TRUE(AjustaNfeEstoque2(QDate(2022, 7, 14)));
    // Invoice 1 holds 2 of product 1 and 3 of product 2, so 50 becomes 48 and 47.
    EXPECT_DOUBLE_EQ(estoque2(1), 48);
    EXPECT_DOUBLE_EQ(estoque2(2), 47);
    EXPECT_EQ(marca(1), QStringLiteral("T"));
    EXPECT_EQ(marca(3), QStringLiteral("F"));

    // The second run uses the same start day. Invoice 1 is now marked "T", so its items must not
    // be taken out again and product 1 stays at 48. The closing question is answered the other way
    // this time, and the job still returns true.
    dialogs.expect(QStringLiteral("Ajustar notas M.A.  ?")).click(QStringLiteral("Sim"));
    dialogs.expect(QStringLiteral("OK - feito Ajustar notas M.A.")).click(QStringLiteral("Sim"));
    ASSERT_TRUE(AjustaNfeEstoque2(QDate(2022, 7, 14)));
    EXPECT_DOUBLE_EQ(estoque2(1), 48);
}

TEST_F(NotasEstoque2, LockedProductRollsBackTheInvoice)
{
    // Product 2 is the second item of invoice 1, so a deduction already made for product 1 must be
    // undone and the mark must stay "F".
    trava(aplicativoPath, QStringLiteral("UPDATE MERCADORIAS SET NOM_MER = 'X' WHERE COD_RED = 2"));
    dialogs.expect(QStringLiteral("Ajustar notas M.A.  ?")).click(QStringLiteral("Sim"));
    dialogs.expect(QStringLiteral("Processo não Concluído")).accept();
    EXPECT_FALSE(AjustaNfeEstoque2(QDate(2022, 7, 14)));
    libera();
    EXPECT_DOUBLE_EQ(estoque2(1), 50);
    EXPECT_EQ(marca(1), QStringLiteral("F"));
}

class DescontoCupom : public CaixaJobs {
protected:
    void SetUp() override
    {
        CaixaJobs::SetUp();
        if (HasFatalFailure()) return;
        // Coupon 1: a discount of 10 the items never got; coupon 2: items within 0.05 of the
        // total; coupon 3: no products' value; coupon 4: older than the adjustment.
        cupomDesconto(1, QDate(2020, 1, 1), 90, 100, {60, 40});
        cupomDesconto(2, QDate(2020, 1, 1), 95, 100, {95.03});
        cupomDesconto(3, QDate(2020, 1, 1), 95, 0, {100});
        cupomDesconto(4, QDate(2011, 3, 31), 90, 100, {100});
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    // Unit price and subtotal get the same value, as for a quantity of one. VLR_DES is 5 on every
    // coupon, though coupon 1 differs by 10, so the expected results follow from total and
    // products' value and not from that column.
    void cupomDesconto(int n, const QDate& d, double total, double produtos, std::initializer_list<double> itens)
    {
        sql(QStringLiteral("INSERT INTO CUPOM_FISCAL (NRO_CUPOM, NRO_CX, DATA_CUPOM, SUB_TOT, VLR_PRO, VLR_DES, VLR_ACR) VALUES (:n, 1, :d, :t, :p, 5, 0)"),
            {{"n", n}, {"d", d}, {"t", total}, {"p", produtos}});
        int i = 0;
        // Items are numbered from 1 in list order; the lock on item 2 further down relies on this.
        for (double v : itens)
            sql(QStringLiteral("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, NRO_ITEM, COD_MER, DATA_CUPOM, VLR_UNI, SUB_TOT) VALUES (:n, 1, :i, 1, :d, :v, :v)"),
                {{"n", n}, {"i", ++i}, {"d", d}, {"v", v}});
    }
    QString itens(int n)
    {
        QStringList out;
        vk::db::Query q(aplicativo->mainDb);
        q.setSql(QStringLiteral("SELECT VLR_UNI, SUB_TOT FROM ITENSCUPOM WHERE NRO_CUPOM = :n ORDER BY NRO_ITEM"));
        q.setParam(QStringLiteral("n"), n);
        for (q.Open(); !q.Eof(); q.Next()) out << QStringLiteral("%1/%2").arg(q.Fields(0).AsFloat()).arg(q.Fields(1).AsFloat());
        return out.join(QLatin1Char(' '));
    }
};

TEST_F(DescontoCupom, DiscountSpreadOverTheItemsOfCouponsThatDoNotAddUp)
{
    dialogs.expect(QStringLiteral("Fazer Ajuste de Valores ?")).click(QStringLiteral("Sim"));
    dialogs.expect(QStringLiteral("ok ajuste")).accept();
    ASSERT_TRUE(AjustaDescontoCupom());
    // The total of 90 over products of 100 gives a factor of 0.9, so 60 becomes 54 and 40 becomes
    // 36, which add up to 90.
    EXPECT_EQ(itens(1), QStringLiteral("54/54 36/36"));
    EXPECT_EQ(itens(2), QStringLiteral("95.03/95.03"));
    EXPECT_EQ(itens(3), QStringLiteral("100/100"));
    EXPECT_EQ(itens(4), QStringLiteral("100/100"));
}

TEST_F(DescontoCupom, LockedItemRollsBackAndDeclinedQuestionDoesNothing)
{
    // Declining returns false with no further dialog expected. The second half then starts from
    // unchanged items.
    dialogs.expect(QStringLiteral("Fazer Ajuste de Valores ?")).click(QString::fromUtf8("Não"));
    EXPECT_FALSE(AjustaDescontoCupom());
    // COD_MER is set to the value it already has, since only the lock matters. With item 2
    // blocked, item 1 must also keep its 60.
    trava(aplicativoPath, QStringLiteral("UPDATE ITENSCUPOM SET COD_MER = 1 WHERE NRO_CUPOM = 1 AND NRO_ITEM = 2"));
    dialogs.expect(QStringLiteral("Fazer Ajuste de Valores ?")).click(QStringLiteral("Sim"));
    dialogs.expect(QStringLiteral("Processo não Concluído")).accept();
    EXPECT_FALSE(AjustaDescontoCupom());
    libera();
    EXPECT_EQ(itens(1), QStringLiteral("60/60 40/40"));
}

// Coupon 7 has five rows but three distinct items. Two of its rows share the product and differ
// only in item number or desk, so they must survive: a repeat needs the same coupon, desk and item
// number.
class ItensRepetidos : public CaixaJobs {
protected:
    void SetUp() override
    {
        CaixaJobs::SetUp();
        if (HasFatalFailure()) return;
        for (int i = 0; i < 3; ++i) item(7, 1, 1, 10, QDate(2024, 2, 1)); // three copies of one item
        item(7, 1, 2, 10, QDate(2024, 2, 1));
        item(7, 2, 1, 10, QDate(2024, 2, 1));
        item(8, 1, 1, 10, QDate(2024, 3, 1)); // outside the period, twice
        item(8, 1, 1, 10, QDate(2024, 3, 1));
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    void item(int cupom, int cx, int nro, int produto, const QDate& d)
    {
        sql(QStringLiteral("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, NRO_ITEM, COD_MER, DATA_CUPOM) VALUES (:c, :x, :i, :p, :d)"),
            {{"c", cupom}, {"x", cx}, {"i", nro}, {"p", produto}, {"d", d}});
    }
    int linhas(int cupom) { return valor(QStringLiteral("SELECT COUNT(*) FROM ITENSCUPOM WHERE NRO_CUPOM = :c"), {{"c", cupom}}).toInt(); }
};

TEST_F(ItensRepetidos, RepeatedItemsOfThePeriodAreDeleted)
{
    dialogs.expect(QStringLiteral("Confirma ajuste de cupons?")).click(QStringLiteral("Sim"));
    // Three copies of one item leave one row and delete two, so coupon 7 goes from five rows to
    // three, while coupon 8 keeps its pair.
    dialogs.expect(QStringLiteral("Foram eliminados 2 registros")).accept();
    ASSERT_TRUE(ProcessaItensCupom(QDate(2024, 2, 1), QDate(2024, 2, 29)));
    EXPECT_EQ(linhas(7), 3);
    EXPECT_EQ(linhas(8), 2);
}

TEST_F(ItensRepetidos, LockedItemKeepsEveryRow)
{
    // The condition matches all three copies, so whichever of them the job tries to delete is
    // locked.
    trava(aplicativoPath, QStringLiteral("UPDATE ITENSCUPOM SET COD_MER = 10 WHERE NRO_CUPOM = 7 AND NRO_CX = 1 AND NRO_ITEM = 1"));
    dialogs.expect(QStringLiteral("Confirma ajuste de cupons?")).click(QStringLiteral("Sim"));
    dialogs.expect(QStringLiteral("Processo não Concluído")).accept();
    EXPECT_FALSE(ProcessaItensCupom(QDate(2024, 2, 1), QDate(2024, 2, 29)));
    libera();
    EXPECT_EQ(linhas(7), 5);
}

} // namespace
