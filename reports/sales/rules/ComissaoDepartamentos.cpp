/*
 * Reads one salesperson's documents of one kind and works out the commission of their items.
 * condicoes builds the filter and its values, leitura supplies the matching pair of statements,
 * and documentosComissao runs both with that same filter: first the headers, indexed by key, then
 * the items, each attached to its header through the index. The salesperson's product rates are
 * passed in, so taxasVendedorProduto has to run before it. Commissions add up from items to
 * document, while a document's value comes from its header alone.
 */
#include "ComissaoDepartamentos.h"

#include "Comissao.h"

#include <platform/db/Database.h>
#include <platform/db/Query.h>

#include <map>
#include <tuple>

namespace vk::relatorios::vendas {

using vk::Decimal;

namespace {

// Both statements end in an open WHERE, to which the shared conditions and then the ordering are
// appended. Their columns are read by position, so the three kinds must keep the same column
// order.
struct Leitura {
    QString cabecalho; // the documents' statement up to its WHERE conditions
    QString itens;     // the items' statement joined to the same documents
    QString ordemCabecalho, ordemItens;
};

// The conditions every document of the kind meets, over the alias of its header.
QString condicoes(TipoDocumento tipo, const FiltroComissaoDepart& f, QVariantMap& p)
{
    // The text starts without "and", because it follows either a bare "where" or a condition that
    // already ends in "and".
    QString w;
    // Appends to w, so it may only be called after the kind's base conditions are assigned; an
    // assignment afterwards would drop the period. Both end dates are included.
    auto periodo = [&](const QString& campo) {
        if (f.periodo) {
            w += QStringLiteral(" and %1 >= :d1 and %1 <= :d2").arg(campo);
            p.insert(QStringLiteral("d1"), f.periodo->first);
            p.insert(QStringLiteral("d2"), f.periodo->second);
        }
    };
    switch (tipo) {
    case TipoDocumento::Cupom:
        w = QStringLiteral("c.NRO_CUPOM > 0 and c.COD_VEN = :ven");
        periodo(QStringLiteral("c.DATA_CUPOM"));
        // Each kind marks cash and credit in its own place: coupons in TIP_VEN, packages in
        // TIPO_PAG, as their TIP_VEN holds the state tested below, and invoices in the opening
        // words of NROTITULO.
        if (f.tipo)
            w += *f.tipo == TipoVenda::Vista ? QStringLiteral(" and c.TIP_VEN = 'V'") : QStringLiteral(" and c.TIP_VEN = 'P'");
        if (f.caixa) {
            w += QStringLiteral(" and c.NRO_CX = :cx");
            p.insert(QStringLiteral("cx"), *f.caixa);
        }
        break;
    case TipoDocumento::Pedido:
    case TipoDocumento::Devolucao:
        w = QStringLiteral("p.NRO_PACOTE > 0 and p.COD_VEN = :ven");
        // Returns share the table of the orders and are told apart by FORMA_PAG alone; the two
        // options on orders and approvals do not touch them.
        if (tipo == TipoDocumento::Devolucao)
            w += QString::fromUtf8(" and p.FORMA_PAG = 'Devolução'");
        else if (f.pedidosFaturados && f.condicionaisAbertos)
            w += QStringLiteral(" and ((p.TIP_VEN = 'F' and p.FORMA_PAG like 'Venda%') or (p.TIP_VEN = '+' and p.FORMA_PAG = 'Condicional'))");
        else if (f.pedidosFaturados)
            w += QStringLiteral(" and p.TIP_VEN = 'F' and p.FORMA_PAG like 'Venda%'");
        else
            w += QStringLiteral(" and p.TIP_VEN = '+' and p.FORMA_PAG = 'Condicional'");
        periodo(QStringLiteral("p.DATA_PCTE"));
        if (f.tipo)
            w += *f.tipo == TipoVenda::Vista ? QStringLiteral(" and p.TIPO_PAG = 'V'") : QStringLiteral(" and p.TIPO_PAG = 'P'");
        break;
    case TipoDocumento::Nota:
        w = QStringLiteral("n.NRO_VEN > 0 and n.NROTITULO <> 'OUTRAS OPERACOES' and n.COD_VEN = :ven");
        periodo(QStringLiteral("n.DATA_EMI"));
        if (f.tipo)
            w += *f.tipo == TipoVenda::Vista ? QStringLiteral(" and n.NROTITULO like 'VENDA A VISTA%'") : QStringLiteral(" and n.NROTITULO like 'VENDA A PRAZO%'");
        break;
    }
    return w;
}

// These columns follow the first four of each items statement, so they are fields 4 to 11 when
// read; adding one in the middle shifts the rates at 10 and 11.
const QString kProduto = QStringLiteral(", I.COD_MER, M.COD_BAR, M.NOM_MER, M.UNI_MER, I.VLR_UNI, I.SUB_TOT, M.COMISSAO, D.COM_DEP");
// Outer joins keep the engine reading from the salesperson's documents to their items (an inner
// join let it start from the departments and visit every item sold); an item without product or
// department is then left out by its condition.
const QString kJuncaoProduto = QStringLiteral(" left join MERCADORIAS M on I.COD_MER = M.COD_RED left join DEPARTAMENTOS D on M.DEP_MER = D.COD_DEP");

Leitura leitura(TipoDocumento tipo)
{
    switch (tipo) {
    case TipoDocumento::Cupom:
        // A coupon is identified by number, desk and date together, so its items join on all
        // three; the number alone would mix items of different desks or days.
        return {QStringLiteral("select c.NRO_CUPOM, c.NRO_CX, c.DATA_CUPOM, c.FORMA_PAG, c.SUB_TOT, c.COD_CLI, c.NOM_CLI, 0 from CUPOM_FISCAL c where "),
                QStringLiteral("select c.NRO_CUPOM, c.NRO_CX, c.DATA_CUPOM, I.QTD_VEN") + kProduto +
                    QStringLiteral(" from CUPOM_FISCAL c join ITENSCUPOM I on I.NRO_CUPOM = c.NRO_CUPOM and I.NRO_CX = c.NRO_CX and "
                                   "I.DATA_CUPOM = c.DATA_CUPOM") + kJuncaoProduto + QStringLiteral(" where D.COD_DEP is not null and "),
                QStringLiteral(" order by c.DATA_CUPOM, c.NRO_CUPOM, c.NRO_CX"), QStringLiteral(" order by c.NRO_CUPOM, c.NRO_CX, c.DATA_CUPOM, M.NOM_MER")};
    case TipoDocumento::Pedido:
    case TipoDocumento::Devolucao:
        return {QStringLiteral("select p.NRO_PACOTE, 0, p.DATA_PCTE, p.FORMA_PAG, p.SUB_TOT, p.COD_CLI, p.NOM_CLI, 0 from PACOTEVENDA p where "),
                QStringLiteral("select p.NRO_PACOTE, 0, p.DATA_PCTE, I.QTD_VEN") + kProduto +
                    QStringLiteral(" from PACOTEVENDA p join ITENSPACOTE I on I.NRO_PACOTE = p.NRO_PACOTE") + kJuncaoProduto + QStringLiteral(" where D.COD_DEP is not null and "),
                QStringLiteral(" order by p.DATA_PCTE, p.NRO_PACOTE"), QStringLiteral(" order by p.NRO_PACOTE, M.NOM_MER")};
    case TipoDocumento::Nota:
        break;
    }
    // The header carries INTEGRADOR as its last column and 0 as the desk, whereas the items carry
    // INTEGRADOR as their second column. The key built in documentosComissao evens this out.
    return {QStringLiteral("select n.NRO_VEN, 0, n.DATA_EMI, n.NROTITULO, n.VLR_PRO, n.COD_CLI, '', n.INTEGRADOR from NOTA_FISCAL n where "),
            QStringLiteral("select n.NRO_VEN, n.INTEGRADOR, n.DATA_EMI, I.QTD_MER") + kProduto +
                QStringLiteral(" from NOTA_FISCAL n join ITENS_NOTA I on I.NRO_VEN = n.NRO_VEN and I.INTEGRADOR = n.INTEGRADOR") + kJuncaoProduto +
                QStringLiteral(" where D.COD_DEP is not null and "),
            QStringLiteral(" order by n.DATA_EMI, n.NRO_VEN, n.INTEGRADOR"), QStringLiteral(" order by n.NRO_VEN, n.INTEGRADOR, M.NOM_MER")};
}

} // namespace

QHash<int, Decimal> taxasVendedorProduto(vk::db::Database& db, vk::db::Transaction* tr, int vendedor)
{
    QHash<int, Decimal> r;
    vk::db::Query q(db, QStringLiteral("select COD_MER, COM_VEN from COMISSAOPRO where COD_VEN = :ven order by COD_MER, COD_CLI, COM_VEN"),
                    {{QStringLiteral("ven"), vendedor}}, tr);
    // Only the first row of a product is kept, even when its rate is 0. Rows for customer 0 at 2
    // and customer 5 at 4 give 2.
    for (q.Open(); !q.Eof(); q.Next())
        if (!r.contains(q.Fields(0).AsInteger()))
            r.insert(q.Fields(0).AsInteger(), q.Fields(1).AsDecimal());
    return r;
}

QList<DocumentoComissao> documentosComissao(vk::db::Database& db, vk::db::Transaction* tr, TipoDocumento tipo, int vendedor,
                                            const Decimal& taxaVendedor, const QHash<int, Decimal>& taxasProduto,
                                            const FiltroComissaoDepart& f)
{
    QVariantMap p{{QStringLiteral("ven"), vendedor}};
    const QString w = condicoes(tipo, f, p);
    const Leitura l = leitura(tipo);
    QList<DocumentoComissao> docs;
    // A document's key: number, desk (the invoice's INTEGRADOR), date.
    std::map<std::tuple<int, int, QDate>, qsizetype> indice;
    vk::db::Query q(db, l.cabecalho + w + l.ordemCabecalho, p, tr);
    for (q.Open(); !q.Eof(); q.Next()) {
        DocumentoComissao d;
        d.tipo = tipo;
        d.numero = q.Fields(0).AsInteger();
        d.caixa = q.Fields(1).AsInteger();
        d.data = q.Fields(2).AsDate();
        d.forma = q.Fields(3).AsString();
        d.valor = q.Fields(4).AsDecimal();
        // A document without a customer gets code 0.
        d.cliente = q.Fields(5).IsNull() ? 0 : q.Fields(5).AsInteger();
        d.nomeCliente = q.Fields(6).AsString();
        d.integrador = q.Fields(7).AsInteger();
        // The date enters the key for coupons only; other kinds use an empty date on both sides,
        // so their number and second part decide the match.
        const int segundo = tipo == TipoDocumento::Nota ? d.integrador : d.caixa;
        // The position in docs is stored, since appending may move the documents. If a key
        // repeats, emplace keeps the first document, and that one receives the items.
        indice.emplace(std::tuple{d.numero, segundo, tipo == TipoDocumento::Cupom ? d.data : QDate()}, docs.size());
        docs.append(d);
    }
    vk::db::Query i(db, l.itens + w + l.ordemItens, p, tr);
    for (i.Open(); !i.Eof(); i.Next()) {
        const auto chave = std::tuple{i.Fields(0).AsInteger(), i.Fields(1).AsInteger(), tipo == TipoDocumento::Cupom ? i.Fields(2).AsDate() : QDate()};
        const auto onde = indice.find(chave);
        // An item whose header was not read is skipped, so no document arises from items alone.
        if (onde == indice.end())
            continue;
        ItemComissao it;
        it.quantidade = i.Fields(3).AsDecimal();
        it.produto = i.Fields(4).AsInteger();
        it.barras = i.Fields(5).AsString();
        it.nome = i.Fields(6).AsString();
        it.unidade = i.Fields(7).AsString();
        it.unitario = i.Fields(8).AsDecimal();
        it.total = i.Fields(9).AsDecimal();
        TaxasItem t;
        // The rate is set only when the salesperson has a row for the product. The customer rate
        // and produtoNegativo are left at their defaults, so a product rate of -1 is passed over:
        // with a department rate of 2, an item of 150.00 earns 3.00.
        if (taxasProduto.contains(it.produto))
            t.vendedorProduto = taxasProduto.value(it.produto);
        t.produto = i.Fields(10).AsDecimal();
        t.departamento = i.Fields(11).AsDecimal();
        t.vendedor = taxaVendedor;
        it.comissao = comissao(taxaItem(t), it.total);
        DocumentoComissao& d = docs[onde->second];
        // Adds commissions already rounded per item. Two items of 0.50 at 1 % earn 0.005 each,
        // rounded to 0.00, so the document earns 0.00 and not the 0.01 that 1.00 would give.
        d.comissao += it.comissao;
        d.itens.append(it);
    }
    return docs;
}

QSet<int> clientesDoGrupo(vk::db::Database& db, vk::db::Transaction* tr, int grupo)
{
    QSet<int> r;
    // documentosComissao does not filter by group; its cliente can be looked up in this set. Code
    // 0, given to documents without a customer, is never in it.
    vk::db::Query q(db, QStringLiteral("select CODIGO from CLIENTES where CATEGORIA = :g and CODIGO > 0"), {{QStringLiteral("g"), grupo}}, tr);
    for (q.Open(); !q.Eof(); q.Next())
        r.insert(q.Fields(0).AsInteger());
    return r;
}

} // namespace vk::relatorios::vendas
