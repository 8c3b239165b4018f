#pragma once
// Draws the pages of a report onto any Qt paint device: the preview's page images, a printer
// and a PDF file share this one drawing, so what the preview shows is what prints.
#include "platform/report/ReportDocument.h"

#include <QString>

class QPainter;
class QPrinter;
class QImage;

namespace vk::report {

// Draws page `index` with `dotsPerMm` device dots per millimetre, the page's top-left corner
// at the painter's origin.
void paintPage(QPainter& painter, const Document& doc, int index, double dotsPerMm);

// The page as a picture (preview, tests); zoom 1.0 is 96 dots per inch.
QImage pageImage(const Document& doc, int index, double zoom);

// Writes every page into a PDF file; false (and the reason) when the file cannot be written.
bool writePdf(const Document& doc, const QString& path, QString* error = nullptr);

// Prints every page on the printer as it is set up; pages larger than the printable area are
// scaled down to fit. False when the printer cannot be started.
bool printDocument(const Document& doc, QPrinter& printer, QString* error = nullptr);

} // namespace vk::report
