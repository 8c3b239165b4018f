#pragma once
// A progress bar stepped by a long job (`step`): it is drawn and the window's events are handled
// only when the pacer is due (`StepPacer`: the first step, then every 50 ms). Between those steps
// the bar keeps the step's value to itself and takes it at the next due step, or at the next
// turn of the event loop once the job has ended: setting a bar's value works out its geometry
// and its text, and at every line of a tax file that cost more than the line.
#include "StepPacer.h"

#include <QProgressBar>
#include <optional>

namespace vk::ui {

class PacedBar : public QProgressBar {
public:
    explicit PacedBar(QWidget* parent = nullptr);

    // One step of the job; true when the bar was drawn and the events handled.
    bool step(int value);
    // A new job: the bar at its minimum, the pacer due again, a kept value dropped.
    void restart();

private:
    void takeKept();

    StepPacer m_pacer;
    std::optional<int> m_kept;
};

} // namespace vk::ui
