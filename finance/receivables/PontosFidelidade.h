#pragma once
// The loyalty card's points: a customer's active points (the points of its sales not yet
// redeemed) and a redemption, which writes its "-" row and takes the points from the oldest
// sales first, all in the caller's operation. The customer's rows are held by the redemption
// before it reads them, so two workstations redeeming at once never take more than there is.
#include <platform/db/Decimal.h>

#include <QDate>
#include <QString>

class Operacao;
class TdtmReceber;
class TfrmRdp;

namespace vk::receber {

inline constexpr const char* kQuantidadePontosInvalida = "Quantidade de pontos invalida";
// Told when another workstation holds the customer's points: nothing was kept.
inline constexpr const char* kPontosEmOutroTerminal = "Pontos do cliente em uso em outro terminal. Nada foi gravado; tente novamente.";

// The sum of the active points of the customer's "+" rows (three decimals).
vk::Decimal pontosAtivos(TdtmReceber& receber, int cliente);
// A quantity above 0 and at most what is active.
bool quantidadePontosValida(const vk::Decimal& quantidade, const vk::Decimal& disponiveis);
// Throws DbError (kQuantidadePontosInvalida when the points are no longer there,
// kPontosEmOutroTerminal when another workstation holds them).
void baixaPontos(Operacao& op, int cliente, const QDate& data, const QString& descricao, const vk::Decimal& quantidade);

// The expiry of points, run once a day: the active points of the sales dated more than
// `prazoDias` days before `hoje` expire, each customer's in one "-" row dated `hoje`
// ("Pontos vencidos") so that the report's earned minus used stays the active total; nothing
// with a term of 0 or less (points never expire). In the caller's operation; answers the
// customers whose points expired.
inline constexpr const char* kPontosVencidos = "Pontos vencidos";
int expiraPontos(Operacao& op, int prazoDias, const QDate& hoje);

// "Movimentação de pontos" (80 columns): every card customer, or only `cliente` when above 0;
// each customer's movements and its earned minus redeemed points.
void imprimePontos(TfrmRdp& rdp, TdtmReceber& receber, int cliente);

} // namespace vk::receber
