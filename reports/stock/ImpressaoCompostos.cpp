/*
 * Prints sold composite products from rows already computed: the frame m is opened with its column
 * titles, each row fills one line by column, and the sums kept along the way make the closing
 * line. The two flags are independent: comparar adds figures to product, component and total
 * lines, composicao adds lines.
 */
#include "ImpressaoCompostos.h"

#include <reports/common/MoldeRelatorio.h>

using vk::Decimal;

namespace vk::relatorios::estoque {

bool imprimeCompostos(Molde& m, const QList<LinhaComposto>& linhas, bool comparar, bool composicao, const QDate& hoje)
{
    m.largura = 135;
    const QString E = QStringLiteral("E"), D = QStringLiteral("D");
    const QStringList titulo{m.linhaTitulo({{1, QStringLiteral("Produto"), E},
                                            {85, QStringLiteral("Quant venda"), D},
                                            {100, QStringLiteral("Valor venda"), D},
                                            {115, QStringLiteral("Custo"), D},
                                            {135, QString::fromUtf8("Diferença"), D}}),
                             QString(m.largura, QLatin1Char('-'))};
    // A run that does not open returns here, before fecha and with no product line written.
    if (!m.abre(m.largura, QStringLiteral("Relatorio de venda produtos compostos "), titulo, hoje))
        return false;
    Decimal quantidade, valorTotal, custo;
    for (const LinhaComposto& l : linhas) {
        m.passo();
        m.TestaEnd(1);
        m.em(1, QString::number(l.produto.codigo));
        m.em(8, l.produto.barras);
        m.em(22, l.produto.nome.left(50));
        m.ate(85, curto(l.quantidade));
        m.ate(100, valor(l.valor));
        if (comparar) {
            m.ate(115, valor(l.custo));
            m.ate(135, valor(l.diferenca));
        }
        m.imprime();
        if (composicao) {
            for (const ComponenteVendido& c : l.componentes) {
                m.TestaEnd(1);
                m.em(5, QString::number(c.codigo));
                m.em(10, c.barras);
                m.em(25, c.nome.left(40));
                m.ate(80, curto(c.quantidade));
                m.ate(95, valor(c.valor));
                if (comparar) {
                    m.ate(110, valor(c.custo));
                    m.ate(128, valor(c.diferenca));
                }
                m.imprime();
            }
            // The blank line follows each product's block, also when componentes is empty.
            m.TestaEnd(1);
            m.branco();
        }
        // Component figures stay out of the totals; only the product line's own are added.
        quantidade += l.quantidade;
        valorTotal += l.valor;
        custo += l.custo;
    }
    m.TestaEnd(2);
    m.regua();
    m.ate(55, QStringLiteral("Totais"));
    m.ate(85, curto(quantidade));
    m.ate(100, valor(valorTotal));
    if (comparar) {
        m.ate(115, valor(custo));
        // The difference is taken from the totals, not summed from diferenca: 500 sold at a cost
        // of 320 gives 180.
        m.ate(135, valor(valorTotal - custo));
    }
    m.imprime();
    m.fecha();
    return true;
}

} // namespace vk::relatorios::estoque
