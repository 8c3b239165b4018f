/*
 * Docks child widgets against the edges of their parent. setAlign records the side and order as
 * properties on the child and installs one event filter per parent, shared with its aligned
 * children. From then on a resize or show of any of them leads to realign, which hands out the
 * parent's contents rectangle piece by piece. The set of busy parents stops the layout from
 * triggering itself.
 */
#include "platform/ui/Align.h"

#include <QEvent>
#include <QSet>
#include <QVariant>
#include <QWidget>

namespace vk::ui {

namespace {

constexpr const char* kAlign = "vkAlign";
constexpr const char* kOrder = "vkAlignOrder";
constexpr const char* kParentFilter = "vkAlignFilter";
constexpr const char* kChildWatched = "vkAlignChildWatched";

// The parents being laid out now: a child's resize within its parent's layout does not lay the
// parent out again, but the child's own aligned children are laid out to its new size.
QSet<const QWidget*> g_busy;
// One counter serves all parents; only the relative order among siblings matters.
int g_order = 0;

// Watches a parent (its resizes) and its aligned children (their own size changes).
class Realigner : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Show matters because a hidden child gets no space and must be fitted in when it appears.
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
            auto* w = static_cast<QWidget*>(watched);
            realign(w == parent() ? w : w->parentWidget());
        }
        // The event is only observed, so the widget still handles it.
        return false;
    }
};

} // namespace

void setAlign(QWidget* child, Align a)
{
    if (!child)
        return;
    child->setProperty(kAlign, int(a));
    // Aligning a child again gives it a new number, which moves it behind its siblings on the same
    // side.
    child->setProperty(kOrder, ++g_order);
    QWidget* parent = child->parentWidget();
    if (!parent)
        return;
    auto* filter = parent->property(kParentFilter).value<QObject*>();
    if (!filter) {
        // The parent owns the filter, and the property lets later calls find it instead of
        // creating another.
        filter = new Realigner(parent);
        parent->setProperty(kParentFilter, QVariant::fromValue<QObject*>(filter));
        parent->installEventFilter(filter);
    }
    if (!child->property(kChildWatched).toBool()) {
        child->setProperty(kChildWatched, true);
        child->installEventFilter(filter);
    }
    realign(parent);
}

Align align(const QWidget* child)
{
    // A widget that was never aligned has no property, which reads as 0, the value of None.
    return child ? Align(child->property(kAlign).toInt()) : Align::None;
}

void realign(QWidget* parent)
{
    // setGeometry can send a child's resize event at once, and the filter would then call back
    // here for the same parent.
    if (!parent || g_busy.contains(parent))
        return;
    g_busy.insert(parent);
    QList<QWidget*> kids;
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        // Dialogs owned by the parent are windows and are not docked. isHidden, unlike a test of
        // isVisible, lets children be laid out before the parent itself is shown.
        if (w && !w->isWindow() && align(w) != Align::None && !w->isHidden())
            kids << w;
    }
    // The order of the enum values is the docking order, so reordering the enum changes the
    // layouts.
    std::stable_sort(kids.begin(), kids.end(), [](QWidget* a, QWidget* b) {
        const int ka = int(align(a)), kb = int(align(b));
        if (ka != kb)
            return ka < kb;
        return a->property(kOrder).toInt() < b->property(kOrder).toInt();
    });
    // QRect's right and bottom are inclusive, hence the + 1 below. In a 400 by 300 area, a 30 high
    // Top leaves the free area starting at 30, a 20 high Bottom goes to y 280 and leaves it ending
    // at 279, and a Left then gets a height of 250.
    QRect free = parent->contentsRect();
    for (QWidget* w : kids) {
        switch (align(w)) {
        case Align::Top:
            w->setGeometry(free.left(), free.top(), free.width(), w->height());
            free.setTop(free.top() + w->height());
            break;
        case Align::Bottom:
            w->setGeometry(free.left(), free.bottom() + 1 - w->height(), free.width(), w->height());
            free.setBottom(free.bottom() - w->height());
            break;
        case Align::Left:
            w->setGeometry(free.left(), free.top(), w->width(), free.height());
            free.setLeft(free.left() + w->width());
            break;
        case Align::Right:
            w->setGeometry(free.right() + 1 - w->width(), free.top(), w->width(), free.height());
            free.setRight(free.right() - w->width());
            break;
        case Align::Client:
            // The free area is not reduced, so several Client children share the same rectangle.
            w->setGeometry(free);
            break;
        case Align::None:
            break;
        }
    }
    g_busy.remove(parent);
}

} // namespace vk::ui
