/*
 * Rolls current stock back to a past date and values inventory lines. somasPosteriores gathers the
 * totals per product, and estoqueNaData combines them with a product's current quantity without
 * touching the database. In the valuation, fatorEscala gives a factor that precoUnitario and
 * valorLinha apply to average cost, and imprimivel judges the resulting value.
 */
#include "EstoqueRetroativo.h"

#include <base/frmfuncvkq.h>
#include <platform/db/Database.h>
#include <platform/db/Query.h>

namespace vk::relatorios::estoque {

namespace {

QString t(const char* s)
{
    return QString::fromUtf8(s);
}

// The sums of a grouped read (product code, quantity).
QHash<int, vk::Decimal> somas(vk::db::Database& db, vk::db::Transaction* tr, const QString& sql, const QVariantMap& p)
{
    QHash<int, vk::Decimal> r;
    // A null sum leaves its product out of the map, and de() reads an absent code as 0.
    vk::db::Query q(db, sql, p, tr);
    for (q.Open(); !q.Eof(); q.Next())
        if (!q.Fields(1).IsNull())
            r[q.Fields(0).AsInteger()] += q.Fields(1).AsDecimal();
    return r;
}

vk::Decimal de(const QHash<int, vk::Decimal>& h, int produto)
{
    return h.value(produto, vk::Decimal(0));
}

} // namespace

SomasPosteriores somasPosteriores(vk::db::Database& db, vk::db::Transaction* tr, const OpcoesRetroativo& o)
{
    SomasPosteriores s;
    QVariantMap p{{t("data"), o.data}};
    if (o.empresa)
        p[t("empresa")] = *o.empresa;
    // The SQL already reverses the sign: a later removal of 4 gives +4 and an addition of 4 gives
    // -4, so the sum is simply added to the stock. This read has its own parameter map because its
    // text has no :empresa.
    if (!o.semAjustes)
        s.ajustes = somas(db, tr,
                          t("select COD_MER, sum(case when OPER='-' then QTD_EST_LOG else -QTD_EST_LOG end) from LOGESTOQUE "
                            "where (NRO_DOC=0) and (HIS_LOG='Ajuste de Estoque') and (OPER in ('+','-')) and (DATA_ALT>:data) "
                            "group by COD_MER"),
                          {{t("data"), o.data}});
    s.cupons = somas(db, tr,
                     o.empresa ? t("select i.COD_MER, sum(i.QTD_VEN) from ITENSCUPOM i, CUPOM_FISCAL c "
                                   "where i.NRO_CUPOM = c.NRO_CUPOM and i.NRO_CX = c.NRO_CX and c.COD_EMP=:empresa "
                                   "and i.DATA_CUPOM>:data group by i.COD_MER")
                               : t("select i.COD_MER, sum(i.QTD_VEN) from ITENSCUPOM i where i.NRO_CUPOM>0 and i.DATA_CUPOM>:data "
                                   "group by i.COD_MER"),
                     p);
    const QString empresaNota = o.empresa ? t(" and n.COD_EMP=:empresa") : QString();
    const QString notas = t("select i.COD_MER, sum(i.QTD_MER) from ITENS_NOTA i, NOTA_FISCAL n where i.NRO_VEN = n.NRO_VEN "
                            "and n.TIPO_NOTA=:tipo and n.DATA_EMI>:data") +
                          empresaNota + t(" group by i.COD_MER");
    // A copy, so that :tipo does not reach the purchases read, which uses p. The same text runs
    // twice, with S for sale notes and E for entry notes.
    QVariantMap pn = p;
    pn[t("tipo")] = t("S");
    s.notasSaida = somas(db, tr, notas, pn);
    pn[t("tipo")] = t("E");
    s.notasEntrada = somas(db, tr, notas, pn);
    s.compras = somas(db, tr,
                      t("select i.COD_MER, sum(i.QTD_TOTAL) from ITENSCOMPRA i, COMPRAS c where i.NRO_NOT = c.NRO_NOT "
                        "and i.COD_FOR = c.COD_FOR and i.SERIE = c.SERIE and i.INTEGRADOR = c.INTEGRADOR and c.DATA_EMI>:data") +
                          (o.empresa ? t(" and c.COD_EMP=:empresa") : QString()) + t(" group by i.COD_MER"),
                      p);
    return s;
}

// With base 10, coupons 3, sale notes 2, entry notes 1, purchases 5 and adjustments -1, the result
// is 10 + 5 - 6 - 1 = 8. Rounding happens once, after the whole sum.
vk::Decimal estoqueNaData(const vk::Decimal& base, int produto, const SomasPosteriores& s)
{
    const vk::Decimal q = base + de(s.cupons, produto) + de(s.notasSaida, produto) -
                          (de(s.notasEntrada, produto) + de(s.compras, produto)) + de(s.ajustes, produto);
    return ArredondaCasas(3, q);
}

namespace {

// Returns a reference into p, so p must outlive its use.
const vk::Decimal& preco(Valoracao v, const Precos& p)
{
    switch (v) {
    case Valoracao::CustoMedio: return p.custo;
    case Valoracao::CompraOriginal: return p.compraOriginal;
    case Valoracao::CompraEncargos: return p.compraEncargos;
    case Valoracao::Venda: return p.venda;
    case Valoracao::StRetido: return p.stRetido;
    }
    return p.custo;
}

// A factor of 0 or below leaves the price unscaled, which is how the 0 from fatorEscala takes
// effect.
bool escala(Valoracao v, const vk::Decimal& fator)
{
    return v == Valoracao::CustoMedio && fator > vk::Decimal(0);
}

} // namespace

vk::Decimal precoUnitario(Valoracao v, const Precos& p, const vk::Decimal& fator)
{
    return escala(v, fator) ? ArredondaCasas(2, p.custo * fator) : preco(v, p);
}

vk::Decimal valorLinha(Valoracao v, const Precos& p, const vk::Decimal& quantidade, const vk::Decimal& fator)
{
    return escala(v, fator) ? ArredondaCasas(2, p.custo * quantidade * fator) : ArredondaCasas(2, preco(v, p) * quantidade);
}

bool imprimivel(const vk::Decimal& valor, bool negativos)
{
    return valor > vk::Decimal(0) || (negativos && valor < vk::Decimal(0));
}

// The zero test also prevents a division by zero. For 1000 over 3000 the factor is 0.333333, so
// scaled lines, each rounded to 2, can add up to slightly more or less than the final value.
vk::Decimal fatorEscala(const vk::Decimal& valorFinal, const vk::Decimal& soma)
{
    if (soma == vk::Decimal(0))
        return vk::Decimal(0);
    return valorFinal.divide(soma, 6);
}

} // namespace vk::relatorios::estoque
