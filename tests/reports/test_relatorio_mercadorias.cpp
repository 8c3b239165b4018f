// The product report through its window: the settings read at creation (price names, indices,
// the fiscal stock), the filters and the record test, the bad input refused before anything
// runs, and each model's page compared with lines written by hand from its layout; totals
// against sums the test makes in SQL.
#include "tests/reports/RelatoriosFixture.h"
#include "tests/support/ReportFiles.h"

#include <reports/common/MoldeRelatorio.h>
#include <reports/stock/JanelaMercadorias.h>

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
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QProgressBar>
#include <QTest>
#include <QToolButton>

// Texts shown as texts when a comparison fails.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace vk::test;
using namespace vk::relatorios;
using namespace vk::relatorios::mercadorias;

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

QString regua(int largura)
{
    return QString(largura, QLatin1Char('-'));
}

QString pastaPng()
{
    const QString p = QCoreApplication::applicationDirPath() + QStringLiteral("/janelas_1366x768");
    QDir().mkpath(p);
    return p;
}

class MercadoriasTest : public RelatoriosFixture {
protected:
    // A product with the columns given; the rest of the register empty.
    void merc(int codigo, const char* nome, QVariantMap campos = {})
    {
        campos[QStringLiteral("COD_RED")] = codigo;
        campos[QStringLiteral("NOM_MER")] = u(nome);
        if (!campos.contains(QStringLiteral("DEP_MER")))
            campos[QStringLiteral("DEP_MER")] = 1;
        if (!campos.contains(QStringLiteral("PRO_ATIVO")))
            campos[QStringLiteral("PRO_ATIVO")] = QStringLiteral("T");
        QStringList nomes, valores;
        QVariantMap p;
        for (auto it = campos.cbegin(); it != campos.cend(); ++it) {
            nomes << it.key();
            valores << QLatin1Char(':') + it.key();
            p[it.key()] = it.value();
        }
        sql(QStringLiteral("INSERT INTO MERCADORIAS (%1) VALUES (%2)").arg(nomes.join(QLatin1Char(',')), valores.join(QLatin1Char(','))), p);
    }
    void departamento(int codigo, const char* nome, const char* setor = "")
    {
        sql(QStringLiteral("DELETE FROM DEPARTAMENTOS WHERE COD_DEP = :c"), {{QStringLiteral("c"), codigo}});
        sql(QStringLiteral("INSERT INTO DEPARTAMENTOS (COD_DEP, NOM_DEP, NOM_SETOR) VALUES (:c, :n, :s)"),
            {{QStringLiteral("c"), codigo}, {QStringLiteral("n"), u(nome)}, {QStringLiteral("s"), u(setor)}});
    }
    std::unique_ptr<TMrgMercadoriasBD> janela()
    {
        grava();
        conectaRelatorios();
        auto w = std::make_unique<TMrgMercadoriasBD>(contexto(), rdp, *aplicativo);
        w->show();
        return w;
    }
    // The pages of a print run of the window.
    QList<QStringList> imprime(TMrgMercadoriasBD& w)
    {
        QList<QStringList> r;
        dialogs.inspect([&](QDialog&) { r = paginasDe(rdp); }).reject();
        w.btnImprimirClick();
        EXPECT_EQ(dialogs.pending(), 0) << "no preview";
        if (qEnvironmentVariableIsSet("VK_MOSTRA_PAGINAS"))
            for (const QStringList& pg : r)
                qWarning().noquote() << pg.join(QLatin1Char('\n'));
        return r;
    }
    // The detail lines of a page: from `primeira` (1-based) to the last before the footer.
    static QStringList corpo(const QStringList& pagina, int primeira = 8)
    {
        QStringList r = pagina.mid(primeira - 1, 62 - primeira + 1);
        while (!r.isEmpty() && r.last().isEmpty())
            r.removeLast();
        return r;
    }
    // Statements and reads run while `f` runs.
    template <class F>
    QStringList comandos(F&& f)
    {
        QStringList r;
        vk::db::setReadHook([&](const QString&, const QString& s, const QVariantMap&, int) { r << s; });
        vk::db::setStatementHook([&](const QString&, const QString& s, const QVariantMap&) { r << s; });
        f();
        vk::db::setReadHook({});
        vk::db::setStatementHook({});
        return r;
    }
    // The codes on the detail lines (the first word of each line that starts with a digit).
    static QList<int> codigos(const QList<QStringList>& paginas, int primeira = 8)
    {
        QList<int> r;
        for (const QStringList& p : paginas)
            for (const QString& l : corpo(p, primeira)) {
                bool ok = false;
                const int c = l.section(QLatin1Char(' '), 0, 0).toInt(&ok);
                if (ok)
                    r << c;
            }
        return r;
    }
    // Every control a user works lies whole inside each of its parents, its caption whole.
    static void semCortes(QWidget& janela)
    {
        QWidget* w = &janela;
        for (QWidget* c : w->findChildren<QWidget*>()) {
            if (!c->isVisible() || !(c->inherits("QAbstractButton") || c->inherits("QLineEdit") || c->inherits("QComboBox")) ||
                c->inherits("QToolButton"))
                continue;
            if (auto* b = qobject_cast<QAbstractButton*>(c)) {
                EXPECT_GE(b->width(), b->sizeHint().width()) << b->objectName().toStdString() << " cut";
            }
            for (QWidget* a = c->parentWidget(); a && a != w->parentWidget(); a = a->parentWidget())
                EXPECT_TRUE(a->rect().contains(QRect(c->mapTo(a, QPoint(0, 0)), c->size())))
                    << c->objectName().toStdString() << " in " << a->objectName().toStdString();
        }
    }
    void savePage(const char* nome)
    {
        EXPECT_TRUE(vk::report::pageImage(rdp.documento(), 0, 1.0).save(pastaPng() + QStringLiteral("/MrgMercadoriasBD_") + QLatin1String(nome) +
                                                                        QStringLiteral(".png")));
    }
};

} // namespace

// ---- settings read at creation ----

TEST_F(MercadoriasTest, IndicesMakeTheHeadingAndTheWidthAndAFactorThatIsNoNumberLeavesOnlyItsIndexOut)
{
    const struct {
        const char* caso;
        QStringList fatores;
        int cabecalho;
        int largura;
    } casos[] = {
        {"four", {"1.05", "1.1", "1.2", "1.3"}, 40, 135},
        {"five", {"1.05", "1.1", "1.2", "1.3", "1.4"}, 50, 160},
        {"abc", {"abc", "1.1", "", "0"}, 10, 135},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        for (int i = 1; i <= 8; ++i) {
            ajuste(QStringLiteral("edtData_P%1").arg(i), QStringLiteral("0%1/01/2025").arg(i));
            ajuste(QStringLiteral("edtIndice_P%1").arg(i), c.fatores.value(i - 1));
        }
        ajuste(QStringLiteral("edtVenda1"), QStringLiteral("Varejo"));
        ajuste(QStringLiteral("chkLoteCompra"), QStringLiteral("SIM"));
        auto w = janela();
        const Configuracao& cfg = w->configuracao();
        EXPECT_EQ(cfg.cabecalhoIndices().size(), c.cabecalho);
        Opcoes o;
        o.modelo = Modelo::ListaIndice;
        EXPECT_EQ(larguraModelo(cfg, o), c.largura);
        // The settings after a bad factor are read all the same.
        EXPECT_EQ(cfg.nomeVenda[0], QStringLiteral("Varejo"));
        EXPECT_EQ(w->chkVlrVenda->text(), QStringLiteral("Varejo > 0"));
        EXPECT_EQ(w->chkRef->text(), QStringLiteral("Imprimir N.registro"));
        EXPECT_EQ(w->rdReferencia->text(), QStringLiteral("N.registro"));
        if (QLatin1String(c.caso) == QLatin1String("abc")) {
            EXPECT_EQ(cfg.cabecalhoIndices(), QStringLiteral("  02/01/25"));
        }
    }
}

