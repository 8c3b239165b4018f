// The label form over the queue: restoring the printer and model settings, the stock import,
// the A4 and Argox prints from the form, what it keeps when it closes, and the product
// register's label button.
#include "registers/labels/rules/EtiquetasA4.h"
#include "registers/labels/rules/FilaEtiquetas.h"
#include "registers/labels/mrgEtiquetas.h"
#include "tests/registers/ProdutoFixture.h"

#include <platform/db/Table.h>
#include <platform/os/Drives.h>
#include <platform/report/PageRenderer.h>
#include <platform/ui/ItemGrid.h>

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace vk::etiquetas;
using vk::literals::operator""_dec;

namespace {

// The fixture lets the label form print without a printer or a preview window. SetUp maps port
// LPT1 to a file and stores product 7, fila puts that product in the queue, and abreEtiquetas
// opens the form with two hooks that collect its output: whole sheets in folhas, Argox jobs in
// jobs. Tests then drive the form's controls and compare these lists, the label table and the
// stored settings.
class MrgEtiquetasTest : public vk::test::ProdutoFixture {
protected:
    void SetUp() override
    {
        ProdutoFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // tested here before its objects are used.
        if (HasFatalFailure())
            return;
        // The program folder must point at the test's folder before a form opens, because the port
        // map written below is placed there.
        vk::os::setProgramFolder(folder() + QStringLiteral("/programa/"));
        QDir().mkpath(folder() + QStringLiteral("/programa"));
        // QSettings writes its file at the latest when conf is destroyed at the end of SetUp,
        // which is before a test can open a form.
        QSettings conf(folder() + QStringLiteral("/programa/vorlen.conf"), QSettings::IniFormat);
        conf.setValue(QStringLiteral("portas/LPT1"), folder() + QStringLiteral("/lpt1.prn"));
        sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, VLR_VEN, COD_BAR, QTD_EST, PRO_ATIVO) "
                           "VALUES (7, 'ARROZ TIPO 1', 12.5, '7891234567895', 3, 'T')"));
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    void TearDown() override
    {
        // The form was built on this fixture's context, so it goes before the program folder is
        // cleared and the base class takes its objects down.
        etiquetas.reset();
        vk::os::setProgramFolder(QString());
        ProdutoFixture::TearDown();
    }
    // The queue gets one line for product 7 at 12.50. Quantity and stock are separate arguments,
    // so a test can tell which of them a label count comes from.
    void fila(vk::Decimal quantidade, vk::Decimal estoque = 3_dec)
    {
        preparaFila(*aplicativo, {{7, QStringLiteral("7891234567895"), QStringLiteral("ARROZ TIPO 1"), estoque, 12.5_dec, quantidade,
                                   QString(), QDate()}});
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    TmrgEtiquetas& abreEtiquetas()
    {
        // On a second call the new form is constructed first and the assignment then destroys the
        // old one. A reference returned by an earlier call is dead from then on.
        etiquetas = std::make_unique<TmrgEtiquetas>(contexto());
        etiquetas->mostraFolha = [this](const vk::report::Document& d) { folhas.push_back(d); };
        // The hook runs at each pause between Argox labels and keeps what the port's file holds at
        // that moment. A file that cannot be opened adds an empty entry, so the size of jobs
        // counts pauses, not successful reads.
        etiquetas->pausaArgox = [this](int) {
            QFile f(folder() + QStringLiteral("/lpt1.prn"));
            jobs << (f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
        };
        etiquetas->show();
        return *etiquetas;
    }
    // The name must match exactly, case included. An unknown name gives nullptr, which the tests
    // dereference at once, so renaming a button in the form means renaming it here too.
    QRadioButton* radio(const std::vector<QRadioButton*>& v, const char* nome)
    {
        for (QRadioButton* r : v)
            if (r->objectName() == QLatin1String(nome))
                return r;
        return nullptr;
    }
    std::unique_ptr<TmrgEtiquetas> etiquetas;
    std::vector<vk::report::Document> folhas;
    QList<QByteArray> jobs;
};

TEST_F(MrgEtiquetasTest, SettingsAreRestoredByTheirExactNames)
{
    fila(1_dec);
    {
        // The inner block ends the life of this reference before abreEtiquetas is called again and
        // replaces the form behind it.
        TmrgEtiquetas& f = abreEtiquetas();
        // Nothing stored: no layout, no model, the first port.
        for (QRadioButton* r : f.modelosA4)
            EXPECT_FALSE(r->isChecked()) << r->objectName().toStdString();
        EXPECT_EQ(f.edtPortaArgox->currentText(), QStringLiteral("LPT1"));
        EXPECT_TRUE(f.chkPreConfigurada->isChecked());
        EXPECT_TRUE(f.btnEtiquetas->isVisibleTo(&f));
        EXPECT_FALSE(f.btnBarras->isVisibleTo(&f));
        // Page 2 swaps the two print buttons: btnBarras shows and btnEtiquetas hides, the reverse
        // of the state at opening.
        f.pgEtiquetas->setCurrentIndex(2);
        EXPECT_TRUE(f.btnBarras->isVisibleTo(&f));
        EXPECT_FALSE(f.btnEtiquetas->isVisibleTo(&f));
    }
    // This name is also the beginning of edt96_Ref_vlr_cod, so a comparison by prefix could tick
    // the wrong button. Both are checked below.
    ajuste(QStringLiteral("ModeloEtiqueta_A4"), QStringLiteral("edt96_Ref_vlr"));
    ajuste(QStringLiteral("chkPrintConfig_etq_a"), QStringLiteral("gondola3"));
    // The value is stored in capitals while the button is named btn10x4, so restoring must ignore
    // case. Closing writes the button's own spelling back, as the last check shows.
    ajuste(QStringLiteral("ModeloEtiqueta"), QStringLiteral("BTN10X4"));
    ajuste(QStringLiteral("mrgEtiq_page_2"), QStringLiteral("TAB22"));
    TmrgEtiquetas& f = abreEtiquetas();
    EXPECT_TRUE(radio(f.modelosA4, "edt96_Ref_vlr")->isChecked());
    EXPECT_FALSE(radio(f.modelosA4, "edt96_Ref_vlr_cod")->isChecked());
    EXPECT_TRUE(f.etiGondola3->isChecked());
    EXPECT_TRUE(radio(f.layoutsArgox, "btn10x4")->isChecked());
    EXPECT_EQ(f.pgArgox->currentIndex(), 1);
    // Closing keeps the choices.
    f.etiGondola->setChecked(true);
    f.EDTENDREDE->setText(QStringLiteral("192.0.2.7"));
    // Closing is what stores the choices, so the settings are read only after this click.
    f.btnVoltar->click();
    EXPECT_EQ(configGeral->Busca_Valor_Referencia(QStringLiteral("chkPrintConfig_etq_a")), QStringLiteral("GONDOLA1"));
    EXPECT_EQ(configGeral->Busca_Valor_Referencia(QStringLiteral("EdtFileRede")), QStringLiteral("192.0.2.7"));
    EXPECT_EQ(configGeral->Busca_Valor_Referencia(QStringLiteral("ModeloEtiqueta")), QStringLiteral("btn10x4"));
}

TEST_F(MrgEtiquetasTest, TheFormPrintsTheQueueOnSheetsAndOnTheArgoxPrinter)
{
    // 2.6 tells the two kinds of print apart, since sheets and Argox labels turn the fraction into
    // a different count. The stock of 0 is for the import below.
    fila(2.6_dec, 0_dec);
    TmrgEtiquetas& f = abreEtiquetas();
    QAbstractItemModelTester tester(&f.gridArg->dataSetModel());
    EXPECT_EQ(f.gridArg->dataSetModel().rowCount(), 1);
    // Stock 0 keeps the quantity.
    f.btnImpQtdEstClick();
    EXPECT_EQ(valor(QStringLiteral("select QUANTIDADE from ETIQUETAREAD")).value<vk::Decimal>(), 2.6_dec);

    radio(f.modelosA4, "edt44eti")->setChecked(true);
    f.edtBrancos->setText(QStringLiteral("1"));
    f.btnBarrasClick();
    ASSERT_EQ(folhas.size(), 1u);
    EXPECT_EQ(leEtiquetasMrg(*aplicativo).size(), 3u); // one blank, then 2 of 2.6
    // The blanks are used up by one print: the field returns to 0, so the next sheet does not skip
    // positions again.
    EXPECT_EQ(f.edtBrancos->text(), QStringLiteral("0"));
    const QString pasta = QCoreApplication::applicationDirPath() + QStringLiteral("/folhas_etiquetas");
    QDir().mkpath(pasta);
    // The picture is only saved for someone to look at; no check compares it.
    vk::report::pageImage(folhas[0], 0, 1.0).save(pasta + QStringLiteral("/form_edt44eti.png"));

    // The same quantity gives three Argox labels.
    radio(f.layoutsArgox, "btn10x4")->setChecked(true);
    f.btnEtiquetasClick();
    // Each label adds one entry through the pause hook: 2.6 gives 3 here, against the 2 printed on
    // the sheet.
    EXPECT_EQ(jobs.size(), 3);

    // A port the printer does not know is said.
    f.edtPortaArgox->setCurrentText(QStringLiteral("USB7"));
    // The answer is scripted before the click, because the message appears while btnEtiquetasClick
    // is still running.
    dialogs.expect(QStringLiteral("USB7")).click(QStringLiteral("OK"));
    f.btnEtiquetasClick();

    // The interval: nothing for an empty field, the numbers otherwise.
    f.edtCodInicial->setText(QStringLiteral("9998"));
    f.edtCodFinal->setText(QStringLiteral("10001"));
    f.edtMultiplicador->setText(QStringLiteral("2"));
    f.rd96->setChecked(true);
    f.btnBarrasIntervaloClick();
    ASSERT_EQ(folhas.size(), 2u);
    EXPECT_EQ(folhas[1].title, QStringLiteral("96 Etiquetas"));
    EXPECT_EQ(leEtiquetasMrg(*aplicativo).size(), 8u);
    // An invalid "Brancas" writes nothing.
    f.edtBrancos->setText(QStringLiteral("x"));
    dialogs.expect(QString::fromUtf8("não é um valor inteiro válido")).click(QStringLiteral("OK"));
    f.btnBarrasClick();
    // The 8 labels of the interval are still there, so the refusal came before the label table was
    // rewritten.
    EXPECT_EQ(leEtiquetasMrg(*aplicativo).size(), 8u);
}

// The queue's sort orders the form registers at its first opening are kept at once: another
// workstation sees them, and the main module holds no work of the form's.
TEST_F(MrgEtiquetasTest, TheSortOrdersRegisteredAtTheFirstOpeningAreKeptAtOnce)
{
    abreEtiquetas();
    // The second workstation has its own connection, so it can see the three rows only if they
    // were committed.
    auto outra = segundaEstacao();
    vk::db::Query q(outra->mainDb);
    q.setSql(QStringLiteral("select count(*) from MENU_GRID_RAPIDO_ORDEM where nome_form = 'mrgetiquetas'"));
    q.Open();
    EXPECT_EQ(q.Fields(0).AsInteger(), 3);
    q.Close();
    // Rolling back the main module would undo the three rows if they were still pending; the count
    // afterwards shows they were not.
    aplicativo->dtmRollback();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from MENU_GRID_RAPIDO_ORDEM where nome_form = 'mrgetiquetas'")).toInt(), 3);
}

TEST_F(MrgEtiquetasTest, TheQuickSearchOrderIsThePrintOrder)
{
    produto(3, 1);
    // Names and codes sort in opposite ways: by name ABACATE (7) comes first, by code ZEBU (3). An
    // order that was ignored would therefore show in the first row.
    preparaFila(*aplicativo, {{7, QStringLiteral("7"), QStringLiteral("ABACATE"), 1_dec, 1_dec, 1_dec, QString(), QDate()},
                              {3, QStringLiteral("3"), QStringLiteral("ZEBU"), 1_dec, 1_dec, 1_dec, QString(), QDate()}});
    ASSERT_TRUE(aplicativo->dtmCommit());
    TmrgEtiquetas& f = abreEtiquetas();
    ASSERT_EQ(f.edtOrdem->count(), 3);
    radio(f.modelosA4, "edt44eti")->setChecked(true);
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so the lambda emits it
    // by hand to make the form sort again.
    auto ordena = [&f](const QString& ordem) {
        f.edtOrdem->setCurrentIndex(f.edtOrdem->findText(ordem));
        emit f.edtOrdem->activated(f.edtOrdem->currentIndex());
    };
    ordena(QStringLiteral("Nome do produto"));
    EXPECT_EQ(f.gridArg->dataSetModel().value(0, QStringLiteral("NOME")).toString(), QStringLiteral("ABACATE"));
    f.btnBarrasClick();
    EXPECT_EQ(leEtiquetasMrg(*aplicativo).at(0).linhas[0], QStringLiteral("7"));
    // The labels come out in the grid's order.
    ordena(QString::fromUtf8("Código reduzido"));
    EXPECT_EQ(f.gridArg->dataSetModel().value(0, QStringLiteral("CODIGO")).toInt(), 3);
    f.btnBarrasClick();
    EXPECT_EQ(leEtiquetasMrg(*aplicativo).at(0).linhas[0], QStringLiteral("3"));
}

TEST_F(MrgEtiquetasTest, TheProductRegisterPrintsOneProductAtOnceAndIsToldWhenTheQueueIsTaken)
{
    abre();
    form->grid->setCurrentRecordRow(0);
    // No layout chosen yet: the form is shown for the user to choose one.
    dialogs.inspect([](QDialog& d) { EXPECT_EQ(d.objectName(), QStringLiteral("mrgEtiquetas")); }).reject();
    form->btnImprimeEtiquetaClick();
    // With a layout stored, the second click prints without showing the form. No dialog is
    // scripted for it, and the output is read straight from the port's file because the fixture's
    // hooks belong to another form.
    ajuste(QStringLiteral("ModeloEtiqueta"), QStringLiteral("btn6x3"));
    form->btnImprimeEtiquetaClick();
    QFile lpt(folder() + QStringLiteral("/lpt1.prn"));
    ASSERT_TRUE(lpt.open(QIODevice::ReadOnly));
    EXPECT_TRUE(lpt.readAll().contains("121100000750010ARROZ TIPO 1"));
    lpt.close();

    // Another workstation's label form holds the queue: the register is told, the queue kept.
    auto outra = segundaEstacao();
    // The other station reserves the queue and empties it in a transaction that is never
    // committed. The main connection must still count the one line left by the product printed
    // above.
    ASSERT_TRUE(reservaFila(*outra));
    preparaFila(*outra, {});
    dialogs.expect(QString::fromUtf8("em uso em outra estação")).click(QStringLiteral("OK"));
    form->btnImprimeEtiquetaClick();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from ETIQUETAREAD")).toInt(), 1);
    // The rollback gives up the other station's reservation and its pending changes before the
    // fixture is taken down.
    outra->dtmRollback();
}

} // namespace
