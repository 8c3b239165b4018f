#pragma once
// The reads of the receivables reports. Every typed value is a bound parameter (names and
// cities by their start, so a quote or "%" is a letter); each kind of row is read once for the
// whole run, in customer order, and grouped in memory: never a query per customer.
#include <platform/db/Decimal.h>

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace vk::db {
class Database;
class Transaction;
}

namespace vk::relatorios::receber {

// Where a report reads: a connection and its snapshot.
struct Leitura {
    vk::db::Database& db;
    vk::db::Transaction* tr = nullptr;
};

// The customer filters of the receivables reports.
struct FiltroClientes {
    std::optional<int> codigo;          // "Código do cliente"
    std::optional<int> categoria;       // "Categoria do cliente"
    std::optional<QString> nome;        // "Nome do cliente": the start of the name
    std::optional<QString> cidade;      // "Cidade do cliente": the start of the city
    std::optional<QString> uf;          // "Estado do cliente"
    std::optional<QStringList> creditos; // "Crédito do cliente": the states "1".."4"
    std::optional<QString> ativo;       // "Cliente Ativo / Inativo": "A" or "I"
    std::optional<int> vendedor;        // the statement's "Vendedores": the customer's salesperson
    bool ordemNome = true;              // "Nome", else "Código"
};

// The instalment filters of the overdue report, applied in SQL.
struct FiltroTitulos {
    std::optional<QDate> vencidosAntes;                 // "Somente clientes em atraso": due before the cut-off
    std::optional<int> vendedor;                        // "Vendedores"
    std::optional<std::pair<QDate, QDate>> emissao;     // "Data de emissão"
    std::optional<std::pair<QDate, QDate>> vencimento;  // "Data de vencimento"
    std::optional<bool> boletosEmitidos;                // "Boletos emitidos": true "Emitidos", false "Não emitidos"
    std::optional<int> empresa;                         // "Código da empresa"
    std::optional<bool> segundoOperador;                // "Operador de caixa": true "Caixa do 2º operador"
};

struct Cliente {
    int codigo = 0;
    QString nome, endereco, fantasia, fone1, tipocli, cpf, cnpj, bairro, cidade, uf, cep, fone2, celular, fax1, fax2;
    vk::Decimal limite;
    // "CPF: " + CPF for a person ("F"), else "CNPJ: " + CNPJ.
    QString documento() const;
};

struct Titulo {
    int codCli = 0;
    QString nroTit;
    int nroPar = 0;
    QDate emissao;
    QDate vencimento;
    vk::Decimal saldo;     // VLR_SALDO
    vk::Decimal parcela;   // VLR_PAR
    QString obs;
    vk::Decimal taxa;      // TAX_JDIA
    QString tipoOp;
    int numeroOp = 0;
    int numeroCx = 0;
};

struct Credito {
    QDate data;
    QString obs;
    vk::Decimal valor;
};

// The selected customers in the report's order. With `saldoAcima`, only those whose open
// balance over the instalments passing `ft` is above it.
QList<Cliente> clientes(Leitura l, const FiltroClientes& fc, const FiltroTitulos& ft = {},
                        const std::optional<vk::Decimal>& saldoAcima = std::nullopt);
// The open instalments of the selected customers passing `ft`, by customer, each by issue date.
QHash<int, QList<Titulo>> titulosAbertos(Leitura l, const FiltroClientes& fc, const FiltroTitulos& ft);
// The credit rows of the selected customers, by customer, by date: every row (the customer's
// credits are their sum; the list shows the rows above 0).
QHash<int, QList<Credito>> creditos(Leitura l, const FiltroClientes& fc);
vk::Decimal somaCreditos(const QList<Credito>& c);

// The corrected value of an open balance: the interest alone, from the due date.
enum class Juros { Capitalizado, Simples, Nenhum };
vk::Decimal corrigido(Juros j, const vk::Decimal& saldo, int dias, const vk::Decimal& taxaDia);

// ---- sale items of the instalments ----

struct ItemVenda {
    QString nome;
    vk::Decimal quantidade;
    vk::Decimal unitario;
    vk::Decimal subtotal;
};
// A sale document of an instalment: kind "CF" (coupon: number, cash desk, customer) or "NF"
// (invoice: its sale number).
struct Documento {
    QString tipo;
    int numero = 0;
    int caixa = 0;
    int cliente = 0;
    bool operator==(const Documento&) const = default;
};
size_t qHash(const Documento& d, size_t seed = 0);
// The items of the documents, read in blocks of bound keys on the main connection.
QHash<Documento, QList<ItemVenda>> itensDosDocumentos(Leitura aplicativo, const QList<Documento>& docs);

// ---- bank slips ----

struct Boleto {
    int codigo = 0;
    QString nome, fantasia, nossoNumero;
    QDate emissao, vencimento;
    vk::Decimal valor;
    int banco = 0;
};
// The slips of open instalments of the selected customers ("Somente clientes em atraso",
// salesperson and company of `ft` apply), optionally of one bank.
QList<Boleto> boletosEmAberto(Leitura l, const FiltroClientes& fc, const FiltroTitulos& ft, const std::optional<int>& banco);

} // namespace vk::relatorios::receber
