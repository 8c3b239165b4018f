/*
 * Lays out a shop's own payment booklets (carnês) in several forms, and the trade bill
 * (duplicata), as drawing commands for the report engine. In the carnê forms the row's place in
 * the list decides everything: a remainder of zero by the number of bands per sheet opens a page,
 * and the remainder sets the band's top, from which the rest is measured in millimetres. The
 * duplicata gives each row a page of its own with fixed positions. The functions share the font
 * helpers and keep no state; an empty list gives a document with a title and no pages.
 */
#include "PaginasCarne.h"

#include <platform/barcode/CodigoBarras.h>

#include <algorithm>

namespace vk::carne {

namespace {

// No family is set, so the text takes the default of the report engine's FontSpec.
vk::report::FontSpec fonte(double pontos, bool negrito = false)
{
    vk::report::FontSpec f;
    f.pointSize = pontos;
    f.bold = negrito;
    return f;
}

// One column of the duplicata's table: left edge and width in millimetres, two heading lines and
// the value. The headings point to string literals and are read as UTF-8 when drawn.
struct Coluna {
    double x, w;
    const char *cabeca, *campo;
    QString valor;
};

vk::report::FontSpec sublinhada(double pontos)
{
    vk::report::FontSpec f = fonte(pontos);
    f.underline = true;
    return f;
}

} // namespace

// Draws each instalment as two equal halves, at 12 and 110 mm, with the shop's thanks and terms
// below them. The paper is A4 without margins, so positions count from the sheet's edge.
vk::report::Document PaginasQuelvar(const QList<TituloCarne>& titulos, const QString& loja)
{
    vk::report::Document doc;
    doc.title = QStringLiteral("Carnês");
    doc.pageSizeMm = QSizeF(210, 297);
    doc.marginsMm = QMarginsF(0, 0, 0, 0);
    // An invalid date comes out as empty text, which leaves the value blank beside its label.
    const auto data = [](const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); };
    for (int i = 0; i < titulos.size(); ++i) {
        const TituloCarne& t = titulos[i];
        if (i % kFaixasQuelvar == 0) doc.addPage();
        // Band tops start 10 mm down and follow one another without a gap, so the cut line at one
        // band's foot is also the next one's top.
        const double yb = 10 + (i % kFaixasQuelvar) * kFaixaQuelvarMm;
        for (const double x : {12.0, 110.0}) {
            // The order here is the printed order. Labels are plain UTF-8 literals and have to
            // pass through fromUtf8 to keep their accents.
            const std::pair<const char*, QString> campos[] = {
                {"Cliente:", t.nomCli},
                {"Emissão:", data(t.emissao)},
                {"Título:", t.titulo},
                {"Parcela Nº :", QString::number(t.parcela)},
                {"Valor:", textoValor(t.vlrPar)},
                {"Vencimento:", data(t.vencimento)},
            };
            // Six rows of 6 mm put the last one 34 mm below the band's top, clear of the thanks at
            // 42. A seventh would start at 40 and crowd it.
            double y = yb + 4;
            for (const auto& [rotulo, valor] : campos) {
                doc.addText({x, y}, QString::fromUtf8(rotulo), fonte(10, true));
                vk::report::FontSpec f = sublinhada(10);
                // Bold goes to the due date by comparing its label, so the text here must match
                // the one in the list above.
                f.bold = QLatin1String(rotulo) == QLatin1String("Vencimento:");
                doc.addText({x + 26, y}, valor, f);
                y += 6;
            }
        }
        doc.addRule({105, yb + 2}, {105, yb + 40}); // above the notes, which run wider than the stub
        doc.addText({12, yb + 42}, loja + QString::fromUtf8(" agradece a sua preferência!"), fonte(9, true));
        doc.addText({12, yb + 48}, QString::fromUtf8("Após carimbado e Assinado pelo Gerente da loja este carne torna_se um "), fonte(8));
        doc.addText({12, yb + 52},
                    QString::fromUtf8("comprovante de pagamento. Atraso após 30 dias implicarão em seu crédito local"), fonte(8));
        // Drawn below every band, the last on the sheet included.
        for (double x = 6; x < 204; x += 3) doc.addRule({x, yb + kFaixaQuelvarMm}, {x + 1.5, yb + kFaixaQuelvarMm}, 0.2); // cut here
    }
    return doc;
}

