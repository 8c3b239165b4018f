#pragma once
// Small shared routines that the registers, sales, reports and the maintenance jobs call: the
// warning dialog, CPF/CNPJ check digits, digits-only text and blanks. The warning shows a window,
// so they sit in core, above the data layer.
#include <QString>

// The warning dialog: "ATENÇÃO ! ...  " and a line break followed by the text, with OK and
// Cancel; true when OK was pressed.
bool MensagemAtencao(const QString& texto);

// Check digits (modulo 11) of a CPF (kind "F", 11 digits) or else a CNPJ (14 digits), after
// removing every non-digit. An empty number passes; a wrong length fails. With mostraMensagem a
// failure shows "CPF Inválido" or "CNPJ Inválido" in the warning dialog.
bool ValidaCpfCnpj(const QString& numero, const QString& tipo, bool mostraMensagem);

// The digits 0-9 of the text.
QString SomenteNumeros(const QString& texto);
// `quantidade` blanks.
QString EspacosBrancos(int quantidade);
