#pragma once
// Menu item of "Relatórios": "Compras", the purchase report.
void AcaoRelatorioCompras();
