#include "BlocoMEfd.h"

#include "AuxiliaresEfd.h"
#include "Bloco0Efd.h"
#include "LinhaEfd.h"

#include <base/frmfuncvkq.h>
#include <platform/db/MemTable.h>
#include <platform/db/Query.h>

namespace vk::efd {

namespace {

const QString kBlocoM = QStringLiteral("M");

// What tells the PIS and COFINS registers apart.
struct Contribuicao {
    const char* campoBase;      // vl_bc_pis / vl_bc_cofins of the service and goods items
    const char* campoAliquota;  // aliq_pis / aliq_cofins; ALIQ_PIS / ALIQ_COFINS of the coupon items
    int naoCumulativa, cumulativa; // the rates in hundredths of a percent: 165/65, 760/300
    const char *m200, *m205, *m210;
    const char *receitaNc, *receitaCum; // revenue codes of the payment
};

const Contribuicao kPis{"vl_bc_pis", "aliq_pis", 165, 65, "M200", "M205", "M210", "691201", "810902"};
const Contribuicao kCofins{"vl_bc_cofins", "aliq_cofins", 760, 300, "M600", "M605", "M610", "585601", "217201"};

vk::Decimal r2(const vk::Decimal& v)
{
    return ArredondaCasas(2, v);
}

int situacao(const QString& cst)
{
    bool ok = false;
    const int n = cst.trimmed().toInt(&ok);
    return ok ? n : 0;
}

struct Bases {
    vk::Decimal naoCumulativa, cumulativa;
    // One source row: taxed situations 1 to 3 at the basic rates of either regime.
    void soma(const Contribuicao& c, const QString& cst, const vk::Decimal& aliquota, const vk::Decimal& valor)
    {
        const int s = situacao(cst);
        if (s < 1 || s > 3) return;
        const vk::Decimal centesimos = r2(aliquota * 100);
        if (centesimos == c.naoCumulativa) naoCumulativa = r2(naoCumulativa + valor);
        else if (centesimos == c.cumulativa) cumulativa = r2(cumulativa + valor);
    }
};

QString taxa(int centesimos)
{
    return vlr_sped(vk::Decimal::fromUnits(centesimos, 2));
}

void m210(EscritorEfd& e, const Contribuicao& c, const char* codCont, const vk::Decimal& base, int centesimos,
          const vk::Decimal& aPagar)
{
    const QString zero = QStringLiteral("0");
    QStringList campos{QLatin1String(codCont), vlr_sped(base), vlr_sped(base)};
    // From the layout that adjusts the base (005, the facts of 2019 on): no adjustment, the
    // adjusted base is the base.
    if (leiauteDesde(e, "005")) campos << zero << zero << vlr_sped(base);
    campos << taxa(centesimos) << zero << QString() << vlr_sped(aPagar) << zero << zero << zero << zero << vlr_sped(aPagar);
    EscreveRegistro(e, kBlocoM, QLatin1String(c.m210), campos);
}

void contribuicao(EscritorEfd& e, const Contribuicao& c)
{
    RegistrosSped& r = e.registros;
    const ParametrosEscrita& p = e.parametros;
    ListasCfop listas;
    listas.s_p_c_Nao_gera_PC = p.s_p_c_Nao_gera_PC;
    // The exclusion holds while the list has a CFOP at all.
    const bool exclui = !SoNumeros(p.s_p_c_Nao_gera_PC.join(QLatin1Char('\n'))).isEmpty();
    Bases b;
    const auto dec = [](vk::db::MemTable& t, const char* n) { return t.FieldByName(QLatin1String(n)).AsDecimal(); };
    const auto texto = [](vk::db::MemTable& t, const char* n) { return t.FieldByName(QLatin1String(n)).AsString(); };
    for (r.tblB_A170.First(); !r.tblB_A170.Eof(); r.tblB_A170.Next()) {
        e.Porcento(QLatin1Char('C'));
        b.soma(c, texto(r.tblB_A170, "cst_pis"), dec(r.tblB_A170, c.campoAliquota), dec(r.tblB_A170, c.campoBase));
    }
    for (r.tblB_C170.First(); !r.tblB_C170.Eof(); r.tblB_C170.Next()) {
        e.Porcento(QLatin1Char('C'));
        if (exclui && listas.cfop_Nao_gera_PC(texto(r.tblB_C170, "cfop"))) continue;
        b.soma(c, texto(r.tblB_C170, "cst_pis"), dec(r.tblB_C170, c.campoAliquota), dec(r.tblB_C170, c.campoBase));
    }
    const QString aliqCupom = QString::fromLatin1(c.campoAliquota).toUpper();
    percorreItensConsolidados(e, [&](vk::db::Query& q) {
        e.Porcento(QLatin1Char('C'));
        b.soma(c, q.FieldByName(QStringLiteral("CST_PC")).AsString(), q.FieldByName(aliqCupom).AsDecimal(),
               q.FieldByName(QStringLiteral("VL_ITEM")).AsDecimal());
    });

    // No credit, withholding or other deduction reduces the contribution.
    const vk::Decimal zero(0);
    const vk::Decimal ncPeriodo = b.naoCumulativa.multiply(vk::Decimal::fromUnits(c.naoCumulativa, 4), 2);
    const vk::Decimal ncDevida = r2(ncPeriodo - zero - zero);
    const vk::Decimal ncAPagar = r2(ncDevida - zero - zero);
    const vk::Decimal cumPeriodo = b.cumulativa.multiply(vk::Decimal::fromUnits(c.cumulativa, 4), 2);
    const vk::Decimal cumAPagar = r2(cumPeriodo - zero - zero);
    const vk::Decimal total = r2(ncAPagar + cumAPagar);
    const QString z = QStringLiteral("0");
    EscreveRegistro(e, kBlocoM, QLatin1String(c.m200),
                    {vlr_sped(ncPeriodo), z, z, vlr_sped(ncDevida), z, z, vlr_sped(ncAPagar), vlr_sped(cumPeriodo), z, z,
                     vlr_sped(cumAPagar), vlr_sped(total)});
    if (ncAPagar > 0) {
        EscreveRegistro(e, kBlocoM, QLatin1String(c.m205), {QStringLiteral("08"), QLatin1String(c.receitaNc), vlr_sped(ncAPagar)});
        m210(e, c, "01", b.naoCumulativa, c.naoCumulativa, ncAPagar);
    }
    if (cumAPagar > 0) {
        EscreveRegistro(e, kBlocoM, QLatin1String(c.m205), {QStringLiteral("12"), QLatin1String(c.receitaCum), vlr_sped(cumAPagar)});
        m210(e, c, "51", b.cumulativa, c.cumulativa, cumAPagar);
    }
}

void semContribuicao(EscritorEfd& e, const QString& tipo, const char* m400, const char* m410)
{
    RegistrosSped& r = e.registros;
    vk::db::MemTable& t400 = r.tblB_M400;
    vk::db::MemTable& t410 = r.tblB_M410;
    const QString conta = contaSped(e);
    t410.setIndexFieldNames(QStringLiteral("tipo_cst;cst_pis;nat_rec"));
    const auto texto = [](vk::db::MemTable& t, const char* n) { return t.FieldByName(QLatin1String(n)).AsString().trimmed(); };
    for (t400.First(); !t400.Eof(); t400.Next()) {
        if (texto(t400, "tipo_cst") != tipo) continue;
        const QString cst = texto(t400, "cst_pis");
        EscreveRegistro(e, kBlocoM, QLatin1String(m400),
                        {EscritorEfd::cp(cst, 2), vlr_sped(t400.FieldByName(QStringLiteral("vlr_tot_ope")).AsDecimal()), conta, QString()});
        for (t410.First(); !t410.Eof(); t410.Next()) {
            if (texto(t410, "tipo_cst") != tipo || texto(t410, "cst_pis") != cst) continue;
            const vk::Decimal valor = t410.FieldByName(QStringLiteral("vl_rec")).AsDecimal();
            if (valor > 0)
                EscreveRegistro(e, kBlocoM, QLatin1String(m410), {EscritorEfd::cp(texto(t410, "nat_rec"), 3), vlr_sped(valor), conta, QString()});
        }
    }
}

} // namespace

void LineM100_105(EscritorEfd&) {}

void LineM200_210(EscritorEfd& e)
{
    contribuicao(e, kPis);
}

void LineM400_410(EscritorEfd& e)
{
    semContribuicao(e, QStringLiteral("P"), "M400", "M410");
}

void LineM500_505(EscritorEfd&) {}

void LineM600_610(EscritorEfd& e)
{
    contribuicao(e, kCofins);
}

void LineM800_810(EscritorEfd& e)
{
    semContribuicao(e, QStringLiteral("C"), "M800", "M810");
}

} // namespace vk::efd
