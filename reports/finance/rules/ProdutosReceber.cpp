/*
 * Collects what is needed to spread instalments over products. Products are read by name, their
 * sale items are gathered per product and document, and instalments are gathered per document.
 * Items and instalments meet through equal `Documento` keys, and `rateio` then gives the product's
 * part of an instalment. The condition builders return text starting with " and " and fill the
 * parameter map of the query they are built for, so that query needs a where clause already open.
 */
#include "ProdutosReceber.h"

#include <base/frmfuncvkq.h>
#include <platform/db/Database.h>
#include <platform/db/Query.h>

namespace vk::relatorios::receber {

namespace {

QString condicoesProdutos(const FiltroPorProdutos& f, QVariantMap& p)
{
    QString s;
    if (f.nome) {
        s += QStringLiteral(" and M.NOM_MER STARTING WITH :nome");
        p[QStringLiteral("nome")] = *f.nome;
    }
    if (f.departamento) {
        s += QStringLiteral(" and M.DEP_MER = :dep");
        p[QStringLiteral("dep")] = *f.departamento;
    }
    // Unset adds no test at all. Either value also drops products whose PRO_SERVICO is null or
    // another letter.
    if (f.servicos)
        s += *f.servicos ? QStringLiteral(" and M.PRO_SERVICO = 'T'") : QStringLiteral(" and M.PRO_SERVICO = 'F'");
    return s;
}

// The sale filters on a document alias; `data` is its date column.
QString condicoesVenda(const QString& a, const QString& data, const FiltroPorProdutos& f, QVariantMap& p)
{
    // `a` carries its own dot: with "N." the customer test becomes " and N.COD_CLI = :cliente".
    // Both ends of the issue range are included.
    QString s;
    if (f.cliente) {
        s += QStringLiteral(" and ") + a + QStringLiteral("COD_CLI = :cliente");
        p[QStringLiteral("cliente")] = *f.cliente;
    }
    if (f.emissao) {
        s += QStringLiteral(" and ") + a + data + QStringLiteral(" >= :emi1 and ") + a + data + QStringLiteral(" <= :emi2");
        p[QStringLiteral("emi1")] = f.emissao->first;
        p[QStringLiteral("emi2")] = f.emissao->second;
    }
    if (f.vendedor) {
        s += QStringLiteral(" and ") + a + QStringLiteral("COD_VEN = :vendedor");
        p[QStringLiteral("vendedor")] = *f.vendedor;
    }
    return s;
}

// Rows of one product and document come together (ordered so): they are summed into one.
void junta(QList<ItemDocumento>& lista, ItemDocumento&& x)
{
    // Only the last entry is compared, so this depends on the query's order by. Rows of 2 units
    // for 20.00 and 1 unit for 10.00 become 3 units for 30.00. `totalProdutos` is not added up: it
    // belongs to the document and repeats on each of its item rows.
    if (!lista.isEmpty() && lista.last().doc == x.doc) {
        lista.last().quantidade += x.quantidade;
        lista.last().subtotal += x.subtotal;
        return;
    }
    lista << std::move(x);
}

} // namespace

// Only the product filters apply here, so a product without a sale in the selection is still
// listed. The code in the order by keeps products of equal name in a fixed order.
QList<ProdutoReceber> produtosPorNome(Leitura l, const FiltroPorProdutos& f)
{
    QVariantMap p;
    vk::db::Query q(l.db,
                    QStringLiteral("select M.COD_RED, M.NOM_MER, M.VLR_CUS, M.QTD_EST, M.VLR_VEN, M.VLR_VEN_2, M.VLR_VEN_3 from MERCADORIAS M "
                                   "where M.COD_RED > 0") +
                        condicoesProdutos(f, p) + QStringLiteral(" order by M.NOM_MER, M.COD_RED"),
                    p, l.tr);
    QList<ProdutoReceber> r;
    // Filled by position: the select list and the fields of `ProdutoReceber` must keep the same
    // order.
    for (q.Open(); !q.Eof(); q.Next())
        r << ProdutoReceber{q.Fields(0).AsInteger(),  q.Fields(1).AsString(),  q.Fields(2).AsDecimal(), q.Fields(3).AsDecimal(),
                            q.Fields(4).AsDecimal(), q.Fields(5).AsDecimal(), q.Fields(6).AsDecimal()};
    return r;
}

QHash<int, ItensDoProduto> itensPorProduto(Leitura l, const FiltroPorProdutos& f)
{
    // A product gets an entry with its first item row, so one with no matching sale is absent from
    // the result, and one sold only on invoices has an empty `cupons`.
    QHash<int, ItensDoProduto> r;
    {
        QVariantMap p;
        vk::db::Query q(l.db,
                        QStringLiteral("select I.COD_MER, C.NRO_CUPOM, C.NRO_CX, C.DATA_CUPOM, C.COD_CLI, C.NOM_CLI, I.QTD_VEN, I.SUB_TOT, C.VLR_PRO "
                                       "from CUPOM_FISCAL C join ITENSCUPOM I on I.NRO_CUPOM = C.NRO_CUPOM and I.NRO_CX = C.NRO_CX "
                                       "and I.DATA_CUPOM = C.DATA_CUPOM join MERCADORIAS M on M.COD_RED = I.COD_MER "
                                       "where C.TIP_VEN = 'P' and M.COD_RED > 0") +
                            condicoesProdutos(f, p) + condicoesVenda(QStringLiteral("C."), QStringLiteral("DATA_CUPOM"), f, p) +
                            QStringLiteral(" order by I.COD_MER, C.DATA_CUPOM, C.NRO_CUPOM, C.NRO_CX"),
                        p, l.tr);
        for (q.Open(); !q.Eof(); q.Next()) {
            ItemDocumento x;
            // The desk is part of the key because coupon numbers are matched together with their
            // desk. The last field stays 0, as in the keys of `parcelasDe`; a customer code there
            // would keep the two from matching.
            x.doc = Documento{QStringLiteral("CF"), q.Fields(1).AsInteger(), q.Fields(2).AsInteger(), 0};
            x.data = q.Fields(3).AsDate();
            x.cliente = q.Fields(4).AsInteger();
            x.nomeCliente = q.Fields(5).AsString();
            x.quantidade = q.Fields(6).AsDecimal();
            x.subtotal = q.Fields(7).AsDecimal();
            x.totalProdutos = q.Fields(8).AsDecimal();
            junta(r[q.Fields(0).AsInteger()].cupons, std::move(x));
        }
    }
    QVariantMap p;
    // There is no counterpart here to the coupons' TIP_VEN test: invoices are taken whatever their
    // kind of sale, and it is their instalments that show what is owed.
    vk::db::Query q(l.db,
                    QStringLiteral("select I.COD_MER, N.NRO_VEN, N.DATA_EMI, N.COD_CLI, I.QTD_MER, I.SUB_TOT, N.VLR_PRO "
                                   "from NOTA_FISCAL N join ITENS_NOTA I on I.NRO_VEN = N.NRO_VEN and I.INTEGRADOR = N.INTEGRADOR "
                                   "join MERCADORIAS M on M.COD_RED = I.COD_MER where M.COD_RED > 0") +
                        condicoesProdutos(f, p) + condicoesVenda(QStringLiteral("N."), QStringLiteral("DATA_EMI"), f, p) +
                        QStringLiteral(" order by I.COD_MER, N.DATA_EMI, N.NRO_VEN"),
                    p, l.tr);
    for (q.Open(); !q.Eof(); q.Next()) {
        ItemDocumento x;
        x.doc = Documento{QStringLiteral("NF"), q.Fields(1).AsInteger(), 0, 0};
        x.data = q.Fields(2).AsDate();
        x.cliente = q.Fields(3).AsInteger();
        // `nomeCliente` stays empty for an invoice; the name comes from the map of
        // `nomesDosClientesDasNotas`, by the customer code.
        x.quantidade = q.Fields(4).AsDecimal();
        x.subtotal = q.Fields(5).AsDecimal();
        x.totalProdutos = q.Fields(6).AsDecimal();
        junta(r[q.Fields(0).AsInteger()].notas, std::move(x));
    }
    return r;
}

namespace {

// The instalments of coupons and invoices in `tabela`, `data` the date kept and filtered.
QHash<Documento, QList<ParcelaDocumento>> parcelasDe(Leitura l, const QString& tabela, const QString& data,
                                                     const std::optional<std::pair<QDate, QDate>>& faixa)
{
    // Table and column names cannot be bound, so `tabela` and `data` go into the text itself. They
    // must stay literals, as both callers pass them, and never come from typed input.
    QVariantMap p;
    QString sql = QStringLiteral("select C.TIPO_OP, C.NUMERO_OP, C.NUMERO_CX, C.VLR_PAR, C.") + data + QStringLiteral(" from ") + tabela +
                  QStringLiteral(" C where C.COD_BARRAS > 0 and (C.TIPO_OP = 'CF' or (C.TIPO_OP = 'NF' and C.NUMERO_CX = 0))");
    // Without a range the instalments of all dates are read; with one, both end days are included.
    if (faixa) {
        sql += QStringLiteral(" and C.") + data + QStringLiteral(" >= :data1 and C.") + data + QStringLiteral(" <= :data2");
        p[QStringLiteral("data1")] = faixa->first;
        p[QStringLiteral("data2")] = faixa->second;
    }
    // The hash does not keep the order of the documents, but each list keeps the order in which
    // its rows arrive: by issue date, then instalment number.
    sql += QStringLiteral(" order by C.TIPO_OP, C.NUMERO_OP, C.NUMERO_CX, C.DATA_EMI, C.NRO_PAR");
    vk::db::Query q(l.db, sql, p, l.tr);
    QHash<Documento, QList<ParcelaDocumento>> r;
    // Trimmed because a padded TIPO_OP would give a key different from the "CF" and "NF" that
    // `itensPorProduto` builds.
    for (q.Open(); !q.Eof(); q.Next())
        r[Documento{q.Fields(0).AsString().trimmed(), q.Fields(1).AsInteger(), q.Fields(2).AsInteger(), 0}]
            << ParcelaDocumento{q.Fields(3).AsDecimal(), q.Fields(4).AsDate()};
    return r;
}

} // namespace

QHash<Documento, QList<ParcelaDocumento>> parcelasDosDocumentos(Leitura l, const FiltroPorProdutos& f)
{
    return parcelasDe(l, QStringLiteral("CONTASARECEBER"), QStringLiteral("DATA_VEN"), f.vencimento);
}

QHash<Documento, QList<ParcelaDocumento>> parcelasRecebidasDosDocumentos(Leitura l, const std::optional<std::pair<QDate, QDate>>& pagamento)
{
    return parcelasDe(l, QStringLiteral("CONTASRECEBIDAS"), QStringLiteral("DATA_PAG"), pagamento);
}

QHash<int, QString> nomesDosClientes(Leitura l)
{
    // No test on ATIVO, so inactive customers keep their names on old invoices.
    vk::db::Query q(l.db, QStringLiteral("select CODIGO, NOME from CLIENTES"), {}, l.tr);
    QHash<int, QString> r;
    for (q.Open(); !q.Eof(); q.Next())
        r.insert(q.Fields(0).AsInteger(), q.Fields(1).AsString());
    return r;
}

QHash<int, QString> nomesDosClientesDasNotas(Leitura l, const QHash<int, ItensDoProduto>& itens)
{
    // The first product with an invoice settles it, as one read brings every name; with coupons
    // alone the database is not touched.
    for (const ItensDoProduto& i : itens)
        if (!i.notas.isEmpty())
            return nomesDosClientes(l);
    return {};
}

vk::Decimal rateio(const vk::Decimal& parcela, const vk::Decimal& subtotal, const vk::Decimal& totalProdutos)
{
    // Multiplying before dividing leaves a single rounding: 100.00 × 30.00 / 90.00 gives 33.33,
    // while a share first rounded to 0.33 would give 33.00. Each share is rounded on its own, so
    // three such shares add up to 99.99.
    return DivisaoSegura(parcela * subtotal, totalProdutos, 2);
}

} // namespace vk::relatorios::receber
