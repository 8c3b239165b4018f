#include "VendasPorVendedor.h"

#include <reports/common/rules/ConsultaRelatorio.h>

#include <base/frmfuncvkq.h>
#include <platform/db/Query.h>

using vk::Decimal;

namespace vk::relatorios::vendas {

namespace {

// The filters of one kind's document table: salesperson, period; the parameters they bind.
QString condicoes(const FiltroVendas& f, const QString& prefixo, const QString& data, QVariantMap& v)
{
    QString s;
    if (f.datas) {
        s += QStringLiteral(" AND %1%2 >= :d1 AND %1%2 <= :d2").arg(prefixo, data);
        v.insert(QStringLiteral("d1"), f.datas->first);
        v.insert(QStringLiteral("d2"), f.datas->second);
    }
    if (f.vendedor) {
        s += QStringLiteral(" AND COALESCE(%1COD_VEN, 0) = :ven").arg(prefixo);
        v.insert(QStringLiteral("ven"), *f.vendedor);
    }
    return s;
}

QString vendedorDe(const FiltroVendas& f, const QString& prefixo)
{
    return f.porVendedor ? QStringLiteral("COALESCE(%1COD_VEN, 0)").arg(prefixo) : QStringLiteral("0");
}

// The orders' states: billed sales orders and open approvals, as the boxes say.
QString estados(const FiltroVendas& f, const QString& p)
{
    const QString faturados = QStringLiteral("(%1TIP_VEN = 'F' AND %1FORMA_PAG LIKE 'Venda%')").arg(p);
    const QString abertos = QStringLiteral("(%1TIP_VEN = '+' AND %1FORMA_PAG = 'Condicional')").arg(p);
    if (f.pedidosFaturados && f.condicionaisAbertos)
        return QStringLiteral(" AND (") + faturados + QStringLiteral(" OR ") + abertos + QLatin1Char(')');
    return QStringLiteral(" AND ") + (f.pedidosFaturados ? faturados : abertos);
}

template <class F>
void percorre(vk::db::Database& db, vk::db::Transaction* tr, const QString& sql, const QVariantMap& v, F&& f)
{
    vk::db::Query q(db, sql, v, tr);
    for (q.Open(); !q.Eof(); q.Next())
        f(q);
}

} // namespace

QHash<ChaveVendedor, VendasCliente> vendasPorCliente(vk::db::Database& db, vk::db::Transaction* tr, const FiltroVendas& f)
{
    QHash<ChaveVendedor, VendasCliente> r;
    auto chave = [](vk::db::Query& q) { return ChaveVendedor{q.Fields(0).AsInteger(), q.Fields(1).AsInteger()}; };
    if (f.notas) {
        QVariantMap v;
        const QString ven = vendedorDe(f, QString());
        percorre(db, tr,
                 QStringLiteral("SELECT %1, COD_CLI, SUM(VLR_TOTAL) FROM NOTA_FISCAL WHERE 1 = 1%2 GROUP BY 1, 2")
                     .arg(ven, condicoes(f, QString(), QStringLiteral("DATA_EMI"), v)),
                 v, [&](vk::db::Query& q) {
                     VendasCliente& c = r[chave(q)];
                     c.notas = q.Fields(2).AsDecimal();
                     c.emNotas = true;
                 });
    }
    if (f.cupons) {
        QVariantMap v;
        percorre(db, tr,
                 QStringLiteral("SELECT %1, COD_CLI, SUM(SUB_TOT) FROM CUPOM_FISCAL WHERE 1 = 1%2 GROUP BY 1, 2")
                     .arg(vendedorDe(f, QString()), condicoes(f, QString(), QStringLiteral("DATA_CUPOM"), v)),
                 v, [&](vk::db::Query& q) {
                     VendasCliente& c = r[chave(q)];
                     c.cupons = q.Fields(2).AsDecimal();
                     c.emCupons = true;
                 });
    }
    if (f.pedidosFaturados || f.condicionaisAbertos) {
        QVariantMap v;
        percorre(db, tr,
                 QStringLiteral("SELECT %1, COD_CLI, SUM(SUB_TOT), SUM(CASE WHEN TIP_VEN = 'F' AND FORMA_PAG LIKE 'Venda%' THEN 1 ELSE 0 END) "
                                "FROM PACOTEVENDA WHERE 1 = 1%2%3 GROUP BY 1, 2")
                     .arg(vendedorDe(f, QString()), condicoes(f, QString(), QStringLiteral("DATA_PCTE"), v), estados(f, QString())),
                 v, [&](vk::db::Query& q) {
                     VendasCliente& c = r[chave(q)];
                     c.pedidos = q.Fields(2).AsDecimal();
                     c.emPedidosFaturados = f.pedidosFaturados && q.Fields(3).AsInteger() > 0;
                 });
    }
    return r;
}

QHash<ChaveVendedor, VendasProduto> vendasPorProduto(vk::db::Database& db, vk::db::Transaction* tr, const FiltroVendas& f)
{
    QHash<ChaveVendedor, VendasProduto> r;
    auto soma = [&r](vk::db::Query& q) {
        VendasProduto& p = r[ChaveVendedor{q.Fields(0).AsInteger(), q.Fields(1).AsInteger()}];
        p.valor += q.Fields(2).AsDecimal();
        p.quantidade += q.Fields(3).AsDecimal();
    };
    const QString ven = vendedorDe(f, QStringLiteral("N."));
    if (f.cupons) {
        QVariantMap v;
        percorre(db, tr,
                 QStringLiteral("SELECT %1, I.COD_MER, SUM(I.SUB_TOT), SUM(I.QTD_VEN) FROM ITENSCUPOM I, CUPOM_FISCAL N "
                                "WHERE I.NRO_CUPOM = N.NRO_CUPOM AND I.NRO_CX = N.NRO_CX AND I.DATA_CUPOM = N.DATA_CUPOM%2 GROUP BY 1, 2")
                     .arg(ven, condicoes(f, QStringLiteral("N."), QStringLiteral("DATA_CUPOM"), v)),
                 v, soma);
    }
    if (f.pedidosFaturados || f.condicionaisAbertos) {
        QVariantMap v;
        percorre(db, tr,
                 QStringLiteral("SELECT %1, I.COD_MER, SUM(I.SUB_TOT), SUM(I.QTD_VEN) FROM ITENSPACOTE I, PACOTEVENDA N "
                                "WHERE I.NRO_PACOTE = N.NRO_PACOTE%2%3 GROUP BY 1, 2")
                     .arg(ven, condicoes(f, QStringLiteral("N."), QStringLiteral("DATA_PCTE"), v), estados(f, QStringLiteral("N."))),
                 v, soma);
    }
    if (f.notas) {
        QVariantMap v;
        percorre(db, tr,
                 QStringLiteral("SELECT %1, I.COD_MER, SUM(I.SUB_TOT), SUM(I.QTD_MER) FROM ITENS_NOTA I, NOTA_FISCAL N "
                                "WHERE I.NRO_VEN = N.NRO_VEN%2 GROUP BY 1, 2")
                     .arg(ven, condicoes(f, QStringLiteral("N."), QStringLiteral("DATA_EMI"), v)),
                 v, soma);
    }
    return r;
}

QList<VendedorLista> vendedores(vk::db::Database& db, vk::db::Transaction* tr, std::optional<int> so)
{
    QList<VendedorLista> r;
    if (!so || *so == 0)
        r << VendedorLista{0, QStringLiteral(" Nenhum")};
    QVariantMap v;
    QString sql = QStringLiteral("SELECT COD_VEN, NOM_VEN FROM VENDEDORES WHERE COD_VEN > 0");
    if (so) {
        sql += QStringLiteral(" AND COD_VEN = :ven");
        v.insert(QStringLiteral("ven"), *so);
    }
    percorre(db, tr, sql + QStringLiteral(" ORDER BY COD_VEN"), v,
             [&](vk::db::Query& q) { r << VendedorLista{q.Fields(0).AsInteger(), q.Fields(1).AsString().trimmed()}; });
    return r;
}

QList<ClienteVenda> clientesVenda(vk::db::Database& receber, vk::db::Transaction* tr, std::optional<int> cliente, const std::optional<QString>& cidade)
{
    QList<ClienteVenda> r;
    QVariantMap v;
    QString sql = QStringLiteral("SELECT CODIGO, COALESCE(COD_VEN, 0), NOME, CIDADE, ATIVO FROM CLIENTES WHERE CODIGO > 0");
    if (cliente) {
        sql += QStringLiteral(" AND CODIGO = :cli");
        v.insert(QStringLiteral("cli"), *cliente);
    }
    if (cidade) {
        sql += QStringLiteral(" AND CIDADE STARTING WITH :cid");
        v.insert(QStringLiteral("cid"), *cidade);
    }
    percorre(receber, tr, sql + QStringLiteral(" ORDER BY CODIGO"), v, [&](vk::db::Query& q) {
        r << ClienteVenda{q.Fields(0).AsInteger(), q.Fields(1).AsInteger(), q.Fields(2).AsString().trimmed(), q.Fields(3).AsString().trimmed(),
                          q.Fields(4).AsString().trimmed()};
    });
    return r;
}

QList<ProdutoVenda> produtosVenda(vk::db::Database& db, vk::db::Transaction* tr, const FiltroProdutosVenda& f)
{
    QList<ProdutoVenda> r;
    QVariantMap v;
    QString sql = QStringLiteral("SELECT COD_RED, NOM_MER, PRO_ATIVO, VLR_CUS, CUSTO_OPE, VLR_COM FROM MERCADORIAS WHERE COD_RED > 0");
    if (f.departamentos)
        sql += QStringLiteral(" AND ") + condicaoCodigos(QStringLiteral("DEP_MER"), *f.departamentos, QStringLiteral("dep"), v);
    if (f.nome) {
        sql += QStringLiteral(" AND NOM_MER STARTING WITH :nome");
        v.insert(QStringLiteral("nome"), *f.nome);
    }
    if (f.subClasse) {
        sql += QStringLiteral(" AND SUB_CLASSE = :sub");
        v.insert(QStringLiteral("sub"), *f.subClasse);
    }
    percorre(db, tr, sql + QStringLiteral(" ORDER BY COD_RED"), v, [&](vk::db::Query& q) {
        r << ProdutoVenda{q.Fields(0).AsInteger(), q.Fields(1).AsString().trimmed(), q.Fields(2).AsString().trimmed(), q.Fields(3).AsDecimal(),
                          q.Fields(4).AsDecimal(), q.Fields(5).AsDecimal()};
    });
    return r;
}

QHash<int, QList<ComponenteVenda>> formulasCompostos(vk::db::Database& db, vk::db::Transaction* tr)
{
    QHash<int, QList<ComponenteVenda>> r;
    percorre(db, tr, QStringLiteral("SELECT COD_COMP, COD_RED, QTD_COMP, QTD_FORMULA FROM PRODUTOCOMPOSTO WHERE COD_COMP > 0 ORDER BY COD_COMP, COD_RED"),
             {}, [&](vk::db::Query& q) { r[q.Fields(0).AsInteger()] << ComponenteVenda{q.Fields(1).AsInteger(), q.Fields(2).AsDecimal(), q.Fields(3).AsDecimal()}; });
    return r;
}

Decimal quantidadeNoComposto(const Decimal& quantidade, const ComponenteVenda& c)
{
    return ArredondaCasas(3, DivisaoSegura(quantidade * c.qtdFormula, c.qtdComp, 6));
}

} // namespace vk::relatorios::vendas
