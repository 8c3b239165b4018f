#pragma once
// A progress bar stepped by a long job: it takes every step's value, but it is drawn and the
// window's events are handled only when the pacer is due (`StepPacer`). A bar repaints itself
// at once on a new value, which at every line of a tax file cost more than the line.
#include "StepPacer.h"

#include <QCoreApplication>
#include <QProgressBar>

namespace vk::ui {

// True when the bar was drawn and the events handled.
inline bool pacedStep(QProgressBar& bar, int value, StepPacer& pacer)
{
    if (!pacer.due()) {
        bar.setUpdatesEnabled(false);
        bar.setValue(value);
        bar.setUpdatesEnabled(true); // drawn at the next paced step
        return false;
    }
    bar.setValue(value);
    QCoreApplication::processEvents();
    return true;
}

} // namespace vk::ui
