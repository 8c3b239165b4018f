#pragma once
// What the graphic layouts share: a page drawn in millimetres with Times New Roman texts, the
// company heading, the amount forms of the layouts, and a list printed in bands (title on the
// first page, column heads on every page, one line per row, a summary after the last row and a
// footer at the foot of every page).
#include <devices/drivers/TextoCupom.h>
#include <platform/report/ReportDocument.h>

#include <QVariantMap>

#include <functional>
#include <vector>

namespace vk::dispositivos::layout {

constexpr double kEsquerda = 8;
constexpr double kLinha = 3.5;

struct Folha {
    vk::report::Document& doc;
    double direita() const { return doc.pageSizeMm.width() - 8; }
    void texto(double x, double y, const QString& t, double pontos = 8, bool negrito = false,
               vk::report::Align a = vk::report::Align::Left);
    void regua(double y);
};

// An amount of a row as a layout shows it: "#,##0.00", "#,##0.000" or "#0.00".
QString formata(const QVariant& valor, const QString& formato);
vk::Decimal decimal(const QVariantMap& linha, const QString& campo);

// The company heading of the layouts; `cabecalho` false leaves the shop's name out.
double cabecalhoEmpresa(Folha& f, double y, const DadosEmpresa& e, bool comNome = true);

struct Coluna {
    Coluna(QString t, QString c, double px, vk::report::Align a = vk::report::Align::Left, QString f = {}, int l = 0)
        : titulo(std::move(t)), campo(std::move(c)), x(px), alinhamento(a), formato(std::move(f)), largura(l) {}
    QString titulo;
    QString campo;    // the row's field (any case)
    double x;         // left edge, or right edge for right-aligned columns
    vk::report::Align alinhamento = vk::report::Align::Left;
    QString formato;  // empty: the text as it is
    int largura = 0;  // characters kept (0: all)
};

struct Bandas {
    std::function<double(Folha&, double)> titulo;      // first page; answers the next y
    std::function<double(Folha&, double)> cabecalho;   // every page, before the column titles
    std::vector<Coluna> colunas;
    std::function<double(Folha&, double)> resumo;      // after the last row
    std::function<void(Folha&, double)> rodape;        // at the foot of every page
    double alturaRodape = 0;
    double pontosTitulos = 8, pontosLinhas = 7.5;
};

vk::report::Document imprimeBandas(const QString& titulo, QSizeF paginaMm, const Bandas& bandas,
                                   const std::vector<QVariantMap>& linhas);

} // namespace vk::dispositivos::layout
