// The stock reports compared with lines written by hand from their layouts: the price-change
// log (product columns on the line of the first change, the barcode range's record test), the
// stock log (balance before the period, running balance, register against log), and the loss,
// transfer and production movements (rounded values, product groups, totals against a sum the
// test makes in SQL), through the windows with their refusals.
#include "tests/reports/RelatoriosFixture.h"

#include <reports/common/MoldeRelatorio.h>
#include <reports/stock/JanelasEstoque.h>
#include <reports/stock/RelatoriosEstoque.h>

#include <platform/db/Query.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

using namespace vk::test;
using namespace vk::relatorios;
using namespace vk::relatorios::estoque;

namespace {

// Fixed dates make the expected lines the same on whatever day the tests run. They are the default
// period of logPrecos(), the period of logEstoque(), and kMar31 is also the closing date argument
// of the print calls below.
const QDate kMar1(2026, 3, 1);
const QDate kMar31(2026, 3, 31);

// The helpers print through the real report code and read the pages back from the preview, so
// expected lines can be compared column by column.
class RelatoriosEstoqueTest : public RelatoriosFixture {
protected:
    // The pages of the report a call prints, read from its preview.
    template <class F>
    QList<QStringList> paginas(F&& f)
    {
        QList<QStringList> r;
        // Registered before f() because the preview opens inside f(). The callback reads rdp while
        // the dialog is still open, and reject() then closes it so that f() can return. If no
        // dialog opens, the inspection stays pending and the check below reports it.
        dialogs.inspect([&](QDialog&) { r = paginasDe(rdp); }).reject();
        f();
        EXPECT_EQ(dialogs.pending(), 0) << "no preview";
        return r;
    }
    // Used by the two log reports, which read through dtbAplicativoMrg. The connection is made on
    // each call, before the handle is taken, so call it after the test has stored its rows.
    // trocas() reads dtbAplicativo instead and skips this step.
    Leitura retrato()
    {
        conectaRelatorios();
        return {aplicativo->dtbAplicativoMrg, &aplicativo->ibtAplicativoMrg};
    }
    QList<QStringList> logPrecos(const FiltroProdutos& f, const QDate& de = kMar1, const QDate& ate = kMar31)
    {
        const Leitura l = retrato();
        return paginas([&] {
            Molde m(rdp, nullptr);
            imprimeLogPrecos(m, l, f, de, ate, kMar31);
        });
    }
    QList<QStringList> logEstoque(const FiltroProdutos& f, const FiltroMovimentos& mov = {})
    {
        const Leitura l = retrato();
        return paginas([&] {
            Molde m(rdp, nullptr);
            imprimeLogEstoque(m, l, f, mov, kMar1, kMar31, kMar31);
        });
    }
    // An empty filter still prints, so a call with no matching rows also opens a preview for
    // paginas() to read.
    QList<QStringList> trocas(Troca t, const FiltroTrocas& f = {})
    {
        return paginas([&] {
            Molde m(rdp, nullptr);
            imprimeTrocas(m, Leitura{aplicativo->dtbAplicativo, &aplicativo->ibtAplicativo}, t, f, kMar31);
        });
    }
    // The detail lines of a page: from line 8 to the last before the footer's rule.
    static QStringList corpo(const QStringList& pagina)
    {
        QStringList r = pagina.mid(7, 55);
        while (!r.isEmpty() && r.last().isEmpty())
            r.removeLast();
        return r;
    }
};

// The full-width rule that closes a product block: 135 columns in the logs, 95 in the transfer
// report.
QString regua(int largura)
{
    return QString(largura, QLatin1Char('-'));
}

} // namespace

// ---- the price-change log ----

