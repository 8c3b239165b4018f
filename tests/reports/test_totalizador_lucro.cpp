// The sales totaliser with profit on a few coupon and invoice items of yesterday: each section's
// five figures against sums the test makes in SQL, the coupon costs rounded item by item and the
// invoice costs summed whole, the sections switched off, a bad period refused by name, and the
// window drawn at 1366x768.
#include "tests/reports/JanelaRelatorioTeste.h"
#include "tests/reports/RelatoriosFixture.h"

#include <reports/common/MoldeRelatorio.h>
#include <reports/sales/JanelaTotalizadorLucro.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>

using namespace vk::test;
using namespace vk::relatorios;
using namespace vk::relatorios::vendas;
using vk::Decimal;

namespace {

const QDate kOntem = QDate::currentDate().addDays(-1);

QString u(const char* t)
{
    return QString::fromUtf8(t);
}

class TotalizadorLucroTest : public RelatoriosFixture {
protected:
    void SetUp() override
    {
        RelatoriosFixture::SetUp();
        if (HasFatalFailure())
            return;
        produto(601, "PARAFUSO", "", "0", "3.333");
        produto(602, "FURADEIRA", "", "0", "1");
        sql(u("UPDATE MERCADORIAS SET CUSTO_OPE = 2, VLR_COM = 4 WHERE COD_RED = 601"));
        sql(u("UPDATE MERCADORIAS SET CUSTO_OPE = 70, VLR_COM = 95 WHERE COD_RED = 602"));
        // 3 at the product's 3,333 (the item keeps no cost): 10,00; 1 at the item's 90,00.
        for (const auto& [n, cod, qtd, sub, cus] : {std::tuple{1, 601, "3", "40", "0"}, {2, 602, "1", "80", "90"}})
            sql(u("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, DATA_CUPOM, COD_MER, QTD_VEN, VLR_UNI, SUB_TOT, VLR_CUS, VLR_COM, NRO_TAB) "
                  "VALUES (:n, 1, :d, :c, :q, 0, :s, :cus, 0, 1)"),
                {{"n", n}, {"d", kOntem}, {"c", cod}, {"q", QLatin1String(qtd)}, {"s", QLatin1String(sub)}, {"cus", QLatin1String(cus)}});
        // Out of the period.
        sql(u("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, DATA_CUPOM, COD_MER, QTD_VEN, VLR_UNI, SUB_TOT, VLR_CUS, NRO_TAB) "
              "VALUES (3, 1, :d, 601, 1, 0, 999, 0, 1)"),
            {{"d", kOntem.addDays(-60)}});
        sql(u("INSERT INTO NOTA_FISCAL (NRO_VEN, INTEGRADOR, NRO_NOTA, DATA_EMI) VALUES (1, 1, 1, :d)"), {{"d", kOntem}});
        // Two of 3,333 summed whole: 6,666.
        for (int k = 0; k < 2; ++k)
            sql(u("INSERT INTO ITENS_NOTA (NRO_VEN, INTEGRADOR, COD_MER, QTD_TOTAL, SUB_TOT) VALUES (1, 1, 601, 1, 10)"));
        grava();
    }
    QStringList corpo(const OpcoesTotalizadorLucro& o)
    {
        conectaRelatorios();
        const Base b{aplicativo->dtbAplicativoMrg, &aplicativo->ibtAplicativoMrg};
        const auto p = paginas([&] {
            Molde m(rdp, nullptr);
            imprimeTotalizadorLucro(m, b, o);
        });
        QStringList r;
        for (const QStringList& pg : p)
            for (const QString& l : pg)
                if (!l.isEmpty())
                    r << l;
        return r;
    }
    static OpcoesTotalizadorLucro periodo()
    {
        OpcoesTotalizadorLucro o;
        o.de = kOntem.addDays(-10);
        o.ate = kOntem;
        return o;
    }
    static QStringList cinco(const QStringList& rotulos, const char* v, const char* c, const char* l, const char* mk, const char* mg)
    {
        QStringList r;
        const char* valores[] = {v, c, l, mk, mg};
        const QStringList todos = rotulos + QStringList{u("Porcentagem >>> :"), u("Porcentagem <<< :")};
        for (int i = 0; i < 5; ++i)
            r << Linha().e(10, todos[i]).d(50, u(valores[i])).texto();
        return r;
    }
    static QStringList secao() { return {u("Total das vendas:"), u("Total dos Custos:"), u("Lucro Bruto:")}; }
    // The lines from `de` on, as many as `n`.
    static QStringList trecho(const QStringList& l, const QString& de, int n)
    {
        const qsizetype i = l.indexOf(de);
        return i < 0 ? QStringList() : l.mid(i, n);
    }
};

} // namespace

