#pragma once
// The pages of the coupon tab, composed through the shared frame: the coupon conferences (plain,
// with freight, with credits, with donated change; with items and pending), the totals by date,
// date/month and date/hour with their payment-form blocks and hour table, and the conference of
// fiscal documents not ended as sales (written once for every model list).
#include <reports/sales/rules/ConsultaCupons.h>
#include <reports/sales/rules/TotaisCupom.h>

namespace vk::relatorios {
class Molde;
}

namespace vk::relatorios::vendas {

// Where a report reads: a connection and the transaction of its snapshot.
struct Base {
    vk::db::Database& db;
    vk::db::Transaction* tr = nullptr;
};

enum class Conferencia { Cupons, Frete, Creditos, TrocoAmigo, Itens, Pendentes };
enum class Totalizador { Data, DataMes, DataHora };

// What a run of the coupon tab takes besides its filters.
struct OpcoesCupom {
    FiltroCupons filtro;
    QString periodo;                                 // "Periodo de: ... a ..." or empty
    QString tituloTroco = QStringLiteral("Troco amigo");
    bool complemento = false;                        // "Imprimir complemento do produto"
    bool entregues = false;                          // "Pedidos já entregue"
    QString nomeOutros = QStringLiteral("Outros");   // the shop's name for other forms
};

// Each answers false when the run did not open (the sheet not chosen); a cancelled run throws
// RelatorioCancelado from the frame's progress step.
bool imprimeConferencia(Molde& m, Base b, Conferencia c, const OpcoesCupom& o, const TesteCategoria& teste,
                        const QDate& hoje = QDate::currentDate());
// With no frame the run prints and writes nothing and only fills the hour table (the chart's).
// Answers the hour table: one row per date and hour block.
QList<HoraValor> imprimeTotais(Molde* m, Base b, Totalizador t, const OpcoesCupom& o, const TesteCategoria& teste,
                               const QDate& hoje = QDate::currentDate());
bool imprimeCanceladas(Molde& m, Base nfe, Base principal, const ConferenciaCanceladas& c,
                       const std::optional<std::pair<QDate, QDate>>& periodo, const QDate& hoje = QDate::currentDate());

} // namespace vk::relatorios::vendas
