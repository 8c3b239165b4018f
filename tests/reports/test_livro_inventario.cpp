// The inventory book: the stock at a past date against sums the test makes in SQL, the
// valuations and the scaling, the book's pages (carried balances, page numbers, groups, the
// totals and the ST closing), the rows saved in MERCADORIAS_INVENTARIO read back after each
// save, the opening and closing terms against lines written by hand, and the bad input refused.
#include "tests/reports/RelatoriosFixture.h"
#include "tests/support/FalhaCommit.h"
#include "tests/support/ReportFiles.h"

#include <reports/common/MoldeRelatorio.h>
#include <reports/stock/JanelaInventario.h>
#include <reports/stock/TermoAbertura.h>
#include <reports/stock/rules/EstoqueRetroativo.h>

#include <base/frmfuncvkq.h>
#include <data/SqlDireto.h>
#include <data/dtmGerencia.h>
#include <platform/db/Query.h>
#include <platform/report/PageRenderer.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace vk::test;
using namespace vk::relatorios;
using namespace vk::relatorios::inventario;
using vk::Decimal;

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

const QDate D(2024, 3, 10);

class InventarioTest : public RelatoriosFixture {
protected:
    void SetUp() override
    {
        RelatoriosFixture::SetUp();
        if (HasFatalFailure())
            return;
        vk::dados::executaSql(*gerencia, u("INSERT INTO EMPRESA (CODIGO, NOME, CNPJ, IE, ENDERECO, CIDADEUF) VALUES "
                                           "(1, 'LOJA CENTRO', '12.345.678/0001-90', '123456789', 'RUA A, 10', 'Ijui - RS')"),
                              {});
        ASSERT_TRUE(gerencia->mainTx.commitRetaining());
        gerencia->CarregaEmpresas(1);
        tributo(1, "TRIBUTADO 17%", "000");
        tributo(2, "SUBSTITUICAO", "060", "18");
        tributo(3, "CSOSN ST", "0500", "12");
        tributo(4, "ISENTO", "010");
        tributo(9, "NFE 17%", "000", "0", "NFE");
    }
    void tributo(int codigo, const char* nome, const char* cst, const char* st = "0", const char* tipo = "NFCE")
    {
        sql(u("INSERT INTO TRIBUTOS_ICM (COD_TRIB, DESC_TRIB, CST, ICMS_ST, TIPO_IMP) VALUES (:c, :n, :cst, :st, :t)"),
            {{u("c"), codigo}, {u("n"), u(nome)}, {u("cst"), u(cst)}, {u("st"), u(st)}, {u("t"), u(tipo)}});
    }
    // A product: code, NFC-e tax code, stock and average cost; the rest as given.
    void merc(int codigo, int trib, const char* estoque, const char* custo, QVariantMap campos = {})
    {
        campos[u("COD_RED")] = codigo;
        if (!campos.contains(u("NOM_MER")))
            campos[u("NOM_MER")] = u("PRODUTO %1").arg(codigo);
        campos[u("COD_TRI_NFCE")] = trib;
        campos[u("QTD_EST")] = u(estoque);
        campos[u("VLR_CUS")] = u(custo);
        if (!campos.contains(u("DEP_MER")))
            campos[u("DEP_MER")] = 1;
        campos[u("PRO_ATIVO")] = u("T");
        if (!campos.contains(u("COD_BAR")))
            campos[u("COD_BAR")] = u("789%1").arg(codigo);
        QStringList nomes, valores;
        QVariantMap p;
        for (auto it = campos.cbegin(); it != campos.cend(); ++it) {
            nomes << it.key();
            valores << QLatin1Char(':') + it.key();
            p[it.key()] = it.value();
        }
        sql(u("INSERT INTO MERCADORIAS (%1) VALUES (%2)").arg(nomes.join(QLatin1Char(',')), valores.join(QLatin1Char(','))), p);
    }
    void departamento(int codigo, const char* nome, const char* setor = "")
    {
        sql(u("DELETE FROM DEPARTAMENTOS WHERE COD_DEP = :c"), {{u("c"), codigo}});
        sql(u("INSERT INTO DEPARTAMENTOS (COD_DEP, NOM_DEP, NOM_SETOR) VALUES (:c, :n, :s)"), {{u("c"), codigo}, {u("n"), u(nome)}, {u("s"), u(setor)}});
    }
    void cupom(int numero, int empresa, const QDate& d, int produto, const char* qtd)
    {
        sql(u("INSERT INTO CUPOM_FISCAL (NRO_CUPOM, NRO_CX, DATA_CUPOM, COD_EMP) VALUES (:n, 1, :d, :e)"), {{u("n"), numero}, {u("d"), d}, {u("e"), empresa}});
        sql(u("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, DATA_CUPOM, COD_MER, QTD_VEN) VALUES (:n, 1, :d, :p, :q)"),
            {{u("n"), numero}, {u("d"), d}, {u("p"), produto}, {u("q"), u(qtd)}});
    }
    void nota(int venda, const char* tipo, int empresa, const QDate& d, int produto, const char* qtd)
    {
        sql(u("INSERT INTO NOTA_FISCAL (NRO_VEN, TIPO_NOTA, COD_EMP, DATA_EMI) VALUES (:v, :t, :e, :d)"),
            {{u("v"), venda}, {u("t"), u(tipo)}, {u("e"), empresa}, {u("d"), d}});
        sql(u("INSERT INTO ITENS_NOTA (NRO_VEN, COD_MER, QTD_MER) VALUES (:v, :p, :q)"), {{u("v"), venda}, {u("p"), produto}, {u("q"), u(qtd)}});
    }
    void compra(int numero, int empresa, const QDate& d, int produto, const char* qtd)
    {
        sql(u("INSERT INTO COMPRAS (NRO_NOT, COD_FOR, SERIE, INTEGRADOR, DATA_EMI, COD_EMP) VALUES (:n, 7, '1', 0, :d, :e)"),
            {{u("n"), numero}, {u("d"), d}, {u("e"), empresa}});
        sql(u("INSERT INTO ITENSCOMPRA (NRO_NOT, COD_FOR, SERIE, INTEGRADOR, COD_MER, QTD_TOTAL) VALUES (:n, 7, '1', 0, :p, :q)"),
            {{u("n"), numero}, {u("p"), produto}, {u("q"), u(qtd)}});
    }
    void ajuste(int produto, const QDate& d, const char* oper, const char* qtd) { movimento(produto, d, oper, qtd, "Ajuste de Estoque"); }
    void config(const char* chave, const char* valor) { this->config_()->Grava_Valor_Referencia(u(chave), u(valor)); }
    ConfigGeralStore* config_() { return RelatoriosFixture::config.get(); }

