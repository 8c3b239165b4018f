/*
 * Lays out bank slips as drawing commands on A4 report documents, in two forms: one slip to a
 * page, or a carnê of three to a sheet. Both builders walk the slips in order, move a running y
 * down the page in millimetres and draw captioned boxes through small helpers, so a row's height
 * and the step of y after it must change together. The bar code comes from a function that returns
 * just the positions and widths of the bars; the builders shift these past the quiet zone and
 * paint them as filled boxes. No state is kept between calls.
 */
#include "PaginasBoleto.h"

#include <finance/slips/rules/ContextoBanco.h>
#include <finance/slips/rules/RemessaBoletos.h>

#include <QFileInfo>
#include <QImage>

namespace vk::boletos {

namespace {

using vk::report::Align;
using vk::report::Document;
using vk::report::FontSpec;

// All text on these pages takes its font from here, so another family changes how every caption
// and value fits its box.
FontSpec fonte(double pontos, bool negrito = false)
{
    FontSpec f;
    f.pointSize = pontos;
    f.bold = negrito;
    f.family = QStringLiteral("DejaVu Sans");
    return f;
}

// An invalid date prints as an empty field.
QString dataBR(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

// A field: its caption small at the box's top, its value below.
void campo(Document& doc, double x, double y, double w, double h, const QString& rotulo, const QString& valor,
           Align alinha = Align::Left, bool negrito = false)
{
    // The value's box is sized from h: with h = 8 it starts 2.9 mm down and is 5 mm high, ending
    // 0.1 mm above the border. A height near 3 mm would leave the value no room.
    doc.addBox(QRectF(x, y, w, h), 0.2);
    doc.addTextBox(QRectF(x + 0.8, y + 0.3, w - 1.6, 2.8), rotulo, fonte(5.5));
    doc.addTextBox(QRectF(x + 0.8, y + 2.9, w - 1.6, h - 3.0), valor, fonte(8, negrito), alinha, true);
}

// The bank's mark: its logo file when the shop has one, else its name.
void marca(Document& doc, double x, double y, const BoletoImpressao& b, const Beneficiario& ben)
{
    // For bank 104 and a folder "logos" this gives "logos/104.png"; without a folder the path
    // stays empty.
    const QString logo = ben.pastaLogos.isEmpty() ? QString() : ben.pastaLogos + QLatin1Char('/') + QString::number(b.banco) + QStringLiteral(".png");
    QImage imagem;
    // No folder, no file and an unreadable image all end in the bank's name. The load belongs to
    // the test, so imagem is filled by the time it is drawn.
    if (!logo.isEmpty() && QFileInfo::exists(logo) && imagem.load(logo))
        doc.addPicture(QRectF(x, y, 40, 8), imagem);
    else
        doc.addTextBox(QRectF(x, y + 1, 48, 7), NomeDoBanco(b.banco), fonte(12, true), Align::Left, true);
    // The two rules at 49 and 71 mm enclose the bank's code. PaginasBoleto starts its own heading
    // text at 73 mm, so a wider mark would run into it.
    doc.addRule(QPointF(x + 49, y), QPointF(x + 49, y + 8), 0.5);
    doc.addTextBox(QRectF(x + 50, y + 1, 20, 7), CodigoBancoComDigito(b.banco), fonte(13, true), Align::Center, true);
    doc.addRule(QPointF(x + 71, y), QPointF(x + 71, y + 8), 0.5);
}

// A small field of the carnê: caption and value in a box of 5 to 7 mm.
void campoP(Document& doc, double x, double y, double w, double h, const QString& rotulo, const QString& valor,
            Align alinha = Align::Left, bool negrito = false)
{
    // The same scheme as campo on a smaller scale: with h = 5.2 the value gets 3 mm, from 2.1 to
    // 5.1 mm.
    doc.addBox(QRectF(x, y, w, h), 0.15);
    doc.addTextBox(QRectF(x + 0.6, y + 0.1, w - 1.2, 2.2), rotulo, fonte(4.5), Align::Left, true);
    doc.addTextBox(QRectF(x + 0.6, y + 2.1, w - 1.2, h - 2.2), valor, fonte(6.5, negrito), alinha, true);
}

// The carnê's small mark: the bank's name (or logo) and its code with check digit.
void marcaP(Document& doc, double x, double y, const BoletoImpressao& b, const Beneficiario& ben)
{
    // The same path and fallback as in marca; a change to the logo rule belongs in both.
    const QString logo = ben.pastaLogos.isEmpty() ? QString() : ben.pastaLogos + QLatin1Char('/') + QString::number(b.banco) + QStringLiteral(".png");
    QImage imagem;
    if (!logo.isEmpty() && QFileInfo::exists(logo) && imagem.load(logo))
        doc.addPicture(QRectF(x, y, 24, 6), imagem);
    else
        doc.addTextBox(QRectF(x, y + 0.5, 26, 5.5), NomeDoBanco(b.banco), fonte(9, true), Align::Left, true);
    // The code ends 43 mm from x, which fits the 50 mm stub and stays clear of the typeable line,
    // set at 44 mm in the compensation part.
    doc.addTextBox(QRectF(x + 27, y + 0.5, 16, 5.5), CodigoBancoComDigito(b.banco), fonte(10, true), Align::Center, true);
}

} // namespace

// Draws three slips to a sheet, filling the sheet from the top. The rows of the compensation part
// add up to 77 mm from the band's top, where the bar code starts; it ends at 90, inside the band
// of 99. Adding a row or raising a height uses up that rest of 9 mm.
Document PaginasBoletoCarne(const std::vector<BoletoImpressao>& boletos, const Beneficiario& ben, const QString& layoutCef)
{
    Document doc;
    doc.title = QStringLiteral("Boletos");
    doc.pageSizeMm = QSizeF(210, 297);
    // With no margins the coordinates below count from the sheet's own edge.
    doc.marginsMm = QMarginsF(0, 0, 0, 0);
    // Three bands of 99 mm make up the sheet's 297. The stub covers 8 to 58 mm across, the tear
    // line stands at 60 and the compensation part covers 62 to 202, leaving 8 mm free on both
    // sides.
    constexpr double faixa = 99, xs = 8, ls = 50, xc = 62, lc = 140, dir = 38;
    for (size_t i = 0; i < boletos.size(); ++i) {
        const BoletoImpressao& b = boletos[i];
        // Caixa has its own captions and fields; any other bank takes the second set.
        const bool caixa = b.banco == Caixa;
        // The fourth slip (i = 3) gives 0 again, which opens a new page and puts its band back at
        // the top.
        const int naFolha = int(i % 3);
        if (naFolha == 0) doc.addPage();
        const double yb = naFolha * faixa;
        // This form has no parameters for the Itaú and Bradesco wallets, so both go in empty.
        const QString nn = MontaNossoNumero(b.banco, b.NOSSONUMERO, layoutCef, QString(), QString());
        const QString valor = ValorBR(b.VLR_PAR);
        // The instalment comes first here: instalment 3 of title 1234 reads "3-1234", while the
        // full-page form prints "1234-3".
        const QString documento = QString::number(b.NRO_PAR) + QLatin1Char('-') + b.Titulo;

        // The stub, kept clear of the bar code's rows below it.
        double y = yb + 4;
        marcaP(doc, xs, y, b, ben);
        y += 7;
        QList<QPair<QString, QString>> canhoto;
        if (caixa)
            canhoto = {{QStringLiteral("Vencimento"), dataBR(b.DATA_VEN)},
                       {QStringLiteral("Número do documento"), documento},
                       {QStringLiteral("1 (=) Valor do documento"), valor},
                       {QStringLiteral("2 (-) Desconto / abatimento"), QString()},
                       {QStringLiteral("3 (+) Mora / multa"), QString()},
                       {QStringLiteral("4 (=) Valor cobrado"), QString()},
                       {QStringLiteral("Nosso Número"), nn},
                       {QStringLiteral("Beneficiario"), ben.nome}};
        else
            canhoto = {{QStringLiteral("Vencimento"), dataBR(b.DATA_VEN)},
                       {QStringLiteral("Agência / código Beneficiário"), ben.agenciaCodigo},
                       {QStringLiteral("CNPJ"), ben.cnpj},
                       {QStringLiteral("Beneficiário"), ben.nome},
                       {QStringLiteral("Nosso Número"), nn},
                       {QStringLiteral("(=) Valor do documento"), valor},
                       {QStringLiteral("(-) Desconto / abatimento"), QString()},
                       {QStringLiteral("(-) Outas deduções"), QString()},
                       {QStringLiteral("(+) Mora / multa"), QString()},
                       {QStringLiteral("(+) Outros acrescimos"), QString()},
                       {QStringLiteral("(=) Valor cobrado"), QString()},
                       {QStringLiteral("Número do documento"), documento}};
        // Row height and row count go together. Caixa's 8 rows of 7 mm end 67 mm below the band's
        // top, the other set's 12 rows of 5.2 mm at 73.4. The closing text then ends at 76.7 at
        // the latest, just above the bar code's rows at 77; a thirteenth row would not fit.
        const double hs = caixa ? 7 : 5.2;
        for (const auto& [rotulo, v] : canhoto) {
            // The due date is picked out for bold by its caption, so rewording that caption in
            // either list loses the bold type.
            campoP(doc, xs, y, ls, hs, rotulo, v, Align::Left, rotulo == QLatin1String("Vencimento"));
            y += hs;
        }
        doc.addTextBox(QRectF(xs, y + 0.3, ls, 3), caixa ? QStringLiteral("Recibo do Beneficiario") : QStringLiteral("Recibo do pagador"),
                       fonte(6, true), Align::Left, true);
        if (caixa) doc.addTextBox(QRectF(xs, y + 3.3, ls, 3), QStringLiteral("Autenticar no verso"), fonte(5.5), Align::Left, true);
        // Dashes of 1.5 mm every 3 mm; the last ends 73.5 mm down, above the bar code's rows.
        for (double yy = yb + 3; yy < yb + 74; yy += 3) doc.addRule(QPointF(xc - 2, yy), QPointF(xc - 2, yy + 1.5), 0.2); // tear here

        // The compensation part.
        y = yb + 4;
        marcaP(doc, xc, y, b, ben);
        doc.addTextBox(QRectF(xc + 44, y + 1, lc - 44, 5), b.LINHADIGITAVEL, fonte(7.5, true), Align::Right, true);
        y += 7;
        // The wide left side is 102 mm, beside the right column of 38.
        const double esq = lc - dir;
        campoP(doc, xc, y, esq, 6, QStringLiteral("Local de Pagamento"), ben.localPagamento);
        campoP(doc, xc + esq, y, dir, 6, QStringLiteral("Vencimento"), dataBR(b.DATA_VEN), Align::Right, true);
        y += 6;
        campoP(doc, xc, y, esq, 6, caixa ? QStringLiteral("Beneficiário") : QStringLiteral("Beneficiário:"),
               ben.nome + QStringLiteral("   CNPJ: ") + ben.cnpj);
        campoP(doc, xc + esq, y, dir, 6, QStringLiteral("Agencia / Codigo Beneficiário"), ben.agenciaCodigo, Align::Right);
        y += 6;
        // Five equal columns of 20.4 mm fill the left side; a field that spans several takes a
        // multiple of c.
        const double c = esq / 5;
        campoP(doc, xc, y, c, 6, QStringLiteral("Data do Documento"), dataBR(b.DATA_EMI));
        campoP(doc, xc + c, y, c, 6, QStringLiteral("Nro. do Documento"), documento);
        campoP(doc, xc + 2 * c, y, c, 6, QStringLiteral("Especie Doc."), QStringLiteral("DI"));
        campoP(doc, xc + 3 * c, y, c, 6, QStringLiteral("Aceite"), caixa ? QStringLiteral("N") : QStringLiteral("SIM"));
        campoP(doc, xc + 4 * c, y, c, 6, QStringLiteral("Data de Processamento"), dataBR(b.DATA_EMI));
        campoP(doc, xc + esq, y, dir, 6, QStringLiteral("Nosso Numero"), nn, Align::Right);
        y += 6;
        if (caixa) {
            campoP(doc, xc, y, c, 6, QStringLiteral("Parcela / Plano"), QString::number(b.NRO_PAR));
            campoP(doc, xc + c, y, c, 6, QStringLiteral("Carteira"), ben.carteira);
            campoP(doc, xc + 2 * c, y, c, 6, QStringLiteral("Especie"), QStringLiteral("REAL"));
        } else {
            // One field across three columns, so that Quantidade starts at the same place for both
            // field sets.
            campoP(doc, xc, y, 3 * c, 6, QStringLiteral("Especie"), QStringLiteral("R$"));
        }
        campoP(doc, xc + 3 * c, y, c, 6, QStringLiteral("Quantidade"), QString());
        campoP(doc, xc + 4 * c, y, c, 6, QStringLiteral("Valor R$"), QString());
        campoP(doc, xc + esq, y, dir, 6, caixa ? QStringLiteral("Valor do Documento") : QStringLiteral("(=) Valor do Documento"), valor,
               Align::Right, true);
        y += 6;
        // Both lists need five captions: five boxes of 5 mm match the 25 mm height of the
        // instructions beside them.
        const QStringList direitos = caixa ? QStringList{QStringLiteral("Desconto / Abatimento"), QStringLiteral("Outras Deduções"),
                                                         QStringLiteral("Mora / Multa"), QStringLiteral("Outros Acrescimos"),
                                                         QStringLiteral("Valor Cobrado")}
                                           : QStringList{QStringLiteral("(-) Desconto "), QStringLiteral("(-) Abatimento/Outras Deduções"),
                                                         QStringLiteral("(+) Mora"), QStringLiteral("(+) Multa/Outros Acrescimos"),
                                                         QStringLiteral("(=) Valor Cobrado")};
        doc.addBox(QRectF(xc, y, esq, 25), 0.15);
        doc.addTextBox(QRectF(xc + 0.6, y + 0.1, esq - 1.2, 2.2), QStringLiteral("Instruções"), fonte(4.5));
        double yl = y + 2.6;
        for (const QString& l : b.L) {
            // Blank instruction lines are skipped without leaving a gap, so the printed ones close
            // up.
            if (l.trimmed().isEmpty()) continue;
            doc.addTextBox(QRectF(xc + 1, yl, esq - 2, 3.2), l, fonte(6.5), Align::Left, true);
            // Seven lines fill the box exactly (2.6 + 7 x 3.2 = 25 mm); nothing here stops an
            // eighth from running into the payer's box.
            yl += 3.2;
        }
        // The amounts stay blank in these boxes.
        for (int k = 0; k < direitos.size(); ++k) campoP(doc, xc + esq, y + 5 * k, dir, 5, direitos[k], QString());
        y += 25;
        doc.addBox(QRectF(xc, y, lc, 12), 0.15);
        doc.addTextBox(QRectF(xc + 0.6, y + 0.1, 12, 2.2), QStringLiteral("Pagador"), fonte(4.5));
        doc.addTextBox(QRectF(xc + 10, y + 0.4, lc - 11, 3.4), b.NOME_CLI + QStringLiteral("   CNPJ / CPF: ") + b.cnpj_cpf, fonte(6.5), Align::Left, true);
        doc.addTextBox(QRectF(xc + 10, y + 3.9, lc - 11, 3.4), b.ENDERECO, fonte(6.5), Align::Left, true);
        doc.addTextBox(QRectF(xc + 10, y + 7.4, lc - 11, 3.4), b.CIDADE, fonte(6.5), Align::Left, true);
        y += 12;
        doc.addTextBox(QRectF(xc, y + 0.3, lc / 2, 3), QStringLiteral("Pagador / Avalista:   Código de Baixa"), fonte(5));
        doc.addTextBox(QRectF(xc + lc / 2, y + 0.3, lc / 2, 3), QStringLiteral("-- Autenticação Mecanica --  Ficha de Compensação"), fonte(5),
                       Align::Right);
        y += 5;
        // The bars come without their quiet zone, so the blank strip on the left is added here.
        // For 44 digits they run from 68.35 to about 171.2 mm, well short of the part's right edge
        // at 202.
        const double xb = xc + kZonaQuietaMm;
        // Digits that can't be coded give no bars: the slip is still drawn, with the space left
        // blank. The line width of 0 leaves the fill alone to set a bar's width.
        for (const auto& [esquerda, largura] : BarrasIntercalado2de5(b.CODBARRA))
            doc.addBox(QRectF(xb + esquerda, y, largura, kAlturaBarrasMm), 0, Qt::black);
        // A cut line is drawn just where another slip follows on the same sheet: four slips get
        // lines below the first and second, none below the third or fourth.
        if (naFolha < 2 && i + 1 < boletos.size())
            for (double xx = 4; xx < 206; xx += 3) doc.addRule(QPointF(xx, yb + faixa), QPointF(xx + 1.5, yb + faixa), 0.2); // cut here
    }
    return doc;
}

// Works through the digits in pairs: the first digit of a pair sets the widths of five bars, the
// second those of the five spaces between them. Bars alone are returned; a space shows as the gap
// before the next bar's left edge. Empty text, an odd length or a character other than 0 to 9
// returns no bars.
std::vector<std::pair<double, double>> BarrasIntercalado2de5(const QString& digitos)
{
    // Indexed by the digit, one letter per element, n for narrow and w for wide. Every pattern has
    // two wide elements, so the symbol's width depends on the number of digits and not on their
    // values.
    static const char* const padroes[10] = {"nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw", "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn"};
    std::vector<std::pair<double, double>> barras;
    if (digitos.isEmpty() || digitos.size() % 2 != 0) return barras;
    // isDigit also accepts digits of other scripts; the second test keeps those out, since their
    // codes less '0' would index past the table.
    for (const QChar c : digitos)
        if (!c.isDigit() || c.unicode() > '9') return barras;
    const double n = kBarraEstreitaMm, w = kBarraEstreitaMm * kRazaoLarga;
    double x = 0;
    // Records a bar and moves x past it. Spaces move x directly, without a record.
    const auto barra = [&](double largura) {
        barras.emplace_back(x, largura);
        x += largura;
    };
    // Start: narrow bar, narrow space, narrow bar, narrow space.
    barra(n);
    x += n;
    barra(n);
    x += n;
    // For the pair "01" the bars follow nnwwn and the spaces wnnnw: the first bar starts at 1.016
    // mm, and the second at 1.016 + 0.254 + 0.762 = 2.032. A pair takes 18 narrow widths, 4.572
    // mm.
    for (int i = 0; i < digitos.size(); i += 2) {
        const char* pb = padroes[digitos.at(i).unicode() - '0'];
        const char* pe = padroes[digitos.at(i + 1).unicode() - '0'];
        for (int k = 0; k < 5; ++k) {
            barra(pb[k] == 'w' ? w : n);
            x += pe[k] == 'w' ? w : n;
        }
    }
    // Stop: wide bar, narrow space, narrow bar.
    barra(w);
    x += n;
    barra(n);
    return barras;
}

// Draws each slip on its own page at fixed heights: the receipt from 12 mm, the compensation form
// from 85 mm and the bar code from 196 to 209 mm. The wallet and layout arguments hold for the
// whole call, while bank and number come from the slip.
Document PaginasBoleto(const std::vector<BoletoImpressao>& boletos, const Beneficiario& ben, const QString& mensagem,
                       const QString& layoutCef, const QString& carteiraItau, const QString& carteiraBradesco)
{
    Document doc;
    doc.title = QStringLiteral("Boletos");
    doc.pageSizeMm = QSizeF(210, 297);
    doc.marginsMm = QMarginsF(0, 0, 0, 0);
    // The form is 186 mm wide with 12 mm free on both sides; its right column takes 48 mm of that.
    const double x0 = 12, larg = 186, direita = 48;
    for (const BoletoImpressao& b : boletos) {
        doc.addPage();
        const QString nn = MontaNossoNumero(b.banco, b.NOSSONUMERO, layoutCef, carteiraItau, carteiraBradesco);
        const QString valor = ValorBR(b.VLR_PAR);
        const QString documento = b.Titulo + QLatin1Char('-') + QString::number(b.NRO_PAR);

        // The payer's receipt.
        double y = 12;
        marca(doc, x0, y, b, ben);
        doc.addTextBox(QRectF(x0 + 73, y + 2, larg - 73, 6), QStringLiteral("Recibo do Pagador"), fonte(9, true), Align::Right, true);
        y += 9;
        campo(doc, x0, y, larg - direita, 8, QStringLiteral("Beneficiário"), ben.nome + QStringLiteral("   CNPJ: ") + ben.cnpj);
        campo(doc, x0 + larg - direita, y, direita, 8, QStringLiteral("Vencimento"), dataBR(b.DATA_VEN), Align::Right, true);
        y += 8;
        // The three fields of this row fill the 138 mm left of the right column: 50 + 44 + 44.
        campo(doc, x0, y, 50, 8, QStringLiteral("Agência/Código do Beneficiário"), ben.agenciaCodigo);
        campo(doc, x0 + 50, y, 44, 8, QStringLiteral("Nº do documento"), documento);
        campo(doc, x0 + 94, y, larg - direita - 94, 8, QStringLiteral("Nosso número"), nn);
        campo(doc, x0 + larg - direita, y, direita, 8, QStringLiteral("(=) Valor do documento"), valor, Align::Right, true);
        y += 8;
        campo(doc, x0, y, larg, 8, QStringLiteral("Pagador"), b.NOME_CLI);
        y += 8;
        doc.addTextBox(QRectF(x0, y + 1, larg, 4), QStringLiteral("Autenticação mecânica"), fonte(6), Align::Right);
        y += 8;
        if (!mensagem.trimmed().isEmpty()) {
            doc.addBox(QRectF(x0, y, larg, 22), 0.2);
            doc.addTextBox(QRectF(x0 + 1, y + 0.5, larg - 2, 3), QStringLiteral("INFORMATIVO"), fonte(6, true));
            doc.addTextBox(QRectF(x0 + 1, y + 4, larg - 2, 17), mensagem, fonte(8));
        }
        // Stepped with or without a message, so the compensation form keeps its place on the page.
        // The message box takes 22 of the 26 mm.
        y += 26;
        for (double xx = x0; xx < x0 + larg; xx += 3) doc.addRule(QPointF(xx, y), QPointF(xx + 1.5, y), 0.2); // cut here
        y += 6;

        // The compensation form.
        marca(doc, x0, y, b, ben);
        doc.addTextBox(QRectF(x0 + 73, y + 1.5, larg - 73, 6), b.LINHADIGITAVEL, fonte(10.5, true), Align::Right, true);
        y += 9;
        // The left side's 138 mm are split further down into five columns of 27.6 mm.
        const double esq = larg - direita;
        campo(doc, x0, y, esq, 9, QStringLiteral("Local de pagamento"), ben.localPagamento);
        campo(doc, x0 + esq, y, direita, 9, QStringLiteral("Vencimento"), dataBR(b.DATA_VEN), Align::Right, true);
        y += 9;
        campo(doc, x0, y, esq, 9, QStringLiteral("Beneficiário"), ben.nome + QStringLiteral("   CNPJ: ") + ben.cnpj);
        campo(doc, x0 + esq, y, direita, 9, QStringLiteral("Agência/Código do Beneficiário"), ben.agenciaCodigo, Align::Right);
        y += 9;
        const double c = esq / 5;
        campo(doc, x0, y, c, 9, QStringLiteral("Data do documento"), dataBR(b.DATA_EMI));
        campo(doc, x0 + c, y, c, 9, QStringLiteral("Nº do documento"), documento);
        campo(doc, x0 + 2 * c, y, c, 9, QStringLiteral("Espécie doc."), QStringLiteral("DM"));
        campo(doc, x0 + 3 * c, y, c, 9, QStringLiteral("Aceite"), QStringLiteral("N"));
        campo(doc, x0 + 4 * c, y, c, 9, QStringLiteral("Data processamento"), dataBR(b.DATA_EMI));
        campo(doc, x0 + esq, y, direita, 9, QStringLiteral("Nosso número"), nn, Align::Right);
        y += 9;
        campo(doc, x0, y, c, 9, QStringLiteral("Uso do banco"), QString());
        campo(doc, x0 + c, y, c, 9, QStringLiteral("Carteira"), ben.carteira);
        campo(doc, x0 + 2 * c, y, c, 9, QStringLiteral("Espécie"), QStringLiteral("R$"));
        campo(doc, x0 + 3 * c, y, c, 9, QStringLiteral("Quantidade"), QString());
        campo(doc, x0 + 4 * c, y, c, 9, QStringLiteral("Valor"), QString());
        campo(doc, x0 + esq, y, direita, 9, QStringLiteral("(=) Valor do documento"), valor, Align::Right, true);
        y += 9;
        doc.addBox(QRectF(x0, y, esq, 45), 0.2);
        doc.addTextBox(QRectF(x0 + 0.8, y + 0.3, esq - 1.6, 2.8), QStringLiteral("Instruções (texto de responsabilidade do beneficiário)"),
                       fonte(5.5));
        double yl = y + 4;
        for (const QString& l : b.L) {
            // As in the carnê, blank lines are left out and the rest close up.
            if (l.trimmed().isEmpty()) continue;
            doc.addTextBox(QRectF(x0 + 1, yl, esq - 2, 5), l, fonte(8), Align::Left, true);
            // Lines are 5.5 mm apart from 4 mm down, so seven fit: the seventh ends at 42 of the
            // box's 45 mm, an eighth would end at 47.5.
            yl += 5.5;
        }
        const QStringList direitos{QStringLiteral("(-) Desconto / Abatimento"), QStringLiteral("(-) Outras deduções"),
                                   QStringLiteral("(+) Mora / Multa"), QStringLiteral("(+) Outros acréscimos"),
                                   QStringLiteral("(=) Valor cobrado")};
        // Five boxes of 9 mm match the 45 mm of the instructions box; a sixth caption would reach
        // into the payer's box.
        for (int i = 0; i < direitos.size(); ++i) campo(doc, x0 + esq, y + 9 * i, direita, 9, direitos[i], QString());
        y += 45;
        doc.addBox(QRectF(x0, y, larg, 16), 0.2);
        doc.addTextBox(QRectF(x0 + 0.8, y + 0.3, 20, 2.8), QStringLiteral("Pagador"), fonte(5.5));
        // The three payer lines end at 5.3, 10 and 14.7 mm, inside the box's 16.
        doc.addTextBox(QRectF(x0 + 12, y + 0.8, larg - 14, 4.5), b.NOME_CLI + QStringLiteral("   CPF/CNPJ: ") + b.cnpj_cpf, fonte(8), Align::Left, true);
        doc.addTextBox(QRectF(x0 + 12, y + 5.5, larg - 14, 4.5), b.ENDERECO, fonte(8), Align::Left, true);
        doc.addTextBox(QRectF(x0 + 12, y + 10.2, larg - 14, 4.5), b.CIDADE, fonte(8), Align::Left, true);
        y += 16;
        doc.addTextBox(QRectF(x0, y + 0.5, larg, 3.5), QStringLiteral("Autenticação mecânica - Ficha de Compensação"), fonte(6),
                       Align::Right);
        y += 5;
        // The bar code: black bars drawn as filled boxes, so the print keeps its exact widths.
        const double xb = x0 + kZonaQuietaMm;
        for (const auto& [esquerda, largura] : BarrasIntercalado2de5(b.CODBARRA))
            doc.addBox(QRectF(xb + esquerda, y, largura, kAlturaBarrasMm), 0, Qt::black);
    }
    return doc;
}

} // namespace vk::boletos
