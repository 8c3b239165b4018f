// Texts a column cannot hold, by every route they come: a statement's parameter (refused before
// the statement runs, naming the field), the engine's own failures (told in Portuguese, its
// English and the statement kept for the log only) and the text boxes (an emoji typed or pasted
// taken out, a paste past the box's limit refused whole, a key at it said in a balloon, each
// naming the field).
#include <tests/support/DbFixture.h>
#include <tests/support/ScriptedDialogs.h>

#include <platform/db/Database.h>
#include <platform/db/DbError.h>
#include <platform/db/EngineError.h>
#include <platform/db/Query.h>
#include <platform/db/ValueCheck.h>
#include <platform/ui/TextGuard.h>
#include <platform/ui/DataBinding.h>

#include <QApplication>
#include <QClipboard>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolTip>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

using vk::db::DbError;
using vk::db::Query;
using vk::db::ValueRefused;

namespace {

const QString kEmoji = QString::fromUtf8("Jo\xF0\x9F\x98\x80o");

// What the engine or a statement would show: no message a user reads holds any of it.
bool temTextoDoMotor(const QString& t)
{
    for (const char* s : {"Cannot", "transliterate", "arithmetic", "truncation", "String literal", "INSERT", "UPDATE",
                          "SELECT", "Dynamic SQL", "SQL error", "Table unknown", "exception", "VALUES"})
        if (t.contains(QLatin1String(s), Qt::CaseInsensitive)) return true;
    return false;
}

class TextosRecusados : public vk::test::DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        db = connect(database(vk::schema::DbKind::Aplicativo));
        db->executeImmediate(QStringLiteral("CREATE TABLE TX (COD INTEGER, NOME_CLI VARCHAR(20), END_CLI VARCHAR(60), "
                                            "OBS BLOB SUB_TYPE TEXT, B BLOB SUB_TYPE 0, O VARCHAR(10) CHARACTER SET OCTETS)"));
        db->executeImmediate(QStringLiteral("INSERT INTO TX (COD, NOME_CLI) VALUES (1, 'ANTES')"));
        vk::db::setFieldCaption(QStringLiteral("TX"), QStringLiteral("END_CLI"), QString::fromUtf8("Endereço"));
    }
    int linhas()
    {
        Query q(*db, QStringLiteral("SELECT COUNT(*) FROM TX"), {});
        q.Open();
        return q.Fields(0).AsInteger();
    }
    QString nome()
    {
        Query q(*db, QStringLiteral("SELECT NOME_CLI FROM TX WHERE COD = 1"), {});
        q.Open();
        return q.Fields(0).AsString();
    }
    std::unique_ptr<vk::db::Database> db;
};

