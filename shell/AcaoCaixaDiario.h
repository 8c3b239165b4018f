#pragma once
// The desk's own menu items ("Movimentação|Caixa"): opening, manual entries, consultation and
// closing, the movement report and the desk receipts, each window shown modally over the main
// window with the receivables module the closing's card titles and the receipts use.
void registraCaixaDiario();
// Takes the items back (the registry is process-wide; a later start must not reach this run).
void encerraCaixaDiario();
