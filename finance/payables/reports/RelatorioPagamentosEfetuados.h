#pragma once
// "Pagamentos efetuados": the payments of a period (paid parcels by payment date), grouped by
// payment date, by payee ("por contas") or by the accounts of the cash-book chart, with each
// group's interest and discount, the parcel values and amounts paid, the running total of the
// payments, the payee's present debt and the period's totals. Models "Relatório" (one line per
// payment) and "Totalizador" (one line per group); a wide layout of 160 columns with the notes.
// The options are checked by the form before this runs; every typed value is bound.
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

struct OpcoesPagamentos {
    enum class Modelo { Relatorio, Totalizador };
    enum class Agrupamento { Datas, Contas, PlanoConta };
    Modelo modelo = Modelo::Relatorio;
    Agrupamento agrupamento = Agrupamento::Datas;
    bool largo160 = false;                    // "Imprimir somente relatório em 160 colunas"
    bool historico = false;                   // "Imprimir histórico"
    QDate pagamento1, pagamento2;             // always applied
    std::optional<QString> nome;              // prefix of NOM_FOR
    std::optional<QString> numeroTitulo;      // exact
    std::optional<Cadastro> cadastro;         // kind of title
    std::optional<bool> boletoRecebido;
    std::optional<vk::Decimal> valorIgual;    // amount paid equal
    std::optional<int> empresa;
    std::optional<std::pair<QDate, QDate>> emissao;
    std::optional<Competencia> competencia;
};

// The kind marks of a TIP_TIT: short (" / FOR") and long (" / FORNECEDOR"); empty for others.
QString marcaTipoCurta(const QString& tipTit);
QString marcaTipoLonga(const QString& tipTit);

// Prints the report (preview), or with `excel` writes the sheet (always the narrow layout) and
// drops the text report. The chart-of-accounts grouping reads the chart through `caixa`; it
// throws vk::core::ConversionError before the report opens when a PLANO_CONTA is not made of
// whole numbers.
void imprimePagamentos(TfrmRdp& r, TdtmAplicativo& aplicativo, TdtmCaixaVKQ* caixa, TfrmFuncoesAplicativo& funcoes,
                       const OpcoesPagamentos& o, FileExcel* excel = nullptr, QProgressBar* progresso = nullptr,
                       const QDate& hoje = QDate::currentDate());

} // namespace vk::pagar::relatorio
