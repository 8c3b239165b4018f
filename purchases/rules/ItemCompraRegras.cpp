/*
 * Computes and checks the values of one purchase item without opening a window. The arithmetic
 * functions rewrite fields of one shared ValoresItem, and TestaSaida runs them in the order
 * quantity, subtotal, ICMS, because the ICMS value is taken from the subtotal. It then clears or
 * requires tax fields by CST and gathers the refusals. Apart from that, the taxes of a product's
 * last purchase are read from DE_PARA and matched to a nature in the caller's list.
 */
#include "ItemCompraRegras.h"

#include "CabecalhoCompraRegras.h"
#include "TotaisCompra.h"

#include <base/frmfuncvkq.h>
#include <data/RecordApi.h>

namespace vk::compras {

namespace {

using vk::Decimal;

bool um(int c, std::initializer_list<int> codigos)
{
    for (int x : codigos)
        if (c == x) return true;
    return false;
}

// A missing column or a value that is no decimal counts as zero.
Decimal dec(const QVariantMap& l, const char* coluna)
{
    const auto d = vk::decimalOf(l.value(QLatin1String(coluna)));
    return d ? *d : Decimal();
}

} // namespace

// Codes not listed, such as 0, 20 and 101, fall to the last line and show ICMS without ST.
CamposIcms camposIcmsDoCst(int c)
{
    if (um(c, {10, 70, 201})) return {true, true};
    if (um(c, {30, 202, 203})) return {false, true};
    if (um(c, {40, 41, 50, 51, 60, 102, 103, 300, 400, 500})) return {false, false};
    return {true, false};
}

std::optional<UltimaCompra> ultimaCompra(RecordApi& api, int codFor, int codMer)
{
    const QString colunas = QStringLiteral("CST_ICMS, CST_PC, CFOP, COD_CFOP, P_ICM, P_MVA, P_ICM_ST, P_IPI, P_PIS, P_COFINS");
    QVariantMap l = api.primeiraLinha(QStringLiteral("DE_PARA"), QStringLiteral("COD_FOR = :f AND COD_MER_ST = :m"),
                                      {{QStringLiteral("f"), codFor}, {QStringLiteral("m"), codMer}}, colunas);
    // The second search drops the supplier and passes no order, so it takes whichever row of the
    // product comes first.
    if (l.isEmpty())
        l = api.primeiraLinha(QStringLiteral("DE_PARA"), QStringLiteral("COD_MER_ST = :m"), {{QStringLiteral("m"), codMer}}, colunas);
    if (l.isEmpty()) return std::nullopt;
    UltimaCompra u;
    u.cstIcms = l.value(QStringLiteral("CST_ICMS")).toString().trimmed();
    u.cstPc = l.value(QStringLiteral("CST_PC")).toString().trimmed();
    u.cfop = l.value(QStringLiteral("CFOP")).toString().trimmed();
    u.codCfop = l.value(QStringLiteral("COD_CFOP")).toInt();
    u.pIcm = dec(l, "P_ICM");
    u.pMva = dec(l, "P_MVA");
    u.pIcmSt = dec(l, "P_ICM_ST");
    u.pIpi = dec(l, "P_IPI");
    u.pPis = dec(l, "P_PIS");
    u.pCofins = dec(l, "P_COFINS");
    return u;
}

int naturezaDaUltimaCompra(const QList<NaturezaCompra>& naturezas, const UltimaCompra& u)
{
    if (u.codCfop > 0)
        for (int i = 0; i < naturezas.size(); ++i)
            if (naturezas[i].codNat == u.codCfop) return i;
    // Comparing digits lets "1.102" match "1102"; a CFOP without digits must stop here, or it
    // would match a nature that has none either.
    const QString digitos = SoNumeros(u.cfop);
    if (digitos.isEmpty()) return -1;
    for (int i = 0; i < naturezas.size(); ++i)
        if (SoNumeros(naturezas[i].cfop) == digitos) return i;
    return -1;
}

void calculaQtdTotal(ValoresItem& v)
{
    v.qtdTotal = ArredondaCasas(3, v.multi * v.qtd);
}

// Gross and discount are rounded separately: 3.333 × 3 gives 10.00, and 5% off takes 0.50, leaving
// 9.50.
void calculaSubTotal(ValoresItem& v)
{
    const Decimal bruto = ArredondaCasas(2, v.vlrUni * v.qtd);
    v.subTot = v.descontoPerc.isZero() ? bruto : bruto - ArredondaCasas(2, PorCento(bruto, v.descontoPerc));
}

void unitarioDoSubTotal(ValoresItem& v)
{
    if (!v.vlrUni.isZero()) return;
    // The subtotal is already net, so keeping the discount would take it off twice at the next
    // calculaSubTotal. A subtotal of 10 over 3 units gives 3.3333.
    v.descontoPerc = Decimal();
    v.vlrUni = v.qtd.isZero() ? Decimal() : v.subTot.divide(v.qtd, 4);
}

void calculaValorIcms(ValoresItem& v)
{
    const int c = cstDoItem(v.cst);
    // A value given for 20 or 70 stays because its base is reduced. A zero is still filled from
    // the full subtotal, which TestaSaida then refuses.
    if (!v.vlrIcms.isZero() && (c == 20 || c == 70)) return;
    v.vlrIcms = ArredondaCasas(2, PorCento(v.subTot, v.pIcms));
}

vk::Decimal valorStRetido(const ValoresItem& v)
{
    return ArredondaCasas(2, PorCento(v.bcStRet, v.pStRet));
}

Confirmacao TestaSaida(ValoresItem& v, bool inativoAceito)
{
    Confirmacao r;
    calculaQtdTotal(v);
    calculaSubTotal(v);
    calculaValorIcms(v);
    const Decimal zero;
    if (v.codMer <= 0) r.rejeitados << QStringLiteral("Produto não informado.");
    if (v.vlrUni <= zero) r.rejeitados << QString::fromUtf8("Valor unitário não informado.");
    if (v.qtd <= zero) r.rejeitados << QString::fromUtf8("Quantidade não informada.");
    if (v.subTot <= zero) r.rejeitados << QString::fromUtf8("Subtotal não informado.");
    const bool basico = r.rejeitados.isEmpty();
    const bool ativo = v.ativo || inativoAceito;
    // Taxes are checked only once the four basic values pass and the product is active or
    // accepted, so a refused inactive product can return an empty list with aceito false.
    if (basico && ativo) {
        v.vlrIpi = v.pIpi > zero ? ArredondaCasas(2, PorCento(v.subTot, v.pIpi)) : zero;
        const int c = cstDoItem(v.cst);
        if (um(c, {0, 10, 20, 70})) {
            if (v.vlrIcms <= zero) r.rejeitados << QString::fromUtf8("Valor de ICMS não informado.");
            if (v.pIcms <= zero) r.rejeitados << QString::fromUtf8("Alíquota de ICMS não informada.");
            // With 20 or 70, ICMS equal to that of the full subtotal means no reduction: 200.00 at
            // 18% refuses 36.00 and lets 24.00 pass.
            const Decimal cheio = ArredondaCasas(2, PorCento(v.subTot, v.pIcms));
            if (c == 20 || c == 70) {
                v.vlrIcms = ArredondaCasas(2, v.vlrIcms);
                if (v.vlrIcms == cheio)
                    r.rejeitados << QString::fromUtf8(
                        "CST de ICMS = 20 ou 70 com redução da base, e valor do ICMS calculado sobre base total.");
            } else {
                v.vlrIcms = cheio;
            }
        } else if (c == 101 && v.spedFiscal) {
            if (v.pIcms <= zero) r.rejeitados << QString::fromUtf8("Alíquota de Crédito de ICMS não informada.");
        } else {
            v.pIcms = v.vlrIcms = zero;
        }
        if (um(c, {10, 30, 70, 201, 202, 203})) {
            if (v.pMva <= zero) r.rejeitados << QString::fromUtf8("Alíquota de MVA não informada.");
            if (v.pIcmsSt <= zero) r.rejeitados << QString::fromUtf8("Alíquota de ICMS ST não informada.");
        } else if (c != 60 && c != 500) {
            // 60 and 500 skip this reset and keep their MVA and ST rate, though neither is
            // required.
            v.pMva = v.pIcmsSt = zero;
        }
        // PIS/COFINS is looked at only when nothing else was refused. Codes 50 to 66 need both
        // rates; higher ones need none.
        if (r.rejeitados.isEmpty() && v.painelPis) {
            const int pc = cstPcDoItem(v.tipoPc);
            if (pc < 50)
                r.rejeitados << QString::fromUtf8("CST de PIS COFINS inválida.");
            else if (pc <= 66) {
                if (v.pPis.isZero()) r.rejeitados << QString::fromUtf8("Alíquota de PIS não informada.");
                if (v.pCofins.isZero()) r.rejeitados << QString::fromUtf8("Alíquota de COFINS não informada.");
            }
        }
    }
    r.aceito = basico && ativo && r.rejeitados.isEmpty();
    return r;
}

} // namespace vk::compras
