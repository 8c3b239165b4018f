/*
 * Draws a promissory note on a single page and returns it as a report document; sending it to a
 * printer is left to the caller. The values come from the object's text members, so they must be
 * filled before prnModelo2 is called. Banda turns layout units into millimetres and adds the
 * margin, and canhotoPadrao paints the picture for the stub. Blanks are printed as underscores and
 * the values are written over them, so their positions depend on one another.
 */
#include "qrpNotaPromis.h"

#include <QPainter>

using vk::report::Align;

namespace {

// The layout is given in screen units of 96 to the inch, from the band's top-left corner.
constexpr double u(double unidades) { return unidades * 25.4 / 96.0; }
// In millimetres, unlike the layout's coordinates. It is added to each position: x = 96 lands at
// 10 + 25.4 = 35.4 mm from the page edge.
constexpr double kMargem = 10;

vk::report::FontSpec fonte(double pontos, bool negrito = false, bool italico = false)
{
    vk::report::FontSpec f;
    f.family = QStringLiteral("Arial");
    f.pointSize = pontos;
    f.bold = negrito;
    f.italic = italico;
    return f;
}

// Keeps a reference to the document, which must outlive it. Its methods can be const because they
// change the document and not the struct.
struct Banda {
    vk::report::Document& doc;
    void texto(double x, double y, const QString& t, const vk::report::FontSpec& f, Align a = Align::Left) const
    {
        doc.addText({kMargem + u(x), kMargem + u(y)}, t, f, a);
    }
    // A label of fixed width: the text is kept inside it.
    void caixaTexto(double x, double y, double largura, double altura, const QString& t, const vk::report::FontSpec& f,
                    Align a = Align::Left) const
    {
        doc.addTextBox(QRectF(kMargem + u(x), kMargem + u(y), u(largura), u(altura)), t, f, a);
    }
    // A full line under a text written at (x, y).
    void linha(double x, double y, double largura) const
    {
        // The rule lies 12 units below y, under the text. For linha(141, 90, 535) it runs at 102
        // units, about 37 mm from the top, from x = 141 to x = 676.
        doc.addRule({kMargem + u(x), kMargem + u(y + 12)}, {kMargem + u(x + largura), kMargem + u(y + 12)}, 0.2);
    }
    void caixa(double x, double y, double largura, double altura) const
    {
        doc.addBox(QRectF(kMargem + u(x), kMargem + u(y), u(largura), u(altura)), 0.3);
    }
};

// The stub's picture: the document's name written upwards on a shaded strip.
QImage canhotoPadrao()
{
    // Three pixels for each unit of the 67 by 332 stub, so 201 by 996, which keeps the proportions
    // when it is placed in that box.
    QImage img(67 * 3, 332 * 3, QImage::Format_RGB32);
    img.fill(QColor(236, 236, 236));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 90, 90), 6));
    p.drawRect(img.rect().adjusted(6, 6, -6, -6));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(54);
    f.setBold(true);
    f.setItalic(true);
    p.setFont(f);
    // With the origin at the centre and a turn of -90 degrees, the x axis runs up the strip. The
    // text rectangle therefore swaps the sides: 996 wide and 201 high, centred on the origin.
    p.translate(img.width() / 2.0, img.height() / 2.0);
    p.rotate(-90);
    p.drawText(QRectF(-img.height() / 2.0, -img.width() / 2.0, img.height(), img.width()), Qt::AlignCenter,
               QStringLiteral("NOTA PROMISSÓRIA"));
    return img;
}

} // namespace

TqrpNotaPromis::TqrpNotaPromis() : imagemCanhoto(canhotoPadrao()) {}

