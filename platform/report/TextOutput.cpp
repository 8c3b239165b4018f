/*
 * Turns a document's grid texts into bytes for a printer and writes them to a port or file.
 * renderText groups the texts of each page by line, orders them from left to right and fills the
 * gaps with blanks, because the output can only move forward. The result goes to writeToPort, or
 * to a PortOutput that the caller keeps open. Both resolve the name through portDevice, where the
 * installation's settings come before the built-in names.
 */
#include "platform/report/TextOutput.h"

#include "platform/os/Drives.h"
#include "platform/report/PrinterPorts.h"

#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace vk::report {

namespace {

constexpr char ESC = 0x1B;

QByteArray ascii(const QString& text)
{
    // Decompose and keep the base letter: "ção" -> "cao"; anything else outside ASCII is "?".
    const QString d = text.normalized(QString::NormalizationForm_KD);
    QByteArray out;
    out.reserve(d.size());
    // The loop sees UTF-16 units, so a character outside the basic plane, such as an emoji,
    // becomes two question marks.
    for (QChar c : d) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        const ushort u = c.unicode();
        out.append(u < 0x80 ? char(u) : '?');
    }
    return out;
}

QByteArray fontCodes(const FontSpec& f)
{
    // Each attribute is sent either on or off, so a text takes nothing over from the one before
    // it.
    QByteArray s;
    // Pitch: 10 and 12 are the printer's pitches; condensed gives 17 (from 10) and 20 (from 12).
    const bool elite = f.cpi >= 11 && f.cpi < 14.5 ? true : f.cpi >= 18.5;
    // 12 cpi gives elite without condensed, 17 gives pica condensed and 20 gives elite condensed.
    const bool condensed = f.cpi >= 14.5;
    s.append(ESC).append(elite ? 'M' : 'P');
    s.append(condensed ? char(0x0F) : char(0x12));
    // The parameter is appended as a char, so the zero byte that means "off" is really sent; as a
    // C string it would be empty.
    s.append(ESC).append('W').append(f.expanded ? '\x01' : '\x00');
    s.append(ESC).append(f.bold ? 'E' : 'F');
    s.append(ESC).append(f.italic ? '4' : '5');
    s.append(ESC).append('-').append(f.underline ? '\x01' : '\x00');
    return s;
}

// The pointer refers to an item inside the document, which must stay unchanged while the page is
// rendered.
struct Placed {
    double left;
    const TextItem* item;
};

} // namespace

QByteArray renderText(const Document& doc, const TextOptions& options)
{
    QByteArray out;
    if (options.printerCodes) {
        // ESC @ resets the printer, clearing what an earlier job left set. ESC 2 then selects 1/6
        // inch line spacing, and ESC 0 selects 1/8 inch.
        out.append(ESC).append('@');
        out.append(ESC).append(doc.grid.lpi == 6 ? '2' : '0');
    }
    FontSpec pageFont;
    pageFont.cpi = doc.grid.cpi;
    for (int p = 0; p < doc.pageCount(); ++p) {
        std::map<int, std::vector<Placed>> lines;
        int lastLine = 0;
        for (const Item& item : doc.pages[size_t(p)].items)
            if (const auto* t = std::get_if<TextItem>(&item); t && t->line > 0) {
                lines[t->line].push_back({Document::gridLeftInch(*t), t});
                lastLine = std::max(lastLine, t->line);
            }
        // Lines without text still send a line end, to keep the ones below in place. Nothing is
        // sent after the last used line: the form feed ends the page, and without it the next page
        // follows directly.
        for (int line = 1; line <= lastLine; ++line) {
            auto it = lines.find(line);
            if (it != lines.end()) {
                auto& texts = it->second;
                // Texts with the same left edge keep the order in which they were added.
                std::stable_sort(texts.begin(), texts.end(),
                                 [](const Placed& a, const Placed& b) { return a.left < b.left; });
                double at = 0; // inches from the left edge
                for (const Placed& pl : texts) {
                    const FontSpec& f = pl.item->font;
                    if (options.printerCodes)
                        out.append(fontCodes(f));
                    const double step = f.charWidthInch();
                    // Blanks in the text's own pitch up to its start; a text that starts inside
                    // the previous one follows it directly.
                    const int blanks = int(std::lround((pl.left - at) / step));
                    // An expanded text at 10 cpi has a step of 0.2 inch, so starting at 1.0 inch
                    // takes 5 blanks. The position advances by the blanks actually written, so
                    // rounding in one gap is made up in the next instead of adding up along the
                    // line.
                    if (blanks > 0) {
                        out.append(QByteArray(blanks, ' '));
                        at += blanks * step;
                    }
                    at += pl.item->text.size() * step;
                    out.append(ascii(pl.item->text));
                }
                // Turns off bold, underline and double width before the line ends.
                if (options.printerCodes)
                    out.append(fontCodes(pageFont));
            }
            out.append("\r\n");
        }
        if (options.formFeed)
            out.append('\f');
    }
    return out;
}