TEST_F(RelatoriosEstoqueTest, PriceLogPrintsTheProductOnItsFirstChangeAndLeavesOutProductsWithoutChanges)
{
    produto(10, "ARROZ TIPO 1 5KG", "7891000100103");
    // Has no price change, so its absence from the exact page comparison below shows that such
    // products are left out.
    produto(11, "FEIJAO CARIOCA 1KG", "7891000200207");
    preco(10, QDate(2026, 3, 2), "10.00", "11.00");
    // Amounts are stored with a point and may lack a decimal; the report prints two decimals with
    // Brazilian separators, so 1234.5 becomes 1.234,50 and 12.9 becomes 12,90.
    preco(10, QDate(2026, 3, 9), "11.00", "1234.5");
    preco(10, QDate(2026, 3, 20), "1234.50", "12.9");
    preco(10, QDate(2026, 2, 27), "9.00", "10.00"); // before the period
    grava();
    const auto p = logPrecos({});
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(corpo(p[0]), (QStringList{Linha().d(5, "10").e(7, "7891000100103").e(23, "ARROZ TIPO 1 5KG").d(105, "02/03/2026").d(120, "10,00").d(135, "11,00"),
                                        Linha().d(105, "09/03/2026").d(120, "11,00").d(135, "1.234,50"),
                                        Linha().d(105, "20/03/2026").d(120, "1.234,50").d(135, "12,90"), regua(135)}));
    // A period without changes: one page with its header and title block only.
    const auto vazio = logPrecos({}, QDate(2025, 1, 1), QDate(2025, 1, 31));
    ASSERT_EQ(vazio.size(), 1);
    EXPECT_TRUE(corpo(vazio[0]).isEmpty());
    EXPECT_EQ(vazio[0].value(6), regua(135));
}

TEST_F(RelatoriosEstoqueTest, PriceLogBarcodeRangeKeepsOnlyWhatItsDigitsPlaceInside)
{
    const struct {
        int codigo;
        const char* barras;
        bool impresso;
    } casos[] = {{1, "1500", false}, {2, "150A", true}, {3, "100", true}, {4, "200", true}, {5, "99", false}, {6, "ABC", false}};
    for (const auto& c : casos) {
        produto(c.codigo, "PRODUTO", c.barras);
        preco(c.codigo, QDate(2026, 3, 5), "1.00", "2.00");
    }
    grava();
    FiltroProdutos f;
    f.barras = std::pair{QStringLiteral("100"), QStringLiteral("200")};
    // value(0) gives an empty list when no page came back, so the comparisons fail normally
    // instead of reading past the end.
    const QStringList linhas = corpo(logPrecos(f).value(0));
    for (const auto& c : casos)
        EXPECT_EQ(linhas.contains(Linha().d(5, QString::number(c.codigo)).e(7, QLatin1String(c.barras)).e(23, "PRODUTO").d(105, "05/03/2026").d(120, "1,00").d(135, "2,00")),
                  c.impresso)
            << c.barras;
    EXPECT_TRUE(passaFaixaBarras(QStringLiteral("150A"), QStringLiteral("100"), QStringLiteral("200")));
    EXPECT_FALSE(passaFaixaBarras(QStringLiteral("1500"), QStringLiteral("100"), QStringLiteral("200")));
    // These numbers do not fit a signed 64-bit integer, so the range test must not depend on
    // converting barcodes to one.
    EXPECT_TRUE(passaFaixaBarras(QStringLiteral("99999999999999999999"), QStringLiteral("1"), QStringLiteral("999999999999999999999")));
}

// ---- the stock log ----

