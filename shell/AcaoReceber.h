#pragma once
// Menu items and hooks of the receivables: the cheque register in its three operations and the
// customer's account history that the customer windows open.
#include <QString>

// Shows the cheque register ("INCLUIR", "BAIXA_CHQ" or "RETORNA_CHQ").
void AcaoCheques(const QString& operacao);
// "Receber contas": one instalment at a time.
void AcaoReceberContas();
// "Receber contas agrupadas" ("PAGAR") and "Agrupar contas" ("AGRUPAR").
void AcaoReceberContasAgrupadas(const QString& operacao);
// "Estornar recebimentos".
void AcaoEstornoRecebimentos();
// Shows the slip issue window ("Emissão de boletos").
void AcaoEmissaoBoletos();
// Shows the slip printing window ("Impressão de boletos").
void AcaoImpressaoBoletos();
void AcaoExclusaoBoletos();
void AcaoConfigBoletos();
// Sets the customer windows' door to the account history; taken back at close-down.
// "Lançar créditos de clientes", "Bloqueio de clientes" (also the customer register's quick
// menu and the monthly offer) and "Cartas de cobrança".
void AcaoCreditosClientes();
void AcaoBloqueioClientes();
void AcaoCartasCobranca();
// "Contas de clientes" (reports): the customer statement.
void AcaoTitulosClientes();
// "Baixar pontos do cartão fidelidade".
void AcaoBaixarPontos();
// Sets the customer windows' doors to the account history and the blocking; taken back at close-down.
void instalaContasJaPagas();
void removeContasJaPagas();
