// The document groups after the recipient: transport and volumes, additional information,
// billing and payment, totals and the export place.
#include "EscritaNota.h"

#include <base/frmfuncvkq.h>

#include <bit>
#include <cstring>

namespace vk::nfe {

// Writes the closing groups of the fiscal document, each as a heading through cab followed by keys
// through w, and works out the figures they carry. The totals are not recalculated from the source
// rows: marcaDoGrupo and marcaDoValor recognise headings and values in written lines, soma gathers
// them per item in m_soma, and somaDosItens adds the items up. valorDoDocumento turns those sums
// into the document's value, which the totals group prints and the payment groups are checked
// against. The item lines must therefore have gone through soma before the totals or the payments
// are written. Mismatches and malformed values are reported through falha.
void EscritaNota::GeraTransportadorVolumes()
{
    const QString frete = n().s("t_fre_ct_not");
    static const QStringList modos = {"1", "2", "3", "4", "5"};
    // The position in the list is the mode written, so "1" gives 0 and "5" gives 4. The match is
    // exact: a blank or any other text gives -1 and is written as 9.
    const int modo = int(modos.indexOf(frete));
    cab(0, QStringLiteral("[transp]"));
    w(4, QStringLiteral("modfrete"), modo >= 0 ? QString::number(modo) : QStringLiteral("9"));

    cab(0, QStringLiteral("[transporta]"));
    const DocumentoPessoa doc = documentoPessoa(QStringLiteral("CNPJ/CPF do transportador"), n().s("t_cnpj_not"));
    // Every kind of document but a CNPJ takes this branch, an empty one too, so the state
    // registration is written only beside a CNPJ.
    if (doc.chave != QLatin1String("cnpj")) {
        w(4, QStringLiteral("cpf"), doc.numero);
    } else {
        w(4, doc.chave, doc.numero);
        const QString ie = digitos(n().s("t_ie_not"));
        // A registration field in which digitos finds nothing, whether blank or holding only
        // words, becomes ISENTO.
        w(4, QStringLiteral("ie"), ie.isEmpty() ? QStringLiteral("ISENTO") : ie);
    }
    w(4, QStringLiteral("xnome"), ChrEsp(n().s("t_nom_not")));
    w(4, QStringLiteral("xEnder"), ChrEsp(n().s("t_end_not")));
    w(4, QStringLiteral("xmun"), ChrEsp(n().s("t_mun_not")));
    w(4, QStringLiteral("uf"), n().s("t_uf_mun_not"));

    // The vehicle only with a freight mode, outside interstate sales, and a plate of 7 characters.
    QString placa = n().s("t_pla_vei_not");
    // Spaces go before the length is tested: "ABC 1234" becomes 7 characters and passes, while
    // "ABC-1234" keeps its hyphen, counts 8 and leaves the vehicle out.
    placa.remove(QLatin1Char(' '));
    // The first item's CFOP speaks for the whole document. With no items the text is empty, which
    // does not by itself hold the vehicle back.
    const QString cfopItem = m_e.itens.empty() ? QString() : m_e.itens.front().s("cfop_item");
    if (modo >= 0 && !cfopItem.startsWith(QLatin1Char('2')) && !cfopItem.startsWith(QLatin1Char('6'))
        && !n().s("t_pla_vei_not").isEmpty() && placa.size() == 7) {
        cab(0, QStringLiteral("[Veictransp]"));
        w(4, QStringLiteral("placa"), placa);
        w(4, QStringLiteral("uf"), n().s("t_uf_vei_not").isEmpty() ? cfg("UF_EMI") : n().s("t_uf_vei_not"));
        w(4, QStringLiteral("rntc"), n().s("t_rntc"));
    }

    // Without volume rows the note's own t_ fields describe a single volume group; once there is
    // one row, those fields are no longer read.
    if (m_e.volumes.empty()) {
        const qint64 qtd = numeroDe(n().s("t_qtd_not"));
        // One filled field is enough to write the group: a brand alone gives a [Vol] with qvol 1.
        // Only when all six are blank or not above zero is the group left out.
        if (qtd <= 0 && n().s("t_esp_not").isEmpty() && n().s("t_marca_not").isEmpty() && numeroDe(n().s("t_num_not")) <= 0
            && numeroDe(n().s("t_pes_bru_not")) <= 0 && numeroDe(n().s("t_pes_liq_not")) <= 0)
            return;
        cab(0, QStringLiteral("[Vol]"));
        // numeroDe only decides whether there is a quantity; the text itself goes through
        // quantidadeVolumes, which refuses a fraction.
        w(4, QStringLiteral("qvol"), qtd > 0 ? quantidadeVolumes(n().s("t_qtd_not")) : QStringLiteral("1"));
        w(4, QStringLiteral("esp"), ChrEsp(n().s("t_esp_not")));
        w(4, QStringLiteral("marca"), ChrEsp(n().s("t_marca_not")));
        w(4, QStringLiteral("nvol"), ChrEsp(n().s("t_num_not")));
        w(4, QStringLiteral("pesol"), dc(QStringLiteral("t_pes_liq_not"), n().s("t_pes_liq_not"), 3));
        w(4, QStringLiteral("pesob"), dc(QStringLiteral("t_pes_bru_not"), n().s("t_pes_bru_not"), 3));
        return;
    }
    for (const LinhaRegistro& v : m_e.volumes) {
        if (numeroDe(v.s("qVol")) <= 0 && numeroDe(v.s("pesoL")) <= 0 && numeroDe(v.s("pesoB")) <= 0 && v.s("esp").isEmpty()
            && v.s("marca").isEmpty() && v.s("nvol").isEmpty())
            continue;
        cab(0, QStringLiteral("[Vol]"));
        w(4, QStringLiteral("qvol"), numeroDe(v.s("qVol")) > 0 ? quantidadeVolumes(v.s("qVol")) : QStringLiteral("1"));
        w(4, QStringLiteral("esp"), ChrEsp(v.s("esp")));
        w(4, QStringLiteral("marca"), ChrEsp(v.s("marca")));
        w(4, QStringLiteral("nvol"), ChrEsp(v.s("nvol")));
        w(4, QStringLiteral("pesol"), dc(QStringLiteral("pesoL (volume)"), v.s("pesoL"), 3));
        w(4, QStringLiteral("pesob"), dc(QStringLiteral("pesoB (volume)"), v.s("pesoB"), 3));
        // The seal goes straight after its own volume, since the order of the groups is all that
        // ties the two together here.
        cab(0, QStringLiteral("[Lacres]"));
        w(4, QStringLiteral("nlacre"), ChrEsp(v.s("nLacre")));
    }
}

namespace {

// One row of the totals table: the item group and the key summed in it. A row's position is also
// its bit in MarcaTotal::campos, its index in an item's valores and its place in the destino list
// of somaDosItens, so a key added or moved must change in all of them together. The words must be
// lower case, because mesmaPalavra lowers only the text it is given.
struct CampoTotal {
    const char* grupo;
    const char* chave;
};
// The item keys summed into the totals, in the order of TotaisItens.
const CampoTotal kCamposTotal[] = {{"prod", "vprod"},     {"prod", "vfrete"},  {"prod", "vseg"},      {"prod", "vdesc"},
                                   {"prod", "voutro"},    {"icms", "vbc"},     {"icms", "vicms"},     {"icms", "vicmsdeson"},
                                   {"icms", "vbcst"},     {"icms", "vicmsst"}, {"icms", "vfcp"},      {"icms", "vfcpst"},
                                   {"icms", "vfcpstret"}, {"ipitrib", "vipi"}, {"ipi", "vipidevol"},  {"ii", "vii"}};

// The same letters, in any case (the keys and groups are plain ASCII): a plain loop, every line
// of the items is asked.
bool mesmaPalavra(QStringView texto, const char* palavra)
{
    qsizetype i = 0;
    for (; palavra[i]; ++i) {
        // The text ended before the word did, so it is shorter and cannot match; the test also
        // keeps the index inside the text.
        if (i == texto.size()) return false;
        char16_t c = texto[i].unicode();
        if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
        if (c != char16_t(palavra[i])) return false;
    }
    // The word is used up, and so must the text be: "vbcst" agrees with "vbc" for three letters
    // and is turned down here.
    return i == texto.size();
}

// Cuts the text to the length of the word and compares that piece with mesmaPalavra, so "ICMS10"
// begins with "icms". A shorter text is refused before the cut.
bool comecaPor(QStringView texto, const char* palavra)
{
    const qsizetype n = qsizetype(std::strlen(palavra));
    return texto.size() >= n && mesmaPalavra(texto.left(n), palavra);
}

// The keys of the totals a group sums, a bit each in the order of the totals: every ICMS group
// counts as "icms" but the destination share's; none for a group outside the totals.
quint32 camposDoGrupo(QStringView grupo)
{
    // The destination share's name also begins with "icms", so it has to be excluded by its full
    // name; it then matches no group in the table and gets no bits.
    const bool icms = comecaPor(grupo, "icms") && !mesmaPalavra(grupo, "icmsufdest");
    quint32 r = 0;
    // Bit i stands for row i of the table: "prod" yields bits 0 to 4, which is 31, any ICMS group
    // bits 5 to 12, and "ii" bit 15 alone. The mask has 32 bits, so the table can hold no more
    // than 32 rows.
    for (int i = 0; i < int(std::size(kCamposTotal)); ++i)
        if (icms ? std::strcmp(kCamposTotal[i].grupo, "icms") == 0 : mesmaPalavra(grupo, kCamposTotal[i].grupo)) r |= 1u << i;
    return r;
}

} // namespace

// Recognises a heading such as "[prod]", with blanks around it allowed, and returns nullopt for
// any other line. A group outside the totals still gives a mark, with no bits set: soma needs it
// to close the group before, or that group's keys would go on being counted.
std::optional<EscritaNota::MarcaTotal> EscritaNota::marcaDoGrupo(QStringView linha)
{
    const QStringView aparada = linha.trimmed();
    if (aparada.size() < 2 || aparada.front() != QLatin1Char('[') || aparada.back() != QLatin1Char(']')) return std::nullopt;
    const QStringView grupo = aparada.mid(1, aparada.size() - 2);
    MarcaTotal m;
    m.tipo = MarcaTotal::Tipo::Grupo;
    m.campos = camposDoGrupo(grupo);
    m.prod = mesmaPalavra(grupo, "prod");
    m.det = mesmaPalavra(grupo, "det");
    m.issqn = mesmaPalavra(grupo, "issqn");
    return m;
}

// Turns a key and its value into a mark by looking the key up in the table. It knows nothing of
// the group the key stands in; a "vbc" outside the ICMS groups gets a mark too, and soma is what
// drops it.
std::optional<EscritaNota::MarcaTotal> EscritaNota::marcaDoValor(QStringView chave, QStringView valor)
{
    // Every key the totals read begins with "v", but "indtot".
    if (chave.isEmpty()) return std::nullopt;
    // Setting bit 0x20 lowers an ASCII letter, so "V" and "v" both pass. This cheap look at the
    // first letter spares most keys the walk through the table.
    const char16_t primeira = chave.front().unicode() | 0x20;
    if (primeira == u'i' && mesmaPalavra(chave, "indtot")) {
        MarcaTotal m;
        m.tipo = MarcaTotal::Tipo::IndTot;
        // Only the exact text "1" puts the item's product in the total; any other value takes it
        // out.
        m.totaliza = valor == QLatin1String("1");
        return m;
    }
    if (primeira != u'v') return std::nullopt;
    for (int i = 0; i < int(std::size(kCamposTotal)); ++i) {
        // Whole words are compared, and no key appears twice in the table, so the first match is
        // the only one and "vbc" cannot be taken for "vbcst".
        if (!mesmaPalavra(chave, kCamposTotal[i].chave)) continue;
        // A value that is no number adds nothing.
        const auto d = vk::Decimal::fromString(valor.toString());
        if (!d) return std::nullopt;
        MarcaTotal m;
        m.tipo = MarcaTotal::Tipo::Valor;
        // A value mark carries exactly one bit, which soma relies on to get back to the position
        // in the table.
        m.campos = 1u << i;
        m.valor = *d;
        return m;
    }
    return std::nullopt;
}

// Applies one mark to the running state. It depends on the order of the lines: a heading sets what
// may be counted, and the values after it count against that heading until the next one arrives.
void EscritaNota::soma(const MarcaTotal& m)
{
    SomaItens& s = m_soma;
    switch (m.tipo) {
    case MarcaTotal::Tipo::Grupo:
        // The mask is replaced, not added to, so the bits of the previous group end here.
        s.camposDoGrupo = m.campos;
        s.grupoProd = m.prod;
        // Each [det] opens a new item, and later marks go to the last one opened. Before the first
        // [det] there is no item, and values are ignored.
        if (m.det) s.itens.emplace_back();
        if (m.issqn && !s.itens.empty()) s.itens.back().servico = true;
        break;
    case MarcaTotal::Tipo::IndTot:
        // indTot is heeded only inside the product group of an item; elsewhere the key changes
        // nothing.
        if (s.grupoProd && !s.itens.empty()) s.itens.back().totaliza = m.totaliza;
        break;
    case MarcaTotal::Tipo::Valor:
        // A key counts only inside a group that sums it, and only in an item.
        if (!(s.camposDoGrupo & m.campos) || s.itens.empty()) break;
        // Counting the zeros below the single bit gives back the index: "vicms" has bit 64, hence
        // index 6. The value is added, not stored, so a key met twice in one item counts twice.
        s.itens.back().valores[size_t(std::countr_zero(m.campos))] += m.valor;
        break;
    }
}

// The sums of what the item groups wrote, as the emitter reads them back; the document's totals
// are these, and its value is made from them.
EscritaNota::TotaisItens EscritaNota::somaDosItens() const
{
    TotaisItens t;
    // The pointers follow the order of kCamposTotal one for one, since the index k below is shared
    // by both.
    vk::Decimal* const destino[] = {&t.prod, &t.frete, &t.seg,  &t.desc,  &t.outro,    &t.bc,      &t.icms,     &t.deson,
                                    &t.bcSt, &t.st,    &t.fcp,  &t.fcpSt, &t.fcpStRet, &t.ipi,     &t.ipiDevol, &t.ii};
    // Only the product value, index 0, is subject to the exclusion. With items of 100.00, a
    // service of 50.00 and one of 20.00 with indTot 0, prod is 100.00, while the freight, discount
    // and taxes of all three are still added.
    for (const SomaItem& i : m_soma.itens)
        for (size_t k = 0; k < i.valores.size(); ++k) {
            // A service's value or one outside the total (indTot 0) is no product of the total.
            if (k == 0 && (i.servico || !i.totaliza)) continue;
            *destino[k] += i.valores[k];
        }
    return t;
}

QString EscritaNota::quantidadeVolumes(const QString& texto) const
{
    // Volumes are counted whole: "2,5" is no quantity of volumes.
    const vk::Decimal q = num(QStringLiteral("Quantidade de volumes"), texto);
    // A whole number equals its own rounding, so "3,000" passes and "2,5" does not. The message
    // quotes the text as typed, to let the user find it.
    if (q != q.round(0)) falha(QStringLiteral("Quantidade de volumes"), QStringLiteral("\"%1\" não é um número inteiro").arg(texto));
    return q.round(0).toString();
}

// Builds the value from the item sums: the discount and vicmsdeson are taken off, and ST, its FCP,
// freight, insurance, other expenses and the import and IPI amounts are added. The plain ICMS has
// no part in it. Services come from totServicos because somaDosItens keeps them out of prod.
// Products 100.00, discount 10.00, freight 5.00, IPI 3.25 and services 50.00 make 148.25.
vk::Decimal EscritaNota::valorDaNota(const TotaisItens& t) const
{
    return arred(2, t.prod - t.desc - t.deson + t.st + t.fcpSt + t.frete + t.seg + t.outro + t.ii + t.ipi + t.ipiDevol
                        + (totServicos > 0 ? totServicos : vk::Decimal()));
}

// The one source of the document's value: vnf and the payment checks both ask here, so they cannot
// disagree about it.
vk::Decimal EscritaNota::valorDoDocumento() const
{
    // An import (CFOP beginning 3) is the operation whose vNF the authority does not hold to the
    // sum of the totals: its duty is in the products or other expenses, as the shop prints it,
    // and again in vII. Its value is the invoice total the shop stored, which its payments carry.
    const QString total = n().s("vlr_total_not");
    // An import whose stored total is blank falls through to the sum of the items, like any other
    // operation.
    if (digitoCfop() == 3 && !total.trimmed().isEmpty()) return arred(2, num(QStringLiteral("vlr_total_not"), total));
    return valorDaNota(somaDosItens());
}

// Explains a payment mismatch by comparing four item sums with the note's own figures. It returns
// an empty text when they agree, and otherwise one with its own leading blank and brackets, such
// as " (frete nos itens 10,25, na nota 12,75)", so callers append it straight to their message.
QString EscritaNota::causaDaDiferenca() const
{
    const TotaisItens t = somaDosItens();
    // The decimal comma is for the reader of the message only; values for the document go through
    // dc instead.
    const auto reais = [](const vk::Decimal& v) { return v.round(2).toString().replace(QLatin1Char('.'), QLatin1Char(',')); };
    QStringList causas;
    for (const auto& [nome, itens, nota] : {std::tuple{QStringLiteral("frete"), t.frete, F}, std::tuple{QStringLiteral("seguro"), t.seg, S},
                                           std::tuple{QStringLiteral("desconto"), t.desc, D},
                                           std::tuple{QStringLiteral("outras despesas"), t.outro, O}})
        if (arred(2, itens) != nota) causas << QStringLiteral("%1 nos itens %2, na nota %3").arg(nome, reais(itens), reais(nota));
    return causas.isEmpty() ? QString() : QStringLiteral(" (") + causas.join(QStringLiteral("; ")) + QLatin1Char(')');
}

void EscritaNota::GeraICMSTotal_com_VtotTrib_4g()
{
    const auto doc = [&](const char* campo) { return num(QString::fromLatin1(campo), n().s(campo)); };
    const auto v2 = [&](const char* campo, const vk::Decimal& valor) { return dc(QString::fromLatin1(campo), valor, 2); };
    cab(0, QStringLiteral("[ICMStot]"));
    // Every total is the sum of its key in the items, and the document's value is made from the
    // totals (the authority refuses a document whose totals differ from its items), an import's
    // excepted.
    const TotaisItens t = somaDosItens();
    const vk::Decimal vnf = valorDoDocumento();
    w(4, QStringLiteral("vbc"), v2("vbc", t.bc));
    w(4, QStringLiteral("vicms"), v2("vicms", t.icms));
    w(4, QStringLiteral("vicmsDeson"), v2("vicmsDeson", t.deson));
    w(4, QStringLiteral("vbcst"), v2("vbcst", t.bcSt));
    w(4, QStringLiteral("vst"), v2("vst", t.st));
    w(4, QStringLiteral("vprod"), v2("vprod", t.prod));
    w(4, QStringLiteral("vfrete"), v2("vfrete", t.frete));
    w(4, QStringLiteral("vseg"), v2("vseg", t.seg));
    w(4, QStringLiteral("vdesc"), v2("vdesc", t.desc));
    w(4, QStringLiteral("vii"), v2("vii", t.ii));
    w(4, QStringLiteral("vipi"), v2("vipi", t.ipi));
    // vpis, vcofins and vtottrib have no row in kCamposTotal, so they come from the running
    // members and not from the item sums.
    w(4, QStringLiteral("vpis"), v2("vpis", totPis));
    w(4, QStringLiteral("vcofins"), v2("vcofins", totCofins));
    w(4, QStringLiteral("voutro"), v2("voutro", t.outro));
    w(4, QStringLiteral("vnf"), v2("vnf", vnf));
    w(4, QStringLiteral("vtottrib"), v2("vtottrib", totTribAprox));
    // The three keys appear together or not at all. One amount above zero brings all three; with
    // none, partilhaZerada still has them written, as plain zeros.
    if (totIcmsUfDest > 0 || totIcmsUfRemet > 0 || totFcpUfDest > 0 || partilhaZerada) {
        const bool calculada = totIcmsUfDest > 0 || totIcmsUfRemet > 0 || totFcpUfDest > 0;
        w(4, QStringLiteral("vICMSUFDest"), calculada ? v2("vICMSUFDest", totIcmsUfDest) : QStringLiteral("0.00"));
        w(4, QStringLiteral("vICMSUFRemet"), calculada ? v2("vICMSUFRemet", totIcmsUfRemet) : QStringLiteral("0.00"));
        w(4, QStringLiteral("vFcpUFDest"), calculada ? v2("vFcpUFDest", totFcpUfDest) : QStringLiteral("0.00"));
    }
    // These five keys are optional and written only above zero, unlike the four after them, which
    // are written whatever their value.
    if (totIcmsMono > 0) w(4, QStringLiteral("vIcmsMono"), v2("vIcmsMono", totIcmsMono));
    if (totQbcMono > 0) w(4, QStringLiteral("qBCMono"), v2("qBCMono", totQbcMono));
    if (totIcmsMonoReten > 0) w(4, QStringLiteral("vIcmsMonoReten"), v2("vIcmsMonoReten", totIcmsMonoReten));
    if (totIcmsMonoRet > 0) w(4, QStringLiteral("vIcmsMonoRet"), v2("vIcmsMonoRet", totIcmsMonoRet));
    if (totQbcMonoRet > 0) w(4, QStringLiteral("qBCMonoRet"), v2("qBCMonoRet", totQbcMonoRet));
    w(4, QStringLiteral("vFcp"), v2("vFcp", t.fcp));
    w(4, QStringLiteral("vFcpst"), v2("vFcpst", t.fcpSt));
    w(4, QStringLiteral("vFcpStRet"), v2("vFcpStRet", t.fcpStRet));
    w(4, QStringLiteral("vIpiDevol"), v2("vIpiDevol", t.ipiDevol));

    // Services have totals of their own, since their value was kept out of vprod above. Their PIS
    // and COFINS are likewise held in separate members.
    if (totServicos > 0) {
        cab(0, QStringLiteral("[ISSQNTOT]"));
        w(4, QStringLiteral("vServ"), v2("vServ", totServicos));
        // The tax base is the whole value of the services, hence the same amount as vServ.
        w(4, QStringLiteral("vbc"), v2("vServ", totServicos));
        w(4, QStringLiteral("viss"), v2("viss", totIss));
        if (totPisServicos > 0) w(4, QStringLiteral("vpis"), v2("vpis", totPisServicos));
        if (totCofinsServicos > 0) w(4, QStringLiteral("vcofins"), v2("vcofins", totCofinsServicos));
        // The competence date is taken from the issue date of the note.
        w(4, QStringLiteral("dCompet"), data(QStringLiteral("Dat_emi_not"), n().s("Dat_emi_not")));
    }
}

// Composes the additional information in a fixed order: the approximate taxes, the interstate
// share, the observations, then the delivery place, with "|" between the pieces. The tax part is
// also kept in m_notaTributos.
void EscritaNota::GeraInfoADC()
{
    const auto duas = [](const vk::Decimal& v) { return v.round(2).toString(); };
    QString nota;
    // The wording differs by model; for a model other than 65 and 55 this part stays empty.
    if (m_modelo == 65)
        nota = QStringLiteral("Vlr.aprox.trib.: Fed.:") + duas(totTribFederal) + QStringLiteral(" Est.:") + duas(totTribEstadual)
               + QStringLiteral(" ( IBPT )");
    else if (m_modelo == 55)
        nota = QStringLiteral("Valor aprox.tributos:  Federal: ") + duas(totTribFederal) + QStringLiteral(" Estadual: ")
               + duas(totTribEstadual) + QStringLiteral(" ( fonte IBPT )");
    QString partilha;
    if (totIcmsUfDest > 0 || totIcmsUfRemet > 0 || totFcpUfDest > 0)
        partilha = QStringLiteral("(%) Part. de Icms: Orig= ") + percPartilhaOrig.normalized().toString() + QStringLiteral("%, ")
                   + QStringLiteral(" Dest= ") + percPartilhaDest.normalized().toString() + QStringLiteral("%. ")
                   + QStringLiteral(" ICMS Orig.: R$ ") + duas(totIcmsUfRemet) + QStringLiteral(" ICMS Dest.: R$ ")
                   + duas(totIcmsUfDest) + QStringLiteral(" FCP Dest.: R$ ") + duas(totFcpUfDest);
    // The injunction frees only a Simples Nacional issuer from the destination's share; said of
    // any other, it would be a false statement on the document.
    else if (partilhaZerada && cfg("COD_REG_TRIB").toInt() == 1)
        partilha = QString::fromUtf8("Liminar concedida com base na  Ações Diretas de Inconst. nº 5.464 e 5.469.|Convênio ICMS nº "
                                     "93/2015, cláusula nona isenta essa empresa Simples Nacional.");
    if (!partilha.isEmpty()) nota += QLatin1Char('|') + partilha;
    // The returned IPI goes in front of the text built so far, not after it.
    if (totIpiDevolvido > 0) nota = QStringLiteral("Valor do IPI devolvido: R$ ") + duas(totIpiDevolvido) + QLatin1Char(' ') + nota;
    // Stored once the tax text is complete and before the observations join it, so the member
    // holds the tax part alone.
    m_notaTributos = nota;

    QString entrega;
    // The CNPJ decides: without it the delivery address is not mentioned, even when its other
    // fields are filled.
    if (!n().s("cnpj_ent").isEmpty())
        entrega = QStringLiteral("|Local Entrega: ") + n().s("nom_end_entrega") + QStringLiteral(" Cnpj: ") + n().s("cnpj_ent")
                  + QStringLiteral(" /  Endereco: ") + n().s("end_ent") + QLatin1Char('|') + QStringLiteral("  Bairro: ")
                  + n().s("bai_ent") + QStringLiteral(" /  Cidade: ") + n().s("cid_ent") + QStringLiteral(" / UF: ") + n().s("uf_ent")
                  + QStringLiteral(" / CEP: ") + n().s("cep_ent");

    const QString memo = n().s("obs_Geral");
    cab(0, QStringLiteral("[infadic]"));
    // The additional information holds 5,000 characters: what is beyond them is left out.
    const auto infcpl = [&](const QString& texto) { w(4, QStringLiteral("infcpl"), texto.trimmed().left(5000)); };
    // obs_Geral takes precedence: when it has text, neither the fourteen da_obs fields nor the
    // obsCorpo rows are used.
    if (memo.isEmpty()) {
        QString linhas;
        int cheias = 0;
        for (const char* campo : {"da_obs1", "da_obs2", "da_obs3", "da_obs4", "da_obs5", "da_obs6", "da_obs7", "da_obs8", "da_obs9",
                                  "da_obs10", "da_obs11", "da_obs12", "da_obs13", "da_obs14"}) {
            const QString l = n().s(campo);
            if (l.isEmpty()) continue;
            linhas += l + QStringLiteral("   ");
            // The break comes after every second filled field, and blank ones do not count: with
            // only fields 1, 3 and 4 filled, the break falls between 3 and 4.
            if (++cheias % 2 == 0) linhas += QLatin1Char('|');
        }
        QString corpo;
        int k = 0;
        for (const LinhaRegistro& o : m_e.obsCorpo) {
            // The list may hold rows of other notes, so only those with this note's number are
            // taken.
            if (o.i("nota") != n().i("nota")) continue;
            corpo += QLatin1Char(' ') + o.s("observacao");
            if (++k % 2 == 0) corpo += QLatin1Char('|');
        }
        // The order matters because of the cut at 5,000 characters: the tax text comes first and
        // survives, while long observations push out the delivery place and the obsCorpo text.
        infcpl(
          nota + QLatin1Char('|') + ChrEsp(linhas) + QLatin1Char('|') + ChrEsp(entrega)
              + (corpo.isEmpty() ? QString() : QLatin1Char('|') + ChrEsp(corpo)));
    } else {
        QString linhas;
        // Windows line ends are reduced first, or a carriage return would stay on each line and
        // make blank lines look filled. "A", an empty line and "B" become "A|B|". The copy is
        // needed because replace changes the text in place and memo is constant.
        for (const QString& l : QString(memo).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n')))
            if (!l.isEmpty()) linhas += l + QLatin1Char('|');
        // A memo made only of line breaks, with no delivery place, adds nothing, so the tax text
        // goes out without trailing separators.
        infcpl(linhas.isEmpty() && entrega.isEmpty()
                                           ? nota
                                           : nota + QLatin1Char('|') + ChrEsp(linhas) + QLatin1Char('|') + ChrEsp(entrega));
    }
}

// Tells whether the invoice rows are really the counter's payments: model 65, at least one row,
// and each row numbered with the counter's tag, "TROCO" or nothing. A single row with another
// number makes all of them ordinary instalments.
bool EscritaNota::pagamentosDoBalcao() const
{
    if (m_modelo != 65 || m_e.faturas.empty()) return false;
    for (const LinhaRegistro& f : m_e.faturas)
        if (!f.s("nro_fat").startsWith(QLatin1String("pgt-nfce-")) && f.s("nro_fat") != QLatin1String("TROCO") && !f.s("nro_fat").isEmpty())
            return false;
    return true;
}

void EscritaNota::pagamentosNfce()
{
    // The counter's payment rows (the form's tag, the value, the card data; a "TROCO" row for
    // the change) are the NFC-e's payments: one payment group each, the card's group inside.
    static const QHash<QString, QString> tipos = {{"DINHEIRO", "01"}, {"CHEQUE", "02"}, {"CREDITO", "03"}, {"DEBITO", "04"},
                                                 {"CREDLOJA", "05"}, {"PIX", "17"}, {"OUTROS", "99"}};
    // The change is summed in a pass of its own because vTroco is written in [pag], ahead of the
    // payments, while its row may stand anywhere in the list.
    vk::Decimal troco;
    for (const LinhaRegistro& f : m_e.faturas)
        if (f.s("nro_fat") == QLatin1String("TROCO")) troco += arred(2, f.d("valor_fat"));
    cab(0, QStringLiteral("[pag]"));
    w(4, QStringLiteral("vTroco"), dc(QStringLiteral("Troco"), troco, 2));
    vk::Decimal pago;
    int k = 0;
    for (const LinhaRegistro& f : m_e.faturas) {
        if (f.s("nro_fat") == QLatin1String("TROCO")) continue;
        ++k;
        // The prefix "pgt-nfce-" has nine characters, so "pgt-nfce-PIX" leaves "PIX" and gives 17.
        // A row with no number, or a tag not in the table, falls to 99, which also needs the
        // description below.
        const QString tipo = tipos.value(f.s("nro_fat").mid(9), QStringLiteral("99"));
        const vk::Decimal valor = arred(2, f.d("valor_fat"));
        pago += valor;
        cab(4, QStringLiteral("[detPag]"));
        w(4, QStringLiteral("indPag"), QStringLiteral("0"));
        w(6, QStringLiteral("tPag"), tipo);
        if (tipo == QLatin1String("99")) w(4, QStringLiteral("xPag"), QStringLiteral("Outros pagamentos"));
        w(6, QStringLiteral("vPag"), dc(QStringLiteral("Valor do pagamento %1").arg(k), valor, 2));
        // Credit and debit get a card group in any case; the row's card data go in only when
        // crt_vinc is "T".
        if (tipo == QLatin1String("03") || tipo == QLatin1String("04")) grupoCartao(f.s("crt_vinc") == QLatin1String("T") ? &f : nullptr);
    }
    const vk::Decimal valor = valorDoDocumento();
    // Payments of 60.00 and 50.00 with 10.00 of change fit a document of 100.00. The amounts
    // summed are the rounded ones that were written, so the check is on what the document says.
    if (arred(2, pago - troco) != valor) {
        const auto reais = [](const vk::Decimal& v) { return v.round(2).toString().replace(QLatin1Char('.'), QLatin1Char(',')); };
        falha(QStringLiteral("Pagamentos"),
              QStringLiteral("pago %1 menos troco %2 difere do valor da nota %3").arg(reais(pago), reais(troco), reais(valor)) + causaDaDiferenca());
    }
}

// Writes the card group of the payment opened last, so it must be called before the next [detPag].
// A null pointer is allowed and leaves the group with tpIntegra alone.
void EscritaNota::grupoCartao(const LinhaRegistro* dados)
{
    cab(6, QStringLiteral("[Card]"));
    w(8, QStringLiteral("tpIntegra"), QStringLiteral("2"));
    if (!dados) return;
    const LinhaRegistro& f = *dados;
    const DocumentoPessoa credenciadora = documentoPessoa(QStringLiteral("CNPJ da credenciadora do cartão"), f.s("crt_cnpj"));
    // Three outcomes: a CNPJ is written, a blank is passed over without complaint, and any other
    // document is reported.
    if (credenciadora.chave == QLatin1String("cnpj")) w(8, QStringLiteral("cnpj"), credenciadora.numero);
    else if (!credenciadora.chave.isEmpty())
        falha(QStringLiteral("CNPJ da credenciadora do cartão"), QStringLiteral("\"%1\" não é um CNPJ").arg(f.s("crt_cnpj")));
    // The brand is padded to two digits, 1 becoming "01"; zero or less leaves the key out.
    if (numeroDe(f.s("crt_tBand")) > 0) w(8, QStringLiteral("tBand"), PreencheZeros(numeroDe(f.s("crt_tBand")), 2).right(2));
    w(8, QStringLiteral("cAut"), f.s("crt_cAut"));
}

// Writes the invoice and its instalments, when there are rows, and then exactly one form of
// payment: the counter's rows, the recorded payments, a single assumed payment, or the zero
// payment for the remaining purposes.
void EscritaNota::GeraFatura_4g_com_IndPag(int modeloFatura)
{
    // Counter rows are payments, not debts, so this path returns before [Fat] and [dup] can
    // present them as instalments. Recorded payments take precedence over it.
    if (pagamentosDoBalcao() && m_e.pagamentos.empty() && m_finalidade == 1) {
        pagamentosNfce();
        return;
    }
    const bool parcelado = !m_e.faturas.empty();
    if (parcelado) {
        vk::Decimal soma;
        for (const LinhaRegistro& f : m_e.faturas) soma += f.d("valor_fat");
        soma = arred(2, soma);
        cab(0, QStringLiteral("[Fat]"));
        w(4, QStringLiteral("nFat"), n().s("nro_not"));
        // vOrig and vLiq carry the same amount, the sum of the rows, as the only discount ever
        // written between them is zero.
        w(4, QStringLiteral("vOrig"), dc(QStringLiteral("valor_fat"), soma, 2));
        if (m_exclusao.pode_gerar_rotulo_Exclusao(QStringLiteral("[FAT]=Vdesc"))) w(4, QStringLiteral("vDesc"), QStringLiteral("0.00"));
        w(4, QStringLiteral("vLiq"), dc(QStringLiteral("valor_fat"), soma, 2));
        int k = 0;
        for (const LinhaRegistro& f : m_e.faturas) {
            ++k;
            cab(0, QStringLiteral("[dup]"));
            // Model 65 keeps the row's own number; otherwise the instalments are numbered 001, 002
            // and so on in the order of the rows.
            w(4, QStringLiteral("ndup"), modeloFatura == 65 ? f.s("nro_fat") : PreencheZeros(k, 3));
            w(4, QStringLiteral("dvenc"), data(QStringLiteral("data (parcela %1)").arg(k), f.data("data")));
            w(4, QStringLiteral("vdup"), dc(QStringLiteral("valor_fat (parcela %1)").arg(k), f.d("valor_fat"), 2));
        }
    }
    // The card of instalments charged to a card: its data belong to the payment's card group,
    // never to the instalment.
    const LinhaRegistro* cartao = nullptr;
    // The first row marked "T" wins. The pointer leads into m_e.faturas, so that list must not
    // change while it is in use.
    for (const LinhaRegistro& f : m_e.faturas)
        if (!cartao && f.s("crt_vinc") == QLatin1String("T")) cartao = &f;

    if (!m_e.pagamentos.empty() && m_finalidade == 1) {
        cab(0, QStringLiteral("[pag]"));
        // The change is read from the first payment row alone, here and in the check below; the
        // two must stay alike for the check to fit what was written.
        w(4, QStringLiteral("vTroco"), dc(QStringLiteral("valor_troco"), m_e.pagamentos.front().d("valor_troco"), 2));
        int k = 0;
        for (const LinhaRegistro& p : m_e.pagamentos) {
            ++k;
            // One payment group per payment: the keys of two payments in one group are refused.
            cab(4, QStringLiteral("[detPag]"));
            const int forma = p.i("for_pag");
            w(4, QStringLiteral("indPag"), parcelado ? QStringLiteral("1") : QStringLiteral("0"));
            // Form 14 goes out as 99 with its description here. The later test looks at the
            // original number, so the description is not written twice.
            if (forma == 14) {
                w(4, QStringLiteral("tPag"), QStringLiteral("99"));
                w(4, QStringLiteral("xPag"), QStringLiteral("Outros pagamentos"));
            } else {
                w(6, QStringLiteral("tPag"), PreencheZeros(forma, 2));
            }
            if (forma == 99) w(4, QStringLiteral("xPag"), QStringLiteral("Outros pagamentos"));
            w(6, QStringLiteral("vPag"), dc(QStringLiteral("valor_pago (pagamento %1)").arg(k), p.d("valor_pago"), 2));
            // Every card payment receives the same card, the one found among the instalments, or
            // none if no row was marked.
            if (forma == 3 || forma == 4) grupoCartao(cartao);
        }
        // What was paid less the change is the document's value, or the authority refuses it.
        vk::Decimal pago;
        for (const LinhaRegistro& p : m_e.pagamentos) pago += arred(2, p.d("valor_pago"));
        const vk::Decimal troco = arred(2, m_e.pagamentos.front().d("valor_troco"));
        const vk::Decimal valor = valorDoDocumento();
        if (arred(2, pago - troco) != valor)
        {
            const auto reais = [](const vk::Decimal& v) { return v.round(2).toString().replace(QLatin1Char('.'), QLatin1Char(',')); };
            falha(QStringLiteral("Pagamentos"), QStringLiteral("pago %1 menos troco %2 difere do valor da nota %3")
                                                    .arg(reais(pago), reais(troco), reais(valor)) + causaDaDiferenca());
        }
    } else if (m_finalidade == 1 || m_finalidade == 2) {
        // With no recorded payments a single one is assumed for the whole value: credit card when
        // an instalment has a card, "other" for plain instalments, cash without any. As vPag is
        // the document's value itself, there is nothing to check afterwards.
        cab(0, QStringLiteral("[pag]"));
        w(4, QStringLiteral("vTroco"), QStringLiteral("0.00"));
        cab(0, QStringLiteral("[detPag]"));
        if (parcelado && cartao) {
            // Instalments on a credit card.
            w(4, QStringLiteral("indPag"), QStringLiteral("1"));
            w(4, QStringLiteral("tPag"), QStringLiteral("03"));
        } else if (parcelado) {
            w(4, QStringLiteral("indPag"), QStringLiteral("1"));
            w(4, QStringLiteral("tPag"), QStringLiteral("99"));
            w(4, QStringLiteral("xPag"), QStringLiteral("Outros pagamentos"));
        } else {
            w(4, QStringLiteral("indPag"), QStringLiteral("0"));
            w(4, QStringLiteral("tPag"), QStringLiteral("01"));
        }
        w(4, QStringLiteral("vPag"), dc(QStringLiteral("vlr_total_not"), valorDoDocumento(), 2));
        // The card group comes after vPag so that it closes the payment it belongs to, as in the
        // other paths.
        if (parcelado && cartao) grupoCartao(cartao);
    } else {
        // For any other m_finalidade the payment is a fixed one of zero and recorded payments are
        // ignored. [Fat] and [dup] may still precede it, since they depend only on the invoice
        // rows.
        cab(0, QStringLiteral("[pag]"));
        cab(0, QStringLiteral("[detPag]"));
        w(4, QStringLiteral("indPag"), QStringLiteral("0"));
        w(4, QStringLiteral("tPag"), QStringLiteral("90"));
        w(4, QStringLiteral("vPag"), QStringLiteral("0.00"));
    }
}

void EscritaNota::GeraExporta()
{
    // The delivery fields serve as the export place: the group needs a foreign operation and a
    // filled cnpj_ent, though the CNPJ itself is not written here, only the state and the address.
    if (!estrangeiro() || n().s("cnpj_ent").isEmpty()) return;
    cab(0, QStringLiteral("[exporta]"));
    w(4, QStringLiteral("ufSaidaPais"), n().s("uf_ent"));
    w(4, QStringLiteral("xlocExporta"), ChrEsp(n().s("end_ent")));
}

} // namespace vk::nfe