    // The stock at D by the rule, the one written apart in SQL below.
    Decimal sqlEstoqueNaData(int produto, const QDate& d, const Decimal& base, std::optional<int> empresa, bool comAjustes)
    {
        const QString e = empresa ? u(" and c.COD_EMP = %1").arg(*empresa) : QString();
        const QString en = empresa ? u(" and n.COD_EMP = %1").arg(*empresa) : QString();
        const QString cup = empresa ? u("(select coalesce(sum(i.QTD_VEN),0) from ITENSCUPOM i join CUPOM_FISCAL c on c.NRO_CUPOM=i.NRO_CUPOM and "
                                        "c.NRO_CX=i.NRO_CX where i.COD_MER=:p and i.DATA_CUPOM>:d%1)")
                                        .arg(e)
                                  : u("(select coalesce(sum(QTD_VEN),0) from ITENSCUPOM where COD_MER=:p and DATA_CUPOM>:d)");
        const QString s = u("select %1"
                            " + (select coalesce(sum(i.QTD_MER),0) from ITENS_NOTA i join NOTA_FISCAL n on n.NRO_VEN=i.NRO_VEN where i.COD_MER=:p and "
                            "n.TIPO_NOTA='S' and n.DATA_EMI>:d%2)"
                            " - (select coalesce(sum(i.QTD_MER),0) from ITENS_NOTA i join NOTA_FISCAL n on n.NRO_VEN=i.NRO_VEN where i.COD_MER=:p and "
                            "n.TIPO_NOTA='E' and n.DATA_EMI>:d%2)"
                            " - (select coalesce(sum(i.QTD_TOTAL),0) from ITENSCOMPRA i join COMPRAS c on c.NRO_NOT=i.NRO_NOT and c.COD_FOR=i.COD_FOR "
                            "and c.SERIE=i.SERIE and c.INTEGRADOR=i.INTEGRADOR where i.COD_MER=:p and c.DATA_EMI>:d%3)"
                            " + %4 from RDB$DATABASE")
                            .arg(cup, en, e,
                                 comAjustes ? u("(select coalesce(sum(QTD_EST_LOG),0) from LOGESTOQUE where COD_MER=:p and DATA_ALT>:d and "
                                                "NRO_DOC=0 and HIS_LOG='Ajuste de Estoque' and OPER='-') - (select coalesce(sum(QTD_EST_LOG),0) "
                                                "from LOGESTOQUE where COD_MER=:p and DATA_ALT>:d and NRO_DOC=0 and HIS_LOG='Ajuste de Estoque' and OPER='+')")
                                            : u("0"));
        vk::db::Query q(aplicativo->dtbAplicativo, s, {{u("p"), produto}, {u("d"), d}}, &aplicativo->ibtAplicativo);
        q.Open();
        return ArredondaCasas(3, base + q.Fields(0).AsDecimal());
    }

