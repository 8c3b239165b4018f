#pragma once
// The pace of a long job's progress on a window: its bar drawn and the window's events handled
// at most every 50 ms. A bar repaints itself at once and a turn of the event loop costs more
// than a row of a report or a line of a tax file, so a job of many small steps that did both at
// every step spent most of its time on them.
#include <QElapsedTimer>

namespace vk::ui {

class StepPacer {
public:
    // True at the first step and then once 50 ms have gone by since the last true.
    bool due()
    {
        if (m_clock.isValid() && m_clock.elapsed() < 50)
            return false;
        m_clock.start();
        return true;
    }

private:
    QElapsedTimer m_clock;
};

} // namespace vk::ui
