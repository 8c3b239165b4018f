#pragma once
// Menu items of the registers of the shop's creditors: sundry payees, suppliers and supplier
// groups, carriers, staff, the sellers' flex-balance movements and the saved grid layouts.

void AcaoContasDiversas();
void AcaoFornecedores();
void AcaoGruposFornecedores();
void AcaoTransportadores();
void AcaoFuncionarios();
void AcaoSaldoFlex();
void AcaoConfigGrades();
