/*
 * Builds a table of sales by product or department, ranks it and splits it into three classes by
 * cumulative share. acumulaABC may run several times on one table, adding to the rows already
 * there; classificaABC then derives shares, ranks, classes and statistics, and linhasDaCurva
 * filters by the class it set. Classifying has to follow the last accumulation, since added sales
 * do not refresh the shares.
 */
#include "CurvaABC.h"

#include <base/frmfuncvkq.h>

#include <algorithm>

namespace vk::relatorios::estoque {

namespace {

vk::Decimal custoDe(const ProdutoAnalise& p, CampoCusto c)
{
    switch (c) {
    case CampoCusto::Compra:
        return p.compra;
    case CampoCusto::CustoMedio:
        return p.custoMedio;
    case CampoCusto::CompraEncargos:
        break;
    }
    return p.compraEncargos;
}

} // namespace

// A letter other than A or B, a null QChar included, gives 2, so the result fits a three-slot
// array.
int indiceClasse(QChar c)
{
    return c == QLatin1Char('A') ? 0 : c == QLatin1Char('B') ? 1 : 2;
}

void acumulaABC(TabelaABC& t, const MovimentoPorProduto& m, const QHash<int, ProdutoAnalise>& produtos,
                const QHash<int, QString>& departamentos, CampoCusto custo, bool porDepartamento)
{
    // Maps each key to its row position, rebuilt from the table so that a further call adds to
    // existing rows. Positions stay valid when the list grows; references would not.
    QHash<int, int> indice;
    for (int i = 0; i < t.linhas.size(); ++i)
        indice[t.linhas[i].cod_red] = i;
    // The products in code order, so a department's "last product" is the same at every run.
    QList<int> codigos = m.keys();
    std::sort(codigos.begin(), codigos.end());
    for (int codigo : codigos) {
        const Movimento& mv = m[codigo];
        const ProdutoAnalise p = produtos.value(codigo);
        const int chave = porDepartamento ? p.departamento : codigo;
        auto it = indice.find(chave);
        if (it == indice.end()) {
            LinhaABC l;
            l.cod_red = chave;
            l.cod_dep = p.departamento;
            if (porDepartamento) {
                l.nom_mer = departamentos.value(p.departamento);
            } else {
                l.nom_mer = p.nome;
                l.cod_bar = p.barras;
            }
            l.cus_uni = custoDe(p, custo);
            t.linhas << l;
            it = indice.insert(chave, int(t.linhas.size()) - 1);
        } else if (porDepartamento) {
            t.linhas[*it].cus_uni = custoDe(p, custo);
        }
        LinhaABC& l = t.linhas[*it];
        l.qtd_vendido += mv.quantidade;
        l.vlr_vendido += mv.valor;
        // A department adds each product at its own cost: 3 units at 2.00, then 1 at 5.00, give
        // 6.00 and 11.00, with 5.00 left as unit cost. A product row is recomputed from its whole
        // quantity, so roundings do not pile up.
        l.cus_tot = porDepartamento ? ArredondaCasas(2, l.cus_tot + l.cus_uni * mv.quantidade) : ArredondaCasas(2, l.qtd_vendido * l.cus_uni);
    }
}

void classificaABC(TabelaABC& t, bool porQuantidade)
{
    vk::Decimal total(0);
    for (const LinhaABC& l : t.linhas)
        total += porQuantidade ? l.qtd_vendido : l.vlr_vendido;
    const int n = int(t.linhas.size());
    for (LinhaABC& l : t.linhas) {
        l.qtd_itens = n;
        l.classificacao = DivisaoSegura((porQuantidade ? l.qtd_vendido : l.vlr_vendido) * vk::Decimal(100), total, 2);
    }
    // Largest share first; equal shares by code.
    std::stable_sort(t.linhas.begin(), t.linhas.end(), [](const LinhaABC& a, const LinhaABC& b) {
        return a.classificacao != b.classificacao ? b.classificacao < a.classificacao : a.cod_red < b.cod_red;
    });
    // Runs on the rounded shares: three equal rows reach 33.33, 66.66 and 99.99, giving A, A and
    // C. The count test below makes a first row of 85 an A too.
    vk::Decimal acumulado(0);
    std::array<int, 3> contagem{0, 0, 0};
    for (int i = 0; i < n; ++i) {
        LinhaABC& l = t.linhas[i];
        acumulado += l.classificacao;
        if (acumulado <= vk::Decimal(80) || contagem[0] == 0)
            l.class_abc = QLatin1Char('A');
        else if (acumulado <= vk::Decimal(95))
            l.class_abc = QLatin1Char('B');
        else
            l.class_abc = QLatin1Char('C');
        l.class_cres = i + 1;
        ++contagem[indiceClasse(l.class_abc)];
    }
    // Cleared first, because the loop adds to these sums and a repeated classification would
    // double them.
    t.classes = {};
    for (LinhaABC& l : t.linhas) {
        const int c = indiceClasse(l.class_abc);
        l.qtd_itensABC = contagem[c];
        l.classificacao2 = DivisaoSegura(vk::Decimal(contagem[c]) * vk::Decimal(100), vk::Decimal(n), 2);
        EstatisticaClasse& e = t.classes[c];
        // Assigned, not added: the rows of a class carry the same percentage.
        e.itens = l.classificacao2;
        e.valores += l.classificacao;
        e.custo += l.cus_tot;
        e.vendas += l.vlr_vendido;
    }
    // Listing order: class, then rank (the rank is unique). The classes are contiguous by
    // construction except where a negative share brings the cumulative back under a limit.
    std::stable_sort(t.linhas.begin(), t.linhas.end(), [](const LinhaABC& a, const LinhaABC& b) {
        return a.class_abc != b.class_abc ? a.class_abc < b.class_abc : a.class_cres < b.class_cres;
    });
}

QList<LinhaABC> linhasDaCurva(const TabelaABC& t, std::optional<QChar> curva)
{
    if (!curva)
        return t.linhas;
    QList<LinhaABC> r;
    for (const LinhaABC& l : t.linhas)
        if (l.class_abc == *curva)
            r << l;
    return r;
}

} // namespace vk::relatorios::estoque
