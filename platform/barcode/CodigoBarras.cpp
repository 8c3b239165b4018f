#include "CodigoBarras.h"

#include <zint.h>

#include <memory>

namespace vk::barcode {

namespace {

int codigoZint(Simbologia s)
{
    switch (s) {
    case Simbologia::EAN13: return BARCODE_EANX;
    case Simbologia::Code128: return BARCODE_CODE128;
    case Simbologia::Intercalado2de5: return BARCODE_C25INTER;
    case Simbologia::QRCode: return BARCODE_QRCODE;
    case Simbologia::EAN8: return BARCODE_EANX;
    case Simbologia::Codabar: return BARCODE_CODABAR;
    case Simbologia::Code128A: return BARCODE_CODE128;
    case Simbologia::Code128B: return BARCODE_CODE128B;
    case Simbologia::Code128C: return BARCODE_CODE128;
    case Simbologia::Code39: return BARCODE_CODE39;
    case Simbologia::Code39Estendido: return BARCODE_EXCODE39;
    case Simbologia::Industrial2de5: return BARCODE_C25IND;
    case Simbologia::Matriz2de5: return BARCODE_C25STANDARD;
    case Simbologia::Code93: return BARCODE_CODE93;
    case Simbologia::Code93Estendido: return BARCODE_CODE93;
    case Simbologia::MSI: return BARCODE_MSI_PLESSEY;
    case Simbologia::PostNet: return BARCODE_POSTNET;
    case Simbologia::UPCA: return BARCODE_UPCA;
    case Simbologia::UPCE: return BARCODE_UPCE;
    case Simbologia::UPCSupl2: return BARCODE_EANX;
    case Simbologia::UPCSupl5: return BARCODE_EANX;
    case Simbologia::EAN128: return BARCODE_GS1_128;
    }
    return BARCODE_CODE128;
}

} // namespace

QImage desenha(Simbologia simbologia, const QString& dados, int modulo, bool comTexto)
{
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> simbolo(ZBarcode_Create(), ZBarcode_Delete);
    if (!simbolo) throw ErroCodigoBarras("sem memória para o código de barras");
    simbolo->symbology = codigoZint(simbologia);
    // Eight digits of an EAN-8 carry their check digit, which is verified, never read as the
    // start of a longer EAN.
    if (simbologia == Simbologia::EAN8 && dados.size() == 8)
        simbolo->symbology = BARCODE_EANX_CHK;
    simbolo->scale = float(modulo) / 2.0f; // zint draws 2 pixels a module at scale 1
    simbolo->show_hrt = comTexto ? 1 : 0;
    QString texto = dados;
    // A Codabar symbol needs its start and stop characters; labels give only the digits.
    static const QString inicios = QStringLiteral("ABCDabcd");
    if (simbologia == Simbologia::Codabar && !texto.isEmpty() &&
        !(inicios.contains(texto.front()) && inicios.contains(texto.back())))
        texto = QLatin1Char('A') + texto + QLatin1Char('A');
    // EAN-8 takes 7 digits (the check digit is worked out) or 8 (the check digit is verified).
    if (simbologia == Simbologia::EAN8 && texto.size() > 8)
        throw ErroCodigoBarras(QStringLiteral("Código de barras inválido (%1): EAN-8 tem 8 dígitos").arg(dados).toStdString());
    const QByteArray bytes = texto.toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer(simbolo.get(), reinterpret_cast<const unsigned char*>(bytes.constData()),
                                              int(bytes.size()), 0);
    if (rc >= ZINT_ERROR)
        throw ErroCodigoBarras(QStringLiteral("Código de barras inválido (%1): %2")
                                   .arg(dados, QString::fromLatin1(simbolo->errtxt))
                                   .toStdString());
    const int w = simbolo->bitmap_width;
    const int h = simbolo->bitmap_height;
    QImage imagem(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        memcpy(imagem.scanLine(y), simbolo->bitmap + size_t(y) * size_t(w) * 3, size_t(w) * 3);
    return imagem;
}

} // namespace vk::barcode
