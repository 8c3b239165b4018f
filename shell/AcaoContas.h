#pragma once
// Menu items of the natures of operation and of the general cash book's registers.

// Shows the natures of operation's register (NATUREZA), opening its table under the screen's id.
void AcaoNaturezas();
// Shows the chart of accounts of the general cash book (CONTASC of the cash-book database).
void AcaoPlanoContas();
// Shows the money accounts of the general cash book (CONTAS_DINHEIRO of the cash-book database).
void AcaoContasBancarias();
