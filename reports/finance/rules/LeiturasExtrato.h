#pragma once
// The reads of the customer statement and its models: the titles issued and the instalments
// received in the range, the balance before it, the credit movements and the open balances
// against the credit limit; each one read for all the selected customers, grouped by customer.
#include "LeiturasReceber.h"

namespace vk::relatorios::receber {

struct TituloExtrato {
    QDate emissao;
    QString nroTit;
    vk::Decimal valor;   // VLR_TIT: the title's whole value
    int totPar = 0;
};
struct Recebimento {
    QDate pagamento;
    QString nroTit;
    int nroPar = 0;
    vk::Decimal pago, desconto, juro, juroCalculado;
};

// Every title once (open and received instalments alike) issued in the range, by issue date.
QHash<int, QList<TituloExtrato>> titulosDoPeriodo(Leitura l, const FiltroClientes& fc, const QDate& de, const QDate& ate,
                                                  const std::optional<int>& empresa);
// The receipts paid in the range, by payment date.
QHash<int, QList<Recebimento>> recebimentosDoPeriodo(Leitura l, const FiltroClientes& fc, const QDate& de, const QDate& ate,
                                                     const std::optional<int>& empresa);
// The balance before the range: paid − titles + discounts − calculated interest (negative: the
// customer owes); absent customers have 0.
QHash<int, vk::Decimal> saldosAnteriores(Leitura l, const FiltroClientes& fc, const QDate& de);

struct MovimentoCredito {
    QDate data;
    QString titulo;
    QString historico;
    QString status;     // "Pagamento" or "Lancamento"
    QString operacao;   // "-" used in a payment, "+" launched
    vk::Decimal valor;
};
// Credits launched (VLR_ORIGINAL) and used in payments (VLR_CRE_UTIL) in the range, by date.
QHash<int, QList<MovimentoCredito>> movimentosDeCredito(Leitura l, const FiltroClientes& fc, const QDate& de, const QDate& ate);
// Credits launched before the range less those used before it.
QHash<int, vk::Decimal> saldosDeCreditoAnteriores(Leitura l, const FiltroClientes& fc, const QDate& de);

struct SaldoLimite {
    vk::Decimal atraso;   // due before today
    vk::Decimal emDia;    // due today or later
};
QHash<int, SaldoLimite> saldosAbertos(Leitura l, const FiltroClientes& fc, const QDate& hoje);

} // namespace vk::relatorios::receber
