#pragma once
// Every column of the invoice rows a store wrote, read back from the database: one line per
// column, "TABLE[n].COLUMN=value" (n the row's place, numbers at their stored scale, dates
// dd/mm/yyyy, a null as "(null)"), so that two stores' rows compare column by column.
#include <data/RecordApi.h>
#include <platform/db/Decimal.h>
#include <platform/db/Field.h>
#include <platform/db/Query.h>

#include <QStringList>

namespace vk::test {

// `fora`: columns the clock or the workstation fills (left out, they differ at each run).
inline QString linhasCompletas(RecordApi& modulo, const QString& tabela, const QString& onde, const QVariantMap& params,
                               const QString& ordem, const QStringList& fora = {})
{
    vk::db::Query q(modulo.mainDb, &modulo.mainTx);
    q.setSql(QStringLiteral("SELECT * FROM ") + tabela + QStringLiteral(" WHERE ") + onde + QStringLiteral(" ORDER BY ") + ordem);
    q.setParams(params);
    QStringList l;
    int n = 0;
    for (q.Open(); !q.Eof(); q.Next()) {
        ++n;
        for (int i = 0; i < q.FieldCount(); ++i) {
            if (fora.contains(q.fieldDef(i).name, Qt::CaseInsensitive)) continue;
            const QVariant v = q.value(i);
            const QString texto = v.isNull() ? QStringLiteral("(null)")
                                  : v.metaType() == QMetaType::fromType<vk::Decimal>() ? v.value<vk::Decimal>().toString()
                                                                                        : vk::db::Field::textOf(v);
            l << QStringLiteral("%1[%2].%3=%4").arg(tabela).arg(n).arg(q.fieldDef(i).name, texto);
        }
    }
    return l.join(QLatin1Char('\n'));
}

// The header and the items of one invoice.
inline QString linhasDaNota(RecordApi& modulo, int nroVen)
{
    const QVariantMap p{{QStringLiteral("v"), nroVen}};
    return linhasCompletas(modulo, QStringLiteral("NOTA_FISCAL"), QStringLiteral("NRO_VEN = :v"), p, QStringLiteral("INTEGRADOR")) +
           QLatin1Char('\n') +
           linhasCompletas(modulo, QStringLiteral("ITENS_NOTA"), QStringLiteral("NRO_VEN = :v"), p, QStringLiteral("NRO_ITEM, CONTROL"));
}

// What an invoice moved besides its own rows, every column, in the order written: the stock
// log and the products' quantities, the titles and cheques of the receivables database, the
// desk entries and, when given, the cash book's movements.
inline QString movimentosDaNota(RecordApi& aplicativo, RecordApi& receber, RecordApi* caixa)
{
    const QString todas = QStringLiteral("1 = 1"), ordem = QStringLiteral("RDB$DB_KEY");
    QStringList l{linhasCompletas(aplicativo, QStringLiteral("LOGESTOQUE"), todas, {}, ordem, {QStringLiteral("HORA_ALT"), QStringLiteral("HORA_STR")}),
                  linhasCompletas(aplicativo, QStringLiteral("MERCADORIAS"), todas, {}, QStringLiteral("COD_RED"), {QStringLiteral("DATA_PDV")}),
                  linhasCompletas(aplicativo, QStringLiteral("ESTOQUE_EMPRESA"), todas, {}, ordem),
                  linhasCompletas(aplicativo, QStringLiteral("GRADES_PRODUTOS_P"), todas, {}, ordem),
                  linhasCompletas(receber, QStringLiteral("CONTASARECEBER"), todas, {}, ordem),
                  linhasCompletas(receber, QStringLiteral("CONTASRECEBIDAS"), todas, {}, ordem),
                  linhasCompletas(receber, QStringLiteral("CHEQUES"), todas, {}, ordem),
                  linhasCompletas(aplicativo, QStringLiteral("HISTORICOCAIXA"), todas, {}, ordem)};
    if (caixa) l << linhasCompletas(*caixa, QStringLiteral("MOV_CAIXA"), todas, {}, QStringLiteral("NRO_MOV"));
    l.removeAll(QString());
    return l.join(QLatin1Char('\n'));
}

} // namespace vk::test
