#pragma once
// Menu item "Emitir nota fiscal": the invoice list ("Movimento de notas de venda") over the main
// window; new invoices are begun from it.
void AcaoNotaFiscal();
