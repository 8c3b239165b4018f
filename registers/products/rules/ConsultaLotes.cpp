/*
 * Follows a lot from purchase to sale. abreLotes builds one select over the purchase rows
 * (TIPO_OPE 'C') and opens it in the caller's query, while carregaVendas reads the sale rows
 * (TIPO_OPE 'V') of one lot and product and copies them into a memory table. That table must first
 * get its fields from criaTabelaVendas. Customer names come from the receivables module and are
 * added row by row.
 */
#include "ConsultaLotes.h"

#include <data/SqlDireto.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <platform/db/MemTable.h>
#include <platform/db/Query.h>

#include <QHash>

namespace vk::consulta {

void abreLotes(vk::db::Query& q, const FiltroLotes& f)
{
    // The WHERE already holds the join and the purchase type, so each filter below can simply
    // start with AND. With no filter given, the select returns the purchase rows of all lots that
    // have a product.
    QStringList sql{QStringLiteral("select L.COD_FOR, L.COD_MER, L.DATA_COMPRA, L.DATA_FAB, L.DATA_VAL,  L.NRO_LOTE, L.NRO_NOTA, "
                                   "L.QTD_LOTE,L.TIPO_OPE, M.COD_BAR, M.NOM_MER,L.QTD_DISP,"),
                    QStringLiteral("M.APE_CUP, M.APLICACAO, M.REF_MER"), QStringLiteral(" from LOTES_COMPRA L , MERCADORIAS M"),
                    QStringLiteral("WHERE (L.COD_MER = M.COD_RED) AND (L.TIPO_OPE='C')")};
    // A value is added only together with its clause, so the parameters match the names present in
    // the text.
    QVariantMap p;
    if (!f.lote.isEmpty()) {
        sql << QStringLiteral("AND (L.nro_lote = :lote)");
        p.insert(QStringLiteral("lote"), f.lote);
    } else {
        // STARTING WITH takes the typed text as it is: "%" or "_" in a name are plain characters.
        if (!f.barras.isEmpty()) {
            sql << QStringLiteral("AND (M.COD_BAR STARTING WITH :barras)");
            p.insert(QStringLiteral("barras"), f.barras);
        }
        if (!f.nome.isEmpty()) {
            sql << QStringLiteral("AND (M.nom_mer STARTING WITH :nome)");
            p.insert(QStringLiteral("nome"), f.nome);
        }
        // Code 0 means that no code was typed.
        if (f.codigo != 0) {
            sql << QStringLiteral("AND (L.cod_mer = :codigo)");
            p.insert(QStringLiteral("codigo"), f.codigo);
        }
    }
    sql << QStringLiteral("ORDER BY M.NOM_MER");
    // Closing first lets the same query be used again with another filter.
    q.Close();
    vk::dados::preparaSql(q, sql.join(QLatin1Char('\n')), p);
    q.Open();
}

void criaTabelaVendas(vk::db::MemTable& t)
{
    using vk::db::FieldType;
    // The order of these fields is the order of the values carregaVendas passes to AppendRecord,
    // so change both together.
    t.addField(QStringLiteral("NRO_VEN"), FieldType::Integer);
    t.addField(QStringLiteral("NRO_NOTA"), FieldType::Integer);
    t.addField(QStringLiteral("COD_CLI"), FieldType::Integer);
    t.addField(QStringLiteral("NOME_CLI"), FieldType::String, 60);
    t.addField(QStringLiteral("DATA_EMI"), FieldType::Date);
    t.addField(QStringLiteral("QTD_LOTE"), FieldType::Numeric, 15, 3);
    t.addField(QStringLiteral("VLR_UNI"), FieldType::Numeric, 15, 3);
    t.CreateDataSet();
}

int carregaVendas(const Contexto& ctx, vk::db::MemTable& t, const QString& lote, int produto)
{
    TdtmAplicativo& api = ctx.modAplicativo();
    vk::db::Query q(api.mainDb, &api.mainTx);
    // The item is the invoice's own (number and integrator), so an invoice of another
    // integrator with the same number never lends its items.
    vk::dados::preparaSql(q,
                          QStringLiteral("select N.NRO_VEN, N.NRO_NOTA, N.COD_CLI, N.DATA_EMI, L.QTD_LOTE, I.VLR_UNI "
                                         "from LOTES_COMPRA L, NOTA_FISCAL N, ITENS_NOTA I "
                                         "where (L.NRO_NOTA = N.NRO_VEN) and (L.NRO_ITEM = I.NRO_ITEM) and (L.TIPO_OPE = 'V') "
                                         "and (N.NRO_VEN = I.NRO_VEN) and (N.INTEGRADOR = I.INTEGRADOR) "
                                         "and L.NRO_LOTE = :lote and L.COD_MER = :produto order by N.NRO_VEN"),
                          {{QStringLiteral("lote"), lote}, {QStringLiteral("produto"), produto}});
    // The rows of the previous lot go first, so a reload replaces them instead of adding to them.
    t.EmptyDataSet();
    // Names already read, by customer code: three invoices of one customer cost one lookup. A name
    // that came back empty is kept too and not asked for again.
    QHash<int, QString> nomes;
    for (q.Open(); !q.Eof(); q.Next()) {
        const int cliente = q.FieldByName(QStringLiteral("COD_CLI")).AsInteger();
        if (!nomes.contains(cliente))
            nomes.insert(cliente, ctx.receber ? ctx.receber
                                                    ->primeiraLinha(QStringLiteral("Clientes"), QStringLiteral("codigo = :c"),
                                                                    {{QStringLiteral("c"), cliente}}, QStringLiteral("nome"))
                                                    .value(QStringLiteral("NOME"))
                                                    .toString()
                                                    .trimmed()
                                              : QString());
        t.AppendRecord({q.FieldByName(QStringLiteral("NRO_VEN")).AsInteger(), q.FieldByName(QStringLiteral("NRO_NOTA")).AsInteger(),
                        cliente, nomes.value(cliente), q.FieldByName(QStringLiteral("DATA_EMI")).value(),
                        q.FieldByName(QStringLiteral("QTD_LOTE")).AsDecimal(), q.FieldByName(QStringLiteral("VLR_UNI")).AsDecimal()});
    }
    // Appending leaves the table away from its start, so it goes back to the first row for the
    // caller.
    t.First();
    return t.RecordCount();
}

} // namespace vk::consulta