// Every statement's text parameter is checked before it runs: the refusal names the field the
// parameter stands for (the caption a window gave it, else the column in words), never the
// statement; nothing is written.
TEST_F(TextosRecusados, AStatementsTextIsRefusedNamingItsFieldBeforeItRuns)
{
    struct Caso {
        const char* nome;
        const char* sql;
        QVariantMap params;
        const char* diz;
        const char* campo;
    };
    const QString longo = QString(70000, QLatin1Char('x'));
    const Caso casos[] = {
        {"an emoji in an INSERT", "INSERT INTO TX (COD, NOME_CLI) VALUES (2, :n)", {{"n", kEmoji}}, "não guarda", "\"nome do cliente\""},
        {"an emoji among literals", "INSERT INTO TX (COD, END_CLI, NOME_CLI) VALUES (2, 'Rua', :x)", {{"x", kEmoji}}, "não guarda",
         "\"nome do cliente\""},
        {"a Chinese letter in a SET", "UPDATE TX SET END_CLI = :e WHERE COD = 1", {{"e", QString::fromUtf8("漢字")}}, "não guarda",
         "\"Endereço\""},
        {"an emoji in a text blob", "UPDATE TX SET OBS = :o WHERE COD = 1", {{"o", kEmoji}}, "não guarda", "\"observação\""},
        {"an emoji in UPDATE OR INSERT", "UPDATE OR INSERT INTO TX (COD, NOME_CLI) VALUES (:c, :n) MATCHING (COD)",
         {{"c", 1}, {"n", kEmoji}}, "não guarda", "\"nome do cliente\""},
        {"a name longer than its column", "UPDATE TX SET NOME_CLI = :n WHERE COD = 1", {{"n", QString(21, QLatin1Char('A'))}},
         "aceita até 20", "\"nome do cliente\""},
        {"a 70,000-character paste", "INSERT INTO TX (COD, END_CLI) VALUES (2, :e)", {{"e", longo}}, "aceita até 60", "\"Endereço\""},
        {"an emoji in a search", "SELECT COUNT(*) FROM TX WHERE NOME_CLI = :n", {{"n", kEmoji}}, "não guarda", "\"nome do cliente\""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Query q(*db, QString::fromUtf8(c.sql), c.params);
        try {
            q.ExecSQL();
            ADD_FAILURE() << "accepted";
        } catch (const ValueRefused& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.diz))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.campo))) << e.message().toStdString();
            EXPECT_FALSE(temTextoDoMotor(e.message())) << e.message().toStdString();
        }
        EXPECT_EQ(linhas(), 1);
        EXPECT_EQ(nome(), QStringLiteral("ANTES"));
    }
    // What the columns hold passes: quotes, accents, the euro sign, blanks past the length,
    // bytes and any text into binary columns.
    Query ok(*db, QStringLiteral("UPDATE TX SET NOME_CLI = :n, END_CLI = :e, B = :b, O = :o WHERE COD = 1"),
             {{"n", QString::fromUtf8("D'Ávila € \"ç\"") + QString(10, QLatin1Char(' '))}, {"e", QString(60, QLatin1Char('y'))},
              {"b", kEmoji}, {"o", QByteArray("\xff\x00\x01", 3)}});
    ok.ExecSQL();
    EXPECT_EQ(nome().trimmed(), QString::fromUtf8("D'Ávila € \"ç\""));
}

// A failure of the engine reaches the user as a Portuguese text; its English and the statement
// stay in engineText() for the log. A search with a text longer than its column is still the
// engine's truncation, which the record API takes as "nothing found".
TEST_F(TextosRecusados, TheEnginesFailuresAreToldInPortugueseAndKeptForSupport)
{
    struct Caso {
        const char* nome;
        const char* sql;
        QVariantMap params;
        const char* diz;
        const char* motor;
    };
    const Caso casos[] = {
        {"an unknown table", "SELECT * FROM NAO_EXISTE", {}, "recusou a operação", "NAO_EXISTE"},
        {"a search past its column", "SELECT COUNT(*) FROM TX WHERE NOME_CLI = :n", {{"n", QString(30, QLatin1Char('A'))}},
         "mais longo do que o campo aceita", "truncation"},
        {"a literal too long", "SELECT COUNT(*) FROM TX WHERE NOME_CLI = '", {}, "longo demais", "String literal"},
        {"a number past its column", "UPDATE TX SET COD = 99999999999 WHERE COD = 1", {}, "número", "overflow"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QString sql = QString::fromUtf8(c.sql);
        if (sql.endsWith(QLatin1Char('\''))) sql += QString(70000, QLatin1Char('x')) + QLatin1Char('\'');
        Query q(*db, sql, c.params);
        try {
            q.Open();
            ADD_FAILURE() << "accepted";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.fromEngine());
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.diz))) << e.message().toStdString();
            EXPECT_FALSE(temTextoDoMotor(e.message())) << e.message().toStdString();
            EXPECT_FALSE(temTextoDoMotor(QString::fromUtf8(e.what())));
            EXPECT_TRUE(vk::db::engineText(e).contains(QLatin1String(c.motor), Qt::CaseInsensitive)) << vk::db::engineText(e).toStdString();
        }
    }
}

