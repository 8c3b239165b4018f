#pragma once
// Bar codes and QR codes drawn as pictures: EAN-13 on labels, Code 128, Interleaved 2 of 5 on
// bank slips, QR on NFC-e receipts and Code 39 on receipts printed on a page printer. The
// picture goes into a report page like any other.
#include <QImage>
#include <QString>
#include <stdexcept>

namespace vk::barcode {

enum class Simbologia { EAN13, Code128, Intercalado2de5, QRCode, Code39 };

// Raised when the data cannot be written in the symbology (letters in an EAN, a wrong length).
class ErroCodigoBarras : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The symbol in black on white, `modulo` pixels per narrow bar or QR module, with the human
// readable text under linear codes when `comTexto` is true.
QImage desenha(Simbologia simbologia, const QString& dados, int modulo = 2, bool comTexto = true);

} // namespace vk::barcode