TEST_F(RelatoriosEstoqueTest, StockLogCarriesTheBalanceBeforeThePeriodAndComparesTheRegisterWithTheLog)
{
    produto(20, "CIMENTO CP II 50 KG", "789", "10");
    // The balance before March is 20 - 8 = 12, with the X row ignored. Inside the period the X row
    // is subtracted instead: 12 + 2.5 = 14.5, then 14.5 - 0.5 = 14. The register says 10, so the
    // two closing figures differ on purpose.
    movimento(20, QDate(2026, 2, 1), "+", "20", "Compra", "JOAO");
    movimento(20, QDate(2026, 2, 10), "-", "8", "Venda", "MARIA");
    movimento(20, QDate(2026, 2, 11), "X", "100", "Estorno"); // neither + nor -: out of the balance before
    movimento(20, QDate(2026, 3, 3), "+", "2.5", "Ajuste de Estoque", "JOAO", 77);
    movimento(20, QDate(2026, 3, 4), "X", "0.5", "Estorno", "MARIA");
    // Its one movement lies before the period, so product 21 must not appear although it has a
    // balance.
    produto(21, "SEM MOVIMENTO", "", "5");
    movimento(21, QDate(2026, 2, 1), "+", "5");
    grava();
    // Kept in a variable because the same heading, with the same earlier balance, must return when
    // the movements are filtered by user.
    const QString cab = Linha().e(5, "Mercadoria: 20 / 789 / CIMENTO CP II 50 KG").d(125, "Saldo anterior: 12,00");
    EXPECT_EQ(corpo(logEstoque({}).value(0)),
              (QStringList{cab,
                           Linha().e(1, "03/03/2026").e(12, "77").e(25, "Ajuste de Estoque").d(105, "2,5").e(107, "+").d(125, "14,5").e(127, "JOAO"),
                           Linha().e(1, "04/03/2026").e(12, "0").e(25, "Estorno").d(105, "0,5").e(107, "X").d(125, "14").e(127, "MARIA"), QString(),
                           Linha().d(80, "Estoque cadastro: 10").d(120, "Estoque LOG: 14"), regua(135)}));
    // The filters restrict the movements of the period only, never the balance before it.
    FiltroMovimentos ajuste;
    // Only the +2.5 row remains, so the log closes at 12 + 2.5 = 14.5. Index 3 is the closing
    // line, after the heading, one movement and a blank.
    ajuste.somenteAjuste = true;
    EXPECT_EQ(corpo(logEstoque({}, ajuste).value(0)).value(3), QString(Linha().d(80, "Estoque cadastro: 10").d(120, "Estoque LOG: 14,5")));
    FiltroMovimentos maria;
    // Of the period only the X row of 0.5 is MARIA's, giving 12 - 0.5 = 11.5. JOAO's earlier
    // purchase still counts in the 12.
    maria.usuario = QStringLiteral("MARIA");
    const QStringList soMaria = corpo(logEstoque({}, maria).value(0));
    EXPECT_EQ(soMaria.value(0), cab);
    EXPECT_EQ(soMaria.value(3), QString(Linha().d(80, "Estoque cadastro: 10").d(120, "Estoque LOG: 11,5")));
}

// ---- losses, transfers and production ----

