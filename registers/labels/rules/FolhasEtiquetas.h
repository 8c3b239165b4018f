#pragma once
// The A4 and letter label sheets: each layout is data (page, margins, columns, label band, the
// fields of a label and its bar-code slots), and one routine lays the label lines of
// ETIQUETAMRG on its pages in the report engine's page model, from which the preview prints.
#include <platform/barcode/CodigoBarras.h>
#include <platform/report/ReportDocument.h>

#include <QMarginsF>
#include <QSizeF>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace vk::etiquetas {

// Which bar code of a layout a label shows: a single one, or one of three alternatives chosen by
// the number of digits (13: the EAN-13 one, 8: the EAN-8 one, any other: the third).
enum class VagaBarras { Unica, Ean13, Ean8, Outra };

struct CampoFolha {
    enum class Tipo { Linha, Legenda, LegendaLoja, NomeEmpresa, Memo, EmbaladoPor };
    Tipo tipo = Tipo::Linha;
    int linha = 0;   // LINHA1..LINHA6 for Tipo::Linha
    QString texto;   // fixed captions
    QString familia;
    double pontos = 8;
    bool negrito = false;
    double topo = 0, esquerda = 0;
    double largura = 0; // 0: to the label's right edge
    double altura = 0;  // 0: one line of the font
    vk::report::Align alinhamento = vk::report::Align::Left;
    bool virgula = false; // the line's points shown as commas (prices kept with a point)
};

struct BarrasFolha {
    VagaBarras vaga = VagaBarras::Unica;
    vk::barcode::Simbologia simbologia = vk::barcode::Simbologia::Codabar;
    double topo = 0, esquerda = 0, largura = 0, altura = 0;
    bool comTexto = true;
};

struct LayoutFolha {
    QString nome;   // form and report, "TqrpEtiqueta44.prnEtiqueta"
    QString titulo; // the report's title
    QSizeF paginaMm;
    QMarginsF margensMm; // left, top, right, bottom
    int colunas = 1;
    double espacoColunas = 0;
    double altura = 0, largura = 0; // the label band: height x width of one column
    double espacador = 0;           // a spacer band after each row
    int maxLinhas = 0;              // rows a page takes at most (0: as many as fit)
    std::vector<CampoFolha> campos;
    std::vector<BarrasFolha> barras;
    int linhaBarras = 2;  // the line whose digits the bar code carries
    bool letras = false;  // Code 39 of the line as it is, letters kept
};

const std::vector<LayoutFolha>& layoutsFolha();
const LayoutFolha* layoutFolha(const QString& nome);

// The A4 adjustments (settings format_edt*): differences in millimetres and the bar-code kind.
struct AjustesA4 {
    int altPag = 0, larPag = 0, altEti = 0;
    int modelo = 0; // index of the bar-code kind list
};
// The kind list of the adjustments, in index order ("Code 25 Intercalado", ... "EAN 128C").
const QStringList& tiposBarrasA4();
vk::barcode::Simbologia simbologiaDoTipo(int indice);

// One ETIQUETAMRG row as the sheet reads it.
struct EtiquetaMrg {
    std::array<QString, 6> linhas;
    QString memo;
};

// Texts of the shop the layouts print (settings).
struct TextosFolha {
    QString legendaLoja;  // layouts with a shop caption
    QString nomeEmpresa;  // the company's name (25 labels)
};

// The layout with the adjustments applied where asked: page and label sizes when `ajustes` is
// given, and the kind of every bar code when `trocaTipo`.
LayoutFolha ajustaLayout(const LayoutFolha& base, const AjustesA4* ajustes, bool trocaTipo);
// Where label number `indice` (from 0) of a sheet goes: its page and the label's top-left corner.
struct PosicaoEtiqueta {
    int pagina = 0;
    QPointF cantoMm;
};
int etiquetasPorPagina(const LayoutFolha& l);
PosicaoEtiqueta posicao(const LayoutFolha& l, int indice);
// The digits (or, for the letters layouts, the text) the label's bar code carries, and which
// slot shows them; nothing when there is nothing to draw.
QString dadosBarras(const LayoutFolha& l, const EtiquetaMrg& e);
std::optional<BarrasFolha> barrasDaEtiqueta(const LayoutFolha& l, const QString& dados);

vk::report::Document montaFolha(const LayoutFolha& l, const std::vector<EtiquetaMrg>& etiquetas, const TextosFolha& textos);

} // namespace vk::etiquetas
