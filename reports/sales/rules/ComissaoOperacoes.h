#pragma once
// Commission by kind of operation: each salesperson's rate per operation code
// (CONTROLE_COMISSAOOPE) and the sums the report prints them against.
//
// Codes: "NT - " + the nature's CFOP (natures sharing a CFOP share one code and one rate), and
// the fixed codes "CFV " (cash coupons), "CFP " (instalment coupons), "CFE " (coupon down
// payments), "REC " (receipts), "NFE " (invoice down payments), written with their blank and
// found without it. Saving replaces every row of the salesperson in one operation.
//
// The sums are read grouped, one statement per kind for all salespeople: invoices by
// salesperson and nature (total and down payments above 0), coupons by salesperson (cash,
// instalment, down payments above 0), receipts by salesperson (receivables database); every
// stored document counts whatever its status, within the issue or payment dates when given.
#include <data/Gravacao.h>
#include <platform/db/Decimal.h>

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class Contexto;

namespace vk::db {
class Database;
class Transaction;
}

namespace vk::relatorios::vendas {

// The code column holds 10 characters: a longer CFOP is cut there, on saving and on reading.
QString codigoNatureza(const QString& cfop);

struct OperacaoComissao {
    QString codigo; // as written
    QString nome;   // as the rate grid shows it: a nature's whole description + " - " + its CFOP
    vk::Decimal taxa;
    QString cfop;   // a nature's CFOP, kept whole when the grid cuts the description; none for the fixed ones
};

// The fixed operations in their order: CFV, CFP, CFE, REC, NFE.
QList<OperacaoComissao> operacoesFixas();

// The rates stored: (salesperson, code without trailing blanks) -> rate. Several rows of one
// code give the first in the order of code and rate (the lowest).
class TaxasOperacao {
public:
    static TaxasOperacao le(vk::db::Database& db, vk::db::Transaction* tr, std::optional<int> vendedor = std::nullopt);
    // No row: 0.
    vk::Decimal taxa(int vendedor, const QString& codigo) const;
    // The commission of `base` for the operation: rate x base / 100 to the cent.
    vk::Decimal comissao(int vendedor, const QString& codigo, const vk::Decimal& base) const;

private:
    QHash<QPair<int, QString>, vk::Decimal> m_taxas;
};

// The rate grid of a salesperson: one row per nature code (named after the first nature of
// that code by name, its CFOP never cut), then the five fixed rows; ordered by name; each with
// its stored rate.
QList<OperacaoComissao> gradeTaxas(vk::db::Database& db, vk::db::Transaction* tr, int vendedor);

// Replaces every row of the salesperson by the grid's rows (rate 0 included), or deletes them;
// one operation, nothing kept when its commit is refused.
vk::Gravacao gravaTaxas(const Contexto& ctx, int vendedor, const QList<OperacaoComissao>& linhas);
vk::Gravacao eliminaTaxas(const Contexto& ctx, int vendedor);

struct SomaNatureza {
    vk::Decimal total, entradas;
};
struct SomaCupons {
    vk::Decimal vista, prazo, entradas;
};

struct SomasOperacoes {
    QHash<int, QHash<int, SomaNatureza>> notas; // salesperson -> nature -> sums
    QHash<int, SomaCupons> cupons;
    QHash<int, vk::Decimal> recebidos;
};

// `principal` for invoices and coupons, `receber` for receipts; each kind read only when asked.
SomasOperacoes somasOperacoes(vk::db::Database& principal, vk::db::Transaction* trPrincipal, vk::db::Database& receber,
                              vk::db::Transaction* trReceber, const std::optional<std::pair<QDate, QDate>>& periodo, bool notas,
                              bool cupons, bool recebimentos);

} // namespace vk::relatorios::vendas
