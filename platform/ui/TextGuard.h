#pragma once
// Every text box of the program takes only what the databases can hold, and says so: a character
// outside Windows-1252 (the databases' character set: an emoji, a Chinese or Greek letter) typed
// or pasted never reaches the text (the key is refused, the paste goes in without it, before the
// window's own handlers see anything), and a paste longer than the box's limit (its column's
// length, set by the data-aware controls) is cut at it, each with a message naming the field.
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
