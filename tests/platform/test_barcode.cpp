// Bar codes and QR codes drawn for labels, bank slips and receipts.
#include <platform/barcode/CodigoBarras.h>
#include <platform/report/ReportDocument.h>

#include <gtest/gtest.h>

using namespace vk::barcode;

namespace {

// Counts the changes between dark and light along the middle row: the bars of a linear code.
int transicoes(const QImage& img)
{
    const int y = img.height() / 3;
    int n = 0;
    bool escuro = false;
    for (int x = 0; x < img.width(); ++x) {
        const bool e = qGray(img.pixel(x, y)) < 128;
        if (e != escuro) ++n;
        escuro = e;
    }
    return n;
}

TEST(CodigoBarras, SymbologiesDrawTheirBars)
{
    const QImage ean = desenha(Simbologia::EAN13, QStringLiteral("789123456789"), 2, false);
    ASSERT_FALSE(ean.isNull());
    EXPECT_EQ(transicoes(ean), 2 * 30); // 30 bars in an EAN-13 symbol
    const QImage itf = desenha(Simbologia::Intercalado2de5, QStringLiteral("0123456789"), 2, false);
    EXPECT_GT(transicoes(itf), 20);
    const QImage qr = desenha(Simbologia::QRCode, QStringLiteral("https://nfce.exemplo/chave=123"), 3, false);
    EXPECT_EQ(qr.width(), qr.height());
    // A wider module gives a wider symbol.
    EXPECT_GT(desenha(Simbologia::Code128, QStringLiteral("ABC-123"), 4, false).width(),
              desenha(Simbologia::Code128, QStringLiteral("ABC-123"), 2, false).width());
}

TEST(CodigoBarras, DataThatDoesNotFitIsRefused)
{
    EXPECT_THROW(desenha(Simbologia::EAN13, QStringLiteral("78912A")), ErroCodigoBarras);
    EXPECT_THROW(desenha(Simbologia::Intercalado2de5, QStringLiteral("12AB")), ErroCodigoBarras);
}

TEST(CodigoBarras, ReportPagesCarryThem)
{
    vk::report::Document doc;
    doc.addPage();
    doc.addBarcode(QRectF(10, 10, 40, 20), Simbologia::EAN13, QStringLiteral("789123456789"));
    ASSERT_EQ(doc.pageCount(), 1);
    ASSERT_EQ(doc.pages[0].items.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<vk::report::PictureItem>(doc.pages[0].items[0]));
}

} // namespace
