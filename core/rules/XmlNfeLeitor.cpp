/*
 * Reads NF-e and CT-e XML into one XmlNfe made of plain texts. XML_LerArquivo loads the bytes and
 * hands them to XML_LerTexto, which refuses unsuitable input first, then finds the infNFe or
 * infCte element and copies its header, parties, totals, items and duplicates, with leParte and
 * leItem for the nested groups. These rest on small lookup helpers that answer a missing element
 * with an empty node or text, so lookups can be chained without tests. A refusal throws XmlNfeErro
 * before any result exists, while a missing tag just leaves its field empty or at its default.
 */
#include "XmlNfeLeitor.h"

#include <QFile>
#include <QRegularExpression>
#include <pugixml.hpp>

#include <algorithm>
#include <cstring>

namespace {

// The element's name without its namespace prefix.
const char* nomeLocal(const pugi::xml_node& n)
{
    const char* nome = n.name();
    // An unprefixed name comes back whole; "nfe:det" gives "det". The pointer lies inside the
    // document's own memory, so it is valid only while the document lives.
    const char* dois = std::strchr(nome, ':');
    return dois ? dois + 1 : nome;
}

// True for an element whose local name equals the tag, ASCII case ignored. The type test keeps out
// text nodes, and an empty node also gives false.
bool eh(const pugi::xml_node& n, const char* tag)
{
    return n.type() == pugi::node_element && qstricmp(nomeLocal(n), tag) == 0;
}

// The first child element of that name (any case, any prefix).
pugi::xml_node filho(const pugi::xml_node& pai, const char* tag)
{
    for (pugi::xml_node n : pai.children())
        if (eh(n, tag)) return n;
    return {};
}

// The first element of that name below the node, in document order.
pugi::xml_node desce(const pugi::xml_node& pai, const char* tag)
{
    return pai.find_node([tag](const pugi::xml_node& n) { return eh(n, tag); });
}

QString texto(const pugi::xml_node& n)
{
    return n ? QString::fromUtf8(n.child_value()).trimmed() : QString();
}

QString valor(const pugi::xml_node& pai, const char* tag)
{
    return texto(filho(pai, tag));
}

// The value of the first tag of the list that the node has.
QString primeiro(const pugi::xml_node& pai, std::initializer_list<const char*> tags)
{
    // Presence decides, not content: an empty CNPJ element ahead of a filled CPF gives the empty
    // text.
    for (const char* t : tags)
        if (pugi::xml_node n = filho(pai, t)) return texto(n);
    return {};
}

// The access key in a text: 44 characters, the issuer's CNPJ (characters 7 to 18) letters or
// digits since the alphanumeric CNPJ, the rest digits; else the first 44 digits of the text.
// Empty when there are fewer or it is a placeholder of zeros.
QString chaveDe(const QString& textoChave)
{
    // 6 + 12 + 26 = 44 characters. The pattern is not anchored, so letters that stand before the
    // key, as "NFe" in an Id, are passed over.
    static const QRegularExpression chave(QStringLiteral("[0-9]{6}[0-9A-Z]{12}[0-9]{26}"));
    QString d;
    if (const QRegularExpressionMatch m = chave.match(textoChave); m.hasMatch()) {
        d = m.captured(0);
    } else {
        for (QChar c : textoChave)
            if (c.isDigit()) d += c;
        d = d.left(44);
    }
    if (d.size() < 44 || d.startsWith(QLatin1String("000000"))) return {};
    return d;
}

XmlNfeParte leParte(const pugi::xml_node& no, const char* endereco)
{
    XmlNfeParte p;
    if (!no) return p;
    // A foreigner's document is no CNPJ: it keeps its own field.
    p.CNPJ = primeiro(no, {"CNPJ", "CPF"});
    p.idEstrangeiro = valor(no, "idEstrangeiro");
    p.xNome = valor(no, "xNome");
    p.xFant = valor(no, "xFant");
    p.IE = valor(no, "IE");
    const pugi::xml_node e = filho(no, endereco);
    p.xLgr = valor(e, "xLgr");
    p.nro = valor(e, "nro");
    p.xCpl = valor(e, "xCpl");
    p.xBairro = valor(e, "xBairro");
    p.cMun = valor(e, "cMun");
    p.xMun = valor(e, "xMun");
    p.UF = valor(e, "UF");
    p.CEP = valor(e, "CEP");
    p.cPais = valor(e, "cPais");
    p.xPais = valor(e, "xPais");
    // The NF-e keeps the phone in the address, the CT-e beside it.
    p.fone = valor(e, "fone");
    if (p.fone.isEmpty()) p.fone = valor(no, "fone");
    return p;
}

// Copies one det element. Values go over as written, except for dates, the joined CST and the
// indTot wording; optional rates are assigned only when their tag exists, so the "0" defaults of
// the struct survive.
XmlNfeItem leItem(const pugi::xml_node& det, int numero)
{
    XmlNfeItem it;
    it.nro_item = numero;
    const pugi::xml_node prod = filho(det, "prod");
    it.adc1 = valor(prod, "cProd");
    it.nom_pro = valor(prod, "xProd");
    it.cod_ncm = valor(prod, "NCM");
    it.cod_CEST = valor(prod, "CEST");
    it.cBenef = valor(prod, "cBenef");
    it.cod_bar = valor(prod, "cEAN");
    if (it.cod_bar.toUpper() == QLatin1String("SEM GTIN")) it.cod_bar.clear();
    it.cfop_item = valor(prod, "CFOP");
    it.un_pro = valor(prod, "uCom");
    it.qtd_pro = valor(prod, "qCom");
    it.vlr_uni_pro = valor(prod, "vUnCom");
    it.sub_tot_pro = valor(prod, "vProd");
    it.vlr_desconto = valor(prod, "vDesc");
    it.adc2 = valor(desce(prod, "comb"), "cProdANP");
    // adc3 stays empty when indTot is absent, which keeps "not stated" apart from "does not add to
    // the total".
    if (filho(prod, "indTot")) it.adc3 = valor(prod, "indTot") == QLatin1String("1") ? QStringLiteral("SOMA TOTAL") : QStringLiteral("NAO SOMA TOTAL");
    // Every lot of the item (rastro), each with the medicine data (med) when there is one.
    const pugi::xml_node med = filho(prod, "med");
    const auto lote = [&med](const pugi::xml_node& g) {
        return XmlNfeLote{valor(g, "nLote"), valor(g, "qLote"), XML_ConverteData(valor(g, "dFab")),
                          XML_ConverteData(valor(g, "dVal")), valor(med, "vPMC"), valor(med, "cProdANVISA")};
    };
    for (pugi::xml_node r : prod.children())
        if (eh(r, "rastro")) it.lotes.append(lote(r));
    // With med but no rastro, the lot's number, quantity and dates are looked up inside med
    // itself, giving one lot.
    if (med && it.lotes.isEmpty()) it.lotes.append(lote(med));
    it.temLotes = !it.lotes.isEmpty();

    const pugi::xml_node imposto = filho(det, "imposto");
    // Setting st_pro here also switches off the ICMS block below, which runs only while it is
    // empty.
    if (filho(imposto, "ISSQN")) it.st_pro = QStringLiteral("090");
    // ICMS holds one group (ICMS00, ICMS60, ICMSSN102...) with the values.
    const pugi::xml_node icms = filho(imposto, "ICMS").first_child();
    // first_child is the group itself, whatever its name: the default parse options drop comments
    // and whitespace-only text, so neither can stand before it.
    if (icms && it.st_pro.isEmpty()) {
        // Joined as text: orig "0" with CST "60" gives "060", with CSOSN "102" gives "0102".
        it.st_pro = valor(icms, "orig") + primeiro(icms, {"CST", "CSOSN"});
        it.bc_icms = valor(icms, "vBC");
        if (filho(icms, "pICMS")) it.icm_pro = valor(icms, "pICMS");
        it.vlr_desp_adu = valor(icms, "vICMS");
        if (filho(icms, "pCredSN") || filho(icms, "vCredICMSSN")) {
            // Simples credit: the rate and value of the credit over the line total.
            if (filho(icms, "pCredSN")) it.icm_pro = valor(icms, "pCredSN");
            if (filho(icms, "vCredICMSSN")) it.vlr_desp_adu = valor(icms, "vCredICMSSN");
            // Replaces the vBC read above. With vProd 100.00 and pCredSN 2.00 the item ends with
            // base "100.00" and rate "2.00".
            it.bc_icms = it.sub_tot_pro;
        }
        it.vlr_icms_St = it.vlr_ii = valor(icms, "vICMSST");
        it.perc_adc_icms_subts = valor(icms, "pMVAST");
        it.bc_icms_s = valor(icms, "vBCST");
        it.icm_pro_st = valor(icms, "pICMSST");
        it.vbcStRet = valor(icms, "vBCSTRet");
        it.pSt = valor(icms, "pST");
        it.vIcmStRet = valor(icms, "vICMSSTRet");
        if (filho(icms, "pRedBC")) it.perc_red_icms = valor(icms, "pRedBC");
    }
    const pugi::xml_node ipi = filho(imposto, "IPI");
    if (ipi) {
        const pugi::xml_node trib = filho(ipi, "IPITrib");
        // The rate and value sit in IPITrib when the item is taxed; without that group the search
        // falls on IPI itself, and tags not found there leave the rate "0" and the value empty.
        const pugi::xml_node g = trib ? trib : ipi;
        if (filho(g, "pIPI")) it.ipi_aliq = valor(g, "pIPI");
        it.ipi_vlr = valor(g, "vIPI");
    }
    if (const pugi::xml_node devol = filho(det, "impostoDevol")) {
        it.pDevol = valor(devol, "pDevol");
        it.vIPIDevol = valor(filho(devol, "IPI"), "vIPIDevol");
    }
    if (const pugi::xml_node pis = filho(imposto, "PIS").first_child()) {
        it.tipo_pis = valor(pis, "CST");
        it.pis_ppis = valor(pis, "pPIS");
        it.pis_vbc = valor(pis, "vPIS");
    }
    if (const pugi::xml_node cof = filho(imposto, "COFINS").first_child()) {
        it.tipo_cofins = valor(cof, "CST");
        it.cofins_aliq = valor(cof, "pCOFINS");
        it.cofins_vbc = valor(cof, "vCOFINS");
    }
    return it;
}

} // namespace

