#pragma once
// The sums of the coupon totals and the cancelled documents: the nine payment-form buckets, the
// per-hour sums the chart draws, the values a cancellation row keeps in HIST3, and the fiscal
// documents not ended as sales with their cancellation rows, read in one read each.
#include <platform/db/Decimal.h>

#include <QDate>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace vk::db {
class Database;
class Transaction;
}

namespace vk::relatorios::vendas {

// The payment-form buckets of a month or of the period.
struct Formas {
    vk::Decimal dinheiro, cheque, chequePre, prazo, ticket, cartao, cartaoCredito, cartaoDebito, outros;
    // Adds an amount to the bucket of its form: the name upper-cased and compared with the nine
    // names and with the shop's name for other forms (upper-cased too); another name, none.
    void soma(const QString& forma, const vk::Decimal& valor, const QString& nomeOutros);
};

// One coupon split over the forms: with the second-payment setting and a second amount above 0,
// that amount to the second form and the rest of the total to the first; else all to the first.
void reparteCupom(Formas& f, const QString& forma, const QString& forma2, const vk::Decimal& total, const vk::Decimal& pagamento2,
                  bool segundaForma, const QString& nomeOutros);

// A row of the hour table: the hour "hh" and its block's total (one per date and hour).
struct HoraValor {
    QString hora;
    vk::Decimal valor;
};
// The per-hour sums over every date, in the order of the hour.
QList<HoraValor> somasPorHora(const QList<HoraValor>& tabela);

// HIST3 of a cancellation row ("57.9^55.5"): the products value and the total; a part that is no
// number counts 0.
std::pair<vk::Decimal, vk::Decimal> valoresCancelamento(const QString& hist3);

// The cancelled-document conference: which fiscal models, its title and key caption, and the
// observation code of the cancellation rows.
struct ConferenciaCanceladas {
    QList<int> modelos;
    QString titulo;
    QString rotuloChave;
    int codigoCancelamento = 65;
};
// The NFC-e conference of the coupon report.
ConferenciaCanceladas canceladasNfce();

struct DocumentoCancelado {
    int numero = 0;
    QString serie;
    QString chave;
    QDate envio;
    int estado = 0;       // 1 not authorised, 6 cancelled, 7 voided
    QString cliente;      // HIST1 of the cancellation row, empty without one
    vk::Decimal produtos;
    vk::Decimal total;
};
// The documents of the models in states 1, 6 and 7 (send date in the period when given),
// ordered by send date and number, each with its cancellation row (number and series) found in
// one read of the main database's rows.
QList<DocumentoCancelado> documentosCancelados(vk::db::Database& nfe, vk::db::Transaction* trNfe, vk::db::Database& principal,
                                               vk::db::Transaction* trPrincipal, const ConferenciaCanceladas& c,
                                               const std::optional<std::pair<QDate, QDate>>& periodo);
// " Não Autorizada", " Cancelada", " Inutilizada" after the number.
QString textoEstado(int numero, int estado);

} // namespace vk::relatorios::vendas
