// The package report on a small shop: an open approval, a billed one, a return, a sales order
// and an approval without date or customer. The filters are compared with queries the test
// writes with literal values; the conference pages with lines written by hand from their
// layouts; the totals with a signed sum the test makes in SQL; the window's bad input refused
// naming its filter; the PDF read back and the window drawn at 1366x768.
#include "tests/reports/JanelaRelatorioTeste.h"
#include "tests/reports/RelatoriosFixture.h"
#include "tests/support/ReportFiles.h"

#include <platform/report/PageRenderer.h>
#include <reports/common/MoldeRelatorio.h>
#include <reports/sales/JanelaPacotes.h>
#include <reports/sales/RelatoriosPacotes.h>
#include <sales/orders/Condicional.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>

// Checks the package reports by seeding a small database, running the report code on it and
// comparing the result with SQL or hand-written lines. PacotesTest holds the seeding and reading
// helpers, and the item, window and raw material fixtures build on it. Rows are written first and
// closed with grava(), then conectaRelatorios() runs, and only then is a report printed. Printing
// helpers draw into rdp, take the pages back as text and reduce them to ASCII body lines, while
// the filter tests skip the pages and walk the query rows directly. Window tests set their stored
// settings before building the window.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace vk::test;
using namespace vk::relatorios;
using namespace vk::relatorios::vendas;
using vk::Decimal;

namespace {

// Fixed days that cross a month end. They reappear as literals, as in '2026-12-01' for the SQL and
// "01/12/2026" for the printed lines, so changing one here means changing those too.
const QDate d1(2026, 11, 30), d2(2026, 12, 1), d3(2026, 12, 2);

// Lets expected lines be written in plain ASCII. The decomposition splits "ó" into "o" and a
// combining mark, the mark is dropped, and "Relatório" becomes "Relatorio". What is still outside
// ASCII turns into '?', so an accented letter keeps its single column and an odd character still
// shows up as a difference.
QString asc(const QString& t)
{
    QString r;
    for (QChar c : t.normalized(QString::NormalizationForm_KD))
        if (c.category() != QChar::Mark_NonSpacing)
            r += c.unicode() < 0x80 ? c : QLatin1Char('?');
    return r;
}

// Needed for literals with accents: "Devolução" is UTF-8 in the source, and QLatin1String would
// read each accented letter as two characters. Pure ASCII values may go through either.
QString u(const char* t)
{
    return QString::fromUtf8(t);
}

// mkpath also succeeds when the folder is already there, so tests can share it. Its result is not
// looked at here; a folder that could not be made shows up in the callers, which each expect their
// save() to succeed.
QString pastaPng()
{
    const QString p = QCoreApplication::applicationDirPath() + QStringLiteral("/janelas_1366x768");
    QDir().mkpath(p);
    return p;
}

class PacotesTest : public RelatoriosFixture {
protected:
    // Seeds the five packages that most expected figures rest on. Approvals are 1, 2, 3 and 5
    // (CONDICIONAL 'T') and 4 is the sales order. With the return negative, the approvals add up
    // to 100 + 80 - 30 + 0 = 150, the total the conference tests look for.
    void loja()
    {
        // Package 5 carries null variants that still have a type, so its date and customer are
        // stored as NULL and not as an empty date or 0. Amounts stay as text up to the binding,
        // which keeps them away from floating point.
        struct {
            int nro;
            const char *cond, *tip, *forma;
            QVariant data, cli;
            const char* nome;
            int ven, tra;
            const char *pro, *tot, *obs1, *operador;
        } const pacotes[] = {
            {1, "T", "+", "Condicional", d1, 10, "MARIA SILVA", 3, 0, "100", "100", "", "CARLOS ALBERTO DE SOUZA"},
            {2, "T", "F", "Venda", d2, 11, "JOAO PEREIRA", 4, 7, "80", "80", "ENTREGAR CEDO", "ANA"},
            {3, "T", "-", "Devolução", d2, 10, "MARIA SILVA", 3, 0, "30", "30", "", "CARLOS"},
            {4, "F", "F", "Venda", d3, 12, "ANA COSTA", 3, 7, "50", "50", "", "ANA"},
            {5, "T", "+", "Condicional", QVariant(QMetaType(QMetaType::QDate)), QVariant(QMetaType(QMetaType::Int)), "", 4, 0, "0", "0", "", "ANA"},
        };
        // OBS2 is written empty for every package, which is why the printed observation of package
        // 2 ends in " / " with nothing after it.
        for (const auto& p : pacotes)
            sql(u("INSERT INTO PACOTEVENDA (NRO_PACOTE, CONDICIONAL, TIP_VEN, FORMA_PAG, DATA_PCTE, COD_CLI, NOM_CLI, COD_VEN, COD_TRA, VLR_PRO, "
                  "SUB_TOT, OBS1, OBS2, OPERADOR) VALUES (:n, :c, :t, :f, :d, :cli, :nome, :ven, :tra, :pro, :tot, :o1, '', :op)"),
                {{"n", p.nro}, {"c", QLatin1String(p.cond)}, {"t", QLatin1String(p.tip)}, {"f", u(p.forma)}, {"d", p.data}, {"cli", p.cli},
                 {"nome", QLatin1String(p.nome)}, {"ven", p.ven}, {"tra", p.tra}, {"pro", QLatin1String(p.pro)}, {"tot", QLatin1String(p.tot)},
                 {"o1", QLatin1String(p.obs1)}, {"op", QLatin1String(p.operador)}});
        produto(501, "ARROZ TIPO 1 5KG", "7891000100103");
        produto(502, "CAMISETA GOLA V", "7891000200207");
        // Runs without a WHERE, so it covers just the products that exist by now; one added later
        // needs its own update, as ItensPacoteTest does for 503.
        sql(u("UPDATE MERCADORIAS SET UNI_MER = 'UN', REF_MER = 'REF-' || COD_RED"));
        // Only product 501 gets this text, so an "Aplicacao" line in a printed body marks an item
        // of 501.
        sql(u("UPDATE MERCADORIAS SET APLICACAO = 'COZINHA' WHERE COD_RED = 501"));
        // The items of each package add up to its SUB_TOT above, as 50 + 30 = 80 for package 2.
        // Keep that when changing a row, because the conference with items is expected to reach
        // the same 150 as the one without.
        for (const auto& [nro, cod, qtd, uni, sub] : {std::tuple{1, 501, "2", "50", "100"}, {2, 501, "1", "50", "50"}, {2, 502, "3", "10", "30"},
                                                     {3, 502, "3", "10", "30"}, {4, 501, "1", "50", "50"}, {5, 502, "1", "0", "0"}})
            sql(u("INSERT INTO ITENSPACOTE (NRO_PACOTE, COD_MER, QTD_VEN, VLR_UNI, SUB_TOT, COPLEMENTO) VALUES (:n, :c, :q, :u, :s, '')"),
                {{"n", nro}, {"c", cod}, {"q", QLatin1String(qtd)}, {"u", QLatin1String(uni)}, {"s", QLatin1String(sub)}});
        grava();
    }
    // Prints the conference and returns the text of its pages. The Molde is created inside the
    // callback, so it lives only while the pages are being captured, and the data comes through
    // the Mrg database pair rather than the one numeros() reads.
    QList<QStringList> conferencia(const OpcoesPacotes& o)
    {
        conectaRelatorios();
        const Base b{aplicativo->dtbAplicativoMrg, &aplicativo->ibtAplicativoMrg};
        return paginas([&] {
            Molde m(rdp, nullptr);
            imprimePacotes(m, b, o);
        });
    }
    // Lists the package numbers a query yields, in the order it yields them. The item walk calls
    // back once per item, so a number is kept at its first appearance only: package 2 with two
    // items gives one "2", and both kinds of query can be held against the same expected list.
    QStringList numeros(const ConsultaRelatorio& c, bool itens)
    {
        QStringList r;
        if (itens)
            percorrePacotesItens(aplicativo->dtbAplicativo, &aplicativo->ibtAplicativo, c, [&](const Pacote& p, const ItemPacote&) {
                if (!r.contains(QString::number(p.numero)))
                    r << QString::number(p.numero);
            });
        else
            percorrePacotes(aplicativo->dtbAplicativo, &aplicativo->ibtAplicativo, c, [&](const Pacote& p) { r << QString::number(p.numero); });
        return r;
    }
    // Gives the body lines alone. A test that checks a title or a column heading has to look at
    // the raw page instead.
    static QStringList corpo(const QList<QStringList>& p)
    {
        QStringList r;
        for (const QString& l : corpoRelatorio(p))
            r << asc(l);
        return r;
    }
    // Adds a column of PACOTEVENDA with returns negative. Matching on the prefix 'Devolu' keeps
    // accented letters out of the SQL, and coalesce turns an empty selection into 0 instead of
    // null. Both arguments are pasted into the statement as text, so they must be SQL written in
    // the test.
    Decimal somaSql(const char* coluna, const char* onde)
    {
        return Decimal::parse(valor(u("select coalesce(sum(case when FORMA_PAG starting with 'Devolu' then -%1 else %1 end), 0) from PACOTEVENDA "
                                      "where NRO_PACOTE > 0 and %2").arg(QLatin1String(coluna), QLatin1String(onde)))
                                  .toString());
    }
};

} // namespace

