#pragma once
// Menu item "Preços da balança": the scale export window over the main window.
void AcaoComunicaBalanca();
