/*
 * Turns one prescription into A4 pages and shows them in modal previews. ImprimirReceita reads the
 * record into a ReceitaImpressa, documentosReceita picks the layout by its modelo, and the page
 * functions draw it: a front and a back for "01", a single letterhead page for "02". Drawing goes
 * through Folha, a thin wrapper over the Document, so doc.addPage() has to come before the first
 * text or box of a page. Positions are millimetres set by hand, y growing downwards, so a block
 * that gets taller must be checked against the one under it.
 */
#include "PaginasReceita.h"

#include "ListasReceita.h"

#include <agro/rules/Receituario.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <platform/report/PreviewWindow.h>
#include <platform/ui/ModalDoor.h>
#include <reports/common/MoldeRelatorio.h>

#include <QImageReader>

namespace vk::agro {

using vk::report::Align;
using vk::report::Document;
using vk::report::FontSpec;

namespace {

// kDir is the x of the right edge, not a width: the usable width is kDir - kEsq = 190 mm.
constexpr double kEsq = 10, kDir = 200; // 10 mm margins on A4

FontSpec arial(double pontos, bool negrito = false)
{
    FontSpec f;
    f.family = QStringLiteral("Arial");
    f.pointSize = pontos;
    f.bold = negrito;
    return f;
}

// One page being drawn.
struct Folha {
    // Borrowed, not owned: a Folha must not outlive the Document it draws on.
    Document& doc;
    void texto(double x, double y, const QString& t, double pt, bool negrito = false, Align a = Align::Left)
    {
        doc.addText({x, y}, t, arial(pt, negrito), a);
    }
    // A value that must stay within its width: shrinks instead of running into its neighbour.
    void valor(double x, double y, double largura, const QString& t, double pt)
    {
        // The height follows the font size: 6 points give a box of 3 mm and 7 points one of 3.5
        // mm, room for a single line.
        doc.addTextBox(QRectF(x, y, largura, pt * 0.5), t, arial(pt), Align::Left, true);
    }
    void caixa(double x, double y, double l, double a) { doc.addBox(QRectF(x, y, l, a), 0.25); }
    void regua(double x1, double x2, double y) { doc.addRule({x1, y}, {x2, y}, 0.2); }
    void tracejada(double x1, double x2, double y)
    {
        // Dashes of 1 mm start every 2 mm, so 125 to 195 gives 35 of them. qMin cuts the last one
        // where it would pass x2.
        for (double x = x1; x < x2; x += 2) doc.addRule({x, y}, {qMin(x + 1, x2), y}, 0.2);
    }
    // A memo printed in a box: 6 points, 4 when it has more than four lines.
    void memo(double x, double y, double l, double a, const QString& t)
    {
        doc.addTextBox(QRectF(x, y, l, a), t, arial(pontosCaixaTexto(t)));
    }
};

// The page functions place things with kEsq and kDir directly, so these margins and the two
// constants have to change together.
Document documentoA4(const QString& titulo)
{
    Document d;
    d.title = titulo;
    d.pageSizeMm = {210, 297};
    d.marginsMm = QMarginsF(kEsq, kEsq, kEsq, kEsq);
    return d;
}

// The technician's lines from y, `passo` apart (5 lines).
double blocoTecnico(Folha& f, const ReceitaImpressa& r, double x, double y, double pt, double passo)
{
    f.texto(x, y, r.tituloProfissao + QLatin1Char(' ') + r.nomeTec, pt);
    f.texto(x, y + passo, r.tituloRegistro + QLatin1Char(' ') + r.registroTec, pt);
    f.texto(x, y + 2 * passo, QStringLiteral("CPF: ") + r.cpfTec, pt);
    f.texto(x, y + 3 * passo, QString::fromUtf8("Endereço: ") + r.enderecoTec, pt);
    f.texto(x, y + 4 * passo, QStringLiteral("Cidade: ") + r.cidadeTec, pt);
    // The y just under the fifth line, for a caller that wants to go on from there; the pages
    // below use fixed positions instead.
    return y + 5 * passo;
}

// The two header boxes of model "01": the technician and the number with its link.
void cabecalho01(Folha& f, const ReceitaImpressa& r, double y, const QString& rotuloNumero)
{
    // The left box runs from x 10 to 142 and the right one from 144 to 200. Both are 26 mm high:
    // the fifth technician line starts 1.5 + 4 * 4.8 = 20.7 mm down and still fits.
    f.caixa(kEsq, y, 132, 26);
    blocoTecnico(f, r, kEsq + 2, y + 1.5, 8, 4.8);
    f.caixa(kEsq + 134, y, kDir - kEsq - 134, 26);
    f.texto(kEsq + 136, y + 1.5, rotuloNumero, 8);
    f.texto(kEsq + 136, y + 6, r.numero, 10, true);
    f.texto(kEsq + 136, y + 13, r.rotuloVinculo01, 8);
    f.texto(kEsq + 136, y + 17.5, r.serieArt, 10, true);
}

// One prescription line of model "01", 52 mm high from y0. Left values start at 41 and are 64 mm
// wide, ending at 105, before the right captions at 108; right values end at 133 + 64 = 197,
// inside the frame at 200. A wider value column would break one of these two limits.
void linhaBloco01(Folha& f, const LinhaReceitaImpressa& l, double y0)
{
    f.caixa(kEsq, y0, kDir - kEsq, 52);
    const double cE = kEsq + 2, vE = kEsq + 31, cD = 108, vD = 133, p = 4.2;
    const auto par = [&](double xc, double xv, double largura, int linha, const QString& cap, const QString& val) {
        // An empty caption leaves the row to its value alone, which is how epoca3 continues the
        // application period from the row above.
        if (!cap.isEmpty()) f.texto(xc, y0 + 1.5 + linha * p, cap, 7);
        f.valor(xv, y0 + 1.8 + linha * p, largura, val, 6);
    };
    par(cE, vE, 64, 0, QStringLiteral("Cultura:"), l.cultura);
    par(cE, vE, 64, 1, QString::fromUtf8("Área a Tratar:"), vk::relatorios::curto(l.area) + QLatin1Char(' ') + l.unidadeArea);
    par(cE, vE, 64, 2, QString::fromUtf8("Diagnóstico:"), l.diagnostico);
    par(cE, vE, 64, 3, QStringLiteral("Produto:"), l.produto);
    par(cE, vE, 64, 4, QStringLiteral("Quantidade (kg,g,l,ml):"), vk::relatorios::curto(l.quantidade) + QLatin1Char(' ') + l.unidadeVenda);
    par(cE, vE, 64, 5, QString::fromUtf8("Dose de aplicação:"), l.dosagem);
    par(cD, vD, 64, 0, QString::fromUtf8("Carência:"), l.carencia);
    par(cD, vD, 64, 1, QString::fromUtf8("Época de Aplicação:"), l.epoca1 + QLatin1Char(' ') + l.epoca2);
    par(cD, vD, 64, 2, QString(), l.epoca3);
    par(cD, vD, 64, 3, QStringLiteral("Equipamento:"), l.equipamento);
    par(cD, vD, 64, 4, QStringLiteral("Modalidade:"), l.modalidade);
    const double yo = y0 + 27;
    f.texto(cE, yo, QString::fromUtf8("Orientações quanto ao "), 7);
    f.texto(cE, yo + 3, QStringLiteral("manejo integrado de "), 7);
    f.texto(cE, yo + 6, QString::fromUtf8("pragas e resistência:"), 7);
    // The two memos share what is left under the six rows: this one covers 27 to 39 mm from y0 and
    // the next 40 to 51.5, just inside the 52 mm frame.
    f.memo(vE, yo, kDir - vE - 2, 12, l.orientacao);
    f.texto(cE, yo + 13.5, QString::fromUtf8("Observações:"), 7);
    f.memo(vE, yo + 13, kDir - vE - 2, 11.5, l.observacao);
}

// One front page for one copy label. Down the page come the header (10 to 36), the client box (38
// to 59), the heading at 61, three blocks of 52 mm starting at 66, 120 and 174, and the signatures
// from 229. The third block ends at 226, so there is no room for a fourth.
void paginaFrente01(Document& doc, const ReceitaImpressa& r, const QString& via)
{
    doc.addPage();
    Folha f{doc};
    cabecalho01(f, r, kEsq, QString::fromUtf8("Nº da Receita:"));
    const double yc = 38;
    f.caixa(kEsq, yc, kDir - kEsq, 21);
    f.texto(kEsq + 2, yc + 1.5, QString::fromUtf8("Usuário: ") + r.clienteNome, 8);
    f.texto(kEsq + 2, yc + 6.2, QStringLiteral("Nome da Propriedade:"), 8);
    f.texto(kEsq + 2, yc + 10.9, QString::fromUtf8("Localização - Distrito: ") + r.clienteLocal, 8);
    f.texto(kEsq + 2, yc + 15.6, QString::fromUtf8("Município: ") + r.clienteMunicipio, 8);
    f.texto(105, 61, QString::fromUtf8("RECOMENDAÇÕES TÉCNICAS"), 8, true, Align::Center);
    for (int i = 0; i < 3; ++i) {
        const double y0 = 66 + i * 54;
        // The form keeps its three frames: a prescription with one line prints two empty boxes. A
        // line past the third is not drawn on this page, so the number of lines has to be limited
        // before printing.
        if (i < r.linhas.size()) linhaBloco01(f, r.linhas.at(i), y0);
        else f.caixa(kEsq, y0, kDir - kEsq, 52);
    }
    const double y = 229;
    f.texto(kEsq, y, r.linhaData, 8);
    f.regua(125, kDir - 5, y + 8);
    f.texto(162.5, y + 8.5, QStringLiteral("Assinatura do Profissional"), 7, false, Align::Center);
    f.texto(kEsq, y + 6, QString::fromUtf8("Estou ciente das recomendações contidas nesta receita,"), 7);
    f.texto(kEsq, y + 9.5, QStringLiteral("inclusive no seu verso "), 7);
    blocoTecnico(f, r, kEsq, y + 14, 7, 3.5);
    f.regua(125, kDir - 5, y + 30);
    f.texto(162.5, y + 30.5, QStringLiteral("Assinatura do Requerente"), 7, false, Align::Center);
    f.texto(kEsq, y + 36, QString::fromUtf8("Para obtenção de nova orientação, o requerente deverá trazer esta receita."), 7);
    // The copy label is the one thing that differs between the front pages of the same
    // prescription.
    f.texto(kDir, y + 42, via, 8, true, Align::Right);
}

// UTF-8 text, drawn in this order with the numbers written into the strings, so inserting an entry
// means renumbering those after it. Each takes 5 mm on the back page and pushes down what follows,
// as far as the signature area that starts at 236.
const char* const kPrecaucoes[] = {
    "1. Leia atentamente o rótulo e a bula antes de abrir a embalagem do produto.",
    "2. Use os equipamentos de proteção individual indicados no rótulo durante o preparo e a aplicação.",
    "3. Nunca coma, beba ou fume durante o manuseio e a aplicação do produto.",
    "4. Não aplique com vento forte, chuva ou nas horas mais quentes do dia.",
    "5. Nunca desentupa bicos, orifícios ou válvulas com a boca.",
    "6. Mantenha o equipamento de aplicação em bom estado e regulado (calibrado).",
    "7. Somente pessoas treinadas devem aplicar o produto.",
    "8. Guarde os produtos fechados, longe de crianças, animais, alimentos e rações.",
    "9. Nunca abasteça nem lave o pulverizador em fontes, rios, lagos ou açudes.",
    "10. Não jogue sobras de produto ou de calda em cursos de água.",
    "11. Prepare somente a quantidade de calda necessária para a aplicação.",
    "12. Faça o controle da erosão do solo.",
    "13. Nunca reutilize as embalagens vazias.",
    "14. Faça a tríplice lavagem das embalagens de produtos líquidos e pós molháveis, despejando a água no tanque.",
    "15. Devolva as embalagens vazias, no prazo de um ano, ao estabelecimento onde foram adquiridas ou a um posto de recolhimento.",
};

// The back of model "01". It carries no copy label, so repeated pages come out equal. From 53
// downwards y is a running position, and each part starts where the one before it ended.
void paginaVerso01(Document& doc, const ReceitaImpressa& r)
{
    doc.addPage();
    Folha f{doc};
    f.texto(105, kEsq, QString::fromUtf8("RECEITA AGRONÔMICA - INFORMAÇÕES COMPLEMENTARES"), 10, true, Align::Center);
    f.texto(105, kEsq + 5.5, QString::fromUtf8("LEIA ATENTAMENTE ANTES DE INICIAR O MANUSEIO DO(S) PRODUTO(S)"), 8, true, Align::Center);
    cabecalho01(f, r, 22, QString::fromUtf8("Nº da receita:"));
    double y = 53;
    f.texto(kEsq, y, QString::fromUtf8("PRECAUÇÕES DE USO E CUIDADOS COM O MEIO AMBIENTE:"), 10, true);
    y += 6.5;
    for (const char* p : kPrecaucoes) {
        // The box is one line high at 9 points: the 15 entries go from 59.5 to 134.5.
        f.doc.addTextBox(QRectF(kEsq, y, kDir - kEsq, 5), QString::fromUtf8(p), arial(9));
        y += 5;
    }
    y += 3;
    f.texto(kEsq, y, QStringLiteral("PRIMEIROS SOCORROS"), 10, true);
    y += 6;
    f.texto(kEsq, y, QString::fromUtf8("1. Em caso de acidente, siga as orientações do rótulo e da bula e procure logo um médico."), 9);
    y += 5;
    f.texto(kEsq, y, QString::fromUtf8("2. Ao sentir mal-estar, pare o trabalho e procure um médico levando o rótulo ou a bula do produto."), 9);
    y += 8;
    f.caixa(kEsq, y, kDir - kEsq, 16);
    f.texto(105, y + 1.5, QString::fromUtf8("AGRICULTOR, AGROTÓXICO É VENENO"), 9, true, Align::Center);
    f.texto(105, y + 6, QString::fromUtf8("O uso de agrotóxicos fora das recomendações desta receita e da sua inteira responsabilidade."), 9, false,
            Align::Center);
    f.texto(105, y + 10.5, QString::fromUtf8("Qualquer dúvida, consulte o profissional responsável por esta recomendação ( receita )."), 9,
            false, Align::Center);
    y += 20;
    f.texto(kEsq, y, QString::fromUtf8("INFORMAÇÕES ÚTEIS NO CASO DE INTOXICAÇÃO"), 10, true);
    y += 6;
    f.texto(kEsq, y, QString::fromUtf8("Centro de Informação Toxicológica do Rio Grande do Sul (CIT/RS) - Disque-Intoxicação 0800 721 3000 - www.cit.rs.gov.br"),
            9);
    // Back to a fixed position: the signatures stay at the foot of the page however long the text
    // above is. That text starts its last line at 182.5, which leaves about 50 mm of slack.
    y = 236;
    f.texto(kEsq, y, r.linhaData, 8);
    f.regua(125, kDir - 5, y + 8);
    f.texto(162.5, y + 8.5, QStringLiteral("Assinatura do Profissional"), 7, false, Align::Center);
    f.texto(kEsq, y + 7, QString::fromUtf8("Estou ciente das recomendações contidas acima."), 7);
    blocoTecnico(f, r, kEsq, y + 13, 7, 3.5);
    f.regua(125, kDir - 5, y + 30);
    f.texto(162.5, y + 30.5, QStringLiteral("Assinatura do Requerente"), 7, false, Align::Center);
}

// An empty name and an unreadable file both end in a null image, which pagina02 tests before
// drawing, so a bad logo setting does not stop the print.
QImage logoDe(const QString& arquivo)
{
    if (arquivo.isEmpty()) return {};
    QImageReader leitor(arquivo);
    return leitor.read(); // null when it names no readable picture
}

// One prescription line of model "02": a 25 mm box with the paired values and, 1 mm lower, an 18
// mm box with guidance and remarks, 44 mm together. Unlike linhaBloco01 it prints area and
// quantity without their units, takes diagnosticoLinha, and shows the first application period
// alone.
void linhaBloco02(Folha& f, const LinhaReceitaImpressa& l, double y0)
{
    f.caixa(kEsq, y0, kDir - kEsq, 25);
    const double cE = kEsq + 2, vE = kEsq + 31, cD = 108, vD = 133, p = 3.4;
    const auto par = [&](double xc, double xv, int linha, const QString& cap, const QString& val) {
        f.texto(xc, y0 + 1.2 + linha * p, cap, 7);
        f.valor(xv, y0 + 1.2 + linha * p, 64, val, 7);
    };
    par(cE, vE, 0, QStringLiteral("Cultura:"), l.cultura);
    par(cE, vE, 1, QString::fromUtf8("Área a Tratar:"), vk::relatorios::curto(l.area));
    par(cE, vE, 2, QString::fromUtf8("Diagnóstico:"), l.diagnosticoLinha);
    par(cE, vE, 3, QStringLiteral("Produto:"), l.produto);
    par(cE, vE, 4, QStringLiteral("Quantidade (kg,g,l,ml):"), vk::relatorios::curto(l.quantidade));
    par(cD, vD, 0, QStringLiteral("Dosagem:"), l.dosagem);
    par(cD, vD, 1, QString::fromUtf8("Carência:"), l.carencia);
    par(cD, vD, 2, QString::fromUtf8("Época de Aplicação:"), l.epoca1);
    par(cD, vD, 3, QStringLiteral("Equipamento:"), l.equipamento);
    par(cD, vD, 4, QStringLiteral("Fitotoxidade:"), l.fitotoxidade);
    par(cD, vD, 5, QStringLiteral("Toxidade:"), l.toxidade);
    par(cD, vD, 6, QStringLiteral("Modalidade:"), l.modalidade);
    const double yo = y0 + 26;
    f.caixa(kEsq, yo, kDir - kEsq, 18);
    f.texto(cE, yo + 1, QString::fromUtf8("Orientações quanto ao manejo integrado de pragas e resistência"), 7, true);
    // The text arrives already split, one entry per printed row of 3.2 mm. Four rows fit: the
    // fourth starts at 4.5 + 3 * 3.2 = 14.1 mm and ends at 17.1 of the 18 mm. The left column ends
    // at 112 and the right one starts at 116.
    for (int i = 0; i < l.obsProduto.size(); ++i) f.valor(cE, yo + 4.5 + i * 3.2, 100, l.obsProduto.at(i), 6);
    f.texto(cD + 8, yo + 1, QString::fromUtf8("Observações:"), 7, true);
    for (int i = 0; i < l.obsLinha.size(); ++i) f.valor(cD + 8, yo + 4.5 + i * 3.2, 80, l.obsLinha.at(i), 6);
}

// One model "02" page for one copy label. The letterhead takes 10 to 42, the client box 44 to 64,
// the three blocks start at 71, 117 and 163, and the last ends at 207, before the signatures at
// 211.
void pagina02(Document& doc, const ReceitaImpressa& r, const QImage& logo, const QString& via)
{
    doc.addPage();
    Folha f{doc};
    f.caixa(kEsq, kEsq, kDir - kEsq, 32);
    // The company lines start at x 47 with or without the picture, so a missing logo leaves a gap
    // and moves nothing.
    if (!logo.isNull()) doc.addPicture(QRectF(kEsq + 2, kEsq + 2, 32, 28), logo);
    const double xe = kEsq + 37, ye = kEsq + 1.5, pe = 3.6;
    f.texto(xe, ye, r.empNome, 8, true);
    f.texto(xe, ye + pe, r.empEndereco, 8);
    f.texto(xe, ye + 2 * pe, r.empBairro, 8);
    f.texto(xe, ye + 3 * pe, r.empCidadeUf + QStringLiteral("  ") + r.empCep, 8);
    f.texto(xe, ye + 4 * pe, QStringLiteral("CNPJ: ") + r.empCnpj + QStringLiteral("   IE: ") + r.empIe, 8);
    f.texto(xe, ye + 5 * pe, r.empFone, 8);
    f.texto(xe, ye + 6 * pe, r.empEmail + QStringLiteral("   ") + r.empFax, 8);
    const double xr = 140, pr = 4.2;
    f.texto(xr, ye, QString::fromUtf8("Nº da Receita: ") + r.numero, 8);
    f.texto(xr, ye + pr, QString::fromUtf8("Nº da Série: ") + r.serieArt2, 8);
    f.texto(xr, ye + 2 * pr, QStringLiteral("Nota Fiscal: ") + r.nroNota, 8);
    f.texto(xr, ye + 3 * pr, r.rotuloVinculo02 + QLatin1Char(' ') + r.serieArt, 8);
    const double yc = 44;
    f.caixa(kEsq, yc, kDir - kEsq, 20);
    f.texto(kEsq + 2, yc + 1.5, QStringLiteral("Requerente: ") + r.clienteNome, 8);
    f.texto(kEsq + 2, yc + 6, QStringLiteral("Nome da Propriedade:"), 8);
    f.texto(kEsq + 2, yc + 10.5, QString::fromUtf8("Localização - Destrito: ") + r.clienteLocal, 8);
    f.texto(kEsq + 2, yc + 15, QString::fromUtf8("Município: ") + r.clienteMunicipio, 8);
    f.texto(105, 66, QString::fromUtf8("RECOMENDAÇÕES TÉCNICAS"), 9, true, Align::Center);
    for (int i = 0; i < 3; ++i) {
        const double y0 = 71 + i * 46;
        if (i < r.linhas.size()) linhaBloco02(f, r.linhas.at(i), y0);
        else {
            // An unused slot repeats the two frames of linhaBloco02, so the heights 25 and 18 and
            // the offset 26 must stay the same in both places.
            f.caixa(kEsq, y0, kDir - kEsq, 25);
            f.caixa(kEsq, y0 + 26, kDir - kEsq, 18);
        }
    }
    const double y = 211;
    f.texto(kEsq, y, QString::fromUtf8("Estou ciente das recomendações contidas nesta receita, inclusive no seu verso "), 7);
    f.tracejada(125, kDir - 5, y + 10);
    f.texto(162.5, y + 10.5, QStringLiteral("Assinatura do Profissional"), 7, false, Align::Center);
    f.texto(kEsq, y + 8, r.tituloProfissao + QLatin1Char(' ') + r.nomeTec, 7);
    f.texto(kEsq, y + 11.5, r.tituloRegistro + QLatin1Char(' ') + r.registroTec, 7);
    f.texto(kEsq, y + 15, QStringLiteral("CPF: ") + r.cpfTec, 7);
    f.texto(kEsq, y + 20, r.linhaData, 8);
    f.texto(kEsq, y + 24.5, QStringLiteral("End: ") + r.enderecoTec, 7);
    f.texto(kEsq, y + 28, r.cidadeTec, 7);
    f.tracejada(125, kDir - 5, y + 40);
    f.texto(162.5, y + 40.5, QStringLiteral("Assinatura do Requerente"), 7, false, Align::Center);
    f.texto(kEsq, y + 47, QString::fromUtf8("Para obtenção de nova orientação, o requerente deverá trazer esta receita."), 7);
    f.texto(kDir, y + 55, via, 8, true, Align::Right);
}

} // namespace

// An empty list of labels gives a document without pages.
Document frenteModelo01(const ReceitaImpressa& r, const QStringList& vias)
{
    Document d = documentoA4(QString::fromUtf8("Receita agronômica"));
    for (const QString& v : vias) paginaFrente01(d, r, v);
    return d;
}

// Just the number of labels counts here; their text is not printed on the back.
Document versoModelo01(const ReceitaImpressa& r, const QStringList& vias)
{
    Document d = documentoA4(QString::fromUtf8("Receita agronômica - verso"));
    for (int i = 0; i < vias.size(); ++i) paginaVerso01(d, r);
    return d;
}

Document paginasModelo02(const ReceitaImpressa& r, const QStringList& vias)
{
    Document d = documentoA4(QString::fromUtf8("Receita agronômica"));
    // Read once, before the loop, so the copies share one decoded picture and the file is not
    // opened for each page.
    const QImage logo = logoDe(r.logo);
    for (const QString& v : vias) pagina02(d, r, logo, v);
    return d;
}

// Chooses by the modelo text, which must match exactly: "1" is not "01" and gives an empty vector,
// so nothing is shown.
std::vector<Document> documentosReceita(const ReceitaImpressa& r)
{
    std::vector<Document> docs;
    if (r.modelo == QLatin1String("01")) {
        docs.push_back(frenteModelo01(r, r.vias));
        QStringList uma = r.vias;
        // With two labels the front has two pages and the back one. A single label is left in
        // place, otherwise the back would have no page at all.
        if (uma.size() > 1) uma.removeLast(); // the back prints once
        docs.push_back(versoModelo01(r, uma));
    } else if (r.modelo == QLatin1String("02")) {
        docs.push_back(paginasModelo02(r, r.vias));
    }
    return docs;
}

// Gathers what the layout needs first (unit names, settings, the record) and draws from that copy,
// so the page functions do not touch the context.
void ImprimirReceita(const Contexto& ctx, int nroRec, bool doisDiagnosticos)
{
    QMap<int, QString> unidades;
    // Without the functions object the map stays empty and the reading goes on with no unit names.
    if (TfrmFuncoesAplicativo* f = ctx.funcoesEmUso()) unidades = nomesDaLista(*f, QStringLiteral("REC_UNIDADE_A"));
    const AjustesReceita ajustes = leAjustesReceita(ctx);
    const ReceitaImpressa r = leReceitaImpressa(ctx, nroRec, doisDiagnosticos, ajustes.textoArtTrt, unidades);
    // The previews come one at a time: execModal returns when the window is closed, so for model
    // "01" the back appears after the front has been dealt with.
    for (const Document& d : documentosReceita(r)) {
        if (mostraReceita) {
            mostraReceita(d);
            continue;
        }
        vk::report::PreviewWindow previa(d);
        vk::ui::execModal(previa);
    }
}

} // namespace vk::agro
