/*
 * Resolves a kind, a CST and a set of rates to the code of a row in Tributos_Icm. The input is
 * first reduced to a PerfilIcms that keeps just the rates its CST uses; the search compares those
 * reduced values, and when no row matches, the same profile is inserted. Searching with the raw
 * rates instead would miss rows stored in reduced form and add duplicates. The description is
 * built from the profile on insert and plays no part in the search.
 */
#include "PerfilTributario.h"

#include <data/RecordApi.h>

namespace vk::toolbox {

namespace {

QString numero(const vk::Decimal& v)
{
    return v.toShortString();
}

} // namespace

QString PerfilIcms::descricao() const
{
    QString d;
    if (issqn == QLatin1String("T")) {
        d = QStringLiteral("CST= ISSQN / ") + numero(icms) + QStringLiteral(" %");
    } else {
        d = QStringLiteral("CST= ") + cst + QStringLiteral(" / Icms= ") + numero(icms);
        // The ST rate is named once: after the MVA when there is one, alone otherwise.
        if (mva > vk::Decimal()) d += QStringLiteral(" / MVA= ") + numero(mva) + QStringLiteral(" / Icms ST= ") + numero(icmsSt);
        else if (icmsSt > vk::Decimal()) d += QStringLiteral(" / Icms ST= ") + numero(icmsSt);
    }
    // A profile with an MVA can pass the limit: CST 010, rate 18 and MVA 40 make 43 characters, so
    // the stored text ends at "Icms ST=". The full rates stay in their own columns.
    return d.left(40);
}

PerfilIcms perfilIcms(const QString& tipo, const QString& cst, const vk::Decimal& icms, const vk::Decimal& mva,
                      const vk::Decimal& ipi)
{
    PerfilIcms p;
    p.tipo = tipo;
    p.cst = cst;
    p.ipi = ipi;
    // The situation is read from the CST's second and third characters (the first is the origin).
    const int n = cst.mid(1, 2).toInt();
    // An empty or non-numeric CST also reads as 0 and keeps the ICMS rate. CST 010 enters this
    // test and the next, so a rate of 18 becomes both the ICMS and the ST rate. A situation named
    // in none of the tests, such as 40, leaves ICMS, ST rate and MVA at zero.
    if (n == 0 || n == 10 || n == 20) p.icms = icms;
    if (n == 10 || n == 30 || n == 60 || n == 500) {
        p.icmsSt = icms;
        p.mva = mva;
    }
    if (n == 99 || n == 999) {
        p.icms = icms;
        p.cst = n == 99 ? QStringLiteral("090") : QStringLiteral("0900");
        p.issqn = QStringLiteral("T");
    }
    return p;
}

int load_Trib_Icm(RecordApi& banco, const QString& tipo, const QString& cst, const vk::Decimal& icms, const vk::Decimal& mva,
                  const vk::Decimal& ipi)
{
    const PerfilIcms p = perfilIcms(tipo, cst, icms, mva, ipi);
    vk::db::Query q(banco.mainDb);
    q.setSql(QStringLiteral("Select cod_trib from Tributos_Icm where tipo_imp = :tipo and cst = :cst and icms_v = :icms "
                            "and icms_st = :st and mva = :mva and ipi = :ipi"));
    q.setParam(QStringLiteral("tipo"), p.tipo);
    q.setParam(QStringLiteral("cst"), p.cst);
    q.setParam(QStringLiteral("icms"), p.icms);
    q.setParam(QStringLiteral("st"), p.icmsSt);
    q.setParam(QStringLiteral("mva"), p.mva);
    q.setParam(QStringLiteral("ipi"), p.ipi);
    q.Open();
    if (!q.IsEmpty()) {
        const int codigo = q.FieldByName(QStringLiteral("cod_trib")).AsInteger();
        q.Close();
        return codigo;
    }
    q.Close();
    return inserePerfilIcms(banco, p);
}

// The code is taken just before the insert, which runs in the module's mainTx and stays
// uncommitted there. CST_ipi and Enq_ipi are the same fixed texts for every profile.
int inserePerfilIcms(RecordApi& banco, const PerfilIcms& p)
{
    const int codigo = banco.BuscaUltimo(QStringLiteral("cod_trib"), QStringLiteral("Tributos_icm"));
    vk::db::Query q(banco.mainDb, &banco.mainTx);
    q.setSql(QStringLiteral("insert into Tributos_icm (Cod_Trib, tipo_imp, CST, Base_Icms, Icms_V, Mva, Icms_St, Ipi, "
                            "CST_ipi, Enq_ipi, issqn, Desc_Trib) values (:cod, :tipo, :cst, :base, :icms, :mva, :st, :ipi, "
                            "'99', '999', :issqn, :descr)"));
    q.setParam(QStringLiteral("cod"), codigo);
    q.setParam(QStringLiteral("tipo"), p.tipo);
    q.setParam(QStringLiteral("cst"), p.cst);
    q.setParam(QStringLiteral("base"), p.base);
    q.setParam(QStringLiteral("icms"), p.icms);
    q.setParam(QStringLiteral("mva"), p.mva);
    q.setParam(QStringLiteral("st"), p.icmsSt);
    q.setParam(QStringLiteral("ipi"), p.ipi);
    q.setParam(QStringLiteral("issqn"), p.issqn);
    q.setParam(QStringLiteral("descr"), p.descricao());
    q.ExecSQL();
    return codigo;
}

} // namespace vk::toolbox
