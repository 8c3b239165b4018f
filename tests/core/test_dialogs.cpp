// The shared dialogs (message, question, please-wait, rejected fields, message boxes) and the
// scripted answers tests give them.
#include "base/AvisoAbertura.h"
#include "core/DialogosArquivo.h"
#include "core/Mensagens.h"
#include "core/frmAvisoAbertura.h"
#include "core/ger_Confirma.h"
#include "core/ger_uteis.h"
#include "platform/ui/ModalDoor.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextEdit>

#include <stdexcept>
#include <tests/support/Fiacao.h>

using vk::test::ScriptedDialogs;

namespace {

// Tests the shared windows by queuing answers in a ScriptedDialogs and then calling the function
// that opens the window. Answers are used up in order, so they must be queued before the call;
// inspect callbacks look at the window while it is open, and a click, key or result then closes
// it. The script itself is tested first, since the later tests rely on it to report unexpected
// windows and unused answers. The waiting notice and the opening notice are modeless and are
// checked directly, without an answer.
Tger_Confirma& confirmaWindow(QDialog& d)
{
    // The helper returns a reference, so a window of another class cannot be answered with null;
    // it throws instead.
    auto* w = qobject_cast<Tger_Confirma*>(&d);
    if (!w)
        throw std::runtime_error("not the Confirma window");
    return *w;
}

// Lists captions in a fixed order, whatever the order of the digits given. isVisible is false for
// a button of a closed window, so this must be called while the window is open, as from an inspect
// callback.
QStringList visibleButtons(Tger_Confirma& w)
{
    QStringList names;
    for (QPushButton* b : {w.btnConfirma1, w.btnCancela2, w.btnFechar3})
        if (b->isVisible())
            names << b->text();
    return names;
}

class ConfirmaDialogTest : public ::testing::Test {
protected:
    // Points the program folder at an empty temporary directory, with the trailing slash added by
    // hand. No pictures are found there until a test creates them.
    void SetUp() override { uteis.pastaPrograma = dir.path() + QLatin1Char('/'); }
    QTemporaryDir dir;
    Tger_uteis uteis{vk::test::contextoDaFiacao()};
    // Declared last so that it is destroyed first: its closing checks run while uteis and the
    // folder still exist.
    ScriptedDialogs dialogs;
};

} // namespace

// --- the scripted answers themselves ------------------------------------------------------

TEST(ScriptedDialogsTest, ReportsAWindowNobodyExpectedWithItsText)
{
    // The macro wants exactly one non-fatal failure containing the given text. The script lives
    // inside the block so that failures raised by its destructor are caught as well.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs dialogs;
            vk::ui::ShowMessage(QStringLiteral("Saldo insuficiente"), QStringLiteral("Caixa"));
        },
        "Saldo insuficiente");
}

TEST(ScriptedDialogsTest, ReportsAMissingTextAnUnusedAnswerAndAWindowLeftOpen)
{
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs dialogs;
            dialogs.expect(QStringLiteral("Outro texto")).click(QStringLiteral("OK"));
            vk::ui::ShowMessage(QStringLiteral("Saldo insuficiente"));
        },
        "Expected \"Outro texto\"");
    // No window is opened here, so the unused answer can come to light only when the script is
    // destroyed.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs dialogs;
            dialogs.click(QStringLiteral("OK"));
        },
        "never used");
    // An inspect looks at the window without closing it, so a script needs a click, a key or a
    // result after it.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs dialogs;
            dialogs.inspect([](QDialog&) {});
            vk::ui::ShowMessage(QStringLiteral("Saldo insuficiente"));
        },
        "left open");
}

TEST(ScriptedDialogsTest, RecordsShownTextsAndAnswersByResponder)
{
    ScriptedDialogs dialogs;
    // A responder gives the dialog's result itself instead of pressing a button, which is why it
    // returns the Yes code as an int.
    dialogs.respond([](QDialog&) { return int(QMessageBox::Yes); });
    dialogs.click(QStringLiteral("Não"));
    EXPECT_TRUE(vk::ui::AskYesNo(QStringLiteral("Excluir o item?"), QStringLiteral("Pergunta")));
    EXPECT_FALSE(vk::ui::AskYesNo(QStringLiteral("Gravar?"), QStringLiteral("Pergunta")));
    ASSERT_EQ(dialogs.shown().size(), 2);
    EXPECT_TRUE(dialogs.shown()[0].contains(QStringLiteral("Excluir o item?")));
    // Neither the question nor the title contains "Sim", so the recorded text includes the button
    // captions too.
    EXPECT_TRUE(dialogs.shown()[1].contains(QStringLiteral("Sim")));
}

