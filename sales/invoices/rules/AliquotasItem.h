#pragma once
// Where an invoice item's tax inputs come from: the product's ICMS rule (TRIBUTOS_ICM), the rate
// by state pair or by the link rules for the customer's kind (TRIBUTOS_ICM_UF), the resale rule
// of a reseller (products' RegrasCstRevenda), the item CFOP from the product's natures of
// operation, and the split of a composite product into its components. Every code and state
// reaches the statements bound.
#include "TributosItem.h"

#include <QHash>
#include <QList>
#include <QString>

class RecordApi;
class TdtmAplicativo;

namespace vk::notas {

struct ClienteNota {
    QString uf;
    QString tipoCli;  // "F" a person
    QString ie;
    QString cartaoC1; // "REVENDA" a reseller
};

struct AliquotaIcms {
    vk::Decimal aliquota;
    bool issqn = false; // the product is a service under ISSQN: no ICMS
};

// The ICMS rate of a product for a customer. With the rates by state (chkIcms_Uf), the
// company's and the customer's state pair, else the rule's rate inside or outside the state.
// Without, the link rules ("LK") of the customer's state: the first whose kind is the
// customer's ("I" a person or no digits in the IE, "T" a taxpayer), else the first for "A", else
// the rate inside or outside the state of the rule read last.
AliquotaIcms BuscaAliquotaIcms(RecordApi& api, int produto, const ClienteNota& cliente, const QString& ufEmpresa,
                               bool icmsPorUf);

// Loads the item's tax fields from the product's rule (P_ICMS by BuscaAliquotaIcms); with
// `cstIsento` (the exempt-products mode) every rate is 0 and the code is that one.
void CarregaTributosItem(RecordApi& api, ItemTributos& item, const ClienteNota& cliente, const QString& ufEmpresa,
                         bool icmsPorUf, bool simples, const QString& cstIsento = {});

// The CFOP of a nature of operation (empty when none has the code).
QString cfopDaNatureza(RecordApi& api, int codigo);

// The resale rule (chkBotaoRegraCST on, a customer marked "REVENDA") and the deferral base.
struct ParametrosRevenda {
    bool regraCst = false;        // chkBotaoRegraCST
    QString cfopCabecalho;
    bool simples = false;
    bool diferimento = false;
    vk::Decimal pDiferimento;
};
void TrocaIcms_de_Revenda(TdtmAplicativo& api, ItemTributos& item, const ClienteNota& cliente, const ParametrosRevenda& p);

// ---- CFOP ----
inline const QString kAvisoCfopEntrada = QString::fromUtf8("Este cfop é de entada - operação de compra!");
// The filter of the item CFOP list after the header's nature changed: the active natures whose
// CFOP begins with the header's first digit (only the active ones when it has none).
QString filtroNaturezasItem(const QString& cfopCabecalho);
// AjustaCfop_do_Item: the nature the product names for a sale inside (header CFOP 5...) or
// outside (6...) the state; without one, the header's (or nothing, with `limpa`).
void AjustaCfop_do_Item(RecordApi& api, ItemTributos& item, const QString& cfopCabecalho, int natCabecalho, bool limpa);

// ---- composite products ----
struct LinhaComposto {
    int produto = 0;             // COD_RED
    vk::Decimal qtdComp;         // QTD_COMP
    vk::Decimal qtdFormula;      // QTD_FORMULA
    vk::Decimal vlrTotal;        // VLR_TOTAL, the component's share of value
};
struct Componente {
    int produto = 0;
    int item = 0; // from the form's counter
    vk::Decimal qtd, unit, sub;
};
// The components of a composite product (PRODUTOCOMPOSTO, in the order read); empty when the
// product is not composite.
QList<LinhaComposto> linhasComposto(RecordApi& api, int produto);
// The split of a composite item: each component's quantity, amount by its share and unit price.
QList<Componente> divideComposto(const QList<LinhaComposto>& linhas, const vk::Decimal& qtd, const vk::Decimal& subTot,
                                 int& contador);

// What the documents of the given access keys carried, by product: a purchase (COMPRAS.CHAVE_NFE;
// ITENSCOMPRA: QTD_TOTAL, else QTD_MER x MULTI), else the shop's own sale the key numbers (its
// model 55, series and number: NOTA_FISCAL.SERIE_NFE and NRO_NOTA of an exit invoice;
// ITENS_NOTA: QTD_TOTAL, else QTD_MER). Quantities, IPI, ICMS and ST values and bases are summed;
// the rates and margin are the last row's. Keys of neither add nothing.
QHash<int, TributosReferenciados> tributosReferenciados(RecordApi& api, const QStringList& chaves);

} // namespace vk::notas
