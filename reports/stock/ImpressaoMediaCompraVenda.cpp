/*
 * Prints purchases against sales per product from rows already computed, in one list or in
 * department blocks. Summing and printing are separate: soma takes in each row that passes the
 * department test, while produto runs only for rows where listado holds and is the one place that
 * adds a product's stock to a running total. figuras keeps product lines and total lines in the
 * same columns.
 */
#include "ImpressaoMediaCompraVenda.h"

#include <reports/common/MoldeRelatorio.h>

using vk::Decimal;

namespace vk::relatorios::estoque {

namespace {

const QString E = QStringLiteral("E");

// estoque is left out of both soma overloads; produto and the department branch add it themselves,
// since it follows what is printed.
struct Totais {
    Decimal qtdCompra, vlrCompra, qtdVenda, vlrVenda, diferenca, estoque;
    // The five figures of every product counted, printed or not.
    void soma(const LinhaMedia& l)
    {
        qtdCompra += l.compra.quantidade;
        vlrCompra += l.compra.valor;
        qtdVenda += l.venda.quantidade;
        vlrVenda += l.venda.valor;
        diferenca += l.diferenca();
    }
    void soma(const Totais& t)
    {
        qtdCompra += t.qtdCompra;
        vlrCompra += t.vlrCompra;
        qtdVenda += t.qtdVenda;
        vlrVenda += t.vlrVenda;
        diferenca += t.diferenca;
    }
};

void figuras(Molde& m, const Decimal& qc, const Decimal& vc, const Decimal& qv, const Decimal& vv, const Decimal& dif, const Decimal& est)
{
    m.ate(67, curto(qc));
    m.ate(87, valor(vc));
    m.ate(103, curto(qv));
    m.ate(121, valor(vv));
    m.ate(134, valor(dif));
    m.ate(155, curto(est));
}

// Prints one product and adds its stock to t; the other five figures must come from soma, called
// by the loop.
void produto(Molde& m, const LinhaMedia& l, Totais& t)
{
    m.TestaEnd(1);
    m.em(1, QString::number(l.produto.codigo));
    m.em(8, l.produto.barras);
    m.em(22, l.produto.nome.left(40));
    figuras(m, l.compra.quantidade, l.compra.valor, l.venda.quantidade, l.venda.valor, l.diferenca(), l.produto.estoque);
    m.imprime();
    t.estoque += l.produto.estoque;
}

void totais(Molde& m, const QString& rotulo, const Totais& t)
{
    m.ate(55, rotulo);
    figuras(m, t.qtdCompra, t.vlrCompra, t.qtdVenda, t.vlrVenda, t.diferenca, t.estoque);
    m.imprime();
}

} // namespace

bool imprimeMediaCompraVenda(Molde& m, const QList<LinhaMedia>& linhas, const OpcoesMedia& o, const QDate& hoje)
{
    m.largura = 160;
    const QStringList titulo{m.linhaTitulo({{1, QStringLiteral("Produto"), E},
                                            {55, QStringLiteral("Quant compra"), E},
                                            {75, QStringLiteral("Valor compra"), E},
                                            {93, QStringLiteral("Quant venda"), E},
                                            {110, QStringLiteral("Valor venda"), E},
                                            {125, QString::fromUtf8("Diferença"), E},
                                            {144, QStringLiteral("Estoque"), E}}),
                             QString(m.largura, QLatin1Char('-'))};
    if (!m.abre(m.largura, o.porDepartamento ? QStringLiteral("Totalizador por itens / departamento ") : QStringLiteral("Totalizador por itens "), titulo,
                hoje))
        return false;
    if (!o.porDepartamento) {
        Totais t;
        for (const LinhaMedia& l : linhas) {
            m.passo();
            // An empty passa accepts every department, and calling it without the first test would
            // throw. A row refused here is neither printed nor summed.
            if (o.passa && !o.passa(l.produto.departamento))
                continue;
            if (l.listado())
                produto(m, l, t);
            t.soma(l);
        }
        m.TestaEnd(2);
        m.regua();
        totais(m, QStringLiteral("Totais"), t);
    } else {
        Totais geral;
        for (const auto& [codigo, nome] : o.departamentos) {
            m.passo();
            Totais t;
            bool cabecalho = false;
            const QString texto = QString::number(codigo) + QStringLiteral(" - ") + nome;
            for (const LinhaMedia& l : linhas) {
                // The whole list is scanned once per department, so a row whose department is not
                // in o.departamentos is neither printed nor summed.
                if (l.produto.departamento != codigo)
                    continue;
                m.passo();
                if (l.listado()) {
                    if (!cabecalho) {
                        m.TestaEnd(4);
                        m.em(5, QStringLiteral("Departamento: ") + texto);
                        m.imprime();
                        // The 16 is the 14 characters of the heading's label plus 2: with 3 -
                        // BEBIDAS the heading has 25 characters and the rule 27.
                        m.em(5, QString(int(texto.size()) + 16, QLatin1Char('-')));
                        m.imprime();
                        cabecalho = true;
                    }
                    produto(m, l, t);
                }
                t.soma(l);
            }
            // A department whose purchases and sales both come to no value gets no total line.
            if (t.vlrVenda > Decimal(0) || t.vlrCompra > Decimal(0)) {
                m.TestaEnd(2);
                totais(m, QStringLiteral("Total do departamento: ") + texto, t);
                m.regua();
                // soma skips estoque, so the stock joins the grand total here, with the printed
                // department total.
                geral.estoque += t.estoque;
            }
            // Runs for every department, also one without a total line of its own.
            geral.soma(t);
        }
        m.TestaEnd(2);
        totais(m, QStringLiteral("Total dos departamentos"), geral);
    }
    m.fecha();
    return true;
}

} // namespace vk::relatorios::estoque
