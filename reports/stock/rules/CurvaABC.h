#pragma once
// The ABC curve's work table and classification: one row per product (or per department),
// its share of the total value (or quantity) rounded once to 2, ranked by share descending
// (equal shares by code), "A" while the cumulative share is at most 80 and always the first
// row, "B" up to 95, else "C"; the four statistics of each class; the listing by class and rank.
#include <reports/stock/rules/MovimentoPeriodo.h>

#include <array>

namespace vk::relatorios::estoque {

// A row of tblABC.
struct LinhaABC {
    int cod_red = 0;            // product code; in department totalling the department's
    QString nom_mer;
    vk::Decimal cus_uni, cus_tot;
    vk::Decimal classificacao;  // share of the grand total, %
    int class_cres = 0;         // rank from 1
    QChar class_abc;
    int qtd_itens = 0;
    vk::Decimal qtd_vendido, vlr_vendido;
    int qtd_itensABC = 0;
    int cod_dep = 0;
    QString cod_bar;
    vk::Decimal classificacao2; // the class's share of the rows, %
};

// "Valor de compra", "Compra mais encargos", "Valor de custo médio".
enum class CampoCusto { Compra, CompraEncargos, CustoMedio };

struct EstatisticaClasse {
    vk::Decimal itens, valores, custo, vendas;
};

struct TabelaABC {
    QList<LinhaABC> linhas;   // in listing order once classified
    std::array<EstatisticaClasse, 3> classes;   // A, B, C
};

// Adds one kind of document to the table: a row per product code (or per department, whose
// unit cost is that of the last product added to it); a code with no register row gives empty
// texts and zero codes and costs.
void acumulaABC(TabelaABC& t, const MovimentoPorProduto& m, const QHash<int, ProdutoAnalise>& produtos,
                const QHash<int, QString>& departamentos, CampoCusto custo, bool porDepartamento);
// Shares, ranks, classes, statistics and the listing order (class, rank).
void classificaABC(TabelaABC& t, bool porQuantidade);
// The rows of one class ("Curva - A / B / C"), or all.
QList<LinhaABC> linhasDaCurva(const TabelaABC& t, std::optional<QChar> curva);
int indiceClasse(QChar c);

} // namespace vk::relatorios::estoque
