/*
 * Builds the SQL of three package reports over PACOTEVENDA and hands their rows to a callback one
 * at a time: packages alone, packages with their items, and items led by product. Each builder
 * lays out a fixed SELECT, FROM and WHERE, pads it with empty lines, then writes the active
 * filters and the ordering at set line numbers. The matching reader runs the text with its bound
 * values and picks the columns by position. Builder and reader are therefore a pair: a query from
 * one must go to its own reader, and a change in the column lists must be carried into the field
 * indexes.
 */
#include "ConsultaPacotes.h"

#include <platform/db/Database.h>
#include <platform/db/Query.h>

namespace vk::relatorios::vendas {

namespace {

// Declared ahead of their definitions because filtros, just below, already calls them.
QString clausulaFaturamento(int entrada);
QString formaDaOperacao(int entrada);

// Writes the filters from line `l` on (pedidos, customer, salesperson, numbers, dates, billing,
// operation, carrier), one line each.
void filtros(ConsultaRelatorio& c, const FiltroPacotes& f, int l)
{
    c.linha(l, QStringLiteral("AND (P.CONDICIONAL = :cond)"), {{QStringLiteral("cond"), f.pedidos ? QStringLiteral("F") : QStringLiteral("T")}});
    if (f.cliente)
        c.linha(l + 1, QStringLiteral("AND (P.COD_CLI = :cli)"), {{QStringLiteral("cli"), *f.cliente}});
    if (f.vendedor)
        c.linha(l + 2, QStringLiteral("AND (P.COD_VEN = :ven)"), {{QStringLiteral("ven"), *f.vendedor}});
    if (f.numeros)
        c.linha(l + 3, QStringLiteral("AND (P.NRO_PACOTE >= :nro1) AND (P.NRO_PACOTE <= :nro2)"),
                {{QStringLiteral("nro1"), f.numeros->first}, {QStringLiteral("nro2"), f.numeros->second}});
    if (f.datas)
        c.linha(l + 4, QStringLiteral("AND (P.DATA_PCTE >= :d1) AND (P.DATA_PCTE <= :d2)"),
                {{QStringLiteral("d1"), f.datas->first}, {QStringLiteral("d2"), f.datas->second}});
    if (f.faturamento)
        c.linha(l + 5, clausulaFaturamento(*f.faturamento));
    // Matched as a prefix, so a stored form that goes on after the word, such as "Venda" plus more
    // text, is found too.
    if (f.operacao)
        c.linha(l + 6, QStringLiteral("AND (P.FORMA_PAG STARTING WITH :forma)"), {{QStringLiteral("forma"), formaDaOperacao(*f.operacao)}});
    if (f.transportador)
        c.linha(l + 7, QStringLiteral("AND (P.COD_TRA = :tra)"), {{QStringLiteral("tra"), *f.transportador}});
}

// Pads the list with empty lines up to 34, so that the numbered lines of the filters and of the
// ordering exist beyond the fixed text. Blank lines mean nothing in SQL, so a filter that is off
// needs no further care.
QStringList vazias(QStringList l)
{
    while (l.size() < 34)
        l << QString();
    return l;
}

// Reads fields 0 to 9, in the order of kCamposPacote, which each query here selects first.
Pacote lePacote(vk::db::Query& q, bool itens)
{
    Pacote p;
    p.numero = q.Fields(0).AsInteger();
    p.operador = q.Fields(1).AsString();
    // In the package list a null customer code leaves p.cliente at its initial value; with `itens`
    // the field is assigned even when null.
    if (!q.Fields(2).IsNull() || itens)
        p.cliente = q.Fields(2).AsInteger();
    p.nome = q.Fields(3).AsString();
    p.produtos = q.Fields(4).AsDecimal();
    p.total = q.Fields(5).AsDecimal();
    p.forma = q.Fields(6).AsString();
    p.data = q.Fields(7).AsDate();
    p.obs1 = q.Fields(8).AsString();
    p.obs2 = q.Fields(9).AsString();
    return p;
}

// Ten columns, matched by position in lePacote. There is no trailing comma, so a query that
// selects more adds it itself.
const QString kCamposPacote = QStringLiteral("P.NRO_PACOTE, P.OPERADOR, P.COD_CLI, P.NOM_CLI, P.VLR_PRO, P.SUB_TOT, P.FORMA_PAG, P.DATA_PCTE, P.OBS1, P.OBS2");

// Eleven columns that must directly follow the ten of the package: COD_MER is then field 10 and
// APLICACAO2 field 20, as leItem expects. A column inserted here also shifts the fields from 21 on
// in percorreItensPacote.
const QString kCamposItem = QStringLiteral(
    "I.COD_MER, I.VLR_UNI, I.SUB_TOT, I.QTD_VEN, I.COPLEMENTO, M.COD_BAR, M.NOM_MER, M.REF_MER, M.UNI_MER, M.APLICACAO, M.APLICACAO2");

ItemPacote leItem(vk::db::Query& q)
{
    ItemPacote i;
    i.codigo = q.Fields(10).AsInteger();
    i.unitario = q.Fields(11).AsDecimal();
    i.subtotal = q.Fields(12).AsDecimal();
    i.quantidade = q.Fields(13).AsDecimal();
    i.complemento = q.Fields(14).AsString();
    i.barras = q.Fields(15).AsString();
    i.nome = q.Fields(16).AsString();
    i.referencia = q.Fields(17).AsString();
    i.unidade = q.Fields(18).AsString();
    i.aplicacao = q.Fields(19).AsString();
    i.aplicacao2 = q.Fields(20).AsString();
    return i;
}

// 0 selects TIP_VEN 'F', any other value '+' or '-'. The outer parentheses around the OR keep it
// from undoing the AND conditions before it.
QString clausulaFaturamento(int entrada)
{
    return entrada == 0 ? QStringLiteral("AND (P.TIP_VEN = 'F')") : QStringLiteral("AND ((P.TIP_VEN = '+') or (P.TIP_VEN = '-'))");
}

// The text FORMA_PAG has to start with: 0 gives "Venda", 1 "Devolução", any other value
// "Condicional".
QString formaDaOperacao(int entrada)
{
    return entrada == 0 ? QStringLiteral("Venda") : entrada == 1 ? QString::fromUtf8("Devolução") : QStringLiteral("Condicional");
}

} // namespace

bool Pacote::devolucao() const
{
    // Six letters are compared, stopping before the accented ones, so the test is plain Latin-1.
    // It is case-sensitive.
    return forma.left(6) == QLatin1String("Devolu");
}

QString Pacote::marca() const
{
    // A space and the form's initial: "Venda" gives " V", "Condicional" gives " C", and an empty
    // form just the space.
    return devolucao() ? QStringLiteral(" D") : QLatin1Char(' ') + forma.left(1);
}

ConsultaRelatorio consultaPacotes(const FiltroPacotes& f)
{
    // The condition on NRO_PACOTE also supplies the WHERE that lets each filter start with AND,
    // whichever ones are on.
    ConsultaRelatorio c(vazias({QStringLiteral("SELECT ") + kCamposPacote, QString(), QStringLiteral("FROM PACOTEVENDA P"),
                                QStringLiteral("WHERE (P.NRO_PACOTE > 0)")}));
    filtros(c, f, 5);
    c.linha(18, f.ordem == OrdemPacotes::Data ? QStringLiteral("ORDER BY P.DATA_PCTE, P.NRO_PACOTE") : QStringLiteral("ORDER BY P.NRO_PACOTE"));
    return c;
}

ConsultaRelatorio consultaPacotesItens(const FiltroPacotes& f)
{
    // Inner joins: a package without items, or an item whose product is not in MERCADORIAS, gives
    // no row. The package's columns, its totals included, repeat on each of its item rows, so a
    // sum over packages must take them once per package number.
    ConsultaRelatorio c(vazias({QStringLiteral("SELECT ") + kCamposPacote + QLatin1Char(','), kCamposItem, QString(),
                                QStringLiteral("FROM PACOTEVENDA P, ITENSPACOTE I, MERCADORIAS M"),
                                QStringLiteral("WHERE (P.NRO_PACOTE = I.NRO_PACOTE) AND"), QStringLiteral("(I.COD_MER = M.COD_RED)")}));
    filtros(c, f, 8);
    // The package's items stay together whatever the order.
    c.linha(18, f.ordem == OrdemPacotes::Data       ? QStringLiteral("ORDER BY P.DATA_PCTE, P.NRO_PACOTE")
                : f.ordem == OrdemPacotes::Numero ? QStringLiteral("ORDER BY P.NRO_PACOTE")
                                                  : QStringLiteral("ORDER BY P.NRO_PACOTE, M.REF_MER"));
    return c;
}

void percorrePacotes(vk::db::Database& db, vk::db::Transaction* tr, const ConsultaRelatorio& c, const std::function<void(const Pacote&)>& f)
{
    vk::db::Query q(db, c.sql(), c.parametros(), tr);
    // The callback runs while the query is still open, once per row in query order, and not at all
    // for an empty result.
    for (q.Open(); !q.Eof(); q.Next())
        f(lePacote(q, false));
}

void percorrePacotesItens(vk::db::Database& db, vk::db::Transaction* tr, const ConsultaRelatorio& c,
                          const std::function<void(const Pacote&, const ItemPacote&)>& f)
{
    vk::db::Query q(db, c.sql(), c.parametros(), tr);
    for (q.Open(); !q.Eof(); q.Next()) {
        const Pacote p = lePacote(q, true);
        f(p, leItem(q));
    }
}

// One row per item, ordered by product. `departamento` narrows to a single department in addition
// to the filter's own list: with both given, a row must meet both. Unlike in filtros, customer and
// salesperson are compared on the item's columns, not the package's.
ConsultaRelatorio consultaItensPacote(const FiltroItensPacote& f, std::optional<int> departamento)
{
    QStringList l{QStringLiteral("SELECT ") + kCamposPacote + QLatin1Char(','), kCamposItem + QLatin1Char(','),
                  QStringLiteral("M.DEP_MER, M.VLR_CUS, M.CUSTO_OPE, M.VLR_COM, I.GRADE"), QString(),
                  QStringLiteral("FROM PACOTEVENDA P, ITENSPACOTE I, MERCADORIAS M"), QStringLiteral("WHERE (P.NRO_PACOTE = I.NRO_PACOTE) AND"),
                  QStringLiteral("(I.COD_MER = M.COD_RED)")};
    // This query numbers its own lines, with filters from 7 to 20 and the ordering on 25, so it
    // pads for itself and does not use filtros.
    while (l.size() < 41)
        l << QString();
    ConsultaRelatorio c(l);
    if (departamento)
        c.linha(7, QStringLiteral("AND (M.DEP_MER = :dep)"), {{QStringLiteral("dep"), *departamento}});
    c.linha(8, QStringLiteral("AND (P.CONDICIONAL = :cond)"), {{QStringLiteral("cond"), f.pedidos ? QStringLiteral("F") : QStringLiteral("T")}});
    if (f.cliente)
        c.linha(9, QStringLiteral("AND (I.COD_CLI = :cli)"), {{QStringLiteral("cli"), *f.cliente}});
    if (f.vendedor)
        c.linha(10, QStringLiteral("AND (I.COD_VEN = :ven)"), {{QStringLiteral("ven"), *f.vendedor}});
    if (f.departamentos) {
        QVariantMap v;
        // condicaoCodigos puts the values to bind into v, under names built on "deps", apart from
        // the "dep" of the single department above.
        const QString cl = condicaoCodigos(QStringLiteral("M.DEP_MER"), *f.departamentos, QStringLiteral("deps"), v);
        c.linha(11, QStringLiteral("AND ") + cl, v);
    }
    if (f.numeros)
        c.linha(12, QStringLiteral("AND (I.NRO_PACOTE >= :nro1) AND (I.NRO_PACOTE <= :nro2)"),
                {{QStringLiteral("nro1"), f.numeros->first}, {QStringLiteral("nro2"), f.numeros->second}});
    if (f.datas)
        c.linha(13, QStringLiteral("AND (P.DATA_PCTE >= :d1) AND (P.DATA_PCTE <= :d2)"),
                {{QStringLiteral("d1"), f.datas->first}, {QStringLiteral("d2"), f.datas->second}});
    if (f.nome)
        c.linha(14, QStringLiteral("AND (M.NOM_MER STARTING WITH :nome)"), {{QStringLiteral("nome"), *f.nome}});
    if (f.barras)
        c.linha(15, QStringLiteral("AND (M.COD_BAR STARTING WITH :bar)"), {{QStringLiteral("bar"), *f.barras}});
    if (f.codigos)
        c.linha(16, QStringLiteral("AND (M.COD_RED >= :red1) AND (M.COD_RED <= :red2)"),
                {{QStringLiteral("red1"), f.codigos->first}, {QStringLiteral("red2"), f.codigos->second}});
    if (f.localizacao)
        c.linha(17, QStringLiteral("AND (M.LOC_MER STARTING WITH :loc)"), {{QStringLiteral("loc"), *f.localizacao}});
    if (f.faturamento)
        c.linha(18, clausulaFaturamento(*f.faturamento));
    if (f.operacao)
        c.linha(19, QStringLiteral("AND (P.FORMA_PAG STARTING WITH :forma)"), {{QStringLiteral("forma"), formaDaOperacao(*f.operacao)}});
    if (f.transportador)
        c.linha(20, QStringLiteral("AND (P.COD_TRA = :tra)"), {{QStringLiteral("tra"), *f.transportador}});
    // The chosen key only leads the ordering. COD_RED follows it, so two products with the same
    // name or reference do not mix their rows, and the package number orders the rows within a
    // product. Any other choice sorts by COD_RED directly.
    const QString chave = f.ordem == OrdemItensPacote::Referencia ? QStringLiteral("M.REF_MER, ")
                          : f.ordem == OrdemItensPacote::Nome     ? QStringLiteral("M.NOM_MER, ")
                          : f.ordem == OrdemItensPacote::Barras   ? QStringLiteral("M.COD_BAR, ")
                                                                  : QString();
    c.linha(25, QStringLiteral("ORDER BY ") + chave + QStringLiteral("M.COD_RED, I.NRO_PACOTE"));
    return c;
}

void percorreItensPacote(vk::db::Database& db, vk::db::Transaction* tr, const ConsultaRelatorio& c,
                         const std::function<void(const LinhaItemPacote&)>& f)
{
    vk::db::Query q(db, c.sql(), c.parametros(), tr);
    for (q.Open(); !q.Eof(); q.Next()) {
        LinhaItemPacote l;
        l.pacote = lePacote(q, true);
        l.item = leItem(q);
        // Fields 21 to 25 are the five columns this query adds after the 10 of the package and the
        // 11 of the item.
        l.departamento = q.Fields(21).AsInteger();
        l.custoMedio = q.Fields(22).AsDecimal();
        l.custoOriginal = q.Fields(23).AsDecimal();
        l.compraCadastro = q.Fields(24).AsDecimal();
        l.grade = q.Fields(25).AsString();
        f(l);
    }
}

} // namespace vk::relatorios::vendas