// ---- the price lists ----

TEST_F(MercadoriasTest, PriceListCutsTheNameAtItsLeaderAndTheSheetKeepsItWhole)
{
    const QString nome40 = QStringLiteral("FARINHA DE TRIGO ESPECIAL TIPO 1 5KG ABC");
    ASSERT_EQ(nome40.size(), 40);
    merc(1, nome40.toUtf8().constData(), {{"COD_BAR", "7891000100103"}, {"UNI_MER", "UN"}, {"VLR_VEN", "10"}, {"VLR_VEN_2", "9.5"},
                                           {"VLR_VEN_3", "1234.5"}, {"REF_MER", "R-1"}});
    merc(2, "SAL", {{"COD_BAR", "2"}, {"UNI_MER", "KG"}, {"VLR_VEN", "1.99"}});
    auto w = janela();
    w->chkRef->setChecked(true);
    w->chkVlr2->setChecked(true);
    w->chkMin->setChecked(true);
    const auto p = imprime(*w);
    ASSERT_EQ(p.size(), 1);
    const QString pontos(60, QLatin1Char('.'));
    EXPECT_EQ(p[0].value(5), QString(Linha().e(1, "Reduzido").e(10, "Barras").e(30, "Unidade").e(38, "Produto").e(70, "Referencia")
                                         .d(100, "Vlr venda").d(115, "Vlr venda 2").d(133, "Vlr minimo")));
    EXPECT_EQ(corpo(p[0]), (QStringList{Linha().e(38, pontos).e(70, "R-1").e(1, "1").e(10, "7891000100103").d(30, "UN").e(38, nome40.left(32))
                                            .d(100, "10,00").d(115, "9,50").d(133, "1.234,50"),
                                        Linha().e(38, pontos).e(1, "2").e(10, "2").d(30, "KG").e(38, "SAL").d(100, "1,99").d(115, "0,00")
                                            .d(133, "0,00")}));
    savePage("lista_precos");
    // The default heading stored as price name 1 heads the index list of the same window.
    EXPECT_EQ(w->configuracao().nomeVenda[0], QStringLiteral("Vlr venda"));

    // The sheet: the whole name, all three prices.
    const QString arquivo = QDir::tempPath() + QStringLiteral("/lista_precos_%1.xlsx").arg(QCoreApplication::applicationPid());
    w->excel.mostraArquivo = [](const QString&) {};
    dialogs.expect(QStringLiteral("Salvar para Microsoft Excel")).respond([arquivo](QDialog& d) {
        dynamic_cast<QFileDialog&>(d).selectFile(arquivo);
        return int(QDialog::Accepted);
    });
    dialogs.expect(QStringLiteral("Arquivo Gerado com Sucesso.")).click(QStringLiteral("Fechar"));
    w->btnExcelClick();
    const auto c = sheetCells(arquivo);
    EXPECT_EQ(c.value("A1"), QStringLiteral("Reduzido"));
    EXPECT_EQ(c.value("F1"), QStringLiteral("Vlr venda"));
    EXPECT_EQ(c.value("D2"), nome40);
    EXPECT_EQ(c.value("F2"), QStringLiteral("#10"));
    EXPECT_EQ(c.value("H3"), QStringLiteral("#0"));
    QFile::remove(arquivo);
}

TEST_F(MercadoriasTest, IndexListMultipliesThePriceByEachActiveFactor)
{
    ajuste(QStringLiteral("edtData_P1"), QStringLiteral("31/12/2024"));
    ajuste(QStringLiteral("edtIndice_P1"), QStringLiteral("1.05"));
    ajuste(QStringLiteral("edtData_P2"), QStringLiteral("01/01/2025"));
    ajuste(QStringLiteral("edtIndice_P2"), QStringLiteral(""));
    ajuste(QStringLiteral("edtData_P3"), QStringLiteral("15/01/2025"));
    ajuste(QStringLiteral("edtIndice_P3"), QStringLiteral("1.333"));
    merc(7, "OLEO DE SOJA 900ML", {{"COD_BAR", "789"}, {"UNI_MER", "UN"}, {"VLR_VEN", "10"}});
    auto w = janela();
    w->rdListaIndice->setChecked(true);
    const auto p = imprime(*w);
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(p[0].value(5), QString(Linha().e(1, "Reduzido Barras       Unid Produto").d(135, " Vlr Venda   31/12/24  15/01/25")));
    // 10 x 1.333 = 13.33; 10 x 1.05 = 10.50.
    EXPECT_EQ(corpo(p[0]), (QStringList{Linha().e(1, "7").e(8, "789").e(23, "UN").e(28, QString(108, QLatin1Char('.'))).e(28, "OLEO DE SOJA 900ML")
                                            .d(135, "     10,00     10,50     13,33")}));
}

// ---- filters and the record test ----

