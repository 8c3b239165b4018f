/*
 * Writes the F010, F120, F550 and 1900 lines from the depreciation query and from the staged
 * coupon and note items, grouped and summed in SQL. The three entry points take their
 * establishments from the shared tblB_0140 and move its cursor. LineF120 has to run before
 * LineF550: it sets the f010Escrito mark by which LineF550 leaves out the first establishment's
 * F010. LineF550 and Line1900 both use qrySelect1, so each result is read to its end before the
 * next one is opened.
 */
#include "BlocoFEfd.h"

#include "LinhaEfd.h"

#include <platform/db/MemTable.h>
#include <platform/db/Query.h>
#include <taxfiles/sped/rules/dtmSped.h>

namespace vk::efd {

namespace {
QString s(vk::db::Query& q, const char* campo) { return q.FieldByName(QLatin1String(campo)).AsString(); }
vk::Decimal v(vk::db::Query& q, const char* campo) { return q.FieldByName(QLatin1String(campo)).AsDecimal(); }
QString cst(vk::db::Query& q) { return cstSped(q.FieldByName(QStringLiteral("cst_pc")).AsInteger()); }

// Binds `est` and nothing else, so every statement passed here must filter by :est and carry no
// other parameter.
void abre(vk::db::Query& q, const QString& sql, const QString& codEst)
{
    abreConsulta(q, sql, {{QStringLiteral("est"), codEst}});
}

// The aliases repeat the column names, so f550 reads the group totals under the names of the
// single item's fields. The text starts without a comma; the select list before it has to end in
// one.
const QString kSomas = QStringLiteral("sum(vl_item) vl_item, sum(vl_bc_pis) vl_bc_pis, sum(vl_pis) vl_pis, "
                                      "sum(vl_bc_cofins) vl_bc_cofins, sum(vl_cofins) vl_cofins");

// One line per group: the same CST goes to the PIS and the COFINS half. The rates can be read
// directly because both queries group by them; items of one CFOP with two PIS rates give two
// lines.
void f550(vk::sped::EscritorEfd& e, vk::db::Query& q, const QString& modelo)
{
    const QString c = cst(q);
    LinhaEfd(e, QStringLiteral("F550"))
        .num(v(q, "vl_item")).fixo(c).fixo(QStringLiteral("0")).num(v(q, "vl_bc_pis")).num(v(q, "aliq_pis")).num(v(q, "vl_pis"))
        .fixo(c).fixo(QStringLiteral("0")).num(v(q, "vl_bc_cofins")).num(v(q, "aliq_cofins")).num(v(q, "vl_cofins"))
        .txt(modelo, 2).txt(s(q, "cfop"), 4).fixo(contaSped(e)).vazio()
        .grava();
}

// Model and series come as arguments because the coupon query selects neither column: the coupons
// pass "2D" and an empty series, the notes their group's values.
void l1900(vk::sped::EscritorEfd& e, vk::db::Query& q, const QString& cnpj, const QString& modelo, const QString& serie)
{
    const QString c = cst(q);
    LinhaEfd(e, QStringLiteral("1900"))
        .fixo(cnpj).txt(modelo, 2).txt(serie, 4).vazio().fixo(QStringLiteral("00")).num(v(q, "vl_item"))
        .fixo(QString::number(q.FieldByName(QStringLiteral("total_item")).AsInteger())).fixo(c).fixo(c).txt(s(q, "cfop"), 4).vazio()
        .fixo(contaSped(e))
        .grava();
}
} // namespace

// With no rows it returns before F010 and before the mark is set, so LineF550 then writes the
// first establishment's F010 itself.
void LineF120(vk::sped::EscritorEfd& e, vk::db::Query& q)
{
    // The query may arrive already open and already read; First brings it back to the first row
    // either way.
    if (!q.Active()) q.Open();
    q.First();
    if (q.Eof()) return;
    vk::db::MemTable& est = e.registros.tblB_0140;
    // Only the first establishment is used here; all the F120 lines go under its F010.
    est.First();
    LinhaEfd(e, QStringLiteral("F010")).txt(cnpjSped(est.FieldByName(QStringLiteral("cnpj")).AsString()), 14).grava();
    e.estado.f010Escrito = true;
    const QString conta = contaSped(e);
    for (; !q.Eof(); q.Next()) {
        // One CST and one base (VLR_BC_PC) serve both contributions; only the rate and the amount
        // differ.
        const QString c = vk::sped::EscritorEfd::cp(s(q, "CST_PC"), 2);
        LinhaEfd(e, QStringLiteral("F120"))
            .txt(s(q, "NAT_BC_CRED"), 2).txt(s(q, "IDE_BEM_IMO"), 2).txt(s(q, "IND_ORIG_CRED"), 1).txt(s(q, "IND_UTIL_BEM_IMO"), 1)
            .num(v(q, "VLR_OPER_DEP")).num(v(q, "PARC_OPER_NAO_BC")).fixo(c).num(v(q, "VLR_BC_PC")).num(v(q, "ALIQ_PIS"))
            .num(v(q, "VL_PIS")).fixo(c).num(v(q, "VLR_BC_PC")).num(v(q, "ALIQ_COFINS")).num(v(q, "VL_COFINS")).fixo(conta).vazio(2)
            .grava();
    }
}

void LineF550(vk::sped::EscritorEfd& e)
{
    vk::db::MemTable& est = e.registros.tblB_0140;
    vk::db::Query& q = e.sped().qrySelect1;
    bool primeiro = true;
    for (est.First(); !est.Eof(); est.Next()) {
        // The F120 writer's F010 is the first establishment's; every other one gets its own.
        if (!(primeiro && e.estado.f010Escrito))
            LinhaEfd(e, QStringLiteral("F010")).txt(cnpjSped(est.FieldByName(QStringLiteral("cnpj")).AsString()), 14).grava();
        // Cleared after the first pass whether or not F010 was written. With the mark set and two
        // establishments, the first gets no second F010 and the other gets its own.
        primeiro = false;
        const QString codEst = est.FieldByName(QStringLiteral("cod_est")).AsString();
        abre(q,
             QStringLiteral("select cst_pc, aliq_pis, aliq_cofins, cfop, ") + kSomas
                 + QStringLiteral(" from efdpc491495 where cod_est = :est group by cst_pc, aliq_pis, aliq_cofins, cfop "
                                  "order by cst_pc, aliq_pis, aliq_cofins, cfop"),
             codEst);
        for (; !q.Eof(); q.Next()) {
            // The tally takes the coupon groups only; the note groups below are not added to it.
            e.estado.itensCupom.soma(v(q, "vl_item"));
            f550(e, q, QStringLiteral("2D"));
        }
        abre(q,
             QStringLiteral("select cst_pc, aliq_pis, aliq_cofins, cfop, cod_mod_doc, ") + kSomas
                 + QStringLiteral(" from efdpc170 where cod_est = :est group by cst_pc, aliq_pis, aliq_cofins, cfop, cod_mod_doc "
                                  "order by cst_pc, aliq_pis, aliq_cofins, cfop, cod_mod_doc"),
             codEst);
        // The model is part of the group key, so equal CST, rates and CFOP under two models stay
        // two lines.
        for (; !q.Eof(); q.Next()) f550(e, q, s(q, "cod_mod_doc"));
        q.Close();
    }
}

// Groups more coarsely than F550: the rates are not in the key, so coupon items that differ only
// in rate share one 1900 line.
void Line1900(vk::sped::EscritorEfd& e)
{
    vk::db::MemTable& est = e.registros.tblB_0140;
    vk::db::Query& q = e.sped().qrySelect1;
    for (est.First(); !est.Eof(); est.Next()) {
        const QString cnpj = cnpjSped(est.FieldByName(QStringLiteral("cnpj")).AsString());
        const QString codEst = est.FieldByName(QStringLiteral("cod_est")).AsString();
        abre(q,
             QStringLiteral("select cst_pc, cfop, count(vl_item) total_item, sum(vl_item) vl_item from efdpc491495 "
                            "where cod_est = :est group by cst_pc, cfop order by cst_pc, cfop"),
             codEst);
        for (; !q.Eof(); q.Next()) l1900(e, q, cnpj, QStringLiteral("2D"), QString());
        abre(q,
             QStringLiteral("select cst_pc, cfop, cod_mod_doc, ser_doc, count(vl_item) total_item, sum(vl_item) vl_item from efdpc170 "
                            "where cod_est = :est group by cst_pc, cfop, cod_mod_doc, ser_doc order by cst_pc, cfop, cod_mod_doc, ser_doc"),
             codEst);
        for (; !q.Eof(); q.Next()) l1900(e, q, cnpj, s(q, "cod_mod_doc"), s(q, "ser_doc"));
        q.Close();
    }
}

} // namespace vk::efd