TEST_F(RelatoriosEstoqueTest, LossesRoundEachRowAndTotalTheRoundedValuesAsAnSqlSumOfThemDoes)
{
    // Two codes share one name so that grouping by code can be told apart from grouping by name.
    // The cost has three decimals to make rounding visible.
    produto(30, "TINTA ACRILICA", "", "0", "3.333", "5.1");
    produto(31, "TINTA ACRILICA", "", "0", "2", "4");
    troca("PERDAS", 1, QDate(2026, 3, 2), 30, "2.5", "LATA AMASSADA");
    troca("PERDAS", 2, QDate(2026, 3, 3), 31, "1", "VENCIDA");
    troca("PERDAS", 3, QDate(2026, 3, 4), 30, "1", "LATA AMASSADA");
    // A row of another operation on the same product: if it leaked into the loss report, the
    // totals below would change.
    troca("TROCAS", 4, QDate(2026, 3, 4), 30, "9", "FILIAL");
    grava();
    FiltroTrocas f;
    f.ordemNome = false;
    const QStringList c = corpo(trocas(Troca::Perdas, f).value(0));
    // 2.5 x 3.333 = 8.3325 → 8,33; 2.5 x 5.1 = 12,75.
    const QString produto30 = Linha().e(1, "Produto: 30 ").d(85, "Valor custo: 3,33").d(130, "Valor venda: 5,10").e(23, "TINTA ACRILICA ");
    EXPECT_EQ(c.value(0), produto30);
    EXPECT_EQ(c.value(1), QString(Linha().e(10, "02/03/2026").d(35, "2,5").d(55, "8,33").d(70, "12,75").e(75, "LATA AMASSADA")));
    EXPECT_EQ(c.value(3), QString(Linha().d(75, QString(60, QLatin1Char('-')))));
    // The total adds rounded rows: 8.33 + 3.33 = 11.66. Adding first would give 8.3325 + 3.333 =
    // 11.6655, which rounds to 11.67. Sale value is 12.75 + 5.10 = 17.85.
    EXPECT_EQ(c.value(4), QString(Linha().d(35, "Total:   3,5").d(55, "11,66").d(70, "17,85")));
    // The report total against the sum of the rows' rounded values, made here in SQL.
    vk::db::Query soma(aplicativo->dtbAplicativo,
                       QStringLiteral("select sum(round(t.qtd_mer_dev * m.vlr_cus, 2)), sum(round(t.qtd_mer_dev * m.vlr_ven, 2)) "
                                      "from TROCAMERCADORIAS t join MERCADORIAS m on m.cod_red = t.cod_mer_dev where t.operacao = 'PERDAS'"),
                       {});
    soma.Open();
    EXPECT_EQ(c.last(), QString(Linha().d(35, "Total Geral: ").d(55, vk::relatorios::valor(soma.Fields(0).AsDecimal())).d(70, vk::relatorios::valor(soma.Fields(1).AsDecimal()))));
    // Product 31 adds 2.00 and 4.00 to the group totals: 11.66 + 2.00 = 13.66 and 17.85 + 4.00 =
    // 21.85. The literals hold even if the query and the report were to go wrong together.
    EXPECT_EQ(c.last(), QString(Linha().d(35, "Total Geral: ").d(55, "13,66").d(70, "21,85")));
    // In name order two products of one name come apart: each change of code opens a group.
    f.ordemNome = true;
    // The equal names leave the order of the three rows open, so they can form two groups or, when
    // product 31 falls between the rows of 30, three. Hence the lower bound instead of an exact
    // count.
    int grupos = 0;
    for (const QString& l : corpo(trocas(Troca::Perdas, f).value(0)))
        grupos += l.startsWith(QLatin1String("Produto: "));
    EXPECT_GE(grupos, 2);
    // An empty selection still totals.
    f.produto = QStringLiteral("NADA");
    EXPECT_EQ(corpo(trocas(Troca::Perdas, f).value(0)), QStringList{Linha().d(35, "Total Geral: ").d(55, "0,00").d(70, "0,00")});
}

TEST_F(RelatoriosEstoqueTest, TransfersCompareCompaniesAsNumbersAndProductionTotals)
{
    // The last argument is the department that the production filter matches below.
    produto(40, "ARGAMASSA", "", "0", "10", "15", 0, 3);
    troca("TROCAS", 7, QDate(2026, 3, 2), 40, "4", "REPOSICAO", 5, 2);
    // Company 5 is on the receiving side here, so a filter on the company giving out stock must
    // leave this row out.
    troca("TROCAS", 8, QDate(2026, 3, 2), 40, "1", "REPOSICAO", 1, 5);
    troca("PRODUCAO", 9, QDate(2026, 3, 6), 40, "3", "LOTE 12");
    grava();
    FiltroTrocas f;
    f.empresaBaixa = 5;
    const QStringList t = corpo(trocas(Troca::Trocas, f).value(0));
    // The exact list also shows that transfers carry no value per row and end on the group's rule,
    // without a grand total.
    EXPECT_EQ(t, (QStringList{Linha().e(1, "Produto: 40 ").e(23, "ARGAMASSA ").d(90, "Valor custo: 10,00"),
                              Linha().e(1, "7").e(12, "02/03/2026").d(32, "4").e(43, "5").e(45, "=>").e(48, "2").e(55, "REPOSICAO"),
                              Linha().d(32, QString(20, QLatin1Char('-'))), Linha().d(32, "Total:   4"), regua(95)}));
    FiltroTrocas dep;
    dep.departamento = 3;
    const QStringList p = corpo(trocas(Troca::Producao, dep).value(0));
    // 3 x 10 = 30,00 at cost and 3 x 15 = 45,00 at sale price.
    EXPECT_EQ(p.value(1), QString(Linha().e(1, "9").e(12, "06/03/2026").d(32, "3").d(50, "30,00").d(65, "45,00").e(70, "LOTE 12")));
    EXPECT_EQ(p.last(), QString(Linha().d(32, "Total Geral: ").d(50, "30,00").d(65, "45,00")));
    dep.departamento = 4;
    EXPECT_EQ(corpo(trocas(Troca::Producao, dep).value(0)), QStringList{Linha().d(32, "Total Geral: ").d(50, "0,00").d(65, "0,00")});
}

