#include "LeiturasExtrato.h"

#include "CondicoesReceber.h"

#include <platform/db/Database.h>
#include <platform/db/Query.h>

namespace vk::relatorios::receber {

namespace {

// The selected customers as a condition on a customer code column.
QString doCliente(const QString& coluna, const FiltroClientes& fc, QVariantMap& p)
{
    return QStringLiteral(" and ") + coluna + QStringLiteral(" in (select CL.CODIGO from CLIENTES CL where CL.CODIGO > 0") +
           condicoesClientes(QStringLiteral("CL."), fc, p) + QLatin1Char(')');
}

QHash<int, vk::Decimal> somas(Leitura l, const QString& sql, const QVariantMap& p)
{
    vk::db::Query q(l.db, sql, p, l.tr);
    QHash<int, vk::Decimal> r;
    for (q.Open(); !q.Eof(); q.Next())
        r[q.Fields(0).AsInteger()] += q.Fields(1).AsDecimal();
    return r;
}

const QString kTitulos = QStringLiteral("(select C.COD_CLI, C.NRO_TIT, C.DATA_EMI, C.VLR_TIT, C.TOT_PAR, C.COD_EMP from CONTASARECEBER C "
                                        "union select R.COD_CLI, R.NRO_TIT, R.DATA_EMI, R.VLR_TIT, R.TOT_PAR, R.COD_EMP from CONTASRECEBIDAS R) T");

} // namespace

QHash<int, QList<TituloExtrato>> titulosDoPeriodo(Leitura l, const FiltroClientes& fc, const QDate& de, const QDate& ate,
                                                  const std::optional<int>& empresa)
{
    QVariantMap p{{QStringLiteral("de"), de}, {QStringLiteral("ate"), ate}};
    QString sql = QStringLiteral("select distinct T.COD_CLI, T.NRO_TIT, T.DATA_EMI, T.VLR_TIT, T.TOT_PAR from ") + kTitulos +
                  QStringLiteral(" where T.DATA_EMI >= :de and T.DATA_EMI <= :ate") + doCliente(QStringLiteral("T.COD_CLI"), fc, p);
    if (empresa) {
        sql += QStringLiteral(" and T.COD_EMP = :empresa");
        p[QStringLiteral("empresa")] = *empresa;
    }
    sql += QStringLiteral(" order by T.COD_CLI, T.DATA_EMI, T.NRO_TIT");
    vk::db::Query q(l.db, sql, p, l.tr);
    QHash<int, QList<TituloExtrato>> r;
    for (q.Open(); !q.Eof(); q.Next())
        r[q.Fields(0).AsInteger()] << TituloExtrato{q.Fields(2).AsDate(), q.Fields(1).AsString(), q.Fields(3).AsDecimal(), q.Fields(4).AsInteger()};
    return r;
}

QHash<int, QList<Recebimento>> recebimentosDoPeriodo(Leitura l, const FiltroClientes& fc, const QDate& de, const QDate& ate,
                                                     const std::optional<int>& empresa)
{
    QVariantMap p{{QStringLiteral("de"), de}, {QStringLiteral("ate"), ate}};
    QString sql = QStringLiteral("select R.COD_CLI, R.DATA_PAG, R.NRO_TIT, R.NRO_PAR, R.VLR_PAG, R.VLR_DESC, R.VLR_JURO, R.VLR_JURO_CALC "
                                 "from CONTASRECEBIDAS R where R.DATA_PAG >= :de and R.DATA_PAG <= :ate") +
                  doCliente(QStringLiteral("R.COD_CLI"), fc, p);
    if (empresa) {
        sql += QStringLiteral(" and R.COD_EMP = :empresa");
        p[QStringLiteral("empresa")] = *empresa;
    }
    sql += QStringLiteral(" order by R.COD_CLI, R.DATA_PAG, R.NRO_TIT, R.NRO_PAR");
    vk::db::Query q(l.db, sql, p, l.tr);
    QHash<int, QList<Recebimento>> r;
    for (q.Open(); !q.Eof(); q.Next()) {
        Recebimento x;
        x.pagamento = q.Fields(1).AsDate();
        x.nroTit = q.Fields(2).AsString();
        x.nroPar = q.Fields(3).AsInteger();
        x.pago = q.Fields(4).AsDecimal();
        x.desconto = q.Fields(5).AsDecimal();
        x.juro = q.Fields(6).AsDecimal();
        x.juroCalculado = q.Fields(7).AsDecimal();
        r[q.Fields(0).AsInteger()] << x;
    }
    return r;
}

QHash<int, vk::Decimal> saldosAnteriores(Leitura l, const FiltroClientes& fc, const QDate& de)
{
    QVariantMap p{{QStringLiteral("de"), de}};
    // Each title once, whatever the company.
    QHash<int, vk::Decimal> titulos =
        somas(l,
              QStringLiteral("select T.COD_CLI, sum(T.VLR_TIT) from (select distinct COD_CLI, NRO_TIT, VLR_TIT, DATA_EMI from "
                             "(select C.COD_CLI, C.NRO_TIT, C.VLR_TIT, C.DATA_EMI from CONTASARECEBER C union "
                             "select R.COD_CLI, R.NRO_TIT, R.VLR_TIT, R.DATA_EMI from CONTASRECEBIDAS R)) T where T.DATA_EMI < :de") +
                  doCliente(QStringLiteral("T.COD_CLI"), fc, p) + QStringLiteral(" group by T.COD_CLI"),
              p);
    QVariantMap p2{{QStringLiteral("de"), de}};
    vk::db::Query q(l.db,
                    QStringLiteral("select R.COD_CLI, sum(R.VLR_PAG), sum(R.VLR_JURO_CALC), sum(R.VLR_DESC) from CONTASRECEBIDAS R "
                                   "where R.DATA_PAG < :de") +
                        doCliente(QStringLiteral("R.COD_CLI"), fc, p2) + QStringLiteral(" group by R.COD_CLI"),
                    p2, l.tr);
    QHash<int, vk::Decimal> r;
    for (auto i = titulos.cbegin(); i != titulos.cend(); ++i)
        r[i.key()] -= i.value();
    for (q.Open(); !q.Eof(); q.Next())
        r[q.Fields(0).AsInteger()] += q.Fields(1).AsDecimal() - q.Fields(2).AsDecimal() + q.Fields(3).AsDecimal();
    return r;
}

QHash<int, QList<MovimentoCredito>> movimentosDeCredito(Leitura l, const FiltroClientes& fc, const QDate& de, const QDate& ate)
{
    QVariantMap p{{QStringLiteral("de1"), de}, {QStringLiteral("ate1"), ate}, {QStringLiteral("de2"), de}, {QStringLiteral("ate2"), ate}};
    QVariantMap pc;
    const QString cli1 = doCliente(QStringLiteral("R.COD_CLI"), fc, pc);
    const QString cli2 = cli1;
    // The customer condition stands in both branches with the same values.
    QString sql = QStringLiteral("select * from (select R.COD_CLI, R.DATA_PAG DATA, R.NRO_TIT TITULO, R.VLR_CRE_UTIL VALOR, "
                                 "R.OBS_PAG HISTORICO, 'Pagamento' STATUS, '-' OPERACAO, R.ID_COD_REC ID from CONTASRECEBIDAS R "
                                 "where R.VLR_CRE_UTIL > 0 and R.DATA_PAG >= :de1 and R.DATA_PAG <= :ate1") +
                  cli1 +
                  QStringLiteral(" union all select CRE.COD_CLI, CRE.DATA_EMI, ' ', CRE.VLR_ORIGINAL, CRE.OBS_CRE, 'Lancamento', '+', CRE.COD_CRE "
                                 "from CREDITOS CRE where CRE.VLR_ORIGINAL > 0 and CRE.DATA_EMI >= :de2 and CRE.DATA_EMI <= :ate2") +
                  QString(cli2).replace(QStringLiteral("R.COD_CLI"), QStringLiteral("CRE.COD_CLI")) +
                  QStringLiteral(") order by 1, 2, 8");
    p.insert(pc);
    vk::db::Query q(l.db, sql, p, l.tr);
    QHash<int, QList<MovimentoCredito>> r;
    for (q.Open(); !q.Eof(); q.Next())
        r[q.Fields(0).AsInteger()] << MovimentoCredito{q.Fields(1).AsDate(), q.Fields(2).AsString().trimmed(), q.Fields(4).AsString(),
                                                       q.Fields(5).AsString().trimmed(), q.Fields(6).AsString(), q.Fields(3).AsDecimal()};
    return r;
}

QHash<int, vk::Decimal> saldosDeCreditoAnteriores(Leitura l, const FiltroClientes& fc, const QDate& de)
{
    QVariantMap p{{QStringLiteral("de"), de}};
    QHash<int, vk::Decimal> r = somas(l,
                                      QStringLiteral("select CRE.COD_CLI, sum(CRE.VLR_ORIGINAL) from CREDITOS CRE "
                                                     "where CRE.VLR_ORIGINAL > 0 and CRE.DATA_EMI < :de") +
                                          doCliente(QStringLiteral("CRE.COD_CLI"), fc, p) + QStringLiteral(" group by CRE.COD_CLI"),
                                      p);
    QVariantMap p2{{QStringLiteral("de"), de}};
    const QHash<int, vk::Decimal> usados = somas(l,
                                                 QStringLiteral("select R.COD_CLI, sum(R.VLR_CRE_UTIL) from CONTASRECEBIDAS R "
                                                                "where R.VLR_CRE_UTIL > 0 and R.DATA_PAG < :de") +
                                                     doCliente(QStringLiteral("R.COD_CLI"), fc, p2) + QStringLiteral(" group by R.COD_CLI"),
                                                 p2);
    for (auto i = usados.cbegin(); i != usados.cend(); ++i)
        r[i.key()] -= i.value();
    return r;
}

QHash<int, SaldoLimite> saldosAbertos(Leitura l, const FiltroClientes& fc, const QDate& hoje)
{
    QVariantMap p{{QStringLiteral("hoje1"), hoje}, {QStringLiteral("hoje2"), hoje}};
    vk::db::Query q(l.db,
                    QStringLiteral("select C.COD_CLI, sum(case when C.DATA_VEN < :hoje1 then C.VLR_SALDO else 0 end), "
                                   "sum(case when C.DATA_VEN >= :hoje2 then C.VLR_SALDO else 0 end) from CONTASARECEBER C where 1=1") +
                        doCliente(QStringLiteral("C.COD_CLI"), fc, p) + QStringLiteral(" group by C.COD_CLI"),
                    p, l.tr);
    QHash<int, SaldoLimite> r;
    for (q.Open(); !q.Eof(); q.Next())
        r[q.Fields(0).AsInteger()] = SaldoLimite{q.Fields(1).AsDecimal(), q.Fields(2).AsDecimal()};
    return r;
}

} // namespace vk::relatorios::receber
