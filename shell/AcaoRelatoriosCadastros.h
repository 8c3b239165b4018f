#pragma once
// Menu items of "Relatórios / Cadastros": "Clientes", the customer report, and "Fornecedores",
// the supplier report.
void AcaoRelatorioClientes();
void AcaoRelatorioFornecedores();
