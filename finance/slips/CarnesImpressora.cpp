/*
 * Prints instalment booklets by three routes. CarneSpooler draws the receipt lines in millimetres
 * and returns the document to its caller, while CarneRolo sends the same kind of lines to a
 * TfrmRdp as numbered text lines. CarneFormulario takes instalments instead and fills pre-printed
 * forms field by field. The last two begin with RDPAbrir and end with RDPFechar, so the caller
 * hands over rdp without opening or closing it.
 */
#include "CarnesImpressora.h"

#include <base/ValorPorExtenso.h>
#include <base/frmfuncvkq.h>
#include <core/frmRdp.h>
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

// A negative key is drawn as 0, so the symbol holds digits only and no minus sign.
QImage code39(qint64 chave)
{
    return vk::barcode::desenha(vk::barcode::Simbologia::Code39, QString::number(chave < 0 ? 0 : chave), 2, false);
}

QString data(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

} // namespace

vk::report::Document CarneSpooler(const QList<LinhaRecibo>& linhas)
{
    vk::report::Document doc;
    doc.title = QStringLiteral("Carnês");
    doc.pageSizeMm = QSizeF(210, 297);
    doc.marginsMm = QMarginsF(0, 0, 0, 0);
    constexpr double kX = 10, kTopo = 10, kPe = 287;
    double y = kTopo;
    doc.addPage();
    // Breaks the page before drawing, not through a line: at y = 284 a line of 4.02 mm would reach
    // 288.02, past 287, so it starts a new page at 10.
    const auto espaco = [&](double altura) {
        if (y + altura > kPe) {
            doc.addPage();
            y = kTopo;
        }
    };
    const auto texto = [&](const QString& s, double pontos, bool negrito) {
        // A point is about 0.3528 mm, so 8-point text advances 8 * 0.3528 + 1.2 = 4.02 mm.
        const double altura = pontos * 0.3528 + 1.2; // the text's height and a gap
        espaco(altura);
        doc.addText({kX, y}, s, fonte(pontos, negrito));
        y += altura;
    };
    for (const LinhaRecibo& l : linhas) {
        switch (l.tipo) {
        case LinhaRecibo::Texto: texto(l.texto, 8, false); break;
        case LinhaRecibo::Entrada:
            texto(l.texto, 9, true);
            texto(QStringLiteral("."), 8, false);
            break;
        case LinhaRecibo::Barras: {
            // The digits and the bar code under them stay together on one page.
            espaco(5.4 + 12);
            texto(QString(14, QLatin1Char(' ')) + l.texto, 12, false);
            const QImage img = code39(l.chave);
            // Each pixel counts as 0.2 mm up to a limit: 400 pixels give 80 mm, 700 are squeezed
            // to 120. The step of 12 mm below is taken even when no image came back.
            if (!img.isNull()) doc.addPicture(QRectF(kX + 3, y + 1, std::min(img.width() * 0.2, 120.0), 9), img);
            y += 12;
            break;
        }
        }
    }
    texto(QString(48, QLatin1Char('-')), 8, false);
    for (int i = 0; i < 3; ++i) texto(QStringLiteral(".") + QString(40, QLatin1Char(' ')), 8, false);
    return doc;
}

void CarneRolo(TfrmRdp& rdp, const QList<LinhaRecibo>& linhas, const QDate& hoje)
{
    rdp.RDPAbrir(true, 6, 55, 1, 33, data(hoje));
    // Line 4 is the condensed mode of a character printer; the roll is already at 20 characters
    // per inch, so the listing starts after it.
    int n = 5;
    const auto linha = [&](const QString& s) {
        rdp.RDPAjustaLinha(8, s, QStringLiteral("E"));
        rdp.RDPPrintAjuste(n++);
    };
    for (const LinhaRecibo& l : linhas) {
        switch (l.tipo) {
        case LinhaRecibo::Texto: linha(l.texto); break;
        case LinhaRecibo::Entrada:
            linha(QString());
            linha(l.texto);
            linha(QString());
            break;
        case LinhaRecibo::Barras: {
            const QImage img = code39(l.chave);
            rdp.RDPFigura(n, 8, kLinhasBarrasRolo, std::min(img.width() * 0.2, 60.0), img);
            n += kLinhasBarrasRolo;
            break;
        }
        }
    }
    for (int i = 0; i < 10; ++i) rdp.RDPLinha(n++, 1, false, QStringLiteral("E"), QString(10, QLatin1Char(' ')));
    rdp.RDPFechar();
}

