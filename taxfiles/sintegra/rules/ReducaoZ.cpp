/*
 * Carries one printer's reduction into the next as a proposed row. BuscaUltimoLancamento reads the
 * newest stored row into an UltimaReducao, already advanced by one coupon, one reduction and one
 * day, and Load_valores_padrao copies that into the table's current row. The entra functions then
 * derive totals from what that row holds, so gross sale, cancellations and discounts must be set
 * before them. The functions given a table only set fields: appending and posting stay with the
 * caller. The queries run inside the application's main transaction.
 */
#include "ReducaoZ.h"

#include <data/RecordApi.h>
#include <platform/db/Query.h>
#include <platform/db/Table.h>

namespace vk::sintegra {

QStringList seriesReducaoZ(RecordApi& app)
{
    vk::db::Query q(app.mainDb, QStringLiteral("Select distinct nro_serie from ReducaoZ"), {}, &app.mainTx);
    q.Open();
    QStringList series;
    // Reading stops at the third serial, so a result of three means three or more.
    for (; !q.Eof() && series.size() < 3; q.Next()) series << q.value(0).toString();
    q.Close();
    return series;
}

UltimaReducao BuscaUltimoLancamento(RecordApi& app, const QString& serie)
{
    UltimaReducao u;
    vk::db::Query q(app.mainDb, QStringLiteral("Select * from ReducaoZ where Nro_serie = :s order by Data Desc"),
                    {{QStringLiteral("s"), serie}}, &app.mainTx);
    q.Open();
    if (!q.Eof()) {
        u.carregada = true;
        u.serie = q.FieldByName(QStringLiteral("NRO_SERIE")).AsString();
        u.ordem = q.FieldByName(QStringLiteral("NRO_ORDEM")).AsInteger();
        // A last coupon of 4500 makes the next range start at 4501; the reduction number advances
        // the same way.
        u.proximoCoo = q.FieldByName(QStringLiteral("NRO_COO_FIM")).AsInteger() + 1;
        u.proximaReducao = q.FieldByName(QStringLiteral("NRO_RDZ")).AsInteger() + 1;
        u.conRein = q.FieldByName(QStringLiteral("CON_REIN")).AsInteger();
        u.totalGeral = q.FieldByName(QStringLiteral("VLR_TOT_GER")).AsDecimal();
        const QDate d = q.FieldByName(QStringLiteral("DATA")).AsDate();
        // A row without a date proposes none, and Load_valores_padrao then leaves the field null.
        u.proximaData = d.isValid() ? d.addDays(1) : QDate();
        for (int i = 0; i < 10; ++i) u.aliquotas[i] = q.FieldByName(QStringLiteral("ALI_T%1").arg(i + 1, 2, 10, QLatin1Char('0'))).AsDecimal();
    }
    q.Close();
    return u;
}

void Load_valores_padrao(vk::db::Table& t, const UltimaReducao& u)
{
    const auto poe = [&t](const QString& c, const QVariant& v) { t.FieldByName(c).setValue(v); };
    poe(QStringLiteral("NRO_SERIE"), u.serie);
    poe(QStringLiteral("NRO_ORDEM"), u.ordem);
    poe(QStringLiteral("MODELO"), QStringLiteral("2D"));
    poe(QStringLiteral("NRO_COO_IN"), u.proximoCoo);
    poe(QStringLiteral("NRO_RDZ"), u.proximaReducao);
    poe(QStringLiteral("CON_REIN"), u.conRein);
    poe(QStringLiteral("VLR_TOT_GER"), u.totalGeral);
    poe(QStringLiteral("DATA"), u.proximaData.isValid() ? QVariant(u.proximaData) : QVariant());
    poe(QStringLiteral("NRO_COO_FIM"), 0);
    for (const char* c : {"VLR_VEN_BRU", "VLR_VEN_LIQ", "VLR_ICMS7", "VLR_ICMS12", "VLR_ICMS17", "VLR_ICMS25", "VLR_ISENTA",
                          "VLR_SUBST", "VLR_NAOTRIB", "VLR_CANCEL", "VLR_ACRES", "VLR_DESC"})
        poe(QLatin1String(c), vk::Decimal(0));
    for (int i = 0; i < 10; ++i) {
        // Two digits with a leading zero, matching the columns 01 to 10.
        const QString n = QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        poe(QStringLiteral("ALI_T") + n, u.aliquotas[i]);
        poe(QStringLiteral("VLR_T") + n, vk::Decimal(0));
    }
}

int cooDoDia(RecordApi& app, int caixa, const QDate& data, bool maior)
{
    if (!data.isValid()) return 0;
    vk::db::Query q(app.mainDb,
                    QStringLiteral("Select %1(nro_cupom) from ITENSCUPOM where nro_cx = :cx and data_cupom = :d")
                        .arg(maior ? QStringLiteral("max") : QStringLiteral("min")),
                    {{QStringLiteral("cx"), caixa}, {QStringLiteral("d"), data}}, &app.mainTx);
    q.Open();
    // An aggregate without grouping answers one row even when no coupon matches; its null converts
    // to 0.
    const int n = q.Eof() ? 0 : q.value(0).toInt();
    q.Close();
    return n;
}

void entraTotalGeral(vk::db::Table& t, const vk::Decimal& totalAnterior)
{
    // Recomputed from the gross sale each time, so entering it again replaces the total: 1500 sold
    // over 98500 gives 100000.
    t.FieldByName(QStringLiteral("VLR_TOT_GER")).setValue(t.FieldByName(QStringLiteral("VLR_VEN_BRU")).AsDecimal() + totalAnterior);
}

void entraVendaLiquida(vk::db::Table& t)
{
    const auto v = [&t](const char* c) { return t.FieldByName(QLatin1String(c)).AsDecimal(); };
    // Surcharges (VLR_ACRES) take no part: 1000 gross, 50 cancelled and 20 discounted leave 930.
    t.FieldByName(QStringLiteral("VLR_VEN_LIQ")).setValue(v("VLR_VEN_BRU") - v("VLR_CANCEL") - v("VLR_DESC"));
}

} // namespace vk::sintegra
