#pragma once
// What a printer port name reaches besides the fixed map of writeToPort: a per-port device or
// file set in the program's settings, and printers on the network reached as raw printer sockets.
#include <QByteArray>
#include <QString>

namespace vk::report {

// The device or file that `[portas] <PORT>` of vorlen.conf (beside the program) sets for a port
// name ("COM1", "LPT1"...; compared in upper case); empty when none is set. A workstation whose
// label printer hangs on another device, or a test pointing a port at a file, says so there.
QString portOverride(const QString& port);

// Sends the bytes to a printer's raw socket: "host" (port 9100) or "host:port". False, with the
// reason, when it cannot connect or the bytes do not all go.
bool writeToNetworkPrinter(const QByteArray& data, const QString& address, QString* error = nullptr);

// A serial device is written byte for byte: no line-end translation, no echo processing.
void makeRawIfTerminal(int fd);

} // namespace vk::report
