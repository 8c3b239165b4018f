#pragma once
// Small shared routines that the registers, sales, reports and the maintenance jobs call: the
// warning dialog, CPF/CNPJ check digits, digits-only text and blanks. The warning shows a window,
// so they sit in core, above the data layer.
#include <QString>

// The warning dialog: "ATENÇÃO ! ...  " and a line break followed by the text, with OK and
// Cancel; true when OK was pressed.
bool MensagemAtencao(const QString& texto);

// A CPF (kind "F") or else a CNPJ, numeric or alphanumeric, by vk::ident (base/Identificadores.h):
// the number whole, only its punctuation taken out. An empty number, and the all-zero text the
// registers keep for "no document", pass; a wrong length, a sign other than punctuation, all
// the same other digit fail. With mostraMensagem a
// failure shows "CPF Inválido" or "CNPJ Inválido" in the warning dialog.
bool ValidaCpfCnpj(const QString& numero, const QString& tipo, bool mostraMensagem);

// The digits 0-9 of the text.
QString SomenteNumeros(const QString& texto);
// `quantidade` blanks.
QString EspacosBrancos(int quantidade);
