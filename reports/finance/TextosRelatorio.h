#pragma once
// What the receivables pages share when they place texts: the alignments "E" (from the column)
// and "D" (ending at it), a whole number as text, an amount without grouping, a customer's
// credit lines and a product's heading.
#include <reports/common/MoldeRelatorio.h>
#include <reports/finance/rules/LeiturasReceber.h>
#include <reports/finance/rules/ProdutosReceber.h>

#include <QList>
#include <QString>

namespace vk::relatorios::receber {

inline const QString E = QStringLiteral("E");
inline const QString D = QStringLiteral("D");

inline QString n(int v)
{
    return QString::number(v);
}

// An amount as "#0.00": no thousands grouping.
inline QString semMilhar(const vk::Decimal& v)
{
    return decimais(v, 2, false);
}

// The heading and the lines of a customer's credits above zero, as both pages print them.
inline void linhasDeCredito(Molde& m, const QList<Credito>& creditos, bool brancoAposTitulo)
{
    m.em(40, QStringLiteral("Data"));
    m.em(60, QString::fromUtf8("Histórico"));
    m.em(123, QString::fromUtf8("Valor crédito"));
    m.imprime();
    if (brancoAposTitulo) m.branco();
    for (const Credito& x : creditos) {
        if (x.valor <= vk::Decimal()) continue;
        m.TestaEnd(1);
        m.em(40, data(x.data));
        m.em(60, x.obs);
        m.ate(135, valor(x.valor));
        m.imprime();
    }
    m.branco();
}

// The first title line of the product reports: the product, its stock and the three prices.
inline QString tituloProduto(Molde& m)
{
    return m.linhaTitulo({{3, QStringLiteral("Produto"), E},
                          {105, QStringLiteral("Estoque atual"), D},
                          {115, QStringLiteral("Valor 1"), D},
                          {125, QStringLiteral("Valor 2"), D},
                          {135, QStringLiteral("Valor 3"), D}});
}

// A product's heading under a rule: code and name, stock and the three prices; in the sheet its
// row, `celulasVazias` empty cells after the numbers.
inline void cabecalhoProduto(Molde& m, const ProdutoReceber& p, int celulasVazias = 0)
{
    m.regua();
    const QString texto = QStringLiteral("Produto: ") + n(p.codigo) + QStringLiteral(" - ") + p.nome;
    m.em(3, texto);
    m.ate(105, curto(p.estoque));
    m.ate(115, valor(p.venda1));
    // Prices as amounts: 6,50, never 6,5.
    m.ate(125, valor(p.venda2));
    m.ate(135, valor(p.venda3));
    m.imprime();
    if (!m.planilha())
        return;
    m.texto(texto);
    for (const vk::Decimal& v : {p.estoque, p.venda1, p.venda2, p.venda3})
        m.numero(v);
    for (int k = 0; k < celulasVazias; ++k)
        m.texto(QString());
    m.gravaLinha();
}

} // namespace vk::relatorios::receber
