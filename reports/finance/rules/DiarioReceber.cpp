#include "DiarioReceber.h"

#include <platform/db/Database.h>
#include <platform/db/Query.h>

namespace vk::relatorios::receber {

namespace {

QString condicoes(const QString& a, const FiltroDiario& f, QVariantMap& p)
{
    QString s;
    if (f.empresa) {
        s += QStringLiteral(" and ") + a + QStringLiteral("COD_EMP = :empresa");
        p[QStringLiteral("empresa")] = *f.empresa;
    }
    if (f.ativo) {
        s += QStringLiteral(" and CL.ATIVO = :ativo");
        p[QStringLiteral("ativo")] = *f.ativo;
    }
    return s;
}

} // namespace

QList<PagamentoDiario> pagamentosDiario(Leitura l, const FiltroDiario& f)
{
    QVariantMap p{{QStringLiteral("de"), f.de}, {QStringLiteral("ate"), f.ate}};
    const QString sql = QStringLiteral("select R.DATA_PAG, CL.CODIGO, CL.NOME, R.NRO_TIT, R.NRO_PAR, R.VLR_PAG, R.VLR_DESC "
                                       "from CONTASRECEBIDAS R join CLIENTES CL on CL.CODIGO = R.COD_CLI "
                                       "where R.DATA_PAG >= :de and R.DATA_PAG <= :ate") +
                        condicoes(QStringLiteral("R."), f, p) + QStringLiteral(" order by R.DATA_PAG, CL.CODIGO, R.NRO_TIT, R.NRO_PAR");
    vk::db::Query q(l.db, sql, p, l.tr);
    QList<PagamentoDiario> r;
    for (q.Open(); !q.Eof(); q.Next()) {
        PagamentoDiario x;
        x.data = q.Fields(0).AsDate();
        x.codigo = q.Fields(1).AsInteger();
        x.nome = q.Fields(2).AsString();
        x.nroTit = q.Fields(3).AsString();
        x.nroPar = q.Fields(4).AsInteger();
        x.pago = q.Fields(5).AsDecimal();
        x.desconto = q.Fields(6).AsDecimal();
        r << std::move(x);
    }
    return r;
}

QList<TituloDiario> titulosDiario(Leitura l, const FiltroDiario& f)
{
    QVariantMap p{{QStringLiteral("de"), f.de}, {QStringLiteral("ate"), f.ate}};
    // The union merges a title's open and received instalments into one row.
    const QString sql = QStringLiteral("select T.DATA_EMI, CL.CODIGO, CL.NOME, T.NRO_TIT, T.TOT_PAR, T.VLR_TIT from "
                                       "(select C.COD_CLI, C.NRO_TIT, C.DATA_EMI, C.VLR_TIT, C.TOT_PAR, C.COD_EMP from CONTASARECEBER C "
                                       "union select R.COD_CLI, R.NRO_TIT, R.DATA_EMI, R.VLR_TIT, R.TOT_PAR, R.COD_EMP from CONTASRECEBIDAS R) T "
                                       "join CLIENTES CL on CL.CODIGO = T.COD_CLI "
                                       "where T.COD_CLI > 0 and T.DATA_EMI >= :de and T.DATA_EMI <= :ate") +
                        condicoes(QStringLiteral("T."), f, p) + QStringLiteral(" order by T.DATA_EMI, T.COD_CLI, T.NRO_TIT, T.VLR_TIT, T.TOT_PAR");
    vk::db::Query q(l.db, sql, p, l.tr);
    QList<TituloDiario> r;
    for (q.Open(); !q.Eof(); q.Next()) {
        TituloDiario x;
        x.emissao = q.Fields(0).AsDate();
        x.codigo = q.Fields(1).AsInteger();
        x.nome = q.Fields(2).AsString();
        x.nroTit = q.Fields(3).AsString();
        x.totPar = q.Fields(4).AsInteger();
        x.valor = q.Fields(5).AsDecimal();
        r << std::move(x);
    }
    return r;
}

} // namespace vk::relatorios::receber
