// The purchase and sale totals: each product's purchases and sales (coupons and stock-moving
// sale invoices) against lines written by hand, the totals against sums the test makes in SQL
// from the rule, products with no quantity left off the page but summed, a department at 0,
// the sector test, and the bad input refused.
#include "tests/reports/JanelaRelatorioTeste.h"
#include "tests/reports/RelatoriosFixture.h"

#include <reports/common/MoldeRelatorio.h>
#include <reports/stock/JanelaMediaCompraVenda.h>
#include <reports/stock/rules/MediaCompraVenda.h>

#include <platform/db/Query.h>
#include <platform/report/PageRenderer.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

// GoogleTest finds this by the type of its argument. QString lives in the global namespace, so the
// function must stand here and not in the unnamed namespace below, or a failed comparison would
// not print readable text.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace vk::test;
using namespace vk::relatorios::estoque;

namespace {

// Literals in this file hold accented Portuguese text, so they are read as UTF-8 whatever the
// system's locale.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// The images stay beside the test program after the run. The folder is made first because saving
// an image does not create missing folders.
QString pastaPng()
{
    const QString p = QCoreApplication::applicationDirPath() + QStringLiteral("/janelas_1366x768");
    QDir().mkpath(p);
    return p;
}

// Both ends belong to the period: loja() puts documents on DE and on ATE that must count, and
// others on the day after ATE that must not. janela() types the same two dates as text, so change
// them together.
const QDate DE(2024, 3, 1), ATE(2024, 3, 31);

// Builds a small shop through SQL, opens the report window over it and leaves each test to print
// and compare. loja() writes the data and ends with grava(), and the tests call it before
// janela().
class MediaTest : public RelatoriosFixture {
protected:
    // The bar code is 789 followed by the product code, and linhaProduto() builds it the same way.
    // Quantities are passed as text, so none goes through a double.
    void merc(int codigo, const char* nome, int dep, const char* estoque)
    {
        sql(u("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, COD_BAR, DEP_MER, QTD_EST) VALUES (:c, :n, :b, :d, :e)"),
            {{u("c"), codigo}, {u("n"), u(nome)}, {u("b"), u("789%1").arg(codigo)}, {u("d"), dep}, {u("e"), u(estoque)}});
    }
    // Removes the code first, so a department that is already there is replaced and not
    // duplicated.
    void departamento(int codigo, const char* nome, const char* setor)
    {
        sql(u("DELETE FROM DEPARTAMENTOS WHERE COD_DEP = :c"), {{u("c"), codigo}});
        sql(u("INSERT INTO DEPARTAMENTOS (COD_DEP, NOM_DEP, NOM_SETOR) VALUES (:c, :n, :s)"), {{u("c"), codigo}, {u("n"), u(nome)}, {u("s"), u(setor)}});
    }
    // One counter numbers both coupons and invoices. It is raised before use, so the first
    // document is 1 and meets the NRO_CUPOM > 0 test in the SQL sums.
    int m_doc = 0;
    void cupom(const QDate& d, int produto, const char* qtd, const char* valor)
    {
        ++m_doc;
        sql(u("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, DATA_CUPOM, COD_MER, QTD_VEN, SUB_TOT) VALUES (:n, 1, :d, :p, :q, :v)"),
            {{u("n"), m_doc}, {u("d"), d}, {u("p"), produto}, {u("q"), u(qtd)}, {u("v"), u(valor)}});
    }
    // Writes a header and its single item, tied by NRO_VEN. The type and the stock flag sit on the
    // header, so a sum over items has to join it to know whether the note counts.
    void nota(const QDate& d, const char* tipo, const char* grava, int produto, const char* qtd, const char* valor)
    {
        ++m_doc;
        sql(u("INSERT INTO NOTA_FISCAL (NRO_VEN, TIPO_NOTA, GRAVA_ESTOQUE, DATA_EMI) VALUES (:v, :t, :g, :d)"),
            {{u("v"), m_doc}, {u("t"), u(tipo)}, {u("g"), u(grava)}, {u("d"), d}});
        sql(u("INSERT INTO ITENS_NOTA (NRO_VEN, COD_MER, QTD_MER, SUB_TOT) VALUES (:v, :p, :q, :s)"),
            {{u("v"), m_doc}, {u("p"), produto}, {u("q"), u(qtd)}, {u("s"), u(valor)}});
    }
    // A purchase is known by number, supplier and series together. The header is updated when it
    // exists, so two calls with the same three values give one note with two items; the later
    // call's date wins.
    void compra(const QDate& d, int fornecedor, int numero, const char* serie, int produto, const char* qtd, const char* valor)
    {
        sql(u("UPDATE OR INSERT INTO COMPRAS (NRO_NOT, COD_FOR, SERIE, DATA_EMI) VALUES (:n, :f, :s, :d) MATCHING (NRO_NOT, COD_FOR, SERIE)"),
            {{u("n"), numero}, {u("f"), fornecedor}, {u("s"), u(serie)}, {u("d"), d}});
        sql(u("INSERT INTO ITENSCOMPRA (NRO_NOT, COD_FOR, SERIE, COD_MER, QTD_TOTAL, SUB_TOT) VALUES (:n, :f, :s, :p, :q, :v)"),
            {{u("n"), numero}, {u("f"), fornecedor}, {u("s"), u(serie)}, {u("p"), produto}, {u("q"), u(qtd)}, {u("v"), u(valor)}});
    }
    // Stock is 20 + 7 + 3 + 9 + 4 = 43 over all five products, but the report must print 27, that
    // of rice and beans. SUCO and SABAO are in no document at all.
    void loja()
    {
        sql(u("DELETE FROM DEPARTAMENTOS"));
        departamento(1, "MERCEARIA", "ALIMENTOS");
        departamento(2, "BEBIDAS", "LIQUIDOS");
        departamento(3, "LIMPEZA", "ALIMENTOS");
        merc(1, "ARROZ", 1, "20");
        merc(2, "FEIJAO", 1, "7");
        merc(3, "CAFE BONIFICADO", 2, "3");
        merc(4, "SUCO", 2, "9");
        merc(5, "SABAO", 3, "4");
        // Rice: bought 10 for 50,00 (another supplier's note of the same number after the
        // period); sold 4 by coupon and 2 by a stock-moving sale note, not the others.
        compra(DE.addDays(2), 1, 100, "1", 1, "10", "50");
        // Only the supplier tells this note from the one above. A join on number and series alone
        // would tie these 99 units to the March header and give rice 109 bought instead of 10.
        compra(ATE.addDays(1), 2, 100, "1", 1, "99", "999");
        cupom(DE, 1, "4", "30");
        nota(ATE, "S", "T", 1, "2", "16");
        // The first of these lacks the stock flag and the next is not of type S. If either were
        // counted, rice would show 11 sold for 86,00 instead of 6 for 46,00.
        nota(ATE, "S", "F", 1, "5", "40");
        nota(ATE, "E", "T", 1, "5", "40");
        cupom(ATE.addDays(1), 1, "100", "100");
        // Beans bought only; coffee a bonus of value without quantity (not listed, summed).
        compra(DE, 1, 101, "2", 2, "5", "20");
        // Same note as the beans, so this is its second item. Its 5,00 lifts the purchase total
        // from 70,00 to 75,00 while the quantity stays 15.
        compra(DE, 1, 101, "2", 3, "0", "5");
        grava();
    }
    // A sum over the rule's documents of the period, written apart from the report's reads.
    vk::Decimal somaSql(const char* coluna, const char* documentos)
    {
        // The column and the tables are pasted into the statement, so pass literals; the dates are
        // bound, and each caller's text uses both :de and :ate. With no matching row sum gives
        // null, which coalesce turns into 0.
        vk::db::Query q(aplicativo->dtbAplicativo, u("select coalesce(sum(%1), 0) from %2").arg(u(coluna), u(documentos)),
                        {{u("de"), DE}, {u("ate"), ATE}}, &aplicativo->ibtAplicativo);
        q.Open();
        return q.Fields(0).AsDecimal();
    }
    // Returns the window shown, with the March period ticked and typed. It has to be shown because
    // isVisible() is false for the children of a hidden window, and the size check would then pass
    // over them all.
    std::unique_ptr<TMrgMediaCompraVenda> janela()
    {
        auto w = std::make_unique<TMrgMediaCompraVenda>(contexto(), rdp, *aplicativo);
        w->resize(1366, 768);
        w->show();
        w->chkDataEmi2->setChecked(true);
        w->edtDataEmi1->setText(u("01/03/2024"));
        w->edtDataEmi2->setText(u("31/03/2024"));
        return w;
    }
};

// The columns are written out here and not taken from the report, so a column that moves makes the
// comparison fail. Amounts come already formatted, as they should look on paper.
Linha linhaProduto(int codigo, const char* nome, const char* qc, const char* vc, const char* qv, const char* vv, const char* dif, const char* est)
{
    Linha l;
    l.e(1, QString::number(codigo)).e(8, u("789%1").arg(codigo)).e(22, u(nome));
    l.d(67, u(qc)).d(87, u(vc)).d(103, u(qv)).d(121, u(vv)).d(134, u(dif)).d(155, u(est));
    return l;
}

// Uses the same amount columns as a product line, with a label in place of code, bar code and
// name. It serves the department totals as well as the final one.
Linha totais(const QString& rotulo, const QString& qc, const QString& vc, const QString& qv, const QString& vv, const QString& dif, const QString& est)
{
    return Linha().d(55, rotulo).d(67, qc).d(87, vc).d(103, qv).d(121, vv).d(134, dif).d(155, est);
}

} // namespace

