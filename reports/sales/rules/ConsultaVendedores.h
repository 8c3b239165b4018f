#pragma once
// What the salesperson report reads: the register's query and the flex movements' query of
// numbered lines with every typed value bound, the salespeople and movements as the report walks
// them, and a salesperson's flex sums: the balance brought forward before a date and the part
// still tied to open goods on approval (packages '+' "Condicional", desk 999), over all dates.
#include <reports/common/rules/ConsultaRelatorio.h>

#include <platform/db/Decimal.h>

#include <QDate>
#include <QHash>

#include <functional>
#include <optional>

namespace vk::db {
class Database;
class Transaction;
}

namespace vk::relatorios::vendas {

struct FiltroVendedores {
    std::optional<std::pair<int, int>> codigos; // "Código"
    std::optional<QString> nome;                 // "Nome do vendedor": the beginning of the name
    std::optional<QString> cidade;               // "Cidade do vendedor": the beginning of the city
    std::optional<vk::Decimal> comissao;         // "Comissão": equal to
    std::optional<std::pair<QDate, QDate>> periodo; // "Periodo" of the flex movements
    bool porCodigo = false;                      // "Código do vendedor" order, else by name
};

struct Vendedor {
    int codigo = 0;
    QString nome, endereco, bairro, cidade, uf, cep, fone1, fone2, celular, cpf, rg, email;
    vk::Decimal comissao;
};

struct MovimentoFlex {
    int vendedor = 0;
    QString nomeVendedor;
    int venda = 0, caixa = 0;
    QDate data;
    std::optional<int> cliente;
    QString historico;
    vk::Decimal saldo;
};

ConsultaRelatorio consultaVendedores(const FiltroVendedores& f);
ConsultaRelatorio consultaSaldoFlex(const FiltroVendedores& f);

void percorreVendedores(vk::db::Database& db, vk::db::Transaction* tr, const ConsultaRelatorio& c,
                        const std::function<void(const Vendedor&)>& f);
void percorreSaldoFlex(vk::db::Database& db, vk::db::Transaction* tr, const ConsultaRelatorio& c,
                       const std::function<void(const MovimentoFlex&)>& f);

// The salesperson's flex amounts dated before `antes`, to 2 decimals.
vk::Decimal saldoFlexAnterior(vk::db::Database& db, vk::db::Transaction* tr, int vendedor, const QDate& antes);
// The salesperson's flex amounts of open goods on approval, whatever their date, to 2 decimals.
vk::Decimal saldoFlexNaoFaturado(vk::db::Database& db, vk::db::Transaction* tr, int vendedor);

// Code -> name of the receivables' customers, read once for a run.
QHash<int, QString> nomesClientes(vk::db::Database& db, vk::db::Transaction* tr);

} // namespace vk::relatorios::vendas