// em and ate gather the fields of one line, and RDPPrintAjuste then prints them on the line given,
// so the fields must come before that call. cliente must be callable, as it is called for each
// marked row; vendedor may be empty and then gives no name.
void CarneFormulario(TfrmRdp& rdp, int modelo, const QList<TituloCarne>& titulos, const std::function<ClienteCarne(int)>& cliente,
                     const std::function<QString(int)>& vendedor, const QDate& hoje)
{
    const int largura = modelo == 22 ? 80 : 135;
    rdp.RDPAbrir(true, 6, largura, 1, modelo == 19 ? 36 : 18, data(hoje));
    const auto em = [&](int coluna, const QString& s) { rdp.RDPAjustaLinha(coluna, s, QStringLiteral("E")); };
    const auto ate = [&](int coluna, const QString& s) { rdp.RDPAjustaLinha(coluna, s, QStringLiteral("D")); };
    const auto ajusta = [](const QString& s, int n) { return AjustaLargura(s, n, true); };
    const auto real = [](const vk::Decimal& v) { return QStringLiteral("R$ ") + textoValor(v); };
    bool primeira = true;
    for (const TituloCarne& t : titulos) {
        // Skipped before the page change, so an unmarked row does not cost a blank form.
        if (!t.marcado) continue;
        // One form per instalment: the next one starts a page, none is left empty at the end.
        if (!primeira) rdp.NovaPagina();
        primeira = false;
        const ClienteCarne c = cliente(t.codCli);
        const QString codigo = c.codigo ? QString::number(c.codigo) : QString();
        switch (modelo) {
        // Two parts side by side, from columns 8 and 74: name, code, title, instalment, due date
        // and value appear in both, the address only on the left.
        case 14:
            em(8, QString::number(t.codCli));
            em(14, t.nomCli);
            rdp.RDPPrintAjuste(4);
            em(8, c.endereco + QStringLiteral("     ") + c.bairro);
            em(74, t.nomCli);
            em(103, t.titulo);
            em(124, QString::number(t.parcela));
            rdp.RDPPrintAjuste(5);
            em(8, c.cidade + QStringLiteral(" / ") + c.uf + QStringLiteral("   CEP: ") + c.cep);
            em(74, QString::number(t.codCli));
            rdp.RDPPrintAjuste(6);
            em(8, t.titulo);
            em(30, QString::number(t.parcela));
            em(38, real(t.vlrPar));
            em(74, data(t.vencimento));
            em(103, real(t.vlrPar));
            rdp.RDPPrintAjuste(8);
            em(8, data(t.vencimento));
            rdp.RDPPrintAjuste(10);
            break;
        case 19: {
            em(80, data(t.emissao));
            rdp.RDPPrintAjuste(6);
            em(40, t.titulo);
            ate(70, real(t.vlrPar));
            em(80, t.titulo + QLatin1Char('/') + QString::number(t.parcela));
            em(95, data(t.vencimento));
            rdp.RDPPrintAjuste(11);
            ate(134, QString::number(t.codCli));
            rdp.RDPPrintAjuste(15);
            em(55, c.nome);
            rdp.RDPPrintAjuste(16);
            em(55, c.endereco + QStringLiteral("     ") + c.bairro);
            rdp.RDPPrintAjuste(17);
            em(55, c.cidade);
            em(120, c.uf);
            rdp.RDPPrintAjuste(18);
            em(55, c.cidade);
            em(120, c.cep);
            rdp.RDPPrintAjuste(19);
            // Only F, in either case and with outer blanks ignored, prints cpf and identidade;
            // anything else, an empty type included, prints cnpj and ie.
            const bool pessoa = c.tipoCli.trimmed().toUpper() == QLatin1String("F");
            em(55, pessoa ? c.cpf : c.cnpj);
            em(106, pessoa ? c.identidade : c.ie);
            rdp.RDPPrintAjuste(20);
            em(55, ValorPorExtenso(t.vlrPar));
            rdp.RDPPrintAjuste(22);
            break;
        }
        // A model other than 14 and 19 lands here, but only 22 gets the 80-column page above. The
        // left part starts at column 5 and the right at 45: widths 18 + 15 fill columns 5 to 37,
        // and 13 + 11 fill 45 to 68.
        default: { // 22
            em(5, ajusta(c.nome, 30));
            em(45, ajusta(c.nome, 24));
            rdp.RDPPrintAjuste(2);
            em(5, ajusta(c.endereco, 30));
            em(45, ajusta(c.endereco, 24));
            rdp.RDPPrintAjuste(3);
            const QString cidadeUf = c.cidade + QLatin1Char(' ') + c.uf;
            em(5, ajusta(cidadeUf, 18) + ajusta(QStringLiteral(" CEP:") + c.cep, 15));
            em(45, ajusta(cidadeUf, 13) + ajusta(QStringLiteral(" ") + c.cep, 11));
            rdp.RDPPrintAjuste(4);
            em(5, ajusta(QString::number(t.codEmp) + QStringLiteral(" - ") + (vendedor ? vendedor(t.codVen) : QString()), 15));
            em(22, codigo);
            em(31, t.titulo);
            em(48, QString::number(t.codEmp));
            em(53, codigo);
            em(62, ajusta(t.titulo, 5));
            rdp.RDPPrintAjuste(6);
            em(5, QString::number(t.parcela));
            em(9, data(t.vencimento));
            em(20, QStringLiteral("R$"));
            ate(35, textoValor(t.vlrPar));
            em(44, QString::number(t.parcela));
            em(48, QStringLiteral("R$"));
            ate(65, textoValor(t.vlrPar));
            rdp.RDPPrintAjuste(8);
            em(5, textoValor(t.jurosDia));
            rdp.RDPPrintAjuste(10);
            break;
        }
        }
    }
    // With no marked row the report is still opened and closed, with no form written to it.
    rdp.RDPFechar();
}

} // namespace vk::carne
