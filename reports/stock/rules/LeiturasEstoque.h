#pragma once
// The reads of the stock reports. Every filter value is a bound parameter; the logs of a period
// are read for all the chosen products at once, in product and date order, and the stock log's
// balances before the period in one grouped read, never a query per product.
#include <platform/db/Decimal.h>

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace vk::db {
class Database;
class Transaction;
}

namespace vk::relatorios::estoque {

// The product filters of the two log reports.
struct FiltroProdutos {
    std::optional<std::pair<int, int>> codigos;            // "Código reduzido"
    std::optional<std::pair<QString, QString>> barras;     // "Código de barras" (also the record test)
    std::optional<QString> nome;                           // "Nome do produto": a prefix
    std::optional<QList<int>> departamentos;               // "Departamento"
    std::optional<int> fornecedor;                         // "Fornecedor"
    std::optional<QString> subClasse;                      // "Sub classifiação"
    bool ordemNome = false;                                // "Nome produto", else "Código produto"
};

struct Produto {
    int codigo = 0;
    QString barras;
    QString nome;
    vk::Decimal estoque;
};

// The record test of the barcode range: the digits of the barcode and of both limits, read as
// numbers ("0" when there are none); first <= barcode <= second.
bool passaFaixaBarras(const QString& barras, const QString& de, const QString& ate);

// The chosen products in the report's order that pass the record test. The sub-class filter
// sits on line 6 of the price log's query and on line 15 of the stock log's.
enum class Log { Precos, Estoque };
QList<Produto> produtosDoLog(vk::db::Database& db, vk::db::Transaction* tr, Log log, const FiltroProdutos& f);

struct AlteracaoPreco {
    QDate data;
    vk::Decimal velho;
    vk::Decimal novo;
};
// The price changes of the period of every chosen product, by product, each in date order.
QHash<int, QList<AlteracaoPreco>> alteracoesDePreco(vk::db::Database& db, vk::db::Transaction* tr, const FiltroProdutos& f, const QDate& de, const QDate& ate);

struct MovimentoEstoque {
    QDate data;
    vk::Decimal documento;
    QString operacao;
    QString historico;
    vk::Decimal quantidade;
    QString usuario;
};
struct FiltroMovimentos {
    bool somenteAjuste = false;          // "Mostrar somente Ajuste de Estoque"
    std::optional<QString> usuario;      // "Usuário"
};
// The stock movements of the period of every chosen product, by product, each in date order.
QHash<int, QList<MovimentoEstoque>> movimentosDeEstoque(vk::db::Database& db, vk::db::Transaction* tr, const FiltroProdutos& f, const FiltroMovimentos& m,
                                                        const QDate& de, const QDate& ate);
// The balance before the period of every chosen product with movements: every "+" added and
// every "-" taken off, whatever the history text and the user; other letters left out.
QHash<int, vk::Decimal> saldosAnteriores(vk::db::Database& db, vk::db::Transaction* tr, const FiltroProdutos& f, const QDate& de);

// The loss, transfer and production rows of TROCAMERCADORIAS.
enum class Troca { Perdas, Trocas, Producao };
struct FiltroTrocas {
    std::optional<std::pair<QDate, QDate>> periodo;   // "Data de emissão" / "Data de operação"
    std::optional<QString> produto;                   // "Produtos": a name prefix
    std::optional<QString> motivo;                    // losses: "Motivo", a prefix
    std::optional<int> empresaBaixa;                  // transfers: "Empresa que baixa"
    std::optional<int> empresaRecebe;                 // transfers: "Empresa que recebe"
    std::optional<int> departamento;                  // production: "Departamento"
    bool ordemNome = true;                            // "Nome produto", else "Código reduzido"
};
struct LinhaTroca {
    int codigo = 0;
    QString nome;
    QDate data;
    vk::Decimal quantidade;
    QString motivo;
    vk::Decimal custo;     // the register's cost and sale price now, not the movement's
    vk::Decimal venda;
    int documento = 0;
    int empresaBaixa = 0;
    int empresaRecebe = 0;
};
QList<LinhaTroca> linhasDeTroca(vk::db::Database& db, vk::db::Transaction* tr, Troca t, const FiltroTrocas& f);

} // namespace vk::relatorios::estoque
