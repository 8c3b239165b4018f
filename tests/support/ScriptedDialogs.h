#pragma once
// Answers modal windows by script in tests. While an object lives it is the modal hook: each
// window that would run modally is shown (offscreen, without a modal loop), its text recorded,
// and the next queued answer is played on it. A window nobody expected, a text that is not
// there, a button that cannot be pressed and an answer left unused fail the current test.
//
//   vk::test::ScriptedDialogs dialogs;
//   dialogs.expect("Confirma a exclusão").click("Confirma");
//   dialogs.fill("edtSenha", "abc").click("OK");
//   dialogs.press(Qt::Key_Escape);
//   dialogs.respond([](QDialog& d) { return d.result(); });
#include "platform/ui/ModalDoor.h"

#include <QStringList>
#include <Qt>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace vk::test {

class ScriptedDialogs final : public vk::ui::ModalHook {
public:
    using Step = std::function<void(QDialog&)>;
    using Responder = std::function<int(QDialog&)>;

    // One queued answer: checks on the window's text, then steps played in order.
    class Answer {
    public:
        Answer& expect(const QString& text);  // the window's text must contain it
        Answer& click(const QString& button); // caption (without '&') or objectName
        Answer& press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
        Answer& fill(const QString& objectName, const QString& text);
        Answer& inspect(Step step); // looks at (or works on) the open window
        Answer& accept();
        Answer& reject();
        // Ends the answer: the responder's value is the window's result.
        Answer& respond(Responder responder);

        QString describe() const { return m_description; }

    private:
        friend class ScriptedDialogs;
        using Action = std::function<bool(QDialog&)>; // false: it failed the test
        Answer& addStep(const QString& description, Action step);
        QStringList m_expected;
        std::vector<std::pair<QString, Action>> m_steps;
        Responder m_responder;
        QString m_description;
    };

    ScriptedDialogs();
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    // Each of these queues a new answer and returns it for chaining.
    Answer& expect(const QString& text);
    Answer& click(const QString& button);
    Answer& press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    Answer& fill(const QString& objectName, const QString& text);
    Answer& inspect(Step step);
    Answer& accept();
    Answer& reject();
    Answer& respond(Responder responder);

    // The text of every window shown so far, in order.
    const QStringList& shown() const { return m_shown; }
    // Answers queued and not used yet.
    int pending() const { return int(m_answers.size()); }

    int answer(QDialog& dialog) override;

private:
    Answer& add();
    std::deque<std::unique_ptr<Answer>> m_answers;
    QStringList m_shown;
    vk::ui::ModalHook* m_previous = nullptr;
};

} // namespace vk::test
