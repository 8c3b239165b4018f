#include "platform/report/PageRenderer.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <cmath>
#include <deque>

namespace vk::report {

namespace {

// Share of a grid line taken by the letters' height.
constexpr double kEmPerLine = 0.8;

struct PreparedFont {
    QFont font;
    double scaleX = 1; // stretches a fixed-pitch font to the exact pitch asked
    double ascent = 0;
};

class FontCache {
public:
    FontCache(QPaintDevice* device, const Document& doc, double dotsPerMm)
        : m_device(device), m_doc(doc), m_dpmm(dotsPerMm)
    {
    }

    const PreparedFont& get(const FontSpec& fonte, bool grid)
    {
        for (auto& [key, value] : m_entries)
            if (key.first == fonte && key.second == grid)
                return value;
        PreparedFont p;
        QFont& f = p.font;
        f.setBold(fonte.bold);
        f.setItalic(fonte.italic);
        f.setUnderline(fonte.underline);
        f.setKerning(false);
        if (grid || fonte.pointSize <= 0) {
            f.setFamily(fonte.family.isEmpty() ? (m_doc.fixedFamily.isEmpty() ? defaultFixedFamily() : m_doc.fixedFamily)
                                              : fonte.family);
            f.setStyleHint(QFont::Monospace);
            f.setFixedPitch(true);
            const double lineMm = m_doc.hasGrid ? m_doc.grid.lineHeightMm() : 25.4 / 6;
            f.setPixelSize(std::max(1, int(std::lround(lineMm * kEmPerLine * m_dpmm))));
            const QFontMetricsF fm(f, m_device);
            const double natural = fm.horizontalAdvance(QLatin1Char('M'));
            const double wanted = fonte.charWidthInch() * 25.4 * m_dpmm;
            p.scaleX = natural > 0 ? wanted / natural : 1;
            p.ascent = fm.ascent();
        } else {
            if (!fonte.family.isEmpty())
                f.setFamily(fonte.family);
            f.setPixelSize(std::max(1, int(std::lround(fonte.pointSize * 25.4 / 72 * m_dpmm))));
            p.ascent = QFontMetricsF(f, m_device).ascent();
        }
        m_entries.emplace_back(std::make_pair(fonte, grid), p);
        return m_entries.back().second;
    }

private:
    QPaintDevice* m_device;
    const Document& m_doc;
    double m_dpmm;
    // A deque: a font handed out stays where it is while others are added.
    std::deque<std::pair<std::pair<FontSpec, bool>, PreparedFont>> m_entries;
};

void paintWith(QPainter& painter, FontCache& fonts, const Document& doc, int index, double dpmm)
{
    const Page& page = doc.pages[size_t(index)];
    const QTransform base = painter.transform();
    const double left = doc.marginsMm.left() * dpmm;
    const double top = doc.marginsMm.top() * dpmm;
    const double lineH = doc.grid.lineHeightMm() * dpmm;
    const double lineOffset = (lineH - doc.grid.lineHeightMm() * kEmPerLine * dpmm) / 2;
    painter.setPen(Qt::black);
    // Texts of one font share the painter's font and stretch: each change is written to a PDF
    // or a printer, so they are set only when they change, and the base is set back before
    // anything else is drawn.
    const PreparedFont* fonteAtual = nullptr;
    double escalaAtual = 0;
    const auto voltaBase = [&] {
        if (escalaAtual != 0)
            painter.setTransform(base);
        escalaAtual = 0;
        fonteAtual = nullptr;
    };
    for (const Item& item : page.items) {
        if (const auto* t = std::get_if<TextItem>(&item)) {
            if (t->text.isEmpty())
                continue;
            const bool grid = t->line > 0 && doc.hasGrid;
            const PreparedFont& pf = fonts.get(t->font, grid);
            if (&pf != fonteAtual) {
                painter.setFont(pf.font);
                fonteAtual = &pf;
            }
            double x, y;
            if (grid) {
                x = left + Document::gridLeftInch(*t) * 25.4 * dpmm;
                y = top + (t->line - 1) * lineH + lineOffset + pf.ascent;
            } else {
                const double width = QFontMetricsF(pf.font, painter.device()).horizontalAdvance(t->text);
                x = t->xMm * dpmm;
                if (t->align == Align::Right)
                    x -= width;
                else if (t->align == Align::Center)
                    x -= width / 2;
                y = t->yMm * dpmm + pf.ascent;
            }
            // Every letter stays on the paper: a line that would run past its right edge is
            // drawn narrower (fonts differ between machines; the text must not).
            double scaleX = pf.scaleX;
            if (!grid) {
                const double paper = doc.pageSizeOf(index).width() * dpmm;
                const double width = QFontMetricsF(pf.font, painter.device()).horizontalAdvance(t->text) * scaleX;
                x = std::max(0.0, x);
                if (width > 0 && x + width > paper) scaleX *= std::max(0.05, (paper - x) / width);
            }
            if (scaleX != escalaAtual) {
                painter.setTransform(QTransform(scaleX, 0, 0, 1, 0, 0) * base);
                escalaAtual = scaleX;
            }
            painter.drawText(QPointF(x / scaleX, y), t->text);
            continue;
        }
        voltaBase();
        if (const auto* r = std::get_if<RuleItem>(&item)) {
            painter.setPen(QPen(Qt::black, std::max(1.0, r->widthMm * dpmm)));
            painter.drawLine(r->fromMm * dpmm, r->toMm * dpmm);
            painter.setPen(Qt::black);
        } else if (const auto* b = std::get_if<BoxItem>(&item)) {
            const QRectF rect(b->rectMm.topLeft() * dpmm, b->rectMm.size() * dpmm);
            if (b->fill.isValid())
                painter.fillRect(rect, b->fill);
            if (b->penMm > 0) {
                painter.setPen(QPen(Qt::black, std::max(1.0, b->penMm * dpmm)));
                painter.drawRect(rect);
                painter.setPen(Qt::black);
            }
        } else if (const auto* p = std::get_if<PictureItem>(&item)) {
            painter.drawImage(QRectF(p->rectMm.topLeft() * dpmm, p->rectMm.size() * dpmm), p->image);
        } else if (const auto* c = std::get_if<TextBoxItem>(&item)) {
            if (c->text.isEmpty())
                continue;
            QFont font = fonts.get(c->font, false).font;
            const QRectF rect(c->rectMm.topLeft() * dpmm, c->rectMm.size() * dpmm);
            const int alinha = c->align == Align::Right ? Qt::AlignRight : c->align == Align::Center ? Qt::AlignHCenter : Qt::AlignLeft;
            painter.save();
            if (c->oneLine) {
                const double largura = QFontMetricsF(font, painter.device()).horizontalAdvance(c->text);
                if (largura > rect.width() && largura > 0)
                    font.setPixelSize(std::max(1, int(font.pixelSize() * rect.width() / largura)));
                painter.setFont(font);
                painter.drawText(rect, alinha | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, c->text);
            } else {
                painter.setFont(font);
                painter.setClipRect(rect);
                painter.drawText(rect, alinha | Qt::AlignTop | Qt::TextWordWrap, c->text);
            }
            painter.restore();
        }
    }
    voltaBase();
}

QPageSize pageSizeOf(const Document& doc, int index)
{
    return QPageSize(doc.pageSizeOf(index), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

} // namespace

void paintPage(QPainter& painter, const Document& doc, int index, double dotsPerMm)
{
    if (index < 0 || index >= doc.pageCount())
        return;
    FontCache fonts(painter.device(), doc, dotsPerMm);
    paintWith(painter, fonts, doc, index, dotsPerMm);
}

QImage pageImage(const Document& doc, int index, double zoom)
{
    const double dpmm = 96.0 / 25.4 * zoom;
    const QSizeF mm = doc.pageSizeOf(index);
    QImage image(QSize(int(std::ceil(mm.width() * dpmm)), int(std::ceil(mm.height() * dpmm))), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintPage(painter, doc, index, dpmm);
    return image;
}

bool writePdf(const Document& doc, const QString& path, QString* error)
{
    QPdfWriter writer(path);
    writer.setPageSize(pageSizeOf(doc, 0));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setTitle(doc.title);
    writer.setCreator(QStringLiteral("Vorlen"));
    writer.setResolution(600);
    QPainter painter;
    if (!painter.begin(&writer)) {
        if (error)
            *error = QStringLiteral("Não foi possível gravar o arquivo ") + path;
        return false;
    }
    const double dpmm = writer.resolution() / 25.4;
    FontCache fonts(&writer, doc, dpmm);
    for (int i = 0; i < doc.pageCount(); ++i) {
        if (i > 0) {
            writer.setPageSize(pageSizeOf(doc, i));
            writer.newPage();
        }
        paintWith(painter, fonts, doc, i, dpmm);
    }
    painter.end();
    if (!QFileInfo(path).isFile()) {
        if (error)
            *error = QStringLiteral("Não foi possível gravar o arquivo ") + path;
        return false;
    }
    return true;
}

bool printDocument(const Document& doc, QPrinter& printer, QString* error)
{
    printer.setDocName(doc.title);
    printer.setFullPage(true);
    printer.setPageSize(pageSizeOf(doc, 0));
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error)
            *error = QStringLiteral("Não foi possível iniciar a impressora ") + printer.printerName();
        return false;
    }
    const double dpmm = printer.resolution() / 25.4;
    FontCache fonts(&printer, doc, dpmm);
    for (int i = 0; i < doc.pageCount(); ++i) {
        if (i > 0) {
            printer.setPageSize(pageSizeOf(doc, i));
            printer.newPage();
        }
        const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
        const QSizeF mm = doc.pageSizeOf(i);
        const double fit = std::min({1.0, paper.width() / (mm.width() * dpmm), paper.height() / (mm.height() * dpmm)});
        painter.resetTransform();
        painter.scale(fit, fit);
        paintWith(painter, fonts, doc, i, dpmm);
    }
    painter.end();
    return true;
}

} // namespace vk::report
