/*
 * Writes the goods documents, the consolidated coupon items and, under the first establishment,
 * the energy bills of block C, while adding up document totals and feeding block M. LineC010
 * drives this per establishment: the documents, then the coupons, then the bills. Documents and
 * their items are walked in memory tables by key, whereas the C175 groups, the coupon lines and
 * the block M amounts come from SQL over staging tables. The document and coupon steps use the
 * same query object, sped.qrySelect1, so each use has to be finished and closed before the next
 * one opens it.
 */
#include "BlocoCContribuicoesEfd.h"

#include "AcumuladoresEfd.h"
#include "AuxiliaresEfd.h"
#include "BlocoDEfd.h"
#include "LinhaEfd.h"

#include <platform/db/MemTable.h>
#include <platform/db/Query.h>
#include <data/dtmNFE.h>
#include <taxfiles/sped/rules/dtmSped.h>

#include <base/frmfuncvkq.h>

#include <map>
#include <vector>

namespace vk::efd {

namespace {
// The helpers on a MemTable and those on a Query (prefixed q) both read the current row, so a
// value must be taken before the cursor moves on.
QString s(vk::db::MemTable& t, const char* campo) { return t.FieldByName(QLatin1String(campo)).AsString(); }
vk::Decimal v(vk::db::MemTable& t, const char* campo) { return t.FieldByName(QLatin1String(campo)).AsDecimal(); }
QDate d(vk::db::MemTable& t, const char* campo) { return t.FieldByName(QLatin1String(campo)).AsDate(); }
int i(vk::db::MemTable& t, const char* campo) { return t.FieldByName(QLatin1String(campo)).AsInteger(); }
vk::Decimal qv(vk::db::Query& q, const char* campo) { return q.FieldByName(QLatin1String(campo)).AsDecimal(); }
int qi(vk::db::Query& q, const char* campo) { return q.FieldByName(QLatin1String(campo)).AsInteger(); }
QString qs(vk::db::Query& q, const char* campo) { return q.FieldByName(QLatin1String(campo)).AsString(); }

// One C175 group of an NFC-e: its staged items summed by situation, CFOP and rates.
struct GrupoC175 {
    // gruposC175 fills this by position, so the order of the fields is part of the contract: a
    // field added or moved here needs the same change in its push_back.
    int cst = 0;
    QString cfop;
    vk::Decimal item, basePis, aliqPis, pis, baseCofins, aliqCofins, cofins;
};

// The C175 groups of the establishment's NFC-e, by document control and number, in one select
// (the staging table has no index to read them document by document).
std::map<std::pair<int, int>, std::vector<GrupoC175>> gruposC175(TdtmSped& sped, const QString& codEst)
{
    std::map<std::pair<int, int>, std::vector<GrupoC175>> grupos;
    // Read once, one way: a group a row, as many as the month's NFC-e.
    TdtmNFE& nfe = sped.nfe();
    // The rates are part of the grouping because a C175 line states one rate per contribution: two
    // items of the same situation and CFOP at rates 1.65 and 0 give two groups, not one.
    vk::db::Query q(nfe.dtbNFE,
                    QStringLiteral("select control_nt, num_doc, cst_pc, cfop, aliq_pis, aliq_cofins, sum(vl_item) vl_item, "
                                   "sum(vl_bc_pis) vl_bc_pis, sum(vl_pis) vl_pis, sum(vl_bc_cofins) vl_bc_cofins, sum(vl_cofins) vl_cofins "
                                   "from efdpc170 where cod_est = :est and cod_mod_doc = '65' "
                                   "group by control_nt, num_doc, cst_pc, cfop, aliq_pis, aliq_cofins "
                                   "order by control_nt, num_doc, cst_pc, cfop, aliq_pis, aliq_cofins"),
                    {{QStringLiteral("est"), codEst}}, &nfe.ibtNFE);
    q.setOneWay(true);
    for (q.Open(); !q.Eof(); q.Next()) {
        // A group lacking its control or number cannot be matched to a document, so it is dropped
        // instead of being keyed by a made-up value.
        if (q.FieldByName(QStringLiteral("control_nt")).IsNull() || q.FieldByName(QStringLiteral("num_doc")).IsNull()) continue;
        // Groups are appended in the select's order, which becomes the order of the C175 lines
        // under the document.
        grupos[{qi(q, "control_nt"), qi(q, "num_doc")}].push_back({qi(q, "cst_pc"), qs(q, "cfop"), qv(q, "vl_item"), qv(q, "vl_bc_pis"),
                                                                   qv(q, "aliq_pis"), qv(q, "vl_pis"), qv(q, "vl_bc_cofins"),
                                                                   qv(q, "aliq_cofins"), qv(q, "vl_cofins")});
    }
    return grupos;
}

// Accepts a null query as one without rows. Otherwise it opens the query if needed and leaves it
// open on its first row, so a caller in the middle of reading it would lose its place.
bool temLinhas(vk::db::Query* q)
{
    if (!q) return false;
    if (!q->Active()) q->Open();
    q->First();
    return !q->Eof();
}

// The block M feed of a grouped staging query ordered by situation, nature (and CFOP): the
// values of adjacent groups of one situation and nature go in as one amount; CFOPs that
// generate no PIS/COFINS are left out.
void alimentaBlocoM(vk::sped::EscritorEfd& e, vk::db::Query& q, bool excluiCfop)
{
    // Carries the sum over adjacent rows until the situation or nature changes, which is why the
    // select must be ordered by those two fields.
    vk::Decimal soma;
    q.First();
    while (!q.Eof()) {
        // Both keys are read before Next, since afterwards the query stands on the row they have
        // to be compared with.
        const int cst = qi(q, "cst_pc");
        const int natureza = qi(q, "cod_nat_rec");
        // A listed CFOP adds nothing, yet its row still takes part in the grouping; a group made
        // only of such rows is passed on with a sum of zero.
        if (!excluiCfop || !cfopNaLista(qs(q, "cfop"), e.parametros.s_p_c_Nao_gera_PC)) soma += qv(q, "vl_item");
        q.Next();
        // Example: situation 4 with nature 101 has 100.00 under one CFOP and 50.00 under the next.
        // The first row continues here, the second falls through and 150.00 goes in once.
        if (!q.Eof() && qi(q, "cst_pc") == cst && qi(q, "cod_nat_rec") == natureza) continue;
        const QString situacao = QString::number(cst);
        // The sum covers many items, so "0" stands in the item code's place. One situation serves
        // both contributions, hence the same amount under P and C.
        Ajusta_M410_M810(e.registros, situacao, QStringLiteral("P"), QStringLiteral("0"), soma, natureza);
        Ajusta_M410_M810(e.registros, situacao, QStringLiteral("C"), QStringLiteral("0"), soma, natureza);
        soma = vk::Decimal();
    }
}

// The credit bases of the establishment's goods entries (situations with a credit right): each
// item's PIS and COFINS base at its rate, under the nature its CFOP gives.
void alimentaCreditos(vk::sped::EscritorEfd& e, vk::db::Query& q, bool excluiCfop)
{
    // Nothing is summed across rows here: the select has already grouped by situation, CFOP and
    // both rates, and each row feeds its two bases directly.
    for (q.First(); !q.Eof(); q.Next()) {
        const QString cfop = qs(q, "cfop");
        if (excluiCfop && cfopNaLista(cfop, e.parametros.s_p_c_Nao_gera_PC)) continue;
        const QString situacao = QString::number(qi(q, "cst_pc"));
        // The nature is derived from the CFOP, unlike in block A where the item names its own.
        const QString natureza = naturezaCreditoPorCfop(cfop);
        Ajusta_M105_M505(e.registros, situacao, natureza, QStringLiteral("P"), qv(q, "vl_bc_pis"), e.parametros.cod_inc_trib,
                         qv(q, "aliq_pis"));
        Ajusta_M105_M505(e.registros, situacao, natureza, QStringLiteral("C"), qv(q, "vl_bc_cofins"), e.parametros.cod_inc_trib,
                         qv(q, "aliq_cofins"));
    }
}

} // namespace

// Tells whether LineC010 would write anything, and has to follow the same conditions. Without
// establishments the answer is no even if energy bills exist, because there is no C010 to put them
// under. In the consolidated cumulative regime only the bills count.
bool BlocoCContribuicoesTemLinhas(vk::sped::EscritorEfd& e, vk::db::Query* tblB_C500)
{
    if (e.registros.tblB_0140.IsEmpty()) return false;
    return !e.estado.cumulativoConsolidado || temLinhas(tblB_C500);
}

void LineC010(vk::sped::EscritorEfd& e, vk::db::Query* tblB_C500)
{
    vk::db::MemTable& est = e.registros.tblB_0140;
    bool primeiro = true;
    for (est.First(); !est.Eof(); est.Next()) {
        const QString cnpj = cnpjSped(s(est, "cnpj"));
        // In the consolidated cumulative regime the energy bills still need their C010 above them.
        const bool contas = primeiro && temLinhas(tblB_C500);
        // With three establishments and energy bills, the consolidated cumulative regime writes
        // one C010, for the first; otherwise there are three.
        if (!e.estado.cumulativoConsolidado || contas) LinhaEfd(e, QStringLiteral("C010")).txt(cnpj, 14).vazio().grava();
        const QString codEst = s(est, "cod_est");
        // Called even when no C010 was written, because these two also feed block M and the
        // document totals.
        LineC100_C170_C110(e, codEst);
        LineC490_491_495(e, codEst);
        // The bills are not split by establishment: they go once, under the first one, after its
        // documents and coupons.
        if (contas) LineC500(e, *tblB_C500, true, false);
        primeiro = false;
    }
}

// Each document passes through the same steps: add it to the totals, check its CFOPs, write C100
// and C110, apportion its expenses, then write C170 for ordinary notes or C175 for NFC-e. Block M
// is fed afterwards from grouped selects, not from this loop.
void LineC100_C170_C110(vk::sped::EscritorEfd& e, const QString& codEst)
{
    vk::db::MemTable& doc = e.registros.tblB_C100;
    vk::db::MemTable& item = e.registros.tblB_C170;
    vk::db::MemTable& inf = e.registros.tblB_0450;
    // The order must match the three values of the search key and keep a document's items
    // together, as the loops below stop at the first row of another document.
    if (item.IndexFieldNames() != QLatin1String("num_doc_not;ser;control")) item.setIndexFieldNames(QStringLiteral("num_doc_not;ser;control"));
    if (inf.IndexFieldNames() != QLatin1String("cod_inf")) inf.setIndexFieldNames(QStringLiteral("cod_inf"));
    const QStringList& naoGera = e.parametros.s_p_c_Nao_gera_PC;
    // A list that yields no digits counts as empty, which turns the CFOP exclusion off both for
    // the documents and for block M.
    const bool exclui = !SoNumeros(naoGera.join(QString())).isEmpty();
    const bool escreve = !e.estado.cumulativoConsolidado;
    const QString conta = contaSped(e);
    TdtmSped& sped = e.sped();
    RateioNota rateio;
    // Read once before the loop, so that each NFC-e costs a map lookup and not a select.
    const auto c175 = gruposC175(sped, codEst);

    for (doc.First(); !doc.Eof(); doc.Next()) {
        if (s(doc, "cod_est") != codEst) continue;
        const bool nfce = s(doc, "cod_mod") == QLatin1String("65");
        const vk::Decimal vlDoc = v(doc, "vl_doc");
        // The operation is tested first, so a document with "0" counts as a purchase whatever its
        // model. This precedes the CFOP check: documents left out of the file are still in the
        // totals.
        if (s(doc, "ind_oper") == QLatin1String("0")) e.estado.notasCompra.soma(vlDoc);
        else if (nfce) e.estado.itensNfce.soma(vlDoc);
        else e.estado.notasVenda.soma(vlDoc);

        const int num = i(doc, "num_doc_not");
        const QString ser = s(doc, "ser");
        const int control = i(doc, "control");
        const QVariantList chave{num, ser, control};
        // Eof comes first in the test because past the last row there is no item to compare.
        const auto mesmoDocumento = [&] { return !item.Eof() && i(item, "num_doc_not") == num && s(item, "ser") == ser && i(item, "control") == control; };
        bool deixado = false;
        // A single item with a listed CFOP leaves the whole document out: a note of three items
        // with one such CFOP gets no C100, C110 or C170.
        if (exclui && item.FindKey(chave))
            for (; mesmoDocumento(); item.Next())
                if (cfopNaLista(s(item, "cfop"), naoGera)) {
                    deixado = true;
                    break;
                }
        const bool escrito = escreve && !deixado;
        if (escrito) {
            const vk::Decimal baseSt = v(doc, "vl_bc_imcs_st");
            // The ST the document carries, beside its base, as EFD ICMS/IPI declares it.
            const vk::Decimal valorSt = v(doc, "vl_icms_st");
            // Fields are positional. Where an NFC-e leaves participant, ST, IPI or the ST
            // contributions blank, it writes exactly as many empty fields as the other branch
            // writes values, so later fields keep their place.
            LinhaEfd l(e, QStringLiteral("C100"));
            l.txt(s(doc, "ind_oper"), 1).txt(s(doc, "ind_emit"), 1);
            if (nfce) l.vazio();
            else l.txt(s(doc, "cod_part"), 60);
            l.txt(s(doc, "cod_mod"), 2).txt(s(doc, "cod_sit"), 2).txt(ser, 3).txt(QString::number(num), 9).txt(s(doc, "chv_nfe"), 44)
                .data(d(doc, "dt_doc")).data(d(doc, "dt_e_s")).num(vlDoc).txt(s(doc, "ind_Pgto"), 1).num(v(doc, "vl_desc"))
                .num(v(doc, "vl_abat_nt")).num(v(doc, "vl_merc")).txt(s(doc, "ind_frt"), 1).num(v(doc, "vl_frt")).num(v(doc, "vl_seg"))
                .num(v(doc, "vl_out_da")).num(v(doc, "vl_bc_icms")).num(v(doc, "vl_icms"));
            if (nfce) l.vazio(3);
            else l.num(baseSt).num(valorSt).num(v(doc, "vl_ipi"));
            l.num(v(doc, "vl_pis")).num(v(doc, "vl_cofins"));
            if (nfce) l.vazio(2);
            else l.num(v(doc, "vl_pis_st")).num(v(doc, "vl_cofins_st"));
            l.grava();
            const QString codInf = s(doc, "cod_inf");
            if (!codInf.isEmpty() && inf.FindKey({codInf}))
                LinhaEfd(e, QStringLiteral("C110")).txt(s(inf, "cod_inf"), 6).txt(s(inf, "txt"), 500).grava();
        }
        // ACUMULA runs once per document and has to come before the CALCULA calls for its items,
        // as both work on the same rateio.
        Rateio_de_frete(rateio, QStringLiteral("ACUMULA"), doc, item, e.parametros.IcmsRateioDespesas);

        // The key is searched again because the CFOP check may have moved the item cursor.
        if (!nfce && !deixado && item.FindKey(chave)) {
            int numero = 0;
            for (; mesmoDocumento(); item.Next()) {
                // Refreshes rateio for the current item before its shares are read below; it also
                // runs when no line is written.
                Rateio_de_frete(rateio, QStringLiteral("CALCULA"), doc, item, e.parametros.IcmsRateioDespesas);
                if (!escreve) continue;
                // The layout holds five decimals; the stored sixth is rounded (ties to even).
                const vk::Decimal qtd = ArredondaCasas(5, v(item, "qtd"));
                // The expense shares are added to the item's own ICMS: a base of 100.00 with a
                // share of 10.00 is written as 110.00. The discount is the apportioned one, and a
                // zero quantity is written as 1.
                LinhaEfd(e, QStringLiteral("C170"))
                    .fixo(QString::number(++numero).left(3)).txt(s(item, "cod_item"), 60).txt(s(item, "desc_compl"), 60)
                    .num(qtd.isZero() ? vk::Decimal(1) : qtd).txt(s(item, "unid"), 6).num(v(item, "vl_item")).num(rateio.DescontoItem)
                    .txt(s(item, "ind_mov"), 1).fixo(ConvCst_Icms(s(item, "cst_icms"))).txt(s(item, "cfop"), 4).txt(s(item, "cod_nat"), 10)
                    .num(v(item, "vl_bc_icms") + rateio.BaseIcmsDespesas).num(v(item, "aliq_icms"))
                    .num(v(item, "vl_icms") + rateio.IcmsDespesas).num(v(item, "vl_bc_icms_st"))
                    .num(v(item, "aliq_st")).num(v(item, "vl_icms_st"))
                    .txt(s(item, "ind_apur"), 1).txt(s(item, "cst_ipi"), 2).txt(s(item, "cod_enq"), 3).num(v(item, "vl_bc_ipi"))
                    .num(v(item, "aliq_ipi")).num(v(item, "vl_ipi"))
                    .fixo(cstSped(i(item, "cst_pis"))).num(v(item, "vl_bc_pis")).num(v(item, "aliq_pis")).vazio(2).num(v(item, "vl_pis"))
                    .fixo(cstSped(i(item, "cst_cofins"))).num(v(item, "vl_bc_cofins")).num(v(item, "aliq_cofins")).vazio(2)
                    .num(v(item, "vl_cofins")).fixo(conta)
                    .grava();
            }
        }

        // The map key is control then number, the reverse of their order in the item key. Any
        // document that is not a written NFC-e gets end() and so no C175.
        const auto grupos = nfce && escrito ? c175.find({control, num}) : c175.end();
        if (grupos != c175.end())
            for (const GrupoC175& g : grupos->second) {
                const QString cst = cstSped(g.cst);
                LinhaEfd(e, QStringLiteral("C175"))
                    .txt(g.cfop, 4).num(g.item).vazio().fixo(cst).num(g.basePis).num(g.aliqPis).vazio(2).num(g.pis).fixo(cst)
                    .num(g.baseCofins).num(g.aliqCofins).vazio(2).num(g.cofins).fixo(conta).vazio()
                    .grava();
            }
    }

    // Block M: the staged items of the establishment, grouped by situation, nature and CFOP.
    vk::db::Query& q = sped.qrySelect1;
    // Runs in every regime and without a filter on model, so NFC-e items are included. The
    // ordering is what alimentaBlocoM relies on to join adjacent CFOPs.
    abreConsulta(q,
         QStringLiteral("select cst_pc, cod_nat_rec, sum(vl_item) vl_item, cfop from efdpc170 where cod_est = :est "
                        "group by cst_pc, cod_nat_rec, cfop order by cst_pc, cod_nat_rec, cfop"),
         {{QStringLiteral("est"), codEst}});
    alimentaBlocoM(e, q, exclui);
    q.Close();
    // The rates join the grouping here because a credit base is only meaningful together with its
    // rate; bases at different rates must stay in separate rows.
    abreConsulta(q,
         QStringLiteral("select cst_pc, cfop, aliq_pis, aliq_cofins, sum(vl_bc_pis) vl_bc_pis, sum(vl_bc_cofins) vl_bc_cofins "
                        "from efdpc170 where cod_est = :est and cst_pc between 50 and 66 "
                        "group by cst_pc, cfop, aliq_pis, aliq_cofins order by cst_pc, cfop, aliq_pis, aliq_cofins"),
         {{QStringLiteral("est"), codEst}});
    alimentaCreditos(e, q, exclui);
    q.Close();
}

// Writes one C490 for the establishment with its C491 and C495 lines, then feeds the revenue
// without contribution to block M. Only the writing depends on the regime.
void LineC490_491_495(vk::sped::EscritorEfd& e, const QString& codEst)
{
    TdtmSped& sped = e.sped();
    vk::db::Query& q = sped.qrySelect1;
    if (!e.estado.cumulativoConsolidado) {
        abreConsulta(q, QStringLiteral("select * from efdpc491495 where cod_est = :est order by cod_item, cst_pc, cfop"),
             {{QStringLiteral("est"), codEst}});
        // An establishment without consolidated items gets no C490 at all.
        if (!q.Eof()) {
            const QString conta = contaSped(e);
            LinhaEfd(e, QStringLiteral("C490"))
                .data(e.parametros.DataInicial).data(e.parametros.DataFinal).fixo(QStringLiteral("2D")).grava();
            // Situations 1, 2, 5 and 49 carry base, rate and value; 6 its base alone; any other nothing.
            const auto linha = [&](const char* registro, const char* base, const char* aliq, const char* valor) {
                // Each call rewinds and reads the whole result again, so the C491 lines of all
                // items come before the first C495.
                for (q.First(); !q.Eof(); q.Next()) {
                    const int cst = qi(q, "cst_pc");
                    const bool tributado = cst == 1 || cst == 2 || cst == 5 || cst == 49;
                    const vk::Decimal vlItem = qv(q, "vl_item");
                    // Only the C491 pass adds to the coupon total; counting in both passes would
                    // double it, an item of 30.00 becoming 60.00.
                    if (registro[3] == '1') e.estado.itensCupom.soma(vlItem);
                    LinhaEfd(e, QLatin1String(registro))
                        .txt(qs(q, "cod_item"), 60).fixo(cstSped(cst)).txt(qs(q, "cfop"), 4).num(vlItem)
                        .num(tributado || cst == 6 ? qv(q, base) : vk::Decimal()).num(tributado ? qv(q, aliq) : vk::Decimal())
                        .vazio(2).num(tributado ? qv(q, valor) : vk::Decimal()).fixo(conta)
                        .grava();
                }
            };
            linha("C491", "vl_bc_pis", "aliq_pis", "vl_pis");
            linha("C495", "vl_bc_cofins", "aliq_cofins", "vl_cofins");
        }
        // Closed here because the same query object is opened again below with another select.
        q.Close();
    }
    // Revenue without contribution (situations 4 to 9), by situation and nature, in every mode.
    abreConsulta(q,
         QStringLiteral("select cst_pc, cod_nat_rec, sum(vl_item) vl_item from efdpc491495 "
                        "where cst_pc >= 4 and cst_pc <= 9 and cod_est = :est group by cst_pc, cod_nat_rec order by cst_pc, cod_nat_rec"),
         {{QStringLiteral("est"), codEst}});
    // The exclusion is off because this select returns no cfop column; with false, alimentaBlocoM
    // never reads that field.
    alimentaBlocoM(e, q, false);
    q.Close();
}

} // namespace vk::efd
