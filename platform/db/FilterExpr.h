#pragma once
// A dataset filter written the Delphi way ("(SERIE_HD='0A1B2C3D')", "Mecanico='T' and
// Vig_final>='01/02/2024'"), compiled once and then tested row by row through a value
// accessor, so the in-memory tables and the database-backed tables share one parser.
//
// Syntax: comparisons = <> != < > <= >=; IS [NOT] NULL ("= NULL" and "<> NULL" test null
// too); [NOT] LIKE with % and _; [NOT] IN (list); AND, OR, NOT and parentheses (NOT binds
// tighter than AND, AND tighter than OR); + - * /; texts in single quotes ('' is a quote)
// or double quotes; numbers with "."; TRUE and FALSE; field names plain or in brackets
// ([Nome do campo]); functions UPPER, LOWER, TRIM, TRIMLEFT, TRIMRIGHT, SUBSTRING, YEAR,
// MONTH, DAY, GETDATE. Names and keywords ignore case.
//
// Comparing: texts compare as typed unless the filter is case-insensitive; trailing blanks
// do not count (fixed-width columns come back trimmed); a text compared with a date or a
// number is read as one ("dd/mm/yyyy"); a comparison with a null value is never true.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

namespace vk::db {

class FilterExpr {
public:
    struct Node;
    using Accessor = std::function<QVariant(const QString& field)>;

    FilterExpr() = default; // the empty filter: every row matches

    // Throws DbError with the reason when the text is not a valid filter. An empty or blank
    // text gives the empty filter.
    static FilterExpr parse(const QString& text);

    bool isEmpty() const { return !m_root; }
    const QString& text() const { return m_text; }
    // The field names the filter reads, as written, each once.
    const QStringList& fieldNames() const { return m_fields; }

    void setCaseInsensitive(bool on) { m_caseInsensitive = on; }
    bool caseInsensitive() const { return m_caseInsensitive; }

    bool matches(const Accessor& get) const;

private:
    QString m_text;
    std::shared_ptr<const Node> m_root;
    QStringList m_fields;
    bool m_caseInsensitive = false;
};

} // namespace vk::db
