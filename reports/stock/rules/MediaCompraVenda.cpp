/*
 * Joins three grouped reads (purchases, coupons and stock-moving invoices) to the products of the
 * filter by product code; the filter's order is the order of the rows.
 */
#include "MediaCompraVenda.h"

namespace vk::relatorios::estoque {

QList<LinhaMedia> linhasMediaCompraVenda(vk::db::Database& db, vk::db::Transaction* tr, const std::optional<Periodo>& p, const FiltroSugestao& f)
{
    const Periodo per = periodoOuTudo(p);
    SelecaoProdutos s;
    // Only the code range narrows the sums; the other filters act through produtosDoFiltro.
    s.codigos = f.codigos;
    const MovimentoPorProduto compras = movimentoCompras(db, tr, per, s);
    const MovimentoPorProduto cupons = movimentoCupons(db, tr, per, s);
    const MovimentoPorProduto notas = movimentoNotasEstoque(db, tr, per, s);
    QList<LinhaMedia> r;
    for (const ProdutoSelecionado& x : produtosDoFiltro(db, tr, f)) {
        LinhaMedia l;
        l.produto = x;
        // A product without movement gets a default Movimento and keeps its row.
        l.compra = compras.value(x.codigo);
        const Movimento c = cupons.value(x.codigo), n = notas.value(x.codigo);
        l.venda = {c.quantidade + n.quantidade, c.valor + n.valor};
        r << l;
    }
    return r;
}

} // namespace vk::relatorios::estoque
