/*
 * Writes hand-kept bills, freight and communication documents from open queries, one document line
 * per row followed by its tax lines. The same query serves both files: each form asked for is a
 * separate walk that starts again from the first row. The PIS/COFINS walk hands each base to
 * Ajusta_M105_M505, while the ICMS/IPI walk adds the document's ICMS to creditoIcmsBlocoE in the
 * run state. Lines are built field by field with LinhaEfd in layout order and written by grava, so
 * the order of the chained calls is the order of the fields in the file.
 */
#include "BlocoDEfd.h"

#include "AcumuladoresEfd.h"
#include "AuxiliaresEfd.h"
#include "LinhaEfd.h"

#include <base/frmfuncvkq.h>
#include <platform/db/MemTable.h>
#include <platform/db/Query.h>

namespace vk::efd {

namespace {
QString s(vk::db::Query& q, const char* campo) { return q.FieldByName(QLatin1String(campo)).AsString(); }
vk::Decimal v(vk::db::Query& q, const char* campo) { return q.FieldByName(QLatin1String(campo)).AsDecimal(); }
QDate d(vk::db::Query& q, const char* campo) { return q.FieldByName(QLatin1String(campo)).AsDate(); }
// The participant as 0150 codes it: the CNPJ or CPF digits.
QString participante(vk::db::Query& q) { return SoNumeros(s(q, "CNPJ_PART")); }
// A municipality code (IBGE, 7 digits); none given leaves the field empty.
QString municipio(vk::db::Query& q, const char* campo)
{
    const int c = q.FieldByName(QLatin1String(campo)).AsInteger();
    return c > 0 ? QString::number(c) : QString();
}

// Opens the query if needed and always rewinds it. The rewind matters when both forms are asked
// for, because the first walk leaves the query at its end and the second would find no rows.
void primeiraLinha(vk::db::Query& q)
{
    if (!q.Active()) q.Open();
    q.First();
}

// The PIS line and the COFINS line of a document (C501/C505, D101/D105, D501/D505) and their
// credit bases for block M: situation, nature of the credit base, value of the item.
void linhasPisCofins(vk::sped::EscritorEfd& e, vk::db::Query& q, const QString& pis, const QString& cofins, const QString& natureza,
                     const QString& indNatFrete, bool comNatFrete, const char* campoItem)
{
    const QString cst = vk::sped::EscritorEfd::cp(s(q, "CST_PC"), 2);
    const vk::Decimal base = v(q, "VL_BC_PC");
    // Both taxes share the situation, the base and the item value of the row; only the rate and
    // the amount differ. The PIS line comes first.
    for (const bool ehPis : {true, false}) {
        LinhaEfd l(e, ehPis ? pis : cofins);
        // Freight lines start with the nature of the freight and put the item value before the
        // situation. The other registers have no such field and put the situation first, so
        // indNatFrete is ignored for them.
        if (comNatFrete) l.txt(indNatFrete, 1).num(v(q, campoItem)).fixo(cst);
        else l.fixo(cst).num(v(q, campoItem));
        l.fixo(natureza).num(base).num(v(q, ehPis ? "ALIQ_PIS" : "ALIQ_COFINS")).num(v(q, ehPis ? "VL_PIS" : "VL_COFINS"))
            .fixo(contaSped(e))
            .grava();
        // Called once per tax, "P" for PIS and "C" for COFINS, with the same base and rate as the
        // line just written, so that block M agrees with these lines.
        Ajusta_M105_M505(e.registros, cst, natureza, ehPis ? QStringLiteral("P") : QStringLiteral("C"), base, e.parametros.cod_inc_trib,
                         v(q, ehPis ? "ALIQ_PIS" : "ALIQ_COFINS"));
    }
}

// The ICMS credit of block E, kept to the cent.
void somaCreditoIcms(vk::sped::EscritorEfd& e, vk::db::Query& q)
{
    // Rounding happens at each addition, not once at the end: three amounts of 0.004 would leave
    // the total at 0.00, although their sum rounds to 0.01.
    e.estado.creditoIcmsBlocoE = ArredondaCasas(2, e.estado.creditoIcmsBlocoE + v(q, "VL_ICMS"));
}
} // namespace

// Writes the bills in each form asked for, PIS/COFINS first. The two C500 layouts differ from the
// first field on, so each form builds its own line instead of sharing a common part.
void LineC500(vk::sped::EscritorEfd& e, vk::db::Query& q, bool formaPisCofins, bool formaIcmsIpi)
{
    if (formaPisCofins) {
        for (primeiraLinha(q); !q.Eof(); q.Next()) {
            LinhaEfd l(e, QStringLiteral("C500"));
            l.txt(participante(q), 60).txt(s(q, "COD_MOD"), 2).txt(s(q, "COD_SIT"), 2).txt(s(q, "SERIE"), 4).vazio()
                .txt(s(q, "NRO_DOC"), 9).data(d(q, "DT_DOC")).data(d(q, "DT_E_S")).num(v(q, "VL_DOC")).num(v(q, "VL_ICMS")).vazio()
                .num(v(q, "VL_PIS")).num(v(q, "VL_COFINS"));
            // The field exists only from this layout on; in earlier ones the line ends at the
            // COFINS amount.
            if (leiauteDesde(e, "006")) l.vazio(); // CHV_DOCe
            l.grava();
            // The whole document value serves as the item value, and the base nature is fixed at
            // 13 for these bills.
            linhasPisCofins(e, q, QStringLiteral("C501"), QStringLiteral("C505"), QStringLiteral("13"), {}, false, "VL_DOC");
        }
    }
    if (formaIcmsIpi) {
        for (primeiraLinha(q); !q.Eof(); q.Next()) {
            // The credit is added only in this walk. Adding it in the PIS/COFINS walk too would
            // count it twice when both forms are asked for.
            somaCreditoIcms(e, q);
            LinhaEfd l(e, QStringLiteral("C500"));
            l.fixo(QStringLiteral("0")).txt(s(q, "IND_EMIT"), 1).txt(participante(q), 60).txt(s(q, "COD_MOD"), 2).txt(s(q, "COD_SIT"), 2)
                .txt(s(q, "SERIE"), 4).vazio().txt(s(q, "COD_CONS"), 2).txt(s(q, "NRO_DOC"), 9).data(d(q, "DT_DOC")).data(d(q, "DT_E_S"))
                .num(v(q, "VL_DOC")).num(v(q, "VL_DESC")).num(v(q, "VL_FORN")).num(v(q, "VL_SERV_NT")).fixo(QStringLiteral("0"))
                .num(v(q, "VL_DA")).num(v(q, "VL_BC_ICMS")).num(v(q, "VL_ICMS")).fixo(QStringLiteral("0")).fixo(QStringLiteral("0"))
                .vazio().num(v(q, "VL_PIS")).num(v(q, "VL_COFINS")).txt(s(q, "TP_LIGACAO"), 1).txt(s(q, "COD_GRUPO_TENSAO"), 2);
            // The electronic-bill fields (layout 014) and the reference and deduction fields (016).
            if (leiauteDesde(e, "014")) l.vazio(6);
            // The two layout tests add up: from layout 016 on, the line gets 6 + 7 = 13 empty
            // fields at its end.
            if (leiauteDesde(e, "016")) l.vazio(7);
            l.grava();
            // Each row carries one CST, CFOP and rate, so a document has exactly one analytic
            // line, whose operation value is the full document value.
            LinhaEfd(e, QStringLiteral("C590"))
                .txt(s(q, "CST_ICMS"), 3).txt(s(q, "CFOP"), 4).num(v(q, "ALIQ_ICMS")).num(v(q, "VL_DOC")).num(v(q, "VL_BC_ICMS"))
                .num(v(q, "VL_ICMS")).fixo(QStringLiteral("0")).fixo(QStringLiteral("0")).num(v(q, "VL_NT_ICMS")).vazio()
                .grava();
        }
    }
}

// Moves tblB_0140 to its first row and leaves it there, so a caller walking that set would lose
// its place.
void LineD010(vk::sped::EscritorEfd& e)
{
    vk::db::MemTable& est = e.registros.tblB_0140;
    est.First();
    LinhaEfd(e, QStringLiteral("D010")).txt(cnpjSped(est.FieldByName(QStringLiteral("cnpj")).AsString()), 14).grava();
}

namespace {

// One walk over the freight documents in one file's form.
void d100(vk::sped::EscritorEfd& e, vk::db::Query& q, bool pisCofins)
{
    for (primeiraLinha(q); !q.Eof(); q.Next()) {
        LinhaEfd l(e, QStringLiteral("D100"));
        l.fixo(QStringLiteral("0")).txt(s(q, "IND_EMIT"), 1).txt(participante(q), 14).txt(s(q, "COD_MOD"), 2).txt(s(q, "COD_SIT"), 2)
            .txt(s(q, "SERIE"), 4).vazio().txt(s(q, "NRO_DOC"), 9).txt(s(q, "CHV_CTE"), 44).data(d(q, "DT_DOC")).data(d(q, "DT_A_P"))
            .txt(s(q, "TP_CTE"), 1).txt(s(q, "CHV_CTE_REF"), 44).num(v(q, "VL_DOC")).num(v(q, "VL_DESC")).txt(s(q, "IND_FRT"), 1)
            .num(v(q, "VL_SERV")).num(v(q, "VL_BC_ICMS")).num(v(q, "VL_ICMS")).num(v(q, "VL_NT_ICMS")).vazio().fixo(contaSped(e));
        // The municipalities of origin and destination exist only in the EFD ICMS/IPI layout.
        if (!pisCofins) l.fixo(municipio(q, "COD_MUN_O")).fixo(municipio(q, "COD_MUN_D"));
        l.grava();
        if (pisCofins) {
            // Freight uses base nature 14 and the service value, and is the one document here that
            // passes its freight nature on to the tax lines.
            linhasPisCofins(e, q, QStringLiteral("D101"), QStringLiteral("D105"), QStringLiteral("14"), s(q, "IND_NAT_FRT"), true, "VL_SERV");
            // Skips the block E credit and the D190, which belong to the ICMS/IPI form alone.
            continue;
        }
        somaCreditoIcms(e, q);
        LinhaEfd(e, QStringLiteral("D190"))
            .txt(s(q, "CST_ICMS"), 3).txt(s(q, "CFOP"), 4).num(v(q, "ALIQ_ICMS")).num(v(q, "VL_SERV")).num(v(q, "VL_BC_ICMS"))
            .num(v(q, "VL_ICMS")).num(v(q, "VL_NT_ICMS")).vazio()
            .grava();
    }
}

// One walk over the communication documents in one file's form.
void d500(vk::sped::EscritorEfd& e, vk::db::Query& q, bool pisCofins)
{
    for (primeiraLinha(q); !q.Eof(); q.Next()) {
        LinhaEfd l(e, QStringLiteral("D500"));
        l.fixo(QStringLiteral("0")).txt(s(q, "IND_EMIT"), 1).txt(participante(q), 14).txt(s(q, "COD_MOD"), 2).txt(s(q, "COD_SIT"), 2)
            .txt(s(q, "SERIE"), 4).txt(s(q, "SUB"), 3).txt(s(q, "NRO_DOC"), 9).data(d(q, "DT_DOC")).data(d(q, "DT_A_P"))
            .num(v(q, "VL_DOC")).num(v(q, "VL_DESC")).num(v(q, "VL_SERV")).num(v(q, "VL_SERV_NT")).num(v(q, "VL_TERC"))
            .num(v(q, "VL_DA")).num(v(q, "VL_BC_ICMS")).num(v(q, "VL_ICMS")).vazio().num(v(q, "VL_PIS")).num(v(q, "VL_COFINS"));
        // The PIS/COFINS line ends at the COFINS amount, so it is written before its tax lines and
        // the rest of the loop is skipped.
        if (pisCofins) {
            l.grava();
            linhasPisCofins(e, q, QStringLiteral("D501"), QStringLiteral("D505"), QStringLiteral("13"), {}, false, "VL_SERV");
            continue;
        }
        somaCreditoIcms(e, q);
        // The account and the subscriber type complete the line, which must be written before its
        // D590.
        l.fixo(contaSped(e)).txt(s(q, "TP_ASSINANTE"), 1).grava();
        // Situations without a reduced base (taxed in full, with ST, exempt, untaxed, suspended,
        // deferred, ST charged before) report no reduction.
        const int situacao = situacaoIcms(s(q, "CST_ICMS"));
        // Situations not listed, such as 20 or 70, keep the row's VL_NT_ICMS as the reduction; a
        // row with situation 0 or 40 reports zero even if that column holds an amount.
        const bool semReducao = situacao == 0 || situacao == 10 || situacao == 30 || situacao == 40 || situacao == 41
                                || situacao == 50 || situacao == 60;
        LinhaEfd(e, QStringLiteral("D590"))
            .txt(s(q, "CST_ICMS"), 3).txt(s(q, "CFOP"), 4).num(v(q, "ALIQ_ICMS")).num(v(q, "VL_SERV")).num(v(q, "VL_BC_ICMS"))
            .num(v(q, "VL_ICMS")).fixo(QStringLiteral("0")).fixo(QStringLiteral("0"))
            .num(semReducao ? vk::Decimal() : v(q, "VL_NT_ICMS")).vazio()
            .grava();
    }
}

} // namespace

// Each form that is asked for walks the documents once, the PIS/COFINS form first.
void LineD100(vk::sped::EscritorEfd& e, vk::db::Query& q, bool formaPisCofins, bool formaIcmsIpi)
{
    if (formaPisCofins) d100(e, q, true);
    if (formaIcmsIpi) d100(e, q, false);
}

// With both flags set the documents are walked twice, and only the second walk adds to the ICMS
// credit. With neither set, nothing is written and the query is not opened.
void LineD500(vk::sped::EscritorEfd& e, vk::db::Query& q, bool formaPisCofins, bool formaIcmsIpi)
{
    if (formaPisCofins) d500(e, q, true);
    if (formaIcmsIpi) d500(e, q, false);
}

} // namespace vk::efd