// Draws each row as a framed band with the customer's part on the left and a narrow stub on the
// right. The stub repeats the main fields and carries the bar code. Without a logo its place stays
// empty and nothing else moves.
vk::report::Document PaginasPellworth(const QList<LinhaCarneCliente>& linhas, const QImage& logo)
{
    vk::report::Document doc;
    doc.title = QStringLiteral("Carnês");
    doc.pageSizeMm = QSizeF(210, 297);
    doc.marginsMm = QMarginsF(0, 0, 0, 0);
    const auto data = [](const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); };
    // A caption small at a box's top and its value under it.
    const auto caixa = [&](double x, double y, double w, double h, const QString& rotulo, const QString& valor) {
        doc.addBox(QRectF(x, y, w, h), 0.2);
        doc.addText({x + 1, y + 0.5}, rotulo, fonte(6));
        // An empty value leaves a box with just its caption, as used for discount, additions and
        // total.
        if (!valor.isEmpty()) doc.addText({x + 1, y + 3.5}, valor, fonte(9, true));
    };
    for (int i = 0; i < linhas.size(); ++i) {
        const TituloCarne& t = linhas[i].titulo;
        if (i % kFaixasPellworth == 0) doc.addPage();
        // The 4 mm added to the band's height separates one frame from the next.
        const double yb = 8 + (i % kFaixasPellworth) * (kFaixaPellworthMm + 4);
        doc.addBox(QRectF(8, yb, 194, kFaixaPellworthMm), 0.3);
        // The left block.
        if (!logo.isNull()) doc.addPicture(QRectF(10, yb + 2, 30, 12), logo);
        doc.addText({44, yb + 3}, QStringLiteral("Cliente:"), fonte(7, true));
        doc.addText({60, yb + 3}, t.nomCli, fonte(9));
        doc.addText({44, yb + 9}, QString::fromUtf8("Endereço:"), fonte(7, true));
        doc.addText({60, yb + 9}, linhas[i].endereco, fonte(8));
        // The boxes of each row add up to 120 mm (45 + 35 + 40, 80 + 40, 3 x 40), so the block
        // ends at 130 mm, before the dividing rule at 134. A wider box needs another in its row
        // made narrower.
        caixa(10, yb + 16, 45, 10, QStringLiteral("Vencimento"), data(t.vencimento));
        caixa(55, yb + 16, 35, 10, QStringLiteral("Emi"), data(t.emissao));
        caixa(90, yb + 16, 40, 10, QStringLiteral("Valor da parcela"), textoValor(t.vlrPar));
        caixa(10, yb + 26, 80, 10, QString::fromUtf8("Título:"), t.titulo);
        caixa(90, yb + 26, 40, 10, QString::fromUtf8("Parcela Nº "), QString::number(t.parcela));
        caixa(10, yb + 36, 40, 10, QStringLiteral("Desconto"), QString());
        caixa(50, yb + 36, 40, 10, QString::fromUtf8("Acréscimos"), QString());
        caixa(90, yb + 36, 40, 10, QStringLiteral("Total a pagar"), QString());
        doc.addRule({134, yb + 2}, {134, yb + kFaixaPellworthMm - 2});
        // The shop's stub.
        if (!logo.isNull()) doc.addPicture(QRectF(137, yb + 2, 24, 9), logo);
        doc.addText({137, yb + 12}, QStringLiteral("Cliente:"), fonte(6, true));
        doc.addText({147, yb + 12}, t.nomCli, fonte(7));
        doc.addText({137, yb + 15.5}, linhas[i].endereco, fonte(6));
        // The stub's rows add up to 63 mm in the same way (30 + 33, 45 + 18, 3 x 21), from 137 to
        // 200 mm, 2 mm inside the frame.
        caixa(137, yb + 19, 30, 9, QStringLiteral("Vencimento"), data(t.vencimento));
        caixa(167, yb + 19, 33, 9, QStringLiteral("Valor da parc."), textoValor(t.vlrPar));
        caixa(137, yb + 28, 45, 9, QString::fromUtf8("Título:"), t.titulo);
        caixa(182, yb + 28, 18, 9, QStringLiteral("Parc."), QString::number(t.parcela));
        caixa(137, yb + 37, 21, 8, QStringLiteral("Desconto"), QString());
        caixa(158, yb + 37, 21, 8, QString::fromUtf8("Acréscimos"), QString());
        caixa(179, yb + 37, 21, 8, QStringLiteral("Total a pagar"), QString());
        // The Code 39 of the key, 0.2 mm to an image pixel (a narrow bar of 0.4 mm).
        const QImage barras = vk::barcode::desenha(vk::barcode::Simbologia::Code39, QString::number(t.codBarras), 2, false);
        // A null image leaves the stub without a bar code; the rest of the band is drawn already.
        if (!barras.isNull()) {
            // An image 250 pixels wide prints at 50 mm; one of 400 would need 80 and is set to 63,
            // which narrows all its bars by the same factor. The height stays at 12 mm.
            const double largura = std::min(barras.width() * 0.2, 63.0); // a long key narrows to fit the stub
            doc.addPicture(QRectF(137, yb + 48, largura, 12), barras);
        }
    }
    return doc;
}

