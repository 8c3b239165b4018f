/*
 * Works out what a selection takes of a raw material and the balance left. The free functions are
 * arithmetic on the values passed in, while AprovacoesMateriaPrima queries the database and
 * applies the same formula factor. Its two caches last as long as the object, so a new object is
 * needed to see later changes.
 */
#include "MateriaPrima.h"

#include <base/frmfuncvkq.h>
#include <platform/db/Query.h>

using vk::Decimal;

namespace vk::condicional {

Decimal fatorFormula(const Decimal& qtdFormula)
{
    return qtdFormula.isZero() ? Decimal() : ArredondaCasas(8, DivisaoSegura(Decimal(1), qtdFormula, 10));
}

Decimal consumoFormula(const Decimal& qtdComp, const Decimal& quantidade, const Decimal& qtdFormula)
{
    // The final rounding absorbs the error of the rounded factor: 1 x 3 over a formula of 3 gives
    // 0.99999999, hence 1.000.
    return ArredondaCasas(3, qtdComp * quantidade * fatorFormula(qtdFormula));
}

SaldoMateriaPrima saldoMateriaPrima(const Decimal& estoque, const Decimal& pedido, const Decimal& emAprovacao, const Decimal& consumo,
                                    bool descontaConsumo)
{
    SaldoMateriaPrima s;
    s.estoque = estoque;
    s.pedido = pedido;
    s.consumo = consumo;
    // Keeps the consumption from being subtracted twice. Stock 100, approvals 30, consumption 5,
    // orders 10: others 25 and balance 80; with the flag off, 30 and 75.
    s.outras = descontaConsumo && emAprovacao > Decimal() ? ArredondaCasas(3, emAprovacao - consumo) : emAprovacao;
    s.saldo = ArredondaCasas(2, estoque - consumo - s.outras + pedido);
    return s;
}

Decimal AprovacoesMateriaPrima::emCondicional(int produto)
{
    const auto i = m_produtos.constFind(produto);
    if (i != m_produtos.cend())
        return *i;
    vk::db::Query q(m_db, QStringLiteral("SELECT QTD_COND FROM CONSULTA_CONDICIONAL WHERE COD_MER = :m"), {{QStringLiteral("m"), produto}}, m_tr);
    q.Open();
    const Decimal r = q.Eof() ? Decimal() : q.Fields(0).AsDecimal();
    // A product without a row is kept as 0 too, so it is not queried again.
    m_produtos.insert(produto, r);
    return r;
}

Decimal AprovacoesMateriaPrima::quantidade(int materiaPrima)
{
    const auto i = m_materias.constFind(materiaPrima);
    if (i != m_materias.cend())
        return *i;
    struct Uso {
        int composto;
        Decimal comp, formula;
    };
    // The formulas are read whole, and their query ends with the block, before emCondicional runs
    // its own.
    QList<Uso> usos;
    {
        vk::db::Query q(m_db, QStringLiteral("SELECT COD_COMP, QTD_COMP, QTD_FORMULA FROM PRODUTOCOMPOSTO WHERE COD_RED = :k"),
                        {{QStringLiteral("k"), materiaPrima}}, m_tr);
        for (q.Open(); !q.Eof(); q.Next())
            usos << Uso{q.Fields(0).AsInteger(), q.Fields(1).AsDecimal(), q.Fields(2).AsDecimal()};
    }
    // Each composite on approval through its formula, then the raw material's own approvals;
    // rounded to 3 decimals at every step.
    Decimal h;
    for (const Uso& u : usos)
        h = ArredondaCasas(3, h + ArredondaCasas(3, u.comp * emCondicional(u.composto) * fatorFormula(u.formula)));
    h = ArredondaCasas(3, h + ArredondaCasas(3, emCondicional(materiaPrima)));
    m_materias.insert(materiaPrima, h);
    return h;
}

} // namespace vk::condicional
