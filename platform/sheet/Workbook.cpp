/*
 * Collects cells in a libxlsxwriter workbook and saves them on close. If the workbook cannot be
 * created, or once it is closed, the write methods do nothing and close returns false with a
 * reason.
 */
#include "platform/sheet/Workbook.h"

#include <xlsxwriter.h>

namespace vk::sheet {

struct Workbook::Impl {
    lxw_workbook* book = nullptr;
    lxw_worksheet* sheet = nullptr;
    lxw_format* dateFormat = nullptr;
    QByteArray path;
};

Workbook::Workbook(const QString& path) : d(std::make_unique<Impl>())
{
    d->path = path.toLocal8Bit();
    d->book = workbook_new(d->path.constData());
    if (!d->book)
        return;
    d->sheet = workbook_add_worksheet(d->book, nullptr);
    d->dateFormat = workbook_add_format(d->book);
    format_set_num_format(d->dateFormat, "dd/mm/yyyy");
}

Workbook::~Workbook()
{
    // Saves a workbook the caller did not close, but the result is lost; call close to learn of a
    // failure.
    if (d->book)
        close();
}

bool Workbook::isOpen() const { return d->book && d->sheet; }

void Workbook::writeNumber(int row, int column, double value)
{
    // Row 1, column 1 is the library's cell 0, 0. The check comes before the unsigned casts, where
    // a row of 0 would wrap to a huge number.
    if (isOpen() && row >= 1 && column >= 1)
        worksheet_write_number(d->sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), value, nullptr);
}

void Workbook::writeDate(int row, int column, const QDate& date)
{
    // An invalid date leaves the cell unwritten.
    if (!isOpen() || row < 1 || column < 1 || !date.isValid())
        return;
    lxw_datetime dt{date.year(), date.month(), date.day(), 0, 0, 0};
    worksheet_write_datetime(d->sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), &dt, d->dateFormat);
}

void Workbook::writeText(int row, int column, const QString& text)
{
    if (isOpen() && row >= 1 && column >= 1 && !text.isEmpty())
        worksheet_write_string(d->sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), text.toUtf8().constData(), nullptr);
}

bool Workbook::close(QString* error)
{
    if (!d->book) {
        if (error)
            *error = QStringLiteral("Planilha não aberta");
        return false;
    }
    // workbook_close frees the workbook even when saving fails, so both pointers are cleared
    // before the result is checked; otherwise the destructor would close it a second time.
    const lxw_error rc = workbook_close(d->book);
    d->book = nullptr;
    d->sheet = nullptr;
    if (rc != LXW_NO_ERROR) {
        if (error)
            *error = QString::fromUtf8(lxw_strerror(rc));
        return false;
    }
    return true;
}

} // namespace vk::sheet
