#include "TributosItem.h"

#include <base/frmfuncvkq.h>

namespace vk::notas {

using vk::Decimal;

namespace {

Decimal r2(const Decimal& v) { return ArredondaCasas(2, v); }
// round2(taxa x valor / 100), the product exact before the one rounding.
Decimal pct(const Decimal& taxa, const Decimal& valor) { return r2(PorCento(valor, taxa)); }

bool baseParcial(const Decimal& pBase) { return pBase > 0 && pBase <= 100; }

// FCP ST, after the ST of the item: the part not already in the own FCP.
void calculaFcpSt(ItemTributos& i, const CabecalhoTributos& cab)
{
    if (!(i.fcpLer > 0 && i.baseIcmsSt > 0 && !cab.difalMostrado)) return;
    i.bcFcpSt = i.stPauta ? r2(i.baseMva * i.qtdMer) : i.baseIcmsSt;
    i.aliqFcpSt = i.fcpLer;
    i.vlrFcpSt = pct(i.aliqFcpSt, i.bcFcpSt);
    i.vlrFcpSt = r2(i.vlrFcpSt - i.vlrFcp);
}

// Deferral of the own ICMS: the full value goes to the "before" sum, the deferred one to the
// "after" sum and stays on the item; the item carries no ST.
void aplicaDiferimento(ItemTributos& i, const CabecalhoTributos& cab, SomasDiferimento& somas)
{
    i.baseIcms = r2(i.vlrAdcBIcm + i.subTot);
    i.vlrIcms = pct(i.pIcms, i.baseIcms);
    somas.antes += i.vlrIcms;
    i.vlrIcms = pct(Decimal(100) - cab.pDiferimento, i.vlrIcms);
    somas.depois += i.vlrIcms;
    i.baseIcmsSt = 0;
    i.vlrIcmsSt = 0;
    i.pIcmsSt = 0;
    i.baseMva = 0;
}

bool um(int c, std::initializer_list<int> lista)
{
    for (int x : lista)
        if (c == x) return true;
    return false;
}

} // namespace

int Cst_int_sem_origem(const QString& cst, const QString& regime)
{
    int largura = 0;
    if (regime == QLatin1String("N")) largura = 3;
    else if (regime == QLatin1String("S")) largura = 4;
    else return 0;
    const QString parte = cst.trimmed().left(largura);
    if (parte.isEmpty()) return 0;
    int n = 0;
    for (QChar c : parte) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return -1;
        n = n * 10 + (c.unicode() - '0');
    }
    // Zero-filled to the width, the origin digit (the first) dropped.
    return largura == 3 ? n % 100 : n % 1000;
}

void CalculaIcmsProprio(ItemTributos& i, const CabecalhoTributos& cab)
{
    if (!(i.pIcms > 0)) {
        i.pIcms = 0;
        i.baseIcms = 0;
        i.vlrIcms = 0;
        return;
    }
    Decimal base = r2(i.subTot + i.vlrAdcBIcm);
    if (baseParcial(i.pBaseIcm)) base = pct(i.pBaseIcm, base);
    i.baseIcms = base;
    // A zero index divides nothing: the step does not apply.
    if (cab.lerIndiceBcIcms && cab.indiceBcIcms > 0) i.baseIcms = i.baseIcms.divide(cab.indiceBcIcms, 2);
    i.vlrIcms = pct(i.pIcms, i.baseIcms);
}

void CalculaIcmsStPauta(ItemTributos& i)
{
    if (i.icmsPautaInc > 0) {
        i.baseIcmsSt = r2(i.baseMva * i.qtdMer);
        const Decimal cheio = pct(i.pIcmsSt, i.baseIcmsSt);
        const Decimal bruto = r2(i.vlrUni * i.qtdMer);
        const Decimal proprio = pct(i.pIcms, bruto);
        Decimal incremento = r2(i.baseIcmsSt - bruto);
        incremento = pct(i.icmsPautaInc, incremento);
        i.vlrIcmsSt = r2(cheio - incremento - proprio);
    } else {
        i.baseIcmsSt = r2(i.qtdMer * (i.baseMva - i.vlrUni));
        i.vlrIcmsSt = pct(i.pIcmsSt, i.baseIcmsSt);
        i.baseIcmsSt = r2(i.subTot + i.baseIcmsSt);
    }
}

