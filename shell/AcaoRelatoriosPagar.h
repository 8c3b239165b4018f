#pragma once
// Menu items of "Relatórios / Contas a pagar".
// "Contas a pagar": the payables position report.
void AcaoRelatorioContasAPagar();
