#pragma once
// Menu items of "Relatórios / Contas a receber".
// "Contas a receber": the overdue receivables, open slips, letters and receivables by product.
void AcaoRelatorioContasAReceber();
// "Extrato de clientes": the customer statement and its models.
void AcaoExtratoClientes();
// "Recebimentos": the customer receipts and the receipts by product.
void AcaoRecebimentosClientes();
// "Diário auxiliar": the receivables day by day.
void AcaoDiarioAuxiliar();
// "Previsão de recebimentos por data": the open instalments day by due day.
void AcaoPrevisaoRecebimentosData();
// "Previsão de recebimentos por período": the open instalments by periods of days.
void AcaoPrevisaoRecebimentosPeriodo();
// The customer register's "Imprimir autorização de crédito": the page previewed with its text.
void instalaCartaCredito();
void removeCartaCredito();
