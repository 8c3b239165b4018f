/*
 * Turns a `Leitura` into a printable document and leaves the reading unchanged. One pass over the
 * rows writes a text line for each and adds up three amount columns; the rows are then grouped by
 * occurrence code for the closing block. Both parts share the vertical cursor `y`, which is
 * advanced after each line and put back to the top by the page-starting lambda, so the room check
 * must come before the text it protects.
 */
#include "RelatorioRetorno.h"

#include "BaixaRetorno.h"

#include <map>

namespace vk::retorno {

QList<TotalOcorrencia> totaisPorOcorrencia(const Leitura& l)
{
    // The map is ordered by code, which gives the result its ascending order whatever the order of
    // the rows.
    std::map<int, TotalOcorrencia> m;
    for (const LinhaRetorno& r : l.linhas) {
        TotalOcorrencia& t = m[r.codOcorrencia];
        // A count of zero means `m[...]` has just created the entry, so code and name come from
        // the first row. Two rows of one code with 10.00 and 5.00 end as one entry of 15.00 and 2
        // titles.
        if (t.titulos == 0) {
            t.codigo = r.codOcorrencia;
            t.nome = r.ocorrencia;
        }
        t.valor += r.valorTit;
        t.pago += r.vlrPago;
        ++t.titulos;
    }
    QList<TotalOcorrencia> out;
    for (const auto& [c, t] : m) out << t;
    return out;
}

vk::report::Document relatorioRetorno(const Leitura& l)
{
    using namespace vk::report;
    Document d;
    d.title = QStringLiteral("Arquivo de retorno: ") + l.banco;
    d.pageSizeMm = QSizeF(297, 210);
    d.marginsMm = QMarginsF(8, 8, 8, 8);
    FontSpec normal;
    normal.family = QStringLiteral("Arial");
    normal.pointSize = 7;
    FontSpec negrito = normal;
    negrito.bold = true;
    FontSpec titulo = negrito;
    titulo.pointSize = 12;
    // Columns: x in millimetres and alignment.
    struct Coluna {
        const char* titulo;
        double x;
        Align a;
    };
    // Entries pair by index with `textos` in the row loop: adding or moving a column means
    // changing both, and the loop's count of 10.
    const Coluna colunas[] = {{"Cliente", 8, Align::Left},      {"NN", 62, Align::Left},         {"Valor", 112, Align::Right},
                              {"Ocorrência", 115, Align::Left}, {"Motivos", 160, Align::Left},   {"Cobranças", 222, Align::Right},
                              {"Custas", 238, Align::Right},    {"Data", 240, Align::Left},      {"Parcela / Restante", 276, Align::Right},
                              {"Baixa", 278, Align::Left}};
    // Rows start at 30 and take 4.2 each, so a page holds 39: the 39th sits at 189.6, and the
    // next, at 193.8, would end at 198, past 195.
    const double topo = 30, passo = 4.2, fimPagina = 195;
    int pagina = 0;
    double y = 0;
    const auto novaPagina = [&] {
        d.addPage();
        ++pagina;
        d.addText(QPointF(8, 8), d.title, titulo);
        d.addText(QPointF(289, 8), QStringLiteral("Pagina: %1").arg(pagina), normal, Align::Right);
        for (const Coluna& c : colunas) d.addText(QPointF(c.x, 22), QString::fromUtf8(c.titulo), negrito, c.a);
        d.addRule(QPointF(8, 27), QPointF(289, 27));
        y = topo;
    };
    const auto corta = [](const QString& s, int n) { return s.left(n); };
    // The first page is opened before the loop, so a reading without rows still gets its headings
    // and totals.
    novaPagina();
    vk::Decimal somaValor, somaCobranca, somaCustas;
    for (const LinhaRetorno& r : l.linhas) {
        if (y + passo > fimPagina) novaPagina();
        // Empty motives are dropped before joining, so a row with one motive shows no loose
        // separator.
        QStringList m;
        for (const QString& x : {r.motivo[0], r.motivo[1]})
            if (!x.isEmpty()) m << x;
        const QString motivos = m.join(QStringLiteral(" / "));
        const QString textos[] = {corta(r.nomeCli, 30),
                                  r.nossoNumero,
                                  valorTexto(r.valorTit),
                                  corta(r.ocorrencia, 26),
                                  corta(motivos, 36),
                                  valorTexto(r.despesasCobranca),
                                  valorTexto(r.despesasCustas),
                                  r.dataPagto.isValid() ? r.dataPagto.toString(QStringLiteral("dd/MM/yyyy")) : QString(),
                                  valorTexto(r.vlrParcela) + QStringLiteral(" / ") + valorTexto(r.vlrRest),
                                  r.baixaTmp};
        for (int i = 0; i < 10; ++i) d.addText(QPointF(colunas[i].x, y), textos[i], normal, colunas[i].a);
        somaValor += r.valorTit;
        somaCobranca += r.despesasCobranca;
        somaCustas += r.despesasCustas;
        y += passo;
    }
    const QList<TotalOcorrencia> totais = totaisPorOcorrencia(l);
    // Moves the totals to a new page when they would not fit below the rows: with 3 codes they ask
    // for 12 + 4.2 * 4 = 28.8.
    if (y + 12 + passo * (totais.size() + 1) > fimPagina) novaPagina();
    y += 2;
    d.addRule(QPointF(8, y), QPointF(289, y));
    y += 2;
    d.addText(QPointF(8, y), QStringLiteral("Totalizadores"), negrito);
    // Splits the rounded text at its point and groups the whole part from the right. The sign is
    // taken off first, or -123 would become "-.123". The text -1234567.50 gives "R$
    // -1.234.567,50".
    const auto rs = [](const vk::Decimal& v) {
        QString s = v.round(2).toString();
        const int p = int(s.indexOf(QLatin1Char('.')));
        QString inteiro = s.left(p), frac = s.mid(p + 1);
        const bool neg = inteiro.startsWith(QLatin1Char('-'));
        if (neg) inteiro.remove(0, 1);
        for (int i = int(inteiro.size()) - 3; i > 0; i -= 3) inteiro.insert(i, QLatin1Char('.'));
        return QStringLiteral("R$ ") + (neg ? QStringLiteral("-") : QString()) + inteiro + QLatin1Char(',') + frac;
    };
    // These three positions repeat the x of "Valor", "Cobranças" and "Custas" in `colunas` and
    // must move with them.
    d.addText(QPointF(112, y), rs(somaValor), negrito, Align::Right);
    d.addText(QPointF(222, y), rs(somaCobranca), negrito, Align::Right);
    d.addText(QPointF(238, y), rs(somaCustas), negrito, Align::Right);
    y += passo + 1;
    for (const TotalOcorrencia& t : totais) {
        d.addText(QPointF(8, y),
                  QStringLiteral("%1 = %2 ( Nº titulos: %3 )").arg(t.codigo).arg(t.nome).arg(t.titulos), normal);
        d.addText(QPointF(160, y), QStringLiteral("Valor conta: ") + valorTexto(t.valor) + QStringLiteral("   / Valor pago: ") + valorTexto(t.pago),
                  normal);
        y += passo;
    }
    return d;
}

} // namespace vk::retorno
