/*
 * Fills an item's tax fields from database rows and works out the figures of composite products
 * and referenced documents. The functions keep no state between calls: results go into the
 * caller's item, its counter or the return value. CarregaTributosItem goes first, because
 * TrocaIcms_de_Revenda looks up its rule by the code and rate already in the item.
 * AjustaCfop_do_Item overwrites the item's CFOP on every path, so calling it after the resale rule
 * discards the nature that rule chose. The composite split and the totals by access key stand
 * apart from that sequence.
 */
#include "AliquotasItem.h"

#include <base/frmfuncvkq.h>
#include <data/RecordApi.h>
#include <data/dtmAplicativo.h>
#include <registers/fiscal/rules/RegrasCstRevenda.h>

namespace vk::notas {

using vk::Decimal;

namespace {

// A value that decimalOf cannot turn into a number counts as 0, so a column absent from a row
// reads as a zero rate or quantity.
Decimal dec(const QVariant& v) { return vk::decimalOf(v).value_or(Decimal(0)); }

QVariantMap regraDoCodigo(RecordApi& api, int codigo)
{
    return api.primeiraLinha(QStringLiteral("TRIBUTOS_ICM"), QStringLiteral("COD_TRIB = :c"), {{QStringLiteral("c"), codigo}});
}

QVariantMap produto(RecordApi& api, int codigo)
{
    // Only these four columns are fetched; a caller that needs another product column must add it
    // here, or it will read as 0 or empty text.
    return api.primeiraLinha(QStringLiteral("MERCADORIAS"), QStringLiteral("COD_RED = :c"), {{QStringLiteral("c"), codigo}},
                             QStringLiteral("COD_TRI_ICM, CFOP_EST, CFOP_FORA, BASE_ICM_ST_RET"));
}

QString texto(const QVariantMap& l, const char* coluna) { return l.value(QLatin1String(coluna)).toString().trimmed(); }

Decimal r2(const Decimal& v) { return ArredondaCasas(2, v); }

} // namespace

// Picks one rate by one of two routes, the state pair or the link rules, and lets the service flag
// of the product's own rule override the result at the end.
AliquotaIcms BuscaAliquotaIcms(RecordApi& api, int codProduto, const ClienteNota& cliente, const QString& ufEmpresa,
                               bool icmsPorUf)
{
    AliquotaIcms r;
    const QVariantMap regra = regraDoCodigo(api, produto(api, codProduto).value(QStringLiteral("COD_TRI_ICM")).toInt());
    r.issqn = texto(regra, "ISSQN") == QLatin1String("T");
    const int codTrib = regra.value(QStringLiteral("COD_TRIB")).toInt();
    const QString origem = ufEmpresa.trimmed().toUpper();
    const QString destino = cliente.uf.trimmed().toUpper();
    // Both states are trimmed and upper-cased before this comparison, so " sp" equals "SP". A
    // customer with no state differs from a company that has one and gets the outside rate.
    const auto foraOuDentro = [&](const QVariantMap& rg) {
        return dec(rg.value(origem != destino ? QStringLiteral("ICMS_V_FE") : QStringLiteral("ICMS_V")));
    };
    if (icmsPorUf) {
        const QVariantMap par = api.primeiraLinha(QStringLiteral("TRIBUTOS_ICM_UF"), QStringLiteral("COD_TRIB = :c AND UF_ORIG = :o AND UF_DEST = :d"),
                                                  {{QStringLiteral("c"), codTrib}, {QStringLiteral("o"), origem}, {QStringLiteral("d"), destino}});
        // Only a missing pair row falls back to the rule. A row that exists with rate 0 is taken
        // as it is and gives 0.
        r.aliquota = par.isEmpty() ? foraOuDentro(regra) : dec(par.value(QStringLiteral("ICMS_V")));
    } else {
        bool temDigito = false;
        for (QChar c : cliente.ie)
            if (c.isDigit()) temDigito = true;
        // A tax registration such as "ISENTO" has no digit and gives "I"; type "F" gives "I" even
        // when the registration has digits.
        const QString tipo = (cliente.tipoCli.trimmed() == QLatin1String("F") || !temDigito) ? QStringLiteral("I") : QStringLiteral("T");
        const QList<QVariantMap> links = api.linhas(QStringLiteral("TRIBUTOS_ICM_UF"), QStringLiteral("COD_TRIB = :c AND UF_ORIG = 'LK' AND UF_DEST = :d"),
                                                    {{QStringLiteral("c"), codTrib}, {QStringLiteral("d"), destino}});
        // Starting from the product's own rule makes the fallback below use its rates when the
        // state has no link rows.
        QVariantMap ultima = regra; // the rule read last
        bool achou = false;
        // The customer's kind is tried against every link before "A" is tried at all. With links
        // to an "A" rule and then a "T" rule, a "T" customer gets the second one, although the "A"
        // rule comes first.
        for (const QString& procurado : {tipo, QStringLiteral("A")}) {
            for (const QVariantMap& l : links) {
                // In a link row ICMS_V holds the code of another rule, not a rate; the rate is the
                // ICMS_V of the rule that code leads to.
                ultima = regraDoCodigo(api, dec(l.value(QStringLiteral("ICMS_V"))).toInt64());
                if (texto(ultima, "TIPO_LNK") == procurado) {
                    r.aliquota = dec(ultima.value(QStringLiteral("ICMS_V")));
                    achou = true;
                    break;
                }
            }
            if (achou) break;
        }
        // As the shop's rules have always been read: with link rows and none for the customer,
        // the rate comes from the last link rule read.
        if (!achou) r.aliquota = foraOuDentro(ultima);
    }
    // This must stay after both routes, since either may have set a rate from a state pair or a
    // linked rule.
    if (r.issqn) r.aliquota = 0;
    return r;
}

void CarregaTributosItem(RecordApi& api, ItemTributos& i, const ClienteNota& cliente, const QString& ufEmpresa, bool icmsPorUf,
                         bool simples, const QString& cstIsento)
{
    // Read before the exempt branch returns, so an exempt item carries the retained ST base too.
    i.baseIcmStRet = dec(produto(api, i.codMer).value(QStringLiteral("BASE_ICM_ST_RET")));
    if (!cstIsento.isEmpty()) {
        i.cst = cstIsento;
        i.pIcms = i.pIcmsSt = i.pIpi = i.pBaseIcm = i.baseMva = i.icmsPautaInc = 0;
        i.stPauta = false;
        // Outside the simples regime the exempt item keeps a full base of 100 percent, undoing the
        // zero set just above; under simples it stays 0.
        if (!simples) i.pBaseIcm = 100;
        return;
    }
    const QVariantMap regra = regraDoCodigo(api, produto(api, i.codMer).value(QStringLiteral("COD_TRI_ICM")).toInt());
    // Only this rate depends on the customer. The ST rate, IPI, base, margin and CST come from the
    // product's own rule even when a linked rule supplied the ICMS rate.
    i.pIcms = BuscaAliquotaIcms(api, i.codMer, cliente, ufEmpresa, icmsPorUf).aliquota;
    i.pIcmsSt = dec(regra.value(QStringLiteral("ICMS_ST")));
    i.pIpi = dec(regra.value(QStringLiteral("IPI")));
    const Decimal base = dec(regra.value(QStringLiteral("BASE_ICMS")));
    // A base of 0, or none, means no reduction and becomes 100 percent.
    i.pBaseIcm = base > 0 ? base : Decimal(100);
    i.cst = texto(regra, "CST");
    i.baseMva = dec(regra.value(QStringLiteral("MVA")));
    i.stPauta = texto(regra, "ST_PAUTA") == QLatin1String("T");
    i.icmsPautaInc = dec(regra.value(QStringLiteral("ICMS_PAUTA_INC")));
}

QString cfopDaNatureza(RecordApi& api, int codigo)
{
    return api.primeiraLinha(QStringLiteral("NATUREZA"), QStringLiteral("COD_NAT = :c"), {{QStringLiteral("c"), codigo}},
                             QStringLiteral("CFOP"))
        .value(QStringLiteral("CFOP"))
        .toString()
        .trimmed();
}

void TrocaIcms_de_Revenda(TdtmAplicativo& api, ItemTributos& i, const ClienteNota& cliente, const ParametrosRevenda& p)
{
    if (p.regraCst && cliente.cartaoC1.trimmed() == QLatin1String("REVENDA")) {
        vk::regrascst::Regra regra;
        // The key uses the item's CST and ICMS rate as they stand now, so it must be built before
        // the lines below replace them. When no rule is found the item is left as it was.
        if (vk::regrascst::leRegra(api, vk::regrascst::chaveDe(i.codMer, i.cst, i.pIcms), regra)) {
            i.pIcms = regra.aliquotaRevenda;
            i.pIcmsSt = regra.icmsSt;
            i.baseMva = regra.mva;
            const QString cab = p.cfopCabecalho.trimmed();
            // Stays 0 when the header CFOP starts with neither 5 nor 6, or when the rule has no
            // nature for that side; the item then keeps its CFOP.
            int natureza = 0;
            if (cab.startsWith(QLatin1Char('5')) && regra.naturezaEstado > 0) natureza = regra.naturezaEstado;
            if (cab.startsWith(QLatin1Char('6')) && regra.naturezaFora > 0) natureza = regra.naturezaFora;
            if (natureza > 0) {
                i.cfop = cfopDaNatureza(api, natureza);
                i.codCfop = natureza;
            }
            i.cst = vk::regrascst::textoSituacao(regra.situacaoRevenda, p.simples);
        }
    }
    // Applies to customers of every kind, not only resellers, and tests the CST after the resale
    // rule may have changed it. Code 51 is ICMS deferral.
    if (p.diferimento && p.pDiferimento > 0 && Cst_int_sem_origem(i.cst, QStringLiteral("N")) == 51) i.pBaseIcm = 100;
}

QString filtroNaturezasItem(const QString& cfopCabecalho)
{
    // A header of "5102" gives nat_ativa='T' and Cfop like '5%'.
    const QString c = cfopCabecalho.trimmed();
    // Only a digit goes into the pattern; the condition keeps its blanks.
    if (!c.isEmpty() && c.at(0) >= QLatin1Char('0') && c.at(0) <= QLatin1Char('9'))
        return QStringLiteral("nat_ativa='T' and Cfop like '") + c.at(0) + QStringLiteral("%'");
    return QStringLiteral("nat_ativa='T'");
}

void AjustaCfop_do_Item(RecordApi& api, ItemTributos& i, const QString& cfopCabecalho, int natCabecalho, bool limpa)
{
    const QString cab = cfopCabecalho.trimmed();
    const QVariantMap p = produto(api, i.codMer);
    int natureza = 0;
    if (cab.startsWith(QLatin1Char('5'))) natureza = p.value(QStringLiteral("CFOP_EST")).toInt();
    else if (cab.startsWith(QLatin1Char('6'))) natureza = p.value(QStringLiteral("CFOP_FORA")).toInt();
    // A header starting with any other digit, such as 7, also ends up here with 0 and takes one of
    // the two branches below.
    if (natureza != 0) {
        i.cfop = cfopDaNatureza(api, natureza);
        i.codCfop = natureza;
    } else if (limpa) {
        i.cfop.clear();
        i.codCfop = 0;
    } else {
        i.cfop = cfopCabecalho;
        i.codCfop = natCabecalho;
    }
}

QList<LinhaComposto> linhasComposto(RecordApi& api, int codProduto)
{
    QList<LinhaComposto> r;
    for (const QVariantMap& l : api.linhas(QStringLiteral("PRODUTOCOMPOSTO"), QStringLiteral("COD_COMP = :c"), {{QStringLiteral("c"), codProduto}}))
        r << LinhaComposto{l.value(QStringLiteral("COD_RED")).toInt(), dec(l.value(QStringLiteral("QTD_COMP"))),
                           dec(l.value(QStringLiteral("QTD_FORMULA"))), dec(l.value(QStringLiteral("VLR_TOTAL")))};
    return r;
}

// Shares the amount in proportion to each line's value. For quantity 2, amount 100 and two lines
// of value 3 and 1, formula 1 and component quantities 1 and 2, the total is 4: the first gets
// quantity 2, amount 75 and unit price 37.50, the second quantity 4, amount 25 and unit price
// 6.25.
QList<Componente> divideComposto(const QList<LinhaComposto>& linhas, const Decimal& qtd, const Decimal& subTot, int& contador)
{
    QList<Componente> r;
    if (linhas.isEmpty()) return r;
    // A component without a share of value counts as 1.
    Decimal total = 0;
    for (const LinhaComposto& l : linhas) total = r2(total + (l.vlrTotal > 0 ? l.vlrTotal : Decimal(1)));
    for (const LinhaComposto& l : linhas) {
        // A formula of 0 yields nothing: the factor is 0.
        const Decimal fator = l.qtdFormula.isZero() ? Decimal(0) : Decimal(1).divide(l.qtdFormula, 8);
        Componente c;
        c.produto = l.produto;
        c.qtd = ArredondaCasas(3, qtd * l.qtdComp * fator);
        const Decimal parte = (l.vlrTotal > 0 ? l.vlrTotal : Decimal(1)).divide(total, 8);
        c.sub = r2(subTot * parte);
        // The test for zero quantity prevents a division by zero, which a formula of 0 would
        // otherwise cause.
        c.unit = (c.sub.isZero() || c.qtd.isZero()) ? Decimal(0) : c.sub.divide(c.qtd, 2);
        // The counter holds the last number used: coming in as 4, it numbers two components 5 and
        // 6 and goes back to the caller as 6.
        c.item = ++contador;
        r << c;
    }
    return r;
}

// Each key is tried as a purchase first and as the shop's own sale only if no purchase has it. A
// key listed twice is added twice, so callers should pass distinct keys.
QHash<int, TributosReferenciados> tributosReferenciados(RecordApi& api, const QStringList& chaves)
{
    QHash<int, TributosReferenciados> r;
    // The two base columns are parameters because purchase items call them BC_ICMS and BC_ICMS_ST,
    // while sale items use BASE_ICMS and BASE_ICMS_ST.
    const auto soma = [&r](const QVariantMap& l, const char* bcIcms, const char* bcSt) {
        const auto d = [&](const char* c) { return vk::decimalOf(l.value(QLatin1String(c))).value_or(vk::Decimal()); };
        TributosReferenciados& t = r[l.value(QStringLiteral("COD_MER")).toInt()];
        // Sale rows are read without MULTI, which therefore counts as 1 for them.
        const vk::Decimal multi = d("MULTI") > 0 ? d("MULTI") : vk::Decimal(1);
        // With no QTD_TOTAL, a purchase row of 3 units and MULTI 12 adds 36.
        t.quantidade += d("QTD_TOTAL") > 0 ? d("QTD_TOTAL") : d("QTD_MER") * multi;
        t.vlrIpi += d("VLR_IPI");
        // Assigned, not added: summing percentages over rows would be meaningless. The order of
        // keys and rows therefore decides which rate remains.
        t.pIpi = d("P_IPI");
        t.baseIcms += d(bcIcms);
        t.vlrIcms += d("VLR_ICMS");
        t.baseIcmsSt += d(bcSt);
        t.vlrIcmsSt += d("VLR_ICMS_ST");
        t.pIcms = d("P_ICMS");
        t.pIcmsSt = d("P_ICMS_ST");
        t.pMva = d("P_MVA");
    };
    for (const QString& lida : chaves) {
        const QString chave = lida.trimmed();
        if (chave.isEmpty()) continue;
        const QVariantMap compra = api.primeiraLinha(QStringLiteral("COMPRAS"), QStringLiteral("CHAVE_NFE = :k"), {{QStringLiteral("k"), chave}},
                                                     QStringLiteral("COD_FOR, NRO_NOT, SERIE"));
        if (!compra.isEmpty()) {
            for (const QVariantMap& l : api.linhas(
                     QStringLiteral("ITENSCOMPRA"), QStringLiteral("COD_FOR = :f AND NRO_NOT = :n AND SERIE = :s"),
                     {{QStringLiteral("f"), compra.value(QStringLiteral("COD_FOR"))}, {QStringLiteral("n"), compra.value(QStringLiteral("NRO_NOT"))},
                      {QStringLiteral("s"), compra.value(QStringLiteral("SERIE"))}},
                     QStringLiteral("CONTROL"),
                     QStringLiteral("COD_MER, QTD_TOTAL, QTD_MER, MULTI, VLR_IPI, P_IPI, BC_ICMS, VLR_ICMS, P_ICMS, BC_ICMS_ST, VLR_ICMS_ST, P_ICMS_ST, "
                                    "P_MVA")))
                soma(l, "BC_ICMS", "BC_ICMS_ST");
            // Once a purchase matches, the key is finished, even if that purchase has no item
            // rows.
            continue;
        }
        // The shop's own NF-e: model (21-22), series (23-25) and number (26-34) of its key.
        if (chave.size() != 44 || chave.mid(20, 2) != QLatin1String("55")) continue;
        bool okSerie = false, okNumero = false;
        // The conversion drops leading zeros: "001" becomes series 1 and "000001234" number 1234.
        // Series 0 is accepted below, number 0 is not.
        const int serie = chave.mid(22, 3).toInt(&okSerie), numero = chave.mid(25, 9).toInt(&okNumero);
        if (!okSerie || !okNumero || numero <= 0) continue;
        const QVariantMap venda = api.primeiraLinha(QStringLiteral("NOTA_FISCAL"),
                                                    QStringLiteral("NRO_NOTA = :n AND SERIE_NFE = :s AND TIPO_NOTA = 'S'"),
                                                    {{QStringLiteral("n"), numero}, {QStringLiteral("s"), serie}}, QStringLiteral("NRO_VEN, INTEGRADOR"));
        if (venda.isEmpty()) continue;
        for (const QVariantMap& l : api.linhas(QStringLiteral("ITENS_NOTA"), QStringLiteral("NRO_VEN = :v AND INTEGRADOR = :i"),
                                               {{QStringLiteral("v"), venda.value(QStringLiteral("NRO_VEN"))},
                                                {QStringLiteral("i"), venda.value(QStringLiteral("INTEGRADOR"))}},
                                               QStringLiteral("NRO_ITEM"),
                                               QStringLiteral("COD_MER, QTD_TOTAL, QTD_MER, VLR_IPI, P_IPI, BASE_ICMS, VLR_ICMS, P_ICMS, "
                                                              "BASE_ICMS_ST, VLR_ICMS_ST, P_ICMS_ST, P_MVA")))
            soma(l, "BASE_ICMS", "BASE_ICMS_ST");
    }
    return r;
}

} // namespace vk::notas
