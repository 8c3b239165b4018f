#pragma once
// What the order windows read, each with its values bound: the payment forms, the salespeople
// and carriers of the look-ups, a salesperson's commission, and the customer found by code,
// loyalty card or document (receivables database).
#include "RegrasPedido.h"

#include <QList>
#include <QPair>
#include <QVariantMap>

class RecordApi;

namespace vk::pedido {

// The payment forms with a code above 0, in code order; the form named "OUTROS" takes the
// configured name of the "other" form when one is given.
QList<Forma> formasPagamento(RecordApi& api, const QString& nomeOutros);
// (code, name) of the salespeople in name order, and of the carriers.
QList<QPair<int, QString>> vendedores(RecordApi& api);
QList<QPair<int, QString>> transportadores(RecordApi& api);
vk::Decimal comissaoVendedor(RecordApi& api, int vendedor);
// An active customer (empty when none).
QVariantMap clienteAtivo(RecordApi& receber, int codigo);
// The customer code of a loyalty card or of a CPF/CNPJ search (0 when none).
int clientePorCartao(RecordApi& receber, const QString& cartao);
int clientePorDocumento(RecordApi& receber, const DocumentoCliente& documento);
// The customer's e-mails joined by ";" (EMAIL, EMAIL2).
QString emailsCliente(RecordApi& receber, int codigo);

} // namespace vk::pedido
