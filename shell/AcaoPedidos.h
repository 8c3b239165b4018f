#pragma once
// The sales order menu items ("Vendas|Emitir pedido de venda", "Condicional", "Devolução de
// produtos", "Faturar condicional", "Acertar condicional", "Entrega pedidos pendentes"): each
// form over the main window, with the receivables module and the customer register it uses.
void registraPedidos();
// Takes the item back (the registry is process-wide).
void encerraPedidos();
