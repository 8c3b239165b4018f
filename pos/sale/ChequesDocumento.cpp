/*
 * Stores and sums the cheques typed for a document. One test, an empty faltando(), decides which
 * rows count, so the sum and the stored rows agree. Both forms of gravaChequesDoDocumento end in
 * the longer one, which hands the rows to the receivables module.
 */
#include "ChequesDocumento.h"

#include <data/dtmReceber.h>

#include <QStringList>

namespace vk::frente {

qint64 numeroConta(const QString& conta)
{
    QString digitos;
    for (const QChar c : conta)
        if (c.isDigit()) digitos += c;
    // Eighteen digits fit a qint64, whose largest value has nineteen; a longer number could
    // overflow, and toLongLong() would then give 0, making the row look incomplete.
    return digitos.left(18).toLongLong();
}

QStringList ChequeDigitado::faltando() const
{
    QStringList f;
    if (banco <= 0) f << QStringLiteral("banco");
    if (agencia <= 0) f << QStringLiteral("agência");
    // The text must hold a digit other than zero: "12-3" reads as 123 and passes, "000" reads as 0
    // and counts as missing.
    if (numeroConta(conta) <= 0) f << QStringLiteral("conta");
    if (cheque <= 0) f << QStringLiteral("número do cheque");
    if (!(valor > vk::Decimal())) f << QStringLiteral("valor");
    return f;
}

bool ChequeDigitado::completo() const
{
    return faltando().isEmpty();
}

vk::Decimal somaCheques(const QList<ChequeDigitado>& cheques)
{
    vk::Decimal soma;
    for (const ChequeDigitado& c : cheques)
        if (c.completo()) soma = (soma + c.valor).round(2);
    return soma;
}

void gravaChequesDoDocumento(TdtmReceber& receber, const QList<ChequeDigitado>& cheques, int numero,
                             const QString& tipo, int cliente, int vendedor, const QString& nomeCliente)
{
    gravaChequesDoDocumento(receber, cheques, numero, tipo, cliente, vendedor, nomeCliente,
                            QStringLiteral("Lancamento de cheque da ") + tipo + QStringLiteral(": ") + QString::number(numero),
                            QDate::currentDate());
}

void gravaChequesDoDocumento(TdtmReceber& receber, const QList<ChequeDigitado>& cheques, int numero,
                             const QString& tipo, int cliente, int vendedor, const QString& nomeCliente,
                             const QString& historico, const QDate& emissao)
{
    for (const ChequeDigitado& c : cheques) {
        if (!c.completo()) continue;
        // The account goes on as typed, with its punctuation; its number serves the completeness
        // test.
        receber.INSERTCHEQUE(cliente, vendedor, c.banco, c.agencia, c.cheque, numero, c.conta, c.emitente, historico,
                             nomeCliente, tipo, emissao, c.vencimento, c.valor, true, 0);
    }
}

QString historicoChequeDaNota(int numero)
{
    return QStringLiteral("Lancamento de cheque da venda: ") + QString::number(numero);
}

} // namespace vk::frente