// --- Confirma -----------------------------------------------------------------------------

TEST_F(ConfirmaDialogTest, AnswersOnlyConfirmaAsTrue)
{
    struct Case {
        // Each decimal digit picks a button: 1 Confirma, 2 Cancela, 3 Fechar. So 12 shows two
        // buttons, 0 shows none and leaves Esc as the way out, and 1191 shows Confirma once
        // because the repeats add nothing and 9 is ignored.
        int buttons;
        QStringList visible;
        const char* button; // clicked, or null for Esc
        bool answer;
    };
    const Case cases[] = {
        {12, {"Confirma", "Cancela"}, "Confirma", true},
        {12, {"Confirma", "Cancela"}, "Cancela", false},
        {12, {"Confirma", "Cancela"}, nullptr, false},
        {3, {"Fechar"}, "Fechar", false},
        {3, {"Fechar"}, nullptr, false},
        {0, {}, nullptr, false},
        {1191, {"Confirma"}, "Confirma", true}, // repeated and unknown digits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buttons);
        SCOPED_TRACE(c.button ? c.button : "Esc");
        QStringList seen;
        // The reference keeps hold of this one answer, so the click or key chosen below belongs to
        // the same window as the expected text. The captions are copied now because the window is
        // gone by the time they are compared.
        auto& a = dialogs.expect(QStringLiteral("Excluir o registro?"))
                      .inspect([&](QDialog& d) { seen = visibleButtons(confirmaWindow(d)); });
        if (c.button)
            a.click(QString::fromUtf8(c.button));
        else
            a.press(Qt::Key_Escape);
        EXPECT_EQ(uteis.Confirma(QStringLiteral("Excluir o registro?"), QStringLiteral("Pergunta"),
                                 c.buttons),
                  c.answer);
        EXPECT_EQ(seen, c.visible);
    }
}

TEST_F(ConfirmaDialogTest, OnlyTheChosenButtonsCanBePressed)
{
    // Code 3 shows Fechar alone. Pressing the hidden Confirma is reported by the script, and the
    // question still answers false.
    EXPECT_NONFATAL_FAILURE(
        {
            dialogs.click(QStringLiteral("Confirma"));
            EXPECT_FALSE(uteis.Confirma(QStringLiteral("Aviso"), QStringLiteral("Mensagem"), 3));
        },
        "hidden");
}

TEST_F(ConfirmaDialogTest, ShortMessageKeepsTheDesignSizeWithCentredButtons)
{
    dialogs.inspect([](QDialog& d) {
               Tger_Confirma& w = confirmaWindow(d);
               EXPECT_EQ(w.windowTitle(), QStringLiteral("Pergunta"));
               EXPECT_EQ(w.width(), 350);
               // The pair is centred: 75 is free on the left, and the right button ends at 195 +
               // 80 = 275, leaving 75 of the 350. Fechar, hidden here, sits at 135, which puts its
               // middle at 175.
               EXPECT_EQ(w.btnConfirma1->geometry().left(), 75);
               EXPECT_EQ(w.btnCancela2->geometry().left(), 195);
               EXPECT_EQ(w.btnFechar3->geometry().left(), 135);
               EXPECT_EQ(w.btnConfirma1->width(), 80);
               // A short text has nothing to scroll, so the panel with the message is disabled;
               // the long message further down needs it enabled.
               EXPECT_FALSE(w.pnlBase->isEnabled());
               // Two line breaks are put before a short message to push it down in the box.
               EXPECT_EQ(w.memoMensagem->toPlainText(), QStringLiteral("\n\nGravar?"));
               EXPECT_TRUE(w.imgSobre->pixmap().isNull()); // no picture folder
           })
        .click(QStringLiteral("Cancela"));
    EXPECT_FALSE(uteis.Confirma(QStringLiteral("Gravar?"), QStringLiteral("Pergunta"), 12));
}

TEST_F(ConfirmaDialogTest, ShowsTheBannerFromThePictureFolder)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Imagens_New_Viewer")));
    QImage banner(500, 70, QImage::Format_RGB32);
    banner.fill(Qt::blue);
    // The picture has to be on disk before Confirma is called, under the folder that SetUp gave to
    // uteis.
    ASSERT_TRUE(banner.save(dir.filePath(QStringLiteral("Imagens_New_Viewer/sobre.bmp"))));
    dialogs.inspect([](QDialog& d) {
               Tger_Confirma& w = confirmaWindow(d);
               EXPECT_FALSE(w.imgSobre->pixmap().isNull());
               EXPECT_TRUE(w.imgSobre->hasScaledContents()); // wider than 420
           })
        .click(QStringLiteral("Fechar"));
    uteis.Confirma(QStringLiteral("Pronto"), QStringLiteral("Mensagem"), 3);
}