    std::unique_ptr<TMrgMercadoriasInventarioBD> janela()
    {
        grava();
        conectaRelatorios();
        auto w = std::make_unique<TMrgMercadoriasInventarioBD>(contexto(), rdp, *aplicativo);
        w->show();
        return w;
    }
    // A print run: its preview, then the questions `depois` expects.
    QList<QStringList> imprime(TMrgMercadoriasInventarioBD& w, const std::function<void()>& depois = {})
    {
        QList<QStringList> r;
        dialogs.inspect([&](QDialog&) { r = paginasDe(rdp); }).reject();
        if (depois)
            depois();
        w.btnImprimirClick();
        if (qEnvironmentVariableIsSet("VK_MOSTRA_PAGINAS"))
            for (const QStringList& pg : r)
                qWarning().noquote() << pg.join(QLatin1Char('\n'));
        return r;
    }
    // The rows of MERCADORIAS_INVENTARIO as "cod_mer ano mes emp qtd uni sub".
    QStringList linhasGravadas()
    {
        QStringList r;
        vk::db::Query q(aplicativo->dtbAplicativo,
                        u("select COD_MER, ANO_INV, MES_INV, COD_EMP, QTD_EST, VLR_UNI, SUB_TOT from MERCADORIAS_INVENTARIO order by ANO_INV, COD_MER, COD_EMP"),
                        {}, &aplicativo->ibtAplicativo);
        for (q.Open(); !q.Eof(); q.Next()) {
            QStringList c;
            for (int i = 0; i < 7; ++i)
                c << (q.Fields(i).IsNull() ? u("null") : q.Fields(i).AsDecimal().toShortString());
            r << c.join(QLatin1Char(' '));
        }
        return r;
    }
    void savePage(const char* nome, int pagina = 0)
    {
        EXPECT_TRUE(vk::report::pageImage(rdp.documento(), pagina, 1.0).save(pastaPng() + u("/MrgMercadoriasInventarioBD_") + QLatin1String(nome) + u(".png")));
    }
    // Every control a user works lies whole inside the window and each of its parents, its
    // caption whole.
    static void semCortes(QWidget& janela)
    {
        for (QWidget* c : janela.findChildren<QWidget*>()) {
            if (!c->isVisible() || !(c->inherits("QAbstractButton") || c->inherits("QLineEdit") || c->inherits("QComboBox")) ||
                c->inherits("QToolButton"))
                continue;
            if (auto* b = qobject_cast<QAbstractButton*>(c)) {
                EXPECT_GE(b->width(), b->sizeHint().width()) << b->objectName().toStdString() << " cut";
            }
            for (QWidget* a = c->parentWidget(); a && a != janela.parentWidget(); a = a->parentWidget())
                EXPECT_TRUE(a->rect().contains(QRect(c->mapTo(a, QPoint(0, 0)), c->size())))
                    << c->objectName().toStdString() << " in " << a->objectName().toStdString();
        }
    }
    // Lines of the pages that contain `texto`.
    static QStringList com(const QList<QStringList>& paginas, const QString& texto)
    {
        QStringList r;
        for (const QStringList& p : paginas)
            for (const QString& l : p)
                if (l.contains(texto))
                    r << l;
        return r;
    }
};

} // namespace

// ---- stock at a past date ----

TEST_F(InventarioTest, StockAtAPastDateMatchesAnSqlSumOfTheDocumentsAfterIt)
{
    // 1: coupons on D and D+1; 2: sale note, entry note and purchase after D and on D;
    // 3: adjustments after D; 4: documents of companies 1 and 2.
    for (int p = 1; p <= 4; ++p)
        merc(p, 1, "100", "1");
    cupom(1, 1, D, 1, "3");
    cupom(2, 1, D.addDays(1), 1, "5");
    nota(10, "S", 1, D.addDays(2), 2, "4");
    nota(11, "E", 1, D.addDays(2), 2, "10");
    nota(12, "S", 1, D, 2, "50");
    compra(20, 1, D.addDays(5), 2, "6");
    compra(21, 1, D, 2, "70");
    ajuste(3, D.addDays(1), "-", "2");
    ajuste(3, D.addDays(1), "+", "5");
    ajuste(3, D, "+", "40");
    movimento(3, D.addDays(1), "-", "9", "Venda");  // not a manual adjustment
    cupom(3, 1, D.addDays(1), 4, "1");
    cupom(4, 2, D.addDays(1), 4, "2");
    nota(13, "S", 2, D.addDays(1), 4, "8");
    compra(22, 2, D.addDays(1), 4, "16");
    compra(23, 1, D.addDays(1), 4, "32");
    grava();

    struct Caso {
        const char* nome;
        int produto;
        std::optional<int> empresa;
        bool semAjustes;
        const char* esperado;
    };
    const Caso casos[] = {
        {"coupon on D stays, one on D+1 goes back", 1, std::nullopt, false, "105"},
        {"notes and purchase after D; those of D stay", 2, std::nullopt, false, "88"},
        {"adjustments after D reversed", 3, std::nullopt, false, "97"},
        {"adjustments left with the log option", 3, std::nullopt, true, "100"},
        {"all companies", 4, std::nullopt, false, "63"},
        {"company 2 only", 4, 2, false, "94"},
    };
    for (const Caso& c : casos) {
        const auto s = estoque::somasPosteriores(aplicativo->dtbAplicativo, &aplicativo->ibtAplicativo, {D, c.empresa, c.semAjustes});
        const Decimal q = estoque::estoqueNaData(Decimal(100), c.produto, s);
        EXPECT_EQ(q, sqlEstoqueNaData(c.produto, D, Decimal(100), c.empresa, !c.semAjustes)) << c.nome;
        EXPECT_EQ(q, Decimal::parse(u(c.esperado))) << c.nome;
    }
}

TEST_F(InventarioTest, BookAtAPastDateStartsFromTheSecondStockAndReadsTheDocumentsOncePerKind)
{
    merc(1, 1, "100", "2", {{"QTD_EST_2", "40"}});
    cupom(1, 1, D.addDays(1), 1, "5");
    auto w = janela();
    w->chkDataRetro->setChecked(true);
    w->edtDataRetro->setText(u("10/03/2024"));
    w->chkEst2->setChecked(true);
    QStringList leituras;
    vk::db::setReadHook([&](const QString&, const QString& s, const QVariantMap&, int) { leituras << s; });
    const auto p = imprime(*w);
    vk::db::setReadHook({});
    // 40 + 5 at 2,00.
    EXPECT_EQ(com(p, u("PRODUTO 1")), QStringList{Linha().e(1, "1").e(7, "7891").e(30, "PRODUTO 1").d(100, "2,000").d(115, "45").d(133, "90,00")});
    int somas = 0;
    for (const QString& s : leituras)
        somas += s.contains(u("group by")) ? 1 : 0;
    EXPECT_EQ(somas, 5) << leituras.join(u("\n")).toStdString();
}

