#pragma once
// The pricing rule of the product register: which margin and price columns a price kind uses,
// the price from its margin and the margin from its price (arithmetic of core/Precos.h), and
// the cost of composite products rolled up from their components.
#include <core/rules/Precos.h>

#include <QList>
#include <QString>

#include <functional>

class TdtmAplicativo;

namespace vk::produto {

// Kinds of price: 1, 2, 3 the three sale prices; 4 the first price with four decimals.
QString colunaMargem(int tipo); // LUCRO (1 and 4), LUCRO2, LUCRO3
QString colunaPreco(int tipo);  // VLR_VEN, VLR_VEN_2, VLR_VEN_3, VLR_VEN_4

// A column of the row and the value to write into it.
struct Escrita {
    QString coluna;
    vk::Decimal valor;
};
using LeCampo = std::function<vk::Decimal(const QString& coluna)>;

// The pricing rule: price from costs and margin, margin from costs and price.
struct Regra {
    std::function<vk::Decimal(const vk::precos::Custos&, const vk::Decimal& margem)> preco;
    std::function<vk::Decimal(const vk::precos::Custos&, const vk::Decimal& preco)> margem;
};
// The shop's rule: the settings of the context's store, read at each call (as the business
// library's CalculaLucro reads them).
Regra regraDaLoja(const Contexto& ctx);
// The rule with fixed parameters.
Regra regraCom(const vk::precos::ParametrosMargem& p);

// Price from the margin of a kind: nothing when the margin is 0 or the rule gives 0. Kind 4
// first copies VLR_COM_4 into CUSTO_OPE and prices on that cost.
QList<Escrita> precoDaMargem(int tipo, const LeCampo& le, const Regra& regra);
// Margin from the price of a kind: nothing when the price is 0 or less; a result of exactly 0
// leaves the margin as it is. Kind 4 copies VLR_COM_4 into CUSTO_OPE first.
QList<Escrita> margemDoPreco(int tipo, const LeCampo& le, const Regra& regra);

// Cost of a composite product: the sum of its sheet's totals over its formula quantity,
// rounded to the price decimals; 0 without a sheet or with a formula quantity of 0.
vk::Decimal somaCustoComposto(TdtmAplicativo& api, int composto, int casasVenda);
// A component's new cost pushed into every sheet line that uses it, and the composites' purchase
// value recomputed. Nothing is committed here. Answers whether any sheet used the component.
bool Ajusta_Custo_de_produto_composto(TdtmAplicativo& api, int componente, const vk::Decimal& custo, int casasVenda);

} // namespace vk::produto
