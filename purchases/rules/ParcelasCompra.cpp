/*
 * Splits an invoice amount into dated parcels, and checks a parcel list against that amount and
 * the issue date.
 */
#include "purchases/rules/ParcelasCompra.h"

#include <base/frmfuncvkq.h>

namespace vk::compras {

// With fatura 100.00, n 3 and periodo 30 the parcels are 33.33, 33.33 and 100.00 - 66.66 = 33.34,
// due 30, 60 and 90 days after inicio.
QList<ParcelaCompra> geraParcelas(const vk::Decimal& fatura, int n, int periodo, const QDate& inicio)
{
    QList<ParcelaCompra> r;
    if (n <= 0 || !(fatura > 0)) return r;
    const vk::Decimal valor = fatura.divide(vk::Decimal(n), 2);
    vk::Decimal antes;
    for (int i = 1; i <= n; ++i) {
        const vk::Decimal v = i == n ? ArredondaCasas(2, fatura - antes) : valor;
        antes += v;
        r.append({i, inicio.addDays(qint64(periodo) * i), v});
    }
    return r;
}

QStringList TestaParcelas(QList<ParcelaCompra>& parcelas, int nParcelas, int periodo, const vk::Decimal& fatura,
                          const QDate& emissao)
{
    QStringList m;
    if (nParcelas <= 0) m << kMsgParcelasSemNumero;
    if (periodo <= 0) m << kMsgParcelasSemPeriodo;
    if (!m.isEmpty()) return m;
    vk::Decimal soma;
    bool vencida = false;
    for (const ParcelaCompra& p : parcelas) {
        soma = ArredondaCasas(2, soma + p.vlrPar);
        if (p.datVen.isValid() && emissao.isValid() && p.datVen < emissao) vencida = true;
    }
    if (vencida) m << kMsgVencimentoMenor;
    if (soma != ArredondaCasas(2, fatura)) {
        // A sum other than zero means at least one parcel exists, so last() is not reached with an
        // empty list.
        if (!soma.isZero()) {
            parcelas.last().vlrPar = ArredondaCasas(2, parcelas.last().vlrPar);
            m << kMsgSomaParcelas;
        } else {
            m << kMsgParcelasNaoGeradas;
        }
    }
    return m;
}

} // namespace vk::compras
