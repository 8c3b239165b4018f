#pragma once
// The invoice totals ("Totais - Fechamento da nota"): the header sums of the items' taxes,
// weights and volumes, the products value, the discount and the invoice total. The item taxes
// themselves are CalculaTributos' (TributosItem); this sums what it left on each item.
#include <platform/db/Decimal.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include <optional>

namespace vk::notas {

struct ItemTotal {
    int codMer = 0;
    vk::Decimal qtd, vlrUni, subTot, pDesc, pesoLiq, pesoBru;
    int codigo = 0; // the item's ICMS code (CST without origin, or CSOSN), as CalculaTributos gives it
    vk::Decimal baseIcms, vlrIcms, baseIcmsSt, vlrIcmsSt, vlrFcp, vlrFcpSt, vlrIpi;
    int cstIpi = 0;                          // the product's IPI situation for the invoice's direction
    std::optional<vk::Decimal> volumesPorUnidade; // the product's Volumes row
};

struct RegrasTotais {
    bool simples = false;          // Simples Nacional: ICMS only from CSOSN 900
    bool totalizaQuantidade = false; // chkTotQuantidade
    bool descontoImpresso = false;   // chkPrint_desc_NFE
    bool descontoEmValor = false;    // chkDescItemValor
    vk::Decimal frete, seguro, outros;
};

struct TotaisNota {
    vk::Decimal vlrIcms, baseIcms, baseIcmsSt, vlrIcmsSt, vlrFcp, vlrFcpSt, vlrFcpRet, vlrIpi;
    vk::Decimal pesoLiquido, pesoBruto, quantidade; // quantidade: volumes, 0 decimals
    vk::Decimal vlrPro, vlrDes, vlrTot;
    bool escondeDesconto = false; // the header's discount field hidden (the discount is in the items)
};

// Items with codMer below 1 add nothing.
TotaisNota calculaTotaisNota(const QList<ItemTotal>& itens, const RegrasTotais& r);

// Each item's share of the invoice's freight, insurance and other expenses: in proportion to
// its amount over the items' sum, to the cent (RateiaCentavos: the cents the rounding leaves go
// to the largest remainders), so no share is below 0 and the shares add up to the header's. The
// shares enter the item's bases and go out as its vFrete, vSeg and vOutro. Amounts not above 0
// take no share.
struct DespesasItem {
    vk::Decimal frete, seguro, outras;
    vk::Decimal soma() const { return frete + seguro + outras; }
};
QList<DespesasItem> rateiaDespesas(const QList<vk::Decimal>& valores, const vk::Decimal& frete, const vk::Decimal& seguro,
                                   const vk::Decimal& outras);

// The header's DIFAL rates (an interstate sale to a final consumer without registration). With
// the group shown, the interstate rate is the state-pair table's for (the company's state, the
// customer's state) and the destination's own for (the customer's state, itself); a rate whose
// pair the table lacks keeps its value. With the group hidden all three are 0.
struct AliquotasDifal {
    vk::Decimal inter, ufDest, fcp;
};
using AliquotaEntreEstados = std::function<std::optional<vk::Decimal>(const QString& origem, const QString& destino)>;
AliquotasDifal aliquotasDifal(bool mostrado, const AliquotasDifal& atuais, const QString& ufEmpresa, const QString& ufCliente,
                              const AliquotaEntreEstados& aliquota);
// What the document can carry: an interstate rate of 4, 7 or 12 %, a destination rate above 0
// and at most 100 %, a poverty-fund rate from 0 to 100 %. One message per fault, empty when none.
QStringList verificaDifal(const AliquotasDifal& a);

} // namespace vk::notas
