#pragma once
// What the card-payment (TEF) forms share with the rest of the program: the kinds of TEF
// manager, the waits of the exchange, and the seams the sales counter and the tests set.
//
// The waits of a card payment are long (a manager takes seconds to answer). They keep the
// windows painted but let no input reach them, so the cashier sees the waiting panel and
// cannot start anything else; a test runs them on a clock of its own.
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace vk::tef {

// The kinds of TEF manager, the words the callers keep and pass to the TEF operations.
inline const char* const kPaygo = "TEF_PAYGO";  // dial-up manager (TfrmTEF)
inline const char* const kSitef = "SITEF";      // the SiTef client (TfrmTEFSitef)
inline const char* const kMercadoPago = "TEF_MP";  // web service through its companion program
inline const char* const kPos = "TEF_POS";      // web POS service through its companion program

// Waits the given milliseconds, painting the windows meanwhile (through the test's clock when
// one is set).
void EsperaTef(int milissegundos);
// Every wait on a manager ends. A sale's answer is polled every 500 ms up to these many times
// (PIX payments take longer to approve), on every kind, and then given up with "Tempo de espera
// esgotado"; the request is recorded, so a late approval is undone. The ATV check before a
// confirmation, an undoing or the pending check is tried this many times (each failed try tells
// the cashier and starts the manager) and then the payment is left for the next pending check.
inline constexpr int kConsultasCartao = 240;
inline constexpr int kConsultasPix = 500;
inline constexpr int kTentativasAtv = 3;
inline int limiteDeConsultas(const QString& tipoCartao)
{
    return tipoCartao == QLatin1String("PIX") ? kConsultasPix : kConsultasCartao;
}
// What the cashier is told when the manager stays silent at the ATV check.
inline const char* const kMsgAtvDesistiu =
    "O gerenciador do TEF não respondeu.\r\nA transação fica pendente e será resolvida na próxima verificação de pendências.";

// The time the identifiers are made from.
QDateTime AgoraTef();

struct RelogioTef {
    std::function<void(int)> espera;
    std::function<QDateTime()> agora;
};
// Replaces the clock; an empty one puts the real clock back.
void defineRelogioTef(RelogioTef relogio);

// The counter answers whether the sale of a document (the coupon or document number the
// payment was made for, field 002-000) is already stored. A payment of a stored sale is
// confirmed at the pending check, whatever its receipt marker says. Unset: not stored.
extern std::function<bool(const QString& documento)> vendaGravadaHook;
bool vendaGravada(const QString& documento);
// The receivables answer first for a payment they charged (a receipt of instalments): whether
// its receipt was stored; no answer for any other payment, which the counter's hook answers.
// A receipt's document may be the coupon of the sale that made the instalment, which the
// counter would call stored.
extern std::function<std::optional<bool>(const QString& documento)> recebimentoGravadoHook;

// The counter answers whether the sale of a document is still to be resolved: its close was
// interrupted and the counter has neither stored nor dropped it yet. Its payment is left as it
// is (neither confirmed nor undone) until the counter has decided, so that a payment and its
// sale always agree. Unset: none.
extern std::function<bool(const QString& documento)> vendaEmRecuperacaoHook;
bool vendaEmRecuperacao(const QString& documento);
// What the cashier is told of such a payment.
QString avisoVendaEmRecuperacao(const QString& documento);

// Test seam: called at the points of a payment where a crash test stops the program
// ("aguardando": the request taken, its answer awaited; "entre_vias": the first receipt printed, the second not; "cnf_entregue": the confirmation
// handed over, its acknowledgement not yet read; "desfazendo": a payment about to be undone; "atv": an ATV check about to be handed over;
// "desfeito": its undoing answered). Off unless a test sets it.
void definePontoTef(std::function<void(const QString& ponto)> ponto);
void pontoTef(const QString& ponto);

} // namespace vk::tef
