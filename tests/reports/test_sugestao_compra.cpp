// The purchase suggestion: sold, average, need and suggestion against figures worked by hand
// from the documents, the pages and the sheet read back, the totals under "Imprimir somente
// produtos para comprar", the department model, and the bad input refused.
#include "tests/reports/JanelaRelatorioTeste.h"
#include "tests/reports/RelatoriosFixture.h"

#include <reports/stock/JanelaSugestaoCompra.h>
#include <reports/stock/rules/SugestaoCompra.h>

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

class SugestaoTest : public RelatoriosFixture {
protected:
    void merc(int codigo, const char* nome, int dep, const char* estoque)
    {
        sql(u("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, COD_BAR, DEP_MER, QTD_EST) VALUES (:c, :n, :b, :d, :e)"),
            {{u("c"), codigo}, {u("n"), u(nome)}, {u("b"), u("789%1").arg(codigo)}, {u("d"), dep}, {u("e"), u(estoque)}});
    }
    void departamento(int codigo, const char* nome)
    {
        sql(u("DELETE FROM DEPARTAMENTOS WHERE COD_DEP = :c"), {{u("c"), codigo}});
        sql(u("INSERT INTO DEPARTAMENTOS (COD_DEP, NOM_DEP) VALUES (:c, :n)"), {{u("c"), codigo}, {u("n"), u(nome)}});
    }
    int m_doc = 0;
    void cupom(const QDate& d, int produto, const char* qtd)
    {
        ++m_doc;
        sql(u("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, DATA_CUPOM, COD_MER, QTD_VEN, SUB_TOT) VALUES (:n, 1, :d, :p, :q, 1)"),
            {{u("n"), m_doc}, {u("d"), d}, {u("p"), produto}, {u("q"), u(qtd)}});
    }
    void nota(const QDate& d, const char* tipo, const char* grava, int produto, const char* qtd)
    {
        ++m_doc;
        sql(u("INSERT INTO NOTA_FISCAL (NRO_VEN, TIPO_NOTA, GRAVA_ESTOQUE, DATA_EMI) VALUES (:v, :t, :g, :d)"),
            {{u("v"), m_doc}, {u("t"), u(tipo)}, {u("g"), u(grava)}, {u("d"), d}});
        sql(u("INSERT INTO ITENS_NOTA (NRO_VEN, COD_MER, QTD_MER, SUB_TOT) VALUES (:v, :p, :q, 1)"),
            {{u("v"), m_doc}, {u("p"), produto}, {u("q"), u(qtd)}});
    }
    // 45 sold in March by coupons and stock-moving sale notes; the rest never counts.
    void vendas45(int produto)
    {
        cupom(DE, produto, "20");
        cupom(ATE, produto, "10");
        nota(DE.addDays(5), "S", "T", produto, "15");
        nota(DE.addDays(5), "S", "F", produto, "100");   // does not move the stock
        nota(DE.addDays(5), "E", "T", produto, "100");   // an entry
        cupom(ATE.addDays(1), produto, "100");            // after the period
    }
    std::unique_ptr<TMrgSugestaoCompra> janela()
    {
        grava();
        auto w = std::make_unique<TMrgSugestaoCompra>(contexto(), rdp, *aplicativo);
        w->resize(1366, 768);
        w->show();
        w->edtData1->setText(u("01/03/2024"));
        w->edtData2->setText(u("31/03/2024"));
        w->edtDias->setText(u("10"));
        return w;
    }
    // The sum of an item kind written apart from the report's reads.
    vk::Decimal vendidoSql(int produto)
    {
        vk::db::Query q(aplicativo->dtbAplicativo,
                        u("select (select coalesce(sum(QTD_VEN),0) from ITENSCUPOM where COD_MER=:p and NRO_CUPOM>0 and DATA_CUPOM between :de and :ate) + "
                          "(select coalesce(sum(i.QTD_MER),0) from ITENS_NOTA i join NOTA_FISCAL n on n.NRO_VEN=i.NRO_VEN where i.COD_MER=:p and "
                          "n.TIPO_NOTA='S' and n.GRAVA_ESTOQUE='T' and n.DATA_EMI between :de and :ate) from RDB$DATABASE"),
                        {{u("p"), produto}, {u("de"), DE}, {u("ate"), ATE}}, &aplicativo->ibtAplicativo);
        q.Open();
        return q.Fields(0).AsDecimal();
    }
};

