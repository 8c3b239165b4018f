#pragma once
// The package report's queries: the sale packages of PACOTEVENDA alone (34 numbered lines: the
// filters on lines 5 to 12, the order on line 18) or joined with their items and products (34
// lines: filters 8 to 15, order 18). CONDICIONAL 'T' holds goods on approval and returns, 'F'
// sales orders; TIP_VEN 'F' billed, '+' open, '-' returned. Every typed value is read before and
// goes with its line as a bound parameter.
#include <reports/common/rules/ConsultaRelatorio.h>

#include <platform/db/Decimal.h>

#include <QDate>

#include <functional>
#include <optional>
#include <utility>

namespace vk::db {
class Database;
class Transaction;
}

namespace vk::relatorios::vendas {

enum class OrdemPacotes { Data, Numero, Referencia };

// The filters of the tab "Relatórios por cupom condicional", as read from the window.
struct FiltroPacotes {
    bool pedidos = false;                          // "Mostrar somente pedidos": CONDICIONAL 'F'
    std::optional<int> cliente;                    // "Cliente"
    std::optional<int> vendedor;                   // "Vendedor"
    std::optional<std::pair<int, int>> numeros;    // "Número do cupom"
    std::optional<std::pair<QDate, QDate>> datas;  // "Data de emissão"
    std::optional<int> faturamento;                // "Faturamento": entry 0 billed, any other (or none) open or returned
    std::optional<int> operacao;                   // "Operação": 0 "Venda", 1 "Devolução", any other "Condicional"
    std::optional<int> transportador;              // "Transportador"
    OrdemPacotes ordem = OrdemPacotes::Data;
};

ConsultaRelatorio consultaPacotes(const FiltroPacotes& f);
ConsultaRelatorio consultaPacotesItens(const FiltroPacotes& f);

struct Pacote {
    int numero = 0;
    QString operador;
    std::optional<int> cliente;  // no code when the column is empty
    QString nome;
    vk::Decimal produtos;        // VLR_PRO
    vk::Decimal total;           // SUB_TOT
    QString forma;
    QDate data;
    QString obs1, obs2;
    // The kind mark: " D" for a return (FORMA_PAG beginning "Devolu"), else a blank and the
    // form's first letter (" V", " C", " P").
    QString marca() const;
    bool devolucao() const;
    // The package's values count with this sign in every total.
    vk::Decimal comSinal(const vk::Decimal& v) const { return devolucao() ? -v : v; }
};

struct ItemPacote {
    int codigo = 0;
    QString barras, referencia, nome, unidade, complemento, aplicacao, aplicacao2;
    vk::Decimal quantidade;
    vk::Decimal unitario;
    vk::Decimal subtotal;
};

// The filters of the tab "Relatório por produtos": customer and salesperson are the item's.
enum class OrdemItensPacote { Nome, Barras, Codigo, Referencia };
struct FiltroItensPacote {
    bool pedidos = false;                          // "Mostrar somente pedidos" of the first tab
    std::optional<int> cliente;                    // "Cliente" (the item's)
    std::optional<int> vendedor;                   // "Vendedor" (the item's)
    std::optional<QList<int>> departamentos;       // "Departamento" (multi-selection)
    std::optional<std::pair<int, int>> numeros;    // "Número do cupom"
    std::optional<std::pair<QDate, QDate>> datas;  // "Data de emissão"
    std::optional<QString> nome;                   // "Nome do produto": a prefix
    std::optional<QString> barras;                 // "Código de barras": a prefix
    std::optional<std::pair<int, int>> codigos;    // "Código reduzido"
    std::optional<QString> localizacao;            // "Localização": a prefix
    std::optional<int> faturamento;                // as the first tab's
    std::optional<int> operacao;                   // as the first tab's
    std::optional<int> transportador;              // "Transportador"
    std::optional<QString> setor;                  // "Setor": the record test
    OrdemItensPacote ordem = OrdemItensPacote::Nome;
};

// The item rows of one department (the model by department) or of all. A product's rows
// always come together: the product code follows every order's key (then the package number).
ConsultaRelatorio consultaItensPacote(const FiltroItensPacote& f, std::optional<int> departamento = std::nullopt);

// An item row with its product's department and prices.
struct LinhaItemPacote {
    Pacote pacote;
    ItemPacote item;
    int departamento = 0;
    vk::Decimal custoMedio, custoOriginal, compraCadastro;  // VLR_CUS, CUSTO_OPE, VLR_COM
    QString grade;                                          // the item's size or colour grid
};
void percorreItensPacote(vk::db::Database& db, vk::db::Transaction* tr, const ConsultaRelatorio& c,
                         const std::function<void(const LinhaItemPacote&)>& f);

void percorrePacotes(vk::db::Database& db, vk::db::Transaction* tr, const ConsultaRelatorio& c, const std::function<void(const Pacote&)>& f);
void percorrePacotesItens(vk::db::Database& db, vk::db::Transaction* tr, const ConsultaRelatorio& c,
                          const std::function<void(const Pacote&, const ItemPacote&)>& f);

} // namespace vk::relatorios::vendas
