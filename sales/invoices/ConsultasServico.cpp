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

QList<int> ordensDaResposta(const QString& resposta)
{
    QList<int> r;
    for (const QString& p : resposta.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int c = p.trimmed().toInt(&ok);
        if (ok && c > 0) r << c;
    }
    return r;
}

namespace {

int primeiro(RecordApi& api, const QString& sql, const QVariantMap& p = {})
{
    vk::db::Query q(api.mainDb, sql, p);
    q.Open();
    return q.Eof() ? 0 : q.Fields(0).AsInteger();
}

Decimal soma(RecordApi& api, const QString& sql, int ordem)
{
    vk::db::Query q(api.mainDb, sql, {{QStringLiteral("o"), ordem}});
    q.Open();
    return q.Eof() || q.Fields(0).IsNull() ? Decimal() : q.Fields(0).AsDecimal();
}

} // namespace

OrdensParaNota ordensParaNota(RecordApi& api, const QList<int>& ordens)
{
    OrdensParaNota r;
    if (ordens.isEmpty()) return r;
    const QVariantMap primeira{{QStringLiteral("o"), ordens.first()}};
    r.produto = primeiro(api, QStringLiteral("SELECT CONTROL FROM SERVICO_ORDEM WHERE CONTROL > 0 AND TIP_SER = 1 AND COD_ORD = :o"), primeira);
    if (r.produto <= 0)
        r.produto = primeiro(api,
                             QStringLiteral("SELECT M.COD_RED FROM ITENS_ORDEM I JOIN MERCADORIAS M ON M.COD_RED = I.COD_MER "
                                            "WHERE I.COD_ORD = :o AND M.ID_PRO_NUMERAMA > 0 AND M.PRO_SERVICO = 'T'"),
                             primeira);
    if (r.produto <= 0) r.produto = primeiro(api, QStringLiteral("SELECT FIRST 1 COD_RED FROM MERCADORIAS WHERE ID_PRO_NUMERAMA > 0"));
    if (r.produto <= 0) r.produto = primeiro(api, QStringLiteral("SELECT FIRST 1 COD_RED FROM MERCADORIAS WHERE PRO_SERVICO = 'T'"));
    if (r.produto <= 0) {
        r.recusa = kSemProdutoServico;
        return r;
    }
    for (int o : ordens) {
        const int cliente = primeiro(api, QStringLiteral("SELECT COD_CLI FROM ORDEM_SERVICO WHERE COD_ORD = :o"), {{QStringLiteral("o"), o}});
        if (r.cliente > 0 && cliente != r.cliente) {
            // One invoice is one customer's: orders of another customer are not billed to it.
            r.recusa = kOrdensDeClientesDiferentes;
            return r;
        }
        r.cliente = cliente;
        r.total = r.total + soma(api, QStringLiteral("SELECT SUM(SUB_TOT) FROM SERVICO_ORDEM WHERE TIP_SER = 1 AND COD_ORD = :o"), o) +
                  soma(api, QStringLiteral("SELECT SUM(I.SUB_TOTAL) FROM ITENS_ORDEM I JOIN MERCADORIAS M ON M.COD_RED = I.COD_MER "
                                           "WHERE I.COD_ORD = :o AND M.PRO_SERVICO = 'T'"),
                       o);
    }
    return r;
}

} // namespace vk::servico