QString portDevice(const QString& port)
{
    // The number cannot start with 0, so "LPT0" is treated as a path.
    static const QRegularExpression numbered(QStringLiteral("^(LPT|COM|USB)([1-9])\\d*:?$"),
                                             QRegularExpression::CaseInsensitiveOption);
    QString name = port.trimmed();
    // The installation's own mapping of a port name to a device comes first.
    if (const QString proprio = portOverride(name); !proprio.isEmpty())
        return vk::os::localPath(proprio);
    if (name.endsWith(QLatin1Char(':')) && name.size() <= 5) name.chop(1);
    if (name.compare(QLatin1String("PRN"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("/dev/lp0");
    const auto m = numbered.match(name);
    if (m.hasMatch()) {
        const QString kind = m.captured(1).toUpper();
        // Port names count from 1 and devices from 0: COM3 gives /dev/ttyS2.
        const int n = name.mid(3).toInt() - 1;
        if (kind == QLatin1String("LPT"))
            return QStringLiteral("/dev/lp%1").arg(n);
        if (kind == QLatin1String("COM"))
            return QStringLiteral("/dev/ttyS%1").arg(n);
        return QStringLiteral("/dev/usb/lp%1").arg(n);
    }
    return vk::os::localPath(name);
}

PortOutput::~PortOutput()
{
    close();
}

bool PortOutput::open(const QString& port, bool append, QString* error)
{
    // Any port already held is released first, so after a failed open the object is closed.
    close();
    const QString device = portDevice(port);
    const bool isDevice = device.startsWith(QLatin1String("/dev/"));
    // Without O_CREAT a missing device is an error rather than a new ordinary file under /dev.
    // O_NOCTTY keeps a serial port from becoming the program's controlling terminal, and O_CLOEXEC
    // keeps the port out of programs it starts.
    const int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC |
                      (isDevice ? 0 : O_CREAT | (append ? O_APPEND : O_TRUNC));
    const int fd = device.isEmpty() ? -1 : ::open(QFile::encodeName(device).constData(), flags, 0644);
    if (fd < 0) {
        if (error) *error = QStringLiteral("Não foi possível abrir a porta ") + port;
        return false;
    }
    makeRawIfTerminal(fd);
    m_fd = fd;
    m_port = port;
    return true;
}

bool PortOutput::write(const QByteArray& data, QString* error)
{
    // A write may be partial or interrupted by a signal, so it continues from the last byte
    // accepted. On failure the bytes already written are not taken back. With the port closed,
    // data fails but an empty array succeeds.
    qsizetype done = 0;
    while (m_fd >= 0 && done < data.size()) {
        const ssize_t n = ::write(m_fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += n;
    }
    if (done != data.size()) {
        if (error) *error = QStringLiteral("Não foi possível imprimir na porta ") + m_port;
        return false;
    }
    return true;
}

void PortOutput::close()
{
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

bool writeToPort(const QByteArray& data, const QString& port, QString* error)
{
    // A device is written as it is; a print file is replaced.
    PortOutput out;
    // The write is skipped when the open fails; the destructor closes the port on return.
    return out.open(port, false, error) && out.write(data, error);
}

} // namespace vk::report
