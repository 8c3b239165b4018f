#pragma once
// "Contas a pagar": what the shop owes on a cut-off date, payee by payee, split into the amounts
// not yet due ("Vencer") and overdue ("Vencido"), the overdue ones corrected with interest, the
// index-linked ones valued by their index, the payee's supplier credits deducted, and the final
// totals with and without interest. Models "Relatório" (one line per parcel), "Totalizador"
// (one line per payee) and the same grouped by the accounts of the cash-book chart. The options are checked by the form before this runs; every typed value
// is bound, never written into the SQL.
#include "MoldeRelatorioPagar.h"

#include <QDate>
#include <QString>

#include <optional>

class FileExcel;
class QProgressBar;
class TdtmAplicativo;
class TdtmCaixaVKQ;
class TfrmFuncoesAplicativo;
class TfrmRdp;

namespace vk::pagar::relatorio {

struct OpcoesContasAPagar {
    enum class Modelo { Relatorio, Totalizador, RelatorioPC, TotalizadorPC };
    enum class Juros { Capitalizado, NaoCapitalizado, NaoCalcular };
    Modelo modelo = Modelo::Relatorio;
    bool ordemCodigo = false;                 // "Código", else "Nome"
    std::optional<int> codigo;                // "Código da conta"
    std::optional<QString> nome;              // "Nome da conta" (prefix)
    std::optional<QString> cidade;            // "Cidade" (prefix)
    std::optional<Cadastro> cadastro;         // "Tipo de cadastro"
    std::optional<int> toleranciaAtraso;      // "Somente contas em atraso" with its days
    std::optional<vk::Decimal> valorAcima;    // "Parcelas acima de"
    std::optional<vk::Decimal> valorIgual;    // "Parcelas c/ valor = a..."
    QDate dataLimite;                         // "Data limite"
    std::optional<bool> boletoRecebido;       // "Boleto"
    std::optional<int> empresa;               // "Código da empresa"
    bool historico = false;                   // "Imprimir histórico"
    std::optional<std::pair<QDate, QDate>> emissao; // "Data de emissão"
    std::optional<Competencia> competencia;   // "Competencia"
    Juros juros = Juros::Capitalizado;
    vk::Decimal taxaDia;                      // "Valor juro ao dia" in per cent; 0: the parcel's
};

// Prints the report (preview), or with `excel` writes the sheet and drops the text report. The
// models by chart of accounts read the chart through `caixa` (the parcel's own rate, no credits);
// they throw vk::core::ConversionError before the report opens when a PLANO_CONTA is not made
// of whole numbers.
void imprimeContasAPagar(TfrmRdp& r, TdtmAplicativo& aplicativo, TfrmFuncoesAplicativo& funcoes, const OpcoesContasAPagar& o,
                         FileExcel* excel = nullptr, QProgressBar* progresso = nullptr, const QDate& hoje = QDate::currentDate(),
                         TdtmCaixaVKQ* caixa = nullptr);

} // namespace vk::pagar::relatorio
