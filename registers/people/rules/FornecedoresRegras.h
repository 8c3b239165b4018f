#pragma once
// What the registers of the shop's creditors decide without their windows: suppliers, carriers,
// employees and sundry payees. Payables name every creditor through its payee row
// (CAD_CONTAS_PAGAR.COD_CAD in COD_FOR), so a creditor is kept while a payable names its payee.
#include <QString>
#include <QStringList>

class RecordApi;

namespace vk::fornecedores {

// The payables that name the payee linked by `ligacao` (COD_CAD_FOR, COD_CAD_T, COD_CAD_V,
// COD_CAD_FUN) to `codigo`: "<palavra> vinculado a contas a pagar" / "... contas pagas".
QStringList vinculosDoFavorecido(RecordApi& aplicativo, const QString& ligacao, int codigo, const QString& palavra);
// The same for a payee by its own code (a sundry payee): "conta vinculada a ...".
QStringList vinculosDaConta(RecordApi& aplicativo, int codCad);

// Purchases, products and the payee's payables that keep a supplier; all are listed.
QStringList vinculosDoFornecedor(RecordApi& aplicativo, int fornecedor);
// Service orders (any of the five mechanics), their items and services, and the payee's payables.
QStringList vinculosDoFuncionario(RecordApi& aplicativo, int funcionario);
// The payee's payables that keep a carrier (invoices naming it do not).
QStringList vinculosDoTransportador(RecordApi& aplicativo, int transportador);

// A document with no digits or only zeros is a placeholder: never tested for duplicates.
bool documentoVazio(const QString& documento);
// The name of another supplier (code other than `codigo`) whose column (CNPJ or CPF_FOR) holds
// the document; empty when none or the document is a placeholder.
QString fornecedorComDocumento(RecordApi& aplicativo, const QString& coluna, const QString& documento, int codigo);
// A carrier's document: fewer than 12 digits is a CPF ("F"), otherwise a CNPJ ("J").
QString tipoDocumentoTransportador(const QString& documento);

// The supplier's document as the customer copy tests it: the CPF unless the type is "J".
QString documentoDoFornecedor(const QVariantMap& fornecedor);
// True when a customer already has the supplier's document (never for a placeholder).
bool documentoEmClientes(RecordApi& receber, const QVariantMap& fornecedor);
// Writes the supplier as a new customer of the receivables database (its code from
// GERA_CODIGO_CLIENTE, its loyalty card number the same) and answers the code; no commit.
int copiaParaClientes(RecordApi& receber, const QVariantMap& fornecedor);

} // namespace vk::fornecedores
