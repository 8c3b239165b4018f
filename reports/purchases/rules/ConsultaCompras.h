#pragma once
// The purchase report's queries: the notes (54 numbered lines, filters 10 to 20, order 21), the
// notes with their items (84 lines, filters 20 to 30, order 32), the items of the product tab
// (81 lines, filters 17 to 44, order 45), the lots (91 lines, the tab's filters that have a line
// there, order 45) and the items by supplier (42 lines, filters 15 to 25, order 28). Every typed
// value goes with its line as a bound parameter; the item's own ICMS, PIS and COFINS come as
// VLR_ICMS1, VLR_PIS1 and VLR_COFINS1 beside the note's. A note is its number, series and
// supplier together.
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

namespace vk::relatorios::compras {

using Periodo = std::optional<std::pair<QDate, QDate>>;
using Faixa = std::optional<std::pair<int, int>>;

// "Entrada por pedido" and "Tipo de fornecedor": the list's first item, or else the second
// (nothing chosen reads as the second).
enum class Escolha { Primeira, Segunda };

enum class OrdemNotas { Emissao, Entrada, Numero, Fornecedor };

// The filters of the tab "Relatórios por notas".
struct FiltroNotas {
    std::optional<int> fornecedor;
    Faixa numeros;
    Periodo emissao, entrada;
    std::optional<int> empresa;
    std::optional<Escolha> pedido;      // Primeira "Sim": 'T'
    std::optional<int> conferencia;     // "Log de conferência"
    std::optional<QString> transportador;
    std::optional<int> grupo;
    std::optional<int> natureza;
    std::optional<Escolha> tipo;        // Primeira "Jurídico": 'J'
    OrdemNotas ordem = OrdemNotas::Emissao;
};

enum class OrdemProdutos { Nome, Barras, Reduzido, DataCompra };

// The filters of the tab "Relatório por produtos".
struct FiltroProdutos {
    std::optional<int> fornecedor;
    std::optional<QList<int>> departamentos;
    Periodo emissao, entrada;
    Faixa numeros;
    std::optional<QString> produto;     // a name prefix
    std::optional<QString> barras;      // a barcode prefix
    Faixa codigos;
    std::optional<int> empresa;
    std::optional<Escolha> pedido;
    bool pisCofinsFonte = false;
    std::optional<int> conferencia;
    std::optional<QString> localizacao;
    std::optional<QString> transportador;  // not in the lots' query
    std::optional<QString> subClasse;      // not in the lots' query
    std::optional<int> grupo;              // not in the lots' query
    std::optional<Escolha> tipo;
    std::optional<QString> setor;          // no line: the department list or the record test
    OrdemProdutos ordem = OrdemProdutos::Nome;
};

enum class OrdemFornecedores { Nome, Codigo };

// The filters of the tab "Relatório por fornecedor".
struct FiltroFornecedores {
    Faixa codigos;
    std::optional<QString> nome;
    std::optional<QString> fantasia;
    Periodo emissao, entrada;
    std::optional<int> empresa;
    std::optional<Escolha> pedido;
    std::optional<int> conferencia;
    std::optional<QString> transportador;
    std::optional<int> grupo;
    std::optional<Escolha> tipo;
    OrdemFornecedores ordem = OrdemFornecedores::Nome;
};

ConsultaRelatorio consultaNotas(const FiltroNotas& f);
// Every order ends with number, series and supplier: the rows of one note stay together.
ConsultaRelatorio consultaNotasItens(const FiltroNotas& f);
// `porDepartamento`: the items joined with their department (COD_DEP, NOM_DEP), the department
// choice and the sector narrowing the departments, in department name order before the tab's
// order, so one read walks the departments.
ConsultaRelatorio consultaItens(const FiltroProdutos& f, bool porDepartamento = false);
ConsultaRelatorio consultaLotes(const FiltroProdutos& f);
// The items of the PIS/COFINS entry codes (50 to 98), in CFOP order.
ConsultaRelatorio consultaItensCst(const FiltroProdutos& f);
ConsultaRelatorio consultaFornecedores(const FiltroFornecedores& f);

// One row of any of these queries; the columns a query has not stay empty.
struct LinhaCompra {
    // the note
    int fornecedor = 0;
    int numero = 0;
    QString serie;
    QDate emissao, entrada, pedido;
    QString chave, nomeTransportador, cnpjTransportador, responsavel;
    vk::Decimal produtos, total, baseIcms, icms, baseIcmsSt, icmsSt, frete, seguro, outras, ipi, desconto, pis, cofins;
    // the supplier
    int codigo = 0;
    QString nome, endereco, cidade, uf;
    // the product
    int reduzido = 0;
    QString barras, produto, apelido, unidade, referencia, aplicacao;
    int departamento = 0;
    QString nomeDepartamento;
    // the item
    int mercadoria = 0;
    vk::Decimal quantidade, multi, quantidadeTotal, unitario, subtotal, pIcms;
    QString cfop, cst, ncm, tipoPc;
    vk::Decimal bcIcms, icmsItem, bcIcmsSt, icmsStItem, pMva, pIcmsSt, aliqPis, aliqCofins, pisItem, cofinsItem;
    // the lot
    QString lote;
    QDate validade;
    vk::Decimal quantidadeLote;

    bool mesmaNota(const LinhaCompra& o) const { return numero == o.numero && serie == o.serie && fornecedor == o.fornecedor; }
};

// Walks a query once, row by row; `f` answers false to stop.
void percorre(vk::db::Database& db, vk::db::Transaction* tr, const ConsultaRelatorio& c, const std::function<bool(const LinhaCompra&)>& f);

// A note's supplier instalments of kind "FO", open and paid together, in instalment order.
struct Parcela {
    int numero = 0;
    QDate vencimento;
    vk::Decimal valor;
};
QList<Parcela> parcelasNota(vk::db::Database& db, vk::db::Transaction* tr, int nota, int favorecido);

} // namespace vk::relatorios::compras
