#include "ConsultasServico.h"

#include <data/RecordApi.h>
#include <platform/db/Query.h>

namespace vk::servico {

using vk::Decimal;

std::optional<ProdutoServico> produtoServico(RecordApi& api, int codigo)
{
    if (codigo <= 0) return std::nullopt;
    vk::db::Query q(api.mainDb, QStringLiteral("SELECT M.COD_RED, M.NOM_MER, M.UNI_MER, M.COMPLEMENTO_NOME, M.COD_BAR, M.PRO_SERVICO, M.VLR_VEN, T.ICMS_V "
                                               "FROM MERCADORIAS M LEFT JOIN TRIBUTOS_ICM T ON T.COD_TRIB = M.COD_TRI_ICM WHERE M.COD_RED = :c"),
                    {{QStringLiteral("c"), codigo}});
    q.Open();
    if (q.Eof()) return std::nullopt;
    ProdutoServico p;
    p.codigo = codigo;
    p.nome = q.FieldByName(QStringLiteral("NOM_MER")).AsString().trimmed();
    p.unidade = q.FieldByName(QStringLiteral("UNI_MER")).AsString().trimmed();
    p.complemento = q.FieldByName(QStringLiteral("COMPLEMENTO_NOME")).AsString().trimmed();
    p.codBarras = q.FieldByName(QStringLiteral("COD_BAR")).AsString().trimmed();
    p.servico = q.FieldByName(QStringLiteral("PRO_SERVICO")).AsString().trimmed() == QLatin1String("T");
    p.preco = q.FieldByName(QStringLiteral("VLR_VEN")).AsDecimal();
    p.aliqIss = q.FieldByName(QStringLiteral("ICMS_V")).IsNull() ? Decimal() : q.FieldByName(QStringLiteral("ICMS_V")).AsDecimal();
    return p;
}

} // namespace vk::servico
