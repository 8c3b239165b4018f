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

// The service orders of "Consultar ordem de serviço": the codes of the search's answer (one, or
// several joined by ";"; those not above 0 left out).
QList<int> ordensDaResposta(const QString& resposta);
// What the chosen orders give the invoice: the service product (of the first order: the
// product code of its first service line, else its first product line that is a service
// registered with the NFS-e service, else the first such product, else the first service
// product), the customer, and the value: each order's service lines plus its service products.
// Orders of different customers are refused (`recusa`): one invoice is one customer's.
struct OrdensParaNota {
    int produto = 0;
    int cliente = 0;
    vk::Decimal total;
    QString recusa;
};
OrdensParaNota ordensParaNota(RecordApi& api, const QList<int>& ordens);
inline const QString kOrdensDeClientesDiferentes =
    QString::fromUtf8("Ordens de serviço de clientes diferentes não podem ser faturadas na mesma nota.");

inline const QString kNaoServico = QString::fromUtf8("Este não é um produto de serviço");
// The orders' value goes on one service item: without a service product there is none to bill.
inline const QString kSemProdutoServico =
    QString::fromUtf8("Nenhum produto de serviço cadastrado para faturar a ordem de serviço. Cadastre o serviço (a mão de obra) "
                      "em Cadastros > Produtos, com \"Produto serviço\" marcado, e consulte a ordem de novo.");

} // namespace vk::servico