TEST_F(PacotesTest, EachFilterListsWhatAQueryWithItsLiteralValuesLists)
{
    loja();
    // Each fragment is the whole condition, including CONDICIONAL, because the filter chooses
    // between approvals and orders even when nothing else is set. An index of -1 still filters:
    // for billing it gives the same rows as 1 (packages 1, 3 and 5), and for the operation it
    // gives the 'Condicional' ones. In 'Devolu__o%' the two underscores stand for the accented
    // letters.
    const struct {
        const char* nome;
        std::function<void(FiltroPacotes&)> filtro;
        const char* onde;
    } casos[] = {
        {"none: approvals and returns", [](FiltroPacotes&) {}, "CONDICIONAL = 'T'"},
        {"orders only", [](FiltroPacotes& f) { f.pedidos = true; }, "CONDICIONAL = 'F'"},
        {"customer", [](FiltroPacotes& f) { f.cliente = 10; }, "CONDICIONAL = 'T' and COD_CLI = 10"},
        {"salesperson", [](FiltroPacotes& f) { f.vendedor = 4; }, "CONDICIONAL = 'T' and COD_VEN = 4"},
        {"numbers", [](FiltroPacotes& f) { f.numeros = std::pair{2, 3}; }, "CONDICIONAL = 'T' and NRO_PACOTE between 2 and 3"},
        {"dates", [](FiltroPacotes& f) { f.datas = std::pair{d2, d2}; }, "CONDICIONAL = 'T' and DATA_PCTE = '2026-12-01'"},
        {"billed", [](FiltroPacotes& f) { f.faturamento = 0; }, "CONDICIONAL = 'T' and TIP_VEN = 'F'"},
        {"billing with no entry", [](FiltroPacotes& f) { f.faturamento = -1; }, "CONDICIONAL = 'T' and TIP_VEN in ('+', '-')"},
        {"not billed", [](FiltroPacotes& f) { f.faturamento = 1; }, "CONDICIONAL = 'T' and TIP_VEN in ('+', '-')"},
        {"Venda", [](FiltroPacotes& f) { f.operacao = 0; }, "CONDICIONAL = 'T' and FORMA_PAG like 'Venda%'"},
        {"Devolução", [](FiltroPacotes& f) { f.operacao = 1; }, "CONDICIONAL = 'T' and FORMA_PAG like 'Devolu__o%'"},
        {"operation with no entry", [](FiltroPacotes& f) { f.operacao = -1; }, "CONDICIONAL = 'T' and FORMA_PAG like 'Condicional%'"},
        {"carrier", [](FiltroPacotes& f) { f.transportador = 7; f.pedidos = true; }, "CONDICIONAL = 'F' and COD_TRA = 7"},
    };
    for (const auto& c : casos) {
        FiltroPacotes f;
        c.filtro(f);
        // Set after the case has run, so no case can change it. The lists are compared element by
        // element and the expected query sorts by NRO_PACOTE.
        f.ordem = OrdemPacotes::Numero;
        const QStringList esperado = linhas(u("select NRO_PACOTE from PACOTEVENDA where NRO_PACOTE > 0 and %1 order by NRO_PACOTE").arg(QLatin1String(c.onde)));
        // Guards against a case that matches nothing, where two empty lists would agree and prove
        // nothing about the filter.
        EXPECT_FALSE(esperado.isEmpty()) << c.nome;
        EXPECT_EQ(numeros(consultaPacotes(f), false), esperado) << c.nome;
        EXPECT_EQ(numeros(consultaPacotesItens(f), true), esperado) << c.nome;
    }
    // The date order puts the package without date first; each package's items stay together.
    FiltroPacotes f;
    // A new filter keeps its default order. Packages 2 and 3 share 01/12/2026 and come out by
    // number, and 4 is absent because it is an order.
    EXPECT_EQ(numeros(consultaPacotes(f), false), (QStringList{"5", "1", "2", "3"}));
}

