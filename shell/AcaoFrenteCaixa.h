#pragma once
// Menu items "Frente de Caixa" and "PDV 2 / Frente de caixa": the sales counter over the main
// window. The second desk works on the workstation row 'FRENTE2' of CONFIG, made with the
// defaults when missing.
void AcaoFrenteCaixa(bool segundoCaixa);