// The text boxes: what the databases cannot hold never stays in a box, and the user is told,
// the field named by the label beside it.
class CaixasDeTexto : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* f = new QFormLayout(&janela);
        nome = new QLineEdit(&janela);
        nome->setMaxLength(60);
        f->addRow(QString::fromUtf8("&Endereço:"), nome);
        memo = new QPlainTextEdit(&janela);
        vk::ui::setFieldName(memo, QString::fromUtf8("Observações"));
        vk::ui::setMaxChars(memo, 200);
        f->addRow(QStringLiteral("Obs"), memo);
        senha = new QLineEdit(&janela);
        senha->setEchoMode(QLineEdit::Password);
        f->addRow(QStringLiteral("Senha"), senha);
        janela.show();
    }
    void cola(QWidget* w, const QString& texto)
    {
        QApplication::clipboard()->setText(texto);
        w->setFocus();
        QTest::keySequence(w, QKeySequence::Paste);
    }
    QWidget janela;
    QLineEdit* nome = nullptr;
    QPlainTextEdit* memo = nullptr;
    QLineEdit* senha = nullptr;
};

TEST_F(CaixasDeTexto, WhatTheDatabasesCannotHoldIsTakenOutAndSaid)
{
    struct Caso {
        const char* nome;
        QString colado;
        QString fica; // in the line box
        const char* diz;
    };
    const Caso casos[] = {
        {"an emoji", kEmoji, QStringLiteral("Joo"), "não aceita o caractere \"\xF0\x9F\x98\x80\""},
        {"a Greek letter", QString::fromUtf8("Ωmega"), QStringLiteral("mega"), "não aceita o caractere \"Ω\""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        vk::test::ScriptedDialogs dialogs;
        nome->clear();
        dialogs.expect(QString::fromUtf8("O campo \"Endereço\" ")).expect(QString::fromUtf8(c.diz)).accept();
        cola(nome, c.colado);
        EXPECT_EQ(nome->text(), c.fica);
        EXPECT_EQ(dialogs.pending(), 0);
    }
    {
        // However a text that does not fit comes (the keys, the box's menu, a drop, over a
        // selection), it is refused whole and said naming the field: the box keeps what it held.
        const QString antes = QStringLiteral("Rua das Flores, 10");
        const struct {
            const char* nome;
            std::function<void()> faz;
            QString fica;
        } modos[] = {
            {"pasted with the keys", [&] { cola(nome, QString(300, QLatin1Char('p'))); }, antes},
            {"the box's menu", [&] { QApplication::clipboard()->setText(QString(300, QLatin1Char('p'))); nome->paste(); }, antes},
            {"a drop", [&] { nome->insert(QString(43, QLatin1Char('p'))); }, antes},
            {"over a selection", [&] { nome->selectAll(); nome->insert(QString(61, QLatin1Char('p'))); }, antes},
            {"into a full box", [&] { nome->setText(QString(60, QLatin1Char('c'))); nome->insert(QStringLiteral("x")); }, QString(60, QLatin1Char('c'))},
            {"10,000 quotes", [&] { cola(nome, QString(10000, QLatin1Char('\''))); }, antes},
        };
        for (const auto& m : modos) {
            SCOPED_TRACE(m.nome);
            vk::test::ScriptedDialogs dialogs;
            nome->setText(antes);
            nome->setFocus();
            dialogs.expect(QString::fromUtf8("O campo \"Endereço\" aceita até 60 caracteres: o texto não cabe e não foi incluído")).accept();
            m.faz();
            EXPECT_EQ(nome->text(), m.fica);
            EXPECT_EQ(dialogs.pending(), 0);
        }
        // What fits goes in as given, with no word.
        vk::test::ScriptedDialogs dialogs;
        nome->setText(antes);
        nome->insert(QString(42, QLatin1Char('p')));
        EXPECT_EQ(nome->text(), antes + QString(42, QLatin1Char('p')));
    }
    {
        // A key at the limit does not go in: a balloon names the field, no window stops the
        // typing, and the keys after it still work.
        vk::test::ScriptedDialogs dialogs;
        nome->setText(QString(59, QLatin1Char('k')));
        nome->setFocus();
        nome->end(false);
        QToolTip::hideText();
        QTest::keyClicks(nome, QStringLiteral("xyz"));
        EXPECT_EQ(nome->text(), QString(59, QLatin1Char('k')) + QLatin1Char('x'));
        EXPECT_TRUE(QToolTip::text().contains(QString::fromUtf8("O campo \"Endereço\" aceita até 60 caracteres"))) << QToolTip::text().toStdString();
        QTest::keyClick(nome, Qt::Key_Backspace);
        QTest::keyClick(nome, Qt::Key_Z);
        EXPECT_EQ(nome->text(), QString(59, QLatin1Char('k')) + QLatin1Char('z'));
        EXPECT_EQ(dialogs.pending(), 0);
    }
    {
        // From the box's menu into a box that keeps upper case (its handler runs with the text
        // as pasted): the character still goes, and the case stays.
        SCOPED_TRACE("the menu, upper case");
        vk::test::ScriptedDialogs dialogs;
        auto* maior = new QLineEdit(&janela);
        vk::ui::keepUpperCase(maior);
        maior->setMaxLength(50);
        maior->show();
        maior->setFocus();
        QApplication::clipboard()->setText(kEmoji);
        dialogs.expect(QString::fromUtf8("não aceita o caractere")).accept();
        maior->paste();
        EXPECT_EQ(maior->text(), QStringLiteral("JOO"));
        EXPECT_EQ(dialogs.pending(), 0);
    }
    {
        SCOPED_TRACE("typed, key by key");
        vk::test::ScriptedDialogs dialogs;
        nome->clear();
        dialogs.expect(QString::fromUtf8("não aceita o caractere")).accept();
        QTest::keyClicks(nome, QStringLiteral("ab"));
        nome->setFocus();
        QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8("\xF0\x9F\x98\x80"));
        QApplication::sendEvent(nome, &e);
        EXPECT_EQ(nome->text(), QStringLiteral("ab"));
        EXPECT_EQ(dialogs.pending(), 0);
    }
    {
        SCOPED_TRACE("a memo");
        vk::test::ScriptedDialogs dialogs;
        dialogs.expect(QString::fromUtf8("O campo \"Observações\" não aceita o caractere")).accept();
        cola(memo, QStringLiteral("linha 1\n") + kEmoji);
        EXPECT_EQ(memo->toPlainText(), QStringLiteral("linha 1\nJoo"));
        // Past the limit: a paste, the menu's or a drop is refused whole, what it would have
        // replaced stays; a key at the limit is said in a balloon.
        const QString antes = memo->toPlainText();
        dialogs.expect(QString::fromUtf8("O campo \"Observações\" aceita até 200 caracteres: o texto não cabe")).accept();
        cola(memo, QString(500, QLatin1Char('m')));
        EXPECT_EQ(memo->toPlainText(), antes);
        dialogs.expect(QString::fromUtf8("aceita até 200 caracteres: o texto não cabe")).accept();
        memo->selectAll();
        memo->insertPlainText(QString(201, QLatin1Char('m')));
        EXPECT_EQ(memo->toPlainText(), antes);
        memo->setPlainText(QString(199, QLatin1Char('m')));
        memo->moveCursor(QTextCursor::End);
        QToolTip::hideText();
        QTest::keyClicks(memo, QStringLiteral("no"));
        EXPECT_EQ(memo->toPlainText(), QString(199, QLatin1Char('m')) + QLatin1Char('n'));
        EXPECT_TRUE(QToolTip::text().contains(QString::fromUtf8("O campo \"Observações\" aceita até 200 caracteres"))) << QToolTip::text().toStdString();
        QTest::keyClick(memo, Qt::Key_Return);
        EXPECT_EQ(memo->toPlainText().size(), 200);
        EXPECT_EQ(dialogs.pending(), 0);
    }
    {
        SCOPED_TRACE("a password is left as typed");
        vk::test::ScriptedDialogs dialogs;
        cola(senha, kEmoji);
        EXPECT_EQ(senha->text(), kEmoji);
    }
}

} // namespace
