#pragma once
// The purchase suggestion: for each product of the selection, what was sold in the period
// (coupons, and sale invoices that move the stock), the average a day rounded to 3, the need
// for the days to sell rounded to 2, and the suggestion, the need less the current stock.
#include <reports/stock/rules/MovimentoPeriodo.h>

namespace vk::relatorios::estoque {

enum class OrdemSugestao { Nome, Barras, Codigo };

// The product filters of the suggestion and of the purchase and sale totals.
struct FiltroSugestao {
    std::optional<QString> nomeInicio;     // "Nome do produto - Inicio"
    std::optional<QString> nomeQualquer;   // "Nome do produto - qualquer posição", any case
    std::optional<QString> barras;
    std::optional<std::pair<int, int>> codigos;
    std::optional<int> fornecedor;
    std::optional<QString> subClasse;      // "Sub classifiação"
    std::optional<QString> tributacao;     // "Tributação": ICM_PROG
    std::optional<QList<int>> departamentos;
    OrdemSugestao ordem = OrdemSugestao::Nome;
};

struct LinhaSugestao {
    int codigo = 0, departamento = 0;
    QString barras, nome;
    vk::Decimal estoque, vendido, media, necessario, sugestao;
};

// A product of the filter with its current stock.
struct ProdutoSelecionado {
    int codigo = 0, departamento = 0;
    QString barras, nome;
    vk::Decimal estoque;   // QTD_EST
};
// The products of the filter in its order, one read of the register; an empty department
// choice selects none.
QList<ProdutoSelecionado> produtosDoFiltro(vk::db::Database& db, vk::db::Transaction* tr, const FiltroSugestao& f);

// Whole days from the start to the end.
int diasDoPeriodo(const QDate& de, const QDate& ate);
// The products of the selection in its order, with their figures; those without sales too.
QList<LinhaSugestao> linhasSugestao(vk::db::Database& db, vk::db::Transaction* tr, const Periodo& p, const FiltroSugestao& f,
                                    int diasVender);
// Sales invoices that move the stock ('S', GRAVA_ESTOQUE 'T') by issue date; with `soSaidas`
// false every invoice that moves the stock.
MovimentoPorProduto movimentoNotasEstoque(vk::db::Database& db, vk::db::Transaction* tr, const Periodo& p, const SelecaoProdutos& s,
                                          bool soSaidas = true);

} // namespace vk::relatorios::estoque