// ---- valuation and scaling ----

TEST_F(InventarioTest, ValuationsAndScaling)
{
    using estoque::Valoracao;
    const estoque::Precos p{Decimal::parse(u("2.345")), Decimal::parse(u("1.5")), Decimal::parse(u("1.75")), Decimal::parse(u("3.333")),
                            Decimal::parse(u("0.9"))};
    const Decimal q = Decimal::parse(u("3"));
    struct Caso {
        Valoracao v;
        const char* preco;
        const char* valor;
    } casos[] = {{Valoracao::CustoMedio, "2.345", "7.04"},
                 {Valoracao::CompraOriginal, "1.5", "4.5"},
                 {Valoracao::CompraEncargos, "1.75", "5.25"},
                 {Valoracao::Venda, "3.333", "10"},
                 {Valoracao::StRetido, "0.9", "2.7"}};
    for (const Caso& c : casos) {
        EXPECT_EQ(estoque::precoUnitario(c.v, p), Decimal::parse(u(c.preco)));
        EXPECT_EQ(estoque::valorLinha(c.v, p, q), Decimal::parse(u(c.valor)));
        // A factor scales only the average cost.
        if (c.v != Valoracao::CustoMedio)
            EXPECT_EQ(estoque::valorLinha(c.v, p, q, Decimal::parse(u("1.25"))), Decimal::parse(u(c.valor)));
    }
    EXPECT_EQ(estoque::valorLinha(Valoracao::CustoMedio, p, q, Decimal::parse(u("1.25"))), Decimal::parse(u("8.79")));
    EXPECT_EQ(estoque::precoUnitario(Valoracao::CustoMedio, p, Decimal::parse(u("1.25"))), Decimal::parse(u("2.93")));
    EXPECT_FALSE(estoque::imprimivel(Decimal(0), true));
    EXPECT_FALSE(estoque::imprimivel(Decimal(-1), false));
    EXPECT_TRUE(estoque::imprimivel(Decimal(-1), true));
    EXPECT_EQ(estoque::fatorEscala(Decimal(1000), Decimal(800)), Decimal::parse(u("1.25")));
    EXPECT_EQ(estoque::fatorEscala(Decimal(1000), Decimal(0)), Decimal(0));
    EXPECT_EQ(estoque::fatorEscala(Decimal(1000), Decimal(3)), Decimal::parse(u("333.333333")));
}

TEST_F(InventarioTest, ScaledBookReachesTheFinalValueAndAZeroSumScalesNothing)
{
    merc(1, 1, "10", "50");  // 500,00
    merc(2, 1, "6", "50");   // 300,00
    merc(3, 1, "0", "9");    // 0: never printed
    auto w = janela();
    w->edtVlrFinal->setText(u("1.000,00"));
    auto p = imprime(*w);
    EXPECT_EQ(com(p, u("PRODUTO 1")), QStringList{Linha().e(1, "1").e(7, "7891").e(30, "PRODUTO 1").d(100, "62,500").d(115, "10").d(133, "625,00")});
    EXPECT_EQ(com(p, u("Total do inventario")), QStringList{Linha().d(110, "Total do inventario").d(133, "1.000,00")});
    EXPECT_TRUE(com(p, u("PRODUTO 3")).isEmpty());
    // Another valuation is never scaled.
    w->rdVlrCompra->click();
    p = imprime(*w);
    EXPECT_TRUE(com(p, u("Total do inventario")).value(0).endsWith(u(" 0,00")));
    // Nothing to scale: the sum of pass 1 is 0.
    sql(u("UPDATE MERCADORIAS SET QTD_EST = 0"));
    grava();
    conectaRelatorios();
    w->rdInventario->click();
    p = imprime(*w);
    EXPECT_EQ(com(p, u("Total do inventario")), QStringList{Linha().d(110, "Total do inventario").d(133, "0,00")});
}

TEST_F(InventarioTest, NegativeValuesCountOnlyWhenAsked)
{
    merc(1, 1, "-2", "10");
    merc(2, 1, "3", "10");
    auto w = janela();
    auto p = imprime(*w);
    EXPECT_TRUE(com(p, u("PRODUTO 1")).isEmpty());
    EXPECT_EQ(com(p, u("Total do inventario")).value(0), Linha().d(110, "Total do inventario").d(133, "30,00").texto());
    w->chkValoresMenorZero->setChecked(true);
    p = imprime(*w);
    EXPECT_EQ(com(p, u("PRODUTO 1")).value(0), Linha().e(1, "1").e(7, "7891").e(30, "PRODUTO 1").d(100, "10,000").d(115, "-2").d(133, "-20,00").texto());
    EXPECT_EQ(com(p, u("Total do inventario")).value(0), Linha().d(110, "Total do inventario").d(133, "10,00").texto());
}

// ---- the book's pages ----

