#include "tests/support/ReportFiles.h"

#include <QProcess>
#include <QXmlStreamReader>
#include <QRegularExpression>

namespace vk::test {

namespace {
QByteArray run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QByteArray();
    return p.readAllStandardOutput();
}
} // namespace

QString pdfText(const QString& pdf)
{
    QString texto = QString::fromUtf8(run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}));
    // A font with ligatures (DejaVu Sans draws "fi" as one glyph) comes out as U+FB00..U+FB06:
    // the reader sees the letters, so the text compared is the letters too.
    static const char* const kLigaduras[] = {"ff", "fi", "fl", "ffi", "ffl", "st", "st"};
    for (int i = 0; i < 7; ++i)
        texto.replace(QChar(0xFB00 + i), QLatin1String(kLigaduras[i]));
    return texto;
}

QList<QStringList> pdfPages(const QString& pdf)
{
    QStringList pages = pdfText(pdf).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    QList<QStringList> out;
    static const QRegularExpression trailing(QStringLiteral("\\s+$"));
    for (const QString& page : pages) {
        QStringList lines = page.split(QLatin1Char('\n'));
        for (QString& l : lines)
            l.remove(trailing);
        out << lines;
    }
    return out;
}

QByteArray zipEntry(const QString& zip, const QString& entry)
{
    return run(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, entry});
}

QMap<QString, QString> sheetCells(const QString& xlsx)
{
    QStringList textos;
    QXmlStreamReader ss(zipEntry(xlsx, QStringLiteral("xl/sharedStrings.xml")));
    while (!ss.atEnd())
        if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == QLatin1String("t"))
            textos << ss.readElementText();
    QMap<QString, QString> out;
    QXmlStreamReader x(zipEntry(xlsx, QStringLiteral("xl/worksheets/sheet1.xml")));
    QString ref, tipo;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (x.name() == QLatin1String("c")) {
            ref = x.attributes().value(QLatin1String("r")).toString();
            tipo = x.attributes().value(QLatin1String("t")).toString();
            out[ref] = QString();
        } else if (x.name() == QLatin1String("v")) {
            const QString v = x.readElementText();
            out[ref] = tipo == QLatin1String("s") ? textos.value(v.toInt()) : QStringLiteral("#") + v;
        }
    }
    return out;
}

} // namespace vk::test
