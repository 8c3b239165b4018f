// The report engine: the page model rendered to PDF, to page images and to plain text with
// printer codes, and text written straight to a port or print file.
#include "platform/report/PageRenderer.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/TextOutput.h"
#include "tests/support/ReportFiles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

using namespace vk::report;

namespace {

FontSpec pitch(double cpi, bool bold = false)
{
    FontSpec f;
    f.cpi = cpi;
    f.bold = bold;
    return f;
}

// Builds pages of 66 lines whose texts touch the edges of the grid: column 1, column 80 and the
// last line. Lines and columns count from 1, and the page number inside the title and the
// right-hand text tells the pages apart.
Document gridDocument(int pages)
{
    TextGrid grid;
    grid.lines = 66;
    Document d = Document::textReport(grid, QStringLiteral("Teste"));
    for (int p = 1; p <= pages; ++p) {
        // The page comes first, since the texts that follow land on the page last added.
        d.addPage();
        d.addGridText(1, 40, QStringLiteral("TITULO DA PAGINA %1").arg(p), pitch(10, true), Align::Center);
        d.addGridText(2, 1, QStringLiteral("Esquerda"), pitch(10), Align::Left);
        d.addGridText(2, 80, QStringLiteral("Direita %1").arg(p), pitch(10), Align::Right);
        d.addGridText(66, 1, QStringLiteral("ultima linha"), pitch(10), Align::Left);
    }
    return d;
}

// Columns of the image holding dark pixels.
std::pair<int, int> inkColumns(const QImage& image)
{
    // Stays at -1 for both when the image has no dark pixel.
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 128) {
                // Columns are scanned from left to right, so the first hit fixes the left edge and
                // each later one moves the right edge. One dark pixel is enough for a column.
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

} // namespace

TEST(ReportEngine, PdfKeepsEveryPageAndItsTexts)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
    QString error;
    ASSERT_TRUE(writePdf(gridDocument(3), pdf, &error)) << error.toStdString();
    const auto pages = vk::test::pdfPages(pdf);
    // Must stop the test on a wrong count, because the loop indexes three pages.
    ASSERT_EQ(pages.size(), 3);
    for (int p = 0; p < 3; ++p) {
        const QString text = pages[p].join(QLatin1Char('\n'));
        EXPECT_TRUE(text.contains(QStringLiteral("TITULO DA PAGINA %1").arg(p + 1))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Direita %1").arg(p + 1)));
        // Line 66 is still on its own page, not pushed to the next one.
        EXPECT_TRUE(text.contains(QStringLiteral("ultima linha")));
    }
}

TEST(ReportEngine, GridTextsLandOnTheirColumnsAtEveryPitch)
{
    // A grid column is 1/10 inch; a 17 cpi text of 17 characters is exactly one inch wide.
    struct Case {
        double cpi;
        bool expanded;
        // Column n covers (n - 1)/10 to n/10 inch. Left at 41 starts at 4.0, and ten characters at
        // 10 cpi end at 5.0. Right at 80 ends at 8.0, and twelve at 12 cpi start at 7.0. The
        // expanded case has four characters of 0.2 inch each.
        int column;
        Align align;
        int chars;
        double fromInch, toInch;
    } cases[] = {
        {10, false, 41, Align::Left, 10, 4.0, 5.0},
        {17, false, 11, Align::Left, 17, 1.0, 2.0},
        {12, false, 80, Align::Right, 12, 7.0, 8.0},
        {10, true, 40, Align::Center, 4, 3.55, 4.35}, // 0.8 inch centred on 3.95
    };
    for (const Case& c : cases) {
        TextGrid grid;
        grid.lines = 3;
        Document d = Document::textReport(grid);
        // With no margins, a pixel position divided by the resolution is directly the place on the
        // grid.
        d.marginsMm = QMarginsF(0, 0, 0, 0);
        d.pageSizeMm = QSizeF(grid.widthMm(), 3 * grid.lineHeightMm());
        d.addPage();
        FontSpec f = pitch(c.cpi);
        f.expanded = c.expanded;
        // A row of M fills its cells almost from edge to edge, so the ink shows where the text
        // begins and ends.
        d.addGridText(2, c.column, QString(c.chars, QLatin1Char('M')), f, c.align);
        const double zoom = 4.0; // 384 dots per inch
        const auto [first, last] = inkColumns(pageImage(d, 0, zoom));
        const double dpi = 96 * zoom;
        SCOPED_TRACE(c.cpi);
        // The tolerance allows for the blank sides of a glyph but is less than one column of 0.1
        // inch, so a text one column off still fails.
        EXPECT_NEAR(first / dpi, c.fromInch, 0.06);
        // The last dark column is inclusive, so its right edge is one pixel further.
        EXPECT_NEAR((last + 1) / dpi, c.toInch, 0.06);
    }
}

TEST(ReportEngine, PlainTextPlacesTextsByColumnAndEjectsEachPage)
{
    // With these options the lines carry no escape codes, so a byte offset in a line is a column
    // counted from 0.
    const QByteArray text = renderText(gridDocument(2), {false, true});
    const QList<QByteArray> pages = text.split('\f');
    ASSERT_EQ(pages.size(), 3); // two pages and what follows the last form feed
    EXPECT_TRUE(pages[2].isEmpty());
    const QList<QByteArray> lines = pages[0].split('\n');
    ASSERT_GE(lines.size(), 66);
    EXPECT_EQ(lines[1].trimmed().size(), 80); // "Esquerda ... Direita 1" fills the 80 columns
    EXPECT_TRUE(lines[1].startsWith("Esquerda"));
    EXPECT_TRUE(lines[1].trimmed().endsWith("Direita 1"));
    // The title starts at index 31 and covers columns 32 to 49. An even length has no middle
    // column, so the extra one falls to the right of 40.
    EXPECT_EQ(lines[0].indexOf("TITULO"), 40 - 9); // 18 characters centred on column 40
    EXPECT_EQ(lines[65].trimmed(), "ultima linha");
}

TEST(ReportEngine, PrinterCodesFollowTheFontsAndAccentsAreTransliterated)
{
    TextGrid grid;
    grid.lines = 2;
    Document d = Document::textReport(grid);
    d.addPage();
    d.addGridText(1, 1, QStringLiteral("Ação"), pitch(17, true), Align::Left);
    FontSpec expanded = pitch(10);
    expanded.expanded = true;
    d.addGridText(2, 1, QStringLiteral("Dobro"), expanded, Align::Left);
    const QByteArray out = renderText(d);
    // The literal is split because a hex escape takes every hex digit after it: "\x1b2" would be
    // read as one character. The sequences below contain NUL bytes, so they give their length of
    // 13, or QByteArray would stop at the first NUL.
    EXPECT_TRUE(out.startsWith("\x1b@\x1b" "2")); // reset, six lines per inch
    // 17 cpi is 10 cpi condensed; bold on, italic and underline off.
    EXPECT_TRUE(out.contains(QByteArray("\x1bP\x0f\x1bW\x00\x1b" "E\x1b" "5\x1b-\x00", 13) + "Acao"))
        << out.toHex().toStdString();
    // Double width at the page's 10 cpi.
    EXPECT_TRUE(out.contains(QByteArray("\x1bP\x12\x1bW\x01\x1b" "F\x1b" "5\x1b-\x00", 13) + "Dobro"));
    EXPECT_FALSE(out.contains("Ação"));
    // The last page is ejected too, not only those followed by another.
    EXPECT_TRUE(out.endsWith('\f'));
}

TEST(ReportEngine, PortNamesMapToDevicesAndOtherNamesToFiles)
{
    // Port numbers count from 1 and devices from 0, so LPT1 is lp0 and USB2 is usb/lp1. Case and a
    // closing colon do not matter, PRN is the first parallel port, and any other name passes
    // through as a path.
    const struct {
        const char* port;
        const char* device;
    } cases[] = {
        {"LPT1", "/dev/lp0"}, {"lpt2:", "/dev/lp1"}, {"PRN", "/dev/lp0"},
        {"COM1", "/dev/ttyS0"}, {"USB2", "/dev/usb/lp1"}, {"/tmp/x.prn", "/tmp/x.prn"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(portDevice(QLatin1String(c.port)), QLatin1String(c.device)) << c.port;

    QTemporaryDir dir;
    // A name with shell syntax is only a file name: nothing runs it.
    const QString odd = dir.filePath(QStringLiteral("saida; touch pwned"));
    ASSERT_TRUE(writeToPort("abc\f", odd));
    QFile f(odd);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "abc\f");
    // Looks in the target folder and in the working folder, the two places where a touch could
    // have left its file.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("pwned"))));
    EXPECT_FALSE(QFile::exists(QStringLiteral("pwned")));

    QString error;
    // The missing folders are not created: the write returns false and fills in the message.
    EXPECT_FALSE(writeToPort("x", dir.filePath(QStringLiteral("missing/folder/out.prn")), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(ReportEngine, GraphicLayoutsDrawTextsBoxesAndPictures)
{
    Document d;
    d.pageSizeMm = QSizeF(100, 50);
    d.addPage();
    FontSpec sans;
    sans.pointSize = 12;
    // Coordinates are millimetres, and 50 is the middle of the 100 mm page, so the text is centred
    // on the paper.
    d.addText(QPointF(50, 10), QStringLiteral("Etiqueta central"), sans, Align::Center);
    d.addBox(QRectF(5, 5, 90, 40), 0.5);
    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(Qt::black);
    d.addPicture(QRectF(70, 25, 10, 10), picture);
    const QImage image = pageImage(d, 0, 1.0);
    // Zoom 1 is 96 dots per inch, about 3.78 pixels per millimetre. The picture's centre at (75,
    // 30) mm becomes pixel (283, 113).
    const double dpmm = 96 / 25.4;
    EXPECT_LT(qGray(image.pixel(int(75 * dpmm), int(30 * dpmm))), 64); // inside the picture
    // This point lies inside the box, so it also shows that the box is an outline and not filled.
    EXPECT_GT(qGray(image.pixel(int(20 * dpmm), int(40 * dpmm))), 192); // empty paper
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("g.pdf"));
    ASSERT_TRUE(writePdf(d, pdf));
    // The text can be read back from the PDF, so it was written as text and not as a picture of
    // the page.
    EXPECT_TRUE(vk::test::pdfText(pdf).contains(QStringLiteral("Etiqueta central")));
}
