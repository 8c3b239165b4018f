#pragma once
// "Movimentação" > "EFD PIS / COFINS / SINTEGRA" > "Configuração EFD PIS / COFINS": the SPED
// settings window.
void registraConfigEfd();
void encerraConfigEfd();
