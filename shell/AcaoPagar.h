#pragma once
// Menu items of the payables: "Lançar contas", "Efetuar pagamentos", "Estornar contas",
// "Estornar pagamentos", "Lançar créditos a fornecedores" and "Agrupar contas".
void AcaoLancarContasPagar();
// The payables form; `manutencao` for "Estornar contas".
void AcaoPagarContas(bool manutencao);
// "Estornar pagamentos".
void AcaoEstornarPagamentos();
// "Lançar créditos a fornecedores".
void AcaoCreditosFornecedores();
// "Agrupar contas".
void AcaoAgruparContasPagar();
