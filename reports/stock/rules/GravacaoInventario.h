#pragma once
// The rows of MERCADORIAS_INVENTARIO the inventory book writes, one table for four kinds told
// apart by ANO_INV (the tax files and the yearly reminder read them by these keys):
//   inventory   COD_MER product, ANO_INV year,        MES_INV month, quantity, unit value, value
//   reason      COD_MER -year,   ANO_INV -year,       MES_INV month, QTD_EST the reason (1 to 5)
//   Bloco K     COD_MER product, ANO_INV year - 2000, MES_INV month, quantity, 0, SUB_TOT quantity
//   ST closing  COD_MER product, ANO_INV 1020,        MES_INV 1,     quantity, unit value, value
// COD_EMP is the company in every kind. A save first deletes the rows of its key for the
// company and for company 0 (rows written before the table had companies), then inserts; the
// caller's operation commits it whole.
#include <platform/db/Decimal.h>

#include <QList>

class RecordApi;

namespace vk::relatorios::inventario {

// A line of the last run of the book.
struct LinhaInventario {
    int produto = 0;
    vk::Decimal quantidade, unitario, valor;
};
// The line of a product: unit value = value / quantity rounded to 2 (0 when either is 0).
LinhaInventario linhaInventario(int produto, const vk::Decimal& quantidade, const vk::Decimal& valor);

constexpr int kAnoEncerramentoSt = 1020;   // the year 2020 less 1000
constexpr int kMesEncerramentoSt = 1;

// The inventory of a month with its reason row; a product collected twice goes once, its first
// line.
void escreveInventario(RecordApi& api, const QList<LinhaInventario>& linhas, int ano, int mes, int empresa, int motivo);
// The Bloco K rows: lines with a quantity above 0.
void escreveBlocoK(RecordApi& api, const QList<LinhaInventario>& linhas, int ano, int mes, int empresa);
// The ST closing rows: lines with a quantity above 0.
void escreveEncerramentoSt(RecordApi& api, const QList<LinhaInventario>& linhas, int empresa);

} // namespace vk::relatorios::inventario
