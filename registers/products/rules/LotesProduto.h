#pragma once
// The purchase lots of a product, without windows: the in-memory list the lot panel edits, its
// loading from LOTES_COMPRA, the checks of a lot before it is kept, the removal lines, the
// total, and the storing. Nothing here commits: the product register commits once per save.
#include <platform/db/Decimal.h>

#include <QDate>
#include <QString>
#include <QStringList>

class TdtmAplicativo;
namespace vk::db {
class MemTable;
} // namespace vk::db

namespace vk::produto {

// Fields cod_mer, cod_for, nome_for, nro_nota, nro_lote, data_compra, data_fab, data_val,
// qtd_lote, qtd_disp, tp_prod, integradorC, cod_for_B, nro_nota_B, id_cod.
void criaTabelaLotes(vk::db::MemTable& t);

// "0 = Similar", "1 = Generico", anything else "2 = Etico ou de Marca".
QString tipoProdutoLote(const QString& guardado);

// Fills the list with the product's purchase-side lots, oldest purchase first.
void carregaLotes(TdtmAplicativo& api, int codigo, vk::db::MemTable& t);

// The rejected-field lines of the list's current row (empty: it may be kept).
QStringList rejeitadosLote(const vk::db::MemTable& t);

// The removal line of the current row, as the deletion list keeps it.
QString linhaEliminaLote(const vk::db::MemTable& t);

// Sum of the available quantities of all rows.
vk::Decimal totalLotes(vk::db::MemTable& t);

// Stores the list for the product: first the stored lots named by the removal lines are
// deleted, then rows with cod_mer, integradorC and id_cod above 0 are updated and the others
// inserted with the next id_cod. A removal line that is not of the list's own form is
// ignored: its numbers are read back and bound, the text never runs. No commit.
void gravaLotes(TdtmAplicativo& api, int codigo, vk::db::MemTable& tblEstoqueLote, const QStringList& eliminados,
                int integradorNovo = -1); // -1: the seconds since midnight

} // namespace vk::produto
