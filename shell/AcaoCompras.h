#pragma once
// Menu items of the purchases: "Compras" (Movimentação), the purchase note list.
void AcaoCompras();
// "Verificar Arquivos XML" (Gerência), the XML folder check.
void AcaoVerificarXml();
