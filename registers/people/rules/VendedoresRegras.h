#pragma once
// What the salesperson register and the commission lists decide without their windows: the
// links that keep a seller, the seller's flex balance, and the commission lists loaded and
// written back whole.
#include <platform/db/Decimal.h>

#include <QList>
#include <QString>
#include <QStringList>

class RecordApi;

namespace vk::db {
class MemTable;
}

namespace vk::vendedores {

// Every link that keeps the seller, in the main and receivables databases and in the payables
// of the seller's payee; all are tested.
QStringList vinculosDoVendedor(RecordApi& aplicativo, RecordApi& receber, int vendedor);

// The seller's flex balance: the movements plus the flex of pending order items.
vk::Decimal saldoFlex(RecordApi& aplicativo, int vendedor);

// The in-memory list of a commission list (cod_red, nom_mer, comissao, cod_ven, cod_bar, cod_cli).
void criaListaComissao(vk::db::MemTable& lista);
// Loads the seller's list of a kind ("PRO" products whose product still exists, "CLI" customers).
void carregaListaComissao(RecordApi& aplicativo, const QString& tipo, int vendedor, vk::db::MemTable& lista);
// Replaces the seller's rows of the kind by the list's (rows without a code are left out); the
// seller's other list is not touched. Writes in the module's transaction; the caller commits.
void gravaListaComissao(RecordApi& aplicativo, const QString& tipo, int vendedor, vk::db::MemTable& lista);

// Appends to a product list the products of the codes that exist and are not listed yet, each
// with the product's own rate; with soAtivos, inactive products are skipped too. The number added.
int incluiProdutos(RecordApi& aplicativo, int vendedor, const QList<int>& codigos, vk::db::MemTable& lista, bool soAtivos);
// The same for a customer list (customers of the receivables database), each with the seller's
// own rate; with soAtivos only active customers.
int incluiClientes(RecordApi& aplicativo, RecordApi& receber, int vendedor, const QList<int>& codigos, vk::db::MemTable& lista,
                   bool soAtivos);
// True when the list has a row of the code (cod_red for products, cod_cli for customers).
bool jaListado(const vk::db::MemTable& lista, const QString& tipo, int codigo);

} // namespace vk::vendedores
