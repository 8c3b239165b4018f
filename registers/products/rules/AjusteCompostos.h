#pragma once
// The roll-up of composite products after their components' costs or prices changed, in five
// steps: list the active composites (1), refresh the sheets' snapshots of their components and
// compute each composite's new cost (2, with its undo), write the costs (3), price the three
// sale prices from the products' margins on the new cost (4), write the prices (5). The working
// list is a MemTable the page's grid edits between the steps; the steps write through
// statements (no price log, no row events) and the caller commits each one.
#include "PrecoProduto.h"

#include <platform/db/Decimal.h>

#include <QList>
#include <QString>

class TdtmAplicativo;
namespace vk::db {
class MemTable;
}

namespace vk::compostos {

// The fields of the working list: cod_red, cod_bar, nom_mer, qtd_est, vlr_com (the cost as
// listed), vlr_com_at (the new cost), vlr_ven1, vlr_ven2, vlr_min.
void criaLista(vk::db::MemTable& lista);

// A component row of a sheet as it was before step 2.
struct Desfazer {
    int composto = 0;
    int componente = 0;
    vk::Decimal custo;
    vk::Decimal venda;
};

// Step 1: every active product that has a sheet, with its cost column as both costs.
void listaCompostos(TdtmAplicativo& api, vk::db::MemTable& lista, const QString& colunaCusto);
// Step 2: each component row of the listed composites takes its product's cost (VLR_CUSTO) and
// sale price (VLR_VENDA), its total recomputed; each composite's new cost is its sheet's cost
// (vk::produto::somaCustoComposto). Answers the rows as they were, for the undo.
QList<Desfazer> atualizaFichas(TdtmAplicativo& api, vk::db::MemTable& lista, const QString& colunaCusto, int casasVenda);
// Puts the component rows back as they were before step 2.
void desfaz(TdtmAplicativo& api, const QList<Desfazer>& linhas);
// Step 3: the cost column of each composite takes its new cost as the list holds it.
void gravaCustos(TdtmAplicativo& api, const vk::db::MemTable& lista, const QString& colunaCusto);
// Step 4 (in the list only): the three sale prices from the product's margins with the new cost
// as the cost the rule prices on; a margin of 0 leaves its price as it is.
void corrigeVendas(TdtmAplicativo& api, vk::db::MemTable& lista, const vk::produto::Regra& regra);
// Step 5: the three sale prices of each composite as the list holds them.
void gravaVendas(TdtmAplicativo& api, const vk::db::MemTable& lista);

} // namespace vk::compostos
