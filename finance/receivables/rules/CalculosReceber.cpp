/*
 * Computes the amounts of a receipt from the balances, dates and rates it is given and keeps no
 * state between calls. The fine from multa enters valorDevido, whose result is what
 * descontoPermitido and restante subtract from; divideRecebimento does the same work for a group,
 * and parcelasDoTitulo builds on divideEmParcelas. Where an amount is cut into parts, the last
 * part is found by subtraction, so rounding can't make the sum drift.
 */
#include "CalculosReceber.h"

#include <base/frmfuncvkq.h>

#include <algorithm>

namespace vk::receber {

namespace {
vk::Decimal r2(const vk::Decimal& v) { return ArredondaCasas(2, v); }
vk::Decimal maior(const vk::Decimal& a, const vk::Decimal& b) { return a < b ? b : a; }
} // namespace

vk::Decimal multa(bool cobrar, const vk::Decimal& percentual, const vk::Decimal& saldo, const QDate& vencimento,
                  const QDate& pagamento)
{
    // Both dates are tested for validity first because an invalid QDate would still compare with a
    // valid one.
    if (!cobrar || percentual <= vk::Decimal() || !pagamento.isValid() || !vencimento.isValid() || pagamento <= vencimento)
        return {};
    return r2(PorCento(saldo, percentual));
}

vk::Decimal valorDevido(const vk::Decimal& saldo, const QDate& vencimento, const QDate& pagamento,
                        const vk::Decimal& taxaDia, bool composto, const vk::Decimal& valorMulta)
{
    // The sum isn't passed through r2; descontoPermitido and restante round after their
    // subtraction. Due on the 10th and paid on the 13th counts 3 days.
    if (pagamento.isValid() && vencimento.isValid() && pagamento > vencimento && taxaDia > vk::Decimal())
        return CalculaJuros(composto, saldo, static_cast<int>(vencimento.daysTo(pagamento)), taxaDia) + valorMulta;
    return saldo + valorMulta;
}

vk::Decimal descontoPermitido(const vk::Decimal& devido, const vk::Decimal& pago) { return maior(vk::Decimal(), r2(devido - pago)); }

vk::Decimal restante(const vk::Decimal& devido, const vk::Decimal& pago, const vk::Decimal& desconto)
{
    return maior(vk::Decimal(), r2(devido - pago - desconto));
}

vk::Decimal jurosDoRecebimento(const vk::Decimal& pago, const vk::Decimal& saldo)
{
    return pago > saldo ? ArredondaCasas(3, pago - saldo) : vk::Decimal();
}

QList<vk::Decimal> divideEmParcelas(const vk::Decimal& valor, int n)
{
    QList<vk::Decimal> partes;
    if (n <= 0) return partes;
    // With 100.00 in 3, parte is 33.33, soma reaches 66.66 and the last part becomes 33.34.
    const vk::Decimal parte = valor.divide(vk::Decimal(n), 2);
    vk::Decimal soma;
    for (int i = 1; i < n; ++i) {
        partes << parte;
        soma += parte;
    }
    partes << r2(valor - soma);
    return partes;
}

QList<ParcelaTitulo> parcelasDoTitulo(const vk::Decimal& valor, int n, const QDate& emissao, int periodo,
                                      const vk::Decimal& taxaDia)
{
    QList<ParcelaTitulo> lista;
    const QList<vk::Decimal> valores = divideEmParcelas(valor, n);
    for (int i = 0; i < valores.size(); ++i) {
        ParcelaTitulo p;
        p.numero = i + 1;
        p.valor = valores[i];
        // Months are counted from the issue date, never from the previous due date, so a
        // 31st that met a short month comes back to the 31st where the month has one.
        p.vencimento = periodo == 30 ? emissao.addMonths(i + 1) : emissao.addDays(static_cast<qint64>(periodo) * (i + 1));
        p.juroDia = r2(PorCento(p.valor, taxaDia));
        lista << p;
    }
    return lista;
}

QList<PartePagamento> divideRecebimento(const QList<ParcelaGrupo>& parcelas, const vk::Decimal& pago,
                                        const vk::Decimal& desconto, const vk::Decimal& restanteTotal)
{
    QList<PartePagamento> partes(parcelas.size());
    QList<vk::Decimal> saldoAgora; // the part of each balance paid now
    for (const ParcelaGrupo& p : parcelas) saldoAgora << p.saldo;
    vk::Decimal resto = restanteTotal;
    // With balances 100, 50 and 80 and a remainder of 100, the 80 is passed over and leaves 20;
    // the 50 then keeps 20 open and pays 30, and the 100 is paid whole.
    for (qsizetype i = parcelas.size() - 1; i >= 0 && resto > vk::Decimal(); --i) {
        if (parcelas[i].saldo < resto) {
            partes[i].recebida = false;
            partes[i].saldoAberto = parcelas[i].saldo;
            resto = r2(resto - parcelas[i].saldo);
        } else {
            saldoAgora[i] = r2(parcelas[i].saldo - resto);
            partes[i].saldoAberto = resto;
            resto = {};
        }
    }
    vk::Decimal somaSaldos;
    qsizetype ultima = -1;
    for (qsizetype i = 0; i < parcelas.size(); ++i)
        if (partes[i].recebida) {
            somaSaldos += saldoAgora[i];
            ultima = i;
        }
    if (ultima < 0) return partes;
    vk::Decimal somaDesc, somaPago;
    for (qsizetype i = 0; i <= ultima; ++i) {
        if (!partes[i].recebida) continue;
        PartePagamento& p = partes[i];
        // The last received instalment takes what the earlier shares left. A discount of 10 over
        // 100 and 30 gives 100/130 = 0.769231, so 7.69, and then 2.31.
        if (i == ultima) {
            p.desconto = r2(desconto - somaDesc);
        } else if (desconto > vk::Decimal() && somaSaldos > vk::Decimal()) {
            p.desconto = r2(desconto * saldoAgora[i].divide(somaSaldos, 6));
        }
        p.jurosGravados = parcelas[i].juros > p.desconto ? r2(parcelas[i].juros - p.desconto) : vk::Decimal();
        // Before the last one, the payment is balance, interest and fine less the discount: 100 +
        // 5 + 2 - 7.69 = 99.31. Both sums must grow after this line, since the last instalment
        // subtracts them.
        p.pago = i == ultima ? r2(pago - somaPago) : r2(saldoAgora[i] + parcelas[i].juros + parcelas[i].multa - p.desconto);
        somaDesc += p.desconto;
        somaPago += p.pago;
    }
    return partes;
}

} // namespace vk::receber
