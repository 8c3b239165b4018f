#pragma once
// The Z reductions of the fiscal printers (REDUCAOZ of the main database) as the user keys them
// from the printed reduction: a new one is prefilled from the newest of its printer (the next
// day, counters and the rates carried over), its coupon range read from the day's coupon items,
// its grand total and net sale computed as the cursor enters them. Values are stored as typed.
#include <platform/db/Decimal.h>

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>

class RecordApi;
namespace vk::db {
class Table;
}

namespace vk::sintegra {

// What the newest reduction of a serial proposes for the next one (an unknown serial: empty
// serial and order, counters 1, restart 0, grand total 0, the day after the empty date).
struct UltimaReducao {
    QString serie;
    int ordem = 0;
    int proximoCoo = 1;
    int proximaReducao = 1;
    int conRein = 0;
    vk::Decimal totalGeral;
    QDate proximaData;
    std::array<vk::Decimal, 10> aliquotas{};
    bool carregada = false; // a reduction was read
};

// The distinct serials of the table, at most three read (two or more: the user chooses).
QStringList seriesReducaoZ(RecordApi& app);
UltimaReducao BuscaUltimoLancamento(RecordApi& app, const QString& serie);
// The new row's values from the newest reduction (the money and per-rate buckets 0, model "2D").
void Load_valores_padrao(vk::db::Table& t, const UltimaReducao& u);
// The smallest (or largest) coupon number of the desk's coupon items of that day; 0 when none.
int cooDoDia(RecordApi& app, int caixa, const QDate& data, bool maior);
// Grand total = gross sale + the previous grand total; net sale = gross - cancellations - discounts.
void entraTotalGeral(vk::db::Table& t, const vk::Decimal& totalAnterior);
void entraVendaLiquida(vk::db::Table& t);

} // namespace vk::sintegra
