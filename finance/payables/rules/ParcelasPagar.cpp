/*
 * Works out the arithmetic and the refusals behind payables: splitting a title, charging late
 * interest, settling a parcel and spending supplier credits. Nothing here touches a database or
 * keeps state; each function answers from its arguments, so a store can repeat inside its
 * transaction a check made earlier. For a payment, valorComJuros gives the amount due, the
 * discount and the rest are taken from it, and valorRestaurado turns the recorded figures back
 * into a balance. The checks answer messages, with the control to focus where there is one, and
 * leave showing them to the caller.
 */
#include "ParcelasPagar.h"

#include <base/frmfuncvkq.h>

#include <algorithm>

namespace vk::pagar {

QList<Recusa> confereGeracao(const Geracao& g, const QString& invalido)
{
    QList<Recusa> r;
    if (g.valorTitulo == 0) r.append({QStringLiteral("Valor do título não informado."), QStringLiteral("edtVTit")});
    if (g.parcelas == 0) r.append({QStringLiteral("Número de parcelas não informado."), QStringLiteral("edtPar")});
    if (g.periodo <= 0) r.append({QStringLiteral("Periodicidade de parcelas ") + invalido + QLatin1Char('.'), QStringLiteral("edtPeriod")});
    // A negative value or count would store parcels no payment can settle.
    if (r.isEmpty() && g.valorTitulo < 0) r.append({QStringLiteral("Valor do título não informado."), QStringLiteral("edtVTit")});
    // Tested only when nothing was refused yet, so a negative value together with a negative count
    // reports the value alone.
    if (r.isEmpty() && g.parcelas < 0) r.append({QStringLiteral("Número de parcelas não informado."), QStringLiteral("edtPar")});
    return r;
}

QDate proximoVencimento(const QDate& anterior, int periodo, bool diaFixo)
{
    // With a fixed day a period of 60 takes 15 January to 15 March; 45 is no multiple of 30 and
    // moves by 45 days.
    if (diaFixo && periodo > 0 && periodo % 30 == 0) return anterior.addMonths(periodo / 30);
    return anterior.addDays(periodo);
}

vk::Decimal jurosDoDia(const vk::Decimal& valor, const vk::Decimal& taxaDia)
{
    return ArredondaCasas(2, PorCento(valor, taxaDia));
}

namespace {

// Each due date is counted from the one before it. primeiraNaData decides whether parcel 1 falls
// on `data` itself or one period later.
QList<Parcela> monta(const Geracao& g, QDate data, bool primeiraNaData)
{
    QList<Parcela> lista;
    const int n = g.parcelas;
    // Also keeps a zero count away from the division below.
    if (n <= 0) return lista;
    const vk::Decimal base = DivisaoSegura(g.valorTitulo, vk::Decimal(n), 2);
    vk::Decimal resto = g.valorTitulo;
    for (int k = 1; k <= n; ++k) {
        if (k > 1 || !primeiraNaData) data = proximoVencimento(data, g.periodo, g.diaFixo);
        // 100.00 in 3 parcels has base 33.33; resto runs 100.00, 66.67, 33.34, and the last parcel
        // takes the 33.34, so the cents lost in the division are not lost to the title.
        const vk::Decimal valor = k < n ? base : resto;
        lista.append({k, valor, data, jurosDoDia(valor, g.taxaDia)});
        resto = ArredondaCasas(2, resto - base);
    }
    return lista;
}

} // namespace

QList<Parcela> geraParcelas(const Geracao& g) { return monta(g, g.primeiroVencimento, true); }

QList<Parcela> geraParcelasAlteracao(const Geracao& g, const QDate& emissao)
{
    // The copy switches the fixed day off, so 30 days after 10 January is 9 February even for a
    // title marked with a fixed day.
    Geracao semDiaFixo = g;
    semDiaFixo.diaFixo = false;
    return monta(semDiaFixo, emissao, false);
}

ConferenciaSoma confereSoma(const QList<Parcela>& parcelas, const vk::Decimal& valorTitulo)
{
    ConferenciaSoma c;
    vk::Decimal soma;
    for (int i = 0; i < parcelas.size(); ++i) {
        if (parcelas[i].valor <= 0) {
            c.ok = false;
            c.mensagem = QStringLiteral("Parcela com valor inválido.");
            c.parcelaInvalida = i;
            return c;
        }
        soma = ArredondaCasas(2, soma + parcelas[i].valor);
    }
    // An empty list passes as ok.
    if (parcelas.isEmpty() || ArredondaCasas(2, valorTitulo) == soma) return c;
    c.ok = false;
    c.mensagem = QStringLiteral("Soma das parcelas é diferente do valor do título.");
    // The difference in whole cents, as the cents of each side are counted.
    const vk::Decimal centavos = (soma * 100).round(0, vk::Rounding::TowardZero)
                                 - (valorTitulo * 100).round(0, vk::Rounding::TowardZero);
    c.corrigida = true;
    // Three parcels of 33.33 against 100.00 give 9999 - 10000 = -1 cent, so the last is proposed
    // as 33.34. ok stays false: this is a proposal, not an accepted list.
    c.ultimaCorrigida = parcelas.last().valor - centavos.divide(100, 2);
    return c;
}

vk::Decimal valorComJuros(const vk::Decimal& saldo, const QDate& vencimento, const QDate& pagamento, const vk::Decimal& taxaDia,
                          bool composto, bool indexado)
{
    // Payment on the due date is on time; due on the 10th and paid on the 15th counts 5 days.
    if (indexado || !pagamento.isValid() || !vencimento.isValid() || pagamento <= vencimento || taxaDia <= 0) return saldo;
    return CalculaJuros(composto, saldo, int(vencimento.daysTo(pagamento)), taxaDia);
}

vk::Decimal descontoPermitido(const vk::Decimal& devido, const vk::Decimal& pago)
{
    return std::max(vk::Decimal(0), ArredondaCasas(2, devido - pago));
}

vk::Decimal valorRestante(const vk::Decimal& devido, const vk::Decimal& pago, const vk::Decimal& desconto)
{
    return std::max(vk::Decimal(0), ArredondaCasas(2, devido - pago - desconto));
}

vk::Decimal jurosPagos(const vk::Decimal& pago, const vk::Decimal& saldo, bool indexado)
{
    return !indexado && pago > saldo ? pago - saldo : vk::Decimal(0);
}

QList<Recusa> conferePagamento(const DadosPagamento& p)
{
    QList<Recusa> r;
    if (p.pago <= 0) r.append({QStringLiteral("Valor pago não informado"), QStringLiteral("edtPago")});
    // A negative discount would raise the rest and refuse a full payment of an index-linked
    // parcel.
    const vk::Decimal desconto = std::max(vk::Decimal(0), p.desconto);
    if (r.isEmpty() && p.indexado && valorRestante(p.devido, p.pago, desconto) > 0)
        r.append({QStringLiteral("Conta por índice não permite pagamento parcial"), QStringLiteral("edtPago")});
    if (!p.planoEncontrado) r.append({QStringLiteral("Plano de contas não localizado."), QStringLiteral("edtPlanoContas")});
    if (r.isEmpty() && !p.data.isValid()) r.append({QStringLiteral("Data do pagamento não informada"), QStringLiteral("edtData")});
    return r;
}

UsoCreditos consomeCreditos(const QList<Credito>& creditos, const vk::Decimal& pago)
{
    UsoCreditos u;
    vk::Decimal saldo;
    for (const Credito& c : creditos)
        if (c.saldo > 0) saldo += c.saldo;
    if (saldo <= 0 || pago <= 0) return u;
    if (saldo > pago) {
        vk::Decimal falta = pago;
        for (const Credito& c : creditos) {
            if (c.saldo <= 0) continue;
            // Credits of 30, 50 and 40 against 60: the first goes to 0 and leaves 30 to cover, the
            // second drops to 20, the third is not listed. A credit equal to what is left takes
            // the else branch and ends at 0.
            if (c.saldo < falta) {
                u.novosSaldos.append({c.codigo, vk::Decimal(0)});
                falta = ArredondaCasas(2, falta - c.saldo);
            } else {
                u.novosSaldos.append({c.codigo, c.saldo - falta});
                break;
            }
        }
        u.usado = pago;
        return u;
    }
    // The same credits against 150 all go to 0 and usado is 120; the other 30 is left to be paid
    // in money.
    for (const Credito& c : creditos)
        if (c.saldo > 0) u.novosSaldos.append({c.codigo, vk::Decimal(0)});
    u.usado = saldo;
    return u;
}


vk::Decimal valorRestaurado(const vk::Decimal& pago, const vk::Decimal& desconto, const vk::Decimal& juros,
                            const vk::Decimal& jurosCalculado)
{
    // A balance of 100 with 5 of computed interest, settled by 95 paid and 10 of discount, records
    // no interest paid; only the computed 5 brings 95 + 10 back to 100.
    return pago + desconto - std::max(juros, jurosCalculado);
}

QString confereBaixaCredito(bool total, const vk::Decimal& valor, const vk::Decimal& saldo)
{
    if (total) return {};
    // A value equal to the balance is refused too: emptying a credit is a full write-off.
    if (valor >= saldo) return kMsgBaixaParcial;
    if (valor <= 0) return kMsgValorNaoInformado;
    return {};
}

vk::Decimal jurosAgrupamento(const vk::Decimal& saldo, const QDate& vencimento, const QDate& novoVencimento,
                             const vk::Decimal& taxaDia, bool composto, bool indexado)
{
    if (indexado || taxaDia <= 0 || !(novoVencimento > vencimento)) return vk::Decimal(0);
    // valorComJuros answers balance and interest together, so the balance comes off again.
    return valorComJuros(saldo, vencimento, novoVencimento, taxaDia, composto, false) - saldo;
}

} // namespace vk::pagar
