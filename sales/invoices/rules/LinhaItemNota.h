#pragma once
// What the item line of the sales invoice entry decides without a window: the unit price of the
// chosen price table, the customer's discount, the item total and a typed total's reconciling,
// the effects of the item's CST field, and the header's check before the items page. The form
// shows and asks; these answer.
#include "TributosItem.h"

#include <QString>
#include <QStringList>

namespace vk::notas {

// ---- price tables ("Tabela de precos:") ----
// The product's prices: 1 VLR_VEN, 2 VLR_VEN_2, 3 VLR_VEN_3 (sale), 4 CUSTO_OPE ("Valor
// original"), 5 VLR_COM ("Valor Compra"), 6 VLR_CUS ("Valor Custo"); VLR_VEN_4 is the sale price
// with four decimals.
struct PrecosProduto {
    vk::Decimal vlrVen, vlrVen2, vlrVen3, vlrVen4, custoOpe, vlrCom, vlrCus;
};
// The price of a table (1 to 6); with four decimals (chk4casas) every table takes VLR_VEN_4.
vk::Decimal precoDaTabela(const PrecosProduto& p, int tabela, bool quatroCasas);
// The caption of the price line: "1 - " ... "6 - " and the price's name. Names 1 to 3 are the
// settings edtVenda1..3, empty giving "Valor de venda", "Valor de venda 2", "Valor de venda
// mínimo"; 4 to 6 are "Valor original", "Valor Compra", "Valor Custo".
QString nomeTabelaPreco(int tabela, const QStringList& nomesVenda = {});
// The unit price less the customer's discount (both above 0): round2(price - price x disc / 100).
vk::Decimal precoComDescontoCliente(const vk::Decimal& preco, const vk::Decimal& desconto);

// ---- the item total ----
// round2(quantity x unit) less the discount: the value itself when discounts are values, else
// round2(that x discount% / 100).
vk::Decimal totalDoItem(const vk::Decimal& qtd, const vk::Decimal& unit, const vk::Decimal& desconto, bool descontoEmValor);
struct TotalDigitado {
    vk::Decimal vlrUni;
    bool zeraDesconto = false; // the unit price was recomputed: the discount goes to 0
};
// A total typed for the item: with a unit price of 0 the unit is round4(total / quantity) (0
// when either is 0); otherwise a total that differs from the computed one (at three decimals)
// by anything but 0 or exactly 0.01 either way recomputes the unit from it.
TotalDigitado ajustaTotalDigitado(const vk::Decimal& qtd, const vk::Decimal& unit, const vk::Decimal& calculado,
                                  const vk::Decimal& digitado);

// ---- leaving the item's CST field (edtcstcompra_Exit) ----
struct CampoCst {
    bool simples = false;
    bool atoCooperativo = false;  // chkAto on, customer and product both cooperative
    bool diferimento = false;     // deferral ticked with a percentage above 0
    bool difalIcmsSt = false;     // chk_difal_Icm_St
};
// Which tax controls of the item line show after the CST was left.
struct VisaoCst {
    bool icms = true, mva = true, st = true, baseIcms = false, difalSt = false;
    bool monofasico = false; // the ST rate reads "% ICMS - Monofasico"
};
// Applies the code's effects to the item (code, cooperative act, MVA, rates, base, DIFAL ST)
// and answers what shows. `atoC` is set when the code was forced to the cooperative act.
VisaoCst edtcstcompra_Exit(ItemTributos& item, bool& atoC, const CampoCst& c);
inline const QString kRotuloMvaPauta = QStringLiteral(" ( p/ Subst. Tributaria ) Valor da Pauta");
inline const QString kRotuloMva = QStringLiteral(" ( p/ Subst. Tributaria ) % Base de MVA");

// ---- the header ----
inline const QString kNaturezaNaoInformada = QString::fromUtf8("Natureza de operação não informada.");
inline const QString kClienteNaoInformado = QString::fromUtf8("Cliente não informado.");
inline const QString kVendedorNaoInformado = QString::fromUtf8("Vendedor não informado.");
inline const QString kEmpresaNaoInformada = QString::fromUtf8("Empresa não informada.");
// Every message of the header's check, in order (empty: the items page may open).
QStringList verificaCabecalho(int natureza, int cliente, int vendedor, bool empresaMostrada, int empresa);

// ---- messages of the item line ----
inline const QString kProdutoNaoLocalizado = QString::fromUtf8("Produto não localizado");
inline const QString kProdutoJaLancado = QString::fromUtf8("Produto já lançado na nota");
inline const QString kEstoqueNaoDisponivel = QString::fromUtf8("Quantidade em estoque não disponível. \r\nConfirmar item?");
// "Eliminar Item: " + code + " - " + name + " ?"
QString perguntaEliminarItem(int codigo, const QString& nome);

} // namespace vk::notas
