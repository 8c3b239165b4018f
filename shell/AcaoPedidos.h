#pragma once
// The sales order menu item ("Vendas|Emitir pedido de venda"): the order form over the main
// window, with the receivables module its customers and their automatic registration use.
void registraPedidos();
// Takes the item back (the registry is process-wide).
void encerraPedidos();
