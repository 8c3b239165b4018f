#pragma once
// Every text box of the program takes only what the databases can hold, and says so: a character
// outside Windows-1252 (the databases' character set: an emoji, a Chinese or Greek letter) typed
// or pasted never reaches the text (the key is refused, the paste goes in without it, before the
// window's own handlers see anything), each with a message naming the field. Nothing is cut at
// the box's limit (its column's length, set by the data-aware controls): a key at the limit does
// not go in and a balloon at the box says the limit, naming the field, and typing goes on; a
// paste or a drop that does not fit, however made (keys, the box's menu, the mouse), is refused
// whole with a message naming the field, and the box keeps what it held.
// Password boxes are left alone (what is typed there is never stored as typed).
#include <QString>

class QObject;
class QWidget;

namespace vk::ui {

// Watches every text box of the application from now on (the program and the tests call it once,
// right after the application is made).
void installTextGuard();

// The most characters a memo box (QPlainTextEdit, QTextEdit) takes; line edits use maxLength.
void setMaxChars(QWidget* memo, int maxChars);

// The field's name as the messages say it: the caption a window gave it (`setFieldName`), else
// the label beside it (its buddy), else its placeholder; empty when it has none.
QString fieldNameOf(const QWidget* box);
void setFieldName(QWidget* box, const QString& name);

} // namespace vk::ui
