#pragma once
// The pages of the receivables forecasts, through the shared frame: "Projeção de Vendas a
// Prazo", the open instalments by period of days from a start date. Amounts are exact and
// every total is the sum of the values printed.
#include <reports/finance/rules/PrevisaoReceber.h>

namespace vk::relatorios {
class Molde;
}

namespace vk::relatorios::receber {

// The options of "Previsão de recebimentos" (by due date).
struct OpcoesPrevisaoData {
    FiltroPrevisao filtro;            // both value filters given: only the equality applies
    QDate de, ate;                    // "Vencimento"
    OrdemDia ordem = OrdemDia::Emissao;
    std::optional<QString> uf;        // "Estado do cliente"
    bool totalizador = false;         // "Totalizador", else "Relatório"
    bool fone = false;                // "Mostar telefone do cliente"
};
// The open instalments day by due day with the day totals, the running total and the range
// total. False when the sheet was not opened.
bool imprimePrevisaoData(Molde& m, Leitura receber, const OpcoesPrevisaoData& o, const QDate& hoje = QDate::currentDate());

// The options of "Previsão de recebimento por períodos".
struct OpcoesPrevisaoPeriodos {
    FiltroPrevisao filtro;
    QDate inicio;                 // "Data Inicial de Apuração"
    QStringList linhas;           // "Periodos de Apuração", as typed
    bool totalizador = false;     // "Totalizador", else "Relatório"
    bool fone = false;            // "Mostar fone do cleinte"
};

// False, nothing printed, when a memo line is refused (see periodosDeApuracao).
bool imprimePrevisaoPeriodos(Molde& m, Leitura receber, const OpcoesPrevisaoPeriodos& o, const QDate& hoje = QDate::currentDate());

} // namespace vk::relatorios::receber
