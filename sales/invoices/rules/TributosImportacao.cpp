/*
 * Computes the taxes of import invoice items and closes the invoice. leAjustes turns the shop's
 * settings into option numbers, an index and a total formula, and these choose the bases in
 * CalculaTributos. fechamento drives the closing: it drops rows without a product, stores the
 * products total in Estado, has CalculaTributos fill each item, sums the results into Totais and
 * ends with somaValorTotal. verificaAliquotas is meant to pass before that, since the computation
 * itself reports no missing rate or unknown code.
 */
#include "TributosImportacao.h"

#include <base/frmfuncvkq.h>
#include <data/ConfigGeral.h>

namespace vk::importacao {

using vk::Decimal;

namespace {

const Decimal kCem(100);
const Decimal kUm(1);

Decimal r5(const Decimal& v, int casas)
{
    return ArredondaCasasRegra5(casas, v);
}
Decimal r(const Decimal& v, int casas)
{
    return ArredondaCasas(casas, v);
}
// valor x taxa / 100, exact.
Decimal pc(const Decimal& valor, const Decimal& taxa)
{
    return PorCento(valor, taxa);
}
// The quotient kept with ten decimals before the rule rounds it; a zero divisor gives 0.
Decimal quociente(const Decimal& a, const Decimal& b)
{
    return b.isZero() ? Decimal() : a.divide(b, 10);
}
// A percentage as a fraction with six decimals: 18 becomes 0.18.
Decimal fracao(const Decimal& taxa)
{
    return taxa.divide(kCem, 6);
}
bool em(int c, std::initializer_list<int> l)
{
    for (int v : l)
        if (v == c) return true;
    return false;
}

} // namespace

int opcaoAjuste(const QString& texto)
{
    QString d;
    // Just the first two characters count, so "03 - text" gives 3. Text without digits there gives
    // 0, which takes the default branch of each switch.
    for (QChar c : texto.left(2))
        if (c.isDigit()) d += c;
    return (QStringLiteral("0") + d).toInt();
}

Ajustes leAjustes(ConfigGeralStore& config)
{
    Ajustes a;
    auto v = [&](const char* k) { return config.Busca_Valor_Referencia(QLatin1String(k)); };
    a.baseII = opcaoAjuste(v("edtNota_I_E_BC_II"));
    a.baseIPI = opcaoAjuste(v("edtNota_I_E_BC_IPI"));
    a.basePC = opcaoAjuste(v("edtNota_I_E_BC_PC"));
    a.baseICMS = opcaoAjuste(v("edtNota_I_E_BC_ICMS"));
    a.valorProdutos = opcaoAjuste(v("edtNota_I_E_TC"));
    QString indice = v("edtNota_I_E_Ind_ICMS").trimmed();
    // The setting may be typed with a decimal comma. The "0" put in front lets an empty setting
    // read as 0, and text that does not parse also gives 0.
    indice.replace(QLatin1Char(','), QLatin1Char('.'));
    a.indiceIcms = Decimal::fromString(QStringLiteral("0") + indice).value_or(Decimal());
    a.formulaTotal = config.Busca_Valor_ReferenciaMemo(QStringLiteral("edtNota_I_E_Tot_Nota"));
    // A shop that never wrote the formula gets the standard sum, not an invoice of 0,00.
    if (a.formulaTotal.trimmed().isEmpty()) a.formulaTotal = QStringLiteral("<Valor_padrao>");
    return a;
}

int codigoSemOrigem(const QString& cst, bool simples)
{
    const int largura = simples ? 4 : 3;
    bool ok = false;
    // Short codes are filled with zeros on the left before the origin digit is dropped: CST "10"
    // becomes "010" and gives 10, CSOSN "101" becomes "0101" and gives 101. Text that is no number
    // counts as 0.
    const int v = (QStringLiteral("0") + cst.left(largura).trimmed()).toInt(&ok);
    const QString z = QString::number(ok ? v : 0).rightJustified(largura, QLatin1Char('0')).right(largura);
    return z.mid(1).toInt();
}

Decimal multiplicador(const ItemImportacao& i)
{
    const Decimal icms = fracao(i.pIcms), ii = fracao(i.pII), ipi = fracao(i.pIPI), pis = fracao(i.pPis), cofins = fracao(i.pCofins);
    // With II 10 %, IPI 5 %, ICMS 18 %, PIS 2 % and COFINS 10 %, the numerator is (1.1 x 0.05 +
    // 0.10) x 0.18 + 1 = 1.0279 and the denominator 0.88 x 0.82 = 0.7216, so the multiplier is
    // about 1.42447.
    const Decimal numerador = ((kUm + ii) * ipi + ii) * icms + kUm;
    const Decimal denominador = (kUm - pis - cofins) * (kUm - icms);
    return quociente(numerador, denominador);
}

Decimal baseImpostoImportacao(const ItemImportacao& it, const Ajustes& a)
{
    // A rate of 0 still gives a base, because ICMS options 1 and 2 count that base even when no
    // duty is due.
    if (it.pII < Decimal()) return Decimal();
    const Decimal s = it.subtotal;
    switch (a.baseII) {
    case 1: return r5(s + it.despAdu + it.frete, 2);
    case 2: return r5(s + it.seguro + it.frete, 2);
    case 3: return r5(s + it.despAdu + it.seguro + it.frete, 2);
    case 4: return s;
    default: return r5(s + it.frete, 2);
    }
}

// The order of the steps matters: the duty enters the IPI base, duty and IPI enter the ICMS base
// together with PIS and COFINS, and the ICMS base feeds the ST. Moving a step up would make it
// read the zeros set at the start or values of an earlier run.
int CalculaTributos(ItemImportacao& it, const Ajustes& a, const Estado& e)
{
    // 1. What this computation gives starts at 0.
    it.baseIcms = it.vIcms = it.baseIcmsSt = it.vIcmsSt = it.vIPI = it.baseIPI = it.vII = Decimal();
    const Decimal s = it.subtotal;

    // 2. Import duty. Its base stays for the ICMS base ("BC I.I.").
    const Decimal baseII = baseImpostoImportacao(it, a);
    if (it.pII >= Decimal()) it.vII = r5(pc(baseII, it.pII), 2);

    // 3. IPI, only with a rate.
    if (it.pIPI > Decimal()) {
        // Each option includes the duty just computed; they differ in customs expenses, insurance
        // and freight. Without an IPI rate the base stays 0.
        switch (a.baseIPI) {
        case 1: it.baseIPI = r5(s + it.frete + it.despAdu + it.vII, 2); break;
        case 2: it.baseIPI = r5(s + it.frete + it.despAdu + it.seguro + it.vII, 2); break;
        case 3: it.baseIPI = r5(s + it.frete + it.seguro + it.vII, 2); break;
        case 4: it.baseIPI = r5(s + it.vII, 2); break;
        default: it.baseIPI = r5(s + it.frete + it.vII, 2); break;
        }
        it.vIPI = r5(pc(it.baseIPI, it.pIPI), 2);
    }

    // 4-5. PIS and COFINS base, four decimals; option 04 by the multiplier, kept as its exact
    // quotient until the final rounding.
    switch (a.basePC) {
    case 1: it.basePC = r5(s + it.frete + it.seguro, 4); break;
    case 2: it.basePC = r5(s + it.frete + it.seguro + it.vII, 4); break;
    case 3: it.basePC = r5(s + it.frete + it.seguro + it.vII + it.despAdu, 4); break;
    case 4: {
        // The same formula as multiplicador, so a change to one belongs in both. The amount is
        // multiplied in before the division, so the quotient's rounding is not scaled up by it:
        // 1000.00 x 1.0279 / 0.7216 gives 1424.4734.
        const Decimal icms = fracao(it.pIcms), ii = fracao(it.pII), ipi = fracao(it.pIPI), pis = fracao(it.pPis), cofins = fracao(it.pCofins);
        const Decimal numerador = ((kUm + ii) * ipi + ii) * icms + kUm;
        const Decimal denominador = (kUm - pis - cofins) * (kUm - icms);
        it.basePC = r5(quociente((s + it.frete).multiply(numerador, 10), denominador), 4);
        break;
    }
    case 5: it.basePC = s; break;
    default: it.basePC = r5(s + it.frete, 4); break;
    }
    it.vPis = r5(pc(it.basePC, it.pPis), 2);
    it.vCofins = r5(pc(it.basePC, it.pCofins), 2);

    // 6. The ICMS base. A rate of 100 or an index of 0 would divide by zero: the base is 0.
    const Decimal umMenosIcms = kUm - fracao(it.pIcms);
    auto rateioAfrmm = [&] {
        if (e.afrmmNota > Decimal()) {
            // The item's part of the header's AFRMM follows its part of the products: 250.00 of
            // 1000.00 is 0.25, and 80.00 of AFRMM gives it 20.00. e.totalProdutos must be set
            // before this runs; while it is 0 the share is 0.
            const Decimal parte = e.totalProdutos.isZero() ? Decimal() : r(s.divide(e.totalProdutos, 12), 8);
            it.afrmm = r(e.afrmmNota * parte, 8);
        } else {
            it.afrmm = Decimal();
        }
    };
    Decimal b;
    switch (a.baseICMS) {
    // Options 1 and 2 divide by the shop's index instead of by 1 less the item's ICMS rate.
    case 1: b = r5(quociente(baseII + it.vII + it.vIPI + it.despAdu + it.vPis + it.vCofins, a.indiceIcms), 2); break;
    case 2:
        rateioAfrmm();
        b = r5(quociente(baseII + it.vII + it.vIPI + it.despAdu + it.vPis + it.vCofins + it.afrmm, a.indiceIcms), 2);
        break;
    case 3: b = s; break;
    case 4:
        rateioAfrmm();
        b = umMenosIcms <= Decimal() ? Decimal()
                                     : r5(quociente(s + it.frete + it.despAdu + it.vII + it.vIPI + it.vPis + it.vCofins + it.afrmm, umMenosIcms), 2);
        break;
    default:
        // The ICMS is part of its own base, hence the division: costs of 820.00 at 18 % give
        // 820.00 / 0.82 = 1000.00, whose 18 % is the missing 180.00. Testing for 0 or less also
        // keeps a rate above 100 from giving a negative base.
        b = umMenosIcms <= Decimal() ? Decimal() : r5(quociente(s + it.frete + it.despAdu + it.vII + it.vIPI + it.vPis + it.vCofins, umMenosIcms), 2);
        break;
    }

    // 7. ICMS and ST by the code without origin.
    const int c = codigoSemOrigem(it.cst, e.simples);
    auto st = [&] {
        if (it.baseMva > Decimal() && it.pIcmsSt > Decimal()) {
            // baseMva is applied as a percentage of the ICMS base, not as a margin on top: 140 on
            // 1000.00 gives 1400.00. For a company in CE outside Simples the base itself is added,
            // so there 40 gives 400.00 + 1000.00. The item's own ICMS is not deducted from the ST.
            it.baseIcmsSt = r5(pc(b, it.baseMva), 2);
            if (!e.simples && e.ufEmpresa == QLatin1String("CE")) it.baseIcmsSt = it.baseIcmsSt + b;
            it.vIcmsSt = r5(pc(it.baseIcmsSt, it.pIcmsSt), 2);
        }
    };
    auto icms = [&] {
        it.baseIcms = r5(pc(b, it.pBaseIcm), 2);
        it.vIcms = r5(pc(it.baseIcms, it.pIcms), 2);
        const bool difere = e.diferimento && e.pDiferimento > Decimal();
        // Deferral lowers the tax and leaves the base whole: 180.00 with 30 % deferred becomes
        // 126.00.
        if (difere) it.vIcms = r5(pc(it.vIcms, kCem - e.pDiferimento), 2);
        return difere;
    };
    if (e.simples) {
        if (em(c, {201, 202, 203, 500, 900})) st();
        if (c == 900 && it.pIcms > Decimal()) icms();
    } else {
        // icms() runs inside the condition, so it must stay last, after the code and rate tests.
        // When it reports a deferral the CST turns to 90 behind its origin digit, while c keeps
        // the code read before; an item of CST 10 thus still gets its ST below and is summed as 10
        // by fechamento.
        if (em(c, {0, 10, 20, 90}) && it.pIcms > Decimal() && icms()) it.cst = it.cst.left(1) + QStringLiteral("90");
        if (em(c, {10, 30, 60, 90})) st();
    }
    return c;
}

QStringList verificaAliquotas(const QList<ItemImportacao>& itens, bool simples)
{
    for (const ItemImportacao& it : itens) {
        // Rows without a product are skipped here because fechamento removes them.
        if (it.produto < 1) continue;
        QStringList m;
        const auto msg = [&](const char* fim) { m << QStringLiteral("Item ") + it.nome + QString::fromUtf8(fim); };
        const int c = codigoSemOrigem(it.cst, simples);
        const Decimal zero;
        if (simples) {
            if (em(c, {201, 202, 203})) {
                if (it.baseMva <= zero) msg(" sem alíquota de MVA.");
                if (it.pIcmsSt <= zero) msg(" sem alíquota de ICMS.");
            }
            if (!em(c, {101, 102, 103, 201, 202, 203, 300, 400, 500, 900})) msg(" com CST inválido.");
        } else {
            if (em(c, {0, 10, 20})) {
                if (it.pIcms <= zero) msg(" sem alíquota de ICMS.");
                if (it.pBaseIcm <= zero) msg(" sem % da base de ICMS.");
            }
            if (em(c, {10, 30})) {
                if (it.baseMva <= zero) msg(" sem alíquota de MVA.");
                if (it.pIcmsSt <= zero) msg(" sem alíquota de ICMS.");
                if (it.pBaseIcm <= zero) msg(" sem % da base de ICMS.");
            }
            if (!em(c, {0, 10, 20, 30, 40, 41, 50, 51, 60, 90})) msg(" com CST inválido.");
        }
        // The addition and sequence numbers are looked at once the tax checks of the item found
        // nothing.
        if (m.isEmpty() && (it.adicao == 0 || it.sequencia == 0)) msg(" sem número de adição / sequencia.");
        if (!m.isEmpty()) return m;
    }
    return {};
}

Totais fechamento(QList<ItemImportacao>& itens, const Ajustes& a, Estado& e, const Decimal& vlrDes)
{
    // The products total first: the AFRMM shares rest on it.
    e.totalProdutos = Decimal();
    // This changes the caller's list. It comes before the sum so that the AFRMM shares are taken
    // over the remaining items alone.
    itens.removeIf([](const ItemImportacao& i) { return i.produto < 1; });
    for (const ItemImportacao& i : itens) e.totalProdutos = r(i.subtotal + e.totalProdutos, 2);

    Totais t;
    auto soma = [](Decimal& total, const Decimal& v) { total = r5(v + total, 2); };
    for (ItemImportacao& i : itens) {
        // The returned code is used below, not i.cst, which a deferral may just have changed to
        // 90.
        const int c = CalculaTributos(i, a, e);
        // The ST of CST 60 and 90 stays out of the header.
        if (em(c, {10, 30, 201, 202, 203})) {
            soma(t.baseIcmsSt, i.baseIcmsSt);
            soma(t.vlrIcmsSt, i.vIcmsSt);
        }
        soma(t.vlrIcms, i.vIcms);
        soma(t.baseIcms, i.baseIcms);
        soma(t.vlrPis, i.vPis);
        soma(t.vlrCofins, i.vCofins);
        soma(t.vlrII, i.vII);
        soma(t.vlrOut, i.despAdu);
        soma(t.vlrSeg, i.seguro);
        soma(t.vlrFre, i.frete);
        // Other IPI situations keep the value on the item but stay out of the header and so out of
        // the total.
        if (i.vIPI > Decimal() && em(i.situacaoIpi, {0, 49, 50, 99})) soma(t.vlrIpi, i.vIPI);
    }
    for (const ItemImportacao& i : itens) {
        t.vlrPro = t.vlrPro + i.subtotal;
        switch (a.valorProdutos) {
        case 1: t.valorImpresso = t.valorImpresso + i.subtotal; break;
        // Option 02 adds PIS and COFINS (its caption names freight and insurance).
        case 2: t.valorImpresso = t.valorImpresso + i.subtotal + i.vII + i.vCofins + i.vPis; break;
        case 3: t.valorImpresso = t.valorImpresso + i.subtotal + i.frete + i.seguro; break;
        default: t.valorImpresso = t.valorImpresso + i.subtotal + i.vII; break;
        }
    }
    // Discount and AFRMM have to be in place before the total, because the formula may name them.
    t.vlrDes = vlrDes;
    t.afrmm = e.afrmmNota;
    t.vlrTot = somaValorTotal(t, a.formulaTotal);
    return t;
}

Decimal somaValorTotal(const Totais& t, const QString& formula)
{
    const QString f = formula.toLower();
    // The standard tag overrides any other tag in the text. Its sum takes in ICMS, PIS and COFINS
    // but not the AFRMM, which needs its own tag.
    if (f.contains(QLatin1String("<valor_padrao>")))
        return r5(t.vlrIcmsSt + t.vlrPro + t.vlrIpi + t.vlrFre + t.vlrSeg + t.vlrIcms + t.vlrPis + t.vlrCofins + t.vlrII + t.vlrOut - t.vlrDes, 2);
    Decimal s;
    // Tags are searched for, not evaluated: each one found adds its value once, whatever signs or
    // repeats the text has, and just the discount is subtracted. The closing bracket keeps
    // "<v_icms>" from matching inside "<v_icms_s>". A formula with no known tag totals 0.
    const std::pair<const char*, const Decimal*> tags[] = {
        {"<v_pro>", &t.vlrPro}, {"<v_icms_s>", &t.vlrIcmsSt}, {"<v_ipi>", &t.vlrIpi},       {"<v_fre>", &t.vlrFre},
        {"<v_seg>", &t.vlrSeg}, {"<v_icms>", &t.vlrIcms},     {"<v_pis>", &t.vlrPis},       {"<v_cofins>", &t.vlrCofins},
        {"<v_ii>", &t.vlrII},   {"<v_afrmm>", &t.afrmm},      {"<v_out>", &t.vlrOut}};
    for (const auto& [tag, valor] : tags)
        if (f.contains(QLatin1String(tag))) s = s + *valor;
    if (f.contains(QLatin1String("<v_des>"))) s = s - t.vlrDes;
    return r5(s, 2);
}

bool icmsNoTotal(const QString& formula)
{
    const QString f = formula.toLower();
    // Blank counts as yes because leAjustes replaces a blank formula with the standard tag. The
    // tests must stay in step with somaValorTotal.
    return f.trimmed().isEmpty() || f.contains(QLatin1String("<valor_padrao>")) || f.contains(QLatin1String("<v_icms>"));
}

} // namespace vk::importacao
