#pragma once
#include <platform/db/Decimal.h>

#include <QDate>
#include <QString>

// One received row (CONTASRECEBIDAS): what a settlement writes, by name. The title's fields
// are those of the open instalment it settles; the numbers of the operation, the desk and the
// company are kept as the text the row takes ("0" is put before each).
struct ContaRecebida {
    int cliente = 0, vendedor = 0, parcela = 0, totalParcelas = 0;
    int codBarras = 0;  // the open instalment's key
    int contaBanco = 0;
    QString nroCaixa = QStringLiteral("0"); // "2" for a cheque's instalment received at the desk; "1" by a bank return
    QString nroTitulo, obsTitulo, nomeCliente, obsPagamento;
    QDate emissao, vencimento, pagamento;
    vk::Decimal vlrParcela, vlrTitulo, taxaJurosDia;
    vk::Decimal pago, desconto, juros, jurosCalculado, comissao, creditoUsado;
    QString tipoOp, numeroOp, numeroCx, empresa;
    QString planoConta, formaPag;
};

class TdtmReceber;

// Writes the received row through the receivables module, in its working transaction (no
// commit); TdtmReceber::INSERTCONTAPAGA, by position, fills the same record.
void gravaContaRecebida(TdtmReceber& receber, const ContaRecebida& r);
