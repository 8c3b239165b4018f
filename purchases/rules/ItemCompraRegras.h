#pragma once
// What the purchase item dialog decides without windows: which ICMS fields a CST shows, the
// arithmetic of its fields (total quantity, subtotal, ICMS value, retained ST, unit value from
// the subtotal), the taxes of the product's last purchase (DE_PARA) and the confirmation's
// checks (TestaSaida), whose messages the dialog shows under "Campos rejeitados:".
#include <platform/db/Decimal.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class RecordApi;

namespace vk::compras {

struct NaturezaCompra;

// The ICMS fields a CST/CSOSN (without origin) shows: the rate and value, the MVA and ST rate.
struct CamposIcms {
    bool icms = true;
    bool st = false;
    bool operator==(const CamposIcms&) const = default;
};
CamposIcms camposIcmsDoCst(int cst);

// The taxes of the last purchase of a product: this supplier's row, else any supplier's.
struct UltimaCompra {
    QString cstIcms, cstPc, cfop;
    int codCfop = 0;
    vk::Decimal pIcm, pMva, pIcmSt, pIpi, pPis, pCofins;
};
std::optional<UltimaCompra> ultimaCompra(RecordApi& api, int codFor, int codMer);
// The nature of a last purchase: by its code when above 0 and listed, else the first whose CFOP
// has the same digits; -1 when none.
int naturezaDaUltimaCompra(const QList<NaturezaCompra>& naturezas, const UltimaCompra& u);

// The values of the dialog.
struct ValoresItem {
    int codMer = 0;
    bool ativo = true;
    vk::Decimal qtd, multi, qtdTotal, vlrUni, descontoPerc, subTot;
    QString cst;
    vk::Decimal pIcms, vlrIcms, pMva, pIcmsSt, pIpi, vlrIpi;
    vk::Decimal bcStRet, pStRet, vlrStRet;
    bool painelPis = false; // PIS/COFINS credits apply
    QString tipoPc;
    vk::Decimal pPis, pCofins;
    bool spedFiscal = false; // s_p_c_chkSpedFiscal: CSOSN 101 keeps its credit rate
};

// Total quantity: multiplier × quantity to 3 decimals.
void calculaQtdTotal(ValoresItem& v);
// Subtotal: unit value × quantity to 2, less the discount % of it (to 2).
void calculaSubTotal(ValoresItem& v);
// Leaving the subtotal with no unit value: the discount goes and the unit value is the subtotal
// over the quantity (4 decimals; none for a quantity of 0).
void unitarioDoSubTotal(ValoresItem& v);
// ICMS value: subtotal × rate to 2, unless already given for a reduced base (20, 70).
void calculaValorIcms(ValoresItem& v);
// Retained ST value: base × rate to 2.
vk::Decimal valorStRetido(const ValoresItem& v);

inline const QString kMsgProdutoInativo = QString::fromUtf8("Este produto não está ativo. Deseja continuar?");

// The confirmation (TestaSaida): the values recomputed, then every rejection in order. The
// question about an inactive product is the dialog's: it hands the answer in (true for an
// active product). An answer No rejects with no line of its own.
struct Confirmacao {
    QStringList rejeitados;
    bool aceito = false;
};
Confirmacao TestaSaida(ValoresItem& v, bool inativoAceito);

} // namespace vk::compras
