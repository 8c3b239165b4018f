#pragma once
// Tracing product lots (chiefly medicines): the purchase lots of LOTES_COMPRA found by lot
// number or by product, and the sales invoices that took units of a lot. Reads only; what is
// typed reaches SQL only as bound values, a barcode or name prefix matched literally.
#include <data/Contexto.h>

#include <QString>

namespace vk::db {
class MemTable;
class Query;
} // namespace vk::db

namespace vk::consulta {

// A lot number, or a product by barcode prefix, name prefix and code (each when given).
struct FiltroLotes {
    QString lote;
    QString barras;
    QString nome;
    int codigo = 0;
};
// Opens the purchase lots with their products' generic name, presentation and registration
// number, ordered by product name. A lot number given searches by it alone.
void abreLotes(vk::db::Query& q, const FiltroLotes& filtro);

// The sales of a lot of a product: one row per invoice item that took units of it, with the
// customer's name. Answers the rows loaded.
void criaTabelaVendas(vk::db::MemTable& t);
int carregaVendas(const Contexto& ctx, vk::db::MemTable& t, const QString& lote, int produto);

} // namespace vk::consulta