TEST_F(ConfirmaDialogTest, MessageOfSomeLinesGrowsTheWindowSoNothingIsCut)
{
    QStringList lines;
    for (int i = 1; i <= 12; ++i)
        lines << QStringLiteral("Linha %1 de uma mensagem com várias linhas de texto, todas bem compridas").arg(i);
    dialogs.inspect([](QDialog& d) {
               Tger_Confirma& w = confirmaWindow(d);
               QTextEdit* memo = w.memoMensagem;
               EXPECT_GT(w.width(), 350);
               EXPECT_GT(w.height(), 237);
               EXPECT_FALSE(w.pnlBase->isEnabled());
               // The whole text fits the visible part of the box. This matters because the panel
               // is disabled, so the user could not scroll to a line that was cut off.
               EXPECT_LE(memo->document()->size().height(), memo->viewport()->height());
           })
        .click(QStringLiteral("Fechar"));
    uteis.Confirma(lines.join(QStringLiteral("\r\n")), QStringLiteral("Mensagem"), 3);
}

TEST_F(ConfirmaDialogTest, LongMessageFillsTheScreenLessMarginsAndScrolls)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QStringList lines;
    // Two hundred lines, each with 300 unbroken characters, overflow the window in both
    // directions.
    for (int i = 1; i <= 200; ++i)
        lines << QStringLiteral("Linha %1 ").arg(i) + QString(300, QLatin1Char('x'));
    dialogs.inspect([&](QDialog& d) {
               Tger_Confirma& w = confirmaWindow(d);
               QTextEdit* memo = w.memoMensagem;
               // Growth stops at the available screen area less 50 in height and 20 in width, so
               // the expected size is worked out from the screen the test runs on.
               EXPECT_EQ(w.height(), area.height() - 50);
               EXPECT_EQ(w.width(), area.width() - 20);
               // Now that the text does not fit, the panel must accept input or the scroll bars
               // would be of no use.
               EXPECT_TRUE(w.pnlBase->isEnabled());
               EXPECT_GT(memo->verticalScrollBar()->maximum(), 0);
               EXPECT_GT(memo->horizontalScrollBar()->maximum(), 0);
           })
        .click(QStringLiteral("Confirma"));
    EXPECT_TRUE(uteis.Confirma(lines.join(QStringLiteral("\r\n")), QStringLiteral("Pergunta"), 12));
}

// --- MensagemObrigatorio ------------------------------------------------------------------

TEST_F(ConfirmaDialogTest, MensagemObrigatorioShowsRejectedFieldsOnceUnderTheHeading)
{
    // "Limpar" empties the list, "Montar" adds a line and "Testar" shows what was gathered. With
    // nothing gathered, "Testar" answers true and opens no window.
    EXPECT_TRUE(uteis.MensagemObrigatorio(QStringLiteral("Limpar"), QString()));
    EXPECT_TRUE(uteis.MensagemObrigatorio(QStringLiteral("Testar"), QStringLiteral("Campos rejeitados:")));
    EXPECT_TRUE(dialogs.shown().isEmpty());

    EXPECT_TRUE(uteis.MensagemObrigatorio(QStringLiteral("Montar"), QStringLiteral("Nome: não informado")));
    // The mode is matched without regard to case, so this line joins the one before it.
    EXPECT_TRUE(uteis.MensagemObrigatorio(QStringLiteral("MONTAR"), QStringLiteral("CPF: inválido")));
    QString message;
    QString caption;
    QStringList buttons;
    dialogs.inspect([&](QDialog& d) {
               Tger_Confirma& w = confirmaWindow(d);
               message = w.mensagem();
               caption = w.windowTitle();
               buttons = visibleButtons(w);
           })
        .click(QStringLiteral("Fechar"));
    // False means that fields were rejected and the caller must stop. The message is checked
    // afterwards through the variables filled in during the inspect.
    EXPECT_FALSE(uteis.MensagemObrigatorio(QStringLiteral("testar"), QStringLiteral("Campos rejeitados:")));
    // Heading, blank line, then the fields in the order they were added, separated by CR LF.
    EXPECT_EQ(message, QStringLiteral("Campos rejeitados:\r\n\r\nNome: não informado\r\nCPF: inválido"));
    EXPECT_EQ(caption, QStringLiteral("Mensagem")); // a list of refusals asks nothing
    EXPECT_EQ(buttons, QStringList{QStringLiteral("Fechar")});

    // The list was emptied by the message; an unknown mode answers false.
    EXPECT_TRUE(uteis.MensagemObrigatorio(QStringLiteral("Testar"), QStringLiteral("Campos rejeitados:")));
    EXPECT_FALSE(uteis.MensagemObrigatorio(QStringLiteral("Outro"), QStringLiteral("x")));
    // Of all these calls, one opened a window: the "Testar" that had fields to show.
    EXPECT_EQ(dialogs.shown().size(), 1);
}

