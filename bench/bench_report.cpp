// A 10,000-line text report written to PDF through the text-report wrapper (line buffer,
// headers, title block, footers, page model, renderer) against the same pages (its lines, its
// headers and footers, as many a page) drawn straight onto a QPdfWriter with one font. Both are
// warmed once, then take turns over five rounds; prints the medians and their ratio (target: at
// most 1.1).
#include "BancosBench.h"
#include "Contagem.h"

#include <base/frmfuncvkq.h>
#include <core/frmRdp.h>
#include <platform/report/ReportDocument.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdio>
#include <utility>
#include <variant>
#include <vector>

namespace {

constexpr int kLines = 10000;

// The report, as a program writes it through the wrapper.
void preenche(TfrmRdp& rdp)
{
    rdp.RDPAbrir(false, 6, 80, 1, 66, QStringLiteral("13/12/2026"));
    rdp.RDPCabecalho(QStringLiteral("Relatorio de Clientes"));
    rdp.RDPAjustaLinha(1, QStringLiteral("Codigo"), QStringLiteral("E"));
    rdp.RDPAjustaLinha(10, QStringLiteral("Nome"), QStringLiteral("E"));
    rdp.RDPAjustaLinha(80, QStringLiteral("Saldo"), QStringLiteral("D"));
    int linha = rdp.RDPTitulo(1, 6, {rdp.LinhaImpressao});
    for (int i = 1; i <= kLines; ++i) {
        if (linha > rdp.UltimaLinha - 1) {
            rdp.RDPRodape();
            rdp.RDPCabecalho(QStringLiteral("Relatorio de Clientes"));
            linha = rdp.RDPTitulo(0, 0, {});
        }
        rdp.RDPAjustaLinha(1, PreencheZeros(i, 6), QStringLiteral("E"));
        rdp.RDPAjustaLinha(10, QStringLiteral("Cliente número %1").arg(i), QStringLiteral("E"));
        rdp.RDPAjustaLinha(80, QString::number(i * 10.5, 'f', 2), QStringLiteral("D"));
        rdp.RDPPrintAjuste(linha++);
    }
    rdp.RDPRodape();
}

qint64 viaWrapper(const QString& pdf)
{
    QElapsedTimer t;
    t.start();
    TfrmRdp rdp;
    preenche(rdp);
    if (!rdp.salvaPdf(pdf))
        std::fprintf(stderr, "could not write %s\n", qPrintable(pdf));
    static bool dito = false;
    if (!std::exchange(dito, true)) std::printf("wrapper: %d pages\n", rdp.documento().pageCount());
    return t.nsecsElapsed();
}

// What the wrapper draws, page by page: each text where its grid line and column put it, each rule.
struct Pagina {
    std::vector<std::pair<QPointF, QString>> textos;
    std::vector<std::pair<QPointF, QPointF>> reguas;
};

std::vector<Pagina> paginasDoRelatorio()
{
    TfrmRdp rdp;
    preenche(rdp);
    const vk::report::Document& doc = rdp.documento();
    const double dpmm = 600 / 25.4;
    std::vector<Pagina> paginas;
    int outros = 0;
    for (const vk::report::Page& page : doc.pages) {
        Pagina& p = paginas.emplace_back();
        for (const vk::report::Item& item : page.items) {
            if (const auto* t = std::get_if<vk::report::TextItem>(&item)) {
                if (t->text.isEmpty()) continue;
                const double x = doc.marginsMm.left() * dpmm + vk::report::Document::gridLeftInch(*t) * 600;
                const double y = (doc.marginsMm.top() + t->line * doc.grid.lineHeightMm()) * dpmm;
                p.textos.emplace_back(QPointF(x, y), t->text);
            } else if (const auto* r = std::get_if<vk::report::RuleItem>(&item)) {
                p.reguas.emplace_back(r->fromMm * dpmm, r->toMm * dpmm);
            } else {
                ++outros;
            }
        }
    }
    if (outros > 0) std::fprintf(stderr, "bench_report: %d items of other kinds not drawn on the straight side\n", outros);
    return paginas;
}

qint64 straight(const QString& pdf, const std::vector<Pagina>& paginas)
{
    QElapsedTimer t;
    t.start();
    QPdfWriter writer(pdf);
    writer.setPageSize(QPageSize(QSizeF(213.2, 289.5), QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(600);
    QPainter p(&writer);
    QFont font(vk::report::defaultFixedFamily());
    font.setPixelSize(85);
    p.setFont(font);
    for (size_t i = 0; i < paginas.size(); ++i) {
        if (i > 0) writer.newPage();
        for (const auto& [de, ate] : paginas[i].reguas) p.drawLine(de, ate);
        for (const auto& [ponto, texto] : paginas[i].textos) p.drawText(ponto, texto);
    }
    p.end();
    return t.nsecsElapsed();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const std::vector<Pagina> paginas = paginasDoRelatorio();
    // One warm-up of each, so font loading and first allocations are not counted.
    straight(dir.filePath(QStringLiteral("warm.pdf")), paginas);
    viaWrapper(dir.filePath(QStringLiteral("warm_report.pdf")));
    std::vector<qint64> raw, wrapped;
    for (int rodada = 0; rodada < 5; ++rodada) {
        vk::bench::marca("preparo");
        raw.push_back(straight(dir.filePath(QStringLiteral("raw.pdf")), paginas));
        vk::bench::marca("bruto");
        wrapped.push_back(viaWrapper(dir.filePath(QStringLiteral("report.pdf"))));
        vk::bench::marca("obra");
    }
    const double r = mediana(raw) / 1e6, w = mediana(wrapped) / 1e6;
    std::printf("%d lines (%zu pages) straight on QPdfWriter: %.1f ms (median of %zu rounds in turns)\n", kLines, paginas.size(), r, raw.size());
    std::printf("%d lines through the text-report wrapper: %.1f ms\n", kLines, w);
    std::printf("ratio wrapper / straight: %.2f\n", w / r);
    return w / r > 1.1 ? 2 : 0;
}
