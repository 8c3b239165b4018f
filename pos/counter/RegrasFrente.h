#pragma once
// What the sales counter decides without widgets: the quantity and price texts a printer takes,
// the scale and coded-price labels, the tax-rate swap file, the code printed for an item, the
// quantity promotion over the sale, the spread of a quantity over lots and the serial scale's
// answers. The counter window reads its controls, calls these and shows the results.
#include <platform/db/Decimal.h>

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vk::db {
class MemTable;
}

namespace vk::frente {

// The quantity of an item as the printer of a model takes it: its whole part and its decimals.
struct PartesQuantidade {
    QString inteiro;
    QString decimais;
};
// Models 12 and 13 take the quantity as text; 1, 2, 4, 6 and 19 its thousandths in 7 digits
// (4 + 3); every other model in 6 digits (3 + 3). A quantity whose thousandths do not fit the
// model's digits has no layout: it is refused, never printed cut.
std::optional<PartesQuantidade> partesQuantidade(int modelo, const vk::Decimal& quantidade);
// The unit price in thousandths as text (12.5 gives "12500").
QString precoMilesimos(const vk::Decimal& preco);
// The warning a quantity refused by the receipt gives.
inline const char* const kMsgQtdNaoSuportada = "Quantidade não suportada pelo cupom";
// The refusals of an item's quantity and unit price that are no amount to sell (zero, below
// zero or no number): each names its field.
inline const char* const kMsgQuantidadeInvalida = "Quantidade inválida: informe uma quantidade maior que zero.";
inline const char* const kMsgUnitarioInvalido = "Valor unitário inválido: informe um valor maior que zero.";
// The largest quantity of an item, typed or weighed: what the receipt's quantity field holds.
inline constexpr int kQuantidadeMaxima = 999999;
inline const char* const kMsgBalancaSemPeso = "A balança não informou um peso válido.\r\nConfira a balança ou digite a quantidade antes de F8.";
// A sale's money is posted to the open desk: with none open, nothing of a sale is printed or stored.
inline const char* const kMsgSemCaixaAberto = "Não há caixa aberto para esta venda. Abra o caixa antes de vender.";

// One try of a scale or coded-price label: the barcode to look up and, when the label carries
// an amount, that amount (the quantity is the amount over the unit price).
struct TentativaEtiqueta {
    QString codigo;
    std::optional<vk::Decimal> valor;
    QString erro; // a part that is no number: the look-up ends here with this message
};
// The tries a label gives, in the order they are made (the first product found wins). Empty
// when labels are off (the setting is not exactly "SIM"). A coded text whose parts are not
// numbers, or a weighed label without its code width, gives a try with its error in place.
QList<TentativaEtiqueta> tentativasEtiqueta(const QString& texto, const QString& ligado, const QString& tamanhoCodigo);
// The same tries for the package documents (orders, goods on approval), whose weighed labels
// always carry the product code in characters 2 to 5.
QList<TentativaEtiqueta> tentativasEtiquetaPacote(const QString& texto, const QString& ligado);
struct ErroConversao {
    QString mensagem;
};
// The message of a text that is no whole number.
QString mensagemConversao(const QString& texto);
// The quantity of a label: round3(amount / price), 0 when either is 0.
vk::Decimal quantidadeDaEtiqueta(const vk::Decimal& valor, const vk::Decimal& preco);

// The tax-rate swap file: lines "code=replacement[=anything]", only the digits of each side
// counting, compared and written as two digits. Without a matching line, the code itself.
QString trocaAliquota(const QString& arquivo, const QString& codigo);

// The code printed for an item (setting chkImprimeBarra and the number of comboCodigo).
struct ProdutoImpresso {
    int codRed = 0;
    QString codBar, codBarGrade, refMer;
};
QString codigoImpresso(bool imprimeBarra, int escolha, int modeloEstacao, const ProdutoImpresso& p);

// The rate code sent for an item: model 20 takes the ICMS percentage when the row's code is not
// a rate position; a cooperative act sends "17". `atoCooperativo` tells the caller to mark the row.
QString codigoAliquota(int modelo, const QString& aliquota, const vk::Decimal& aliqIcms, bool ato, bool& atoCooperativo);

// The quantity promotion over the item list (fields of the counter's item list): each product's
// promotional price applies to all its rows once their quantities reach its threshold and is
// taken back when they fall below it. Answers the new total, 0 when no row has a promotion.
vk::Decimal promocaoQuantidade(vk::db::MemTable& itens);

// A lot available for sale and the part of the quantity it takes.
struct Lote {
    QString numero;
    QDate fabricacao, validade;
    QString tipo;
    vk::Decimal disponivel;
    vk::Decimal quantidade; // the share given by distribuiLotes
};
// Spreads the quantity over the lots in their order (oldest expiry first): each takes the
// smaller of what is left and what it has.
void distribuiLotes(QList<Lote>& lotes, const vk::Decimal& quantidade);
// The complement text of the chosen lots ("Lt.:" lot " - Dt.:" expiry, one per lot taken).
QString textoLotes(const QList<Lote>& lotes);

// The serial scale's settings (memoBalanca): enabled flag, port, speed, bits, parity, stop bits,
// flow and the protocol letter. A value line without digits throws ErroConversao.
struct ConfigBalanca {
    bool habilitada = false;
    int porta = 0, velocidade = 6, bits = 4, paridade = 0, parada = 0, fluxo = 0;
    QChar protocolo = u'F';
};
ConfigBalanca leConfigBalanca(const QString& memo);
// Speeds by ordinal (110 .. 256000); data bits 4 .. 8.
int velocidadeBalanca(int ordinal);
// The digits of a scale answer by its protocol ("T" and "F": every digit; "U": the digits after
// the first ":" up to the "g" of the unit, with "0" in front). Empty when there are none.
QString digitosBalanca(QChar protocolo, const QString& resposta);
// The weight in kilograms of the digits read: Toledo takes the first five, the others all.
// None over kQuantidadeMaxima (a garbled frame), as a typed quantity is refused.
std::optional<vk::Decimal> pesoBalanca(QChar protocolo, const QString& digitos);

// Gathers the bytes a scale sent and gives its last complete answer: Toledo and Filizola frame
// each weight between STX and ETX (a frame may also end at CR), Urano ends its line with CR or
// LF. A partial answer waits for the rest; of several complete answers the last one counts, so a
// weight is never read from half an answer nor from two run together.
class LeitorBalanca {
public:
    explicit LeitorBalanca(QChar protocolo = u'F') : m_protocolo(protocolo) {}
    void setProtocolo(QChar protocolo) { m_protocolo = protocolo; m_buffer.clear(); }
    std::optional<QString> recebe(const QByteArray& bytes);
    void limpa() { m_buffer.clear(); }

private:
    QChar m_protocolo;
    QByteArray m_buffer;
};

} // namespace vk::frente
