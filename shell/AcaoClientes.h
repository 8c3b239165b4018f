#pragma once
// Menu items of the customer and seller registers: customers, the customers' vehicles, the
// optical lens orders, the sellers and their commission policy.

// Shows the customer register (CLIENTES of the receivables database).
void AcaoCadastroClientes();
// Shows the customer list from which a customer's vehicles are edited.
void AcaoVeiculosClientes();
// Shows the salesperson register, or its commission-policy list.
void AcaoVendedores(bool politicaComissao);
// Shows the optical lens orders (OPTICA_PEDIDOS of the receivables database).
void AcaoPedidosOtica();
