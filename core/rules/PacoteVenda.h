#pragma once
// The sale package (PACOTEVENDA, ITENSPACOTE and its payment rows in FORMAPAGAMENTO_PDV): the
// one writer and reader of packages. Sales orders, the counter's pre-sales, goods on approval and
// returns are all packages, told apart by their kind columns (TIP_VEN, CONDICIONAL, FORMA_PAG,
// COD_OPERACAO) and the print flag FLAG_PCTE. Every function writes through the module handed in,
// values bound, and commits nothing: the caller's operation keeps or undoes the whole package.
#include <platform/db/Decimal.h>

#include <QDate>
#include <optional>
#include <QList>
#include <QString>
#include <QVariantMap>

class RecordApi;
namespace vk::db {
class Database;
}

namespace vk::pacote {

// The kind of a package, as its columns say it.
struct Tipo {
    QString tipVen;        // "" order / pre-sale, "OS" service order, "+" approval, "-" return, "F" billed
    QString condicional;   // "F" offered as a sale package, "T" kept in the approval flow
    QString formaPag;      // "Pacote", "Condicional", "Devolução", "Venda / Faturad", "Venda"
    int codOperacao = 1;   // 1 orders and pre-sales, 2 approvals and returns
};
Tipo tipoPedido();       // a sales order or a counter pre-sale
Tipo tipoCondicional();  // goods on approval, open
Tipo tipoDevolucao();    // a return of goods

// FLAG_PCTE: "P" order / "C" approval, "O" quote / "n", "$" values printed / "n".
QString flagPacote(bool pedido, bool orcamento, bool imprimeValor);
inline const char* const kFlagPedido = "Pn$";
bool flagOrcamento(const QString& flag);    // the second character is "O"
bool flagSemValores(const QString& flag);   // the third character is "n"

// The stored complement of an item: the serial text cut or padded to 48 characters, "F6" in
// 49-50 when the item prints without its name; empty without a text.
QString complementoItem(const QString& serial, bool f6);
bool complementoF6(const QString& complemento);   // positions 49-50 read "F6"
QString textoComplemento(const QString& complemento); // the text without the flag, trimmed

struct Cabecalho {
    int numero = 0;
    QDate data;
    int empresa = 0, cliente = 0, vendedor = 0, comanda = 0, tabela = 0, transportador = 0;
    Tipo tipo = tipoPedido();
    QString flag = QLatin1String(kFlagPedido);
    vk::Decimal produtos, acrescimo, desconto, subtotal, pago, troco, frete;
    std::optional<vk::Decimal> comissao;   // orders leave it empty
    // Texts as the user typed them; the writer normalises and cuts them to their columns.
    QString nome, endereco, cidade, fone, cpf, obs1, obs2, operador;
};

struct Item {
    int numero = 0, produto = 0, idGrade = 0, tabela = 0;
    QString apelido, grade, complemento, aliquota;
    vk::Decimal quantidade, unitario, subtotal, desconto;
};
// Only items whose code, price, quantity and subtotal are all above zero are stored.
bool itemGravavel(const Item& i);

struct Pagamento {
    int forma = 0;
    vk::Decimal valor;
    QString parcelada = QStringLiteral("N");
};
inline const char* const kModeloPedido = "pacote";
inline const char* const kModeloCondicional = "condicional";

// The next number of the one series every writer draws from (GERA_CODIGO_PACOTE).
int novoNumero(RecordApi& api);

// Writes the header; texts normalised and cut to their columns, an empty kind, flag or note
// left null as the writers that do not set them leave it.
void gravaCabecalho(vk::db::Database& db, const Cabecalho& c);
void gravaCabecalho(RecordApi& api, const Cabecalho& c);
// Writes an item of package `pacote` with the header's customer, salesperson and day.
void gravaItem(vk::db::Database& db, int pacote, int cliente, int vendedor, const QDate& data, const Item& i);
void gravaItem(RecordApi& api, int pacote, int cliente, int vendedor, const QDate& data, const Item& i);
// The package's payment rows: with `apagaAntes` its rows of `modelo` go first; a `valorUnico`
// above zero writes one row of form 1 with it, otherwise one row per payment above zero.
void gravaPagamentos(RecordApi& api, int pacote, const QString& modelo, const QList<Pagamento>& pagamentos,
                     bool apagaAntes = false, const vk::Decimal& valorUnico = {});

// A whole package in one go: the header, the storable items (the total of what was written is
// the answer) and the payment rows.
vk::Decimal gravaPacote(RecordApi& api, const Cabecalho& c, const QList<Item>& itens, const QList<Pagamento>& pagamentos,
                        const QString& modelo);

// The number after the package's highest item.
int proximoItem(RecordApi& api, int pacote);
// Appends a batch of items to the package `pacote` of a comanda: items numbered after its
// highest, its totals grown by the batch, freight 0 and its payment rows replaced by one row of
// form 1 with the new subtotal. Only this package changes, even when others share its comanda.
// The answer is the batch's total.
vk::Decimal acrescentaItens(RecordApi& api, int pacote, int cliente, int vendedor, const QDate& data, const QList<Item>& itens);

// The first package of a comanda (0 when none).
int pacoteDaComanda(RecordApi& api, int comanda);
QVariantMap cabecalho(RecordApi& api, int pacote);           // empty when not found
QList<QVariantMap> itens(RecordApi& api, int pacote);         // NRO_CX 0, item order, with the product's names
QList<QVariantMap> pagamentos(RecordApi& api, int pacote, const QString& modelo); // with FOR_NOM, by name

// A sold package leaves: header and items deleted (the point of sale, after selling it).
void apagaPacote(RecordApi& api, int pacote);

} // namespace vk::pacote
