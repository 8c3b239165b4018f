// The receipt markup and its three renderers: the port's text lines, the NFC-e libraries'
// batches and the page printer's drawing.
#include <devices/drivers/LibNaoFiscalDR700.h>
#include <devices/frontend/LibFiscal.h>
#include <devices/frontend/Marcacao.h>
#include <platform/report/PageRenderer.h>
#include <tests/support/ReportFiles.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vk::dispositivos;

namespace {

// Gathers the lines in the order the renderer hands them over, one list element for each callback.
QStringList naPorta(const QString& marcacao)
{
    QStringList linhas;
    RenderizadorPorta r([&linhas](const QString& l) { linhas << l; });
    r.renderiza(marcacao);
    return linhas;
}

// Records each call as its kind, a colon and its text. Several lines may arrive in one call,
// joined by line breaks, so the list size counts calls, not lines.
QStringList naBiblioteca(const QString& marcacao)
{
    QStringList chamadas;
    RenderizadorBiblioteca r([&chamadas](const QString& tipo, const QString& texto) { chamadas << tipo + QLatin1Char(':') + texto; });
    r.renderizaTudo(marcacao);
    return chamadas;
}

// Keeps only the text items, in drawing order. Bar codes are picture items and do not appear here.
std::vector<vk::report::TextItem> textos(FolhaSpooler& folha, int pagina = 0)
{
    std::vector<vk::report::TextItem> t;
    for (const auto& item : folha.documento().pages.at(pagina).items)
        if (const auto* ti = std::get_if<vk::report::TextItem>(&item)) t.push_back(*ti);
    return t;
}

// Page items are kept in millimetres while the markup works in pixels. Rounding removes the small
// error of the conversion, so positions can be compared as whole numbers.
int px(double mm) { return int(std::lround(mm / FolhaSpooler::kMmPorPixel)); }

TEST(Marcacao, TheDriverAppendsGroupsOfFourAndClearEmptiesTheMarkup)
{
    TLibFiscal front(Contexto{}, {});
    TLibNaoFiscalDR700 dr(front);
    // Every four strings become one markup line joined with "^": position, text, line control and
    // alignment. Eight strings therefore give two lines.
    dr.add_Memo_em_Spooler({"05", "Item", "=", "E", "570", "10,00", "+", "D"});
    EXPECT_EQ(dr.memoSpooler, QStringList({"05^Item^=^E", "570^10,00^+^D"}));
    dr.add_Memo_em_Spooler({"Clear"});
    EXPECT_TRUE(dr.memoSpooler.isEmpty());
}

TEST(Marcacao, ALabelAndAnAmountShareOneLineOnEveryRenderer)
{
    // The "=" keeps the line open for the next piece and "+" ends it. E starts the text at its
    // position, and D makes it end there.
    const QString m = QStringLiteral("05^TOTAL^=^E\r\n570^17,50^+^D");
    const QStringList porta = naPorta(m);
    ASSERT_EQ(porta.size(), 1);
    EXPECT_EQ(porta.at(0).left(5), QStringLiteral("TOTAL"));
    // Position 570 is the last of the 42 columns, so the five characters of the amount occupy
    // indexes 37 to 41.
    EXPECT_EQ(porta.at(0).mid(37, 5), QStringLiteral("17,50"));
    EXPECT_EQ(porta.at(0).size(), 42);

    FolhaSpooler folha;
    folha.comeca(QStringLiteral("teste"));
    folha.renderiza(m);
    const auto t = textos(folha);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(px(t[0].xMm), 5);
    EXPECT_EQ(t[0].yMm, t[1].yMm);
    EXPECT_EQ(px(t[1].xMm) + folha.larguraTexto(QStringLiteral("17,50")), 570);
    EXPECT_EQ(folha.LinhaSpooler, 5 + folha.alturaFonte() + 5); // one advance
}

TEST(Marcacao, PositionsMapToColumnsWithinEachLine)
{
    RenderizadorPorta porta([](const QString&) {});
    RenderizadorBiblioteca biblioteca([](const QString&, const QString&) {});
    // Columns count from 1 and are held within the line: 0 gives column 1, and 5000 gives the last
    // one, 42 on the port or 56 in the library.
    const struct { int posicao, naPorta, naBiblioteca; } casos[] = {{70, 5, 7}, {550, 41, 55}, {580, 42, 56}, {0, 1, 1}, {5000, 42, 56}};
    for (const auto& c : casos) {
        EXPECT_EQ(porta.coluna(c.posicao), c.naPorta) << c.posicao;
        EXPECT_EQ(biblioteca.coluna(c.posicao), c.naBiblioteca) << c.posicao;
    }
}

TEST(Marcacao, ACancelledItemBlockPrintsOnNoRenderer)
{
    // The cancelling line comes after the block it cancels and spells the name with a capital. The
    // renderers must therefore know the cancellations before they print the first block, and must
    // match the name in either case.
    const QString m = QStringLiteral("00^item001^inicio\r\n05^CANETA AZUL^+^E\r\n00^item001^fim\r\n"
                                     "00^item002^inicio\r\n05^LAPIS^+^E\r\n00^item002^fim\r\n"
                                     "00^Item001^Cancelado^CANETA AZUL^+^E");
    EXPECT_EQ(naPorta(m), QStringList({"LAPIS"}));
    EXPECT_EQ(naBiblioteca(m), QStringList({"n:LAPIS"}));
    FolhaSpooler folha;
    folha.comeca(QStringLiteral("teste"));
    folha.renderiza(m);
    const auto t = textos(folha);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].text, QStringLiteral("LAPIS"));
}