void CalculaIcmsSt(ItemTributos& i, const CabecalhoTributos& cab, bool recalculaProprio)
{
    if (!(i.pIcmsSt > 0)) {
        i.baseIcmsSt = 0;
        i.vlrIcmsSt = 0;
        i.baseMva = 0;
        i.pIcmsSt = 0;
        return;
    }
    Decimal base = r2(i.vlrAdcBIcm + i.subTot);
    if (baseParcial(i.pBaseIcm)) base = pct(i.pBaseIcm, base);
    if (cab.stComIpi) base = r2(i.vlrIpi + base);
    if (i.baseMva > 0) {
        if (i.stPauta) {
            CalculaIcmsStPauta(i);
        } else {
            i.baseIcmsSt = pct(i.baseMva, base);
            i.baseIcmsSt = r2(i.baseIcmsSt + base);
            i.vlrIcmsSt = pct(i.pIcmsSt, i.baseIcmsSt);
            if (recalculaProprio) CalculaIcmsProprio(i, cab);
            i.vlrIcmsSt = r2(i.vlrIcmsSt - i.vlrIcms);
        }
    } else if (i.baseMva.isZero()) {
        // Without a margin the whole ST is charged: the own ICMS is not deducted.
        i.baseIcmsSt = base;
        i.vlrIcmsSt = pct(i.pIcmsSt, i.baseIcmsSt);
    }
    // ST retained earlier, on a sale for resale: the product's unit base of that retention.
    const int codigo = Cst_int_sem_origem(i.cst, cab.simples ? QStringLiteral("S") : QStringLiteral("N"));
    if (cab.revenda && ((!cab.simples && codigo == 60) || (cab.simples && codigo == 500))) {
        i.baseIcmsSt = r2(i.qtdMer * i.baseIcmStRet);
        i.vlrIcmsSt = pct(i.pIcmsSt, i.baseIcmsSt);
    }
}