TEST_F(MercadoriasTest, RecordTestKeepsGeneratedCodesBarcodeIntervalsCompositeDepartmentsAndSectors)
{
    departamento(1, "BEBIDAS QUENTES", "BAR");
    departamento(2, "BEBIDAS FRIAS", "BAR");
    departamento(3, "LIMPEZA", "CASA");
    departamento(4, "ABEBERADOR", "CASA");
    merc(1, "A", {{"COD_BAR", "12345"}, {"DEP_MER", 1}});
    merc(2, "B", {{"COD_BAR", "7891234567895"}, {"DEP_MER", 2}});
    merc(3, "C", {{"COD_BAR", ""}, {"DEP_MER", 3}});
    merc(4, "D", {{"COD_BAR", "150"}, {"DEP_MER", 4}});
    merc(5, "E", {{"COD_BAR", "1500"}, {"DEP_MER", 3}});
    merc(6, "F", {{"COD_BAR", "99"}, {"DEP_MER", 1}});
    auto w = janela();
    const struct {
        const char* caso;
        std::function<void()> prepara;
        QList<int> codigos;
    } casos[] = {
        {"none", [] {}, {1, 2, 3, 4, 5, 6}},
        {"generated codes", [&] { w->chkCodGer->setChecked(true); }, {1, 4, 5, 6}},
        {"interval 100..200",
         [&] {
             w->chkNumero->setChecked(true);
             w->edtCodBar->setText(QStringLiteral("100"));
             w->edtBar2->setText(QStringLiteral("200"));
         },
         {4}},
        {"BEB", [&] { w->chkDepartComposta->setChecked(true); w->edtNomeDepart->setText(QStringLiteral("BEB")); }, {1, 2, 6}},
        {"sector by product",
         [&] {
             w->chksetor->setChecked(true);
             w->edtSetor->setCurrentIndex(w->edtSetor->findText(QStringLiteral("CASA")));
         },
         {3, 4, 5}},
        {"code range", [&] { w->chkCodRed->setChecked(true); w->edtCod1->setText(QStringLiteral("2")); w->edtCod2->setText(QStringLiteral("3")); },
         {2, 3}},
        {"code range 0 to 0", [&] { w->chkCodRed->setChecked(true); }, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        for (QCheckBox* k : w->findChildren<QCheckBox*>())
            k->setChecked(false);
        w->edtCod1->setText(QStringLiteral("0"));
        w->edtCod2->setText(QStringLiteral("0"));
        c.prepara();
        EXPECT_EQ(codigos(imprime(*w)), c.codigos);
    }
    // By department the sector chooses the departments: their headings, in name order.
    for (QCheckBox* k : w->findChildren<QCheckBox*>())
        k->setChecked(false);
    w->chksetor->setChecked(true);
    w->edtSetor->setCurrentIndex(w->edtSetor->findText(QStringLiteral("BAR")));
    w->rdSetor->setChecked(true);
    w->rdNomeMer->setChecked(true);
    const QStringList linhas = corpo(imprime(*w).value(0));
    const QString dep2 = QStringLiteral("Departamento: 2 - BEBIDAS FRIAS");
    const QString dep1 = QStringLiteral("Departamento: 1 - BEBIDAS QUENTES");
    EXPECT_EQ(linhas.value(0), QString());
    EXPECT_EQ(linhas.value(1), QString(Linha().e(5, dep2)));
    EXPECT_EQ(linhas.value(2), QString(Linha().e(5, QString(dep2.size() + 2, QLatin1Char('-')))));
    EXPECT_TRUE(linhas.value(3).startsWith(QStringLiteral("2 ")));
    EXPECT_EQ(linhas.value(5), QString(Linha().e(5, dep1)));
    EXPECT_EQ(codigos({linhas}, 1), (QList<int>{2, 1, 6}));
}

TEST_F(MercadoriasTest, TypedValuesAreBoundAndTheLinesFollowTheirFilters)
{
    merc(1, "MARCADO", {{"PRO_EST", "T"}, {"REF_MER", "O'REILLY"}});
    merc(2, "DESMARCADO", {{"PRO_EST", "F"}, {"REF_MER", "100%"}});
    merc(3, "INATIVO", {{"PRO_ATIVO", "F"}});
    auto w = janela();
    // "Produto de estoque" with no radio chosen keeps the unmarked products.
    w->chkProEstoque->setChecked(true);
    EXPECT_FALSE(w->rMarcados->isChecked() || w->rDesmarcados->isChecked());
    EXPECT_EQ(codigos(imprime(*w)), QList<int>{2});
    w->chkProEstoque->setChecked(false);
    w->rbInativos->setChecked(true);
    EXPECT_EQ(codigos(imprime(*w)), QList<int>{3});
    w->chkProAtivos->setChecked(false);
    for (const char* texto : {"O'REILLY", "100%", "A_B"}) {
        SCOPED_TRACE(texto);
        w->chkReferencia->setChecked(true);
        w->edtReferencia->setText(QLatin1String(texto));
        w->chkNome3->setChecked(true);
        w->edtnome3->setText(QLatin1String(texto));
        QList<QStringList> p;
        dialogs.inspect([&](QDialog&) { p = paginasDe(rdp); }).reject();
        const QStringList sqls = comandos([&] { w->btnImprimirClick(); });
        ASSERT_FALSE(sqls.isEmpty());
        for (const QString& s : sqls)
            EXPECT_FALSE(s.contains(QLatin1String(texto))) << s.toStdString();
        EXPECT_TRUE(codigos(p).isEmpty());
    }
    w->chkNome3->setChecked(false);
    w->edtReferencia->setText(QStringLiteral("100%"));
    EXPECT_EQ(codigos(imprime(*w)), QList<int>{2});
}

TEST_F(MercadoriasTest, BadInputIsRefusedNamingItsFilterBeforeAnythingRuns)
{
    merc(1, "ARROZ", {{"COD_BAR", "789"}});
    auto w = janela();
    const struct {
        const char* caso;
        std::function<void()> prepara;
        const char* mensagem;
    } casos[] = {
        {"code 1a", [&] { w->chkCodRed->setChecked(true); w->edtCod1->setText(QStringLiteral("1a")); }, "Código reduzido"},
        {"code empty", [&] { w->chkCodRed->setChecked(true); w->edtCod2->setText(QString()); }, "Código reduzido"},
        {"code too big", [&] { w->chkCodRed->setChecked(true); w->edtCod2->setText(QStringLiteral("99999999999")); }, "Código reduzido"},
        {"code with quote", [&] { w->chkCodRed->setChecked(true); w->edtCod1->setText(QStringLiteral("1' OR '1'='1")); }, "Código reduzido"},
        {"empty price date", [&] { w->chkDataEmi->setChecked(true); }, "Data da alteracão de preços"},
        {"31/02", [&] { w->chkDataEmi->setChecked(true); w->edtData1->setText(QStringLiteral("31/02/2026")); w->edtData2->setText(QStringLiteral("01/03/2026")); },
         "Data da alteracão de preços"},
        {"validity half typed", [&] { w->chkValidade->setChecked(true); w->edtValid1->setText(QStringLiteral("01/01/2026")); }, "Data de validade"},
        {"last sale 2026-01-01", [&] { w->chkDataUltVenda->setChecked(true); w->edtUltV1->setText(QStringLiteral("2026-01-01")); w->edtUltV2->setText(QStringLiteral("2026-01-31")); },
         "Data última venda"},
        {"supplier none", [&] { w->chkFornecedor->setChecked(true); }, "Fornecedor"},
        {"sector none", [&] { w->chksetor->setChecked(true); }, "Setor"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        for (QCheckBox* k : w->findChildren<QCheckBox*>())
            k->setChecked(false);
        for (QLineEdit* e : {w->edtData1, w->edtData2, w->edtValid1, w->edtValid2, w->edtUltV1, w->edtUltV2})
            e->clear();
        w->edtCod1->setText(QStringLiteral("0"));
        w->edtCod2->setText(QStringLiteral("0"));
        c.prepara();
        dialogs.expect(u(c.mensagem)).click(QStringLiteral("Fechar"));
        EXPECT_TRUE(comandos([&] { w->btnImprimirClick(); }).isEmpty());
        EXPECT_EQ(dialogs.pending(), 0);
    }
    // Texts in the barcode and name boxes are never SQL: odd ones simply find nothing.
    for (QCheckBox* k : w->findChildren<QCheckBox*>())
        k->setChecked(false);
    const struct {
        QCheckBox* filtro;
        QLineEdit* campo;
    } caixas[] = {{w->chkBarras, w->edtcodbarras}, {w->chkDiferente, w->edtDiferente}, {w->chkNome, w->edtNome}};
    for (const auto& c : caixas)
        for (const char* ruim : {"'", "' OR 1=1 --", "%", "_", ";DROP TABLE MERCADORIAS", "ÁÉÍ"}) {
            SCOPED_TRACE(c.campo->objectName().toStdString() + " " + ruim);
            c.filtro->setChecked(true);
            c.campo->setText(u(ruim));
            const auto p = imprime(*w);
            ASSERT_EQ(p.size(), 1);
            EXPECT_EQ(codigos(p), c.filtro == w->chkDiferente ? QList<int>{1} : QList<int>{});
            c.filtro->setChecked(false);
        }
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MERCADORIAS")).toInt(), 1);
}

// ---- the stock conferences ----

TEST_F(MercadoriasTest, ComparisonMarksWhatIsLeftOverAndWhatIsMissing)
{
    ajuste(QStringLiteral("chkestoquefiscal"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("edtEstoqueFiscal"), QStringLiteral("Fiscal"));
    // Every optional row shown in the picture.
    ajuste(QStringLiteral("chkGRADEPRO"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("chkCtrl_x_Estoque"), QStringLiteral("SIM"));
    merc(1, "SOBRA", {{"COD_BAR", "11"}, {"UNI_MER", "UN"}, {"QTD_EST", "10"}, {"QTD_EST_2", "12"}});
    merc(2, "FALTA", {{"COD_BAR", "22"}, {"UNI_MER", "UN"}, {"QTD_EST", "10"}, {"QTD_EST_2", "8"}});
    merc(3, "IGUAL", {{"COD_BAR", "33"}, {"UNI_MER", "UN"}, {"QTD_EST", "10"}, {"QTD_EST_2", "10"}});
    auto w = janela();
    ASSERT_TRUE(w->rdCompEst->isVisible());
    w->rdCompEst->click();
    EXPECT_TRUE(w->chkSelecaoConfEst->isVisible());
    EXPECT_FALSE(w->chkEst2->isVisible());
    auto linha = [](const char* cod, const char* bar, const char* nome, const char* fiscal) {
        return Linha().e(1, cod).e(7, bar).e(25, QString::fromUtf8(nome).leftJustified(38)).e(64, "UN ").d(100, fiscal).d(115, "10");
    };
    const auto p = imprime(*w);
    EXPECT_EQ(p.value(0).value(5), QString(Linha().e(1, "Produto").d(80, "Fiscal").d(115, "Est fisico").d(135, "Diferenca")));
    EXPECT_EQ(corpo(p.value(0)), (QStringList{linha("1", "11", "SOBRA", "12").e(118, "Sobrando").d(135, "2"),
                                              linha("2", "22", "FALTA", "8").e(118, "Faltando").d(135, " -2"), linha("3", "33", "IGUAL", "10")}));
    savePage("comparativo");
    w->rdConfSobra->setChecked(true);
    EXPECT_EQ(codigos(imprime(*w)), QList<int>{1});
    w->rdConfFalta->setChecked(true);
    EXPECT_EQ(codigos(imprime(*w)), QList<int>{2});
    w->rdConfTodos->setChecked(true);
    w->resize(1366, 768);
    semCortes(*w);
    EXPECT_TRUE(w->grab().save(pastaPng() + QStringLiteral("/MrgMercadoriasBD_comparativo_janela.png")));
}

TEST_F(MercadoriasTest, StockConferenceTotalsPerDepartmentMatchAnSqlSumOfThePrintedProducts)
{
    departamento(1, "BEBIDAS");
    departamento(2, "LIMPEZA");
    departamento(3, "VAZIO");
    merc(1, "AGUA", {{"COD_BAR", "1"}, {"DEP_MER", 1}, {"QTD_EST", "10.5"}, {"QTD_MIN", "2"}, {"QTD_EST_MAX", "20"}, {"VLR_VEN", "2.5"}});
    merc(2, "SUCO", {{"COD_BAR", "2"}, {"DEP_MER", 1}, {"QTD_EST", "-3"}, {"VLR_VEN", "4"}});
    merc(3, "SABAO", {{"COD_BAR", "3"}, {"DEP_MER", 2}, {"QTD_EST", "7.25"}, {"VLR_VEN", "3"}});
    merc(4, "INATIVO", {{"COD_BAR", "4"}, {"DEP_MER", 3}, {"QTD_EST", "100"}, {"PRO_ATIVO", "F"}});
    auto w = janela();
    w->rdConfEst->click();
    w->rdSetor->setChecked(true);
    const QStringList l = corpo(imprime(*w).value(0));
    auto soma = [&](const char* onde) {
        return curto(vk::Decimal::parse(valor(QStringLiteral("SELECT COALESCE(SUM(QTD_EST), 0) FROM MERCADORIAS WHERE PRO_ATIVO = 'T' ") + u(onde))
                                            .toString()));
    };
    EXPECT_TRUE(l.contains(QString(Linha().d(90, "Total do estoque departamento: BEBIDAS").d(115, soma("AND DEP_MER = 1")))));
    EXPECT_TRUE(l.contains(QString(Linha().d(90, "Total do estoque departamento: LIMPEZA").d(115, soma("AND DEP_MER = 2")))));
    EXPECT_EQ(l.last(), QString(Linha().d(90, "Total do estoque geral: ").d(115, soma(""))));
    // A department without a product that passes prints neither heading nor total.
    EXPECT_FALSE(l.join(QLatin1Char('\n')).contains(QLatin1String("VAZIO")));
    EXPECT_TRUE(l.contains(QString(Linha().e(1, "1").e(7, "1").e(22, QStringLiteral("AGUA").leftJustified(35)).e(58, "   ").d(88, "2,50").d(100, "2")
                                       .d(112, "20").d(122, "10,5"))));
    savePage("conferencia");
}

TEST_F(MercadoriasTest, StockWithReferenceValuesAtCostLeavingNegativeValuesOutAndTotalsAlone)
{
    departamento(1, "FERRAGENS");
    merc(1, "PREGO", {{"COD_BAR", "10"}, {"REF_MER", "P-1"}, {"QTD_EST", "4"}, {"VLR_CUS", "2.555"}});
    merc(2, "PARAFUSO", {{"COD_BAR", "20"}, {"REF_MER", "P-2"}, {"QTD_EST", "-2"}, {"VLR_CUS", "3"}});
    auto w = janela();
    w->rdconferenciaEst->click();
    EXPECT_TRUE(w->rdSetor->isChecked());
    EXPECT_TRUE(w->chkTotalizado->isVisible());
    EXPECT_FALSE(w->chkSelecaoConfEst->isVisible());
    w->resize(1366, 768);
    semCortes(*w);
    EXPECT_TRUE(w->grab().save(pastaPng() + QStringLiteral("/MrgMercadoriasBD_referencia_janela.png")));
    // Value at cost: 4 x 2.555 = 10.22; -2 x 3 = -6 stays out of the value total.
    const QString valorSql =
        valor(QStringLiteral("SELECT SUM(CAST(VLR_CUS * QTD_EST AS NUMERIC(18,2))) FROM MERCADORIAS WHERE VLR_CUS * QTD_EST > 0")).toString();
    const QString qtdSql = valor(QStringLiteral("SELECT SUM(QTD_EST) FROM MERCADORIAS")).toString();
    const QString totalValor = vk::relatorios::valor(vk::Decimal::parse(valorSql));
    const QString totalQtd = curto(vk::Decimal::parse(qtdSql));
    EXPECT_EQ(totalValor, QStringLiteral("10,22"));
    const auto p = imprime(*w);
    EXPECT_EQ(corpo(p.value(0)), (QStringList{QString(), Linha().e(5, "Departamento: 1 - FERRAGENS"), Linha().e(5, QString(29, QLatin1Char('-'))),
                                              Linha().e(1, "10").e(20, "P-1").d(80, "2,56").d(95, "4"),
                                              Linha().e(1, "20").e(20, "P-2").d(80, "3,00").d(95, "-2"),
                                              Linha().d(95, "Total: " + QString(35, QLatin1Char('-'))),
                                              Linha().d(80, totalValor).d(95, totalQtd), regua(95), QString(),
                                              Linha().d(60, "Total geral:").d(80, totalValor).d(95, totalQtd)}));
    savePage("referencia");
    // "Totalizador": the heading and one total line per department.
    w->chkTotalizado->setChecked(true);
    EXPECT_EQ(corpo(imprime(*w).value(0)), (QStringList{QString(), Linha().e(5, "Departamento: 1 - FERRAGENS"), Linha().e(5, QString(29, QLatin1Char('-'))),
                                                        Linha().d(80, totalValor).d(95, totalQtd), QString(),
                                                        Linha().d(60, "Total geral:").d(80, totalValor).d(95, totalQtd)}));
    // The hidden "Totalizador" still makes the spreadsheet button print.
    w->rdLista->click();
    EXPECT_FALSE(w->chkTotalizado->isVisible());
    QList<QStringList> p2;
    dialogs.inspect([&](QDialog&) { p2 = paginasDe(rdp); }).reject();
    w->btnExcelClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(codigos(p2), (QList<int>{1, 2}));
}

TEST_F(MercadoriasTest, LastPurchasesShowTheThreeNewestAndCompanyStockFollowsItsSwitch)
{
    merc(1, "CIMENTO", {{"COD_BAR", "1"}, {"UNI_MER", "SC"}, {"QTD_EST", "15"}, {"VLR_COM", "30.5"}});
    merc(2, "CAL", {{"COD_BAR", "2"}, {"UNI_MER", "SC"}, {"QTD_EST", "5"}, {"VLR_COM", "12"}});
    const QDate d0(2026, 1, 10);
    int nota = 0;
    auto compra = [&](int produto, const QDate& d, const char* qtd) {
        ++nota;
        sql(QStringLiteral("INSERT INTO COMPRAS (NRO_NOT, COD_FOR, INTEGRADOR, DATA_ENT) VALUES (:n, 1, :n, :d)"),
            {{QStringLiteral("n"), nota}, {QStringLiteral("d"), d}});
        sql(QStringLiteral("INSERT INTO ITENSCOMPRA (NRO_NOT, COD_FOR, INTEGRADOR, COD_MER, QTD_TOTAL) VALUES (:n, 1, :n, :p, :q)"),
            {{QStringLiteral("n"), nota}, {QStringLiteral("p"), produto}, {QStringLiteral("q"), QLatin1String(qtd)}});
    };
    compra(1, d0, "1");
    compra(1, d0.addDays(10), "2");
    compra(1, d0.addDays(30), "3.5");
    compra(1, d0.addDays(20), "4");
    compra(2, d0, "7");
    auto w = janela();
    w->rdConfUltimasCompras->setChecked(true);
    const auto p = imprime(*w);
    EXPECT_EQ(p.value(0).value(6), regua(160));
    EXPECT_EQ(corpo(p.value(0)),
              (QStringList{Linha().e(1, "1").e(10, "1").d(25, "SC").e(31, "CIMENTO").d(85, " 15").d(96, "30,5").d(115, "3,5 = 09/02/2026")
                               .d(135, "4 = 30/01/2026").d(155, "2 = 20/01/2026"),
                           Linha().e(1, "2").e(10, "2").d(25, "SC").e(31, "CAL").d(85, " 5").d(96, "12").d(115, "7 = 10/01/2026")}));
    savePage("ultimas_compras");
}

TEST_F(MercadoriasTest, CompanyStockPrintsEachCompanyOrTheChosenOneWhileTheTotalKeepsTheRegister)
{
    ajuste(QStringLiteral("chkCtrl_x_Estoque"), QStringLiteral("SIM"));
    merc(1, "TINTA", {{"COD_BAR", "1"}, {"QTD_EST", "15"}});
    merc(2, "ROLO", {{"COD_BAR", "2"}, {"QTD_EST", "3"}});
    for (const auto& [p, e, q] : {std::tuple{1, 1, "10"}, {1, 2, "5"}, {2, 2, "3"}})
        sql(QStringLiteral("INSERT INTO ESTOQUE_EMPRESA (COD_MER, COD_EMP, QTD_EST) VALUES (:p, :e, :q)"),
            {{QStringLiteral("p"), p}, {QStringLiteral("e"), e}, {QStringLiteral("q"), QLatin1String(q)}});
    auto w = janela();
    ASSERT_TRUE(w->chkCod->isVisible());
    w->rdConfEst->click();
    auto produto = [](const char* c, const char* nome, const char* est) {
        return Linha().e(1, c).e(7, c).e(22, QString::fromLatin1(nome).leftJustified(35)).e(58, "   ").d(88, "0,00").d(100, "0").d(112, "0").d(122, est);
    };
    EXPECT_EQ(corpo(imprime(*w).value(0)), (QStringList{produto("1", "TINTA", "15"), Linha().d(115, "( 1 = 10 / 2 = 5 /  )"), produto("2", "ROLO", "3"),
                                                        Linha().d(115, "( 2 = 3 /  )"), regua(135),
                                                        Linha().d(90, "Total do estoque geral: ").d(115, "18")}));
    w->chkCod->setChecked(true);
    w->edtCod->setText(QStringLiteral("1"));
    EXPECT_EQ(corpo(imprime(*w).value(0)), (QStringList{produto("1", "TINTA", "10"), produto("2", "ROLO", "0"), regua(135),
                                                        Linha().d(90, "Total do estoque geral: ").d(115, "18")}));
}

TEST_F(MercadoriasTest, CountingSheetAndTheWindowAtItsDefaults)
{
    merc(1, "ARGAMASSA", {{"COD_BAR", "789"}, {"UNI_MER", "SC"}, {"QTD_EST", "12"}, {"VLR_CUS", "1234.5"}});
    auto w = janela();
    w->resize(1366, 768);
    EXPECT_TRUE(w->rdLista->isChecked());
    EXPECT_TRUE(w->rdProduto->isChecked());
    EXPECT_TRUE(w->rdCodigoRed->isChecked());
    EXPECT_FALSE(w->rdCompEst->isVisible());
    EXPECT_TRUE(w->grab().save(pastaPng() + QStringLiteral("/MrgMercadoriasBD.png")));
    // The tool bar's buttons stay clear of the progress bar.
    for (QToolButton* b : {w->btnSair, w->btnImprimir, w->btnExcel, w->btnFormatar})
        EXPECT_FALSE(b->geometry().intersects(w->porcento->geometry())) << b->objectName().toStdString();
    semCortes(*w);
    w->rdConfereEstLan->click();
    const auto p = imprime(*w);
    EXPECT_EQ(corpo(p.value(0)), (QStringList{Linha().e(1, "1").e(7, "789").e(25, "ARGAMASSA").e(66, "SC").d(80, "12").d(100, "-----------")
                                                  .d(120, "1.234,50").d(135, "-----------")}));
    savePage("lancamentos");
    // A double click on a model button does what a click on "Lista preços" does.
    w->rdconferenciaEst->click();
    EXPECT_TRUE(w->chkTotalizado->isVisible());
    QTest::mouseDClick(w->rdConfEst, Qt::LeftButton);
    EXPECT_FALSE(w->chkTotalizado->isVisible());
}

// ---- register and tax conferences ----

TEST_F(MercadoriasTest, RegisterConferencePrintsTwoLinesAndTheZeroDateOfAProductNeverBought)
{
    merc(1, "CIMENTO", {{"COD_BAR", "789"}, {"UNI_MER", "SC"}, {"REF_MER", "CP2"}, {"VLR_VEN", "38.9"}, {"VALORLETRAS", "ABC"},
                        {"LOC_MER", "A1"}, {"ICM_PROG", "01"}, {"VLR_COM", "30.5"}, {"VLR_CUS", "32.125"}, {"QTD_MIN", "5"},
                        {"QTD_EST_MAX", "100"}, {"QTD_EST", "1250"}, {"DATA_ULTVEN", QDate(2026, 3, 2)}, {"GARANTIA", 90}, {"COD_ANT", "X9"}});
    auto w = janela();
    w->rdConfCad->click();
    const auto p = imprime(*w);
    EXPECT_EQ(p.value(0).value(5), QString(Linha().e(1, "Produto").e(60, "Referencia").d(100, "Valor de venda").e(117, "Localizacao").e(130, "ICMS")));
    EXPECT_EQ(corpo(p.value(0), 9),
              (QStringList{Linha().d(6, "1").e(8, "789").e(23, "CIMENTO").e(55, "SC").e(60, "CP2").d(100, "38,900").e(110, "ABC").e(117, "A1").e(130, "01"),
                           Linha().d(15, "30,500").d(30, "32,125").d(42, "5").d(55, "100").d(68, "1250").e(85, "30/12/1899").e(98, "02/03/2026")
                               .e(112, "90").e(122, "X9"),
                           regua(135)}));
    savePage("cadastro");
}

TEST_F(MercadoriasTest, SpedConferenceNeverShowsAnotherProductsRule)
{
    sql(QStringLiteral("INSERT INTO TRIBUTOS_ICM (COD_TRIB, DESC_TRIB, TIPO_IMP, CST, ICMS_V, BASE_ICMS, MVA, ICMS_ST, IPI, CST_IPI) "
                       "VALUES (901, 'TRIBUTADO NFE', 'NFE', '000', 18, 100, 0, 0, 5, '50')"));
    sql(QStringLiteral("INSERT INTO TRIBUTOS_ICM (COD_TRIB, DESC_TRIB, TIPO_IMP, CST, ICMS_V, BASE_ICMS, MVA, ICMS_ST, IPI, CST_IPI) "
                       "VALUES (902, 'ST NFCE', 'NFCE', '060', 0, 0, 40, 17.5, 0, '99')"));
    sql(QStringLiteral("INSERT INTO TRIBUTOS_PC (COD_TRIB, DESC_TRIB, PC_ECF, CFOP_ECF, ALIQ_PIS_V, ALIQ_COFINS_V) "
                       "VALUES (903, 'TRIBUTADO', '01 - TRIBUTAVEL', '5102', 1.65, 7.6)"));
    // 1: both rules; 2: NFC-e rule missing; 3: NF-e rule missing after another product.
    merc(1, "A", {{"COD_BAR", "1"}, {"COD_TRI_ICM", 901}, {"COD_TRI_NFCE", 902}, {"COD_TRI_PC", 903}, {"COD_NCM", 22011000}, {"COD_NAT_REC", 101}});
    merc(2, "B", {{"COD_BAR", "2"}, {"COD_TRI_ICM", 901}, {"COD_TRI_NFCE", 999}, {"COD_TRI_PC", 903}});
    merc(3, "C", {{"COD_BAR", "3"}, {"COD_TRI_ICM", 998}, {"COD_TRI_NFCE", 997}, {"COD_TRI_PC", 996}});
    auto w = janela();
    w->rdSped->click();
    const auto p = imprime(*w);
    auto l1 = [](const char* c, const char* cst, const char* icms, const char* bc, const char* mva, const char* st) {
        return Linha().e(1, c).e(8, c).e(40, c[0] == '1' ? "A" : c[0] == '2' ? "B" : "C").e(90, "|").e(92, cst).d(108, icms).d(116, bc).d(124, mva).d(135, st);
    };
    auto l2 = [](const char* ipi, const char* cstIpi, const char* pc, const char* pis, const char* cofins, const char* cfop, const char* cst,
                 const char* ncm, const char* nat) {
        return Linha().d(8, ipi).e(21, cstIpi).e(61, "|").e(63, pc).d(88, pis).d(98, cofins).e(103, cfop).e(113, cst).d(127, ncm).d(135, nat);
    };
    EXPECT_EQ(corpo(p.value(0), 9),
              (QStringList{l1("1", "000", "0,00", "0,00", "40,00", "17,50"), l2("0,00", "99", "01 - TRIBUTAVEL", "1,65", "7,60", "5102", "060", "22011000", "101"),
                           regua(135),
                           l1("2", "000", "18,00", "100,00", "0,00", "0,00"), l2("5,00", "50", "01 - TRIBUTAVEL", "1,65", "7,60", "5102", "000", "0", "0"),
                           regua(135),
                           l1("3", "", "0,00", "0,00", "0,00", "0,00"), l2("0,00", "", "", "0,00", "0,00", "", "", "0", "0"), regua(135)}));
    savePage("sped");
}

// ---- lots and grids ----

TEST_F(MercadoriasTest, LotsWithStockAndGridItemsTotallingEachProductOnce)
{
    ajuste(QStringLiteral("chkLoteCompra"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("chkGRADEPRO"), QStringLiteral("SIM"));
    sql(QStringLiteral("INSERT INTO FORNECEDORES (CODIGO, NOME) VALUES (5, 'DISTRIBUIDORA')"));
    sql(QStringLiteral("INSERT INTO FORNECEDORES (CODIGO, NOME) VALUES (6, 'LABORATORIO')"));
    merc(1, "DIPIRONA 500MG", {{"REF_MER", "1.0235"}, {"APE_CUP", "DIPIRONA"}, {"APLICACAO", "CX 10 CP"}, {"QTD_EST", "30"}, {"VLR_VEN", "8.5"},
                               {"VLR_CUS", "4"}, {"COD_FOR", 6}, {"COD_BAR", "789"}});
    merc(2, "CAMISETA", {{"COD_BAR", "555"}, {"QTD_EST", "7"}, {"VLR_VEN", "39.9"}, {"COD_FOR", 5}});
    auto lote = [&](int produto, int fornecedor, int nota, const char* numero, const QDate& val, const char* qtd, const char* disp) {
        sql(QStringLiteral("INSERT INTO LOTES_COMPRA (COD_MER, COD_FOR, NRO_NOTA, NRO_LOTE, DATA_COMPRA, DATA_VAL, QTD_LOTE, QTD_DISP, TIPO_OPE) "
                           "VALUES (:p, :f, :n, :l, :c, :v, :q, :d, 'C')"),
            {{"p", produto}, {"f", fornecedor}, {"n", nota}, {"l", QLatin1String(numero)}, {"c", QDate(2026, 1, 5)}, {"v", val},
             {"q", QLatin1String(qtd)}, {"d", QLatin1String(disp)}});
    };
    lote(1, 5, 100, "L1", QDate(2027, 1, 31), "20", "12");
    lote(1, 6, 101, "L2", QDate(2026, 6, 30), "20", "18");
    lote(1, 5, 102, "L0", QDate(2026, 5, 31), "10", "0"); // sold out: absent
    for (const auto& [barras, nome, qtd] : {std::tuple{"5551", "P", "3"}, {"5552", "M", "2"}, {"5553", "G", "2"}})
        sql(QStringLiteral("INSERT INTO GRADES_PRODUTOS_P (COD_MER, COD_BAR, NOME_GRA, QTD_GRA) VALUES (2, :b, :n, :q)"),
            {{"b", QLatin1String(barras)}, {"n", QLatin1String(nome)}, {"q", QLatin1String(qtd)}});
    auto w = janela();
    ASSERT_TRUE(w->rdLotes->isVisible());
    ASSERT_TRUE(w->rdGrade->isVisible());
    w->rdLotes->click();
    auto produtoLote = Linha().e(1, "1").e(10, "DIPIRONA 500MG").e(40, "DIPIRONA").e(70, "1.0235").e(85, "CX 10 CP").d(133, "30").d(147, "8,50")
                           .d(160, "4,00");
    auto linhaLote = [](const char* nota, const char* fornecedor, const char* numero, const char* validade, const char* disp) {
        return Linha().e(5, nota).e(17, "05/01/2026").e(28, fornecedor).e(70, numero).e(90, "30/12/1899").e(105, validade).d(132, "20").d(155, disp);
    };
    const QStringList todos{produtoLote, linhaLote("101", "6-LABORATORIO", "L2", "30/06/2026", "18"),
                            linhaLote("100", "5-DISTRIBUIDORA", "L1", "31/01/2027", "12"), regua(160)};
    EXPECT_EQ(corpo(imprime(*w).value(0), 9), todos);
    savePage("lotes");
    // "Fornecedor": the lots bought from it, against the grid's products whose supplier it is.
    w->chkFornecedor->setChecked(true);
    w->edtFornecedor->setCurrentIndex(w->edtFornecedor->findText(QStringLiteral("LABORATORIO")));
    EXPECT_EQ(corpo(imprime(*w).value(0), 9), (QStringList{todos[0], todos[1], regua(160)}));
    w->rdGrade->click();
    EXPECT_TRUE(corpo(imprime(*w).value(0), 9).value(0).startsWith(QStringLiteral("Total do estoque").rightJustified(60).left(10)));
    w->edtFornecedor->setCurrentIndex(w->edtFornecedor->findText(QStringLiteral("DISTRIBUIDORA")));
    const QString total = curto(vk::Decimal::parse(
        valor(QStringLiteral("SELECT SUM(QTD_EST) FROM MERCADORIAS WHERE COD_RED IN (SELECT COD_MER FROM GRADES_PRODUTOS_P)")).toString()));
    auto item = [](const char* b, const char* n, const char* q) { return Linha().e(25, b).e(65, n).d(100, q); };
    QStringList g = corpo(imprime(*w).value(0), 9);
    ASSERT_EQ(g.size(), 6);
    // The items of one product come in the order the engine gives.
    std::sort(g.begin() + 1, g.begin() + 4);
    EXPECT_EQ(g, (QStringList{Linha().e(1, "2").e(10, "555").e(30, "CAMISETA").d(90, "7").d(125, "39,90"), item("5551", "P", "3"),
                              item("5552", "M", "2"), item("5553", "G", "2"), regua(160), Linha().d(60, "Total do estoque: ").d(90, total)}));
    EXPECT_EQ(total, QStringLiteral("7"));
    savePage("grade");
}

// ---- labels ----

TEST_F(MercadoriasTest, LabelsListGridItemsOrLotsOrTheProductAndRespectTheQueueOfAnotherWorkstation)
{
    ajuste(QStringLiteral("chkLoteCompra"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("chkGRADEPRO"), QStringLiteral("SIM"));
    sql(QStringLiteral("INSERT INTO FORNECEDORES (CODIGO, NOME) VALUES (5, 'DISTRIBUIDORA')"));
    // The register's name holds 50: with its grid item's name the label name passes 70.
    const QString nome50 = QString(50, QLatin1Char('N'));
    merc(1, "CAMISA", {{"COD_BAR", "100"}, {"QTD_EST", "9"}, {"VLR_VEN", "50"}});
    merc(2, "DIPIRONA", {{"COD_BAR", "200"}, {"QTD_EST", "30"}, {"VLR_VEN", "8.5"}});
    merc(3, nome50.toLatin1().constData(), {{"COD_BAR", ""}, {"QTD_EST", "1"}, {"VLR_VEN", "2"}});
    sql(QStringLiteral("INSERT INTO GRADES_PRODUTOS_P (COD_MER, COD_BAR, NOME_GRA, QTD_GRA) VALUES (3, '', 'AZUL MARINHO EXTRA GRANDE', 1)"));
    for (const auto& [barras, nome, qtd, preco] : {std::tuple{"101", "P", "3", "0"}, {"", "M", "4", "55"}, {"103", "G", "2", "0"}})
        sql(QStringLiteral("INSERT INTO GRADES_PRODUTOS_P (COD_MER, COD_BAR, NOME_GRA, QTD_GRA, VLR_GRADE) VALUES (1, :b, :n, :q, :v)"),
            {{"b", QLatin1String(barras)}, {"n", QLatin1String(nome)}, {"q", QLatin1String(qtd)}, {"v", QLatin1String(preco)}});
    auto lote = [&](int produto, const char* numero, const QDate& val, const char* disp) {
        sql(QStringLiteral("INSERT INTO LOTES_COMPRA (COD_MER, COD_FOR, NRO_NOTA, NRO_LOTE, DATA_VAL, QTD_LOTE, QTD_DISP, TIPO_OPE) "
                           "VALUES (:p, 5, 1, :l, :v, 20, :d, 'C')"),
            {{"p", produto}, {"l", QLatin1String(numero)}, {"v", val}, {"d", QLatin1String(disp)}});
    };
    lote(1, "LX", QDate(2027, 1, 1), "5"); // a grid product: its items only
    lote(2, "A1", QDate(2026, 6, 30), "18");
    lote(2, "A2", QDate(2027, 1, 31), "12");
    lote(2, "A0", QDate(2026, 1, 31), "0");
    auto w = janela();
    w->rdEtiqueta->click();
    dialogs.inspect([](QDialog& d) { EXPECT_EQ(d.objectName(), QStringLiteral("mrgEtiquetas")); }).reject();
    // The spreadsheet button does what the print button does.
    w->btnExcelClick();
    EXPECT_EQ(dialogs.pending(), 0);
    auto linhas = [&] {
        QStringList r;
        vk::db::Query q(aplicativo->dtbAplicativo,
                        QStringLiteral("select CODIGO, coalesce(BARRAS, '<null>'), NOME, ESTOQUE, VLR_VEN, QUANTIDADE, coalesce(NRO_LOTE, ''), "
                                       "VAL_LOTE from ETIQUETAREAD"),
                        {}, &aplicativo->ibtAplicativo);
        for (q.Open(); !q.Eof(); q.Next()) {
            QStringList c;
            for (int i = 0; i < q.FieldCount(); ++i)
                c << q.Fields(i).AsString();
            r << c.join(QLatin1Char('|'));
        }
        r.sort();
        if (qEnvironmentVariableIsSet("VK_MOSTRA_PAGINAS"))
            qWarning().noquote() << r.join(QLatin1Char('\n'));
        return r;
    };
    const QStringList esperado{
        "1|100|CAMISA - M|4|55|0||",
        "1|101|CAMISA - P|3|50|0||",
        "1|103|CAMISA - G|2|50|0||",
        "2|200|DIPIRONA (A1-30/06/2026)|18|8.5|0|A1|30/06/2026",
        "2|200|DIPIRONA (A2-31/01/2027)|12|8.5|0|A2|31/01/2027",
        "2|200|DIPIRONA|30|8.5|0||",
        "3|<null>|" + (nome50 + " - AZUL MARINHO EXTRA GRANDE").left(70) + "|1|2|0||",
    };
    EXPECT_EQ(linhas(), esperado);

    // Another workstation's label form holds the queue: told, the list kept, no label window.
    auto outra = segundaEstacao();
    ASSERT_TRUE(vk::etiquetas::reservaFila(*outra));
    dialogs.expect(u("em uso em outra estação")).click(QStringLiteral("Fechar"));
    w->btnImprimirClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(linhas(), esperado);
    outra->dtmRollback();
}

TEST_F(MercadoriasTest, SerialConferenceListsEverySerialOfEachProductThatHasOne)
{
    merc(1, "FURADEIRA", {{"COD_BAR", "1500"}, {"QTD_EST", "2"}});
    merc(2, "SEM SERIAL", {{"COD_BAR", "2"}, {"QTD_EST", "5"}});
    merc(3, "SERRA", {{"COD_BAR", "3"}, {"QTD_EST", "1234.5"}});
    auto serial = [&](int produto, const char* numero, const QDate& d, const char* ativo) {
        sql(QStringLiteral("INSERT INTO SERIALNUMBER (COD_MER, SERIALNUMBER, DATA_COMPRA, ATIVO) VALUES (:p, :s, :d, :a)"),
            {{"p", produto}, {"s", QLatin1String(numero)}, {"d", d}, {"a", QLatin1String(ativo)}});
    };
    serial(1, "SN-001", QDate(2026, 2, 1), "T");
    serial(1, "SN-002", QDate(2026, 2, 2), "F"); // sold: listed all the same
    serial(3, "SR-9", QDate(2026, 3, 3), "T");
    auto w = janela();
    w->rdSeriais->click();
    // The barcode interval is part of the record test, which this model does not run.
    w->chkNumero->setChecked(true);
    w->edtCodBar->setText(QStringLiteral("100"));
    w->edtBar2->setText(QStringLiteral("200"));
    const auto p = imprime(*w);
    EXPECT_EQ(p.value(0).value(6), regua(80));
    auto bloco = [](const char* barras, const char* nome, const char* estoque) {
        return QStringList{Linha().e(2, barras).e(25, nome).e(60, estoque), Linha().e(5, "Numero do serial").e(30, "Data da compra"),
                           Linha().e(5, QString(40, QLatin1Char('-')))};
    };
    QStringList esperado = bloco("1500", "FURADEIRA", "2,000");
    esperado << Linha().e(5, "SN-001").e(30, "01/02/2026") << Linha().e(5, "SN-002").e(30, "02/02/2026") << regua(80);
    esperado << bloco("3", "SERRA", "1.234,500") << Linha().e(5, "SR-9").e(30, "03/03/2026");
    EXPECT_EQ(corpo(p.value(0)), esperado);
    savePage("seriais");
}

TEST_F(MercadoriasTest, FormattedReportFollowsTheLayoutAndWrapsItAtTheReportWidth)
{
    ajuste(QStringLiteral("edtVenda1"), QStringLiteral("Varejo"));
    sql(QStringLiteral("INSERT INTO FORMATMRG (COD_MRG, NOM_CAMPO, TAM_IMP, ORD_IMP) VALUES (103, 'TAMANHO', 135, 0)"));
    const struct {
        const char *nome, *titulo;
        int ordem, tamanho;
        const char* imprime;
    } campos[] = {{"VALOR DE VENDA", "Valor de Venda", 3, 12, "T"},
                  {"CODIGO REDUZIDO", "Codigo", 1, 183, "T"},
                  {"NOME", "Nome", 2, 5, "T"},
                  {"REFERENCIA", "Referencia", 4, 10, "F"}};
    for (const auto& c : campos)
        sql(QStringLiteral("INSERT INTO FORMATMRG (COD_MRG, NOM_CAMPO, TIT_CAMPO, ORD_IMP, TAM_IMP, PRINT_CAMPO) VALUES (3, :n, :t, :o, :m, :p)"),
            {{"n", QLatin1String(c.nome)}, {"t", QLatin1String(c.titulo)}, {"o", c.ordem}, {"m", c.tamanho}, {"p", QLatin1String(c.imprime)}});
    merc(1, "PARAFUSO", {{"VLR_VEN", "10"}, {"REF_MER", "R1"}});
    auto w = janela();
    w->rdFormat->click();
    const auto p = imprime(*w);
    // 183 + 5 + 12 = 200 columns on a report of 135: each line goes on in a second one of 65.
    const QString cabecalho = QStringLiteral("Codigo").leftJustified(183) + QStringLiteral("Nome ") + QStringLiteral("Varejo").leftJustified(12);
    const QString linha = QStringLiteral("1").leftJustified(183) + QStringLiteral("PARAF") + QStringLiteral("10,00").leftJustified(12);
    auto sem = [](QString t) {
        while (t.endsWith(QLatin1Char(' ')))
            t.chop(1);
        return t;
    };
    EXPECT_EQ(p.value(0).value(5), sem(cabecalho.left(135)));
    EXPECT_EQ(p.value(0).value(6), sem(cabecalho.mid(135)));
    EXPECT_EQ(p.value(0).value(7), regua(135));
    EXPECT_EQ(corpo(p.value(0), 9), (QStringList{sem(linha.left(135)), sem(linha.mid(135))}));
    savePage("formatado");
    // No printed field: the header, an empty heading and no product lines.
    sql(QStringLiteral("UPDATE FORMATMRG SET PRINT_CAMPO = 'F' WHERE COD_MRG = 3"));
    grava();
    EXPECT_TRUE(corpo(imprime(*w).value(0), 8).isEmpty());
}

TEST_F(MercadoriasTest, PriceChangePeriodShowsUnderTheHeaderAndTheSheetHasOneHeadingRow)
{
    for (int i = 1; i <= 70; ++i)
        merc(i, "ITEM", {{"COD_BAR", QString::number(i)}, {"DATA_CAD", QDate(2026, 3, 1 + i % 20)}, {"VLR_VEN", "1"}});
    merc(99, "FORA", {{"DATA_CAD", QDate(2025, 1, 1)}});
    auto w = janela();
    w->chkDataEmi->setChecked(true);
    w->edtData1->setText(QStringLiteral("01/03/2026"));
    w->edtData2->setText(QStringLiteral("31/03/2026"));
    const auto p = imprime(*w);
    ASSERT_EQ(p.size(), 2);
    for (const QStringList& pagina : p) {
        EXPECT_EQ(pagina.value(5), QStringLiteral("Periodo de: 01/03/2026 a 31/03/2026"));
        EXPECT_TRUE(pagina.value(6).startsWith(QStringLiteral("Reduzido")));
    }
    EXPECT_EQ(codigos(p, 9).size(), 70);
    // The same run to the sheet: one heading row, then every product.
    const QString arquivo = QDir::tempPath() + QStringLiteral("/periodo_%1.xlsx").arg(QCoreApplication::applicationPid());
    w->excel.mostraArquivo = [](const QString&) {};
    dialogs.expect(QStringLiteral("Salvar para Microsoft Excel")).respond([arquivo](QDialog& d) {
        dynamic_cast<QFileDialog&>(d).selectFile(arquivo);
        return int(QDialog::Accepted);
    });
    dialogs.expect(QStringLiteral("Arquivo Gerado com Sucesso.")).click(QStringLiteral("Fechar"));
    w->btnExcelClick();
    const auto c = sheetCells(arquivo);
    int cabecalhos = 0, linhas = 0;
    for (auto it = c.cbegin(); it != c.cend(); ++it)
        if (it.key().startsWith(QLatin1Char('A')) && it.key().size() > 1 && it.key()[1].isDigit()) {
            it.value() == QLatin1String("Reduzido") ? ++cabecalhos : ++linhas;
        }
    EXPECT_EQ(cabecalhos, 1);
    EXPECT_EQ(c.value("A1"), QStringLiteral("Reduzido"));
    EXPECT_EQ(linhas, 70);
    QFile::remove(arquivo);
}
