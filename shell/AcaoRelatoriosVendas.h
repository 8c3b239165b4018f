#pragma once
// Menu items of "Relatórios / Vendas".
// "Cupom Fiscal": the coupon sales report.
void AcaoRelatorioCupomFiscal();
