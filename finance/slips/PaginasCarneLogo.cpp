/*
 * Draws carnê layouts as text, boxes and pictures at fixed millimetre positions on A4 documents.
 * Each public Paginas function takes an empty document from a4(), opens pages while it walks the
 * lines in the order given, and returns it; an empty list gives a document with no page.
 * PaginasComLogo moves a running y down the page, while the others place a band by its index
 * modulo the bands per page. PaginasComLogo and PaginasWintaler find a new customer by comparing
 * neighbouring lines, so the caller must pass each customer's instalments together.
 */
#include "PaginasCarneLogo.h"

#include <platform/barcode/CodigoBarras.h>

#include <algorithm>

namespace vk::carne {

namespace {

vk::report::FontSpec fonte(double pontos, bool negrito = false)
{
    vk::report::FontSpec f;
    f.pointSize = pontos;
    f.bold = negrito;
    return f;
}

// An invalid date gives an empty string, so a box for it keeps its caption and a plain text field
// prints blank.
QString data(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

vk::report::Document a4()
{
    vk::report::Document doc;
    doc.title = QStringLiteral("Carnês");
    doc.pageSizeMm = QSizeF(210, 297);
    // With zero margins the coordinates used below count from the paper's edge, which is why each
    // layout adds its own 8 or 10 mm.
    doc.marginsMm = QMarginsF(0, 0, 0, 0);
    return doc;
}

// The Code 39 of a key, 0.2 mm to an image pixel (a narrow bar of 0.4 mm), narrowed to `maximo`.
void barras(vk::report::Document& doc, double x, double y, double altura, double maximo, qint64 chave)
{
    // A negative key is encoded as 0, which also keeps the minus sign out of the code.
    const QImage img = vk::barcode::desenha(vk::barcode::Simbologia::Code39, QString::number(chave < 0 ? 0 : chave), 2, false);
    // Without an image the place of the code stays blank and the rest of the band still prints.
    if (img.isNull()) return;
    // Only the width is capped: an image of 400 pixels asks for 80 mm and fits a `maximo` of 90,
    // while one of 500 asks for 100 mm and gets 90. The height is the caller's in both cases.
    doc.addPicture(QRectF(x, y, std::min(img.width() * 0.2, maximo), altura), img);
}

// A caption small at a box's top and its value under it.
void caixa(vk::report::Document& doc, double x, double y, double w, double h, const QString& rotulo, const QString& valor)
{
    doc.addBox(QRectF(x, y, w, h), 0.2);
    doc.addText({x + 1, y + 0.5}, rotulo, fonte(6));
    // An empty value leaves a framed box with its caption alone, as PaginasOnsgard does for
    // "Desconto" and "Valor Cobrado". The value starts 3.5 mm down whatever `h` is, so a box much
    // lower than the 6.8 mm used there would have its text cross the frame.
    if (!valor.isEmpty()) doc.addText({x + 1, y + 3.5}, valor, fonte(8, true));
}

// The company's lines, small and bold, from `y`; answers the line after them.
double dadosEmpresa(vk::report::Document& doc, double x, double y, const EmpresaCarne& e)
{
    doc.addText({x, y}, e.nome, fonte(7, true));
    doc.addText({x, y + 3}, e.endereco, fonte(6, true));
    doc.addText({x, y + 6}, e.nomeCid + QStringLiteral(" - ") + e.uf + QStringLiteral("   Fone: ") + e.fone1, fonte(6, true));
    doc.addText({x, y + 9}, QStringLiteral("CNPJ: ") + e.cnpj + QStringLiteral("   IE: ") + e.ie, fonte(6, true));
    return y + 12;
}

} // namespace

// Gives 10 mm for model 17, 210 - 10 - 90 = 110 mm for model 18 and (210 - 90) / 2 = 60 mm for
// model 16 and for any other number.
double margemComLogo(int modelo)
{
    switch (modelo) {
    case 17: return 10;
    case 18: return 210 - 10 - kLarguraComLogoMm;
    default: return (210 - kLarguraComLogoMm) / 2;
    }
}

vk::report::Document PaginasComLogo(const QList<LinhaCarneLogo>& linhas, int modelo, const EmpresaCarne& empresa, const QImage& logo)
{
    vk::report::Document doc = a4();
    const double x = margemComLogo(modelo), w = kLarguraComLogoMm;
    double y = 0;
    // Opens a page and draws the customer's header on it, then leaves the shared `y` where the
    // first band goes. The loop below depends on that side effect, both for a new customer and for
    // a page that is full.
    const auto cabecalho = [&](const LinhaCarneLogo& l) {
        doc.addPage();
        y = 10;
        // The logo is centred in the block: for model 16 it runs from 85 to 125 mm. The offsets
        // below don't depend on it, so the header keeps its height without a logo.
        if (!logo.isNull()) doc.addPicture(QRectF(x + (w - 40) / 2, y, 40, 16), logo);
        doc.addBox(QRectF(x, y + 18, w, 14), 0.2);
        dadosEmpresa(doc, x + 2, y + 19, empresa);
        const TituloCarne& t = l.titulo;
        doc.addText({x, y + 35}, QStringLiteral("Cliente:"), fonte(8, true));
        doc.addText({x + 18, y + 35}, QString::number(t.codCli) + QStringLiteral("  ") + t.nomCli, fonte(9));
        doc.addText({x, y + 40}, QString::fromUtf8("Endereço:"), fonte(8, true));
        doc.addText({x + 18, y + 40}, l.endereco, fonte(8));
        doc.addText({x, y + 45}, QStringLiteral("Cidade:"), fonte(8, true));
        doc.addText({x + 18, y + 45}, l.cidade, fonte(8));
        doc.addText({x, y + 50}, QString::fromUtf8("Emissão"), fonte(8, true));
        doc.addText({x + 18, y + 50}, data(t.emissao), fonte(8));
        doc.addText({x + 45, y + 50}, QString::fromUtf8("Título:"), fonte(8, true));
        doc.addText({x + 58, y + 50}, t.titulo, fonte(8));
        doc.addRule({x, y + kCabecalhoLogoMm - 8}, {x + w, y + kCabecalhoLogoMm - 8});
        // From y = 10 the rule falls at 66 and the first band at 68, 2 mm under it. Bands of 25 mm
        // then start at 68, 93 and so on to 243; the next, at 268, would end at 293, past the
        // limit of 287, so a page holds eight.
        y += kCabecalhoLogoMm - 6;
    };
    // Stands for no customer yet, so that the first line opens a page before anything is drawn.
    // This relies on -1 not being a customer's code.
    int cliente = -1;
    for (const LinhaCarneLogo& l : linhas) {
        const TituloCarne& t = l.titulo;
        // A new customer starts its own page; a band past the page's foot goes on a new page
        // under the same header.
        if (t.codCli != cliente || y + kFaixaLogoMm > 287) cabecalho(l);
        // Only the previous code is remembered: a customer who comes back later in the list gets a
        // new page and header.
        cliente = t.codCli;
        doc.addText({x, y + 1}, QString::fromUtf8("Parcela Nº "), fonte(8, true));
        doc.addText({x + 20, y + 1}, QString::number(t.parcela), fonte(9));
        doc.addText({x + 28, y + 1}, QStringLiteral("Vencimento"), fonte(8, true));
        doc.addText({x + 47, y + 1}, data(t.vencimento), fonte(9));
        doc.addText({x + 69, y + 1}, QStringLiteral("Valor da Parcela"), fonte(6, true));
        doc.addText({x + 69, y + 4}, textoValor(t.vlrPar), fonte(9, true));
        // The code covers 9 to 21 mm of the band and may be as wide as the block; the cut line
        // follows at 24 mm.
        barras(doc, x, y + 9, 12, w, t.codBarras);
        // A dashed cut line built from short rules: 1.5 mm drawn and 1.5 mm left open, which makes
        // 30 dashes over the 90 mm.
        for (double xx = x; xx < x + w; xx += 3) doc.addRule({xx, y + kFaixaLogoMm - 1}, {xx + 1.5, y + kFaixaLogoMm - 1}, 0.2);
        y += kFaixaLogoMm;
    }
    return doc;
}

// Places bands by index alone, so customers may share a page and the order of the lines matters
// only for the order of the stubs. The two stubs of a band come from the same loop body and carry
// the same data.
vk::report::Document PaginasKlimber(const QList<LinhaCarneLogo>& linhas, const EmpresaCarne& empresa)
{
    vk::report::Document doc = a4();
    for (int i = 0; i < linhas.size(); ++i) {
        const LinhaCarneLogo& l = linhas[i];
        const TituloCarne& t = l.titulo;
        if (i % 3 == 0) doc.addPage();
        // Bands start at 8, 88 and 168 mm, and the last ends at 244. A higher band or a wider gap
        // must still leave three of them within 297 mm.
        const double yb = 8 + (i % 3) * (kFaixaKlimberMm + 4);
        // Two stubs of 95 mm fill 8 to 103 and 107 to 202, leaving a 4 mm gap between them and 8
        // mm at both paper edges.
        for (const double x : {8.0, 107.0}) {
            const double w = 95;
            doc.addBox(QRectF(x, yb, w, kFaixaKlimberMm), 0.3);
            double y = dadosEmpresa(doc, x + 2, yb + 1.5, empresa);
            doc.addText({x + 2, y}, QStringLiteral("Cliente:"), fonte(7, true));
            doc.addText({x + 18, y}, QString::number(t.codCli) + QStringLiteral("  ") + t.nomCli, fonte(8));
            doc.addText({x + 2, y + 4}, QString::fromUtf8("Endereço:"), fonte(7, true));
            doc.addText({x + 18, y + 4}, l.endereco, fonte(7));
            doc.addText({x + 2, y + 8}, QStringLiteral("Cidade:"), fonte(7, true));
            doc.addText({x + 18, y + 8}, l.cidade, fonte(7));
            y += 12;
            // The widths in each row of boxes add up to 91 mm (here 27 + 16 + 24 + 24), the stub
            // less 2 mm a side. Changing one means moving the boxes to its right.
            caixa(doc, x + 2, y, 27, 8, QStringLiteral("Documento"), t.titulo);
            caixa(doc, x + 29, y, 16, 8, QString::fromUtf8("Parcela Nº "), QString::number(t.parcela));
            caixa(doc, x + 45, y, 24, 8, QString::fromUtf8("Emissão"), data(t.emissao));
            caixa(doc, x + 69, y, 24, 8, QStringLiteral("Vencimento"), data(t.vencimento));
            y += 8;
            caixa(doc, x + 2, y, 91, 8, QString::fromUtf8("Observações"), t.obs);
            y += 8;
            caixa(doc, x + 2, y, 24, 8, QStringLiteral("Vencimento"), data(t.vencimento));
            caixa(doc, x + 26, y, 20, 8, QStringLiteral("Juro p/dia"), textoValor(t.jurosDia));
            caixa(doc, x + 46, y, 25, 8, QStringLiteral("Valor Recebido"), textoValor(t.vlrPar));
            caixa(doc, x + 71, y, 22, 8, QStringLiteral("Valor"), textoValor(t.vlrPar));
            // Placed from the band's foot, not from `y`: it covers 60 to 72 mm of the 76, while
            // the boxes end at 49.5. Rows added above have about 10 mm before they reach it.
            barras(doc, x + 2, yb + kFaixaKlimberMm - 16, 12, w - 4, t.codBarras);
        }
    }
    return doc;
}

// Runs three passes into one document, and each pass opens a fresh page at its index 0, so covers,
// back covers and stubs don't share a sheet. Four customers with three instalments each give 2
// pages of covers, 2 of back covers and 4 of stubs.
vk::report::Document PaginasWintaler(const QList<LinhaCarneLogo>& linhas, const EmpresaCarne& empresa, const QImage& logo,
                                     const QStringList& observacoes)
{
    using vk::report::Align;
    vk::report::Document doc = a4();
    // One cover and one back cover per customer, in the order of the stubs.
    QList<const LinhaCarneLogo*> clientes;
    // Keeps a pointer to the first line of each run of one customer. The pointers lead into
    // `linhas`, which must stay unchanged until the covers are drawn. A customer whose lines are
    // not together gets one cover per run.
    for (const LinhaCarneLogo& l : linhas)
        if (clientes.isEmpty() || clientes.back()->titulo.codCli != l.titulo.codCli) clientes << &l;
    for (int i = 0; i < clientes.size(); ++i) {
        if (i % 3 == 0) doc.addPage();
        // Bands start at 8, 102 and 196 mm, the last ending at 280. The three passes repeat this
        // formula, so a customer's back cover has the same place on its page as the cover has.
        const double yb = 8 + (i % 3) * (kFaixaWintalerMm + 10);
        doc.addBox(QRectF(8, yb, 194, kFaixaWintalerMm), 0.5);
        if (!logo.isNull()) doc.addPicture(QRectF(12, yb + 4, 40, 16), logo);
        doc.addText({105, yb + 24}, QString::fromUtf8("CARNÊ DE PAGAMENTO"), fonte(36, true), Align::Center);
        doc.addText({14, yb + 50}, QStringLiteral("Cliente:"), fonte(10, true));
        doc.addText({34, yb + 50}, clientes[i]->titulo.nomCli, fonte(10));
        doc.addText({34, yb + 57}, clientes[i]->endereco, fonte(10));
        doc.addText({34, yb + 64}, clientes[i]->cidade, fonte(10));
    }
    for (int i = 0; i < clientes.size(); ++i) {
        if (i % 3 == 0) doc.addPage();
        const double yb = 8 + (i % 3) * (kFaixaWintalerMm + 10);
        doc.addBox(QRectF(8, yb, 194, kFaixaWintalerMm), 0.5);
        // The flag marks the heading line: it selects bold 12 point with an 8 mm step, where the
        // others take 10 point and 6 mm. The seven lines need 44 mm, so from 14 mm down they end
        // well inside the 84 mm band.
        const std::pair<QString, bool> linhasVerso[] = {
            {empresa.nome, true},
            {empresa.endereco, false},
            {empresa.bairro, false},
            {QStringLiteral("Fone: ") + empresa.fone1, false},
            {empresa.nomeCid + QLatin1Char(' ') + empresa.uf, false},
            {QStringLiteral("CNPJ: ") + empresa.cnpj, false},
            {QStringLiteral("IE: ") + empresa.ie, false},
        };
        double y = yb + 14;
        for (const auto& [texto, negrito] : linhasVerso) {
            doc.addText({105, y}, texto, fonte(negrito ? 12 : 10, negrito), Align::Center);
            y += negrito ? 8 : 6;
        }
    }
    for (int i = 0; i < linhas.size(); ++i) {
        const LinhaCarneLogo& l = linhas[i];
        const TituloCarne& t = l.titulo;
        if (i % 3 == 0) doc.addPage();
        const double yb = 8 + (i % 3) * (kFaixaWintalerMm + 10);
        for (const double x : {8.0, 107.0}) {
            const double w = 95;
            doc.addBox(QRectF(x, yb, w, kFaixaWintalerMm), 0.3);
            if (!logo.isNull()) doc.addPicture(QRectF(x + 2, yb + 2, 30, 12), logo);
            double y = yb + 16;
            doc.addText({x + 2, y}, QStringLiteral("Cliente:"), fonte(7, true));
            doc.addText({x + 18, y}, QString::number(t.codCli) + QStringLiteral("  ") + t.nomCli, fonte(8));
            doc.addText({x + 2, y + 4}, QString::fromUtf8("Endereço:"), fonte(7, true));
            doc.addText({x + 18, y + 4}, l.endereco, fonte(7));
            doc.addText({x + 2, y + 8}, QStringLiteral("Cidade:"), fonte(7, true));
            doc.addText({x + 18, y + 8}, l.cidade, fonte(7));
            y += 12;
            caixa(doc, x + 2, y, 27, 8, QStringLiteral("Documento"), t.titulo);
            caixa(doc, x + 29, y, 16, 8, QString::fromUtf8("Parcela Nº "), QString::number(t.parcela));
            caixa(doc, x + 45, y, 24, 8, QString::fromUtf8("Emissão"), data(t.emissao));
            caixa(doc, x + 69, y, 24, 8, QStringLiteral("Vencimento"), data(t.vencimento));
            y += 8;
            doc.addBox(QRectF(x + 2, y, 91, 22), 0.2);
            doc.addText({x + 3, y + 0.5}, QString::fromUtf8("Observações"), fonte(6));
            double yo = y + 4;
            // The lines are neither counted nor cut to the box. Four start at 4, 8, 12 and 16 mm
            // inside its 22 mm; a sixth would start at 24, over the row of boxes below.
            for (const QString& o : observacoes) {
                doc.addText({x + 3, yo}, o, fonte(8));
                yo += 4;
            }
            y += 22;
            caixa(doc, x + 2, y, 24, 8, QStringLiteral("Vencimento"), data(t.vencimento));
            caixa(doc, x + 26, y, 20, 8, QStringLiteral("Juro/Desconto"), QStringLiteral("0,00"));
            caixa(doc, x + 46, y, 25, 8, QStringLiteral("Valor Recebido"), textoValor(t.vlrPar));
            caixa(doc, x + 71, y, 22, 8, QStringLiteral("Valor"), textoValor(t.vlrPar));
        }
    }
    return doc;
}

vk::report::Document PaginasOnsgard(const QList<LinhaCarneLogo>& linhas, const EmpresaCarne& empresa)
{
    vk::report::Document doc = a4();
    for (int i = 0; i < linhas.size(); ++i) {
        const LinhaCarneLogo& l = linhas[i];
        const TituloCarne& t = l.titulo;
        if (i % 5 == 0) doc.addPage();
        // Bands start at 8, 64, 120, 176 and 232 mm, the last ending at 282.
        const double yb = 8 + (i % 5) * (kFaixaOnsgardMm + 6);
        doc.addBox(QRectF(8, yb, 194, kFaixaOnsgardMm), 0.3);
        // The shop's strip.
        const std::pair<const char*, QString> faixa[] = {
            {"Prestação", QString::number(t.parcela)}, {"Vencimento", data(t.vencimento)}, {"Valor", textoValor(t.vlrPar)},
            {"Pedido", t.titulo},                      {"Desconto", QString()},           {"Mora / Multa", QString()},
            {"Valor Cobrado", QString()},
        };
        double y = yb + 1;
        for (const auto& [rotulo, valor] : faixa) {
            caixa(doc, 10, y, 40, 6.8, QString::fromUtf8(rotulo), valor);
            // Seven boxes of 6.8 mm take 47.6 mm, and with the 1 mm above them end at 48.6 in a
            // band of 50. An eighth would need a lower box or a higher band.
            y += 6.8;
        }
        doc.addRule({53, yb}, {53, yb + kFaixaOnsgardMm});
        // The order stub.
        doc.addText({56, yb + 1.5}, empresa.nome, fonte(12, true));
        doc.addText({56, yb + 7}, empresa.endereco + QStringLiteral("     ") + empresa.bairro, fonte(7));
        doc.addText({56, yb + 10}, empresa.cidadeUf + QStringLiteral("     Cep: ") + empresa.cep, fonte(7));
        doc.addText({56, yb + 13}, QStringLiteral("Telefone: ") + empresa.fone1 + QStringLiteral("     Celular: ") + empresa.fone2, fonte(7));
        doc.addText({150, yb + 2}, QStringLiteral("Pedido:"), fonte(7, true));
        doc.addText({175, yb + 2}, t.titulo, fonte(8));
        doc.addText({150, yb + 6}, QStringLiteral("Data do pedido:"), fonte(7, true));
        doc.addText({175, yb + 6}, data(t.emissao), fonte(8));
        doc.addText({56, yb + 17.5}, QStringLiteral("Cobrar de:"), fonte(7, true));
        doc.addText({72, yb + 17.5}, QString::number(t.codCli) + QStringLiteral("  ") + t.nomCli, fonte(8));
        doc.addText({72, yb + 21}, l.endereco, fonte(7));
        doc.addText({72, yb + 24}, l.cidade + QStringLiteral("   ") + l.cep, fonte(7));
        doc.addText({56, yb + 28}, QStringLiteral("Cpf/Cnpj:"), fonte(7, true));
        doc.addText({72, yb + 28}, l.cpf, fonte(7));
        doc.addText({112, yb + 28}, QStringLiteral("Fone:"), fonte(7, true));
        doc.addText({121, yb + 28}, l.fone, fonte(7));
        doc.addText({152, yb + 28}, QStringLiteral("Celular:"), fonte(7, true));
        doc.addText({165, yb + 28}, l.celular, fonte(7));
        // Unlike the strip, this row also shows the number of instalments, as in "2 de 6". Six
        // boxes of 24 mm run from 56 to 200 mm, just inside the frame's right edge at 202.
        const std::pair<const char*, QString> caixas[] = {
            {"Prestação", QString::number(t.parcela) + QStringLiteral(" de ") + QString::number(t.totPar)},
            {"Vencimento", data(t.vencimento)},
            {"Valor", textoValor(t.vlrPar)},
            {"Desconto", QString()},
            {"Mora/Multa", QString()},
            {"Valor Cobrado", QString()},
        };
        double x = 56;
        for (const auto& [rotulo, valor] : caixas) {
            caixa(doc, x, yb + 35, 24, 9, QString::fromUtf8(rotulo), valor);
            x += 24;
        }
    }
    return doc;
}

} // namespace vk::carne
