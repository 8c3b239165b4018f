#pragma once
// The page model every printed report is built into: text reports place texts on a grid of
// lines and columns, graphic layouts (labels, booklets, coupons) place texts, rules, boxes and
// pictures in millimetres. The same model renders to the preview, a printer, a PDF file and,
// for grid texts, to plain text with printer codes. This header needs no widgets.
#include <platform/barcode/CodigoBarras.h>
#include <QColor>
#include <QImage>
#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <variant>
#include <vector>

namespace vk::report {

enum class Align { Left, Center, Right };

// A font as a report asks for it. Grid texts use the report's fixed-pitch font at `cpi`
// characters per inch (doubled in width when expanded); a positive pointSize asks for a
// proportional font of that size instead (graphic layouts).
struct FontSpec {
    double cpi = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool expanded = false;
    QString family;       // empty: the report's fixed-pitch family, or the sans family
    double pointSize = 0;

    // Width of one character in inches (grid texts only).
    double charWidthInch() const { return (expanded ? 2.0 : 1.0) / cpi; }
    bool operator==(const FontSpec&) const = default;
};

// Text anchored either on the page grid (line >= 1: the line, and x in inches from the left
// edge of the grid) or in millimetres (line 0: x, y of the top of the text box).
struct TextItem {
    int line = 0;
    double xInch = 0;   // grid texts: the anchor, read by the alignment
    double xMm = 0;     // free texts: the anchor, read by the alignment
    double yMm = 0;
    QString text;
    FontSpec font;
    Align align = Align::Left;
};

struct RuleItem {
    QPointF fromMm;
    QPointF toMm;
    double widthMm = 0.2;
};

struct BoxItem {
    QRectF rectMm;
    double penMm = 0.2; // 0: no border
    QColor fill;        // invalid: not filled
};

struct PictureItem {
    QRectF rectMm;
    QImage image;
};

// A text inside a box in millimetres (label fields): words wrap at the box's width, and what
// does not fit the box's height is not drawn, so a long name never runs into the next label.
// With oneLine the text is never wrapped nor cut: its font shrinks until it fits the width
// (a price on a label).
struct TextBoxItem {
    QRectF rectMm;
    QString text;
    FontSpec font;
    Align align = Align::Left;
    bool oneLine = false;
};

using Item = std::variant<TextItem, RuleItem, BoxItem, PictureItem, TextBoxItem>;

struct Page {
    std::vector<Item> items;
    int lines = 0; // grid pages: the page length in lines (0: the document's)
};

// The line-and-column grid of a text report: `columns` cells of 1/cpi inch, `lines` lines
// of 1/lpi inch, starting at the top-left margin.
struct TextGrid {
    int columns = 80;
    double cpi = 10;
    int lpi = 6;
    int lines = 66;
    double lineHeightMm() const { return 25.4 / lpi; }
    double widthMm() const { return columns * 25.4 / cpi; }
};

class Document {
public:
    QString title;
    QSizeF pageSizeMm{210, 297};
    QMarginsF marginsMm{5, 5, 5, 5};
    bool hasGrid = false;
    TextGrid grid;
    QString fixedFamily;  // empty: the first installed fixed-pitch family
    std::vector<Page> pages;

    // A text report: the page fits the grid plus the margins.
    static Document textReport(const TextGrid& grid, const QString& title = QString());

    Page& addPage();
    Page& currentPage();
    int pageCount() const { return int(pages.size()); }
    // The height of a page in millimetres (grid pages follow their own length in lines).
    double pageHeightMm(int index) const;
    QSizeF pageSizeOf(int index) const { return {pageSizeMm.width(), pageHeightMm(index)}; }

    // Grid helpers: a text on a line, anchored at a grid column (1-based) of the page pitch.
    // Left starts at the column, Right ends at it, Center centres on it.
    void addGridText(int line, int column, const QString& text, const FontSpec& font, Align align);
    void addText(QPointF topLeftMm, const QString& text, const FontSpec& font, Align align = Align::Left);
    void addTextBox(const QRectF& rectMm, const QString& text, const FontSpec& font, Align align = Align::Left,
                    bool oneLine = false);
    void addRule(QPointF fromMm, QPointF toMm, double widthMm = 0.2);
    void addBox(const QRectF& rectMm, double penMm = 0.2, QColor fill = QColor());
    void addPicture(const QRectF& rectMm, const QImage& image);
    // A bar code or QR code drawn into the rectangle (throws vk::barcode::ErroCodigoBarras
    // when the data does not fit the symbology).
    void addBarcode(const QRectF& rectMm, vk::barcode::Simbologia simbologia, const QString& dados,
                    bool comTexto = true);

    // The left edge, in inches from the grid's origin, of a grid text as placed by its
    // alignment (the text's width follows its own font).
    static double gridLeftInch(const TextItem& item);
};

// The fixed-pitch family used for grid texts: the first installed of DejaVu Sans Mono,
// Liberation Mono, Noto Sans Mono, FreeMono, Courier New; else the system's fixed font.
QString defaultFixedFamily();

} // namespace vk::report
