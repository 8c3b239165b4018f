/*
 * Turns the items of a purchase note into price review rows, recalculates prices and margins on
 * them, and stores what changed in the product records. montaRevisao loads the rows;
 * completaRevisao must follow for each product, as it supplies the item cost and the suggested
 * prices. editaPreco and aplicaSugestao then move price and margin together, while
 * recalculaSugestao goes the other way, from margin to suggestion. gravaPrecos compares the rows
 * with the values kept at loading, so precoAnt and lucroAnt must stay untouched in between.
 */
#include "purchases/rules/RevisaoPrecos.h"

#include <base/frmfuncvkq.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>

namespace vk::compras {

using vk::Decimal;

namespace {

// A null or absent column reads as zero. The map lookup is case-sensitive, so c must match the key
// exactly.
Decimal dec(const QVariantMap& l, const char* c)
{
    const QVariant v = l.value(QLatin1String(c));
    return v.isNull() ? Decimal() : v.value<Decimal>();
}

Decimal r3(const Decimal& v) { return ArredondaCasas(3, v); }

// The three tables share the index k of preco, lucro and sugerido; keep their order aligned.
const char* const kColunaPreco[3] = {"Vlr_Ven", "Vlr_Ven_2", "Vlr_Ven_3"};
const char* const kColunaLucro[3] = {"Lucro", "Lucro2", "Lucro3"};
const char* const kTipoLog[3] = {"Venda", "Venda 2", "Venda 3"};

} // namespace

// Keeps the third decimal only when it is not 0: 10 / 3 stays 3.333, while 10 / 4 gives 2.500 and
// is divided again to 2.50.
Decimal valorCompraRevisao(const Decimal& vlrUni, const Decimal& multi)
{
    const Decimal q3 = DivisaoSegura(vlrUni, multi, 3);
    const QString t = q3.round(3).toString();
    return t.endsWith(QLatin1Char('0')) ? DivisaoSegura(vlrUni, multi, 2) : q3;
}

QList<LinhaAtualizacao> montaRevisao(RecordApi& api, const NotaCompra& nota)
{
    QList<LinhaAtualizacao> r;
    // One row per item, so a product bought on two items gets two rows. A product that is not
    // found still gets one, with empty texts and zero prices.
    for (const ItemCompra& it : nota.itens) {
        const QVariantMap p = api.primeiraLinha(QStringLiteral("MERCADORIAS"), QStringLiteral("COD_RED = :c"), {{QStringLiteral("c"), it.codMer}},
                                                QStringLiteral("NOM_MER, COD_BAR, VLR_CUS, QTD_EST, VLR_VEN, VLR_VEN_2, VLR_VEN_3, LUCRO, "
                                                               "LUCRO2, LUCRO3, COD_TRI_PC, COD_TRI_NFCE, COD_TRI_ICM"));
        LinhaAtualizacao l;
        l.codMer = it.codMer;
        l.dataPreco = nota.cab.dataEnt;
        l.vlrCustoMed = dec(p, "VLR_CUS");
        l.vlrCom = valorCompraRevisao(it.vlrUni, it.multi);
        l.nomMer = p.value(QStringLiteral("NOM_MER")).toString().trimmed();
        l.codBar = p.value(QStringLiteral("COD_BAR")).toString().trimmed();
        // An item with a grade shows it after the name and takes the grade's own bar code; without
        // one the product's code stays.
        if (!it.grade.isEmpty()) {
            l.nomMer += QStringLiteral(" - ") + it.grade;
            const QString cb = api.primeiraLinha(QStringLiteral("GRADES_PRODUTOS_P"), QStringLiteral("COD_MER = :c AND ID_GRADE = :g AND NOME_GRA = :n"),
                                                 {{QStringLiteral("c"), it.codMer}, {QStringLiteral("g"), it.idGrade}, {QStringLiteral("n"), it.grade}},
                                                 QStringLiteral("COD_BAR"))
                                   .value(QStringLiteral("COD_BAR"))
                                   .toString()
                                   .trimmed();
            if (!cb.isEmpty()) l.codBar = cb;
        }
        const char* precos[3] = {"VLR_VEN", "VLR_VEN_2", "VLR_VEN_3"};
        const char* lucros[3] = {"LUCRO", "LUCRO2", "LUCRO3"};
        for (int k = 0; k < 3; ++k) {
            // Three copies of the loaded price: preco is edited, precoOld is the price the margin
            // was last calculated for, precoAnt is what gravaPrecos compares against.
            l.preco[k] = l.precoOld[k] = l.precoAnt[k] = dec(p, precos[k]);
            l.lucro[k] = l.lucroAnt[k] = dec(p, lucros[k]);
        }
        l.quantidade = it.qtdTotal;
        l.qtdEst = dec(p, "QTD_EST");
        const QVariantMap pc = api.primeiraLinha(QStringLiteral("TRIBUTOS_PC"), QStringLiteral("COD_TRIB = :c"), {{QStringLiteral("c"), p.value(QStringLiteral("COD_TRI_PC")).toInt()}},
                                                 QStringLiteral("PC_ECF, CFOP_ECF"));
        auto icms = [&](const char* col) {
            const QVariantMap t = api.primeiraLinha(QStringLiteral("TRIBUTOS_ICM"), QStringLiteral("COD_TRIB = :c"),
                                                    {{QStringLiteral("c"), p.value(QLatin1String(col)).toInt()}}, QStringLiteral("CST, ICMS_V"));
            return t.value(QStringLiteral("CST")).toString().trimmed() + QStringLiteral(" a ") + dec(t, "ICMS_V").toShortString() + QLatin1Char('%');
        };
        // The cut at 70 characters drops the end first, so a long text loses part of the Nfe rate.
        l.tributosAtual = (QStringLiteral("PC= ") + pc.value(QStringLiteral("PC_ECF")).toString().left(2) + QStringLiteral(" - CFOP= ") +
                           pc.value(QStringLiteral("CFOP_ECF")).toString().trimmed() + QStringLiteral(" / Cst NfcE= ") + icms("COD_TRI_NFCE") +
                           QStringLiteral(" / Cst Nfe= ") + icms("COD_TRI_ICM"))
                              .left(70);
        r.append(l);
    }
    return r;
}

// Touches every row of codMer, so repeated items of a product get the same costs. The costs are
// set before the suggestions because CalculaLucro takes them as input.
void completaRevisao(QList<LinhaAtualizacao>& linhas, TfrmFuncoesAplicativo& f, int codMer, const Decimal& custoItem, const Decimal& qtdTotal,
                     const Decimal& custoMedio, bool compraDiferente)
{
    for (LinhaAtualizacao& l : linhas) {
        if (l.codMer != codMer) continue;
        l.vlrComAlt = compraDiferente ? QStringLiteral("Compra diferente da ultima") : QString();
        // Cost per own unit: an item cost of 120 over 48 units gives 2.5.
        l.vlrComA = DivisaoSegura(custoItem, qtdTotal, 6);
        // Without an average above 0 the VLR_CUS loaded by montaRevisao stays.
        if (custoMedio > 0) l.vlrCustoMed = custoMedio;
        for (int k = 0; k < 3; ++k) l.sugerido[k] = f.CalculaLucro(l.vlrCom, l.vlrCustoMed, l.vlrComA, l.lucro[k]);
    }
}

// qual is 0 to 2. The new price is kept in any case, but the margin follows only if it differs
// from precoOld at 3 decimals: 10.0004 against 10 leaves the margin alone, so a mere rounding
// difference does not rewrite it.
void editaPreco(LinhaAtualizacao& l, TfrmFuncoesAplicativo& f, int qual, const Decimal& preco)
{
    l.preco[qual] = preco;
    if (r3(l.preco[qual]) == r3(l.precoOld[qual])) return;
    l.lucro[qual] = f.CalculaLucroInverso(l.vlrCom, l.vlrCustoMed, l.vlrComA, l.preco[qual]);
    l.precoOld[qual] = l.preco[qual];
}

// A negative qual applies all three suggestions, 0 to 2 just that one. Going through editaPreco
// keeps the margins in step with the prices.
void aplicaSugestao(QList<LinhaAtualizacao>& linhas, TfrmFuncoesAplicativo& f, int qual)
{
    for (LinhaAtualizacao& l : linhas)
        for (int k = 0; k < 3; ++k)
            if (qual < 0 || qual == k) editaPreco(l, f, k, l.sugerido[k]);
}

// Works from the margins as they now stand in the rows; the prices themselves are not changed.
void recalculaSugestao(QList<LinhaAtualizacao>& linhas, TfrmFuncoesAplicativo& f)
{
    for (LinhaAtualizacao& l : linhas)
        for (int k = 0; k < 3; ++k) l.sugerido[k] = f.CalculaLucro(l.vlrCom, l.vlrCustoMed, l.vlrComA, l.lucro[k]);
}

// All rows go through one Operacao, committed only after the last one, so a database error on any
// row ends in the failure result instead of a commit.
vk::Gravacao gravaPrecos(const Contexto& ctx, TfrmFuncoesAplicativo& f, const QList<LinhaAtualizacao>& linhas, bool permiteAlterarCompra,
                         const QString& empresa)
{
    try {
        Operacao op(ctx);
        op.aplicativo();
        const QString hoje = QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));
        for (const LinhaAtualizacao& l : linhas) {
            if (l.codMer <= 0) continue;
            // Holds triples of column, value and "=" for Ajusta_Mercadoria; each addition must
            // keep that grouping.
            QStringList t;
            bool mudouPreco = false;
            for (int k = 0; k < 3; ++k) {
                if (r3(l.precoAnt[k]) == r3(l.preco[k])) continue;
                t << QLatin1String(kColunaPreco[k]) << r3(l.preco[k]).toString() << QStringLiteral("=");
                // The price date once per product: a column set twice refuses the whole update.
                if (!mudouPreco) t << QStringLiteral("DATA_CAD") << hoje << QStringLiteral("=");
                mudouPreco = true;
                f.GravaLogPreco(l.codMer, QLatin1String(kTipoLog[k]), l.precoAnt[k], r3(l.preco[k]));
                // The decision behind the price, with the cash log on (chkLog_de_caixa).
                f.GravaLog_Geral(QStringLiteral("CM%1 %2").arg(k + 1).arg(l.codMer),
                                 QStringLiteral("%1 com=%2 comA=%3 cstM=%4 Va=%5 Mg=%6 sug=%7 Vat=%8")
                                     .arg(k + 1)
                                     .arg(l.vlrCom.toString(), l.vlrComA.toString(), l.vlrCustoMed.toString(), l.precoAnt[k].toString(),
                                          l.lucro[k].toString(), l.sugerido[k].toString(), l.preco[k].toString())
                                     .left(100),
                                 false);
            }
            // Tested apart from the prices, since a margin can change while its price stays; in
            // that case DATA_CAD is not set.
            for (int k = 0; k < 3; ++k)
                if (r3(l.lucro[k]) != r3(l.lucroAnt[k])) t << QLatin1String(kColunaLucro[k]) << r3(l.lucro[k]).toString() << QStringLiteral("=");
            if (permiteAlterarCompra) {
                // The names cross here: vlrCom, the unit value over the multiplier, goes to
                // custo_ope, and vlrComA, the item cost per unit, to vlr_com. These are added
                // without a comparison, so with the permission on every row with a product code is
                // updated.
                t << QStringLiteral("custo_ope") << r3(l.vlrCom).toString() << QStringLiteral("=");
                t << QStringLiteral("vlr_com") << r3(l.vlrComA).toString() << QStringLiteral("=");
                t << QStringLiteral("vlr_cus") << r3(l.vlrCustoMed).toString() << QStringLiteral("=");
            }
            if (!t.isEmpty()) f.Ajusta_Mercadoria(l.codMer, t, empresa);
        }
        return op.commit();
    } catch (const vk::db::DbError&) {
        return vk::Gravacao::falha(QString::fromUtf8("Os preços não foram gravados; nada foi alterado. Tente gravar novamente."));
    }
}

} // namespace vk::compras
