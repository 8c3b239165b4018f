#pragma once
// The sales of the composite products: for each product of the filter that has formula rows
// (PRODUTOCOMPOSTO), the quantity and value sold by coupons and by invoices that moved the
// stock, its cost at the chosen unit cost, and the components consumed: the component's
// quantity per formula times the formulas sold (quantity sold / QTD_FORMULA, 0 when either is
// 0) rounded once to 3, valued at its sale price and cost, each to 2.
#include <reports/stock/rules/SugestaoCompra.h>

namespace vk::relatorios::estoque {

struct ComponenteVendido {
    int codigo = 0;
    QString barras, nome;
    vk::Decimal quantidade, valor, custo, diferenca;
};

struct LinhaComposto {
    ProdutoSelecionado produto;
    vk::Decimal quantidade, valor, custo, diferenca;
    QList<ComponenteVendido> componentes;   // the formula rows whose component is registered
};

struct OpcoesCompostos {
    std::optional<Periodo> periodo;     // "Data de emissão"
    bool cupons = true;                 // "Processa cupom"
    bool notas = true;                  // "Processa nota fiscal"
    // The unit cost compared ("Comparar compra"): VLR_CUS, CUSTO_OPE or VLR_COM; none: no cost.
    vk::Decimal ProdutoAnalise::*custo = nullptr;
};

// The composite products that sold (quantity above 0), in the filter's order; three grouped
// reads of sales, one of the formulas, one of the register.
QList<LinhaComposto> linhasCompostos(vk::db::Database& db, vk::db::Transaction* tr, const FiltroSugestao& f, const OpcoesCompostos& o);

} // namespace vk::relatorios::estoque