TEST_F(InventarioTest, BookCarriesItsBalanceFromPageToPageAndTotalsMatchAnSqlSum)
{
    for (int i = 1; i <= 70; ++i)
        merc(i, i % 2 ? 1 : 2, "3", u("%1.25").arg(i).toLatin1().constData());
    merc(90, 4, "0", "5");  // a taxation whose products are all 0: no header, no total
    merc(91, 9, "5", "5");  // a tax row of the NF-e: in no group
    auto w = janela();
    w->edtVl->setText(u("100,00"));
    const auto p = imprime(*w);
    ASSERT_GE(p.size(), 2);
    // Pages from 2, the first carrying "Valor inicial do livro".
    EXPECT_TRUE(p[0].value(1).endsWith(u("Pagina Numero: 2")));
    EXPECT_TRUE(p[1].value(1).endsWith(u("Pagina Numero: 3")));
    EXPECT_EQ(com({p[0]}, u("Saldo transportado")).value(0), Linha().d(115, "Saldo transportado").d(133, "100,00").texto());
    // The balance carried to each page is the one left at the end of the page before.
    for (int i = 1; i < p.size(); ++i) {
        const QString fim = com({p[i - 1]}, u("Saldo a transportar")).value(0);
        const QString inicio = com({p[i]}, u("Saldo transportado")).value(0);
        ASSERT_FALSE(fim.isEmpty()) << i;
        EXPECT_EQ(fim.section(QLatin1Char(' '), -1), inicio.section(QLatin1Char(' '), -1)) << i;
    }
    EXPECT_TRUE(com(p, u("ISENTO")).isEmpty());
    EXPECT_TRUE(com(p, u("PRODUTO 91")).isEmpty());
    // The printed text drops the accents.
    EXPECT_EQ(com(p, u("Tributacao: ")), (QStringList{Linha().e(5, "Tributacao: SUBSTITUICAO"), Linha().e(5, "Tributacao: TRIBUTADO 17%")}));
    vk::db::Query q(aplicativo->dtbAplicativo,
                    u("select cast(sum(cast(m.QTD_EST * m.VLR_CUS as numeric(18,2))) as numeric(18,2)) from MERCADORIAS m join TRIBUTOS_ICM t on "
                      "t.COD_TRIB = m.COD_TRI_NFCE where t.TIPO_IMP='NFCE' and m.QTD_EST * m.VLR_CUS > 0"),
                    {}, &aplicativo->ibtAplicativo);
    q.Open();
    EXPECT_EQ(com(p, u("Total do inventario")).value(0),
              Linha().d(110, "Total do inventario").d(133, vk::relatorios::valor(q.Fields(0).AsDecimal() + Decimal(100))).texto());
    savePage("livro");
    // Only the totals: headers and totals, no product.
    w->rdTotal->setChecked(true);
    const auto t = imprime(*w);
    EXPECT_TRUE(com(t, u("PRODUTO")).isEmpty());
    EXPECT_EQ(com(t, u("Total da tributacao")).size(), 2);
    EXPECT_EQ(com(t, u("Total do inventario")), com(p, u("Total do inventario")));
}

TEST_F(InventarioTest, BookByDepartmentFollowsTheSector)
{
    departamento(1, "FERRAGENS", "LOJA");
    departamento(2, "TINTAS", "DEPOSITO");
    departamento(3, "ADUBOS", "LOJA");
    merc(1, 1, "2", "10", {{"DEP_MER", 1}});
    merc(2, 1, "2", "10", {{"DEP_MER", 2}});
    merc(3, 1, "2", "10", {{"DEP_MER", 3}});
    auto w = janela();
    w->rdSetor->setChecked(true);
    auto p = imprime(*w);
    EXPECT_EQ(com(p, u("Departamento: ")), (QStringList{Linha().e(5, "Departamento: 1 - FERRAGENS"), Linha().e(5, "Departamento: 2 - TINTAS"),
                                                        Linha().e(5, "Departamento: 3 - ADUBOS")}));
    w->chksetor->setChecked(true);
    w->edtSetor->setCurrentIndex(w->edtSetor->findData(u("LOJA")));
    p = imprime(*w);
    EXPECT_EQ(com(p, u("Total do departamento")).size(), 2);
    EXPECT_TRUE(com(p, u("TINTAS")).isEmpty());
    // By taxation the sector tests each product.
    w->rdProduto->setChecked(true);
    p = imprime(*w);
    EXPECT_EQ(com(p, u("PRODUTO ")).size(), 2);
    EXPECT_TRUE(com(p, u("PRODUTO 2")).isEmpty());
}