// A failed conversion becomes zero without an error, so a caller cannot tell a bad text from a
// true 0.
vk::Decimal XML_Valor(const QString& texto)
{
    return vk::Decimal::fromString(texto).value_or(vk::Decimal());
}

// Cuts by position and does not check the characters: day from 8, month from 5, year from 0. Time
// and zone are ignored, so the date stays the one written. Under ten characters the result is
// empty.
QString XML_ConverteData(const QString& t)
{
    if (t.size() < 10) return {};
    return t.mid(8, 2) + QLatin1Char('/') + t.mid(5, 2) + QLatin1Char('/') + t.left(4);
}

// The checks run first: NUL bytes, well-formed XML, a single root without a DTD, then the root's
// name. Only after them is x filled, so a caller gets either a document or an exception.
XmlNfe XML_LerTexto(const QByteArray& conteudo, const QString& nomeArquivo)
{
    // Documents are text: a NUL byte means a binary file, never a document.
    if (conteudo.contains('\0'))
        throw XmlNfeErro(QStringLiteral("Arquivo XML inválido: %1\r\nO arquivo não é um texto XML.").arg(nomeArquivo));
    pugi::xml_document doc;
    // The document type is parsed only to be refused: entity declarations (external or expanding
    // entities) never reach the reader.
    const pugi::xml_parse_result r =
        doc.load_buffer(conteudo.constData(), size_t(conteudo.size()), pugi::parse_default | pugi::parse_doctype);
    if (!r)
        throw XmlNfeErro(QStringLiteral("Arquivo XML inválido: %1\r\n%2 (posição %3)")
                             .arg(nomeArquivo, QString::fromUtf8(r.description()))
                             .arg(qlonglong(r.offset)));
    // The parser accepts several top-level elements, so they are counted here; otherwise only the
    // first would be read and the rest silently lost.
    int raizes = 0;
    for (pugi::xml_node n : doc.children()) {
        if (n.type() == pugi::node_element && ++raizes > 1)
            throw XmlNfeErro(QStringLiteral("Arquivo XML inválido: %1\r\nO arquivo tem mais de um documento.").arg(nomeArquivo));
        if (n.type() == pugi::node_doctype)
            throw XmlNfeErro(QStringLiteral("Arquivo XML recusado: %1\r\nO arquivo declara um DTD ou entidades, que uma NF-e "
                                            "ou CT-e não tem.").arg(nomeArquivo));
    }
    const pugi::xml_node raiz = doc.document_element();
    // cte picks the tag names used below (infCte, nCT) and the block of totals. A bare document
    // and one wrapped with its protocol are both accepted.
    const bool cte = eh(raiz, "cteProc") || eh(raiz, "CTe");
    if (!cte && !eh(raiz, "nfeProc") && !eh(raiz, "NFe"))
        throw XmlNfeErro(QStringLiteral("Arquivo XML recusado: %1\r\nO arquivo não é uma NF-e nem um CT-e (elemento <%2>).")
                             .arg(nomeArquivo, QString::fromUtf8(nomeLocal(raiz))));
    XmlNfe x;
    // The last cStat of the file: the protocol's status of a processed document.
    pugi::xml_node ultimo;
    // The predicate returns false each time, so the search does not stop early and visits the
    // whole tree; ultimo is overwritten at each hit and ends on the last one.
    doc.find_node([&ultimo](const pugi::xml_node& n) {
        if (eh(n, "cStat")) ultimo = n;
        return false;
    });
    if (ultimo) x.Xml_cStat = texto(ultimo);

    // Searching downwards covers both the bare and the wrapped root. If the element is missing,
    // only Xml_cStat and the key from the file name can be filled.
    const pugi::xml_node inf = desce(raiz, cte ? "infCte" : "infNFe");
    if (inf) {
        x.Xml_Chave = chaveDe(QString::fromUtf8(inf.attribute("Id").value()));
        const pugi::xml_node ide = filho(inf, "ide");
        x.Xml_nNF = valor(ide, cte ? "nCT" : "nNF");
        x.Xml_mod = valor(ide, "mod");
        x.Xml_serie = valor(ide, "serie");
        x.Xml_dEmi = XML_ConverteData(primeiro(ide, {"dEmi", "dhEmi"}));
        x.Xml_dSaiEnt = XML_ConverteData(primeiro(ide, {"dhSaiEnt", "dSaiEnt"}));
        x.Xml_natOp = valor(ide, "natOp");
        x.Xml_finNFe = valor(ide, "finNFe");
        for (pugi::xml_node ref : ide.children())
            if (eh(ref, "NFref"))
                if (const QString k = valor(ref, "refNFe"); !k.isEmpty()) x.Xml_refNFe.append(k);
        x.emitente = leParte(filho(inf, "emit"), "enderEmit");
        x.dest = leParte(filho(inf, "dest"), "enderDest");
        if (x.Xml_mod == QLatin1String("57")) {
            x.Xml_cMunIni = valor(ide, "cMunIni");
            x.Xml_xMunIni = valor(ide, "xMunIni");
            x.Xml_UFIni = valor(ide, "UFIni");
            x.Xml_cMunFim = valor(ide, "cMunFim");
            x.Xml_xMunFim = valor(ide, "xMunFim");
            x.Xml_UFFim = valor(ide, "UFFim");
        } else {
            // Copied from the parties, which must therefore have been read first.
            x.Xml_cMunIni = x.emitente.cMun;
            x.Xml_xMunIni = x.emitente.xMun;
            x.Xml_UFIni = x.emitente.UF;
            x.Xml_cMunFim = x.dest.cMun;
            x.Xml_xMunFim = x.dest.xMun;
            x.Xml_UFFim = x.dest.UF;
        }
        if (cte) {
            x.Xml_vNF = valor(filho(inf, "vPrest"), "vTPrest");
        } else {
            const pugi::xml_node total = filho(inf, "total");
            const pugi::xml_node t = filho(total, "ICMSTot");
            x.Xml_vBC = valor(t, "vBC");
            x.Xml_vICMS = valor(t, "vICMS");
            x.Xml_vBCST = valor(t, "vBCST");
            x.Xml_vST = valor(t, "vST");
            x.Xml_vProd = valor(t, "vProd");
            x.Xml_vFrete = valor(t, "vFrete");
            x.Xml_vSeg = valor(t, "vSeg");
            x.Xml_vDesc = valor(t, "vDesc");
            x.Xml_vII = valor(t, "vII");
            x.Xml_vIPI = valor(t, "vIPI");
            x.Xml_vIPIDevol = valor(t, "vIPIDevol");
            x.Xml_vPIS = valor(t, "vPIS");
            x.Xml_vCOFINS = valor(t, "vCOFINS");
            x.Xml_vOutro = valor(t, "vOutro");
            x.Xml_vNF = valor(t, "vNF");
            x.Xml_vServ = valor(filho(total, "ISSQNtot"), "vServ");
            const pugi::xml_node transporta = filho(filho(inf, "transp"), "transporta");
            x.Xml_Transp_CNPJ = primeiro(transporta, {"CNPJ", "CPF"});
            x.Xml_Transp_xNome = valor(transporta, "xNome");
            x.Xml_Transp_IE = valor(transporta, "IE");
            x.Xml_Transp_xEnder = valor(transporta, "xEnder");
            x.Xml_Transp_xMun = valor(transporta, "xMun");
            x.Xml_Transp_UF = valor(transporta, "UF");
            const pugi::xml_node cobr = filho(inf, "cobr");
            const pugi::xml_node fat = filho(cobr, "fat");
            if (filho(fat, "vLiq")) x.Xml_vLiq = valor(fat, "vLiq");
            for (pugi::xml_node dup : cobr.children())
                if (eh(dup, "dup")) x.tblFatura.append({valor(dup, "nDup"), XML_ConverteData(valor(dup, "dVenc")), valor(dup, "vDup")});
            // Items are numbered 1, 2, 3 by their order in the file; the nItem attribute is not
            // consulted.
            int n = 0;
            for (pugi::xml_node det : inf.children())
                if (eh(det, "det")) x.tblItens.append(leItem(det, ++n));
            if (!x.tblItens.isEmpty()) {
                x.Xml_xProd = x.tblItens.last().nom_pro;
                x.Xml_CFOP = x.tblItens.last().cfop_item;
            }
        }
    }
    // Without a key in the document, the digits of the file's name.
    if (x.Xml_Chave.isEmpty()) {
        // lastIndexOf gives -1 when a separator is absent, so a bare name starts at 0. Folder
        // names are cut off because their digits would otherwise be mixed into the key.
        const qsizetype barra = std::max(nomeArquivo.lastIndexOf(QLatin1Char('/')), nomeArquivo.lastIndexOf(QLatin1Char('\\')));
        x.Xml_Chave = chaveDe(nomeArquivo.mid(barra + 1));
    }
    return x;
}

XmlNfe XML_LerArquivo(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw XmlNfeErro(QStringLiteral("Não foi possível abrir o arquivo XML: %1\r\n%2").arg(caminho, f.errorString()));
    // The path also serves as the name in messages and the source of the fallback key.
    return XML_LerTexto(f.readAll(), caminho);
}
