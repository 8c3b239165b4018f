/*
 * Reads service orders for a list window and takes the edit lock when one is opened. For the list,
 * consultaLista turns the filter into SQL text plus bound values, and leLista runs it and copies
 * the rows into the window's memory table. The detail readers follow the same path: campos defines
 * the table's fields on first use, then copia empties and refills it by field name. The column
 * functions name fields that leLista creates, so a column renamed there must be renamed in them as
 * well.
 */
#include "ListaOrdens.h"

#include <data/dtmAplicativo.h>
#include <platform/db/MemTable.h>
#include <platform/db/Query.h>
#include <sales/invoices/rules/RegistroNota.h>

namespace vk::os {

// A false from bloqueiaOrdem becomes the refusal that the caller shows. On success the lock
// remains held when this returns.
Veredicto carregaParaEdicao(TdtmAplicativo& m, int ordem)
{
    if (!vk::notas::bloqueiaOrdem(m, ordem)) return Veredicto::recusa(vk::notas::kOrdemEmUso);
    return Veredicto::segue();
}

// Uses the lock's own condition and asks merely whether a row comes back. It reads without
// reserving, so another terminal may take the order right after a false; carregaParaEdicao is the
// call that decides.
bool ordemBloqueada(TdtmAplicativo& m, int ordem)
{
    return !m.primeiraLinha(QStringLiteral("LINK_OPERACAO"), vk::notas::kOndeBloqueioOs,
                            {{QStringLiteral("o"), vk::notas::kOperBloqueioOs}, {QStringLiteral("n"), ordem}}, QStringLiteral("MANDA_NRO_OPE"))
                .isEmpty();
}

Contadores contadoresOrdens(TdtmAplicativo& m)
{
    // One pass over the orders: the counts of 1 to 6 and the two sums.
    Contadores c;
    // GROUP BY returns no row for a status without orders, so its count and sum keep their initial
    // values.
    vk::db::Query q(m.mainDb,
                    QStringLiteral("SELECT STATUS_ORD, COUNT(TOT_ORD), SUM(TOT_ORD) FROM ORDEM_SERVICO WHERE STATUS_ORD BETWEEN 1 AND 6 GROUP BY STATUS_ORD"),
                    {}, &m.mainTx);
    for (q.Open(); !q.Eof(); q.Next()) {
        const int s = q.Fields(0).AsInteger();
        // The BETWEEN 1 AND 6 in the query keeps s inside the seven-element array; widening it
        // means enlarging the array. Element 0 stays unused.
        c.quantidade[s] = q.Fields(1).AsInteger();
        if (s == 1) c.valorOrcamentos = q.Fields(2).AsDecimal();
        if (s == 3) c.valorProntas = q.Fields(2).AsDecimal();
    }
    return c;
}

ConsultaLista consultaLista(const FiltroLista& f)
{
    ConsultaLista c;
    // The condition on cod_ord gives the statement a WHERE from the start, so later filters can
    // simply append " and ...". Status 3 with customer 12 becomes "... where cod_ord > 0 and
    // Status_ord = :st and Cod_Cli = :cli" plus the order clause.
    c.sql = QStringLiteral("select * from ordem_servico where cod_ord > 0");
    // somenteOrdem takes precedence over the status: negative matches no row, positive one order,
    // and the status is looked at only when it is 0. The customer and number filters below still
    // apply in all cases. A status outside 1 to 6 adds no condition.
    if (f.somenteOrdem < 0) {
        c.sql += QStringLiteral(" and 1 = 0"); // the fields only
    } else if (f.somenteOrdem > 0) {
        c.sql += QStringLiteral(" and cod_ord = :so");
        c.params.insert(QStringLiteral("so"), f.somenteOrdem);
    } else if (f.status >= 1 && f.status <= 6) {
        c.sql += QStringLiteral(" and Status_ord = :st");
        c.params.insert(QStringLiteral("st"), f.status);
    }
    if (f.cliente > 0) {
        c.sql += QStringLiteral(" and Cod_Cli = :cli");
        c.params.insert(QStringLiteral("cli"), f.cliente);
    }
    // Both customer filters can be on together, hence the separate parameter names; two different
    // codes then match nothing.
    if (f.codigoCliente > 0) {
        c.sql += QStringLiteral(" and Cod_Cli = :codcli");
        c.params.insert(QStringLiteral("codcli"), f.codigoCliente);
    }
    // One filled bound switches the range on and both are bound: 0 and 50 lists the orders up to
    // 50.
    if (f.ordemDe > 0 || f.ordemAte > 0) {
        c.sql += QStringLiteral(" and cod_ord >= :de and cod_ord <= :ate");
        c.params.insert(QStringLiteral("de"), f.ordemDe);
        c.params.insert(QStringLiteral("ate"), f.ordemAte);
    }
    // Only the clauses of the fixed choices reach the text.
    bool conhecida = false;
    // A sort clause cannot be bound as a value, so the text must equal an entry of ordensDeBusca,
    // letter case included; otherwise the newest number comes first.
    for (const OrdemLista& o : ordensDeBusca())
        if (f.ordem == QLatin1String(o.clausula)) conhecida = true;
    c.sql += QLatin1Char(' ') + (conhecida ? f.ordem : QStringLiteral("order by COD_ORD desc"));
    return c;
}

// The list is built once and returned by reference. An entry added here also becomes a clause that
// consultaLista accepts.
const QList<OrdemLista>& ordensDeBusca()
{
    // The names hold accented UTF-8 text and need fromUtf8 for display; clauses and columns are
    // plain ASCII, so Latin-1 comparison works for them.
    static const QList<OrdemLista> l{
        {"Número", "order by COD_ORD desc", "COD_ORD"},
        {"Data", "order by DATA_ORD desc", "DATA_ORD"},
        {"Descrição da ordem", "order by DES_ORD", "DES_ORD"},
        {"Nome do cliente", "order by NOM_CLI", "NOM_CLI"},
        {"Placa", "order by PLA_VEI", "PLA_VEI"},
        {"Ordem de ficha", "order by COD_FICHA", "COD_FICHA"},
        {"Ordem de veículo", "order by NOM_VEI", "NOM_VEI"},
        {"Ordem de cor", "order by NRO_SERIE", "NRO_SERIE"},
    };
    return l;
}

// Translates a configured name to its database column after trimming and upper-casing, so " placa
// " gives PLA_VEI. An unknown name gives an empty string. The columns on the right are all fields
// that leLista creates.
QString campoDoNome(const QString& nomCampo)
{
    static const QList<QPair<const char*, const char*>> mapa{
        {"ORDEM", "COD_ORD"},     {"DESCRICAO", "DES_ORD"}, {"CLIENTE", "NOM_CLI"},      {"PLACA", "PLA_VEI"},
        {"VEICULO", "NOM_VEI"},   {"COR", "NRO_SERIE"},     {"FICHA", "COD_FICHA"},      {"DESC / ACRES", "DESC_ACRE"},
        {"DATA", "DATA_ORD"},     {"PRODUTOS", "TOT_MER"},  {"SERVICOS", "TOT_SER"},     {"DIVERSOS", "TOT_DIV"},
        {"TOTAL", "TOT_ORD"},     {"STATUS", "STATUS_ORD"}, {"NRO CUPOM", "NRO_CUPOM"},  {"KM", "KM_VEI"},
    };
    const QString n = nomCampo.trimmed().toUpper();
    for (const auto& [nome, campo] : mapa)
        if (n == QLatin1String(nome)) return QLatin1String(campo);
    return {};
}

QList<ColunaLista> colunasConfiguradas(TdtmAplicativo& m)
{
    QList<ColunaLista> l;
    for (const QVariantMap& r : m.linhas(QStringLiteral("FORMATMRG"), QStringLiteral("COD_MRG = 41 AND PRINT_CAMPO = 'T'"), {},
                                         QStringLiteral("ORD_IMP"))) {
        // The cut comes after sorting by ORD_IMP, so the first 15 are kept. A row with an unknown
        // field name still takes one of those places, with its title and width but an empty campo.
        if (l.size() == 15) break;
        // The stored width is scaled by five: 12 becomes 60 pixels.
        l << ColunaLista{r.value(QStringLiteral("TIT_CAMPO")).toString().trimmed(), r.value(QStringLiteral("TAM_IMP")).toInt() * 5,
                         campoDoNome(r.value(QStringLiteral("NOM_CAMPO")).toString())};
    }
    return l;
}

QList<ColunaLista> colunasPadrao(const QString& modelo)
{
    // Plate, vehicle and colour must stay together at indexes 3 to 5, because the assistance model
    // removes them by position, leaving 12 of the 15 columns.
    QList<ColunaLista> l{
        {QStringLiteral("Ordem"), 60, QStringLiteral("COD_ORD")},
        {QString::fromUtf8("Descrição"), 180, QStringLiteral("DES_ORD")},
        {QStringLiteral("Cliente"), 200, QStringLiteral("NOM_CLI")},
        {QStringLiteral("Placa"), 70, QStringLiteral("PLA_VEI")},
        {QString::fromUtf8("Veículo"), 120, QStringLiteral("NOM_VEI")},
        {QStringLiteral("Cor"), 70, QStringLiteral("NRO_SERIE")},
        {QStringLiteral("Ficha"), 60, QStringLiteral("COD_FICHA")},
        {QStringLiteral("Data"), 80, QStringLiteral("DATA_ORD")},
        {QStringLiteral("Produtos"), 80, QStringLiteral("TOT_MER")},
        {QString::fromUtf8("Serviços"), 80, QStringLiteral("TOT_SER")},
        {QStringLiteral("Diversos"), 80, QStringLiteral("TOT_DIV")},
        {QStringLiteral("Total"), 80, QStringLiteral("TOT_ORD")},
        {QStringLiteral("Status"), 50, QStringLiteral("STATUS_ORD")},
        {QStringLiteral("Nro Cupom"), 70, QStringLiteral("NRO_CUPOM")},
        {QStringLiteral("Desc / Acres"), 80, QStringLiteral("DESC_ACRE")},
    };
    // The assistance model has no plate, vehicle nor colour.
    if (modelo == QLatin1String("ASSISTENCIA")) l.remove(3, 3);
    return l;
}

namespace {

using vk::db::FieldType;

// Copies a query's rows into a table whose fields were made with the query's column names.
void copia(vk::db::Query& q, vk::db::MemTable& t)
{
    // Pairs with EnableControls at the end, so attached controls are held back while the table is
    // emptied and refilled.
    t.DisableControls();
    // The table has to be active before it can be emptied; emptying drops the rows of the previous
    // read.
    if (!t.Active()) t.CreateDataSet();
    t.EmptyDataSet();
    for (q.Open(); !q.Eof(); q.Next()) {
        QVariantList v;
        for (int i = 0; i < t.FieldCount(); ++i) {
            // Looking up by name lets the query return more columns than the table holds, in
            // another order, as the "select *" of the list does. A field missing from the query's
            // columns has no source here.
            const vk::db::Field f = q.FieldByName(t.fieldDef(i).name);
            // Numeric fields go through Decimal, so amounts do not depend on the type that value()
            // would return.
            v << (t.fieldDef(i).type == FieldType::Numeric ? QVariant(f.AsDecimal()) : f.value());
        }
        t.AppendRecord(v);
    }
    q.Close();
    // Appending leaves the table at its end; this puts the current row back on the first one.
    t.First();
    t.EnableControls();
}

void campos(vk::db::MemTable& t, const QList<std::tuple<const char*, FieldType, int>>& l)
{
    // Fields are made on the first call and kept on later ones, so a table must stay with the
    // reader that first filled it.
    if (t.FieldCount() > 0) return;
    for (const auto& [n, tipo, tam] : l) t.addField(QLatin1String(n), tipo, tam, tipo == FieldType::Numeric ? 2 : 0);
    t.CreateDataSet();
}

} // namespace

void leLista(TdtmAplicativo& m, const FiltroLista& f, vk::db::MemTable& t)
{
    // The query selects all columns, so a further order column needs just an entry here. The
    // detail readers name their columns and need the change in both places.
    campos(t, {{"COD_ORD", FieldType::Integer, 0}, {"DES_ORD", FieldType::String, 40}, {"NOM_CLI", FieldType::String, 40},
               {"PLA_VEI", FieldType::String, 10}, {"NOM_VEI", FieldType::String, 30}, {"NRO_SERIE", FieldType::String, 30},
               {"COD_FICHA", FieldType::String, 10}, {"DATA_ORD", FieldType::Date, 0}, {"TOT_MER", FieldType::Numeric, 15},
               {"TOT_SER", FieldType::Numeric, 15}, {"TOT_DIV", FieldType::Numeric, 15}, {"TOT_ORD", FieldType::Numeric, 15},
               {"STATUS_ORD", FieldType::Integer, 0}, {"NRO_CUPOM", FieldType::Integer, 0}, {"DESC_ACRE", FieldType::Numeric, 15},
               {"KM_VEI", FieldType::Numeric, 15}, {"COD_CLI", FieldType::Integer, 0}});
    const ConsultaLista c = consultaLista(f);
    vk::db::Query q(m.mainDb, c.sql, c.params, &m.mainTx);
    copia(q, t);
}

void leItens(TdtmAplicativo& m, int ordem, const QString& ordemProdutos, vk::db::MemTable& t)
{
    campos(t, {{"COD_MER", FieldType::Integer, 0}, {"REF_MER", FieldType::String, 30}, {"NOM_MER", FieldType::String, 40},
               {"QTD_ORD", FieldType::Numeric, 15}, {"VLR_UNI", FieldType::Numeric, 15}, {"SUB_TOTAL", FieldType::Numeric, 15},
               {"DATA_LAN", FieldType::Date, 0}});
    // An empty or unknown setting sorts by product name. The sort text is picked from three fixed
    // clauses, so the setting itself never enters the statement.
    const QString o = ordemProdutos.trimmed().toUpper();
    const QString ordenacao = o == QLatin1String("CODIGO") ? QStringLiteral("order by i.cod_mer")
                              : o == QLatin1String("DATA") ? QStringLiteral("order by i.data_lan")
                                                          : QStringLiteral("order by m.nom_mer");
    // The join drops an item whose product is no longer in Mercadorias, as itensDoLayout does when
    // printing.
    vk::db::Query q(m.mainDb,
                    QStringLiteral("select i.COD_MER, m.REF_MER, m.NOM_MER, i.QTD_ORD, i.VLR_UNI, i.SUB_TOTAL, i.DATA_LAN from itens_ordem i, "
                                   "Mercadorias m where (i.cod_ord = :n) and (i.cod_mer = m.cod_red) ") + ordenacao,
                    {{QStringLiteral("n"), ordem}}, &m.mainTx);
    copia(q, t);
}

void leServicos(TdtmAplicativo& m, int ordem, int tipo, const QString& ordemProdutos, vk::db::MemTable& t)
{
    campos(t, {{"DES_SER", FieldType::String, 100}, {"QTD_SER", FieldType::Numeric, 15}, {"UNI_SER", FieldType::String, 5},
               {"VLR_UNI", FieldType::Numeric, 15}, {"SUB_TOT", FieldType::Numeric, 15}, {"DATA_LAN", FieldType::Date, 0}});
    // Of the product sort settings only "DATA" has a counterpart here; "CODIGO" sorts by
    // description like the rest.
    const QString ordenacao = ordemProdutos.trimmed().toUpper() == QLatin1String("DATA") ? QStringLiteral("order by data_lan")
                                                                                         : QStringLiteral("order by des_ser");
    vk::db::Query q(m.mainDb,
                    QStringLiteral("select DES_SER, QTD_SER, UNI_SER, VLR_UNI, SUB_TOT, DATA_LAN from servico_ordem where cod_ord = :n and tip_ser = :t ") +
                        ordenacao,
                    {{QStringLiteral("n"), ordem}, {QStringLiteral("t"), tipo}}, &m.mainTx);
    copia(q, t);
}

void leParcelas(RecordApi& receber, int cliente, int ordem, vk::db::MemTable& t)
{
    campos(t, {{"NRO_PAR", FieldType::Integer, 0}, {"DATA_VEN", FieldType::Date, 0}, {"VLR_PAR", FieldType::Numeric, 15}});
    // Open and received instalments are merged, so the table shows the whole plan whatever has
    // been paid. "union all" keeps rows that are identical in both tables, and "order by 1" sorts
    // the merged result by instalment number. The link is the operation type and number, not the
    // title that parcelasDoTitulo uses.
    vk::db::Query q(receber.mainDb,
                    QStringLiteral("select nro_par, data_ven, vlr_par from contasaReceber where cod_cli = :c and tipo_op = 'OS' and numero_op = :n "
                                   "union all select nro_par, data_ven, vlr_par from contasRecebidas where cod_cli = :c and tipo_op = 'OS' "
                                   "and numero_op = :n order by 1"),
                    {{QStringLiteral("c"), cliente}, {QStringLiteral("n"), ordem}}, &receber.mainTx);
    copia(q, t);
}

} // namespace vk::os
