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
