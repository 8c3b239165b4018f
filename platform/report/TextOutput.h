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
// file path (a Windows-style path goes through the drive mapping). A port named in the section
// [portas] of vorlen.conf beside the program ("COM1=/dev/ttyUSB0") goes to the device given
// there. False, with the reason, when it cannot be opened or written.
bool writeToPort(const QByteArray& data, const QString& port, QString* error = nullptr);
// The device or file a port name stands for.
QString portDevice(const QString& port);

// A printer port held open across several writes (a receipt printer keeps its port from the
// opening of the workstation's printer to its closing). A device is opened as it is, without
// creating it; a terminal (a serial port) is set to raw 8 bits, so every byte passes unchanged.
// A print file is created, or replaced when `append` is false.
class PortOutput {
public:
    PortOutput() = default;
    ~PortOutput();
    PortOutput(const PortOutput&) = delete;
    PortOutput& operator=(const PortOutput&) = delete;

    bool open(const QString& port, bool append = false, QString* error = nullptr);
    bool write(const QByteArray& data, QString* error = nullptr);
    void close();
    bool isOpen() const { return m_fd >= 0; }
    const QString& port() const { return m_port; }

private:
    int m_fd = -1;
    QString m_port;
};

} // namespace vk::report
