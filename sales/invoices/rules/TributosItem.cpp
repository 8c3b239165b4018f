#include "TributosItem.h"

#include <base/frmfuncvkq.h>

#include <QHash>

namespace vk::notas {

using vk::Decimal;

namespace {

Decimal r2(const Decimal& v) { return ArredondaCasas(2, v); }
// round2(taxa x valor / 100), the product exact before the one rounding.
Decimal pct(const Decimal& taxa, const Decimal& valor) { return r2(PorCento(valor, taxa)); }

bool baseParcial(const Decimal& pBase) { return pBase > 0 && pBase <= 100; }

// The value of the operation: the item, its expenses and, sold to a final consumer, its IPI.
Decimal valorOperacao(const ItemTributos& i, const CabecalhoTributos& cab)
{
    return r2(i.subTot + i.vlrAdcBIcm + (cab.revenda ? Decimal() : i.vlrIpi));
}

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
    i.baseIcms = valorOperacao(i, cab);
    i.vlrIcms = pct(i.pIcms, i.baseIcms);
    somas.antes += i.vlrIcms;
    i.vlrIcms = pct(Decimal(100) - cab.pDiferimento, i.vlrIcms);
    somas.depois += i.vlrIcms;
    i.baseIcmsSt = 0;
    i.vlrIcmsSt = 0;
    i.pIcmsSt = 0;
    i.baseMva = 0;
}

// The product's CST with ST becomes its twin without it; a code of another kind stays, its ST
// rates cleared, so nothing computes ST over it.
void semStParaNaoContribuinte(ItemTributos& i, bool simples)
{
    const QString c = i.cst.trimmed();
    static const QHash<QString, QString> normal{{"10", "00"}, {"30", "40"}, {"70", "20"}};
    static const QHash<QString, QString> csosn{{"201", "101"}, {"202", "102"}, {"203", "103"}};
    if (!simples && c.size() == 3 && normal.contains(c.mid(1))) i.cst = c.left(1) + normal.value(c.mid(1));
    if (simples && c.size() == 4 && csosn.contains(c.mid(1))) i.cst = c.left(1) + csosn.value(c.mid(1));
    i.pIcmsSt = 0;
    i.baseMva = 0;
    i.stPauta = false;
    i.chkDifalSt = false;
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
    Decimal base = valorOperacao(i, cab);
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
    // The ST base holds the IPI whatever the setting says (the law's base of the operation).
    Decimal base = r2(i.vlrAdcBIcm + i.subTot);
    if (baseParcial(i.pBaseIcm)) base = pct(i.pBaseIcm, base);
    base = r2(i.vlrIpi + base);
    // The ST is the tax over its base less the item's own ICMS, with a margin or without.
    const auto deduzProprio = [&] {
        if (recalculaProprio) CalculaIcmsProprio(i, cab);
        i.vlrIcmsSt = r2(i.vlrIcmsSt - i.vlrIcms);
        if (i.vlrIcmsSt < Decimal()) i.vlrIcmsSt = 0;
    };
    if (i.baseMva > 0) {
        if (i.stPauta) {
            CalculaIcmsStPauta(i);
        } else {
            i.baseIcmsSt = pct(i.baseMva, base);
            i.baseIcmsSt = r2(i.baseIcmsSt + base);
            i.vlrIcmsSt = pct(i.pIcmsSt, i.baseIcmsSt);
            deduzProprio();
        }
    } else if (i.baseMva.isZero()) {
        i.baseIcmsSt = base;
        i.vlrIcmsSt = pct(i.pIcmsSt, i.baseIcmsSt);
        deduzProprio();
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
    // The item's share of freight, insurance and other expenses, given by the totals run; its
    // amount is already net of its discount, so no discount comes off again.
    i.vlrAdcBIcm = i.despesas > 0 ? r2(i.despesas) : Decimal();
    if (cab.interestadual && origemImportada(i.cst) && i.pIcms > 0) i.pIcms = aliquotaInterestadual(i.cst, i.pIcms);
    i.baseIcms = i.vlrIcms = i.baseIcmsSt = i.vlrIcmsSt = 0;
    // The IPI is over the whole operation: the goods and the freight, insurance and other
    // expenses charged to the buyer (Decreto 7.212/2010, art. 190, § 1).
    i.vlrIpi = pct(i.pIpi, r2(i.subTot + i.vlrAdcBIcm));
    // An interstate sale to a final consumer who is no contributor carries no ST: ST is for the
    // operations after the sale (and a contributor's own use), this buyer owes only the
    // destination's share (EC 87/2015). The CST says so: the group without ST.
    if (cab.difalMostrado) semStParaNaoContribuinte(i, cab.simples);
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

bool aplicaTributosReferenciados(ItemTributos& i, const TributosReferenciados& c)
{
    if (!(c.quantidade > 0) || !(i.qtdMer > 0)) return false;
    const Decimal qtd = i.qtdMer < c.quantidade ? i.qtdMer : c.quantidade;
    const auto parte = [&](const Decimal& v) { return (v * qtd).divide(c.quantidade, 2); };
    i.pIpi = c.pIpi;
    i.vlrIpi = parte(c.vlrIpi);
    if (!(c.vlrIcmsSt > 0)) return true;
    i.pIcms = c.pIcms;
    i.baseIcms = parte(c.baseIcms);
    i.vlrIcms = parte(c.vlrIcms);
    i.pIcmsSt = c.pIcmsSt;
    i.baseMva = c.pMva;
    i.stPauta = false;
    i.baseIcmsSt = parte(c.baseIcmsSt);
    i.vlrIcmsSt = parte(c.vlrIcmsSt);
    if (i.aliqFcp > 0) {
        i.bcFcp = i.baseIcms;
        i.vlrFcp = pct(i.aliqFcp, i.bcFcp);
    }
    if (i.aliqFcpSt > 0) {
        i.bcFcpSt = i.baseIcmsSt;
        i.vlrFcpSt = r2(pct(i.aliqFcpSt, i.bcFcpSt) - i.vlrFcp);
        if (i.vlrFcpSt < Decimal()) i.vlrFcpSt = 0;
    }
    return true;
}

Decimal percentualDevolvido(const Decimal& quantidadeDevolvida, const TributosReferenciados& c)
{
    if (!(c.quantidade > 0)) return {};
    const Decimal p = (quantidadeDevolvida * Decimal(100)).divide(c.quantidade, 2);
    return p < Decimal(100) ? p : Decimal(100);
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
            if (!um(c, {0, 2, 10, 20, 30, 40, 41, 50, 51, 53, 60, 61, 70, 90})) falha(" com CST inválido.");
        }
        if (!falhas.isEmpty()) break;
    }
    return falhas;
}

bool testa_se_tem_difal(const QString& cfopCabecalho, const QString& tipoCli, const QString& ie)
{
    const QString tipo = tipoCli.trimmed();
    const bool empresa = tipo == QLatin1String("J") || tipo == QLatin1String("A");
    bool inscrito = false;
    for (QChar c : ie)
        if (c.isDigit()) inscrito = true;
    return cfopCabecalho.trimmed().startsWith(QLatin1Char('6')) && (!empresa || !inscrito);
}

bool origemImportada(const QString& cst)
{
    // "010" and "0101" carry their origin; "10" and "101" do not.
    const QString c = cst.trimmed();
    return (c.size() == 3 || c.size() == 4) && QStringLiteral("1238").contains(c.at(0));
}

Decimal aliquotaInterestadual(const QString& cst, const Decimal& aliquotaDaNota)
{
    return origemImportada(cst) ? Decimal(4) : aliquotaDaNota;
}

} // namespace vk::notas