TEST_F(PacotesTest, TheConferenceSignsEveryTotalAndMatchesTheSqlSum)
{
    loja();
    OpcoesPacotes o;
    o.filtro.ordem = OrdemPacotes::Numero;
    o.observacoes = true;
    const QList<QStringList> p = conferencia(o);
    ASSERT_FALSE(p.isEmpty());
    EXPECT_TRUE(asc(p[0].join(QLatin1Char('\n'))).contains(QLatin1String("Relatorio de conferencia de cupom condicional")));
    const QStringList l = corpo(p);
    // The operator is cut to 15 characters, so "CARLOS ALBERTO DE SOUZA" prints as "CARLOS ALBERTO
    // ". The letter after the number follows the payment form: C for Condicional, V for Venda, D
    // for Devolução. A return keeps positive amounts and shows its sign at the end, yet it is
    // subtracted in the total. Observations were asked for, but only package 2 has one, so only it
    // gets the extra line.
    const QStringList esperado{
        Linha().e(1, "1 C").e(10, "CARLOS ALBERTO ").e(27, "30/11/2026").d(42, "10").e(44, "MARIA SILVA").d(105, "100,00").d(133, "100,00 +"),
        Linha().e(1, "2 V").e(10, "ANA").e(27, "01/12/2026").d(42, "11").e(44, "JOAO PEREIRA").d(105, "80,00").d(133, "80,00 +"),
        Linha().e(5, "Obs: ENTREGAR CEDO / "),
        Linha().e(1, "3 D").e(10, "CARLOS").e(27, "01/12/2026").d(42, "10").e(44, "MARIA SILVA").d(105, "30,00").d(133, "30,00 -"),
        // No date, no customer code.
        Linha().e(1, "5 C").e(10, "ANA").d(105, "0,00").d(133, "0,00 +"),
        QString(135, QLatin1Char('-')),
        Linha().d(63, "Total de conferencia:").d(105, "150,00").d(133, "150,00"),
    };
    EXPECT_EQ(l, esperado);
    const Decimal total = somaSql("SUB_TOT", "CONDICIONAL = 'T'");
    EXPECT_EQ(total, Decimal::parse("150"));
    // Ties the drawn total to the sum made in SQL, apart from the figure typed into the expected
    // line.
    EXPECT_TRUE(l.last().endsWith(decimais(total, 2, false)));

    // Orders only: their own title and the order alone.
    o.filtro.pedidos = true;
    // The options keep the number order and the observations from above. Order 4 has no
    // observation, so its three lines are the order, the rule and the total.
    const QList<QStringList> pedidos = conferencia(o);
    EXPECT_TRUE(asc(pedidos[0].join(QLatin1Char('\n'))).contains(QLatin1String("Relatorio de pedidos de venda")));
    EXPECT_EQ(corpo(pedidos).size(), 3);
    EXPECT_TRUE(corpo(pedidos)[0].startsWith(QLatin1String("4 V")));

    // An empty selection: the rule and a total line of zeros.
    o.filtro.numeros = std::pair{90, 99};
    EXPECT_EQ(corpo(conferencia(o)), (QStringList{QString(135, QLatin1Char('-')), Linha().d(63, "Total de conferencia:").d(105, "0,00").d(133, "0,00")}));
}

TEST_F(PacotesTest, TheConferenceWithItemsCountsEveryItemSignedAndHidesValuesOnRequest)
{
    loja();
    OpcoesPacotes o;
    o.comItens = true;
    o.filtro.ordem = OrdemPacotes::Numero;
    // Leaves out package 5, which would add 1 to the quantity and nothing to the value.
    o.filtro.numeros = std::pair{1, 3};
    const QStringList l = corpo(conferencia(o));
    // The unit price prints with three decimals and the item's value with two: 2 x 50,000 =
    // 100,00.
    const QString item501 = Linha().d(10, "501").e(13, "7891000100103").e(27, "ARROZ TIPO 1 5KG ").e(78, "REF-501").d(95, "2").e(97, "UN")
                                .d(113, "50,000").d(128, "100,00");
    ASSERT_GE(l.size(), 3);
    EXPECT_EQ(l[1], item501);
    EXPECT_EQ(l[2], Linha().e(16, "Aplicacao: COZINHA").texto());
    EXPECT_EQ(l[3], QString(135, QLatin1Char('-')));
    EXPECT_TRUE(l[4].startsWith(QLatin1String("2 V")));
    // Quantity: 2 + 1 + 3 - 3, every item printed with its package's sign.
    const Decimal qtd = Decimal::parse(valor(u("select sum(case when p.FORMA_PAG starting with 'Devolu' then -i.QTD_VEN else i.QTD_VEN end) "
                                               "from PACOTEVENDA p join ITENSPACOTE i on i.NRO_PACOTE = p.NRO_PACOTE "
                                               "where p.CONDICIONAL = 'T' and p.NRO_PACOTE between 1 and 3")).toString());
    // The value is still 100 + 80 - 30 = 150. Here the returned quantity is subtracted, unlike in
    // the movement by product, where it adds up.
    EXPECT_EQ(l.last(), Linha().d(63, "Total de conferencia:").d(85, curto(qtd)).d(105, "150,00").d(133, "150,00").texto());
    EXPECT_EQ(curto(qtd), QStringLiteral("3"));

    // Values hidden: no value columns, the quantity stays.
    o.semValores = true;
    const QList<QStringList> p = conferencia(o);
    const QStringList s = corpo(p);
    EXPECT_EQ(s[0], Linha().e(1, "1 C").e(10, "CARLOS ALBERTO ").e(27, "30/11/2026").d(42, "10").e(44, "MARIA SILVA").texto());
    EXPECT_EQ(s[1], Linha().d(10, "501").e(13, "7891000100103").e(27, "ARROZ TIPO 1 5KG ").e(78, "REF-501").d(95, "2").e(97, "UN").texto());
    EXPECT_EQ(s.last(), Linha().d(63, "Total de conferencia:").d(85, "3").texto());
    EXPECT_FALSE(p[0].join(QLatin1Char('\n')).contains(QLatin1String("Valor total")));
    // Observations asked for but the package has none: no line.
    o.observacoes = true;
    o.filtro.numeros = std::pair{1, 1};
    // The five lines are the package, its item, the item's "Aplicacao" line, the rule and the
    // total. An observation line would make six.
    EXPECT_EQ(corpo(conferencia(o)).size(), 5);
}

// ---- the items by product and department ----

