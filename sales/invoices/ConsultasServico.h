#pragma once
// What the service invoice form reads from the main database: a product as a service item
// (its name, unit, complement, price and the ISS rate of its tax rule, exact) and, for
// "Consultar ordem de serviço", the service orders chosen (the service product, the customer
// and the value of their service lines and service products). Bound values, no widgets.
#include <platform/db/Decimal.h>

#include <QList>
#include <QString>

#include <optional>

class RecordApi;

namespace vk::servico {

struct ProdutoServico {
    int codigo = 0;
    QString nome, unidade, complemento, codBarras;
    bool servico = false; // PRO_SERVICO "T"
    vk::Decimal preco;    // VLR_VEN
    vk::Decimal aliqIss;  // ICMS_V of the product's tax rule
};
// The product of a code; nothing when there is none.
std::optional<ProdutoServico> produtoServico(RecordApi& api, int codigo);

inline const QString kNaoServico = QString::fromUtf8("Este não é um produto de serviço");

} // namespace vk::servico
