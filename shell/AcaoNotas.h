#pragma once
// Menu item "Emitir nota fiscal": the sales invoice entry over the main window. Until the
// invoice list opens it, the item opens the entry form itself, in its normal mode.
void AcaoNotaFiscal();