namespace {

// Adds what the reports by product need on top of the shop: a third product, costs, locations,
// departments with sectors, and customer and salesperson on the items themselves.
class ItensPacoteTest : public PacotesTest {
protected:
    void SetUp() override
    {
        PacotesTest::SetUp();
        // A fatal assertion in the base SetUp() ends only that function, so without this check the
        // seeding would go on over a broken base.
        if (HasFatalFailure())
            return;
        loja();
        // A product sharing its name with 501, in the same department, with no cost.
        produto(503, "ARROZ TIPO 1 5KG", "7891000300300");
        sql(u("UPDATE MERCADORIAS SET UNI_MER = 'UN', REF_MER = 'REF-' || COD_RED WHERE COD_RED = 503"));
        // The three cost columns get different values so that reading the wrong one changes the
        // figures. For 501 the mean cost must be 40; with 45 the first row of the comparison would
        // cost 90,00 instead of 80,00.
        sql(u("UPDATE MERCADORIAS SET DEP_MER = 2, VLR_CUS = 5, CUSTO_OPE = 6, VLR_COM = 7, LOC_MER = 'B2' WHERE COD_RED = 502"));
        sql(u("UPDATE MERCADORIAS SET VLR_CUS = 40, CUSTO_OPE = 45, VLR_COM = 48, LOC_MER = 'A1' WHERE COD_RED = 501"));
        // Only the items are added; the package totals stay as they were. Item reports therefore
        // reach 150 + 20 + 20 = 190, while PACOTEVENDA still sums to 150.
        for (int pacote : {1, 2})
            sql(u("INSERT INTO ITENSPACOTE (NRO_PACOTE, COD_MER, QTD_VEN, VLR_UNI, SUB_TOT, COPLEMENTO) VALUES (:n, 503, 1, 20, 20, '')"), {{"n", pacote}});
        // The item filters compare the item's own customer and salesperson, which the inserts
        // leave out. It has to follow the last insert, or the 503 rows would be missed. Package 5
        // has no customer, so its item gets none either.
        sql(u("UPDATE ITENSPACOTE I SET COD_CLI = (SELECT P.COD_CLI FROM PACOTEVENDA P WHERE P.NRO_PACOTE = I.NRO_PACOTE), "
              "COD_VEN = (SELECT P.COD_VEN FROM PACOTEVENDA P WHERE P.NRO_PACOTE = I.NRO_PACOTE)"));
        // Clears the table first so that codes 1 and 2 carry exactly the names and sectors the
        // expected lines use.
        sql(u("DELETE FROM DEPARTAMENTOS"));
        sql(u("INSERT INTO DEPARTAMENTOS (COD_DEP, NOM_DEP, NOM_SETOR) VALUES (1, 'ALIMENTOS', 'MERCADO')"));
        sql(u("INSERT INTO DEPARTAMENTOS (COD_DEP, NOM_DEP, NOM_SETOR) VALUES (2, 'VESTUARIO', 'LOJA')"));
        grava();
    }
    QList<QStringList> itensPacote(const OpcoesItensPacote& o)
    {
        conectaRelatorios();
        const Base b{aplicativo->dtbAplicativoMrg, &aplicativo->ibtAplicativoMrg};
        return paginas([&] {
            Molde m(rdp, nullptr);
            imprimeItensPacotes(m, b, o);
        });
    }
    // Names each row "package/product", such as "2/501", and sorts the keys as text. Only the set
    // of rows is compared here; the order is left to the printed tests.
    QStringList chaves(const FiltroItensPacote& f)
    {
        QStringList r;
        percorreItensPacote(aplicativo->dtbAplicativo, &aplicativo->ibtAplicativo, consultaItensPacote(f),
                            [&](const LinhaItemPacote& l) { r << QStringLiteral("%1/%2").arg(l.pacote.numero).arg(l.item.codigo); });
        r.sort();
        return r;
    }
    static QString regua() { return QString(135, QLatin1Char('-')); }
};

} // namespace

TEST_F(ItensPacoteTest, EachItemFilterListsWhatAQueryWithItsLiteralValuesLists)
{
    // These conditions go after CONDICIONAL = 'T', so order 4 never appears. The codes 502 to 503,
    // for instance, give 1/503, 2/502, 2/503, 3/502 and 5/502. The prefix with a quote must run as
    // a query and find nothing.
    const struct {
        const char* nome;
        std::function<void(FiltroItensPacote&)> filtro;
        const char* onde;
    } casos[] = {
        {"none", [](FiltroItensPacote&) {}, "1=1"},
        {"the item's customer", [](FiltroItensPacote& f) { f.cliente = 10; }, "i.COD_CLI = 10"},
        {"the item's salesperson", [](FiltroItensPacote& f) { f.vendedor = 4; }, "i.COD_VEN = 4"},
        {"departments", [](FiltroItensPacote& f) { f.departamentos = QList<int>{2}; }, "m.DEP_MER = 2"},
        {"name prefix", [](FiltroItensPacote& f) { f.nome = u("CAMI"); }, "m.NOM_MER like 'CAMI%'"},
        {"name with a quote", [](FiltroItensPacote& f) { f.nome = u("O'"); }, "1=0"},
        {"barcode prefix", [](FiltroItensPacote& f) { f.barras = u("78910003"); }, "m.COD_BAR like '78910003%'"},
        {"codes", [](FiltroItensPacote& f) { f.codigos = std::pair{502, 503}; }, "m.COD_RED between 502 and 503"},
        {"location", [](FiltroItensPacote& f) { f.localizacao = u("A"); }, "m.LOC_MER like 'A%'"},
        {"numbers", [](FiltroItensPacote& f) { f.numeros = std::pair{2, 3}; }, "i.NRO_PACOTE between 2 and 3"},
        {"return", [](FiltroItensPacote& f) { f.operacao = 1; }, "p.FORMA_PAG like 'Devolu%'"},
    };
    for (const auto& c : casos) {
        FiltroItensPacote f;
        c.filtro(f);
        QStringList esperado = linhas(u("select i.NRO_PACOTE || '/' || i.COD_MER from PACOTEVENDA p join ITENSPACOTE i on i.NRO_PACOTE = p.NRO_PACOTE "
                                        "join MERCADORIAS m on m.COD_RED = i.COD_MER where p.CONDICIONAL = 'T' and %1").arg(QLatin1String(c.onde)));
        esperado.sort();
        // There is no check for an empty list here, because the quote case expects one.
        EXPECT_EQ(chaves(f), esperado) << c.nome;
    }
}

