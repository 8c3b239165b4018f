#pragma once
// Menu items of the tax-code registers, the departments and the batch price adjustment.

// The ICMS / IPI tax codes (TRIBUTOS_ICM), under the company's tax regime.
void AcaoTributosIcms();
// The PIS/COFINS tax codes (TRIBUTOS_PC).
void AcaoTributosPC();
// The fiscal-printer rate positions (ALIQUOTAS).
void AcaoAliquotasEcf();
// The product departments (DEPARTAMENTOS).
void AcaoDepartamentos();
// The batch price and tax adjustment of products.
void AcaoAjustaPrecos();
