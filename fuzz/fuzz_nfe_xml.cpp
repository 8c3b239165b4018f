// The NF-e XML reader on any bytes: it reads a document or refuses it with its own error,
// never crashes, never hangs.
#include "core/rules/XmlNfeLeitor.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray conteudo(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const XmlNfe nota = XML_LerTexto(conteudo, QStringLiteral("fuzz.xml"));
        (void)nota;
    } catch (const XmlNfeErro&) {
    }
    return 0;
}