Linha linhaProduto(int codigo, const char* nome, const char* vendido, const char* media, const char* estoque, const char* necessario,
                   const char* sugestao)
{
    Linha l;
    l.e(1, QString::number(codigo)).e(8, u("789%1").arg(codigo)).e(22, u(nome)).d(70, u(vendido)).d(85, u(media)).d(100, u(estoque))
        .d(120, u(necessario));
    if (*sugestao)
        l.d(135, u(sugestao));
    return l;
}

} // namespace

TEST_F(SugestaoTest, FiguresPagesAndTotalsAgainstHandWork)
{
    departamento(1, "MERCEARIA");
    departamento(2, "BEBIDAS");
    merc(1, "ARROZ", 1, "20");
    merc(2, "FEIJAO", 1, "4");
    merc(3, "SEM VENDA", 2, "-5");
    merc(4, "SUCO DE UVA INTEGRAL GARRAFA DE VIDRO 1 LITRO X", 2, "20");   // 47 characters
    vendas45(1);
    vendas45(2);
    vendas45(4);
    auto w = janela();
    EXPECT_TRUE(w->grab().save(pastaPng() + u("/MrgSugestaoCompra.png")));
    for (int p : {1, 2, 4})
        EXPECT_EQ(vendidoSql(p).toShortString(), u("45"));

    QList<QStringList> pag = imprimeJanela(dialogs, rdp, *w);
    ASSERT_FALSE(pag.isEmpty());
    const QString cab = pag[0].join(u("\n"));
    EXPECT_TRUE(cab.contains(u("Sugest"))) << cab.toStdString();
    EXPECT_TRUE(cab.contains(Linha().e(1, u("Produto")).d(70, u("venda no periodo")).d(85, u("em 30 dias")).d(100, u("Estoque atual"))
                                 .d(120, u("em 10 dias")).d(135, u("de compras")).texto()));
    EXPECT_TRUE(vk::report::pageImage(rdp.documento(), 0, 1.0).save(pastaPng() + u("/MrgSugestaoCompra_pagina.png")));
    QStringList esperado{
        linhaProduto(1, "ARROZ", "45", "1,500", "20", "15,00", ""),
        linhaProduto(2, "FEIJAO", "45", "1,500", "4", "15,00", "11,00"),
        Linha().e(1, u("4")).e(8, u("7894")).e(22, u("SUCO DE UVA INTEGRAL GARRAFA DE VIDRO 1 LITRO X")),
        Linha().d(70, u("45")).d(85, u("1,500")).d(100, u("20")).d(120, u("15,00")),
        QString(135, QLatin1Char('-')),
        Linha().d(55, u("Totais")).d(77, u("135")).d(100, u("44")).d(120, u("45,00")).d(135, u("11,00")),
    };
    EXPECT_EQ(corpoRelatorio(pag), esperado);

    // Only products to buy: sold and needed of every product, stock and suggestion of the printed.
    w->chkSomenteComprar->setChecked(true);
    EXPECT_EQ(corpoRelatorio(imprimeJanela(dialogs, rdp, *w)),
              QStringList({esperado[1], esperado[4], Linha().d(55, u("Totais")).d(77, u("135")).d(100, u("4")).d(120, u("45,00")).d(135, u("11,00"))}));

    // By department: BEBIDAS keeps its header and totals with every row hidden.
    w->rdDepartamento->setChecked(true);
    const QStringList corpo = corpoRelatorio(imprimeJanela(dialogs, rdp, *w));
    EXPECT_EQ(corpo, QStringList({
                         Linha().e(5, u("Departamento: 2 - BEBIDAS")).texto(),
                         Linha().e(5, QString(27, QLatin1Char('-'))).texto(),
                         Linha().d(55, u("Total do departamento: 2 - BEBIDAS")).d(70, u("45")).d(100, u("0")).d(120, u("15,00")).d(135, u("0,00")).texto(),
                         QString(160, QLatin1Char('-')),
                         Linha().e(5, u("Departamento: 1 - MERCEARIA")).texto(),
                         Linha().e(5, QString(29, QLatin1Char('-'))).texto(),
                         esperado[1],
                         Linha().d(55, u("Total do departamento: 1 - MERCEARIA")).d(70, u("90")).d(100, u("4")).d(120, u("30,00")).d(135, u("11,00")).texto(),
                         QString(160, QLatin1Char('-')),
                         Linha().d(55, u("Total dos departamentos")).d(70, u("135")).d(100, u("4")).d(120, u("45,00")).d(135, u("11,00")).texto(),
                     }));

    // The sheet: the header row with its texts as they stand, a row per printed product.
    w->chkSomenteComprar->setChecked(false);
    w->rdProduto->setChecked(true);
    const QString arquivo = QDir::temp().filePath(u("sugestao_%1.xlsx").arg(QCoreApplication::applicationPid()));
    const auto c = planilhaJanela(dialogs, *w, arquivo);
    EXPECT_EQ(linhaPlanilha(c, 1, 9), QStringList({u(""), u("Reduzido"), u("Barra"), u("Nome"), u("Quantidade de venda no periodo"),
                                                   u("Média vendaem 30 dias"), u("Estoque atual"), u("Necessário p/ venderem 10 dias"),
                                                   u("Sugestão de compras")}));
    EXPECT_EQ(linhaPlanilha(c, 3, 9), QStringList({u(""), u("2"), u("7892"), u("FEIJAO"), u("#45"), u("#1.5"), u("#4"), u("#15"), u("#11")}));
    EXPECT_EQ(linhaPlanilha(c, 2, 9).value(8), u("#0"));
    QFile::remove(arquivo);
}