TEST_F(InventarioTest, TotalsModelListsEveryProductAndTheStClosingTakesItsCsts)
{
    merc(1, 1, "0", "10", {{"VLR_COM", "12"}, {"VLR_VEN", "20"}});
    merc(2, 2, "4", "10", {{"VLR_COM", "12.5"}, {"VLR_VEN", "20"}, {"BASE_ICM_ST_RET", "7.5"}});
    merc(3, 3, "3", "10", {{"BASE_ICM_ST_RET", "2"}});
    merc(4, 4, "5", "10", {{"BASE_ICM_ST_RET", "3"}});
    auto w = janela();
    w->resize(1366, 768);
    w->rdVlrTotalEstoque->click();
    EXPECT_FALSE(w->grpModelo->isVisible());
    EXPECT_TRUE(w->pnlEstoque->isVisible());
    semCortes(*w);
    w->grab().save(pastaPng() + u("/MrgMercadoriasInventarioBD_totais_janela.png"));
    auto p = imprime(*w);
    EXPECT_EQ(com(p, u("PRODUTO 1")).value(0),
              Linha().e(1, "1").e(7, "7891").e(30, "PRODUTO 1").d(105, "0").d(118, "12,00").d(133, "0,00").d(145, "20,00").d(160, "0,00").texto());
    EXPECT_EQ(com(p, u("PRODUTO ")).size(), 4);
    EXPECT_EQ(com(p, u("Total do estoque")).value(0),
              Linha().d(80, "Total do estoque").d(105, "12").d(133, "50,00").d(160, "80,00").texto());
    // The ST closing: "060" and "0500" in, "010" out; 7,5 x 4 = 30,00 at 18% = 5,40.
    w->rdEstoqueST->click();
    p = imprime(*w, [&] { dialogs.expect(u("Deseja gravar o estoque Substituicao Tributaria Mes=01/2020")).click(u("Cancela")); });
    EXPECT_EQ(com(p, u("PRODUTO 2")).value(0), Linha()
                                                   .e(1, "2").e(7, "7892").e(30, "PRODUTO 2").d(100, "7,500").d(115, "4").d(133, "30,00")
                                                   .d(145, "18").d(160, "5,40").texto());
    EXPECT_EQ(com(p, u("PRODUTO ")).size(), 2);
    EXPECT_EQ(com(p, u("Total do inventario")).value(0), Linha().d(110, "Total do inventario").d(133, "36,00").d(160, "6,12").texto());
    EXPECT_EQ(p.value(0).value(6), QString(160, QLatin1Char('-')));
    savePage("st");
}

// ---- saves ----

TEST_F(InventarioTest, DecemberInventoryAndBlocoKAreSavedWithReasonOneWithoutThePanel)
{
    config("s_p_c_chkSpedFiscal", "SIM");
    merc(1, 1, "3", "2.5");
    merc(2, 1, "0", "4");
    // Rows of company 0 and of company 1 for the same month are replaced.
    sql(u("INSERT INTO MERCADORIAS_INVENTARIO (COD_MER, ANO_INV, MES_INV, COD_EMP, QTD_EST) VALUES (9, 2023, 12, 0, 1)"));
    sql(u("INSERT INTO MERCADORIAS_INVENTARIO (COD_MER, ANO_INV, MES_INV, COD_EMP, QTD_EST) VALUES (8, 2023, 12, 1, 1)"));
    sql(u("INSERT INTO MERCADORIAS_INVENTARIO (COD_MER, ANO_INV, MES_INV, COD_EMP, QTD_EST) VALUES (7, 2023, 11, 1, 1)"));
    auto w = janela();
    w->edtDL->setText(u("31/12/2023"));
    w->chkGravaBlocoK->setChecked(true);
    for (int vez = 0; vez < 2; ++vez) {
        imprime(*w, [&] {
            dialogs.expect(u("Deseja gravar o invetário do estoque referente ao mês 12 ano 2023")).click(u("Confirma"));
            dialogs.expect(u("Inventário gravado com sucesso.")).click(u("Fechar"));
            dialogs.expect(u("Deseja gravar o estoque do Bloco K referente ao mês 12 ano 2023")).click(u("Confirma"));
            dialogs.expect(u("Estoque Bloco K gravado com sucesso.")).click(u("Fechar"));
        });
        EXPECT_EQ(dialogs.pending(), 0);
        EXPECT_FALSE(w->PanOp->isVisible());
        EXPECT_EQ(linhasGravadas(), (QStringList{u("-2023 -2023 12 1 1 null null"), u("1 23 12 1 3 0 3"), u("1 2023 12 1 3 2.5 7.5"),
                                                 u("2 2023 12 1 0 0 0"), u("7 2023 11 1 1 null null")}))
            << vez;
    }
}

TEST_F(InventarioTest, AnotherMonthTakesTheReasonFromThePanelBeforeTheBlocoKQuestion)
{
    config("s_p_c_chkSpedFiscal", "SIM");
    merc(1, 1, "2", "5");
    auto w = janela();
    w->resize(1366, 768);
    w->edtDL->setText(u("15/03/2024"));
    w->chkGravaBlocoK->setChecked(true);
    imprime(*w, [&] { dialogs.expect(u("Deseja gravar o invetário do estoque referente ao mês 3 ano 2024")).click(u("Confirma")); });
    ASSERT_TRUE(w->PanOp->isVisible());
    semCortes(*w);
    EXPECT_TRUE(w->rdMotivo1->isChecked());
    EXPECT_FALSE(w->rdMotivo1->isEnabled());
    w->grab().save(pastaPng() + u("/MrgMercadoriasInventarioBD_motivo.png"));
    EXPECT_TRUE(linhasGravadas().isEmpty());
    w->rdMotivo3->setChecked(true);
    dialogs.expect(u("Inventário gravado com sucesso.")).click(u("Fechar"));
    dialogs.expect(u("Deseja gravar o estoque do Bloco K referente ao mês 3 ano 2024")).click(u("Confirma"));
    dialogs.expect(u("Estoque Bloco K gravado com sucesso.")).click(u("Fechar"));
    w->BitBtn1->click();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_FALSE(w->PanOp->isVisible());
    EXPECT_EQ(linhasGravadas(), (QStringList{u("-2024 -2024 3 1 3 null null"), u("1 24 3 1 2 0 2"), u("1 2024 3 1 2 5 10")}));
}

