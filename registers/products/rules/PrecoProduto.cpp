#include "PrecoProduto.h"

#include <base/frmfuncvkq.h>
#include <data/dtmAplicativo.h>
#include <platform/db/Query.h>

#include <algorithm>

namespace vk::produto {

QString colunaMargem(int tipo)
{
    switch (tipo) {
    case 2: return QStringLiteral("LUCRO2");
    case 3: return QStringLiteral("LUCRO3");
    default: return QStringLiteral("LUCRO");
    }
}

QString colunaPreco(int tipo)
{
    switch (tipo) {
    case 2: return QStringLiteral("VLR_VEN_2");
    case 3: return QStringLiteral("VLR_VEN_3");
    case 4: return QStringLiteral("VLR_VEN_4");
    default: return QStringLiteral("VLR_VEN");
    }
}

Regra regraDaLoja(const Contexto& ctx)
{
    return {[ctx](const vk::precos::Custos& c, const vk::Decimal& m) {
                return vk::precos::CalculaLucro(c, m, vk::precos::parametrosDaLoja(ctx));
            },
            [ctx](const vk::precos::Custos& c, const vk::Decimal& p) {
                return vk::precos::CalculaLucroInverso(c, p, vk::precos::parametrosDaLoja(ctx));
            }};
}

Regra regraCom(const vk::precos::ParametrosMargem& p)
{
    return {[p](const vk::precos::Custos& c, const vk::Decimal& m) { return vk::precos::CalculaLucro(c, m, p); },
            [p](const vk::precos::Custos& c, const vk::Decimal& v) { return vk::precos::CalculaLucroInverso(c, v, p); }};
}

namespace {

// The costs the rule reads; kind 4 prices on the four-decimal purchase value, which is first
// copied into CUSTO_OPE.
vk::precos::Custos custos(int tipo, const LeCampo& le, QList<Escrita>& escritas)
{
    vk::precos::Custos c{le(QStringLiteral("CUSTO_OPE")), le(QStringLiteral("VLR_CUS")), le(QStringLiteral("VLR_COM"))};
    if (tipo == 4) {
        c.operacional = le(QStringLiteral("VLR_COM_4"));
        escritas.append({QStringLiteral("CUSTO_OPE"), c.operacional});
    }
    return c;
}

} // namespace

QList<Escrita> precoDaMargem(int tipo, const LeCampo& le, const Regra& regra)
{
    const vk::Decimal margem = le(colunaMargem(tipo));
    if (margem.isZero())
        return {};
    QList<Escrita> escritas;
    const vk::precos::Custos c = custos(tipo, le, escritas);
    const vk::Decimal preco = regra.preco(c, margem);
    if (preco > 0)
        escritas.append({colunaPreco(tipo), preco});
    return escritas;
}

QList<Escrita> margemDoPreco(int tipo, const LeCampo& le, const Regra& regra)
{
    const vk::Decimal preco = le(colunaPreco(tipo));
    if (preco <= 0)
        return {};
    QList<Escrita> escritas;
    const vk::precos::Custos c = custos(tipo, le, escritas);
    const vk::Decimal margem = regra.margem(c, preco);
    if (!margem.isZero())
        escritas.append({colunaMargem(tipo), margem});
    return escritas;
}

vk::Decimal somaCustoComposto(TdtmAplicativo& api, int composto, int casasVenda)
{
    vk::db::Query q(api.dtbAplicativo, &api.ibtAplicativo);
    q.setSql(QStringLiteral("Select sum(Vlr_Total) soma, qtd_formula from PRODUTOCOMPOSTO\nwhere cod_comp = :c\ngroup by qtd_formula"));
    q.setParam(QStringLiteral("c"), composto);
    q.Open();
    vk::Decimal custo;
    if (!q.IsEmpty()) {
        const vk::Decimal soma = q.FieldByName(QStringLiteral("soma")).AsDecimal();
        const vk::Decimal formula = q.FieldByName(QStringLiteral("qtd_formula")).AsDecimal();
        if (!soma.isZero() && !formula.isZero())
            custo = soma.divide(formula, std::clamp(casasVenda, 0, vk::Decimal::kMaxScale));
    }
    q.Close();
    return custo;
}

bool Ajusta_Custo_de_produto_composto(TdtmAplicativo& api, int componente, const vk::Decimal& custo, int casasVenda)
{
    vk::db::Query q(api.dtbAplicativo, &api.ibtAplicativo);
    q.setSql(QStringLiteral("Select distinct cod_comp from PRODUTOCOMPOSTO where cod_red = :r"));
    q.setParam(QStringLiteral("r"), componente);
    q.Open();
    QList<int> compostos;
    for (; !q.Eof(); q.Next())
        compostos.append(q.FieldByName(QStringLiteral("cod_comp")).AsInteger());
    q.Close();
    if (compostos.isEmpty())
        return false;
    const QVariantMap r{{QStringLiteral("r"), componente}};
    api.UPDATEFILE(QStringLiteral("PRODUTOCOMPOSTO"), QStringLiteral("vlr_custo = :custo, vlr_venda = :custo"),
                   QStringLiteral("cod_red = :r"), {{QStringLiteral("r"), componente}, {QStringLiteral("custo"), custo}});
    api.UPDATEFILE(QStringLiteral("PRODUTOCOMPOSTO"), QStringLiteral("vlr_total = qtd_comp * vlr_custo"),
                   QStringLiteral("cod_red = :r"), r);
    for (int composto : compostos)
        api.UPDATEFILE(QStringLiteral("MERCADORIAS"), QStringLiteral("vlr_com = :v"), QStringLiteral("cod_red = :c"),
                       {{QStringLiteral("c"), composto}, {QStringLiteral("v"), somaCustoComposto(api, composto, casasVenda)}});
    return true;
}

} // namespace vk::produto
