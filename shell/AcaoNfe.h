#pragma once
// The electronic-invoice settings in the program: the fiscal module, the settings window with its
// commands and the fiscal console made at the first activation, the menu item "Configuração nota fiscal eletrônica", and the fiscal
// structure chain at the end of every upgrade run.
void registraNfe();
// Frees the window and the module (before the program's other modules go).
void encerraNfe();
