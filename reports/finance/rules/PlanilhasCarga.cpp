#include "PlanilhasCarga.h"

#include <platform/db/Database.h>
#include <platform/db/Query.h>

#include <map>

namespace vk::relatorios::planilhas {

using vk::Decimal;

namespace {

enum class Tipo { Pedido, Cupom, Nota };

void periodo(const Periodo& p, const QString& campo, const char* nome, QString& w, QVariantMap& v)
{
    if (!p)
        return;
    w += QStringLiteral(" and %1 >= :%2a and %1 <= :%2b").arg(campo, QLatin1String(nome));
    v.insert(QLatin1String(nome) + QLatin1Char('a'), p->first);
    v.insert(QLatin1String(nome) + QLatin1Char('b'), p->second);
}

void igual(const std::optional<int>& valor, const QString& campo, const char* nome, QString& w, QVariantMap& v)
{
    if (!valor)
        return;
    w += QStringLiteral(" and %1 = :%2").arg(campo, QLatin1String(nome));
    v.insert(QLatin1String(nome), *valor);
}

// The conditions of a kind of document over its alias (p, c, n), the ordering last.
QString condicoes(Tipo t, const FiltroPlanilhas& f, QVariantMap& v, bool comissao)
{
    QString w;
    switch (t) {
    case Tipo::Pedido:
        w = QStringLiteral(" where p.NRO_PACOTE > 0");
        igual(f.cliente, QStringLiteral("p.COD_CLI"), "cli", w, v);
        igual(f.vendedor, QStringLiteral("p.COD_VEN"), "ven", w, v);
        periodo(f.vendas, QStringLiteral("p.DATA_PCTE"), "dv", w, v);
        if (f.faturado)
            w += *f.faturado ? QStringLiteral(" and (p.TIP_VEN = 'F')") : QStringLiteral(" and (p.TIP_VEN = '+' or p.TIP_VEN = '-')");
        if (f.venda)
            w += *f.venda ? QStringLiteral(" and (p.FORMA_PAG like 'Venda%')") : QString::fromUtf8(" and (p.FORMA_PAG like 'Devolução%')");
        igual(f.transportador, QStringLiteral("p.COD_TRA"), "tra", w, v);
        if (comissao && f.soVista)
            w += QStringLiteral(" and p.TIPO_PAG <> 'P'");
        break;
    case Tipo::Cupom:
        w = QStringLiteral(" where c.NRO_CUPOM > 0");
        igual(f.cliente, QStringLiteral("c.COD_CLI"), "cli", w, v);
        igual(f.vendedor, QStringLiteral("c.COD_VEN"), "ven", w, v);
        periodo(f.vendas, QStringLiteral("c.DATA_CUPOM"), "dv", w, v);
        if (comissao && f.soVista)
            w += QStringLiteral(" and c.TIP_VEN = 'V'");
        break;
    case Tipo::Nota:
        w = QStringLiteral(" where n.NRO_VEN > 0");
        igual(f.cliente, QStringLiteral("n.COD_CLI"), "cli", w, v);
        igual(f.vendedor, QStringLiteral("n.COD_VEN"), "ven", w, v);
        periodo(f.vendas, QStringLiteral("n.DATA_EMI"), "dv", w, v);
        igual(f.transportador, QStringLiteral("n.COD_TRA"), "tra", w, v);
        if (comissao && f.soVista)
            w += QStringLiteral(" and n.NROTITULO = 'VENDA A VISTA'");
        break;
    }
    return w;
}

QString ordem(Tipo t, const FiltroPlanilhas& f)
{
    switch (t) {
    case Tipo::Pedido:
        return f.porNumero ? QStringLiteral(" order by p.NRO_PACOTE") : QStringLiteral(" order by p.DATA_PCTE, p.NRO_PACOTE");
    case Tipo::Cupom:
        return f.porNumero ? QStringLiteral(" order by c.NRO_CUPOM, c.NRO_CX") : QStringLiteral(" order by c.DATA_CUPOM, c.NRO_CUPOM, c.NRO_CX");
    case Tipo::Nota:
        break;
    }
    return f.porNumero ? QStringLiteral(" order by n.NRO_NOTA, n.NRO_VEN") : QStringLiteral(" order by n.DATA_EMI, n.NRO_NOTA, n.NRO_VEN");
}

int inteiro(vk::db::Query& q, int i)
{
    return q.Fields(i).IsNull() ? 0 : q.Fields(i).AsInteger();
}

} // namespace

QHash<int, ClientePlanilha> clientesAtivos(Leitura r)
{
    QHash<int, ClientePlanilha> c;
    vk::db::Query q(r.db, QStringLiteral("select CODIGO, NOME, CIDADE from CLIENTES where ATIVO = 'A'"), {}, r.tr);
    for (q.Open(); !q.Eof(); q.Next())
        c.insert(q.Fields(0).AsInteger(), {q.Fields(1).AsString(), q.Fields(2).AsString()});
    return c;
}

QList<VendedorPlanilha> vendedoresPlanilha(Leitura b, const FiltroPlanilhas& f)
{
    QString w = QStringLiteral(" where COD_VEN > 0");
    QVariantMap v;
    igual(f.vendedor, QStringLiteral("COD_VEN"), "ven", w, v);
    QList<VendedorPlanilha> r;
    vk::db::Query q(b.db, QStringLiteral("select COD_VEN, NOM_VEN from VENDEDORES") + w + QStringLiteral(" order by NOM_VEN, COD_VEN"), v, b.tr);
    for (q.Open(); !q.Eof(); q.Next())
        r.append({q.Fields(0).AsInteger(), q.Fields(1).AsString()});
    return r;
}

QList<DocPlanilha> documentosPlanilha(Leitura b, const QHash<int, ClientePlanilha>& clientes, const FiltroPlanilhas& f)
{
    QList<DocPlanilha> r;
    // Columns: salesperson, customer, typed name, typed city, total, rate, date, number, second key.
    auto le = [&](Tipo t, const QString& cabeca, const QString& alias, const QString& oper) {
        QVariantMap v;
        const QString w = condicoes(t, f, v, true);
        vk::db::Query q(b.db, cabeca + QStringLiteral(" from ") + alias + w + ordem(t, f), v, b.tr);
        for (q.Open(); !q.Eof(); q.Next()) {
            DocPlanilha d;
            d.oper = oper;
            d.vendedor = inteiro(q, 0);
            const int cliente = inteiro(q, 1);
            if (const auto c = clientes.constFind(cliente); c != clientes.cend()) {
                d.cliente = cliente;
                d.nomeCliente = c->nome.left(40);
                d.cidade = c->cidade.left(30);
            } else {
                d.nomeCliente = q.Fields(2).AsString().left(40);
                const QString cidade = q.Fields(3).AsString();
                d.cidade = cidade.isEmpty() ? QStringLiteral("Sem Cidade") : cidade.left(30);
            }
            d.total = q.Fields(4).AsDecimal();
            d.taxa = q.Fields(5).AsDecimal();
            d.data = q.Fields(6).AsDate();
            d.pedido = inteiro(q, 7);
            d.nroAdd = inteiro(q, 8);
            r.append(d);
        }
    };
    le(Tipo::Pedido, QStringLiteral("select p.COD_VEN, p.COD_CLI, p.NOM_CLI, '', p.SUB_TOT, p.COM_VEN, p.DATA_PCTE, p.NRO_PACOTE, 0"),
       QStringLiteral("PACOTEVENDA p"), QStringLiteral("Ped."));
    if (f.cupons)
        le(Tipo::Cupom, QStringLiteral("select c.COD_VEN, c.COD_CLI, c.NOM_CLI, c.CID_CLI, c.SUB_TOT, 0, c.DATA_CUPOM, c.NRO_CUPOM, c.NRO_CX"),
           QStringLiteral("CUPOM_FISCAL c"), QStringLiteral("NfcE"));
    if (f.notas)
        le(Tipo::Nota, QStringLiteral("select n.COD_VEN, n.COD_CLI, '', '', n.VLR_TOTAL, 0, n.DATA_EMI, n.NRO_NOTA, n.NRO_VEN"),
           QStringLiteral("NOTA_FISCAL n"), QStringLiteral("Nfe"));
    return r;
}

QString chaveDoc(const DocPlanilha& d)
{
    const QString data = d.oper == QLatin1String("NfcE") ? d.data.toString(Qt::ISODate) : QString();
    return d.oper + QLatin1Char('|') + QString::number(d.oper == QLatin1String("Nfe") ? 0 : d.pedido) + QLatin1Char('|') +
           QString::number(d.nroAdd) + QLatin1Char('|') + data;
}

QHash<QString, QList<ItemDoc>> itensDocumentos(Leitura b, const FiltroPlanilhas& f)
{
    QHash<QString, QList<ItemDoc>> r;
    const QString produto = QStringLiteral(", i.COD_MER, m.COD_BAR, m.NOM_MER, m.UNI_MER, cast(i.VLR_UNI as numeric(15,2)), i.SUB_TOT");
    const QString mercadorias = QStringLiteral(" left join MERCADORIAS m on i.COD_MER = m.COD_RED");
    // Columns: the document's key (kind, number, second key, date), quantity, then the product.
    auto le = [&](Tipo t, const QString& sql, const QString& ordemItens) {
        QVariantMap v;
        const QString w = condicoes(t, f, v, true);
        vk::db::Query q(b.db, sql + w + ordemItens, v, b.tr);
        for (q.Open(); !q.Eof(); q.Next()) {
            DocPlanilha d;
            d.oper = q.Fields(0).AsString();
            d.pedido = inteiro(q, 1);
            d.nroAdd = inteiro(q, 2);
            d.data = q.Fields(3).AsDate();
            ItemDoc i;
            i.quantidade = q.Fields(4).AsDecimal();
            i.produto = inteiro(q, 5);
            i.barras = q.Fields(6).AsString();
            i.nome = q.Fields(7).AsString();
            i.unidade = q.Fields(8).AsString();
            i.unitario = q.Fields(9).AsDecimal();
            i.total = q.Fields(10).AsDecimal();
            r[chaveDoc(d)].append(i);
        }
    };
    le(Tipo::Pedido,
       QStringLiteral("select 'Ped.', p.NRO_PACOTE, 0, p.DATA_PCTE, i.QTD_VEN") + produto +
           QStringLiteral(" from PACOTEVENDA p join ITENSPACOTE i on i.NRO_PACOTE = p.NRO_PACOTE") + mercadorias,
       QStringLiteral(" order by p.NRO_PACOTE, i.NRO_ITEM"));
    if (f.cupons)
        le(Tipo::Cupom,
           QStringLiteral("select 'NfcE', c.NRO_CUPOM, c.NRO_CX, c.DATA_CUPOM, i.QTD_VEN") + produto +
               QStringLiteral(" from CUPOM_FISCAL c join ITENSCUPOM i on i.NRO_CUPOM = c.NRO_CUPOM and i.NRO_CX = c.NRO_CX and i.DATA_CUPOM = c.DATA_CUPOM") +
               mercadorias,
           QStringLiteral(" order by c.NRO_CUPOM, c.NRO_CX, i.NRO_ITEM"));
    if (f.notas)
        le(Tipo::Nota,
           QStringLiteral("select 'Nfe', 0, n.NRO_VEN, n.DATA_EMI, i.QTD_MER") + produto +
               QStringLiteral(" from NOTA_FISCAL n join ITENS_NOTA i on i.NRO_VEN = n.NRO_VEN and i.INTEGRADOR = n.INTEGRADOR") + mercadorias,
           QStringLiteral(" order by n.NRO_VEN, i.NRO_ITEM, i.CONTROL"));
    return r;
}

QList<LinhaProduto> somaProdutos(Leitura b, const QHash<int, ClientePlanilha>& clientes, const FiltroPlanilhas& f, bool porCidade)
{
    QList<LinhaProduto> r;
    std::map<std::pair<QString, QString>, qsizetype> produtos;
    std::map<QString, qsizetype> unidades;
    // Columns: customer, product, quantity, item total, name, unit.
    auto le = [&](Tipo t, const QString& sql) {
        QVariantMap v;
        const QString w = condicoes(t, f, v, false);
        vk::db::Query q(b.db, sql + w + ordem(t, f) + QStringLiteral(", i.NRO_ITEM"), v, b.tr);
        for (q.Open(); !q.Eof(); q.Next()) {
            QString cidade;
            if (porCidade) {
                const auto c = clientes.constFind(inteiro(q, 0));
                cidade = c != clientes.cend() ? c->cidade.left(40) : QStringLiteral("Sem cidade");
            }
            const QString codigo = QString::number(inteiro(q, 1));
            const Decimal qtd = q.Fields(2).AsDecimal(), total = q.Fields(3).AsDecimal();
            const QString unidade = q.Fields(5).AsString().left(10);
            auto [p, novo] = produtos.try_emplace({codigo, cidade}, r.size());
            if (novo)
                r.append({false, codigo, q.Fields(4).AsString().left(40), unidade, cidade, {}, {}});
            r[p->second].quantidade += qtd;
            r[p->second].total += total;
            auto [u, nova] = unidades.try_emplace(unidade, r.size());
            if (nova)
                r.append({true, unidade, QString(), unidade, QString(), {}, {}});
            r[u->second].quantidade += qtd;
            r[u->second].total += total;
        }
    };
    const QString colunas = QStringLiteral(", m.NOM_MER, m.UNI_MER");
    const QString mercadorias = QStringLiteral(" left join MERCADORIAS m on i.COD_MER = m.COD_RED");
    // An order without items still gives its one row (no product).
    le(Tipo::Pedido, QStringLiteral("select p.COD_CLI, i.COD_MER, i.QTD_VEN, i.SUB_TOT") + colunas +
                         QStringLiteral(" from PACOTEVENDA p left join ITENSPACOTE i on p.NRO_PACOTE = i.NRO_PACOTE") + mercadorias);
    if (f.cupons)
        le(Tipo::Cupom, QStringLiteral("select c.COD_CLI, i.COD_MER, i.QTD_VEN, i.SUB_TOT") + colunas +
                            QStringLiteral(" from CUPOM_FISCAL c join ITENSCUPOM i on i.NRO_CUPOM = c.NRO_CUPOM and i.NRO_CX = c.NRO_CX and "
                                           "i.DATA_CUPOM = c.DATA_CUPOM") +
                            mercadorias);
    if (f.notas)
        le(Tipo::Nota, QStringLiteral("select n.COD_CLI, i.COD_MER, i.QTD_MER, i.SUB_TOT") + colunas +
                           QStringLiteral(" from NOTA_FISCAL n join ITENS_NOTA i on i.NRO_VEN = n.NRO_VEN and i.INTEGRADOR = n.INTEGRADOR") + mercadorias);
    return r;
}

QList<TituloPlanilha> titulosVendedor(Leitura receber, int vendedor, const FiltroPlanilhas& f, bool recebidos)
{
    QVariantMap v{{QStringLiteral("vend"), vendedor}};
    QString w = QStringLiteral(" where r.COD_CLI > 0 and r.COD_VEN = :vend");
    igual(f.cliente, QStringLiteral("r.COD_CLI"), "cli", w, v);
    igual(f.vendedor, QStringLiteral("r.COD_VEN"), "ven", w, v);
    periodo(f.emissaoTitulos, QStringLiteral("r.DATA_EMI"), "de", w, v);
    periodo(f.vencimento, QStringLiteral("r.DATA_VEN"), "dvc", w, v);
    if (recebidos)
        periodo(f.pagamento, QStringLiteral("r.DATA_PAG"), "dp", w, v);
    const QString sql = recebidos ? QStringLiteral("select r.NRO_PAR, r.NRO_TIT, r.DATA_PAG, c.NOME, c.CIDADE, r.VLR_PAG, r.COMISSAO from CONTASRECEBIDAS r")
                                  : QStringLiteral("select r.NRO_PAR, r.NRO_TIT, r.DATA_EMI, c.NOME, c.CIDADE, r.VLR_SALDO, r.COMISSAO from CONTASARECEBER r");
    QList<TituloPlanilha> t;
    vk::db::Query q(receber.db, sql + QStringLiteral(" left join CLIENTES c on r.COD_CLI = c.CODIGO") + w + QStringLiteral(" order by r.DATA_EMI, r.NRO_TIT, r.NRO_PAR"), v,
                    receber.tr);
    for (q.Open(); !q.Eof(); q.Next())
        t.append({QString::number(inteiro(q, 0)) + QLatin1Char('-') + q.Fields(1).AsString(), q.Fields(2).AsDate(), q.Fields(3).AsString(),
                  q.Fields(4).AsString(), q.Fields(5).AsDecimal(), q.Fields(6).AsDecimal()});
    return t;
}

} // namespace vk::relatorios::planilhas