TEST_F(MediaTest, ByProductAndByDepartmentAgainstHandWorkAndSql)
{
    loja();
    auto w = janela();
    EXPECT_TRUE(w->grab().save(pastaPng() + u("/MrgMediaCompraVenda.png")));
    for (QWidget* b : w->findChildren<QWidget*>())
        if (b->isVisible()) {
            // The widget's lower right corner in window coordinates. It may equal 1366 or 768,
            // since width and height point one past the last pixel.
            const QPoint p = b->mapTo(w.get(), QPoint(b->width(), b->height()));
            EXPECT_TRUE(p.x() <= 1366 && p.y() <= 768) << b->objectName().toStdString();
        }
    const QList<QStringList> pag = imprimeJanela(dialogs, rdp, *w);
    // Stops here when nothing was printed, because pag[0] below would be out of range.
    ASSERT_FALSE(pag.isEmpty());
    const QString cab = pag[0].join(u("\n"));
    EXPECT_TRUE(cab.contains(u("Totalizador por itens"))) << cab.toStdString();
    EXPECT_TRUE(cab.contains(Linha().e(1, u("Produto")).e(55, u("Quant compra")).e(75, u("Valor compra")).e(93, u("Quant venda")).e(110, u("Valor venda"))
                                 .e(125, u("Diferenca")).e(144, u("Estoque")).texto()))
        << cab.toStdString();
    EXPECT_TRUE(vk::report::pageImage(rdp.documento(), 0, 1.0).save(pastaPng() + u("/MrgMediaCompraVenda_pagina.png")));

    // The totals by the rule, summed in SQL over every product.
    const vk::Decimal qc = somaSql("i.QTD_TOTAL", "ITENSCOMPRA i join COMPRAS c on c.NRO_NOT = i.NRO_NOT and c.COD_FOR = i.COD_FOR and c.SERIE = i.SERIE "
                                                   "where c.DATA_EMI between :de and :ate");
    // The join uses the whole key of a purchase. By hand: 50 + 20 + 5 = 75,00, the coffee
    // included.
    const vk::Decimal vc = somaSql("i.SUB_TOT", "ITENSCOMPRA i join COMPRAS c on c.NRO_NOT = i.NRO_NOT and c.COD_FOR = i.COD_FOR and c.SERIE = i.SERIE "
                                                 "where c.DATA_EMI between :de and :ate");
    // Coupons give 4 and the one invoice that counts gives 2, so 6. The two sources are summed
    // apart because they share no table.
    const vk::Decimal qv = somaSql("QTD_VEN", "ITENSCUPOM where NRO_CUPOM > 0 and DATA_CUPOM between :de and :ate") +
                           somaSql("i.QTD_MER", "ITENS_NOTA i join NOTA_FISCAL n on n.NRO_VEN = i.NRO_VEN where n.GRAVA_ESTOQUE = 'T' and "
                                                "n.TIPO_NOTA = 'S' and n.DATA_EMI between :de and :ate");
    // 30 from the coupon and 16 from the invoice make 46,00; less 75,00 bought, the difference is
    // -29,00.
    const vk::Decimal vv = somaSql("SUB_TOT", "ITENSCUPOM where NRO_CUPOM > 0 and DATA_CUPOM between :de and :ate") +
                           somaSql("i.SUB_TOT", "ITENS_NOTA i join NOTA_FISCAL n on n.NRO_VEN = i.NRO_VEN where n.GRAVA_ESTOQUE = 'T' and "
                                                "n.TIPO_NOTA = 'S' and n.DATA_EMI between :de and :ate");
    using vk::relatorios::curto;
    using vk::relatorios::valor;
    // The stock total: the printed products' (rice and beans).
    const QStringList esperado{
        linhaProduto(1, "ARROZ", "10", "50,00", "6", "46,00", "-4,00", "20"),
        linhaProduto(2, "FEIJAO", "5", "20,00", "0", "0,00", "-20,00", "7"),
        QString(160, QLatin1Char('-')),
        totais(u("Totais"), curto(qc), valor(vc), curto(qv), valor(vv), valor(vv - vc), u("27")),
    };
    // Compares the whole body, so an extra line for the coffee would fail as surely as a missing
    // one.
    EXPECT_EQ(corpoRelatorio(pag), esperado);
    // Ties the SQL sum to a figure worked by hand, so a mistake shared by the SQL and the report
    // cannot pass unseen.
    EXPECT_EQ(valor(vc), u("75,00"));

    // By department: BEBIDAS has no listed product but a purchase value, LIMPEZA nothing.
    w->rdSetor->setChecked(true);
    const QStringList dep = corpoRelatorio(imprimeJanela(dialogs, rdp, *w));
    EXPECT_TRUE(vk::report::pageImage(rdp.documento(), 0, 1.0).save(pastaPng() + u("/MrgMediaCompraVenda_departamento.png")));
    // BEBIDAS comes before MERCEARIA although its code is higher, so the order is not by code. Its
    // stock is 0 and not 12, as no product of it is listed. MERCEARIA adds rice and beans: 10 + 5
    // = 15, 50 + 20 = 70,00 and 46 - 70 = -24,00.
    EXPECT_EQ(dep, QStringList({
                       totais(u("Total do departamento: 2 - BEBIDAS"), u("0"), u("5,00"), u("0"), u("0,00"), u("-5,00"), u("0")),
                       QString(160, QLatin1Char('-')),
                       Linha().e(5, u("Departamento: 1 - MERCEARIA")).texto(),
                       Linha().e(5, QString(29, QLatin1Char('-'))).texto(),
                       esperado[0],
                       esperado[1],
                       totais(u("Total do departamento: 1 - MERCEARIA"), u("15"), u("70,00"), u("6"), u("46,00"), u("-24,00"), u("27")),
                       QString(160, QLatin1Char('-')),
                       totais(u("Total dos departamentos"), curto(qc), valor(vc), curto(qv), valor(vv), valor(vv - vc), u("27")),
                   }));

    // The sector: by product a record test, by department the departments of the sector.
    w->chksetor->setChecked(true);
    // findText gives -1 for a text that is not in the list, which would leave the box with no
    // choice.
    w->edtSetor->setCurrentIndex(w->edtSetor->findText(u("LIQUIDOS")));
    // value(0) gives an empty string when the body is empty, so a lost line shows as a failed
    // comparison and not a crash.
    EXPECT_EQ(corpoRelatorio(imprimeJanela(dialogs, rdp, *w)).value(0), totais(u("Total do departamento: 2 - BEBIDAS"), u("0"), u("5,00"), u("0"), u("0,00"),
                                                                                u("-5,00"), u("0"))
                                                                             .texto());
    // The sector stays ticked through the switch. Its one purchase is the coffee's, so no product
    // is listed and the totals still carry 5,00.
    w->rdMerc->setChecked(true);
    EXPECT_EQ(corpoRelatorio(imprimeJanela(dialogs, rdp, *w)),
              QStringList({QString(160, QLatin1Char('-')), totais(u("Totais"), u("0"), u("5,00"), u("0"), u("0,00"), u("-5,00"), u("0"))}));
    // Rice belongs to ALIMENTOS, so the sector must be off before the next run asks for it.
    w->chksetor->setChecked(false);

    // Without the dates every document counts: the later rice purchase and coupon too.
    w->chkDataEmi2->setChecked(false);
    w->chkCodRed2->setChecked(true);
    w->edtCodRed2->setText(u("1"));
    w->edtcodRed22->setText(u("1"));
    // Bought 10 + 99 = 109 for 50 + 999 = 1.049,00; sold 6 + 100 = 106 for 46 + 100 = 146,00; the
    // difference is -903,00. The two refused invoices stay out even without dates.
    EXPECT_EQ(corpoRelatorio(imprimeJanela(dialogs, rdp, *w)).value(0), linhaProduto(1, "ARROZ", "109", "1.049,00", "106", "146,00", "-903,00", "20").texto());
}

