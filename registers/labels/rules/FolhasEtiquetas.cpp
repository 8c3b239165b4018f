/*
 * Holds the catalogue of label sheets and draws a list of labels on one of them. A layout is found
 * by name, can be adjusted as a copy with ajustaLayout, and goes to montaFolha, which asks posicao
 * for each label's page and corner, writes the text fields and then the bar code. Fields and bar
 * codes are placed in millimetres from the label's own corner. The bar code's data comes from one
 * label line, and its length picks the box when a layout has alternatives. The catalogue is built
 * once and then only read.
 */
#include "FolhasEtiquetas.h"

#include <QRegularExpression>

#include <map>

namespace vk::etiquetas {

using vk::barcode::Simbologia;
using vk::report::Align;
using Tipo = CampoFolha::Tipo;

namespace {

const QString kArial = QStringLiteral("Arial");
const QString kNarrow = QStringLiteral("Arial Narrow");
const QString kPerpetua = QStringLiteral("Perpetua");
const QString kTimes = QStringLiteral("Times New Roman");

// A label line in a box: line, font, size, top, left, width (0: to the edge), alignment, bold.
CampoFolha L(int linha, const QString& fam, double pts, double topo, double esq, double larg = 0, Align a = Align::Left,
             bool negrito = false, double altura = 0)
{
    // In the arguments the top comes before the left, the reverse of the usual x, y order. A
    // height of 0 is worked out from the font size in montaFolha.
    CampoFolha c;
    c.linha = linha;
    c.familia = fam;
    c.pontos = pts;
    c.topo = topo;
    c.esquerda = esq;
    c.largura = larg;
    c.alinhamento = a;
    c.negrito = negrito;
    c.altura = altura;
    return c;
}

CampoFolha Leg(const QString& texto, const QString& fam, double pts, double topo, double esq, Tipo tipo = Tipo::Legenda,
               double larg = 0, bool negrito = false)
{
    CampoFolha c = L(0, fam, pts, topo, esq, larg, Align::Left, negrito);
    c.tipo = tipo;
    c.texto = texto;
    return c;
}

// Width comes before height here, while F takes the label's height before its width. The default
// slot, Unica, accepts data of whatever length.
BarrasFolha B(Simbologia s, double topo, double esq, double larg, double alt, VagaBarras v = VagaBarras::Unica, bool texto = true)
{
    return {v, s, topo, esq, larg, alt, texto};
}

// The three alternatives of a layout: EAN-13, EAN-8 and a third kind, each where it is drawn.
std::vector<BarrasFolha> tres(BarrasFolha ean13, BarrasFolha ean8, BarrasFolha outra)
{
    // The slots of all three and the kinds of the first two are set here, whatever the caller
    // passed. Only the third keeps its own kind, Codabar or Code 39 in the layouts below.
    ean13.vaga = VagaBarras::Ean13;
    ean13.simbologia = Simbologia::EAN13;
    ean8.vaga = VagaBarras::Ean8;
    ean8.simbologia = Simbologia::EAN8;
    outra.vaga = VagaBarras::Outra;
    return {ean13, ean8, outra};
}

LayoutFolha F(const char* nome, const char* titulo, QSizeF pagina, QMarginsF margens, int colunas, double espaco, double altura,
              double largura)
{
    // Starting from a new object matters: the builder reuses one variable, and this clears the row
    // limit, the letters flag, the bar code line and the spacer that the previous layout may have
    // set.
    LayoutFolha l;
    l.nome = QString::fromLatin1(nome);
    l.titulo = QString::fromUtf8(titulo);
    l.paginaMm = pagina;
    l.margensMm = margens;
    l.colunas = colunas;
    l.espacoColunas = espaco;
    l.altura = altura;
    l.largura = largura;
    return l;
}

const QSizeF kA4(210, 297);

std::vector<LayoutFolha> criaLayouts()
{
    // The labels per sheet are not stored; they follow from the measures. The first layout has
    // 297.1 - 10 = 287.1 mm of usable height, which holds 11 rows of 25.7 mm, and 4 columns make
    // 44. Changing a page height, a top or bottom margin or a label height can therefore change
    // the count.
    std::vector<LayoutFolha> v;
    LayoutFolha l;
    // Margins are given left, top, right, bottom.
    l = F("TqrpEtiqueta44.prnEtiqueta", "44 Etiquetas", {210.1, 297.1}, {3, 10, 10, 0}, 4, 0, 25.7, 47.4);
    l.campos = {L(3, kNarrow, 7, 0.5, 0, 44.7)};
    l.barras = {B(Simbologia::Codabar, 5.3, 3.2, 19.1, 10.6)};
    v.push_back(l);

    l = F("TqrpEtiqueta96.prnEtiqueta", "96 Etiquetas", {209.8, 297.1}, {14, 8, 8, 0}, 6, 3, 16.9, 29.9);
    l.campos = {L(3, kArial, 6, 2.9, 0, 30.4)};
    l.barras = {B(Simbologia::Code128A, 5.3, 0.8, 29.1, 10.6)};
    l.maxLinhas = 16; // the sheet has 96 labels: a 17th row would fit the margin, not a label
    v.push_back(l);

    l = F("TqrpEtiqueta96.prnEtiquetaOstrevin", "96 Etiquetas - Ostrevin", {209.8, 297.1}, {14, 4.5, 8, 0}, 6, 2, 16.9, 31.0);
    // This layout has no bar code entry, so it prints text only and its labels never reach the
    // drawing of symbols.
    l.campos = {Leg(QString::fromUtf8("Código:"), kArial, 6, 0.8, 2.1), L(1, kArial, 12, 0.3, 10.6, 16.4),
                L(3, kArial, 7, 5.0, 0.3, 30.2), L(6, kArial, 7, 8.2, 0.3, 30.2), L(4, kArial, 12, 11.6, 2.1, 27.0)};
    // The same limit as the layout above: 292.6 mm of usable height would hold 17 rows of 16.9 mm,
    // and 16 rows of 6 columns give the 96 labels.
    l.maxLinhas = 16;
    v.push_back(l);

    l = F("TqrpEtiqueta3c.prnEtiqueta", "3 Colunas", {210.1, 297.1}, {3, 10, 10, 0}, 3, 0, 50.0, 63.2);
    l.campos = {L(3, kArial, 10, 0.5, 0, 63.8, Align::Left, true), L(4, kArial, 18, 21.7, 2.1, 59.5),
                Leg(QString::fromUtf8("Código:"), kArial, 8, 33.1, 6.9), L(1, kArial, 12, 32.3, 17.5, 44.2),
                Leg(QString::fromUtf8("Referência:"), kArial, 8, 41.3, 1.6), L(5, kArial, 12, 40.7, 17.5, 44.2)};
    l.barras = {B(Simbologia::Codabar, 7.4, 1.1, 27.0, 13.2)};
    v.push_back(l);

    l = F("TqrpEtiqueta3c_Quorra.prnEtiqueta", "33 Etiquetas", {210.1, 297.1}, {10, 0, 9, 0}, 3, 0, 25.4, 66.9);
    l.campos = {L(3, kArial, 7, 1.1, 4.2, 61.6), L(5, kArial, 7, 5.0, 4.2, 25.1), L(4, kArial, 7, 5.0, 33.3, 19.3, Align::Right)};
    l.barras = {B(Simbologia::Codabar, 9.0, 1.1, 27.0, 13.2)};
    v.push_back(l);

    l = F("TqrpEtiqueta3c_Quorra.prn33Belmorra", "33 Etiquetas - Belmorra", {210.1, 297.1}, {10, 0, 9, 0}, 3, 0, 25.4, 66.9);
    l.campos = {Leg(QString::fromUtf8("Código:"), kArial, 12, 2.1, 6.3), L(5, kArial, 12, 2.1, 23.3, 25.1),
                L(3, kArial, 7, 10.1, 1.6, 63.2), L(4, kArial, 16, 15.9, 6.3, 19.1)};
    v.push_back(l);

    l = F("TqrpEtiqueta3zkw.prnEtiquetazkw", "27 Etiquetas", {210, 307}, {0, 0, 0, 0}, 3, 0, 33.1, 69.8);
    // The caption is empty here because its text is the shop caption passed to montaFolha. When
    // that is empty too, the field is skipped.
    l.campos = {Leg(QString(), QStringLiteral("Arial Black"), 10, 3.2, 11.1, Tipo::LegendaLoja, 28.6, true),
                L(3, kArial, 9, 8.2, 4.2, 63.8), L(4, kArial, 13, 13.5, 4.2, 63.8, Align::Left, true), L(1, kArial, 8, 20.6, 42.9, 24.6)};
    l.barras = {B(Simbologia::Code128C, 19.3, 4.5, 23.3, 13.2)};
    v.push_back(l);

    l = F("TqrpEtiqueta3zkw.prnEtiqueta27", "27 Etiquetas - modelo 2", kA4, {10, 5, 5, 5}, 3, 0, 33.1, 66.7);
    l.campos = {L(3, kArial, 9, 5.0, 1.6, 63.5, Align::Left, false, 7.9), L(4, kArial, 13, 13.5, 2.1, 62.7, Align::Left, true),
                L(1, kArial, 8, 20.6, 42.9, 21.2)};
    l.barras = {B(Simbologia::Code128C, 19.3, 4.5, 23.3, 13.2)};
    v.push_back(l);

    l = F("TqrpEtiqueta3zkw.prnEtiqueta27_3", "27 Etiquetas - modelo 3", kA4, {10, 5, 10, 5}, 3, 0, 31.0, 64.8);
    l.campos = {L(3, kArial, 9, 3.7, 0.5, 63.5), L(4, kArial, 13, 11.4, 3.2, 58.5, Align::Left, true), L(1, kArial, 8, 20.6, 42.9, 21.2)};
    l.barras = {B(Simbologia::Code128C, 16.9, 4.5, 23.3, 13.2)};
    v.push_back(l);

    {
        // The instalment and the price are captions that grow with their text; shown with a comma.
        CampoFolha parcela = L(6, kArial, 13, 7.9, 39.4, 0, Align::Left, true);
        parcela.virgula = true;
        CampoFolha preco = L(4, kArial, 8, 14.8, 39.4, 0, Align::Left, true);
        preco.virgula = true;
        l = F("TqrpEtiqueta3zkw.prnEtiqueta27_Par", "27 Etiquetas - modelo 3 ( div Parcelas )", kA4, {10, 5, 10, 5}, 3, 0, 31.0, 64.8);
        // The instalment and price fields were given a width of 0, so each one runs from 39.4 mm
        // to the label's edge at 64.8 mm, a box of 25.4 mm.
        l.campos = {L(3, kArial, 9, 2.9, 0.5, 63.5), L(5, kArial, 8, 8.7, 16.9, 21.2, Align::Right), parcela, preco,
                    L(1, kArial, 8, 20.6, 42.9, 21.2)};
        l.barras = {B(Simbologia::Code128C, 16.9, 4.5, 23.3, 13.2)};
        v.push_back(l);
    }

    l = F("TqrpEtiqueta2c.prnEtiqueta2", "14 Etiquetas 2 colunas", {225, 297.1}, {15.3, 9.3, 9.3, 0}, 2, 0, 38.1, 103.2);
    l.campos = {L(3, kArial, 10, 4.2, 2.1, 63.8, Align::Left, true), L(4, kArial, 14, 24.3, 4.2, 59.5),
                Leg(QStringLiteral("Reduzido:"), kArial, 8, 32.3, 4.2), L(1, kArial, 10, 32.0, 17.7, 15.1)};
    l.barras = {B(Simbologia::Codabar, 10.3, 3.2, 27.0, 13.2)};
    v.push_back(l);

    l = F("TqrpEtiqueta2c.prnEtiqGondola", "Etiquetas para gondolas", kA4, {15.3, 10, 10, 5}, 2, 5, 29.9, 92.3);
    l.campos = {L(3, kArial, 12, 0.8, 1.1, 89.7, Align::Left, true), L(4, kArial, 20, 11.9, 64.3, 26.5, Align::Right, true),
                L(6, kArial, 14, 22.5, 72.8, 18.0, Align::Right)};
    l.barras = {B(Simbologia::Codabar, 13.8, 2.1, 27.0, 13.2)};
    v.push_back(l);
    l.nome = QStringLiteral("TqrpEtiqueta2c.prnEtiqGondola_referencia");
    l.titulo = QStringLiteral("Etiquetas para gondolas - c/ Referencia");
    l.campos[1].pontos = 12;
    v.push_back(l);

    l = F("TqrpEtiquetasFendralix.prnEtiqueta256", "96 Etiquetas ( Barras / nome )", kA4, {8, 5, 10, 5}, 5, 0, 15.9, 38.9);
    l.campos = {L(3, kArial, 6, 11.1, 0.5, 31.2)};
    l.barras = tres(B(Simbologia::EAN13, 0.5, 0.5, 30.7, 9.5), B(Simbologia::EAN8, 0.5, 0.5, 23.3, 9.5),
                    B(Simbologia::Codabar, 0.5, 2.6, 27.0, 9.5));
    v.push_back(l);

    l = F("TqrpEtiquetasFendralix.prnEtiquetaQuib", "21 Etiquetas - Quib Tarnava", {210, 297}, {18, 7, 8, 5}, 3, 2, 38.1, 63.5);
    {
        // The memo needs a height of its own because the default height fits a single line. It
        // runs from 9.5 to 27.0 mm, ending just above the captions that start at 27.5 mm.
        CampoFolha memo = L(0, kArial, 6, 9.5, 0.5, 62.4, Align::Left, false, 17.5);
        memo.tipo = Tipo::Memo;
        l.campos = {L(1, kArial, 7, 1.1, 0.5, 62.2, Align::Center), L(3, kArial, 6, 5.3, 0.5, 61.9), memo,
                    Leg(QString::fromUtf8("Código:"), kArial, 7, 27.5, 1.1), L(2, kArial, 7, 27.8, 10.3, 18.8),
                    Leg(QStringLiteral("Data:"), kArial, 7, 32.3, 3.4), L(5, kArial, 7, 32.5, 10.3, 18.8)};
    }
    l.barras = tres(B(Simbologia::EAN13, 28.0, 31.8, 30.7, 9.5), B(Simbologia::EAN8, 28.0, 31.8, 23.3, 9.5),
                    B(Simbologia::Codabar, 28.0, 31.8, 27.0, 9.5));
    l.linhaBarras = 4;
    v.push_back(l);

    l = F("TqrpEtiquetasFendralix.prnEtiq96RefVlr", "96 Etiquetas - Referencia + valor", kA4, {8, 5, 10, 5}, 6, 1, 16.9, 31.5);
    l.campos = {L(3, kArial, 5, 9.8, 0.5, 31.0), L(4, kArial, 5, 13.2, 0.5, 19.1), L(6, kArial, 5, 13.2, 20.1, 11.4)};
    l.barras = tres(B(Simbologia::EAN13, 0.5, 0.5, 30.7, 7.9), B(Simbologia::EAN8, 0.5, 0.5, 23.3, 7.9),
                    B(Simbologia::Codabar, 0.5, 0.5, 27.0, 7.9));
    v.push_back(l);

    l = F("TqrpEtiquetasFendralix.prnEtiq96RefVlrCod", "96 Etiquetas - Referencia + valor + codigo", kA4, {11, 0, 10, 5}, 6, 1.2,
          16.9, 32.0);
    l.campos = {L(6, kArial, 8, 0.8, 5.0, 19.8), L(4, kArial, 5, 5.0, 4.8, 25.9)};
    l.barras = tres(B(Simbologia::EAN13, 8.5, 2.6, 30.7, 7.9), B(Simbologia::EAN8, 8.2, 2.6, 23.3, 7.9),
                    B(Simbologia::Codabar, 8.2, 2.6, 27.0, 7.9));
    v.push_back(l);

    l = F("TqrpEtiqueta65.prnEtiqueta", "65 Etiquetas", {209.8, 297}, {10, 5, 5, 0}, 5, 5, 20.9, 35.7);
    l.campos = {L(3, kNarrow, 7, 0.3, 0.8, 34.7), L(4, kNarrow, 8, 4.2, 0.8, 33.9)};
    l.barras = {B(Simbologia::Code39, 8.2, 0.5, 25.9, 10.6)};
    v.push_back(l);

    l = F("TqrpEtiqueta65_2.prnEtiqueta", "65 Etiquetas sem preço", {209.8, 297}, {10, 5, 5, 0}, 5, 5, 20.9, 35.7);
    l.campos = {L(3, kNarrow, 7, 1.9, 0.8, 34.7), L(2, kNarrow, 10, 15.1, 6.6, 20.1, Align::Center)};
    l.barras = {B(Simbologia::Code39, 6.9, 3.7, 25.9, 7.9, VagaBarras::Unica, false)};
    v.push_back(l);

    l = F("TqrpEtiqueta65_Mod2.prnEtiqueta", "65 Etiquetas com preço - 2", {209.8, 297}, {10, 5, 5, 0}, 5, 5, 21.2, 35.7);
    l.campos = {L(3, kNarrow, 7, 1.1, 0.8, 34.7), L(4, kNarrow, 8, 4.8, 0.8, 33.9), L(2, kNarrow, 9, 16.1, 3.7, 17.7, Align::Center)};
    l.barras = {B(Simbologia::Code39, 9.3, 1.3, 22.2, 6.9, VagaBarras::Unica, false)};
    v.push_back(l);

    l = F("TqrpEtiqueta30.prnEtiqueta", "30 Etiquetas números e letras", {205, 270}, {15, 0, 5, 0}, 3, 5, 25.4, 63.2);
    l.campos = {L(3, kArial, 7, 1.6, 3.4, 57.9), L(5, kArial, 7, 5.6, 3.4, 25.1), L(4, kArial, 7, 5.6, 32.5, 19.3, Align::Right)};
    l.barras = {B(Simbologia::Code39, 10.1, 0.3, 32.8, 13.2)};
    // Code 39 can carry letters, so the line goes to the bar code as it is, only trimmed. Without
    // this flag dadosBarras would drop everything but the digits.
    l.letras = true;
    v.push_back(l);

    l = F("TqrpEtiqueta30.prnEtiGorvaldo", "30 Etiquetas Gorvaldo", {205, 270}, {15, 0, 5, 0}, 3, 5, 25.4, 63.2);
    l.campos = {L(5, kArial, 7, 1.3, 3.4, 58.2, Align::Center), L(3, kArial, 7, 5.3, 3.4, 57.9), L(6, kArial, 8, 9.3, 3.4, 19.3)};
    l.barras = {B(Simbologia::Code39, 13.8, 0.3, 32.8, 10.6)};
    l.letras = true;
    v.push_back(l);

    l = F("TqrpEtiqueta30N.prnEtiqueta", "30 Etiquetas só números", {205, 270}, {15, 0, 5, 0}, 3, 5, 25.4, 63.2);
    l.campos = {L(3, kArial, 7, 2.6, 3.4, 60.6), L(5, kArial, 7, 6.6, 3.4, 25.1), L(4, kArial, 7, 6.6, 30.4, 19.3, Align::Right)};
    // The letters flag stays off here, so only the digits of the line reach the Codabar symbol.
    l.barras = {B(Simbologia::Codabar, 11.1, 0.3, 48.2, 13.2)};
    v.push_back(l);

    l = F("TqrpEtiqueta60.prnEtiqueta", "60 Etiquetas números e letras", {220, 311}, {3, 10, 11, 0}, 5, 2.5, 25.1, 37.8);
    l.campos = {L(3, kArial, 7, 0.5, 0.5, 35.7), L(5, kArial, 7, 4.5, 0.5, 16.7), L(4, kArial, 7, 4.5, 18.0, 16.9, Align::Center)};
    l.barras = {B(Simbologia::Code39, 8.2, 0.5, 32.8, 13.2)};
    l.letras = true;
    v.push_back(l);

    l = F("TqrpEtiqueta60.prnEtiqueta2", "60 Etiquetas - mod 2", {216, 282}, {14, 15, 13, 0}, 4, 3, 16.9, 44.7);
    l.campos = {L(3, kArial, 7, 0.5, 0.5, 43.4), L(4, kArial, 7, 4.5, 26.5, 16.9, Align::Right)};
    l.barras = tres(B(Simbologia::EAN13, 4.2, 0.8, 30.7, 12.2), B(Simbologia::EAN8, 8.5, 0.5, 23.3, 7.9),
                    B(Simbologia::Code39, 8.5, 2.6, 32.8, 7.9));
    v.push_back(l);

    l = F("TqrpEtiquetaJorvo.prnEtiqueta", "40 Etiquetas", {279.4, 215.9}, {5, 0, 0, 0}, 5, 2, 24.9, 54.0);
    l.campos = {L(3, kArial, 7, 5.3, 0.3, 51.9, Align::Center)};
    l.barras = {B(Simbologia::Codabar, 10.3, 5.8, 45.5, 10.6)};
    v.push_back(l);

    l = F("TqrpEtiqueta5col.prnEtiqueta", "25 Etiquetas", {215, 300}, {14, 12, 12, 0}, 5, 0, 52.1, 38.1);
    l.campos = {Leg(QString(), kArial, 6, 1.6, 0.5, Tipo::NomeEmpresa, 36.5), L(3, kArial, 6, 5.0, 0.8, 36.0),
                Leg(QStringLiteral("Troca ate 7 dias"), kArial, 7, 20.1, 1.1), L(4, kArial, 7, 34.1, 3.4, 29.1)};
    // Both entries keep the slot Unica, so montaFolha draws both, with the same data, at 8.7 and
    // at 38.4 mm from the top of the label.
    l.barras = {B(Simbologia::Code128C, 8.7, 0.5, 34.9, 10.6), B(Simbologia::Code128C, 38.4, 0.5, 34.9, 10.6)};
    v.push_back(l);

    l = F("TqrpEtiqueta65_XQM.prnEtiqueta", "65 Etiquetas - XQM", {210, 297}, {13, 5, 5, 0}, 5, 2.5, 21.4, 38.1);
    l.campos = {L(3, kPerpetua, 5, 10.3, 0.5, 36.8), L(1, kNarrow, 6, 13.2, 0.5, 34.7), L(4, kNarrow, 6, 16.9, 0.5, 34.7)};
    l.barras = tres(B(Simbologia::EAN13, 0.5, 0.5, 30.7, 9.5), B(Simbologia::EAN8, 0.5, 0.5, 23.3, 9.5),
                    B(Simbologia::Codabar, 0.5, 0.5, 27.0, 9.5));
    v.push_back(l);

    l = F("TqrpEtiqueta65_XQM.prnEtiquetaVeltrano", "30 Etiquetas - Hospital Veltrano", {216, 279}, {13, 5, 5, 0}, 3, 3, 25.4, 66.7);
    l.campos = {L(5, kNarrow, 8, 3.2, 47.1, 17.7), L(2, kPerpetua, 7, 10.1, 13.2, 19.1), L(3, kPerpetua, 7, 13.0, 4.8, 61.1),
                L(1, kNarrow, 8, 15.9, 4.8, 56.9), L(4, kNarrow, 8, 19.6, 4.8, 56.9)};
    // Unica is passed only to reach the last argument, which turns the text off; tres then
    // replaces it with the proper slot.
    l.barras = tres(B(Simbologia::EAN13, 1.9, 6.9, 30.7, 7.4, VagaBarras::Unica, false),
                    B(Simbologia::EAN8, 1.9, 6.9, 23.3, 7.4, VagaBarras::Unica, false),
                    B(Simbologia::Codabar, 1.9, 4.8, 27.0, 7.4, VagaBarras::Unica, false));
    v.push_back(l);

    l = F("TqrpEtiqueta65_Lumbrae.prnEtiqueta", "65 Etiquetas - Lumbrae", {210, 297}, {13, 5, 5, 0}, 5, 2.5, 21.4, 38.1);
    l.campos = {L(3, kNarrow, 6, 0, 0.5, 37.0), L(1, kNarrow, 6, 3.7, 0.5, 37.0), L(4, kNarrow, 6, 7.4, 0.5, 37.0)};
    l.barras = tres(B(Simbologia::EAN13, 11.1, 2.6, 30.7, 9.0), B(Simbologia::EAN8, 11.1, 4.8, 23.3, 9.0),
                    B(Simbologia::Codabar, 11.1, 0.5, 27.0, 9.0));
    v.push_back(l);

    l = F("TqrpEtiqueta10_Varsotel.prnEtiquetaOS", "10 Etiquetas - Varsotel", kA4, {9, 5, 5, 9}, 2, 3, 55.0, 98.4);
    // The EmbaladoPor field prints its caption followed by the shop caption. As its own text is
    // not empty, it is printed even when the shop caption is empty.
    l.campos = {L(1, kTimes, 12, 9.0, 0.8, 96.8), L(3, kTimes, 12, 15.1, 0.8, 96.8), L(4, kTimes, 9, 20.6, 0.8, 96.8),
                L(5, kTimes, 9, 25.4, 0.8, 96.8), Leg(QStringLiteral("Embalado por: "), kTimes, 9, 30.2, 0.8, Tipo::EmbaladoPor, 96.8),
                L(6, kTimes, 9, 35.2, 0.8, 96.8)};
    l.barras = tres(B(Simbologia::EAN13, 40.7, 19.6, 55.6, 13.2), B(Simbologia::EAN8, 40.7, 23.8, 40.7, 13.2),
                    B(Simbologia::Codabar, 40.7, 21.7, 48.2, 13.2));
    v.push_back(l);

    l = F("TqrpEtiqueta10_Varsotel.prnModeloSorvello", "Etiquetas - Sorvello", kA4, {9, 7, 4, 9}, 2, 2, 32.5, 98.4);
    // The spacer adds to the distance between rows, not to the label itself: rows start every 32.5
    // + 1.3 = 33.8 mm, and 281 mm of usable height holds 8 of them.
    l.espacador = 1.3;
    l.campos = {L(1, kTimes, 8, 2.4, 2.1, 94.5),
                Leg(QStringLiteral("Referencia:"), kTimes, 8, 6.9, 1.3),          L(2, kTimes, 8, 6.9, 22.5, 73.6),
                Leg(QString::fromUtf8("Código reduzido:"), kTimes, 8, 11.1, 1.3), L(3, kTimes, 8, 11.1, 22.5, 73.6),
                Leg(QString::fromUtf8("Localização:"), kTimes, 8, 15.3, 1.3),     L(4, kTimes, 8, 15.3, 22.5, 73.6),
                Leg(QString::fromUtf8("Aplicação:"), kTimes, 8, 19.6, 1.3),       L(5, kTimes, 8, 19.6, 15.1, 81.0),
                L(6, kTimes, 8, 24.6, 1.9, 94.5)};
    v.push_back(l);
    return v;
}

} // namespace

const std::vector<LayoutFolha>& layoutsFolha()
{
    // Built on the first call and kept until the program ends, so pointers and references into it
    // stay valid. The first call must come after this file's font names and page size are
    // initialised, so it does not belong in another file's static initialiser.
    static const std::vector<LayoutFolha> layouts = criaLayouts();
    return layouts;
}

// Names are compared without regard to case and the first match wins, so two layouts must not
// differ in case alone. The pointer refers to the shared catalogue, and an unknown name gives
// null, which the caller has to check.
const LayoutFolha* layoutFolha(const QString& nome)
{
    for (const LayoutFolha& l : layoutsFolha())
        if (l.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return &l;
    return nullptr;
}

// The position in this list is what simbologiaDoTipo takes as its index, so the two tables must
// keep the same order and the same length.
const QStringList& tiposBarrasA4()
{
    static const QStringList tipos{
        QStringLiteral("Code 25 Intercalado"), QStringLiteral("Code 25 Industrial"), QStringLiteral("Code 25 Matrix"),
        QStringLiteral("Code 39"),             QStringLiteral("Code 39 Extended"),   QStringLiteral("Code 128A"),
        QStringLiteral("Code 128B"),           QStringLiteral("Code 128C"),          QStringLiteral("Code 93"),
        QStringLiteral("Code 93 Extended"),    QStringLiteral("MSI"),                QStringLiteral("PostNet"),
        QStringLiteral("Codabar"),             QStringLiteral("EAN 8"),              QStringLiteral("EAN 13"),
        QStringLiteral("UPC A"),               QStringLiteral("UPC E0"),             QStringLiteral("UPC E1"),
        QStringLiteral("UPC Supp2"),           QStringLiteral("UPC Supp5"),          QStringLiteral("EAN 128A"),
        QStringLiteral("EAN 128B"),            QStringLiteral("EAN 128C")};
    return tipos;
}

Simbologia simbologiaDoTipo(int indice)
{
    // Some names share a kind: UPC E0 and E1 both give UPCE, and EAN 128A, B and C all give
    // EAN128.
    static const Simbologia s[] = {
        Simbologia::Intercalado2de5, Simbologia::Industrial2de5, Simbologia::Matriz2de5, Simbologia::Code39,
        Simbologia::Code39Estendido, Simbologia::Code128A,       Simbologia::Code128B,   Simbologia::Code128C,
        Simbologia::Code93,          Simbologia::Code93Estendido, Simbologia::MSI,       Simbologia::PostNet,
        Simbologia::Codabar,         Simbologia::EAN8,           Simbologia::EAN13,      Simbologia::UPCA,
        Simbologia::UPCE,            Simbologia::UPCE,           Simbologia::UPCSupl2,   Simbologia::UPCSupl5,
        Simbologia::EAN128,          Simbologia::EAN128,         Simbologia::EAN128};
    // An index outside the table, a negative one included, falls back to the same kind as index 0.
    return indice >= 0 && indice < int(std::size(s)) ? s[indice] : Simbologia::Intercalado2de5;
}

// Works on a copy, so the shared catalogue keeps its own measures. Without adjustments the copy
// comes back unchanged, even when trocaTipo is true.
LayoutFolha ajustaLayout(const LayoutFolha& base, const AjustesA4* ajustes, bool trocaTipo)
{
    LayoutFolha l = base;
    if (ajustes) {
        // The adjustments are added to the layout's measures rather than replacing them, and the
        // margins stay as they are. A taller label can cost a row: 1 mm more on the 44-label sheet
        // makes 26.7 mm, so 10 rows fit instead of 11 and the sheet holds 40.
        l.paginaMm.rheight() += ajustes->altPag;
        l.paginaMm.rwidth() += ajustes->larPag;
        l.altura += ajustes->altEti;
        // Every alternative gets the chosen kind but keeps its slot and box, so the length of the
        // data still decides where the symbol is drawn.
        if (trocaTipo)
            for (BarrasFolha& b : l.barras)
                b.simbologia = simbologiaDoTipo(ajustes->modelo);
    }
    return l;
}

int etiquetasPorPagina(const LayoutFolha& l)
{
    // The small tolerance keeps a last row that fits exactly from being lost to floating-point
    // error. There is always at least one row, even when an adjustment leaves no height or no
    // usable page.
    const double util = l.paginaMm.height() - l.margensMm.top() - l.margensMm.bottom();
    const double passo = l.altura + l.espacador;
    int linhas = passo > 0 ? std::max(1, int((util + 0.001) / passo)) : 1;
    if (l.maxLinhas > 0)
        linhas = std::min(linhas, l.maxLinhas);
    // The result is at least 1, which posicao needs because it divides by it.
    return linhas * std::max(1, l.colunas);
}

// Labels fill a row from left to right, then the next row, then the next page. On the 21-label
// sheet index 25 falls on page 1, counted from 0, as its label 4: row 1, column 1. Its corner is
// at 18 + 65.5 = 83.5 mm across and 7 + 38.1 = 45.1 mm down.
PosicaoEtiqueta posicao(const LayoutFolha& l, int indice)
{
    const int porPagina = etiquetasPorPagina(l);
    const int colunas = std::max(1, l.colunas);
    const int naPagina = indice % porPagina;
    const int linha = naPagina / colunas;
    const int coluna = naPagina % colunas;
    return {indice / porPagina, QPointF(l.margensMm.left() + coluna * (l.largura + l.espacoColunas),
                                        l.margensMm.top() + linha * (l.altura + l.espacador))};
}

QString dadosBarras(const LayoutFolha& l, const EtiquetaMrg& e)
{
    // Line numbers count from 1 and the array from 0; the clamp keeps an odd number within the six
    // lines.
    const QString& texto = e.linhas[size_t(std::clamp(l.linhaBarras, 1, 6) - 1)];
    if (l.letras)
        return texto.trimmed();
    QString digitos;
    // Spaces, dashes and letters are dropped, so 789-12 gives 78912. A line without digits gives
    // an empty text, and the label then has no bar code.
    for (QChar c : texto)
        if (c.isDigit())
            digitos += c;
    return digitos;
}

std::optional<BarrasFolha> barrasDaEtiqueta(const LayoutFolha& l, const QString& dados)
{
    if (dados.isEmpty() || l.barras.empty())
        return std::nullopt;
    // The length alone decides the slot: 13 characters take the EAN-13 box, 8 the EAN-8 box and
    // other lengths the third. Check digits are not looked at here; data that the kind refuses is
    // dealt with in montaFolha.
    const VagaBarras vaga = dados.size() == 13 ? VagaBarras::Ean13 : dados.size() == 8 ? VagaBarras::Ean8 : VagaBarras::Outra;
    // The first entry that fits is returned, and a Unica entry fits data of whatever length.
    for (const BarrasFolha& b : l.barras)
        if (b.vaga == VagaBarras::Unica || b.vaga == vaga)
            return b;
    return std::nullopt;
}

vk::report::Document montaFolha(const LayoutFolha& l, const std::vector<EtiquetaMrg>& etiquetas, const TextosFolha& textos)
{
    vk::report::Document doc;
    doc.title = l.titulo;
    doc.pageSizeMm = l.paginaMm;
    doc.marginsMm = l.margensMm;
    // Lives for one call, so no picture is carried over to another sheet. The key holds the kind,
    // the text flag and the data but not the box, which lets the two bar codes of the 25-label
    // sheet share one picture.
    std::map<QString, QImage> simbolos;
    for (size_t i = 0; i < etiquetas.size(); ++i) {
        const EtiquetaMrg& e = etiquetas[i];
        const PosicaoEtiqueta p = posicao(l, int(i));
        // Pages are added only when a label needs them, and must exist before something is drawn
        // at that label's place.
        while (doc.pageCount() <= p.pagina)
            doc.addPage();
        const QPointF o = p.cantoMm;
        for (const CampoFolha& c : l.campos) {
            QString texto;
            switch (c.tipo) {
            // Line numbers from 1 to 6 become indexes 0 to 5; a number outside that range is
            // pulled to the nearest line.
            case Tipo::Linha: texto = e.linhas[size_t(std::clamp(c.linha, 1, 6) - 1)]; break;
            case Tipo::Legenda: texto = c.texto; break;
            case Tipo::LegendaLoja: texto = textos.legendaLoja; break;
            case Tipo::NomeEmpresa: texto = textos.nomeEmpresa; break;
            case Tipo::Memo: texto = e.memo; break;
            case Tipo::EmbaladoPor: texto = c.texto + textos.legendaLoja; break;
            }
            if (c.virgula)
                texto.replace(QLatin1Char('.'), QLatin1Char(','));
            // An empty field adds no box, so a label without a reference or memo just leaves that
            // space blank.
            if (texto.isEmpty())
                continue;
            vk::report::FontSpec f;
            f.family = c.familia;
            f.pointSize = c.pontos;
            f.bold = c.negrito;
            // A field without a width runs to the label's right edge, but never gets less than 1
            // mm, even when it starts at or beyond that edge.
            const double largura = c.largura > 0 ? c.largura : std::max(1.0, l.largura - c.esquerda);
            // Points become millimetres (72 points are 25.4 mm) with a quarter more for line
            // spacing: 7 points give about 3.1 mm, enough for one line.
            const double altura = c.altura > 0 ? c.altura : c.pontos * 25.4 / 72.0 * 1.25;
            // A price is shown as the customer reads it (R$ 21,90; the line keeps the program's
            // point) and is never wrapped nor cut: it shrinks to its box.
            const bool preco = texto.startsWith(QLatin1String("R$"));
            if (preco)
                texto.replace(QLatin1Char('.'), QLatin1Char(','));
            doc.addTextBox(QRectF(o.x() + c.esquerda, o.y() + c.topo, largura, altura), texto, f, c.alinhamento, preco);
        }
        const QString dados = dadosBarras(l, e);
        for (const BarrasFolha& b : l.barras) {
            // The second bar code of a layout repeats the first one's digits (25 labels).
            const auto escolhida = barrasDaEtiqueta(l, dados);
            // In a layout of three alternatives only the one whose slot matches the data is drawn:
            // 13 digits draw the EAN-13 entry and skip the other two. Empty data skips them all.
            if (!escolhida || (b.vaga != VagaBarras::Unica && b.vaga != escolhida->vaga))
                continue;
            // The data is joined to the key after the arg calls, so a percent sign in a layout
            // with letters is not taken for a placeholder.
            try {
                // Labels of one product repeat their symbol: it is drawn once per sheet.
                const QString chave = QStringLiteral("%1|%2|").arg(int(b.simbologia)).arg(b.comTexto) + dados;
                auto desenhada = simbolos.find(chave);
                // A drawing that fails throws before the map is changed, so nothing is stored for
                // it and the next label with the same data tries again.
                if (desenhada == simbolos.end())
                    desenhada = simbolos.emplace(chave, vk::barcode::desenha(b.simbologia, dados, 4, b.comTexto)).first;
                doc.addPicture(QRectF(o.x() + b.esquerda, o.y() + b.topo, b.largura, b.altura), desenhada->second);
            } catch (const vk::barcode::ErroCodigoBarras&) {
                // Digits the kind cannot carry (a wrong check digit, letters in a numeric code)
                // print no symbol rather than a symbol of other digits.
            }
        }
    }
    // An empty list of labels still gives a document with one blank page.
    if (doc.pageCount() == 0)
        doc.addPage();
    return doc;
}

} // namespace vk::etiquetas