TEST(Marcacao, TextsWiderThanTheirPlaceStartAtTheLeft)
{
    const QString largo(60, QLatin1Char('W'));
    FolhaSpooler folha;
    folha.comeca(QStringLiteral("teste"));
    // Sixty wide letters do not fit, so centring or right alignment would start them left of the
    // paper. Both fall back to the margin at 5.
    folha.renderiza(QStringLiteral("05^") + largo + QStringLiteral("^+^C\r\n100^") + largo + QStringLiteral("^+^D\r\n300^OK^+^C"));
    const auto t = textos(folha);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(px(t[0].xMm), 5);
    EXPECT_EQ(px(t[1].xMm), 5);
    int d = 580 - folha.larguraTexto(QStringLiteral("OK"));
    // The free width is rounded up to an even number before halving: a text 31 wide leaves 549,
    // which becomes 550 and starts at 275. The position 300 plays no part when the text is
    // centred.
    d += d % 2;
    EXPECT_EQ(px(t[2].xMm), d / 2);
    // On the port a right-aligned text longer than its column is printed unpadded.
    EXPECT_EQ(naPorta(QStringLiteral("70^ABCDEFGH^+^D")), QStringList({"ABCDEFGH"}));
    EXPECT_EQ(naPorta(QStringLiteral("570^ABC^+^D")), QStringList({QString(39, QLatin1Char(' ')) + "ABC"}));
    // Centring leaves 42 - 3 = 39 free columns, and the half is rounded up to 20.
    EXPECT_EQ(naPorta(QStringLiteral("05^ABC^+^C")), QStringList({QString(20, QLatin1Char(' ')) + "ABC"}));
    // The control L prints a full-width rule before the text.
    EXPECT_EQ(naPorta(QStringLiteral("05^TOTAL^L^E")), QStringList({QString(42, QLatin1Char('-')), "TOTAL"}));
}

TEST(Marcacao, ABarCodeNearThePageEndGoesToANewPage)
{
    FolhaSpooler folha;
    folha.comeca(QStringLiteral("teste"));
    // Leaves 100 pixels on the page, and the figure alone is 100 high. The code must move whole,
    // leaving the first page empty.
    folha.LinhaSpooler = folha.alturaPagina() - 100;
    folha.renderiza(QStringLiteral("05^12345678^bar^"));
    ASSERT_EQ(folha.documento().pageCount(), 2);
    EXPECT_TRUE(folha.documento().pages[0].items.empty());
    // Without this flag the test would pass even if the second page held no picture, since the
    // checks in the loop would never run.
    bool figura = false;
    for (const auto& item : folha.documento().pages[1].items)
        if (const auto* p = std::get_if<vk::report::PictureItem>(&item)) {
            figura = true;
            EXPECT_EQ(px(p->rectMm.width()), 300);
            EXPECT_EQ(px(p->rectMm.height()), 100);
            EXPECT_FALSE(p->image.isNull());
        }
    EXPECT_TRUE(figura);
    // On the port the receipt printer's own bar code commands.
    const QStringList porta = naPorta(QStringLiteral("05^12345678^bar^"));
    // The literals are split because a hex escape takes in every hex digit after it: "\x1bb" would
    // read as one escape, not as ESC followed by b. The data ends with a zero character.
    EXPECT_EQ(porta, QStringList({QStringLiteral("\x1bj\x01"), QStringLiteral("\x1b" "b\x06\x03" "d\x01") + "12345678" + QChar(0)}));
}

