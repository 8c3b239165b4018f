#pragma once
// The taxes of a sales invoice item: ICMS, ICMS ST (by MVA or by price list), IPI, FCP and FCP
// ST by regime and CST/CSOSN, Simples Nacional's DIFAL ST, ICMS deferral, and the check of the
// rates before the totals. Exact to the cent: sums and products are exact, and a value is
// rounded (half to even, ArredondaCasas) only where the fiscal rule rounds it. Plain code over
// the item's values: the entry form, the totals and the imports all call it.
#include <platform/db/Decimal.h>

#include <QString>
#include <QStringList>

namespace vk::notas {

// The code without its origin digit: regime "N" reads a CST of three characters ("010" is 10,
// "60" is 60), "S" a CSOSN of four ("0101" is 101); an empty code or another regime is 0. A code
// with anything but digits in the part read is -1: no tax is computed and the check refuses it.
int Cst_int_sem_origem(const QString& cst, const QString& regime);

// The item's tax values (the in-memory item row).
struct ItemTributos {
    QString nome; // for the check's messages
    int codMer = 0;
    vk::Decimal qtdMer, vlrUni, subTot;
    QString cst;
    vk::Decimal pIcms, pBaseIcm, baseIcms, vlrIcms;
    vk::Decimal despesas;   // its share of the invoice's freight, insurance and other expenses (rateiaDespesas)
    vk::Decimal vlrAdcBIcm; // what of them entered its bases
    vk::Decimal baseMva, pIcmsSt, baseIcmsSt, vlrIcmsSt;
    bool stPauta = false;
    vk::Decimal icmsPautaInc;
    vk::Decimal pIpi, vlrIpi;
    vk::Decimal fcpLer, aliqFcp, bcFcp, vlrFcp, aliqFcpSt, bcFcpSt, vlrFcpSt;
    bool chkDifalSt = false;
    vk::Decimal baseIcmStRet; // the product's unit base of ST retained earlier
    QString cfop;             // the item's CFOP and the nature it came from
    int codCfop = 0;
};

// The header's values and the settings the computation reads.
struct CabecalhoTributos {
    bool simples = false;            // Simples Nacional (regime other than 3)
    bool revenda = true;             // "Indicador final": Revenda (else Consumidor final)
    bool interestadual = false;      // the invoice's CFOP begins with 2 or 6
    bool difalMostrado = false;      // the DIFAL group is shown (testa_se_tem_difal)
    bool stComIpi = false;           // edtBcIcmsSt "01 = Valor Produtos + IPI": read by DIFAL ST only (the ST base always holds it)
    bool lerIndiceBcIcms = false;    // chk_ler_ind_BC_icms
    vk::Decimal indiceBcIcms;        // the header's index
    bool difalIcmsSt = false;        // chk_difal_Icm_St
    vk::Decimal indDifalIcmsSt;      // its divisor
    bool diferimento = false;        // deferral ticked
    vk::Decimal pDiferimento;        // its percentage
};

// The ICMS before and after deferral over the items computed since the last totals run.
struct SomasDiferimento {
    vk::Decimal antes, depois;
};

// Every tax of the item; answers the code without origin. The law's bases: the item's share of
// freight, insurance and other expenses enters its ICMS and ST bases whatever the header's rate
// over freight; the IPI enters the ST base, and the ICMS base of a sale to a final consumer; the
// ST is the tax over its base less the item's own ICMS, never below 0; an interstate sale of an
// imported good is taxed at 4 %. The IPI is over the goods and their expenses (freight,
// insurance, other expenses). An interstate sale to a final consumer who is no contributor
// (`difalMostrado`) carries no ST: a CST with ST becomes its twin without it (10 to 00, 30 to
// 40, 70 to 20; CSOSN 201-203 to 101-103) and the ST rates are cleared.
int CalculaTributos(ItemTributos& item, const CabecalhoTributos& cab, SomasDiferimento& somas);
void CalculaIcmsProprio(ItemTributos& item, const CabecalhoTributos& cab);
void CalculaIcmsSt(ItemTributos& item, const CabecalhoTributos& cab, bool recalculaProprio);
void CalculaIcmsStPauta(ItemTributos& item);

// What the documents a return references (the purchases it gives back, or the shop's own sale
// a customer gives back) carried for one product, summed: the quantity in the shop's own unit
// (2 boxes of 12 are 24), the IPI, and the ICMS and ST values and bases, with their rates.
struct TributosReferenciados {
    vk::Decimal quantidade, vlrIpi, pIpi, baseIcms, vlrIcms, pIcms, baseIcmsSt, vlrIcmsSt, pIcmsSt, pMva;
};
// A return gives back the taxes of the document it references, in proportion to the quantity
// returned (at most all of it), never the shop's own rules over the return's amount: the IPI
// (none when the document carried none) always; when the document carried ST, its ICMS and ST
// bases and values, its rates and margin, the poverty funds following the bases. False, the
// item untouched, when the document has no quantity of it.
bool aplicaTributosReferenciados(ItemTributos& item, const TributosReferenciados& documento);
// The share of the document's goods the item returns, in percent to two decimals (at most
// 100): the NF-e's pDevol. 0 when the document has no quantity.
vk::Decimal percentualDevolvido(const vk::Decimal& quantidadeDevolvida, const TributosReferenciados& documento);

// The faults of the items' rates, one message per fault ("Item " + name + text), in order; the
// walk stops after the item of the first fault. Empty when every item may be totalled.
QStringList Verifica_aliquotas_de_Icms(const QList<ItemTributos>& itens, bool simples);

// The DIFAL group is shown for an interstate sale (CFOP 6...) to a customer who is no ICMS
// contributor: a person, or a company without a state registration number (empty or "ISENTO"),
// as the NF-e names it (indIEDest 9).
bool testa_se_tem_difal(const QString& cfopCabecalho, const QString& tipoCli, const QString& ie);

// A good of foreign origin (origin digit 1, 2, 3 or 8 before a CST of two digits or a CSOSN of
// three; a code without its origin digit is national): its interstate rate is 4 % (Resolução do
// Senado 13/2012), whatever the invoice's.
bool origemImportada(const QString& cst);
vk::Decimal aliquotaInterestadual(const QString& cst, const vk::Decimal& aliquotaDaNota);

} // namespace vk::notas
