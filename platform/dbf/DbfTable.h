#pragma once
// dBase III/IV tables filled by programs of other makers (the desk programs' tables). The table
// and its structure belong to that program: this layer opens an existing table exclusively,
// reads its header and field descriptors, empties it, appends and edits rows and reads them. It
// never creates or restructures a table. A table opened only to be read may also be a FoxPro 2 or
// Visual FoxPro one and have memo fields (read from its .dbt or .fpt file). Texts are in the code page the table's language driver
// names (Windows-1252 when it names none); numbers are written exactly from vk::Decimal in the
// field's width and decimals.
#include "platform/db/Decimal.h"

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QString>
#include <QVector>

#include <memory>
#include <stdexcept>

namespace vk::dbf {

// A table that cannot be used as it stands; what() is a sentence for the user naming the table.
class DbfError : public std::runtime_error {
public:
    explicit DbfError(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

// Another program holds the table (the desk is in use): reported, and that desk skipped.
class DbfBusy : public DbfError {
public:
    using DbfError::DbfError;
};

struct Field {
    QString name;   // as stored, upper or mixed case
    char type = 'C'; // C, N, F, L, D; read only: M (memo), and Visual FoxPro's I, Y, T and others
    int length = 0;
    int decimals = 0;
    int offset = 0; // within the record, after the deletion flag
};

class MemoFile; // the memo texts of a table opened to be read

// One row's bytes with typed access by field name (found without regard to case).
class Record {
public:
    Record() = default;
    bool isDeleted() const { return !m_bytes.isEmpty() && m_bytes.at(0) == '*'; }

    QString text(const QString& field) const;        // a memo field: its text in the memo file
    vk::Decimal decimal(const QString& field) const; // empty = 0; I and Y of Visual FoxPro too
    bool boolean(const QString& field) const;
    QDate date(const QString& field) const; // null when blank; T of Visual FoxPro its day

    // Texts are cut to the field's width; a character outside the table's code page is refused.
    void set(const QString& field, const QString& value);
    // Numbers rounded to the field's decimals (half to even), right-aligned; one that does not
    // fit the width is refused rather than cut (a cut number is a different number).
    void set(const QString& field, const vk::Decimal& value);
    void set(const QString& field, qint64 value);
    void set(const QString& field, int value) { set(field, qint64(value)); }
    void set(const QString& field, bool value);
    void set(const QString& field, const QDate& value);
    void set(const QString& field, const char* value) { set(field, QString::fromUtf8(value)); }

    bool hasField(const QString& field) const;

private:
    friend class Table;
    const Field& field(const QString& name) const;
    QByteArray raw(const Field& f) const { return m_bytes.mid(1 + f.offset, f.length); }
    void put(const Field& f, const QByteArray& value);

    std::shared_ptr<const QVector<Field>> m_fields;
    std::shared_ptr<const MemoFile> m_memo;
    QString m_table;
    QByteArray m_codePage;
    QByteArray m_bytes;
};

enum class Access { ReadWrite, ReadOnly };

class Table {
public:
    // Opens the table exclusively. Throws DbfBusy when another program holds it and DbfError
    // when it is missing, not a dBase table, has a code page it does not read, or whole rows
    // beyond the count of its header; to be written also when it is a Visual FoxPro table or has
    // a memo field, a production index or a field kind this layer does not fill; to be read,
    // when its memo file is missing.
    // `shownName` is the name messages give the table (its file's name when empty): a copy
    // being filled is named as the table it will replace.
    static Table open(const QString& path, const QString& shownName = {}, Access access = Access::ReadWrite);
    Table(Table&&) noexcept;
    Table& operator=(Table&&) noexcept;
    ~Table();

    QString path() const;
    const QVector<Field>& fields() const { return *m_fields; }
    int recordCount() const { return m_count; }
    QByteArray codePage() const { return m_codePage; } // the converter's name

    Record read(int index) const;
    Record blank() const; // a new row, every field blank
    void append(const Record& record);
    void update(int index, const Record& record);
    void zap(); // no rows; the header and the field descriptors kept

private:
    Table() = default;
    void writeHeaderCounts();
    qint64 recordPos(int index) const { return qint64(m_headerLength) + qint64(index) * m_recordLength; }

    std::unique_ptr<QFile> m_file;
    std::shared_ptr<QVector<Field>> m_fields;
    std::shared_ptr<const MemoFile> m_memo;
    Access m_access = Access::ReadWrite;
    int m_headerLength = 0;
    int m_recordLength = 0;
    int m_count = 0;
    QByteArray m_codePage;
    QString m_name;
};

// The file in `folder` whose name equals `name` without regard to case (the desk side is
// Windows); an empty string when none. Only regular files are answered.
QString findNoCase(const QString& folder, const QString& name);

} // namespace vk::dbf
