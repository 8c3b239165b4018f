/*
 * Turns a document's XML into rows of the in-progress record while also returning the parsed
 * fields. The path overload reads the file and hands its bytes to the other overload, which parses
 * the whole text before writing a row. preencheRegistro then copies items, lots and duplicates,
 * converting number and date texts through numero and data. Both overloads empty the record before
 * anything can fail, so rows from an earlier document do not survive a refusal.
 */
#include "LeituraXmlNfe.h"

#include "RegistroDocumento.h"

#include <QDate>
#include <QFile>

namespace vk::nfe {

namespace {

// Tax figures of the record are exact numbers; the file writes them with a decimal point.
vk::Decimal numero(const QString& t)
{
    return XML_Valor(t);
}

// A text that is empty or no real date becomes a null value instead of an error: "05/03/2024"
// gives 5 March 2024, while "31/02/2024" gives null.
QVariant data(const QString& ddmmaaaa)
{
    const QDate d = QDate::fromString(ddmmaaaa, QStringLiteral("dd/MM/yyyy"));
    return d.isValid() ? QVariant(d) : QVariant();
}

void preencheRegistro(const XmlNfe& x, RegistroDocumento& reg)
{
    // toInt answers 0 for a text that is not a number, without raising an error. The value is
    // repeated in items, lots and duplicates, tying their rows to one document.
    const int nota = x.Xml_nNF.toInt();
    for (const XmlNfeItem& it : x.tblItens) {
        reg.tblItens.Append();
        // Writes to the row just appended, so it is only valid between Append and Post.
        const auto set = [&](const char* campo, const QVariant& v) { reg.tblItens.FieldByName(QLatin1String(campo)).setValue(v); };
        set("nota", nota);
        set("nro_item", it.nro_item);
        set("icm_pro", it.icm_pro);
        set("ipi_aliq", numero(it.ipi_aliq));
        set("perc_red_icms", numero(it.perc_red_icms));
        set("adc1", it.adc1);
        set("nom_pro", it.nom_pro);
        set("cod_ncm", it.cod_ncm);
        set("cod_CEST", it.cod_CEST.toInt());
        set("cBenef", it.cBenef);
        set("cod_bar", it.cod_bar);
        set("cfop_item", it.cfop_item);
        set("un_pro", it.un_pro);
        set("qtd_pro", it.qtd_pro);
        set("vlr_uni_pro", it.vlr_uni_pro);
        set("sub_tot_pro", it.sub_tot_pro);
        set("adc3", it.adc3);
        set("adc2", it.adc2);
        set("vlr_desconto", numero(it.vlr_desconto));
        set("st_pro", it.st_pro);
        set("bc_icms", numero(it.bc_icms));
        set("vlr_desp_adu", numero(it.vlr_desp_adu));
        set("vlr_icms_St", numero(it.vlr_icms_St));
        set("vlr_ii", numero(it.vlr_ii));
        set("perc_adc_icms_subts", numero(it.perc_adc_icms_subts));
        set("bc_icms_s", numero(it.bc_icms_s));
        set("icm_pro_st", numero(it.icm_pro_st));
        set("vbcStRet", numero(it.vbcStRet));
        set("pSt", numero(it.pSt));
        set("vIcmStRet", numero(it.vIcmStRet));
        set("ipi_vlr", numero(it.ipi_vlr));
        set("tipo_pis", it.tipo_pis);
        set("pis_ppis", numero(it.pis_ppis));
        set("pis_vbc", numero(it.pis_vbc));
        set("tipo_cofins", it.tipo_cofins);
        set("cofins_aliq", numero(it.cofins_aliq));
        set("cofins_vbc", numero(it.cofins_vbc));
        set("printAdc", it.temLotes);
        if (it.temLotes) set("adc10", QLatin1String(kMarcaLotes));
        for (const XmlNfeLote& l : it.lotes) {
            // Values go in by position and must follow the column order of tblLotesMed. nota and
            // nro_item lead a lot back to its item.
            reg.tblLotesMed.AppendRecord({nota, 0, it.nro_item, l.nLote, numero(l.qLote), data(l.dFab), data(l.dVal),
                                          numero(l.vPMC), l.cProdANVISA, QVariant()});
        }
        reg.tblItens.Post();
    }
    for (const XmlNfeDuplicata& d : x.tblFatura)
        reg.tblFatura.AppendRecord({nota, data(d.dVenc), d.nDup, numero(d.vDup), QVariant(), QVariant(), QVariant(), QVariant()});
    // Appending leaves each table on its last row; readers start from the first.
    reg.tblItens.First();
    reg.tblFatura.First();
    reg.tblLotesMed.First();
}

} // namespace

XmlNfe lerXmlNoRegistro(const QByteArray& conteudo, const QString& nomeArquivo, RegistroDocumento& registro)
{
    registro.OpenFile();
    const XmlNfe x = XML_LerTexto(conteudo, nomeArquivo); // a refusal leaves the record empty
    try {
        preencheRegistro(x, registro);
    } catch (...) {
        // A failure at, say, the third item would leave two complete ones behind, so the record is
        // emptied again before the same exception goes on.
        registro.OpenFile();
        throw;
    }
    return x;
}

XmlNfe lerXmlNoRegistro(const QString& caminho, RegistroDocumento& registro)
{
    // Needed here too: when the file cannot be opened, the other overload is never reached.
    registro.OpenFile();
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw XmlNfeErro(QStringLiteral("Não foi possível abrir o arquivo XML: %1\r\n%2").arg(caminho, f.errorString()));
    return lerXmlNoRegistro(f.readAll(), caminho, registro);
}

} // namespace vk::nfe
