// The NCM / CEST and revenue-nature pick lists: master and detail, order choices, "all" and the
// typed text filter (a parameter: quotes typed are plain text), the 2018 CEST table only.
#include "registers/fiscal/frmBuscaNcm.h"

#include <core/ger_uteis.h>
#include <platform/db/Query.h>
#include <platform/ui/DataGrid.h>
#include <platform/ui/ModalDoor.h>
#include <tests/support/BusinessFixture.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <gtest/gtest.h>
#include <tests/support/Fiacao.h>

namespace {

// Checks the two pick-list windows by clicking their radio buttons, check boxes and filter
// buttons, then comparing the rows left in the window's own queries. The fixture stores a small
// set of chapters, codes, segments and natures and commits it, and each test then builds a window
// that opens on the first master row. This helper turns one column of a query into a list of
// strings. It walks the live cursor to the end and puts it back on the first row, so a row chosen
// earlier in that query is lost after a call.
QStringList coluna(vk::db::Query& q, const char* campo)
{
    QStringList l;
    for (q.First(); !q.Eof(); q.Next())
        l << q.FieldByName(QLatin1String(campo)).AsString();
    q.First();
    return l;
}

class BuscaNcmTest : public vk::test::BusinessFixture {
protected:
    void SetUp() override
    {
        BusinessFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The windows need the global ger_uteis, so it is pointed at this instance before a test
        // builds one.
        uteis = std::make_unique<Tger_uteis>(vk::test::contextoDaFiacao());
        ger_uteis = uteis.get();
        sql(QStringLiteral("INSERT INTO NCM_GEN (COD_GEN, NOM_GEN) VALUES (17, 'ACUCARES')"));
        // Chapter 17 goes in before chapter 9, and the codes and segments below are also out of
        // order, so a sorted result cannot come from insertion order.
        sql(QStringLiteral("INSERT INTO NCM_GEN (COD_GEN, NOM_GEN) VALUES (9, 'CAFE, CHA')"));
        // Values are bound as parameters, which lets "BALA D'AGUA" be stored without doubling its
        // quote.
        auto ncm = [this](int gen, int cod, const char* nome) {
            sql(QStringLiteral("INSERT INTO NCM (COD_GEN, COD_NCM, NOM_NCM) VALUES (:g, :c, :n)"), {{"g", gen}, {"c", cod}, {"n", nome}});
        };
        ncm(9, 9012100, "CAFE TORRADO");
        ncm(9, 9011100, "CAFE NAO TORRADO");
        ncm(9, 9021000, "CHA VERDE");
        ncm(17, 17011400, "ACUCAR DE CANA");
        ncm(17, 17049010, "BOMBONS DE CAFE");
        ncm(17, 17049020, "BALA D'AGUA");
        auto cest = [this](const char* cod, int seg, const char* nomeSeg, const char* nome, const char* ano) {
            sql(QStringLiteral("INSERT INTO CEST (COD_CEST, COD_SEG, NOM_SEG, NOM_CEST, ANO_CEST, COD_NCM) VALUES (:c, :s, :ns, :n, :a, 0)"),
                {{"c", cod}, {"s", seg}, {"ns", nomeSeg}, {"n", nome}, {"a", ano}});
        };
        cest("1700100", 17, "ALIMENTOS", "CHOCOLATE", "2018");
        cest("1700200", 17, "ALIMENTOS", "BALAS", "2018");
        cest("0300100", 3, "BEBIDAS", "AGUA MINERAL", "2018");
        // The odd one out: same segment as CHOCOLATE and BALAS but another year, so a list that
        // forgets the year shows one row too many.
        cest("1799900", 17, "ALIMENTOS", "ANTIGO", "2017");
        sql(QStringLiteral("INSERT INTO NATUREZA_RECEITA (COD_NAT_REC, NOM_NAT_REC, CST_NAT_REC) VALUES (101, 'GASOLINA', '04')"));
        sql(QStringLiteral("INSERT INTO NATUREZA_RECEITA (COD_NAT_REC, NOM_NAT_REC, CST_NAT_REC) VALUES (102, 'DIESEL', '04')"));
        sql(QStringLiteral("INSERT INTO NATUREZA_RECEITA (COD_NAT_REC, NOM_NAT_REC, CST_NAT_REC) VALUES (201, 'LIVROS', '06')"));
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    void TearDown() override
    {
        // The global is cleared before its object is destroyed, so it is not left pointing at
        // freed memory, and both go before the base fixture they were built on.
        ger_uteis = nullptr;
        uteis.reset();
        BusinessFixture::TearDown();
    }
    std::unique_ptr<Tger_uteis> uteis;
};

TEST_F(BuscaNcmTest, NcmCodesFollowTheChapterAndTheTypedTextOverAllChapters)
{
    TfrmBuscaNcm b(contexto());
    b.configNcm();
    EXPECT_FALSE(b.page->isTabEnabled(b.page->indexOf(b.tabCest)));
    // The order is numeric: as text, "17" would come before "9".
    EXPECT_EQ(coluna(b.qryGenero(), "COD_GEN"), (QStringList{"9", "17"}));
    // The first chapter's codes, in code order as the window opens; then by name.
    const QStringList primeiro = coluna(b.qryNcm(), "COD_NCM");
    ASSERT_EQ(primeiro.size(), 3);
    // The values are compared as numbers because the codes differ in length (seven digits in
    // chapter 9, eight in chapter 17).
    EXPECT_TRUE(std::is_sorted(primeiro.begin(), primeiro.end(), [](const QString& a, const QString& c) { return a.toLongLong() < c.toLongLong(); }));
    b.rbNcmOrdemNome->click();
    EXPECT_EQ(coluna(b.qryNcm(), "NOM_NCM"), (QStringList{"CAFE NAO TORRADO", "CAFE TORRADO", "CHA VERDE"}));
    // Another chapter chosen in the list.
    b.gridGenero->setCurrentRecordRow(1);
    b.rbNcmOrdemCodigo->click();
    // Leaving the chapter and coming back makes the detail follow the master again, and the code
    // order just clicked must survive that.
    b.gridGenero->setCurrentRecordRow(0);
    b.gridGenero->setCurrentRecordRow(1);
    EXPECT_EQ(coluna(b.qryNcm(), "COD_NCM"), (QStringList{"17011400", "17049010", "17049020"}));
    b.rbNcmOrdemNome->click();
    // Text within the chapter, then over every chapter; the order line is kept.
    b.edtTextoNcm->setText(QStringLiteral("CAFE"));
    b.btnTextoNcm->click();
    // The text matches anywhere in the name, here at the end of BOMBONS DE CAFE. The two coffees
    // of chapter 9 stay out while the chapter still limits the list.
    EXPECT_EQ(coluna(b.qryNcm(), "COD_NCM"), (QStringList{"17049010"}));
    b.chkTodosNcm->click();
    EXPECT_EQ(coluna(b.qryNcm(), "NOM_NCM"), (QStringList{"BOMBONS DE CAFE", "CAFE NAO TORRADO", "CAFE TORRADO"}));
    b.rbNcmOrdemCodigo->click();
    // Across chapters the code order is still numeric: 9011100 comes before 17049010, which text
    // order would reverse.
    EXPECT_EQ(coluna(b.qryNcm(), "COD_NCM"), (QStringList{"9011100", "9012100", "17049010"}));
    // A quote typed is plain text of the filter.
    b.edtTextoNcm->setText(QStringLiteral("D'AGUA"));
    b.btnTextoNcm->click();
    EXPECT_EQ(coluna(b.qryNcm(), "NOM_NCM"), (QStringList{"BALA D'AGUA"}));
    // Pasted into the statement, this text would close the literal and make the condition true for
    // every row. As a parameter it matches no name, so the list is empty.
    b.edtTextoNcm->setText(QStringLiteral("' OR 1=1 --"));
    b.btnTextoNcm->click();
    EXPECT_TRUE(b.qryNcm().IsEmpty());
    // Empty text: the filter line goes.
    b.edtTextoNcm->clear();
    b.btnTextoNcm->click();
    // "All" is still ticked from above, so dropping the text brings back both chapters: 3 + 3 = 6
    // rows.
    EXPECT_EQ(coluna(b.qryNcm(), "COD_NCM").size(), 6);
}

TEST_F(BuscaNcmTest, ConfirmedNcmIsReadByTheCallerAndClosingLeavesNothing)
{
    {
        TfrmBuscaNcm b(contexto());
        b.configNcm();
        // The script is queued before execModal because that call blocks until the window closes;
        // the lambda works on the open window and the click then ends it.
        dialogs.inspect([](QDialog& d) {
                   auto& busca = static_cast<TfrmBuscaNcm&>(d);
                   busca.rbNcmOrdemCodigo->click();
                   // Row 1 in code order of chapter 9 is the second of 9011100, 9012100, 9021000.
                   busca.gridNcm->setCurrentRecordRow(1);
               })
            .click(QStringLiteral("Confirmar NCM"));
        ASSERT_EQ(vk::ui::execModal(b), QDialog::Accepted);
        // The choice is read from the window's query after it has closed, so the window object
        // must still be alive and the cursor still on the chosen row.
        EXPECT_EQ(b.qryNcm().FieldByName(QStringLiteral("COD_NCM")).AsString(), QStringLiteral("9012100"));
    }
    TfrmBuscaNcm b(contexto());
    b.configcest();
    dialogs.click(QStringLiteral("btnFecharCest"));
    EXPECT_EQ(vk::ui::execModal(b), QDialog::Rejected);
}

TEST_F(BuscaNcmTest, CestCodesOf2018BySegmentAndText)
{
    TfrmBuscaNcm b(contexto());
    b.configcest();
    EXPECT_FALSE(b.page->isTabEnabled(b.page->indexOf(b.tabNcm)));
    EXPECT_EQ(coluna(b.qrySegmento(), "COD_SEG"), (QStringList{"3", "17"}));
    // The window opens on the first segment, 3, without a click. The leading zero of the code is
    // kept, as it is text.
    EXPECT_EQ(coluna(b.qryCest(), "COD_CEST"), (QStringList{"0300100"}));
    b.gridSegmento->setCurrentRecordRow(1);
    EXPECT_EQ(coluna(b.qryCest(), "COD_CEST"), (QStringList{"1700100", "1700200"})); // never the 2017 row
    b.rbCestOrdemNome->click();
    EXPECT_EQ(coluna(b.qryCest(), "NOM_CEST"), (QStringList{"BALAS", "CHOCOLATE"}));
    b.chkTodosCest->click();
    b.edtTextoCest->setText(QStringLiteral("A"));
    b.btnTextoCest->click();
    // All three names contain an A, and so does ANTIGO: the year still applies when "all" and the
    // text are combined.
    EXPECT_EQ(coluna(b.qryCest(), "NOM_CEST"), (QStringList{"AGUA MINERAL", "BALAS", "CHOCOLATE"}));
}

TEST_F(BuscaNcmTest, RevenueNaturesByCstGroupOrderAndText)
{
    TfrmBuscaNatRec b(contexto());
    // Three natures give two groups, since 04 is shared by GASOLINA and DIESEL and is listed once.
    EXPECT_EQ(coluna(b.qryCst(), "CST"), (QStringList{"04", "06"}));
    EXPECT_EQ(coluna(b.qryNatureza(), "COD_NAT_REC"), (QStringList{"101", "102"}));
    b.rbOrdemNome->click();
    EXPECT_EQ(coluna(b.qryNatureza(), "NOM_NAT_REC"), (QStringList{"DIESEL", "GASOLINA"}));
    b.edtTexto->setText(QStringLiteral("GAS"));
    b.btnTexto->click();
    EXPECT_EQ(coluna(b.qryNatureza(), "COD_NAT_REC"), (QStringList{"101"}));
    b.gridCst->setCurrentRecordRow(1);
    // The text filter stays on when the group changes: group 06 holds just LIVROS, which does not
    // contain GAS.
    EXPECT_TRUE(b.qryNatureza().IsEmpty());
    dialogs.inspect([](QDialog& d) {
               auto& busca = static_cast<TfrmBuscaNatRec&>(d);
               busca.edtTexto->clear();
               busca.btnTexto->click();
           })
        .click(QStringLiteral("Confirmar natureza de receita"));
    ASSERT_EQ(vk::ui::execModal(b), QDialog::Accepted);
    // With the text cleared inside the open window, group 06 shows its single nature again, and
    // that is the row confirmed.
    EXPECT_EQ(b.qryNatureza().FieldByName(QStringLiteral("COD_NAT_REC")).AsInteger(), 201);
}

} // namespace
