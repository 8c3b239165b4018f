/*
 * Works out from an order's row and its linked invoices who has billed it, and lets a counter
 * coupon bill the order or give it back. The queries run in the caller's api.mainTx and nothing
 * commits here, so a check and the write that follows it belong to one transaction.
 * faturaOrdemNoCupom goes from package to order, takes the row, asks recusaPacoteDaOrdem again and
 * then writes; reabreOrdemDoCupom finds the order by the coupon's number and date.
 */
#include "FaturamentoDaOrdem.h"

#include <data/RecordApi.h>
#include <data/dtmAplicativo.h>
#include <platform/db/Query.h>

namespace vk::notas {

// On ORDEM_SERVICO o: a stored invoice that took money links it (parameters :m, :r the kinds).
const QString kNotaCobradaDaOrdem = QStringLiteral(
    "EXISTS (SELECT 1 FROM LINK_OPERACAO k JOIN NOTA_FISCAL n ON n.NRO_VEN = k.MANDA_NRO_OPE AND n.COD_CLI = k.MANDA_COD_CLI "
    "WHERE k.MANDA_OPER = :m AND k.RECEB_OPER = :r AND k.RECEB_NRO_OPE = o.COD_ORD "
    "AND upper(trim(coalesce(n.NROTITULO, ''))) <> 'OUTRAS OPERACOES')");

// Binds the three names at once, since a query built on kNotaCobradaDaOrdem needs :m and :r beside
// its own :o.
QVariantMap parametrosDaOrdem(int ordem)
{
    return {{QStringLiteral("o"), ordem}, {QStringLiteral("m"), kOperNota}, {QStringLiteral("r"), kOperOrdem}};
}


FaturamentoDaOrdem faturamentoDaOrdem(TdtmAplicativo& api, int ordem)
{
    vk::db::Query q(api.mainDb,
                    QStringLiteral("SELECT o.STATUS_ORD, CASE WHEN ") + kNotaCobradaDaOrdem +
                        QStringLiteral(" THEN 1 ELSE 0 END, o.CUPOM_EMITIDO FROM ORDEM_SERVICO o WHERE o.COD_ORD = :o"),
                    parametrosDaOrdem(ordem), &api.mainTx);
    q.Open();
    // Status is tested before the invoice: an order in status 3 is Aberta even when a paying
    // invoice links it.
    if (q.Eof() || q.Fields(0).AsInteger() != 4) return FaturamentoDaOrdem::Aberta;
    // The invoice comes before the coupon flag, so an order with both answers EmNota.
    if (q.Fields(1).AsInteger() == 1) return FaturamentoDaOrdem::EmNota;
    return q.Fields(2).AsString().trimmed() == QLatin1String("T") ? FaturamentoDaOrdem::NoCupom : FaturamentoDaOrdem::NaOficina;
}

int ordemDoPacote(RecordApi& api, int pacote)
{
    if (pacote <= 0) return 0;
    // Several orders may match through either route; the lowest COD_ORD is taken, so repeated
    // calls agree.
    vk::db::Query q(api.mainDb,
                    QStringLiteral("SELECT FIRST 1 o.COD_ORD FROM ORDEM_SERVICO o WHERE o.NRO_PACOTE = :p OR EXISTS (SELECT 1 FROM PACOTEVENDA v "
                                   "WHERE v.NRO_PACOTE = :p AND v.TIP_VEN = 'OS' AND v.NRO_OPE_LINK = o.COD_ORD) ORDER BY o.COD_ORD"),
                    {{QStringLiteral("p"), pacote}}, &api.mainTx);
    q.Open();
    return q.Eof() ? 0 : q.Fields(0).AsInteger();
}

QString recusaPacoteDaOrdem(TdtmAplicativo& api, int pacote)
{
    const int ordem = ordemDoPacote(api, pacote);
    // Billed already, whoever billed it: the coupon would take its money a second time.
    if (ordem > 0 && faturamentoDaOrdem(api, ordem) != FaturamentoDaOrdem::Aberta) return kPacoteOrdemFaturada.arg(pacote).arg(ordem);
    return {};
}

QString faturaOrdemNoCupom(TdtmAplicativo& api, int pacote, int cupom, const QDate& data)
{
    const int ordem = ordemDoPacote(api, pacote);
    if (ordem <= 0) return {};
    // Changes no value: writing the row locks it until the transaction ends, so no other till or
    // desk can bill the order between the check below and the real update.
    vk::db::Query t(api.mainDb, QStringLiteral("UPDATE ORDEM_SERVICO SET STATUS_ORD = STATUS_ORD WHERE COD_ORD = :o"), {{QStringLiteral("o"), ordem}},
                    &api.mainTx);
    t.ExecSQL();
    if (const QString recusa = recusaPacoteDaOrdem(api, pacote); !recusa.isEmpty()) return recusa;
    // Both CASEs test the status stored before this update. From 2 or 3 the order goes to 4 with
    // the coupon's date; with another status it keeps its status and date and gets just the
    // coupon's mark.
    vk::db::Query u(api.mainDb,
                    QStringLiteral("UPDATE ORDEM_SERVICO SET CUPOM_EMITIDO = 'T', NRO_CUPOM = :c, "
                                   "DATA_FAT = CASE WHEN STATUS_ORD IN (2, 3) THEN :d ELSE DATA_FAT END, "
                                   "STATUS_ORD = CASE WHEN STATUS_ORD IN (2, 3) THEN 4 ELSE STATUS_ORD END WHERE COD_ORD = :o"),
                    {{QStringLiteral("o"), ordem}, {QStringLiteral("c"), cupom}, {QStringLiteral("d"), data}}, &api.mainTx);
    u.ExecSQL();
    return {};
}

void reabreOrdemDoCupom(RecordApi& api, int cupom, const QDate& data)
{
    // `data` must be the date given to faturaOrdemNoCupom: number, date, flag and status 4 must
    // match together, or the order is left as it is and no error is raised.
    vk::db::Query u(api.mainDb,
                    QStringLiteral("UPDATE ORDEM_SERVICO SET STATUS_ORD = 3, DATA_FAT = NULL, CUPOM_EMITIDO = 'F', NRO_CUPOM = NULL "
                                   "WHERE CUPOM_EMITIDO = 'T' AND NRO_CUPOM = :c AND STATUS_ORD = 4 AND DATA_FAT = :d"),
                    {{QStringLiteral("c"), cupom}, {QStringLiteral("d"), data}}, &api.mainTx);
    u.ExecSQL();
}

} // namespace vk::notas
