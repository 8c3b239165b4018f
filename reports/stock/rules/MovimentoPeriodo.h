#pragma once
// The quantity and value per product of each kind of document in a period, for a product
// selection: one grouped read per kind, every value bound, and the products' names,
// departments and costs read once. The sales and purchase analyses take their figures here.
#include <reports/stock/rules/EstoqueRetroativo.h>

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace vk::relatorios::estoque {

// The product selection of the analyses (the products' register, alias m).
struct SelecaoProdutos {
    std::optional<QString> nome;          // "Nome do produto": the start of the name
    bool nomeEmQualquerPosicao = false;   // "Selecionar nome em qualquer posição"
    std::optional<QString> barras;        // "Código de barras": the start of the barcode
    std::optional<std::pair<int, int>> codigos;   // "Código reduzido", both ends included
    std::optional<int> fornecedor;
    // The departments of the sector and department choices; an empty list selects nothing.
    std::optional<QList<int>> departamentos;
};

struct Movimento {
    vk::Decimal quantidade, valor;
};
using MovimentoPorProduto = QHash<int, Movimento>;

enum class Pacotes { Nenhum, Faturados, NaoFaturados, Ambos };

struct Periodo {
    QDate de, ate;
};
// A period that may be off: off, every date the database holds.
Periodo periodoOuTudo(const std::optional<Periodo>& p);

// Sale coupons with a number above 0 dated in the period, whatever their state.
MovimentoPorProduto movimentoCupons(vk::db::Database& db, vk::db::Transaction* tr, const Periodo& p, const SelecaoProdutos& s);
// Invoice items by the note's issue date (note by number and customer), whatever the note's type.
MovimentoPorProduto movimentoNotas(vk::db::Database& db, vk::db::Transaction* tr, const Periodo& p, const SelecaoProdutos& s);
// Service-order items by the order's date.
MovimentoPorProduto movimentoOrdens(vk::db::Database& db, vk::db::Transaction* tr, const Periodo& p, const SelecaoProdutos& s);
// Package items by the package's date: invoiced ones ('F', "Venda..."), those on approval
// ('+', "Condicional"), both or none.
MovimentoPorProduto movimentoPacotes(vk::db::Database& db, vk::db::Transaction* tr, const Periodo& p, const SelecaoProdutos& s,
                                     Pacotes quais);
// Purchase items by the note's issue date; the item belongs to the note of its supplier,
// number and series, so a number shared by two series counts each item once. `semPedido`:
// only the notes not entered from an order (ENTRADA_PEDIDO 'F').
MovimentoPorProduto movimentoCompras(vk::db::Database& db, vk::db::Transaction* tr, const Periodo& p, const SelecaoProdutos& s,
                                     bool semPedido = false);
// Coupons of the fiscal printer (their coupon's MODELO_ECF 'MFD') by the item's date.
MovimentoPorProduto movimentoCuponsFiscais(vk::db::Database& db, vk::db::Transaction* tr, const Periodo& p, const SelecaoProdutos& s);
// Invoice items by the note's issue date (note by sale number), whatever the note's type;
// `numeradas`: only the notes with a number above 0.
MovimentoPorProduto movimentoNotasVenda(vk::db::Database& db, vk::db::Transaction* tr, const Periodo& p, const SelecaoProdutos& s,
                                        bool numeradas);
// The manual stock adjustments (LOGESTOQUE without document, "Ajuste de Estoque") by date:
// the quantity added less the quantity removed.
MovimentoPorProduto movimentoAjustes(vk::db::Database& db, vk::db::Transaction* tr, const Periodo& p, const SelecaoProdutos& s);

// " and <campo> in (:dep0, ...)" with the codes bound; " and 1=0" for an empty list.
QString condicaoDepartamentos(const QList<int>& departamentos, const QString& campo, QVariantMap& p);

// A product as the analyses show it.
struct ProdutoAnalise {
    QString nome, barras;
    int departamento = 0;
    vk::Decimal compra, compraEncargos, custoMedio;   // CUSTO_OPE, VLR_COM, VLR_CUS
    vk::Decimal venda;                                // VLR_VEN
};
// The products of the codes, one read; a code with no register row is left out.
QHash<int, ProdutoAnalise> produtosAnalise(vk::db::Database& db, vk::db::Transaction* tr, const QList<int>& codigos);
// The departments' names by code, one read.
QHash<int, QString> nomesDepartamentos(vk::db::Database& db, vk::db::Transaction* tr);
// The departments of a sector, ordered by code.
QList<int> departamentosDoSetor(vk::db::Database& db, vk::db::Transaction* tr, const QString& setor);

} // namespace vk::relatorios::estoque
