#pragma once
// The billing of a service order and its reversal, each ONE operation over the main,
// receivables and cash-book databases. The billing writes what the closing took (desk and
// cash-book entries, titles and down payment), the order (status 4, payment lines, DESC_ACRE,
// TOT_ORD, DATA_FAT), its lines and stock from the stored status to 4, and drops the lock; the
// reversal takes back exactly what the billing posted and puts the order in status 3. Both read
// the order's status again inside the operation, under the row's lock: a second billing (or a
// second terminal) is refused, and a retry after a failure posts once.
#include "FechamentoOrdem.h"
#include "OrdemServico.h"

#include <data/Gravacao.h>

struct Contexto;
class TfrmFuncoesAplicativo;

namespace vk::os {

inline const QString kNaoFaturavel = QString::fromUtf8("Não é possível faturar esta ordem de serviço, dados incompatíveis");
inline const QString kSemValor = QStringLiteral("Ordem de servico sem valor acumulado\r\nDeseja marcar como faturada?");
inline const QString kNaoFaturada = QString::fromUtf8("Esta ordem de serviço não está faturada.");
// An order an invoice bills keeps its billing: the reversal would set it ready again, and so let
// the workshop bill it a second time beside the invoice.
inline const QString kEstornoEmNota =
    QString::fromUtf8("Esta O.S. está faturada em nota fiscal: exclua a nota fiscal antes de estornar o faturamento.");
// An invoice that took the order's money billed it: the workshop does not bill it again.
inline const QString kFaturadaEmNota = QString::fromUtf8(
    "Esta O.S. já foi faturada em nota fiscal, que recebeu o valor dela: não é possível faturá-la de novo. Exclua a nota fiscal para faturá-la aqui.");
// The coupon that sold the order's sale package at the counter billed it and took its money.
inline const QString kFaturadaNoCupom = QString::fromUtf8(
    "Esta O.S. já foi vendida no caixa pelo seu pacote de venda, que recebeu o valor dela: não é possível faturá-la de novo.");
inline const QString kEstornoNoCupom = QString::fromUtf8(
    "Esta O.S. foi faturada pelo cupom do seu pacote de venda: cancele o cupom no caixa para estornar o faturamento.");
inline const QString kExcluirFaturamento = QStringLiteral("Deseja excluir o faturamento da OS ?");

// What the billing hands back: the stored figures.
struct OrdemFaturada : vk::Gravacao {
    using vk::Gravacao::Gravacao;
    vk::Decimal descAcre, totOrd;
    QString memo, titulo;
};

// Bills the order as held on screen (a stored order). With `fechamento` null (a zero total the
// user agreed to mark) only the status and billing date are written with the lines.
OrdemFaturada FaturaOrdem(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, Ordem& ordem, const Fechamento* fechamento);

// Reverses the billing of a stored order: status 3, no billing date, its titles, received titles
// and cheques deleted, the reversing desk and cash-book entries posted; stock stays out.
vk::Gravacao EstornaFaturamento(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, int codOrdem);

// Stores the invoice number of a billed order.
vk::Gravacao GravaNumeroNota(const Contexto& ctx, int codOrdem, int nota);

} // namespace vk::os
