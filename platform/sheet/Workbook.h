#pragma once
// A spreadsheet file (.xlsx) written cell by cell with libxlsxwriter: numbers are stored as
// numbers and dates as dates (shown dd/mm/yyyy), so the sheet can sum and sort them. The
// file is written when the workbook is closed.
#include <QDate>
#include <QString>

#include <memory>

namespace vk::sheet {

class Workbook {
public:
    // A new workbook with one sheet, to be saved as `path` (a native path).
    explicit Workbook(const QString& path);
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    bool isOpen() const;
    // Rows and columns count from 1.
    void writeNumber(int row, int column, double value);
    void writeDate(int row, int column, const QDate& date);
    void writeText(int row, int column, const QString& text);
    // Writes the file; false (and the reason) when it cannot be written.
    bool close(QString* error = nullptr);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace vk::sheet