TEST_F(RelatoriosEstoqueTest, ATotalThatWouldFallOnTheFooterGoesToTheNextPage)
{
    produto(50, "AREIA", "", "0", "1", "2");
    // 27 rows of one product: product line 8, rows 9-35; then 27 of another: 36 product, 37-63
    // would be the rows... so its total block needs a new page.
    for (int i = 0; i < 27; ++i)
        troca("PERDAS", i + 1, QDate(2026, 3, 2), 50, "1");
    produto(51, "BRITA", "", "0", "1", "2");
    for (int i = 0; i < 24; ++i)
        troca("PERDAS", 100 + i, QDate(2026, 3, 2), 51, "1");
    grava();
    FiltroTrocas f;
    f.ordemNome = false;
    const auto p = trocas(Troca::Perdas, f);
    // The 51 rows, two product lines and at least two total lines per product make 57 lines, more
    // than the 55 of one page. The assertion also guards the access to p[1].
    ASSERT_EQ(p.size(), 2);
    for (const QStringList& pagina : p) {
        // Nothing between the last detail line (62) and the footer's rule on 63.
        EXPECT_EQ(pagina.value(62), regua(135));
    }
    EXPECT_TRUE(corpo(p[1]).last().startsWith(QString(Linha().d(35, "Total Geral: "))));
}

// ---- the windows ----

class JanelasEstoqueTest : public RelatoriosEstoqueTest {
protected:
    // Adds what the windows need to the base data: a product of supplier 3, that supplier, and one
    // price change.
    void SetUp() override
    {
        RelatoriosEstoqueTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this check the
        // inserts would run on a half-prepared fixture.
        if (HasFatalFailure())
            return;
        produto(10, "ARROZ", "7891000100103", "1", "1", "2", 3);
        sql(QStringLiteral("INSERT INTO FORNECEDORES (CODIGO, NOME) VALUES (3, 'CEREALISTA')"));
        // Dated today so that it falls in the window's own default period, which starts 30 days
        // back.
        preco(10, QDate::currentDate(), "1.00", "2.00");
        grava();
        conectaRelatorios();
    }
    // Statements and reads run while `f` runs, with the values they carry.
    template <class F>
    QStringList comandos(F&& f)
    {
        QStringList r;
        // Only the statement text is kept; the bound values are ignored, which lets a test prove
        // that a typed text never became part of the SQL. Both hooks hold a reference to the local
        // r, so they must be cleared before returning.
        vk::db::setReadHook([&](const QString&, const QString& sql, const QVariantMap&, int) { r << sql; });
        vk::db::setStatementHook([&](const QString&, const QString& sql, const QVariantMap&) { r << sql; });
        f();
        vk::db::setReadHook({});
        vk::db::setStatementHook({});
        return r;
    }
};

