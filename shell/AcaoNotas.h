#pragma once
// Menu item "Emitir nota fiscal": the invoice list ("Movimento de notas de venda") over the main
// window; new invoices are begun from it.
void AcaoNotaFiscal();
// Menu item "Vendas a clientes": a customer's documents, modal over the main window.
void AcaoVendasClientes();
