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

inline QString linhasCompletas(RecordApi& modulo, const QString& tabela, const QString& onde, const QVariantMap& params,
                               const QString& ordem)
{
    vk::db::Query q(modulo.mainDb, &modulo.mainTx);
    q.setSql(QStringLiteral("SELECT * FROM ") + tabela + QStringLiteral(" WHERE ") + onde + QStringLiteral(" ORDER BY ") + ordem);
    q.setParams(params);
    QStringList l;
    int n = 0;
    for (q.Open(); !q.Eof(); q.Next()) {
        ++n;
        for (int i = 0; i < q.FieldCount(); ++i) {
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

} // namespace vk::test
