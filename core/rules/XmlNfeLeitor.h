#pragma once
// The reader of NF-e, NFC-e (layout 4.00) and CT-e XML files (documents as issued, or processed
// with their authorisation protocol): header, parties, route, totals, carrier, items with their
// lots, and duplicates; every value the text the file holds (character entities decoded), dates
// as "dd/mm/yyyy". Tags are found by name, ignoring namespaces and case.
// A file that cannot be read, is not well-formed XML, carries a DTD (entity declarations are
// refused: no external or expanding entities), holds binary bytes or has another root than an
// NF-e or CT-e throws XmlNfeErro and gives nothing.
#include <platform/db/Decimal.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

class XmlNfeErro : public std::runtime_error {
public:
    explicit XmlNfeErro(const QString& mensagem) : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem) {}
    const QString& mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

// One lot of an item (rastro), with the medicine data (med) of the item.
struct XmlNfeLote {
    QString nLote, qLote, dFab, dVal; // dates as "dd/mm/yyyy"
    QString vPMC, cProdANVISA;
};

// One item, in the field names of the document record's item table.
struct XmlNfeItem {
    int nro_item = 0;
    QString adc1;                // cProd
    QString nom_pro;             // xProd
    QString cod_ncm;             // NCM
    QString cod_CEST;            // CEST
    QString cBenef;
    QString cod_bar;             // cEAN, empty for "SEM GTIN"
    QString cfop_item;           // CFOP
    QString un_pro;              // uCom
    QString qtd_pro;             // qCom
    QString vlr_uni_pro;         // vUnCom
    QString sub_tot_pro;         // vProd
    QString vlr_desconto;        // vDesc
    QString adc2;                // cProdANP
    QString adc3;                // indTot: "SOMA TOTAL" for 1, else "NAO SOMA TOTAL"
    QString st_pro;              // orig + CST or CSOSN; "090" for an ISSQN item
    QString bc_icms;             // vBC (the line total under a Simples credit)
    QString icm_pro = QStringLiteral("0");  // pICMS or pCredSN
    QString vlr_desp_adu;        // vICMS or vCredICMSSN
    QString vlr_icms_St;         // vICMSST
    QString vlr_ii;              // vICMSST as well
    QString perc_adc_icms_subts; // pMVAST
    QString bc_icms_s;           // vBCST
    QString icm_pro_st;          // pICMSST
    QString vbcStRet, pSt, vIcmStRet; // vBCSTRet, pST, vICMSSTRet
    QString perc_red_icms = QStringLiteral("0"); // pRedBC
    QString ipi_aliq = QStringLiteral("0");      // pIPI
    QString ipi_vlr;             // vIPI
    QString pDevol, vIPIDevol;   // a return's impostoDevol: the share returned and the IPI given back
    QString cst_IPI;             // not filled by the reader
    QString tipo_pis, pis_ppis, pis_vbc;             // PIS: CST, pPIS, vPIS
    QString tipo_cofins, cofins_aliq, cofins_vbc;    // COFINS: CST, pCOFINS, vCOFINS
    QList<XmlNfeLote> lotes;     // every rastro (and med) group of the item
    bool temLotes = false;       // the item has a med or rastro group
};

// One party (emitter or recipient).
struct XmlNfeParte {
    QString CNPJ; // CNPJ or CPF, as written
    QString idEstrangeiro; // a foreign recipient's document
    QString xNome, xFant, xLgr, nro, xCpl, xBairro, xMun, cMun, UF, CEP, fone, IE;
    QString cPais, xPais; // the address's country (empty: not in the file)
};

// One duplicate (dup) of the bill.
struct XmlNfeDuplicata {
    QString nDup, dVenc, vDup; // dVenc as "dd/mm/yyyy"
};

struct XmlNfe {
    QString Xml_cStat = QStringLiteral("0"); // the last cStat of the file (the protocol's)
    QString Xml_Chave;  // 44 digits of the document's Id, else of the file name; empty otherwise
    QString Xml_nNF, Xml_mod, Xml_serie, Xml_dEmi, Xml_dSaiEnt, Xml_natOp; // nNF: nCT of a CT-e
    QString Xml_finNFe;           // the purpose (empty: not in the file)
    QStringList Xml_refNFe;       // the access keys the document references (NFref/refNFe)
    // The route: a CT-e's own (cMunIni ... UFFim); for other models the issuer's city and
    // state, then the recipient's.
    QString Xml_cMunIni, Xml_xMunIni, Xml_UFIni, Xml_cMunFim, Xml_xMunFim, Xml_UFFim;
    XmlNfeParte emitente, dest; // "emit" is a Qt keyword
    QString Xml_Transp_CNPJ, Xml_Transp_xNome, Xml_Transp_IE, Xml_Transp_xEnder, Xml_Transp_xMun, Xml_Transp_UF;
    QString Xml_xProd, Xml_CFOP; // of the last item
    QString Xml_vBC, Xml_vICMS, Xml_vBCST, Xml_vST, Xml_vProd, Xml_vFrete, Xml_vSeg, Xml_vDesc, Xml_vII, Xml_vIPI,
        Xml_vPIS, Xml_vCOFINS, Xml_vOutro, Xml_vNF, Xml_vServ; // vNF: vTPrest of a CT-e
    QString Xml_vIPIDevol;
    QString Xml_vLiq = QStringLiteral("0.00");
    QList<XmlNfeItem> tblItens;
    QList<XmlNfeDuplicata> tblFatura;
};

// XML_LerArquivo: reads the file at the path.
XmlNfe XML_LerArquivo(const QString& caminho);
// The same over the file's bytes (the name only for messages and the key fallback).
XmlNfe XML_LerTexto(const QByteArray& conteudo, const QString& nomeArquivo);
// The exact number of a value text of the file ("217.08", " 1.5 ", "1.5E-3"); an empty text or
// one that is no number (a comma, "NaN") is 0.
vk::Decimal XML_Valor(const QString& texto);
// XML_ConverteData: "2019-03-05" or "2019-03-05T10:20:00-03:00" gives "05/03/2019".
QString XML_ConverteData(const QString& texto);