// Draws each instalment as two halves with the same text, divided at the sheet's middle, and one
// bar code in the top right corner. The form number in modelo changes the band's height and
// nothing else.
vk::report::Document PaginasTamber(const QList<TituloCarne>& titulos, int modelo, const QString& loja)
{
    using vk::report::Align;
    vk::report::Document doc;
    doc.title = QStringLiteral("Carnês");
    doc.pageSizeMm = QSizeF(210, 297);
    doc.marginsMm = QMarginsF(0, 0, 0, 0);
    // Form 24 has bands of 66 mm, any other number 60. With the 4 mm gap added below, tops lie 70
    // or 64 mm apart.
    const double faixa = modelo == 24 ? 66 : 60;
    const auto data = [](const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); };
    for (int i = 0; i < titulos.size(); ++i) {
        const TituloCarne& t = titulos[i];
        if (i % kFaixasTamber == 0) doc.addPage();
        const double yb = 8 + (i % kFaixasTamber) * (faixa + 4);
        doc.addBox(QRectF(8, yb, 194, faixa), 0.3);
        doc.addRule({105, yb}, {105, yb + faixa});
        for (const double x : {11.0, 108.0}) {
            // The heading keeps clear of the bar code in the right stub's corner.
            doc.addTextBox(QRectF(x, yb + 3, x < 100 ? 90 : 50, 6), loja, fonte(10, true), Align::Left, true);
            doc.addText({x, yb + 14}, QStringLiteral("Nome:"), fonte(9, true));
            doc.addText({x + 14, yb + 14}, t.nomCli, fonte(9));
            doc.addText({x + 60, yb + 20}, textoValor(t.vlrPar), fonte(11, true));
            doc.addText({x, yb + 20}, QStringLiteral("Parcela:"), fonte(9, true));
            doc.addText({x + 16, yb + 20}, QString::number(t.parcela), fonte(9));
            doc.addText({x + 24, yb + 20}, t.titulo, fonte(9));
            doc.addText({x, yb + 26}, QString::fromUtf8("Referente ao mês de :"), fonte(9, true));
            doc.addText({x + 40, yb + 26}, data(t.vencimento), fonte(9));
            doc.addText({x, yb + 32}, QStringLiteral("Pago em:"), fonte(9, true));
            // A blank date to be filled in by pen.
            doc.addText({x + 18, yb + 32}, QStringLiteral("___ / ___ / ______"), fonte(9));
            // Measured from the band's foot, so the signature line moves with the form: 56 mm down
            // in form 24, 50 mm in the others.
            for (double xx = x + 10; xx < x + 80; xx += 2) doc.addRule({xx, yb + faixa - 10}, {xx + 1, yb + faixa - 10}, 0.2);
            // Centred at x + 45, the middle of the dashed line from x + 10 to about x + 80.
            doc.addText({x + 45, yb + faixa - 9}, QStringLiteral("Assinatura"), fonte(8), Align::Center);
        }
        // Outside the loop over the halves, so the bar code is drawn once per instalment.
        const QImage barras = vk::barcode::desenha(vk::barcode::Simbologia::Code39, QString::number(t.codBarras), 2, false);
        if (!barras.isNull()) {
            const double largura = std::min(barras.width() * 0.2, 40.0);
            // Set against the right edge at 200 mm: a code 30 mm wide starts at 170, the widest
            // allowed, 40 mm, at 160.
            doc.addPicture(QRectF(200 - largura, yb + 2, largura, 9), barras);
        }
    }
    return doc;
}

