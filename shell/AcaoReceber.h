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
// "Lançar contas" (titles typed by hand) and "Estornar contas" (deletion of titles and instalments).
void AcaoLancarContasReceber();
void AcaoEstornarContasReceber();
// "Reimpressão de carnês": the reprint filter.
void AcaoReimpressaoCarnes();
// Shows the slip issue window ("Emissão de boletos").
void AcaoEmissaoBoletos();
// Shows the slip printing window ("Impressão de boletos").
void AcaoImpressaoBoletos();
// "Leitura do arquivo de retorno": the bank return files and their settlement.
void AcaoLeituraRetorno();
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
void AcaoRelatorioCheques();
// "Baixar pontos do cartão fidelidade".
void AcaoBaixarPontos();
// Sets the customer windows' doors to the account history and the blocking; taken back at close-down.
void instalaContasJaPagas();
void removeContasJaPagas();
