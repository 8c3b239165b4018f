#pragma once
// The reversal of a payment and the supplier credits, each one operation over the main and
// cash-book databases, kept whole or not at all. A reversal deletes the paid row, puts back on
// the open parcel what the payment settled (or writes the parcel again), gives back the credit
// the payment used (kind-23 entry), writes the kind-22 entry and the cash-book counter-posting.
// A credit is saved, deleted or written off (kind-23 entry). New credit numbers are taken under
// the GERADOR turn, so two workstations never share one.
#include "TitulosPagar.h"

#include <QVariantList>

namespace vk::pagar {

inline const QString kMsgPagamentoMudou =
    QStringLiteral("Este pagamento foi estornado ou alterado em outra estação. Consulte os pagamentos novamente.");
inline const QString kMsgCreditoMudou =
    QStringLiteral("Este crédito foi baixado, alterado ou excluído em outra estação. Consulte os créditos novamente.");
inline const QString kMsgCadastroNaoInformado = QStringLiteral("Cadastro de contas não informado");

// The paid rows of a payee, by due date or by payment date; each with CHAVE_LINHA, its row key.
QList<QVariantMap> pagamentosDoFornecedor(RecordApi& aplicativo, int codFor, bool ordemPagamento);

// The paid row to reverse as the window showed it: its key and what identifies it.
struct Estorno {
    QVariant linha;          // RDB$DB_KEY
    int codFor = 0;
    QString numero;
    int parcela = 0;
    vk::Decimal pago;
    Caixa caixa;             // the desk switch read at the confirmation, and the desk
    QDate hoje;              // the cash-book posting's date
};
vk::Gravacao estornaPagamento(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, const Estorno& e);

// The next credit number (highest + 1), in the operation's transaction, after the GERADOR turn.
int proximoCredito(Operacao& op);

// A supplier credit as typed. `codigo` 0: a new one (its number is answered in `novo`).
struct CreditoFornecedor {
    int codigo = 0;
    int codFor = 0;
    QDate data;
    vk::Decimal valor;
    QString obs;
};
vk::Gravacao gravaCredito(const Contexto& ctx, const CreditoFornecedor& c, int* novo = nullptr);
vk::Gravacao excluiCredito(const Contexto& ctx, int codigo, const vk::Decimal& saldoVisto);
// A write-off: in full (the credit is deleted) or in part (balance and original reduced), with
// the kind-23 entry "Baixa de crédito de " + payee name on the default desk.
vk::Gravacao baixaCredito(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, int codigo, const vk::Decimal& saldoVisto,
                          const vk::Decimal& valor, bool total);

} // namespace vk::pagar
