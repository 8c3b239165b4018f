#pragma once
// Commission on receivables: each title earns at its own rate (the title's COMISSAO), either
// per received instalment on the amount paid (by payment) or once per title on its whole value,
// paid or open (by issue). All salespeople's rows are read in one statement ordered by
// salesperson; by issue a title is one row of the union of open and received instalments.
#include <platform/db/Decimal.h>

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

namespace vk::db {
class Database;
class Transaction;
}

namespace vk::relatorios::vendas {

struct FiltroComissaoReceber {
    bool porEmissao = false;
    std::optional<int> vendedor;
    std::optional<std::pair<QDate, QDate>> pagamento;  // by payment only
    // By issue: a title counts when one of its instalments, open or received, falls due in it.
    std::optional<std::pair<QDate, QDate>> vencimento;
    std::optional<std::pair<QDate, QDate>> emissao;
    std::optional<QString> nome;                      // the beginning of the customer's name
    std::optional<QString> titulo;
    std::optional<int> empresa;
    std::optional<bool> ativos;                       // the customer's status: active or inactive
};

struct TituloComissao {
    int vendedor = 0, cliente = 0, parcela = 0; // by issue: the number of instalments
    QString nomeCliente, titulo;
    QDate emissao, pagamento;
    vk::Decimal base, taxa, comissao;
};

void percorreComissaoReceber(vk::db::Database& db, vk::db::Transaction* tr, const FiltroComissaoReceber& f,
                             const std::function<void(const TituloComissao&)>& passo);

} // namespace vk::relatorios::vendas