vk::report::Document TqrpNotaPromis::prnModelo2() const
{
    vk::report::Document doc;
    doc.title = QStringLiteral("Nota Promissoria");
    doc.pageSizeMm = {210, 150};
    doc.marginsMm = {kMargem, kMargem, kMargem, kMargem};
    // The page has to exist before anything is drawn on it.
    doc.addPage();
    const Banda b{doc};
    const auto titulo = fonte(10, true, true);
    const auto normal = fonte(8);
    const auto dado = fonte(7, true);

    // Stub and body.
    b.caixa(8, 20, 67, 332);
    // Same rectangle as the frame above. With a null image the frame is printed empty.
    if (!imagemCanhoto.isNull()) doc.addPicture(QRectF(kMargem + u(8), kMargem + u(20), u(67), u(332)), imagemCanhoto);
    b.caixa(80, 20, 615, 333);

    b.texto(321, 33, QStringLiteral("Vencimento: _________ de __________________________de _________"), normal);
    // Day, month and year sit over the gaps of the line above, so their x values hold only for
    // that wording in 8 point Arial.
    b.texto(404, 27, lblDia, fonte(10));
    b.texto(484, 27, lblMes, fonte(10));
    b.texto(636, 27, lblAno, fonte(10));
    b.texto(135, 61, QStringLiteral("NOTA PROMISSÓRIA"), titulo);
    b.caixaTexto(285, 61, 138, 18, lblNota, titulo);
    b.caixa(505, 57, 173, 25);
    b.texto(511, 61, QStringLiteral("R$"), titulo);
    b.caixaTexto(535, 61, 138, 18, lblValor, titulo, Align::Right);
    b.linha(141, 90, 535);
    b.texto(148, 84, lblDiaExtenso, normal);
    b.texto(140, 117, QStringLiteral("__________________________________________ pagarei por esta única via de "), normal);
    b.texto(543, 117, QStringLiteral("NOTA PROMISSÓRIA"), titulo);
    b.texto(140, 142, QStringLiteral("a _____________________________________________________ CNPJ  _____________________________"), normal);
    // Company and CNPJ start 6 units above the underscores they fill, 136 against 142, so they
    // stand on the line.
    b.caixaTexto(152, 136, 314, 14, lblEmpresa2, fonte(8, true));
    b.caixaTexto(504, 136, 161, 14, lblCnpjEmp, fonte(8, true));
    b.caixaTexto(92, 163, 74, 26, QStringLiteral("Ou a sua ordem,\na quantia de"), fonte(7), Align::Right);
    b.caixa(169, 162, 510, 25);
    // The amount in words comes already split in two. Text too long for the first box isn't
    // carried over to the second.
    b.caixaTexto(172, 167, 501, 16, lblExtenso1, normal);
    b.caixa(88, 190, 505, 25);
    b.caixaTexto(92, 194, 494, 16, lblExtenso2, normal);
    b.caixaTexto(595, 190, 83, 26, QStringLiteral("Em moeda corrente\ndeste pais."), fonte(7));

    // The values are references to members, which is enough because the array lives only during
    // this call.
    const struct {
        const char* rotulo;
        double topo;
        const QString& valor;
    } emitente[] = {{"Emitente:", 241, lblEmitente},      {"Cnpj / Cpf:", 257, lblCnpjemitente}, {"Endereço:", 273, lblendEmitente},
                    {"Cidade:", 289, lblCidadeemitente}, {"Avalista:", 313, lblavalista},       {"Cpf:", 329, lblCpfAvalista}};
    for (const auto& e : emitente) {
        // Labels are right-aligned at 137 and values start at 145, so the values line up whatever
        // the label's length.
        b.texto(137, e.topo, QString::fromUtf8(e.rotulo), normal, Align::Right);
        b.caixaTexto(145, e.topo, 295, 14, e.valor, dado);
    }
    // The signature lines share the heights of rows in the table above: 257 and 273 for the
    // issuer, 313 and 329 for the guarantor. Moving those rows means moving these too.
    b.texto(448, 257, QStringLiteral("_").repeated(40), normal);
    b.texto(512, 273, QStringLiteral("Assinatura do Emitente"), normal);
    b.texto(448, 313, QStringLiteral("_").repeated(40), normal);
    b.texto(512, 329, QStringLiteral("Assinatura do Avalista"), normal);

    b.texto(41, 360, QStringLiteral("OBS: Esta via de Nota Promissória pertence a Relação da Venda : Nº                      de "), fonte(10));
    // The number and the date go into the run of spaces and after the final "de" of the sentence
    // above, so changing its spacing or font shifts both gaps.
    b.caixaTexto(460, 360, 96, 18, lblNro, fonte(10));
    b.caixaTexto(558, 360, 128, 18, lblDataCup, fonte(10), Align::Center);
    return doc;
}
