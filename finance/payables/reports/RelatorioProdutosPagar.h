#pragma once
// "Relatório por produtos": product by product, the open payable parcels of the purchase notes
// in which the product was bought, each parcel's share for the product ("Valor Rateio": the
// parcel times the item's subtotal over the note's products total), the unit cost, the bought
// quantity, the note and the due date, with the shares' total per product and overall. The
// options are checked by the form before this runs; every typed value is bound.
#include "MoldeRelatorioPagar.h"

#include <QDate>

#include <optional>

class FileExcel;
class QProgressBar;
class TdtmAplicativo;
class TfrmRdp;

namespace vk::pagar::relatorio {

struct OpcoesProdutosPagar {
    std::optional<int> fornecedor;            // "Fornecedor": the supplier chosen
    std::optional<QString> produto;           // "Nome do produto" (prefix)
    std::optional<std::pair<QDate, QDate>> emissao;
    std::optional<std::pair<QDate, QDate>> vencimento;
    std::optional<Competencia> competencia;
};

// The share of a parcel for an item: parcel × subtotal / products total, to 2 decimals; 0
// when the subtotal or the total is 0.
vk::Decimal valorRateio(const vk::Decimal& parcela, const vk::Decimal& subtotal, const vk::Decimal& totalProdutos);

// Prints the report (preview), or with `excel` writes the sheet and drops the text report.
void imprimeProdutosPagar(TfrmRdp& r, TdtmAplicativo& aplicativo, const OpcoesProdutosPagar& o, FileExcel* excel = nullptr,
                          QProgressBar* progresso = nullptr, const QDate& hoje = QDate::currentDate());

} // namespace vk::pagar::relatorio
