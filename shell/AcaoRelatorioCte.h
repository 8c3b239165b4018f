#pragma once
// "Relatórios" > "Conhecimento de transporte eletrônico - CTE": the CT-e report.
void AcaoRelatorioCte();
