#pragma once
// The grid texts of a report as plain text for a dot-matrix printer's port or a print file:
// one text line per grid line, a form feed after each page, and (when asked) the Epson ESC/P
// codes for the pitch, bold, italic, underline and double width of each text. Accented
// letters are transliterated, as the printers' own character sets differ.
#include "platform/report/ReportDocument.h"

#include <QByteArray>
#include <QString>

namespace vk::report {

struct TextOptions {
    bool printerCodes = true;  // ESC/P codes; off gives the bare text
    bool formFeed = true;      // a form feed after each page (off for a receipt roll)
};

QByteArray renderText(const Document& doc, const TextOptions& options = {});

// Writes the bytes straight to a printer port or a file, never through a shell. "LPT1".."LPT9"
// and "PRN" are the parallel ports (/dev/lp0...), "COM1".."COM9" the serial ports
// (/dev/ttyS0...), "USB1".. the USB printers (/dev/usb/lp0...); anything else is a device or
// file path (a Windows-style path goes through the drive mapping). False, with the reason,
// when it cannot be opened or written.
bool writeToPort(const QByteArray& data, const QString& port, QString* error = nullptr);
// The device or file a port name stands for.
QString portDevice(const QString& port);

} // namespace vk::report
