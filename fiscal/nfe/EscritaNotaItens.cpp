// The item pass: per item the expense shares, the unit value, the tax groups (into the tax
// buffer), the approximate tax and the item lines, all into the item buffer that stands last in
// the file; on the way the document's running totals.
#include "EscritaNota.h"

#include <base/Rateio.h>
#include <base/frmfuncvkq.h>
#include <data/dtmNFE.h>
#include <platform/db/Query.h>

namespace vk::nfe {

namespace {

// Turns the items of one document into text lines, one pass over m_e.itens driven by
// GeraProdutos_Memo_4g. A first sweep collects the products values and fixes whether the header's
// expenses are shared; the second handles one item at a time: expenses, tax groups, approximate
// tax, then linhasDoItem for its lines. The helpers take their input from members set for the
// current item (m_item, m_indiceItem, m_ncmItem, the v...Item amounts), so they work only inside
// that pass and in its order. The text in adc10 decides how the other adc fields are read. NCM
// lookups are cached, so repeated products cost no further query.
const QString kCombustivel = QLatin1String(kMarcaCombustivel);
const QString kVeiculo = QLatin1String(kMarcaVeiculo);
// Like the other markers, it is compared with the whole of adc10, spaces and digits included; an
// altered marker makes the item's adc fields print as plain text.
const QString kDeclaracao = QStringLiteral("123 VKQ [DI] [ADI] 123");
const QString kLotes = QStringLiteral("123 VKQ [LOTES VENDA] 123");
// Compared as text with m_ncmItem, so an entry matches only when it is written exactly as
// testa_ncm_valido returns it. A match turns partilhaItem off for the item.
const QStringList kNcmCombustivel = {"820101001", "820101010", "810102001", "810102004", "810102002", "810102003",
                                     "810101002", "810101001", "810101003", "220101003", "220101004", "220101002",
                                     "220101001", "220101005", "220101006", "560101001"};

// Parts count from 1: parte("A^B", 2) gives "B", and a part past the end gives an empty string. An
// n of 0 would reach section as -1, which counts from the right and returns the last part.
QString parte(const QString& texto, int n)
{
    return texto.section(QLatin1Char('^'), n - 1, n - 1);
}

} // namespace

// Runs the whole item pass. P to O must be set first, because the sharing below and vafrmm, called
// much later from the item lines, work from these amounts in cents.
void EscritaNota::GeraProdutos_Memo_4g()
{
    P = num(QStringLiteral("vlr_tot_pro_not"), n().s("vlr_tot_pro_not")).round(2, vk::Rounding::HalfAwayFromZero);
    F = num(QStringLiteral("vlr_fre_not"), n().s("vlr_fre_not")).round(2, vk::Rounding::HalfAwayFromZero);
    S = num(QStringLiteral("vlr_seg_not"), n().s("vlr_seg_not")).round(2, vk::Rounding::HalfAwayFromZero);
    D = num(QStringLiteral("vlr_desc_not"), n().s("vlr_desc_not")).round(2, vk::Rounding::HalfAwayFromZero);
    O = num(QStringLiteral("vlr_out_not"), n().s("vlr_out_not")).round(2, vk::Rounding::HalfAwayFromZero);
    Writeln_memo(QStringLiteral("ZERA_MEMO"));
    descontoProprio = false;
    despesasProprias = false;
    // A document whose items carry their own expenses shares none: each item writes its own,
    // none of them, even an item without any, takes a part of the header's.
    for (const LinhaRegistro& item : m_e.itens) {
        // The two flags are independent, but each holds for the whole document. One item with a
        // freight of 5.00 stops the sharing of freight, insurance and other expenses together,
        // while the header's discount is still shared if no item has its own.
        if (item.d("vlr_desconto") > 0) descontoProprio = true;
        if (item.d("vlr_frete") > 0 || item.d("vlr_seguro") > 0 || item.d("vlr_outras") > 0) despesasProprias = true;
    }
    // The totals are members that grow item by item, so they start from zero here; otherwise a
    // second run would add to the sums of the first. A new running total belongs in this list too.
    for (vk::Decimal* t : {&totTribAprox, &totTribFederal, &totTribEstadual, &totBcIcmsDeduzir, &totIcmsDeduzir, &totServicos,
                           &totIss, &totPisServicos, &totCofinsServicos, &totPis, &totCofins, &totIpiDevolvido, &totIcmsMono,
                           &totIcmsMonoReten, &totIcmsMonoRet, &totQbcMono, &totQbcMonoRet, &totIcmsUfDest, &totIcmsUfRemet,
                           &totFcpUfDest, &totFcp, &totFcpSt, &totFcpStRet})
        *t = vk::Decimal();
    partilhaZerada = false;
    // The header's freight, insurance, discount and other expenses over the items' products
    // values, to the cent: no share below 0, and the shares add up to the header's.
    QList<vk::Decimal> valores;
    vk::Decimal somaValores;
    // This sweep has to finish before the first item is written, since a share depends on the
    // values of all items.
    for (int k = 0; k < int(m_e.itens.size()); ++k) {
        m_item = &m_e.itens[size_t(k)];
        m_indiceItem = k + 1;
        valores << num(campoItem("sub_tot_pro"), it().s("sub_tot_pro")).round(2, vk::Rounding::HalfAwayFromZero);
        // Zero and negative values stay in the list but out of the sum: the shares are later read
        // by item position, so leaving an entry out would give each following item its neighbour's
        // share.
        if (valores.last() > 0) somaValores += valores.last();
    }
    m_item = nullptr;
    // A share is needed only where the header has an amount and the items have none of that kind.
    // Only then is a document without products value refused, as there would be nothing to divide
    // over; a document with zero products and no expenses passes.
    const bool aRatear = (!descontoProprio && !D.isZero()) || (!despesasProprias && !(F + S + O).isZero());
    if (aRatear && (P.isZero() || somaValores.isZero()))
        falha(QStringLiteral("vlr_tot_pro_not"), QStringLiteral("total dos produtos 0 com frete, seguro, desconto ou outras despesas a ratear"));
    // All four lists are built whatever the flags say; partesDespesas decides per item whether it
    // reads them.
    partesFrete = RateiaCentavos(F, valores);
    partesSeguro = RateiaCentavos(S, valores);
    partesDesconto = RateiaCentavos(D, valores);
    partesOutras = RateiaCentavos(O, valores);

    const QString ufEmitente = cfg("COD_UF_EMI");
    const int total = int(m_e.itens.size());
    for (int i = 1; i <= total; ++i) {
        m_item = &m_e.itens[size_t(i - 1)];
        m_indiceItem = i;
        // Set again for each item, so that a fuel item, which turns it off below, does not affect
        // the items after it.
        partilhaItem = true;
        // The item's expense amounts are settled before the tax groups are generated and before
        // the lines that print them.
        partesDespesas(i, total);

        Writeln_memo_Imp(QStringLiteral("ZERA_MEMO"));
        // Cleared before the tax groups run, because the totals further down add these three for
        // each item; an amount left from the previous item would be counted twice.
        pisItem = cofinsItem = issItem = vk::Decimal();
        GeraCofins_Memo();
        GeraPIS_Memo();

        const qint64 ncmNumero = numeroDe(it().s("cod_ncm"));
        // A reference to the member, so the assignments below set the code that linhasDoItem
        // writes later. It stays 00000000 when the item has no numeric NCM or the table does not
        // know it. This must be settled before the ICMS call, since the fuel check depends on it.
        QString& ncm = m_ncmItem;
        ncm = QStringLiteral("00000000");
        if (ncmNumero > 0 && ncmValido(ncmNumero))
            ncm = testa_ncm_valido(it().s("cod_ncm"), m_agora.date());
        if (kNcmCombustivel.contains(ncm)) partilhaItem = false;

        // Only regime 3 takes the first routine. An empty or non-numeric setting converts to 0 and
        // goes to the Simples one.
        if (cfg("COD_REG_TRIB").toInt() == 3) GeraICMS_ISS_RN_Memo_4g();
        else GeraICMS_ISS_Simples_Memo_4g();
        GeraIPI_Memo();

        // Approximate tax: the rates of the issuer's state for the NCM, else the average rates.
        const vk::Decimal base = num(campoItem("sub_tot_pro"), it().s("sub_tot_pro")).round(2, vk::Rounding::HalfAwayFromZero);
        vk::Decimal federal, estadual;
        // An empty map means no row for this state and NCM and leads to the average rates. A row
        // whose columns are null is not empty: its rates count as 0 and the averages are not used.
        const QVariantMap taxa = ncmNumero > 0 ? taxasNcm(ufEmitente.toInt(), ncmNumero) : QVariantMap();
        if (!taxa.isEmpty()) {
            const auto taxaDe = [&](const char* c) { return decimalOf(taxa.value(QString::fromLatin1(c))).value_or(vk::Decimal()); };
            // The first character of st_pro is the origin of the goods: 060 takes ALIQ_NAC and 160
            // takes ALIQ_IMP. An empty st_pro also differs from "0" and so takes ALIQ_IMP.
            const vk::Decimal aliquota = it().s("st_pro").left(1) != QLatin1String("0") ? taxaDe("ALIQ_IMP") : taxaDe("ALIQ_NAC");
            federal = arred(2, PorCento(base, aliquota));
            estadual = arred(2, PorCento(base, taxaDe("ALIQ_EST")));
        } else {
            // The averages are 18.1 % federal and 12.2 % state, so a base of 200.00 gives 36.20
            // and 24.40.
            federal = arred(2, PorCento(base, vk::Decimal::fromUnits(181, 1)));
            estadual = arred(2, PorCento(base, vk::Decimal::fromUnits(122, 1)));
        }
        totTribAprox = arred(2, totTribAprox + federal + estadual);
        totTribFederal = arred(2, totTribFederal + federal);
        totTribEstadual = arred(2, totTribEstadual + estadual);
        // An ISS rate other than zero makes the item a service, and its PIS and COFINS go to the
        // services totals instead of the goods totals. The approximate tax above is summed for
        // both kinds.
        if (!it().d("iss_aliq").isZero()) {
            totPisServicos = arred(2, totPisServicos + pisItem);
            totCofinsServicos = arred(2, totCofinsServicos + cofinsItem);
        } else {
            totPis = arred(2, totPis + pisItem);
            totCofins = arred(2, totCofins + cofinsItem);
        }
        totIss = arred(2, totIss + issItem);

        // linhasDoItem opens the [IMPOSTO] section, to which the tax groups waiting in the tax
        // buffer belong. The command to that buffer therefore comes after it; in the other order
        // the groups would stand ahead of their own item.
        linhasDoItem(i, federal, estadual);
        Writeln_memo_Imp(QStringLiteral("GRAVA_PARA_TXT"));
    }
    // The pointer leads into m_e.itens, so that list must not change during the pass, and no
    // current item is left behind afterwards.
    m_item = nullptr;
    m_indiceItem = 0;
    Writeln_memo(QString());
}

// The NCM rows of the fiscal database, by two statements prepared once per document, each NCM
// read once.
bool EscritaNota::ncmValido(qint64 ncm)
{
    // A negative answer is cached as well, so an unknown NCM on many items is asked for once.
    if (const auto lido = m_ncmValidos.constFind(ncm); lido != m_ncmValidos.constEnd()) return *lido;
    if (!m_qryValido) {
        m_nfe.dtmConectBanco(true);
        m_qryValido = std::make_unique<vk::db::Query>(m_nfe.dtbNFE, &m_nfe.ibtNFE);
        // The state in this query is fixed: it asks only whether the NCM exists. A code can pass
        // here and still have no row for the issuer's state in taxasNcm, and then the item keeps
        // its NCM but gets the average rates.
        m_qryValido->setSql(QStringLiteral("SELECT NRO_NCM FROM NCMIMPOSTO WHERE NRO_NCM = :n AND X_UF = 'AT'"));
    }
    m_qryValido->setParam(QStringLiteral("n"), ncm);
    m_qryValido->Open();
    const bool achou = !m_qryValido->Eof();
    m_qryValido->Close();
    m_ncmValidos.insert(ncm, achou);
    return achou;
}

// Cached by state and NCM together, since the rates differ by state. A pair without a row is
// stored as an empty map, which the caller takes as "use the averages".
QVariantMap EscritaNota::taxasNcm(int uf, qint64 ncm)
{
    if (const auto lidas = m_taxasNcm.constFind({uf, ncm}); lidas != m_taxasNcm.constEnd()) return *lidas;
    if (!m_qryTaxas) {
        m_nfe.dtmConectBanco(true);
        m_qryTaxas = std::make_unique<vk::db::Query>(m_nfe.dtbNFE, &m_nfe.ibtNFE);
        m_qryTaxas->setSql(QStringLiteral("SELECT ALIQ_NAC, ALIQ_EST, ALIQ_IMP FROM NCMIMPOSTO WHERE C_UF = :u AND NRO_NCM = :n"));
    }
    m_qryTaxas->setParam(QStringLiteral("u"), uf);
    m_qryTaxas->setParam(QStringLiteral("n"), ncm);
    m_qryTaxas->Open();
    QVariantMap r;
    if (!m_qryTaxas->Eof())
        for (const char* c : {"ALIQ_NAC", "ALIQ_EST", "ALIQ_IMP"})
            r.insert(QString::fromLatin1(c), m_qryTaxas->FieldByName(QString::fromLatin1(c)).value());
    m_qryTaxas->Close();
    m_taxasNcm.insert({uf, ncm}, r);
    return r;
}

// Takes each amount either from the item or from its share, never a mix of both. The index counts
// from 1 and the share lists from 0; a position outside a list yields a default value instead of
// failing.
void EscritaNota::partesDespesas(int indice, int)
{
    const qsizetype k = indice - 1;
    vDescItem = descontoProprio ? it().d("vlr_desconto") : partesDesconto.value(k);
    if (despesasProprias) {
        vFreteItem = it().d("vlr_frete");
        vSegItem = it().d("vlr_seguro");
        vOutroItem = it().d("vlr_outras");
    } else {
        vFreteItem = partesFrete.value(k);
        vSegItem = partesSeguro.value(k);
        vOutroItem = partesOutras.value(k);
    }
}

// Both the product and the item number must match, so one product sold on two items keeps its lots
// apart. The pointers lead into m_e.lotes and hold only while that list is unchanged; an item
// without lots gives an empty vector.
std::vector<const LinhaRegistro*> EscritaNota::lotesDoItem() const
{
    std::vector<const LinhaRegistro*> r;
    for (const LinhaRegistro& l : m_e.lotes)
        if (l.i("cod_mer") == it().i("cod_mer") && l.i("nro_item") == it().i("nro_item")) r.push_back(&l);
    return r;
}

// Writes the item from [det] to the opening of [IMPOSTO]. It relies on m_ncmItem and the expense
// amounts already being those of this item, and receives the two approximate taxes already rounded
// to cents.
void EscritaNota::linhasDoItem(int indice, const vk::Decimal& federal, const vk::Decimal& estadual)
{
    const bool printAdc = it().b("printAdc");
    const QString marcador = it().s("adc10");
    Writeln_memo(QString());
    prodCab(0, QStringLiteral("[det]"));

    QString lotes;
    if (printAdc && marcador == kLotes)
        for (const LinhaRegistro* l : lotesDoItem())
            lotes += QStringLiteral("Lote: ") + l->s("nLote") + QStringLiteral(" Qtd: ") + vk::core::floatToStr(l->valor("qLote").toDouble())
                     + QStringLiteral(" Val: ") + vk::core::dateToStr(l->data("dVal")) + QLatin1Char('|');

    const QString tributos = m_opcoes.tribItemNoTexto && m_modelo != 99
                                 ? QStringLiteral("Vlr.aprox.trib.:  Fed.: ") + federal.round(2).toString() + QStringLiteral(" Est.: ")
                                       + estadual.round(2).toString()
                                 : QString();
    // With the fuel, vehicle and declaration markers adc1 to adc9 hold structured data for
    // gruposEspeciais, so they must not appear as free text. A lots item does print them, and the
    // loop below leaves out only the marker itself.
    if (printAdc && marcador != kCombustivel && marcador != kVeiculo && marcador != kDeclaracao) {
        QString obs;
        // The key joins document and item number: document 123, item 4 looks up 1230004.
        for (const LinhaRegistro* o : obsDoItem(n().i("nota") * 10000 + it().i("nro_item"))) obs += o->s("observacao") + QLatin1Char('|');
        for (const char* c : {"adc1", "adc2", "adc3", "adc4", "adc5", "adc6", "adc7", "adc8", "adc9", "adc10"})
            if (!it().s(c).isEmpty() && it().s(c) != kLotes) obs += it().s(c) + QLatin1Char('|');
        // Removes the bar after the last text, so "X|Y|" becomes "X|Y"; on an empty text it does
        // nothing.
        obs.chop(1);
        prod(4, QStringLiteral("infadprod"),
             lotes.isEmpty() ? obs + QLatin1Char('|') + tributos : lotes + QLatin1Char('|') + obs + QLatin1Char('|') + tributos);
    } else if (!lotes.isEmpty()) {
        prod(4, QStringLiteral("infadprod"), lotes + QLatin1Char('|') + tributos);
    } else if (!tributos.isEmpty()) {
        prod(4, QStringLiteral("infadprod"), tributos);
    }

    // Unit value: 4 decimals when they carry the item value, else 10.
    const vk::Decimal q = real(campoItem("qtd_pro"), it().s("qtd_pro"));
    vk::Decimal u = real(campoItem("vlr_uni_pro"), it().s("vlr_uni_pro"));
    const vk::Decimal t = real(campoItem("sub_tot_pro"), it().s("sub_tot_pro"));
    bool longo = false;
    // The recorded unit value stays if it reproduces the total. Otherwise it is worked out from
    // the total: 3 units for 10.00 recorded at 3.33 give 9.99, so 3.3333 is tried; that gives
    // 9.9999, which rounds to 10.00, and 4 decimals are enough. With 30000 units for 10000.00,
    // 0.3333 gives only 9999.00, so 0.3333333333 is written. A zero quantity or total gives 0 and
    // avoids the division.
    if (arred(4, u * q) != arred(4, t)) {
        u = q.isZero() || t.isZero() ? vk::Decimal() : t.divide(q, 4);
        if (arred(2, u * q) != arred(2, t)) {
            longo = true;
            u = q.isZero() || t.isZero() ? vk::Decimal() : t.divide(q, 10);
        }
    }
    const QString vuncom = dc(campoItem("vlr_uni_pro"), u, longo ? 10 : 4);
    const QString cean = gtinDoItem(it().s("cod_bar"));
    prodCab(2, QStringLiteral("[Prod]"));
    prod(4, QStringLiteral("cprod"), it().s("cod_pro"));
    // In the test environment the first item carries this fixed text in place of its name; the
    // other items keep theirs.
    prod(4, QStringLiteral("xprod"),
         ambienteTeste && indice == 1 ? QStringLiteral("NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL")
                                      : ChrEsp(it().s("nom_pro")));
    prod(4, QStringLiteral("cean"), cean);
    prod(4, QStringLiteral("ncm"), m_ncmItem);
    // The item's own CFOP goes first and the document's stands in when it is empty or zero. Only
    // digits are written, so 5.102 becomes 5102.
    prod(4, QStringLiteral("cfop"), numeroDe(it().s("cfop_item")) >= 1 ? digitos(it().s("cfop_item")) : digitos(n().s("cfop_not")));
    prod(4, QStringLiteral("ucom"), it().s("un_pro"));
    prod(4, QStringLiteral("qcom"), dc(campoItem("qtd_pro"), it().s("qtd_pro"), 4));
    prod(4, QStringLiteral("vuncom"), vuncom);
    prod(4, QStringLiteral("vprod"), dc(campoItem("sub_tot_pro"), it().s("sub_tot_pro"), 2));
    prod(4, QStringLiteral("ceantrib"), cean);
    // Without a separate taxable unit, the commercial unit, quantity and unit value are repeated,
    // so both sets agree.
    const bool semUnidadeTrib = it().s("un_prod_trib").isEmpty();
    prod(4, QStringLiteral("utrib"), semUnidadeTrib ? it().s("un_pro") : it().s("un_prod_trib"));
    prod(4, QStringLiteral("qtrib"), semUnidadeTrib ? dc(campoItem("qtd_pro"), it().s("qtd_pro"), 4)
                                                     : dc(campoItem("qtd_pro_trib"), it().d("qtd_pro_trib"), 4));
    if (semUnidadeTrib) {
        prod(4, QStringLiteral("vuntrib"), vuncom);
    } else {
        const vk::Decimal qt = it().d("qtd_pro_trib");
        // The taxable unit value comes from the item total. For a total of 100.00 and 2 commercial
        // units, a taxable quantity of 3 gives 33.3333333333, while an equal quantity of 2 gives
        // 50.0000.
        const int casas = qt != q ? 10 : 4;
        prod(4, QStringLiteral("vuntrib"), dc(campoItem("qtd_pro_trib"), qt.isZero() || t.isZero() ? vk::Decimal() : t.divide(qt, casas), casas));
    }
    if (vFreteItem > 0) prod(4, QStringLiteral("vFrete"), dc(campoItem("vlr_frete"), vFreteItem, 2));
    if (vSegItem > 0) prod(4, QStringLiteral("vseg"), dc(campoItem("vlr_seguro"), vSegItem, 2));
    if (vDescItem > 0) prod(4, QStringLiteral("vdesc"), dc(campoItem("vlr_desconto"), vDescItem, 2));
    if (vOutroItem > 0) prod(4, QStringLiteral("voutro"), dc(campoItem("vlr_outras"), vOutroItem, 2));
    // Here the whole st_pro counts, origin digit included: 099 keeps the item out of the document
    // total, and 098 does too unless adc3 says TOTALIZA.
    const qint64 situacao = numeroDe(it().s("st_pro"));
    prod(4, QStringLiteral("indtot"),
         situacao == 99 ? QStringLiteral("0")
         : situacao == 98 ? (it().s("adc3") == QLatin1String("TOTALIZA") ? QStringLiteral("1") : QStringLiteral("0"))
                          : QStringLiteral("1"));
    // The tax situation without the origin digit: 060 gives 60 and 0500 gives 500. The CEST and
    // cBenef rules below depend on it.
    const qint64 c = numeroDe(it().s("st_pro").mid(1));
    static const QList<qint64> comCest = {10, 30, 60, 70, 90, 98, 201, 202, 203, 500, 900};
    if (it().i("cod_CEST") >= 1 && comCest.contains(c)) prod(4, QStringLiteral("CEST"), PreencheZeros(it().i("cod_CEST"), 7));
    else if (it().i("cod_CEST") < 1 && c != 98 && comCest.contains(c)) prod(4, QStringLiteral("CEST"), QStringLiteral("9999999"));
    // Leaves out situation 0, 90 and above, and with them the three-digit Simples codes.
    if (c > 0 && c < 90) prod(4, QStringLiteral("cBenef"), it().s("cBenef").toUpper());
    // An order number of a single character, such as "0", counts as no order.
    if (it().i("item_pedido") > 0 && n().s("nro_pedido").size() > 1) {
        prod(4, QStringLiteral("xped"), n().s("nro_pedido"));
        prod(4, QStringLiteral("nitemped"), QString::number(it().i("item_pedido")));
    }

    if (printAdc) gruposEspeciais();
    const vk::Decimal tributosItem = federal + estadual;
    // Both branches write the export groups, [IMPOSTO] and vTotTrib exactly once: blocoImportacao
    // does so itself, after its declaration groups. A change to this sequence has to be made in
    // both places.
    if (n().s("desc_senar") != QLatin1String("IE")) {
        gruposExportacao();
        prodCab(4, QStringLiteral("[IMPOSTO]"));
        prod(4, QStringLiteral("vTotTrib"), dc(QStringLiteral("vTotTrib"), tributosItem, 2));
    } else {
        blocoImportacao(tributosItem);
    }
}

// The item's part of the header's desp_staxa, by its products value: 50.00 on an item of 200.00 in
// a document of 1000.00 gives 10.00. Without a positive amount the result is empty, and the
// callers then write no line.
QString EscritaNota::vafrmm() const
{
    const vk::Decimal taxa = num(QStringLiteral("desp_staxa"), n().s("desp_staxa")).round(2, vk::Rounding::HalfAwayFromZero);
    if (!(taxa > 0)) return {};
    // The division below relies on falha not returning when P is 0.
    if (P.isZero()) falha(QStringLiteral("vlr_tot_pro_not"), QStringLiteral("total dos produtos 0 com AFRMM a ratear"));
    const vk::Decimal sub = num(campoItem("sub_tot_pro"), it().s("sub_tot_pro")).round(2, vk::Rounding::HalfAwayFromZero);
    return dc(campoItem("desp_staxa"), ArredondaRegra5(2, (sub * taxa).divide(P, 12)), 2);
}

// Writes the group that the marker in adc10 calls for; the same adc field means something
// different under each marker. Any other text in adc10 writes nothing.
void EscritaNota::gruposEspeciais()
{
    const QString marcador = it().s("adc10");
    if (marcador == kCombustivel) {
        // The fuel group of the 4.00 layout: its own keys, then the pump reading and the origin
        // groups nested in it. The temperature and the biodiesel share only when above 0 (the
        // patterns refuse 0); on an NFC-e adc6 to adc9 carry the pump, on an NF-e the origin.
        prodCab(6, QStringLiteral("[COMB]"));
        prod(8, QStringLiteral("CPRODANP"), it().s("adc2"));
        prod(8, QStringLiteral("DESCANP"), it().s("desc_anp"));
        prod(8, QStringLiteral("CODIF"), it().s("adc3"));
        if (num(campoItem("adc4"), it().s("adc4")) > 0) prod(8, QStringLiteral("QTEMP"), dc(campoItem("adc4"), it().s("adc4"), 4));
        prod(8, QStringLiteral("UFCONS"), it().s("adc5"));
        if (it().s("adc1").startsWith(QLatin1String("GLP^"))) {
            const QString glp = it().s("adc1");
            // Reads the value behind "=" in the part after the GLP mark: with "GLP^a=60^b=30",
            // valor(1) gives 60 and valor(2) gives 30. The names before "=" are not checked, so
            // the order of the parts decides; a part without "=" gives an empty value.
            const auto valor = [&](int n) { return parte(glp, n + 1).section(QLatin1Char('='), 1); };
            prod(8, QStringLiteral("pGlp"), dc(campoItem("adc1"), valor(1), 4));
            prod(8, QStringLiteral("pGNn"), dc(campoItem("adc1"), valor(2), 4));
            prod(8, QStringLiteral("pGNi"), dc(campoItem("adc1"), valor(3), 4));
            prod(8, QStringLiteral("vPart"), dc(campoItem("adc1"), valor(4), 2));
        }
        if (m_modelo == 65) {
            // The closing reading decides: without one above 0 the pump group is left out
            // entirely.
            if (num(campoItem("adc9"), it().s("adc9")) > 0) {
                prodCab(8, QStringLiteral("[encerrante]"));
                prod(10, QStringLiteral("nBico"), QStringLiteral("1"));
                prod(10, QStringLiteral("nBomba"), it().s("adc6"));
                prod(10, QStringLiteral("nTanque"), it().s("adc7"));
                prod(10, QStringLiteral("vEncIni"), dc(campoItem("adc8"), it().s("adc8"), 3));
                prod(10, QStringLiteral("vEncFin"), dc(campoItem("adc9"), it().s("adc9"), 3));
            }
        } else {
            if (num(campoItem("adc9"), it().s("adc9")) > 0) prod(8, QStringLiteral("pBio"), dc(campoItem("adc9"), it().s("adc9"), 4));
            // The state codes start at 11, so an empty or smaller value means no origin is
            // recorded and the group is left out.
            if (numeroDe(it().s("adc6")) >= 11) {
                prodCab(8, QStringLiteral("[origComb]"));
                prod(10, QStringLiteral("indImport"), it().s("adc7"));
                prod(10, QStringLiteral("cUFOrig"), it().s("adc6"));
                prod(10, QStringLiteral("pOrig"), dc(campoItem("adc8"), it().s("adc8"), 4));
            }
        }
    } else if (marcador == kVeiculo) {
        prodCab(6, QStringLiteral("[veicProd]"));
        // Each field packs several values separated by "^", and the order of the keys here is the
        // order of those parts. An adc3 of "AZUL^150" gives xCor AZUL and pot 150; a missing part
        // is written empty. Moving a key shifts the values of its neighbours.
        const std::vector<std::pair<const char*, QStringList>> campos = {
            {"adc2", {"tpop", "chassi", "ccor"}},
            {"adc3", {"xCor", "pot"}},
            {"adc4", {"cilin", "pesoL", "pesob", "nSerie", "tpComb"}},
            {"adc5", {"nMotor", "cmt", "dist", "anomod", "anofab"}},
            {"adc6", {"tpPint", "tpVeic", "espVeic", "vin", "condVeic", "cmod", "ccordenatran", "lota", "tpRest"}}};
        for (const auto& [campo, chaves] : campos)
            for (int k = 0; k < chaves.size(); ++k) prod(8, chaves[k], parte(it().s(campo), k + 1));
    } else if (marcador == kDeclaracao) {
        prodCab(6, QStringLiteral("[DI]"));
        prod(8, QStringLiteral("ndi"), parte(it().s("adc1"), 1));
        prod(8, QStringLiteral("ddi"), data(campoItem("adc1"), parte(it().s("adc1"), 2)));
        prod(8, QStringLiteral("xLocDesemb"), it().s("adc2"));
        prod(8, QStringLiteral("ufDesemb"), parte(it().s("adc3"), 1));
        prod(8, QStringLiteral("dDesemb"), data(campoItem("adc3"), parte(it().s("adc3"), 2)));
        // The route and intermediation are fixed for a declaration held in the adc fields;
        // blocoImportacao takes them from the header.
        prod(8, QStringLiteral("tpViaTransp"), QStringLiteral("7"));
        prod(8, QStringLiteral("tpIntermedio"), QStringLiteral("3"));
        prod(8, QStringLiteral("cExportador"), it().s("adc4"));
        if (const QString v = vafrmm(); !v.isEmpty()) prod(8, QStringLiteral("vafrmm"), v);
        prodCab(6, QStringLiteral("[ADI]"));
        prod(8, QStringLiteral("nAdicao"), it().s("adc5"));
        prod(8, QStringLiteral("nSeqAdic"), it().s("adc6"));
        prod(8, QStringLiteral("cFabricante"), it().s("adc7"));
        if (numeroDe(it().s("adc8")) > 0) prod(8, QStringLiteral("vDescDi"), dc(campoItem("adc8"), it().s("adc8"), 2));
    } else if (marcador == kLotes) {
        // Each lot in the traceability group; a medicine once more in its own group with the
        // ANVISA code (required) and the maximum consumer price.
        const LinhaRegistro* medicamento = nullptr;
        for (const LinhaRegistro* l : lotesDoItem()) {
            prodCab(6, QStringLiteral("[rastro]"));
            prod(8, QStringLiteral("nLote"), l->s("nLote"));
            prod(8, QStringLiteral("qLote"), dc(campoItem("qLote"), l->d("qLote"), 3));
            prod(8, QStringLiteral("dFab"), data(campoItem("dFab"), l->data("dFab")));
            prod(8, QStringLiteral("dVal"), data(campoItem("dVal"), l->data("dVal")));
            // Only the first lot marked [MED] is kept, so the medicine group appears once, after
            // all the lots, however many of them carry the mark.
            if (l->s("tipo_lote").compare(QLatin1String("[MED]"), Qt::CaseInsensitive) == 0 && !medicamento) medicamento = l;
        }
        if (medicamento) {
            const QString anvisa = medicamento->s("cProdAnvisa").trimmed().toUpper();
            // Accepts ISENTO or a code of exactly 11 or 13 digits. Spaces around it and lower case
            // are tolerated, so " isento " passes, but a code with dots or dashes is refused.
            const bool valido = anvisa == QLatin1String("ISENTO")
                                || ((anvisa.size() == 11 || anvisa.size() == 13) && digitos(anvisa) == anvisa);
            if (!valido)
                falha(QStringLiteral("Código ANVISA do medicamento (item %1)").arg(m_indiceItem),
                      anvisa.isEmpty() ? QStringLiteral("não informado") : QStringLiteral("\"%1\" não tem 11 ou 13 algarismos").arg(anvisa));
            prodCab(6, QStringLiteral("[MED]"));
            prod(8, QStringLiteral("cProdANVISA"), anvisa);
            prod(8, QStringLiteral("vPMC"), dc(campoItem("vpmc"), medicamento->d("vpmc"), 2));
        }
    }
}

// A registration number counts only together with the key of the indirect export; without the key
// it opens no group. A key with neither drawback nor registration still gets its own [EXPORTIND],
// without the nre line.
void EscritaNota::gruposExportacao()
{
    const QString& k = chaveExportacaoIndireta;
    const vk::Decimal drawback = it().d("nDraw"), registro = it().d("NRE");
    if (drawback > 0 || (registro > 0 && !k.isEmpty())) {
        prodCab(6, QStringLiteral("[DETEXPORT]"));
        if (drawback > 0) prod(8, QStringLiteral("NDRAW"), drawback.normalized().toString());
        if (registro > 0 && !k.isEmpty()) {
            prodCab(6, QStringLiteral("[EXPORTIND]"));
            prod(8, QStringLiteral("nre"), registro.normalized().toString());
            prod(8, QStringLiteral("chnfe"), k);
            prod(8, QStringLiteral("qexport"), dc(campoItem("qtd_pro"), it().s("qtd_pro"), 4));
        }
    } else if (!k.isEmpty()) {
        prodCab(6, QStringLiteral("[EXPORTIND]"));
        prod(8, QStringLiteral("chnfe"), k);
        prod(8, QStringLiteral("qexport"), dc(campoItem("qtd_pro"), it().s("qtd_pro"), 4));
    }
}

// Replaces the plain ending of linhasDoItem for import documents: declaration, addition, export
// groups, then [IMPOSTO] with the import duty. Lines with an unknown label are skipped, a later
// line with the same label overwrites the earlier one, and data not found stays empty.
void EscritaNota::blocoImportacao(const vk::Decimal& tributos)
{
    // The import data of the item: one observation line each, its parts behind short labels.
    QString ndi, ddi, ddes, adicao, sequencia, local, ufDes, exportador, fabricante;
    for (const LinhaRegistro* o : obsDoItem(n().i("nota") * 1000 + it().i("nro_item"))) {
        const QString l = o->s("observacao");
        const QString u = l.toUpper();
        if (u.startsWith(QLatin1String("NDI="))) {
            // The numbers skip the label by its length, 4 characters for "NDI=" and 5 for the
            // longer ones: "NDI=123" gives 123. Only the label at the start of the line is
            // checked, so the parts must keep this order and these label lengths. The test uses
            // the upper-case copy, the values the original text.
            ndi = parte(l, 1).mid(4, 10);
            ddi = parte(l, 2).mid(4, 10);
            ddes = parte(l, 3).mid(5, 10);
            adicao = parte(l, 4).mid(5, 10);
            sequencia = parte(l, 5).mid(5, 10);
        } else if (u.startsWith(QLatin1String("LD="))) {
            local = parte(l, 1).mid(3, 60);
            ufDes = parte(l, 2).mid(3, 2);
        } else if (u.startsWith(QLatin1String("CEXP="))) {
            exportador = parte(l, 1).mid(5, 60);
        } else if (u.startsWith(QLatin1String("CFAB="))) {
            fabricante = parte(l, 1).mid(5, 60);
        }
    }
    // CFOP codes starting with 3 are entries from abroad. Only the item's own CFOP is looked at,
    // without falling back on the document's.
    const bool importacao = it().s("cfop_item").startsWith(QLatin1Char('3'));
    prodCab(6, QStringLiteral("[DI]"));
    if (importacao) {
        prod(8, QStringLiteral("ufTerceiro"), cfg("UF_EMI"));
        prod(8, QStringLiteral("cnpj"), digitos(cfg("CNPJ_EMI")).left(14));
    }
    prod(8, QStringLiteral("ndi"), ndi);
    prod(8, QStringLiteral("ddi"), data(campoItem("NDI="), ddi));
    prod(8, QStringLiteral("xLocDesemb"), local);
    prod(8, QStringLiteral("ufDesemb"), ufDes);
    prod(8, QStringLiteral("dDesemb"), data(campoItem("NDI="), ddes));
    // The declaration always names its route and intermediation (the schema requires both).
    if (n().i("tpViaTransporte") < 1) falha(QStringLiteral("Via de transporte internacional"), QStringLiteral("não informada na declaração de importação"));
    if (n().i("tpIntermedio") < 1) falha(QStringLiteral("Tipo de intermediação"), QStringLiteral("não informado na declaração de importação"));
    prod(8, QStringLiteral("tpViaTransp"), QString::number(n().i("tpViaTransporte")));
    prod(8, QStringLiteral("tpIntermedio"), QString::number(n().i("tpIntermedio")));
    if (const QString v = vafrmm(); !v.isEmpty()) prod(8, QStringLiteral("vafrmm"), v);
    prod(8, QStringLiteral("cExportador"), exportador);
    prodCab(6, QStringLiteral("[ADI]"));
    prod(8, QStringLiteral("nAdicao"), adicao);
    prod(8, QStringLiteral("nSeqAdic"), sequencia);
    prod(8, QStringLiteral("cFabricante"), fabricante);
    gruposExportacao();
    prodCab(4, QStringLiteral("[IMPOSTO]"));
    prod(4, QStringLiteral("vTotTrib"), dc(QStringLiteral("vTotTrib"), tributos, 2));
    // The duty group belongs inside [IMPOSTO], so it follows vTotTrib and comes ahead of the
    // groups from the tax buffer.
    prodCab(6, QStringLiteral("[II]"));
    // The duty's own base when the record carries it, else the products value.
    if (it().valor("ii_vbc").isNull()) prod(8, QStringLiteral("vbc"), dc(campoItem("sub_tot_pro"), it().s("sub_tot_pro"), 2));
    else prod(8, QStringLiteral("vbc"), dc(campoItem("ii_vbc"), it().d("ii_vbc"), 2));
    prod(8, QStringLiteral("vDespAdu"), dc(campoItem("vlr_desp_adu"), it().d("vlr_desp_adu"), 2));
    prod(8, QStringLiteral("vII"), dc(campoItem("vlr_ii"), it().d("vlr_ii"), 2));
    prod(8, QStringLiteral("vIOF"), QStringLiteral("0.00"));
}

} // namespace vk::nfe
