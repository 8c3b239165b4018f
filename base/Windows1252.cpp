#include "Windows1252.h"

#include <QStringEncoder>

namespace vk::texto {

std::optional<QByteArray> emWindows1252(QStringView texto)
{
    // Below U+0080 and from U+00A0 to U+00FF the code page is the character's own number.
    QByteArray bytes(texto.size(), Qt::Uninitialized);
    char* destino = bytes.data();
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        if (u >= 0x100 || (u >= 0x80 && u < 0xA0)) {
            QStringEncoder conversor("windows-1252", QStringEncoder::Flag::Stateless);
            QByteArray convertidos = conversor.encode(texto);
            if (conversor.hasError()) return std::nullopt;
            return convertidos;
        }
        *destino++ = char(u);
    }
    return bytes;
}

} // namespace vk::texto
