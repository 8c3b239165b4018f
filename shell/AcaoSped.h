#pragma once
// The SPED staging module in the program: made at the first activation (after the fiscal
// module it works on) and the maintenance item "Verifica abertura de arquivos SPED", which
// opens and closes the staging tables as a check.
void registraSped();
// Frees the module (before the fiscal module goes).
void encerraSped();
// The maintenance check itself: the staging tables opened under an id of their own and closed
// again by it; a failure tells the user where the tables come from.
void AcaoVerificaArquivosSped();