int CalculaTributos(ItemTributos& i, const CabecalhoTributos& cab, SomasDiferimento& somas)
{
    // The item's share of freight, insurance and other expenses less discount; a header
    // without products value has no share to give (the step does not apply).
    const Decimal extra = r2(cab.vlrFre + cab.vlrSeg + cab.vlrOut - cab.vlrDes);
    if (extra > 0 && cab.aliqIcms > 0 && !cab.vlrPro.isZero()) {
        const Decimal fator = (extra * 100).divide(cab.vlrPro, 8);
        i.vlrAdcBIcm = pct(fator, i.subTot);
    } else {
        i.vlrAdcBIcm = 0;
    }
    i.baseIcms = i.vlrIcms = i.baseIcmsSt = i.vlrIcmsSt = 0;
    i.vlrIpi = pct(i.pIpi, i.subTot);
    i.aliqFcp = i.vlrFcp = i.bcFcp = i.aliqFcpSt = i.vlrFcpSt = i.bcFcpSt = 0;
    const bool diferido = cab.diferimento && cab.pDiferimento > 0;

    if (cab.simples) {
        const int c = Cst_int_sem_origem(i.cst, QStringLiteral("S"));
        if (c == 900) {
            CalculaIcmsProprio(i, cab);
            CalculaIcmsSt(i, cab, false);
            if (diferido) aplicaDiferimento(i, cab, somas);
            // DIFAL ST; a zero divisor makes it not applicable.
            if (i.chkDifalSt && cab.difalIcmsSt && !cab.indDifalIcmsSt.isZero()) {
                i.baseIcms = 0;
                i.vlrIcms = 0;
                Decimal b = i.subTot.divide(cab.indDifalIcmsSt, 2);
                if (cab.stComIpi) b = r2(i.vlrIpi + b);
                i.baseIcmsSt = b;
                i.vlrIcmsSt = pct(i.pIcms - i.pIcmsSt, b);
                i.baseIcmsSt = r2(i.vlrIcmsSt + i.subTot);
            }
        }
        if (um(c, {201, 202, 203, 500})) CalculaIcmsSt(i, cab, true);
        if (um(c, {201, 202, 203, 500, 900})) calculaFcpSt(i, cab);
        return c;
    }

    const int c = Cst_int_sem_origem(i.cst, QStringLiteral("N"));
    if (um(c, {0, 10, 20, 70})) CalculaIcmsProprio(i, cab);
    if (um(c, {10, 30, 60, 70})) CalculaIcmsSt(i, cab, false);
    if (c == 90) {
        CalculaIcmsProprio(i, cab);
        CalculaIcmsSt(i, cab, false);
    }
    if (diferido && i.cst.mid(1, 2) == QLatin1String("51") && i.pIcms > 0) {
        aplicaDiferimento(i, cab, somas);
        i.cst = i.cst.left(1) + QStringLiteral("51");
    }
    if (um(c, {0, 10, 20, 51, 70, 90}) && i.fcpLer > 0 && !cab.difalMostrado) {
        i.bcFcp = c == 51 ? i.subTot : i.baseIcms;
        i.aliqFcp = i.fcpLer;
        i.vlrFcp = pct(i.aliqFcp, i.bcFcp);
    }
    if (um(c, {10, 30, 60, 70, 90})) calculaFcpSt(i, cab);
    return c;
}

QStringList Verifica_aliquotas_de_Icms(const QList<ItemTributos>& itens, bool simples)
{
    QStringList falhas;
    for (const ItemTributos& i : itens) {
        if (i.codMer <= 0) continue;
        const auto falha = [&](const char* texto) { falhas << QStringLiteral("Item ") + i.nome + QString::fromUtf8(texto); };
        if (simples) {
            const int c = Cst_int_sem_origem(i.cst, QStringLiteral("S"));
            if (um(c, {201, 202, 203})) {
                if (!(i.baseMva > 0)) falha(" sem alíquota de MVA.");
                if (!(i.pIcmsSt > 0)) falha(" sem alíquota de ICMS.");
            }
            if (!um(c, {101, 102, 103, 201, 202, 203, 300, 400, 500, 900})) falha(" com CST inválido.");
        } else {
            const int c = Cst_int_sem_origem(i.cst, QStringLiteral("N"));
            if (um(c, {0, 10, 20, 70})) {
                if (!(i.pIcms > 0)) falha(" sem alíquota de ICMS.");
                if (!(i.pBaseIcm > 0)) falha(" sem % da base de ICMS.");
            }
            if (um(c, {10, 30, 70})) {
                if (i.baseMva < 0) falha(" sem alíquota de MVA.");
                if (!(i.pIcmsSt > 0)) falha(" sem alíquota de ICMS.");
                if (!(i.pBaseIcm > 0)) falha(" sem % da base de ICMS.");
            }
            if (!um(c, {0, 2, 10, 20, 30, 40, 41, 50, 51, 53, 60, 61, 70, 90})) falha(" com CST ínválido.");
        }
        if (!falhas.isEmpty()) break;
    }
    return falhas;
}

bool testa_se_tem_difal(const QString& cfopCabecalho, const QString& tipoCli, const QString& ie)
{
    return cfopCabecalho.trimmed().startsWith(QLatin1Char('6'))
           && (tipoCli.trimmed() == QLatin1String("F") || ie.trimmed() == QLatin1String("ISENTO"));
}

} // namespace vk::notas
