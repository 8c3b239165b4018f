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
    case Simbologia::Code39: return BARCODE_CODE39;
    }
    return BARCODE_CODE128;
}

} // namespace

QImage desenha(Simbologia simbologia, const QString& dados, int modulo, bool comTexto)
{
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> simbolo(ZBarcode_Create(), ZBarcode_Delete);
    if (!simbolo) throw ErroCodigoBarras("sem memória para o código de barras");
    simbolo->symbology = codigoZint(simbologia);
    simbolo->scale = float(modulo) / 2.0f; // zint draws 2 pixels a module at scale 1
    simbolo->show_hrt = comTexto ? 1 : 0;
    const QByteArray bytes = dados.toUtf8();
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
