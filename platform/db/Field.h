#pragma once
// A field of the current row of a dataset (a Query, a Table or a MemTable), with the
// conversions the program's code relies on: AsString, AsInteger, AsFloat, AsDecimal,
// AsDateTime... Values are held as QVariant; the conversions follow the program's conventions
// (decimal point, dates "dd/mm/yyyy") and never the machine's locale. Numeric fields (NUMERIC
// and DECIMAL columns) hold a vk::Decimal, exact to the column's decimals.
#include "Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

namespace vk::db {

enum class FieldType { String, Integer, Int64, Float, Numeric, Date, Time, DateTime, Boolean, Memo, Blob };

struct FieldDef {
    QString name;
    FieldType type = FieldType::String;
    int size = 0;   // characters for String; 0 = unlimited
    int scale = 0;  // decimals for Numeric
};

// The dataset behind a field that follows its cursor (a MemTable): it says whether the field
// may be written now (edit or insert state) and hears of each change, so a Field taken before
// Edit() can still be written after it.
class FieldOwner {
public:
    virtual bool fieldWritable() const = 0;
    virtual void fieldChanged(const FieldDef& def) = 0;

protected:
    ~FieldOwner() = default;
};

class Field {
public:
    Field() = default;
    Field(const FieldDef* def, QVariant* value, bool writable) : m_def(def), m_value(value), m_writable(writable) {}
    Field(const FieldDef* def, QVariant* value, FieldOwner* owner) : m_def(def), m_value(value), m_owner(owner) {}
    // A field that follows a cursor: the value is column `col` of the values `*row` points at
    // when read, so moving the cursor is repointing `*row`, not copying a record.
    Field(const FieldDef* def, QVariant* const* row, int col, FieldOwner* owner, bool writable = false)
        : m_def(def), m_writable(writable), m_owner(owner), m_row(row), m_col(col)
    {
    }

    bool valid() const { return m_def != nullptr; }
    const QString& name() const;
    FieldType type() const;
    const FieldDef& def() const { return *m_def; }

    QVariant value() const;
    bool IsNull() const;
    QString AsString() const;       // null -> ""; floats shortest form with "."; dates dd/mm/yyyy
    int AsInteger() const;          // null/"" -> 0; text that is no number throws DbError
    qint64 AsInt64() const;
    double AsFloat() const;         // null/"" -> 0; text that is no number throws DbError
    vk::Decimal AsDecimal() const;  // exact; null/"" -> 0; a double by its shortest text; text that is no number throws DbError
    bool AsBoolean() const;         // "T", "S", "SIM", "TRUE", "1" (any case) or non-zero -> true
    QDate AsDate() const;
    QTime AsTime() const;
    QDateTime AsDateTime() const;   // text accepted as dd/mm/yyyy [hh:mm[:ss]] or ISO

    // Writing: only on a dataset in edit or insert state (throws DbError otherwise).
    void setValue(const QVariant& v);
    void setAsString(const QString& v) { setValue(v); }
    void setAsInteger(qint64 v) { setValue(v); }
    void setAsFloat(double v) { setValue(v); }
    void setAsDecimal(const vk::Decimal& v) { setValue(v); }
    void setAsDateTime(const QDateTime& v) { setValue(v); }
    void clear() { setValue(QVariant()); }

    // Converts v to the field's type (empty text to null for non-text types); throws DbError
    // when the text cannot be converted. A Numeric field keeps a Decimal rounded half away
    // from zero to its scale (a scale of 0 means "not given": the value is kept whole).
    // Text fields longer than their size are cut to it, as a client dataset does.
    static QVariant coerce(const FieldDef& def, const QVariant& v);

    // AsString of a loose value (the same rules, the value's own type deciding the form).
    static QString textOf(const QVariant& v);
    // Shortest text of a number with up to 15 significant digits and "."; an exponent only
    // when the magnitude is >= 1e15 or < 1e-5 ("1E20", "1.5E-7").
    static QString formatFloat(double v);

private:
    // Where the value is now: the cursor's current values (none while they are not there), or
    // the value given.
    QVariant* slot() const
    {
        if (!m_row) return m_value;
        return *m_row ? *m_row + m_col : nullptr;
    }
    const QVariant& current() const; // the value read in place; a null one when there is none

    const FieldDef* m_def = nullptr;
    QVariant* m_value = nullptr;
    bool m_writable = false;
    FieldOwner* m_owner = nullptr;
    QVariant* const* m_row = nullptr;
    int m_col = 0;
};

} // namespace vk::db
