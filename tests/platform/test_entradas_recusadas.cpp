// Bad input in the shared date and number boxes, typed and pasted as a clerk does into real widgets
// offscreen: a box that cannot take a value refuses it with a message naming the field (a date in
// a message, a number's key in a balloon at the box; never mended without a word: 31/02 becoming
// another day, "-20" becoming 20), and the row stored keeps what it had.
#include <tests/support/DbFixture.h>
#include <tests/support/ScriptedDialogs.h>

#include <platform/db/Database.h>
#include <platform/db/Query.h>
#include <platform/db/Table.h>
#include <platform/ui/DataBinding.h>
#include <platform/ui/ItemGrid.h>
#include <platform/db/MemTable.h>
#include <platform/ui/RecordPanelBuilder.h>

#include <QApplication>
#include <QClipboard>
#include <QDateEdit>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

using vk::ui::DataBinding;
using vk::ui::RecordPanelBuilder;

namespace {

class EntradasRecusadas : public vk::test::DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        db = connect(database(vk::schema::DbKind::Aplicativo));
        db->executeImmediate(QStringLiteral("CREATE TABLE P (COD INTEGER, NASC DATE, CADASTRO DATE, ESTOQUE NUMERIC(18,3), "
                                            "QTD NUMERIC(18,3), DIAS INTEGER, PRECO NUMERIC(15,2))"));
        db->executeImmediate(QStringLiteral("INSERT INTO P VALUES (1, '1980-05-10', NULL, 12.5, 3, 30, 17.50)"));
        tabela = std::make_unique<vk::db::Table>(*db, QStringLiteral("P"));
        vinculos.setTabela(tabela.get());
        RecordPanelBuilder b(vinculos);
        b.date(&painel, QStringLiteral("Nascimento"), QStringLiteral("NASC"));
        b.date(&painel, QStringLiteral("Cadastro"), QStringLiteral("CADASTRO"));
        DataBinding::Opcoes semSinal;
        semSinal.negativos = false;
        b.edit(&painel, QStringLiteral("Quantidade do Estoque"), QStringLiteral("ESTOQUE"), 15, semSinal);
        b.edit(&painel, QStringLiteral("Quantidade"), QStringLiteral("QTD"), 15, semSinal);
        b.edit(&painel, QStringLiteral("Garantia"), QStringLiteral("DIAS"), 15, semSinal);
        b.edit(&painel, QStringLiteral("Valor de venda"), QStringLiteral("PRECO"), 15, semSinal);
        tabela->Open();
        vinculos.carrega();
        tabela->Edit();
        painel.resize(700, 300);
        painel.show();
        painel.activateWindow();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        if (tabela && tabela->Active() && tabela->State() != vk::db::DataSetState::Browse) tabela->Cancel();
        tabela.reset();
        db.reset();
        DbFixture::TearDown();
    }
    QWidget* caixa(const char* campo) { return vinculos.controle(QLatin1String(campo)); }
    // What the row holds in the database, as text.
    QStringList linha()
    {
        vk::db::Query q(*db, QStringLiteral("SELECT NASC, CADASTRO, ESTOQUE, QTD, DIAS, PRECO FROM P WHERE COD = 1"), {});
        q.Open();
        QStringList l;
        for (int i = 0; i < 6; ++i) l << q.Fields(i).AsString();
        return l;
    }

    std::unique_ptr<vk::db::Database> db;
    std::unique_ptr<vk::db::Table> tabela;
    DataBinding vinculos;
    QWidget painel;
    vk::test::ScriptedDialogs dialogs;
};

TEST_F(EntradasRecusadas, ABoxThatCannotTakeAValueRefusesItNamingTheFieldAndTheRowKeepsItsValues)
{
    const QStringList antes = linha();
    struct Caso {
        const char* campo;
        const char* entrada;
        bool colado;          // pasted whole; otherwise typed key by key, then Enter
        const char* mensagem; // what the message says after the field's name
    };
    const Caso casos[] = {
        // Dates: a day the month has not, a day of no leap year, a month or day of none.
        {"NASC", "31/02/2026", false, "O campo \"Nascimento\" não aceita a data \"31/02/2026\": essa data não existe."},
        {"NASC", "31022026", false, "O campo \"Nascimento\" não aceita a data \"31/02/2026\""},
        {"NASC", "29/02/2025", false, "não aceita a data \"29/02/2025\""},
        {"NASC", "15/13/2026", false, "não aceita a data \"15/13/2026\""},
        {"NASC", "00/12/2026", false, "não aceita a data \"00/12/2026\""},
        {"NASC", "31/04", false, "não aceita a data \"31/04\""},
        {"CADASTRO", "30/02/2026", false, "O campo \"Cadastro\" não aceita a data \"30/02/2026\""},
        // Negative numbers where none is taken, typed or pasted.
        {"ESTOQUE", "-", false, "O campo \"Quantidade do Estoque\" não aceita valores negativos: \"-\" não foi aceito."},
        {"ESTOQUE", "-20", true, "O campo \"Quantidade do Estoque\" não aceita valores negativos: \"-20\""},
        {"PRECO", "-1,50", true, "O campo \"Valor de venda\" não aceita valores negativos"},
        {"DIAS", "-", false, "O campo \"Garantia\" não aceita valores negativos"},
        // Quantities and counts: a fraction in a count, letters, two commas, beyond the range.
        {"DIAS", ",", false, "O campo \"Garantia\" aceita só números inteiros"},
        {"DIAS", "2,5", true, "O campo \"Garantia\" aceita só números inteiros"},
        {"QTD", "x", false, "O campo \"Quantidade\" aceita só números"},
        {"QTD", "2,5,1", true, "O campo \"Quantidade\" aceita um só separador de decimais"},
        {"QTD", "1O", true, "O campo \"Quantidade\" aceita só números"},
        {"DIAS", "99999999999", true, "O campo \"Garantia\" não aceita um número tão grande"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " " + c.entrada);
        QWidget* w = caixa(c.campo);
        ASSERT_NE(w, nullptr);
        const auto* data = qobject_cast<QDateEdit*>(w);
        const QDate dataAntes = data ? data->date() : QDate();
        auto* edit = qobject_cast<QLineEdit*>(w);
        const QString textoAntes = edit ? edit->text() : QString();
        w->setFocus();
        QCoreApplication::processEvents();
        QToolTip::hideText();
        // A date is told in a message; a number's refused key or paste in a balloon at the box.
        if (data) dialogs.expect(QString::fromUtf8(c.mensagem)).accept();
        if (c.colado) {
            ASSERT_NE(edit, nullptr);
            edit->selectAll();
            QApplication::clipboard()->setText(QString::fromUtf8(c.entrada));
            QTest::keySequence(edit, QKeySequence::Paste);
        } else {
            QTest::keyClicks(w, QString::fromUtf8(c.entrada));
            if (data) QTest::keyClick(w, Qt::Key_Return);
        }
        EXPECT_EQ(dialogs.pending(), 0);
        if (!data) EXPECT_TRUE(QToolTip::text().contains(QString::fromUtf8(c.mensagem))) << QToolTip::text().toStdString();
        // The box keeps what it held.
        if (data) EXPECT_EQ(qobject_cast<QDateEdit*>(w)->date(), dataAntes);
        if (edit) EXPECT_EQ(edit->text(), textoAntes);
    }
    vinculos.grava();
    tabela->Post();
    EXPECT_EQ(linha(), antes);
}

