#pragma once
// The post-dated cheques a document was paid with (a counter sale's coupon "CF", a service
// order "OS"): the one place that writes them to the receivables database, each as a received
// cheque with its mirror title. The counter's cheque window and the storing of a sale both call
// it, so a cheque row is written one way only. No widgets, no commit.
#include <platform/db/Decimal.h>

#include <QDate>
#include <QList>
#include <QString>

class TdtmReceber;

namespace vk::frente {

// One row of a document's cheque list, as the cashier typed it.
struct ChequeDigitado {
    int banco = 0;
    int agencia = 0;
    int cheque = 0;
    QDate vencimento;
    vk::Decimal valor;
    QString conta; // the account number (the digits typed)
    QString emitente;

    // Bank, branch, account and cheque number above 0 and a value above 0; only complete rows
    // are summed and stored.
    bool completo() const;
    // What a row still lacks, as the cashier reads it ("agência", "conta", ...); empty when complete.
    QStringList faltando() const;
};

// The digits of a typed account, as a number (0 when there are none).
qint64 numeroConta(const QString& conta);

// The sum of the complete rows, rounded to two decimals after each addition.
vk::Decimal somaCheques(const QList<ChequeDigitado>& cheques);

// Writes every complete row, in list order, through TdtmReceber::INSERTCHEQUE with the
// document's number and kind, today as emission date and the history
// "Lancamento de cheque da <kind>: <number>". Incomplete rows are skipped. No commit: the
// caller's operation commits the document and its cheques together.
void gravaChequesDoDocumento(TdtmReceber& receber, const QList<ChequeDigitado>& cheques, int numero,
                             const QString& tipo, int cliente, int vendedor, const QString& nomeCliente);
// The same with the history and emission date the document gives: an invoice's cheques read
// "Lancamento de cheque da venda: <number>" and carry the invoice's emission date.
void gravaChequesDoDocumento(TdtmReceber& receber, const QList<ChequeDigitado>& cheques, int numero,
                             const QString& tipo, int cliente, int vendedor, const QString& nomeCliente,
                             const QString& historico, const QDate& emissao);
// The history of an invoice's cheques.
QString historicoChequeDaNota(int numero);

} // namespace vk::frente