TEST_F(MediaTest, BadInputIsRefusedByNameAndNothingRuns)
{
    loja();
    auto w = janela();
    // janela() leaves a good period in place, so each row spoils one field. 29/02/2024 is a real
    // date in a leap year: it is refused for falling before 01/03/2024, while 32/01 and 00/03 are
    // no dates at all.
    recusaCada(dialogs, rdp, *w, {
        {w->chkDataEmi2, w->edtDataEmi1, "", "Data de emissão"},
        {w->chkDataEmi2, w->edtDataEmi1, "32/01/2024", "informe a data inicial"},
        {w->chkDataEmi2, w->edtDataEmi2, "29/02/2024", "a data final é anterior"},
        {w->chkDataEmi2, w->edtDataEmi2, "00/03/2024", "Data de emissão"},
        {w->chkCodRed2, w->edtCodRed2, "a", "o código inicial"},
        {w->chkCodRed2, w->edtcodRed22, "1;drop", "Código reduzido"},
    });
    // A department choice that yields none selects no product: nothing listed, zero totals.
    FiltroSugestao f;
    // Rice and beans have movement in this period, so a rule that took the empty list for no
    // filter would return lines here.
    f.departamentos = QList<int>{};
    EXPECT_TRUE(linhasMediaCompraVenda(aplicativo->dtbAplicativo, &aplicativo->ibtAplicativo, Periodo{DE, ATE}, f).isEmpty());
}
