#pragma once
// What the customer receipts read: the received instalments of a payment range with their
// customers, by payment date or by customer name, every typed value bound; and, each in one read
// for the run, the sets the per-row tests need (coupons that have an invoice, the active
// customers' salespeople) and the customers' open balances. Never a query per row or customer.
#include "LeiturasReceber.h"

#include <QSet>

namespace vk::relatorios::receber {

struct FiltroRecebimentos {
    QDate de, ate;                                      // "Data de pagamento"
    std::optional<QString> nome;                        // "Nome do cliente": the start of the title's name
    std::optional<QString> numeroTitulo;                // "Número do título": exact
    std::optional<int> vendedor;                        // "Vendedor": the receipt's salesperson
    std::optional<bool> segundoOperador;                // "Operador de caixa": true "Caixa do 2º operador"
    std::optional<vk::Decimal> valorPago;               // "Parcelas c/ valor = a...": the amount paid
    std::optional<std::pair<QDate, QDate>> vencimento;  // "Data de vencimento"
    std::optional<int> empresa;                         // "Código da empresa"
    std::optional<QString> ativo;                       // "Cliente Ativo / Inativo": "A" or "I"
    bool boletos = false;                               // "Selecionar boletos recebidos": receipts of slips only
};

struct RecebimentoCliente {
    int codCli = 0;
    QString nome;          // the title's NOM_CLI
    QString nroTit;
    int nroPar = 0;
    QDate pagamento;
    vk::Decimal parcela, pago, credito, desconto, juro;
    QString obsPag, obsTit;
    QString tipoOp;        // "NF", "CF" or another kind
    int numeroOp = 0;
    int codVen = 0;
    QString nossoNumero;   // with the slips only
    Cliente cliente;       // the register's row (code, kind, CPF, CNPJ, address, phones)
};

// The receipts of registered customers paid in the range, by payment date and name, or by name
// and payment date (two customers of one name stay together, by date).
QList<RecebimentoCliente> recebimentosClientes(Leitura receber, const FiltroRecebimentos& f, bool porCliente);
// Each customer's open balance (the sum of VLR_SALDO of its open instalments), one grouped read.
QHash<int, vk::Decimal> saldosDevedores(Leitura receber);
// The (coupon number, customer) pairs of coupons an invoice was issued for, on the main database.
QSet<std::pair<int, int>> cuponsComNota(Leitura aplicativo);
// The salesperson of each active customer.
QHash<int, int> vendedoresDosClientesAtivos(Leitura receber);

} // namespace vk::relatorios::receber
