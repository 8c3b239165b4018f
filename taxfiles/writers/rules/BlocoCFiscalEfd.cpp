/*
 * Writes the goods documents and the fiscal-printer coupons of the ICMS/IPI file's block C and, in
 * the same pass, adds their taxes to the assessments kept in EstadoFiscal. Both entry points walk
 * in-memory tables from parent to child by index, write each parent before its children, and
 * gather the items into groups by CST, CFOP and rate. Those groups then give the summary lines
 * (C190, C490) and the ICMS totals, so file and assessment rest on the same rounded figures.
 * Document groups are summed in memory, coupon groups in the staging table EFDPCC190; either store
 * must be emptied before the next parent begins.
 */
#include "BlocoCFiscalEfd.h"

#include "AuxiliaresEfd.h"

#include <base/frmfuncvkq.h>
#include <data/dtmNFE.h>
#include <platform/db/MemTable.h>
#include <platform/db/Query.h>
#include <taxfiles/sped/rules/dtmSped.h>

#include <map>
#include <tuple>

namespace vk::efd {

namespace {

using vk::Decimal;
using vk::sped::EscritorEfd;

// The lines of block C: to the file (direct mode) or kept in EFDCONSOLIDA.
// C100's fields after REG, IND_OPER to VL_COFINS_ST.
constexpr int kCamposC100 = 28;

// A document cancelled (02, 03), denied (04) or whose number was voided (05).
bool documentoSemValores(const QString& codSit)
{
    // The match is exact, with no trimming: a code with blanks around it would count as a document
    // with values.
    return codSit == QLatin1String("02") || codSit == QLatin1String("03") || codSit == QLatin1String("04") || codSit == QLatin1String("05");
}

// Every block C line of the documents passes through here, so the block's counter advances in both
// modes and the caller need not know where the line goes. It keeps only a reference to the writer,
// which must outlive it.
class SaidaBlocoC {
public:
    SaidaBlocoC(EscritorEfd& e, bool direto) : m_e(e), m_direto(direto) {}
    void linha(const QString& registro, const QStringList& campos)
    {
        int& c = m_e.contador(QStringLiteral("C"));
        ++c;
        const QString l = linhaRegistro(m_e, registro, campos);
        if (m_direto) m_e.EscreveLinha(l);
        else guarda(QStringLiteral("Z") + PreencheZeros(c, 8), l, 0);
    }
    // Stages a line under a key and number chosen by the caller. It leaves the block C counter
    // alone, because it also serves lines of other blocks (0460, 1921, 1923).
    void guarda(const QString& chave, const QString& linha, int nReg) { m_e.guardaLinha(chave, linha, nReg); }

private:
    EscritorEfd& m_e;
    bool m_direto;
};

// The staging of one document's C190 groups (EFDPCC190).
class GruposC190 {
public:
    // The three statements share one connection and one transaction, so the grouping sees the rows
    // just inserted and the delete removes those same rows.
    explicit GruposC190(TdtmNFE& nfe) : m_insere(nfe.dtbNFE, &nfe.ibtNFE), m_grupos(nfe.dtbNFE, &nfe.ibtNFE), m_limpa(nfe.dtbNFE, &nfe.ibtNFE)
    {
        m_insere.setSql(QStringLiteral("insert into EFDPCC190 (CST_ICMS, CFOP, ALIQ_ICMS, VL_FCP, VL_OPR, VL_DESC, VL_BC_ICMS, VL_ICMS, "
                                       "VL_BC_ICMS_ST, VL_ICMS_ST, VL_ICMS_ST_INFO, VL_RD_BC, VL_IPI) values (:cst, :cfop, :aliq, :fcp, "
                                       ":opr, :desc, :bc, :icms, :bcst, :st, :stinfo, :rdbc, :ipi)"));
        // The groups in a fixed order: CST, CFOP and rate.
        m_grupos.setSql(QStringLiteral("select cst_icms, cfop, aliq_icms, sum(vl_rd_bc) vl_rd_bc, sum(vl_opr) vl_opr, "
                                       "sum(vl_bc_icms) vl_bc_icms, sum(vl_icms) vl_icms, sum(vl_fcp) vl_fcp, sum(vl_ipi) vl_ipi, "
                                       "sum(vl_bc_icms_st) vl_bc_icms_st, sum(vl_icms_st) vl_icms_st, sum(vl_desc) vl_desc, "
                                       "sum(vl_icms_st_info) vl_icms_st_info from EFDPCC190 group by cst_icms, cfop, aliq_icms "
                                       "order by cst_icms, cfop, aliq_icms"));
        m_limpa.setSql(QStringLiteral("delete from EFDPCC190"));
    }
    // The map's keys must be the parameter names of the insert, without the colon. Give all
    // thirteen on each call, zeros included, so that no column depends on an earlier item.
    void insere(const QVariantMap& v)
    {
        for (auto it = v.begin(); it != v.end(); ++it) {
            const QVariant& x = it.value();
            // Each staged amount carries two decimals before it is summed.
            m_insere.setParam(it.key(), isDecimal(x) ? QVariant(r2(x.value<Decimal>())) : x);
        }
        m_insere.ExecSQL();
    }
    vk::db::Query& grupos() { return m_grupos; }
    // Empties the whole table without a filter, so only one set of groups can be staged at a time.
    void limpa() { m_limpa.ExecSQL(); }

private:
    vk::db::Query m_insere, m_grupos, m_limpa;
};

// Serves both as one item's amounts and as a group's running sums. It is filled by position in
// leGrupos and in the C170 loop: changing the order of the fields means changing both lists, or
// amounts land silently in the wrong field.
struct GrupoC190 {
    QString cst, cfop;
    Decimal aliq, rdbc, opr, bc, icms, fcp, ipi, bcst, st, desc, stinfo;
};

// One document's C190 groups kept in memory: the staging table would pile up one deleted row
// per item in the run's transaction, each later grouping scanning them all. Each staged amount
// carries two decimals before it is summed; the groups come ordered by CST, CFOP and rate.
class GruposDocumento {
public:
    // Rounding comes before adding, so a group equals the sum of its printed items: 1.234 twice
    // gives 1.23 + 1.23 = 2.46, not the 2.47 of a rounded total. The rate is rounded in the key
    // too, so differences beyond two decimals do not split a group.
    void soma(const GrupoC190& item)
    {
        // The first item of a key creates the group with zero sums; later ones find it again.
        GrupoC190& g = m_grupos[{item.cst, item.cfop, r2(item.aliq)}];
        g.cst = item.cst;
        g.cfop = item.cfop;
        g.aliq = r2(item.aliq);
        // Each pair holds the address of a sum and the item's amount for it. A new amount in
        // GrupoC190 needs its pair here, or it stays zero in every group.
        for (auto [alvo, valor] : {std::pair{&g.rdbc, item.rdbc}, {&g.opr, item.opr}, {&g.bc, item.bc}, {&g.icms, item.icms}, {&g.fcp, item.fcp},
                                   {&g.ipi, item.ipi}, {&g.bcst, item.bcst}, {&g.st, item.st}, {&g.desc, item.desc}, {&g.stinfo, item.stinfo}})
            *alvo += r2(valor);
    }
    // Returns copies in key order, so the result stays valid after limpa.
    std::vector<GrupoC190> grupos() const
    {
        std::vector<GrupoC190> r;
        for (const auto& [k, g] : m_grupos) r.push_back(g);
        return r;
    }
    void limpa() { m_grupos.clear(); }

private:
    std::map<std::tuple<QString, QString, Decimal>, GrupoC190> m_grupos;
};

// Reads the grouped query into memory and closes it, so the caller can write lines and later run
// the same query again. The values follow the field order of GrupoC190, not the column order of
// the select.
std::vector<GrupoC190> leGrupos(vk::db::Query& q)
{
    std::vector<GrupoC190> g;
    const auto d = [&q](const char* n) { return q.FieldByName(QLatin1String(n)).AsDecimal(); };
    for (q.Open(); !q.Eof(); q.Next())
        g.push_back({q.FieldByName(QStringLiteral("cst_icms")).AsString().trimmed(), q.FieldByName(QStringLiteral("cfop")).AsString().trimmed(),
                     d("aliq_icms"), d("vl_rd_bc"), d("vl_opr"), d("vl_bc_icms"), d("vl_icms"), d("vl_fcp"), d("vl_ipi"),
                     d("vl_bc_icms_st"), d("vl_icms_st"), d("vl_desc"), d("vl_icms_st_info")});
    q.Close();
    return g;
}

} // namespace

// Takes each document of tblB_C100 in its current order: C100 and its children first, then the
// retained-ST lines, then the C190 groups with their assessments, and last the observations. With
// `direto` the lines go straight to the file and every document gets its C170 items; otherwise
// they are staged and only documents issued by others get them.
void LineC100_C170_C110Fc(EscritorEfd& e, EstadoFiscal& estado, bool direto)
{
    ApuracaoIcms& a = estado.apuracao;
    const ParametrosEscrita& p = e.parametros;
    RegistrosSped& r = e.registros;
    vk::db::MemTable &c100 = r.tblB_C100, &c170 = r.tblB_C170, &t0450 = r.tblB_0450;
    SaidaBlocoC saida(e, direto);
    // Shared by all documents and emptied at the end of each one.
    GruposDocumento c190;
    ListasCfop listas;
    listas.s_p_c_ExcluiBC_C190 = p.s_p_c_ExcluiBC_C190;
    // The exclusion applies only when the configured list holds at least one digit; a list of
    // blank entries counts as no list.
    const bool comExclusao = !SoNumeros(p.s_p_c_ExcluiBC_C190.join(QString())).isEmpty();
    const auto excluido = [&](const QString& cfop) { return comExclusao && listas.cfop_com_exlusao_BC_C190(cfop); };
    // A text comparison, which orders correctly as long as versions are three digits with leading
    // zeros: 009 is below 013.
    const bool comVabatItem = versaoDaExecucao(e) >= QLatin1String("013");
    const bool subApuracaoRs = p.UfEmpresa.trimmed().toUpper() == QLatin1String("RS");

    // The key searches below depend on these orders: FindKey on the observation code, and the
    // items of one document standing on consecutive rows.
    t0450.setIndexFieldNames(QStringLiteral("cod_inf"));
    c170.setIndexFieldNames(QStringLiteral("num_doc_not;ser;control"));
    // Incremented before use and never reset between documents, so the first observation is 001001
    // and no code repeats within the run.
    int numeroObs = 1000;
    // One sequence for the 1921 and 1923 lines of all documents; it places each 1921 ahead of its
    // own 1923 lines.
    int linhaSt = 0;
    const QString vazio;

    int documentos = 0;
    for (c100.First(); !c100.Eof(); c100.Next()) {
        const auto f = [&c100](const char* n) { return c100.FieldByName(QLatin1String(n)).AsString(); };
        const auto v = [&c100](const char* n) { return c100.FieldByName(QLatin1String(n)).AsDecimal(); };
        const QString indOper = f("ind_oper"), codMod = f("cod_mod"), codSit = f("cod_sit"), codPart = f("cod_part");
        // An entry is IND_OPER 0; any other value is treated as an exit throughout.
        const bool entrada = indOper == QLatin1String("0");
        const bool nfce = codMod == QLatin1String("65"), nfe55 = codMod == QLatin1String("55");
        const QString tipoEmissao = f("tipo_emisao").trimmed().toLower();

        // A cancelled, denied or voided document: the Guia's C100 carries only its identity
        // (IND_OPER, IND_EMIT, COD_MOD, COD_SIT, SER, NUM_DOC, CHV_NFE), no value and no child.
        if (documentoSemValores(codSit)) {
            // Starting from 28 empty fields keeps the line at full width. The indexes are
            // positions after REG, so position 2, the participant, stays empty.
            QStringList campos(kCamposC100, vazio);
            campos[0] = EscritorEfd::cp(indOper, 1);
            campos[1] = EscritorEfd::cp(f("ind_emit"), 1);
            campos[3] = EscritorEfd::cp(codMod, 2);
            campos[4] = EscritorEfd::cp(codSit, 2);
            campos[5] = EscritorEfd::cp(f("ser"), 3);
            campos[6] = EscritorEfd::cp(f("num_doc_not"), 9);
            // A voided number (05) has no key.
            if (codSit != QLatin1String("05")) campos[7] = EscritorEfd::cp(f("chv_nfe"), 44);
            saida.linha(QStringLiteral("C100"), campos);
            // Counted here as well, because the continue skips the count at the end of the loop.
            if (++documentos % 500 == 0) e.sped().dtmSpedCommit().exige();
            continue;
        }

        (entrada ? e.estado.notasCompra : nfce ? e.estado.itensNfce : e.estado.notasVenda).soma(v("vl_doc"));

        // The document's items: consecutive rows of its key.
        const QVariantList chave = {c100.FieldByName(QStringLiteral("num_doc_not")).AsInteger(), f("ser"),
                                    c100.FieldByName(QStringLiteral("control")).AsInteger()};
        // Runs fn once per item of the current document, with c170 standing on that item. Each
        // call searches again from the key, so passes can follow one another but not nest, since
        // they share the cursor. A return inside fn skips only the rest of that item; a document
        // without items runs nothing.
        const auto paraCadaItem = [&](const std::function<void()>& fn) {
            if (!c170.FindKey(chave)) return;
            for (; !c170.Eof(); c170.Next()) {
                if (c170.FieldByName(QStringLiteral("num_doc_not")).AsInteger() != chave[0].toInt()
                    || c170.FieldByName(QStringLiteral("ser")).AsString() != chave[1].toString()
                    || c170.FieldByName(QStringLiteral("control")).AsInteger() != chave[2].toInt())
                    break;
                fn();
            }
        };
        // These two read whatever row c170 stands on, so they make sense only inside paraCadaItem.
        const auto iv = [&c170](const char* n) { return c170.FieldByName(QLatin1String(n)).AsDecimal(); };
        const auto is = [&c170](const char* n) { return c170.FieldByName(QLatin1String(n)).AsString(); };

        // The document's IPI is its items' (C100 against its C190 groups).
        Decimal ipiDoc;
        const Decimal baseStDoc = v("vl_bc_imcs_st");
        // The document's ICMS-ST is declared as it carries it (C100, C170, C190), a supplier's too;
        // the ST assessment (E210) takes a supplier's only when the settings take its credit.
        const bool proprio = f("ind_emit") == QLatin1String("0");
        // True for the shop's own documents in any case. It is tested only where the groups feed
        // the ST by state; the document lines show the ST regardless.
        const bool stNaApuracao = e.estado.creditoIcmsSt || proprio;
        const Decimal stDoc = v("vl_icms_st");
        // The poverty fund travels inside the ICMS, here as in the items and groups, where the
        // rates are added as well: 18 plus 2 is declared as 20.
        Decimal vlDoc = v("vl_doc"), baseIcms = v("vl_bc_icms"), icms = v("vl_icms") + v("vlr_fcp");
        // Rounded item by item, as the groups do, so that the C100 total and the sum of the C190
        // groups cannot drift apart by cents.
        paraCadaItem([&] { ipiDoc += r2(iv("vl_ipi")); });
        // Takes the items of excluded CFOPs out of the C100 totals: a document of 1000.00 with
        // 200.00 in such items is written with 800.00. The purchase and sale tallies above have
        // already taken the full vl_doc.
        if (comExclusao) {
            Decimal sItem, sBase, sIcms;
            paraCadaItem([&] {
                if (!excluido(is("cfop"))) return;
                sItem += iv("vl_item");
                sBase += iv("vl_bc_icms");
                sIcms += iv("vl_icms");
            });
            vlDoc = r2(vlDoc - sItem);
            baseIcms = r2(baseIcms - sBase);
            icms = r2(icms - sIcms);
        }

        const QString data = dataEfd(c100.FieldByName(QStringLiteral("dt_doc")).AsDate());
        // These are the first 21 of the 28 fields, in layout order; the seven added below complete
        // them. An NFC-e leaves the participant empty.
        QStringList campos = {EscritorEfd::cp(indOper, 1), EscritorEfd::cp(f("ind_emit"), 1), nfce ? vazio : EscritorEfd::cp(codPart, 60),
                              EscritorEfd::cp(codMod, 2), EscritorEfd::cp(codSit, 2), EscritorEfd::cp(f("ser"), 3),
                              EscritorEfd::cp(f("num_doc_not"), 9), EscritorEfd::cp(f("chv_nfe"), 44), data,
                              dataEfd(c100.FieldByName(QStringLiteral("dt_e_s")).AsDate()), vlr_sped(vlDoc), EscritorEfd::cp(f("ind_Pgto"), 1),
                              vlr_sped(v("vl_desc")), vlr_sped(v("vl_abat_nt")), vlr_sped(v("vl_merc")), EscritorEfd::cp(f("ind_frt"), 1),
                              vlr_sped(v("vl_frt")), vlr_sped(v("vl_seg")), vlr_sped(v("vl_out_da")), vlr_sped(baseIcms), vlr_sped(icms)};
        // An NFC-e leaves ST, IPI, PIS and COFINS empty rather than zero, but the fields must
        // still be there to keep the line's width.
        if (nfce)
            for (int i = 0; i < 7; ++i) campos << vazio;
        else
            campos << vlr_sped(baseStDoc) << vlr_sped(stDoc) << vlr_sped(ipiDoc) << vlr_sped(v("vl_pis")) << vlr_sped(v("vl_cofins"))
                   << vlr_sped(v("vl_pis_st")) << vlr_sped(v("vl_cofins_st"));
        saida.linha(QStringLiteral("C100"), campos);

        // The destination state's ICMS and poverty fund of a sale to a final consumer who is no
        // contributor in another state: C101 and that state's assessment (E300).
        const Decimal difalDoc = v("vl_icms_uf_dest"), fcpDestDoc = v("vl_fcp_uf_dest");
        if (nfe55 && (difalDoc > 0 || fcpDestDoc > 0)) {
            saida.linha(QStringLiteral("C101"), {vlr_sped(fcpDestDoc), vlr_sped(difalDoc), vlr_sped(Decimal())});
            // C101 is written for any document that reaches this point, but only a regular one
            // (00) enters the other state's assessment.
            if (codSit == QLatin1String("00")) {
                QString ufDestino = Busca_Cli_For_UF(r.tblB_0150, codPart).trimmed().toUpper();
                // Without a state on the participant, the amounts fall to the company's own state
                // instead of an empty key.
                if (ufDestino.isEmpty()) ufDestino = p.UfEmpresa.trimmed().toUpper();
                EstadoFiscal::DifalDoEstado& d = estado.difal[ufDestino];
                // An entry, such as a returned sale, gives credits; an exit gives debits. The
                // poverty fund is kept apart from the DIFAL in both cases.
                soma(entrada ? d.creditosDifal : d.debitosDifal, difalDoc);
                soma(entrada ? d.creditosFcp : d.debitosFcp, fcpDestDoc);
            }
        }

        const QString codInf = f("cod_inf");
        // A code missing from table 0450 writes no C110, so the line cannot refer to an
        // observation the file does not hold.
        if (!codInf.isEmpty() && t0450.FindKey({codInf}))
            saida.linha(QStringLiteral("C110"), {EscritorEfd::cp(t0450.FieldByName(QStringLiteral("cod_inf")).AsString(), 6),
                                                 EscritorEfd::cp(t0450.FieldByName(QStringLiteral("txt")).AsString(), 500)});
        if (v("vl_bc_iss") > 0 && !nfe55)
            saida.linha(QStringLiteral("C130"), {vlr_sped(v("vl_bc_iss")), vlr_sped(v("vl_bc_iss")), vlr_sped(v("vl_iss")),
                                                 QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")});

        // The order matters: ACUMULA once for the document, then the count of its items, then
        // CALCULA once per item. Without the full count before the first CALCULA the last item
        // could not be recognised.
        RateioNota rateio;
        Rateio_de_frete(rateio, QStringLiteral("ACUMULA"), c100, c170, p.IcmsRateioDespesas);
        // The last item takes what is left of the freight, insurance, other expenses and
        // discount: the C190 groups add up to VL_DOC.
        paraCadaItem([&] { ++rateio.ItensRestantes; });

        // The head of the document's 1921 line.
        int numero1921 = 0;
        // Holds the adjustment code and its description in one string, split at the first bar when
        // the line is built.
        QString cabeca1921;
        const QString textoEntrada = QStringLiteral("Entrada de mercadorias recebida pelo estabelecimento que tenham sido submetidas ao regime da ST");
        const QString textoConsumidor = QStringLiteral("Saida de mercadoria destinada a consumidor final deste estado");
        if (entrada)
            cabeca1921 = (tipoEmissao == QLatin1String("atacado") ? QStringLiteral("RS021922|") : QStringLiteral("RS021921|")) + textoEntrada;
        else if (nfce || (nfe55 && tipoEmissao == QLatin1String("consumo")))
            cabeca1921 = QStringLiteral("RS001921|") + textoConsumidor;
        else if (nfe55)
            cabeca1921 = QStringLiteral("RS001921|Saida de mercadoria destinada a revenda");
        // The sub-assessment of the ST retained earlier (1921/1923) is RS's: another state's shop has none.
        if (!subApuracaoRs) cabeca1921.clear();
        if (!cabeca1921.isEmpty()) numero1921 = ++linhaSt;

        // One shape for both uses: per item with its code, or per document with the item left
        // empty.
        const auto linha1923 = [&](const QString& part, const QString& item, const Decimal& valor) {
            return linhaRegistro(e, QStringLiteral("1923"), {part, codMod, f("ser"), vazio, f("num_doc_not"), data, item, vlr_sped(valor),
                                                              EscritorEfd::cp(f("chv_nfe"), 44)});
        };

        // Advances only when a C170 is written, so the numbering has no gaps.
        int numItem = 1;
        Decimal stRetido;
        // The main pass over the items: C170 where due, then the IPI totals, the C190 groups and
        // the ST retained earlier. The retained ST must stay last, because its early return ends
        // the item.
        paraCadaItem([&] {
            const QString cfop = is("cfop");
            const bool fora = excluido(cfop);
            const Decimal baseSt = iv("vl_bc_icms_st");
            const Decimal valorSt = iv("vl_icms_st");
            const Decimal aliqSt = iv("aliq_st");
            const Decimal infoSt;
            // Runs for every item before any branch, since C170, the IPI totals and the groups all
            // read the shares it leaves in rateio.
            Rateio_de_frete(rateio, QStringLiteral("CALCULA"), c100, c170, p.IcmsRateioDespesas);
            const Decimal aliq = iv("aliq_icms") + iv("p_fcp");
            const QString cst = ConvCst_Icms(is("cst_icms"));

            // Items are listed for documents issued by others; the shop's own get them only in
            // direct mode. The steps after this block run for both.
            if (f("ind_emit") == QLatin1String("1") || direto) {
                // An excluded CFOP keeps its C170 line with base and ICMS of its own at zero; the
                // share of the expenses is still added to them below.
                const Decimal baseItem = fora ? Decimal() : iv("vl_bc_icms");
                const Decimal icmsItem = fora ? Decimal() : iv("vl_icms") + iv("vvlr_fcp");
                // A quantity of zero is written as 1.
                const Decimal qtd = iv("qtd").isZero() ? Decimal(1) : iv("qtd");
                QStringList c = {EscritorEfd::cp(QString::number(numItem), 3), EscritorEfd::cp(is("cod_item"), 60),
                                 EscritorEfd::cp(is("desc_compl"), 60), vlr_sped(qtd), EscritorEfd::cp(is("unid"), 6),
                                 vlr_sped(iv("vl_item")), vlr_sped(rateio.DescontoItem), EscritorEfd::cp(is("ind_mov"), 1), cst,
                                 EscritorEfd::cp(cfop, 4), EscritorEfd::cp(is("cod_nat"), 10), vlr_sped(baseItem + rateio.BaseIcmsDespesas),
                                 vlr_sped(aliq), vlr_sped(icmsItem + rateio.IcmsDespesas), vlr_sped(baseSt), vlr_sped(aliqSt),
                                 vlr_sped(valorSt), EscritorEfd::cp(is("ind_apur"), 1), EscritorEfd::cp(is("cst_ipi"), 2), vazio,
                                 vlr_sped(iv("vl_bc_ipi")), vlr_sped(iv("aliq_ipi")), vlr_sped(iv("vl_ipi")),
                                 PreencheZeros(c170.FieldByName(QStringLiteral("cst_pis")).AsInteger(), 2), vlr_sped(iv("vl_bc_pis")),
                                 vlr_sped(iv("aliq_pis")), vazio, vazio, vlr_sped(iv("vl_pis")),
                                 PreencheZeros(c170.FieldByName(QStringLiteral("cst_cofins")).AsInteger(), 2), vlr_sped(iv("vl_bc_cofins")),
                                 vlr_sped(iv("aliq_cofins")), vazio, vazio, vlr_sped(iv("vl_cofins")), vazio};
                // VL_ABAT_NT exists from layout 013 on.
                if (comVabatItem) c << vazio;
                // The list above is positional: a field that does not apply is still written
                // empty, otherwise all later ones would shift.
                saida.linha(QStringLiteral("C170"), c);
                if (iv("vl_bc_iss") > 0)
                    saida.linha(QStringLiteral("C172"), {vlr_sped(iv("vl_bc_iss")), vlr_sped(iv("aliq_iss")), vlr_sped(iv("vl_iss"))});
                ++numItem;
            }

            // The operation value is goods plus ST plus IPI: 100.00 + 10.00 + 5.00 = 115.00.
            // Discount and expenses are not in it yet; the group carries them in separate sums.
            Decimal opr = iv("vl_item") + iv("vl_icms_st") + iv("vl_ipi");
            Decimal base = iv("vl_bc_icms");
            Decimal icmsG = iv("vl_icms") + iv("vvlr_fcp");
            // An excluded item still reaches its group, with operation, base and ICMS at zero,
            // while its IPI, ST, discount and expense shares are kept.
            if (fora) opr = base = icmsG = Decimal();
            // IPI by CFOP and CST_IPI (E510): the item's accounting value as its C190 group takes it;
            // an entry's IPI only where it is credited (CST 00).
            if (estado.apuraIpi && codSit == QLatin1String("00") && !nfce) {
                // For an entry the item's shares are applied at once: 115.00 less 5.00 of discount
                // plus 8.00 of expenses gives 118.00. An exit keeps the operation value, just as
                // its C190 does.
                Decimal contabil = opr;
                if (entrada) contabil = contabil - rateio.DescontoItem + rateio.FreteItem + rateio.SeguroItem + rateio.OutrasItem;
                const QString cstIpi = is("cst_ipi").trimmed();
                const bool credita = !entrada || cstIpi == QLatin1String("00");
                EstadoFiscal::IpiDoGrupo& g = estado.ipi[{cfop, cstIpi}];
                // Added even when the IPI gives no credit, so such entries still show their
                // accounting value, with base and tax at zero.
                soma(g.contabil, contabil);
                if (credita) {
                    soma(g.base, iv("vl_bc_ipi"));
                    soma(g.ipi, iv("vl_ipi"));
                }
            }
            // By position in GrupoC190: the sum of freight, insurance and other expenses goes into
            // rdbc, which C190 later adds to the operation value of entries and NFC-e.
            c190.soma({cst, cfop, aliq, rateio.FreteItem + rateio.SeguroItem + rateio.OutrasItem, opr, base + rateio.BaseIcmsDespesas,
                       icmsG + rateio.IcmsDespesas, iv("vvlr_fcp"), iv("vl_ipi"), baseSt, valorSt, rateio.DescontoItem, infoSt});

            // ICMS-ST retained earlier.
            const Decimal ret = iv("vlr_st_ret");
            if (ret <= 0 || !subApuracaoRs) return;
            // With RotST the items only add up, and one 1923 stands for the whole document;
            // without it each item gets its own. The sequence advances per item in both cases:
            // after heading 5 and three items it stands at 8, the number the single 1923 takes.
            if (p.RotST) {
                if (!entrada && (nfce || nfe55)) {
                    stRetido += ret;
                    ++linhaSt;
                }
            } else if (entrada || nfce || nfe55) {
                // Summed here as well, because the 1921 heading must carry the total of the 1923
                // lines staged under it.
                stRetido += ret;
                const QString l = linha1923(nfce ? vazio : EscritorEfd::cp(codPart, 60), EscritorEfd::cp(is("cod_item"), 60), ret);
                saida.guarda(QStringLiteral("ST1923"), l, ++linhaSt);
            }
        });

        // Needs both a heading and an amount: a document without retained ST leaves no 1921.
        if (numero1921 > 0 && stRetido > 0) {
            // Cuts the heading back into code and description and stages it under the number
            // reserved before the items.
            const auto guarda1921 = [&] {
                saida.guarda(QStringLiteral("ST1921"), linhaRegistro(e, QStringLiteral("1921"), {cabeca1921.section(QLatin1Char('|'), 0, 0),
                                                                                                cabeca1921.section(QLatin1Char('|'), 1),
                                                                                                vlr_sped(r2(stRetido))}),
                             numero1921);
            };
            if (p.RotST) {
                if (entrada) stRetido = Decimal();
                else soma(a.StSaidas, stRetido);
                if (stRetido > 0) {
                    guarda1921();
                    // Stands for all items of the document, so the item code is empty and the
                    // value is the document's total.
                    saida.guarda(QStringLiteral("ST1923"), linha1923(EscritorEfd::cp(codPart, 60), vazio, r2(stRetido)), linhaSt);
                }
            } else {
                // The same total feeds the sub-assessment, on the entry or the exit side, so the
                // 1921 lines and the assessment agree.
                if (entrada) soma(a.StEntradas, stRetido);
                else if (nfce || nfe55) soma(a.StSaidas, stRetido);
                if (stRetido > 0) guarda1921();
            }
        }

        // A copy read twice: first for the C190 lines and the assessments, then for the
        // observations, so all C190 lines of a document precede its C195 lines.
        const std::vector<GrupoC190> grupos = c190.grupos();
        for (const GrupoC190& g : grupos) {
            // Receives the operation value before discount and expenses, unlike the C190 line
            // below.
            SomaRegistro_E115(e, g.cfop, QString(), g.opr);
            Decimal reducao;
            // Drops the origin digit in front of the CST: 020 gives 20, 170 gives 70.
            const QString meio = g.cst.mid(1, 2);
            // Only CSTs with a reduced base show a reduction, which is what neither base nor ST
            // covers: 1000.00 - 700.00 - 50.00 = 250.00. It uses the operation value before the
            // adjustment below.
            if (meio == QLatin1String("20") || meio == QLatin1String("70")) reducao = g.opr - g.bc - (g.st > 0 ? g.st : g.stinfo);
            // A reduction below zero (base and ST above the operation) is none.
            if (reducao < 0) reducao = Decimal();
            Decimal opr = g.opr;
            // Entries and NFC-e get discount and expenses applied to the group: 100.00 - 5.00 +
            // 8.00 = 103.00. Other exits are written with the value as summed.
            if (entrada || nfce) {
                if (g.desc > 0) opr = r2(opr - g.desc);
                if (g.rdbc > 0) opr = r2(opr + g.rdbc);
            }
            // CFOP 5933 is written with CST 090 whatever its items carry; the groups themselves
            // keep the original CST, which the observations then quote.
            saida.linha(QStringLiteral("C190"), {g.cfop == QLatin1String("5933") ? QStringLiteral("090") : g.cst, EscritorEfd::cp(g.cfop, 4),
                                                 dc2(g.aliq), vlr_sped(opr), dc2(g.bc), dc2(g.icms), dc2(g.bcst), dc2(g.st), dc2(reducao),
                                                 dc2(g.ipi), vazio});
            if (g.fcp > 0) soma(a.ValorFcp, g.fcp);
            if (g.icms > 0) {
                if (codSit == QLatin1String("00")) {
                    // Exits debit (5605 credits), entries credit (1605 debits).
                    if (!entrada) soma(g.cfop == QLatin1String("5605") ? a.TotalCreditos : a.TotalDebitos, g.icms);
                    else soma(g.cfop == QLatin1String("1605") ? a.TotalDebitos : a.TotalCreditos, g.icms);
                }
                // A late regular document (01) goes to the special debits and stays out of the
                // ordinary totals above.
                if (codSit == QLatin1String("01")) soma(a.DebitoEspecial, g.icms);
            }
            // The ST by state: the participant's (the shop's own for a sale without one); a
            // supplier's ST was retained for the shop's state, where its credit is.
            if (g.st > 0 && codSit == QLatin1String("00") && stNaApuracao) {
                // An empty text here means the company's own state, reached for an NFC-e, for a
                // supplier's document and for a participant without a state.
                QString ufSt = nfce || !proprio ? QString() : Busca_Cli_For_UF(r.tblB_0150, codPart).trimmed();
                if (ufSt.isEmpty()) ufSt = p.UfEmpresa;
                Soma_e200(e, QStringLiteral("GRAVAR"), ufSt, g.st, g.cfop, entrada ? QStringLiteral("C") : QStringLiteral("D"));
            }
        }

        // Observations: IPI first, then ST, each with its 0460 line.
        const auto observacao = [&](const QString& c195, const QString& t0460) {
            // The same code goes into C195 and 0460, which is how the two lines refer to each
            // other.
            const QString codigo = PreencheZeros(++numeroObs, 6);
            saida.linha(QStringLiteral("C195"), {codigo, c195});
            // C195 is written in every mode; its 0460 is staged only when the run neither writes
            // directly nor exports for accounting.
            if (direto || estado.exportacaoContabil) return;
            // The 0460 belongs to block 0, so that block's counter must advance here: guarda
            // counts nothing.
            ++e.contador(QStringLiteral("0"));
            saida.guarda(QStringLiteral("0460"), linhaRegistro(e, QStringLiteral("0460"), {codigo, t0460}), 0);
        };
        for (const GrupoC190& g : grupos) {
            const QString aliqTexto = FloatParaTextoPonto(g.aliq);
            if (g.ipi > 0)
                observacao(QStringLiteral("Valor IPI R$ ") + dc2(g.ipi),
                           QStringLiteral("Valor IPI incluso no total da operacao, ref. agrupamento: CFOP = ") + g.cfop
                               + QStringLiteral(" ; CTS_ICMS = ") + g.cst + QStringLiteral(" ; ALIQ_ICMS = ") + aliqTexto);
            if (g.st > 0 || g.stinfo > 0) {
                const Decimal valorSt = g.st > 0 ? g.st : g.stinfo;
                observacao(QStringLiteral("Imp.Ret. por Subst.Trib.: BC: ") + dc2(g.bcst) + QStringLiteral(" VL Icm St: ") + dc2(valorSt),
                           QStringLiteral("Imposto Retido por Substituicao Tributaria: CFOP = ") + g.cfop + QStringLiteral(" ; CTS_ICMS = ")
                               + g.cst + QStringLiteral(" ; R$ ") + dc2(valorSt));
            }
        }

        // Without this the next document would write this one's groups again and add their taxes a
        // second time.
        c190.limpa();
        if (++documentos % 500 == 0) e.sped().dtmSpedCommit().exige();
    }
    // Covers the last documents, when their number is no multiple of 500.
    e.sped().dtmSpedCommit().exige();
}

// Walks each printer's daily reductions in turn: C405, C410 and C420, then the coupons with their
// items, and last the C490 groups of that reduction, which also feed the assessment. The groups
// are closed per reduction, so they must be read and emptied before the next one starts.
void LineC400_405_460_470Fc(EscritorEfd& e, EstadoFiscal& estado)
{
    RegistrosSped& r = e.registros;
    vk::db::MemTable &equip = r.tbl_Ecf_Equipamento, &rdz = r.tbl_Ecf_Rdz, &tot = r.tbl_Ecf_Rdz_Tot, &cupom = r.tbl_Ecf_CupomF,
                     &itens = r.tbl_Ecf_Itens_CF;
    // The loops below read consecutive rows and stop at the first different key, so each table
    // must be in the order of the key it is searched by.
    rdz.setIndexFieldNames(QStringLiteral("nro_cx;dt_doc"));
    tot.setIndexFieldNames(QStringLiteral("cod_aut_rdz"));
    r.tbl_Ecf_Rdz_Itens.setIndexFieldNames(QStringLiteral("cod_aut_rdz;cod_prog"));
    cupom.setIndexFieldNames(QStringLiteral("cod_aut_rdz"));
    itens.setIndexFieldNames(QStringLiteral("cod_aut_rdz;num_doc"));
    // Compared without blanks and in upper case; it decides whether single coupons are written.
    const bool perfilA = e.parametros.Perfil.trimmed().toUpper() == QLatin1String("A");
    GruposC190 c190(e.sped().nfe());
    const auto reg = [&e](const char* registro, const QStringList& campos) { escreveRegistro(e, QLatin1String(registro), campos); };
    const auto n2 = [](const Decimal& d) { return dc2(d); };
    // Updated along the way, so that an error anywhere below can name the reduction or coupon and
    // the item being handled.
    QString posicao, referente;
    try {
        for (equip.First(); !equip.Eof(); equip.Next()) {
            const auto fe = [&equip](const char* n) { return equip.FieldByName(QLatin1String(n)).AsString(); };
            const int caixa = equip.FieldByName(QStringLiteral("ecf_cx")).AsInteger();
            reg("C400", {fe("cod_mod"), fe("ecf_mod"), fe("ecf_fab"), fe("ecf_cx")});
            if (rdz.IsEmpty()) continue;
            // Only the first part of the index is given, which lands on the register's earliest
            // reduction. If the register has none, the row found belongs to another one and the
            // loop ends at once.
            rdz.FindNearest({caixa});
            for (; !rdz.Eof() && rdz.FieldByName(QStringLiteral("nro_cx")).AsInteger() == caixa; rdz.Next()) {
                const auto fr = [&rdz](const char* n) { return rdz.FieldByName(QLatin1String(n)); };
                const QString aut = fr("cod_aut_rdz").AsString();
                posicao = QStringLiteral("RDZ - ") + QString::number(rdz.RecNo());
                referente = QStringLiteral("CRZ: ") + fr("crz").AsString();
                reg("C405", {dataEfd(fr("dt_doc").AsDate()), fr("cro").AsString(), fr("crz").AsString(), fr("coo_fin").AsString(),
                             n2(fr("gt_fin").AsDecimal()), n2(fr("vl_brt").AsDecimal())});
                reg("C410", {n2(fr("vl_pis").AsDecimal()), n2(fr("vl_cofins").AsDecimal())});
                if (tot.FindKey({aut}))
                    for (; !tot.Eof() && tot.FieldByName(QStringLiteral("cod_aut_rdz")).AsString() == aut; tot.Next()) {
                        const QString codTot = tot.FieldByName(QStringLiteral("cod_tot_par")).AsString();
                        // Only totalizers whose code begins with T get a number, which is 1; the
                        // others leave that field empty.
                        reg("C420", {codTot, n2(tot.FieldByName(QStringLiteral("vlr_acum_tot")).AsDecimal()),
                                     codTot.startsWith(QLatin1Char('T')) ? QStringLiteral("1") : QString(), QString()});
                    }
                // The coupon tally and the staging of the groups happen inside this branch too,
                // not just the C460 and C470 lines.
                if (perfilA && cupom.FindKey({aut})) {
                    for (; !cupom.Eof() && cupom.FieldByName(QStringLiteral("cod_aut_rdz")).AsString() == aut; cupom.Next()) {
                        const auto fc = [&cupom](const char* n) { return cupom.FieldByName(QLatin1String(n)); };
                        const int numDoc = fc("num_doc").AsInteger();
                        posicao = QStringLiteral("CUPOM - ") + QString::number(numDoc);
                        e.estado.itensCupom.soma(fc("vl_doc").AsDecimal());
                        reg("C460", {fc("cod_mod").AsString(), fc("cod_sit").AsString(), QString::number(numDoc), dataEfd(fc("dt_doc").AsDate()),
                                     n2(fc("vl_doc").AsDecimal()), n2(fc("vl_pis").AsDecimal()), n2(fc("vl_cofins").AsDecimal()),
                                     SoNumeros(fc("cpf_cnpj").AsString()), fc("nom_adq").AsString().trimmed()});
                        // A coupon without items keeps its C460 and the walk goes on with the next
                        // one.
                        if (!itens.FindKey({aut, numDoc})) continue;
                        for (; !itens.Eof() && itens.FieldByName(QStringLiteral("cod_aut_rdz")).AsString() == aut
                               && itens.FieldByName(QStringLiteral("num_doc")).AsInteger() == numDoc;
                             itens.Next()) {
                            const auto fi = [&itens](const char* n) { return itens.FieldByName(QLatin1String(n)); };
                            referente = QStringLiteral("COD: ") + fi("cod_orig_mer").AsString();
                            const QString cst = ConvCst_Icms(fi("cst_icms").AsString());
                            const Decimal aliq = fi("aliq_icms").AsDecimal(), item = fi("vl_item").AsDecimal();
                            reg("C470", {fi("cod_orig_mer").AsString(), casasSped(fi("qtd_item").AsDecimal(), 3), QString(),
                                         fi("unid").AsString(), n2(item), cst, fi("cfop").AsString(), n2(aliq), n2(fi("vl_pis").AsDecimal()),
                                         n2(fi("vl_cofins").AsDecimal())});
                            // An item without a rate adds to the operation value but not to base
                            // or ICMS. A taxed item of 50.00 at 18 per cent stages a base of 50.00
                            // and an ICMS of 9.00.
                            const bool tributado = aliq > 0;
                            c190.insere({{QStringLiteral("cst"), cst}, {QStringLiteral("cfop"), fi("cfop").AsString()},
                                         {QStringLiteral("aliq"), QVariant(aliq)}, {QStringLiteral("fcp"), QVariant(Decimal())},
                                         {QStringLiteral("opr"), QVariant(item)}, {QStringLiteral("desc"), QVariant(Decimal())},
                                         {QStringLiteral("bc"), QVariant(tributado ? item : Decimal())},
                                         {QStringLiteral("icms"), QVariant(tributado ? r2(PorCento(item, aliq)) : Decimal())},
                                         {QStringLiteral("bcst"), QVariant(Decimal())}, {QStringLiteral("st"), QVariant(Decimal())},
                                         {QStringLiteral("stinfo"), QVariant(Decimal())}, {QStringLiteral("rdbc"), QVariant(Decimal())},
                                         {QStringLiteral("ipi"), QVariant(Decimal())}});
                        }
                    }
                }
                e.sped().dtmSpedCommit().exige();
                // The groups are in memory and the query closed before the first line is written,
                // so the staging table can be emptied right after the loop.
                for (const GrupoC190& g : leGrupos(c190.grupos())) {
                    SomaRegistro_E115(e, g.cfop, QString(), g.opr);
                    reg("C490", {g.cst, EscritorEfd::cp(g.cfop, 4), n2(g.aliq), n2(g.opr), n2(g.bc), n2(g.icms), QString()});
                    // A group without ICMS still has its C490 line, but has nothing to add to the
                    // assessment.
                    if (g.icms <= 0) continue;
                    // CFOP 5605 is the exception among exits: its ICMS is a credit, kept in its
                    // own coupon total so that it does not mix with the debits.
                    if (g.cfop == QLatin1String("5605")) {
                        soma(estado.icmsCupons5605, g.icms);
                        soma(estado.apuracao.TotalCreditos, g.icms);
                    } else {
                        soma(estado.icmsCupons, g.icms);
                        soma(estado.apuracao.TotalDebitos, g.icms);
                    }
                }
                // Done per reduction, otherwise the next C490 lines would include these items
                // again.
                c190.limpa();
            }
        }
    } catch (const vk::sped::ExecucaoCancelada&) {
        // Must stay ahead of the general handler, so that a run the user cancels is not reported
        // as an error in the coupon data.
        throw;
    } catch (const std::exception& x) {
        // Wraps the original message with the last position and reference noted, which tells the
        // user the row to look at.
        throw ErroDeImportacao(QStringLiteral("Erro de importação com arquivo de cupom fiscal.\r\nLinha: %1\r\nReferente: %2\r\n%3")
                                   .arg(posicao, referente, QString::fromUtf8(x.what()))
                                   .toStdString());
    }
}

} // namespace vk::efd
