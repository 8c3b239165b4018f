// Commission by kind of operation: each salesperson's sums per operation against lines written
// by hand from the rule (rate x base / 100 to the cent), the rate found without the code's
// blank, a nature whose down payments reach its total left out yet lowering the receipts; the
// rate panel replacing a salesperson's rows and keeping them when the commit is refused, showing
// each nature's whole CFOP, taking the rate still being typed and refusing what is no percentage.
#include "tests/reports/JanelaRelatorioTeste.h"
#include "tests/reports/LinhasColunas.h"
#include "tests/reports/RelatoriosFixture.h"
#include "tests/support/FalhaCommit.h"

#include <reports/common/MoldeRelatorio.h>
#include <reports/sales/JanelaComissaoOperacoes.h>

#include <platform/report/PageRenderer.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTableWidget>
#include <QToolButton>

// Report lines shown as text when a comparison fails.
static void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << "\n" << l.join(QLatin1Char('\n')).toStdString();
}

using namespace vk::test;
using namespace vk::relatorios;
using namespace vk::relatorios::vendas;

namespace {

// Size matters here as well as accents: the converted text counts characters and not bytes, which
// cabecalho() relies on for the length of its underline.
QString u(const char* t)
{
    return QString::fromUtf8(t);
}

// The period used by the tests ends on this very day, so the rows dated here also check that the
// last day is included.
const QDate kDia = QDate::currentDate().addDays(-5);

// Salesperson 7 has rates and 8 has none, so every block can be checked both with a commission and
// with zeros. Besides the report, the fixture offers helpers that drive the rate grid of the
// window and read back what was stored.
class ComissaoOperacoesTest : public RelatoriosFixture {
protected:
    void SetUp() override
    {
        RelatoriosFixture::SetUp();
        if (HasFatalFailure())
            return;
        receber->dtmConectBanco(true);
        sql(u("DELETE FROM VENDEDORES"));
        sql(u("DELETE FROM NATUREZA"));
        // COM_VEN is 0 for both, so a commission printed in these tests can come from nowhere but
        // the rates per operation.
        sql(u("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN, COM_VEN) VALUES (7, 'ANA SOUZA', 0)"));
        sql(u("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN, COM_VEN) VALUES (8, 'BETO LIMA', 0)"));
        // Two natures share the CFOP 5102: one code, one rate.
        for (const auto& [c, n, cfop] : {std::tuple{1, "VENDA MERCADORIA", "5102"}, {2, "VENDA A PRAZO", "5102"}, {3, "REMESSA", "5949"}})
            sql(u("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP) VALUES (:c, :n, :f)"), {{"c", c}, {"n", u(n)}, {"f", u(cfop)}});
        // The 200,00 of down payments is used twice: it lowers the base of this invoice to 800,00,
        // and it is taken from the salesperson's receipts.
        nota(1, 7, 1, "1000", "200", kDia);
        nota(2, 7, 1, "5000", "0", kDia.addDays(-60)); // out of the period
        // It is the one invoice of salesperson 8, so his invoice section prints no nature,
        // although the 100,00 still shows as down payments.
        nota(3, 8, 3, "100", "100", kDia);             // down payments reach the total
        cupom(1, 7, "V", "400", "0");
        // Sold on credit with 50,00 down, so the base is 250,00. Those 50,00 also come off the
        // receipts, next to the 200,00 of the invoice.
        cupom(2, 7, "P", "300", "50");
        // After both down payments, 500,00 becomes a base of 250,00. For salesperson 8, 300,00
        // less 100,00 becomes 200,00.
        recebido(7, "500");
        recebido(8, "300");
        // Ana's rates, the fixed codes with their blank; none for CFE.
        for (const auto& [op, t] : {std::pair{"NT - 5102", "2.5"}, {"REC ", "1"}, {"CFV ", "3"}, {"NFE ", "0.5"}, {"CFP ", "2"}})
            sql(u("INSERT INTO CONTROLE_COMISSAOOPE (COD_VEN, OPERACAO, COMISSAO) VALUES (7, :o, :t)"), {{"o", u(op)}, {"t", QLatin1String(t)}});
        grava();
    }
    // Total and down payment are independent values, so a caller can make them equal, as for the
    // remittance. The date is a parameter because one invoice has to fall outside the period.
    void nota(int n, int ven, int nat, const char* total, const char* entrada, const QDate& d)
    {
        sql(u("INSERT INTO NOTA_FISCAL (NRO_VEN, INTEGRADOR, NRO_NOTA, COD_VEN, COD_NAT, VLR_TOTAL, VLR_ENTRADA, DATA_EMI) "
              "VALUES (:n, 1, :n, :v, :nat, :t, :e, :d)"),
            {{"n", n}, {"v", ven}, {"nat", nat}, {"t", QLatin1String(total)}, {"e", QLatin1String(entrada)}, {"d", d}});
    }
    // The type is "V" for a cash sale and "P" for one on credit, which land on the lines "A Vista"
    // and "A Prazo". The date is fixed inside the period.
    void cupom(int n, int ven, const char* tipo, const char* sub, const char* entrada)
    {
        sql(u("INSERT INTO CUPOM_FISCAL (NRO_CUPOM, NRO_CX, COD_VEN, TIP_VEN, SUB_TOT, VLR_ENTRADA, DATA_CUPOM) VALUES (:n, 1, :v, :t, :s, :e, :d)"),
            {{"n", n}, {"v", ven}, {"t", QLatin1String(tipo)}, {"s", QLatin1String(sub)}, {"e", QLatin1String(entrada)}, {"d", kDia}});
    }
    // Commits on its own, so a receipt is ready for the report as soon as the call returns. A
    // refused commit ends just this helper; the test goes on but is marked as failed.
    void recebido(int ven, const char* pago)
    {
        rec(u("INSERT INTO CONTASRECEBIDAS (COD_VEN, VLR_PAG, DATA_PAG, NRO_TIT, NRO_PAR, COD_CLI) VALUES (:v, :p, :d, 'T1', 1, 1)"),
            {{"v", ven}, {"p", QLatin1String(pago)}, {"d", kDia}});
        ASSERT_TRUE(receber->dtmReceberCommit());
    }
    // Ten days ending on kDia: wide enough for all the seeded rows but the invoice of sixty days
    // earlier, which would raise the base of its nature by 5.000,00. The heading text is a field
    // of its own and is printed as given, not worked out from the dates.
    static OpcoesComissaoOperacoes periodo()
    {
        OpcoesComissaoOperacoes o;
        o.periodo = std::pair{kDia.addDays(-10), kDia};
        o.textoPeriodo = u("Periodo: x a y");
        return o;
    }
    // Joins the pages into one list, without the first three lines of each page and without blank
    // lines. Other heading lines may remain, so the tests look for a block or a line inside the
    // result instead of comparing it from the start.
    QStringList corpo(const OpcoesComissaoOperacoes& o)
    {
        conectaRelatorios();
        // Down and up again, because one test changes the receipts between two calls and the next
        // run must not go on with the earlier connection.
        receber->dtmConectBancoMrg(false);
        receber->dtmConectBancoMrg(true);
        const auto p = paginas([&] {
            Molde m(rdp, nullptr);
            imprimeComissaoOperacoes(m, Base{aplicativo->dtbAplicativoMrg, &aplicativo->ibtAplicativoMrg},
                                     Base{receber->dtbReceberMrg, &receber->ibtReceberMrg}, o);
        });
        QStringList r;
        for (const QStringList& pg : p)
            for (const QString& l : pg.mid(3))
                if (!l.isEmpty())
                    r << l;
        return r;
    }
    // The detail line inside a section. Section titles and the receipts line start further left,
    // at 10, and are written out in the tests.
    static QString l3(const char* rotulo, const char* base, const char* com)
    {
        return Linha().e(20, u(rotulo)).d(70, u(base)).d(80, u(com)).texto();
    }
    // The underline is two longer than the text: "Vendedor: 7 - ANA SOUZA" has 23 characters and
    // gets 25 dashes.
    static QStringList cabecalho(const char* texto)
    {
        return {Linha().e(5, u(texto)).d(80, u("Comissao")).texto(), Linha().e(5, QString(int(u(texto).size()) + 2, QLatin1Char('-'))).texto()};
    }
    // The window on its rate panel with Ana's rates loaded.
    std::unique_ptr<TMrgComissaoOpe> painelDaAna(int largura = 1366, int altura = 768)
    {
        conectaRelatorios();
        auto w = std::make_unique<TMrgComissaoOpe>(contexto(), rdp, *aplicativo, *receber);
        w->resize(largura, altura);
        w->show();
        // The order is needed: open the panel, choose the salesperson, then load. Loading with
        // nobody chosen does nothing and the grid would stay hidden.
        w->btnConfigUfClick();
        w->edtVend->setCurrentIndex(w->edtVend->findData(7));
        w->btnCarregarClick();
        return w;
    }
    // Finds a row by its whole label, so callers do not depend on the order of the grid. A label
    // not found gives -1, which the callers check before using the row.
    static int linhaDe(const QTableWidget* g, const QString& operacao)
    {
        for (int i = 0; i < g->rowCount(); ++i)
            if (g->item(i, 0)->text() == operacao)
                return i;
        return -1;
    }
    // Types into the rate cell as the user does: the cell's editor open, its text replaced; the
    // editor is left open.
    static void digitaTaxa(QTableWidget* g, int linha, const QString& texto)
    {
        g->setCurrentCell(linha, 1);
        g->editItem(g->item(linha, 1));
        // While a cell is being edited, indexWidget() returns its editor; the cast gives null if
        // no line edit is open there.
        auto* ed = qobject_cast<QLineEdit*>(g->indexWidget(g->model()->index(linha, 1)));
        ASSERT_NE(ed, nullptr);
        // The text is replaced inside the editor and not in the item. Nothing here commits it, so
        // the item holds the old rate until the edit is closed, and that is the state the tests on
        // typing need.
        ed->selectAll();
        ed->del();
        ed->insert(texto);
    }
    // Reads the table and not the grid. The codes come back with their trailing blank and the
    // rates with a point and two decimals, as in "REC =1.00"; the ordering keeps the list
    // comparable.
    QStringList taxasGravadas(int ven)
    {
        return linhas(u("select OPERACAO || '=' || COMISSAO from CONTROLE_COMISSAOOPE where COD_VEN = ") + QString::number(ven) +
                      u(" order by OPERACAO"));
    }
};

// Checks the full block of each salesperson. The first has a rate for every kind but the coupons'
// down payments: for instance, 0,5 % of 200,00 is 1,00 and 2 % of 250,00 is 5,00. The second sees
// the same sections with every commission at zero.
TEST_F(ComissaoOperacoesTest, EachKindOfOperationEarnsItsRate)
{
    const QStringList l = corpo(periodo());
    const QStringList esperado = cabecalho("Vendedor: 7 - ANA SOUZA") + QStringList{
        Linha().e(10, u("NOTA FISCAL")).texto(),
        // 1.000,00 less 200,00 of down payments at 2,5 %.
        l3("VENDA MERCADORIA          cfop:5102", "800,00", "20,00"),
        l3("ENTRADAS", "200,00", "1,00"),
        // 500,00 less 200,00 and 50,00 of down payments at 1 %.
        Linha().e(10, u("RECEBIMENTOS")).d(70, u("250,00")).d(80, u("2,50")).texto(),
        Linha().e(10, u("CUPOM FISCAL")).texto(),
        l3("A Vista", "400,00", "12,00"),   // stored as "CFV ", found by "CFV"
        l3("ENTRADAS", "50,00", "0,00"),    // no rate row
        l3("A Prazo", "250,00", "5,00"),
    } + cabecalho("Vendedor: 8 - BETO LIMA") + QStringList{
        Linha().e(10, u("NOTA FISCAL")).texto(),
        // The remittance is not listed, its 100,00 still lowers the receipts.
        l3("ENTRADAS", "100,00", "0,00"),
        Linha().e(10, u("RECEBIMENTOS")).d(70, u("200,00")).d(80, u("0,00")).texto(),
        Linha().e(10, u("CUPOM FISCAL")).texto(),
        l3("A Vista", "0,00", "0,00"),
        l3("ENTRADAS", "0,00", "0,00"),
        l3("A Prazo", "0,00", "0,00"),
    };
    // The block is found by its first line and then compared as one run of lines, so a line
    // missing, added or out of order between the two salespeople fails. What stands before or
    // after the block is left open.
    const qsizetype i = l.indexOf(esperado[0]);
    ASSERT_GE(i, 0) << l.join(u("\n")).toStdString();
    EXPECT_EQ(l.mid(i, esperado.size()), esperado);
    EXPECT_TRUE(l.join(u("\n")).contains(u("Periodo: x a y")));
}

// Receipts are not cut off at zero: 100,00 less 250,00 of down payments gives -150,00, and at 1 %
// that is -1,50. The two later runs switch sections off to see which amounts still depend on them.
TEST_F(ComissaoOperacoesTest, ReceiptsBelowTheDownPaymentsGiveANegativeCommissionAndSectionsSwitchOff)
{
    // The seeded 500,00 has to go first, or the new 100,00 would be added to it and the base would
    // stay positive.
    rec(u("DELETE FROM CONTASRECEBIDAS WHERE COD_VEN = 7"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    recebido(7, "100");
    OpcoesComissaoOperacoes o = periodo();
    o.vendedor = 7;
    const QStringList l = corpo(o);
    EXPECT_TRUE(l.contains(Linha().e(10, u("RECEBIMENTOS")).d(70, u("-150,00")).d(80, u("-1,50")).texto()));
    EXPECT_FALSE(l.join(u("\n")).contains(u("BETO")));

    // Without invoices the receipts keep only the coupons' down payments, and "ENTRADAS" shows 0,00.
    o.notas = false;
    const QStringList s = corpo(o);
    EXPECT_FALSE(s.contains(Linha().e(10, u("NOTA FISCAL")).texto()));
    // The coupons' own down payments show 50,00, so this line of zeros cannot be mistaken for
    // theirs. Without the 200,00 of the invoices, the receipts become 100,00 less 50,00, and 1 %
    // of that is 0,50.
    EXPECT_TRUE(s.contains(l3("ENTRADAS", "0,00", "0,00")));
    EXPECT_TRUE(s.contains(Linha().e(10, u("RECEBIMENTOS")).d(70, u("50,00")).d(80, u("0,50")).texto()));

    // Invoices only.
    o.notas = true;
    // The slice below takes the two lines before the last one. The nature must come right before
    // the closing rule, so a line of down payments or a receipts section still printed would break
    // the comparison.
    o.cupons = o.recebimentos = false;
    const QStringList n = corpo(o);
    // Up to the closing rule.
    EXPECT_EQ(n.mid(n.size() - 3, 2), (QStringList{Linha().e(10, u("NOTA FISCAL")).texto(), l3("VENDA MERCADORIA          cfop:5102", "800,00", "20,00")}));
}

// Follows one salesperson's rates through the whole panel: load, a bad rate, a refused commit, a
// good save, removal. It then prints from the same window and tries the filters it must refuse.
TEST_F(ComissaoOperacoesTest, TheRateGridReplacesTheSalespersonsRowsAndARefusedCommitKeepsThem)
{
    // No nature has the CFOP 9999, so the grid has no row for this rate. It must survive the
    // refused commit and disappear with the good one, which shows that saving replaces the rows
    // and does not just update them.
    sql(u("INSERT INTO CONTROLE_COMISSAOOPE (COD_VEN, OPERACAO, COMISSAO) VALUES (7, 'NT - 9999', 4)"));
    // A row of another salesperson, to prove that the replacement and the removal touch no one but
    // the chosen one.
    sql(u("INSERT INTO CONTROLE_COMISSAOOPE (COD_VEN, OPERACAO, COMISSAO) VALUES (8, 'REC ', 9)"));
    grava();
    conectaRelatorios();
    auto w = std::make_unique<TMrgComissaoOpe>(contexto(), rdp, *aplicativo, *receber);
    w->resize(1366, 768);
    w->show();
    EXPECT_TRUE(w->edtData1->text().isEmpty());
    EXPECT_TRUE(w->rdCodigo->isChecked());
    EXPECT_TRUE(w->grab().save(pastaImagens(u("janelas_1366x768")) + u("/MrgComissaoOpe.png")));
    w->btnConfigUfClick();
    EXPECT_TRUE(w->pnlCom->isVisible());
    EXPECT_FALSE(w->PanDados->isVisible());
    w->btnCarregarClick(); // nobody chosen: nothing
    EXPECT_FALSE(w->PanDados->isVisible());
    w->edtVend->setCurrentIndex(w->edtVend->findData(7));
    w->btnCarregarClick();
    ASSERT_TRUE(w->PanDados->isVisible());
    EXPECT_EQ(w->lblVendedor->text(), u("VENDEDOR: ANA SOUZA"));
    QStringList grade;
    for (int i = 0; i < w->gridicm->rowCount(); ++i)
        grade << w->gridicm->item(i, 0)->text() + u("=") + w->gridicm->item(i, 1)->text();
    // The rows come in order of label, and an operation without a stored rate shows 0,00. Natures
    // 1 and 2 share the CFOP 5102 and give a single row, here under VENDA A PRAZO.
    EXPECT_EQ(grade, (QStringList{u("Cupom Fiscal a Prazo=2,00"), u("Cupom Fiscal a Vista=3,00"), u("Cupom Fiscal Entradas=0,00"),
                                  u("Entradas N.F.=0,50"), u("Recebimentos=1,00"), u("REMESSA - 5949=0,00"), u("VENDA A PRAZO - 5102=2,50")}));
    EXPECT_TRUE(w->grab().save(pastaImagens(u("janelas_1366x768")) + u("/MrgComissaoOpe_taxas.png")));

    // A rate that is no number is refused naming its row, nothing written.
    const int rec = int(grade.indexOf(u("Recebimentos=1,00")));
    ASSERT_GE(rec, 0);
    // Written straight into the item, with no editor open; the tests below cover a rate that is
    // still being typed.
    w->gridicm->item(rec, 1)->setText(u("1,x"));
    dialogs.expect(u("Recebimentos")).click(QStringLiteral("Fechar"));
    w->btnConfirmaClick();
    EXPECT_EQ(dialogs.pending(), 0);

    // A refused commit keeps the old rows and tells it.
    w->gridicm->item(rec, 1)->setText(u("1,75"));
    preparaFalhaCommit(*aplicativo);
    recusaCommits(*aplicativo);
    // Two dialogs are expected in this order: the question, then the news that the transaction
    // failed. Both are queued beforehand because they open inside the same click.
    dialogs.expect(u("Confirmar?")).click(QStringLiteral("Sim"));
    dialogs.expect(u("Transação não efetuada")).accept();
    w->btnConfirmaClick();
    EXPECT_EQ(dialogs.pending(), 0);
    // Commits are let through again before the next attempt. Otherwise the second confirmation
    // would fail like the first.
    aceitaCommits(*aplicativo);
    EXPECT_EQ(taxasGravadas(7), (QStringList{u("CFP =2.00"), u("CFV =3.00"), u("NFE =0.50"), u("NT - 5102=2.50"), u("NT - 9999=4.00"), u("REC =1.00")}));
    // The panel stays open with the 1,75 in its cell, which is why the second confirmation below
    // saves it without typing it again.
    EXPECT_TRUE(w->PanDados->isVisible());

    dialogs.expect(u("Confirmar?")).click(QStringLiteral("Sim"));
    w->btnConfirmaClick();
    EXPECT_EQ(dialogs.pending(), 0);
    // Every row written, rate 0 included; the old code gone; the other salesperson untouched.
    EXPECT_EQ(taxasGravadas(7), (QStringList{u("CFE =0.00"), u("CFP =2.00"), u("CFV =3.00"), u("NFE =0.50"), u("NT - 5102=2.50"), u("NT - 5949=0.00"),
                                             u("REC =1.75")}));
    EXPECT_EQ(taxasGravadas(8), QStringList{u("REC =9.00")});
    EXPECT_FALSE(w->PanDados->isVisible());
    // A successful save clears the choice and hides the grid, so the salesperson has to be chosen
    // and loaded again before the removal.
    EXPECT_EQ(w->edtVend->currentIndex(), -1);

    w->edtVend->setCurrentIndex(w->edtVend->findData(7));
    w->btnCarregarClick();
    dialogs.expect(u("Eliminar?")).click(QStringLiteral("Sim"));
    w->btnEliminatabClick();
    EXPECT_TRUE(taxasGravadas(7).isEmpty());
    w->btnRetClick();
    EXPECT_FALSE(w->pnlCom->isVisible());

    // The report from the window, its page pictured.
    w->chkData->setChecked(true);
    w->edtData1->setText(kDia.addDays(-10).toString(u("dd/MM/yyyy")));
    w->edtData2->setText(kDia.toString(u("dd/MM/yyyy")));
    const QList<QStringList> p = imprimeJanela(dialogs, rdp, *w);
    ASSERT_FALSE(p.isEmpty());
    // The heading repeats the dates exactly as the two fields show them.
    EXPECT_TRUE(p[0].join(u("\n")).contains(u("Periodo: ") + w->edtData1->text() + u(" a ") + w->edtData2->text()));
    EXPECT_TRUE(vk::report::pageImage(rdp.documento(), 0, 1.0).save(pastaImagens(u("relatorios")) + u("/comissao_operacoes.png")));
    // The code case runs while the period filter is still on with valid dates, so its message can
    // come from nothing but the code. The date case then spoils the first date.
    for (const auto& [caixa, campo, texto, msg] : {std::tuple{w->chkCodigo, w->edtCodVen1, "x1", "Código"}, {w->chkData, w->edtData1, "32/01/2026", "Data de emissão"}}) {
        caixa->setChecked(true);
        campo->setText(u(texto));
        // A valid upper code, so that "x1" in the lower one is the single thing wrong with that
        // range. It has no bearing on the date case.
        w->edtCodVen2->setText(u("9"));
        dialogs.expect(u(msg)).click(QStringLiteral("Fechar"));
        w->btnImprimirClick();
        EXPECT_EQ(dialogs.pending(), 0);
        caixa->setChecked(false);
    }
    w->chkVendedor->setChecked(true);
    w->edtVendedor->setCurrentIndex(-1);
    dialogs.expect(u("Vendedor")).click(QStringLiteral("Fechar"));
    w->btnImprimirClick();
    EXPECT_EQ(dialogs.pending(), 0);
}

// The CFOP tells two similar natures apart, so it must stay readable when the column is too narrow
// for the whole label. The test checks the real grid first and then the shortening function alone
// at given widths.
TEST_F(ComissaoOperacoesTest, TheRatePanelShowsEachNaturesWholeCfop)
{
    // Written with its point, "5.102" is five characters long and gets a row of its own beside
    // "5102".
    sql(u("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP) VALUES (4, 'VENDA DE MERCADORIA ADQUIRIDA DE TERCEIROS', '5.102')"));
    sql(u("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP) VALUES (5, 'DEVOLUCAO DE VENDA DE MERCADORIA DE TERCEIROS', '1.202')"));
    grava();
    auto w = painelDaAna();
    QTableWidget* g = w->gridicm;
    const QString venda = u("VENDA DE MERCADORIA ADQUIRIDA DE TERCEIROS - 5.102");
    const QString devolucao = u("DEVOLUCAO DE VENDA DE MERCADORIA DE TERCEIROS - 1.202");
    ASSERT_GE(linhaDe(g, venda), 0);
    ASSERT_GE(linhaDe(g, devolucao), 0);
    // The bare CFOP is kept beside the label, so the code need not be cut out of the text, whose
    // description may contain a dash too.
    EXPECT_EQ(g->item(linhaDe(g, venda), 0)->data(Qt::UserRole).toString(), u("5.102"));

    // At 1366x768 both columns show whole, the labels uncut.
    const QFontMetrics fm = g->fontMetrics();
    // The right edge of the second column lies within the visible area, so no sideways scrolling
    // is needed to reach the rate.
    EXPECT_LE(g->columnViewportPosition(1) + g->columnWidth(1), g->viewport()->width());
    EXPECT_GE(g->columnWidth(1), fm.horizontalAdvance(u("Comissão")) + 12);
    for (const QString& l : {venda, devolucao})
        EXPECT_EQ(rotuloOperacao(l, l.right(5), fm, g->columnWidth(0) - 8), l);
    EXPECT_TRUE(w->grab().save(pastaImagens(u("janelas_1366x768")) + u("/MrgComissaoOpe_cfop.png")));

    // Narrower, the description gives way and the CFOP stays whole.
    for (int largura : {200, 120, 40}) {
        // At 200 and 120 some of the description must remain. At 40 there may be no room for it,
        // so the check on its start is waived and the code alone is required.
        const QString r = rotuloOperacao(venda, u("5.102"), fm, largura);
        EXPECT_TRUE(r.endsWith(u(" - 5.102"))) << r.toStdString();
        EXPECT_TRUE(r.startsWith(u("VENDA")) || largura < 120) << r.toStdString();
        // The ending " - 5.102" is not cut even when it is wider than the cell, so the limit is
        // the larger of the two widths.
        EXPECT_LE(fm.horizontalAdvance(r), std::max(largura, fm.horizontalAdvance(u(" - 5.102")))) << r.toStdString();
    }
    // A fixed operation has no code to keep: as it is.
    EXPECT_EQ(rotuloOperacao(u("Recebimentos"), QString(), fm, 30), u("Recebimentos"));

    // The grid at its narrowest, pictured.
    g->setFixedWidth(g->minimumWidth());
    // Lets the pending resize and layout take place before the picture; without it the grab could
    // show the former width.
    QApplication::processEvents();
    EXPECT_TRUE(g->grab().save(pastaImagens(u("janelas_1366x768")) + u("/MrgComissaoOpe_cfop_estreita.png")));
}

// Guards against losing the last rate typed: the clerk confirms without leaving the cell, so the
// save has to take the text from the open editor.
TEST_F(ComissaoOperacoesTest, TheRateStillBeingTypedIsTheOneSaved)
{
    auto w = painelDaAna();
    const int rec = linhaDe(w->gridicm, u("Recebimentos"));
    ASSERT_GE(rec, 0);
    // The button pressed by its key (the focus stays in the cell), then by the mouse.
    for (const auto& [texto, gravado, mouse] : {std::tuple{"3,25", "REC =3.25", false}, {"4,5", "REC =4.50", true}}) {
        // In the first pass click() presses the button without moving the focus, so nothing else
        // closes the editor. The mouse of the second pass acts on the button as a user would.
        // Testing one of them would not cover the other.
        digitaTaxa(w->gridicm, rec, u(texto));
        // Without this check the test could pass for the wrong reason, with the rate already
        // handed to the item before the button was pressed.
        ASSERT_NE(w->gridicm->indexWidget(w->gridicm->model()->index(rec, 1)), nullptr) << "the cell is no longer being typed";
        dialogs.expect(u("Confirmar?")).click(QStringLiteral("Sim"));
        if (mouse)
            QTest::mouseClick(w->btnConfirma, Qt::LeftButton);
        else
            w->btnConfirma->click();
        EXPECT_EQ(dialogs.pending(), 0);
        EXPECT_TRUE(taxasGravadas(7).contains(u(gravado))) << taxasGravadas(7).join(u(" ")).toStdString();
        // The save has hidden the grid and cleared the choice, so the next pass needs the
        // salesperson loaded again.
        w->edtVend->setCurrentIndex(w->edtVend->findData(7));
        w->btnCarregarClick();
    }
}

// Accepts 0 to 100 with a comma and up to two decimals. Whatever is refused must leave the table
// as it was, keep the panel open and return to the faulty row.
TEST_F(ComissaoOperacoesTest, ARateThatIsNoPercentageIsRefusedAndNothingIsStored)
{
    auto w = painelDaAna();
    const int rec = linhaDe(w->gridicm, u("Recebimentos"));
    ASSERT_GE(rec, 0);
    // Taken before any typing and compared after every case, so a partial write of the other rows
    // would show as well.
    const QStringList antes = taxasGravadas(7);
    // Around the limits: 100,01 is just above the top, 12,345 has one decimal too many, 1.234,5
    // uses a thousands point, and the empty and blank texts are not read as 0.
    for (const char* texto : {"abc", "-1", "100,01", "1.234,5", "12,345", "", "   ", "\xF0\x9F\x98\x80", "2,5%"}) {
        // An emoji is taken out of the cell as it is typed, the clerk told; the blank left is refused.
        if (u(texto).contains(u("\xF0\x9F\x98\x80")))
            dialogs.expect(u("emojis e símbolos especiais não podem ser gravados")).click(QStringLiteral("OK"));
        // For the emoji the warning appears during this call, ahead of the refusal, so its answer
        // is queued first. The other texts raise nothing until the button is pressed.
        digitaTaxa(w->gridicm, rec, u(texto));
        dialogs.expect(u("Recebimentos: informe a comissão em percentual de 0 a 100, com até duas casas (2,50).")).click(QStringLiteral("Fechar"));
        w->btnConfirma->click();
        EXPECT_EQ(dialogs.pending(), 0) << texto;
        EXPECT_EQ(taxasGravadas(7), antes) << texto;
        EXPECT_TRUE(w->PanDados->isVisible()) << texto;
        EXPECT_EQ(w->gridicm->currentRow(), rec) << texto;
    }
    // The ends of the range are rates.
    for (const auto& [texto, gravado] : {std::pair{"100", "REC =100.00"}, {"0", "REC =0.00"}}) {
        // Both ends are stored with two decimals, "REC =100.00" and "REC =0.00". A typed 0 is thus
        // a valid rate, unlike an empty cell.
        digitaTaxa(w->gridicm, rec, u(texto));
        dialogs.expect(u("Confirmar?")).click(QStringLiteral("Sim"));
        w->btnConfirma->click();
        EXPECT_EQ(dialogs.pending(), 0) << texto;
        EXPECT_TRUE(taxasGravadas(7).contains(u(gravado))) << texto;
        w->edtVend->setCurrentIndex(w->edtVend->findData(7));
        w->btnCarregarClick();
    }
}

} // namespace
