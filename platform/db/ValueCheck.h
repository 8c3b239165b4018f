#pragma once
// Values checked against their column before they reach a statement: a text the column's
// character set cannot hold (the databases are WIN1252: an emoji, a Chinese letter), a text
// longer than the column, a text that is no number for a number column. The refusal is a
// message in the user's words naming the field (its caption where a window gave one, else its
// name in words), never the engine's text with the statement.
#include "Database.h"
#include "DbError.h"

#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

namespace vk::db {

// A value its column cannot take; message() is the text for the user.
class ValueRefused : public DbError {
public:
    ValueRefused(const QString& message, QString table, QString field)
        : DbError(message), m_table(std::move(table)), m_field(std::move(field)) {}
    const QString& table() const { return m_table; }
    const QString& field() const { return m_field; }

private:
    QString m_table, m_field;
};

// Why the value cannot be stored in table.field, naming the field as `caption` (when empty:
// the caption set for it, else its name in words); empty when it can, or when the column is not
// known. Only texts are checked (typed values were converted already).
QString valueRefusal(Database& db, const QString& table, const QString& field, const QVariant& value,
                     const QString& caption = QString());
// Throws ValueRefused for the first pair whose value its column cannot take.
void checkValues(Database& db, const QString& table, const std::vector<std::pair<QString, QVariant>>& values);

// The texts as the caller gave them, where a cleaning changed characters into blanks before the
// check (quotes, in the record API): the blanks it makes at a text's end are no blanks the user
// typed, so a text past its column is refused by its typed length, never stored cut to blanks.
// Throws ValueRefused for the first one longer than its text column.
void checkTypedLengths(Database& db, const QString& table, const std::vector<std::pair<QString, QString>>& typed);

// The caption a window shows for a field (the text beside its edit), used in the refusals.
void setFieldCaption(const QString& table, const QString& field, const QString& caption);
// The caption of a field: the one set, else its column name in words ("VLR_UNI" -> "valor unitário").
QString fieldCaption(const QString& table, const QString& field);

// True when every character of the text has a place in Windows-1252.
bool fitsWindows1252(const QString& text, QString* firstOutside = nullptr);
// The text without the characters Windows-1252 has no place for.
QString keepWindows1252(const QString& text);

// The refusals' words, the same wherever a text is checked (a record, a statement, a text box).
QString charsetRefusal(const QString& fieldName, const QString& character);
QString lengthRefusal(const QString& fieldName, int maxChars, const QString& text);

// The check of a statement's text parameter before it runs (Query calls it for every text it
// binds to a column of a real character set): a character the database's set cannot hold, or,
// in a statement that writes, a text longer than `maxChars` (0: no limit) throws ValueRefused
// naming the field the parameter stands for (read from the statement: the column of an INSERT's
// list, of a SET or of a comparison; else the parameter's own name in words).
void checkTextParam(Database& db, const QString& sql, const QString& param, const QString& text, int maxChars,
                    bool writes);

} // namespace vk::db
