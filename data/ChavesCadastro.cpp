#include "ChavesCadastro.h"

#include <platform/db/DbError.h>
#include <platform/db/Query.h>

namespace vk::dados {

namespace {

constexpr int kTentativas = 20; // other workstations taking codes at the same moment

int inteiro(RecordApi& api, const QString& sqlTexto, const QVariantMap& params = {})
{
    vk::db::Query q(api.mainDb, &api.mainTx);
    q.setSql(sqlTexto);
    q.setParams(params);
    q.Open();
    const int v = q.Eof() ? 0 : q.Fields(0).AsInteger();
    q.Close();
    return v;
}

} // namespace

bool chaveEmUso(RecordApi& api, const QString& tabela, const QString& campo, int chave)
{
    return inteiro(api,
                   QStringLiteral("select first 1 1 from ") + RecordApi::checkName(tabela) + QStringLiteral(" where ")
                       + RecordApi::checkName(campo) + QStringLiteral(" = :c"),
                   {{QStringLiteral("c"), chave}})
           == 1;
}

int proximaChaveLivre(RecordApi& api, const QString& gerador, const QString& tabela, const QString& campo)
{
    int v = api.BuscaGerador(gerador);
    for (int tentativa = 0; chaveEmUso(api, tabela, campo, v); ++tentativa) {
        if (tentativa >= kTentativas)
            throw vk::db::DbError(QStringLiteral("Não foi possível obter um código livre para ") + tabela.toLower()
                                  + QStringLiteral(". Tente novamente."));
        const int maior = inteiro(api, QStringLiteral("select max(") + RecordApi::checkName(campo)
                                           + QStringLiteral(") from ") + RecordApi::checkName(tabela));
        // A code in use is never above the highest one: the generator moves past it at once.
        const int passo = maior >= v ? maior - v + 1 : 1;
        v = inteiro(api, QStringLiteral("select gen_id(") + RecordApi::checkName(gerador) + QStringLiteral(", ")
                             + QString::number(passo) + QStringLiteral(") from rdb$database"));
    }
    return v;
}

} // namespace vk::dados
