#pragma once
// The shared cache of the product catalogue: answers of the catalogue service kept by barcode
// in the table PRODUTO_COD_BARRAS of a database of its own (a local file, or host:path on a
// Firebird server that several shops share). Its address is the setting kChaveBancoCache.
#include <QString>

namespace vk::catalogo {

inline constexpr const char* kChaveBancoCache = "edtCtsBancoCache";
// The address written into the setting the first time it is found empty.
inline constexpr const char* kBancoCachePadrao = "C:\\DriveVKQ\\Dados\\CtsCache.vkq";

// Creates the cache database at an address (stored form: Windows path or host:path) with its
// table. Throws vk::db::DbError when it cannot.
void criaBancoCache(const QString& endereco);

} // namespace vk::catalogo
