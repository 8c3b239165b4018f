#pragma once
// Text in Windows-1252, the code page of the emitter's text files and of the tax files.
#include <QByteArray>
#include <QStringView>

#include <optional>

namespace vk::texto {

// The bytes of the text in Windows-1252, or nothing when a character is outside that code page.
// Letters of Portuguese and plain ASCII take a direct path; the rest goes through the converter.
std::optional<QByteArray> emWindows1252(QStringView texto);

} // namespace vk::texto