// Draws four framed debit receipts to a sheet, each with the full fields on the left and a shorter
// stub on the right.
vk::report::Document PaginasOstvane(const QList<LinhaCarneCliente>& linhas)
{
    vk::report::Document doc;
    doc.title = QStringLiteral("Carnês");
    doc.pageSizeMm = QSizeF(210, 297);
    doc.marginsMm = QMarginsF(0, 0, 0, 0);
    const auto data = [](const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); };
    for (int i = 0; i < linhas.size(); ++i) {
        const TituloCarne& t = linhas[i].titulo;
        if (i % 4 == 0) doc.addPage();
        // Tops lie 71 mm apart for frames of 68, so the fourth runs from 221 to 289 mm on a sheet
        // of 297. A taller frame soon leaves the page.
        const double yb = 8 + (i % 4) * 71;
        doc.addBox(QRectF(8, yb, 194, 68), 0.3);
        doc.addText({11, yb + 2}, QString::fromUtf8("Comprovante de débito"), fonte(12, true));
        const std::pair<const char*, QString> esquerda[] = {
            {"Cliente:", t.nomCli},
            {"CPF/CNPJ:", linhas[i].cpf},
            {"Título:", t.titulo},
            {"Parcela Nº ", QString::number(t.parcela)},
            {"Valor ", textoValor(t.vlrPar)},
            {"Data de emissão:", data(t.emissao)},
            {"Data do vencimento:", data(t.vencimento)},
            {"Data do pagamento:", QStringLiteral("___ / ___ / ______")},
        };
        // Eight rows of 5 mm put the last one 45 mm down; the notes follow at 52, which leaves
        // room for one more row at most.
        double y = yb + 10;
        for (const auto& [rotulo, valor] : esquerda) {
            doc.addText({11, y}, QString::fromUtf8(rotulo), fonte(9, true));
            doc.addText({51, y}, valor, fonte(9));
            y += 5;
        }
        doc.addText({11, yb + 52}, QString::fromUtf8("Após carimbado e assinado pelo Gerente da loja este carne torna_se um comprovante"), fonte(8));
        doc.addText({11, yb + 56},
                    QString::fromUtf8("de pagamento.  Mediante ao atraso será cobrado multa de 2%  o título será protestado."), fonte(8));
        // Ends at 50 mm, above the notes, which start further down.
        doc.addRule({136, yb + 2}, {136, yb + 50});
        const std::pair<const char*, QString> direita[] = {
            {"Cliente:", t.nomCli},
            {"CPF/CNPJ:", linhas[i].cpf},
            {"Título:", t.titulo},
            {"Parcela Nº ", QString::number(t.parcela)},
            {"Valor ", textoValor(t.vlrPar)},
            {"Data do vencimento:", data(t.vencimento)},
        };
        // The stub sets each value 3.5 mm below its label instead of beside it, so a row takes 7
        // mm. Six rows end with a value at 48.5 mm, level with the end of the dividing rule. The
        // stub leaves out the issue and payment dates.
        y = yb + 10;
        for (const auto& [rotulo, valor] : direita) {
            doc.addText({139, y}, QString::fromUtf8(rotulo), fonte(8, true));
            doc.addText({139, y + 3.5}, valor, fonte(8));
            y += 7;
        }
    }
    return doc;
}

