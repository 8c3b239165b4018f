#pragma once
// Menu items "Frente de Caixa" and "PDV 2 / Frente de caixa": the sales counter over the main
// window. The second desk works on the workstation row 'FRENTE2' of CONFIG, made with the
// defaults when missing.
void AcaoFrenteCaixa(bool segundoCaixa);

// The counter's services of other parts: the NFC-e item check and drawer of the NFC-e receipt
// form, the pending card payments of the TEF and the counter that charges the receivables' card
// payments. Set when the program starts, taken back when it closes.
void instalaServicosFrente();
void removeServicosFrente();
