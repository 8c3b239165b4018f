/*
 * Turns formula rows and sales totals into one row per composite product sold, with the components
 * those sales consumed. The formulas come first because their codes decide what is kept from the
 * single register read, and with no formulas nothing else is read. The walk over the filter's
 * products then only looks figures up in the hashes.
 */
#include "ProdutosCompostos.h"

#include <base/frmfuncvkq.h>
#include <platform/db/Database.h>
#include <platform/db/Query.h>

namespace vk::relatorios::estoque {

using vk::Decimal;

namespace {

struct Formula {
    int componente = 0;
    Decimal porFormula, rendimento;   // QTD_COMP, QTD_FORMULA
};

Decimal dec(const vk::db::Field& f)
{
    return f.IsNull() ? Decimal(0) : f.AsDecimal();
}

} // namespace

QList<LinhaComposto> linhasCompostos(vk::db::Database& db, vk::db::Transaction* tr, const FiltroSugestao& f, const OpcoesCompostos& o)
{
    QHash<int, QList<Formula>> formulas;
    QList<int> codigos;
    {
        vk::db::Query q(db, QStringLiteral("select COD_COMP, COD_RED, QTD_COMP, QTD_FORMULA from PRODUTOCOMPOSTO where COD_COMP > 0"), {}, tr);
        for (q.Open(); !q.Eof(); q.Next()) {
            const int c = q.Fields(0).AsInteger();
            formulas[c] << Formula{q.Fields(1).AsInteger(), dec(q.Fields(2)), dec(q.Fields(3))};
            // Both codes are needed later: the composite's for its cost, the component's for its
            // name, price and cost.
            codigos << c << q.Fields(1).AsInteger();
        }
    }
    if (formulas.isEmpty())
        return {};
    const Periodo per = periodoOuTudo(o.periodo);
    SelecaoProdutos s;
    s.codigos = f.codigos;
    const MovimentoPorProduto cupons = o.cupons ? movimentoCupons(db, tr, per, s) : MovimentoPorProduto();
    const MovimentoPorProduto notas = o.notas ? movimentoNotasEstoque(db, tr, per, s, false) : MovimentoPorProduto();
    const QHash<int, ProdutoAnalise> cadastro = produtosAnalise(db, tr, codigos);
    // o.custo points to a member of ProdutoAnalise, so one lambda serves whichever unit cost was
    // chosen. When it is null the cost is 0 and the difference equals the value.
    const auto custo = [&o](const ProdutoAnalise& p, const Decimal& quantidade) {
        return o.custo ? ArredondaCasas(2, quantidade * (p.*o.custo)) : Decimal(0);
    };

    QList<LinhaComposto> r;
    for (const ProdutoSelecionado& p : produtosDoFiltro(db, tr, f)) {
        const auto fs = formulas.constFind(p.codigo);
        if (fs == formulas.cend())
            continue;
        LinhaComposto l;
        l.produto = p;
        const Movimento c = cupons.value(p.codigo), n = notas.value(p.codigo);
        l.quantidade = c.quantidade + n.quantidade;
        l.valor = c.valor + n.valor;
        // Tested on coupons and invoices together, before any component is worked out.
        if (!(l.quantidade > Decimal(0)))
            continue;
        l.custo = custo(cadastro.value(p.codigo), l.quantidade);
        l.diferenca = l.valor - l.custo;
        for (const Formula& x : *fs) {
            const auto comp = cadastro.constFind(x.componente);
            if (comp == cadastro.cend())
                continue;
            ComponenteVendido v;
            v.codigo = x.componente;
            v.barras = comp->barras;
            v.nome = comp->nome;
            // Rounded once: the exact quotient carried to 12 places, then to 3.
            v.quantidade = ArredondaCasas(3, DivisaoSegura(x.porFormula * l.quantidade, x.rendimento, 12));
            // Value and cost build on the rounded quantity: 2 per formula, 10 sold and a
            // QTD_FORMULA of 3 give 6.667, which at a price of 1.50 is 10.0005, kept as 10.00.
            v.valor = ArredondaCasas(2, comp->venda * v.quantidade);
            v.custo = custo(*comp, v.quantidade);
            v.diferenca = ArredondaCasas(2, v.valor - v.custo);
            l.componentes << v;
        }
        r << l;
    }
    return r;
}

} // namespace vk::relatorios::estoque