// Draws four framed receipts to a sheet in one piece, without a stub.
vk::report::Document PaginasJundel(const QList<TituloCarne>& titulos, const QString& loja)
{
    vk::report::Document doc;
    doc.title = QStringLiteral("Carnês");
    doc.pageSizeMm = QSizeF(210, 297);
    doc.marginsMm = QMarginsF(0, 0, 0, 0);
    const auto data = [](const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); };
    for (int i = 0; i < titulos.size(); ++i) {
        const TituloCarne& t = titulos[i];
        if (i % 4 == 0) doc.addPage();
        // Tops lie 70 mm apart for frames of 67, so the fourth ends at 285 mm on the sheet.
        const double yb = 8 + (i % 4) * 70;
        doc.addBox(QRectF(8, yb, 194, 67), 0.3);
        // The value starts 45 mm right of its label: at 57 mm in the left column and 150 in the
        // right. A long value on the left of a shared row, such as the title, has 48 mm before it
        // meets the right column's label.
        const auto campo = [&](double x, double y, const char* rotulo, const QString& valor) {
            doc.addText({x, y}, QString::fromUtf8(rotulo), fonte(10, true));
            doc.addText({x + 45, y}, valor, fonte(10));
        };
        campo(12, yb + 4, "Cliente:", t.nomCli);
        campo(12, yb + 11, "Título:", t.titulo);
        campo(105, yb + 11, "Data de emissão:", data(t.emissao));
        campo(12, yb + 18, "Parcela Nº ", QString::number(t.parcela));
        campo(105, yb + 18, "Valor ", textoValor(t.vlrPar));
        campo(12, yb + 25, "Data do vencimento:", data(t.vencimento));
        campo(12, yb + 32, "Data do pagamento:", QStringLiteral("___ / ___ / ______"));
        doc.addText({12, yb + 42}, loja + QString::fromUtf8(" agradece a sua preferência!"), fonte(10, true));
        doc.addText({12, yb + 50},
                    QString::fromUtf8("Após carimbado e assinado pelo Gerente da loja este carne torna_se um comprovante de pagamento"), fonte(8));
        doc.addText({12, yb + 55}, QString::fromUtf8("Atraso após 30 dias implicarão em seu crédito local"), fonte(8));
    }
    return doc;
}

