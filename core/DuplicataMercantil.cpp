/*
 * Lays out trade duplicates as boxes, rules and texts at fixed millimetre positions in a report
 * document; nothing is printed or shown here. printDuplicata starts an A4 page for each title and
 * calls the drawing routine once, or twice at different heights when two copies are wanted. That
 * routine takes the top edge as its only vertical input and chains the origins of its lower blocks
 * from it, so moving one block also moves those below.
 */
#include "DuplicataMercantil.h"

#include <platform/ui/NumberFormat.h>

namespace vk::duplicata {

namespace {

using vk::report::Align;
using vk::report::FontSpec;

FontSpec fonte(double pontos, bool negrito = false)
{
    FontSpec f;
    f.pointSize = pontos;
    f.bold = negrito;
    return f;
}

// The daily interest goes through here as well as the amounts, so both show two decimals.
QString valor(const vk::Decimal& d) { return vk::ui::formatNumber(d, 2, vk::ui::NumberFormat{}); }
// An invalid date gives an empty text, so its box is still drawn and only the value is blank.
QString data(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

// One duplicate in the band from `topo` (millimetres), 200 wide and 135 high.
void duplicata(vk::report::Document& doc, const TituloDuplicata& t, const QImage& logo, const QDate& hoje, double topo)
{
    // 5 mm at the left plus 200 mm of frame leave 5 mm at the right of the 210 mm page.
    const double x = 5, w = 200;
    doc.addBox(QRectF(x, topo, w, 135), 0.3);
    if (!logo.isNull()) doc.addPicture(QRectF(x + 2, topo + 2, 30, 20), logo);
    doc.addTextBox(QRectF(x + 35, topo + 2, 105, 6), t.empresa, fonte(11, true));
    doc.addTextBox(QRectF(x + 35, topo + 8, 105, 5), t.endEmpresa, fonte(8));
    doc.addTextBox(QRectF(x + 35, topo + 13, 105, 5), t.cidadeEmpresa, fonte(8));
    doc.addTextBox(QRectF(x + 35, topo + 18, 105, 5), t.cnpj + QStringLiteral("   ") + t.ieEmpresa, fonte(8));
    doc.addTextBox(QRectF(x + 140, topo + 4, 58, 8), QStringLiteral("DUPLICATA MERCANTIL"), fonte(11, true), Align::Center);
    doc.addTextBox(QRectF(x + 140, topo + 14, 58, 5), QStringLiteral("Data: ") + data(hoje), fonte(8), Align::Center);
    // The title's boxes: number, issue, amount, due date.
    const double y = topo + 26;
    // The widths add up to 50 + 40 + 55 + 55 = 200, the frame's width, so the last box ends on the
    // frame's edge. Widening one means narrowing another. The labels are UTF-8 bytes, which is why
    // they are drawn through fromUtf8.
    const struct {
        const char* rotulo;
        QString texto;
        double largura;
    } campos[] = {{"Duplicata", t.titulo + QLatin1Char('/') + QString::number(t.parcela), 50},
                  {"Emissão", data(t.emissao), 40},
                  {"Valor R$", valor(t.vlrPar), 55},
                  {"Vencimento", data(t.vencimento), 55}};
    double cx = x;
    for (const auto& c : campos) {
        doc.addBox(QRectF(cx, y, c.largura, 12), 0.2);
        doc.addTextBox(QRectF(cx + 1, y + 0.5, c.largura - 2, 4), QString::fromUtf8(c.rotulo), fonte(6));
        doc.addTextBox(QRectF(cx + 1, y + 5, c.largura - 2, 6), c.texto, fonte(10, true), Align::Center);
        cx += c.largura;
    }
    // The drawee.
    const double s = y + 15;
    doc.addTextBox(QRectF(x + 2, s, 30, 5), QStringLiteral("Sacado:"), fonte(8, true));
    doc.addTextBox(QRectF(x + 25, s, 170, 5), t.nomCli + QStringLiteral(" (") + QString::number(t.codCli) + QLatin1Char(')'), fonte(9, true));
    doc.addTextBox(QRectF(x + 25, s + 6, 170, 5), t.endCli, fonte(8));
    doc.addTextBox(QRectF(x + 25, s + 11, 170, 5), t.cidCli, fonte(8));
    doc.addTextBox(QRectF(x + 25, s + 16, 170, 5), QStringLiteral("CNPJ/CPF: ") + t.cnpjCli + QStringLiteral("   IE/RG: ") + t.ieCli, fonte(8));
    doc.addTextBox(QRectF(x + 2, s + 22, 60, 5), QString::fromUtf8("Praça de pagamento:"), fonte(8, true));
    doc.addTextBox(QRectF(x + 40, s + 22, 155, 5), t.praca, fonte(8));
    doc.addTextBox(QRectF(x + 2, s + 28, 60, 5), QString::fromUtf8("Juros ao dia:"), fonte(8, true));
    doc.addTextBox(QRectF(x + 40, s + 28, 155, 5), valor(t.taxaJuro), fonte(8));
    // The amount in words.
    const double e = s + 36;
    doc.addBox(QRectF(x + 2, e, w - 4, 14), 0.2);
    doc.addTextBox(QRectF(x + 3, e + 0.5, 60, 4), QStringLiteral("Valor por extenso"), fonte(6));
    // Both lines are placed whether or not the second has text, so the blocks below keep their
    // position.
    doc.addTextBox(QRectF(x + 3, e + 4, w - 6, 5), t.vlrExt, fonte(9));
    doc.addTextBox(QRectF(x + 3, e + 9, w - 6, 5), t.vlrExt2, fonte(9));
    // The acceptance.
    const double a = e + 18;
    doc.addTextBox(QRectF(x + 2, a, w - 4, 10),
                   QString::fromUtf8("Reconheço(emos) a exatidão desta DUPLICATA DE VENDA MERCANTIL, na importância acima, que pagarei(emos) a ") +
                       t.empresa + QString::fromUtf8(" ou à sua ordem na praça e vencimento indicados."),
                   fonte(8));
    // With `topo` at 5 the chain gives y = 31, s = 46, e = 82 and a = 100: these rules fall at
    // 130, their captions end at 136 and the frame closes at 140. Only 4 mm are left for making a
    // block above taller.
    doc.addRule(QPointF(x + 10, a + 30), QPointF(x + 70, a + 30));
    doc.addRule(QPointF(x + 110, a + 30), QPointF(x + 190, a + 30));
    doc.addTextBox(QRectF(x + 10, a + 31, 60, 5), QStringLiteral("Data do aceite"), fonte(7), Align::Center);
    doc.addTextBox(QRectF(x + 110, a + 31, 80, 5), QStringLiteral("Assinatura do sacado"), fonte(7), Align::Center);
}

} // namespace

vk::report::Document printDuplicata(const QList<TituloDuplicata>& titulos, bool duasVias, const QImage& logo, const QDate& hoje)
{
    vk::report::Document doc;
    doc.title = QStringLiteral("Duplicata mercantil");
    doc.pageSizeMm = QSizeF(210, 297);
    for (const TituloDuplicata& t : titulos) {
        doc.addPage();
        duplicata(doc, t, logo, hoje, 5);
        // The first copy covers 5 to 140 mm and this one 150 to 285, which leaves 10 mm between
        // them and 12 mm at the foot of the page. A taller frame needs this offset changed too.
        if (duasVias) duplicata(doc, t, logo, hoje, 150);
    }
    // Pages are added only inside the loop, so an empty list would otherwise give a document with
    // no page.
    if (doc.pages.empty()) doc.addPage();
    return doc;
}

} // namespace vk::duplicata
