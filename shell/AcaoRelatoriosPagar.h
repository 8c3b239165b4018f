#pragma once
// Menu items of "Relatórios / Contas a pagar".
// "Contas a pagar": the payables position report.
void AcaoRelatorioContasAPagar();
// "Previsão de pagamentos": the payment forecast (the chart of accounts on the cash book).
void AcaoPrevisaoPagamentos();
void AcaoPagamentosEfetuados();
// "Extrato de créditos": the supplier-credit statement.
void AcaoExtratoCreditosPagar();
// "Cadastro de contas": the payee statement "Títulos de contas a pagar".
void AcaoTitulosContasPagar();