TEST_F(InventarioTest, SheetModeAsksOnlyTheStClosingAndSavingItTwiceLeavesOneSet)
{
    config("s_p_c_chkSpedFiscal", "SIM");
    merc(1, 2, "4", "10", {{"BASE_ICM_ST_RET", "7.5"}});
    merc(2, 2, "0", "10", {{"BASE_ICM_ST_RET", "7.5"}});
    auto w = janela();
    w->chkGravaBlocoK->setChecked(true);
    const QString arquivo = QDir::tempPath() + u("/inventario_%1.xlsx").arg(QCoreApplication::applicationPid());
    w->excel.mostraArquivo = [](const QString&) {};
    auto planilha = [&] {
        QFile::remove(arquivo);
        dialogs.expect(u("Salvar para Microsoft Excel")).respond([arquivo](QDialog& d) {
            dynamic_cast<QFileDialog&>(d).selectFile(arquivo);
            return int(QDialog::Accepted);
        });
        dialogs.expect(u("Arquivo Gerado com Sucesso.")).click(u("Fechar"));
    };
    // The book in the sheet: no question at all.
    planilha();
    w->btnExcelClick();
    EXPECT_EQ(dialogs.pending(), 0);
    auto c = sheetCells(arquivo);
    EXPECT_EQ(c.value("B1"), u("Reduzido"));
    EXPECT_EQ(c.value("F1"), u("Custo médio"));
    EXPECT_EQ(c.value("A2"), u("Tributação: SUBSTITUICAO"));
    EXPECT_EQ(c.value("B3"), u("1"));
    EXPECT_EQ(c.value("G3"), u("#4"));
    EXPECT_EQ(c.value("H3"), u("#40"));
    EXPECT_TRUE(linhasGravadas().isEmpty());
    // Only the totals in the sheet: nothing at all.
    w->rdTotal->setChecked(true);
    w->btnExcelClick();
    EXPECT_EQ(dialogs.pending(), 0);
    w->rdTotal->setChecked(false);
    // The ST closing, twice.
    w->rdEstoqueST->click();
    for (int vez = 0; vez < 2; ++vez) {
        planilha();
        dialogs.expect(u("Deseja gravar o estoque Substituicao Tributaria Mes=01/2020")).click(u("Confirma"));
        dialogs.expect(u("Estoque Substituicao Tributaria gravado com sucesso.")).click(u("Fechar"));
        w->btnExcelClick();
        EXPECT_EQ(dialogs.pending(), 0);
        EXPECT_EQ(linhasGravadas(), QStringList{u("1 1020 1 1 4 7.5 30")});
    }
    QFile::remove(arquivo);
}

TEST_F(InventarioTest, ARefusedCommitKeepsTheEarlierRowsAndTellsNoSuccess)
{
    config("s_p_c_chkSpedFiscal", "SIM");
    merc(1, 1, "3", "2");
    sql(u("INSERT INTO MERCADORIAS_INVENTARIO (COD_MER, ANO_INV, MES_INV, COD_EMP, QTD_EST, VLR_UNI, SUB_TOT) VALUES (5, 2023, 12, 1, 9, 1, 9)"));
    auto w = janela();
    w->edtDL->setText(u("31/12/2023"));
    preparaFalhaCommit(*aplicativo);
    recusaCommits(*aplicativo);
    imprime(*w, [&] {
        dialogs.expect(u("Deseja gravar o invetário")).click(u("Confirma"));
        dialogs.expect(u("Transação não efetuada")).accept();
    });
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_FALSE(dialogs.shown().join(u("|")).contains(u("gravado com sucesso")));
    aceitaCommits(*aplicativo);
    EXPECT_EQ(linhasGravadas(), QStringList{u("5 2023 12 1 9 1 9")});
}

// ---- typed boxes ----

