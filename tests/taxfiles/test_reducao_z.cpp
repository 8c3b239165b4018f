// The Z-reduction register at 1366x768 on a real main database: the prefill of a first
// installation and after a reduction, the serial list with two printers, the coupon range of
// the day read only while inserting, the grand total and net sale on entry, typed values stored
// as typed, a value that is no number refused with its field named, and the date filter.
#include "FrameFixture.h"

#include <core/ger_uteis.h>
#include <data/dtmAplicativo.h>
#include <platform/db/Table.h>
#include <taxfiles/sintegra/frmSintegraReducaoZ.h>
#include <tests/support/Fiacao.h>
#include <tests/support/ScriptedDialogs.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableWidget>

using namespace vk::test;

namespace {

// Drives the reduction window without user input: a test puts earlier reductions and coupons in
// the database by SQL, calls the button handlers directly and reads the edits back as displayed
// text. Some values are worked out only when their field gains the focus, so a test moves the
// focus with entra before reading them. Expected messages are queued in the scripted dialogs
// before the action that raises them. The window works on the ReducaoZ table of the base fixture's
// data module, so it is created after the base is set up and destroyed before the base is torn
// down.
class ReducaoZ : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        // The table has to be open before the next line, which hands it to the window by
        // reference.
        aplicativo->dtmAplicativoOpen({QStringLiteral("ReducaoZ")});
        janela = std::make_unique<TfrmSintegraReducaoZ>(ctx(), *aplicativo->tabela(QStringLiteral("ReducaoZ")));
        janela->resize(1366, 768);
    }
    void TearDown() override
    {
        // The window goes first, while the table it was given still exists.
        janela.reset();
        FrameFixture::TearDown();
    }
    Contexto ctx() const
    {
        Contexto c = contexto();
        // In a const method &uteis points to const, while the context's field takes a plain
        // pointer, hence the cast.
        c.dialogos = const_cast<Tger_uteis*>(&uteis);
        return c;
    }
    // Stores a past reduction with model 2D, restart counter 2 and rates 17 and 12, which the
    // prefill tests expect to find again in the next one. The total is typed with a decimal point,
    // as SQL reads it, not with the window's comma.
    void reducao(const QString& serie, int caixa, const QString& data, int cooFim, int rdz, const QString& total)
    {
        sql(QStringLiteral("INSERT INTO REDUCAOZ (NRO_SERIE, NRO_ORDEM, DATA, MODELO, NRO_COO_FIM, NRO_RDZ, CON_REIN, VLR_TOT_GER, ALI_T01, ALI_T02) "
                           "VALUES (:s, :c, :d, '2D', :f, :r, 2, :t, 17, 12)"),
            {{"s", serie}, {"c", caixa}, {"d", QDate::fromString(data, "yyyy-MM-dd")}, {"f", cooFim}, {"r", rdz}, {"t", total}});
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    // Finds a field by object name, "edt" plus the column name, and only if it is a QLineEdit. The
    // date is a QDateEdit and has to be looked up with its own type.
    QLineEdit* edit(const char* coluna) { return janela->findChild<QLineEdit*>(QStringLiteral("edt") + QLatin1String(coluna)); }
    // A hidden widget doesn't take the focus at once, so the window must be shown before this is
    // called.
    void entra(const char* coluna)
    {
        edit(coluna)->setFocus();
        QCoreApplication::processEvents();
    }
    Tger_uteis uteis{vk::test::contextoDaFiacao()};
    ScriptedDialogs dialogs;
    std::unique_ptr<TfrmSintegraReducaoZ> janela;
};

TEST_F(ReducaoZ, AFirstReductionOnANewInstallationProposesTheCountersFromOne)
{
    janela->show();
    janela->btnIncluirClick();
    QCoreApplication::processEvents();
    // With no reduction stored there is no printer to choose from, so the serial list stays hidden
    // and the serial number is left blank for typing.
    EXPECT_FALSE(janela->gridSerial->isVisible());
    EXPECT_EQ(edit("NRO_SERIE")->text(), QString());
    EXPECT_EQ(edit("MODELO")->text(), QStringLiteral("2D"));
    EXPECT_EQ(edit("NRO_COO_IN")->text(), QStringLiteral("1"));
    EXPECT_EQ(edit("NRO_RDZ")->text(), QStringLiteral("1"));
    EXPECT_EQ(edit("CON_REIN")->text(), QStringLiteral("0"));
    EXPECT_EQ(edit("VLR_TOT_GER")->text(), QStringLiteral("0,00"));
}

