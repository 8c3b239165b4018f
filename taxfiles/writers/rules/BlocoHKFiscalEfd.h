#pragma once
// The stock registers of the EFD ICMS/IPI file: the inventory and the ICMS-ST stock inventory
// (block H, kept in EFDCONSOLIDA for the driver), the stock positions of block K and the
// ICMS-ST sub-assessment of block 1 (1900 to 1923), which spreads the stock's ST credit over the
// three months of its window.
#include "BlocoCFiscalEfd.h"

namespace vk::efd {

// tblInventario: the 0500 account line under "0500", each H010 (with its H020 after a "^")
// under "H010_1" and the H005 under "H005_1". The total goes to `ValorInventario`.
void Dados_inventario_FC(vk::sped::EscritorEfd& e, EstadoFiscal& estado);
// tblInventarioIcmST (rows with quantity and cost): H010/H020 under "H010_2", H005 under
// "H005_2" dated the day before the period; the ST credit goes to `CreditoInventarioST`.
void Dados_inventario_FC_ST(vk::sped::EscritorEfd& e, EstadoFiscal& estado);
// K100 and one K200 per stock row of the item types 0 to 6 and 10 (after the driver's K001).
void LineBloco_K(vk::sped::EscritorEfd& e);
// 1900 to 1921 with the retained-ST lines block C kept; nothing without a third of the stock
// credit and without kept lines. A month with the stock credit leaves it for
// GravaCreditoEstoqueST, which keeps it under its window key with the finished file.
void LineBloco_Gerar_dados_1920(vk::sped::EscritorEfd& e, EstadoFiscal& estado);

} // namespace vk::efd