TEST_F(ItensPacoteTest, TheMovementGroupsEachProductWholeAndSignsReturns)
{
    OpcoesItensPacote o;
    const QStringList l = corpo(itensPacote(o));
    // Each product has a heading, its packages by number, a total and a rule. Product 502 sums 30
    // - 30 + 0 = 0 and so has no total line, and the final figure is 150 + 40 + 0 = 190.
    const QStringList esperado{
        Linha().e(1, "501").e(7, "7891000100103").e(25, "REF-501").e(40, "ARROZ TIPO 1 5KG"),
        Linha().e(3, "1 C").e(12, "CARLOS ALBERTO DE SOUZA").e(30, "30/11/2026").d(40, "10").e(44, "MARIA SILVA").d(85, "2").d(96, "50,000").d(122, "100,00 +"),
        Linha().e(3, "2 V").e(12, "ANA").e(30, "01/12/2026").d(40, "11").e(44, "JOAO PEREIRA").d(85, "1").d(96, "50,000").d(122, "50,00 +"),
        Linha().e(1, "Total movimento p/ item:").d(100, "3").d(122, "150,00"),
        regua(),
        // Same name, another product: its own group.
        Linha().e(1, "503").e(7, "7891000300300").e(25, "REF-503").e(40, "ARROZ TIPO 1 5KG"),
        Linha().e(3, "1 C").e(12, "CARLOS ALBERTO DE SOUZA").e(30, "30/11/2026").d(40, "10").e(44, "MARIA SILVA").d(85, "1").d(96, "20,000").d(122, "20,00 +"),
        Linha().e(3, "2 V").e(12, "ANA").e(30, "01/12/2026").d(40, "11").e(44, "JOAO PEREIRA").d(85, "1").d(96, "20,000").d(122, "20,00 +"),
        Linha().e(1, "Total movimento p/ item:").d(100, "2").d(122, "40,00"),
        regua(),
        Linha().e(1, "502").e(7, "7891000200207").e(25, "REF-502").e(40, "CAMISETA GOLA V"),
        Linha().e(3, "2 V").e(12, "ANA").e(30, "01/12/2026").d(40, "11").e(44, "JOAO PEREIRA").d(85, "3").d(96, "10,000").d(122, "30,00 +"),
        // The return lowers the value; its quantity adds up.
        Linha().e(3, "3 D").e(12, "CARLOS").e(30, "01/12/2026").d(40, "10").e(44, "MARIA SILVA").d(85, "3").d(96, "10,000").d(122, "30,00 -"),
        Linha().e(3, "5 C").e(12, "ANA").d(85, "1").d(96, "0,000").d(122, "0,00 +"),
        // Value 0: a rule and no total.
        regua(),
        Linha().e(1, "Total final dos movimentos:").d(122, "190,00"),
    };
    EXPECT_EQ(l, esperado);
    const Decimal total = Decimal::parse(valor(u("select sum(case when p.FORMA_PAG starting with 'Devolu' then -i.SUB_TOT else i.SUB_TOT end) "
                                                 "from PACOTEVENDA p join ITENSPACOTE i on i.NRO_PACOTE = p.NRO_PACOTE where p.CONDICIONAL = 'T'"))
                                             .toString());
    // The full name picks the report's number formatter and not the query helper also called
    // valor, used just above.
    EXPECT_TRUE(l.last().endsWith(vk::relatorios::valor(total)));

    // The sector under the barcode order: the products of its departments only.
    o.filtro.setor = u("MERCADO");
    o.filtro.ordem = OrdemItensPacote::Barras;
    o.totalizador = true;
    EXPECT_EQ(corpo(itensPacote(o)), (QStringList{Linha().e(1, "501").e(7, "7891000100103").e(25, "REF-501").e(40, "ARROZ TIPO 1 5KG").d(100, "3").d(122, "150,00"),
                                                  Linha().e(1, "503").e(7, "7891000300300").e(25, "REF-503").e(40, "ARROZ TIPO 1 5KG").d(100, "2").d(122, "40,00"),
                                                  regua(), Linha().e(1, "Total final dos movimentos:").d(122, "190,00")}));
}

TEST_F(ItensPacoteTest, TheComparisonCostsEachRowAndADepartmentTotalsOnlyAboveZero)
{
    OpcoesItensPacote o;
    o.porDepartamento = true;
    o.comparar = BaseCusto::Medio;
    o.textoComparacao = u("Custo médio");
    o.filtro.codigos = std::pair{501, 503};
    const QList<QStringList> p = itensPacote(o);
    // Positions used below: 0 and 1 are the department heading and its underline, 2 to 6 product
    // 501 (heading, two packages, total, rule), 7 to 11 product 503 in the same shape, 12 the
    // department total and 13 the next department.
    const QStringList l = corpo(p);
    EXPECT_TRUE(asc(p[0].join(QLatin1Char('\n'))).contains(QLatin1String("Relatorio de movimento por itens departamento")));
    ASSERT_GE(l.size(), 9);
    EXPECT_EQ(l[0], Linha().e(5, "Departamento: 1 - ALIMENTOS").texto());
    EXPECT_EQ(l[1], Linha().e(5, QString(29, QLatin1Char('-'))).texto());
    // 2 at a mean cost of 40: 80,00 against 100,00 sold, 25,0 % above.
    EXPECT_EQ(l[3], Linha().e(3, "1 C").e(12, "CARLOS ALBERTO DE SOUZA").e(30, "30/11/2026").d(40, "10").e(44, "MARIA SILVA").d(85, "2").d(96, "50,000")
                        .d(110, "80,00").d(122, "100,00 +").d(135, "25,0%").texto());
    // Three units at 40 cost 120 and sold for 150. The difference of 30 is 20 % of the sale,
    // marked <<<, and 25 % of the cost, marked >>>.
    EXPECT_EQ(l[5], Linha().e(1, "Total movimento p/ item:").d(60, "Diferenca: 20 % <<<").d(80, "25 % >>>").d(100, "3").d(110, "120,00").d(122, "150,00").texto());
    // No cost: markup -100, margin 100, the rows' difference 0.
    EXPECT_EQ(l[8].right(5), u(" 0,0%"));
    EXPECT_EQ(l[10], Linha().e(1, "Total movimento p/ item:").d(60, "Diferenca: 100 % <<<").d(80, "-100 % >>>").d(100, "2").d(110, "0,00").d(122, "40,00").texto());
    // Worked from the department's sums, not by averaging its products: 190 - 120 = 70, which is
    // 36,84 % of 190 and 58,33 % of 120.
    EXPECT_EQ(l[12], Linha().e(1, "Total do departamento: 1 - ALIMENTOS").d(60, "Diferenca: 36,84 % <<<").d(80, "58,33 % >>>").d(110, "120,00").d(122, "190,00").texto());
    // The clothes total 0: heading and products, no department total.
    EXPECT_EQ(l[13], Linha().e(5, "Departamento: 2 - VESTUARIO").texto());
    EXPECT_FALSE(l.join(QLatin1Char('\n')).contains(QLatin1String("Total do departamento: 2")));
    EXPECT_TRUE(l.last().startsWith(QLatin1String("Total final dos movimentos:")));
}

