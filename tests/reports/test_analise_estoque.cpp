// The stock movement analysis: a product moved by every kind of document inside March, on its
// last day and after it, figures worked by hand from the documents and the sales checked
// against SQL written from the rule; a manual addition leaving the opening unchanged; the
// department model with a department at zero; and the bad input refused.
#include "tests/reports/JanelaRelatorioTeste.h"
#include "tests/reports/RelatoriosFixture.h"

#include <reports/common/MoldeRelatorio.h>
#include <reports/stock/JanelaAnaliseEstoque.h>
#include <reports/stock/rules/AnaliseEstoque.h>

#include <platform/db/Query.h>
#include <platform/report/PageRenderer.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace vk::test;
using namespace vk::relatorios::estoque;

namespace {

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

const QDate DE(2024, 3, 1), ATE(2024, 3, 31);

class AnaliseTest : public RelatoriosFixture {
protected:
    void merc(int codigo, const char* nome, int dep, const char* estoque, const char* fiscal)
    {
        sql(u("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, COD_BAR, REF_MER, DEP_MER, QTD_EST, QTD_EST_2, PRO_ATIVO) VALUES (:c, :n, :b, :r, :d, :e, :f, 'T')"),
            {{u("c"), codigo}, {u("n"), u(nome)}, {u("b"), u("789%1").arg(codigo)}, {u("r"), u("R%1").arg(codigo)}, {u("d"), dep}, {u("e"), u(estoque)},
             {u("f"), u(fiscal)}});
    }
    int m_doc = 0;
    void cupom(const QDate& d, int produto, const char* qtd, const char* modelo)
    {
        ++m_doc;
        sql(u("INSERT INTO CUPOM_FISCAL (NRO_CUPOM, NRO_CX, MODELO_ECF) VALUES (:n, 1, :m)"), {{u("n"), m_doc}, {u("m"), u(modelo)}});
        sql(u("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, DATA_CUPOM, COD_MER, QTD_VEN, SUB_TOT) VALUES (:n, 1, :d, :p, :q, 1)"),
            {{u("n"), m_doc}, {u("d"), d}, {u("p"), produto}, {u("q"), u(qtd)}});
    }
    void nota(const QDate& d, int numero, int produto, const char* qtd)
    {
        ++m_doc;
        sql(u("INSERT INTO NOTA_FISCAL (NRO_VEN, NRO_NOTA, TIPO_NOTA, GRAVA_ESTOQUE, DATA_EMI) VALUES (:v, :n, 'S', 'T', :d)"),
            {{u("v"), m_doc}, {u("n"), numero}, {u("d"), d}});
        sql(u("INSERT INTO ITENS_NOTA (NRO_VEN, COD_MER, QTD_MER, SUB_TOT) VALUES (:v, :p, :q, 1)"), {{u("v"), m_doc}, {u("p"), produto}, {u("q"), u(qtd)}});
    }
    void compra(const QDate& d, const char* pedido, int produto, const char* qtd)
    {
        ++m_doc;
        sql(u("INSERT INTO COMPRAS (NRO_NOT, COD_FOR, SERIE, DATA_EMI, ENTRADA_PEDIDO) VALUES (:n, 1, '1', :d, :e)"),
            {{u("n"), m_doc}, {u("d"), d}, {u("e"), u(pedido)}});
        sql(u("INSERT INTO ITENSCOMPRA (NRO_NOT, COD_FOR, SERIE, COD_MER, QTD_TOTAL, SUB_TOT) VALUES (:n, 1, '1', :p, :q, 1)"),
            {{u("n"), m_doc}, {u("p"), produto}, {u("q"), u(qtd)}});
    }
    void ajuste(const QDate& d, const char* oper, int produto, const char* qtd, int doc = 0, const char* historico = "Ajuste de Estoque")
    {
        sql(u("INSERT INTO LOGESTOQUE (COD_MER, DATA_ALT, NRO_DOC, OPER, HIS_LOG, QTD_EST_LOG) VALUES (:p, :d, :doc, :o, :h, :q)"),
            {{u("p"), produto}, {u("d"), d}, {u("doc"), doc}, {u("o"), u(oper)}, {u("h"), u(historico)}, {u("q"), u(qtd)}});
    }
    void loja()
    {
        sql(u("DELETE FROM DEPARTAMENTOS"));
        sql(u("INSERT INTO DEPARTAMENTOS (COD_DEP, NOM_DEP) VALUES (1, 'MERCEARIA')"));
        sql(u("INSERT INTO DEPARTAMENTOS (COD_DEP, NOM_DEP) VALUES (2, 'BEBIDAS')"));
        merc(1, "ARROZ", 1, "50", "30");
        merc(2, "FEIJAO", 2, "0", "0");
        merc(3, "SAL", 1, "5", "0");
        cupom(ATE, 1, "4", "");             // on "Data final": inside
        cupom(ATE.addDays(1), 1, "3", "");  // the day after: rolled back
        cupom(DE.addDays(14), 1, "2", "MFD");
        nota(DE.addDays(9), 5, 1, "6");
        nota(ATE.addDays(2), 0, 1, "1");
        compra(DE.addDays(4), "F", 1, "10");
        compra(DE.addDays(5), "T", 1, "7");
        compra(ATE.addDays(3), "F", 1, "5");
        ajuste(DE.addDays(19), "+", 1, "8");
        ajuste(DE.addDays(20), "-", 1, "2");
        ajuste(ATE.addDays(5), "+", 1, "1");
        ajuste(DE.addDays(20), "-", 1, "50", 7);                  // a document's: not an adjustment
        ajuste(DE.addDays(20), "-", 1, "50", 0, "Venda balcao");  // another history
        grava();
    }
    std::unique_ptr<TMrgAnaliseEstoqueBD> janela()
    {
        auto w = std::make_unique<TMrgAnaliseEstoqueBD>(contexto(), rdp, *aplicativo);
        w->resize(1366, 768);
        w->show();
        datas(*w);
        return w;
    }
    // The classic window sets its dates again at each activation (the preview closing too).
    static void datas(TMrgAnaliseEstoqueBD& w)
    {
        w.Data1->setText(u("01/03/2024"));
        w.Data2->setText(u("31/03/2024"));
    }
    QList<QStringList> roda(TMrgAnaliseEstoqueBD& w)
    {
        datas(w);
        return imprimeJanela(dialogs, rdp, w);
    }
};

QString linha(int codigo, const char* nome, const QStringList& f)
{
    Linha l;
    l.e(1, QString::number(codigo)).e(10, u("789%1").arg(codigo)).e(25, u("R%1").arg(codigo)).e(36, u(nome));
    const int col[] = {61, 69, 77, 85, 95, 103, 111, 119, 127, 135};
    for (int i = 0; i < 10; ++i)
        l.d(col[i], f[i]);
    return l.e(87, u("|"));
}

} // namespace

