#pragma once
// Menu item "Relatórios / Vendas / Nota fiscal": the invoice report.
void AcaoRelatorioNotaFiscal();
