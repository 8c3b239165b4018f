// The composite products' sales: a kit sold by coupon and by a stock-moving invoice, its
// components consumed (10 sold of a formula of 4 using 3: 7,5; a formula of 0: 0; a component
// missing from the register: no line), lines written by hand, the totals against SQL, both
// document boxes off, the comparison off, and the bad input refused.
#include "tests/reports/JanelaRelatorioTeste.h"
#include "tests/reports/RelatoriosFixture.h"

#include <reports/stock/JanelaProdutosCompostos.h>

#include <platform/db/Query.h>
#include <platform/report/PageRenderer.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QTabWidget>

// GoogleTest finds this by argument-dependent lookup, since QString lives in the global namespace,
// so a failed EXPECT_EQ shows readable text between quotes. Moved into the anonymous namespace
// below, it would no longer be found.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace vk::test;

namespace {

// Literals here carry accents, as in "Data de emissão", so they are decoded as UTF-8 whatever the
// locale of the machine.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

QString pastaPng()
{
    const QString p = QCoreApplication::applicationDirPath() + QStringLiteral("/janelas_1366x768");
    QDir().mkpath(p);
    return p;
}

// Both ends of the period. janela() types the same two days as text, so a change here must be made
// there too, or the SQL sums and the report cover different sales.
const QDate DE(2024, 3, 1), ATE(2024, 3, 31);

// loja() fills the tables through the small insert helpers, janela() opens the window on the same
// period, and somaSql() sums the same rows by another path, so the printed figures do not vouch
// for themselves.
class CompostosTest : public RelatoriosFixture {
protected:
    // The bar code is built from the code: 10 gives 78910. CUSTO_OPE and VLR_COM are fixed at 5
    // and 6, apart from the costs loja() passes, so a report that takes the wrong cost column
    // shows a different amount.
    void merc(int codigo, const char* nome, const char* venda, const char* custo)
    {
        sql(u("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, COD_BAR, DEP_MER, VLR_VEN, VLR_CUS, CUSTO_OPE, VLR_COM) VALUES (:c, :n, :b, 1, :v, :cus, 5, 6)"),
            {{u("c"), codigo}, {u("n"), u(nome)}, {u("b"), u("789%1").arg(codigo)}, {u("v"), u(venda)}, {u("cus"), u(custo)}});
    }
    // A component's consumption is the kit's quantity sold times qtd, divided by rendimento: 10
    // sold, 3 and 4 give 7,5. A rendimento of 0 cannot divide and is expected to give 0.
    void formula(int composto, int componente, const char* qtd, const char* rendimento)
    {
        sql(u("INSERT INTO PRODUTOCOMPOSTO (COD_COMP, COD_RED, QTD_COMP, QTD_FORMULA) VALUES (:c, :r, :q, :f)"),
            {{u("c"), composto}, {u("r"), componente}, {u("q"), u(qtd)}, {u("f"), u(rendimento)}});
    }
    // Coupons and invoices draw on one counter. It is raised before use, so the first number is 1
    // and every coupon meets the "NRO_CUPOM > 0" condition used in the SQL check.
    int m_doc = 0;
    void cupom(const QDate& d, int produto, const char* qtd, const char* valor)
    {
        ++m_doc;
        sql(u("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, DATA_CUPOM, COD_MER, QTD_VEN, SUB_TOT) VALUES (:n, 1, :d, :p, :q, :v)"),
            {{u("n"), m_doc}, {u("d"), d}, {u("p"), produto}, {u("q"), u(qtd)}, {u("v"), u(valor)}});
    }
    // The date and the stock flag sit on the invoice's header and the product on its item; the
    // shared NRO_VEN is what lets the SQL check join them.
    void nota(const QDate& d, const char* tipo, const char* grava, int produto, const char* qtd, const char* valor)
    {
        ++m_doc;
        sql(u("INSERT INTO NOTA_FISCAL (NRO_VEN, TIPO_NOTA, GRAVA_ESTOQUE, DATA_EMI) VALUES (:v, :t, :g, :d)"),
            {{u("v"), m_doc}, {u("t"), u(tipo)}, {u("g"), u(grava)}, {u("d"), d}});
        sql(u("INSERT INTO ITENS_NOTA (NRO_VEN, COD_MER, QTD_MER, SUB_TOT) VALUES (:v, :p, :q, :s)"),
            {{u("v"), m_doc}, {u("p"), produto}, {u("q"), u(qtd)}, {u("s"), u(valor)}});
    }
    // The sales that count for kit 10 are 6 for 60 and 4 for 40, one on the first day and one on
    // the last, so both ends of the period must be included. Product 13 has a formula but no sale.
    void loja()
    {
        merc(10, "KIT CAFE DA MANHA", "10", "4");
        merc(11, "PO DE CAFE", "2.5", "1");
        merc(12, "FILTRO DE PAPEL", "3", "2");
        merc(13, "KIT SEM VENDA", "10", "4");
        formula(10, 11, "3", "4");
        formula(10, 12, "1", "0");
        formula(10, 99, "1", "1");   // a component missing from the register
        formula(13, 11, "1", "1");
        cupom(DE, 10, "6", "60");
        nota(ATE, "E", "T", 10, "4", "40");    // moves the stock, whatever its type
        nota(ATE, "S", "F", 10, "5", "50");    // does not
        cupom(ATE.addDays(1), 10, "100", "1000");
        cupom(DE, 11, "7", "17.5");            // not composite
        grava();
    }
    std::unique_ptr<TMrgProdutosCompostos> janela()
    {
        // The window is shown, not just built, because the layout check looks only at visible
        // widgets, and its size is the one that check measures against.
        auto w = std::make_unique<TMrgProdutosCompostos>(contexto(), rdp, *aplicativo);
        w->resize(1366, 768);
        w->show();
        w->chkDataEmi2->setChecked(true);
        w->edtDataEmi1->setText(u("01/03/2024"));
        w->edtDataEmi2->setText(u("31/03/2024"));
        return w;
    }
    vk::Decimal somaSql(const char* coluna, const char* documentos)
    {
        // The column and the source are pasted into the text, while the dates are bound, so each
        // source passed in must use both :de and :ate. The coalesce turns a sum over no rows into
        // 0 instead of null.
        vk::db::Query q(aplicativo->dtbAplicativo, u("select coalesce(sum(%1), 0) from %2").arg(u(coluna), u(documentos)),
                        {{u("de"), DE}, {u("ate"), ATE}}, &aplicativo->ibtAplicativo);
        q.Open();
        return q.Fields(0).AsDecimal();
    }
};

QString totais(const char* q, const char* v, const char* c, const char* d)
{
    Linha l;
    l.d(55, u("Totais")).d(85, u(q)).d(100, u(v));
    // An empty cost leaves out both cost columns, as the report does with the comparison off; the
    // difference passed is then ignored.
    if (*c)
        l.d(115, u(c)).d(135, u(d));
    return l;
}

} // namespace

