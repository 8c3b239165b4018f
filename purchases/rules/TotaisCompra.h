#pragma once
// The purchase note's totals, item taxes and checks, the note total, the spreading of a typed
// ICMS-ST total over the items and each item's landed cost. Plain code over the in-memory note:
// the entry form calls it, and the store of the note reads the landed costs. Exact to the cent:
// every value is rounded half to even (ArredondaCasas) where the rule rounds it, running sums
// are of rounded values.
#include "NotaCompra.h"

#include <functional>

namespace vk::compras {

// The CST or CSOSN without its origin digit: the digits of the first five characters from the
// second on ("060" is 60, "0500" is 500, as the business library's cst_do_Item reads it).
int cstDoItem(const QString& cst);
// The PIS/COFINS situation: the digits of the first two characters ("98 = Outras..." is 98).
int cstPcDoItem(const QString& tipoPc);
// The PIS/COFINS situations whose amounts are computed (and, with credits, checked).
bool pisCofinsComValor(int cstPc);

inline const QString kMsgFornecedorPessoa =
    QString::fromUtf8("Nota fiscal com emitente do tipo=Físico, não permite créditos de PIS/COFINS");
inline const QString kMsgNenhumItem = QString::fromUtf8("Nenhum item foi lançado");
inline const QString kMsgSomaItens = QString::fromUtf8("A soma dos itens não fechou com o valor dos produtos");
inline const QString kMsgSomaValores = QString::fromUtf8("A soma dos valores não fechou com o valor total da nota");
inline const QString kTipoPcPessoa = QStringLiteral("70 = Aquis sem Direito a");
inline const QString kPerguntaCorrigeSt = QString::fromUtf8(
    "Os valores de ICMS substituído dos itens está diferente do valor informado. \r\n"
    "Deseja que o sistema corrija os valores do ICMS nos itens?");

// What the totals read besides the note.
struct ParametrosTotais {
    bool notaDeXml = false;        // the items keep their ICMS and ICMS-ST bases
    bool creditaPisCofins = false; // PIS/COFINS credits apply: the situations and rates are checked
    bool controlaLotes = false;    // chkLoteCompra
    bool fornecedorPessoa = false; // the supplier's TIPO is "F"
    QString ufEmpresa, ufFornecedor;
    std::function<bool(const QString& cfop)> temCfop;     // the CFOP is in the CFOP list
    std::function<bool(int codMer)> produtoComLotes;      // LOTES_COMPRA holds lots of the product
};

struct ResultadoTotais {
    bool aceito = false;     // every item passed: the header took the sums
    QStringList avisos;      // notices, in the order they are shown
    QStringList rejeitados;  // the lines of the first item refused (shown under "Campos rejeitados:")
    vk::Decimal totalStItens, totalIpiItens;
};

// The totals (btntotalNota): items of code below 1 go; each item's ICMS base, ICMS-ST and
// PIS/COFINS are worked out and checked, in order, until one is refused; when all passed the
// header takes the sums.
ResultadoTotais totalizaNota(NotaCompra& nota, const ParametrosTotais& p);

// The note total: IPI + products + freight + insurance + ICMS-ST + other − discount. Extra
// expenses and the rate difference are not part of it.
vk::Decimal totalDaNota(const CabecalhoCompra& cab);
// Sets vlrTot to the total; answers kMsgSomaValores when the typed total differed, else empty.
QString ajustaTotalNota(CabecalhoCompra& cab);

// Whether a typed ICMS-ST total differs from the items' (the window then asks kPerguntaCorrigeSt).
bool stDigitadoDifere(const CabecalhoCompra& cab, const vk::Decimal& totalStItens);
// Spreads the typed ICMS-ST total over the items of codes 10, 30, 70, 201, 202 and 203 by the
// factor typed/items (8 decimals; 1 when the items have none): each value, its base and MVA in
// proportion. An item whose ICMS-ST value or base is 0 is left as it is. The header then takes
// the items' sums (items of code 90 counted unchanged).
void espalhaStDigitado(NotaCompra& nota, const vk::Decimal& totalStItens);

// Each item's landed cost (VlrRateio_ of the item's value): the value, its share of freight,
// insurance, other and extra expenses less discount, IPI (rescaled to the header's IPI), the
// ICMS-ST of the codes that carry it and the rate differences. The shares add up to those
// expenses exactly: each is rounded alone and the last item takes the cents left. A note with no
// products value shares nothing.
QList<vk::Decimal> custosDaNota(const NotaCompra& nota, const vk::Decimal& totalIpiItens);
vk::Decimal VlrRateio_(const NotaCompra& nota, int indice, const vk::Decimal& totalIpiItens);
// Each item's landed cost as storing enters it: custosDaNota over the IPI of the items.
QList<vk::Decimal> custosDosItens(const NotaCompra& nota);

} // namespace vk::compras