TEST_F(ConfirmaDialogTest, LimparForgetsFieldsGatheredBefore)
{
    uteis.MensagemObrigatorio(QStringLiteral("Montar"), QStringLiteral("Nome"));
    uteis.MensagemObrigatorio(QStringLiteral("Limpar"), QString());
    // No answer is queued, so a window opened by a leftover field would also be reported by the
    // script as unexpected.
    EXPECT_TRUE(uteis.MensagemObrigatorio(QStringLiteral("Testar"), QStringLiteral("Campos rejeitados:")));
}

// --- Aguarde ------------------------------------------------------------------------------

TEST_F(ConfirmaDialogTest, AguardeOpensAModelessNoticeAndClosesIt)
{
    uteis.Aguarde(QStringLiteral("Fechar")); // none open: nothing happens
    EXPECT_EQ(uteis.janelaAguarde(), nullptr);

    uteis.Aguarde(QStringLiteral("Criar"));
    // The notice does not wait for an answer, so the test reaches it through janelaAguarde rather
    // than through the script.
    Tger_Confirma* w = uteis.janelaAguarde();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isModal());
    EXPECT_TRUE(w->windowTitle().isEmpty());
    EXPECT_EQ(w->lblAguarde->text(), QStringLiteral("Aguarde..."));
    EXPECT_TRUE(w->lblAguarde->isVisible());
    EXPECT_FALSE(w->memoMensagem->isVisible());
    EXPECT_TRUE(w->imagem->isVisible());
    EXPECT_EQ(w->imagem->maximum(), 0); // busy animation running
    EXPECT_TRUE(visibleButtons(*w).isEmpty());

    uteis.Aguarde(QStringLiteral("CRIAR"), QStringLiteral("Enviando e-mail"));
    // Fetched again because the pointer from the first "Criar" need not be valid after the second.
    w = uteis.janelaAguarde();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->lblAguarde->text(), QStringLiteral("Aguarde...\nEnviando e-mail"));
    // The label is centred in the window.
    EXPECT_NEAR(w->lblAguarde->geometry().center().x(), w->width() / 2, 1);

    uteis.Aguarde(QStringLiteral("Fechar"));
    EXPECT_EQ(uteis.janelaAguarde(), nullptr);
    // The notice was on screen twice, yet the script recorded nothing: it does not pass through
    // the modal dialogs.
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

// --- the file chooser ---------------------------------------------------------------------

