#pragma once
// What the receivables forecasts read and work out: the periods of "Previsão de recebimento por
// períodos" cut from a start date and the day counts typed one a line, and the open instalments
// due in a range, in due-date order, read once with every typed value bound.
#include "LeiturasReceber.h"

#include <QSet>

namespace vk::relatorios::receber {

// A period of the forecast: the count that closes it (days from the start date) and its days.
// A count not beyond the furthest end reached so far gives an empty period (`de` after `ate`).
struct Periodo {
    int dias = 0;
    QDate de, ate;
    bool vazio() const { return de > ate; }
};

// The periods of the memo's lines, top to bottom. A line holding digits is a count (blanks
// around allowed); a line without digits repeats the count before it (an empty period); a
// count of 0 or less opens nothing. Each period starts the day after the furthest end reached
// so far, so no day is in two periods. A line mixing digits and other characters ("30 dias")
// is refused: `recusada` holds its index and the list is empty.
struct Periodos {
    QList<Periodo> lista;
    int recusada = -1;
};
Periodos periodosDeApuracao(const QDate& inicio, const QStringList& linhas);

// The order of the instalments within a due day.
enum class OrdemDia { Parcela, Emissao, Titulo, Nome };

// The filters of the forecasts.
struct FiltroPrevisao {
    FiltroClientes clientes;                 // "Nome do cliente" (the register's name), "Cliente Ativo / Inativo"
    FiltroTitulos titulos;                   // "Código da empresa", "Operador de caixa", "Data de emissão", "Boletos emitidos"
    std::optional<QString> nomeTitulo;       // "Nome do cliente" by the title's name: its start
    std::optional<QString> numeroTitulo;     // "Número do título": exact
    std::optional<vk::Decimal> acimaDe;      // "Parcelas acima de": open balance >= it
    std::optional<vk::Decimal> igualA;       // "Parcelas c/ valor = a...": open balance = it
};

struct ParcelaPrevista {
    int codCli = 0;
    QString nome;          // the title's customer name
    QString fone;          // the register's FONE1
    QString nroTit;
    int nroPar = 0;
    QDate emissao;
    QDate vencimento;
    vk::Decimal parcela;   // VLR_PAR
    vk::Decimal saldo;     // VLR_SALDO
};

// The open instalments of registered customers due from `de` to `ate`, by due date and, within
// a day, by `ordem`.
QList<ParcelaPrevista> parcelasPrevistas(Leitura l, const FiltroPrevisao& f, const QDate& de, const QDate& ate,
                                         OrdemDia ordem = OrdemDia::Parcela);
// The codes of the customers of a state ("Estado do cliente"), read once for a run.
QSet<int> clientesDoEstado(Leitura l, const QString& uf);

} // namespace vk::relatorios::receber
