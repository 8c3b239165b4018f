#pragma once
// The customer credits kept by hand: a new credit, a write-off of part or all of one and its
// deletion. Each writes in the caller's operation over the receivables database and the desk's
// history (main database) and never commits: the credit and its desk line are kept together or
// not at all. No widgets; the window asks and tells.
#include <platform/db/Decimal.h>

#include <QDate>
#include <QString>
#include <QStringList>

class Operacao;
class TdtmReceber;
class TfrmFuncoesAplicativo;

namespace vk::receber {

struct NovoCredito {
    int cliente = 0;
    QString nomeCliente;
    vk::Decimal valor;
    QDate data;
    QString obs;
};
// "cliente não informado." and "valor do crédito não informado.", in that order.
QStringList rejeicoesCredito(const NovoCredito& c);
// The credit (balance and credited amount alike, observation in capitals) and its desk line
// (kind 1, "Entrada de crédito de <customer>"). Answers the credit's code.
int lancaCredito(Operacao& op, TfrmFuncoesAplicativo& funcoes, const NovoCredito& c);

// What the write-off panel shows of one credit.
struct SaldoCredito {
    int codigo = 0, cliente = 0;
    vk::Decimal saldo;        // this credit's balance
    vk::Decimal totalCliente; // every credit of the customer
};
// Empty codigo when the credit is gone.
SaldoCredito saldoCredito(TdtmReceber& receber, int codCre);
// "valor informado não e válido." when the amount is not above 0 or above the balance.
QStringList rejeicoesBaixa(const vk::Decimal& valor, const vk::Decimal& saldo);
// Takes the amount off the credit (both columns; the whole balance leaves both at 0) and writes
// the desk line (kind 23, "Baixa de crédito de <customer>"). The balance is read again under
// the operation: an amount above it (another workstation spent the credit) throws DbError.
void baixaCredito(Operacao& op, TfrmFuncoesAplicativo& funcoes, int codCre, const vk::Decimal& valor, const QString& nomeCliente);
inline constexpr const char* kSaldoCreditoMudou = "O saldo deste crédito mudou. Nada foi gravado; consulte o crédito novamente.";
// Deletes the credit and writes its current balance in the desk line (kind 2, "Eliminar
// crédito de <customer>"). Throws DbError when the credit is gone.
void eliminaCredito(Operacao& op, TfrmFuncoesAplicativo& funcoes, int codCre, const QString& nomeCliente);
inline constexpr const char* kCreditoNaoEncontrado = "Crédito não encontrado; a lista será atualizada.";

} // namespace vk::receber
