#pragma once
// Reading back what reports and exports wrote: a PDF's text through pdftotext (poppler-utils)
// and one entry of a zip container (an .xlsx sheet) through unzip.
#include <QByteArray>
#include <QImage>
#include <QMap>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

namespace vk::test {

// The PDF's text with its layout kept; pages are separated by form feeds.
QString pdfText(const QString& pdf);
// The pages of the PDF's text, each as its lines (trailing blanks removed).
QList<QStringList> pdfPages(const QString& pdf);
// The size in pixels of page `pagina` (from 1) drawn at 600 dpi, as pdftoppm draws it (pdfinfo's
// size in points, rounded up); empty when unknown.
QSize pdfPageSize600(const QString& pdf, int pagina);
// The part `recorte` (pixels of the whole page at 600 dpi; a width of 0 is the page's width) of
// page `pagina` drawn in grey by pdftoppm, with the pixels the whole page has there. Only the part
// is drawn: a whole page is some 35 MB to clear and copy. A null image when pdftoppm fails.
QImage pdfPagePart600(const QString& pdf, int pagina, const QRect& recorte);
// An Interleaved 2 of 5 bar code read from one row of a grey picture (dark below 128): the
// digits ('?' for a pattern of no digit), the mean narrow and wide widths and the quiet zones in
// pixels. No digits when the row holds no such code (start: four narrow; stop: wide, narrow,
// narrow).
struct LeituraI2de5 {
    QString digitos;
    double estreita = 0, larga = 0;
    int zonaEsquerda = 0, zonaDireita = 0;
};
LeituraI2de5 leI2de5(const uchar* linha, int n);
// The bar code of page `pagina` of a PDF between the fractions `de` and `ate` of the page's
// height, drawn in grey at 600 dpi (that band only): the row with the most bar edges, read.
LeituraI2de5 leCodigoDaPagina(const QString& pdf, int pagina, double de = 0.5, double ate = 1.0);
// One file inside a zip container; empty when it is missing.
QByteArray zipEntry(const QString& zip, const QString& entry);
// The first sheet's cells of an .xlsx by reference ("B7"): texts as they stand, numbers marked
// with a leading "#" (a date is its serial number).
QMap<QString, QString> sheetCells(const QString& xlsx);

} // namespace vk::test
