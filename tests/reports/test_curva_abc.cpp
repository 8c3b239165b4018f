// The ABC curves: the period's documents per kind against sums the test writes in SQL, the
// classes and their statistics, the pages by product and by department against lines written
// by hand, the chart's points read back, drawn and printed to a PDF, the purchase twin, and
// the bad input refused.
#include "tests/reports/JanelaRelatorioTeste.h"
#include "tests/reports/RelatoriosFixture.h"
#include "tests/support/ReportFiles.h"

#include <reports/stock/JanelaCurvaABC.h>
#include <reports/stock/rules/CurvaABC.h>

#include <platform/db/Query.h>
#include <platform/report/PageRenderer.h>

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>

// googletest finds this overload by argument-dependent lookup, so it has to sit in the global
// namespace beside QString. Moved into the unnamed namespace below, it would no longer be picked
// up and a failed EXPECT_EQ would not show its strings as quoted text.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace vk::test;
using namespace vk::relatorios::estoque;
using vk::Decimal;

namespace {

QString u(const char* s)
{
    // Literals are read as UTF-8, so accented texts such as "não faturados" or "o código inicial"
    // match only while this source is saved in that encoding.
    return QString::fromUtf8(s);
}

QString pastaPng()
{
    // mkpath also succeeds when the folder is already there, so callers may ask for the path
    // before every save. Saving an image does not create folders by itself.
    const QString p = QCoreApplication::applicationDirPath() + QStringLiteral("/janelas_1366x768");
    QDir().mkpath(p);
    return p;
}

// janela() types these same two days as text into the window. Change one and the other has to
// follow, or the rows dated DE fall outside the period that is printed.
const QDate DE(2024, 3, 1), ATE(2024, 3, 31);

class CurvaABCTest : public RelatoriosFixture {
protected:
    // The three costs land in three columns: compraEnc in VLR_COM, medio in VLR_CUS, compra in
    // CUSTO_OPE. The bar code is "789" followed by the code, so product 1 prints as 7891, which
    // the expected lines rely on. Amounts go in as text, which spares them a trip through binary
    // floating point.
    void merc(int codigo, const char* nome, int dep, const char* compraEnc = "0", int fornecedor = 0, const char* medio = "0",
              const char* compra = "0")
    {
        sql(u("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, COD_BAR, DEP_MER, VLR_COM, VLR_CUS, CUSTO_OPE, COD_FOR) "
              "VALUES (:c, :n, :b, :d, :vc, :cu, :co, :f)"),
            {{u("c"), codigo}, {u("n"), u(nome)}, {u("b"), u("789%1").arg(codigo)}, {u("d"), dep}, {u("vc"), u(compraEnc)},
             {u("cu"), u(medio)}, {u("co"), u(compra)}, {u("f"), fornecedor}});
    }
    void departamento(int codigo, const char* nome, const char* setor = "")
    {
        // The delete comes first so that a department already in the table under this code is
        // replaced, not duplicated.
        sql(u("DELETE FROM DEPARTAMENTOS WHERE COD_DEP = :c"), {{u("c"), codigo}});
        sql(u("INSERT INTO DEPARTAMENTOS (COD_DEP, NOM_DEP, NOM_SETOR) VALUES (:c, :n, :s)"),
            {{u("c"), codigo}, {u("n"), u(nome)}, {u("s"), u(setor)}});
    }
    // Raised before each insert, so the first coupon is number 1 and each call makes a coupon of
    // its own. Zero must not be used: the SQL these coupons are checked against counts
    // NRO_CUPOM>0.
    int m_cupom = 0;
    void cupom(const QDate& d, int produto, const char* qtd, const char* valor)
    {
        ++m_cupom;
        sql(u("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, DATA_CUPOM, COD_MER, QTD_VEN, SUB_TOT) VALUES (:n, 1, :d, :p, :q, :v)"),
            {{u("n"), m_cupom}, {u("d"), d}, {u("p"), produto}, {u("q"), u(qtd)}, {u("v"), u(valor)}});
    }
    void nota(int venda, int cliente, const QDate& d, int produto, const char* qtd, const char* valor)
    {
        // The header is written with UPDATE OR INSERT so that several items can share a note. A
        // note is known by number and customer together: 10 of customer 5 and 10 of customer 6 are
        // two headers. Calling again for the same pair with another date moves the whole note,
        // earlier items included.
        sql(u("UPDATE OR INSERT INTO NOTA_FISCAL (NRO_VEN, COD_CLI, TIPO_NOTA, DATA_EMI) VALUES (:v, :c, 'S', :d) MATCHING (NRO_VEN, COD_CLI)"),
            {{u("v"), venda}, {u("c"), cliente}, {u("d"), d}});
        sql(u("INSERT INTO ITENS_NOTA (NRO_VEN, COD_CLI, COD_MER, QTD_MER, SUB_TOT) VALUES (:v, :c, :p, :q, :s)"),
            {{u("v"), venda}, {u("c"), cliente}, {u("p"), produto}, {u("q"), u(qtd)}, {u("s"), u(valor)}});
    }
    void ordem(int numero, const QDate& d, int produto, const char* qtd, const char* valor)
    {
        // As with notes, a second item may be added to the same order, and the date given last
        // holds for the whole order.
        sql(u("UPDATE OR INSERT INTO ORDEM_SERVICO (COD_ORD, DATA_ORD) VALUES (:n, :d) MATCHING (COD_ORD)"), {{u("n"), numero}, {u("d"), d}});
        sql(u("INSERT INTO ITENS_ORDEM (COD_ORD, COD_MER, QTD_ORD, SUB_TOTAL) VALUES (:n, :p, :q, :s)"),
            {{u("n"), numero}, {u("p"), produto}, {u("q"), u(qtd)}, {u("s"), u(valor)}});
    }
    void pacote(int numero, const QDate& d, const char* tipo, const char* forma, int produto, const char* qtd, const char* valor)
    {
        // A plain insert, unlike the notes and orders: each call needs a new package number, and a
        // package made here has one item.
        sql(u("INSERT INTO PACOTEVENDA (NRO_PACOTE, DATA_PCTE, TIP_VEN, FORMA_PAG) VALUES (:n, :d, :t, :f)"),
            {{u("n"), numero}, {u("d"), d}, {u("t"), u(tipo)}, {u("f"), u(forma)}});
        sql(u("INSERT INTO ITENSPACOTE (NRO_PACOTE, COD_MER, QTD_VEN, SUB_TOT) VALUES (:n, :p, :q, :s)"),
            {{u("n"), numero}, {u("p"), produto}, {u("q"), u(qtd)}, {u("s"), u(valor)}});
    }
    void compra(int numero, int fornecedor, const char* serie, const QDate& d, bool comNota, int produto, const char* qtd, const char* valor)
    {
        // With comNota false just the item is written, leaving it without a header to give it a
        // date. INTEGRADOR is 0 in both tables, so number, supplier and series tell the notes
        // apart.
        if (comNota)
            sql(u("UPDATE OR INSERT INTO COMPRAS (NRO_NOT, COD_FOR, SERIE, INTEGRADOR, DATA_EMI) VALUES (:n, :f, :s, 0, :d) "
                  "MATCHING (NRO_NOT, COD_FOR, SERIE, INTEGRADOR)"),
                {{u("n"), numero}, {u("f"), fornecedor}, {u("s"), u(serie)}, {u("d"), d}});
        sql(u("INSERT INTO ITENSCOMPRA (NRO_NOT, COD_FOR, SERIE, INTEGRADOR, COD_MER, QTD_TOTAL, SUB_TOT) VALUES (:n, :f, :s, 0, :p, :q, :v)"),
            {{u("n"), numero}, {u("f"), fornecedor}, {u("s"), u(serie)}, {u("p"), produto}, {u("q"), u(qtd)}, {u("v"), u(valor)}});
    }
    // "code qty value" per product of a grouped SQL the test writes from each kind's rule.
    QStringList somasSql(const QString& sql)
    {
        QStringList r;
        // Runs in the same transaction as the readers under test, so both sides of the comparison
        // see the same rows.
        vk::db::Query q(aplicativo->dtbAplicativo, sql, {{u("de"), DE}, {u("ate"), ATE}}, &aplicativo->ibtAplicativo);
        for (q.Open(); !q.Eof(); q.Next())
            r << u("%1 %2 %3").arg(q.Fields(0).AsInteger()).arg(q.Fields(1).AsDecimal().toShortString(), q.Fields(2).AsDecimal().toShortString());
        return r;
    }
    static QStringList texto(const MovimentoPorProduto& m)
    {
        // The keys are sorted because the map's own order is not relied on, while the lists are
        // compared position by position. An entry reads code, quantity, value: coupons of 2 and
        // 1.5 units for 10 and 7.5 give "1 3.5 17.5".
        QList<int> k = m.keys();
        std::sort(k.begin(), k.end());
        QStringList r;
        for (int c : k)
            r << u("%1 %2 %3").arg(c).arg(m[c].quantidade.toShortString(), m[c].valor.toShortString());
        return r;
    }
    template <class J>
    std::unique_ptr<J> janela()
    {
        // The test's rows have to be inserted before janela() is called, since grava() runs here,
        // ahead of the connection for the reports and of the window itself.
        grava();
        conectaRelatorios();
        auto w = std::make_unique<J>(contexto(), rdp, *aplicativo);
        w->resize(1366, 768);
        // The window must really be shown: isVisible() on the chart panel is true only when its
        // parents are visible too. The dates are typed after this, so they replace whatever the
        // window put in the fields on opening.
        w->show();
        w->edtData1->setText(u("01/03/2024"));
        w->edtData2->setText(u("31/03/2024"));
        return w;
    }
    static QStringList pontos(JanelaCurvaABC& w)
    {
        QStringList r;
        // QString::arg writes a double with six significant digits, so a sum such as 33.33 + 33.33
        // + 33.33 reads 99.99 and binary rounding noise does not reach the comparison.
        for (const QPointF& p : w.BarSeries1->points())
            r << u("(%1, %2)").arg(p.x()).arg(p.y());
        return r;
    }
};

// A row of a table built in the test, with its value and quantity.
LinhaABC linha(int codigo, const char* valor, const char* qtd = "1")
{
    // The cost fields keep their defaults; a test that looks at costs sets them on the returned
    // row.
    LinhaABC l;
    l.cod_red = codigo;
    l.vlr_vendido = Decimal::parse(u(valor));
    l.qtd_vendido = Decimal::parse(u(qtd));
    return l;
}

QString classes(const TabelaABC& t)
{
    // Rows are taken in table order, so a comparison checks the sorting as well as the class and
    // the share. An entry is key:class:share, as in "1:A:85.00"; when the table is totalled by
    // department the key is the department's code.
    QString r;
    for (const LinhaABC& l : t.linhas)
        r += u("%1:%2:%3 ").arg(l.cod_red).arg(l.class_abc).arg(l.classificacao.toString());
    return r.trimmed();
}

} // namespace

