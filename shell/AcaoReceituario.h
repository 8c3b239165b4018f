#pragma once
// The agronomic prescription items of the menu: settings, technicians, product data (menu
// code 10, also the entry's "Ajustar cadastro") and the prescription list (menu code 101).

void AcaoConfigReceitas();
void AcaoTecnicosAgricolas();
void AcaoReceituarioMercadorias();
void AcaoReceitasAgronomicas();
// The agrochemical book (Relatórios / Estoque / Inventário de agrotóxicos).
void AcaoInventarioAgrotoxicos();
// The SIG@ CSV files (Movimentação / Upload de dados para o SIG@).
void AcaoUploadSiga();
