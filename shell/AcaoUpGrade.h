#pragma once
// The menu item "UpGrade de dados" of the management menu: the maintenance toolbox.

// Shows the toolbox modally, with the warning dialog as its closing message.
void AcaoUpGradeDeDados();
