#pragma once
// Bar codes and QR codes drawn as pictures: EAN-13 on labels, Code 128, Interleaved 2 of 5 on
// bank slips and QR on NFC-e receipts. The picture goes into a report page like any other.
#include <QImage>
#include <QString>
#include <stdexcept>

namespace vk::barcode {

enum class Simbologia {
    EAN13,
    Code128,
    Intercalado2de5,
    QRCode,
    // The kinds of the label sheets and their bar-code choice list.
    EAN8,
    Codabar,       // start and stop "A" are added when the data has none
    Code128A,
    Code128B,
    Code128C,      // digits in pairs (Code 128 picks subset C for them)
    Code39,        // digits, capital letters and - . $ / + % space
    Code39Estendido,
    Industrial2de5,
    Matriz2de5,
    Code93,
    Code93Estendido,
    MSI,
    PostNet,
    UPCA,
    UPCE,
    UPCSupl2,      // the two-digit add-on alone
    UPCSupl5,      // the five-digit add-on alone
    EAN128,        // GS1-128: the data carries its application identifiers in brackets
};

// Raised when the data cannot be written in the symbology (letters in an EAN, a wrong length).
class ErroCodigoBarras : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The symbol in black on white, `modulo` pixels per narrow bar or QR module, with the human
// readable text under linear codes when `comTexto` is true.
QImage desenha(Simbologia simbologia, const QString& dados, int modulo = 2, bool comTexto = true);

} // namespace vk::barcode
