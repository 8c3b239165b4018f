#include "ComissaoVendas.h"

#include <reports/sales/rules/Comissao.h>

#include <platform/db/Database.h>
#include <platform/db/Query.h>

#include <map>

namespace vk::relatorios::comissao {

using vk::Decimal;

namespace {

void periodo(const FiltroComissaoVendas& f, const QString& campo, QString& w, QVariantMap& p)
{
    if (!f.periodo)
        return;
    w += QStringLiteral(" and %1 >= :d1 and %1 <= :d2").arg(campo);
    p.insert(QStringLiteral("d1"), f.periodo->first);
    p.insert(QStringLiteral("d2"), f.periodo->second);
}

QString condicoesCupom(const FiltroComissaoVendas& f, QVariantMap& p)
{
    QString w = QStringLiteral(" where c.NRO_CUPOM > 0 and c.BAIXA_ESTOQUE = 'T' and c.COD_VEN = :ven");
    periodo(f, QStringLiteral("c.DATA_CUPOM"), w, p);
    if (f.tipo)
        w += *f.tipo == TipoVenda::Vista ? QStringLiteral(" and c.TIP_VEN = 'V'") : QStringLiteral(" and c.TIP_VEN = 'P'");
    if (f.caixa) {
        w += QStringLiteral(" and c.NRO_CX = :cx");
        p.insert(QStringLiteral("cx"), *f.caixa);
    }
    if (f.forma) {
        w += QStringLiteral(" and upper(c.FORMA_PAG) = :forma");
        p.insert(QStringLiteral("forma"), f.forma->toUpper());
    }
    return w;
}

QString condicoesNota(const FiltroComissaoVendas& f, QVariantMap& p)
{
    QString w = QStringLiteral(" where n.NRO_VEN > 0 and n.NRO_CF <= 0 and n.NROTITULO <> 'OUTRAS OPERACOES' and n.COD_VEN = :ven");
    periodo(f, QStringLiteral("n.DATA_EMI"), w, p);
    if (f.tipo)
        w += *f.tipo == TipoVenda::Vista ? QStringLiteral(" and n.NROTITULO like 'VENDA A VISTA%'") : QStringLiteral(" and n.NROTITULO like 'VENDA A PRAZO%'");
    return w;
}

ItemVendido item(vk::db::Query& q, int primeiro)
{
    ItemVendido i;
    i.produto = q.Fields(primeiro).AsInteger();
    i.tabela = q.Fields(primeiro + 1).AsInteger();
    i.quantidade = q.Fields(primeiro + 2).AsDecimal();
    i.unitario = q.Fields(primeiro + 3).AsDecimal();
    i.subtotal = q.Fields(primeiro + 4).AsDecimal();
    return i;
}

} // namespace

QList<VendedorComissao> vendedoresComissao(Leitura b, const FiltroComissaoVendas& f)
{
    QString sql = QStringLiteral("select COD_VEN, NOM_VEN, COM_VEN from VENDEDORES where COD_VEN > 0");
    QVariantMap p;
    if (f.faixa) {
        sql += QStringLiteral(" and COD_VEN >= :v1 and COD_VEN <= :v2");
        p.insert(QStringLiteral("v1"), f.faixa->first);
        p.insert(QStringLiteral("v2"), f.faixa->second);
    }
    if (f.vendedor) {
        sql += QStringLiteral(" and COD_VEN = :ven");
        p.insert(QStringLiteral("ven"), *f.vendedor);
    }
    sql += f.porNome ? QStringLiteral(" order by NOM_VEN, COD_VEN") : QStringLiteral(" order by COD_VEN");
    QList<VendedorComissao> r;
    vk::db::Query q(b.db, sql, p, b.tr);
    for (q.Open(); !q.Eof(); q.Next())
        r.append({q.Fields(0).AsInteger(), q.Fields(1).AsString(), q.Fields(2).AsDecimal()});
    return r;
}

QList<DocVenda> cuponsVendedor(Leitura b, int vendedor, const FiltroComissaoVendas& f, bool comItens)
{
    QVariantMap p{{QStringLiteral("ven"), vendedor}};
    const QString w = condicoesCupom(f, p);
    QString sql = QStringLiteral("select c.NRO_CUPOM, c.NRO_CX, c.DATA_CUPOM, c.FORMA_PAG, c.SUB_TOT, c.COD_CLI, c.VLR_CRE_USADO, c.VLR_FRETE");
    if (comItens)
        sql += QStringLiteral(", i.COD_MER, i.NRO_TAB, i.QTD_VEN, i.VLR_UNI, i.SUB_TOT from CUPOM_FISCAL c join ITENSCUPOM i on i.NRO_CUPOM = c.NRO_CUPOM "
                              "and i.NRO_CX = c.NRO_CX and i.DATA_CUPOM = c.DATA_CUPOM") +
               w + QStringLiteral(" order by c.DATA_CUPOM, c.NRO_CUPOM, c.NRO_CX, i.NRO_ITEM");
    else
        sql += QStringLiteral(" from CUPOM_FISCAL c") + w + QStringLiteral(" order by c.DATA_CUPOM, c.NRO_CUPOM, c.NRO_CX");
    QList<DocVenda> r;
    vk::db::Query q(b.db, sql, p, b.tr);
    for (q.Open(); !q.Eof(); q.Next()) {
        const int numero = q.Fields(0).AsInteger(), caixa = q.Fields(1).AsInteger();
        const QDate data = q.Fields(2).AsDate();
        // The rows of one coupon come together: a new number, desk or date starts the next.
        if (!comItens || r.isEmpty() || r.last().numero != numero || r.last().caixa != caixa || r.last().data != data) {
            DocVenda d;
            d.tipo = TipoDoc::Cupom;
            d.numero = numero;
            d.caixa = caixa;
            d.data = data;
            d.forma = q.Fields(3).AsString();
            d.total = q.Fields(4).AsDecimal();
            d.cliente = q.Fields(5).IsNull() ? 0 : q.Fields(5).AsInteger();
            d.creditos = q.Fields(6).AsDecimal() + q.Fields(7).AsDecimal();
            r.append(d);
        }
        if (comItens)
            r.last().itens.append(item(q, 8));
    }
    return r;
}

QList<DocVenda> notasVendedor(Leitura b, int vendedor, const FiltroComissaoVendas& f, bool comItens)
{
    QVariantMap p{{QStringLiteral("ven"), vendedor}};
    const QString w = condicoesNota(f, p);
    QList<DocVenda> r;
    std::map<std::pair<int, int>, qsizetype> indice;
    vk::db::Query q(b.db,
                    QStringLiteral("select n.NRO_VEN, n.INTEGRADOR, n.NRO_NOTA, n.DATA_EMI, n.NROTITULO, n.VLR_TOTAL, n.COD_CLI, n.PERC_COM, n.VLR_COM "
                                   "from NOTA_FISCAL n") +
                        w + QStringLiteral(" order by n.DATA_EMI, n.NRO_NOTA, n.NRO_VEN, n.INTEGRADOR"),
                    p, b.tr);
    for (q.Open(); !q.Eof(); q.Next()) {
        DocVenda d;
        d.tipo = TipoDoc::Nota;
        d.nroVen = q.Fields(0).AsInteger();
        d.integrador = q.Fields(1).AsInteger();
        d.numero = q.Fields(2).AsInteger();
        d.data = q.Fields(3).AsDate();
        d.forma = q.Fields(4).AsString();
        d.total = q.Fields(5).AsDecimal();
        d.cliente = q.Fields(6).IsNull() ? 0 : q.Fields(6).AsInteger();
        d.percCom = q.Fields(7).AsDecimal();
        d.vlrCom = q.Fields(8).AsDecimal();
        indice.emplace(std::pair{d.nroVen, d.integrador}, r.size());
        r.append(d);
    }
    if (!comItens || r.isEmpty())
        return r;
    vk::db::Query i(b.db,
                    QStringLiteral("select n.NRO_VEN, n.INTEGRADOR, i.COD_MER, i.NRO_TAB, i.QTD_MER, i.VLR_UNI, i.SUB_TOT from NOTA_FISCAL n "
                                   "join ITENS_NOTA i on i.NRO_VEN = n.NRO_VEN and i.INTEGRADOR = n.INTEGRADOR") +
                        w + QStringLiteral(" order by n.NRO_VEN, n.INTEGRADOR, i.CONTROL"),
                    p, b.tr);
    for (i.Open(); !i.Eof(); i.Next()) {
        const auto onde = indice.find(std::pair{i.Fields(0).AsInteger(), i.Fields(1).AsInteger()});
        if (onde != indice.end())
            r[onde->second].itens.append(item(i, 2));
    }
    return r;
}

QList<DocVenda> devolucoesVendedor(Leitura b, int vendedor, const FiltroComissaoVendas& f)
{
    QVariantMap p{{QStringLiteral("ven"), vendedor}};
    QString w = QStringLiteral(" where p.NRO_PACOTE > 0 and p.COD_OPERACAO = 2 and p.TIP_VEN = '-' and p.COD_VEN = :ven");
    periodo(f, QStringLiteral("p.DATA_PCTE"), w, p);
    QList<DocVenda> r;
    vk::db::Query q(b.db, QStringLiteral("select p.NRO_PACOTE, p.DATA_PCTE, p.NOM_CLI, p.SUB_TOT, p.COD_CLI from PACOTEVENDA p") + w +
                              QStringLiteral(" order by p.DATA_PCTE, p.NRO_PACOTE"),
                    p, b.tr);
    for (q.Open(); !q.Eof(); q.Next()) {
        DocVenda d;
        d.tipo = TipoDoc::Devolucao;
        d.numero = q.Fields(0).AsInteger();
        d.data = q.Fields(1).AsDate();
        d.nomeCliente = q.Fields(2).AsString();
        d.total = q.Fields(3).AsDecimal();
        d.cliente = q.Fields(4).IsNull() ? 0 : q.Fields(4).AsInteger();
        r.append(d);
    }
    return r;
}

QList<DocVenda> pacotesVendedor(Leitura b, int vendedor, const FiltroComissaoVendas& f, bool devolucoes)
{
    QVariantMap p{{QStringLiteral("ven"), vendedor}};
    QString w = QStringLiteral(" where p.COD_VEN = :ven");
    if (devolucoes)
        w += QString::fromUtf8(" and p.FORMA_PAG = 'Devolução'");
    else if (f.pedidosFaturados && f.condicionais)
        w += QStringLiteral(" and ((p.TIP_VEN = 'F' and p.FORMA_PAG like 'Venda%') or (p.TIP_VEN = '+' and p.FORMA_PAG = 'Condicional'))");
    else if (f.pedidosFaturados)
        w += QStringLiteral(" and (p.TIP_VEN = 'F' and p.FORMA_PAG like 'Venda%')");
    else
        w += QStringLiteral(" and (p.TIP_VEN = '+' and p.FORMA_PAG = 'Condicional')");
    periodo(f, QStringLiteral("p.DATA_PCTE"), w, p);
    QList<DocVenda> r;
    vk::db::Query q(b.db,
                    QStringLiteral("select p.NRO_PACOTE, p.DATA_PCTE, p.SUB_TOT, p.TIP_VEN, p.COD_CLI, p.NOM_CLI, i.COD_MER, i.NRO_TAB, i.QTD_VEN, "
                                   "i.VLR_UNI, i.SUB_TOT from PACOTEVENDA p join ITENSPACOTE i on i.NRO_PACOTE = p.NRO_PACOTE") +
                        w + QStringLiteral(" order by p.DATA_PCTE, p.NRO_PACOTE, i.NRO_ITEM"),
                    p, b.tr);
    for (q.Open(); !q.Eof(); q.Next()) {
        const int numero = q.Fields(0).AsInteger();
        if (r.isEmpty() || r.last().numero != numero) {
            DocVenda d;
            d.tipo = devolucoes ? TipoDoc::Devolucao : TipoDoc::Pedido;
            d.numero = numero;
            d.data = q.Fields(1).AsDate();
            d.total = q.Fields(2).AsDecimal();
            d.tipVen = q.Fields(3).AsString();
            d.cliente = q.Fields(4).IsNull() ? 0 : q.Fields(4).AsInteger();
            d.nomeCliente = q.Fields(5).AsString();
            r.append(d);
        }
        r.last().itens.append(item(q, 6));
    }
    return r;
}

Decimal comissaoNota(const DocVenda& nota, const Decimal& taxaVendedor)
{
    if (nota.data <= QDate(2016, 1, 1))
        return vendas::comissao(taxaVendedor, nota.total);
    return nota.vlrCom;
}

Decimal TaxasComissao::taxaRegra(int produto, int cliente, int vendedor, const Decimal& taxaVendedor) const
{
    vendas::TaxasItem t;
    if (const auto i = vendedorProduto.constFind({vendedor, produto}); i != vendedorProduto.cend())
        t.vendedorProduto = *i;
    if (const auto i = vendedorCliente.constFind({vendedor, cliente}); i != vendedorCliente.cend())
        t.vendedorCliente = *i;
    t.produto = produtos.value(produto).comissao;
    t.produtoNegativo = true;
    t.vendedor = taxaVendedor;
    return vendas::taxaItem(t);
}

Decimal TaxasComissao::taxaTabela(int produto, int tabela) const
{
    const auto i = produtos.constFind(produto);
    if (i == produtos.cend())
        return Decimal();
    return tabela == 1 ? i->v1 : tabela == 2 ? i->v2 : i->v3;
}

TaxasComissao taxasComissao(Leitura b)
{
    TaxasComissao t;
    {
        // A rule is the first row of its pair; one of 0 or less is no rule.
        vk::db::Query q(b.db, QStringLiteral("select COD_VEN, COD_MER, COD_CLI, COM_VEN from COMISSAOPRO where COD_VEN > 0 order by COD_VEN, COD_MER, COD_CLI"), {},
                        b.tr);
        for (q.Open(); !q.Eof(); q.Next()) {
            const int ven = q.Fields(0).AsInteger();
            const Decimal taxa = q.Fields(3).AsDecimal();
            if (!q.Fields(1).IsNull() && !t.vendedorProduto.contains({ven, q.Fields(1).AsInteger()}))
                t.vendedorProduto.insert({ven, q.Fields(1).AsInteger()}, taxa);
            if (!q.Fields(2).IsNull() && !t.vendedorCliente.contains({ven, q.Fields(2).AsInteger()}))
                t.vendedorCliente.insert({ven, q.Fields(2).AsInteger()}, taxa);
        }
    }
    vk::db::Query q(b.db, QStringLiteral("select COD_RED, NOM_MER, COMISSAO, COM_VLR_V1, COM_VLR_V2, COM_VLR_V3 from MERCADORIAS"), {}, b.tr);
    for (q.Open(); !q.Eof(); q.Next())
        t.produtos.insert(q.Fields(0).AsInteger(),
                          {q.Fields(1).AsString(), q.Fields(2).AsDecimal(), q.Fields(3).AsDecimal(), q.Fields(4).AsDecimal(), q.Fields(5).AsDecimal()});
    return t;
}

} // namespace vk::relatorios::comissao
