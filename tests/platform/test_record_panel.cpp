// The record-panel builder over a real table: lines one under the other with the system's names,
// controls bound to their columns, a widget beside a line moving with it, and a hidden line
// giving its place to the lines below.
#include <tests/support/DbFixture.h>

#include <platform/db/Database.h>
#include <platform/db/Table.h>
#include <platform/ui/RecordPanelBuilder.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

using vk::ui::DataBinding;
using vk::ui::RecordPanelBuilder;

namespace {

// Supplies an open table P with a single row whose values suit the checks: DEP 5 is the code of
// the second combo item, and 1234.5 needs both a thousands separator and a padded decimal when
// shown.
class RecordPanel : public vk::test::DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        db = connect(database(vk::schema::DbKind::Aplicativo));
        db->executeImmediate(QStringLiteral("CREATE TABLE P (NOME VARCHAR(40), ATIVO CHAR(1), DEP INTEGER, "
                                            "PRECO NUMERIC(15,2), CADASTRO DATE, OBS VARCHAR(200))"));
        db->executeImmediate(QStringLiteral("INSERT INTO P VALUES ('ARROZ', 'T', 5, 1234.5, '2024-05-03', 'tipo 1')"));
        tabela = std::make_unique<vk::db::Table>(*db, QStringLiteral("P"));
        tabela->Open();
    }
    void TearDown() override
    {
        // The table was built on the connection, so it goes first, and the base fixture is taken
        // down last.
        tabela.reset();
        db.reset();
        DbFixture::TearDown();
    }
    std::unique_ptr<vk::db::Database> db;
    std::unique_ptr<vk::db::Table> tabela;
};

} // namespace

TEST_F(RecordPanel, LinesBoundToTheirColumnsAndLaidOutAgainWhenOneHides)
{
    QWidget painel;
    DataBinding vinculos(tabela.get());
    RecordPanelBuilder p(vinculos);
    DataBinding::Opcoes maiusculas;
    maiusculas.maiusculas = true;
    p.edit(&painel, QStringLiteral("Nome"), QStringLiteral("NOME"), 40, maiusculas);
    p.check(&painel, QStringLiteral("Ativo"), QStringLiteral("ATIVO"));
    QComboBox* dep = p.combo(&painel, QStringLiteral("Departamento"), QStringLiteral("DEP"));
    // The text is what the user sees and the item data is the code kept in DEP, so the row's 5
    // selects "Bebidas".
    dep->addItem(QStringLiteral("Mercearia"), QStringLiteral("3"));
    dep->addItem(QStringLiteral("Bebidas"), QStringLiteral("5"));
    auto* localiza = new QToolButton;
    localiza->resize(22, 22);
    p.beside(dep, localiza);
    p.edit(&painel, QString::fromUtf8("Preço"), QStringLiteral("PRECO"), 18);
    QDateEdit* cadastro = p.date(&painel, QStringLiteral("Cadastro"), QStringLiteral("CADASTRO"));
    QPlainTextEdit* obs = p.memo(&painel, QString::fromUtf8("Observação"), QStringLiteral("OBS"));
    // The memo is 70 pixels high but lines are 24 apart. Its own line and these two make 72, which
    // keeps the footer clear of it.
    p.skip(&painel, 2);
    auto* rodape = new QLabel(QStringLiteral("fim"));
    p.line(&painel, QString(), rodape);
    // Loading comes after the controls are bound and the combo has its items, since code 5 can
    // only select an item already there.
    vinculos.carrega();

    // Names, places and values.
    auto* nome = painel.findChild<QLineEdit*>(QStringLiteral("edtNOME"));
    auto* preco = painel.findChild<QLineEdit*>(QStringLiteral("edtPRECO"));
    auto* ativo = painel.findChild<QCheckBox*>(QStringLiteral("chkATIVO"));
    ASSERT_TRUE(nome && preco && ativo);
    EXPECT_EQ(painel.findChild<QComboBox*>(QStringLiteral("cmbDEP")), dep);
    // The lookup by column ignores case.
    EXPECT_EQ(p.control(QStringLiteral("preco")), preco);
    EXPECT_EQ(p.caption(QStringLiteral("PRECO"))->objectName(), QStringLiteral("lblPRECO"));
    EXPECT_EQ(p.caption(QStringLiteral("PRECO"))->text(), QString::fromUtf8("Preço"));
    // Lines start at 8 and step by 24: NOME 8, ATIVO 32, DEP 56, PRECO 80, CADASTRO 104, OBS 128.
    // An edit is 8 pixels wide per character, so 40 give 320 and 18 give 144.
    EXPECT_EQ(nome->geometry(), QRect(230, 8, 320, 22));
    EXPECT_EQ(preco->geometry(), QRect(230, 80, 144, 22));
    // The caption ends at 8 + 218 = 226, four pixels before the control at 230.
    EXPECT_EQ(p.caption(QStringLiteral("PRECO"))->geometry(), QRect(8, 80, 218, 22));
    EXPECT_EQ(localiza->pos(), QPoint(230 + 320 + 4, 56));
    EXPECT_EQ(obs->geometry(), QRect(230, 128, 420, 70));
    EXPECT_EQ(rodape->y(), 128 + 72); // the lines left for the memo
    EXPECT_EQ(nome->text(), QStringLiteral("ARROZ"));
    EXPECT_TRUE(ativo->isChecked());
    EXPECT_EQ(dep->currentText(), QStringLiteral("Bebidas"));
    // Shown with a point for thousands, a comma for decimals and two places.
    EXPECT_EQ(preco->text(), QStringLiteral("1.234,50"));
    EXPECT_EQ(cadastro->date(), QDate(2024, 5, 3));
    EXPECT_EQ(obs->toPlainText(), QStringLiteral("tipo 1"));
    EXPECT_EQ(nome->maxLength(), 40); // from the column

    // A hidden line gives its place; what sits beside a line moves with it; a memo takes its height.
    ativo->hide();
    // The panel is never shown, so isVisible() is false for all its controls. Only the explicit
    // hide sets this line apart, and the places change when relayout() is called.
    p.caption(QStringLiteral("ATIVO"))->hide();
    p.relayout();
    EXPECT_EQ(dep->y(), 32);
    EXPECT_EQ(localiza->y(), 32);
    EXPECT_EQ(preco->y(), 56);
    EXPECT_EQ(obs->y(), 104);
    // The lines skipped for the memo still count after the move, so the footer goes from 200 to
    // 176, one step of 24 like the others.
    EXPECT_EQ(rodape->y(), 104 + 72);

    // The controls write back into the row.
    tabela->Edit();
    // Index 0 is "Mercearia", whose item data 3 is what reaches the column.
    dep->setCurrentIndex(0);
    // Typed with a decimal comma, as the control shows it, and stored as 17.5.
    preco->setText(QStringLiteral("17,5"));
    vinculos.grava();
    EXPECT_EQ(tabela->FieldByName(QStringLiteral("DEP")).AsInteger(), 3);
    EXPECT_DOUBLE_EQ(tabela->FieldByName(QStringLiteral("PRECO")).AsFloat(), 17.5);
    // The values were read from the row while still in edit, so cancelling drops them without a
    // post.
    tabela->Cancel();
}
