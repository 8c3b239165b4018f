#pragma once
// The chain-store exchange in the main window: the menu item "Lançar saldo de contas para WEB"
// and the start-up offer of a run at the first activation. Taken back by encerraLojasRede.
void registraLojasRede();
void encerraLojasRede();
