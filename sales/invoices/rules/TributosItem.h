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
    vk::Decimal vlrAdcBIcm;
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
    vk::Decimal vlrFre, vlrSeg, vlrOut, vlrDes, vlrPro, aliqIcms;
    bool simples = false;            // Simples Nacional (regime other than 3)
    bool revenda = true;             // "Indicador final": Revenda (else Consumidor final)
    bool difalMostrado = false;      // the DIFAL group is shown (testa_se_tem_difal)
    bool stComIpi = false;           // edtBcIcmsSt "01 = Valor Produtos + IPI"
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

// Every tax of the item; answers the code without origin.
int CalculaTributos(ItemTributos& item, const CabecalhoTributos& cab, SomasDiferimento& somas);
void CalculaIcmsProprio(ItemTributos& item, const CabecalhoTributos& cab);
void CalculaIcmsSt(ItemTributos& item, const CabecalhoTributos& cab, bool recalculaProprio);
void CalculaIcmsStPauta(ItemTributos& item);

// The faults of the items' rates, one message per fault ("Item " + name + text), in order; the
// walk stops after the item of the first fault. Empty when every item may be totalled.
QStringList Verifica_aliquotas_de_Icms(const QList<ItemTributos>& itens, bool simples);

// The DIFAL group is shown for an interstate sale (CFOP 6...) to a person or an exempt customer.
bool testa_se_tem_difal(const QString& cfopCabecalho, const QString& tipoCli, const QString& ie);

} // namespace vk::notas
