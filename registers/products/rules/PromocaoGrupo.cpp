#include "PromocaoGrupo.h"

#include <data/SqlDireto.h>
#include <data/dtmAplicativo.h>
#include <platform/db/Query.h>

namespace vk::promocao {

namespace {

const QString kTabela = QStringLiteral("Mercadoria_grupo_promocao");

QVariantMap chave(int promocao)
{
    return {{QStringLiteral("p"), promocao}};
}

} // namespace

ProdutoPromocao leProduto(TdtmAplicativo& api, int codigo)
{
    const QVariantMap m = api.primeiraLinha(QStringLiteral("Mercadorias"), QStringLiteral("cod_red = :c"), {{QStringLiteral("c"), codigo}},
                                            QStringLiteral("cod_red, nom_mer, vlr_ven, cod_bar"));
    ProdutoPromocao p;
    if (m.isEmpty())
        return p;
    p.codigo = m.value(QStringLiteral("COD_RED")).toInt();
    p.barras = m.value(QStringLiteral("COD_BAR")).toString().trimmed();
    p.nome = m.value(QStringLiteral("NOM_MER")).toString().trimmed();
    p.venda = m.value(QStringLiteral("VLR_VEN")).value<vk::Decimal>();
    return p;
}

QList<ProdutoPromocao> produtosDaPromocao(TdtmAplicativo& api, int promocao)
{
    vk::db::Query q(api.mainDb, &api.mainTx);
    vk::dados::preparaSql(q,
                          QStringLiteral("Select g.cod_mer, m.cod_bar, m.nom_mer, m.vlr_ven from MERCADORIA_GRUPO_PROMOCAO G, mercadorias M "
                                         "where g.cod_mer = m.cod_red and g.cod_prom = :p order by g.cod_mer"),
                          chave(promocao));
    QList<ProdutoPromocao> out;
    for (q.Open(); !q.Eof(); q.Next())
        out.append({q.FieldByName(QStringLiteral("COD_MER")).AsInteger(), q.FieldByName(QStringLiteral("COD_BAR")).AsString().trimmed(),
                    q.FieldByName(QStringLiteral("NOM_MER")).AsString().trimmed(), q.FieldByName(QStringLiteral("VLR_VEN")).AsDecimal()});
    return out;
}

bool emOutraPromocao(TdtmAplicativo& api, int produto, int promocao)
{
    return !api.primeiraLinha(kTabela, QStringLiteral("cod_mer = :m and cod_prom <> :p and prom_ativa = 'T'"),
                              {{QStringLiteral("m"), produto}, {QStringLiteral("p"), promocao}}, QStringLiteral("cod_prom"))
                .isEmpty();
}

QStringList validaPromocao(TdtmAplicativo& api, const Promocao& p)
{
    QStringList r;
    if (p.nome.trimmed().isEmpty())
        r << QStringLiteral("Nome não informado");
    if (p.valor <= 0)
        r << QStringLiteral("Valor inválido");
    if (p.quantidade <= 0)
        r << QStringLiteral("Quantidade inválida");
    if (!p.ativa)
        return r;
    if (p.produtos.isEmpty())
        r << QStringLiteral("Não há nenhum produto lançado no grupo de promoção");
    else if (p.produtos.size() == 1)
        r << QStringLiteral("Precisa estar lançado no mínimo 2 produtos no grupo de promoção");
    bool temReferencia = false;
    vk::Decimal referencia;
    for (const ProdutoPromocao& m : p.produtos) {
        if (emOutraPromocao(api, m.codigo, p.codigo))
            r << QStringLiteral("O produto ") + m.nome + QStringLiteral(" já esta ativo em outra promoção");
        else if (m.venda <= 0)
            r << QStringLiteral("O produto ") + m.nome + QStringLiteral(" esta com o valor de venda zerado");
        else if (!temReferencia) {
            temReferencia = true;
            referencia = m.venda;
        } else if (m.venda != referencia)
            r << QStringLiteral("O valor de venda dos produtos de promoção do grupo devem ser iguais");
    }
    return r;
}

void Processa_produtos_da_promocao(TdtmAplicativo& api, int promocao, const QString& aplica)
{
    const bool sim = aplica.compare(QLatin1String("SIM"), Qt::CaseInsensitive) == 0;
    const QList<QVariantMap> linhas =
        api.linhas(kTabela, QStringLiteral("cod_mer > 0 and cod_prom = :p"), chave(promocao), {}, QStringLiteral("cod_mer, vlr_prom, qtd_prom"));
    for (const QVariantMap& l : linhas) {
        const int produto = l.value(QStringLiteral("COD_MER")).toInt();
        if (sim)
            api.UPDATEFILE(QStringLiteral("Mercadorias"), QStringLiteral("ctrl_per_promo = 'Q', vlr_promo = :v, dif_icm = :q"),
                           QStringLiteral("cod_red = :c"),
                           {{QStringLiteral("c"), produto}, {QStringLiteral("v"), l.value(QStringLiteral("VLR_PROM"))},
                            {QStringLiteral("q"), l.value(QStringLiteral("QTD_PROM"))}});
        else if (!emOutraPromocao(api, produto, promocao))
            api.UPDATEFILE(QStringLiteral("Mercadorias"), QStringLiteral("ctrl_per_promo = 'F', vlr_promo = 0, dif_icm = 0"),
                           QStringLiteral("cod_red = :c and ctrl_per_promo = 'Q'"), {{QStringLiteral("c"), produto}});
    }
}

void gravaPromocao(TdtmAplicativo& api, Promocao& p)
{
    if (p.codigo != 0)
        eliminaPromocao(api, p.codigo);
    else
        p.codigo = api.BuscaUltimo(QStringLiteral("cod_prom"), kTabela);
    for (const ProdutoPromocao& m : p.produtos)
        vk::dados::executaSql(api,
                              QStringLiteral("insert into Mercadoria_grupo_promocao (cod_prom, nom_prom, cod_mer, tipo_prom, prom_ativa, "
                                             "vlr_prom, qtd_prom) values (:p, :n, :m, 'Q', :a, :v, :q)"),
                              {{QStringLiteral("p"), p.codigo},
                               {QStringLiteral("n"), p.nome.trimmed().left(40)},
                               {QStringLiteral("m"), m.codigo},
                               {QStringLiteral("a"), p.ativa ? QStringLiteral("T") : QStringLiteral("F")},
                               {QStringLiteral("v"), p.valor},
                               {QStringLiteral("q"), p.quantidade}});
    Processa_produtos_da_promocao(api, p.codigo, p.ativa ? QStringLiteral("SIM") : QStringLiteral("NAO"));
}

void eliminaPromocao(TdtmAplicativo& api, int promocao)
{
    Processa_produtos_da_promocao(api, promocao, QStringLiteral("NAO"));
    api.DeleteRegistro(kTabela, QStringLiteral("cod_prom = :p"), chave(promocao));
}

} // namespace vk::promocao
