#pragma once
// Menu item of the purchases: "Compras" (Movimentação), the purchase note list.
void AcaoCompras();