TEST_F(TotalizadorLucroTest, EachSectionAndTheTotaliserMatchTheSqlSums)
{
    const QStringList l = corpo(periodo());
    const QString cupom = Linha().e(10, u("C U P O M   F I S C A L")).texto();
    const QString nota = Linha().e(10, u("N O T A   F I S C A L")).texto();
    const QString total = Linha().e(10, u("T O T A L I Z A D O R")).texto();
    // Sales 120,00 against 100,00: profit 20,00, 20,00 % over cost, 16,67 % of the sales.
    EXPECT_EQ(trecho(l, cupom, 7), (QStringList{cupom, QString(50, QLatin1Char('-'))} + cinco(secao(), "120,00", "100,00", "20,00", "20,00%", "16,67%")));
    // 6,666 summed whole: 6,67 and a profit of 13,33, its margin taken from the rounded profit.
    EXPECT_EQ(trecho(l, nota, 7), (QStringList{nota, QString(50, QLatin1Char('-'))} + cinco(secao(), "20,00", "6,67", "13,33", "200,03%", "66,65%")));
    EXPECT_EQ(trecho(l, total, 7),
              (QStringList{total, QString(50, QLatin1Char('-'))} +
                  cinco({u("Totalizador das vendas:"), u("Totalizador dos Custos:"), u("Totalizador dos lucros:")}, "140,00", "106,67", "33,33", "31,25%",
                        "23,81%")));
    // The SQL of the rule: coupon items at the item's cost when above 0, else the product's, each rounded.
    const Decimal custoCupons = Decimal::parse(valor(u("select sum(cast(i.QTD_VEN * case when i.VLR_CUS > 0 then i.VLR_CUS else m.VLR_CUS end "
                                                           "as numeric(15,2))) from ITENSCUPOM i join MERCADORIAS m on m.COD_RED = i.COD_MER "
                                                           "where i.DATA_CUPOM between :a and :b"),
                                                         {{"a", kOntem.addDays(-10)}, {"b", kOntem}})
                                                       .toString());
    EXPECT_EQ(vk::relatorios::valor(custoCupons), u("100,00"));

    // The original purchase cost: 3 x 2 + 1 x 70.
    OpcoesTotalizadorLucro o = periodo();
    o.base = BaseCusto::Original;
    o.notas = false;
    const QStringList s = corpo(o);
    EXPECT_EQ(trecho(s, cupom, 7), (QStringList{cupom, QString(50, QLatin1Char('-'))} + cinco(secao(), "120,00", "76,00", "44,00", "57,89%", "36,67%")));
    EXPECT_FALSE(s.contains(total));
    EXPECT_FALSE(s.contains(nota));
}

TEST_F(TotalizadorLucroTest, AnEmptyPeriodPrintsZerosWithoutTheCouponHeading)
{
    OpcoesTotalizadorLucro o;
    o.de = o.ate = kOntem.addDays(-200);
    o.notas = false;
    const QStringList l = corpo(o);
    EXPECT_FALSE(l.contains(Linha().e(10, u("C U P O M   F I S C A L")).texto()));
    const qsizetype i = l.indexOf(Linha().e(10, u("Total das vendas:")).d(50, u("0,00")).texto());
    ASSERT_GE(i, 0);
    EXPECT_EQ(l.mid(i, 5), cinco(secao(), "0,00", "0,00", "0,00", "-100,00%", "0,00%"));
}

TEST_F(TotalizadorLucroTest, TheWindowStartsOnTheLastThirtyDaysAndRefusesABadPeriod)
{
    conectaRelatorios();
    auto w = std::make_unique<TmrgTotalizadorVendas>(contexto(), rdp, *aplicativo);
    w->show();
    EXPECT_EQ(w->windowTitle(), u("Totalizador de vendas  c/ lucro"));
    const QDate hoje = QDate::currentDate();
    EXPECT_EQ(w->edtData1->text(), hoje.addDays(-30).toString(u("dd/MM/yyyy")));
    EXPECT_EQ(w->edtData2->text(), hoje.toString(u("dd/MM/yyyy")));
    EXPECT_TRUE(w->chkcupom->isChecked());
    EXPECT_TRUE(w->chkNota->isChecked());
    EXPECT_EQ(w->lstCompararCompra->currentIndex(), 0);
    const QString pasta = QCoreApplication::applicationDirPath() + u("/janelas_1366x768");
    QDir().mkpath(pasta);
    EXPECT_TRUE(w->grab().save(pasta + u("/mrgTotalizadorVendas.png")));
    const QList<QStringList> p = imprimeJanela(dialogs, rdp, *w);
    ASSERT_FALSE(p.isEmpty());
    EXPECT_TRUE(p[0].join(QLatin1Char('\n')).contains(u("Periodo de: ") + w->edtData1->text() + u(" a ") + w->edtData2->text()));
    for (const char* ruim : {"", "31/02/2026", "2026-12-01"}) {
        SCOPED_TRACE(ruim);
        w->edtData1->setText(u(ruim));
        dialogs.expect(u("Período")).click(QStringLiteral("Fechar"));
        w->btnImprimirClick();
        EXPECT_EQ(dialogs.pending(), 0);
    }
}
