/*
 * Builds the pages of a report as lists of items that renderers read later. The add methods append
 * to the last page, creating the first one when there is none, so a caller starts a new page with
 * addPage and then adds to it. Grid texts store an anchor in inches, and gridLeftInch later turns
 * that anchor into a left edge; the other items are kept in millimetres. Items stay in the order
 * they were added.
 */
#include "platform/report/ReportDocument.h"

#include <QFontDatabase>

namespace vk::report {

Document Document::textReport(const TextGrid& grid, const QString& title)
{
    Document d;
    d.title = title;
    d.hasGrid = true;
    d.grid = grid;
    // With the default margins, 80 columns at 10 cpi and 66 lines at 6 lpi give 203.2 + 10 by
    // 279.4 + 10 mm.
    d.pageSizeMm = QSizeF(grid.widthMm() + d.marginsMm.left() + d.marginsMm.right(),
                          grid.lines * grid.lineHeightMm() + d.marginsMm.top() + d.marginsMm.bottom());
    return d;
}

Page& Document::addPage()
{
    // The returned reference points into the vector, so a later addPage may invalidate it.
    pages.emplace_back();
    return pages.back();
}

Page& Document::currentPage()
{
    if (pages.empty())
        return addPage();
    return pages.back();
}

double Document::pageHeightMm(int index) const
{
    // A page of 33 lines at 6 lpi with 5 mm margins is 149.7 mm high. An index out of range gets
    // the document's height.
    if (hasGrid && index >= 0 && index < pageCount() && pages[size_t(index)].lines > 0)
        return pages[size_t(index)].lines * grid.lineHeightMm() + marginsMm.top() + marginsMm.bottom();
    return pageSizeMm.height();
}

void Document::addGridText(int line, int column, const QString& text, const FontSpec& font, Align align)
{
    TextItem t;
    t.line = line;
    // Column 10 at 10 cpi anchors at 0.9 inch for Left, 1.0 for Right and 0.95 for Center.
    switch (align) {
    case Align::Left: t.xInch = (column - 1) / grid.cpi; break;
    case Align::Right: t.xInch = column / grid.cpi; break;
    case Align::Center: t.xInch = (column - 0.5) / grid.cpi; break;
    }
    t.text = text;
    t.font = font;
    t.align = align;
    currentPage().items.emplace_back(std::move(t));
}

void Document::addText(QPointF topLeftMm, const QString& text, const FontSpec& font, Align align)
{
    // The line stays 0, which marks the text as placed in millimetres.
    TextItem t;
    t.xMm = topLeftMm.x();
    t.yMm = topLeftMm.y();
    t.text = text;
    t.font = font;
    t.align = align;
    currentPage().items.emplace_back(std::move(t));
}

void Document::addTextBox(const QRectF& rectMm, const QString& text, const FontSpec& font, Align align, bool oneLine)
{
    currentPage().items.push_back(TextBoxItem{rectMm, text, font, align, oneLine});
}

void Document::addRule(QPointF fromMm, QPointF toMm, double widthMm)
{
    currentPage().items.emplace_back(RuleItem{fromMm, toMm, widthMm});
}

void Document::addBox(const QRectF& rectMm, double penMm, QColor fill)
{
    currentPage().items.emplace_back(BoxItem{rectMm, penMm, fill});
}

void Document::addPicture(const QRectF& rectMm, const QImage& image)
{
    currentPage().items.emplace_back(PictureItem{rectMm, image});
}

void Document::addBarcode(const QRectF& rectMm, vk::barcode::Simbologia simbologia, const QString& dados, bool comTexto)
{
    // Drawn at four pixels a module, so the bars stay sharp when the page is printed.
    addPicture(rectMm, vk::barcode::desenha(simbologia, dados, 4, comTexto));
}

double Document::gridLeftInch(const TextItem& item)
{
    // Five characters at 10 cpi, right-aligned on 1.0 inch, start at 0.5; expanded, they are twice
    // as wide and start at 0.
    const double width = item.text.size() * item.font.charWidthInch();
    switch (item.align) {
    case Align::Left: return item.xInch;
    case Align::Right: return item.xInch - width;
    case Align::Center: return item.xInch - width / 2;
    }
    return item.xInch;
}

QString defaultFixedFamily()
{
    // Chosen on the first call and kept for the whole run. That call needs the QGuiApplication to
    // exist, as QFontDatabase does.
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        for (const char* name : {"DejaVu Sans Mono", "Liberation Mono", "Noto Sans Mono", "FreeMono", "Courier New"})
            if (installed.contains(QLatin1String(name)))
                return QString::fromLatin1(name);
        return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    }();
    return family;
}

} // namespace vk::report
