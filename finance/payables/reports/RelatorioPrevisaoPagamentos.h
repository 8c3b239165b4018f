#pragma once
// "Previsão de pagamento": the open parcels falling due between two dates, due date by due date
// with each date's total and the running balance of the period ("Saldo acumulado"), or grouped by
// the accounts of the cash-book chart. Amounts are the open balances by index, no interest. The
// options are checked by the form before this runs; every typed value is bound.
#include "MoldeRelatorioPagar.h"

#include <QDate>

#include <optional>

class FileExcel;
class QProgressBar;
class TdtmAplicativo;
class TdtmCaixaVKQ;
class TfrmFuncoesAplicativo;
class TfrmRdp;

namespace vk::pagar::relatorio {

struct OpcoesPrevisao {
    enum class Modelo { Relatorio, Totalizador, RelatorioPC, TotalizadorPC };
    enum class Ordem { Emissao, Titulo, Nome };
    Modelo modelo = Modelo::Relatorio;
    Ordem ordem = Ordem::Emissao;
    QDate vencimento1, vencimento2;           // always applied
    std::optional<QString> nome;              // prefix of NOM_FOR
    std::optional<QString> numeroTitulo;      // exact
    std::optional<std::pair<QDate, QDate>> emissao;
    std::optional<vk::Decimal> valorAcima;    // balance at least
    std::optional<vk::Decimal> valorIgual;    // balance equal
    std::optional<Cadastro> cadastro;         // kind of title
    std::optional<bool> boletoRecebido;
    std::optional<int> empresa;
    std::optional<Competencia> competencia;
};

// Prints the forecast (preview), or with `excel` writes the sheet and drops the text report.
// The chart-of-accounts models read the chart through `caixa`. Throws vk::core::ConversionError
// when a PLANO_CONTA is not made of whole numbers (nothing is left behind).
void imprimePrevisao(TfrmRdp& r, TdtmAplicativo& aplicativo, TdtmCaixaVKQ* caixa, TfrmFuncoesAplicativo& funcoes,
                     const OpcoesPrevisao& o, FileExcel* excel = nullptr, QProgressBar* progresso = nullptr,
                     const QDate& hoje = QDate::currentDate());

} // namespace vk::pagar::relatorio
