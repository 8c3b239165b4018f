#pragma once
// Menu items of the service orders whose windows are built: the customer products.

// "Produtos de assistência": the products customers own, starting on the customer list.
void AcaoProdutosAssistencia();

// "Ordem de serviço": the service order entry screen, with the receivables and cash-book
// modules its billing posts to.
void AcaoOrdemServico();

// "Funcionários" (reports): the employee list and cards, read on the report connection.
void AcaoRelatorioFuncionarios();

// "Comissão de mecanicos": the mechanics' labour, commissions and revenue, read on the report
// connection.
void AcaoComissaoMecanicos();

// "Ordem de serviço" (reports): the order report and the product report, read on the report
// connection.
void AcaoRelatorioOrdens();
