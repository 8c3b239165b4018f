#pragma once
// The routines of frmfuncvkq that ask the user or warn him: they show windows, so they sit in
// core/, above the base floor (which links no widget library).
#include <QString>

class QWidget;

// Sources and targets are lists separated by ";". One target per source copies pairwise;
// otherwise the single target is the folder (or, for one source, the file) to copy into.
bool OperacaoArquivos(QWidget* janela, const QString& origens, const QString& destinos,
                      bool renomeiaSeExiste, bool confirma);

// False, after a warning, when the program's numbers use a decimal comma; the program's own
// settings are then forced again.
bool VerificaSeparadorDecimal();
