#pragma once
// What a payable title decides without windows: the split of a title into parcels with their
// due dates, the check of the parcels' sum against the title, the interest of a late payment,
// the discount allowed, the rest left open and the use of the payee's supplier credits. Every
// amount is exact; roundings are to 2 decimals, ties to even.
#include <platform/db/Decimal.h>

#include <QDate>
#include <QList>
#include <QString>

namespace vk::pagar {

struct Parcela {
    int numero = 0;
    vk::Decimal valor;     // money, or index units for an index-linked title
    QDate vencimento;
    vk::Decimal jurosDia;  // interest per day in money: valor x rate / 100
};

// What the generation needs, as typed in the title's header.
struct Geracao {
    vk::Decimal valorTitulo;
    int parcelas = 1;
    int periodo = 30;          // days between due dates
    vk::Decimal taxaDia;       // per cent a day
    QDate primeiroVencimento;
    bool diaFixo = false;      // "Vencimento com dia fixo"
};

// A refused field of the header: its message and the control that takes the focus.
struct Recusa {
    QString mensagem;
    QString campo;
};

// The header checks of a generation, all of them, in order; empty when it may go on.
// `invalido` is the word of the periodicity message ("inválido" or "invalido").
QList<Recusa> confereGeracao(const Geracao& g, const QString& invalido = QStringLiteral("inválido"));

// The due date after `anterior`. Without a fixed day: `periodo` days on. With a fixed day: a
// period that is a multiple of 30 moves that many months, on the same day number (a day past
// the end of a shorter month is that month's last day, and the shortened day carries on);
// any other period moves by its days.
QDate proximoVencimento(const QDate& anterior, int periodo, bool diaFixo);

// The parcels of a title entry: the first due on the first due date, the others by the period;
// base value V / n rounded, the last parcel takes the rest.
QList<Parcela> geraParcelas(const Geracao& g);
// The parcels of a re-generation: every parcel, the first included, `periodo` days after the
// date before it, starting from the emission date.
QList<Parcela> geraParcelasAlteracao(const Geracao& g, const QDate& emissao);
// amount x rate / 100 rounded to 2 decimals.
vk::Decimal jurosDoDia(const vk::Decimal& valor, const vk::Decimal& taxaDia);

// The sum check of a parcel list against its title value.
struct ConferenciaSoma {
    bool ok = true;
    QString mensagem;       // empty when ok
    int parcelaInvalida = -1; // index of the first parcel not above 0
    bool corrigida = false;   // the last parcel was corrected (nothing is stored then)
    vk::Decimal ultimaCorrigida;
};
ConferenciaSoma confereSoma(const QList<Parcela>& parcelas, const vk::Decimal& valorTitulo);

// The amount due of an open parcel paid on `pagamento`: its balance plus interest at `taxaDia`
// for the days after its due date (simple or compounded by 30-day blocks); the balance itself
// when paid on time, without rate, or for an index-linked parcel.
vk::Decimal valorComJuros(const vk::Decimal& saldo, const QDate& vencimento, const QDate& pagamento,
                          const vk::Decimal& taxaDia, bool composto, bool indexado);

// The discount allowed: the amount due minus the amount paid, rounded, never below 0.
vk::Decimal descontoPermitido(const vk::Decimal& devido, const vk::Decimal& pago);
// The rest left open: the amount due minus the amount paid and the discount, rounded, never
// below 0.
vk::Decimal valorRestante(const vk::Decimal& devido, const vk::Decimal& pago, const vk::Decimal& desconto);
// The interest recorded with a payment: what was paid beyond the balance of a parcel that is not
// index-linked; 0 otherwise.
vk::Decimal jurosPagos(const vk::Decimal& pago, const vk::Decimal& saldo, bool indexado);

// A payment's checks before it is asked for; empty when it may go on.
struct DadosPagamento {
    vk::Decimal pago;
    vk::Decimal desconto;
    vk::Decimal devido;
    bool indexado = false;
    bool planoEncontrado = true;
    QDate data;
};
QList<Recusa> conferePagamento(const DadosPagamento& p);

// One supplier credit of the payee, oldest first.
struct Credito {
    int codigo = 0;
    vk::Decimal saldo;
};
// What a payment does to the credits: each credit's new balance and the credit used.
struct UsoCreditos {
    vk::Decimal usado;
    QList<Credito> novosSaldos; // only the credits that change
};
// Covers `pago` from the credits, oldest first. With more credit than the amount paid, each
// credit smaller than what is left goes to 0 and the one that covers the rest is reduced by
// it; otherwise every credit goes to 0 and the whole balance is used.
UsoCreditos consomeCreditos(const QList<Credito>& creditos, const vk::Decimal& pago);


// What a reversal puts back on the open parcel: the amount paid plus the discount minus the
// interest counted in the payment (the larger of the interest paid and the one computed),
// unrounded.
vk::Decimal valorRestaurado(const vk::Decimal& pago, const vk::Decimal& desconto, const vk::Decimal& juros,
                            const vk::Decimal& jurosCalculado);

// The checks of a credit's write-off: a partial one must be above 0 and below the credit's
// balance; a full one has none. Empty when it may go on.
QString confereBaixaCredito(bool total, const vk::Decimal& valor, const vk::Decimal& saldo);
inline const QString kMsgBaixaParcial = QStringLiteral("Valor de baixa parcial não permitido!");
inline const QString kMsgValorNaoInformado = QStringLiteral("Valor não informado");

// The interest of a parcel grouped with a new due date: its balance's interest at `taxaDia`
// for the days after its due date up to the new one; 0 without rate, on time or index-linked.
vk::Decimal jurosAgrupamento(const vk::Decimal& saldo, const QDate& vencimento, const QDate& novoVencimento,
                             const vk::Decimal& taxaDia, bool composto, bool indexado);

} // namespace vk::pagar