TEST_F(AnaliseTest, BothBlocksByHandTheSalesAgainstSqlAndTheDepartmentModel)
{
    loja();
    auto w = janela();
    EXPECT_TRUE(w->rdTotal->isHidden());
    EXPECT_TRUE(w->grab().save(pastaPng() + u("/MrgAnaliseEstoqueBD.png")));
    for (QWidget* b : w->findChildren<QWidget*>())
        if (b->isVisible()) {
            const QPoint p = b->mapTo(w.get(), QPoint(b->width(), b->height()));
            EXPECT_TRUE(p.x() <= 1366 && p.y() <= 768) << b->objectName().toStdString();
        }
    // The sales of the period by the rule: every coupon above 0 and every note.
    vk::db::Query q(aplicativo->dtbAplicativo,
                    u("select (select sum(QTD_VEN) from ITENSCUPOM where COD_MER = 1 and NRO_CUPOM > 0 and DATA_CUPOM between :de and :ate) + "
                      "(select sum(i.QTD_MER) from ITENS_NOTA i join NOTA_FISCAL n on n.NRO_VEN = i.NRO_VEN where i.COD_MER = 1 and "
                      "n.DATA_EMI between :de and :ate) from RDB$DATABASE"),
                    {{u("de"), DE}, {u("ate"), ATE}}, &aplicativo->ibtAplicativo);
    q.Open();
    EXPECT_EQ(q.Fields(0).AsDecimal().toShortString(), u("12"));

    const QList<QStringList> pag = roda(*w);
    ASSERT_FALSE(pag.isEmpty());
    EXPECT_TRUE(vk::report::pageImage(rdp.documento(), 0, 1.0).save(pastaPng() + u("/MrgAnaliseEstoqueBD_pagina.png")));
    // The dates again at the next activation.
    EXPECT_EQ(w->Data2->text(), vk::relatorios::data(QDate::currentDate()));
    const QString cab = pag[0].join(u("\n"));
    EXPECT_TRUE(cab.contains(Linha().d(135, u("  Periodo de: 01/03/2024 a 31/03/2024")).texto())) << cab.toStdString();
    // Fiscal: stock 30 - 5 bought after = 25; sold 2 (fiscal printer) + 6 (numbered); bought 10
    // without order; opening 25 + 8 - 10. All: stock 50 + 3 + 1 - 5 - 1 = 48; sold 6 + 6; bought
    // 17; adjusted 8 - 2; opening 48 + 12 - 17 - 6.
    const QString arroz = linha(1, "ARROZ", {"23", "10", "8", "25", "37", "17", "6", "12", "48", "23"});
    const QString feijao = linha(2, "FEIJAO", {"0", "0", "0", "0", "0", "0", "0", "0", "0", "0"});
    const QString sal = linha(3, "SAL", {"0", "0", "0", "0", "5", "0", "0", "0", "5", "5"});
    EXPECT_EQ(corpoRelatorio(pag), QStringList({arroz, feijao, sal}));

    // A manual addition inside the period: the stock and the adjustments up, the opening kept.
    ajuste(DE.addDays(24), "+", 1, "5");
    sql(u("UPDATE MERCADORIAS SET QTD_EST = QTD_EST + 5 WHERE COD_RED = 1"));
    grava();
    const QString arroz2 = linha(1, "ARROZ", {"23", "10", "8", "25", "37", "17", "11", "12", "53", "28"});
    EXPECT_EQ(corpoRelatorio(roda(*w)).value(0), arroz2);

    // By department, in code order: BEBIDAS at zero has its heading and product, no total.
    w->rdSetor->setChecked(true);
    EXPECT_FALSE(w->rdTotal->isHidden());
    const QString total1 = Linha().e(7, u("1 - MERCEARIA")).d(61, u("23")).d(69, u("10")).d(77, u("8")).d(85, u("25")).e(87, u("|")).d(95, u("42"))
                               .d(103, u("17")).d(111, u("11")).d(119, u("12")).d(127, u("58")).d(135, u("33"));
    EXPECT_EQ(corpoRelatorio(roda(*w)),
              QStringList({Linha().e(5, u("Departamento: 1 - MERCEARIA")).texto(), Linha().e(5, QString(29, QLatin1Char('-'))).texto(), arroz2, sal,
                           QString(135, QLatin1Char('-')), total1, Linha().e(5, u("Departamento: 2 - BEBIDAS")).texto(),
                           Linha().e(5, QString(27, QLatin1Char('-'))).texto(), feijao}));
    w->rdTotal->setChecked(true);
    EXPECT_EQ(corpoRelatorio(roda(*w)), QStringList({total1}));
    EXPECT_TRUE(vk::report::pageImage(rdp.documento(), 0, 1.0).save(pastaPng() + u("/MrgAnaliseEstoqueBD_departamento.png")));
    w->rdProduto->setChecked(true);
    EXPECT_FALSE(w->rdTotal->isChecked());
}