// Draws one trade bill per page from texts the row brings ready made. Page size and margins are
// left at the document's defaults, unlike in the carnê forms, while the positions reach 200 mm
// both across and down.
vk::report::Document PaginasDuplicata(const QList<LinhaDuplicata>& linhas, const QImage& logo, const QDate& hoje)
{
    using vk::report::Align;
    vk::report::Document doc;
    doc.title = QStringLiteral("Duplicata Mercantil");
    const auto data = [](const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); };
    for (const LinhaDuplicata& l : linhas) {
        doc.addPage();
        // The issuer's strip: "Assinatura do Emitente" one letter a line beside a rule.
        const QString emitente = QStringLiteral("Assinatura do Emitente");
        // Letters stand 4 mm apart, and a space takes a step too, which parts the words. The 22
        // characters run from 20 to 104 mm down.
        for (int i = 0; i < emitente.size(); ++i) doc.addText({11, 20 + i * 4.0}, QString(emitente.at(i)), fonte(7));
        doc.addRule({17, 15}, {17, 200});
        // Header: logo, the company centred, the issue date.
        doc.addBox(QRectF(20, 10, 180, 38));
        // Without a logo its corner stays blank and the centred company lines keep their place.
        if (!logo.isNull()) doc.addPicture(QRectF(22, 12, 34, 30), logo);
        doc.addText({115, 12}, l.empresa, fonte(12, true), Align::Center);
        doc.addText({115, 19}, l.endEmpresa, fonte(8), Align::Center);
        doc.addText({115, 24}, l.cidadeEmpresa, fonte(8), Align::Center);
        doc.addText({115, 29}, l.cnpj + QStringLiteral("    ") + l.ieEmpresa, fonte(8), Align::Center);
        doc.addText({150, 38}, QStringLiteral("Data de Emissão"), fonte(7, true));
        doc.addText({178, 38}, data(l.emissao), fonte(8));
        // The table.
        const Coluna colunas[] = {
            {20, 40, "FATURA", "Numero", l.titulo},
            {60, 45, "FATURA / DUPLICATA", "Valor", textoValor(l.vlrPar)},
            {105, 40, "DUPLICATA", "Nº Ordem", l.titulo + QStringLiteral(" / ") + QString::number(l.parcela)},
            {145, 30, "VENCIMENTO", "", data(l.vencimento)},
            {175, 25, "Para uso da", "Instituição Financeira", QString()},
        };
        // The columns join edge to edge from 20 to 200 mm (40 + 45 + 40 + 30 + 25 = 180), the
        // width of the other boxes. Changing one width means moving the columns after it. Texts
        // are centred on the middle of a column, at 40 mm for the first.
        for (const Coluna& c : colunas) {
            doc.addBox(QRectF(c.x, 52, c.w, 20));
            doc.addText({c.x + c.w / 2, 53}, QString::fromUtf8(c.cabeca), fonte(7, true), Align::Center);
            doc.addText({c.x + c.w / 2, 58}, QString::fromUtf8(c.campo), fonte(6), Align::Center);
            doc.addText({c.x + c.w / 2, 64}, c.valor, fonte(9, true), Align::Center);
        }
        // These four labels are printed with blank space after them and no value.
        doc.addText({20, 75}, QStringLiteral("Desconto de:"), fonte(7));
        doc.addText({70, 75}, QStringLiteral("% sobre:"), fonte(7));
        doc.addText({110, 75}, QStringLiteral("Cond. Especiais:"), fonte(7));
        doc.addText({165, 75}, QStringLiteral("Até:"), fonte(7));
        // The payer.
        doc.addBox(QRectF(20, 82, 180, 36));
        const std::pair<const char*, QString> sacado[] = {
            {"Nome do Cliente:", QString::number(l.codCli) + QStringLiteral(" - ") + l.nomCli},
            {"Endereço: ", l.endCli},
            {"Municipio/Estado :", l.cidCli},
            {"Praça de Pagamento:", l.praca},
            {"Inscrição CNPJ / CPF:", l.cnpjCli},
            {"Inscr. Estadual / RG:", l.ieCli},
        };
        // Six rows of 5.5 mm place the last at 111.5 mm, inside the box that ends at 118. A
        // seventh would start at 117 and cross its lower edge.
        double y = 84;
        for (const auto& [rotulo, valor] : sacado) {
            doc.addText({22, y}, QString::fromUtf8(rotulo), fonte(8, true));
            doc.addText({62, y}, valor, fonte(8));
            y += 5.5;
        }
        // The amount in words, on two lines.
        doc.addBox(QRectF(20, 122, 180, 20));
        doc.addText({22, 123}, QStringLiteral("VALOR"), fonte(7, true));
        doc.addText({22, 128}, QStringLiteral("POR"), fonte(7, true));
        doc.addText({22, 133}, QStringLiteral("EXTENSO"), fonte(7, true));
        doc.addRule({40, 122}, {40, 142});
        // The two parts are printed as the row holds them; no wrapping is done here, so the split
        // between the lines has to be made when the row is filled.
        doc.addText({42, 125}, l.vlrExt, fonte(9));
        doc.addText({42, 133}, l.vlrExt2, fonte(9));
        // The acknowledgement and the payer's signature.
        doc.addText({20, 148}, QStringLiteral("Reconheço (emos) a exatidão desta DUPLICATA DE VENDA MERCANTIL/REPRESENTAÇÃO DE SERVIÇOS."),
                    fonte(7));
        doc.addText({20, 153}, QStringLiteral("Na inportância acima que pagarei (emos) a ") + l.empresa, fonte(7));
        doc.addText({20, 158}, QStringLiteral("ou à sua ordem, na praça e vencimentos indicados."), fonte(7));
        doc.addText({20, 172}, QStringLiteral("Em:"), fonte(8, true));
        // The date passed in as hoje, not the row's issue date, which stands in the header.
        doc.addText({28, 172}, data(hoje), fonte(8));
        doc.addRule({60, 178}, {100, 178});
        doc.addText({60, 180}, QStringLiteral("Data do Aceite"), fonte(8));
        doc.addRule({120, 178}, {198, 178});
        // Centred at 159 mm, the middle of the signature rule from 120 to 198.
        doc.addText({159, 180}, QStringLiteral("Assinatura do sacado"), fonte(8), Align::Center);
    }
    return doc;
}

} // namespace vk::carne
