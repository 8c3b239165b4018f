#include "tests/support/ReportFiles.h"

#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <vector>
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

QSize pdfPageSize600(const QString& pdf, int pagina)
{
    const QString n = QString::number(pagina);
    const QString info = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), n, QStringLiteral("-l"), n, pdf}));
    const QRegularExpression tamanho(QStringLiteral("Page\\s+%1 size:\\s+([0-9.]+) x ([0-9.]+) pts").arg(n));
    const QRegularExpressionMatch m = tamanho.match(info);
    if (!m.hasMatch()) return {};
    return QSize(int(std::ceil(m.captured(1).toDouble() * 600 / 72)), int(std::ceil(m.captured(2).toDouble() * 600 / 72)));
}

QImage pdfPagePart600(const QString& pdf, int pagina, const QRect& recorte)
{
    QTemporaryDir pasta;
    if (!pasta.isValid() || recorte.height() <= 0) return {};
    const QString base = pasta.filePath(QStringLiteral("pagina"));
    const QString n = QString::number(pagina);
    QStringList args{QStringLiteral("-r"), QStringLiteral("600"), QStringLiteral("-gray"), QStringLiteral("-f"), n, QStringLiteral("-l"), n,
                     QStringLiteral("-x"), QString::number(recorte.x()), QStringLiteral("-y"), QString::number(recorte.y()),
                     QStringLiteral("-H"), QString::number(recorte.height())};
    if (recorte.width() > 0) args << QStringLiteral("-W") << QString::number(recorte.width());
    args << QStringLiteral("-singlefile") << pdf << base;
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    QImageReader::setAllocationLimit(1024);
    const QImage img(base + QStringLiteral(".pgm"));
    return img.isNull() ? img : img.convertToFormat(QImage::Format_Grayscale8);
}

LeituraI2de5 leI2de5(const uchar* linha, int n)
{
    LeituraI2de5 r;
    std::vector<int> runs;
    int i = 0;
    while (i < n && linha[i] >= 128) ++i;
    r.zonaEsquerda = i;
    int fim = n;
    while (fim > i && linha[fim - 1] >= 128) --fim;
    r.zonaDireita = n - fim;
    while (i < fim) {
        const bool preto = linha[i] < 128;
        int j = i;
        while (j < fim && (linha[j] < 128) == preto) ++j;
        runs.push_back(j - i);
        i = j;
    }
    if (runs.size() < 7 || (runs.size() - 7) % 10 != 0) return r;
    const int menor = *std::min_element(runs.begin(), runs.end());
    const double limite = menor * 2.0;
    std::vector<bool> largo;
    double somaE = 0, somaL = 0;
    int nE = 0, nL = 0;
    for (int w : runs) {
        largo.push_back(w > limite);
        (w > limite ? somaL : somaE) += w;
        ++(w > limite ? nL : nE);
    }
    r.estreita = nE ? somaE / nE : 0;
    r.larga = nL ? somaL / nL : 0;
    for (int k = 0; k < 4; ++k)
        if (largo[size_t(k)]) return r;
    const size_t s = runs.size() - 3;
    if (!largo[s] || largo[s + 1] || largo[s + 2]) return r;
    static const char* const padroes[10] = {"nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw", "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn"};
    const auto digito = [&](const QString& p) {
        for (int d = 0; d < 10; ++d)
            if (p == QLatin1String(padroes[d])) return QChar('0' + d);
        return QChar('?');
    };
    for (size_t k = 4; k < s; k += 10) {
        QString barras, espacos;
        for (size_t m = 0; m < 10; ++m) (m % 2 ? espacos : barras) += largo[k + m] ? QLatin1Char('w') : QLatin1Char('n');
        r.digitos += digito(barras);
        r.digitos += digito(espacos);
    }
    return r;
}

LeituraI2de5 leCodigoDaPagina(const QString& pdf, int pagina, double de, double ate)
{
    const int h = pdfPageSize600(pdf, pagina).height();
    if (h <= 0) return {};
    const int y0 = int(h * de), y1 = std::min(int(h * ate), h);
    const QImage faixa = pdfPagePart600(pdf, pagina, QRect(0, y0, 0, y1 - y0));
    if (faixa.isNull()) return {};
    const int w = faixa.width();
    int melhor = -1, maxBordas = 0;
    for (int y = 0; y < faixa.height(); ++y) {
        const uchar* l = faixa.constScanLine(y);
        int bordas = 0;
        for (int x = 1; x < w; ++x) bordas += (l[x] < 128) != (l[x - 1] < 128);
        if (bordas > maxBordas) {
            maxBordas = bordas;
            melhor = y;
        }
    }
    if (melhor < 0) return {};
    return leI2de5(faixa.constScanLine(melhor), w);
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
