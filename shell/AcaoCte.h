#pragma once
// Menu items of the transport documents' registers and windows.

// "Veículos para CTE": the company vehicles register.
void AcaoVeiculosEmpresa();

// "Conhecimento de transporte eletrônico - CTE": the CT-e list, which opens the entry.
void AcaoCte();

// "Manifestação de Documento Fiscal - MDFe": the MDF-e list.
void AcaoMdfe();
