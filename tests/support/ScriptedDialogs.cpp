/*
 * Plays queued answers on dialogs so that code which opens modal windows can run in a test. The
 * constructor installs the object as the modal hook and the destructor puts the earlier hook back,
 * so nested objects must go in reverse order of creation. Builder calls only record checks and
 * closures; nothing touches a window until answer() receives one, takes the oldest answer, checks
 * the text and runs the steps in order. A step that fails reports it to the test and returns
 * false, which makes answer() close the dialog and skip the rest.
 */
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextEdit>

namespace vk::test {

namespace {

std::string str(const QString& s) { return s.toStdString(); }

QString quoted(const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

// Drops each '&', so "&Confirma" matches "Confirma"; a doubled one goes too, and "A && B" is left
// with two spaces.
QString caption(const QAbstractButton& b)
{
    QString t = b.text();
    t.remove(QLatin1Char('&'));
    return t;
}

// A match that is hidden or disabled does not end the search: with two "OK" buttons, one on a
// hidden page, the visible one is still clicked. The hidden one is remembered only to word the
// failure.
bool clickButton(QDialog& dialog, const QString& name)
{
    QAbstractButton* hidden = nullptr;
    for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>()) {
        if (caption(*b) != name && b->objectName() != name)
            continue;
        if (b->isVisibleTo(&dialog) && b->isEnabled()) {
            b->click();
            return true;
        }
        hidden = b;
    }
    if (hidden)
        ADD_FAILURE() << "Button " << str(quoted(name)) << " is hidden or disabled in the window:\n"
                      << str(vk::ui::dialogText(dialog));
    else
        ADD_FAILURE() << "No button " << str(quoted(name)) << " in the window:\n"
                      << str(vk::ui::dialogText(dialog));
    return false;
}

void pressKey(QDialog& dialog, int key, Qt::KeyboardModifiers modifiers)
{
    // The dialog's own focus widget is used rather than the application's, so the key arrives even
    // when the window is not active.
    QWidget* target = dialog.focusWidget();
    if (!target || !target->isVisibleTo(&dialog))
        target = &dialog;
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
    // The press may already have closed the dialog, as Escape does by default; the release is then
    // left out.
    if (dialog.isVisible()) {
        QKeyEvent release(QEvent::KeyRelease, key, modifiers);
        QApplication::sendEvent(target, &release);
    }
}

bool fillControl(QDialog& dialog, const QString& objectName, const QString& text)
{
    QWidget* w = dialog.findChild<QWidget*>(objectName);
    if (!w) {
        ADD_FAILURE() << "No control " << str(quoted(objectName)) << " in the window:\n"
                      << str(vk::ui::dialogText(dialog));
        return false;
    }
    if (!w->isVisibleTo(&dialog) || !w->isEnabled()) {
        ADD_FAILURE() << "Control " << str(quoted(objectName)) << " is hidden or disabled";
        return false;
    }
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(text);
        // setText() emits textChanged but not textEdited, so slots that wait for the user's typing
        // would stay silent without this.
        emit e->textEdited(text);
    } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
        t->setPlainText(text);
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
        p->setPlainText(text);
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        if (c->isEditable()) {
            c->setEditText(text);
        } else {
            const int i = c->findText(text);
            if (i < 0) {
                ADD_FAILURE() << "Combo box " << str(quoted(objectName)) << " has no item "
                              << str(quoted(text));
                return false;
            }
            c->setCurrentIndex(i);
        }
    } else if (auto* s = qobject_cast<QSpinBox*>(w)) {
        s->setValue(text.toInt());
    } else if (auto* d = qobject_cast<QDoubleSpinBox*>(w)) {
        // "12,5" is read as 12.5. Thousands separators must be left out: "1.234,5" turns into
        // "1.234.5", which converts to 0.
        d->setValue(QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble());
    } else if (auto* dt = qobject_cast<QDateTimeEdit*>(w)) {
        // "05/03/2024" is 5 March; "2024-03-05" fails this format and is read as ISO instead.
        QDate date = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
        if (!date.isValid())
            date = QDate::fromString(text, Qt::ISODate);
        dt->setDate(date);
    } else if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isCheckable()) {
        // Text other than "1" or "true" (in either case) unchecks the control, empty text
        // included.
        b->setChecked(text == QLatin1String("1") || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
    } else {
        ADD_FAILURE() << "Control " << str(quoted(objectName)) << " of class "
                      << w->metaObject()->className() << " cannot be filled";
        return false;
    }
    return true;
}

QString keyName(int key, Qt::KeyboardModifiers modifiers)
{
    return QKeySequence(QKeyCombination(modifiers, Qt::Key(key))).toString();
}

} // namespace

// --- Answer -------------------------------------------------------------------------------

ScriptedDialogs::Answer& ScriptedDialogs::Answer::addStep(const QString& description, Action step)
{
    m_description += QLatin1Char('.') + description;
    m_steps.emplace_back(description, std::move(step));
    return *this;
}

// Kept apart from the steps, so its place in the chain does not matter: click("A").expect("B")
// looks for B in the text taken before the click.
ScriptedDialogs::Answer& ScriptedDialogs::Answer::expect(const QString& text)
{
    m_description += QStringLiteral(".expect(%1)").arg(quoted(text));
    m_expected << text;
    return *this;
}

ScriptedDialogs::Answer& ScriptedDialogs::Answer::click(const QString& button)
{
    return addStep(QStringLiteral("click(%1)").arg(quoted(button)),
                   [button](QDialog& d) { return clickButton(d, button); });
}

