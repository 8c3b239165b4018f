#pragma once
// What a counter document (sales order, goods on approval, return) decides at its close without
// a window: the payment dialog's totals over the payment forms, its closing checks, the discount
// allowance over the items' minimum prices, the item's discount in money, the customer's
// document as a search, and the quantities as the receipt panel shows them.
#include <platform/db/Decimal.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vk::pedido {

// The adjustment of the payment dialog's combo: "n/d", "Desc", "Acres".
enum class Ajuste { Nenhum, Desconto, Acrescimo };

// One payment form of FORMAPAGAMENTO as the dialog lists it, with the amount typed.
struct Forma {
    int codigo = 0;
    QString nome;
    vk::Decimal valor;
    QString temParcelas;   // "S": paid in instalments
    QString tipoParcela;   // "RECEBER", "CHEQUE" or empty
    QString temTef;        // "B" or "C": a card paid through TEF
    bool aPrazo() const { return temParcelas == QLatin1String("S") && tipoParcela == QLatin1String("RECEBER"); }
    bool tef() const { return temTef == QLatin1String("B") || temTef == QLatin1String("C"); }
};

struct Totais {
    vk::Decimal produtos, percentual, valor, frete, subtotal, pago, troco;
    bool temFormaAPrazo = false;
    vk::Decimal valorAPrazo;
    vk::Decimal automaticoFormaUm; // what the computation put into form 1 (the remainder)
};

// The dialog's totals: the subtotal by the adjustment, the paid sum over the forms (a shortfall
// goes to form 1; nothing typed pays the whole in form 1), the change; with `completaFalta` a
// negative change is added to the first form with an amount. Negative amounts become 0.
void calculaTotais(Totais& t, Ajuste ajuste, bool usaFrete, QList<Forma>& formas, bool completaFalta);
// The adjustment value of a percentage, and the percentage of a value over the subtotal shown
// (0 over a subtotal of 0), both to 2 decimals.
vk::Decimal valorDoPercentual(const vk::Decimal& produtos, const vk::Decimal& percentual);
vk::Decimal percentualDoValor(const vk::Decimal& valor, const vk::Decimal& subtotal);

// The closing checks of the payment dialog, each message followed by a line break; empty when
// the close may go on. `clienteAprovado` answers whether the customer's credit check passes
// for this document (asked only for a term form with a customer).
QString confereFechamento(const Totais& t, const QList<Forma>& formas, int cliente, const std::function<bool()>& clienteAprovado);

inline const char* const kMsgPagoMenor = "Valor pago menor que o total";
inline const char* const kMsgClienteParcelada = "Cliente deve ser informado para forma de pagamento parcelada.";
inline const char* const kMsgClienteNaoLiberado = "Cliente com análise não liberada.";
inline const char* const kMsgVariosTef =
    "Foi selecionado mais de uma forma de pagamento com cartão TEF,\r\no sistema não possui habilitação de múltiplos cartões.";
inline const char* const kMsgTefMaior = "O valor de pagamento em TEF não pode ser maior que o valor total da venda.";

// The discount allowance of an order: for each item with a minimum price, quantity × (price −
// minimum, to 3 decimals), to 2 decimals, summed to 2 decimals.
struct ItemMinimo {
    vk::Decimal quantidade, unitario, minimo;
};
vk::Decimal folgaMinimos(const QList<ItemMinimo>& itens);
inline const char* const kMsgDescontoSuperaMinimo = "Desconto informado supera os valores mínimos permitido.";

// The item's discount in money (setting chkPrint_desc_NFE): (found − charged) × quantity to 2
// decimals when charged below the price found, else 0.
vk::Decimal descontoDoItem(bool ligado, const vk::Decimal& encontrado, const vk::Decimal& cobrado, const vk::Decimal& quantidade);

// The customer search a typed CPF/CNPJ gives: 11 digits the masked CPF, 14 the masked CNPJ,
// any other length none.
struct DocumentoCliente {
    QString coluna; // "CPF" or "CNPJ"
    QString valor;
};
std::optional<DocumentoCliente> documentoCliente(const QString& digitado);

// A quantity on the receipt panel: 3 decimals when it has a fraction, else one ("1.0", "1.500").
QString textoQuantidade(const vk::Decimal& quantidade);
// An amount with the point and 2 decimals ("#0.00").
QString textoValor(const vk::Decimal& valor);
// "#,##0.00" with the point for decimals and the comma for thousands.
QString textoValorMilhar(const vk::Decimal& valor);

} // namespace vk::pedido
