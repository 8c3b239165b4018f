#pragma once
// The commission forecast: the open instalments due in a period with the commission each will
// earn at its title's rate on its open balance, in due-date order. One read of the open
// instalments joined to their customers (status and state filters in the same statement).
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

enum class OrdemPrevisao { Emissao, Titulo, Cliente };

struct FiltroPrevisaoComissao {
    std::pair<QDate, QDate> vencimento;
    std::optional<std::pair<QDate, QDate>> emissao;
    std::optional<int> vendedor;
    std::optional<QString> nome;    // the beginning of the customer's name
    std::optional<QString> titulo;
    std::optional<int> empresa;
    std::optional<bool> ativos;     // the customer's status: active or inactive
    std::optional<QString> uf;      // the customer's state
    OrdemPrevisao ordem = OrdemPrevisao::Emissao;
};

struct ParcelaPrevisao {
    int cliente = 0, parcela = 0;
    QString nomeCliente, titulo;
    QDate emissao, vencimento;
    vk::Decimal saldo, taxa, comissao;
};

void percorreParcelasPrevisao(vk::db::Database& db, vk::db::Transaction* tr, const FiltroPrevisaoComissao& f,
                              const std::function<void(const ParcelaPrevisao&)>& passo);

} // namespace vk::relatorios::vendas