ScriptedDialogs::Answer& ScriptedDialogs::Answer::press(int key, Qt::KeyboardModifiers modifiers)
{
    return addStep(QStringLiteral("press(%1)").arg(keyName(key, modifiers)),
                   [key, modifiers](QDialog& d) {
                       pressKey(d, key, modifiers);
                       return true;
                   });
}

ScriptedDialogs::Answer& ScriptedDialogs::Answer::fill(const QString& objectName, const QString& text)
{
    return addStep(QStringLiteral("fill(%1, %2)").arg(quoted(objectName), quoted(text)),
                   [objectName, text](QDialog& d) { return fillControl(d, objectName, text); });
}

// Reports success whatever the step does: a failed check inside it fails the test but does not
// stop the later steps.
ScriptedDialogs::Answer& ScriptedDialogs::Answer::inspect(Step step)
{
    return addStep(QStringLiteral("inspect(...)"), [step = std::move(step)](QDialog& d) {
        step(d);
        return true;
    });
}

ScriptedDialogs::Answer& ScriptedDialogs::Answer::accept()
{
    return addStep(QStringLiteral("accept()"), [](QDialog& d) {
        d.accept();
        return true;
    });
}

ScriptedDialogs::Answer& ScriptedDialogs::Answer::reject()
{
    return addStep(QStringLiteral("reject()"), [](QDialog& d) {
        d.reject();
        return true;
    });
}

// Not a step: the responder runs once the steps are done, wherever it stands in the chain, and a
// second call replaces the first.
ScriptedDialogs::Answer& ScriptedDialogs::Answer::respond(Responder responder)
{
    m_description += QStringLiteral(".respond(...)");
    m_responder = std::move(responder);
    return *this;
}

// --- ScriptedDialogs ----------------------------------------------------------------------

ScriptedDialogs::ScriptedDialogs()
    : m_previous(vk::ui::modalHook())
{
    vk::ui::setModalHook(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    vk::ui::setModalHook(m_previous);
    for (const auto& a : m_answers)
        ADD_FAILURE() << "Scripted dialog answer never used: dialogs" << str(a->describe());
}

ScriptedDialogs::Answer& ScriptedDialogs::add()
{
    // Each answer has its own heap object, so the reference given to the test stays good while the
    // queue grows, until answer() has played it.
    m_answers.push_back(std::make_unique<Answer>());
    return *m_answers.back();
}

ScriptedDialogs::Answer& ScriptedDialogs::expect(const QString& text) { return add().expect(text); }
ScriptedDialogs::Answer& ScriptedDialogs::click(const QString& button) { return add().click(button); }
ScriptedDialogs::Answer& ScriptedDialogs::press(int key, Qt::KeyboardModifiers modifiers)
{
    return add().press(key, modifiers);
}
ScriptedDialogs::Answer& ScriptedDialogs::fill(const QString& objectName, const QString& text)
{
    return add().fill(objectName, text);
}
ScriptedDialogs::Answer& ScriptedDialogs::inspect(Step step) { return add().inspect(std::move(step)); }
ScriptedDialogs::Answer& ScriptedDialogs::accept() { return add().accept(); }
ScriptedDialogs::Answer& ScriptedDialogs::reject() { return add().reject(); }
ScriptedDialogs::Answer& ScriptedDialogs::respond(Responder responder)
{
    return add().respond(std::move(responder));
}

int ScriptedDialogs::answer(QDialog& dialog)
{
    // Shown as exec() would show it (its show event runs), but without a modal loop.
    dialog.setResult(0);
    dialog.show();
    // Taken once, after the show event has run; the checks and later failure messages use this
    // text even if a step changes the window.
    const QString text = vk::ui::dialogText(dialog);
    m_shown << text;

    if (m_answers.empty()) {
        ADD_FAILURE() << "Unexpected dialog:\n" << str(text);
        dialog.done(QDialog::Rejected);
        return dialog.result();
    }
    // Taken off the queue before its steps run: a click may open another modal window and enter
    // answer() again, which must find the next answer in front.
    const std::unique_ptr<Answer> a = std::move(m_answers.front());
    m_answers.pop_front();

    for (const QString& e : a->m_expected)
        if (!text.contains(e))
            ADD_FAILURE() << "Expected " << str(quoted(e)) << " in the dialog:\n" << str(text);

    for (const auto& [description, step] : a->m_steps) {
        // A step that closes the window has to be the last one; in click("OK").fill(...) the fill
        // is reported and not run.
        if (!dialog.isVisible()) {
            ADD_FAILURE() << "Dialog already closed before " << str(description) << ":\n" << str(text);
            break;
        }
        if (!step(dialog)) {
            // The step reported why; the rest of the script would only add noise.
            if (dialog.isVisible())
                dialog.done(QDialog::Rejected);
            return dialog.result();
        }
    }

    // The responder is called even if a step has closed the window, and its value is what the
    // caller gets, whatever result the dialog holds.
    if (a->m_responder) {
        const int result = a->m_responder(dialog);
        if (dialog.isVisible())
            dialog.done(result);
        return result;
    }
    if (dialog.isVisible()) {
        ADD_FAILURE() << "Dialog left open by dialogs" << str(a->describe()) << ":\n" << str(text);
        dialog.done(QDialog::Rejected);
    }
    return dialog.result();
}

} // namespace vk::test
