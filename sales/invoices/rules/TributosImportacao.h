#pragma once
// The taxes and totals of an import or export invoice: the import duty (II), IPI, PIS and
// COFINS of an import, the item's share of the AFRMM, the ICMS and ICMS ST, each base chosen by
// the shop's seven settings ("Guia 2 - Guia para cálculos de nota de importação"); the item
// check before the totals, the header sums, the printed products value and the invoice total
// by its formula. Plain rule code on exact decimals: every value is rounded only where the
// rule names it, by the rule of five (ArredondaCasasRegra5) or to the nearest (ArredondaCasas).
#include <platform/db/Decimal.h>

#include <QList>
#include <QString>
#include <QStringList>

class ConfigGeralStore;

namespace vk::importacao {

// The seven settings. The five options hold the chosen text; its first two characters, digits
// only, "0" before, make the option number (an empty setting is option 00).
struct Ajustes {
    int baseII = 0;   // edtNota_I_E_BC_II
    int baseIPI = 0;  // edtNota_I_E_BC_IPI
    int basePC = 0;   // edtNota_I_E_BC_PC
    int baseICMS = 0; // edtNota_I_E_BC_ICMS
    int valorProdutos = 0; // edtNota_I_E_TC (the printed products value)
    vk::Decimal indiceIcms; // edtNota_I_E_Ind_ICMS
    QString formulaTotal;   // edtNota_I_E_Tot_Nota (long value)
};
int opcaoAjuste(const QString& texto);
Ajustes leAjustes(ConfigGeralStore& config);

// One item row of the import form (its in-memory columns), with what the store writes.
struct ItemImportacao {
    int produto = 0; // COD_MER; below 1 the item is left out
    QString nome;    // nome_Mercadoria
    QString unidade;
    vk::Decimal quantidade, unitario, pDesc, vlrDesc;
    vk::Decimal subtotal; // SUB_TOT
    vk::Decimal frete, seguro, despAdu; // vlr_frete, vlr_seguro, vlr_desp_adu
    vk::Decimal pII, vII;               // p_II, vlr_II
    vk::Decimal pIPI, baseIPI, vIPI;    // P_IPI, base_IPI, VLR_IPI
    vk::Decimal pPis, pCofins, basePC, vPis, vCofins; // p_pis, p_cofins, BASE_pc, VLR_PIS, VLR_COFINS
    vk::Decimal afrmm;                  // vlr_Afrmm
    QString cst;
    vk::Decimal pIcms, pBaseIcm, baseIcms, vIcms; // P_ICMS, P_BASE_ICM (100 = full), BASE_ICMS, VLR_ICMS
    vk::Decimal baseMva, pIcmsSt, baseIcmsSt, vIcmsSt;
    int adicao = 0, sequencia = 0; // nro_adicao, nro_sequencia
    int situacaoIpi = 0; // the product's IPI situation (CST_IPI_C for an entry, CST_IPI for an exit)
    // Stored with the item.
    QString cfop, complemento;
    int codCfop = 0, tabela = 1;
    bool dadosAdicionais = false; // chkItem: ADC1..ADC10 go to INFO_ADC_ITEM
    QStringList adc;
    bool serial = false;          // chkSerial: memo_serial, one number a line
    QString memoSerial;
};

// What the computation needs besides the settings and the item.
struct Estado {
    bool simples = false;            // Simples Nacional mode (regime code other than 3)
    QString ufEmpresa = QStringLiteral("XX");
    bool diferimento = false;        // "Calcular diferimento de ICMS"
    vk::Decimal pDiferimento;
    vk::Decimal afrmmNota;           // the header's vlr_afrmm
    vk::Decimal totalProdutos;       // the products total of the last closing step
};

// The code without its origin digit: CSOSN "0101" 101, "0900" 900; CST "010" 10, "000" 0.
int codigoSemOrigem(const QString& cst, bool simples);
// M = (((1 + ii) x ipi + ii) x icms + 1) / ((1 - pis - cofins) x (1 - icms)), the rates as
// fractions; 10 decimals (0 when the denominator is 0).
vk::Decimal multiplicador(const ItemImportacao& i);
// The base of the import duty by edtNota_I_E_BC_II (0 for a rate below 0, no duty): the goods with
// freight, and customs expenses and insurance as the option says.
vk::Decimal baseImpostoImportacao(const ItemImportacao& i, const Ajustes& a);
// Every tax of the item (CalculaTributos); answers the code without origin read before the
// deferral changed the CST. An index of 0 or an ICMS rate of 100 makes the ICMS base 0.
int CalculaTributos(ItemImportacao& item, const Ajustes& a, const Estado& e);
// The check before the totals (Verifica_aliquotas_de_Icms): the messages of the first item that
// fails, in order ("Item " + name + ending); empty when every item passes.
QStringList verificaAliquotas(const QList<ItemImportacao>& itens, bool simples);

struct Totais {
    vk::Decimal vlrPro, valorImpresso; // VLR_PRO, sub_tot_sera_imp
    vk::Decimal baseIcms, vlrIcms, baseIcmsSt, vlrIcmsSt, vlrIpi, vlrFre, vlrSeg, vlrOut, vlrDes;
    vk::Decimal vlrPis, vlrCofins, vlrII, afrmm;
    vk::Decimal vlrTot;
};
// The closing step's sums after the check passed: the products total (into e.totalProdutos),
// the items without a product dropped, every item computed, the header totals and the printed
// products value. `vlrDes` and `afrmm` come from the header and are kept; the total follows
// the formula.
Totais fechamento(QList<ItemImportacao>& itens, const Ajustes& a, Estado& e, const vk::Decimal& vlrDes);
// The invoice total by the formula (SomaValorTotal).
vk::Decimal somaValorTotal(const Totais& t, const QString& formula);
// Whether the total of the formula counts the ICMS (the standard sum or "<V_icms>"; no formula
// is the standard sum).
bool icmsNoTotal(const QString& formula);

} // namespace vk::importacao
