#pragma once
// The pace of a long job's progress on a window: its bar drawn and the window's events handled
// at most every 50 ms. A bar repaints itself at once and a turn of the event loop costs more
// than a row of a report or a line of a tax file, so a job of many small steps that did both at
// every step spent most of its time on them. The clock is read inline: a tax file's run asks
// it at every line and item.
#include <chrono>

namespace vk::ui {

class StepPacer {
public:
    // True at the first step and then once 50 ms have gone by since the last true.
    bool due()
    {
        const auto now = std::chrono::steady_clock::now();
        if (m_started && now - m_last < std::chrono::milliseconds(50)) return false;
        m_started = true;
        m_last = now;
        return true;
    }

private:
    bool m_started = false;
    std::chrono::steady_clock::time_point m_last;
};

} // namespace vk::ui
