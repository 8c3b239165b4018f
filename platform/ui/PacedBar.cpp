#include "PacedBar.h"

#include <QCoreApplication>
#include <QTimer>

namespace vk::ui {

PacedBar::PacedBar(QWidget* parent) : QProgressBar(parent)
{
    // A value set from outside (a job's end at the maximum) wins over one kept from a step.
    connect(this, &QProgressBar::valueChanged, this, [this] { m_kept.reset(); });
}

bool PacedBar::step(int value)
{
    if (!m_pacer.due()) {
        if (!m_kept) QTimer::singleShot(0, this, [this] { takeKept(); });
        m_kept = value;
        return false;
    }
    m_kept.reset();
    setValue(value);
    QCoreApplication::processEvents();
    return true;
}

void PacedBar::restart()
{
    m_pacer = {};
    m_kept.reset();
    setValue(minimum());
}

void PacedBar::takeKept()
{
    if (!m_kept) return;
    const int v = *m_kept;
    m_kept.reset();
    setValue(v);
}

} // namespace vk::ui