TEST_F(AnaliseTest, TheFiltersAndTheBadInput)
{
    loja();
    auto w = janela();
    // The stock under the minimum: only the bean at 0 against a minimum of 1.
    sql(u("UPDATE MERCADORIAS SET QTD_MIN = 1"));
    grava();
    FiltroAnalise f;
    f.abaixoDoMinimo = true;
    const auto l = linhasAnalise(aplicativo->dtbAplicativo, &aplicativo->ibtAplicativo, {DE, ATE}, f);
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].codigo, 2);
    // The filters the inventory book shares: generated codes, a barcode range, a department by the
    // start of its name, the sale value above or at zero; each from the window's boxes.
    sql(u("UPDATE MERCADORIAS SET QTD_MIN = 0, VLR_VEN = 0"));
    sql(u("UPDATE MERCADORIAS SET COD_BAR = '789100000000' || COD_RED"));
    sql(u("UPDATE MERCADORIAS SET COD_BAR = '123' WHERE COD_RED = 3"));
    sql(u("UPDATE MERCADORIAS SET VLR_VEN = 5 WHERE COD_RED = 1"));
    grava();
    struct CasoFiltro {
        const char* nome;
        std::function<void(FiltroAnalise&)> liga;
        QList<int> codigos;
    } filtros[] = {
        {"generated codes", [](FiltroAnalise& x) { x.codigosGerados = true; }, {3}},
        {"barcode range", [](FiltroAnalise& x) { x.faixaBarras = std::pair{u("7891000000001"), u("7891000000002")}; }, {1, 2}},
        {"department by name", [](FiltroAnalise& x) { x.departamentoComposto = u("BEB"); }, {2}},
        {"sale value above 0", [](FiltroAnalise& x) { x.vendaPositiva = true; }, {1}},
        {"sale value 0", [](FiltroAnalise& x) { x.vendaZero = true; }, {2, 3}},
    };
    for (const CasoFiltro& c : filtros) {
        SCOPED_TRACE(c.nome);
        FiltroAnalise x;
        c.liga(x);
        QList<int> codigos;
        for (const LinhaAnalise& a : linhasAnalise(aplicativo->dtbAplicativo, &aplicativo->ibtAplicativo, {DE, ATE}, x)) codigos << a.codigo;
        EXPECT_EQ(codigos, c.codigos);
    }
    sql(u("UPDATE MERCADORIAS SET QTD_MIN = 1"));
    grava();
    // An empty department choice selects nothing.
    FiltroAnalise g;
    g.departamentos = QList<int>{};
    EXPECT_TRUE(linhasAnalise(aplicativo->dtbAplicativo, &aplicativo->ibtAplicativo, {DE, ATE}, g).isEmpty());
    w->edtCod1->setText(u("1"));
    w->edtCod2->setText(u("9"));
    recusaCada(dialogs, rdp, *w, {
        {nullptr, w->Data1, "", "informe a data inicial"},
        {nullptr, w->Data1, "32/01/2024", "informe a data inicial"},
        {nullptr, w->Data2, "29/02/2024", "a data final é anterior"},
        {w->chkCodRed, w->edtCod1, "a", "o código inicial"},
        {w->chkCodRed, w->edtCod2, "1 or 1=1", "Código reduzido"},
    });
}