namespace {

// Drives the real window. Besides the shop it needs a carrier and customers, so that the window's
// lists have entries to choose from.
class JanelaPacotesTest : public PacotesTest {
protected:
    void SetUp() override
    {
        PacotesTest::SetUp();
        if (HasFatalFailure())
            return;
        loja();
        sql(u("INSERT INTO TRANSPORTADORES (COD_TRA, NOME_TRA) VALUES (7, 'RAPIDO SUL')"));
        grava();
        // Customers are written through receber, a separate connection from the shop's, so it has
        // to be connected before the inserts and committed on its own afterwards.
        receber->dtmConectBanco(true);
        for (const auto& [codigo, nome] : {std::pair{10, "MARIA SILVA"}, {11, "JOAO PEREIRA"}, {12, "ANA COSTA"}})
            rec(u("INSERT INTO CLIENTES (CODIGO, NOME) VALUES (:c, :n)"), {{"c", codigo}, {"n", QLatin1String(nome)}});
        ASSERT_TRUE(receber->dtmReceberCommit());
        conectaRelatorios();
    }
    // Shows the window as well as building it, because the stored setting is applied at the first
    // activation. A test that depends on a setting must store it before calling this.
    std::unique_ptr<TMrgCondicional> abre()
    {
        auto w = std::make_unique<TMrgCondicional>(contexto(), rdp, *aplicativo);
        w->show();
        return w;
    }
    // "Imprimir" answers with a message naming the filter, reads nothing and prints nothing.
    void recusado(JanelaRelatorio& w, const QString& filtro)
    {
        // The answer is registered before the click because the message opens inside
        // btnImprimirClick().
        dialogs.expect(filtro).click(QStringLiteral("Fechar"));
        QStringList lidas;
        // Records each statement read while the button is handled. The hook holds a reference to
        // the local list, so it has to be removed before this method ends.
        vk::db::setReadHook([&](const QString&, const QString& s, const QVariantMap&, int) { lidas << s; });
        w.btnImprimirClick();
        vk::db::setReadHook({});
        EXPECT_EQ(dialogs.pending(), 0);
        EXPECT_TRUE(lidas.isEmpty()) << lidas.join(QLatin1Char('\n')).toStdString();
        // Holds only while nothing has been printed to rdp in the same test; the callers run their
        // refusals before their first print.
        EXPECT_TRUE(rdp.documento().pages.empty());
    }
    QTemporaryDir pasta;
};

} // namespace