TEST_F(CompostosTest, TheKitItsComponentsAndTheTotalsByHandAndAgainstSql)
{
    loja();
    auto w = janela();
    // The first expected report rests on these four boxes starting checked, as nothing in janela()
    // sets them.
    EXPECT_TRUE(w->chkPC->isChecked() && w->chkPN->isChecked() && w->chkCompararCompra->isChecked() && w->chkComp->isChecked());
    EXPECT_TRUE(w->grab().save(pastaPng() + u("/MrgProdutosCompostos.png")));
    for (QWidget* b : w->findChildren<QWidget*>())
        if (b->isVisible()) {
            // The bottom right corner of each visible widget, in window coordinates, must lie
            // inside 1366 by 768, so nothing is cut off on a screen of that size.
            const QPoint p = b->mapTo(w.get(), QPoint(b->width(), b->height()));
            EXPECT_TRUE(p.x() <= 1366 && p.y() <= 768) << b->objectName().toStdString();
        }
    const QList<QStringList> pag = imprimeJanela(dialogs, rdp, *w);
    ASSERT_FALSE(pag.isEmpty());
    EXPECT_TRUE(pag[0].join(u("\n")).contains(u("Relatorio de venda produtos compostos"))) << pag[0].join(u("\n")).toStdString();
    EXPECT_TRUE(pag[0].join(u("\n")).contains(Linha().e(1, u("Produto")).d(85, u("Quant venda")).d(100, u("Valor venda")).d(115, u("Custo"))
                                                  .d(135, u("Diferenca")).texto()));
    EXPECT_TRUE(vk::report::pageImage(rdp.documento(), 0, 1.0).save(pastaPng() + u("/MrgProdutosCompostos_pagina.png")));
    // The kit's sales by the rule: coupons above 0 and invoices that moved the stock.
    const vk::Decimal vendido = somaSql("QTD_VEN", "ITENSCUPOM where COD_MER = 10 and NRO_CUPOM > 0 and DATA_CUPOM between :de and :ate") +
                                somaSql("i.QTD_MER", "ITENS_NOTA i join NOTA_FISCAL n on n.NRO_VEN = i.NRO_VEN where i.COD_MER = 10 and "
                                                     "n.GRAVA_ESTOQUE = 'T' and n.DATA_EMI between :de and :ate");
    // 6 by coupon and 4 by invoice. The 5 that did not move the stock and the 100 of the day after
    // the period would show here if the rule let them in.
    EXPECT_EQ(vendido.toShortString(), u("10"));
    // The kit costs 10 x 4 = 40,00, leaving 60,00. The coffee is 7,5 x 2,5 = 18,75 less 7,5 x 1 =
    // 7,50, so 11,25. Component lines use their own columns, a little left of the kit's amounts.
    const QStringList kit{
        Linha().e(1, u("10")).e(8, u("78910")).e(22, u("KIT CAFE DA MANHA")).d(85, u("10")).d(100, u("100,00")).d(115, u("40,00")).d(135, u("60,00")),
        Linha().e(5, u("11")).e(10, u("78911")).e(25, u("PO DE CAFE")).d(80, u("7,5")).d(95, u("18,75")).d(110, u("7,50")).d(128, u("11,25")),
        Linha().e(5, u("12")).e(10, u("78912")).e(25, u("FILTRO DE PAPEL")).d(80, u("0")).d(95, u("0,00")).d(110, u("0,00")).d(128, u("0,00")),
    };
    // The whole body is compared, so a line for component 99 or for the unsold kit 13 would fail.
    // The totals repeat the kit's line alone: the components are not added again.
    EXPECT_EQ(corpoRelatorio(pag), QStringList(kit) << QString(135, QLatin1Char('-')) << totais("10", "100,00", "40,00", "60,00"));

    // "Valor Compra + Encargos", no composition: the cost at VLR_COM, the components not listed.
    w->lstCompararCompra->setCurrentIndex(2);
    // The cost becomes 10 x 6 = 60,00 and the difference 40,00. The box stays off for the reports
    // that follow.
    w->chkComp->setChecked(false);
    EXPECT_EQ(corpoRelatorio(imprimeJanela(dialogs, rdp, *w)).value(0),
              Linha().e(1, u("10")).e(8, u("78910")).e(22, u("KIT CAFE DA MANHA")).d(85, u("10")).d(100, u("100,00")).d(115, u("60,00")).d(135, u("40,00"))
                  .texto());
    // Without the comparison the cost columns stay blank; coupons only.
    w->chkCompararCompra->setChecked(false);
    w->chkPN->setChecked(false);
    EXPECT_EQ(corpoRelatorio(imprimeJanela(dialogs, rdp, *w)),
              QStringList({Linha().e(1, u("10")).e(8, u("78910")).e(22, u("KIT CAFE DA MANHA")).d(85, u("6")).d(100, u("60,00")).texto(),
                           QString(135, QLatin1Char('-')), totais("6", "60,00", "", "")}));
    // Both boxes off: the rule and a total of zeros.
    w->chkPC->setChecked(false);
    // With the comparison on again the total carries its two cost columns, so their zeros are
    // checked as well.
    w->chkCompararCompra->setChecked(true);
    EXPECT_EQ(corpoRelatorio(imprimeJanela(dialogs, rdp, *w)), QStringList({QString(135, QLatin1Char('-')), totais("0", "0,00", "0,00", "0,00")}));
}

TEST_F(CompostosTest, BadInputIsRefusedByNameAndNothingRuns)
{
    loja();
    auto w = janela();
    // Each row gives the box, the field, the text typed and words from the refusal. 29/02/2024 is
    // a real date, refused only because it falls the day before the start that janela() typed.
    recusaCada(dialogs, rdp, *w, {
        {w->chkDataEmi2, w->edtDataEmi1, "", "Data de emissão"},
        {w->chkDataEmi2, w->edtDataEmi1, "32/01/2024", "informe a data inicial"},
        {w->chkDataEmi2, w->edtDataEmi2, "29/02/2024", "a data final é anterior"},
        {w->chkCodRed2, w->edtCodRed2, "a", "o código inicial"},
        {w->chkCodRed2, w->edtcodRed22, "1 or 1=1", "Código reduzido"},
    });
    // A code range that holds the kit and the name filter narrow the products.
    w->chkCodRed2->setChecked(true);
    w->edtCodRed2->setText(u("11"));
    w->edtcodRed22->setText(u("13"));
    EXPECT_EQ(corpoRelatorio(imprimeJanela(dialogs, rdp, *w)).value(1), totais("0", "0,00", "0,00", "0,00"));
}
