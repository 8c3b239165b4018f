#pragma once
// Menu items of "Relatórios / Vendas".
// "Cupom Fiscal": the coupon sales report; "Condicional": the package report.
void AcaoRelatorioCupomFiscal();
void AcaoRelatorioCondicional();
// "Totalizador de lucro de vendas": the sales totaliser with profit.
void AcaoTotalizadorLucroVendas();
// "Positivação de vendedores": the seller coverage.
void AcaoPositivacaoVendedores();
// "Análise de potencial": the sales potential analysis.
void AcaoAnalisePotencial();
// "Vendedores": the salesperson list, cards and flex balance.
void AcaoRelatorioVendedores();
// "Comissão de operações": the rates per kind of operation and their commission report.
void AcaoComissaoOperacoes();
// "Comissão por departamentos": the commission of every item sold, per salesperson.
void AcaoComissaoDepartamentos();
// "Comissão de vendedores" (Contas a receber): the commission of the titles at their own rate.
void AcaoComissaoReceber();
// "Previsão de recebimento de comissões" (Contas a receber): the commission still to be earned.
void AcaoPrevisaoComissao();
// "Comissão de vendas": the commission of every salesperson's coupons, invoices, packages and
// returns, by document or by item rates.
void AcaoComissaoVendas();
// "Pedidos de venda (planilha de carga)": the load sheets of the salespeople's orders, coupons
// and invoices, by city, by product and for commission.
void AcaoPlanilhasCarga();
