/*
 * Funnels modal dialogs through one function, which picks who answers: an installed hook, nobody
 * (the process ends with the window's text on stderr), or the user through Qt's own modal loop.
 * The message and question helpers build a box, put Portuguese captions on its buttons and then go
 * through that same function, so scripts and the stderr text see the final captions. The hook and
 * the unattended flag are plain process-wide state without locking, to be set before the first
 * window opens.
 */
#include "platform/ui/ModalDoor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

#include <cstdio>
#include <cstdlib>

namespace vk::ui {

namespace {
// Not owned: nothing here deletes it, so whoever installs a hook keeps it alive until it is
// replaced or set to null.
ModalHook* g_hook = nullptr;
bool g_unattended = false;

void addLine(QStringList& lines, const QString& text)
{
    const QString t = text.trimmed();
    if (!t.isEmpty())
        lines << t;
}
} // namespace

void setModalHook(ModalHook* hook) { g_hook = hook; }

ModalHook* modalHook() { return g_hook; }

void setUnattended(bool on) { g_unattended = on; }

bool unattended()
{
    // The flag can only add to the platform test: setUnattended(false) on the offscreen platform
    // still leaves the run unattended.
    if (g_unattended)
        return true;
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

int execModal(QDialog& dialog)
{
    // The hook comes before the unattended check, so scripted tests can answer windows on the
    // offscreen platform instead of ending there.
    if (g_hook)
        return g_hook->answer(dialog);
    if (unattended()) {
        const QByteArray text = dialogText(dialog).toUtf8();
        std::fprintf(stderr, "A window opened with nobody to answer it; the run ends:\n%s\n", text.constData());
        // Ends here, without unwinding: the caller waits for an answer that never comes, and
        // the program's close-down would run under its half-done work.
        std::fflush(nullptr);
        std::_Exit(1);
    }
    return dialog.exec();
}

QString dialogText(const QWidget& window)
{
    QStringList lines;
    addLine(lines, window.windowTitle());
    // Children in creation order; only what the user would see once the window is shown.
    const auto widgets = window.findChildren<QWidget*>();
    for (const QWidget* w : widgets) {
        // isVisibleTo() asks whether the widget would show if the window did; isVisible() would be
        // false for every child here, as the dialog is not yet open.
        if (!w->isVisibleTo(&window))
            continue;
        if (auto* label = qobject_cast<const QLabel*>(w))
            addLine(lines, label->text());
        else if (auto* edit = qobject_cast<const QTextEdit*>(w))
            addLine(lines, edit->toPlainText());
        else if (auto* plain = qobject_cast<const QPlainTextEdit*>(w))
            addLine(lines, plain->toPlainText());
        else if (auto* line = qobject_cast<const QLineEdit*>(w)) {
            // Never echo a password.
            if (line->echoMode() == QLineEdit::Normal)
                addLine(lines, line->text());
        } else if (auto* button = qobject_cast<const QAbstractButton*>(w)) {
            QString t = button->text();
            // Drops the mnemonic marker, so "&Salvar" is listed as "Salvar".
            t.remove(QLatin1Char('&'));
            addLine(lines, t);
        }
    }
    return lines.join(QLatin1Char('\n'));
}

void localizeButtons(QMessageBox& box)
{
    static const struct {
        QMessageBox::StandardButton button;
        const char* text;
    } captions[] = {
        {QMessageBox::Ok, "OK"},           {QMessageBox::Cancel, "Cancelar"},
        {QMessageBox::Abort, "Anular"},    {QMessageBox::Retry, "Repetir"},
        {QMessageBox::Ignore, "Ignorar"},  {QMessageBox::Yes, "Sim"},
        {QMessageBox::No, "Não"},          {QMessageBox::Close, "Fechar"},
    };
    for (const auto& c : captions)
        if (QAbstractButton* b = box.button(c.button))
            b->setText(QString::fromUtf8(c.text));
}

void ShowMessage(const QString& text, const QString& caption)
{
    QMessageBox box(QMessageBox::Information,
                    caption.isEmpty() ? QGuiApplication::applicationDisplayName() : caption, text,
                    QMessageBox::Ok);
    localizeButtons(box);
    execModal(box);
}

bool AskYesNo(const QString& text, const QString& caption)
{
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No);
    localizeButtons(box);
    // A hook must return the button's own value: QDialog::Accepted (1) is not QMessageBox::Yes and
    // counts as a no, like any other result.
    return execModal(box) == QMessageBox::Yes;
}

void showNow(QWidget& window)
{
    window.show();
    window.raise();
    // repaint() draws at once, where update() would only queue a paint for the event loop.
    window.repaint();
    // Lets the window system map and paint it; user input waits for the caller's next pause.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace vk::ui