TEST_F(ReducaoZ, TheNextReductionFollowsTheLastAndIsStoredAsTyped)
{
    // The last reduction closed at coupon 4520 with counter 311, so the next one should start at
    // 4521 with counter 312, dated the day after.
    reducao(QStringLiteral("BE0912SC56789012ABCD"), 1, QStringLiteral("2026-03-10"), 4520, 311, QStringLiteral("150000.00"));
    sql(QStringLiteral("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, DATA_CUPOM, COD_MER) VALUES (4521, 1, '2026-03-11', 1)"));
    sql(QStringLiteral("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, DATA_CUPOM, COD_MER) VALUES (4530, 1, '2026-03-11', 1)"));
    // Coupon 9999 is of the same day but of register 2; it must not stretch the range of register
    // 1, which ends at 4530.
    sql(QStringLiteral("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, DATA_CUPOM, COD_MER) VALUES (9999, 2, '2026-03-11', 1)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    janela->show();
    // Entering the coupon counter while browsing changes nothing.
    janela->grid->setCurrentRecordRow(0);
    entra("NRO_COO_IN");
    janela->btnIncluirClick();
    QCoreApplication::processEvents();
    EXPECT_EQ(janela->findChild<QDateEdit*>(QStringLiteral("edtDATA"))->date(), QDate(2026, 3, 11));
    EXPECT_EQ(edit("NRO_COO_IN")->text(), QStringLiteral("4521"));
    EXPECT_EQ(edit("NRO_RDZ")->text(), QStringLiteral("312"));
    EXPECT_EQ(edit("CON_REIN")->text(), QStringLiteral("2"));
    EXPECT_EQ(edit("ALI_T01")->text(), QStringLiteral("17,00"));
    EXPECT_EQ(edit("ALI_T02")->text(), QStringLiteral("12,00"));
    EXPECT_EQ(edit("VLR_TOT_GER")->text(), QStringLiteral("150.000,00"));
    // The last coupon is looked up on entering the field: the highest of 2026-03-11 on register 1.
    entra("NRO_COO_FIM");
    EXPECT_EQ(edit("NRO_COO_FIM")->text(), QStringLiteral("4530"));
    edit("VLR_VEN_BRU")->setText(QStringLiteral("1.200,00"));
    entra("VLR_TOT_GER");
    // The previous grand total plus the day's gross sale: 150.000,00 + 1.200,00.
    EXPECT_EQ(edit("VLR_TOT_GER")->text(), QStringLiteral("151.200,00"));
    edit("VLR_CANCEL")->setText(QStringLiteral("10,00"));
    edit("VLR_DESC")->setText(QStringLiteral("5,00"));
    entra("VLR_VEN_LIQ");
    // Gross less cancellations and discounts: 1.200,00 - 10,00 - 5,00.
    EXPECT_EQ(edit("VLR_VEN_LIQ")->text(), QStringLiteral("1.185,00"));
    // Counters out of sequence stay as typed; a value with letters is refused with its field.
    edit("NRO_RDZ")->setText(QStringLiteral("900"));
    edit("VLR_T03")->setText(QStringLiteral("12a"));
    // The message is recognised by the field's label on screen, not by its column name VLR_T03.
    dialogs.expect(QStringLiteral("Base cálculo ICMS 03 %")).accept();
    EXPECT_FALSE(janela->btnSalvarClick());
    edit("VLR_T03")->setText(QStringLiteral("0,00"));
    // On failure the dialogs shown so far are printed, since they tell why the save was refused.
    ASSERT_TRUE(janela->btnSalvarClick()) << dialogs.shown().join('\n').toStdString();
    // Counter 900 is kept although 312 was proposed, and the computed totals reach the table as
    // numbers.
    EXPECT_EQ(linhas(QStringLiteral("SELECT DATA, NRO_COO_IN, NRO_COO_FIM, NRO_RDZ, VLR_TOT_GER, VLR_VEN_LIQ FROM REDUCAOZ WHERE NRO_RDZ = 900")),
              QStringList{"11/03/2026|4521|4530|900|151200|1185"});
    // The filter by date shows only that day; unchecked, every reduction in date order.
    janela->chkData->setChecked(true);
    janela->edtDataIni->setDate(QDate(2026, 3, 11));
    janela->edtDataFim->setDate(QDate(2026, 3, 11));
    janela->btnatualizaConsultaClick();
    EXPECT_EQ(janela->grid->dataSetModel().rowCount(), 1);
    janela->chkData->setChecked(false);
    janela->btnatualizaConsultaClick();
    EXPECT_EQ(janela->grid->dataSetModel().rowCount(), 2);
}

TEST_F(ReducaoZ, TwoPrintersShowTheSerialListAndPrefillOnlyOnceOneIsChosen)
{
    reducao(QStringLiteral("SERIE-A"), 1, QStringLiteral("2026-03-10"), 100, 10, QStringLiteral("1000.00"));
    reducao(QStringLiteral("SERIE-B"), 2, QStringLiteral("2026-03-09"), 200, 20, QStringLiteral("2000.00"));
    janela->show();
    janela->btnIncluirClick();
    QCoreApplication::processEvents();
    ASSERT_TRUE(janela->gridSerial->isVisible());
    EXPECT_EQ(janela->gridSerial->rowCount(), 2);
    // While the serial is undecided there is no last reduction to count from, so the counter stays
    // empty.
    EXPECT_EQ(edit("NRO_RDZ")->text(), QString());
    // Saving an image doesn't create its folder: janelas_1366x768 must already stand beside the
    // test program.
    EXPECT_TRUE(janela->grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/janelas_1366x768/TfrmSintegraReducaoZ_series.png")));
    // The row is found by its text, so the test doesn't depend on the order of the list.
    janela->gridSerial->setCurrentCell(janela->gridSerial->item(0, 0)->text() == QLatin1String("SERIE-B") ? 0 : 1, 0);
    janela->gridSerialDblClick();
    EXPECT_FALSE(janela->gridSerial->isVisible());
    EXPECT_EQ(edit("NRO_SERIE")->text(), QStringLiteral("SERIE-B"));
    // Counted from SERIE-B's own last reduction (20 and 200), not from SERIE-A's, though that one
    // is a day later.
    EXPECT_EQ(edit("NRO_RDZ")->text(), QStringLiteral("21"));
    EXPECT_EQ(edit("NRO_COO_IN")->text(), QStringLiteral("201"));
    // Cancelling an insertion asks first; the reply has to be queued before the click.
    dialogs.expect(QString::fromUtf8("cancelando a inclusão")).click(QStringLiteral("Confirma"));
    janela->btnCancelarClick();
    QCoreApplication::processEvents();
    EXPECT_TRUE(janela->grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/janelas_1366x768/TfrmSintegraReducaoZ_lista.png")));
}

} // namespace
