#include "platform/ui/RecordPanelBuilder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>

namespace vk::ui {

RecordPanelBuilder::RecordPanelBuilder(DataBinding& binding) : m_binding(binding) {}

RecordPanelBuilder::RecordPanelBuilder(DataBinding& binding, const Layout& layout) : m_binding(binding), m_layout(layout)
{
}

QWidget* RecordPanelBuilder::line(QWidget* panel, const QString& caption, QWidget* control, const QString& field)
{
    const int n = m_next.value(panel, 0);
    m_next[panel] = n + 1;
    const int y = m_layout.top + n * m_layout.step;
    auto* l = new QLabel(caption, panel);
    l->setObjectName(QStringLiteral("lbl") + field);
    l->setBuddy(control); // the field's caption in the messages that name it
    l->setGeometry(m_layout.captionLeft, y, m_layout.controlLeft - m_layout.captionLeft - 4, m_layout.height);
    control->setParent(panel);
    control->move(m_layout.controlLeft, y);
    if (control->width() < 60 || control->width() > 600)
        control->resize(200, m_layout.height);
    control->resize(control->width(), m_layout.height);
    if (!field.isEmpty()) {
        m_controls.insert(field.toUpper(), control);
        m_captions.insert(field.toUpper(), l);
    }
    m_lines[panel].push_back({l, control, {}});
    // Shown with the panel; only the window's settings hide a line.
    l->show();
    control->show();
    return control;
}

QLineEdit* RecordPanelBuilder::edit(QWidget* panel, const QString& caption, const QString& field, int chars,
                                    const DataBinding::Opcoes& options)
{
    auto* e = new QLineEdit(panel);
    e->setObjectName(QStringLiteral("edt") + field);
    if (chars > 0)
        e->resize(std::clamp(chars * 8, 80, 420), m_layout.height);
    line(panel, caption, e, field);
    m_binding.vincula(e, field, options);
    return e;
}

QCheckBox* RecordPanelBuilder::check(QWidget* panel, const QString& caption, const QString& field)
{
    auto* c = new QCheckBox(panel);
    c->setObjectName(QStringLiteral("chk") + field);
    line(panel, caption, c, field);
    m_binding.vincula(c, field);
    return c;
}

QComboBox* RecordPanelBuilder::combo(QWidget* panel, const QString& caption, const QString& field,
                                     std::optional<DataBinding::Opcoes> options)
{
    auto* c = new QComboBox(panel);
    c->setObjectName(QStringLiteral("cmb") + field);
    c->resize(320, m_layout.height);
    line(panel, caption, c, field);
    if (!options) {
        options = DataBinding::Opcoes();
        options->dadoDoCombo = true;
    }
    m_binding.vincula(c, field, *options);
    return c;
}

QDateEdit* RecordPanelBuilder::dateEdit(QWidget* panel, const QString& field)
{
    auto* d = new QDateEdit(panel);
    d->setObjectName(QStringLiteral("edt") + field);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    // The earliest date stands for "no date" and shows blank.
    d->setMinimumDate(QDate(1899, 12, 30));
    d->setSpecialValueText(QStringLiteral(" "));
    d->resize(110, m_layout.height);
    m_controls.insert(field.toUpper(), d);
    m_binding.vincula(d, field);
    return d;
}

QDateEdit* RecordPanelBuilder::date(QWidget* panel, const QString& caption, const QString& field)
{
    QDateEdit* d = dateEdit(panel, field);
    line(panel, caption, d, field);
    return d;
}

QPlainTextEdit* RecordPanelBuilder::memo(QWidget* panel, const QString& caption, const QString& field, int width, int height)
{
    auto* m = new QPlainTextEdit(panel);
    m->setObjectName(QStringLiteral("edt") + field);
    line(panel, caption, m, field);
    m->resize(width, height);
    m_binding.vincula(m, field);
    return m;
}

void RecordPanelBuilder::beside(QWidget* reference, QWidget* widget, int gap)
{
    QWidget* panel = reference->parentWidget();
    widget->setParent(panel);
    widget->move(reference->x() + reference->width() + gap, reference->y());
    for (Line& l : m_lines[panel])
        if (l.control == reference || l.extras.contains(reference))
            l.extras << widget;
}

void RecordPanelBuilder::relayout()
{
    for (auto it = m_lines.begin(); it != m_lines.end(); ++it) {
        int y = m_layout.top;
        for (const Line& l : it.value()) {
            const int dy = y - l.control->y();
            l.caption->move(l.caption->x(), y);
            l.control->move(l.control->x(), y);
            for (QWidget* w : l.extras)
                w->move(w->x(), w->y() + dy);
            // A control taller than a line (a memo) takes its own height. A line whose control is
            // hidden keeps its place while a control beside it shows (one that stands in for it),
            // so the next line never lies over that one.
            const bool ocupada = !l.control->isHidden() ||
                                 std::any_of(l.extras.cbegin(), l.extras.cend(), [](const QWidget* w) { return !w->isHidden(); });
            if (ocupada)
                y += l.control->height() > m_layout.height + 8 ? l.control->height() + 2 : m_layout.step;
        }
    }
}

} // namespace vk::ui
