/*
 * Turns the items of an in-memory purchase note into header totals and landed costs. totalizaNota
 * rewrites the items' taxes in place and, once the items pass their checks, the header;
 * ajustaTotalNota then builds vlrTot from that header. custosDaNota works backwards from vlrTot to
 * find the expenses to share, so it needs a vlrTot that matches the header's other values.
 * espalhaStDigitado changes the items and the header's ICMS-ST but not vlrTot, which has to be set
 * again after it.
 */
#include "TotaisCompra.h"

#include <base/frmfuncvkq.h>

namespace vk::compras {

namespace {

using vk::Decimal;

Decimal r2(const Decimal& d)
{
    return ArredondaCasas(2, d);
}

int inteiroDosDigitos(const QString& texto)
{
    const QString d = SoNumeros(texto);
    bool ok = false;
    // Nine digits are at most 999999999, which fits an int. A text without digits fails the
    // conversion and gives 0.
    const int n = d.left(9).toInt(&ok);
    return ok ? n : 0;
}

bool entre(int c, std::initializer_list<int> codigos)
{
    for (int x : codigos)
        if (c == x) return true;
    return false;
}

// An item of another code keeps its ICMS base and value as they came, and they stay out of the
// header's sums.
bool temIcmsProprio(int c)
{
    return entre(c, {0, 10, 20, 51, 70, 90});
}
bool temIcmsSt(int c)
{
    return entre(c, {10, 30, 70, 90, 201, 202, 203});
}
// The codes whose ICMS-ST is spread and counted in the cost (not 90).
bool stDoCusto(int c)
{
    return entre(c, {10, 30, 70, 201, 202, 203});
}

// A quotient, 0 when either side is 0.
Decimal divisaoSegura(const Decimal& a, const Decimal& b, int casas)
{
    if (a.isZero() || b.isZero()) return {};
    return a.divide(b, casas);
}

QString nomeItem(const ItemCompra& i)
{
    return i.nomeMerca;
}

// The item's checks, one line per fault.
QStringList checaItem(const ItemCompra& i, int cstPc, const ParametrosTotais& p)
{
    QStringList r;
    const QString nome = nomeItem(i);
    if (p.creditaPisCofins) {
        if (cstPc < 50)
            r << QStringLiteral("Produto ") + nome + QStringLiteral(" com dados de PIS / COFINS incorretos.");
        else if (pisCofinsComValor(cstPc)) {
            // The rate is a percentage, compared in hundredths: 1.65 becomes 165 and passes, and
            // so does 1.654, while 1.66 is refused.
            if ((i.aliqPis * 100).round(0) != Decimal(165))
                r << QStringLiteral("Produto ") + nome + QString::fromUtf8(" com alíquota de PIS inválida.");
            if ((i.aliqCofins * 100).round(0) != Decimal(760))
                r << QStringLiteral("Produto ") + nome + QString::fromUtf8(" com alíquota de COFINS inválida.");
        }
    }
    // With no temCfop look-up set the else branch runs, so the item is refused as having an
    // invalid CFOP.
    if (p.temCfop && p.temCfop(i.cfop)) {
        const QString d = SoNumeros(i.cfop);
        const QChar primeiro = d.isEmpty() ? QChar() : d.at(0);
        // The states are compared trimmed and in upper case. Equal states ask for a CFOP beginning
        // with 1, different states refuse one.
        const bool mesmoEstado = p.ufEmpresa.trimmed().toUpper() == p.ufFornecedor.trimmed().toUpper();
        if (mesmoEstado && primeiro != QLatin1Char('1'))
            r << QStringLiteral("Produto ") + nome + QString::fromUtf8(" com CFOP inválido: ") + i.cfop +
                     QStringLiteral(" para compras dentro do estado");
        else if (!mesmoEstado && primeiro == QLatin1Char('1'))
            r << QStringLiteral("Produto ") + nome + QString::fromUtf8(" com CFOP inválido: ") + i.cfop +
                     QStringLiteral(" para compras de fora do estado");
    } else {
        r << QStringLiteral("Produto ") + nome + QString::fromUtf8(" com CFOP inválido: ") + i.cfop;
    }
    // The lot check needs its look-up; without produtoComLotes it is skipped.
    if (p.controlaLotes && !i.temLote && p.produtoComLotes && p.produtoComLotes(i.codMer))
        r << QStringLiteral("Produto ") + nome + QString::fromUtf8(" com controle de lotes, mas não informado na operação de compra");
    return r;
}

} // namespace

int cstDoItem(const QString& cst)
{
    // With "060" the digits are 060 and mid(1) leaves 60. A text with one digit or none leaves
    // nothing and gives 0, which temIcmsProprio accepts as a code.
    return inteiroDosDigitos(SoNumeros(cst.left(5)).mid(1));
}

int cstPcDoItem(const QString& tipoPc)
{
    return inteiroDosDigitos(tipoPc.left(2));
}

bool pisCofinsComValor(int c)
{
    // Both ends of 50 to 66 count. 70 is outside, so the situation given to a supplier who is a
    // person carries no amounts.
    return (c >= 50 && c <= 66) || c == 98 || c == 99;
}

// Changes the note even when it is refused: the items up to and including the refused one are
// already recalculated, while the header keeps its old values and aceito stays false.
ResultadoTotais totalizaNota(NotaCompra& nota, const ParametrosTotais& p)
{
    ResultadoTotais r;
    if (p.fornecedorPessoa) r.avisos << kMsgFornecedorPessoa;
    // Dropping items shifts the positions of those behind them, so an index taken before this call
    // may point at another item.
    nota.itens.removeIf([](const ItemCompra& i) { return i.codMer < 1; });
    if (nota.itens.isEmpty()) {
        r.avisos << kMsgNenhumItem;
        return r;
    }
    Decimal produtos, ipi, icms, baseIcms, st, baseSt, pis, cofins;
    for (ItemCompra& i : nota.itens) {
        produtos = r2(produtos + i.subTot);
        ipi += i.vlrIpi;
        const int c = cstDoItem(i.cstItem);
        if (temIcmsProprio(c)) {
            if (!p.notaDeXml) {
                i.bcIcms = i.subTot;
                if (c == 20 || c == 70) {
                    // Reduced base: the share of the full ICMS the item's ICMS is.
                    const Decimal cheio = ArredondaCasas(4, PorCento(i.subTot, i.pIcms));
                    // With a value of 1000.00, 18% and an ICMS of 120.00, the full ICMS is 180.00,
                    // the share 0.666667 and the base 666.67. A full ICMS of 0 leaves the base at
                    // the item's value and avoids dividing by zero.
                    if (!cheio.isZero())
                        i.bcIcms = r2(i.subTot * i.vlrIcms.divide(cheio, 6));
                }
            }
            icms = r2(icms + i.vlrIcms);
            baseIcms = r2(baseIcms + i.bcIcms);
        }
        if (temIcmsSt(c)) {
            if (!p.notaDeXml) {
                // Code 70 starts from the reduced base, so the ICMS block above has to run first.
                i.bcIcmsSt = r2(PorCento(c == 70 ? i.bcIcms : i.subTot, i.pMva));
                i.vlrIcmsSt = r2(PorCento(i.bcIcmsSt, i.pIcmsSt));
                // Replaces the two values just computed. Here the margin is added to the ICMS base
                // and the item's own ICMS is taken off: 100.00 at 12%, pMva 40 and ST at 18% give
                // a base of 140.00 and 25.20 - 12.00 = 13.20.
                if (c == 10 && i.pIcms != i.pIcmsSt && i.pIcmsSt > Decimal()) {
                    i.bcIcmsSt = i.bcIcms + r2(PorCento(i.subTot, i.pMva));
                    i.vlrIcmsSt = r2(r2(PorCento(i.bcIcmsSt, i.pIcmsSt)) - i.vlrIcms);
                }
            }
            baseSt = r2(baseSt + i.bcIcmsSt);
            st = r2(st + i.vlrIcmsSt);
        }
        int cstPc = cstPcDoItem(i.tipoPc);
        if (p.fornecedorPessoa) {
            i.tipoPc = kTipoPcPessoa;
            i.vlrPis = i.vlrCofins = i.aliqPis = i.aliqCofins = Decimal();
            // checaItem gets the situation just written, not the one the item came with; 70 passes
            // its lower limit of 50 and has no rates to check.
            cstPc = 70;
        } else if (pisCofinsComValor(cstPc)) {
            i.vlrPis = r2(PorCento(i.subTot, i.aliqPis));
            i.vlrCofins = r2(PorCento(i.subTot, i.aliqCofins));
            pis = r2(pis + i.vlrPis);
            cofins = r2(cofins + i.vlrCofins);
        } else if (p.notaDeXml) {
            // The supplier's note keeps the PIS/COFINS it states (its own situation code, a sale's):
            // the values are the note's, not nothing.
            pis = r2(pis + i.vlrPis);
            cofins = r2(cofins + i.vlrCofins);
        } else {
            i.vlrPis = i.vlrCofins = i.aliqPis = i.aliqCofins = Decimal();
        }
        // Runs after the taxes so that it sees the values just written. The list is replaced for
        // each item, so it holds the faults of one item only.
        r.rejeitados = checaItem(i, cstPc, p);
        if (!r.rejeitados.isEmpty()) return r;
    }
    r.aceito = true;
    CabecalhoCompra& cab = nota.cab;
    // Compared before the next line overwrites the typed value, otherwise the notice could not
    // appear.
    if (r2(cab.vlrPro) != produtos) r.avisos << kMsgSomaItens;
    cab.vlrPro = produtos;
    cab.vlrIpi = ipi;
    cab.baseIcms = baseIcms;
    cab.vlrIcms = icms;
    cab.baseIcmsS = baseSt;
    cab.vlrIcmsS = st;
    cab.vlrPis = p.fornecedorPessoa ? Decimal() : pis;
    cab.vlrCofins = p.fornecedorPessoa ? Decimal() : cofins;
    r.totalStItens = st;
    r.totalIpiItens = ipi;
    return r;
}

vk::Decimal totalDaNota(const CabecalhoCompra& c)
{
    return r2(c.vlrIpi + c.vlrPro + c.vlrFre + c.vlrSeg + c.vlrIcmsS + c.vlrOut - c.vlrDes);
}

QString ajustaTotalNota(CabecalhoCompra& cab)
{
    const Decimal total = totalDaNota(cab);
    // The typed total has to be compared before it is replaced below.
    const bool fechou = r2(cab.vlrTot) == total;
    cab.vlrTot = total;
    return fechou ? QString() : kMsgSomaValores;
}

bool stDigitadoDifere(const CabecalhoCompra& cab, const vk::Decimal& totalStItens)
{
    return r2(cab.vlrIcmsS) != r2(totalStItens);
}

void espalhaStDigitado(NotaCompra& nota, const vk::Decimal& totalStItens)
{
    const Decimal fator = totalStItens > Decimal() ? nota.cab.vlrIcmsS.divide(totalStItens, 8) : Decimal(1);
    Decimal somaBase, somaValor;
    for (ItemCompra& i : nota.itens) {
        const int c = cstDoItem(i.cstItem);
        if (!temIcmsSt(c)) continue;
        const Decimal valorAntigo = i.vlrIcmsSt, baseAntiga = i.bcIcmsSt;
        if (stDoCusto(c) && !valorAntigo.isZero() && !baseAntiga.isZero()) {
            // With 100.00 in the items and 110.00 typed the factor is 1.1: an ST of 18.00 on a
            // base of 100.00 with pMva 140 becomes 19.80, 110.00 and 154.00. The base is derived
            // from the rounded value, so it follows the cents actually stored.
            i.vlrIcmsSt = r2(valorAntigo * fator);
            i.bcIcmsSt = (i.vlrIcmsSt * baseAntiga).divide(valorAntigo, 2);
            i.pMva = (i.pMva * i.bcIcmsSt).divide(baseAntiga, 2);
        }
        somaBase = r2(somaBase + i.bcIcmsSt);
        somaValor = r2(somaValor + i.vlrIcmsSt);
    }
    // The header follows the rounded items, so it can end some cents off the typed total: three
    // items of 10.00 with 100.00 typed become 33.33 each and the header takes 99.99.
    if (nota.cab.vlrIcmsS == somaValor && nota.cab.baseIcmsS == somaBase) return;
    nota.cab.vlrIcmsS = somaValor;
    nota.cab.baseIcmsS = somaBase;
}

QList<vk::Decimal> custosDaNota(const NotaCompra& nota, const vk::Decimal& totalIpiItens)
{
    const CabecalhoCompra& cab = nota.cab;
    QList<Decimal> partes(nota.itens.size());
    // The expenses to share: freight, insurance, other and extra expenses less discount.
    const Decimal semImpostos = r2(cab.vlrTot - cab.vlrIpi + cab.vlrExtra - cab.vlrIcmsS);
    if (semImpostos != r2(cab.vlrPro) && !cab.vlrPro.isZero() && !nota.itens.isEmpty()) {
        // Negative when the discount exceeds the other expenses; the shares then lower the costs.
        const Decimal despesas = r2(semImpostos - cab.vlrPro);
        Decimal repartido;
        // Stops before the last item, which gets the remainder: 10.00 over three items of equal
        // value gives 3.33, 3.33 and 3.34.
        for (int k = 0; k + 1 < nota.itens.size(); ++k) {
            const Decimal parte = nota.itens[k].subTot.divide(cab.vlrPro, 6);
            partes[k] = r2(despesas * parte);
            repartido += partes[k];
        }
        partes.last() = despesas - repartido; // the last item takes the cents
    }
    QList<Decimal> custos;
    for (int k = 0; k < nota.itens.size(); ++k) {
        const ItemCompra& i = nota.itens[k];
        const Decimal valor = i.subTot;
        Decimal custo = valor + partes[k];
        if (i.pIpi > Decimal()) {
            Decimal ipi = r2(PorCento(valor, i.pIpi));
            // Items summing to 50.00 of IPI against 55.00 in the header scale this by 1.1. A zero
            // on either side makes the factor 0 and takes the IPI out of the cost.
            if (cab.vlrIpi != totalIpiItens) ipi = r2(ipi * divisaoSegura(cab.vlrIpi, totalIpiItens, 8));
            custo += ipi;
        }
        if (i.pIcmsSt > Decimal() && i.pMva > Decimal() && stDoCusto(cstDoItem(i.cstItem))) custo += i.vlrIcmsSt;
        // The header's rate serves only items without a rate of their own; the block below serves
        // the others, so an item cannot take both. Only the excess counts: 18 against 12 adds 6%
        // of the value.
        if (cab.difIcms > Decimal() && i.pIcms > Decimal() && i.difalIcms.isZero()) {
            const Decimal d = cab.difIcms - i.pIcms;
            if (d > Decimal()) custo += r2(PorCento(valor, d));
        }
        if (i.pIcms > Decimal() && i.difalIcms > Decimal()) {
            const Decimal d = i.difalIcms - i.pIcms;
            if (d > Decimal()) custo += r2(PorCento(valor, d));
        }
        custos.push_back(custo);
    }
    return custos;
}

// Works out the whole note for a single item, because the last share depends on the others; a loop
// over the items should call custosDaNota once. An index out of range gives 0.
vk::Decimal VlrRateio_(const NotaCompra& nota, int indice, const vk::Decimal& totalIpiItens)
{
    const QList<Decimal> c = custosDaNota(nota, totalIpiItens);
    return indice >= 0 && indice < c.size() ? c[indice] : Decimal();
}

QList<vk::Decimal> custosDosItens(const NotaCompra& nota)
{
    Decimal totalIpi;
    for (const ItemCompra& i : nota.itens) totalIpi += i.vlrIpi;
    return custosDaNota(nota, totalIpi);
}

} // namespace vk::compras
