#pragma once
// The menu item "Produtos" of the registers menu: the product register.

// Shows the product register over the main window.
void AcaoCadastroProdutos();