TEST_F(JanelasEstoqueTest, BadInputIsRefusedNamingItsFilterBeforeAnythingRuns)
{
    TMrgLogPrecos w(contexto(), rdp, *aplicativo);
    w.show();
    const struct {
        const char* caso;
        std::function<void()> prepara;
        const char* mensagem;
    } casos[] = {
        {"31/02", [&] { w.edtData1->setText(QStringLiteral("31/02/2024")); }, "Periodo de apuração"},
        {"empty date", [&] { w.edtData2->setText(QStringLiteral("  /  /    ")); }, "Periodo de apuração"},
        {"range 1a", [&] { w.chkCodRed->setChecked(true); w.edtCod1->setText(QStringLiteral("1a")); w.edtCod2->setText(QStringLiteral("9")); },
         "Código reduzido"},
        {"supplier none", [&] { w.chkfornecedor->setChecked(true); w.edtFornecedor->setCurrentIndex(-1); }, "Fornecedor"},
        {"sub-class none", [&] { w.rdSubC->setChecked(true); w.edtSubc->setCurrentIndex(-1); }, "Sub classifiação"},
    };
    // Each case starts from the defaults with the check boxes off, so the refusal can come only
    // from the filter that prepara() sets wrong.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        w.hide();
        w.show(); // the classic window's defaults again
        for (QCheckBox* k : w.findChildren<QCheckBox*>())
            k->setChecked(false);
        c.prepara();
        // The expected dialog is queued before the click because btnImprimirClick() does not
        // return until the message is closed.
        dialogs.expect(QString::fromUtf8(c.mensagem)).click(QStringLiteral("Fechar"));
        const QStringList sqls = comandos([&] { w.btnImprimirClick(); });
        EXPECT_EQ(dialogs.pending(), 0);
        // A refusal that came after a query had run would still show the right message, so the
        // absence of SQL is checked separately.
        EXPECT_TRUE(sqls.isEmpty()) << sqls.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(JanelasEstoqueTest, TypedTextsAreBoundAndTheClassicWindowResetsItsPeriodAfterThePreview)
{
    TMrgLogPrecos w(contexto(), rdp, *aplicativo);
    w.show();
    // A quote would end an SQL string, while % and _ are LIKE wildcards; the three must travel as
    // bound values.
    for (const char* nome : {"O'REILLY", "100%", "A_B"}) {
        w.chkNome->setChecked(true);
        w.edtNome->setText(QLatin1String(nome));
        // Set again on each pass to a date far from the default, so that the check after the
        // preview proves a reset.
        w.edtData1->setText(QStringLiteral("01/01/2020"));
        dialogs.inspect([](QDialog&) {}).reject();
        const QStringList sqls = comandos([&] { w.btnImprimirClick(); });
        // Without this the loop below would pass on an empty list and prove nothing.
        EXPECT_FALSE(sqls.isEmpty());
        for (const QString& s : sqls)
            EXPECT_FALSE(s.contains(QLatin1String(nome))) << s.toStdString();
        EXPECT_EQ(w.edtData1->text(), QDate::currentDate().addDays(-30).toString(QStringLiteral("dd/MM/yyyy")));
    }
    // The supplier chosen from its list reaches the report as a bound code.
    w.chkNome->setChecked(false);
    w.chkfornecedor->setChecked(true);
    // findText() returns -1 if the supplier is not listed, which is the empty choice the window
    // refuses.
    w.edtFornecedor->setCurrentIndex(w.edtFornecedor->findText(QStringLiteral("CEREALISTA")));
    QList<QStringList> p;
    dialogs.inspect([&](QDialog&) { p = paginasDe(rdp); }).reject();
    w.btnImprimirClick();
    EXPECT_TRUE(corpo(p.value(0)).value(0).contains(QLatin1String("ARROZ")));
}

TEST_F(JanelasEstoqueTest, TheTransferWindowRefusesACompanyThatIsNoNumber)
{
    TmrgMercadoriasTrocaEstoqueEmpresa w(contexto(), rdp, *aplicativo);
    w.show();
    w.chkCodB->setChecked(true);
    w.edtCodB->setText(QStringLiteral("5x"));
    dialogs.expect(QStringLiteral("Empresa que baixa")).click(QStringLiteral("Fechar"));
    EXPECT_TRUE(comandos([&] { w.btnImprimirClick(); }).isEmpty());
    w.chkData->setChecked(true);
    // Switched off so that the bad company is not what gets refused this time; month 13 in the
    // first date is then the only fault, as the second date is valid.
    w.chkCodB->setChecked(false);
    w.edtData1->setText(QStringLiteral("01/13/2026"));
    w.edtData2->setText(QStringLiteral("31/03/2026"));
    dialogs.expect(QString::fromUtf8("Data de operação")).click(QStringLiteral("Fechar"));
    EXPECT_TRUE(comandos([&] { w.btnImprimirClick(); }).isEmpty());
}