// ---- the reader ----

TEST_F(CurvaABCTest, EachKindOfDocumentInThePeriodMatchesAnSqlSum)
{
    merc(1, "ARROZ", 1);
    merc(2, "FEIJAO", 1);
    // The two coupons lie on the first and the last day, so both ends of the period must count:
    // product 1 comes to 3.5 units and 17.5. Inside the period product 2 has no coupon.
    cupom(DE, 1, "2", "10");
    cupom(ATE, 1, "1.5", "7.5");
    cupom(DE.addDays(-1), 1, "9", "90");      // before the period
    cupom(ATE.addDays(1), 2, "9", "90");      // after it
    nota(10, 5, DE.addDays(3), 1, "4", "20");
    nota(10, 6, ATE.addDays(3), 1, "8", "40"); // same number, another customer's note out of the period
    nota(11, 5, ATE, 2, "1", "3");
    ordem(1, DE.addDays(2), 2, "2", "8");
    ordem(2, ATE.addDays(2), 2, "5", "50");
    // The payment text is matched by its beginning, so "Venda a prazo" counts as "Venda". Type and
    // payment must both fit, which is why package 3, type "+" with "Venda", belongs to no kind.
    pacote(1, DE, "F", "Venda a prazo", 1, "1", "5");
    pacote(2, DE, "+", "Condicional", 2, "3", "15");
    pacote(3, DE, "+", "Venda", 2, "7", "70");  // neither kind
    compra(100, 7, "1", DE.addDays(1), true, 1, "10", "40");
    compra(100, 7, "2", DE.addDays(1), true, 1, "5", "20");   // same number, other series
    compra(100, 8, "1", DE.addDays(1), true, 2, "1", "4");    // other supplier
    compra(101, 7, "1", DE.addDays(1), false, 2, "6", "24");  // no note
    // Has to come after the last insert and before the first reader call, which happens while the
    // table of cases is being built.
    grava();
    vk::db::Database& db = aplicativo->dtbAplicativo;
    auto* tr = &aplicativo->ibtAplicativo;
    const Periodo p{DE, ATE};
    struct Caso {
        const char* nome;
        MovimentoPorProduto lido;
        const char* sql;
    };
    // Each row holds what a reader returned beside a statement that states the same rule
    // independently. The readers run here with an empty selection, meaning no narrowing; the
    // statements run later in the loop. By package kind, billed gives product 1 with 1 unit and 5,
    // unbilled product 2 with 3 units and 15, and Ambos gives both.
    const Caso casos[] = {
        {"cupons", movimentoCupons(db, tr, p, {}),
         "select COD_MER, sum(QTD_VEN), sum(SUB_TOT) from ITENSCUPOM where NRO_CUPOM>0 and DATA_CUPOM between :de and :ate group by 1"},
        {"notas", movimentoNotas(db, tr, p, {}),
         "select i.COD_MER, sum(i.QTD_MER), sum(i.SUB_TOT) from ITENS_NOTA i join NOTA_FISCAL n on n.NRO_VEN=i.NRO_VEN and "
         "n.COD_CLI=i.COD_CLI where n.DATA_EMI between :de and :ate group by 1"},
        {"ordens", movimentoOrdens(db, tr, p, {}),
         "select i.COD_MER, sum(i.QTD_ORD), sum(i.SUB_TOTAL) from ITENS_ORDEM i join ORDEM_SERVICO n on n.COD_ORD=i.COD_ORD "
         "where n.DATA_ORD between :de and :ate group by 1"},
        {"pacotes ambos", movimentoPacotes(db, tr, p, {}, Pacotes::Ambos),
         "select i.COD_MER, sum(i.QTD_VEN), sum(i.SUB_TOT) from ITENSPACOTE i join PACOTEVENDA n on n.NRO_PACOTE=i.NRO_PACOTE "
         "where n.DATA_PCTE between :de and :ate and ((n.TIP_VEN='F' and n.FORMA_PAG starting with 'Venda') or "
         "(n.TIP_VEN='+' and n.FORMA_PAG='Condicional')) group by 1"},
        {"pacotes faturados", movimentoPacotes(db, tr, p, {}, Pacotes::Faturados),
         "select i.COD_MER, sum(i.QTD_VEN), sum(i.SUB_TOT) from ITENSPACOTE i join PACOTEVENDA n on n.NRO_PACOTE=i.NRO_PACOTE "
         "where n.DATA_PCTE between :de and :ate and n.TIP_VEN='F' and n.FORMA_PAG starting with 'Venda' group by 1"},
        {"pacotes não faturados", movimentoPacotes(db, tr, p, {}, Pacotes::NaoFaturados),
         "select i.COD_MER, sum(i.QTD_VEN), sum(i.SUB_TOT) from ITENSPACOTE i join PACOTEVENDA n on n.NRO_PACOTE=i.NRO_PACOTE "
         "where n.DATA_PCTE between :de and :ate and n.TIP_VEN='+' and n.FORMA_PAG='Condicional' group by 1"},
        {"pacotes nenhum", movimentoPacotes(db, tr, p, {}, Pacotes::Nenhum), "select 1, 1, 1 from RDB$DATABASE where 1=0"},
        {"compras", movimentoCompras(db, tr, p, {}),
         "select i.COD_MER, sum(i.QTD_TOTAL), sum(i.SUB_TOT) from ITENSCOMPRA i where exists (select 1 from COMPRAS n where "
         "n.NRO_NOT=i.NRO_NOT and n.COD_FOR=i.COD_FOR and n.SERIE=i.SERIE and n.DATA_EMI between :de and :ate) group by 1"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(texto(c.lido), somasSql(u(c.sql))) << c.nome;
    // The figures by hand, where the joins matter.
    EXPECT_EQ(texto(movimentoNotas(db, tr, p, {})), QStringList({u("1 4 20"), u("2 1 3")}));
    // Product 1 is 10 + 5 units and 40 + 20. Tying items to notes by number and supplier alone
    // would match each item with both series and double it to 30 and 120. For the notes above,
    // leaving out the customer would add the 8 units of customer 6 and give 12 and 60 where 4 and
    // 20 are right.
    EXPECT_EQ(texto(movimentoCompras(db, tr, p, {})), QStringList({u("1 15 60"), u("2 1 4")}));

    // The selection narrows every kind; an empty department choice selects nothing.
    SelecaoProdutos s;
    s.nome = u("FEI");
    // The period is stretched by one day to take in the coupon of product 2, its only one. Product
    // 1 also sold in these days, so its absence shows that the name filter worked.
    EXPECT_EQ(texto(movimentoCupons(db, tr, {DE, ATE.addDays(1)}, s)), QStringList({u("2 9 90")}));
    s = {};
    // A list that is set but empty differs from the one left unset by s = {}: the first matches no
    // product, the second does not narrow at all.
    s.departamentos = QList<int>{};
    EXPECT_TRUE(movimentoCupons(db, tr, p, s).isEmpty());
    s.departamentos = QList<int>{1};
    // Both ends of the range are included, so (2, 2) is product 2 alone. Product 1 is in the same
    // department and has a note in the period, so it is the code range that drops it.
    s.codigos = std::make_pair(2, 2);
    EXPECT_EQ(texto(movimentoNotas(db, tr, p, s)), QStringList({u("2 1 3")}));
    s = {};
    s.nome = u("O'B");   // an apostrophe is a value, not SQL
    EXPECT_TRUE(movimentoCupons(db, tr, p, s).isEmpty());
}

// ---- the classes ----

TEST(CurvaABCClasses, SharesRanksAndClasses)
{
    struct Caso {
        const char* nome;
        QList<LinhaABC> linhas;
        bool porQuantidade;
        const char* esperado;
    };
    // Rows are ranked by falling share and classed by the running total: up to 80 is A, up to 95
    // is B, beyond that C. The first row is A even when it passes 80 alone, as with 85 or a single
    // product at 100. Thus 50/30/15/5 runs 50 A, 80 A, 95 B, 100 C. With a negative row the total
    // runs 60, 90, 110 and back to 100. A total of zero gives zero shares and class A, with no
    // division by it.
    const Caso casos[] = {
        {"85/10/5", {linha(1, "85"), linha(2, "10"), linha(3, "5")}, false, "1:A:85.00 2:B:10.00 3:C:5.00"},
        {"50/30/15/5", {linha(4, "5"), linha(1, "50"), linha(3, "15"), linha(2, "30")}, false, "1:A:50.00 2:A:30.00 3:B:15.00 4:C:5.00"},
        {"one product", {linha(9, "12.34")}, false, "9:A:100.00"},
        {"all zero", {linha(1, "0"), linha(2, "0")}, false, "1:A:0.00 2:A:0.00"},
        {"negative last", {linha(4, "-10"), linha(1, "60"), linha(2, "30"), linha(3, "20")}, false, "1:A:60.00 2:B:30.00 3:C:20.00 4:C:-10.00"},
        {"equal shares by code", {linha(3, "50"), linha(2, "50")}, false, "2:A:50.00 3:C:50.00"},
        {"by quantity", {linha(1, "1", "10"), linha(2, "100", "90")}, true, "2:A:90.00 1:C:10.00"},
    };
    for (const Caso& c : casos) {
        TabelaABC t;
        t.linhas = c.linhas;
        // Several cases hand over their rows out of order on purpose, because the call must sort
        // them as well as class them. The flag makes quantity the measure: 90 of 100 units ranks
        // first.
        classificaABC(t, c.porQuantidade);
        EXPECT_EQ(classes(t), u(c.esperado)) << c.nome;
    }
}

TEST(CurvaABCClasses, StatisticsAgainstSharesComputedHere)
{
    TabelaABC t;
    for (int i = 1; i <= 7; ++i) {
        // Seven rows of 700, 100, 100 and four of 25 make 1000. The cost of each row is its own
        // number, so the class sums come out different: A is 1 + 2, B is 3 + 4 + 5, C is 6 + 7.
        LinhaABC l = linha(i, i == 1 ? "700" : i <= 3 ? "100" : "25");
        l.cus_tot = Decimal(i);
        t.linhas << l;
    }
    classificaABC(t, false);
    // total 1000: 70, 10, 10, 2.5 x4 -> cumulative 70 A, 80 A, 90 B, 92.5 B, 95 B, 97.5 C, 100 C
    EXPECT_EQ(classes(t), u("1:A:70.00 2:A:10.00 3:B:10.00 4:B:2.50 5:B:2.50 6:C:2.50 7:C:2.50"));
    // Item shares count rows, not money, and are rounded to two decimals: 3 of 7 is 42.857,
    // written 42.86. The value shares add the shares of the class's rows, such as 70 + 10 for A.
    const char* itens[] = {"28.57", "42.86", "28.57"};   // 2/7, 3/7, 2/7
    const char* valores[] = {"80.00", "15.00", "5.00"};
    const char* custos[] = {"3", "12", "13"};
    const char* vendas[] = {"800", "150", "50"};
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(t.classes[c].itens.toString(), u(itens[c])) << c;
        EXPECT_EQ(t.classes[c].valores.toString(), u(valores[c])) << c;
        EXPECT_EQ(t.classes[c].custo.toShortString(), u(custos[c])) << c;
        EXPECT_EQ(t.classes[c].vendas.toShortString(), u(vendas[c])) << c;
    }
    // Each row also carries counts for its group: product 4 is in B, which has 3 rows, out of 7 in
    // the table.
    EXPECT_EQ(t.linhas[3].qtd_itensABC, 3);
    EXPECT_EQ(t.linhas[3].qtd_itens, 7);
}

// ---- the window, its pages and its chart ----

TEST_F(CurvaABCTest, ProductSoldByCouponAndInvoiceIsOneRowAndThePagesMatchLinesByHand)
{
    // Sales come to 100,00, so each value is its own share: 85, 10 and 5. Product 1 reaches 85,00
    // only when its coupon and its note are added into one row.
    departamento(1, "MERCEARIA");
    departamento(2, "BEBIDAS");
    merc(1, "ARROZ", 1, "2");
    merc(2, "SUCO", 2, "1.5");
    merc(3, "SAL", 1, "0.5");
    cupom(DE, 1, "10", "50");
    nota(1, 1, DE, 1, "10", "35");   // 1: 20 units, 85,00
    cupom(DE, 2, "4", "10");         // 2: 10,00
    cupom(DE, 3, "2", "5");          // 3: 5,00
    auto w = janela<TmrgCurvaABC>();
    // The page below depends on these opening choices: this cost type reads the price given to
    // merc() first, and coupons and notes are both ticked.
    EXPECT_EQ(w->edtTipoCusto->currentText(), u("Compra mais encargos"));
    EXPECT_TRUE(w->chkCupons->isChecked() && w->chkNotas->isChecked() && !w->chkOS->isChecked());
    EXPECT_TRUE(w->grab().save(pastaPng() + u("/mrgCurvaABC.png")));

    // Printing comes before the look at tabela(), which holds the rows worked out for the last
    // run.
    const QList<QStringList> pag = imprimeJanela(dialogs, rdp, *w);
    ASSERT_EQ(w->tabela().linhas.size(), 3);
    const QString nome = [](const char* n) { return u(n).leftJustified(50); }("ARROZ");
    // Total cost is units times unit cost: 20 x 2,00 is 40,00, and the three products make 47,00.
    // Each is one item of three, hence 33,33 %. Later checks pick lines out of this list by
    // position: 3 is the row of B, 9 the headings of the final block, 10 and 12 its totals of A
    // and C. Adding or removing a line shifts those numbers.
    const QStringList esperado{
        Linha().e(1, u("1")).e(6, u("7891")).e(20, nome).d(74, u(" 2,00")).d(86, u("20")).d(98, u("40,00")).d(110, u("85,00"))
            .d(120, u("33,33 %")).d(130, u("85,00 %")).d(134, u("A")),
        Linha().d(80, u("Total A")).d(98, u("40,00")).d(110, u("85,00")).d(120, u("33,33 %")).d(130, u("85,00 %")),
        Linha().d(134, QString(30, QLatin1Char('-'))),
        Linha().e(1, u("2")).e(6, u("7892")).e(20, u("SUCO").leftJustified(50)).d(74, u(" 1,50")).d(86, u("4")).d(98, u("6,00"))
            .d(110, u("10,00")).d(120, u("33,33 %")).d(130, u("10,00 %")).d(134, u("B")),
        Linha().d(80, u("Total B")).d(98, u("6,00")).d(110, u("10,00")).d(120, u("33,33 %")).d(130, u("10,00 %")),
        Linha().d(134, QString(30, QLatin1Char('-'))),
        Linha().e(1, u("3")).e(6, u("7893")).e(20, u("SAL").leftJustified(50)).d(74, u(" 0,50")).d(86, u("2")).d(98, u("1,00"))
            .d(110, u("5,00")).d(120, u("33,33 %")).d(130, u("5,00 %")).d(134, u("C")),
        Linha().d(80, u("Total C")).d(98, u("1,00")).d(110, u("5,00")).d(120, u("33,33 %")).d(130, u("5,00 %")),
        Linha().d(134, QString(30, QLatin1Char('-'))),
        Linha().d(98, u("Custo total")).d(110, u("Venda")).d(120, u("% Itens")).d(130, u("% Valores")),
        Linha().d(80, u("Total A:")).d(98, u("40,00")).d(110, u("85,00")).d(120, u("33,33 %")).d(130, u("85,00 %")),
        Linha().d(80, u("Total B:")).d(98, u("6,00")).d(110, u("10,00")).d(120, u("33,33 %")).d(130, u("10,00 %")),
        Linha().d(80, u("Total C:")).d(98, u("1,00")).d(110, u("5,00")).d(120, u("33,33 %")).d(130, u("5,00 %")),
        Linha().d(80, u("Total final:")).d(98, u("47,00")).d(110, u("100,00")),
    };
    ASSERT_FALSE(pag.isEmpty());
    // Only as many lines as were written by hand are compared; what may follow them on the page is
    // not looked at.
    EXPECT_EQ(corpoRelatorio(pag).mid(0, esperado.size()), esperado);
    EXPECT_TRUE(pag[0].join(u("\n")).contains(u("Curva ABC")));
    EXPECT_TRUE(pag[0].join(u("\n")).contains(Linha().e(10, u("Movimento do dia 01/03/2024 a 31/03/2024")).texto()));
    EXPECT_TRUE(vk::report::pageImage(rdp.documento(), 0, 1.0).save(pastaPng() + u("/mrgCurvaABC_pagina.png")));

    // Curve "B" by product: only B's row and its total; the final block keeps A, B and C.
    w->chkCurva->setChecked(true);
    w->edtCurva->setCurrentIndex(1);
    QStringList corpo = corpoRelatorio(imprimeJanela(dialogs, rdp, *w));
    // The match is case-sensitive and needs the blank after "Total": one class total for B and
    // four lines of the final block. The heading "Custo total" is not counted.
    EXPECT_EQ(corpo.filter(u("Total ")).size(), 1 + 4);
    EXPECT_TRUE(corpo[0].startsWith(u("2    7892")));
    EXPECT_TRUE(corpo.contains(esperado[10]) && corpo.contains(esperado[12]));

    // By department, curve B held: MERCEARIA (1) has no B row and prints nothing.
    w->rdDepartamento->setChecked(true);
    corpo = corpoRelatorio(imprimeJanela(dialogs, rdp, *w));
    EXPECT_EQ(corpo[0], Linha().e(5, u("Departamento: 2 - BEBIDAS")).texto());
    EXPECT_EQ(corpo[1], Linha().e(5, QString(27, QLatin1Char('-'))).texto());
    EXPECT_EQ(corpo[2], esperado[3]);
    EXPECT_EQ(corpo[3], esperado[9]);
    w->chkCurva->setChecked(false);
    // BEBIDAS is expected before MERCEARIA although its code is higher and its sales are lower, so
    // the departments follow neither code nor value.
    corpo = corpoRelatorio(imprimeJanela(dialogs, rdp, *w));
    EXPECT_EQ(corpo.filter(u("Departamento: ")), QStringList({Linha().e(5, u("Departamento: 2 - BEBIDAS")).texto(),
                                                               Linha().e(5, u("Departamento: 1 - MERCEARIA")).texto()}));

    // The chart: four points as the classes give them, the totals under it; again hides it.
    w->btnGraficoClick();
    ASSERT_TRUE(w->pnlGrafico->isVisible());
    // Each point adds a class to the one before: items 33.33, 66.66, 99.99 and values 85, 95, 100.
    // The items stop short of 100 because shares already rounded are added.
    EXPECT_EQ(pontos(*w), QStringList({u("(0, 0)"), u("(33.33, 85)"), u("(66.66, 95)"), u("(99.99, 100)")}));
    // Point 0 is the origin, so the colours of classes A and C are looked up at points 1 and 3.
    const auto cores = w->BarSeries1->pointsConfiguration();
    EXPECT_EQ(cores.value(1).value(QXYSeries::PointConfiguration::Color).value<QColor>(), QColor(132, 254, 129));
    EXPECT_EQ(cores.value(3).value(QXYSeries::PointConfiguration::Color).value<QColor>(), QColor(242, 124, 121));
    auto* eixo = qobject_cast<QCategoryAxis*>(w->grafico->chart()->axes(Qt::Horizontal).value(0));
    QStringList rotulos;
    // A QCategoryAxis does not take the same label twice, so three equal shares can stand side by
    // side only if they differ in blanks. Trimming removes that padding before the comparison.
    for (const QString& r : eixo->categoriesLabels())
        rotulos << r.trimmed();
    EXPECT_EQ(rotulos, QStringList({u("0"), u("33,33"), u("33,33"), u("33,33")}));
    EXPECT_EQ(w->vlra->text(), u("85,00"));
    EXPECT_EQ(w->ita->text(), u("33,33 %"));
    EXPECT_EQ(w->vlrPc->text(), u("5,00 %"));
    EXPECT_EQ(w->grafico->chart()->title(), u("Curva ABC"));
    EXPECT_TRUE(w->grab().save(pastaPng() + u("/mrgCurvaABC_grafico.png")));

    // "Imprimir" while shown: the set-up cancelled prints nothing; accepted, the chart to a PDF.
    const QString pdf = QDir::temp().filePath(u("curva_abc_%1.pdf").arg(QCoreApplication::applicationPid()));
    QFile::remove(pdf);
    // The answer has to be queued before the click, because the print set-up is modal and the
    // click does not return until it is closed.
    dialogs.reject();
    w->btnImprimirClick();
    EXPECT_FALSE(QFile::exists(pdf));
    dialogs.respond([&](QDialog& d) {
        // The cast is to a reference, so if another kind of dialog opened it would throw
        // std::bad_cast instead of passing unnoticed. Output is turned to a PDF here, before
        // accepting, so no printer is needed.
        auto& p = dynamic_cast<QPrintDialog&>(d);
        p.printer()->setOutputFormat(QPrinter::PdfFormat);
        p.printer()->setOutputFileName(pdf);
        return int(QDialog::Accepted);
    });
    w->btnImprimirClick();
    // Nothing left in the queue means that the set-up dialog did open and took its answer.
    EXPECT_EQ(dialogs.pending(), 0);
    ASSERT_TRUE(QFile::exists(pdf));
    const QString t = pdfText(pdf);
    for (const char* s : {"Curva ABC", "% Valores", "% Quantidade de itens", "Total A", "85,00", "33,33 %"})
        EXPECT_TRUE(t.contains(u(s))) << s << "\n" << t.toStdString();
    // QFile::copy does not overwrite, so the PDF of an earlier run has to go first.
    QFile::remove(pastaPng() + u("/mrgCurvaABC_grafico.pdf"));
    QFile::copy(pdf, pastaPng() + u("/mrgCurvaABC_grafico.pdf"));
    QFile::remove(pdf);
    // The second click hides the panel and also empties the table, so a test must read the rows
    // before it.
    w->btnGraficoClick();
    EXPECT_FALSE(w->pnlGrafico->isVisible());
    EXPECT_TRUE(w->tabela().linhas.isEmpty());
}

TEST_F(CurvaABCTest, EmptyPeriodPrintsZerosAndTheChartItsFourPoints)
{
    auto w = janela<TmrgCurvaABC>();
    // Without sales there are no product rows and the body starts at the final block. Reading with
    // value() gives an empty string past the end, so a short page fails the comparison and does
    // not crash.
    const QStringList corpo = corpoRelatorio(imprimeJanela(dialogs, rdp, *w));
    EXPECT_EQ(corpo.value(0), Linha().d(98, u("Custo total")).d(110, u("Venda")).d(120, u("% Itens")).d(130, u("% Valores")).texto());
    EXPECT_EQ(corpo.value(1), Linha().d(80, u("Total A:")).d(98, u("0,00")).d(110, u("0,00")).d(120, u("0,00 %")).d(130, u("0,00 %")).texto());
    EXPECT_EQ(corpo.value(4), Linha().d(80, u("Total final:")).d(98, u("0,00")).d(110, u("0,00")).texto());
    w->btnGraficoClick();
    // The last point stays at height 100 even with nothing sold, while the class shares leave the
    // other points at the origin.
    EXPECT_EQ(pontos(*w), QStringList({u("(0, 0)"), u("(0, 0)"), u("(0, 0)"), u("(0, 100)")}));
}

TEST_F(CurvaABCTest, DepartmentTotallingPackagesAndCost)
{
    departamento(1, "MERCEARIA");
    merc(1, "ARROZ", 1, "2", 0, "3", "1");
    merc(2, "FEIJAO", 1, "4", 0, "5", "1");
    merc(3, "SEM DEPARTAMENTO", 0, "1");
    // Coupons give 20 to department 1 (10 + 10) and 20 to department 0, the key of the product
    // without one. Both packages are of product 3, so they move only department 0.
    cupom(DE, 1, "1", "10");
    cupom(DE, 2, "2", "10");
    cupom(DE, 3, "5", "20");
    pacote(1, DE, "F", "Venda a vista", 3, "1", "60");
    pacote(2, DE, "+", "Condicional", 3, "1", "100");
    auto w = janela<TmrgCurvaABC>();
    w->chkTotalizarDep->setChecked(true);
    struct Caso {
        bool faturados, naoFaturados;
        const char* esperado;   // "key:class:share"
    };
    // Department 1 stays at 20 while department 0 goes from 20 to 80, 120 and 180. Its share is
    // 80/100, then 120/140 or 85.71, then 180/200. In the first case the shares are equal and the
    // lower code ranks first.
    const Caso casos[] = {
        {false, false, "0:A:50.00 1:C:50.00"},
        {true, false, "0:A:80.00 1:C:20.00"},
        {false, true, "0:A:85.71 1:C:14.29"},
        {true, true, "0:A:90.00 1:C:10.00"},
    };
    for (const Caso& c : casos) {
        w->chkFaturados->setChecked(c.faturados);
        w->chkNaoFaturados->setChecked(c.naoFaturados);
        imprimeJanela(dialogs, rdp, *w);
        EXPECT_EQ(classes(w->tabela()), u(c.esperado)) << c.faturados << c.naoFaturados;
    }
    // The department's unit cost is its last product's; its total cost the sum of each product's.
    const LinhaABC& dep = w->tabela().linhas[1];
    // These checks have to stay ahead of the next imprimeJanela, which works the table out again.
    EXPECT_EQ(dep.nom_mer, u("MERCEARIA"));
    EXPECT_EQ(dep.cus_uni.toShortString(), u("4"));
    EXPECT_EQ(dep.cus_tot.toShortString(), u("10"));   // 1 x 2 + 2 x 4
    EXPECT_TRUE(dep.cod_bar.isEmpty());
    // Average cost and quantity: product rows.
    w->chkTotalizarDep->setChecked(false);
    w->chkFaturados->setChecked(false);
    w->chkNaoFaturados->setChecked(false);
    // Index 2 is the average cost, the 5 given to FEIJAO. The total of 10 below tells it from the
    // other two costs, which would give 8 and 2.
    w->edtTipoCusto->setCurrentIndex(2);
    w->chkQuantidade->setChecked(true);
    imprimeJanela(dialogs, rdp, *w);
    // Ranked by units now: 5, 2 and 1 of 8. The packages are unticked again, so product 3 counts
    // its coupon alone.
    EXPECT_EQ(classes(w->tabela()), u("3:A:62.50 2:B:25.00 1:C:12.50"));
    EXPECT_EQ(w->tabela().linhas[1].cus_tot.toShortString(), u("10"));   // 2 x 5
}

TEST_F(CurvaABCTest, BadInputIsRefusedNamingItsField)
{
    auto w = janela<TmrgCurvaABC>();
    struct Caso {
        QCheckBox* filtro;
        QLineEdit* campo;
        const char* texto;
        const char* mensagem;
    };
    // filtro is the box that must be ticked before the field is looked at, or null for the dates.
    // 31/02 does not exist, 2024-03-31 is in another format, and 29/02/2024 is a real day in a
    // leap year but lies before the initial 01/03.
    const Caso casos[] = {
        {nullptr, w->edtData1, "", "informe a data inicial"},
        {nullptr, w->edtData1, "31/02/2024", "informe a data inicial"},
        {nullptr, w->edtData2, "", "informe a data final"},
        {nullptr, w->edtData2, "2024-03-31", "informe a data final"},
        {nullptr, w->edtData2, "29/02/2024", "a data final é anterior"},
        {w->chkCodigo, w->edtCod1, "1a", "o código inicial"},
        {w->chkCodigo, w->edtCod2, "", "o código final"},
        {w->chkCodigo, w->edtCod2, "1' or '1'='1", "o código final"},
    };
    for (const Caso& c : casos) {
        // The text is put back and the filter cleared after each case, so that one bad field at a
        // time is on the window and the message can name no other.
        const QString antes = c.campo->text();
        if (c.filtro)
            c.filtro->setChecked(true);
        c.campo->setText(u(c.texto));
        // The expected message is queued before the click for the same reason as the print set-up:
        // the box blocks until "Fechar" is pressed. A closed rdp afterwards shows that no report
        // was started.
        dialogs.expect(u(c.mensagem)).click(u("Fechar"));
        w->btnImprimirClick();
        EXPECT_EQ(dialogs.pending(), 0) << c.texto;
        EXPECT_FALSE(rdp.aberto()) << c.texto;
        c.campo->setText(antes);
        if (c.filtro)
            c.filtro->setChecked(false);
    }
}

TEST_F(CurvaABCTest, PurchaseCurveCountsEachItemOnceByItsNote)
{
    departamento(1, "MERCEARIA");
    merc(1, "ARROZ", 1, "2");
    merc(2, "FEIJAO", 1, "3");
    compra(100, 7, "1", DE, true, 1, "10", "30");
    compra(100, 7, "2", DE, true, 1, "5", "15");
    compra(100, 8, "1", DE, true, 1, "5", "15");   // 1: two suppliers, two series: 20 units, 60,00
    compra(200, 7, "1", DE, false, 2, "9", "99");  // no note: not counted
    // Product 2 counts 20, not 119, because its other item has no note. Were that item counted,
    // product 2 would rank above product 1.
    compra(201, 7, "1", DE, true, 2, "1", "20");
    compra(202, 7, "1", DE, true, 9, "1", "20");   // no register row
    auto w = janela<TmrgCurvaABC_Compras>();
    // The purchase window has no choice of cost, so this pointer is null and must not be used on
    // it. The cost comes from the purchase price with charges: 20 units x 2 is the 40 checked
    // below.
    EXPECT_EQ(w->edtTipoCusto, nullptr);
    EXPECT_TRUE(w->grab().save(pastaPng() + u("/mrgCurvaABC_Compras.png")));
    const QStringList corpo = corpoRelatorio(imprimeJanela(dialogs, rdp, *w));
    // The shares run 60 A, 80 A, 100 C, and the tie at 20 is settled by the lower code. Product 9
    // was never registered, yet it keeps its row with an empty name, so the total still includes
    // it.
    EXPECT_EQ(classes(w->tabela()), u("1:A:60.00 2:A:20.00 9:C:20.00"));
    EXPECT_EQ(w->tabela().linhas[0].cus_tot.toShortString(), u("40"));
    EXPECT_TRUE(w->tabela().linhas[2].nom_mer.isEmpty());
    EXPECT_EQ(corpo.value(0).left(26), u("1    7891          ARROZ  "));
}
