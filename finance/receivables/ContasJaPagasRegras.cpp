/*
 * Reads a customer's payment and purchase history from two databases and shapes it into
 * indicators, a statement, yearly totals, item lists and product sums. Each purchase kind is
 * described once by its table and column names, and the statement and the yearly totals build
 * their SQL from those descriptions for the kinds the filter ticks. The kind's display name goes
 * out with the rows and comes back as the key that picks an item query, so that text ties the
 * steps together. Nothing here writes to a database.
 */
#include "ContasJaPagasRegras.h"

#include <base/frmfuncvkq.h>
#include <data/RecordApi.h>
#include <data/SqlDireto.h>
#include <platform/db/Query.h>

#include <algorithm>

namespace vk::receber {

namespace {

// A value that yields no decimal counts as zero, so a sum over no rows, which SQL answers with
// null, shows as 0.
vk::Decimal dec(const QVariant& v) { return vk::decimalOf(v).value_or(vk::Decimal()); }

// One kind of purchase: its table, columns and date column.
struct Tipo {
    // Goes between quotes into the statement's SQL and is cast to varchar(15) there, so it must
    // hold no apostrophe and at most 15 characters. The item queries compare against it too.
    const char* nome;
    const char* tabela;
    const char* documento;
    // This field and nroOper are SQL expressions, not always columns: "0" puts a constant in the
    // select, which keeps the column list the same for each kind in the union.
    const char* serie;
    const char* data;
    const char* vProd;
    const char* vTotal;
    const char* pagamento;
    const char* nroOper;
};
const Tipo kCupom{"Cupom fiscal", "cupom_Fiscal", "nro_cupom", "nro_cx", "data_cupom", "vlr_pro", "sub_tot", "forma_pag", "0"};
const Tipo kNota{"Nota fiscal", "nota_fiscal", "nro_nota", "serie_nfe", "data_emi", "vlr_pro", "vlr_total", "nroTitulo", "nro_ven"};
const Tipo kOs{"Ordem servico", "ORDEM_SERVICO", "cod_ord", "0", "data_ord", "tot_mer", "tot_ord", "forma_pag", "0"};

// The pointers lead to the constants above, so they outlive the list. The order of the tests
// matters: totaisPorAno relies on it for the order of the kinds within a year.
QList<const Tipo*> tiposMarcados(const FiltroCompras& f)
{
    QList<const Tipo*> t;
    if (f.cupom) t << &kCupom;
    if (f.nota) t << &kNota;
    if (f.os) t << &kOs;
    return t;
}

} // namespace

double IndicadoresCliente::mediaCompra() const // double: days
{
    // With either date missing the span is 0 days. From 1 January to 31 January with 3 documents
    // the result is 30 / 3 = 10.0.
    const qint64 dias = primeiraCompra.isValid() && ultimaCompra.isValid() ? primeiraCompra.daysTo(ultimaCompra) : 0;
    return double(dias) / double(documentos > 0 ? documentos : 1); // double: days
}

// Fills the title figures from the first database, then the purchase figures from the second.
// Standard exceptions end here instead of reaching the caller, and the structure carries no flag
// for them.
IndicadoresCliente calculaIndicadores(RecordApi& receber, RecordApi& aplicativo, int cliente)
{
    IndicadoresCliente r;
    const QVariantMap c{{QStringLiteral("c"), cliente}};
    // Each source answers on its own: a failing one leaves its figures at 0.
    try {
        // The condition is pasted into the SQL, so pass only fixed text; the customer is bound.
        // The three conditions exclude one another: a title due on the 10th and paid on the 12th
        // counts only as late, and one lacking either date counts in none.
        const auto soma = [&](const char* condicao) {
            return dec(vk::dados::valorSql(receber,
                                           QStringLiteral("select sum(vlr_pag) from ContasRecebidas where cod_cli = :c and ") +
                                               QLatin1String(condicao),
                                           c));
        };
        r.emDia = soma("data_pag = data_ven");
        r.atrasadas = soma("data_pag > data_ven");
        r.adiantadas = soma("data_pag < data_ven");
        // The only figure taken from the open titles. It sums the balance of each one, whether due
        // or not.
        r.dividaAtiva = dec(vk::dados::valorSql(receber, QStringLiteral("Select Sum(vlr_saldo) soma from ContasAReceber Where cod_cli = :c"), c));
        // The subtraction gives days. Titles paid 5 and 2 days early give -5 and -2, so the
        // maximum is -2.
        r.maiorAtraso = vk::dados::inteiroSql(receber,
                                              QStringLiteral("Select Max(data_pag - data_ven) maxima from ContasRecebidas Where cod_cli = :c"), c);
    } catch (const std::exception&) {
    }
    // Shared by both purchase loops, so the first and last dates span coupons and invoices
    // together. A document without a valid date still counts in documentos but leaves the dates
    // alone. The rows may come in any order.
    const auto conta = [&r](const QDate& d) {
        ++r.documentos;
        if (!d.isValid()) return;
        if (!r.primeiraCompra.isValid() || d < r.primeiraCompra) r.primeiraCompra = d;
        if (!r.ultimaCompra.isValid() || d > r.ultimaCompra) r.ultimaCompra = d;
    };
    try {
        for (const QVariantMap& cp : aplicativo.linhas(QStringLiteral("cupom_fiscal"), QStringLiteral("cod_cli = :c"), c, {},
                                                       QStringLiteral("forma_pag, vlr_pro, data_cupom"))) {
            const QString forma = cp.value(QStringLiteral("FORMA_PAG")).toString().trimmed().toUpper();
            const vk::Decimal v = dec(cp.value(QStringLiteral("VLR_PRO")));
            // The match is exact after trimming and capitals. A form not listed adds to no amount,
            // yet conta below still counts the document, so documentos can cover more purchases
            // than totalComprado.
            if (forma == QLatin1String("CHEQUE")) r.cheque += v;
            else if (forma == QLatin1String("CHEQUE PRE")) r.chequePre += v;
            else if (forma == QLatin1String("TICKET")) r.ticket += v;
            else if (forma == QLatin1String("CARTAO CREDITO")) r.cartao += v;
            else if (forma == QLatin1String("DINHEIRO")) r.vista += v;
            else if (forma == QLatin1String("VENDA A PRAZO")) r.prazo += v;
            else if (forma == QLatin1String("OUTROS")) r.outros += v;
            conta(cp.value(QStringLiteral("DATA_CUPOM")).toDate());
        }
        for (const QVariantMap& n : aplicativo.linhas(QStringLiteral("NOTA_FISCAL"), QStringLiteral("cod_cli = :c"), c, {},
                                                      QStringLiteral("nrotitulo, vlr_pro, data_emi"))) {
            const QString forma = n.value(QStringLiteral("NROTITULO")).toString().trimmed().toUpper();
            const vk::Decimal v = dec(n.value(QStringLiteral("VLR_PRO")));
            // Invoices have their own wording for the payment form. The accented text needs
            // QStringLiteral: QLatin1String would read the bytes of a UTF-8 source one by one and
            // the comparison would not match.
            if (forma == QLatin1String("VENDA A VISTA")) r.vista += v;
            else if (forma == QLatin1String("VENDA A PRAZO")) r.prazo += v;
            else if (forma == QStringLiteral("OUTRAS OPERAÇÕES")) r.outros += v;
            conta(n.value(QStringLiteral("DATA_EMI")).toDate());
        }
    } catch (const std::exception&) {
    }
    return r;
}

// Builds one select per ticked kind and joins them with union all, which keeps equal rows. The
// parameters must come from parametrosCompras with the same filter, or names and placeholders will
// not agree.
QStringList linhasCompras(const FiltroCompras& f)
{
    QStringList partes;
    for (const Tipo* t : tiposMarcados(f)) {
        // The casts give the branches matching types, as the union needs. All nine texts go into a
        // single arg call, so a replaced text is not scanned again for place markers.
        QString s = QStringLiteral("select cast(%1 as integer) documento, cast(%2 as varchar(10)) serie, %3 data, cod_cli cliente, "
                                   "cast('%4' as varchar(15)) Tipo, cast(%5 as numeric(15,2)) vProd, cast(%6 as numeric(15,2)) vTotal, "
                                   "cast(%7 as varchar(40)) Pagamento, cast(%8 as integer) nroOper from %9 where cod_cli = :cli")
                        .arg(QLatin1String(t->documento), QLatin1String(t->serie), QLatin1String(t->data), QLatin1String(t->nome),
                             QLatin1String(t->vProd), QLatin1String(t->vTotal), QLatin1String(t->pagamento), QLatin1String(t->nroOper),
                             QLatin1String(t->tabela));
        // Both ends of the period are included. Each branch repeats the same parameter names, so
        // one value for each serves the whole union.
        if (f.periodo) s += QStringLiteral(" and %1 >= :de and %1 <= :ate").arg(QLatin1String(t->data));
        partes << s;
    }
    // With no kind ticked the statement must still be valid SQL with the usual column names, so a
    // filler select stands in. It has no parameters.
    if (partes.isEmpty())
        partes << QStringLiteral("select 0 documento, cast('0' as varchar(10)) serie, cast('2000-01-01' as date) data, 0 cliente, "
                                 "cast('Não há' as varchar(15)) Tipo, cast(0 as numeric(15,2)) vProd, cast(0 as numeric(15,2)) vTotal, "
                                 "cast('Não há' as varchar(40)) Pagamento, 0 nroOper from gerador");
    // The order by is an element of its own, outside the union's parentheses, so a caller can
    // change it without touching the selects.
    return {QStringLiteral("Select * from ( ") + partes.join(QStringLiteral(" union all ")) + QStringLiteral(" ) "),
            QStringLiteral("order by data desc ")};
}

QVariantMap parametrosCompras(int cliente, const FiltroCompras& f)
{
    QVariantMap p;
    // The filler select has no placeholders, so nothing may be bound for it.
    if (tiposMarcados(f).isEmpty()) return p;
    p.insert(QStringLiteral("cli"), cliente);
    // The dates are bound only when linhasCompras wrote their conditions.
    if (f.periodo) {
        p.insert(QStringLiteral("de"), f.de);
        p.insert(QStringLiteral("ate"), f.ate);
    }
    return p;
}

QList<TotalAno> totaisPorAno(RecordApi& aplicativo, int cliente, const FiltroCompras& f)
{
    QList<TotalAno> r;
    for (const Tipo* t : tiposMarcados(f)) {
        // Runs one query per kind in the transaction of the object passed in. Table and column
        // names cannot be bound, so they come from the fixed descriptions; only the customer is a
        // parameter.
        vk::db::Query q(aplicativo.mainDb,
                        QStringLiteral("select extract(year from %1) ano, count(*) vendas, sum(%2) total from %3 where cod_cli = :c "
                                       "group by 1 order by 1 desc")
                            .arg(QLatin1String(t->data), QLatin1String(t->vTotal), QLatin1String(t->tabela)),
                        {{QStringLiteral("c"), cliente}}, &aplicativo.mainTx);
        for (q.Open(); !q.Eof(); q.Next())
            r << TotalAno{QLatin1String(t->nome), q.Fields(0).AsInteger(), q.Fields(1).AsInteger(), dec(q.Fields(2).value())};
        q.Close();
    }
    // Newest year first; a year keeps the kinds in their order.
    std::stable_sort(r.begin(), r.end(), [](const TotalAno& a, const TotalAno& b) { return a.ano > b.ano; });
    return r;
}

// Takes the operacao text of a TotalAno. Products are joined with a left join, so an item whose
// product is not registered stays in the list with an empty name.
QString sqlItensDoAno(const QString& operacao)
{
    const QString op = operacao.trimmed();
    // A coupon is identified by number, desk and date together, so the join needs all three; with
    // fewer, items of another coupon could be mixed in.
    if (op == QLatin1String(kCupom.nome))
        return QStringLiteral(
            "select c.nro_cupom \"Documento\", c.data_cupom \"Data\", m.nom_mer \"Produto\", cast(i.qtd_ven as numeric(15,2)) \"Quantidade\", "
            "cast(i.vlr_uni as numeric(15,2)) \"Valor unitario\", i.sub_tot \"Total do item\", cast(c.forma_pag as varchar(20)) \"Pagamento\", "
            "c.sub_tot \"Total da venda\" from ItensCupom i join cupom_fiscal c on c.nro_cupom = i.nro_cupom and c.nro_cx = i.nro_cx and "
            "c.data_cupom = i.data_cupom left join mercadorias m on m.cod_red = i.cod_mer "
            "where c.cod_cli = :cli and extract(year from c.data_cupom) = :ano order by c.data_cupom desc, c.nro_cupom");
    // Invoice items are tied by nro_ven and integrador, not by the printed number, which is only
    // shown and used for the order.
    if (op == QLatin1String(kNota.nome))
        return QStringLiteral(
            "select n.nro_nota \"Documento\", n.data_emi \"Data\", m.nom_mer \"Produto\", cast(i.qtd_mer as numeric(15,2)) \"Quantidade\", "
            "cast(i.vlr_uni as numeric(15,2)) \"Valor unitario\", i.sub_tot \"Total do item\", cast(n.nroTitulo as varchar(20)) \"Pagamento\", "
            "n.vlr_total \"Total da venda\" from itens_nota i join nota_fiscal n on n.nro_ven = i.nro_ven and n.integrador = i.integrador "
            "left join mercadorias m on m.cod_red = i.cod_mer "
            "where n.cod_cli = :cli and extract(year from n.data_emi) = :ano order by n.data_emi desc, n.nro_nota");
    if (op == QLatin1String(kOs.nome))
        return QStringLiteral(
            "select o.cod_ord \"Documento\", o.data_ord \"Data\", m.nom_mer \"Produto\", cast(i.qtd_ord as numeric(15,2)) \"Quantidade\", "
            "cast(i.vlr_uni as numeric(15,2)) \"Valor unitario\", i.sub_total \"Total do item\", cast(o.forma_pag as varchar(20)) \"Pagamento\", "
            "o.tot_ord \"Total da venda\" from ITENS_ORDEM i join ordem_servico o on o.cod_ord = i.cod_ord "
            "left join mercadorias m on m.cod_red = i.cod_mer "
            "where o.cod_cli = :cli and extract(year from o.data_ord) = :ano order by o.data_ord desc, o.cod_ord");
    return QString();
}

void AcumulaProduto(QList<ProdutoAcumulado>& produtos, const QString& tipo, int codigo, const QString& nome,
                    const vk::Decimal& quantidade, const vk::Decimal& total)
{
    // The same product code under two kinds makes two entries. The search is linear over the list
    // built so far.
    auto it = std::find_if(produtos.begin(), produtos.end(),
                           [&](const ProdutoAcumulado& p) { return p.tipo == tipo && p.codigo == codigo; });
    if (it == produtos.end()) {
        // The name is kept from the first item, cut to 60 characters; later items do not change
        // it. The append may move the list's storage, so the iterator is taken again.
        produtos.append(ProdutoAcumulado{tipo, codigo, nome.left(60), {}, {}, {}});
        it = produtos.end() - 1;
    }
    it->quantidade += ArredondaCasas(3, quantidade);
    it->total += ArredondaCasas(2, total);
    // Recomputed from the running sums on each call, not averaged from item prices: 1 for 10.00
    // and then 3 for 24.00 give 34.00 / 4 = 8.5. The test also prevents a division by zero when
    // quantities cancel out.
    it->unitario = it->quantidade.isZero() || it->total.isZero() ? vk::Decimal() : it->total.divide(it->quantidade, 3);
}

// Which arguments count depends on the kind: an invoice uses only nroOper, a coupon its number,
// desk and date, and a service order only its number. Database errors go on to the caller.
QList<ItemCompra> itensDaCompra(RecordApi& aplicativo, const QString& tipo, int documento, int serie, const QDate& data, int nroOper)
{
    QString sql;
    QVariantMap p;
    const QString t = tipo.trimmed();
    if (t == QLatin1String(kNota.nome)) {
        sql = QStringLiteral("select cod_mer, qtd_mer qtd, sub_tot total from ITENS_NOTA where nro_ven = :op order by cod_mer");
        p.insert(QStringLiteral("op"), nroOper);
    } else if (t == QLatin1String(kCupom.nome)) {
        sql = QStringLiteral("select cod_mer, qtd_ven qtd, sub_tot total from ItensCupom where nro_cupom = :n and nro_cx = :cx and "
                             "data_cupom = :d order by cod_mer");
        p = {{QStringLiteral("n"), documento}, {QStringLiteral("cx"), serie}, {QStringLiteral("d"), data}};
    } else if (t == QLatin1String(kOs.nome)) {
        sql = QStringLiteral("select cod_mer, qtd_ord qtd, sub_total total from ITENS_ORDEM where cod_ord = :n order by cod_mer");
        p.insert(QStringLiteral("n"), documento);
    } else {
        // An unknown kind, such as the statement's filler row, gives an empty list without running
        // a query.
        return {};
    }
    QList<ItemCompra> r;
    vk::db::Query q(aplicativo.mainDb, sql, p, &aplicativo.mainTx);
    // Fields are read by position, so the three selects must keep the order code, quantity, total.
    for (q.Open(); !q.Eof(); q.Next())
        r << ItemCompra{q.Fields(0).AsInteger(), dec(q.Fields(1).value()), dec(q.Fields(2).value())};
    return r;
}

} // namespace vk::receber
