// The A4 label sheets as the preview shows them: where each label goes, which bar code a label
// shows, the adjustments of the settings, and pictures of a few sheets for a look.
#include "registers/labels/rules/EtiquetasA4.h"
#include "registers/labels/rules/FolhasEtiquetas.h"

#include <platform/report/PageRenderer.h>

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

using namespace vk::etiquetas;
using vk::barcode::Simbologia;

namespace {

// Builds the six lines of a label by hand, without a database. The second is the usual source of
// the bar code, so it has no default.
EtiquetaMrg etiqueta(const QString& l2, const QString& l3 = QStringLiteral("ARROZ TIPO 1 PACOTE 5KG"),
                     const QString& l4 = QStringLiteral("R$ 21.90"))
{
    EtiquetaMrg e;
    e.linhas = {QStringLiteral("123"), l2, l3, l4, QStringLiteral("REF-9"), QStringLiteral("R$ 7.30")};
    return e;
}

// The name must be that of a known layout, because the reference is taken from the pointer found.
// A function that returns a value cannot use ASSERT, hence the EXPECT.
const LayoutFolha& layout(const char* nome)
{
    const LayoutFolha* l = layoutFolha(QString::fromLatin1(nome));
    EXPECT_NE(l, nullptr) << nome;
    return *l;
}

TEST(FolhasEtiquetas, LabelsFillTheRowsAcrossAndThePagesDown)
{
    EXPECT_EQ(layoutsFolha().size(), 32u); // 31 layouts, the gondola one twice (its reference variant)
    // The index is split into page, row and column, and the corner is in millimetres. The 44-label
    // sheet has 4 columns: index 1 moves right to 50.4, index 4 starts the second row at 35.7, and
    // index 44 is the first place of page 1. On the 65-label sheet index 6 is column 1 of row 1.
    struct Caso {
        const char* layout;
        int indice;
        int pagina;
        double x, y;
    } casos[] = {
        {"TqrpEtiqueta44.prnEtiqueta", 0, 0, 3, 10},
        {"TqrpEtiqueta44.prnEtiqueta", 1, 0, 50.4, 10},
        {"TqrpEtiqueta44.prnEtiqueta", 4, 0, 3, 35.7},
        {"TqrpEtiqueta44.prnEtiqueta", 44, 1, 3, 10},
        {"TqrpEtiqueta96.prnEtiqueta", 5, 0, 14 + 5 * 32.9, 8},
        {"TqrpEtiqueta65.prnEtiqueta", 6, 0, 10 + 40.7, 5 + 20.9},
        {"TqrpEtiqueta10_Varsotel.prnModeloSorvello", 2, 0, 9, 7 + 33.8},
    };
    for (const Caso& c : casos) {
        const PosicaoEtiqueta p = posicao(layout(c.layout), c.indice);
        EXPECT_EQ(p.pagina, c.pagina) << c.layout << " " << c.indice;
        // Positions are sums of fractions such as 14 + 5 * 32.9, which floating point does not
        // hold exactly, hence the tolerance.
        EXPECT_NEAR(p.cantoMm.x(), c.x, 1e-9) << c.layout << " " << c.indice;
        EXPECT_NEAR(p.cantoMm.y(), c.y, 1e-9) << c.layout << " " << c.indice;
    }
    EXPECT_EQ(etiquetasPorPagina(layout("TqrpEtiqueta44.prnEtiqueta")), 44);
    EXPECT_EQ(etiquetasPorPagina(layout("TqrpEtiqueta65.prnEtiqueta")), 65);
    EXPECT_EQ(etiquetasPorPagina(layout("TqrpEtiqueta96.prnEtiqueta")), 96);
}

TEST(FolhasEtiquetas, TheBarCodeFollowsTheNumberOfDigitsAndOnlyLetterLayoutsKeepLetters)
{
    const LayoutFolha& fendralix = layout("TqrpEtiquetasFendralix.prnEtiqueta256");
    // 13 digits give EAN-13 and 8 give EAN-8. The 12 digits below fit neither and become Codabar,
    // and an empty text gives no bar code at all.
    EXPECT_EQ(barrasDaEtiqueta(fendralix, QStringLiteral("7891234567895"))->simbologia, Simbologia::EAN13);
    EXPECT_EQ(barrasDaEtiqueta(fendralix, QStringLiteral("78912345"))->simbologia, Simbologia::EAN8);
    EXPECT_EQ(barrasDaEtiqueta(fendralix, QStringLiteral("789123456789"))->simbologia, Simbologia::Codabar);
    EXPECT_FALSE(barrasDaEtiqueta(fendralix, QString()));

    for (const char* letras : {"TqrpEtiqueta30.prnEtiqueta", "TqrpEtiqueta30.prnEtiGorvaldo", "TqrpEtiqueta60.prnEtiqueta"})
        EXPECT_EQ(dadosBarras(layout(letras), etiqueta(QStringLiteral("AB-12"))), QStringLiteral("AB-12")) << letras;
    // These layouts keep only the digits, so AB-12 is encoded as 12.
    for (const char* digitos : {"TqrpEtiqueta30N.prnEtiqueta", "TqrpEtiqueta60.prnEtiqueta2", "TqrpEtiqueta65.prnEtiqueta"})
        EXPECT_EQ(dadosBarras(layout(digitos), etiqueta(QStringLiteral("AB-12"))), QStringLiteral("12")) << digitos;
    // The Quib layout takes its bar code from the fourth line.
    EXPECT_EQ(dadosBarras(layout("TqrpEtiquetasFendralix.prnEtiquetaQuib"), etiqueta(QStringLiteral("1"))), QStringLiteral("2190"));
}

TEST(FolhasEtiquetas, TheAdjustmentsChangeSizesAndTheBarCodeKind)
{
    // ajustaLayout works on a copy: base still has its Code 39 in the last checks, after several
    // adjusted layouts were made from it.
    const LayoutFolha& base = layout("TqrpEtiqueta65.prnEtiqueta");
    EXPECT_EQ(base.barras[0].simbologia, Simbologia::Code39);
    // No stored kind: index 0, interleaved 2 of 5, not the sheet's own Code 39.
    AjustesA4 nada;
    EXPECT_EQ(ajustaLayout(base, &nada, true).barras[0].simbologia, Simbologia::Intercalado2de5);
    // With the last argument false the stored kind is ignored and the sheet keeps its own.
    EXPECT_EQ(ajustaLayout(base, &nada, false).barras[0].simbologia, Simbologia::Code39);
    // The adjustments are added in millimetres: the page height goes from 297 to 294, the width
    // gains 2, and the label height goes from 20.9 to 21.9. Kind 12 selects Codabar.
    AjustesA4 a{-3, 2, 1, 12};
    const LayoutFolha l = ajustaLayout(base, &a, true);
    EXPECT_DOUBLE_EQ(l.paginaMm.height(), 294);
    EXPECT_DOUBLE_EQ(l.paginaMm.width(), 211.8);
    EXPECT_DOUBLE_EQ(l.altura, 21.9);
    EXPECT_EQ(l.barras[0].simbologia, Simbologia::Codabar);
    // Null adjustments leave the layout as it is, unlike an empty AjustesA4, whose kind 0 replaces
    // the bar code.
    EXPECT_EQ(ajustaLayout(base, nullptr, true).barras[0].simbologia, Simbologia::Code39);
    EXPECT_EQ(tiposBarrasA4().size(), 23);
}

TEST(FolhasEtiquetas, SheetsDrawTheirLabelsAndBarCodes)
{
    // The pictures go to a folder beside the test program, not to a temporary one, so they can be
    // looked at after the run.
    const QString pasta = QCoreApplication::applicationDirPath() + QStringLiteral("/folhas_etiquetas");
    QDir().mkpath(pasta);
    const TextosFolha textos{QStringLiteral("LOJA MODELO"), QStringLiteral("EMPRESA TESTE LTDA")};
    std::vector<EtiquetaMrg> etiquetas;
    // Odd labels have a 13-digit code and even ones a 7-digit code, so both lengths are drawn on
    // each sheet.
    for (int i = 0; i < 7; ++i)
        etiquetas.push_back(etiqueta(i % 2 ? QStringLiteral("7891234567895") : QStringLiteral("0012345")));
    for (const ModeloA4& m : modelosA4()) {
        const vk::report::Document doc = montaFolha(*layoutFolha(m.layout), etiquetas, textos);
        // Seven labels must fit on one page, so a model with fewer than seven places would fail
        // here.
        ASSERT_EQ(doc.pageCount(), 1) << m.nome.toStdString();
        size_t barras = 0;
        for (const auto& item : doc.pages[0].items)
            barras += std::holds_alternative<vk::report::PictureItem>(item);
        // Bar codes are drawn as picture items. The count is a minimum, since a sheet may hold
        // other pictures, and layouts without a bar code are skipped.
        if (!layoutFolha(m.layout)->barras.empty()) {
            EXPECT_GE(barras, 7u) << m.nome.toStdString();
        }
        // Only these five models are saved as pictures; the other sheets are checked by their
        // counts alone.
        if (m.nome == QLatin1String("edt44eti") || m.nome == QLatin1String("edt27Mod3_par") || m.nome == QLatin1String("edtEtiquetas5col") ||
            m.nome == QLatin1String("rdEtiq256") || m.nome == QLatin1String("edtEtiquetaGondola"))
            vk::report::pageImage(doc, 0, 1.0).save(pasta + QLatin1Char('/') + m.nome + QStringLiteral(".png"));
    }
}

} // namespace
