/*
 * Sums item figures into an invoice's header totals, splits header expenses among the items, and
 * looks up and checks the DIFAL rates. The totals take two passes over the items: one for weights,
 * volumes and taxes, one for products value and discount, and the invoice total is built last from
 * both. The functions share no state; each works from its arguments and returns a new value.
 */
#include "TotaisNota.h"

#include <base/Rateio.h>

namespace vk::notas {

using vk::Decimal;

namespace {
Decimal r2(const Decimal& v)
{
    return v.round(2);
}
Decimal r3(const Decimal& v)
{
    return v.round(3);
}
bool em(int c, std::initializer_list<int> l)
{
    for (int x : l)
        if (x == c) return true;
    return false;
}
} // namespace

TotaisNota calculaTotaisNota(const QList<ItemTotal>& itens, const RegrasTotais& r)
{
    TotaisNota t;
    Decimal volumes;
    for (const ItemTotal& i : itens) {
        if (i.codMer <= 0) continue;
        t.pesoLiquido = t.pesoLiquido + r3(i.qtd * i.pesoLiq);
        t.pesoBruto = t.pesoBruto + r3(i.qtd * i.pesoBru);
        // The product's own volumes win over the plain quantity: 0.5 a unit for 10 units adds 5.
        // With neither the row nor the option, the item adds no volume.
        if (i.volumesPorUnidade) volumes = volumes + r3(*i.volumesPorUnidade * i.qtd);
        else if (r.totalizaQuantidade) volumes = volumes + i.qtd;
        // CST codes have two digits and CSOSN three, so one list serves both regimes.
        if (em(i.codigo, {10, 30, 70, 90, 201, 202, 203, 900})) {
            t.baseIcmsSt = r2(t.baseIcmsSt + i.baseIcmsSt);
            t.vlrIcmsSt = r2(t.vlrIcmsSt + i.vlrIcmsSt);
            t.vlrFcpSt = r2(t.vlrFcpSt + i.vlrFcpSt);
        }
        if (em(i.codigo, {0, 10, 20, 51, 70, 90})) t.vlrFcp = r2(t.vlrFcp + i.vlrFcp);
        // The item's ST fund value under 60 and 500 goes to the retained sum, which stays out of
        // the invoice total.
        if (em(i.codigo, {60, 500})) t.vlrFcpRet = r2(t.vlrFcpRet + i.vlrFcpSt);
        if (!r.simples || i.codigo == 900) {
            t.vlrIcms = r2(t.vlrIcms + i.vlrIcms);
            t.baseIcms = r2(t.baseIcms + i.baseIcms);
        }
        // IPI of situations 0, 49, 50 and 99 only; the item keeps its own value.
        if (i.vlrIpi > Decimal() && em(i.cstIpi, {0, 49, 50, 99})) t.vlrIpi = r2(t.vlrIpi + i.vlrIpi);
    }
    t.quantidade = volumes.round(0);
    for (const ItemTotal& i : itens) {
        if (i.codMer <= 0) continue;
        t.vlrPro = t.vlrPro + i.subTot;
        if (r.descontoImpresso) {
            // pDesc is an amount or a percentage, as the option says: 5 % on 3 units at 10.00 is
            // 1.50.
            const Decimal d = r.descontoEmValor ? i.pDesc : r2((i.pDesc * r2(i.qtd * i.vlrUni)).divide(Decimal(100), 6));
            t.vlrDes = r2(t.vlrDes + d);
        }
    }
    // The discount added here comes off again in vlrTot: items of 28.50 with 1.50 off show
    // products of 30.00 and still total 28.50.
    if (t.vlrDes > Decimal() && r.descontoImpresso) {
        t.vlrPro = t.vlrPro + t.vlrDes;
        t.escondeDesconto = true;
    }
    t.vlrTot = r2(t.vlrIcmsSt + t.vlrPro + t.vlrFcpSt + t.vlrIpi + r.frete + r.seguro + r.outros - t.vlrDes);
    return t;
}

QList<DespesasItem> rateiaDespesas(const QList<Decimal>& valores, const Decimal& frete, const Decimal& seguro, const Decimal& outras)
{
    // Each expense split alone: no share below 0, and the shares add up to the header's.
    const QList<Decimal> f = RateiaCentavos(frete, valores), s = RateiaCentavos(seguro, valores), o = RateiaCentavos(outras, valores);
    QList<DespesasItem> r(valores.size());
    for (qsizetype k = 0; k < valores.size(); ++k) r[k] = {f[k], s[k], o[k]};
    return r;
}

AliquotasDifal aliquotasDifal(bool mostrado, const AliquotasDifal& atuais, const QString& ufEmpresa, const QString& ufCliente,
                              const AliquotaEntreEstados& aliquota)
{
    if (!mostrado) return {};
    // Starting from the current rates keeps fcp, which no lookup sets.
    AliquotasDifal a = atuais;
    if (const std::optional<Decimal> inter = aliquota(ufEmpresa, ufCliente)) a.inter = *inter;
    if (const std::optional<Decimal> dest = aliquota(ufCliente, ufCliente)) a.ufDest = *dest;
    return a;
}

QStringList verificaDifal(const AliquotasDifal& a)
{
    QStringList r;
    if (a.inter != Decimal(4) && a.inter != Decimal(7) && a.inter != Decimal(12))
        r << QString::fromUtf8("% ICMS para fora do estado deve ser 4, 7 ou 12 % (a alíquota interestadual).");
    if (a.ufDest <= Decimal()) r << QString::fromUtf8("% ICMS do estado de destino não informado.");
    else if (a.ufDest > Decimal(100)) r << QString::fromUtf8("% ICMS do estado de destino acima de 100 %.");
    if (a.fcp < Decimal() || a.fcp > Decimal(100)) r << QString::fromUtf8("Fundo de combate a pobreza deve estar entre 0 e 100 %.");
    return r;
}

} // namespace vk::notas
