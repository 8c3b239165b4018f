#pragma once
// The sheet of a composite product (PRODUTOCOMPOSTO): its components with the quantity of each
// in one batch and the units of the composite one batch yields. Reading, costing, refreshing the
// components' costs, checking and storing the sheet, and the factor of the conference print.
#include <platform/db/Decimal.h>

#include <QList>
#include <QString>
#include <QStringList>

class TdtmAplicativo;

namespace vk::produto {

struct ItemFicha {
    int componente = 0;
    QString nome;
    QString barras;
    QString unidade;
    vk::Decimal quantidade; // in one batch
    vk::Decimal custo;      // unit cost (VLR_CUSTO)
    vk::Decimal valorUnitario;
    vk::Decimal subTotal;   // quantity x cost, 2 decimals
};

struct Ficha {
    int composto = 0;
    vk::Decimal rendimento = vk::Decimal(1); // units of the composite one batch yields
    QList<ItemFicha> itens;
};

// The product column that feeds the sheet's costs from the setting edtMerCampoPro_Comp:
// "1" CUSTO_OPE, "2" VLR_CUS, "3" VLR_COM; empty for anything else (no cost column).
QString colunaCustoFicha(const QString& ajuste);

// The stored sheet; names and units read afresh from the products. A sheet without rows, or
// with a yield of 0, reads a yield of 1.
Ficha leFicha(TdtmAplicativo& api, int composto);

// The line cost: quantity x unit cost rounded to 2 decimals.
vk::Decimal subTotalItem(const vk::Decimal& quantidade, const vk::Decimal& custo);

struct CustosFicha {
    vk::Decimal total;
    vk::Decimal unitario; // total over the yield, 2 decimals; 0 when the yield is 0
};
CustosFicha somaCustos(const Ficha& f);

// Refreshes each line from its product's cost column; a product not found, or whose cost is
// not above 0, leaves its line as it is. Answers how many lines changed.
int atualizaCustos(TdtmAplicativo& api, Ficha& f, const QString& colunaCusto);

// Rejected-field lines of a sheet about to be stored (empty: it may be stored).
QStringList validaFicha(const Ficha& f);
// The component refused because it is the composite itself (a sheet cannot hold it).
inline const QString kMensagemProprioComposto =
    QString::fromUtf8("O produto composto não pode ser componente da sua própria ficha.");

// Rewrites the whole sheet (delete and insert) in the module's working transaction; the caller
// commits (one operation). The cost goes to VLR_CUSTO and VLR_VENDA, VLR_TOTAL is recomputed.
void gravaFicha(TdtmAplicativo& api, const Ficha& f);
void eliminaFicha(TdtmAplicativo& api, int composto);

// The factor of the conference print for a production quantity: production over the yield
// truncated to a whole number, 8 decimals; a yield below 1 divides by the yield itself, and a
// yield of 0 gives 0.
vk::Decimal fatorProducao(int producao, const vk::Decimal& rendimento);

} // namespace vk::produto