TEST_F(SugestaoTest, EqualDatesGiveNoDaysAndOnlyANegativeStockSuggests)
{
    merc(1, "ARROZ", 1, "-3");
    merc(2, "FEIJAO", 1, "2");
    cupom(DE, 1, "5");
    cupom(DE, 2, "5");
    grava();
    const auto l = linhasSugestao(aplicativo->dtbAplicativo, &aplicativo->ibtAplicativo, {DE, DE}, {}, 10);
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(diasDoPeriodo(DE, DE), 0);
    EXPECT_EQ(l[0].media.toShortString(), u("0"));
    EXPECT_EQ(l[0].sugestao.toShortString(), u("3"));
    EXPECT_EQ(l[1].sugestao.toShortString(), u("-2"));
    EXPECT_EQ(diasDoPeriodo(DE, ATE), 30);
}

TEST_F(SugestaoTest, BadInputIsRefusedAndNothingRuns)
{
    auto w = janela();
    struct Caso {
        QCheckBox* filtro;
        QLineEdit* campo;
        const char* texto;
        const char* mensagem;
    };
    const Caso casos[] = {
        {nullptr, w->edtData1, "", "É preciso informar o período e o número de dias."},
        {nullptr, w->edtData2, "", "É preciso informar o período e o número de dias."},
        {nullptr, w->edtDias, "0", "É preciso informar o período e o número de dias."},
        {nullptr, w->edtDias, "dez", "Número de dias para vender"},
        {nullptr, w->edtData1, "32/01/2024", "informe a data inicial"},
        {nullptr, w->edtData2, "29/02/2024", "a data final é anterior"},
        {w->chkCodigo, w->edtCod1, "1;drop", "o código inicial"},
    };
    for (const Caso& c : casos) {
        const QString antes = c.campo->text();
        if (c.filtro)
            c.filtro->setChecked(true);
        c.campo->setText(u(c.texto));
        dialogs.expect(u(c.mensagem)).click(u("Fechar"));
        w->btnImprimirClick();
        EXPECT_EQ(dialogs.pending(), 0) << c.texto;
        EXPECT_FALSE(rdp.aberto()) << c.texto;
        c.campo->setText(antes);
        if (c.filtro)
            c.filtro->setChecked(false);
    }
    // Both dates empty: the message too.
    w->edtData1->clear();
    w->edtData2->clear();
    dialogs.expect(u("É preciso informar o período")).click(u("Fechar"));
    w->btnImprimirClick();
    EXPECT_EQ(dialogs.pending(), 0);
}
