#pragma once
// Menu items of the customer registers: customers, the customers' vehicles and the optical lens
// orders.

// Shows the customer register (CLIENTES of the receivables database).
void AcaoCadastroClientes();
// Shows the customer list from which a customer's vehicles are edited.
void AcaoVeiculosClientes();