TEST_F(EntradasRecusadas, ADateThatExistsIsTakenWholeWhateverTheBoxHeldAndTheEmptyBoxTakesOneToo)
{
    // The box's own typing would have turned these into other days; typed whole they stand.
    const struct {
        const char* campo;
        const char* digitado;
        QDate esperado;
    } casos[] = {
        {"NASC", "29/02/2024", QDate(2024, 2, 29)},
        {"NASC", "31122026", QDate(2026, 12, 31)},
        {"NASC", "1/3/2025", QDate(2025, 3, 1)},
        {"NASC", "05/06/26", QDate(2026, 6, 5)},
        {"CADASTRO", "31/01/2026", QDate(2026, 1, 31)}, // the empty box
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        auto* d = qobject_cast<QDateEdit*>(caixa(c.campo));
        // Tabbed into, as a clerk comes to it: the cursor in the day.
        d->clearFocus();
        d->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(d, QString::fromUtf8(c.digitado));
        QTest::keyClick(d, Qt::Key_Return);
        EXPECT_EQ(d->date(), c.esperado);
        EXPECT_EQ(dialogs.pending(), 0);
    }
    // A Tab after a whole date leaves the box, and the window hears the date finished (a late
    // fee is computed then).
    auto* d = qobject_cast<QDateEdit*>(caixa("NASC"));
    QSignalSpy terminou(d, &QDateEdit::editingFinished);
    d->clearFocus();
    d->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(d, QStringLiteral("05062026"));
    QTest::keyClick(d, Qt::Key_Tab);
    EXPECT_EQ(d->date(), QDate(2026, 6, 5));
    EXPECT_FALSE(d->hasFocus());
    EXPECT_GE(terminou.count(), 1);
    // A day typed alone is the date at once when that date exists (a window may read it before the
    // box is left); 31 in June waits for a month, and Escape gives back the date before.
    for (const auto& [dia, esperado] : {std::pair{"17", QDate(2026, 6, 17)}, std::pair{"31", QDate(2026, 6, 5)}}) {
        SCOPED_TRACE(dia);
        d->clearFocus();
        d->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(d, QLatin1String(dia));
        EXPECT_EQ(d->date(), esperado);
        QTest::keyClick(d, Qt::Key_Escape);
        EXPECT_EQ(d->date(), QDate(2026, 6, 5));
        EXPECT_EQ(dialogs.pending(), 0);
    }
    vinculos.grava();
    tabela->Post();
    EXPECT_EQ(linha().mid(0, 2), (QStringList{QStringLiteral("05/06/2026"), QStringLiteral("31/01/2026")}));
}

// The item grid's number cells say a refused key with their column's caption.
TEST_F(EntradasRecusadas, AnItemGridCellNamesItsColumnWhenItRefusesAKey)
{
    vk::db::MemTable itens;
    itens.addField(QStringLiteral("QTD"), vk::db::FieldType::Numeric, 18, 3);
    itens.CreateDataSet();
    itens.AppendRecord({1});
    vk::ui::ItemGrid grade;
    grade.setDataSet(&itens);
    grade.setGridColumns({{QStringLiteral("Qtde"), QStringLiteral("QTD"), 60}});
    grade.show();
    grade.setFocus();
    grade.setCurrentIndex(grade.model()->index(0, 0));
    QTest::keyClick(&grade, Qt::Key_F2);
    ASSERT_NE(grade.cellEditor(), nullptr);
    QToolTip::hideText();
    QTest::keyClicks(grade.cellEditor(), QStringLiteral("a"));
    EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("O campo \"Qtde\" aceita só números"))) << QToolTip::text().toStdString();
}

} // namespace
