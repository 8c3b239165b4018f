/*
 * Builds the employee query as sixteen fixed line slots plus a map of bound values, then runs it:
 * funcionarios gets both from linhasFuncionarios, joins the lines with newlines and reads the rows
 * into maps.
 */
#include "ConsultaFuncionarios.h"

#include <data/dtmAplicativo.h>
#include <platform/db/Query.h>

namespace vk::os {

namespace {

// Entry i belongs to FiltrosFuncionarios::datas[i]. These names are pasted into the SQL text, so
// they must stay constants and not come from input.
const char* const kColunasData[5] = {"Data_adm", "Exame_adn", "Exame_Dem", "Aval_med", "Prox_Aval"};

} // namespace

QStringList linhasFuncionarios(const FiltrosFuncionarios& f, QVariantMap& p)
{
    QStringList l(16);
    l[0] = QStringLiteral("select  * from MECANICO");
    l[1] = QStringLiteral("where (cod_mec>0)");
    if (f.codigos) {
        l[4] = QStringLiteral(" AND Cod_mec >= :cod1 AND Cod_mec <= :cod2");
        p.insert(QStringLiteral("cod1"), f.codigos->first);
        p.insert(QStringLiteral("cod2"), f.codigos->second);
    }
    if (f.funcionario) {
        l[5] = QStringLiteral(" AND Cod_mec = :mec");
        p.insert(QStringLiteral("mec"), *f.funcionario);
    }
    for (int i = 0; i < 5; ++i) {
        if (!f.datas[i]) continue;
        const QString a = QStringLiteral("d%1a").arg(i + 1), b = QStringLiteral("d%1b").arg(i + 1);
        l[6 + i] = QStringLiteral(" and %1>=:%2 and %1<=:%3").arg(QLatin1String(kColunasData[i]), a, b);
        p.insert(a, f.datas[i]->first);
        p.insert(b, f.datas[i]->second);
    }
    l[15] = f.porNome ? QStringLiteral("order by NOM_MEC") : QStringLiteral("order by COD_MEC");
    return l;
}

QList<QVariantMap> funcionarios(TdtmAplicativo& m, const FiltrosFuncionarios& f)
{
    QVariantMap p;
    const QStringList l = linhasFuncionarios(f, p);
    m.dtmConectBancoMrg(true);
    vk::db::Query q(m.reportDb, l.join(QLatin1Char('\n')), p, &m.reportTx);
    QList<QVariantMap> rows;
    for (q.Open(); !q.Eof(); q.Next()) {
        QVariantMap row;
        // Keys are upper-cased, so callers look a column up as NOM_MEC whatever case the database
        // reports.
        for (int i = 0; i < q.FieldCount(); ++i) row.insert(q.Fields(i).name().toUpper(), q.Fields(i).value());
        rows << row;
    }
    q.Close();
    return rows;
}

} // namespace vk::os