// The open dialog for one file goes through the modal door: a script answers it, the chosen
// file comes back, a cancel gives nothing.
TEST(EscolheArquivoAbrirTest, AnswersTheChosenFileOrNothing)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("nota.xml"));
    QFile f(arquivo);
    // An empty file is enough, but it must exist, since the dialog is in ExistingFile mode and
    // would not accept a missing name.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    struct Case {
        bool escolhe;
        QString esperado;
    };
    for (const Case& c : {Case{true, arquivo}, Case{false, QString()}}) {
        // A new script for each case, so that an answer left over from the first cannot serve the
        // second.
        ScriptedDialogs dialogs;
        auto& a = dialogs.expect(QStringLiteral("Arquivo da nota")).inspect([&](QDialog& d) {
            EXPECT_EQ(d.objectName(), QStringLiteral("dlgAbrirArquivo"));
            auto* fd = qobject_cast<QFileDialog*>(&d);
            // A failed assertion here leaves the lambda, not the test; it protects the uses of fd
            // below.
            ASSERT_NE(fd, nullptr);
            EXPECT_EQ(fd->fileMode(), QFileDialog::ExistingFile);
            // Both sides are made canonical because the temporary folder may be reached through a
            // symbolic link.
            EXPECT_EQ(QDir(fd->directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
        });
        // fileNameEdit is the name field inside Qt's own file dialog; a native dialog of the
        // platform would have no such widget to fill.
        if (c.escolhe) a.fill(QStringLiteral("fileNameEdit"), arquivo).accept();
        else a.reject();
        EXPECT_EQ(vk::core::escolheArquivoAbrir(QStringLiteral("Arquivo da nota"), dir.path(), QStringLiteral("XML|*.xml|Todos|*.*")), c.esperado);
        // Nothing pending proves that the window was opened and answered. Without this, the cancel
        // case would also pass if the function returned an empty text at once.
        EXPECT_EQ(dialogs.pending(), 0);
    }
}

// --- message boxes ------------------------------------------------------------------------

TEST(MensagemBotaoDialogTest, AnswersThePressedButton)
{
    struct Case {
        int buttons;
        const char* press; // button caption, or null for Esc
        const char* answer;
    };
    // The answer is the caption in capitals without accents, so "Não" gives "NAO". Esc gives "OK"
    // when that is the sole button, and "CANCELAR" in the sets 1 and 3, which have a cancel
    // button.
    const Case cases[] = {
        {0, "OK", "OK"},         {0, nullptr, "OK"},          {1, "Cancelar", "CANCELAR"},
        {1, nullptr, "CANCELAR"}, {2, "Anular", "ANULAR"},    {2, "Repetir", "REPETIR"},
        {2, "Ignorar", "IGNORAR"}, {3, "Sim", "SIM"},         {3, nullptr, "CANCELAR"},
        {4, "Não", "NAO"},       {5, "Repetir", "REPETIR"},   {5, "Cancelar", "CANCELAR"},
    };
    // One script serves the whole table, as each answer is queued just before the call that uses
    // it.
    ScriptedDialogs dialogs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buttons);
        SCOPED_TRACE(c.press ? c.press : "Esc");
        auto& a = dialogs.expect(QStringLiteral("Impressora sem papel"));
        if (c.press)
            a.click(QString::fromUtf8(c.press));
        else
            a.press(Qt::Key_Escape);
        EXPECT_EQ(MensagemBotao(QStringLiteral("Impressão"), QStringLiteral("Impressora sem papel"),
                                c.buttons, 3),
                  QString::fromUtf8(c.answer));
    }
}

TEST(MensagemBotaoDialogTest, IconFollowsTheKind)
{
    // Kinds 1 to 4 have an icon; 0 and the unknown 7 show none rather than failing.
    const std::pair<int, QMessageBox::Icon> cases[] = {
        {1, QMessageBox::Critical}, {2, QMessageBox::Question}, {3, QMessageBox::Warning},
        {4, QMessageBox::Information}, {0, QMessageBox::NoIcon}, {7, QMessageBox::NoIcon}};
    ScriptedDialogs dialogs;
    for (const auto& [kind, icon] : cases) {
        // The icon is copied under its own name because a structured binding cannot be captured
        // directly before C++20.
        dialogs.inspect([icon = icon](QDialog& d) {
                   EXPECT_EQ(qobject_cast<QMessageBox*>(&d)->icon(), icon);
               })
            .click(QStringLiteral("OK"));
        EXPECT_EQ(MensagemBotao(QStringLiteral("T"), QStringLiteral("x"), 0, kind), QStringLiteral("OK"));
    }
}

TEST(ConfirmaSimNaoDialogTest, TrueOnlyOnYes)
{
    ScriptedDialogs dialogs;
    // Two expectations on one answer: the same window must contain both the title and the
    // question.
    dialogs.expect(QStringLiteral("Confirmação")).expect(QStringLiteral("Cancelar a venda?")).click(QStringLiteral("Sim"));
    dialogs.click(QStringLiteral("Não"));
    // Closing with Esc counts as a no, so an action is not confirmed by dismissing the question.
    dialogs.press(Qt::Key_Escape);
    EXPECT_TRUE(ConfirmaSimNao(QStringLiteral("Cancelar a venda?")));
    EXPECT_FALSE(ConfirmaSimNao(QStringLiteral("Cancelar a venda?")));
    EXPECT_FALSE(ConfirmaSimNao(QStringLiteral("Cancelar a venda?")));
}

// --- the opening notice -------------------------------------------------------------------

TEST(AvisoAberturaDialogTest, ShowsAndHidesTheShellNoticeWhenThereIsOne)
{
    AvisoAberturaMostra(); // no notice window: nothing to do
    AvisoAberturaEsconde();

    TfrmAvisoAbertura aviso;
    // The functions find the notice through this global pointer, so it must be set before they can
    // show anything.
    frmAvisoAbertura = &aviso;
    AvisoAberturaMostra();
    EXPECT_TRUE(aviso.isVisible());
    EXPECT_EQ(aviso.lbltexto->text(), QStringLiteral("Aguarde ..."));
    AvisoAberturaEsconde();
    EXPECT_FALSE(aviso.isVisible());
    // aviso is a local object; leaving the global pointing at it would give later calls a
    // destroyed window.
    frmAvisoAbertura = nullptr;
}