TEST_F(JanelaPacotesTest, BadInputIsRefusedNamingItsFilterAndNothingIsRead)
{
    auto w = abre();
    const struct {
        const char* caso;
        std::function<void()> prepara;
        const char* filtro;
    } casos[] = {
        {"number 12a", [&] { w->chkNumero->setChecked(true); w->edtNumero->setText(u("12a")); }, "Número do cupom"},
        {"number empty", [&] { w->chkNumero->setChecked(true); w->edtNumero2->clear(); }, "Número do cupom"},
        {"31/02/2026",
         [&] {
             // February 2026 has 28 days, so the first date does not exist while the second does.
             // The refusal can only come from the first.
             w->chkDataEmi->setChecked(true);
             w->edtData1->setText(u("31/02/2026"));
             w->edtData2->setText(u("28/02/2026"));
         },
         "Data de emissão"},
        {"empty dates", [&] { w->chkDataEmi->setChecked(true); }, "Data de emissão"},
        {"customer not chosen", [&] { w->chkCliente1->setChecked(true); w->edtCliente1->setCurrentIndex(-1); }, "Cliente"},
        {"salesperson not chosen", [&] { w->chkVendedor1->setChecked(true); w->edtVendedor1->setCurrentIndex(-1); }, "Vendedor"},
        {"carrier not chosen", [&] { w->chkTransp1->setChecked(true); w->edtTransp1->setCurrentIndex(-1); }, "Transportador"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Each case starts with every box clear and the number fields at "0", so the only bad
        // filter is the one it prepares. The cleared dates are what the "empty dates" case relies
        // on.
        for (QCheckBox* k : w->findChildren<QCheckBox*>())
            k->setChecked(false);
        w->edtNumero->setText(u("0"));
        w->edtNumero2->setText(u("0"));
        w->edtData1->clear();
        w->edtData2->clear();
        c.prepara();
        recusado(*w, u(c.filtro));
    }
}

TEST_F(JanelaPacotesTest, TheWindowPrintsItsFiltersAndThePdfReadsBack)
{
    // Must come before abre(), since the window takes the setting over when it is first activated.
    ajuste(QStringLiteral("chkVlrUniCond"), QStringLiteral("SIM"));
    auto w = abre();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Condicional"));
    // The setting hides the values at the first activation.
    EXPECT_TRUE(w->chkValor->isChecked());
    EXPECT_TRUE(w->rdData->isChecked());
    EXPECT_TRUE(w->rdConfNotas->isChecked());
    EXPECT_LE(w->width(), 1366);
    EXPECT_LE(w->height(), 768);
    EXPECT_TRUE(w->grab().save(pastaPng() + u("/MrgCondicional.png")));
    w->chkValor->setChecked(false);
    // A carrier chosen in its list: the order of package 4 only.
    w->chkPedidos->setChecked(true);
    w->chkTransp1->setChecked(true);
    // Picks the entry by the carrier's code, so the test does not depend on its place in the list.
    w->edtTransp1->setCurrentIndex(w->edtTransp1->findData(7));
    w->rdConfNotaItens->setChecked(true);
    const QStringList l = corpo(imprimeJanela(dialogs, rdp, *w));
    // The lines are order 4, its item 501, the "Aplicacao" line, the rule and the total. It is
    // fatal because fixed positions are read next.
    ASSERT_EQ(l.size(), 5);
    EXPECT_EQ(l[2], Linha().e(16, "Aplicacao: COZINHA").texto());
    EXPECT_TRUE(l[0].startsWith(QLatin1String("4 V")));
    EXPECT_EQ(l.last(), Linha().d(63, "Total de conferencia:").d(85, "1").d(105, "50,00").d(133, "50,00").texto());
    EXPECT_TRUE(vk::report::pageImage(rdp.documento(), 0, 1.0).save(pastaPng() + u("/MrgCondicional_pedidos.png")));
    // The operation "Devolução" with the approvals: the return alone, its total subtracted.
    w->chkPedidos->setChecked(false);
    w->chkTransp1->setChecked(false);
    w->chkOpe->setChecked(true);
    // Row 1 is "Devolução", the same index the filter takes as operacao = 1.
    w->edtOpe->setCurrentRow(1);
    w->rdConfNotas->setChecked(true);
    // The returned text is not needed: the print leaves its document in rdp, and that is what
    // salvaPdf() writes.
    imprimeJanela(dialogs, rdp, *w);
    const QString pdf = pasta.filePath(QStringLiteral("condicional.pdf"));
    ASSERT_TRUE(rdp.salvaPdf(pdf));
    // value(0) gives an empty page when the PDF yields none, so the expectations fail with a
    // message instead of an index going out of range.
    const QString texto = pdfPages(pdf).value(0).join(QLatin1Char('\n'));
    EXPECT_TRUE(texto.contains(QLatin1String("30,00 -"))) << texto.toStdString();
    EXPECT_TRUE(asc(texto).contains(QLatin1String("Total de conferencia:"))) << texto.toStdString();
    // The package's row carries its sign behind the amount, "30,00 -", while the total carries it
    // in front.
    EXPECT_TRUE(texto.contains(QLatin1String("-30,00"))) << texto.toStdString();
}

TEST_F(JanelaPacotesTest, TheProductTabRefusesBadInputByNameAndPrintsItsModel)
{
    ajuste(QStringLiteral("chkVlrUniCond"), QStringLiteral("SIM"));
    auto w = abre();
    // "Imprimir" works on the tab in front, so the refusals and prints below concern the product
    // filters.
    w->PageCompras->setCurrentWidget(w->TabProd);
    EXPECT_TRUE(w->chkValor2->isChecked());
    EXPECT_TRUE(w->rdProduto->isChecked());
    EXPECT_TRUE(w->rdMerc->isChecked());
    EXPECT_TRUE(w->rdMovItens->isChecked());
    // Ticking the comparison shows the values again.
    w->chkCompararCompra->setChecked(true);
    EXPECT_FALSE(w->chkValor2->isChecked());
    EXPECT_TRUE(w->grab().save(pastaPng() + u("/MrgCondicional_produtos.png")));
    const struct {
        const char* caso;
        std::function<void()> prepara;
        const char* filtro;
    } casos[] = {
        {"code x", [&] { w->chkCodRed2->setChecked(true); w->edtCodRed2->setText(u("x")); }, "Código reduzido"},
        {"number empty", [&] { w->chkNota2->setChecked(true); w->edtNota22->clear(); }, "Número do cupom"},
        {"date 2026-12-01",
         [&] {
             // A real day, but not written as day/month/year, so it is refused. The second date is
             // valid and cannot be the cause.
             w->chkDataEmi2->setChecked(true);
             w->edtDataEmi1->setText(u("2026-12-01"));
             w->edtDataEmi2->setText(u("01/12/2026"));
         },
         "Data de emissão"},
        {"sector not chosen", [&] { w->chksetor->setChecked(true); w->edtSetor->setCurrentIndex(-1); }, "Setor"},
        {"customer not chosen", [&] { w->chkCliente2->setChecked(true); w->edtCliente2->setCurrentIndex(-1); }, "Cliente"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        for (QCheckBox* k : w->TabProd->findChildren<QCheckBox*>())
            k->setChecked(false);
        w->edtCodRed2->setText(u("0"));
        w->edtNota22->setText(u("0"));
        c.prepara();
        recusado(*w, u(c.filtro));
    }
    // A name typed with a quote is a bound prefix; the totals by product of the returns.
    for (QCheckBox* k : w->TabProd->findChildren<QCheckBox*>())
        k->setChecked(false);
    w->rdTotalItens->setChecked(true);
    w->chkOpe2->setChecked(true);
    w->edtOpe2->setCurrentRow(1);
    const QStringList l = corpo(imprimeJanela(dialogs, rdp, *w));
    // Only package 3 is a return, with three units of 502. The quantity stays positive and the
    // value turns to -30,00, with its sign in front because these lines have no sign column.
    EXPECT_EQ(l, (QStringList{Linha().e(1, "502").e(7, "7891000200207").e(25, "REF-502").e(40, "CAMISETA GOLA V").d(100, "3").d(122, "-30,00").texto(),
                              QString(135, QLatin1Char('-')), Linha().e(1, "Total final dos movimentos:").d(122, "-30,00").texto()}));
    EXPECT_TRUE(vk::report::pageImage(rdp.documento(), 0, 1.0).save(pastaPng() + u("/MrgCondicional_produtos_pagina.png")));
    w->chkNomePro2->setChecked(true);
    w->edtProduto2->setText(u("O'X"));
    // No product starts with O'X, so just the rule and the final total remain.
    EXPECT_EQ(corpo(imprimeJanela(dialogs, rdp, *w)).size(), 2);
}

// ---- the raw materials of composite products ----

namespace {

// PAO DE MEL (601) takes 2 MEL (610) a unit and a box (611) through a formula of 0; BOLO (602)
// one MEL for two units. Two open approvals carry one PAO DE MEL each.
class CompostoPacoteTest : public PacotesTest {
protected:
    // Does not call loja(). Packages 21 and 22 are then the only approvals, and the quantities
    // held by others can be worked out by hand.
    void SetUp() override
    {
        PacotesTest::SetUp();
        if (HasFatalFailure())
            return;
        for (const auto& [c, nome, bar, uni, est, ped] : {std::tuple{601, "PAO DE MEL", "7890601", "CX", "0", "0"}, {602, "BOLO", "7890602", "UN", "0", "0"},
                                                         {610, "MEL", "7890610", "KG", "10", "3"}, {611, "CAIXA PAPELAO", "7890611", "UN", "5", "0"}})
            sql(u("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, COD_BAR, UNI_MER, QTD_EST, EST_PED_COM, DEP_MER) VALUES (:c, :n, :b, :u, :e, :p, 1)"),
                {{"c", c}, {"n", QLatin1String(nome)}, {"b", QLatin1String(bar)}, {"u", QLatin1String(uni)}, {"e", QLatin1String(est)}, {"p", QLatin1String(ped)}});
        // A unit uses QTD_COMP divided by QTD_FORMULA: 2 / 1 = 2 MEL for PAO DE MEL and 1 / 2 =
        // 0.5 for BOLO. A formula of 0 must lead to a use of 0 and not to a division by zero.
        for (const auto& [comp, red, nome, qtd, formula] : {std::tuple{601, 610, "MEL", "2", "1"}, {601, 611, "CAIXA PAPELAO", "1", "0"}, {602, 610, "MEL", "1", "2"}})
            sql(u("INSERT INTO PRODUTOCOMPOSTO (COD_COMP, COD_RED, NOM_MER, QTD_COMP, QTD_FORMULA) VALUES (:c, :r, :n, :q, :f)"),
                {{"c", comp}, {"r", red}, {"n", QLatin1String(nome)}, {"q", QLatin1String(qtd)}, {"f", QLatin1String(formula)}});
        for (int n : {21, 22})
            pacote(n, 601, "1");
        grava();
    }
    // Writes an open approval with one item; the caller runs grava() afterwards. The complement
    // and the grade are what the product heading prints as "MEDIO AZUL".
    void pacote(int n, int produto, const char* qtd)
    {
        sql(u("INSERT INTO PACOTEVENDA (NRO_PACOTE, CONDICIONAL, TIP_VEN, FORMA_PAG, DATA_PCTE, COD_CLI, NOM_CLI, COD_VEN, VLR_PRO, SUB_TOT, OPERADOR) "
              "VALUES (:n, 'T', '+', 'Condicional', :d, 10, 'MARIA SILVA', 3, 10, 10, 'ANA')"),
            {{"n", n}, {"d", d1}});
        sql(u("INSERT INTO ITENSPACOTE (NRO_PACOTE, COD_MER, QTD_VEN, VLR_UNI, SUB_TOT, COPLEMENTO, GRADE) VALUES (:n, :c, :q, 10, 10, 'MEDIO', 'AZUL')"),
            {{"n", n}, {"c", produto}, {"q", QLatin1String(qtd)}});
    }
    // Prints the raw materials for the packages from de to ate, both included, and returns the
    // body lines.
    QStringList composto(int de, int ate)
    {
        OpcoesItensPacote o;
        o.filtro.numeros = std::pair{de, ate};
        conectaRelatorios();
        const Base b{aplicativo->dtbAplicativoMrg, &aplicativo->ibtAplicativoMrg};
        return corpo(paginas([&] {
            Molde m(rdp, nullptr);
            imprimeComposto(m, b, o);
        }));
    }
    // Builds the expected line of one raw material. The figures are, in order, stock, used by this
    // product in the selection, held by others, on order and balance, where balance = stock - used
    // - others + orders.
    static QString materia(int codigo, const char* nome, const char* s, const char* o, const char* t, const char* e, const char* b, const char* uni)
    {
        return Linha().e(5, QStringLiteral("->%1 - %2").arg(codigo).arg(QLatin1String(nome))).d(65, s).d(75, o).d(95, t).d(110, e).d(125, b).e(127, uni);
    }
};

} // namespace

TEST_F(CompostoPacoteTest, TheRawMaterialsBalanceTheSelectionAgainstStockOrdersAndOtherApprovals)
{
    const QString paoDeMel = Linha().e(1, "601 - 7890601 - PAO DE MEL - MEDIO AZUL").d(130, "2").e(132, "CX");
    // The selection holds every open approval: nothing else out, 10 - 4 + 3.
    EXPECT_EQ(composto(21, 22), (QStringList{paoDeMel, materia(610, "MEL", "10", "4", "0", "3", "9", "KG"),
                                             materia(611, "CAIXA PAPELAO", "5", "0", "0", "0", "5", "UN")}));
    // One package: the same figures as the approval's own check.
    vk::condicional::Composto c = vk::condicional::composto(*aplicativo, 21);
    ASSERT_EQ(c.itens.size(), 1);
    const vk::condicional::LinhaComponente k = c.itens[0].componentes.value(0);
    // Package 22 is now outside the selection, so its 2 MEL move to the others' column and the
    // balance stays at 10 - 2 - 2 + 3 = 9. The expected figures come from the check of the
    // approval itself, so the two calculations cannot drift apart unnoticed.
    EXPECT_EQ(composto(21, 21).value(1), materia(610, "MEL", qPrintable(curto(k.estoque)), qPrintable(curto(k.estaVenda)), qPrintable(curto(k.outras)),
                                                  qPrintable(curto(k.pedido)), qPrintable(curto(k.saldo)), "KG"));
    // Stock 3, no orders: short by 1; the box at 0 short too; listed by name.
    sql(u("UPDATE MERCADORIAS SET QTD_EST = 3, EST_PED_COM = 0 WHERE COD_RED = 610"));
    sql(u("UPDATE MERCADORIAS SET QTD_EST = 0 WHERE COD_RED = 611"));
    grava();
    const QStringList falta = composto(21, 22);
    // MEL gives 3 - 4 = -1. A balance of exactly 0 also counts as short, and CAIXA PAPELAO comes
    // before MEL although its code is higher.
    EXPECT_EQ(falta.mid(1), (QStringList{materia(610, "MEL", "3", "4", "0", "0", "-1", "KG"), materia(611, "CAIXA PAPELAO", "0", "0", "0", "0", "0", "UN"),
                                         QString(135, QLatin1Char('-')), Linha().e(1, "Materia prima em falta"),
                                         Linha().e(5, "611 - CAIXA PAPELAO").d(95, "0").e(97, "UN"), Linha().e(5, "610 - MEL").d(95, "-1").e(97, "KG")}));
    // MEL short in two products: listed once. BOLO's 2 units take 1; the approvals hold 5.
    pacote(23, 602, "2");
    grava();
    const QStringList dois = composto(21, 23);
    EXPECT_EQ(dois.value(0), Linha().e(1, "602 - 7890602 - BOLO - MEDIO AZUL").d(130, "2").e(132, "UN").texto());
    // In each product's line, what the other product takes counts as held by others: 3 - 1 - 4 =
    // -2 under BOLO and 3 - 4 - 1 = -2 under PAO DE MEL. Both lines reach the same balance.
    EXPECT_EQ(dois.value(1), materia(610, "MEL", "3", "1", "4", "0", "-2", "KG"));
    EXPECT_EQ(dois.value(3), materia(610, "MEL", "3", "4", "1", "0", "-2", "KG"));
    EXPECT_EQ(dois.count(Linha().e(5, "610 - MEL").d(95, "-2").e(97, "KG")), 1);
    // Looks for the code and name at the start of the line whatever the figures, so a second entry
    // with another balance would be caught too. Lines inside a product have "->" before the code
    // and do not match.
    EXPECT_EQ(dois.filter(QRegularExpression(QStringLiteral("^    610 - MEL"))).size(), 1);
}

TEST_F(CompostoPacoteTest, TheModelIsOfferedWithTheCompositeSettingAndPrintsFromTheWindow)
{
    {
        TMrgCondicional w(contexto(), rdp, *aplicativo);
        w.show();
        // isHidden() reads the button's own state. isVisible() would also be false just because
        // the button sits on a tab that is not in front.
        EXPECT_TRUE(w.rdMateriaPrima->isHidden());
    }
    // The first window is already destroyed; the setting is stored before the second one is built,
    // which is where it takes effect.
    ajuste(QStringLiteral("chkBotaoFichaProduto"), QStringLiteral("SIM"));
    conectaRelatorios();
    TMrgCondicional w(contexto(), rdp, *aplicativo);
    w.show();
    w.PageCompras->setCurrentWidget(w.TabProd);
    ASSERT_FALSE(w.rdMateriaPrima->isHidden());
    w.rdMateriaPrima->setChecked(true);
    w.rdSetor->setChecked(true);  // the grouping does not apply
    w.chkNota2->setChecked(true);
    w.edtNota2->setText(u("21"));
    w.edtNota22->setText(u("22"));
    const QList<QStringList> p = imprimeJanela(dialogs, rdp, w);
    const QString pagina = asc(p.value(0).join(QLatin1Char('\n')));
    EXPECT_TRUE(pagina.contains(QLatin1String("Relatorio de movimento por itens  -  ( Produto composto )"))) << pagina.toStdString();
    EXPECT_TRUE(pagina.contains(QLatin1String("Saldo estoque(=)")));
    // The same figures as printing packages 21 to 22 directly, so the range typed in the window
    // reached the report.
    EXPECT_EQ(corpo(p).value(1), materia(610, "MEL", "10", "4", "0", "3", "9", "KG"));
    EXPECT_TRUE(vk::report::pageImage(rdp.documento(), 0, 1.0).save(pastaPng() + u("/MrgCondicional_composto_pagina.png")));
}
