#pragma once
// Menu items of the general cash book: "Lançar livro caixa" (F3), "Livro de caixa" and the
// trial balance ("Plano de contas" of the cash reports).

// The entries window over the cash-book module's CONTASCAIXA, MOVCAIXA and CONTASDINHEIRO
// tables, opened under the screen's id.
void AcaoLancaLivroCaixa();
// The cash-book report.
void AcaoLivroCaixa();
// The management trial balance.
void AcaoBalanceteGerencial();
// The bank accounts' statement and balances ("Extrato de contas bancárias").
void AcaoExtratoBancos();
// The cash book as it will be: the open titles due in the period on the chart's accounts.
void AcaoPrevisaoLivroCaixa();
// The cash flow ("Fluxo de caixa"): both report connections open while the window is.
void AcaoFluxoCaixa();
// The management dashboard ("Indicadores", also on the main tool bar).
void AcaoIndicadores();
