#pragma once
// Menu items of the payables: "Lançar contas", "Efetuar pagamentos" and "Estornar contas".
void AcaoLancarContasPagar();
// The payables form; `manutencao` for "Estornar contas".
void AcaoPagarContas(bool manutencao);
