#pragma once
// Menu items of the registers menu whose windows are built: the product register and the
// customer-group register.

class QDialog;

// Shows a register's window over the main window (modal by itself when there is none).
void MostraCadastro(QDialog& form);
// Shows the product register over the main window.
void AcaoCadastroProdutos();
// Shows the customer-group register (CATCLIENTES of the receivables database) over the main
// window, opening the receivables module when no screen has it open.
void AcaoGruposClientes();
