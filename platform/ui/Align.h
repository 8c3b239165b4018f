#pragma once
// Docking of child widgets the way the forms of the system lay out their panels: a child
// aligned to the top, bottom, left or right of its parent keeps its height (or width) and
// takes the whole free breadth; a client-aligned child takes what is left. Children are laid
// out in the order they were aligned, tops first, then bottoms, lefts, rights, client; the
// parent re-lays them out whenever it is resized.
class QWidget;

namespace vk::ui {

enum class Align { None, Top, Bottom, Left, Right, Client };

void setAlign(QWidget* child, Align align);
Align align(const QWidget* child);
// Lays out the aligned children of a parent now.
void realign(QWidget* parent);

} // namespace vk::ui
