#pragma once
// What the batch price and tax adjustment of products decides without windows: the selection
// as a client-side filter of the product table, the arithmetic of its jobs on exact amounts,
// the NFC-e tax-code check, barcodes made from product codes, and the row events every change
// made through the working set passes (margins, stock password, price and stock logs, the
// company's stock row, one commit per product).
#include <data/Contexto.h>
#include <platform/db/Decimal.h>

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vk::db {
class Table;
} // namespace vk::db

namespace vk::ajuste {

inline constexpr const char* kMsgSemSelecao = "Precisa faver a seleçao de dados, antes de processar os valores";
inline constexpr const char* kMsgConcluida = "Gravação cconcluida";
inline constexpr const char* kMsgTributoNfe = "Tributo de NFE deve ser informado!";
inline constexpr const char* kMsgTributoNfce = "Tributo de NFCE deve ser informado!";
inline constexpr const char* kMsgTributoPc = "Tributo de PC deve ser informado!";

// The checked filters of the selection page. Texts are taken as typed; numbers only where a
// number is asked (codes, NCM), so typed text never becomes filter syntax.
struct Selecao {
    std::optional<int> departamento;
    std::optional<int> fornecedor;
    std::optional<QString> nomeInicio;   // "Nome da mercadoria": names that start with it
    std::optional<QString> nomePalavras; // "( %textto%texto% )": the words in their order
    std::optional<QString> barras;       // barcodes that start with it
    std::optional<QString> icmProg;      // fiscal-printer position
    std::optional<QString> ncm;          // digits only
    std::optional<QString> codigo;       // digits only
    std::optional<std::pair<QDate, QDate>> cadastro;
    std::optional<std::pair<QDate, QDate>> ultimaCompra;
    int ativos = 0; // 0 active, 1 inactive, 2 all
};
// The filter expression of the product table (FilterExpr syntax): texts as quoted literals
// with their quotes doubled, dates as the table's filters read them (dd/mm/yyyy).
QString filtroSelecao(const Selecao& s);
QString literal(const QString& texto);

// v + v × p / 100 rounded to `casas` decimals.
vk::Decimal ajustePercentual(const vk::Decimal& valor, const vk::Decimal& percentual, int casas);
// The crossing factor 1 + p / 100 rounded to four decimals.
vk::Decimal fatorCruzamento(const vk::Decimal& percentual);
// The margin written with a price or cost: price × 100 / cost − 100 to three decimals when both
// are above 0, else 0.
vk::Decimal margemSimples(const vk::Decimal& venda, const vk::Decimal& custo);

// The refusal of an NF-C-e ICMS code with a PIS/COFINS code's CFOP (empty: allowed).
QString recusaTributosNfce(const QString& cstNfce, const QString& cfopPc);

// The barcode made from a product code: six digits with leading zeros; a longer code keeps
// every digit, so two codes never give one barcode.
QString barrasDoCodigo(int codigo);

// The row events of the working set. The caller remembers the row (`lembra`), puts it in edit,
// changes it and calls `posta`, which recomputes the changed prices' margins, asks the stock
// password when the stock changed, posts, writes the price and stock logs, moves the company's
// stock row and commits, all in one operation: a failure keeps nothing of that product.
class EventosLinha {
public:
    EventosLinha(const Contexto& ctx, vk::db::Table& tabela);

    // "Rotina de ações": a changed sale price gets its margin from the pricing rule.
    bool recalculaMargens = true;
    bool senhaEstoqueExigida = false; // setting chkSenhaEstoque
    bool estoqueAutorizado = false;   // the stock password given (or the job confirmed)
    // Asks the stock password; true when given.
    std::function<bool()> pedeSenhaEstoque;

    // The stored prices and stock of the current row, before it is changed.
    void lembra();
    // Posts the current row (in edit) through the events; false with `erro()` when the
    // operation failed (the row is back as stored).
    bool posta();
    // The part before the post (margins, stock password), for rows the grid posts itself.
    void antesDePostar();
    // The part after the post (logs, company stock, commit).
    bool depoisDePostar();
    const QString& erro() const { return m_erro; }
    int codigo() const { return m_codigo; }

private:
    Contexto m_ctx;
    vk::db::Table& m_tabela;
    int m_codigo = 0;
    vk::Decimal m_venda[3];
    vk::Decimal m_estoque;
    QString m_erro;
};

} // namespace vk::ajuste
