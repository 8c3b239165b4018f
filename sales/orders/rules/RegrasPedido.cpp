/*
 * Computes and checks the amounts of a document's close, working only on the values passed in.
 * calculaTotais fills the totals and also changes the form list in place; confereFechamento reads
 * both, so it must run after it with the same list. The percentage helpers convert between a rate
 * and the money value that calculaTotais expects. The remaining functions stand alone: item
 * allowances and discounts, the customer's document and the display texts.
 */
#include "RegrasPedido.h"

#include <base/frmfuncvkq.h>

using vk::Decimal;

namespace vk::pedido {

void calculaTotais(Totais& t, Ajuste ajuste, bool usaFrete, QList<Forma>& formas, bool completaFalta)
{
    t.temFormaAPrazo = false;
    t.valorAPrazo = Decimal();
    if (!usaFrete) t.frete = Decimal();
    switch (ajuste) {
    case Ajuste::Nenhum:
        // A percentage or value left from an earlier adjustment is cleared. The other two cases
        // use only t.valor, so the caller must already have turned a percentage into money.
        t.percentual = t.valor = Decimal();
        t.subtotal = ArredondaCasasRegra5(2, t.produtos + t.frete);
        break;
    case Ajuste::Desconto: t.subtotal = ArredondaCasasRegra5(2, t.produtos - t.valor + t.frete); break;
    case Ajuste::Acrescimo: t.subtotal = ArredondaCasasRegra5(2, t.produtos + t.valor + t.frete); break;
    }
    Decimal pago;
    for (Forma& f : formas) {
        if (f.valor > 0) {
            pago = ArredondaCasasRegra5(2, pago + f.valor);
            if (f.aPrazo()) {
                t.valorAPrazo = ArredondaCasasRegra5(2, t.valorAPrazo + f.valor);
                t.temFormaAPrazo = true;
            }
        } else if (f.valor < 0) {
            f.valor = Decimal();
        }
    }
    const auto formaUm = [&]() -> Forma* {
        for (Forma& f : formas)
            if (f.codigo == 1) return &f;
        return nullptr;
    };
    if (pago > 0 && pago < t.subtotal) {
        if (Forma* um = formaUm()) {
            um->valor = ArredondaCasasRegra5(2, um->valor + (t.subtotal - pago));
            // Adds up instead of replacing, because form 1 keeps the earlier remainder in its
            // amount when the totals are computed again.
            t.automaticoFormaUm += t.subtotal - pago;
        }
        t.pago = t.subtotal;
    } else if (pago > 0) {
        t.pago = pago;
    } else {
        t.pago = t.subtotal;
        if (Forma* um = formaUm()) {
            // Nothing was typed: with a subtotal of 80, form 1 receives 80 and the change is 0.
            um->valor = t.subtotal;
            t.automaticoFormaUm = t.subtotal;
        }
    }
    t.troco = ArredondaCasasRegra5(2, t.pago - t.subtotal);
    if (completaFalta && t.troco < 0) {
        for (Forma& f : formas)
            if (f.valor > 0) {
                f.valor = ArredondaCasasRegra5(2, f.valor - t.troco);
                break;
            }
        t.troco = Decimal();
    }
}

Decimal valorDoPercentual(const Decimal& produtos, const Decimal& percentual)
{
    return ArredondaCasasRegra5(2, (produtos * percentual).divide(Decimal(100), 6));
}

Decimal percentualDoValor(const Decimal& valor, const Decimal& subtotal)
{
    // A percentage of nothing is nothing (no division by a subtotal of 0).
    if (subtotal == 0) return Decimal();
    return ArredondaCasasRegra5(2, (valor * Decimal(100)).divide(subtotal, 6));
}

QString confereFechamento(const Totais& t, const QList<Forma>& formas, int cliente, const std::function<bool()>& clienteAprovado)
{
    QString m;
    const auto junta = [&](const char* texto) { m += QString::fromUtf8(texto) + QStringLiteral("\r\n"); };
    if (t.troco < 0) junta(kMsgPagoMenor);
    if (t.troco > 0) {
        // Only the last form paid may give change.
        Decimal corrido;
        for (const Forma& f : formas) {
            if (!(f.valor > 0)) continue;
            // The list order matters. Over a subtotal of 100, forms of 60 and 50 pass with change
            // 10, but 100 followed by 20 reports the second, since the first already covered the
            // total.
            if (corrido >= t.subtotal) {
                m += QStringLiteral("Forma de pagamento ") + f.nome + QStringLiteral(", superou os valores pagos\r\n");
                break;
            }
            corrido += f.valor;
        }
    }
    int tefs = 0;
    Decimal somaTef;
    for (const Forma& f : formas)
        if (f.tef() && f.valor > 0) {
            ++tefs;
            somaTef += f.valor;
        }
    if (t.temFormaAPrazo) {
        if (cliente <= 0) junta(kMsgClienteParcelada);
        else if (clienteAprovado && !clienteAprovado()) junta(kMsgClienteNaoLiberado);
    }
    if (tefs > 1) junta(kMsgVariosTef);
    // Cards may equal the subtotal but not exceed it, so change cannot come out of a card payment.
    if (t.subtotal < somaTef) junta(kMsgTefMaior);
    return m;
}

Decimal folgaMinimos(const QList<ItemMinimo>& itens)
{
    Decimal folga;
    for (const ItemMinimo& i : itens) {
        if (!(i.minimo > 0)) continue;
        // An item sold below its minimum counts negative and eats into the others' allowance: 2 x
        // (10 - 8.50) = 3.00 and 1 x (5 - 6) = -1.00 leave 2.00.
        folga = ArredondaCasas(2, folga + ArredondaCasas(2, i.quantidade * ArredondaCasas(3, i.unitario - i.minimo)));
    }
    return folga;
}

Decimal descontoDoItem(bool ligado, const Decimal& encontrado, const Decimal& cobrado, const Decimal& quantidade)
{
    // A price raised above the one found gives 0, not a negative discount.
    if (!ligado || !(cobrado < encontrado)) return Decimal();
    return ArredondaCasas(2, (encontrado - cobrado) * quantidade);
}

std::optional<DocumentoCliente> documentoCliente(const QString& digitado)
{
    const QString d = SoNumeros(digitado);
    // Only the digit count decides; the check digits are not verified here.
    if (d.size() == 11) return DocumentoCliente{QStringLiteral("CPF"), FormataMascara(d, QStringLiteral("CPF"))};
    if (d.size() == 14) return DocumentoCliente{QStringLiteral("CNPJ"), FormataMascara(d, QStringLiteral("CNPJ"))};
    return std::nullopt;
}

QString textoQuantidade(const Decimal& quantidade)
{
    // Compares the unrounded quantity, so 2.0004 counts as fractional and is shown with 3
    // decimals.
    return quantidade == quantidade.round(0) ? quantidade.round(1).toString() : quantidade.round(3).toString();
}

QString textoValor(const Decimal& valor) { return valor.round(2).toString(); }

QString textoValorMilhar(const Decimal& valor)
{
    const QString t = valor.round(2).toString();
    const bool negativo = t.startsWith(QLatin1Char('-'));
    QString inteiro = t.section(QLatin1Char('.'), 0, 0).remove(QLatin1Char('-'));
    const QString decimais = t.section(QLatin1Char('.'), 1, 1);
    // Commas go in from the right, so the positions still to come do not shift: 1234567 becomes
    // 1234,567, then 1,234,567. The sign was taken off first, otherwise -123 would become -,123.
    for (int i = inteiro.size() - 3; i > 0; i -= 3) inteiro.insert(i, QLatin1Char(','));
    return (negativo ? QStringLiteral("-") : QString()) + inteiro + QLatin1Char('.') + decimais;
}

} // namespace vk::pedido
