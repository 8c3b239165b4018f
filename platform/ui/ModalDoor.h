#pragma once
// The one door through which every modal window and every shared message reaches the user.
// Tests install a ModalHook and answer each window by script, so no test ever blocks in a
// modal loop. This header stays free of widget headers so rule and data code may call the
// message functions.
#include <QString>

class QDialog;
class QMessageBox;
class QWidget;

namespace vk::ui {

class ModalHook {
public:
    virtual ~ModalHook() = default;
    // Called in place of QDialog::exec(); returns the dialog's result code.
    virtual int answer(QDialog& dialog) = 0;
};

void setModalHook(ModalHook* hook);
ModalHook* modalHook();

// A run with nobody at the screen: the program's --smoke sets it, and a run on the offscreen
// or minimal platform is one. There a modal window without a hook would wait forever, so it
// ends the run instead: its text goes to stderr and the process exits with code 1.
void setUnattended(bool on);
bool unattended();

// Shows the dialog modally (or hands it to the hook) and returns its result code.
int execModal(QDialog& dialog);

// The visible texts of a window (title, labels, text boxes, buttons), one per line; used to
// tell a tester which window appeared.
QString dialogText(const QWidget& window);

// A plain message box with an OK button (the Windows message box of the original system).
void ShowMessage(const QString& text, const QString& caption = QString());

// A Yes/No question box; true when Yes was pressed.
bool AskYesNo(const QString& text, const QString& caption);

// Gives the standard buttons of a message box the captions a Portuguese Windows shows
// ("Sim", "Não", "Cancelar", ...).
void localizeButtons(QMessageBox& box);

// Shows a modeless window and paints it before returning, so a notice is on screen before
// the caller's long work starts.
void showNow(QWidget& window);

} // namespace vk::ui
