#pragma once
// Menu items of "Relatórios / Estoque".
// "Produtos": the product report (price lists and stock conferences).
void AcaoRelatorioProdutos();
// "Log de preços": the price-change log.
void AcaoLogPrecos();
// "Log estoque": the stock log with its balances.
void AcaoLogEstoque();
// "Perdas e sobras do estoque", "Trocas de estoque entre empresas", "Produção do estoque".
void AcaoRelatorioPerdasEstoque();
void AcaoRelatorioTrocasEstoque();
void AcaoRelatorioProducaoEstoque();
// "Livro de inventário - produtos": the inventory book, its saves and its terms.
void AcaoLivroInventario();
void AcaoCurvaABC();
void AcaoCurvaABCCompras();
void AcaoSugestaoCompra();
void AcaoMediaCompraVenda();
void AcaoProdutosCompostos();
void AcaoAnaliseEstoque();