TEST_F(InventarioTest, BadInputIsRefusedNamingItsFieldBeforeAnythingRuns)
{
    merc(1, 1, "3", "2");
    auto w = janela();
    struct Caso {
        QLineEdit* campo;
        QCheckBox* filtro;
        const char* texto;
        const char* mensagem;
    };
    const Caso casos[] = {
        {w->edtPI, nullptr, "", "Página inicial do livro"},
        {w->edtPI, nullptr, "0", "Página inicial do livro"},
        {w->edtPI, nullptr, "2a", "Página inicial do livro"},
        {w->edtVl, nullptr, "abc", "Valor inicial do livro"},
        {w->edtVl, nullptr, "1,234", "Valor inicial do livro"},
        {w->edtVlrFinal, nullptr, "1.0.0,0,0", "Valor final do livro"},
        {w->edtVlrFinal, nullptr, "'; drop table x", "Valor final do livro"},
        {w->edtDL, nullptr, "31/02/2024", "Data do livro"},
        {w->edtDL, nullptr, "", "Data do livro"},
        {w->edtDataRetro, w->chkDataRetro, "", "Data retroativa"},
        {w->edtDataRetro, w->chkDataRetro, "32/13/2024", "Data retroativa"},
        {w->edtCod1, w->chkCodRed, "1 or 1=1", "Código reduzido"},
        {w->edtCod2, w->chkCodRed, "99999999999", "Código reduzido"},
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
}

// ---- the window and the terms ----

TEST_F(InventarioTest, WindowDefaultsAndTheTermsOverIt)
{
    merc(1, 1, "3", "2");
    auto w = janela();
    w->resize(1366, 768);
    EXPECT_EQ(w->windowTitle().isEmpty() ? u("Livro de inventário") : w->windowTitle(), u("Livro de inventário"));
    EXPECT_EQ(w->edtPI->text(), u("2"));
    EXPECT_EQ(w->edtVl->text(), u("0,00"));
    EXPECT_EQ(w->edtVlrFinal->text(), u("0,00"));
    EXPECT_EQ(w->edtDL->text(), QDate::currentDate().toString(u("dd/MM/yyyy")));
    EXPECT_TRUE(w->rdInventario->isChecked());
    EXPECT_TRUE(w->rdProduto->isChecked());
    EXPECT_TRUE(w->rdCodigoRed->isChecked());
    EXPECT_FALSE(w->chkLog_Not->isVisible());
    EXPECT_FALSE(w->chkCod->isVisible());
    w->chkDataRetro->setChecked(true);
    EXPECT_TRUE(w->chkLog_Not->isVisible());
    w->chkDataRetro->setChecked(false);
    EXPECT_TRUE(w->grab().save(pastaPng() + u("/MrgMercadoriasInventarioBD.png")));
    semCortes(*w);

    // The terms, opened over the window: the company's data, today in words after the city.
    const QDate hoje = QDate::currentDate();
    dialogs.inspect([&](QDialog& d) {
        auto& t = dynamic_cast<TfrmTermoAbe&>(d);
        EXPECT_EQ(t.Razao->text(), u("LOJA CENTRO"));
        EXPECT_EQ(t.CGC->text(), u("12.345.678/0001-90"));
        EXPECT_EQ(t.Cidade->text(), u("Ijui - RS"));
        EXPECT_EQ(t.DataEnc->text(), hoje.toString(u("dd/MM/yyyy")));
        EXPECT_TRUE(t.grab().save(pastaPng() + u("/frmTermoAbe.png")));
        t.Livro->setText(u("7"));
        QList<QStringList> p;
        dialogs.inspect([&](QDialog&) { p = paginasDe(rdp); }).reject();
        t.btnImprimirClick();
        ASSERT_EQ(p.size(), 2);
        EXPECT_EQ(p[0].value(9), Linha().e(30, "TERMO DE ABERTURA").texto());
        EXPECT_EQ(p[1].value(9), Linha().e(30, "TERMO DE ENCERRAMENTO").texto());
        EXPECT_EQ(p[0].value(3), Linha().e(25, "LIVRO REGISTRO DE INVENTARIO").texto());
        EXPECT_EQ(p[0].value(15), Linha().e(1, "                       Razao social:  LOJA CENTRO").texto());
        EXPECT_EQ(p[0].value(29), Linha().e(1, "                    Numero do livro:  7").texto());
        EXPECT_EQ(p[0].value(37), Linha().e(1, "                       Local e data:  Ijui - RS " + RemoveAcentos(DataPorExtenso(QString(), hoje).mid(1))).texto());
        EXPECT_EQ(p[0].value(46), Linha().e(10, "Assinatura da empresa").e(40, "Assinatura do contabilista responsavel").texto());
        for (int i = 10; i < p[0].size(); ++i)
            EXPECT_EQ(p[0][i], p[1].value(i)) << i;
        d.reject();
    });
    w->SpeedButton1->click();
    EXPECT_EQ(dialogs.pending(), 0);
}

TEST_F(InventarioTest, TermsPrintTheCallersBookNameAndRefuseAnInvalidDate)
{
    TfrmTermoAbe t(contexto(), rdp);
    t.show();
    t.lblNome->setText(u("LIVRO REGISTRO DE INVENTÁRIO DE AGROTÓXICOS"));
    t.DataEnc->setText(u("30/02/2024"));
    dialogs.expect(u("Data: informe uma data válida")).click(u("Fechar"));
    t.btnImprimirClick();
    EXPECT_EQ(dialogs.pending(), 0);
    t.DataEnc->setText(u("05/01/2024"));
    QList<QStringList> p;
    dialogs.inspect([&](QDialog&) { p = paginasDe(rdp); }).reject();
    t.btnImprimirClick();
    ASSERT_EQ(p.size(), 2);
    for (const QStringList& pg : p) {
        EXPECT_EQ(pg.value(1), QString(80, QLatin1Char('-')));
        EXPECT_EQ(pg.value(3), Linha().e(25, "LIVRO REGISTRO DE INVENTARIO DE AGROTOXICOS").texto());
        EXPECT_EQ(pg.value(37), Linha().e(1, "                       Local e data:  Ijui - RS 5 de Janeiro de 2024.").texto());
    }
    termos::DadosTermo d;
    d.cidade = u("Ijui - RS");
    d.data = QDate(2024, 1, 5);
    d.cnpj = u("1");
    const QStringList l = termos::linhasDados(d);
    ASSERT_EQ(l.size(), 12);
    EXPECT_EQ(l[1], u("                               CNPJ:  1"));
    EXPECT_EQ(l[5], u("       Isncrição do registro número:  "));
    EXPECT_EQ(l[9], u(" Número primeira folha escrituradas:  "));
    for (const QString& x : l)
        EXPECT_EQ(x.indexOf(u(":  ")) + 3, 38) << x.toStdString();
}
