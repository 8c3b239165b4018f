#include "PlanoContasRegras.h"

#include <data/RecordApi.h>
#include <platform/db/Query.h>

namespace vk::planocontas {

namespace {

// "cod_n1 = :n1 and ... cod_n<ate> = :n<ate>" with the values of those levels.
QString condicaoNiveis(int ate, const NiveisConta& n, QVariantMap& params)
{
    QStringList partes;
    for (int k = 1; k <= ate && k <= 6; ++k) {
        partes << QStringLiteral("cod_n%1 = :n%1").arg(k);
        params.insert(QStringLiteral("n%1").arg(k), n[size_t(k - 1)]);
    }
    return partes.join(QStringLiteral(" and "));
}

bool existe(RecordApi& caixa, const QString& sql, const QVariantMap& params)
{
    vk::db::Query q(caixa.mainDb, &caixa.mainTx);
    q.setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.setParam(it.key(), it.value());
    q.Open();
    return !q.Eof();
}

} // namespace

int proximoCodigo(RecordApi& caixa, int nivel, const NiveisConta& acima)
{
    if (nivel < 2 || nivel > 6)
        return 1;
    QVariantMap params;
    vk::db::Query q(caixa.mainDb, &caixa.mainTx);
    q.setSql(QStringLiteral("select max(cod_n%1) from ContasC where ").arg(nivel) + condicaoNiveis(nivel - 1, acima, params));
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.setParam(it.key(), it.value());
    q.Open();
    return (q.Eof() || q.Fields(0).IsNull() ? 0 : q.Fields(0).AsInteger()) + 1;
}

bool codigosEmUso(RecordApi& caixa, const NiveisConta& n, int codCon)
{
    QVariantMap params{{QStringLiteral("conta"), codCon}};
    return existe(caixa, QStringLiteral("select 1 from ContasC where ") + condicaoNiveis(6, n, params)
                             + QStringLiteral(" and cod_con <> :conta rows 1"),
                  params);
}

bool contaComMovimento(RecordApi& caixa, int codCon)
{
    return existe(caixa, QStringLiteral("select 1 from MOV_CAIXA where conta = :conta rows 1"), {{QStringLiteral("conta"), codCon}});
}

bool contaComNiveis(RecordApi& caixa, int nivel, const NiveisConta& n, int codCon)
{
    if (nivel < 1 || nivel > 5)
        return false;
    QVariantMap params{{QStringLiteral("conta"), codCon}};
    return existe(caixa, QStringLiteral("select 1 from ContasC where ") + condicaoNiveis(nivel, n, params)
                             + QStringLiteral(" and cod_con <> :conta rows 1"),
                  params);
}

} // namespace vk::planocontas
