#pragma once
// Reading back what reports and exports wrote: a PDF's text through pdftotext (poppler-utils)
// and one entry of a zip container (an .xlsx sheet) through unzip.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace vk::test {

// The PDF's text with its layout kept; pages are separated by form feeds.
QString pdfText(const QString& pdf);
// The pages of the PDF's text, each as its lines (trailing blanks removed).
QList<QStringList> pdfPages(const QString& pdf);
// One file inside a zip container; empty when it is missing.
QByteArray zipEntry(const QString& zip, const QString& entry);
// The first sheet's cells of an .xlsx by reference ("B7"): texts as they stand, numbers marked
// with a leading "#" (a date is its serial number).
QMap<QString, QString> sheetCells(const QString& xlsx);

} // namespace vk::test
