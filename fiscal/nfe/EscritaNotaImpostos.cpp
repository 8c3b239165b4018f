// The tax groups of an item, into the tax buffer: ICMS by CST (normal regime) or CSOSN (Simples
// Nacional) with the poverty-fund keys, the interstate sharing, ISSQN, IPI, PIS and COFINS.
// Every running total is the sum of the values the items write under the key it totals.
#include "EscritaNota.h"

#include <base/frmfuncvkq.h>

namespace vk::nfe {

namespace {

// The value as the file carries it, to be summed (n decimals, halves away from zero).
vk::Decimal escrito(const vk::Decimal& v, int casas)
{
    return v.round(casas, vk::Rounding::HalfAwayFromZero);
}

} // namespace

// ---- ICMS ----

QString EscritaNota::vicmsStCalculado(const vk::Decimal& proprio) const
{
    // The ST value left empty: the tax over the ST base less the item's own ICMS, never below 0.
    const vk::Decimal icms = num(campoItem("icm_pro"), it().s("icm_pro"));
    const vk::Decimal r = it().d("icm_pro_st") > 0 ? it().d("icm_pro_st") : icms;
    if (it().d("vlr_icms_St") > 0) return dc(campoItem("vlr_icms_St"), it().d("vlr_icms_St"), 2);
    const vk::Decimal st = arred(2, arred(2, PorCento(it().d("bc_icms_s"), r)) - proprio);
    return dc(campoItem("vlr_icms_St"), st > 0 ? st : vk::Decimal(), 2);
}

void EscritaNota::chavesSt(bool comPredbcSt, const vk::Decimal& proprio)
{
    const vk::Decimal icms = num(campoItem("icm_pro"), it().s("icm_pro"));
    imp(8, QStringLiteral("modbcst"), it().s("cf_pro") == QLatin1String("T") ? QStringLiteral("5") : QStringLiteral("4"));
    imp(8, QStringLiteral("pmvast"), dc(campoItem("perc_adc_icms_subts"), it().d("perc_adc_icms_subts"), 2));
    if (comPredbcSt) imp(8, QStringLiteral("predbcSt"), dc(campoItem("perc_red_icms"), it().d("perc_red_icms"), 2));
    imp(8, QStringLiteral("vbcst"), dc(campoItem("bc_icms_s"), it().d("bc_icms_s"), 2));
    imp(8, QStringLiteral("picmsst"), dc(campoItem("icm_pro_st"), it().d("icm_pro_st") > 0 ? it().d("icm_pro_st") : icms, 2));
    imp(8, QStringLiteral("vicmsst"), vicmsStCalculado(proprio));
}

void EscritaNota::chavesStInformadas(const vk::Decimal& proprio)
{
    imp(8, QStringLiteral("modbcst"), it().s("cf_pro") == QLatin1String("T") ? QStringLiteral("5") : QStringLiteral("4"));
    imp(8, QStringLiteral("pmvast"), dc(campoItem("perc_adc_icms_subts"), it().d("perc_adc_icms_subts"), 2));
    imp(8, QStringLiteral("vbcst"), dc(campoItem("bc_icms_s"), it().d("bc_icms_s"), 2));
    imp(8, QStringLiteral("picmsst"), dc(campoItem("icm_pro_st"), it().d("icm_pro_st"), 2));
    const vk::Decimal st = arred(2, arred(2, PorCento(it().d("bc_icms_s"), it().d("icm_pro_st"))) - proprio);
    imp(8, QStringLiteral("vicmsst"), dc(campoItem("vlr_icms_St"), it().d("vlr_icms_St") > 0 ? it().d("vlr_icms_St") : st > 0 ? st : vk::Decimal(), 2));
    Gera_rotulo_vbcFcp_pFcp_vFcp(QStringLiteral("sss"), QStringLiteral("ICMS_ST"));
}

bool EscritaNota::algumSt() const
{
    return it().d("perc_adc_icms_subts") > 0 || it().d("bc_icms_s") > 0 || it().d("icm_pro_st") > 0 || it().d("vlr_icms_St") > 0;
}

void EscritaNota::chavesStProntas()
{
    imp(8, QStringLiteral("modbcST"), QStringLiteral("3"));
    imp(8, QStringLiteral("pmvast"), dc(campoItem("perc_adc_icms_subts"), it().d("perc_adc_icms_subts"), 2));
    imp(8, QStringLiteral("vbcst"), dc(campoItem("bc_icms_s"), it().d("bc_icms_s"), 2));
    imp(8, QStringLiteral("picmsst"), dc(campoItem("icm_pro_st"), it().d("icm_pro_st"), 2));
    imp(8, QStringLiteral("vicmsst"), dc(campoItem("vlr_icms_St"), it().d("vlr_icms_St"), 2));
    Gera_rotulo_vbcFcp_pFcp_vFcp(QStringLiteral("sss"), QStringLiteral("ICMS_ST"));
}

void EscritaNota::GeraICMS_ISS_RN_Memo_4g()
{
    if (!it().d("iss_aliq").isZero()) {
        GeraICMS_de_partilha_estados_4g();
        GeraISSQN();
        return;
    }
    const QString codigo = PreencheZeros(numeroDe(it().s("st_pro")), 3);
    const QString orig = codigo.left(1);
    const int cst = codigo.mid(1).toInt();
    const QString cstTexto = PreencheZeros(cst, 2);

    // The expenses of the item taxed at the document's expense rate.
    vk::Decimal r = vk::Decimal::fromUnits(numeroDe(n().s("desc_porc_cota")), 2);
    vk::Decimal s, e;
    if (r > 0) {
        s = arred(2, vFreteItem + vSegItem + vOutroItem - vDescItem);
        e = arred(2, PorCento(s, r));
        if (e.isZero()) r = vk::Decimal();
    }
    const bool despesas = r > 0 && m_e.somaDespesasNoIcms;
    const vk::Decimal icmPro = num(campoItem("icm_pro"), it().s("icm_pro"));
    // The expenses join the item's base and are taxed at the item's rate, so the group's value
    // is its base times its rate (one rate a group).
    vk::Decimal B = it().d("bc_icms");
    if (despesas) B += s;
    const vk::Decimal V = arred(2, PorCento(B, icmPro));
    const auto grupoDespesas = [&] {
        impCab(6, QStringLiteral("[ICMS90]"));
        imp(8, QStringLiteral("orig"), orig);
        imp(8, QStringLiteral("cst"), QStringLiteral("90"));
        imp(8, QStringLiteral("modbc"), QStringLiteral("3"));
        imp(8, QStringLiteral("vbc"), dc(campoItem("vbc"), s, 2));
        imp(8, QStringLiteral("picms"), dc(QStringLiteral("desc_porc_cota"), r, 2));
        imp(8, QStringLiteral("vicms"), dc(campoItem("vicms"), e, 2));
    };
    const auto deducao = [&] {
        totBcIcmsDeduzir += s;
        totIcmsDeduzir += e;
    };
    const auto cabecalho = [&](const QString& grupo) {
        impCab(6, grupo);
        imp(8, QStringLiteral("orig"), orig);
        imp(8, QStringLiteral("cst"), cstTexto);
    };
    const auto proprio = [&](bool reducao) {
        imp(8, QStringLiteral("modbc"), QStringLiteral("3"));
        if (reducao) imp(8, QStringLiteral("predbc"), dc(campoItem("perc_red_icms"), it().d("perc_red_icms"), 2));
        imp(8, QStringLiteral("vbc"), dc(campoItem("bc_icms"), B, 2));
        imp(8, QStringLiteral("picms"), dc(campoItem("icm_pro"), icmPro, 2));
        imp(8, QStringLiteral("vicms"), dc(campoItem("icm_pro"), V, 2));
    };
    const vk::Decimal qtdMono = escrito(it().d("bc_icms_s"), 3);
    const vk::Decimal valorMono = arred(2, it().d("icm_pro_st") * it().d("bc_icms_s"));

    switch (cst) {
    case 0:
        cabecalho(QStringLiteral("[ICMS00]"));
        proprio(false);
        // This group's poverty fund stands on the group's own base (it has no base of its own).
        if (finalidadeNormal && it().d("vlr_fcp") > 0) {
            const vk::Decimal fcp = arred(2, PorCento(B, it().d("pFcp")));
            imp(8, QStringLiteral("pFcp"), dc(campoItem("pFcp"), it().d("pFcp"), 2));
            imp(8, QStringLiteral("vFcp"), dc(campoItem("vlr_fcp"), fcp, 2));
            totFcp = arred(2, totFcp + fcp);
        }
        break;
    case 2:
        cabecalho(QStringLiteral("[ICMS02]"));
        imp(8, QStringLiteral("qbcMono"), dc(campoItem("bc_icms_s"), qtdMono, 3));
        imp(8, QStringLiteral("adRemIcms"), dc(campoItem("icm_pro_st"), it().d("icm_pro_st"), 4));
        imp(8, QStringLiteral("vIcmsMono"), dc(campoItem("icm_pro_st"), valorMono, 2));
        totIcmsMono += valorMono;
        totQbcMono += qtdMono; // the quantity the item writes is part of the document's too
        break;
    case 10:
        cabecalho(QStringLiteral("[ICMS10]"));
        proprio(false);
        Gera_rotulo_vbcFcp_pFcp_vFcp(QStringLiteral("sss"), QStringLiteral("ICMS"));
        chavesSt(false, V);
        Gera_rotulo_vbcFcp_pFcp_vFcp(QStringLiteral("sss"), QStringLiteral("ICMS_ST"));
        break;
    case 15:
        cabecalho(QStringLiteral("[ICMS15]"));
        break;
    case 20:
        cabecalho(QStringLiteral("[ICMS20]"));
        proprio(true);
        Gera_rotulo_vbcFcp_pFcp_vFcp(QStringLiteral("sss"), QStringLiteral("ICMS"));
        break;
    case 30:
        cabecalho(QStringLiteral("[ICMS30]"));
        chavesSt(false, {});
        Gera_rotulo_vbcFcp_pFcp_vFcp(QStringLiteral("sss"), QStringLiteral("ICMS_ST"));
        break;
    case 40:
    case 41:
    case 50:
        if (despesas && e > 0) {
            grupoDespesas();
        } else {
            if (despesas && e < 0) deducao();
            cabecalho(QStringLiteral("[ICMS40]"));
        }
        break;
    case 51:
        if (despesas && e > 0) {
            cabecalho(QStringLiteral("[ICMS51]"));
            imp(8, QStringLiteral("modbc"), QStringLiteral("3"));
            imp(8, QStringLiteral("vbc"), dc(campoItem("vbc"), s, 2));
            imp(8, QStringLiteral("picms"), dc(QStringLiteral("desc_porc_cota"), r, 2));
            imp(8, QStringLiteral("vicms"), dc(campoItem("vicms"), e, 2));
        } else if (despesas && e < 0) {
            deducao();
            cabecalho(QStringLiteral("[ICMS51]"));
        } else {
            cabecalho(QStringLiteral("[ICMS51]"));
            const vk::Decimal base = it().d("bc_icms"), devido = it().d("Aliq_Cred_Icms");
            const vk::Decimal op = arred(2, PorCento(base, icmPro));
            if (base > 0 && devido > 0) {
                const vk::Decimal dif = arred(2, op - devido);
                imp(8, QStringLiteral("modbc"), QStringLiteral("3"));
                imp(8, QStringLiteral("vbc"), dc(campoItem("bc_icms"), base, 2));
                imp(8, QStringLiteral("picms"), dc(campoItem("icm_pro"), icmPro, 2));
                imp(8, QStringLiteral("vicmsOp"), dc(campoItem("bc_icms"), op, 2));
                imp(8, QStringLiteral("pDif"), dc(campoItem("Aliq_Cred_Icms"), op.isZero() ? vk::Decimal() : arred(4, (dif * 100).divide(op, 8)), 4));
                imp(8, QStringLiteral("vicmsDif"), dc(campoItem("Aliq_Cred_Icms"), dif, 2));
                imp(8, QStringLiteral("vicms"), dc(campoItem("Aliq_Cred_Icms"), devido, 2));
            } else if (base > 0 && it().d("pIcmsDif") > 0) {
                imp(8, QStringLiteral("modbc"), QStringLiteral("3"));
                imp(8, QStringLiteral("vbc"), dc(campoItem("bc_icms"), base, 2));
                imp(8, QStringLiteral("picms"), dc(campoItem("icm_pro"), icmPro, 2));
                imp(8, QStringLiteral("vicmsOp"), dc(campoItem("bc_icms"), op, 2));
                imp(8, QStringLiteral("pDif"), dc(campoItem("pIcmsDif"), it().d("pIcmsDif"), 4));
                imp(8, QStringLiteral("vicmsDif"), dc(campoItem("bc_icms"), op, 2));
                imp(8, QStringLiteral("vicms"), QStringLiteral("0.00"));
            } else if (base > 0) {
                imp(8, QStringLiteral("vbc"), dc(campoItem("bc_icms"), base, 2));
            }
        }
        Gera_rotulo_vbcFcp_pFcp_vFcp(QStringLiteral("sss"), QStringLiteral("ICMS"));
        break;
    case 53:
        cabecalho(QStringLiteral("[ICMS53]"));
        imp(8, QStringLiteral("qbcMonoDif"), dc(campoItem("bc_icms_s"), qtdMono, 3));
        imp(8, QStringLiteral("adRemIcmsDif"), dc(campoItem("icm_pro_st"), it().d("icm_pro_st"), 4));
        imp(8, QStringLiteral("vIcmsMonoDif"), dc(campoItem("icm_pro_st"), valorMono, 2));
        imp(8, QStringLiteral("qbcMono"), dc(campoItem("bc_icms_s"), qtdMono, 3));
        totQbcMono += qtdMono;
        break;
    case 60:
        if (despesas && e > 0) {
            grupoDespesas();
        } else {
            if (despesas && e < 0) deducao();
            cabecalho(QStringLiteral("[ICMS60]"));
            imp(8, QStringLiteral("vbcstret"), dc(campoItem("bc_icms_s"), it().d("bc_icms_s"), 2));
            imp(8, QStringLiteral("pSt"), dc(campoItem("icm_pro_st"), it().d("icm_pro_st"), 2));
            const vk::Decimal rst = it().d("icm_pro_st") > 0 ? it().d("icm_pro_st") : icmPro;
            imp(8, QStringLiteral("vicmsstret"), dc(campoItem("bc_icms_s"), arred(2, PorCento(it().d("bc_icms_s"), rst)), 2));
            Gera_rotulo_vbcFcp_pFcp_vFcp(QStringLiteral("sss"), QStringLiteral("ICMS_ST_RET"));
        }
        break;
    case 61: {
        cabecalho(QStringLiteral("[ICMS61]"));
        const vk::Decimal qtd = escrito(it().d("bc_icms_s"), 3);
        imp(8, QStringLiteral("qbcMonoRet"), dc(campoItem("bc_icms_s"), qtd, 3));
        imp(8, QStringLiteral("adRemIcmsRet"), dc(campoItem("icm_pro_st"), it().d("icm_pro_st"), 4));
        imp(8, QStringLiteral("vIcmsMonoRet"), dc(campoItem("icm_pro_st"), valorMono, 2));
        totIcmsMonoRet += valorMono;
        totQbcMonoRet += qtd;
        break;
    }
    case 70:
        cabecalho(QStringLiteral("[ICMS70]"));
        proprio(true);
        chavesSt(true, V);
        Gera_rotulo_vbcFcp_pFcp_vFcp(QStringLiteral("sss"), QStringLiteral("ICMS"));
        Gera_rotulo_vbcFcp_pFcp_vFcp(QStringLiteral("sss"), QStringLiteral("ICMS_ST"));
        break;
    case 90: {
        cabecalho(QStringLiteral("[ICMS90]"));
        const vk::Decimal proprio90 = despesas ? it().d("Aliq_Cred_Icms") + arred(2, PorCento(s, icmPro)) : it().d("Aliq_Cred_Icms");
        if (it().d("bc_icms") > 0 || r > 0) {
            imp(8, QStringLiteral("modbc"), QStringLiteral("3"));
            imp(8, QStringLiteral("vbc"), dc(campoItem("bc_icms"), despesas ? it().d("bc_icms") + s : it().d("bc_icms"), 2));
            imp(8, QStringLiteral("picms"), dc(campoItem("icm_pro"), icmPro, 2));
            imp(8, QStringLiteral("vicms"), dc(campoItem("Aliq_Cred_Icms"), proprio90, 2));
            Gera_rotulo_vbcFcp_pFcp_vFcp(QStringLiteral("sss"), QStringLiteral("ICMS"));
        }
        if (it().d("bc_icms_s") > 0) chavesStInformadas(it().d("bc_icms") > 0 || r > 0 ? proprio90 : vk::Decimal());
        break;
    }
    case 98: {
        // Ready-made values: adc1 selects the group, adc2 carries the ICMS value.
        const qint64 grupo = numeroDe(it().s("adc1"));
        if (grupo != 10 && grupo != 90) break;
        impCab(6, grupo == 10 ? QStringLiteral("[ICMS10]") : QStringLiteral("[ICMS90]"));
        imp(8, QStringLiteral("orig"), QStringLiteral("0"));
        imp(8, QStringLiteral("modbc"), QStringLiteral("3"));
        imp(8, QStringLiteral("cst"), grupo == 10 ? QStringLiteral("10") : QStringLiteral("90"));
        imp(8, QStringLiteral("vbc"), dc(campoItem("bc_icms"), it().d("bc_icms"), 2));
        imp(8, QStringLiteral("picms"), dc(campoItem("icm_pro"), icmPro, 2));
        imp(8, QStringLiteral("vicms"), dc(campoItem("adc2"), it().s("adc2"), 2));
        Gera_rotulo_vbcFcp_pFcp_vFcp(QStringLiteral("sss"), QStringLiteral("ICMS"));
        if (grupo == 10 || algumSt()) chavesStProntas();
        break;
    }
    case 99:
        // The record carries the ICMS value in the base field.
        impCab(6, QStringLiteral("[ICMS90]"));
        imp(8, QStringLiteral("orig"), QStringLiteral("0"));
        imp(8, QStringLiteral("cst"), QStringLiteral("90"));
        imp(8, QStringLiteral("modbc"), QStringLiteral("3"));
        imp(8, QStringLiteral("vbc"), QStringLiteral("0.00"));
        imp(8, QStringLiteral("picms"), QStringLiteral("0.00"));
        imp(8, QStringLiteral("vicms"), dc(campoItem("bc_icms"), it().d("bc_icms"), 2));
        Gera_rotulo_vbcFcp_pFcp_vFcp(QStringLiteral("sss"), QStringLiteral("ICMS"));
        break;
    default:
        break;
    }
    GeraICMS_de_partilha_estados_4g();
    GeraISSQN();
}

void EscritaNota::GeraICMS_ISS_Simples_Memo_4g()
{
    if (!it().d("iss_aliq").isZero()) {
        GeraICMS_de_partilha_estados_4g();
        GeraISSQN();
        return;
    }
    const QString codigo = PreencheZeros(numeroDe(it().s("st_pro")), 4);
    const QString orig = codigo.left(1);
    const int csosn = codigo.mid(1).toInt();
    const vk::Decimal icmPro = num(campoItem("icm_pro"), it().s("icm_pro"));
    const auto cabecalho = [&](const QString& grupo, const QString& codigoCsosn) {
        impCab(6, grupo);
        imp(8, QStringLiteral("orig"), orig);
        imp(8, QStringLiteral("csosn"), codigoCsosn);
    };
    // The ICMS of the operation itself, which the ST value leaves out.
    const vk::Decimal proprioSimples = arred(2, PorCento(it().d("bc_icms"), icmPro));
    const auto credito = [&] {
        const vk::Decimal taxa = it().d("Aliq_Cred_Icms");
        const vk::Decimal sub = num(campoItem("sub_tot_pro"), it().s("sub_tot_pro"));
        imp(8, QStringLiteral("pCredsn"), dc(campoItem("Aliq_Cred_Icms"), taxa, 2));
        imp(8, QStringLiteral("vCredIcmssn"), dc(campoItem("Aliq_Cred_Icms"), arred(2, PorCento(sub, taxa)), 2));
    };
    switch (csosn) {
    case 101:
        cabecalho(QStringLiteral("[ICMSSN101]"), QStringLiteral("101"));
        credito();
        break;
    case 102:
    case 103:
    case 300:
    case 400:
        cabecalho(QStringLiteral("[ICMSSN102]"), QString::number(csosn));
        break;
    case 201:
        cabecalho(QStringLiteral("[ICMSSN201]"), QStringLiteral("201"));
        chavesSt(false, proprioSimples);
        credito();
        Gera_rotulo_vbcFcp_pFcp_vFcp(QStringLiteral("sss"), QStringLiteral("ICMS_ST"));
        break;
    case 202:
    case 203:
        cabecalho(QStringLiteral("[ICMSSN202]"), QString::number(csosn));
        chavesSt(false, proprioSimples);
        Gera_rotulo_vbcFcp_pFcp_vFcp(QStringLiteral("sss"), QStringLiteral("ICMS_ST"));
        break;
    case 500: {
        cabecalho(QStringLiteral("[ICMSSN500]"), QStringLiteral("500"));
        imp(8, QStringLiteral("vbcstret"), dc(campoItem("bc_icms_s"), it().d("bc_icms_s"), 2));
        imp(8, QStringLiteral("pSt"), dc(campoItem("icm_pro_st"), it().d("icm_pro_st"), 2));
        const vk::Decimal rst = it().d("icm_pro_st") > 0 ? it().d("icm_pro_st") : icmPro;
        imp(8, QStringLiteral("vicmsstret"), dc(campoItem("bc_icms_s"), arred(2, PorCento(it().d("bc_icms_s"), rst)), 2));
        Gera_rotulo_vbcFcp_pFcp_vFcp(QStringLiteral("sss"), QStringLiteral("ICMS_ST_RET"));
        break;
    }
    case 900:
        cabecalho(QStringLiteral("[ICMSSN900]"), QStringLiteral("900"));
        if (it().d("bc_icms") > 0) {
            imp(8, QStringLiteral("modbc"), QStringLiteral("3"));
            imp(8, QStringLiteral("vbc"), dc(campoItem("bc_icms"), it().d("bc_icms"), 2));
            imp(8, QStringLiteral("picms"), dc(campoItem("icm_pro"), icmPro, 2));
            imp(8, QStringLiteral("vicms"), dc(campoItem("Aliq_Cred_Icms"), it().d("Aliq_Cred_Icms"), 2));
        }
        if (it().d("bc_icms_s") > 0) chavesStInformadas(it().d("bc_icms") > 0 ? it().d("Aliq_Cred_Icms") : vk::Decimal());
        break;
    case 98:
        cabecalho(QStringLiteral("[ICMSSN900]"), QStringLiteral("900"));
        imp(8, QStringLiteral("modbc"), QStringLiteral("3"));
        imp(8, QStringLiteral("vbc"), dc(campoItem("bc_icms"), it().d("bc_icms"), 2));
        imp(8, QStringLiteral("picms"), dc(campoItem("icm_pro"), icmPro, 2));
        imp(8, QStringLiteral("vicms"), dc(campoItem("adc2"), it().s("adc2"), 2));
        if (algumSt()) chavesStProntas();
        break;
    default:
        break;
    }
    GeraICMS_de_partilha_estados_4g();
    GeraISSQN();
}

void EscritaNota::Gera_rotulo_vbcFcp_pFcp_vFcp(const QString& mascara, const QString& tipo)
{
    if (!finalidadeNormal) return;
    const QString t = tipo.toUpper();
    const auto liga = [&](int k) { return mascara.mid(k, 1) == QLatin1String("s"); };
    const auto tres = [&](const QStringList& chaves, const char* base, const char* taxa, const char* valor) {
        if (liga(0)) imp(8, chaves[0], dc(campoItem(base), it().d(base), 2));
        if (liga(1)) imp(8, chaves[1], dc(campoItem(taxa), it().d(taxa), 2));
        if (liga(2)) imp(8, chaves[2], dc(campoItem(valor), it().d(valor), 2));
    };
    if (t == QLatin1String("ICMS")) {
        if (!(it().d("vlr_fcp") > 0)) return;
        tres({QStringLiteral("vbcFcp"), QStringLiteral("pFcp"), QStringLiteral("vFcp")}, "bc_fcp", "pFcp", "vlr_fcp");
        totFcp = arred(2, totFcp + escrito(it().d("vlr_fcp"), 2));
    } else if (t == QLatin1String("ICMS_ST")) {
        if (!(it().d("vlr_fcp_st") > 0)) return;
        tres({QStringLiteral("vbcFcpSt"), QStringLiteral("pFcpSt"), QStringLiteral("vFcpSt")}, "bc_fcp_st", "pFcpSt", "vlr_fcp_st");
        totFcpSt = arred(2, totFcpSt + escrito(it().d("vlr_fcp_st"), 2));
    } else if (t == QLatin1String("ICMS_ST_RET")) {
        if (!(it().d("vlr_fcp_st") > 0)) return;
        tres({QStringLiteral("vbcFcpStRet"), QStringLiteral("pFcpStRet"), QStringLiteral("vFcpStRet")}, "bc_fcp_st", "pFcpRet",
             "vlr_fcp_st");
        totFcpStRet = arred(2, totFcpStRet + escrito(it().d("vlr_fcp_st"), 2));
    }
}

// ---- Interstate sharing ----

void EscritaNota::GeraICMS_de_partilha_estados_4g()
{
    if (it().b("printAdc") && it().s("adc10") == QLatin1String(kMarcaCombustivel)
        && it().s("cfop_item").startsWith(QLatin1Char('6')))
        partilhaItem = false;
    const vk::Decimal inter = it().d("icmsInter"), dest = it().d("icmsUfDest"), fcpDest = it().d("fcpUfDest");
    // An interstate sale to a final consumer without registration carries the destination
    // state's group on every item that has the sharing rates, even when the difference is 0.
    if ((inter > 0 || dest > 0) && partilhaAplica && partilhaItem) {
        // Only the interstate rates exist (4, 7 or 12 %): any other is refused by the layout.
        if (inter != vk::Decimal(4) && inter != vk::Decimal(7) && inter != vk::Decimal(12))
            falha(QStringLiteral("% ICMS para fora do estado (item %1)").arg(m_indiceItem),
                  QStringLiteral("%1 % não é uma alíquota interestadual (4, 7 ou 12 %)").arg(inter.round(2).toString().replace(QLatin1Char('.'), QLatin1Char(','))));
        // The whole difference belongs to the destination state.
        const vk::Decimal parte = 100;
        percPartilhaOrig = 100 - parte;
        percPartilhaDest = parte;
        const vk::Decimal base = real(campoItem("bc_icms"), it().d("bc_icms").toString());
        const vk::Decimal diff = dest > inter ? arred(2, dest - inter) : vk::Decimal();
        const vk::Decimal difal = arred(2, PorCento(base, diff));
        const vk::Decimal fcp = arred(2, PorCento(base, fcpDest));
        impCab(6, QStringLiteral("[ICMSUFDEST]"));
        if (cfg("COD_REG_TRIB").toInt() != 1) {
            imp(8, QStringLiteral("VBCUFDEST"), dc(campoItem("bc_icms"), base, 2));
            imp(8, QStringLiteral("VBCFCPUFDEST"), dc(campoItem("bc_icms"), base, 2));
            imp(8, QStringLiteral("VFCPUFDEST"), dc(campoItem("fcpUfDest"), fcp, 2));
            imp(8, QStringLiteral("VICMSUFDEST"), dc(campoItem("icmsUfDest"), difal, 2));
            imp(8, QStringLiteral("VICMSUFREMET"), QStringLiteral("0.00"));
            totIcmsUfDest = arred(2, totIcmsUfDest + difal);
            totFcpUfDest = arred(2, totFcpUfDest + fcp);
            if (difal.isZero() && fcp.isZero()) partilhaZerada = true;
        } else {
            for (const char* chave : {"VBCUFDEST", "VBCFCPUFDEST", "VFCPUFDEST", "VICMSUFDEST", "VICMSUFREMET"})
                imp(8, QString::fromLatin1(chave), QStringLiteral("0.00"));
            partilhaZerada = true;
        }
        imp(8, QStringLiteral("PFCPUFDEST"), dc(campoItem("fcpUfDest"), fcpDest, 4));
        imp(8, QStringLiteral("PICMSUFDEST"), dc(campoItem("icmsUfDest"), dest, 4));
        imp(8, QStringLiteral("PICMSINTER"), dc(campoItem("icmsInter"), inter, 2));
        imp(8, QStringLiteral("PICMSINTERPART"), dc(QStringLiteral("PICMSINTERPART"), parte, 4));
        return;
    }
    // An interstate sale to a final consumer who is no contributor cannot go out without the
    // group (the authority refuses it): a taxed item without the DIFAL rates stops the document.
    const int situacao = int(numeroDe(it().s("st_pro")) % (cfg("COD_REG_TRIB").toInt() == 1 ? 1000 : 100));
    const bool isento = situacao == 40 || situacao == 41 || situacao == 50 || situacao == 103 || situacao == 300 || situacao == 400;
    if (partilhaAplica && partilhaItem && finalidadeNormal && m_modelo == 55 && cfg("COD_REG_TRIB").toInt() != 1 && !isento
        && digitos(n().s("cfop_not")).startsWith(QLatin1Char('6')))
        falha(QStringLiteral("% ICMS para fora do estado (item %1)").arg(m_indiceItem),
              QStringLiteral("a venda a consumidor final não contribuinte de outro estado leva o ICMS do estado de destino (DIFAL): "
                             "informe as alíquotas do DIFAL na nota"));
    if (ambienteTeste && !digitos(n().s("IE_not")).isEmpty() && estadoDoAmbienteTeste(n().s("uf_not"))) {
        impCab(6, QStringLiteral("[ICMSUFDEST]"));
        imp(8, QStringLiteral("VBCUFDEST"), QStringLiteral("0.00"));
        imp(8, QStringLiteral("VBCFCPUFDEST"), QStringLiteral("0.00"));
        imp(8, QStringLiteral("PFCPUFDEST"), QStringLiteral("0.0000"));
        imp(8, QStringLiteral("PICMSUFDEST"), QStringLiteral("0.000"));
        // Only the interstate rates exist (4, 7 or 12 %): the item's, else 12.
        const bool taxaInter = inter == vk::Decimal(4) || inter == vk::Decimal(7) || inter == vk::Decimal(12);
        imp(8, QStringLiteral("PICMSINTER"), dc(campoItem("icmsInter"), taxaInter ? inter : vk::Decimal(12), 2));
        imp(8, QStringLiteral("PICMSINTERPART"), QStringLiteral("0.0000"));
        imp(8, QStringLiteral("VFCPUFDEST"), QStringLiteral("0.00"));
        imp(8, QStringLiteral("VICMSUFDEST"), QStringLiteral("0.00"));
        imp(8, QStringLiteral("VICMSUFREMET"), QStringLiteral("0.00"));
    }
}

// ---- PIS, COFINS, IPI, ISSQN ----

// PIS and COFINS share one writer: the groups differ only by their names and fields.
// The situation (CST) chooses the group, as the layout lists each one under a single group:
// 01 and 02 by rate, 03 by quantity, 04 to 09 not taxed, 49 to 99 the other operations. The
// kind the nature names ("PISALIQ", "COFINSNT"...) only stands in for a situation never
// recorded (CST 0): 03 for the group by quantity, not taxed 07 when it names none or the untaxed
// group.
void EscritaNota::grupoPisCofins(const CamposPisCofins& c, vk::Decimal& valorTotal)
{
    const auto d = [&](const char* campo) { return it().d(campo); };
    const auto v = [&](const char* campo, const vk::Decimal& valor, int casas) { return dc(campoItem(campo), valor, casas); };
    const vk::Decimal vp = arred(2, PorCento(d(c.vbc), d(c.aliq)));
    const vk::Decimal vq = arred(2, d(c.aliqReal) * d(c.qtd));
    const QString nome = c.grupo.toUpper();
    const QString tipo = it().s(c.tipo).toUpper();
    const QStringView forma = tipo.startsWith(nome) ? QStringView(tipo).mid(nome.size()) : QStringView();
    int cst = int(d(c.cst).toInt64());
    const auto grupo = [&](const char* sufixo) { impCab(6, QLatin1Char('[') + c.grupo + QLatin1String(sufixo) + QLatin1Char(']')); };
    // Named only when the document stops on it.
    const auto campoCst = [&] { return QStringLiteral("CST do %1 (item %2)").arg(nome).arg(m_indiceItem); };
    if (cst == 0) {
        if (forma == QLatin1String("QTDE")) cst = 3; // the group's one situation
        else if (forma.isEmpty() || forma == QLatin1String("NT")) cst = 7;
        else falha(campoCst(), QStringLiteral("não informado na natureza da operação"));
    }
    valorTotal = vk::Decimal();
    if (cst == 1 || cst == 2) {
        grupo("aliq");
        imp(8, QStringLiteral("cst"), PreencheZeros(cst, 2));
        imp(8, QStringLiteral("vbc"), v(c.vbc, d(c.vbc), 2));
        imp(8, c.chaveAliq, v(c.aliq, d(c.aliq), 2));
        imp(8, c.chaveValor, v(c.aliq, vp, 2));
        valorTotal = vp;
    } else if (cst == 3) {
        grupo("qtde");
        imp(8, QStringLiteral("cst"), QStringLiteral("03"));
        imp(8, QStringLiteral("qbcprod"), v(c.qtd, d(c.qtd), 4));
        imp(8, QStringLiteral("valiqprod"), v(c.aliqReal, d(c.aliqReal), 4));
        imp(8, c.chaveValor, v(c.aliqReal, vq, 2));
        // The substitution group only with a base: the layout refuses one of 0.
        if (d(c.vbc) > 0) {
            grupo("st");
            imp(8, QStringLiteral("vbc"), v(c.vbc, d(c.vbc), 2));
            imp(8, c.chaveAliq, v(c.aliq, d(c.aliq), 2));
            imp(8, c.chaveValor, v(c.aliq, vp, 2));
        }
        // The document's total takes the item's own group (by quantity), as the emitter sums
        // it; the substitution group beside it is not part of that total.
        valorTotal = vq;
    } else if (cst >= 4 && cst <= 9) {
        grupo("nt");
        imp(8, QStringLiteral("cst"), PreencheZeros(cst, 2));
    } else if ((cst >= 49 && cst <= 56) || (cst >= 60 && cst <= 67) || (cst >= 70 && cst <= 75) || cst == 98 || cst == 99) {
        grupo("outr");
        imp(8, QStringLiteral("cst"), PreencheZeros(cst, 2));
        if (CstPisCofinsTributado(cst)) {
            imp(8, QStringLiteral("vbc"), vp > 0 ? v(c.vbc, d(c.vbc), 2) : QStringLiteral("0.00"));
            imp(8, c.chaveAliq, v(c.aliq, d(c.aliq), 2));
            imp(8, c.chaveValor, v(c.aliq, vp, 2));
            valorTotal = vp;
        } else {
            imp(8, QStringLiteral("vbc"), QStringLiteral("0.00"));
            imp(8, c.chaveAliq, QStringLiteral("0.00"));
            imp(8, c.chaveValor, QStringLiteral("0.00"));
        }
    } else {
        falha(campoCst(), QStringLiteral("%1 não é uma situação tributária do %2").arg(PreencheZeros(cst, 2), nome));
    }
}

void EscritaNota::GeraPIS_Memo()
{
    grupoPisCofins({"tipo_pis", "pis_cst", "pis_vbc", "pis_ppis", "pis_qtdvnd", "pis_aliq_real", QStringLiteral("pis"),
                    QStringLiteral("ppis"), QStringLiteral("vpis")},
                   pisItem);
}

void EscritaNota::GeraCofins_Memo()
{
    grupoPisCofins({"tipo_cofins", "cofins_cst", "cofins_vbc", "cofins_aliq", "cofins_qtdvnd", "cofins_aliq_real",
                    QStringLiteral("cofins"), QStringLiteral("pcofins"), QStringLiteral("vcofins")},
                   cofinsItem);
}

void EscritaNota::GeraIPI_Memo()
{
    const vk::Decimal valor = it().d("ipi_vlr");
    if (m_finalidade == 4) {
        if (valor > 0) {
            // The share of the goods of the original document that come back: the item's
            // own when the filler knows it, else the whole of what the item lists.
            const vk::Decimal devolvido = it().d("pDevol") > 0 ? it().d("pDevol") : vk::Decimal(100);
            if (devolvido > 100)
                falha(QStringLiteral("Percentual de mercadoria devolvida (item %1)").arg(m_indiceItem), QStringLiteral("%1 % acima de 100 %").arg(devolvido.round(2).toString().replace(QLatin1Char('.'), QLatin1Char(','))));
            impCab(4, QStringLiteral("[IMPOSTODEVOL]"));
            imp(8, QStringLiteral("pDevol"), dc(campoItem("pDevol"), devolvido, 2));
            impCab(10, QStringLiteral("[IPI]"));
            imp(12, QStringLiteral("vipiDevol"), dc(campoItem("ipi_vlr"), valor, 2));
            totIpiDevolvido = arred(2, totIpiDevolvido + escrito(valor, 2));
        }
        return;
    }
    const int enq = it().i("ipi_cEnq");
    const QString cenq = enq < 1 ? QStringLiteral("999") : PreencheZeros(enq, 3);
    const int cst = it().i("cst_IPI");
    if (!(valor > 0) && n().s("desc_porc_senar").toUpper() != QLatin1String("IPI_IS")) {
        if (n().s("desc_senar") != QLatin1String("IE")) return;
        impCab(6, QStringLiteral("[IPI]"));
        imp(8, QStringLiteral("cenq"), cenq);
        impCab(10, QStringLiteral("[IPINT]"));
        imp(12, QStringLiteral("cst"), cstIpiNaoTributado(cst));
        return;
    }
    impCab(6, QStringLiteral("[IPI]"));
    imp(8, QStringLiteral("cenq"), cenq);
    if (cst == 0 || cst == 49 || cst == 50 || cst == 99) {
        impCab(10, QStringLiteral("[IPITRIB]"));
        imp(12, QStringLiteral("cst"), PreencheZeros(cst, 2));
        // An import item carries the base its IPI was computed on; any other, the value of the
        // operation: its goods less its discount with its freight, insurance and other expenses
        // (Decreto 7.212/2010, art. 190, § 1).
        if (it().valor("ipi_vbc").isNull())
            imp(12, QStringLiteral("vbc"),
                dc(campoItem("sub_tot_pro"), num(campoItem("sub_tot_pro"), it().s("sub_tot_pro")) - vDescItem + vFreteItem + vSegItem + vOutroItem, 2));
        else imp(12, QStringLiteral("vbc"), dc(campoItem("ipi_vbc"), it().d("ipi_vbc"), 2));
        imp(12, QStringLiteral("pipi"), dc(campoItem("ipi_aliq"), it().d("ipi_aliq"), 2));
        imp(12, QStringLiteral("vipi"), dc(campoItem("ipi_vlr"), valor, 2));
    } else {
        impCab(10, QStringLiteral("[IPINT]"));
        imp(12, QStringLiteral("cst"), cstIpiNaoTributado(cst));
    }
}

QString EscritaNota::cstIpiNaoTributado(int cst) const
{
    // The situations of an IPI group without tax: entries 01 to 05, exits 51 to 55. Any other
    // (the new item's 50, a taxed one) cannot stand there: the document stops.
    if ((cst >= 1 && cst <= 5) || (cst >= 51 && cst <= 55)) return PreencheZeros(cst, 2);
    falha(QStringLiteral("CST do IPI (item %1)").arg(m_indiceItem),
          QStringLiteral("%1 não serve a um item sem IPI: use 01 a 05 numa entrada, 51 a 55 numa saída").arg(PreencheZeros(cst, 2)));
}

void EscritaNota::GeraISSQN()
{
    if (!(it().d("iss_aliq") > 0)) return;
    const vk::Decimal viss = arred(2, PorCento(it().d("iss_vbc"), it().d("iss_aliq")));
    const QString lista = PreencheZeros(it().d("iss_clisTserv").toInt64(), 4);
    impCab(6, QStringLiteral("[ISSQN]"));
    imp(8, QStringLiteral("vbc"), dc(campoItem("iss_vbc"), it().d("iss_vbc"), 2));
    imp(8, QStringLiteral("valiq"), dc(campoItem("iss_aliq"), it().d("iss_aliq"), 2));
    imp(8, QStringLiteral("vissqn"), dc(campoItem("iss_aliq"), viss, 2));
    imp(8, QStringLiteral("cmunfg"), cfg("COD_MUN_EMI"));
    imp(8, QStringLiteral("cListServ"), lista.left(2) + QLatin1Char('.') + lista.right(2));
    imp(8, QStringLiteral("indIss"), QStringLiteral("1"));
    imp(8, QStringLiteral("cMun"), n().i("cid_prest_servico") != 0 ? cidadeIbge(QStringLiteral("Cidade do destinatário"), n().s("mun_not"), n().s("uf_not"), n().s("cep_not"))
                                                                 : cfg("COD_MUN_EMI"));
    imp(8, QStringLiteral("cpais"), cfg("COD_PAIS_EMI"));
    imp(8, QStringLiteral("nProcesso"), QString());
    imp(8, QStringLiteral("indIncentivo"), QStringLiteral("1"));
    totServicos = arred(2, totServicos + num(campoItem("sub_tot_pro"), it().s("sub_tot_pro")));
    issItem = viss;
}

} // namespace vk::nfe
