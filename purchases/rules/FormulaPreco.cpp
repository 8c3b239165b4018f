#include "purchases/rules/FormulaPreco.h"

#include <base/frmfuncvkq.h>
#include <data/RecordApi.h>
#include <platform/db/Query.h>

#include <QStringList>

namespace vk::compras {

using vk::Decimal;

namespace {

const char* const kPercentuais[11] = {"P_ICMSV", "P_PIS", "P_COFINS", "P_IRPJ", "P_CSLL", "P_ADMIN",
                                      "P_FINAN", "P_OUTROS", "SIMPLES", "COMISSAO", "PONTOE"};
const char* const kValores[11] = {"V_ICMSV", "V_PIS", "V_COFISNS", "V_IRPJ", "V_CSLL", "V_ADMIN",
                                  "V_FINAN", "V_OUTROS", "V_SIMPLES", "V_COMISSAO", "V_PONTOE"};

Decimal dec(const QVariantMap& l, const char* c)
{
    const QVariant v = l.value(QLatin1String(c));
    return v.isNull() ? Decimal() : v.value<Decimal>();
}

Decimal r2(const Decimal& v) { return ArredondaCasas(2, v); }

void executa(RecordApi& api, const QString& sql, const QVariantMap& p)
{
    vk::db::Query q(api.mainDb, &api.mainTx);
    q.setSql(sql);
    q.setParams(p);
    q.ExecSQL();
}

// Updates the row of that code, or inserts it, with the columns given.
void gravaLinha(RecordApi& api, int codMer, const QList<QPair<QString, QVariant>>& colunas)
{
    QVariantMap p{{QStringLiteral("cod"), codMer}};
    QStringList sets, nomes, valores;
    for (int i = 0; i < colunas.size(); ++i) {
        const QString n = QStringLiteral("v%1").arg(i);
        sets << colunas[i].first + QStringLiteral(" = :") + n;
        nomes << colunas[i].first;
        valores << QLatin1Char(':') + n;
        p.insert(n, colunas[i].second);
    }
    if (!api.primeiraLinha(QStringLiteral("LINKVALORES"), QStringLiteral("COD_MER = :cod"), {{QStringLiteral("cod"), codMer}},
                           QStringLiteral("COD_MER"))
             .isEmpty())
        executa(api, QStringLiteral("UPDATE LINKVALORES SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE COD_MER = :cod"), p);
    else
        executa(api, QStringLiteral("INSERT INTO LINKVALORES (COD_MER, ") + nomes.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (:cod, ") +
                         valores.join(QStringLiteral(", ")) + QLatin1Char(')'),
                p);
}

} // namespace

std::array<bool, 11> flagsCustoPadrao()
{
    std::array<bool, 11> f;
    f.fill(true);
    f[7] = false;
    return f;
}

void Ativa1(ComposicaoVenda& c)
{
    c.vFrete2 = PorCento(c.vCompra, c.vFrete);
    c.vIpi2 = PorCento(c.vCompra, c.vIpi);
    const Decimal credito = PorCento(c.vCompra, c.pIcmsC);
    c.subTotalC = r2(c.vCompra + c.vFrete2 + c.vIpi2 - credito);
}

void Ativa2(ComposicaoVenda& c)
{
    Decimal soma;
    for (const Decimal& p : c.percentuais) soma += p;
    c.pSubTotV = r2(soma);
    c.pFatorV = ArredondaCasas(4, (Decimal(100) - c.pSubTotV).divide(Decimal(100), 6));
    c.vlrVenda = c.pFatorV.isZero() ? Decimal() : c.subTotalC.divide(c.pFatorV, 2);
    Decimal total;
    for (int i = 0; i < 11; ++i) {
        // The column keeps 2 decimals (half away from zero, as the engine stores it).
        c.valores[i] = PorCento(c.vlrVenda, c.percentuais[i]).round(2, vk::Rounding::HalfAwayFromZero);
        if (i >= 8) c.valores[i] = r2(PorCento(c.vlrVenda, c.percentuais[i]));
        total += c.valores[i];
    }
    c.vSubTotV = r2(total);
}

Decimal adicionalCusto(const ComposicaoVenda& c, const std::array<bool, 11>& flags)
{
    Decimal r;
    for (int i = 0; i < 11; ++i)
        if (flags[i]) r += c.valores[i];
    return r;
}

std::optional<Decimal> aplicaFormula(RecordApi& api, int codMer, const Decimal& custoUnitario)
{
    const QVariantMap l = api.primeiraLinha(QStringLiteral("LINKVALORES"), QStringLiteral("COD_MER = :c"), {{QStringLiteral("c"), codMer}});
    if (l.isEmpty()) return std::nullopt;
    std::array<bool, 11> flags = flagsCustoPadrao();
    const QVariantMap f = api.primeiraLinha(QStringLiteral("LINKVALORES"), QStringLiteral("COD_MER = -112"));
    if (!f.isEmpty())
        for (int i = 0; i < 11; ++i) flags[i] = dec(f, kPercentuais[i]) > 0;
    ComposicaoVenda c;
    c.vCompra = custoUnitario;
    c.pIcmsC = dec(l, "P_ICMSC");
    c.vFrete = dec(l, "V_FRETE");
    c.vIpi = dec(l, "V_IPI");
    for (int i = 0; i < 11; ++i) c.percentuais[i] = dec(l, kPercentuais[i]);
    Ativa1(c);
    Ativa2(c);
    QList<QPair<QString, QVariant>> colunas{
        {QStringLiteral("V_COMPRA"), c.vCompra},     {QStringLiteral("V_FRETE2"), c.vFrete2}, {QStringLiteral("V_IPI2"), c.vIpi2},
        {QStringLiteral("SUB_TOTALC"), c.subTotalC}, {QStringLiteral("P_SUBTOTV"), c.pSubTotV}, {QStringLiteral("V_SUBTOTV"), c.vSubTotV},
        {QStringLiteral("P_FATORV"), c.pFatorV},     {QStringLiteral("VLR_VENDA"), c.vlrVenda}};
    for (int i = 0; i < 11; ++i) colunas.append({QLatin1String(kValores[i]), c.valores[i]});
    gravaLinha(api, codMer, colunas);
    gravaLinha(api, -111, {{QStringLiteral("P_PIS"), c.percentuais[1]}, {QStringLiteral("P_COFINS"), c.percentuais[2]},
                           {QStringLiteral("P_IRPJ"), c.percentuais[3]}, {QStringLiteral("P_CSLL"), c.percentuais[4]},
                           {QStringLiteral("P_ADMIN"), c.percentuais[5]}, {QStringLiteral("P_FINAN"), c.percentuais[6]}});
    QList<QPair<QString, QVariant>> marcas;
    for (int i = 0; i < 11; ++i) marcas.append({QLatin1String(kPercentuais[i]), flags[i] ? Decimal(1) : Decimal()});
    gravaLinha(api, -112, marcas);
    return ArredondaCasas(3, c.subTotalC + adicionalCusto(c, flags));
}

} // namespace vk::compras