TEST(Marcacao, TheLibraryRendererSendsLinesInBatchesAndCutsAfterPendingLines)
{
    QStringList linhas;
    for (int i = 1; i <= 40; ++i) linhas << QStringLiteral("05^linha %1^+^E").arg(i);
    const QStringList chamadas = naBiblioteca(linhas.join(QStringLiteral("\r\n")));
    ASSERT_EQ(chamadas.size(), 3);
    // Line breaks stand only between lines, so a batch has one line more than it has breaks. The
    // 40 lines go out as 15, 16 and 9, the last batch holding what was still pending.
    EXPECT_EQ(chamadas[0].count(QLatin1String("\r\n")) + 1, 15);
    EXPECT_EQ(chamadas[1].count(QLatin1String("\r\n")) + 1, 16);
    EXPECT_EQ(chamadas[2].count(QLatin1String("\r\n")) + 1, 9);
    EXPECT_TRUE(chamadas[2].endsWith(QLatin1String("linha 40")));

    // The cut must first send the waiting line. Otherwise "antes" would be printed after the cut,
    // together with "depois".
    EXPECT_EQ(naBiblioteca(QStringLiteral("05^antes^+^E\r\n0^^gui^\r\n05^depois^+^E")),
              QStringList({"n:antes", "gui:", "n:depois"}));
}

} // namespace

namespace {

// Every line of a receipt printed on a page printer is whole on one page: none runs past the
// paper's foot or its right edge, whatever fonts the machine has (text past the paper is lost
// to the reader and to the printer).
TEST(Marcacao, EveryLineOfAPageReceiptStaysWholeOnItsPage)
{
    QStringList m;
    for (int i = 1; i <= 200; ++i) m << QStringLiteral("05^linha %1 do recibo^+^E").arg(i);
    m << QStringLiteral("16^NEGRITO^FONTE^E") << QStringLiteral("05^Documento sem valor fiscal com um texto largo demais^+^E");
    // Seventy wide letters starting at 300 cannot fit to the right of that position, which tests
    // the right edge.
    m << QStringLiteral("300^") + QString(70, QLatin1Char('W')) + QStringLiteral("^+^E");
    FolhaSpooler folha;
    folha.comeca(QStringLiteral("teste"));
    folha.renderiza(m.join(QStringLiteral("\r\n")));
    const auto& doc = folha.documento();
    ASSERT_GE(doc.pageCount(), 2);
    for (int p = 0; p < doc.pageCount(); ++p)
        for (const auto& t : textos(folha, p))
            EXPECT_LE(px(t.yMm) + t.font.pointSize * 25.4 / 72 / FolhaSpooler::kMmPorPixel, folha.alturaPagina()) << t.text.toStdString();

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("recibo.pdf"));
    ASSERT_TRUE(vk::report::writePdf(doc, pdf, nullptr));
    // Runs of white space become single blanks, so the line breaks of the extracted text do not
    // disturb the searches below.
    const QString texto = vk::test::pdfText(pdf).simplified();
    for (int i = 1; i <= 200; ++i) EXPECT_TRUE(texto.contains(QStringLiteral("linha %1 do recibo").arg(i))) << i;
    EXPECT_TRUE(texto.contains(QStringLiteral("Documento sem valor fiscal com um texto largo demais"))) << texto.right(600).toStdString();
    EXPECT_TRUE(texto.contains(QString(70, QLatin1Char('W'))));
}

} // namespace
